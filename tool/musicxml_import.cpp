#include "musicxml_import.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "document_builder.h"
#include "node_places.h"
#include "part_chunks.h"
#include "records.h"
#include "score_file.h"
#include "text_encoding.h"
#include "tool_error.h"
#include "xml_space.h"

namespace cantilexia {
namespace {

constexpr std::int64_t kQuarter = kQuarterNoteUnits;
constexpr std::int64_t kLongestDuration = std::numeric_limits<std::int16_t>::max();
// The host numbers staves and measures in 16 bits.
constexpr std::int16_t kMostStaves = std::numeric_limits<std::int16_t>::max();
constexpr std::int16_t kMostMeasures = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kLongestMeasure = std::numeric_limits<std::int32_t>::max();
// Divisions per quarter, durations and positions beyond this lie far outside
// any measure the host can hold; refusing them keeps the arithmetic on them
// (times 1024, times new divisions) inside 64 bits.
constexpr std::int64_t kLongestDivisions = std::int64_t{1} << 26;

// The places the parser's nodes give and the places the import keeps share
// their mark for a place that is not there.
static_assert(NodePlaces::npos == kNoOffset);

// The parse serves the import alone: the export writes the score's own text
// back, so white space between elements is not kept as nodes. Comments and
// processing instructions are, so that the places found in the text stop at
// them. Text and attribute values stay as written, references (&amp;,
// &#233;, a user's own &name;) included, and are decoded with TextOfRaw
// where the tool shows them; line ends stay as they were. The first text of
// an element is its own value, which saves a node for every element that
// holds text only.
constexpr unsigned kParseOptions =
    (pugi::parse_full & ~pugi::parse_eol & ~pugi::parse_escapes) | pugi::parse_embed_pcdata;

// The number of <note> tags in the text (any in comments too), so that the
// notes are stored without growing their store again and again; counted
// before the parser writes into the text.
std::size_t NoteTagsIn(const std::string& text) {
    std::size_t count = 0;
    const auto endsName = [](char c) { return EndsTagName(c) || c == '/'; };
    for (std::size_t at = FindTagAcross(text, "<note", 0, endsName); at != std::string::npos;
         at = FindTagAcross(text, "<note", at + 1, endsName)) {
        ++count;
    }
    return count;
}

// The host holds keys of up to seven sharps or flats.
constexpr int kMostFifths = 7;

// Text as written, with its character and entity references resolved (a
// reference the document does not define stays as written), and runs of
// white space (line breaks too) made one space.
std::string TextOfRaw(std::string_view raw) {
    if (raw.find_first_of("& \t\n\r") == std::string_view::npos) return std::string(raw);
    std::string text(raw);
    if (raw.find('&') != std::string_view::npos) {
        const std::string wrapped = "<t>" + text + "</t>";
        pugi::xml_document fragment;
        if (fragment.load_buffer(wrapped.data(), wrapped.size(), pugi::parse_default,
                                 pugi::encoding_utf8)) {
            text = fragment.child("t").child_value();
        }
    }
    std::string collapsed;
    bool space = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !collapsed.empty();
            continue;
        }
        if (space) collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

struct WrittenType {
    std::string_view name;
    std::int64_t units;
};
constexpr WrittenType kWrittenTypes[] = {
    {"1024th", 4},   {"512th", 8},    {"256th", 16},   {"128th", 32},     {"64th", 64},
    {"32nd", 128},   {"16th", 256},   {"eighth", 512}, {"quarter", 1024}, {"half", 2048},
    {"whole", 4096}, {"breve", 8192}, {"long", 16384}, {"maxima", 32768},
};

// The parts found by their tags are not the score's parts: the score is
// parsed whole instead.
struct NotSplit {};

// The score's text parsed in place: the document's names and values point
// into the text, and the parser has written the ends of them into it. When
// its parts can be found by their tags, the document holds the text around
// them, and each part is parsed when the import reaches it and gone after.
class ParsedScore {
  public:
    ParsedScore(const ImportedScore& score, std::string text, bool split)
        : text_(std::move(text)), noteTags_(NoteTagsIn(text_)) {
        if (split) split_ = SplitParts(text_);
        if (split_) {
            std::string& around = split_->around;
            if (!document_.load_buffer_inplace(around.data(), around.size(), kParseOptions,
                                               pugi::encoding_utf8)) {
                throw NotSplit{};
            }
            places_ = NodePlaces(around, split_->shifts);
            CheckStandIns();
        } else {
            const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
                text_.data(), text_.size(), kParseOptions, pugi::encoding_utf8);
            if (!parsed) {
                throw ToolError(score.Where(static_cast<std::size_t>(parsed.offset)) +
                                ": malformed XML: " + parsed.description());
            }
            places_ = NodePlaces(text_);
        }
        const pugi::xml_node root = Root();
        const std::string_view name = root.name();
        if (name == "score-timewise") {
            throw ToolError(score.Where(places_.StartOf(root)) +
                            ": unsupported: a timewise score (only partwise scores are read)");
        }
        if (name != "score-partwise") {
            throw ToolError(score.name + ": not a MusicXML score (its root element is <" +
                            std::string(name) + ">, not <score-partwise>)");
        }
    }
    ParsedScore(const ParsedScore&) = delete;
    ParsedScore& operator=(const ParsedScore&) = delete;

