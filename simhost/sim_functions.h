// The simulated host's implementations of FX_ functions, with the host's own
// parameter types. A function without an implementation here is still
// exported; a call of it is counted and noted as unimplemented, and answers 0.
#pragma once

#include <cstdint>

#include "records.h"

namespace simhost {

// Every member is static and takes the caller's version as its last parameter; no implementation
// reads it.
struct SimFunctions {
    static std::int16_t FX_GetMaxLayers(std::uint32_t version);
    static std::int16_t FX_GetCurrentEnigmaDocument(std::uint32_t version);
    // Keeps the text in the host's alert list, with a null text kept as empty, and answers 1;
    // window, kind and flags go unused.
    static std::int16_t FX_AlertMessage(void* window, std::uint16_t kind, std::uint32_t flags,
                                        const char* text, std::uint32_t version);
    static std::int16_t FX_AnalyzeChord(void* a1, void* a2, void* a3, std::uint32_t version);
    // Only counts the call in the host's showHideCalls and answers 1.
    static std::uint32_t FX_ShowHideDlgItem(void* window, std::uint32_t item, std::int16_t show,
                                            std::uint32_t version);
    // The edit calls keep no state: start and end answer 1, and cancel does nothing.
    static std::uint32_t FX_StartFinaleEdit(void* a1, std::uint32_t version);
    static std::int16_t FX_EndFinaleEdit(std::uint32_t version);
    static void FX_CancelFinaleEdit(std::uint32_t version);
    static const char* FX_GetPartName(std::int16_t part, std::uint32_t version);

    // Score, fonts, regions and documents (sim_functions_score.cpp).
    static std::int16_t FX_SlotToInst(std::int16_t slot, std::uint16_t list, std::uint32_t version);
    static std::int16_t FX_InstToSlot(std::int16_t staff, std::uint16_t list,
                                      std::uint32_t version);
    static std::int16_t FX_GetShowLayer(std::int16_t layer, std::uint32_t version);
    static std::int16_t FX_FontNameToNum(const char* name, std::uint32_t version);
    static std::int16_t FX_FontNumToName(std::int16_t number, char* name, std::uint32_t version);
    // The outputs are untyped: count receives a 32-bit 1, and selection receives the document's
    // selection or else the whole document.
    static std::int16_t FX_GetCurERegions(void* count, void* selection, void* whole,
                                          std::uint32_t version);
    static std::uint32_t FX_UpdateLayout(std::int16_t first, std::int16_t last,
                                         std::uint32_t version);
    // A number that is not among the host's documents is refused with 0, and the current document
    // stays as it was.
    static std::int16_t FX_SetCurrentEnigmaDocument(std::int16_t number, std::uint32_t version);
    static std::int16_t FX_GetNextEnigmaDocument(std::int16_t after, std::uint32_t version);

    // Entry frames (sim_functions_frames.cpp).
    static EXTGF2005a* FX_LoadTGF(std::uint16_t selector, std::int16_t slot, std::int16_t measure,
                                  std::int16_t layer, std::int16_t flag, std::uint32_t version);
    // Answers 0 for a frame that is not live or intact, for an entry that fails the note checks,
    // for an injected fault or for a refused store.
    static std::int16_t FX_SaveTGF(EXTGF2005a* frame, std::uint32_t version);
    // A live frame is released even when its arrays were replaced, though the answer is then 0.
    static std::uint32_t FX_FreeTGF(EXTGF2005a* frame, std::uint32_t version);
    static std::int16_t FX_InsertEXENTRY(EXTGF2005a* frame, std::int16_t index, std::int16_t count,
                                         std::uint32_t version);
    static std::int16_t FX_DeleteEXENTRY(EXTGF2005a* frame, std::int16_t index, std::int16_t count,
                                         std::uint32_t version);
    // The latest position plus duration over the entries, summed in 64 bits; 0 for an empty or
    // unusable frame.
    static std::uint32_t FX_GetTGFDuration(EXTGF2005a* frame, std::uint32_t version);

    // Data records (sim_functions_records.cpp).
    static std::int16_t FX_LoadEData(std::uint32_t tag, EDataID* id, void* buffer,
                                     std::int32_t* size, std::uint32_t version);
    static std::int16_t FX_SaveEData(std::uint32_t tag, EDataID* id, const void* buffer,
                                     std::int32_t size, std::uint32_t version);
    // An item number of 0xFFFF (kOther layout) or an increment of -1 asks for the next free one,
    // and the key actually used is written back into *id.
    static std::int16_t FX_CreateEData(std::uint32_t tag, EDataID* id, const void* buffer,
                                       std::int32_t size, std::uint32_t version);
    static std::int16_t FX_DeleteEData(std::uint32_t tag, EDataID* id, std::uint32_t version);
    // The neighbouring record's key is written into *id only when its bytes were delivered, so
    // repeated calls with the same *id walk the tag's records.
    static std::int16_t FX_NextEData(std::uint32_t tag, EDataID* id, void* buffer,
                                     std::int32_t* size, std::uint32_t version);
    static std::int16_t FX_PreviousEData(std::uint32_t tag, EDataID* id, void* buffer,
                                         std::int32_t* size, std::uint32_t version);
};

}  // namespace simhost
