// The tool's built-in demo score: a short piece of our own in MusicXML.
#pragma once

#include "score_file.h"

namespace cantilexia {

ScoreSource DemoScore();

}  // namespace cantilexia