    pugi::xml_node Root() const { return document_.document_element(); }
    const NodePlaces& Places() const { return places_; }
    // The score's text, which the parser writes into as it parses a part.
    std::string_view Text() const { return text_; }
    // The number of <note> tags in it.
    std::size_t NoteTags() const { return noteTags_; }

    // Calls read(part, places, span) for each <part> in score order, with the
    // places of the document that holds it and its span in the score's text.
    template <typename Read>
    void ForEachPart(const Read& read) {
        for (const pugi::xml_node& child : Root().children()) {
            const std::string_view name = child.name();
            if (name == "part") {
                read(child, places_, TextSpan{places_.StartOf(child), places_.NextAfter(child)});
            } else if (split_ && name == kPartStandIn) {
                const PartText& text = split_->parts[child.attribute("n").as_uint()];
                char* begin = text_.data() + text.begin;
                const std::size_t size = text.end - text.begin;
                pugi::xml_document part;
                if (!part.load_buffer_inplace(begin, size, kParseOptions | pugi::parse_fragment,
                                              pugi::encoding_utf8)) {
                    throw NotSplit{};
                }
                const pugi::xml_node element = part.first_child();
                if (element.type() != pugi::node_element || element.next_sibling() ||
                    std::string_view(element.name()) != "part") {
                    throw NotSplit{};
                }
                const NodePlaces places({begin, size}, {{0, text.begin}});
                read(element, places, TextSpan{text.begin, text.end});
            }
        }
    }

  private:
    // Every stand-in is a child of the root element, in the order of the parts.
    void CheckStandIns() const {
        std::size_t next = 0;
        for (const pugi::xml_node& child : Root().children(kPartStandIn.data())) {
            if (child.attribute("n").as_uint() != next) throw NotSplit{};
            ++next;
        }
        if (next != split_->parts.size()) throw NotSplit{};
    }

    std::string text_;
    std::size_t noteTags_;
    std::optional<SplitScore> split_;
    pugi::xml_document document_;
    NodePlaces places_{{}};
};

// One entry before it is stored: a rest, or one note or a chord. Its notes
// lie together in the importer's list of pending notes, since a chord's
// notes follow the entry they join.
struct PendingEntry {
    std::int32_t position = 0;
    std::int16_t duration = 0;
    std::int16_t clef = 0;      // the host's clef number in force at the entry
    bool rest = false;          // its one pending note is the rest's, without a spec
    std::uint32_t cell = 0;     // the importer's number of its voice cell
    std::size_t firstNote = 0;  // into the pending notes
    std::size_t noteCount = 0;
};

// A note of a pending entry: its index into the score's notes, and the note
// as the host stores it.
struct PendingNote {
    std::size_t note = 0;
    simhost::NoteSpec spec;
};

// A key as the host holds it, and whether it stands in for another.
struct Key {
    std::uint16_t value = 0;
    bool standsIn = false;
};

// A voice of a staff in a measure; voices are numbered per part in the order
// they first appear.
using VoiceCell = std::tuple<std::int16_t, std::int16_t, int>;  // staff, measure, voice

class Importer {
  public:
    Importer(ImportedScore& score, int layerCount) : score_(score), layerCount_(layerCount) {}

    // Reads the parsed score: its staves, measures and notes, and the places
    // in its text the export needs. The voices get their layers here, while
    // the document is there to name the place of a measure with too many.
    void ReadScore(ParsedScore& parsed) {
        const pugi::xml_node root = parsed.Root();
        places_ = &parsed.Places();
        text_ = parsed.Text();
        score_.notes.reserve(parsed.NoteTags());
        ReadPartNames(root);
        parsed.ForEachPart(
            [this](const pugi::xml_node& part, const NodePlaces& places, const TextSpan& span) {
                places_ = &places;
                score_.partElements.push_back(
                    {part.attribute("id").value(), {span.begin, EndBefore(span.end)}});
                ReadPart(part);
            });
        places_ = &parsed.Places();
        if (score_.measureCount == 0) {
            throw ToolError(Where(root) + ": the score has no measures");
        }
        FillMeasureKeys();
        layers_ = AssignLayers();
        noteStarts_ = {};
        indentIndexes_ = {};
        places_ = nullptr;
        text_ = {};
    }

