// The measure record: flag words and the settings kept in them, full staff
// names under old and new hosts, the owned key signature, and load, save and
// clone through the simulated host.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hostbind.h"
#include "running_host_version.h"
#include "sim_tags.h"
#include "simhost.h"
#include "standin.h"
#include "tessellane_core.h"
#include "tessellane_scorerecords.h"

namespace {

using simhost::Host;
using Bytes = std::vector<std::uint8_t>;

// The measure record is 26 bytes long. The offsets below are where the tests put the key word and
// the aux, me and new flag words, each one a 16-bit little-endian word. Every other byte keeps its
// pattern value, so a write outside these words shows up.
constexpr std::size_t kRecordSize = 26;
constexpr std::size_t kKeyOffset = 2;
constexpr std::size_t kAuxOffset = 8;
constexpr std::size_t kMeOffset = 10;
constexpr std::size_t kNewOffset = 16;

// kOldHost is below kFullNamesHost, the first version from which the full-names bit is read or
// written. The full-names test ends by expecting the running version to be back at kOldHost once
// every RunningHostVersion scope has closed.
constexpr std::uint32_t kOldHost = 0x0F000200;
constexpr std::uint32_t kFullNamesHost = 0x10000000;

// A measure record whose every byte differs, so that a stray write shows.
Bytes PatternRecord() {
    // Byte i holds 0x31 + 7*i, cut to 8 bits. For example, byte 0 is 0x31, byte 1 is 0x38 and byte
    // 25 is 0xE0. Because 7 is odd, no value repeats within 256 bytes.
    Bytes bytes(kRecordSize);
    for (std::size_t i = 0; i < kRecordSize; ++i)
        bytes[i] = static_cast<std::uint8_t>(0x31 + 7 * i);
    return bytes;
}

// Reads the low byte first. For example, the bytes 0x5F, 0x0A give 0x0A5F.
std::uint16_t WordAt(const Bytes& bytes, std::size_t offset) {
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The inverse of WordAt: it writes the low byte at offset and the high byte at offset + 1.
void PutWord(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A measure's record is keyed by cmper alone, and every other field of the ID stays zero.
EDataID MeasureID(std::uint16_t measure) {
    EDataID id{};
    id.other.cmper = measure;
    return id;
}

void StoreMeasure(std::uint16_t measure, const Bytes& bytes) {
    simhost::RecordStore& store = Host().Document().Records();
    store.Put(store.KeyOf(simhost::tags::kMeasure, MeasureID(measure)), bytes);
}

// An absent record comes back as an empty vector, so a comparison with an expected record fails
// instead of reading through null.
Bytes StoredMeasure(std::uint16_t measure) {
    const simhost::RecordStore& store = Host().Document().Records();
    const Bytes* stored = store.Find(store.KeyOf(simhost::tags::kMeasure, MeasureID(measure)));
    return stored != nullptr ? *stored : Bytes{};
}

// Copies exactly kRecordSize bytes from the held block. A measure with no block gives an empty
// vector, which is how unloaded measures are compared.
Bytes HeldRecord(FCMeasure& measure) {
    const auto* block = static_cast<const std::uint8_t*>(measure._GetDataBlock());
    return block != nullptr ? Bytes(block, block + kRecordSize) : Bytes{};
}

class Measure : public testing::Test {
  protected:
    void SetUp() override { Host().Reset(); }
    // Any use of the host that the simulator records as misuse fails the test that caused it, even
    // when all its expectations passed.
    void TearDown() override {
        EXPECT_TRUE(Host().Misuse().empty());
        Host().Reset();
    }

    // A measure loaded from a stored record with the given flag words.
    std::unique_ptr<FCMeasure> Loaded(std::uint16_t aux, std::uint16_t me, std::uint16_t flagsNew,
                                      std::int16_t key = 0) {
        // Every call stores its record as measure 7, replacing the one before, and then loads a
        // fresh object from it. The key defaults to 0.
        Bytes bytes = PatternRecord();
        PutWord(bytes, kKeyOffset, static_cast<std::uint16_t>(key));
        PutWord(bytes, kAuxOffset, aux);
        PutWord(bytes, kMeOffset, me);
        PutWord(bytes, kNewOffset, flagsNew);
        StoreMeasure(7, bytes);
        auto measure = std::make_unique<FCMeasure>(kTessellaneVersion);
        // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function with
        // a value.
        EXPECT_TRUE(measure->Load(7));
        return measure;
    }
};

// Each flag setter touches only its mask's bits of its own word: the other
// bits of that word and the other 24 bytes stay as they were.
TEST_F(Measure, FlagSettersChangeOnlyTheirBits) {
    struct Setter {
        const char* name;
        void (FCMeasure::*set)(std::uint16_t, bool);
        std::size_t offset;
    };
    const Setter setters[] = {
        {"aux", &FCMeasure::_SetAuxFlag, kAuxOffset},
        {"me", &FCMeasure::_SetMeFlag, kMeOffset},
        {"new", &FCMeasure::_SetNewFlag, kNewOffset},
    };
    // The masks cover no bits, one low bit, a mixed pattern, the top bit and all bits. Mask 0 must
    // leave the word unchanged in both states.
    const std::uint16_t masks[] = {0x0000, 0x0001, 0x0F0F, 0x8000, 0xFFFF};
    for (const Setter& setter : setters) {
        for (const std::uint16_t mask : masks) {
            for (const bool state : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << setter.name << " mask " << mask << " state " << state);
                // A fresh measure for each case, so earlier set calls cannot carry over into the
                // expected word.
                auto measure = Loaded(0x5A5A, 0xA5A5, 0x3C3C);
                Bytes expected = HeldRecord(*measure);
                const std::uint16_t before = WordAt(expected, setter.offset);
                // Setting ORs the mask into the word and clearing ANDs it with the complement. For
                // example, the aux word 0x5A5A with mask 0x0F0F cleared gives 0x5050.
                PutWord(expected, setter.offset,
                        static_cast<std::uint16_t>(state ? before | mask : before & ~mask));
                ((*measure).*setter.set)(mask, state);
                EXPECT_EQ(HeldRecord(*measure), expected);
            }
        }
    }
}

TEST_F(Measure, SignatureDisplayStates) {
    using S = FCMeasure::DISPLAY_STATES;
    struct Signature {
        const char* name;
        void (FCMeasure::*set)(S);
        S (FCMeasure::*get)() const;
        std::uint16_t auxBit;
        std::uint16_t meBit;
    };
    const Signature signatures[] = {
        {"key", &FCMeasure::SetKeySignatureDisplay, &FCMeasure::GetKeySignatureDisplay, 0x0020,
         0x0800},
        {"time", &FCMeasure::SetTimeSignatureDisplay, &FCMeasure::GetTimeSignatureDisplay, 0x0010,
         0x0400},
    };
    for (const Signature& signature : signatures) {
        SCOPED_TRACE(signature.name);
        // Neither background value, 0x1240 for aux or 0x2109 for me, holds either signature's
        // bits. Clearing a signature bit therefore leaves a visible difference, and the other bits
        // show whether they survive.
        const auto aux = static_cast<std::uint16_t>(0x1240 | signature.auxBit);
        const auto me = static_cast<std::uint16_t>(0x2109 | signature.meBit);

        // The aux bit wins over the me bit.
        auto measure = Loaded(aux, me, 0);
        // Both bits are set and the getter answers 2, the state that owns the aux bit.
        EXPECT_EQ(((*measure).*signature.get)(), 2);
        // Counts start from here, so the final TotalCalls check covers only the setters and
        // getters.
        Host().ResetCallCounts();

        // Each state leaves exactly its own bit of the two set.
        const struct {
            std::int32_t state;
            bool auxSet;
            bool meSet;
        } states[] = {{1, false, true}, {2, true, false}, {0, false, false}};
        for (const auto& s : states) {
            ((*measure).*signature.set)(static_cast<S>(s.state));
            const Bytes held = HeldRecord(*measure);
            EXPECT_EQ(WordAt(held, kAuxOffset), s.auxSet ? aux : aux & ~signature.auxBit);
            EXPECT_EQ(WordAt(held, kMeOffset), s.meSet ? me : me & ~signature.meBit);
            EXPECT_EQ(((*measure).*signature.get)(), s.state);
        }

        // Unknown states change nothing.
        ((*measure).*signature.set)(static_cast<S>(1));
        const Bytes before = HeldRecord(*measure);
        for (const std::int32_t unknown : {3, -1, 0x100}) {
            ((*measure).*signature.set)(static_cast<S>(unknown));
            EXPECT_EQ(HeldRecord(*measure), before);
        }
        // Setting flags is work on the object only.
        EXPECT_EQ(Host().TotalCalls(), 0);
    }
}

TEST_F(Measure, BarlineMask) {
    FCMeasure measure(kTessellaneVersion);
    // Each style 0 to 6 yields a mask equal to its number. The mask starts at 0xFFFF to prove that
    // the call overwrites it.
    for (std::int32_t style = 0; style <= 6; ++style) {
        std::uint16_t mask = 0xFFFF;
        EXPECT_TRUE(measure._GetBarlineMask(static_cast<FCMeasure::BARLINE_STYLES>(style), mask));
        EXPECT_EQ(mask, style);
    }
    // Out-of-range styles return false and still zero the mask.
    for (const std::int32_t unknown : {7, 15, 16, -1}) {
        std::uint16_t mask = 0xFFFF;
        EXPECT_FALSE(
            measure._GetBarlineMask(static_cast<FCMeasure::BARLINE_STYLES>(unknown), mask));
        EXPECT_EQ(mask, 0);
    }
}

TEST_F(Measure, RightAndLeftBarlines) {
    using B = FCMeasure::BARLINE_STYLES;
    struct Side {
        const char* name;
        void (FCMeasure::*set)(B);
        B (FCMeasure::*get)() const;
        std::size_t offset;
    };
    const Side sides[] = {
        {"right", &FCMeasure::SetBarline, &FCMeasure::GetBarline, kMeOffset},
        {"left", &FCMeasure::SetLeftBarline, &FCMeasure::GetLeftBarline, kNewOffset},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        // In 0x0A5F the 4-bit field at bits 4 to 7 holds 5, and the getter reads that field. Style
        // 3 then turns the word into 0x0A3F, leaving the low nibble and high byte alone.
        auto measure = Loaded(0x0A5F, 0x0A5F, 0x0A5F);
        EXPECT_EQ(((*measure).*side.get)(), 5);

        ((*measure).*side.set)(FCMeasure::BARLINE_STYLE_3);
        // The record is rebuilt from scratch, with a zero key word because Loaded stores key 0 by
        // default.
        Bytes expected = PatternRecord();
        PutWord(expected, kKeyOffset, 0);
        PutWord(expected, kAuxOffset, 0x0A5F);
        PutWord(expected, kMeOffset, 0x0A5F);
        PutWord(expected, kNewOffset, 0x0A5F);
        PutWord(expected, side.offset, 0x0A3F);
        EXPECT_EQ(HeldRecord(*measure), expected);
        EXPECT_EQ(((*measure).*side.get)(), 3);

        for (const std::int32_t unknown : {7, -1, 0x13}) {
            ((*measure).*side.set)(static_cast<B>(unknown));
            EXPECT_EQ(HeldRecord(*measure), expected);
        }
        ((*measure).*side.set)(FCMeasure::BARLINE_STYLE_0);
        // Style 0 clears the field to 0x0A0F, and style 6 fills it to 0x0A6F.
        EXPECT_EQ(WordAt(HeldRecord(*measure), side.offset), 0x0A0F);
        ((*measure).*side.set)(FCMeasure::BARLINE_STYLE_6);
        EXPECT_EQ(WordAt(HeldRecord(*measure), side.offset), 0x0A6F);
    }
    // Stored fields beyond the known styles read as style 0.
    for (std::uint16_t field = 7; field <= 15; ++field) {
        // All bits outside the field are set. For example, field 9 gives 0xFF9F, so the reader has
        // to mask before it compares.
        const auto flags = static_cast<std::uint16_t>(0xFF0F | (field << 4));
        auto measure = Loaded(0, flags, flags);
        EXPECT_EQ(measure->GetBarline(), 0) << field;
        EXPECT_EQ(measure->GetLeftBarline(), 0) << field;
    }
}

TEST_F(Measure, PositioningModes) {
    // Stored code, as read back: 4 is mode 0, 0 is mode 1, everything else mode 2.
    const std::int32_t modeOfCode[8] = {1, 2, 2, 2, 0, 2, 2, 2};
    for (std::uint16_t code = 0; code < 8; ++code) {
        // 0xFFF8 sets every bit above the code, so only masking yields the expected mode.
        auto measure = Loaded(static_cast<std::uint16_t>(0xFFF8 | code), 0, 0);
        EXPECT_EQ(measure->GetPositioningNotesMode(), modeOfCode[code]) << code;
    }
    // Setting a mode replaces only the three code bits.
    const std::uint16_t codeOfMode[3] = {4, 0, 6};
    for (std::int32_t mode = 0; mode < 3; ++mode) {
        for (const std::uint16_t others : {std::uint16_t{0x0000}, std::uint16_t{0xFFF8}}) {
            // The starting code 3 has to be replaced, while the upper bits, whether all clear or
            // all set, must stay as they were.
            auto measure = Loaded(static_cast<std::uint16_t>(others | 0x0003), 0, 0);
            measure->SetPositioningNotesMode(static_cast<FCMeasure::POSITIONING_MODES>(mode));
            EXPECT_EQ(WordAt(HeldRecord(*measure), kAuxOffset), others | codeOfMode[mode]);
            EXPECT_EQ(measure->GetPositioningNotesMode(), mode);
        }
    }
    // Code 5 is left in place by modes outside 0 to 2.
    auto measure = Loaded(0x0005, 0, 0);
    for (const std::int32_t unknown : {3, -1}) {
        measure->SetPositioningNotesMode(static_cast<FCMeasure::POSITIONING_MODES>(unknown));
        EXPECT_EQ(WordAt(HeldRecord(*measure), kAuxOffset), 0x0005);
    }
}

// Full staff names live in aux bit 0x0800 only from host version 0x10000000 on.
TEST_F(Measure, FullStaffNamesFollowTheRunningHostVersion) {
    {
        // Below kFullNamesHost the setter writes nothing and the getter answers false even when
        // bit 0x0800 is stored.
        RunningHostVersion host(kOldHost);
        auto cleared = Loaded(0x0000, 0, 0);
        cleared->SetShowFullNames(true);
        EXPECT_EQ(WordAt(HeldRecord(*cleared), kAuxOffset), 0x0000);
        EXPECT_FALSE(cleared->GetShowFullNames());

        auto set = Loaded(0x0800, 0, 0);
        EXPECT_FALSE(set->GetShowFullNames());
        set->SetShowFullNames(false);
        EXPECT_EQ(WordAt(HeldRecord(*set), kAuxOffset), 0x0800);
    }
    {
        // 0x0FFFFFFF is the highest version below the threshold, and it still ignores the bit.
        RunningHostVersion host(0x0FFFFFFF);
        auto set = Loaded(0x0800, 0, 0);
        EXPECT_FALSE(set->GetShowFullNames());
    }
    for (const std::uint32_t version : {kFullNamesHost, std::uint32_t{0x1A000000}}) {
        RunningHostVersion host(version);
        // Bit 0x0800 is clear in 0x1234, so setting gives 0x1A34 and clearing restores 0x1234.
        auto measure = Loaded(0x1234, 0, 0);
        EXPECT_FALSE(measure->GetShowFullNames());
        measure->SetShowFullNames(true);
        EXPECT_EQ(WordAt(HeldRecord(*measure), kAuxOffset), 0x1A34);
        EXPECT_TRUE(measure->GetShowFullNames());
        measure->SetShowFullNames(false);
        EXPECT_EQ(WordAt(HeldRecord(*measure), kAuxOffset), 0x1234);
        EXPECT_FALSE(measure->GetShowFullNames());
    }
    EXPECT_EQ(RunningFinaleVersion, kOldHost);
}

// The measure's key reaches the pitch spelling through its key signature.
TEST_F(Measure, KeySignatureFromTheMeasureRecord) {
    // Each row gives a stored key word and the sharps, flats and scale root index it should yield.
    // -1 in all three marks key words outside the standard set, such as 0x0200 and 0xFFFF.
    const struct {
        std::int16_t key;
        std::int16_t sharps;
        std::int16_t flats;
        std::int16_t root;
    } keys[] = {
        {0x0000, 0, 0, 2},     // C major
        {0x0100, 0, 0, 0},     // A minor
        {0x0006, 6, 0, 5},     // F-sharp major
        {0x0008, 8, 0, 6},     // eight sharps, G
        {0x00F9, 0, 7, 2},     // C-flat major
        {0x00FF, 0, 1, 5},     // F major
        {0x01FF, 0, 1, 3},     // D minor
        {0x0200, -1, -1, -1},  // not a standard key
        {-1, -1, -1, -1},      // 0xFFFF
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        auto measure = Loaded(0, 0, 0, k.key);
        FCKeySignature* key = measure->GetKeySignature();
        ASSERT_NE(key, nullptr);
        // The key value is compared as unsigned, so the stored -1 reads back as 0xFFFF.
        EXPECT_EQ(key->GetKeyValue(), static_cast<std::uint16_t>(k.key));
        EXPECT_EQ(key->CalcSharps(), k.sharps);
        EXPECT_EQ(key->CalcFlats(), k.flats);
        EXPECT_EQ(key->CalcScaleRootIndex(), k.root);
    }
}

TEST_F(Measure, KeySignatureIsOwnedAndRefreshed) {
    Bytes dMajor = PatternRecord();
    PutWord(dMajor, kKeyOffset, 0x0002);
    Bytes eMinor = PatternRecord();
    PutWord(eMinor, kKeyOffset, 0x0101);
    StoreMeasure(1, dMajor);
    StoreMeasure(2, eMinor);

    FCMeasure measure(kTessellaneVersion);
    // With no record loaded there is no key signature to offer.
    EXPECT_EQ(measure.GetKeySignature(), nullptr);  // nothing loaded
    ASSERT_TRUE(measure.Load(1));
    FCKeySignature* key = measure.GetKeySignature();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->GetVersion(), kTessellaneVersion);
    // The measure owns a single key signature object and returns that same object on every
    // request.
    EXPECT_EQ(measure.GetKeySignature(), key);
    EXPECT_EQ(key->GetKeyValue(), 0x0002);

    // Changing the key signature object is no change to the measure: the next
    // request reads the record again.
    key->SetKeyValue(0x00FD);
    // The edit reached only the key object. The measure's record still holds 0x0002, and the next
    // request reads it again.
    EXPECT_EQ(measure.GetKeySignature()->GetKeyValue(), 0x0002);

    ASSERT_TRUE(measure.Load(2));
    // A new load refreshes the same object rather than creating another.
    EXPECT_EQ(measure.GetKeySignature(), key);
    EXPECT_EQ(key->GetKeyValue(), 0x0101);

    // A failed load leaves no record to take a key from.
    EXPECT_FALSE(measure.Load(3));
    // After a failed load the measure returns null instead of a key built from the earlier record.
    EXPECT_EQ(measure.GetKeySignature(), nullptr);
}

// A measure that never held a record has no data block: the setters leave it
// alone instead of writing through nothing.
TEST_F(Measure, UnloadedMeasureIsLeftAlone) {
    // Under this host SetShowFullNames would normally write, so this case shows that the missing
    // block alone stops it.
    RunningHostVersion host(kFullNamesHost);
    FCMeasure measure(kTessellaneVersion);
    measure._SetAuxFlag(0xFFFF, true);
    measure._SetMeFlag(0xFFFF, true);
    measure._SetNewFlag(0xFFFF, true);
    measure.SetKeySignatureDisplay(FCMeasure::DISPLAYSTATE_AUX_BIT);
    measure.SetTimeSignatureDisplay(FCMeasure::DISPLAYSTATE_ME_BIT);
    measure.SetBarline(FCMeasure::BARLINE_STYLE_6);
    measure.SetLeftBarline(FCMeasure::BARLINE_STYLE_6);
    measure.SetShowFullNames(true);
    measure.SetPositioningNotesMode(FCMeasure::POSITIONING_MODE_2);
    EXPECT_EQ(measure._GetDataBlock(), nullptr);
    EXPECT_EQ(measure.GetKeySignatureDisplay(), 0);
    EXPECT_EQ(measure.GetTimeSignatureDisplay(), 0);
    EXPECT_EQ(measure.GetBarline(), 0);
    EXPECT_EQ(measure.GetLeftBarline(), 0);
    EXPECT_FALSE(measure.GetShowFullNames());
    EXPECT_EQ(measure.GetPositioningNotesMode(), FCMeasure::POSITIONING_MODE_1);
    EXPECT_EQ(measure.GetKeySignature(), nullptr);
    EXPECT_EQ(measure.CreateBeatChart(true), nullptr);
    EXPECT_EQ(measure.CreateBeatChart(false), nullptr);
    // Counts start from here, so TotalCalls shows that Save made no host call.
    Host().ResetCallCounts();
    EXPECT_FALSE(measure.Save());
    EXPECT_EQ(Host().TotalCalls(), 0);
}

TEST_F(Measure, LoadAndSaveThroughTheHost) {
    Bytes stored = PatternRecord();
    // Both flag words start at zero, so the expected words hold exactly what the two setters add.
    PutWord(stored, kAuxOffset, 0x0000);
    PutWord(stored, kMeOffset, 0x0000);
    StoreMeasure(3, stored);
    Host().SetCallLogging(true);

    FCMeasure measure(kTessellaneVersion);
    ASSERT_TRUE(measure.Load(3));
    EXPECT_EQ(measure.GetLoadedSize(), 26);
    EXPECT_EQ(measure.GetItemNo(), 3);
    EXPECT_EQ(HeldRecord(measure), stored);

    measure.SetKeySignatureDisplay(FCMeasure::DISPLAYSTATE_ME_BIT);
    measure.SetPositioningNotesMode(FCMeasure::POSITIONING_MODE_2);
    ASSERT_TRUE(measure.Save());
    Bytes expected = stored;
    // Aux gets code 6 for mode 2 in its low three bits. Me gets the key-signature me bit 0x0800.
    PutWord(expected, kAuxOffset, 0x0006);
    PutWord(expected, kMeOffset, 0x0800);
    EXPECT_EQ(StoredMeasure(3), expected);

    // SaveAs writes a copy under item 9 and leaves item 3 as it was.
    ASSERT_TRUE(measure.SaveAs(9));
    EXPECT_EQ(StoredMeasure(9), expected);
    EXPECT_EQ(StoredMeasure(3), expected);

    // The host receives the tag, the full size and the framework's version
    // (already newer than the 26-byte layout needs).
    const auto& log = Host().CallLog();
    // One load and two saves: the set calls in between reach no host function.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].function, "FX_LoadEData");
    EXPECT_EQ(log[0].arguments.front(), FCMeasure::kTag);
    EXPECT_EQ(log[0].arguments.back(), kTessellaneVersion);
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(log[i].function, "FX_SaveEData");
        EXPECT_EQ(log[i].arguments.front(), FCMeasure::kTag);
        // Argument 3 of a save is the record size, so the full 26 bytes go out.
        EXPECT_EQ(log[i].arguments[3], kRecordSize);
        EXPECT_EQ(log[i].arguments.back(), kTessellaneVersion);
    }
}

