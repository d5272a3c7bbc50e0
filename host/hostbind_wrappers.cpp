// The wrappers that do more than bind and forward: frame counters and
// cleaning, the edit-bracket counters, the version raise of FX_AnalyzeChord and the Windows
// replacement inside FX_ShowHideDlgItem.
#include "hostbind.h"
#include "hostbind_detail.h"

using namespace hostbind::detail;

// Counts the frame before the host is asked, so LoadedTGFCounter rises on every call, whatever
// frame or null the host returns.
EXTGF2005a* FX_LoadTGF(std::uint16_t selector, std::int16_t slot, std::int16_t measure,
                       std::int16_t layer, std::int16_t flag, std::uint32_t version) {
    ++LoadedTGFCounter;
    return Raw_FX_LoadTGF(selector, slot, measure, layer, flag, version);
}

// Lowers the counter on every call, so each load paired with one free leaves it where it was.
std::uint32_t FX_FreeTGF(EXTGF2005a* frame, std::uint32_t version) {
    --LoadedTGFCounter;
    return Raw_FX_FreeTGF(frame, version);
}

std::int16_t FX_InsertEXENTRY(EXTGF2005a* frame, std::int16_t index, std::int16_t count,
                              std::uint32_t version) {
    // Cleaning comes first, so the host receives a frame that is already cleaned; the delete, save
    // and reduce wrappers below follow the same order.
    CleanTGF(frame);
    return Raw_FX_InsertEXENTRY(frame, index, count, version);
}

std::int16_t FX_DeleteEXENTRY(EXTGF2005a* frame, std::int16_t index, std::int16_t count,
                              std::uint32_t version) {
    CleanTGF(frame);
    return Raw_FX_DeleteEXENTRY(frame, index, count, version);
}

std::int16_t FX_SaveTGF(EXTGF2005a* frame, std::uint32_t version) {
    CleanTGF(frame);
    return Raw_FX_SaveTGF(frame, version);
}

std::uint32_t FX_ReduceEntries(EXTGF2005a* frame, std::uint32_t version) {
    CleanTGF(frame);
    return Raw_FX_ReduceEntries(frame, version);
}

std::uint32_t FX_StartMassEdit(void* a1, void* a2, std::uint32_t version) {
    // Unlike the edit bracket below, the start and end of a mass edit change the depth on every
    // call, whatever the host answers.
    ++MassEditDepth;
    return Raw_FX_StartMassEdit(a1, a2, version);
}

std::uint32_t FX_EndMassEdit(void* a1, std::int16_t a2, std::uint32_t version) {
    --MassEditDepth;
    return Raw_FX_EndMassEdit(a1, a2, version);
}

std::uint32_t FX_StartFinaleEdit(void* a1, std::uint32_t version) {
    ++FinaleEditDepth;
    return Raw_FX_StartFinaleEdit(a1, version);
}

std::int16_t FX_EndFinaleEdit(std::uint32_t version) {
    if (FinaleEditDepth <= 0) return 1;  // no open bracket: nothing to end
    --FinaleEditDepth;
    return Raw_FX_EndFinaleEdit(version);
}

void FX_CancelFinaleEdit(std::uint32_t version) {
    // As in FX_EndFinaleEdit, a cancel with no open bracket returns before the host is called, so
    // these two wrappers never take the depth below zero.
    if (FinaleEditDepth <= 0) return;
    --FinaleEditDepth;
    Raw_FX_CancelFinaleEdit(version);
}

std::int16_t FX_AnalyzeChord(void* a1, void* a2, void* a3, std::uint32_t version) {
    constexpr std::uint32_t kLowestAnalyzeChordVersion = 0x0B000000;
    // A lower version is raised to the floor before the host sees it: 0x0A000000 becomes
    // 0x0B000000, while 0x0F000200 passes unchanged.
    if (version < kLowestAnalyzeChordVersion) version = kLowestAnalyzeChordVersion;
    return Raw_FX_AnalyzeChord(a1, a2, a3, version);
}

std::uint32_t FX_ShowHideDlgItem(void* window, std::uint32_t item, std::int16_t show,
                                 std::uint32_t version) {
    constexpr std::uint32_t kLastVersionWithoutShowHide = 0x0B01FFFF;
    // The host path needs both a version above 0x0B01FFFF and an exported function. 0x0B020000
    // with the export goes to the host; 0x0B01FFFF, or a missing export, goes to the Windows calls
    // below.
    const zvplatform::ProcAddress proc = Bind_FX_ShowHideDlgItem();
    if (version > kLastVersionWithoutShowHide && proc != nullptr) {
        return Raw_FX_ShowHideDlgItem(window, item, show, version);
    }
    // Older hosts: show or hide the dialog item through Windows directly.
    zvplatform::WindowHandle itemWindow = zvplatform::GetDlgItem(window, static_cast<int>(item));
    return zvplatform::ShowWindow(itemWindow,
                                  show != 0 ? zvplatform::kSwShowNormal : zvplatform::kSwHide)
               ? 1u
               : 0u;
}
