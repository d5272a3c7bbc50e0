// The simulated host's record store and its reading of a whole document: a
// flat hash map checked against the standard library's, and the letter-name
// heads read in one pass checked against the walk note by note.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <unordered_map>

#include "document_builder.h"
#include "flat_hash_map.h"
#include "notehead_glyph.h"
#include "sim_document.h"
#include "sim_record_store.h"
#include "sim_tags.h"
#include "stored_records.h"

namespace {

// A hash that sends many keys home to the same few slots, so that erasing
// has long probe runs to mend.
struct CrowdingHash {
    std::size_t operator()(std::uint32_t key) const { return key % 7; }
};

TEST(FlatHashMap, AgreesWithTheStandardMapThroughInsertsAndErases) {
    simhost::FlatHashMap<std::uint32_t, int, CrowdingHash> flat;
    std::unordered_map<std::uint32_t, int> expected;
    std::mt19937 random(20261213);
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t key = random() % 300;
        if (random() % 3 == 0) {
            EXPECT_EQ(flat.Erase(key), expected.erase(key) == 1) << "step " << step;
        } else {
            const int value = static_cast<int>(random() % 1000);
            const auto [slot, added] = flat.TryEmplace(key, value);
            const auto [place, inserted] = expected.try_emplace(key, value);
            EXPECT_EQ(added, inserted) << "step " << step;
            EXPECT_EQ(*slot, place->second) << "step " << step;
        }
        ASSERT_EQ(flat.Size(), expected.size());
    }
    for (std::uint32_t key = 0; key < 300; ++key) {
        const int* found = flat.Find(key);
        const auto place = expected.find(key);
        ASSERT_EQ(found != nullptr, place != expected.end()) << "key " << key;
        if (found != nullptr) {
            EXPECT_EQ(*found, place->second) << "key " << key;
        }
    }
}

// Entry details kept by entry number (the first increment of entry numbers
// from 0 up to a bound) and in the hash (the rest) agree with a plain map of
// the same records through stores, erases that move later increments down
// and erases of whole entries.
TEST(RecordStore, EntryDetailsAgreeWithAPlainMapWhereverTheirPlacesAreKept) {
    constexpr std::int32_t kEntries[] = {-2, 0, 1, 5, (1 << 21) - 1, 1 << 21, 3000000};
    constexpr std::int16_t kIncrements[] = {-1, 0, 1, 2, 3};
    simhost::RecordStore store;
    std::map<std::pair<std::int32_t, std::int16_t>, std::vector<std::uint8_t>> expected;
    const auto keyOf = [&](std::int32_t entry, std::int16_t increment) {
        return store.KeyOf(simhost::tags::kNoteheadMod, EntryDetailDataID(entry, increment));
    };
    std::mt19937 random(20261214);
    for (int step = 0; step < 20000; ++step) {
        const std::int32_t entry = kEntries[random() % std::size(kEntries)];
        const std::int16_t increment = kIncrements[random() % std::size(kIncrements)];
        const unsigned action = random() % 10;
        if (action < 6) {
            const std::vector<std::uint8_t> bytes(1 + random() % 4,
                                                  static_cast<std::uint8_t>(step));
            store.Put(keyOf(entry, increment), bytes);
            expected[{entry, increment}] = bytes;
        } else if (action < 9) {
            const bool stored = expected.erase({entry, increment}) == 1;
            ASSERT_EQ(store.Erase(keyOf(entry, increment)), stored) << "step " << step;
            // The later increments of the entry move down by one.
            for (std::int16_t later = increment + 1; stored && later <= 3; ++later) {
                auto found = expected.find({entry, later});
                if (found == expected.end()) continue;
                expected[{entry, static_cast<std::int16_t>(later - 1)}] = std::move(found->second);
                expected.erase(found);
            }
        } else {
            store.EraseOwner(keyOf(entry, 0));
            std::erase_if(expected,
                          [entry](const auto& record) { return record.first.first == entry; });
        }
        for (const std::int32_t e : kEntries) {
            int counted = 0;
            for (const std::int16_t i : kIncrements) {
                const auto found = expected.find({e, i});
                const std::vector<std::uint8_t>* bytes = store.Find(keyOf(e, i));
                ASSERT_EQ(bytes != nullptr, found != expected.end())
                    << "step " << step << ", entry " << e << ", increment " << i;
                if (bytes != nullptr) {
                    ASSERT_EQ(*bytes, found->second) << "step " << step;
                }
                counted += found != expected.end() && i >= 0;
            }
            ASSERT_EQ(store.IncrementCount(keyOf(e, 0)), counted)
                << "step " << step << ", entry " << e;
        }
    }
    EXPECT_EQ(store.All().size(), expected.size());
}

