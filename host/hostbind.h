// hostbind: the plug-in's only road to its host. Every FX_ function of the
// host's interface has a wrapper here of the same name and parameters; the
// first call of a wrapper finds the host's export by name and remembers it for
// the rest of the process. Where a host lacks a later function, the wrapper
// answers a fixed fallback. The layer also holds the running host version and
// three public counters.
#pragma once

#include <cstdint>

#include "fx_abi.h"
#include "platform.h"
#include "records.h"

// The version argument the framework passes in every host call it makes.
constexpr std::uint32_t kTessellaneVersion = 0x0F000200;

// The host's version as reported at load; 0x0F000200 until then.
extern std::uint32_t RunningFinaleVersion;
void SetTessellaneVersion(std::uint32_t version);

// Entry frames loaded and not yet freed (+1 in FX_LoadTGF, -1 in FX_FreeTGF).
extern std::int32_t LoadedTGFCounter;
// Depth of mass edits (FX_StartMassEdit / FX_EndMassEdit).
extern std::int32_t MassEditDepth;
// Depth of open edit brackets (FX_StartFinaleEdit / FX_EndFinaleEdit, FX_CancelFinaleEdit).
extern std::int32_t FinaleEditDepth;

// The host executable's module ("FINALE.EXE", else "FINDEMO.EXE"), looked up
// once per process; null when neither is loaded.
zvplatform::ModuleHandle GetFinaleHandle();

// Every wrapper, declared from the host function table. A required function
// that the host does not export is never called: its wrapper answers 0 (null,
// false) as a failed call would, and has no other effect.
#define FX_FUNCTION(kind, name, result, fallback, ...) result name(__VA_ARGS__);
#include "fx_functions.inc"
#undef FX_FUNCTION

// Entry frames: cleans a frame before it is handed back to the host, so that
// the host never sees inconsistent note IDs or flags.
void CleanTGF(EXTGF2005a* frame);
// While set, cleaning gives every entry without notes (a rest) one note record.
extern bool CanAddNoteRecordToRests;

// Record version mapping: corrects the version argument that goes to the host
// for the record's kind and size; warns the plug-in developer for three kinds.
void HandleEnigmaVersion(const std::uint32_t& tag, std::int32_t size, std::uint32_t& version);
