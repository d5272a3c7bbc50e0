#include "musicxml_export.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "stored_records.h"

namespace cantilexia {
namespace {

// Text and attribute values were kept as written, references included, so
// they are written back as they stand.
constexpr unsigned kFormat = pugi::format_raw | pugi::format_no_escapes;

// Elements that follow <notehead-text> within a <note>.
constexpr std::string_view kAfterNoteheadText[] = {"staff", "beam", "notations",
                                                   "lyric", "play", "listen"};

pugi::xml_node InsertionPoint(const pugi::xml_node& note) {
    for (pugi::xml_node child = note.first_child(); child; child = child.next_sibling()) {
        const std::string_view childName = child.name();
        for (const std::string_view name : kAfterNoteheadText) {
            if (name == childName) return child;
        }
    }
    return {};
}

bool IsBlank(std::string_view text) {
    return !text.empty() && text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// White space between the children of a note, as the parser keeps it: a text
// node, or, before the first child, the note's own value (the parser stores
// an element's first text there).
struct Blank {
    pugi::xml_node node;  // the text node; null: the note's own value
    explicit operator bool() const { return present; }
    bool present = false;
};

// The white space right before `child`, or before the end of the note when
// `child` is null.
Blank BlankBefore(const pugi::xml_node& note, const pugi::xml_node& child) {
    const pugi::xml_node before = child ? child.previous_sibling() : note.last_child();
    if (before) {
        const bool blank = before.type() == pugi::node_pcdata && IsBlank(before.value());
        return {before, blank};
    }
    return {{}, IsBlank(note.value())};
}

// A copy of the white space, put before `child` (null: at the end).
pugi::xml_node InsertCopy(pugi::xml_node note, const Blank& blank, const pugi::xml_node& child) {
    if (blank.node) {
        return child ? note.insert_copy_before(blank.node, child) : note.append_copy(blank.node);
    }
    const std::string text = note.value();
    pugi::xml_node copy = child ? note.insert_child_before(pugi::node_pcdata, child)
                                : note.append_child(pugi::node_pcdata);
    copy.set_value(text.c_str());
    return copy;
}

// The nodes a notehead text added to a note: the element and the copy of
// the indentation that gives it a line of its own (null when none).
struct AddedText {
    pugi::xml_node element;
    pugi::xml_node indent;

    // Takes both out of the note again.
    void Remove() const {
        pugi::xml_node note = element.parent();
        note.remove_child(element);
        if (indent) note.remove_child(indent);
    }
};

// Notehead texts put into the score's document for one writing of it; they
// come out again, last first, when this goes.
class AddedTexts {
  public:
    AddedTexts() = default;
    AddedTexts(const AddedTexts&) = delete;
    AddedTexts& operator=(const AddedTexts&) = delete;
    ~AddedTexts() {
        for (auto text = texts_.rbegin(); text != texts_.rend(); ++text) text->Remove();
    }

    void Add(const AddedText& text) { texts_.push_back(text); }

  private:
    std::vector<AddedText> texts_;
};

// The new element goes where MusicXML orders it. In an indented file it gets
// a line of its own: a copy of the indentation of the element before it.
AddedText AddNoteheadText(pugi::xml_node note) {
    const pugi::xml_node anchor = InsertionPoint(note);
    const Blank gap = BlankBefore(note, anchor);
    if (gap) {
        Blank indent = gap;
        if (!anchor && gap.node && gap.node.previous_sibling()) {
            const Blank before = BlankBefore(note, gap.node.previous_sibling());
            if (before) indent = before;
        }
        if (gap.node) {
            const pugi::xml_node copy = InsertCopy(note, indent, gap.node);
            return {note.insert_child_before("notehead-text", gap.node), copy};
        }
        // The gap is the note's own value, written before every child: the
        // new element comes first among the children, then the gap again.
        const pugi::xml_node first = note.first_child();
        const pugi::xml_node text = first ? note.insert_child_before("notehead-text", first)
                                          : note.append_child("notehead-text");
        return {text, InsertCopy(note, indent, first)};
    }
    return {anchor ? note.insert_child_before("notehead-text", anchor)
                   : note.append_child("notehead-text"),
            {}};
}

// A note's own notehead text gives way to the letter-name notehead, with the
// indentation before it.
void RemoveNoteheadText(pugi::xml_node note, bool& removed) {
    while (const pugi::xml_node old = note.child("notehead-text")) {
        if (const Blank before = BlankBefore(note, old)) {
            if (before.node) {
                note.remove_child(before.node);
            } else {
                note.text().set("");
            }
        }
        note.remove_child(old);
        removed = true;
    }
}

AddedText WriteNoteheadText(pugi::xml_node note, const NoteheadGlyph& glyph) {
    AddedText added = AddNoteheadText(note);
    added.element.append_child("display-text").text().set(glyph.letter.c_str());
    if (glyph.accidental != 0) {
        added.element.append_child("accidental-text")
            .text()
            .set(glyph.accidental > 0 ? "sharp" : "flat");
    }
    return added;
}

}  // namespace

bool InRegion(const EREGION& region, const ImportedNote& note) {
    return note.staff >= region.startSlot && note.staff <= region.endSlot &&
           note.measure >= region.startMeasure && note.measure <= region.endMeasure &&
           !(note.measure == region.startMeasure && note.position < region.startPosition) &&
           !(note.measure == region.endMeasure && note.position > region.endPosition);
}

std::vector<NoteResult> ApplyNoteheads(ImportedScore& score, const simhost::SimDocument& document,
                                       const EREGION& region) {
    std::vector<NoteResult> results;
    results.reserve(score.notes.size());
    for (std::size_t index = 0; index < score.notes.size(); ++index) {
        const ImportedNote& note = score.notes[index];
        NoteResult result;
        result.note = index;
        result.inRegion = InRegion(region, note);
        if (note.kind == NoteKind::kUnpitched || note.kind == NoteKind::kMicrotonal) {
            result.outcome = NoteOutcome::kLeftAlone;
        } else if (note.kind == NoteKind::kRest) {
            result.outcome = NoteOutcome::kRest;
        } else if (!result.inRegion) {
            result.outcome = NoteOutcome::kOutside;
        } else if (const auto record =
                       simhost::LetterNameHeadOf(document, note.entryNumber, note.noteID)) {
            result.character = record->customChar;
            result.glyph = DecodeNoteheadGlyph(static_cast<std::uint8_t>(record->customChar));
            if (result.glyph) {
                // The letter itself is written into the note while the score
                // is written out.
                RemoveNoteheadText(note.element, result.replacedText);
                result.outcome =
                    result.glyph->fallback ? NoteOutcome::kFallback : NoteOutcome::kLettered;
            }
        }
        results.push_back(result);
    }
    return results;
}

namespace {

constexpr const char* kShapeAttribute = "cantilexia-shape";
constexpr const char* kNoteAttribute = "cantilexia-note";

// The parts none of whose staves lie in the region.
std::vector<std::string> PartsOutside(const ImportedScore& score, const EREGION& region) {
    std::vector<std::string> inside;
    std::vector<std::string> outside;
    for (std::size_t slot = 1; slot <= score.staves.size(); ++slot) {
        const std::string& part = score.staves[slot - 1].partID;
        const bool in = static_cast<std::int16_t>(slot) >= region.startSlot &&
                        static_cast<std::int16_t>(slot) <= region.endSlot;
        std::vector<std::string>& list = in ? inside : outside;
        if (std::find(list.begin(), list.end(), part) == list.end()) list.push_back(part);
    }
    std::erase_if(outside, [&](const std::string& part) {
        return std::find(inside.begin(), inside.end(), part) != inside.end();
    });
    return outside;
}

void RemoveParts(pugi::xml_node root, const std::vector<std::string>& parts) {
    for (const std::string& id : parts) {
        for (const char* path : {"part-list/score-part", "part"}) {
            const std::string query = std::string(path) + "[@id='" + id + "']";
            for (const pugi::xpath_node& found : root.select_nodes(query.c_str())) {
                found.node().parent().remove_child(found.node());
            }
        }
    }
}

}  // namespace

std::string SerializeForPicture(ImportedScore& score, const std::vector<NoteResult>& results,
                                const EREGION& region) {
    // The notehead texts and their marks go on the score's own nodes for the
    // copy, and come off again.
    pugi::xml_document copy;
    {
        AddedTexts added;
        for (const NoteResult& result : results) {
            if (!result.glyph || (result.outcome != NoteOutcome::kLettered &&
                                  result.outcome != NoteOutcome::kFallback)) {
                continue;
            }
            pugi::xml_node note = score.notes[result.note].element;
            AddedText text = result.outcome == NoteOutcome::kLettered
                                 ? WriteNoteheadText(note, *result.glyph)
                                 : AddedText{note.append_child("notehead-text"), {}};
            text.element.append_attribute(kShapeAttribute)
                .set_value(simhost::GlyphShapeName(result.glyph->glyphClass));
            text.element.append_attribute(kNoteAttribute)
                .set_value(static_cast<unsigned long long>(result.note));
            added.Add(text);
        }
        copy.reset(*score.document);
    }

    RemoveParts(copy.document_element(), PartsOutside(score, region));
    // The copy is written in UTF-8, whatever encoding the score was read in.
    for (pugi::xml_node node = copy.first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_declaration) continue;
        pugi::xml_attribute encoding = node.attribute("encoding");
        if (encoding) encoding.set_value("UTF-8");
    }
    std::ostringstream out;
    copy.save(out, "", kFormat, pugi::encoding_utf8);
    return out.str();
}

namespace {

// Appends what the XML library writes to a string.
class StringWriter : public pugi::xml_writer {
  public:
    explicit StringWriter(std::string& out) : out_(out) {}
    void write(const void* data, std::size_t size) override {
        out_.append(static_cast<const char*>(data), size);
    }