    // Builds the host's document; needs nothing of the parsed document.
    void Build(simhost::SimDocument& document) {
        simhost::DocumentBuilder builder(document);
        std::vector<std::int16_t> staffNumbers;
        for (std::size_t slot = 1; slot <= score_.staves.size(); ++slot) {
            staffNumbers.push_back(static_cast<std::int16_t>(slot));
        }
        builder.Staves(staffNumbers);
        for (const std::uint16_t key : score_.measureKeys) {
            builder.Measures({static_cast<std::int16_t>(key)});
        }
        const std::vector<std::uint32_t> order = EntriesByCell();
        simhost::EntrySpec spec;
        std::size_t next = 0;
        for (const auto& [cell, layer] : layers_) {
            const auto [staff, measure, voice] = cell;
            builder.At(staff, measure, layer);
            const std::uint32_t id = cellIds_.find(cell)->second;
            for (; next < order.size() && entries_[order[next]].cell == id; ++next) {
                const PendingEntry& entry = entries_[order[next]];
                const auto notes =
                    std::span(pendingNotes_).subspan(entry.firstNote, entry.noteCount);
                spec.duration = entry.duration;
                spec.position = entry.position;
                spec.clef = entry.clef;
                spec.notes.clear();
                if (!entry.rest) {
                    for (const PendingNote& pending : notes) spec.notes.push_back(pending.spec);
                }
                builder.Entry(spec);
                for (std::size_t k = 0; k < notes.size(); ++k) {
                    ImportedNote& note = score_.notes[notes[k].note];
                    note.entryNumber = builder.LastEntryNumber();
                    note.layer = layer;
                    if (note.kind == NoteKind::kPitched)
                        note.noteID = static_cast<std::int16_t>(k + 1);
                }
            }
        }
    }

  private:
    // "FILE:LINE" of a node.
    std::string Where(const pugi::xml_node& node) const {
        return score_.Where(places_->StartOf(node));
    }

    // The element's text, from its start tag to its end.
    TextSpan SpanOf(const pugi::xml_node& element) const {
        return {places_->StartOf(element), EndBefore(places_->NextAfter(element))};
    }

    // The end of the node before the white space that precedes `next`.
    std::size_t EndBefore(std::size_t next) const {
        if (next == kNoOffset || next > text_.size()) return kNoOffset;
        while (next > 0 && IsXmlSpace(text_[next - 1])) --next;
        return next;
    }

    // The white space right before `at` when it follows the end of a tag (a
    // '>', or the end of a name the parser wrote over it): the indentation
    // that gives the node at `at` a line of its own. Empty after text.
    std::string_view IndentBefore(std::size_t at) const {
        if (at == kNoOffset || at > text_.size()) return {};
        std::size_t begin = at;
        while (begin > 0 && IsXmlSpace(text_[begin - 1])) --begin;
        if (begin == at || begin == 0 || (text_[begin - 1] != '>' && text_[begin - 1] != '\0')) {
            return {};
        }
        return text_.substr(begin, at - begin);
    }

    std::uint32_t IndentIndex(std::string_view indent) {
        if (indent.empty()) return 0;
        const auto [known, added] =
            indentIndexes_.try_emplace(std::string(indent), score_.indents.size());
        if (added) score_.indents.emplace_back(indent);
        return known->second;
    }

    void ReadPartNames(const pugi::xml_node& root) {
        for (const pugi::xml_node& part : root.child("part-list").children("score-part")) {
            partNames_[part.attribute("id").value()] = TextOfRaw(part.child_value("part-name"));
            score_.partElements.push_back({part.attribute("id").value(), SpanOf(part)});
        }
    }

    int StavesOfPart(const pugi::xml_node& part) const {
        int staves = 1;
        for (const pugi::xml_node& measure : part.children("measure")) {
            for (const pugi::xml_node& attributes : measure.children("attributes")) {
                const pugi::xml_node count = attributes.child("staves");
                staves = std::max(staves, count.text().as_int(1));
                if (staves > kMostStaves) {
                    throw ToolError(Where(count) +
                                    ": unsupported: more staves than the host holds");
                }
            }
        }
        return staves;
    }

    // A count of divisions: a duration, backup or forward of `element`.
    std::int64_t Divisions(const pugi::xml_node& element) const {
        return DivisionsOf(element.child("duration"));
    }
    std::int64_t DivisionsOf(const pugi::xml_node& duration) const {
        const std::int64_t value = duration.text().as_llong(0);
        if (value > kLongestDivisions || value < -kLongestDivisions) {
            throw ToolError(Where(duration) + ": unsupported: a duration of " +
                            std::to_string(value) + " divisions");
        }
        return value;
    }

    // Moves the walk's position; a measure that grows beyond what the host can
    // count is refused.
    void Advance(std::int64_t& position, std::int64_t by, const pugi::xml_node& element) const {
        position += by;
        KeepInMeasure(position, element);
    }
    void KeepInMeasure(std::int64_t position, const pugi::xml_node& element) const {
        if (position > kLongestDivisions || position < -kLongestDivisions) {
            throw ToolError(Where(element) + ": unsupported: a measure too long for the host");
        }
    }

    std::int64_t PositiveNumber(const pugi::xml_node& element, const char* what) const {
        const std::int64_t value = element.text().as_llong(0);
        if (value <= 0) {
            throw ToolError(Where(element) + ": " + what + " must be a positive number");
        }
        return value;
    }

