// A generated MusicXML score for the tool's benchmark: fifteen parts of one
// staff, two voices on every third part, chords, rests, accidentals and a key
// change every eight measures, written with the XML library.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct GeneratedMusicXml {
    std::string text;
    std::int64_t notes = 0;  // pitched notes
    std::int64_t rests = 0;
    int measures = 0;
};

// Whole measures until the score holds at least `notes` pitched notes.
GeneratedMusicXml GenerateMusicXml(std::int64_t notes);

}  // namespace bench
