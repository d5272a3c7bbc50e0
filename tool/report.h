// What the tool tells its user about a run: a table with one line per note
// on request, and always a summary (notes changed by glyph class and by
// staff, fallbacks, rests, notes outside the region).
#pragma once

#include <cstdio>

#include "score_processing.h"

namespace cantilexia {

void PrintNoteTable(std::FILE* out, const ProcessedScore& processed);
void PrintSummary(std::FILE* out, const ProcessedScore& processed);

// The notes that got a letter-name notehead or its fallback.
int NotesChanged(const ProcessedScore& processed);

}  // namespace cantilexia