    // The host's key for a written key, and whether it stands in for one the
    // host cannot hold. The host's key only serves to store the notes, whose
    // letters come from their written steps and alterations under any key:
    // a key of its own steps (no fifths) is stored as C major, and a key of
    // more than seven sharps or flats as the nearest the host holds, seven.
    static Key KeyOf(const pugi::xml_node& key) {
        const pugi::xml_node fifths = key.child("fifths");
        if (!fifths) return {0, true};
        const long long count = fifths.text().as_llong(0);
        const auto held = static_cast<int>(std::clamp<long long>(count, -kMostFifths, kMostFifths));
        const std::string mode = key.child_value("mode");
        return {KeyValue(held, mode == "minor" || mode == "aeolian"), held != count};
    }

    // The host's clef numbers: 0 treble, 1 alto, 2 tenor, 3 bass, 4 percussion,
    // 5 treble an octave down, 6 bass an octave down. Other clefs are drawn as
    // the nearest of these; the clef only places notes on the staff and never
    // changes their names.
    static std::int16_t ClefNumber(const pugi::xml_node& clef) {
        const std::string_view sign = clef.child_value("sign");
        const int line = clef.child("line").text().as_int(0);
        const bool octaveDown = clef.child("clef-octave-change").text().as_int(0) < 0;
        if (sign == "F") return octaveDown ? 6 : 3;
        if (sign == "C") return line == 4 ? 2 : 1;
        if (sign == "percussion") return 4;
        return octaveDown ? 5 : 0;
    }

    void ReadAttributes(const pugi::xml_node& attributes, std::int64_t& divisions,
                        std::int64_t& position, std::vector<Key>& keys,
                        std::vector<std::int16_t>& clefs) const {
        if (const pugi::xml_node element = attributes.child("divisions")) {
            const std::int64_t next = PositiveNumber(element, "divisions");
            if (next > kLongestDivisions) {
                throw ToolError(Where(element) + ": unsupported: " + std::to_string(next) +
                                " divisions to a quarter");
            }
            position = position * next / divisions;
            KeepInMeasure(position, element);
            divisions = next;
        }
        for (const pugi::xml_node& key : attributes.children("key")) {
            const Key value = KeyOf(key);
            const int staff = key.attribute("number").as_int(0);
            if (staff == 0) {
                std::fill(keys.begin(), keys.end(), value);
            } else if (staff >= 1 && static_cast<std::size_t>(staff) <= keys.size()) {
                keys[static_cast<std::size_t>(staff) - 1] = value;
            }
        }
        for (const pugi::xml_node& clef : attributes.children("clef")) {
            const int staff = clef.attribute("number").as_int(1);
            if (staff >= 1 && static_cast<std::size_t>(staff) <= clefs.size()) {
                clefs[static_cast<std::size_t>(staff) - 1] = ClefNumber(clef);
            }
        }
    }

    std::uint16_t MeasureKey(std::size_t measure, Key topStaffKey) {
        if (score_.measureKeys.size() <= measure) {
            score_.measureKeys.resize(measure + 1);
            score_.measureKeyStandsIn.resize(measure + 1);
        }
        if (!measureKeySet_[measure]) {
            score_.measureKeys[measure] = topStaffKey.value;
            score_.measureKeyStandsIn[measure] = topStaffKey.standsIn;
            measureKeySet_[measure] = true;
        }
        return score_.measureKeys[measure];
    }

    // The first part gives the measures their numbers and beats; every part
    // may make a measure longer.
    void NoteMeasure(std::size_t measure, const pugi::xml_node& element, std::int64_t furthest,
                     int beatType, bool firstPart) {
        if (score_.measureNumbers.size() <= measure) {
            score_.measureNumbers.resize(measure + 1);
            score_.measureLengths.resize(measure + 1, 0);
            score_.measureBeatTypes.resize(measure + 1, 4);
        }
        // Measures are named by the first part that has them; a measure
        // without a number is named by its place, from 1.
        std::string& number = score_.measureNumbers[measure];
        if (firstPart || number.empty()) {
            number = TextOfRaw(element.attribute("number").value());
            if (number.empty()) number = std::to_string(measure + 1);
        }
        if (firstPart) score_.measureBeatTypes[measure] = beatType;
        const std::int64_t units = furthest;
        score_.measureLengths[measure] =
            std::max(score_.measureLengths[measure],
                     static_cast<std::int32_t>(std::min<std::int64_t>(units, kLongestMeasure)));
    }

