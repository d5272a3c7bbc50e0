// Raw texts: records of the size the host holds, whose bytes are single-byte
// text ended by a zero byte.
#include <algorithm>
#include <cstring>
#include <string>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_text.h"

std::uint32_t FCRawText::Tag() {
    return _customTag != 0 ? _customTag : kTextBlockTag;
}

std::uint32_t FCRawText::DataSize() {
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

void* FCRawText::Allocate() {
    if (_dataBlock != nullptr) ClearData();
    const std::uint32_t size = DataSize();
    _dataBlock = _AllocateHeapBlock(size);
    _blockSize = _dataBlock != nullptr ? size : 0;
    return _dataBlock;
}

void FCRawText::Deallocate() {
    _FreeHeapBlock(_dataBlock);
    _dataBlock = nullptr;
    _blockSize = 0;
}

void FCRawText::CloneMemoryFrom(__FCBaseData* source) {
    __FCBaseData::CloneMemoryFrom(source);
    // A block the copy made holds exactly the source's loaded bytes.
    if (_dataBlock != nullptr && _blockSize == 0) {
        _blockSize = static_cast<std::uint32_t>(_loadedSize);
    }
}

FCRawText::~FCRawText() {
    ClearData();
}

bool FCRawText::Save() {
    // The length is the held text's, not the length the host holds now: a
    // longer text would be cut short and a shorter one read past its end.
    if (_loadedSize <= 0 || _dataBlock == nullptr) return false;
    return FX_SaveEData(Tag(), &_dataid, _dataBlock, _loadedSize, _version) != 0;
}

bool FCRawText::Load(std::int16_t number) {
    _dataid.other.cmper = static_cast<std::uint16_t>(number);
    return LoadDataBlock();
}

bool FCRawText::SaveAs(std::int16_t number) {
    _dataid.other.cmper = static_cast<std::uint16_t>(number);
    return Save();
}

void FCRawText::SetText(FCString* text) {
    if (text == nullptr) return;
    const char* bytes = text->GetCString();
    const auto size = static_cast<std::uint32_t>(std::strlen(bytes) + 1);
    ClearData();
    _dataBlock = _AllocateHeapBlock(size);
    std::memcpy(_dataBlock, bytes, size);
    _blockSize = size;
    _loadedSize = static_cast<std::int32_t>(size);
}

FCString* FCRawText::CreateString() {
    auto* string = new FCString;
    string->SetCString("");
    if (_dataBlock == nullptr || _loadedSize <= 0) return string;
    // Up to the first zero byte, never past the loaded bytes.
    const auto* bytes = static_cast<const char*>(_dataBlock);
    const std::string text(bytes, std::find(bytes, bytes + _loadedSize, '\0'));
    string->SetCString(text.c_str());
    return string;
}
