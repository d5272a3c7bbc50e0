/*
 * Runs the plug-in's two commands on the demo score inside the simulated host, then reports and
 * checks what they wrote. RunDemo builds the document and collects every note and rest into
 * ScoreItems sorted by measure, staff, layer and position. It stores each note's notehead
 * modifications in the item's noteheads array: stage 0 before the commands, then one stage after
 * each command. After each invoke it also keeps the answer, the live frame count and the misuse
 * count in an AfterCommand, and appends a size-prefixed document snapshot to the dump. PrintReport
 * and the checks read only these stored stages, so they run after both commands.
 */
#include "demo_run.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "demo_document.h"
#include "simhost.h"
#include "spelled_pitch.h"
#include "stored_records.h"

namespace harness {
namespace {

using simhost::CellLayer;
using simhost::Host;
using simhost::PitchName;
using simhost::SpelledPitch;
using simhost::SpellPitch;

using Noteheads = std::vector<EDTNoteheadMod>;

// Whether two lists hold the same records, byte for byte.
bool SameNoteheads(const Noteheads& a, const Noteheads& b) {
    // The empty case is tested first so that memcmp never gets the data pointers of empty vectors,
    // which may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(EDTNoteheadMod)) == 0);
}

constexpr int kCommandCount = 2;
// Indexed by command number: index 0 labels the English command and index 1 the Northern European
// one, and the report's two glyph columns follow that order.
constexpr const char* kCommandNames[kCommandCount] = {"English", "N. European"};

// One note of the demo score, or one rest.
struct ScoreItem {
    CellLayer where;
    std::int32_t position = 0;
    std::int16_t duration = 0;
    std::int32_t entryNumber = 0;
    bool rest = false;
    EXNOTE note{};
    // Spelled from the measure's key and the note; stays default for rests.
    SpelledPitch pitch;
    // Why the commands must leave it alone; null when they must write its head.
    const char* untouched = nullptr;
    // The note's notehead modifications after each command (before: index 0).
    std::array<Noteheads, kCommandCount + 1> noteheads;
};

// Answers 0xFFFF when the document has no measure spec for the measure; KeyName then treats that
// value like any other key.
std::uint16_t KeyOfMeasure(std::int16_t measure) {
    const std::optional<EMeasureSpec> spec = simhost::MeasureSpecOf(Host().Document(), measure);
    return spec ? spec->keySig : 0xFFFF;
}

// Spells the key's tonic by handing SpellPitch the key and an all-default note. A nonzero high
// byte means minor: the demo's E minor value 0x0101 shifts to 1 and ends in " minor", while 0x00FE
// shifts to 0 and ends in " major".
std::string KeyName(std::uint16_t keyValue) {
    EXNOTE tonic{};
    const SpelledPitch pitch = SpellPitch(keyValue, tonic);
    if (pitch.letter == 0) return "a key the host cannot name";
    std::string name(1, pitch.letter);
    if (pitch.alteration > 0) name += "-sharp";
    if (pitch.alteration < 0) name += "-flat";
    return name + ((keyValue >> 8) != 0 ? " minor" : " major");
}

const EXENTRY* StoredEntry(const CellLayer& where, std::int32_t entryNumber) {
    for (const EXENTRY& entry : Host().Document().Entries(where)) {
        if (entry.entryNumber == entryNumber) return &entry;
    }
    return nullptr;
}

// Rests are tested first, then hidden layers, then position, so a note inside the selection but in
// a hidden layer is reported as "hidden layer".
const char* WhyUntouched(const EREGION& selection, const CellLayer& where, std::int32_t position,
                         bool rest) {
    if (rest) return "left alone";
    if (Host().hiddenLayers.count(where.layer) != 0) return "hidden layer";
    const simhost::SimDocument& document = Host().Document();
    // Rows are compared by slot in the selection's instrument list, not by staff number.
    const std::int16_t slot = document.SlotOfStaff(where.staff, selection.startInstrumentList);
    // Measures strictly between the ends accept any position; only the start and end measures cut
    // by position, and both ends are inclusive.
    const bool inside =
        slot >= selection.startSlot && slot <= selection.endSlot &&
        where.measure >= selection.startMeasure && where.measure <= selection.endMeasure &&
        !(where.measure == selection.startMeasure && position < selection.startPosition) &&
        !(where.measure == selection.endMeasure && position > selection.endPosition);
    return inside ? nullptr : "outside the selection";
}

// A single ScoreItem is reused for each entry, so every note of a chord repeats the entry's fields
// and differs only in note and pitch; a rest gives one item with no note.
std::vector<ScoreItem> ItemsOfScore(const EREGION& selection) {
    std::vector<ScoreItem> items;
    for (const auto& [where, entries] : Host().Document().AllEntries()) {
        const std::uint16_t key = KeyOfMeasure(where.measure);
        for (const EXENTRY& entry : entries) {
            ScoreItem item;
            item.where = where;
            item.position = entry.position;
            item.duration = entry.duration;
            item.entryNumber = entry.entryNumber;
            // An entry without the note flag counts as a rest.
            item.rest = (entry.flags & entryflags::kNote) == 0;
            item.untouched = WhyUntouched(selection, where, entry.position, item.rest);
            if (item.rest) {
                items.push_back(item);
                continue;
            }
            // Notes past kMaxNotesPerEntry are skipped even when noteCount claims more.
            for (int k = 0; k < entry.noteCount && k < kMaxNotesPerEntry; ++k) {
                item.note = entry.notes[k];
                item.pitch = SpellPitch(key, item.note);
                items.push_back(item);
            }
        }
    }
    // Measure by measure, then staff by staff, as a reader goes through the score.
    std::stable_sort(items.begin(), items.end(), [](const ScoreItem& a, const ScoreItem& b) {
        // Notes of a chord share all four keys, so stable_sort keeps them in their stored order.
        return std::tie(a.where.measure, a.where.staff, a.where.layer, a.position) <
               std::tie(b.where.measure, b.where.staff, b.where.layer, b.position);
    });
    return items;
}

// Keeps each note's notehead modifications as they stand now, as the stage's
// (0: before the commands, then one stage after each command).
void ReadNoteheadsInto(std::vector<ScoreItem>& items, std::size_t stage) {
    // Rests are skipped, so their lists stay empty at every stage.
    for (ScoreItem& item : items) {
        if (!item.rest)
            item.noteheads[stage] =
                simhost::NoteheadModsOf(Host().Document(), item.entryNumber, item.note.noteID);
    }
}

// The host's state right after a command.
struct AfterCommand {
    // The value invoke returned for this command.
    std::uint32_t answer = 0;
    // Entry frames the host still holds open; the check expects 0.
    int liveFrames = 0;
    // Size of the host's misuse list read right after the command.
    std::size_t misuse = 0;
};

// "0xFF64 'd'": the notehead character as stored, and the glyph it draws.
std::string GlyphText(const Noteheads& noteheads) {
    if (noteheads.empty()) return "-";
    if (noteheads.size() > 1) return std::to_string(noteheads.size()) + " noteheads";
    const std::uint16_t character = noteheads.front().customChar;
    // Only the low byte is shown as a glyph: codes 0x20 to 0x7E print as the character itself,
    // anything else as a \x escape.
    const unsigned code = character & 0xFFu;
    char text[24];
    if (code >= 0x20 && code < 0x7F) {
        std::snprintf(text, sizeof text, "0x%04X '%c'", character, static_cast<char>(code));
    } else {
        std::snprintf(text, sizeof text, "0x%04X '\\x%02X'", character, code);
    }
    return text;
}

// Opens a new measure block with its key name each time the measure changes, which relies on the
// items being sorted by measure first.
void PrintReport(std::FILE* out, const EREGION& selection, const std::vector<ScoreItem>& items,
                 const AfterCommand (&commands)[kCommandCount]) {
    std::fprintf(out,
                 "\nDemo score: selection staves in slots %d to %d, measure %d position %d to "
                 "measure %d position %d\n",
                 selection.startSlot, selection.endSlot, selection.startMeasure,
                 selection.startPosition, selection.endMeasure, selection.endPosition);
    for (int command = 0; command < kCommandCount; ++command) {
        std::fprintf(out, "Command %d (%s names) answered %u\n", command, kCommandNames[command],
                     commands[command].answer);
    }
    const std::string* font = Host().Document().FontName(simhost::kDemoCantilexiaFont);
    std::fprintf(out, "Notehead font: \"%s\", the host's font %d\n",
                 font != nullptr ? font->c_str() : "?", simhost::kDemoCantilexiaFont);
    // Starts at 0 so the first item, from measure 1, always opens a block.
    std::int16_t measure = 0;
    for (const ScoreItem& item : items) {
        if (item.where.measure != measure) {
            measure = item.where.measure;
            std::fprintf(out, "\nMeasure %d, %s\n", measure,
                         KeyName(KeyOfMeasure(measure)).c_str());
            std::fprintf(out, "  staff layer   pos   dur  pitch  %-14s %s\n", kCommandNames[0],
                         kCommandNames[1]);
        }
        const std::string pitch = item.rest ? "rest" : PitchName(item.pitch);
        std::fprintf(out, "  %5d %5d %5d %5d  %-6s ", item.where.staff, item.where.layer,
                     item.position, item.duration, pitch.c_str());
        // An item that should stay untouched prints only its reason while neither command changed
        // it. If either one did, it prints the glyph columns instead, so a failed check is also
        // visible in the report.
        if (item.untouched != nullptr && SameNoteheads(item.noteheads[1], item.noteheads[0]) &&
            SameNoteheads(item.noteheads[2], item.noteheads[0])) {
            std::fprintf(out, "(%s)\n", item.untouched);
            continue;
        }
        std::fprintf(out, "%-14s %s", GlyphText(item.noteheads[1]).c_str(),
                     GlyphText(item.noteheads[2]).c_str());
        // Only a single earlier modification is described as the one replaced; the demo's foreign
        // Maestro notehead is that case.
        if (item.noteheads[0].size() == 1) {
            const EDTNoteheadMod& had = item.noteheads[0].front();
            const std::string* hadFont = Host().Document().FontName(had.fontNumber);
            std::fprintf(out, "  (replaces 0x%04X of \"%s\" at %d%%, size %d)",
                         static_cast<unsigned>(had.customChar),
                         hadFont != nullptr ? hadFont->c_str() : "?", had.percent, had.fontSize);
        }
        std::fprintf(out, "\n");
    }
}

// Prints each check as "ok" or "FAIL" and counts both; Finish answers the failure count, which
// RunDemo returns.
class DemoChecks {
  public:
    explicit DemoChecks(std::FILE* out) : out_(out) {}
    void Check(bool ok, const std::string& what) {
        std::fprintf(out_, "%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        (ok ? passed_ : failed_)++;
    }
    int Finish() {
        std::fprintf(out_, "demo: %d passed, %d failed\n", passed_, failed_);
        return failed_;
    }

  private:
    std::FILE* out_;
    int passed_ = 0;
    int failed_ = 0;
};

// Names an item on a failure line; the note ID tells the notes of a chord apart.
std::string Where(const ScoreItem& item) {
    return "measure " + std::to_string(item.where.measure) + " staff " +
           std::to_string(item.where.staff) + " layer " + std::to_string(item.where.layer) +
           " position " + std::to_string(item.position) + " " +
           (item.rest ? std::string("rest") : "note " + std::to_string(item.note.noteID));
}

// The 20 bytes every written notehead holds: the note ID, 100 percent, the
// character 0xFF00 plus a glyph code, the custom-glyph flag, the font
// "Finale Cantilexia", 24 points; everything else zero.
bool IsLetterNotehead(const EDTNoteheadMod& record, std::int16_t noteID) {
    // The glyph code is copied from the record under test, so any code passes as long as the high
    // byte is 0xFF and every other byte matches. For example, customChar 0xFF64 expects 0xFF64 and
    // passes, while 0x0064 expects 0xFF64 and fails the compare.
    EDTNoteheadMod expected{};
    expected.noteID = noteID;
    expected.percent = 100;
    expected.customChar = static_cast<std::uint16_t>(0xFF00 | (record.customChar & 0xFF));
    expected.flags = noteheadflags::kCustomGlyph;
    expected.fontNumber = simhost::kDemoCantilexiaFont;
    expected.fontSize = 24;
    // A zero glyph code is refused, matching MapCantilexiaGlyph's promise never to answer 0.
    return std::memcmp(&record, &expected, sizeof record) == 0 && (record.customChar & 0xFF) != 0;
}

// Judges one command's stage against stage 0. It reports a failure line for each wrong item and
// then one summary check over all items, so a single bad note shows two FAIL lines.
void CheckCommand(DemoChecks& checks, int command, const AfterCommand& state,
                  const std::vector<ScoreItem>& items) {
    const std::string name = "command " + std::to_string(command) + ": ";
    // Stage 0 is the state before any command, so command n's result sits at n + 1.
    const std::size_t stage = static_cast<std::size_t>(command) + 1;
    checks.Check(state.answer == 1, name + "answers 1");
    checks.Check(state.liveFrames == 0, name + "every entry frame given back");
    checks.Check(state.misuse == 0, name + "no misuse of the host");
    int written = 0;
    int untouched = 0;
    bool allRight = true;
    for (const ScoreItem& item : items) {
        const Noteheads& after = item.noteheads[stage];
        if (item.untouched != nullptr) {
            // Rests get no notehead; other notes keep what they had.
            const bool same = item.rest ? after.empty() : SameNoteheads(after, item.noteheads[0]);
            if (!same) checks.Check(false, name + Where(item) + " left as it was");
            allRight = allRight && same;
            ++untouched;
            continue;
        }
        const EXENTRY* entry = StoredEntry(item.where, item.entryNumber);
        // The entry is read from the document as it stands now, after both commands, and must
        // carry the note-detail flag.
        const bool flagged = entry != nullptr && (entry->flags & entryflags::kNoteDetail) != 0;
        const bool right =
            after.size() == 1 && IsLetterNotehead(after.front(), item.note.noteID) && flagged;
        if (!right) {
            checks.Check(false, name + Where(item) + " has one letter-name notehead, flagged");
        }
        allRight = allRight && right;
        ++written;
    }
    checks.Check(allRight, name + std::to_string(written) +
                               " notes with one letter-name "
                               "notehead each, " +
                               std::to_string(untouched) + " rests and notes left alone");
}

// Northern European names differ from English ones only on B: B natural is
// H, B flat is B, B sharp has no glyph.
void CheckOnlyBsChange(DemoChecks& checks, const std::vector<ScoreItem>& items) {
    // Compares stage 1 (English) with stage 2 (Northern European) on written notes only. A B with
    // alteration -1, 0 or 1 must differ, and every other note, B double flat and B double sharp
    // included, must match.
    int changed = 0;
    bool onlyBs = true;
    for (const ScoreItem& item : items) {
        if (item.rest || item.untouched != nullptr) continue;
        const bool differs = !SameNoteheads(item.noteheads[1], item.noteheads[2]);
        const bool isB =
            item.pitch.letter == 'B' && item.pitch.alteration >= -1 && item.pitch.alteration <= 1;
        if (differs != isB) checks.Check(false, "command 1 after 0: " + Where(item));
        onlyBs = onlyBs && differs == isB;
        changed += differs ? 1 : 0;
    }
    checks.Check(onlyBs, "command 1 after 0 changes exactly the " + std::to_string(changed) +
                             " B, B-flat and B-sharp glyphs");
}

// Frames each snapshot with its 4-byte little-endian size, the block form ByteReader::Bytes reads;
// a 300-byte snapshot is preceded by 2C 01 00 00.
void AppendSnapshot(std::vector<std::uint8_t>& dump) {
    const std::vector<std::uint8_t> snapshot = Host().Document().Snapshot();
    const auto size = static_cast<std::uint32_t>(snapshot.size());
    for (int shift = 0; shift < 32; shift += 8) {
        dump.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    dump.insert(dump.end(), snapshot.begin(), snapshot.end());
}

// Closes the file even when the write fell short; it fails when either the write or the close
// failed.
bool WriteDump(const std::string& path, const std::vector<std::uint8_t>& dump) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(dump.data(), 1, dump.size(), file) == dump.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

// Answers the number of failed checks (0 when checking is off), plus 1 when the dump cannot be
// written.
int RunDemo(const PluginEntryPoints& plugin, std::FILE* out, const DemoOptions& options) {
    const EREGION selection = simhost::BuildDemoDocument();
    std::vector<ScoreItem> items = ItemsOfScore(selection);
    // Stage 0 must be read before any invoke, since it is the baseline every later comparison
    // uses.
    ReadNoteheadsInto(items, 0);

    std::vector<std::uint8_t> dump;
    AfterCommand commands[kCommandCount];
    for (int command = 0; command < kCommandCount; ++command) {
        // The host hands over its own copy of the selection every time.
        EREGION region = selection;
        commands[command].answer =
            plugin.invoke(0, static_cast<std::uint32_t>(command), &region, 0);
        // Read right after each invoke and before the next one, since the next command changes
        // frames, misuse and noteheads.
        commands[command].liveFrames = Host().LiveFrameCount();
        commands[command].misuse = Host().Misuse().size();
        ReadNoteheadsInto(items, static_cast<std::size_t>(command) + 1);
        // The dump ends up holding one framed snapshot per command, in command order.
        AppendSnapshot(dump);
    }
    PrintReport(out, selection, items, commands);

    int failures = 0;
    if (options.check) {
        std::fprintf(out, "\n");
        DemoChecks checks(out);
        for (int command = 0; command < kCommandCount; ++command) {
            CheckCommand(checks, command, commands[command], items);
        }
        CheckOnlyBsChange(checks, items);
        failures = checks.Finish();
    }
    if (!options.dumpPath.empty() && !WriteDump(options.dumpPath, dump)) {
        std::fprintf(stderr, "cannot write %s\n", options.dumpPath.c_str());
        return failures + 1;
    }
    return failures;
}

}  // namespace harness
