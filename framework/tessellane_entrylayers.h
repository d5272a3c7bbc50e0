// Tessellane entry layers: the note entries of one layer of one staff over a
// range of measures, chained in score order across the measures.
#pragma once

#include <cstdint>
#include <vector>

#include "records.h"
#include "tessellane_noteentries.h"

// One entry frame per measure of the range (none where the layer is not
// shown) and one FCNoteEntry per entry record, each entry's previous and next
// running through the whole layer. The layer owns its frames and entries;
// entries never outlive the frames they point into.
class FCNoteEntryLayer : public __FCNoteEntryCollection {
  public:
    // An end measure of -1 stands for the document's last measure.
    FCNoteEntryLayer(std::int16_t layer, std::int16_t staff, std::int16_t startMeasure,
                     std::int16_t endMeasure);
    ~FCNoteEntryLayer() override;

    const char* ClassName() override { return "FCNoteEntryLayer"; }
    void DebugDump() override;

    // (Re)loads the frames of the range and makes the entries; false, with
    // the layer left empty, when a shown frame cannot be loaded.
    bool Load();
    // Writes every loaded frame back; false when any write failed, or when a
    // saved frame whose entries the host numbered could not be reloaded.
    bool Save();
    // A new layer, owned by the caller, holding copies of the entries the
    // document stores for this layer's place, set at the given layer, staff
    // and start measure; empty when they cannot be loaded.
    FCNoteEntryLayer* CreateCloneEntries(std::int16_t layer, std::int16_t staff,
                                         std::int16_t startMeasure);
    // Stores the tuplets that start on the source's entries for this layer's
    // entries, matched by position; false when the counts differ.
    bool CloneTuplets(FCNoteEntryLayer* source);
    // The host's duration of the measure's frame; 0 outside the range or
    // where the layer has no frame.
    std::uint32_t CalcFrameDuration(std::int32_t measure);

    // Loads the target place's frames, fills them with copies of this range's
    // entries, and makes the layer describe the target place.
    bool _LoadRedir(std::int16_t layer, std::int16_t staff, std::int16_t startMeasure);
    // Replaces one of the layer's frames by a fresh copy from the host, moving
    // its entries (with rebuilt notes) onto the copy; answers the frame the
    // layer now holds (the old one when no copy could be had).
    EXTGF2005a* _SilentTGFUpdate(EXTGF2005a* frame);
    // Makes the entries of the loaded frames.
    void _SetupEntries();

    std::int16_t GetLayerIndex() const { return _layer; }
    std::int16_t GetStaff() const { return _staff; }
    std::int16_t GetStartMeasure() const { return _startMeasure; }
    std::int16_t GetEndMeasure() const { return _endMeasure; }
    bool IsShownLayersOnly() const { return _shownLayersOnly; }
    std::int32_t _GetFrameCount() const { return static_cast<std::int32_t>(_frames.size()); }
    // The frame of slot k (measure start + k), or null.
    EXTGF2005a* _GetFrame(std::int32_t slot) const;
    FCNoteEntry* GetEntryAt(std::int32_t index) const {
        return static_cast<FCNoteEntry*>(GetItemAt(index));
    }

  private:
    // Frees all entries, then every frame, and drops the slots.
    void Release();
    // A failed load leaves nothing behind.
    bool FailLoad();
    // Whether the slot of a measure stays empty because the layer is hidden.
    bool SkipsHiddenLayer() const;
    // Takes an entry out of the layer and its chain, and destroys it.
    void DropEntry(std::int32_t index);

    std::int16_t _layer;
    std::int16_t _staff;
    std::int16_t _startMeasure;
    std::int16_t _endMeasure;
    bool _shownLayersOnly = true;
    std::vector<EXTGF2005a*> _frames;
};