    void ReadPart(const pugi::xml_node& part) {
        const std::string id = part.attribute("id").value();
        const int staves = StavesOfPart(part);
        const auto firstStaff = static_cast<std::int16_t>(score_.staves.size() + 1);
        for (int k = 1; k <= staves; ++k) score_.staves.push_back({id, partNames_[id], k, staves});
        if (score_.staves.size() > static_cast<std::size_t>(kMostStaves)) {
            throw ToolError(Where(part) + ": unsupported: more staves than the host holds");
        }
        std::map<std::string, int> voiceOrder;
        std::int64_t divisions = 1;
        std::vector<Key> keys(static_cast<std::size_t>(staves));
        int beatType = 4;
        std::vector<std::int16_t> clefs(static_cast<std::size_t>(staves), 0);
        std::size_t measureIndex = 0;
        for (const pugi::xml_node& measure : part.children("measure")) {
            if (measureIndex >= static_cast<std::size_t>(kMostMeasures)) {
                throw ToolError(Where(measure) + ": unsupported: more than " +
                                std::to_string(kMostMeasures) + " measures");
            }
            if (measureKeySet_.size() <= measureIndex) measureKeySet_.resize(measureIndex + 1);
            MeasureWalk walk{measureIndex, firstStaff, staves, divisions, keys, clefs,
                             voiceOrder,   beatType,   0,      0,         0,    false};
            ReadMeasure(measure, walk);
            beatType = walk.beatType;
            NoteMeasure(measureIndex, measure, walk.furthest, walk.beatType, firstStaff == 1);
            // The top staff's key at the end of a measure without notes.
            if (score_.staves.size() == static_cast<std::size_t>(staves)) {
                MeasureKey(measureIndex, keys.front());
            }
            ++measureIndex;
        }
        score_.measureCount =
            std::max(score_.measureCount, static_cast<std::int16_t>(measureIndex));
    }

    struct MeasureWalk {
        std::size_t index;
        std::int16_t firstStaff;
        int staves;
        std::int64_t& divisions;
        std::vector<Key>& keys;
        std::vector<std::int16_t>& clefs;  // per staff of the part
        std::map<std::string, int>& voiceOrder;
        int beatType = 4;           // of the time signature in force
        std::int64_t position = 0;  // in divisions
        std::int64_t furthest = 0;  // the furthest position reached, in host units
        std::int64_t lastStart = 0;
        bool chordMayJoin = false;  // the entry made last takes a chord's note
    };

    static void Reach(MeasureWalk& walk) {
        walk.furthest = std::max(walk.furthest,
                                 (walk.position * kQuarter + walk.divisions / 2) / walk.divisions);
    }

    void ReadMeasure(const pugi::xml_node& measure, MeasureWalk& walk) {
        for (const pugi::xml_node& child : measure.children()) {
            const std::string_view name = child.name();
            if (name == "attributes") {
                ReadAttributes(child, walk.divisions, walk.position, walk.keys, walk.clefs);
                Reach(walk);
                const int beatType = child.child("time").child("beat-type").text().as_int(0);
                if (beatType > 0 && beatType <= 1024) walk.beatType = beatType;
            } else if (name == "backup") {
                walk.position = std::max<std::int64_t>(0, walk.position - Divisions(child));
            } else if (name == "forward") {
                Advance(walk.position, Divisions(child), child);
            } else if (name == "note") {
                ReadNote(child, walk);
            }
            Reach(walk);
        }
    }

    std::int32_t HostPosition(std::int64_t divisionsPosition, std::int64_t divisions,
                              const pugi::xml_node& note) const {
        const std::int64_t units = (divisionsPosition * kQuarter + divisions / 2) / divisions;
        if (units > std::numeric_limits<std::int32_t>::max()) {
            throw ToolError(Where(note) + ": unsupported: a measure too long for the host");
        }
        return static_cast<std::int32_t>(units);
    }

    // The children of a <note> the import reads, found in one walk over them
    // (by name, whatever their kind, as the XML library's lookup by name
    // finds them): the first of each name, how many <dot>, and whether a
    // <tie> starts there.
    struct NoteParts {
        pugi::xml_node chord, grace, duration, voice, staff, type, rest, pitch;
        int dots = 0;
        bool tieStarts = false;
        // Where a notehead text goes: before the first child MusicXML orders
        // after it, else last, after the last child other than a notehead text.
        pugi::xml_node textAnchor;
        pugi::xml_node lastBeforeText;
        bool ownText = false;  // a <notehead-text> of its own
    };

    // The children of a <note> the import looks at: those kept as the first
    // of their name, those MusicXML orders after <notehead-text>, and the
    // counted ones.
    enum class Counted { kNo, kDot, kTie, kNoteheadText };
    struct NoteChild {
        std::string_view name;  // written as a literal, so it ends in a NUL
        pugi::xml_node NoteParts::*first;
        bool afterNoteheadText;
        Counted counted;
    };
    static constexpr NoteChild kNoteChildren[] = {
        {"pitch", &NoteParts::pitch, false, Counted::kNo},
        {"duration", &NoteParts::duration, false, Counted::kNo},
        {"voice", &NoteParts::voice, false, Counted::kNo},
        {"type", &NoteParts::type, false, Counted::kNo},
        {"chord", &NoteParts::chord, false, Counted::kNo},
        {"rest", &NoteParts::rest, false, Counted::kNo},
        {"staff", &NoteParts::staff, true, Counted::kNo},
        {"grace", &NoteParts::grace, false, Counted::kNo},
        {"dot", nullptr, false, Counted::kDot},
        {"tie", nullptr, false, Counted::kTie},
        {"notehead-text", nullptr, false, Counted::kNoteheadText},
        {"beam", nullptr, true, Counted::kNo},
        {"notations", nullptr, true, Counted::kNo},
        {"lyric", nullptr, true, Counted::kNo},
        {"play", nullptr, true, Counted::kNo},
        {"listen", nullptr, true, Counted::kNo},
    };

