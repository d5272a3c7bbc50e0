// The letter-name glyph choice against the font's complete code tables: every
// duration class, letter, alteration and naming style, the class boundaries,
// and the fallbacks where no letter glyph applies.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "zvcantilexia.h"

namespace {

// One row of a class table: the codes of one letter, in the columns English
// natural, sharp, flat, then Northern European natural, sharp, flat.
using LetterRow = std::array<std::int16_t, 6>;
using ClassTable = std::array<LetterRow, 7>;  // letters A to G

struct DurationClassCase {
    const char* name;
    std::vector<std::int16_t> durations;  // durations that must fall in the class
    std::int16_t fallback;
    ClassTable codes;
};

constexpr std::int16_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int16_t kInt16Max = std::numeric_limits<std::int16_t>::max();

// The font's code tables, as published for the three classes.
const std::vector<DurationClassCase>& Classes() {
    static const std::vector<DurationClassCase> classes{
        {"short",
         {kInt16Min, -1024, -1, 0, 1, 256, 1024, 1536, 2047},
         207,
         {{
             {97, 98, 99, 97, 98, 99},        // A
             {100, 101, 102, 90, 207, 100},   // B
             {103, 104, 105, 103, 104, 105},  // C
             {106, 107, 108, 106, 107, 108},  // D
             {109, 110, 111, 109, 110, 111},  // E
             {112, 113, 114, 112, 113, 114},  // F
             {115, 116, 117, 115, 116, 117},  // G
         }}},
        {"half",
         {2048, 2049, 3072, 4095},
         250,
         {{
             {69, 70, 71, 69, 70, 71},   // A
             {72, 73, 74, 91, 250, 72},  // B
             {75, 76, 77, 75, 76, 77},   // C
             {78, 79, 80, 78, 79, 80},   // D
             {81, 82, 83, 81, 82, 83},   // E
             {84, 85, 86, 84, 85, 86},   // F
             {87, 88, 89, 87, 88, 89},   // G
         }}},
        {"whole",
         {4096, 4097, 6144, 8192, 16384, kInt16Max},
         119,
         {{
             {48, 49, 50, 48, 49, 50},   // A
             {51, 52, 53, 92, 119, 51},  // B
             {54, 55, 56, 54, 55, 56},   // C
             {57, 58, 59, 57, 58, 59},   // D
             {60, 61, 62, 60, 61, 62},   // E
             {63, 64, 65, 63, 64, 65},   // F
             {66, 67, 68, 66, 67, 68},   // G
         }}},
    };
    return classes;
}

struct AlterationColumn {
    std::int16_t alteration;
    int column;  // in the English half of a row; Northern European is 3 further
};
constexpr std::array<AlterationColumn, 3> kAlterations{{{0, 0}, {1, 1}, {-1, 2}}};

// Alterations for which no letter glyph exists: double and triple sharps and
// flats and the extremes.
constexpr std::array<std::int16_t, 6> kAlterationsWithoutGlyph{-2, 2, -3, 3, kInt16Min, kInt16Max};

}  // namespace

TEST(MapCantilexiaGlyph, MatchesTheFontTablesForEveryClassLetterAlterationAndStyle) {
    for (const DurationClassCase& c : Classes()) {
        for (const std::int16_t duration : c.durations) {
            SCOPED_TRACE(testing::Message() << c.name << " class, duration " << duration);
            for (const bool northern : {false, true}) {
                SCOPED_TRACE(northern ? "Northern European" : "English");
                for (int letterIndex = 0; letterIndex < 7; ++letterIndex) {
                    const char letter = static_cast<char>('A' + letterIndex);
                    for (const AlterationColumn& a : kAlterations) {
                        const int column = a.column + (northern ? 3 : 0);
                        EXPECT_EQ(MapCantilexiaGlyph(duration, letter, a.alteration, northern),
                                  c.codes[static_cast<std::size_t>(letterIndex)]
                                         [static_cast<std::size_t>(column)])
                            << "letter " << letter << ", alteration " << a.alteration;
                    }
                    for (const std::int16_t alteration : kAlterationsWithoutGlyph) {
                        EXPECT_EQ(MapCantilexiaGlyph(duration, letter, alteration, northern),
                                  c.fallback)
                            << "letter " << letter << ", alteration " << alteration;
                    }
                }
                // An unknown letter (0) gets the fallback, whatever the alteration.
                for (const std::int16_t alteration : {-2, -1, 0, 1, 2}) {
                    EXPECT_EQ(MapCantilexiaGlyph(duration, '\0',
                                                 static_cast<std::int16_t>(alteration), northern),
                              c.fallback)
                        << "letter 0, alteration " << alteration;
                }
            }
        }
    }
}

// The codes the font has: the three classes' letter ranges, the Northern
// European H glyphs and the three fallbacks.
TEST(MapCantilexiaGlyph, NeverAnswersZeroOrACodeOutsideTheFont) {
    std::set<std::int16_t> fontCodes{119, 207, 250};
    for (std::int16_t code = 48; code <= 92; ++code) fontCodes.insert(code);
    for (std::int16_t code = 97; code <= 117; ++code) fontCodes.insert(code);

    const std::vector<std::int16_t> durations{kInt16Min, -1, 0, 2047, 2048, 4095, 4096, kInt16Max};
    for (const std::int16_t duration : durations) {
        for (int letter = std::numeric_limits<char>::min();
             letter <= std::numeric_limits<char>::max(); ++letter) {
            for (int alteration = -4; alteration <= 4; ++alteration) {
                for (const bool northern : {false, true}) {
                    const std::int16_t code =
                        MapCantilexiaGlyph(duration, static_cast<char>(letter),
                                           static_cast<std::int16_t>(alteration), northern);
                    ASSERT_TRUE(fontCodes.contains(code))
                        << "code " << code << " for duration " << duration << ", letter " << letter
                        << ", alteration " << alteration << (northern ? ", Northern" : ", English");
                }
            }
        }
    }
}
