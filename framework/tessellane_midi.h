// Tessellane MIDI expressions: the playback events stored in the cells of the
// score, and the browser that hands a region's events to a handler.
#pragma once

#include <cstdint>

#include "records.h"
#include "tessellane_collections.h"
#include "tessellane_core.h"

// One MIDI event of a cell: a status byte with two data values at a position
// in the measure. Keyed by its cell (staff, measure) and an increment; the
// 10-byte host record lives inside the object, and only a loaded object has a
// data block.
class FCMidiExpression : public __FCCellDetail {
  public:
    static constexpr std::uint32_t kTag = 0x64744D45;  // 'dtME'
    // The status byte of a controller change on the first MIDI channel.
    static constexpr std::uint8_t kControllerStatus = 0xB0;

    explicit FCMidiExpression(std::uint32_t version) : __FCCellDetail(version) {}

    const char* ClassName() override { return "FCMidiExpression"; }
    void DebugDump() override;
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(EDTMidiExpression); }
    void* Allocate() override { return &_record; }
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record of a loaded MIDI expression; the connected cell is
    // not copied.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCMidiExpression() override = default;

    std::int32_t GetPosition() const { return _record.position; }
    // Only a controller change on the first channel counts (0xB1 to 0xBF do not).
    bool IsController() const { return _record.status == kControllerStatus; }
    // The controller and its value; 0 for any other event.
    std::int16_t GetControllerNumber() const { return IsController() ? _record.data1 : 0; }
    std::int16_t GetControllerValue() const { return IsController() ? _record.data2 : 0; }

    const EDTMidiExpression& _GetRecord() const { return _record; }

  private:
    EDTMidiExpression _record{};
};

// Hands every MIDI expression of a region to the handler, cell by cell, those
// whose position lies inside the region. One working expression serves a
// cell and dies with it: a handler that keeps one must clone it. Nothing is
// saved.
class FCBrowserMidiExpressions : public __FCBrowserRegionBase {
  public:
    // Searching is not offered: the answer is always null.
    __FCBase* FindFirst(FCIteratorHandler* handler) override;
    bool RegionIterateCellHandler(FCCell* cell, FCIteratorHandler* handler,
                                  FCMusicRegion* region) override;
};