constexpr std::int16_t kLetterFont = 23;  // the document's letter-name font
constexpr std::int16_t kOtherFont = 1;

std::vector<std::uint8_t> Head(std::int16_t noteID, std::int16_t font, std::uint16_t character) {
    EDTNoteheadMod record{};
    record.noteID = noteID;
    record.fontNumber = font;
    record.customChar = character;
    record.flags = noteheadflags::kCustomGlyph;
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

struct HeadCase {
    const char* name;
    std::int32_t entry;
    std::int16_t noteID;
    std::optional<std::uint16_t> character;  // the head found, if any
};

// Entry numbers close together, or with one far from the others.
class LetterNameHeads : public testing::TestWithParam<bool> {};

TEST_P(LetterNameHeads, ReadsEveryNoteAsTheWalkNoteByNoteDoes) {
    const bool farEntry = GetParam();
    simhost::SimDocument document;
    simhost::DocumentBuilder builder(document);
    const auto put = [&](std::int32_t entry, std::int16_t increment,
                         std::vector<std::uint8_t> bytes) {
        builder.Record(simhost::tags::kNoteheadMod, EntryDetailDataID(entry, increment),
                       std::move(bytes));
    };
    put(1, 0, Head(1, kLetterFont, 'a'));
    put(2, 0, Head(1, kOtherFont, 'b'));  // the note's first record is not a letter
    put(2, 1, Head(1, kLetterFont, 'c'));
    put(3, 1, Head(1, kLetterFont, 'd'));  // a chord: note 2 first, then note 1
    put(3, 0, Head(2, kLetterFont, 'e'));
    put(4, 0, std::vector<std::uint8_t>(7, 0));  // a record of another size is stepped over
    put(4, 1, Head(1, kLetterFont, 'f'));
    put(5, 1, Head(1, kLetterFont, 'g'));  // no increment 0: the walk ends at once
    put(6, 0, Head(2, kLetterFont, 'h'));
    put(6, 2, Head(1, kLetterFont, 'i'));  // beyond a missing increment
    put(-3, 0, Head(1, kLetterFont, 'j'));
    if (farEntry) put(50000000, 0, Head(1, kLetterFont, 'k'));

    const HeadCase cases[] = {
        {"a letter", 1, 1, 'a'},
        {"another note of the entry", 1, 2, std::nullopt},
        {"first record decides", 2, 1, std::nullopt},
        {"second note of a chord", 3, 1, 'd'},
        {"first note of a chord", 3, 2, 'e'},
        {"a record of another size before", 4, 1, 'f'},
        {"no first increment", 5, 1, std::nullopt},
        {"before the gap", 6, 2, 'h'},
        {"after the gap", 6, 1, std::nullopt},
        {"a negative entry number", -3, 1, 'j'},
        {"an entry without records", 7, 1, std::nullopt},
        {"below every entry", -4, 1, std::nullopt},
        {"far above", 50000000, 1, farEntry ? std::optional<std::uint16_t>('k') : std::nullopt},
    };
    const simhost::LetterNameHeads heads(document);
    for (const HeadCase& test : cases) {
        const auto walked = simhost::LetterNameHeadOf(document, test.entry, test.noteID);
        const auto read = heads.Of(test.entry, test.noteID);
        ASSERT_EQ(walked.has_value(), test.character.has_value()) << test.name;
        ASSERT_EQ(read.has_value(), test.character.has_value()) << test.name;
        if (test.character) {
            EXPECT_EQ(walked->customChar, *test.character) << test.name;
            EXPECT_EQ(read->customChar, *test.character) << test.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EntryNumbers, LetterNameHeads, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "OneFarAbove" : "CloseTogether";
                         });

}  // namespace
