// Record tags the simulated host knows by name.
#pragma once

#include <cstdint>

namespace simhost::tags {

constexpr std::uint32_t Tag4(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

constexpr std::uint32_t kMeasure = Tag4('S', 'O', 'M', 'S');           // 26 bytes, by measure
constexpr std::uint32_t kStaff = Tag4('S', 'O', 'I', 'S');             // 114 bytes, by staff
constexpr std::uint32_t kCurrentStaffSpec = Tag4('S', 'O', 'S', 'C');  // staff, measure, position
constexpr std::uint32_t kClefDef = Tag4('g', 'b', 'c', 'f');           // by clef number
constexpr std::uint32_t kNoteheadMod = 0x4502636E;                     // entry detail
constexpr std::uint32_t kTuplet = 0x45035450;                          // entry detail, 30 bytes
constexpr std::uint32_t kArticulation = Tag4('e', 'd', 'I', 'M');      // entry detail
constexpr std::uint32_t kArticulationDef = 0x4F044958;                 // by definition number
constexpr std::uint32_t kMidiExpression = Tag4('d', 't', 'M', 'E');    // cell detail
constexpr std::uint32_t kMeasureNumberRegion = Tag4('S', 'O', 'M', 'N');  // by region number
constexpr std::uint32_t kPage = Tag4('S', 'O', 'P', 'G');                 // 24 bytes, by page

constexpr std::int32_t kMeasureRecordSize = 26;
constexpr std::int32_t kMeasureKeyOffset = 2;
// The time signature: beats (16-bit) of a beat duration (16-bit, host units).
constexpr std::int32_t kMeasureBeatsOffset = 4;
constexpr std::int32_t kMeasureBeatDurationOffset = 6;
constexpr std::int32_t kStaffRecordSize = 114;
constexpr std::int32_t kTupletRecordSize = 30;
constexpr std::int32_t kPageRecordSize = 24;
constexpr std::int32_t kPageFirstSystemOffset = 8;
constexpr std::int32_t kArticulationRecordSize = 10;
constexpr std::int32_t kArticulationDefRecordSize = 48;

// Staff names: a text block (by number) names the raw text holding the name.
constexpr std::uint32_t kTextBlock = Tag4('S', 'O', 'T', 'X');  // 26 bytes, raw text number first
constexpr std::uint32_t kTextBlockRawText = Tag4('t', 'x', 'b', 'l');  // zero-ended text
constexpr std::int32_t kTextBlockRecordSize = 26;

}  // namespace simhost::tags
