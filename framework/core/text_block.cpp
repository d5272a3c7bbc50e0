// Text blocks: the fixed-size record that names the raw text of a block.
#include <cstring>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_text.h"

void FCTextBlock::DebugDump() {
    __FCNoInciOther::DebugDump();
    DebugOutDigit("Raw text ID: ", GetRawTextID());
}

std::int16_t FCTextBlock::GetRawTextID() const {
    std::int16_t number = 0;
    std::memcpy(&number, _record.data(), sizeof number);
    return number;
}

void FCTextBlock::SetRawTextID(std::int16_t number) {
    std::memcpy(_record.data(), &number, sizeof number);
}

FCString* FCTextBlock::CreateRawTextString() {
    // Only a number the host delivered is followed: after a failed load the
    // record holds an earlier block's number, or none at all.
    if (_loadedSize < static_cast<std::int32_t>(sizeof(std::int16_t))) {
        auto* empty = new FCString;
        empty->SetCString("");
        return empty;
    }
    FCRawText rawText(kTessellaneVersion);
    rawText.Load(GetRawTextID());
    return rawText.CreateString();
}
