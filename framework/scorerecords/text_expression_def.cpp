// Text expression definitions: records of the size the host holds, leading
// through a text block to the expression's raw text.
#include <algorithm>
#include <cstddef>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_expressions.h"
#include "tessellane_text.h"

namespace {

// The category is the low 14 bits of its word.
constexpr std::uint16_t kCategoryBits = 0x3FFF;

}  // namespace

std::uint32_t FCTextExpressionDef::DataSize() {
    // Without a buffer the host only reports the stored size. The size is
    // always asked with the framework's own version argument.
    std::int32_t size = 0;
    if (FX_LoadEData(Tag(), &_dataid, nullptr, &size, kTessellaneVersion) == 0 || size <= 0) {
        return 0;
    }
    const auto stored = static_cast<std::uint32_t>(size);
    // A host that reports a larger size on a second asking must not be
    // offered more than the block allocated on the first.
    return _dataBlock != nullptr ? std::min(stored, _blockSize) : stored;
}

void* FCTextExpressionDef::Allocate() {
    if (_dataBlock != nullptr) ClearData();
    const std::uint32_t size = DataSize();
    _dataBlock = _AllocateHeapBlock(size);
    _blockSize = _dataBlock != nullptr ? size : 0;
    return _dataBlock;
}

void FCTextExpressionDef::Deallocate() {
    _FreeHeapBlock(_dataBlock);
    _dataBlock = nullptr;
    _blockSize = 0;
}

void FCTextExpressionDef::CloneMemoryFrom(__FCBaseData* source) {
    __FCBaseData::CloneMemoryFrom(source);
    // A block the copy made holds exactly the source's loaded bytes.
    if (_dataBlock != nullptr && _blockSize == 0) {
        _blockSize = static_cast<std::uint32_t>(_loadedSize);
    }
}

FCTextExpressionDef::~FCTextExpressionDef() {
    ClearData();
}

bool FCTextExpressionDef::Save() {
    // The length is the held record's, not the length the host holds now: a
    // longer stored record would have the host read past the block.
    if (_loadedSize <= 0 || _dataBlock == nullptr) return false;
    return FX_SaveEData(Tag(), &_dataid, _dataBlock, _loadedSize, _version) != 0;
}

const EDTTextExpressionDef* FCTextExpressionDef::_Head() const {
    if (_dataBlock == nullptr ||
        _loadedSize < static_cast<std::int32_t>(sizeof(EDTTextExpressionDef))) {
        return nullptr;
    }
    return static_cast<const EDTTextExpressionDef*>(_dataBlock);
}

std::uint16_t FCTextExpressionDef::GetTextBlockID() const {
    const EDTTextExpressionDef* head = _Head();
    return head != nullptr ? head->textBlock : std::uint16_t{0};
}

std::uint16_t FCTextExpressionDef::GetCategoryID() const {
    const EDTTextExpressionDef* head = _Head();
    return head != nullptr ? static_cast<std::uint16_t>(head->category & kCategoryBits)
                           : std::uint16_t{0};
}

std::string FCTextExpressionDef::GetDescription() const {
    if (_Head() == nullptr) return {};
    // Up to the first zero byte, never past the loaded bytes.
    const auto* bytes = static_cast<const char*>(_dataBlock);
    const char* start = bytes + sizeof(EDTTextExpressionDef);
    const char* end = bytes + _loadedSize;
    return std::string(start, std::find(start, end, '\0'));
}

FCString* FCTextExpressionDef::CreateTextString() {
    // Only a text block the host delivered is followed: a record it did not
    // fill names no raw text of this expression.
    FCTextBlock textBlock(kTessellaneVersion);
    if (_Head() == nullptr || !textBlock.Load(GetTextBlockID())) {
        auto* empty = new FCString;
        empty->SetCString("");
        return empty;
    }
    FCRawText rawText(kTessellaneVersion);
    rawText.SetCustomTag(FCRawText::kExpressionTag);
    rawText.Load(textBlock.GetRawTextID());
    return rawText.CreateString();
}

void FCTextExpressionDef::DebugDump() {
    __FCNoInciOther::DebugDump();
    DebugOutString("Description: ", GetDescription().c_str());
    DebugOutDigit("Category ID: ", GetCategoryID());
    FCString* text = CreateTextString();
    DebugOutString("Rawstring: ", text->GetCString());
    delete text;
}
