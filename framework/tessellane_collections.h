// Tessellane collections and browsing: the owning collection, the callback
// protocol every walk uses, and the cell (one measure on one staff).
#pragma once

#include <cstdint>
#include <memory>

#include "records.h"
#include "tessellane_core.h"
#include "tessellane_entrydetail.h"

class FCIteratorHandler;
class FCNoteEntry;

// Everything that can be walked with an iterator handler: collections and
// browsers.
class __FCIteratorBase : public __FCBase {
  public:
    const char* ClassName() override { return "__FCIteratorBase"; }
    // Hands each item to the handler's Iterate; answers how many answered true.
    virtual std::int32_t ForEach(FCIteratorHandler* handler) = 0;
    // The first item the handler's Match accepts, or null.
    virtual __FCBase* FindFirst(FCIteratorHandler* handler) = 0;
};

// An owning, growable array of framework objects. Every element it holds is
// destroyed with the collection (or by a reload); DeleteItemAt is the one way
// to take an element out alive.
class __FCCollection : public __FCIteratorBase {
  public:
    __FCCollection() = default;
    // A collection owns its elements, so copying one would destroy them twice.
    __FCCollection(const __FCCollection&) = delete;
    __FCCollection& operator=(const __FCCollection&) = delete;

    const char* ClassName() override { return "__FCCollection"; }
    void DebugDump() override;
    std::int32_t ForEach(FCIteratorHandler* handler) override;
    __FCBase* FindFirst(FCIteratorHandler* handler) override;
    ~__FCCollection() override;
    // As ForEach, with IterateIndex and the element's index.
    virtual std::int32_t ForEachIndex(FCIteratorHandler* handler);

    std::int32_t GetCount() const { return _elementCount; }
    // Takes ownership of the element (null is stored as well).
    void Add(__FCBase* element) {
        if (_elementCount >= _capacity) _RequireElement(1);
        _elements[_elementCount++] = element;
    }
    // The element at the index, or null outside 0 .. count - 1.
    __FCBase* GetItemAt(std::int32_t index) const {
        return index < 0 || index >= _elementCount ? nullptr : _elements[index];
    }
    bool ElementExists(const __FCBase* element) const;
    // Takes the element out without destroying it; the caller then owns it.
    bool DeleteItemAt(std::int32_t index);
    // As ForEach, from the start index on.
    std::int32_t ToEndFrom(std::int32_t startIndex, FCIteratorHandler* handler);
    // Orders the elements ascending by the handler's Compare.
    void Sort(FCIteratorHandler* handler);

    // Makes room for that many further elements, growing in steps of ten.
    void _RequireElement(std::int32_t further);
    // Destroys every element below the count and nulls its slot; the count
    // stays as it is (the caller resets it).
    void _FreeElements();

    std::int32_t _GetCapacity() const { return _capacity; }

  protected:
    // Destroys all elements and empties the collection, as a reload does.
    void _ClearElements() {
        if (_elementCount > 0) _FreeElements();
        _elementCount = 0;
    }

  private:
    enum class WalkCall { kIterate, kIterateIndex };
    std::int32_t _Walk(std::int32_t startIndex, FCIteratorHandler* handler, WalkCall call);

    // The first ten slots live inside the collection: most collections (the
    // notes of an entry) never need a block of their own.
    static constexpr std::int32_t kInlineSlots = 10;
    bool _HasOwnBlock() const { return _elements != nullptr && _elements != _inlineElements; }

    std::int32_t _elementCount = 0;
    std::int32_t _capacity = 0;
    __FCBase** _elements = nullptr;
    __FCBase* _inlineElements[kInlineSlots];
};

// The callback a walk hands its items to. A derived handler replaces the
// operations it needs; the defaults go on with every item and match none.
class FCIteratorHandler : public __FCBase {
  public:
    explicit FCIteratorHandler(bool saveFlag = false) : _saveFlag(saveFlag) {}

    const char* ClassName() override { return "FCIteratorHandler"; }
    // True to go on, false to stop the walk.
    virtual bool Iterate(__FCBase* element);
    virtual bool IterateIndex(__FCBase* element, std::int32_t index);
    // True if this is the element sought.
    virtual bool Match(__FCBase* element);
    // Above 0 if the first element belongs after the second.
    virtual std::int32_t Compare(__FCBase* first, __FCBase* second);
    // Brackets of the data-record browsers' walks.
    virtual bool PreProcess();
    virtual bool PreProcessIfExist();
    virtual void PostProcess();
    virtual void PostProcessIfExist();

    // When set, the note-entry browser saves each cell after the handler saw it.
    bool GetSaveFlag() const { return _saveFlag; }
    void SetSaveFlag(bool saveFlag) { _saveFlag = saveFlag; }