// A measure made for an older interface still gets the host version whose
// layout has 26 bytes: the host layer raises anything below 0x0A000000.
TEST_F(Measure, HostLayerRaisesAnOldVersionForTheTwentySixByteRecord) {
    StoreMeasure(4, PatternRecord());
    Host().SetCallLogging(true);
    FCMeasure prototype(kTessellaneVersion);
    // CreateObject makes a new measure that carries the given older version value.
    std::unique_ptr<__FCBaseData> old(prototype.CreateObject(0x09000000));
    auto* measure = dynamic_cast<FCMeasure*>(old.get());
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->GetVersion(), 0x09000000u);
    ASSERT_TRUE(measure->Load(4));
    ASSERT_TRUE(measure->Save());

    const auto& log = Host().CallLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].function, "FX_LoadEData");
    // The host calls carry 0x0A000000 in place of the object's 0x09000000.
    EXPECT_EQ(log[0].arguments.back(), 0x0A000000u);
    EXPECT_EQ(log[1].function, "FX_SaveEData");
    EXPECT_EQ(log[1].arguments.back(), 0x0A000000u);
    EXPECT_EQ(measure->GetVersion(), 0x09000000u);  // the object's own value is kept
}

TEST_F(Measure, WalksTheStoredMeasures) {
    for (const std::uint16_t number : {1, 2, 5}) {
        Bytes bytes = PatternRecord();
        // Each record's key word equals its measure number, so the key read back identifies the
        // record currently held.
        PutWord(bytes, kKeyOffset, number);
        StoreMeasure(number, bytes);
    }
    FCMeasure measure(kTessellaneVersion);
    std::vector<std::uint16_t> walked;
    std::vector<std::uint16_t> keys;
    // LoadFirst and LoadNext visit the stored measures in ascending order and skip the missing 3
    // and 4.
    for (bool found = measure.LoadFirst(); found; found = measure.LoadNext()) {
        walked.push_back(measure.GetItemNo());
        keys.push_back(measure.GetKeySignature()->GetKeyValue());
    }
    EXPECT_EQ(walked, (std::vector<std::uint16_t>{1, 2, 5}));
    EXPECT_EQ(keys, walked);
}

