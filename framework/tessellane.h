// Tessellane: the whole framework in one include. Each header also stands on
// its own:
//   tessellane_core.h          __FCBase, the data-record base and its identity kinds
//   tessellane_text.h          FCString, FCRawText, FCTextBlock
//   tessellane_entrydetail.h   __FCEntryDetail, records attached to a note entry
//   tessellane_collections.h   collections, FCIteratorHandler, FCMusicRegion, FCCell, browsers
//   tessellane_noteentries.h   FCNote, FCNoteEntry, FCNoteEntryCell
//   tessellane_notedetails.h   note-ID entry details, FCNoteheadMod
//   tessellane_entrylayers.h   FCNoteEntryLayer
//   tessellane_articulations.h FCArticulation(s), FCArticulationDef
//   tessellane_scorerecords.h  FCKeySignature, FCMeasure
//   tessellane_staves.h        FCStaff, FCCurrentStaffSpec, FCClefDef
//   tessellane_expressions.h   expressions, text expression definitions, staff lists
//   tessellane_measurelayout.h FCMeasures, measure-number regions, pages, systems
//   tessellane_midi.h          MIDI expressions and their browser
#pragma once

#include "tessellane_articulations.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_entrydetail.h"
#include "tessellane_entrylayers.h"
#include "tessellane_expressions.h"
#include "tessellane_measurelayout.h"
#include "tessellane_midi.h"
#include "tessellane_notedetails.h"
#include "tessellane_noteentries.h"
#include "tessellane_scorerecords.h"
#include "tessellane_staves.h"
#include "tessellane_text.h"
