// Tessellane score records over many measures and the page layout: the
// measures of a region gathered in a collection, the browser over every stored
// measure, measure-number regions in the layout of the running host, pages and
// the staff systems' layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessellane_collections.h"
#include "tessellane_core.h"
#include "tessellane_scorerecords.h"

// The measures of a region, each a loaded copy owned by the collection.
class FCMeasures : public __FCCollectionData {
  public:
    const char* ClassName() override { return "FCMeasures"; }
    FCMeasure* CreateElement(std::uint32_t version) override;

    // Replaces the contents with the stored measures from the region's start
    // measure to its end measure, in ascending order; measures that are not
    // stored are left out.
    void LoadRegion(FCMusicRegion* region, std::uint32_t version);

    FCMeasure* GetMeasureAt(std::int32_t index) const;
};

// Walks every stored measure of the document, from measure 1 on, with one
// working measure reloaded in place.
class FCBrowserMeasures : public __FCBrowserNoInciOther {
  public:
    const char* ClassName() override { return "FCBrowserMeasures"; }
    // A new, unloaded measure; the caller owns it.
    FCMeasure* CreateAnObject() override;
};

// A range of measures with a numbering of its own. Hosts before version
// 0x0F000000 store it in 88 bytes, later hosts in 196 with the fields
// elsewhere: the running host version chooses the layout at every call. Both
// areas live in the object; bytes the framework does not name are carried
// unchanged.
class FCMeasureNumberRegion : public __FCNoInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x534F4D4E;  // 'SOMN'
    static constexpr std::uint32_t kFirstVersionWithLongLayout = 0x0F000000;
    static constexpr std::uint32_t kLongLayoutSize = 196;
    static constexpr std::uint32_t kShortLayoutSize = 88;

    explicit FCMeasureNumberRegion(std::uint32_t version) : __FCNoInciOther(version) {}

    const char* ClassName() override { return "FCMeasureNumberRegion"; }
    std::uint32_t Tag() override { return kTag; }
    // The size of the area the record is held in; before the first load, that
    // of the running host's layout. Host calls thus never pass the area's end.
    std::uint32_t DataSize() override;
    // The area of the running host's layout.
    void* Allocate() override;
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record of a loaded region, in the running host's layout.
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCMeasureNumberRegion() override = default;
    // Loads into the area of the running host's layout.
    bool Load(std::uint16_t itemNo) override;

    void SetStartMeasure(std::int16_t measure);
    std::int16_t GetStartMeasure();
    // The last measure of the region (the host keeps the one after it).
    void SetEndMeasure(std::int16_t measure);
    std::int16_t GetEndMeasure();
    // The number shown on the first measure (the host keeps it less one).
    void SetStartNumber(std::int16_t number);
    std::int16_t GetStartNumber();
    bool ContainsMeasure(std::int16_t measure);

  private:
    struct FieldOffsets {
        std::size_t startMeasure;
        std::size_t endMeasure;
        std::size_t startNumber;
    };
    static bool RunningHostHasLongLayout();
    static FieldOffsets CurrentOffsets();
    std::uint8_t* CurrentArea();
    std::int16_t ReadField(std::size_t offset);
    void WriteField(std::size_t offset, std::int16_t value);

    std::uint8_t _longLayout[kLongLayoutSize] = {};
    std::uint8_t _shortLayout[kShortLayoutSize] = {};
};

// One page of the score, keyed by its page number. The framework reads only
// the page's first staff system; since it knows no more of the page record,
// it never writes one.
class FCPage : public __FCNoInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x534F5047;  // 'SOPG'
    static constexpr std::uint32_t kRecordSize = 24;

    explicit FCPage(std::uint32_t version) : __FCNoInciOther(version) {}

    const char* ClassName() override { return "FCPage"; }
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return kRecordSize; }
    void* Allocate() override { return _record; }
    __FCBaseData* CreateObject(std::uint32_t version) override;
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCPage() override = default;
    // A page record is only partly known: writing it back could lose the
    // rest, so these answer false without asking the host.
    bool Save() override { return false; }
    bool SaveNew() override { return false; }

    std::int16_t GetFirstSystem() const;
    // Asks the host to lay out the page again, then reloads the page; answers
    // whether the reload succeeded.
    bool UpdateLayout(bool state);

  private:
    static constexpr std::size_t kFirstSystemOffset = 8;
    std::uint8_t _record[kRecordSize] = {};
};

// The staff systems of the score, as a whole.
class FCStaffSystems : public __FCBase {
  public:
    const char* ClassName() override { return "FCStaffSystems"; }
    // Asks the host to lay out the whole score again, from page 1; answers the
    // host's result.
    std::uint32_t UpdateFullLayout();
};
