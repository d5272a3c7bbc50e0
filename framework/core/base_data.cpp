// The data-record base: loading, saving, stepping, deleting and cloning one
// host record through the host's data calls.
#include <algorithm>
#include <cstring>

#include "hostbind.h"
#include "tessellane_core.h"

void* __FCBaseData::_AllocateHeapBlock(std::uint32_t size) {
    if (size == 0) return nullptr;
    return new std::uint8_t[size]();
}

void __FCBaseData::_FreeHeapBlock(void* block) {
    delete[] static_cast<std::uint8_t*>(block);
}

void __FCBaseData::DebugDump() {
    __FCBase::DebugDump();
    // Addresses print as signed decimal numbers (exact on the 32-bit host).
    const auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(_dataBlock));
    DebugOutDigit("Data block: ", static_cast<std::int32_t>(address));
    DebugOutDigit("Loaded size: ", _loadedSize);
}

bool __FCBaseData::LoadDataBlock() {
    // A dynamic record's block is sized to the record it holds: release the
    // previous one before sizing the next.
    if (_dataBlock != nullptr && IsDynamicSize()) ClearData();
    if (_dataBlock == nullptr) _dataBlock = Allocate();
    const auto requested = static_cast<std::int32_t>(DataSize());
    // Without a block the host would only report the stored size, and the
    // object would count as loaded with nothing in it.
    if (_dataBlock == nullptr || requested <= 0) {
        _loadedSize = 0;
        return false;
    }
    return _LoadBlock(Tag(), requested);
}

bool __FCBaseData::_LoadBlock(std::uint32_t tag, std::int32_t size) {
    std::int32_t loaded = size;
    if (FX_LoadEData(tag, &_dataid, _dataBlock, &loaded, _version) == 0) {
        _loadedSize = 0;
        return false;
    }
    // Never believe in more bytes than the block holds.
    _loadedSize = std::clamp(loaded, std::int32_t{0}, size);
    return true;
}

void __FCBaseData::ClearData() {
    Deallocate();
    _dataBlock = nullptr;
    _loadedSize = 0;
}

bool __FCBaseData::Save() {
    if (_loadedSize <= 0) return false;
    const auto size = static_cast<std::int32_t>(DataSize());
    return FX_SaveEData(Tag(), &_dataid, _dataBlock, size, _version) != 0;
}

bool __FCBaseData::LoadNext() {
    if (FX_NextEData(Tag(), &_dataid, nullptr, nullptr, _version) == 0) return false;
    return LoadDataBlock();
}

bool __FCBaseData::DeleteData() {
    return FX_DeleteEData(Tag(), &_dataid, _version) != 0;
}

void __FCBaseData::CloneMemoryFrom(__FCBaseData* source) {
    if (source == nullptr || source == this || source->_loadedSize <= 0 ||
        source->_dataBlock == nullptr) {
        return;
    }
    std::int32_t size = source->_loadedSize;
    if (IsDynamicSize()) {
        // A block this object already holds is its own to release.
        ClearData();
        _dataBlock = _AllocateHeapBlock(static_cast<std::uint32_t>(size));
    } else {
        // A fixed-size record is copied into the object's own area, never
        // beyond the record's size.
        if (_dataBlock == nullptr) _dataBlock = Allocate();
        size = std::min(size, static_cast<std::int32_t>(DataSize()));
    }
    if (_dataBlock == nullptr || size <= 0) return;
    std::memcpy(_dataBlock, source->_dataBlock, static_cast<std::size_t>(size));
    _loadedSize = size;
}

void __FCBaseData::CloneFrom(__FCBaseData* source) {
    if (source == nullptr || source == this) return;
    _version = source->_version;
    _dataid = source->_dataid;
    _customTag = source->_customTag;
    CloneMemoryFrom(source);
}

__FCBaseData* __FCBaseData::CreateClone() {
    __FCBaseData* clone = CreateObject(_version);
    if (clone != nullptr) clone->CloneFrom(this);
    return clone;
}

bool __FCBaseData::_LoadNextInci(std::int16_t& inci) {
    ++inci;
    if (LoadDataBlock()) return true;
    --inci;
    return false;
}
