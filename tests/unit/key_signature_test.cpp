// The key signature: sharps, flats and tonic of every kind of key value, and
// the key signature as a data record that is never read from or written to
// the host by itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "standin.h"
#include "tessellane_core.h"
#include "tessellane_scorerecords.h"

namespace {

// A tonic of 0 marks a key that is not standard, for which CalcSharps and CalcFlats both give -1.
struct KeyCase {
    const char* name;
    std::uint16_t keyValue;
    std::int16_t sharps;
    std::int16_t flats;
    char tonic;  // 0: not determinable
};

std::int16_t LetterIndex(char letter) {
    // Maps 'A' to 0 through 'G' to 6, and 0 to -1, which CalcScaleRootIndex gives when there is no
    // tonic.
    return letter == 0 ? std::int16_t{-1} : static_cast<std::int16_t>(letter - 'A');
}

// The keys the pitch spelling meets, with the edges of the tables.
const KeyCase kKeyCases[] = {
    {"C major", 0x0000, 0, 0, 'C'},
    {"A minor", 0x0100, 0, 0, 'A'},
    {"D major", 0x0002, 2, 0, 'D'},
    {"E minor", 0x0101, 1, 0, 'E'},
    {"F-sharp major", 0x0006, 6, 0, 'F'},
    {"C-sharp major, seven sharps", 0x0007, 7, 0, 'C'},
    {"eight sharps", 0x0008, 8, 0, 'G'},
    {"nine sharps", 0x0009, 9, 0, 'D'},
    {"fourteen sharps", 0x000E, 14, 0, 'C'},
    {"127 sharps", 0x007F, 127, 0, 'G'},
    {"F major", 0x00FF, 0, 1, 'F'},
    {"B-flat major", 0x00FE, 0, 2, 'B'},
    {"E-flat major", 0x00FD, 0, 3, 'E'},
    {"C-flat major, seven flats", 0x00F9, 0, 7, 'C'},
    {"eight flats", 0x00F8, 0, 8, 'F'},
    {"fourteen flats", 0x00F2, 0, 14, 'C'},
    {"low byte 0x80 is 128 flats", 0x0080, 0, 128, 'B'},
    {"D minor", 0x01FF, 0, 1, 'D'},
    {"G minor", 0x01FE, 0, 2, 'G'},
    {"A-sharp minor, seven sharps", 0x0107, 7, 0, 'A'},
    {"A-flat minor, seven flats", 0x01F9, 0, 7, 'A'},
    {"first non-standard key", 0x0200, -1, -1, 0},
    {"non-standard with a sharp byte", 0x0203, -1, -1, 0},
    {"bit 14 set", 0x4000, -1, -1, 0},
    {"bit 15 set", 0x8001, -1, -1, 0},
    {"all bits set", 0xFFFF, -1, -1, 0},
};

TEST(KeySignature, SharpsFlatsAndTonicOfEachKind) {
    // The low byte is a signed count of accidentals, sharps when positive and flats when negative:
    // 0x00FE is -2, two flats, with tonic B. The tonic repeats every seven: eight sharps gives G
    // as one sharp does, and 0x80, which is -128, gives 128 flats with tonic B as two flats does.
    // A high byte of 1 selects the minor tonic, and any higher value makes the key not standard.
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        FCKeySignature key(kTessellaneVersion);
        key.SetKeyValue(c.keyValue);
        // IsStandard holds exactly for the cases that have a tonic.
        EXPECT_EQ(key.IsStandard(), c.tonic != 0);
        EXPECT_EQ(key.CalcSharps(), c.sharps);
        EXPECT_EQ(key.CalcFlats(), c.flats);
        EXPECT_EQ(key.CalcScaleRootIndex(), LetterIndex(c.tonic));
    }
}

// The tonics along the circle of fifths, one to seven accidentals each way.
TEST(KeySignature, TonicsAlongTheCircleOfFifths) {
    struct Walk {
        // The mode is the high byte, 0 or 0x0100, and tonics lists the expected tonic for one to
        // seven accidentals.
        std::uint16_t mode;  // high byte
        int direction;       // +1 sharps, -1 flats
        std::string tonics;
    };
    const Walk walks[] = {
        {0x0000, +1, "GDAEBFC"},
        {0x0100, +1, "EBFCGDA"},
        {0x0000, -1, "FBEADGC"},
        {0x0100, -1, "DGCFBEA"},
    };
    for (const Walk& walk : walks) {
        for (int count = 1; count <= 7; ++count) {
            // The cast to a byte turns a negative count into its flat encoding: -3 becomes 0xFD.
            const auto lowByte = static_cast<std::uint8_t>(walk.direction * count);
            SCOPED_TRACE(testing::Message()
                         << "mode " << walk.mode << ", accidentals " << walk.direction * count);
            FCKeySignature key(kTessellaneVersion);
            // For example, 0x0100 | 0xFD gives 0x01FD, minor with three flats, so the third letter
            // of "DGCFBEA", C, is expected.
            key.SetKeyValue(static_cast<std::uint16_t>(walk.mode | lowByte));
            EXPECT_EQ(key.CalcScaleRootIndex(), LetterIndex(walk.tonics[count - 1]));
        }
    }
}

