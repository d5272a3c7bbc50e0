// The entry-frame calls of the host. A frame is loaded for the staff at a
// slot of the score's staff list; its `staffSlot` field holds that staff's
// number (the staff of its entries) and `inst` the slot it was loaded with,
// so that a reload with `inst` finds the same staff.
//
// A save writes the frame's entries into the cell and layer the frame was
// loaded for; records with entry number 0 get new numbers in the document,
// not in the frame (a caller reloads the frame to see them). The frame's
// tuplet array is the host's view of the stored tuplets and is not saved.
#include <algorithm>
#include <string>
#include <vector>

#include "sim_functions.h"
#include "simhost.h"

namespace simhost {
namespace {

// Whether the frame is live and still holds the host's arrays; misuse is
// noted when it is not.
bool UsableFrame(const char* function, const EXTGF2005a* frame) {
    SimHost& host = Host();
    // The message is made only for a misuse: this runs on every frame call.
    const auto misuse = [&](const char* what) {
        host.NoteMisuse(std::string(function) + ": " + what);
        return false;
    };
    if (frame == nullptr) return misuse("null frame");
    switch (host.Frames().StateOf(frame)) {
        case FrameTable::State::kUnknown:
            return misuse("a frame the host never handed out");
        case FrameTable::State::kFreed:
            return misuse("a frame that was already freed");
        case FrameTable::State::kLive:
            break;
    }
    if (!host.Frames().Intact(frame)) {
        return misuse("the frame's entry or tuplet array was replaced by the caller");
    }
    return true;
}

// What a real host would choke on in a frame it is asked to store.
std::string EntryProblem(const EXENTRY& entry, int index) {
    const auto where = [index] { return "entry " + std::to_string(index); };
    if (entry.noteCount < 0 || entry.noteCount > kMaxNotesPerEntry) {
        return where() + " has " + std::to_string(entry.noteCount) + " notes";
    }
    // A rest may carry one note record as a placeholder, whose ID means nothing.
    if ((entry.flags & entryflags::kNote) == 0) return {};
    for (int k = 0; k < entry.noteCount; ++k) {
        const std::int16_t id = entry.notes[k].noteID;
        if (id == 0) return where() + " has a note with ID 0";
        for (int earlier = 0; earlier < k; ++earlier) {
            if (entry.notes[earlier].noteID == id) {
                return where() + " has note ID " + std::to_string(id) + " twice";
            }
        }
    }
    return {};
}

// Whether `index` and `count` name a place in the frame's entry array (for a
// removal: records that are there).
bool RangeFits(const char* function, int index, int count, int entryCount, bool removing) {
    if (index >= 0 && count >= 0 && index + (removing ? count : 0) <= entryCount) return true;
    Host().NoteMisuse(std::string(function) + ": index " + std::to_string(index) + " and count " +
                      std::to_string(count) + " outside the frame's " + std::to_string(entryCount) +
                      " entries");
    return false;
}

}  // namespace

EXTGF2005a* SimFunctions::FX_LoadTGF(std::uint16_t selector, std::int16_t slot,
                                     std::int16_t measure, std::int16_t layer, std::int16_t,
                                     std::uint32_t) {
    SimHost& host = Host();
    const SimDocument& document = host.Document();
    const std::int16_t staff = document.StaffAtSlot(slot, 0);
    if (staff == 0 || !document.HasMeasure(measure) || layer < 0 || layer >= host.maxLayers) {
        return nullptr;
    }
    if (host.Faults().FrameLoadFails(staff, measure, layer)) return nullptr;
    return host.Frames().Open(document, CellLayer{staff, measure, layer}, selector, slot);
}

std::int16_t SimFunctions::FX_SaveTGF(EXTGF2005a* frame, std::uint32_t) {
    if (!UsableFrame("FX_SaveTGF", frame)) return 0;
    SimHost& host = Host();
    const int count = host.Frames().EntryCount(frame);
    for (int index = 0; index < count; ++index) {
        if (const auto problem = EntryProblem(frame->entries[index], index); !problem.empty()) {
            host.NoteMisuse("FX_SaveTGF: " + problem);
            return 0;
        }
    }
    const CellLayer where = host.Frames().Origin(frame);
    if (host.Faults().FrameSaveFails(where.staff, where.measure, where.layer)) return 0;
    std::string problem;
    if (!host.Document().StoreEntries(where, frame->entries, static_cast<std::size_t>(count),
                                      problem)) {
        host.NoteMisuse("FX_SaveTGF: " + problem);
        return 0;
    }
    return 1;
}

std::uint32_t SimFunctions::FX_FreeTGF(EXTGF2005a* frame, std::uint32_t) {
    SimHost& host = Host();
    if (frame != nullptr && host.Frames().StateOf(frame) == FrameTable::State::kFreed) {
        host.NoteMisuse("FX_FreeTGF: a frame freed twice");
        return 0;
    }
    const bool usable = UsableFrame("FX_FreeTGF", frame);
    if (frame != nullptr && host.Frames().StateOf(frame) == FrameTable::State::kLive) {
        host.Frames().Close(frame);
    }
    return usable ? 1 : 0;
}

std::int16_t SimFunctions::FX_InsertEXENTRY(EXTGF2005a* frame, std::int16_t index,
                                            std::int16_t count, std::uint32_t) {
    if (!UsableFrame("FX_InsertEXENTRY", frame)) return 0;
    if (!RangeFits("FX_InsertEXENTRY", index, count, frame->entryCount, false)) return 0;
    if (frame->entryCount + count > 0x7FFF) return 0;
    Host().Frames().InsertEntries(frame, index, count);
    return 1;
}

std::int16_t SimFunctions::FX_DeleteEXENTRY(EXTGF2005a* frame, std::int16_t index,
                                            std::int16_t count, std::uint32_t) {
    if (!UsableFrame("FX_DeleteEXENTRY", frame)) return 0;
    if (!RangeFits("FX_DeleteEXENTRY", index, count, frame->entryCount, true)) return 0;
    Host().Frames().DeleteEntries(frame, index, count);
    return 1;
}

// The frame's duration: where its last-ending entry ends.
std::uint32_t SimFunctions::FX_GetTGFDuration(EXTGF2005a* frame, std::uint32_t) {
    if (!UsableFrame("FX_GetTGFDuration", frame)) return 0;
    std::int64_t end = 0;
    for (int index = 0; index < frame->entryCount; ++index) {
        const EXENTRY& entry = frame->entries[index];
        end = std::max<std::int64_t>(end, std::int64_t{entry.position} + entry.duration);
    }
    return static_cast<std::uint32_t>(end);
}

}  // namespace simhost
