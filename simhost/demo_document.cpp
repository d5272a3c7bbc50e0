/*
 * Builds the demo score into the host's current document through DocumentBuilder and sets the
 * selection the commands run on. Staves, keyed measures, layers, the hidden layer and both fonts
 * are declared first. Then each cell's entries are added in order, each one starting where the
 * previous one ended.
 */
#include "demo_document.h"

#include <vector>

#include "document_builder.h"
#include "notehead_glyph.h"
#include "records.h"
#include "sim_tags.h"
#include "simhost.h"

namespace simhost {
namespace {

constexpr std::int16_t kQuarter = kQuarterNoteUnits;
constexpr std::int16_t kHalf = 2 * kQuarterNoteUnits;
constexpr std::int16_t kDottedHalf = 3072;
constexpr std::int16_t kWhole = kWholeNoteUnits;

constexpr std::int16_t kCMajor = 0x0000;
constexpr std::int16_t kDMajor = 0x0002;
constexpr std::int16_t kBFlatMajor = 0x00FE;
constexpr std::int16_t kEMinor = 0x0101;

constexpr std::int16_t kHiddenLayer = 2;
constexpr std::int16_t kDemoMaestroFont = 2;

// A notehead modification as another plug-in or the user left it: note 1,
// 150 percent, character 0xCF of the font "Maestro" at 18 points.
std::vector<std::uint8_t> ForeignNotehead() {
    return {0x01, 0x00, 0x96, 0x00, 0x00, 0x00, 0xCF, 0x00, 0x01, 0x00, kDemoMaestroFont,
            0x00, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
}

}  // namespace

EREGION BuildDemoDocument() {
    DocumentBuilder score;
    score.Staves({1, 2})
        .Measures({kCMajor, kDMajor, kBFlatMajor, kEMinor})
        .Layers(4)
        .HideLayer(kHiddenLayer)
        .Font(kDemoMaestroFont, "Maestro")
        .Font(kDemoCantilexiaFont, kLetterNameFont);

    // Displacements count steps from the tonic of the measure's key.
    score.At(1, 1)
        .Note(kQuarter, {{0}})
        .Note(kQuarter, {{-1}})
        .Note(kQuarter, {{-1, 1}})
        .Rest(kQuarter);
    score.At(2, 1).Chord(kHalf, {{-7}, {-5}, {-3}}).Note(kHalf, {{-6, 2}});

    score.At(1, 2).Note(kQuarter, {{0}});
    // Added as a full entry so that it carries the note-detail flag next to the foreign notehead
    // record stored under its detail ID; it lies inside the selection, so both commands must
    // replace that record.
    score.Entry(EntrySpec(kQuarter).Notes({{2}}).Flags(entryflags::kNoteDetail));
    // Read right after the entry is added, since LastEntryNumber moves with every new entry.
    EDataID foreign = EntryDetailDataID(score.LastEntryNumber());
    score.Record(tags::kNoteheadMod, foreign, ForeignNotehead());
    score.Note(kQuarter, {{2, -1}}).Note(kQuarter, {{-1}});
    // Layer 1 of the same cell; its whole note starts at position 0, since positions follow on per
    // cell and layer.
    score.At(1, 2, 1).Note(kWhole, {{4}});
    score.At(2, 2).Chord(kWhole, {{-7}, {-5}, {-3}});

    score.At(1, 3)
        .Note(kQuarter, {{0}})
        .Note(kQuarter, {{1}})
        .Note(kQuarter, {{2}})
        .Note(kQuarter, {{3}});
    // These notes lie inside the selection, but being in the hidden layer they must stay
    // untouched.
    score.At(1, 3, kHiddenLayer).Note(kHalf, {{4}}).Note(kHalf, {{5}});
    score.At(2, 3).Note(kHalf, {{-7}}).Rest(kQuarter).Note(kQuarter, {{-7, 1}});

    score.At(1, 4).Chord(kDottedHalf, {{0}, {2}, {4}}).Note(kQuarter, {{6, 1}});
    score.At(2, 4).Note(kHalf, {{-7}}).Note(kHalf, {{-10}});

    // With inclusive ends, the first quarter of measure 1 at position 0 and staff 1's quarter at
    // kDottedHalf in measure 4 fall outside, while staff 2's half note at kHalf in measure 4 lies
    // on the end.
    EREGION selection{};
    selection.startSlot = 1;
    selection.startMeasure = 1;
    selection.startPosition = kQuarter;
    selection.endSlot = 2;
    selection.endMeasure = 4;
    selection.endPosition = kHalf;
    score.Selection(selection);
    return selection;
}

}  // namespace simhost
