// Copying the entries of one frame into another.
#include <algorithm>
#include <cstring>

#include "hostbind.h"
#include "tessellane_noteentries.h"

namespace {

// Entry flags that announce entry details stored under the source's entry
// numbers; the copies do not carry those details.
constexpr std::uint32_t kKeptEntryFlags = 0xFF85AB3F;
// The same for the second flag word.
constexpr std::uint16_t kClearedFlags2 = 0x0020;

// Entry records a frame really holds (none for a missing array or a count
// below 0).
std::int32_t RecordCount(const EXTGF2005a* frame) {
    if (frame == nullptr || frame->entries == nullptr) return 0;
    return std::max<std::int32_t>(frame->entryCount, 0);
}

}  // namespace

void __FCNoteEntryCollection::_CopyEntries(EXTGF2005a* source, EXTGF2005a* destination) {
    // Emptying a frame into itself would lose every entry.
    if (source == nullptr || destination == nullptr || source == destination) return;
    const std::int32_t sourceCount = RecordCount(source);
    const auto destinationCount = static_cast<std::int16_t>(RecordCount(destination));
    FX_DeleteEXENTRY(destination, 0, destinationCount, kTessellaneVersion);
    // Copies behind entries the host refused to remove would mix old and new.
    if (RecordCount(destination) != 0) return;
    FX_InsertEXENTRY(destination, 0, static_cast<std::int16_t>(sourceCount), kTessellaneVersion);
    // The insert may have given fewer records than asked (or none): only the
    // records the destination holds are written.
    const std::int32_t copies = std::min(sourceCount, RecordCount(destination));
    for (std::int32_t k = 0; k < copies; ++k) {
        EXENTRY& target = destination->entries[k];
        const std::int32_t keptNumber = target.entryNumber;
        std::memcpy(&target, &source->entries[k], sizeof(EXENTRY));
        target.entryNumber = keptNumber;
        target.flags = target.flags & kKeptEntryFlags;
        target.flags2 = static_cast<std::uint16_t>(target.flags2 & ~kClearedFlags2);
    }
}