TEST_F(Measure, CloneCopiesTheRecordButNotTheKeySignature) {
    // The me word 0x0800 has a zero barline field, so the original's barline stays 0 after the
    // clone changes its own.
    auto measure = Loaded(0x0020, 0x0800, 0x0030, 0x0002);
    FCKeySignature* key = measure->GetKeySignature();
    ASSERT_NE(key, nullptr);

    std::unique_ptr<__FCBaseData> made(measure->CreateClone());
    auto* clone = dynamic_cast<FCMeasure*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLoadedSize(), 26);
    EXPECT_EQ(clone->GetItemNo(), 7);
    EXPECT_EQ(HeldRecord(*clone), HeldRecord(*measure));
    // Different blocks with equal bytes: the clone holds its own copy of the record.
    EXPECT_NE(clone->_GetDataBlock(), measure->_GetDataBlock());

    FCKeySignature* cloneKey = clone->GetKeySignature();
    ASSERT_NE(cloneKey, nullptr);
    // The clone builds its own key signature from its copied record and does not share the
    // original's.
    EXPECT_NE(cloneKey, key);
    EXPECT_EQ(cloneKey->GetKeyValue(), 0x0002);

    // The clone's flags are its own.
    clone->SetBarline(FCMeasure::BARLINE_STYLE_1);
    EXPECT_EQ(clone->GetBarline(), 1);
    EXPECT_EQ(measure->GetBarline(), 0);
}