    // Compared by the first letter before the whole name: most children
    // differ in it, and the name's length is never needed.
    static const NoteChild* NoteChildNamed(const char* name) {
        for (const NoteChild& child : kNoteChildren) {
            if (child.name[0] == name[0] && std::strcmp(child.name.data(), name) == 0) {
                return &child;
            }
        }
        return nullptr;
    }

    static NoteParts PartsOf(const pugi::xml_node& note) {
        NoteParts parts;
        for (pugi::xml_node child = note.first_child(); child; child = child.next_sibling()) {
            const NoteChild* known = NoteChildNamed(child.name());
            const Counted counted = known ? known->counted : Counted::kNo;
            if (counted == Counted::kNoteheadText) {
                parts.ownText = true;
                continue;
            }
            if (!parts.textAnchor) {
                if (known && known->afterNoteheadText) {
                    parts.textAnchor = child;
                } else {
                    parts.lastBeforeText = child;
                }
            }
            if (counted == Counted::kDot) {
                ++parts.dots;
            } else if (counted == Counted::kTie) {
                parts.tieStarts =
                    parts.tieStarts || std::string_view(child.attribute("type").value()) == "start";
            }
            if (known && known->first) {
                pugi::xml_node& first = parts.*known->first;
                if (!first) first = child;
            }
        }
        return parts;
    }

    static std::int16_t WrittenDuration(const NoteParts& parts, std::int64_t duration,
                                        std::int64_t divisions, bool grace) {
        std::int64_t units = 0;
        const std::string_view type = parts.type.child_value();
        for (const WrittenType& written : kWrittenTypes) {
            if (written.name == type) units = written.units;
        }
        if (units != 0) {
            std::int64_t dot = units;
            for (int d = 0; d < parts.dots; ++d) {
                dot /= 2;
                units += dot;
            }
        } else if (grace) {
            units = kQuarter / 2;
        } else {
            units = (duration * kQuarter + divisions / 2) / divisions;
        }
        // A maxima and longer notes lie beyond the host's duration field; they
        // stay the longest duration it can hold.
        return static_cast<std::int16_t>(std::clamp<std::int64_t>(units, 0, kLongestDuration));
    }

    WrittenPitch PitchOf(const pugi::xml_node& pitch, bool& microtonal) const {
        WrittenPitch written;
        const std::string_view step = pitch.child_value("step");
        if (step.size() != 1 || step[0] < 'A' || step[0] > 'G') {
            throw ToolError(Where(pitch) + ": a pitch without a step A to G");
        }
        written.step = step[0];
        const double alter = pitch.child("alter").text().as_double(0.0);
        microtonal = alter != std::round(alter);
        written.alter = static_cast<int>(std::lround(alter));
        if (std::abs(written.alter) > 8) {
            throw ToolError(Where(pitch) + ": unsupported: an alteration of " +
                            std::to_string(written.alter) + " semitones");
        }
        written.octave = pitch.child("octave").text().as_int(4);
        if (written.octave < 0 || written.octave > 9) {
            throw ToolError(Where(pitch) + ": an octave outside 0 to 9");
        }
        return written;
    }