TEST(KeySignature, IsANewDataRecordWithKeyValueZero) {
    FCKeySignature key(0x12345678);
    EXPECT_STREQ(key.ClassName(), "FCKeySignature");
    EXPECT_EQ(key.GetKeyValue(), 0);
    // Tag 0 and the null data block show that a fresh key signature has no host record; the value
    // lives in a field.
    EXPECT_EQ(key.Tag(), 0u);
    EXPECT_EQ(key.DataSize(), 2u);
    EXPECT_EQ(key.GetVersion(), 0x12345678u);
    EXPECT_EQ(key.GetLoadedSize(), 0);
    EXPECT_EQ(key._GetDataBlock(), nullptr);
    EXPECT_FALSE(key.IsDynamicSize());

    // CreateObject returns a new, caller-owned key signature with the version passed in, key value
    // 0 and nothing loaded.
    std::unique_ptr<__FCBaseData> made(key.CreateObject(0x0A000000));
    auto* madeKey = dynamic_cast<FCKeySignature*>(made.get());
    ASSERT_NE(madeKey, nullptr);
    EXPECT_EQ(madeKey->GetVersion(), 0x0A000000u);
    EXPECT_EQ(madeKey->GetKeyValue(), 0);
    EXPECT_EQ(madeKey->GetLoadedSize(), 0);
}

TEST(KeySignature, CloneHoldsTheSameKeyInItsOwnField) {
    FCKeySignature key(kTessellaneVersion);
    key.SetKeyValue(0x01FE);
    std::unique_ptr<__FCBaseData> clone(key.CreateClone());
    auto* cloned = dynamic_cast<FCKeySignature*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->GetKeyValue(), 0x01FE);
    // The clone counts as loaded, with 2 bytes, and its data block points at its own key field,
    // not the source's.
    EXPECT_EQ(cloned->GetLoadedSize(), 2);
    ASSERT_NE(cloned->_GetDataBlock(), nullptr);
    EXPECT_NE(cloned->_GetDataBlock(), key._GetDataBlock());
    EXPECT_EQ(*static_cast<const std::uint16_t*>(cloned->_GetDataBlock()), 0x01FE);

    // The block is the clone's own field: setting the key shows through it,
    // and the source stays as it was.
    cloned->SetKeyValue(0x0003);
    // Setting the clone's key shows through its block, so the block and the field are the same
    // storage.
    EXPECT_EQ(*static_cast<const std::uint16_t*>(cloned->_GetDataBlock()), 0x0003);
    EXPECT_EQ(key.GetKeyValue(), 0x01FE);
}

// A record of another class is no key signature to copy from.
class ForeignRecord : public __FCBaseData {
  public:
    ForeignRecord() : __FCBaseData(kTessellaneVersion) {}
    std::uint32_t Tag() override { return 0x41424344; }
    std::uint32_t DataSize() override { return sizeof bytes_; }
    void* Allocate() override { return bytes_; }
    __FCBaseData* CreateObject(std::uint32_t) override { return new ForeignRecord; }
    bool LoadFirst() override { return false; }

  private:
    // Eight 0xFF bytes, so a key copied from this record would read as 0xFFFF instead of staying
    // at 0x0004.
    std::uint8_t bytes_[8]{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

TEST(KeySignature, CloneMemoryFromAnotherClassChangesNothing) {
    FCKeySignature key(kTessellaneVersion);
    key.SetKeyValue(0x0004);
    ForeignRecord foreign;
    key.CloneMemoryFrom(&foreign);
    // Copying from a record of another class leaves the key value, the unloaded state and the null
    // block exactly as they were.
    EXPECT_EQ(key.GetKeyValue(), 0x0004);
    EXPECT_EQ(key.GetLoadedSize(), 0);
    EXPECT_EQ(key._GetDataBlock(), nullptr);
}

// Even a cloned key signature, which counts as loaded, has no host record:
// nothing may be written, enumerated or stepped to under tag 0.
TEST(KeySignature, NeverCallsTheHost) {
    FCKeySignature key(kTessellaneVersion);
    key.SetKeyValue(0x0002);
    std::unique_ptr<__FCBaseData> clone(key.CreateClone());
    ASSERT_GT(clone->GetLoadedSize(), 0);

    simhost::Host().ResetCallCounts();
    EXPECT_FALSE(key.LoadFirst());
    EXPECT_FALSE(clone->Save());
    EXPECT_FALSE(clone->LoadFirst());
    EXPECT_FALSE(clone->LoadNext());
    // Even though the clone counts as loaded, Save, LoadFirst and LoadNext all fail without a
    // single host call, and the key value is kept.
    EXPECT_EQ(simhost::Host().TotalCalls(), 0);
    EXPECT_EQ(static_cast<FCKeySignature*>(clone.get())->GetKeyValue(), 0x0002);
}

TEST(KeySignature, DumpsAsADataRecord) {
    std::string console;
    // The sink appends each printed piece to console, and it is reset before the check so that
    // later output never writes into the local string once it is gone.
    zvplatform::standin::SetConsoleSink([&](const std::string& piece) { console += piece; });
    FCKeySignature key(kTessellaneVersion);
    key.DebugDump();
    zvplatform::standin::SetConsoleSink(nullptr);
    // An unloaded key signature dumps a block address of 0 and a loaded size of 0, with no key
    // lines.
    EXPECT_EQ(console,
              "======== DebugDump === Class Name: FCKeySignature ========\n"
              "Data block:  0\n"
              "Loaded size:  0\n");
}

}  // namespace