  private:
    bool _saveFlag;
};

// One measure on one staff (a staff number, not a slot).
class FCCell : public __FCBase {
  public:
    FCCell(std::int32_t measure, std::int32_t staff) : _measure(measure), _staff(staff) {}

    const char* ClassName() override { return "FCCell"; }

    std::int32_t GetMeasure() const { return _measure; }
    std::int32_t GetStaff() const { return _staff; }

  private:
    std::int32_t _measure;
    std::int32_t _staff;
};

// A rectangle of the score as the host describes it: a range of measures,
// with a start position in the first and an end position in the last, over a
// range of staff slots; together with the document it belongs to. The slots
// become staff numbers through the host, and staves count as inside by
// number, not by slot.
class FCMusicRegion : public __FCBase {
  public:
    // The document number of a region made without a host record: it belongs
    // to no document until SetEnigmaRegion or SetFullDocument fills it.
    static constexpr std::int16_t kNoDocument = -1;

    // Copies the host's record when there is one; otherwise every field is 0.
    explicit FCMusicRegion(const EREGION* region = nullptr);

    const char* ClassName() override { return "FCMusicRegion"; }
    void DebugDump() override;

    // Copies the record's 20 bytes; the region belongs to the current document.
    void SetEnigmaRegion(const EREGION* region);
    // The region covering the whole current document.
    void SetFullDocument();

    bool IsMeasureIncluded(std::int16_t measure);
    bool IsStaffIncluded(std::int16_t staff);
    bool IsCellPosWithin(FCCell* cell, std::int32_t position);
    // True unless the region runs from the start of its first measure to the
    // end of its last.
    bool IsPartial();
    bool IsCurrentDocument();

    // The staff numbers of the top and bottom slots, as the host gives them.
    std::int16_t CalcStartStaff();
    std::int16_t CalcEndStaff();

    const EREGION* _GetEnigmaRegion() const { return &_region; }
    std::int16_t GetStartMeasure() const { return _region.startMeasure; }
    std::int16_t GetEndMeasure() const { return _region.endMeasure; }
    std::int32_t GetStartMeasurePos() const { return _region.startPosition; }
    std::int32_t GetEndMeasurePos() const { return _region.endPosition; }
    std::int16_t GetStartSlot() const { return _region.startSlot; }
    std::int16_t GetEndSlot() const { return _region.endSlot; }
    std::uint16_t GetInstrumentList() const { return _region.startInstrumentList; }
    std::uint16_t GetEndInstrumentList() const { return _region.endInstrumentList; }
    std::int16_t GetDocumentNumber() const { return _document; }

  private:
    EREGION _region{};
    std::int16_t _document = kNoDocument;
};

// The cells of a region, one for every measure and slot, measure-major. The
// collection owns its cells.
class FCCells : public __FCCollection {
  public:
    const char* ClassName() override { return "FCCells"; }

    // Replaces the cells by those of the region.
    void ApplyRegion(FCMusicRegion* region);
    // ForEach restricted to the cells of one measure, or of one staff.
    std::int32_t ForEachAtMeasure(std::int32_t measure, FCIteratorHandler* handler);
    std::int32_t ForEachAtStaff(std::int32_t staff, FCIteratorHandler* handler);

    FCCell* GetCellAt(std::int32_t index) { return static_cast<FCCell*>(GetItemAt(index)); }
};

// The base of the browsers: walks over items stored in the document, handed
// one at a time to a handler without gathering them into a collection.
// Browsers hold no state; every object a walk makes dies with the walk,
// except what FindFirst or LoadAnElement hands to the caller.
class __FCBrowserBase : public __FCIteratorBase {
  public:
    const char* ClassName() override { return "__FCBrowserBase"; }
};

// Walks every record of one record class with one working object, reloaded
// in place from its LoadFirst through its LoadNext, and brackets the walk
// with the handler's preparation and completion calls.
class __FCBrowserBaseData : public __FCBrowserBase {
  public:
    const char* ClassName() override { return "__FCBrowserBaseData"; }
    // Answers how many Iterate calls answered true.
    std::int32_t ForEach(FCIteratorHandler* handler) override;
    // The first record the handler's Match accepts, loaded; the caller owns it.
    __FCBase* FindFirst(FCIteratorHandler* handler) override;
    // A new, unloaded object of the browsed class; the caller owns it.
    virtual __FCBaseData* CreateAnObject() = 0;
};

// A data-record browser over records keyed by one item number.
class __FCBrowserNoInciOther : public __FCBrowserBaseData {
  public:
    const char* ClassName() override { return "__FCBrowserNoInciOther"; }
    __FCNoInciOther* CreateAnObject() override = 0;