    void ReadNote(const pugi::xml_node& element, MeasureWalk& walk) {
        const NoteParts parts = PartsOf(element);
        const bool chord = static_cast<bool>(parts.chord);
        const bool grace = static_cast<bool>(parts.grace);
        const std::int64_t duration = DivisionsOf(parts.duration);
        const std::int64_t start = chord ? walk.lastStart : walk.position;
        if (!chord) {
            walk.lastStart = walk.position;
            if (!grace) Advance(walk.position, duration, element);
        }

        ImportedNote note;
        note.grace = grace;
        note.voice = parts.voice ? TextOfRaw(parts.voice.text().get()) : "1";
        const int staffInPart = parts.staff.text().as_int(1);
        if (staffInPart < 1 || staffInPart > walk.staves) {
            throw ToolError(Where(element) + ": a note on staff " + std::to_string(staffInPart) +
                            " of a part with " + std::to_string(walk.staves) + " staves");
        }
        note.staff = static_cast<std::int16_t>(walk.firstStaff + staffInPart - 1);
        note.measure = static_cast<std::int16_t>(walk.index + 1);
        note.position = HostPosition(start, walk.divisions, element);
        note.duration = WrittenDuration(parts, duration, walk.divisions, grace);

        const std::uint16_t key = MeasureKey(walk.index, walk.keys.front());
        bool microtonal = false;
        if (parts.rest) {
            note.kind = NoteKind::kRest;
        } else if (const pugi::xml_node pitch = parts.pitch) {
            note.pitch = PitchOf(pitch, microtonal);
            note.kind = microtonal ? NoteKind::kMicrotonal : NoteKind::kPitched;
            if (!microtonal) PlaceText(element, parts, note);
        } else {
            note.kind = NoteKind::kUnpitched;
        }

        const auto [order, inserted] =
            walk.voiceOrder.try_emplace(note.voice, static_cast<int>(walk.voiceOrder.size()));
        const VoiceCell cell{note.staff, note.measure, order->second};
        const std::size_t index = score_.notes.size();
        if (parts.ownText && note.kind == NoteKind::kPitched) {
            for (const pugi::xml_node& own : element.children("notehead-text")) {
                // Left out with the indentation before it.
                TextSpan span = SpanOf(own);
                if (span.begin != kNoOffset) span.begin -= IndentBefore(span.begin).size();
                score_.ownTexts.push_back({index, span});
            }
        }
        score_.notes.push_back(std::move(note));
        noteStarts_.push_back(places_->StartOf(element));
        const ImportedNote& stored = score_.notes.back();

        if (stored.kind == NoteKind::kUnpitched || stored.kind == NoteKind::kMicrotonal) {
            walk.chordMayJoin = false;
            return;
        }
        // A chord's note joins the entry made last, whose notes are the last
        // pending ones.
        if (stored.kind == NoteKind::kPitched && chord && walk.chordMayJoin &&
            !entries_.back().rest) {
            PendingEntry& entry = entries_.back();
            if (entry.noteCount >= static_cast<std::size_t>(kMaxNotesPerEntry)) {
                throw ToolError(Where(element) + ": unsupported: a chord of more than " +
                                std::to_string(kMaxNotesPerEntry) + " notes");
            }
            AddNote(entry, index, key, parts.tieStarts);
            return;
        }
        PendingEntry entry;
        entry.position = stored.position;
        entry.duration = stored.duration;
        entry.clef = walk.clefs[static_cast<std::size_t>(stored.staff - walk.firstStaff)];
        entry.cell = CellID(cell, index);
        entry.firstNote = pendingNotes_.size();
        if (stored.kind == NoteKind::kPitched) {
            AddNote(entry, index, key, parts.tieStarts);
        } else {
            entry.rest = true;
            entry.noteCount = 1;
            pendingNotes_.push_back({index, {}});
        }
        entries_.push_back(entry);
        walk.chordMayJoin = true;
    }

    // Where the note's notehead text goes. In an indented file it gets a
    // line of its own: written before the white space ahead of the element it
    // precedes, after a copy of that white space, or, last in the note, of the
    // indentation of the child before it.
    void PlaceText(const pugi::xml_node& element, const NoteParts& parts, ImportedNote& note) {
        note.endTagAt = places_->EndTagOf(element);
        note.ownText = parts.ownText;
        const std::size_t before =
            parts.textAnchor ? places_->StartOf(parts.textAnchor) : note.endTagAt;
        if (before == kNoOffset) return;
        const std::string_view gap = IndentBefore(before);
        note.textAt = before - gap.size();
        std::string_view indent = gap;
        if (!gap.empty() && !parts.textAnchor && parts.lastBeforeText) {
            const std::string_view last = IndentBefore(places_->StartOf(parts.lastBeforeText));
            if (!last.empty()) indent = last;
        }
        note.textIndent = IndentIndex(indent);
    }

    void AddNote(PendingEntry& entry, std::size_t index, std::uint16_t key, bool tieStarts) {
        const ImportedNote& note = score_.notes[index];
        const HostPitch stored = EncodePitch(key, note.pitch);
        const std::uint32_t flags = tieStarts ? noteflags::kTie : 0;
        pendingNotes_.push_back(
            {index, simhost::NoteSpec(stored.displacement, stored.raiseLower, 0, flags)});
        ++entry.noteCount;
    }

    void FillMeasureKeys() {
        const auto count = static_cast<std::size_t>(score_.measureCount);
        score_.measureKeys.resize(count, 0);
        score_.measureKeyStandsIn.resize(count, false);
        score_.measureNumbers.resize(count);
        score_.measureLengths.resize(count, 0);
        score_.measureBeatTypes.resize(count, 4);
        measureKeySet_.resize(count, false);
        for (std::size_t m = 0; m < count; ++m) {
            if (!measureKeySet_[m] && m > 0) {
                score_.measureKeys[m] = score_.measureKeys[m - 1];
                score_.measureKeyStandsIn[m] = score_.measureKeyStandsIn[m - 1];
            }
            if (score_.measureNumbers[m].empty()) score_.measureNumbers[m] = std::to_string(m + 1);
        }
    }

    // The voices of each staff and measure take the layers from 0 up, in
    // the order the voices first appear in their part.
    std::map<VoiceCell, std::int16_t> AssignLayers() const {
        std::map<VoiceCell, std::int16_t> layers;
        std::map<std::pair<std::int16_t, std::int16_t>, std::int16_t> used;
        for (const auto& [cell, id] : cellIds_) {
            const auto [staff, measure, voice] = cell;
            std::int16_t& count = used[{staff, measure}];
            if (count >= layerCount_) {
                const std::size_t firstNote = cellFirstNotes_[id];
                const ImportedNote& first = score_.notes[firstNote];
                throw ToolError(score_.Where(noteStarts_[firstNote]) + ": unsupported: measure " +
                                std::to_string(measure) + " of " + score_.StaffLabel(staff) +
                                " holds more than " + std::to_string(layerCount_) +
                                " voices, the host's number of layers (voice " + first.voice + ")");
            }
            layers[cell] = count++;
        }
        return layers;
    }

