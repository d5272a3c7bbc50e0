// Measure-number regions, in the record layout of the running host.
#include <cstring>

#include "hostbind.h"
#include "tessellane_core.h"
#include "tessellane_measurelayout.h"
#include "tessellane_scorerecords.h"

bool FCMeasureNumberRegion::RunningHostHasLongLayout() {
    return RunningFinaleVersion >= kFirstVersionWithLongLayout;
}

FCMeasureNumberRegion::FieldOffsets FCMeasureNumberRegion::CurrentOffsets() {
    // The long layout keeps the start measure, end measure and start number at bytes 132, 134 and
    // 140, and the short layout at bytes 6, 8 and 16. Every accessor uses the offsets of the
    // running host.
    if (RunningHostHasLongLayout()) return {132, 134, 140};
    return {6, 8, 16};
}

std::uint8_t* FCMeasureNumberRegion::CurrentArea() {
    // Both layouts' areas live inside the object. The accessors use the running host's area
    // whatever _dataBlock points at.
    return RunningHostHasLongLayout() ? _longLayout : _shortLayout;
}

void* FCMeasureNumberRegion::Allocate() {
    return CurrentArea();
}

std::uint32_t FCMeasureNumberRegion::DataSize() {
    // When _dataBlock points at one of the two inner areas, the size is that area's; otherwise the
    // running host's layout decides.
    if (_dataBlock == _longLayout) return kLongLayoutSize;
    if (_dataBlock == _shortLayout) return kShortLayoutSize;
    return RunningHostHasLongLayout() ? kLongLayoutSize : kShortLayoutSize;
}

bool FCMeasureNumberRegion::Load(std::uint16_t itemNo) {
    // A block chosen under another host version would be read in the wrong
    // layout.
    _dataBlock = Allocate();
    return __FCNoInciOther::Load(itemNo);
}

__FCBaseData* FCMeasureNumberRegion::CreateObject(std::uint32_t version) {
    return new FCMeasureNumberRegion(version);
}

void FCMeasureNumberRegion::CloneMemoryFrom(__FCBaseData* source) {
    auto* region = dynamic_cast<FCMeasureNumberRegion*>(source);
    // An unloaded source holds no record: its copy must not count as loaded.
    if (region == nullptr || region == this || region->GetLoadedSize() <= 0) return;
    _dataBlock = Allocate();
    // DataSize runs after Allocate, so the size matches the area just chosen and the copy reads
    // the source's area in the same layout.
    const std::uint32_t size = DataSize();
    std::memcpy(_dataBlock, region->CurrentArea(), size);
    _loadedSize = static_cast<std::int32_t>(size);
}

std::int16_t FCMeasureNumberRegion::ReadField(std::size_t offset) {
    std::int16_t value = 0;
    // The field is copied byte by byte, so any offset works without an aligned 16-bit read.
    std::memcpy(&value, CurrentArea() + offset, sizeof value);
    return value;
}

void FCMeasureNumberRegion::WriteField(std::size_t offset, std::int16_t value) {
    std::memcpy(CurrentArea() + offset, &value, sizeof value);
}

void FCMeasureNumberRegion::SetStartMeasure(std::int16_t measure) {
    WriteField(CurrentOffsets().startMeasure, measure);
}

std::int16_t FCMeasureNumberRegion::GetStartMeasure() {
    return ReadField(CurrentOffsets().startMeasure);
}

void FCMeasureNumberRegion::SetEndMeasure(std::int16_t measure) {
    // The end measure is stored one past the last measure: setting 12 writes 13, and GetEndMeasure
    // subtracts the 1 again.
    WriteField(CurrentOffsets().endMeasure, static_cast<std::int16_t>(measure + 1));
}

std::int16_t FCMeasureNumberRegion::GetEndMeasure() {
    return static_cast<std::int16_t>(ReadField(CurrentOffsets().endMeasure) - 1);
}

void FCMeasureNumberRegion::SetStartNumber(std::int16_t number) {
    // The start number is stored one less than shown: setting 1 writes 0, and GetStartNumber adds
    // the 1 back.
    WriteField(CurrentOffsets().startNumber, static_cast<std::int16_t>(number - 1));
}

std::int16_t FCMeasureNumberRegion::GetStartNumber() {
    return static_cast<std::int16_t>(ReadField(CurrentOffsets().startNumber) + 1);
}

bool FCMeasureNumberRegion::ContainsMeasure(std::int16_t measure) {
    // Both ends count as inside, so a region from 1 to 12 contains measures 1 and 12.
    return GetStartMeasure() <= measure && measure <= GetEndMeasure();
}