    // The item loaded, owned by the caller; null when it is not stored.
    __FCBaseData* LoadAnElement(std::uint16_t itemNo);
    // Hands the items from that number to the last to Iterate (no
    // preparation or completion calls); answers the number of true answers.
    std::int32_t ToEndFrom(std::uint16_t itemNo, FCIteratorHandler* handler);
    // The number of items from item 0 on (0 when item 0 is not stored).
    std::int32_t GetCount();
};

// A collection that fills itself from the open document: a working element of
// the record class walks the stored records and a clone of it is added for
// each record found. A concrete collection supplies only CreateElement.
class __FCCollectionData : public __FCCollection {
  public:
    const char* ClassName() override { return "__FCCollectionData"; }
    // A new, empty element of the collection's record class, made with the
    // version value its host calls pass; the caller owns it.
    virtual __FCBaseData* CreateElement(std::uint32_t version) = 0;
    // Replaces the contents with every stored record of the kind, in the
    // host's order.
    virtual void LoadAll(std::uint32_t version);

    // Given to the working element as its custom tag before every walk; only
    // record classes that honour a custom tag load by it.
    std::uint32_t GetElementTag() const { return _elementTag; }
    void SetElementTag(std::uint32_t tag) { _elementTag = tag; }

  protected:
    // The common start of every load, once the old elements are destroyed:
    // takes the new working element and gives it the element tag. The load
    // alone owns it; it never enters the collection.
    template <class Record>
    std::unique_ptr<Record> _TakeWorkingElement(Record* element) {
        if (element != nullptr) element->SetCustomTag(_elementTag);
        return std::unique_ptr<Record>(element);
    }
    // Adds a clone of the record the working element holds.
    void _AddCloneOf(__FCBaseData& working);

  private:
    std::uint32_t _elementTag = 0;
};

// The increments 0, 1, 2 ... of one item of a kind keyed by item and increment.
class __FCCollectionInciOther : public __FCCollectionData {
  public:
    const char* ClassName() override { return "__FCCollectionInciOther"; }
    __FCInciOther* CreateElement(std::uint32_t version) override = 0;
    // Replaces the contents with the item's increments from 0 up to the first
    // one not stored: a gap ends the walk.
    virtual void LoadAllForItem(std::uint16_t cmper, std::uint32_t version);
};

// The detail records of one note entry, in increment order, and their removal
// from the document with the entry's increments kept gapless.
class __FCCollectionEntryDetail : public __FCCollectionData {
  public:
    // The note entry is not owned and may be null.
    explicit __FCCollectionEntryDetail(FCNoteEntry* noteEntry) : _noteEntry(noteEntry) {}

    const char* ClassName() override { return "__FCCollectionEntryDetail"; }
    __FCEntryDetail* CreateElement(std::uint32_t version) override = 0;
    // Replaces the contents with every detail of the note entry; without a
    // note entry the contents stay as they are, and an entry the host has not
    // numbered has none.
    void LoadAll(std::uint32_t version) override;

    // Deletes the element's record from the document and destroys the
    // element; the later details of its entry move one increment down, as the
    // host moves their records. Answers whether elements remain; false, with
    // nothing changed, when there is no such element or the host keeps the
    // record.
    bool DestroyItemAt(std::int32_t index);

    FCNoteEntry* GetNoteEntry() const { return _noteEntry; }

  private:
    FCNoteEntry* _noteEntry;
};

// Walks a region cell by cell, measure-major: every staff number from the
// top slot's to the bottom slot's in one measure, then the next measure.
// The concrete browser hands each cell's items to the handler.
class __FCBrowserRegionBase : public __FCBrowserBase {
  public:
    // The walk over the whole document.
    std::int32_t ForEach(FCIteratorHandler* handler) override;
    // Answers the number of cells whose handling went on; the cell where the
    // handler stopped is not counted.
    std::int32_t ForEachInRegion(FCIteratorHandler* handler, FCMusicRegion* region);
    // Hands the cell's items inside the region to the handler; false when the
    // handler asked to stop.
    virtual bool RegionIterateCellHandler(FCCell* cell, FCIteratorHandler* handler,
                                          FCMusicRegion* region) = 0;
};

// Hands every note entry of a region to the handler, cell by cell and layer
// by layer. After each entry its notes are packed back into its record; a
// cell is saved after the handler saw it when the handler's save flag is set.
class FCBrowserNoteEntries : public __FCBrowserRegionBase {
  public:
    // Searching is not offered: the answer is always null.
    __FCBase* FindFirst(FCIteratorHandler* handler) override;
    bool RegionIterateCellHandler(FCCell* cell, FCIteratorHandler* handler,
                                  FCMusicRegion* region) override;
};