    ImportedScore& score_;
    int layerCount_;
    const NodePlaces* places_ = nullptr;  // while the parsed document is there
    std::string_view text_;               // the parser's text, likewise
    std::unordered_map<std::string, std::uint32_t> indentIndexes_;
    std::vector<std::size_t> noteStarts_;  // the offset of each note's tag
    std::map<VoiceCell, std::int16_t> layers_;
    std::map<std::string, std::string> partNames_;
    std::vector<bool> measureKeySet_;
    // The number of a voice cell, given when its first entry comes (with the
    // note of that entry); notes mostly follow the one before into its cell.
    std::uint32_t CellID(const VoiceCell& cell, std::size_t note) {
        if (cellFirstNotes_.empty() || cell != lastCell_) {
            const auto [known, added] =
                cellIds_.try_emplace(cell, static_cast<std::uint32_t>(cellFirstNotes_.size()));
            if (added) cellFirstNotes_.push_back(note);
            lastCell_ = cell;
            lastCellID_ = known->second;
        }
        return lastCellID_;
    }

    // The pending entries' indexes, cell by cell in the order of the cells
    // (that of `cellIds_`), each cell's entries by position and otherwise in
    // the order they came.
    std::vector<std::uint32_t> EntriesByCell() const {
        std::vector<std::uint32_t> rank(cellFirstNotes_.size());
        std::uint32_t next = 0;
        for (const auto& [cell, id] : cellIds_) rank[id] = next++;
        std::vector<std::size_t> starts(rank.size() + 1, 0);
        for (const PendingEntry& entry : entries_) ++starts[rank[entry.cell] + 1];
        for (std::size_t k = 1; k < starts.size(); ++k) starts[k] += starts[k - 1];
        std::vector<std::uint32_t> order(entries_.size());
        std::vector<std::size_t> fill(starts.begin(), starts.end() - 1);
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            order[fill[rank[entries_[k].cell]]++] = static_cast<std::uint32_t>(k);
        }
        const auto earlier = [this](std::uint32_t a, std::uint32_t b) {
            return entries_[a].position < entries_[b].position;
        };
        for (std::size_t r = 0; r + 1 < starts.size(); ++r) {
            const auto begin = order.begin() + static_cast<std::ptrdiff_t>(starts[r]);
            const auto end = order.begin() + static_cast<std::ptrdiff_t>(starts[r + 1]);
            if (!std::is_sorted(begin, end, earlier)) std::stable_sort(begin, end, earlier);
        }
        return order;
    }

    std::vector<PendingEntry> entries_;      // in the order they came
    std::vector<PendingNote> pendingNotes_;  // entry by entry
    std::map<VoiceCell, std::uint32_t> cellIds_;
    std::vector<std::size_t> cellFirstNotes_;  // by cell number: the note of its first entry
    VoiceCell lastCell_{};
    std::uint32_t lastCellID_ = 0;
};

}  // namespace

std::string ImportedScore::Where(std::size_t offset) const {
    if (offset == kNoOffset) return name;
    // Only a message needs the line, so the text is restored for it alone.
    const std::string written = text.Text();
    return name + ":" + std::to_string(LineOfOffset(written, static_cast<std::ptrdiff_t>(offset)));
}

std::string ImportedScore::StaffLabel(std::int16_t staff) const {
    if (staff < 1 || static_cast<std::size_t>(staff) > staves.size()) {
        return "staff " + std::to_string(staff);
    }
    const ImportedStaff& s = staves[static_cast<std::size_t>(staff) - 1];
    std::string label = "staff " + std::to_string(staff) + " (";
    label += s.partName.empty() ? s.partID : s.partName;
    if (s.stavesInPart > 1) label += ", staff " + std::to_string(s.staffInPart);
    return label + ")";
}

ImportedScore ImportScore(ScoreSource source, simhost::SimDocument& document, int layerCount,
                          Parsing parsing) {
    ImportedScore kept;
    kept.name = std::move(source.name);
    DecodedText decoded = DecodeToUtf8(kept.name, std::move(source.text));
    kept.encoding = std::move(decoded.encoding);
    kept.text = KeptText(decoded.text);

    ImportedScore score;
    std::optional<Importer> importer;
    const auto read = [&](std::string text, bool split) {
        score = kept;
        importer.emplace(score, layerCount);
        // The parsed document and its text go before the host's document is
        // built, so that the two are never held at once.
        ParsedScore parsed(score, std::move(text), split);
        importer->ReadScore(parsed);
    };
    try {
        read(std::move(decoded.text), parsing == Parsing::kPartByPart);
    } catch (const NotSplit&) {
        read(kept.text.Text(), false);
    } catch (const ToolError&) {
        // A part not parsed yet may be malformed, which parsing the score
        // whole names first; otherwise it names the same fault.
        if (parsing == Parsing::kWhole) throw;
        read(kept.text.Text(), false);
    }
    importer->Build(document);
    return score;
}

}  // namespace cantilexia