  private:
    std::string& out_;
};

// Room for a notehead text with its indentation, so that the output string
// is allocated once.
constexpr std::size_t kNoteheadTextRoom = 128;

// Writes the score with a notehead text in every lettered note. The texts go
// into the notes of one element (a measure) at a time, which is written and
// then freed of them again, so that the document never holds more than one
// measure's texts; the elements around those measures (the parts, the root)
// are written tag by tag.
class LetteredWriter {
  public:
    LetteredWriter(ImportedScore& score, const std::vector<NoteResult>& results, std::string& out)
        : score_(score), results_(results), writer_(out), out_(out) {
        for (std::size_t index = 0; index < results.size(); ++index) {
            if (results[index].outcome != NoteOutcome::kLettered) continue;
            const pugi::xml_node parent = score.notes[results[index].note].element.parent();
            auto [group, added] = groups_.try_emplace(parent.internal_object());
            group->second.push_back(index);
            if (!added) continue;
            for (pugi::xml_node above = parent.parent(); above; above = above.parent()) {
                if (!around_.insert(above.internal_object()).second) break;
            }
        }
    }

    void Write(const pugi::xml_node& node) {
        if (const auto group = groups_.find(node.internal_object()); group != groups_.end()) {
            WriteLettered(node, group->second);
        } else if (around_.contains(node.internal_object())) {
            WriteTags(node);
        } else {
            node.print(writer_, "", kFormat, pugi::encoding_utf8);
        }
    }

