/*
 * Fills a SimDocument for tests through chained calls, each returning the builder. The default
 * constructor uses the host's document. At names the staff, measure and layer cell that later
 * Entry, Note and Rest calls append to, so it has to come first. Most setters write through the
 * document's record store or its setters, while Layers and HideLayer change Host() state. Errors
 * become std::invalid_argument.
 */
#include <algorithm>
#include <stdexcept>

#include "document_builder.h"
#include "sim_tags.h"
#include "simhost.h"

namespace simhost {

// Delegates to the other constructor with the simulated host's current document.
DocumentBuilder::DocumentBuilder() : DocumentBuilder(Host().Document()) {}

DocumentBuilder::DocumentBuilder(SimDocument& document) : document_(document) {}

DocumentBuilder& DocumentBuilder::Staves(std::vector<std::int16_t> staffNumbers) {
    RecordStore& records = document_.Records();
    for (const std::int16_t staff : staffNumbers) {
        // A staff that already has a record keeps it untouched, so settings written earlier
        // survive; a repeated staff number adds no second record.
        EDataID id = ItemDataID(static_cast<std::uint16_t>(staff));
        const RecordKey key = records.KeyOf(tags::kStaff, id);
        if (records.Find(key) == nullptr) records.Put(key, RecordBytes(tags::kStaffRecordSize, 0));
    }
    // The same numbers, in the given order and duplicates included, become staff list 0.
    return StaffList(0, std::move(staffNumbers));
}

DocumentBuilder& DocumentBuilder::StaffList(std::uint16_t list,
                                            std::vector<std::int16_t> staffNumbers) {
    document_.SetStaffList(list, std::move(staffNumbers));
    return *this;
}

DocumentBuilder& DocumentBuilder::Measures(std::initializer_list<std::int16_t> keys) {
    for (const std::int16_t key : keys) {
        // Each key goes to one past the current MeasureCount(), so calls append; with 3 measures,
        // the first key lands on measure 4.
        document_.SetMeasureKey(static_cast<std::int16_t>(document_.MeasureCount() + 1), key);
    }
    return *this;
}

DocumentBuilder& DocumentBuilder::Measures(int count, std::int16_t key) {
    // A count of zero or less adds nothing.
    for (int i = 0; i < count; ++i) Measures({key});
    return *this;
}

DocumentBuilder& DocumentBuilder::Layers(std::int16_t count) {
    // This sets state on Host(), not on document_.
    Host().maxLayers = count;
    return *this;
}

DocumentBuilder& DocumentBuilder::HideLayer(std::int16_t layer) {
    Host().hiddenLayers.insert(layer);
    return *this;
}

DocumentBuilder& DocumentBuilder::At(std::int16_t staff, std::int16_t measure, std::int16_t layer) {
    // Only records the cell; entries go there until the next At.
    current_ = CellLayer{staff, measure, layer};
    return *this;
}

DocumentBuilder& DocumentBuilder::Entry(const EntrySpec& spec) {
    // Checked before anything is built or stored, so a refused entry leaves the document
    // unchanged.
    if (spec.notes.size() > static_cast<std::size_t>(kMaxNotesPerEntry)) {
        throw std::invalid_argument("an entry has at most twelve notes");
    }
    EXENTRY entry{};
    // Zero asks the document for a fresh entry number.
    entry.entryNumber = spec.entryNumber != 0 ? spec.entryNumber : document_.NewEntryNumber();
    entry.duration = spec.duration;
    if (spec.position) {
        entry.position = *spec.position;
    } else {
        const std::vector<EXENTRY>& entries = document_.Entries(current_);
        // Without a position, the entry starts where the cell's last entry ends: last at 1024 with
        // duration 1024 gives 2048; an empty cell gives 0.
        entry.position = entries.empty() ? 0 : entries.back().position + entries.back().duration;
    }
    entry.clef = spec.clef;
    // The note flag is added whenever there are notes; an empty list leaves the caller's flags as
    // they are.
    entry.flags = spec.flags | (spec.notes.empty() ? 0u : entryflags::kNote);
    entry.noteCount = static_cast<std::int16_t>(spec.notes.size());
    std::int16_t topID = 0;
    // Generated IDs start past the highest explicit one: IDs 0, 3, 0 give topID 3, then 4, 3, 5.
    for (const auto& note : spec.notes) topID = std::max(topID, note.id);
    for (std::size_t k = 0; k < spec.notes.size(); ++k) {
        const NoteSpec& note = spec.notes[k];
        EXNOTE& record = entry.notes[k];
        record.displacement = note.displacement;
        record.raiseLower = note.raiseLower;
        record.noteID = note.id != 0 ? note.id : ++topID;
        // The note ID replaces any ID bits the caller passed, shifted into kNoteIDBits; bits
        // beyond that mask are dropped.
        record.flags = (note.flags & ~noteflags::kNoteIDBits) |
                       ((static_cast<std::uint32_t>(record.noteID) << noteflags::kNoteIDShift) &
                        noteflags::kNoteIDBits);
    }
    std::string problem;
    // AppendEntry may refuse; its message is thrown, and lastEntryNumber_ changes only on success.
    if (!document_.AppendEntry(current_, entry, problem)) {
        throw std::invalid_argument(problem);
    }
    lastEntryNumber_ = entry.entryNumber;
    return *this;
}

DocumentBuilder& DocumentBuilder::Note(std::int16_t duration, std::vector<NoteSpec> notes) {
    return Entry(EntrySpec(duration).Notes(std::move(notes)));
}

DocumentBuilder& DocumentBuilder::Rest(std::int16_t duration) {
    return Entry(EntrySpec(duration));
}

DocumentBuilder& DocumentBuilder::Record(std::uint32_t tag, const EDataID& id,
                                         std::vector<std::uint8_t> bytes) {
    RecordStore& records = document_.Records();
    // The key is derived from id by the tag's key layout; the bytes are stored as given, with no
    // size check.
    records.Put(records.KeyOf(tag, id), std::move(bytes));
    return *this;
}

DocumentBuilder& DocumentBuilder::KeyLayoutOf(std::uint32_t tag, KeyLayout layout) {
    // KeyOf reads data IDs by this layout, so set it before Record calls for the tag.
    document_.Records().SetKeyLayout(tag, layout);
    return *this;
}

DocumentBuilder& DocumentBuilder::Font(std::int16_t number, std::string name) {
    document_.SetFont(number, std::move(name));
    return *this;
}

DocumentBuilder& DocumentBuilder::Selection(const EREGION& region) {
    document_.selection = region;
    return *this;
}

}  // namespace simhost