// A clone of a measure whose load failed holds no record and so can never be
// saved over a real measure.
TEST_F(Measure, CloneOfAnUnloadedMeasureStaysUnloaded) {
    FCMeasure failed(kTessellaneVersion);
    // Nothing is stored as measure 42, so the load fails.
    EXPECT_FALSE(failed.Load(42));
    std::unique_ptr<__FCBaseData> made(failed.CreateClone());
    auto* clone = dynamic_cast<FCMeasure*>(made.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetLoadedSize(), 0);
    EXPECT_EQ(clone->GetKeySignature(), nullptr);
    Host().ResetCallCounts();
    // Neither Save nor SaveNew reaches the host for a clone without a record.
    EXPECT_FALSE(clone->Save());
    EXPECT_FALSE(clone->SaveNew());
    EXPECT_EQ(Host().TotalCalls(), 0);
}

TEST_F(Measure, CloneMemoryFromAKeySignatureChangesNothing) {
    auto measure = Loaded(0x1111, 0x2222, 0x3333);
    const Bytes before = HeldRecord(*measure);
    FCKeySignature key(kTessellaneVersion);
    key.SetKeyValue(0x0005);
    std::unique_ptr<__FCBaseData> loadedKey(key.CreateClone());
    // The source is a key signature, not a measure, so the record and its loaded size must stay as
    // they were.
    measure->CloneMemoryFrom(loadedKey.get());
    EXPECT_EQ(HeldRecord(*measure), before);
    EXPECT_EQ(measure->GetLoadedSize(), 26);
}

TEST_F(Measure, DumpsAsAnItemRecord) {
    auto measure = Loaded(0, 0, 0);
    std::string console;
    // The sink captures console by reference. It is removed right after the dump so that later
    // output cannot write into the string once the test has ended.
    zvplatform::standin::SetConsoleSink([&](const std::string& piece) { console += piece; });
    measure->DebugDump();
    zvplatform::standin::SetConsoleSink(nullptr);
    // rfind with position 0 matches only at the start, so the header has to be the first thing
    // written.
    EXPECT_EQ(console.rfind("======== DebugDump === Class Name: FCMeasure ========\n", 0), 0u)
        << console;
    EXPECT_NE(console.find("Loaded size:  26\n"), std::string::npos) << console;
    EXPECT_NE(console.find("dataid.other.cmper:  7\n"), std::string::npos) << console;
}

}  // namespace