  private:
    void WriteLettered(const pugi::xml_node& node, const std::vector<std::size_t>& lettered) {
        AddedTexts added;
        for (const std::size_t index : lettered) {
            const NoteResult& result = results_[index];
            added.Add(WriteNoteheadText(score_.notes[result.note].element, *result.glyph));
        }
        node.print(writer_, "", kFormat, pugi::encoding_utf8);
    }

    // The element's tags as the XML library writes them (it keeps the
    // element's first text as its value, written before the children).
    void WriteTags(const pugi::xml_node& node) {
        out_ += '<';
        out_ += node.name();
        for (const pugi::xml_attribute& attribute : node.attributes()) {
            out_ += ' ';
            out_ += attribute.name();
            out_ += "=\"";
            out_ += attribute.value();
            out_ += '"';
        }
        out_ += '>';
        out_ += node.value();
        for (const pugi::xml_node& child : node.children()) Write(child);
        out_ += "</";
        out_ += node.name();
        out_ += '>';
    }

    ImportedScore& score_;
    const std::vector<NoteResult>& results_;
    StringWriter writer_;
    std::string& out_;
    // The lettered notes (indexes into the results) by the element that
    // holds them, and every element around such an element.
    std::unordered_map<const void*, std::vector<std::size_t>> groups_;
    std::unordered_set<const void*> around_;
};

}  // namespace

std::string SerializeScore(ImportedScore& score, const std::vector<NoteResult>& results) {
    // The text before the root element and after the last node stands as it
    // was. The text is UTF-8 (converted on reading, its declaration saying so).
    std::string out;
    out.reserve(score.head.size() + score.parsed.size() + score.tail.size() +
                score.notes.size() * kNoteheadTextRoom);
    out += score.head;
    LetteredWriter writer(score, results, out);
    const pugi::xml_node root = score.document->document_element();
    writer.Write(root);
    const char* lineEnd = score.crlf ? "\r\n" : "\n";
    for (pugi::xml_node after = root.next_sibling(); after; after = after.next_sibling()) {
        out += lineEnd;
        writer.Write(after);
    }
    out += score.tail;
    return out;
}

}  // namespace cantilexia
