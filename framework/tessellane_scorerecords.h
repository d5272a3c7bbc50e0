// Tessellane score records: the key signature of a measure and the measure
// record itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tessellane_core.h"

// The key of one measure as the host encodes it in one 16-bit key value: the
// high byte is the mode (0 major, 1 minor), the low byte, read as a signed
// 8-bit number, counts sharps (positive) or flats (negative). Values of 512 and
// above are keys the framework does not interpret; every calculation on them
// answers -1. A key signature is owned by its measure and is never loaded from
// or saved to the host by itself.
class FCKeySignature final : public __FCBaseData {
  public:
    explicit FCKeySignature(std::uint32_t version) : __FCBaseData(version) {}

    const char* ClassName() override { return "FCKeySignature"; }
    // The key value is not a host record: there is no tag.
    std::uint32_t Tag() override { return 0; }
    std::uint32_t DataSize() override { return sizeof _keyValue; }
    void* Allocate() override { return &_keyValue; }
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the key value of another key signature (other classes are ignored).
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCKeySignature() override = default;
    // A key signature has no record of its own to write, step to or enumerate:
    // these answer false without asking the host.
    bool Save() override { return false; }
    bool LoadFirst() override { return false; }
    bool LoadNext() override { return false; }

    std::uint16_t GetKeyValue() const { return _keyValue; }
    void SetKeyValue(std::uint16_t keyValue) { _keyValue = keyValue; }

    // Whether the key is a major or minor key with sharps or flats (below 512).
    bool IsStandard() const { return _keyValue < 512; }
    // Sharps of the key; 0 for a key with flats, -1 for a non-standard key.
    std::int16_t CalcSharps() const {
        if (!IsStandard()) return kNotDeterminable;
        return static_cast<std::int16_t>(SignedAccidentals() > 0 ? SignedAccidentals() : 0);
    }
    // Flats of the key; 0 for a key with sharps, -1 for a non-standard key.
    std::int16_t CalcFlats() const {
        if (!IsStandard()) return kNotDeterminable;
        return static_cast<std::int16_t>(SignedAccidentals() < 0 ? -SignedAccidentals() : 0);
    }
    // The tonic's letter counted from A (A 0 ... G 6), whatever its sharp or
    // flat; -1 for a non-standard key.
    std::int16_t CalcScaleRootIndex() const;

  private:
    // What every calculation answers for a non-standard key.
    static constexpr std::int16_t kNotDeterminable = -1;
    // The low byte of the key value, read as a signed count: sharps above 0,
    // minus the flats below.
    int SignedAccidentals() const { return static_cast<std::int8_t>(_keyValue & 0xFF); }

    std::uint16_t _keyValue = 0;
};

// The settings of one measure of the score, keyed by the measure number: its
// key, whether key and time signatures are shown, its barlines, how notes are
// positioned in it and whether full staff names are shown. The 26-byte host
// record lives inside the object.
class FCMeasure final : public __FCNoInciOther {
  public:
    // How a key or time signature is shown. The host keeps each state in its
    // own bit: state 1 in the me-flags word, state 2 in the aux-flags word.
    enum DISPLAY_STATES : std::int32_t {
        DISPLAYSTATE_BITS_CLEAR = 0,
        DISPLAYSTATE_ME_BIT = 1,
        DISPLAYSTATE_AUX_BIT = 2,
    };
    // The host's barline styles, stored as the same number.
    enum BARLINE_STYLES : std::int32_t {
        BARLINE_STYLE_0 = 0,
        BARLINE_STYLE_1,
        BARLINE_STYLE_2,
        BARLINE_STYLE_3,
        BARLINE_STYLE_4,
        BARLINE_STYLE_5,
        BARLINE_STYLE_6,
    };
    // How notes are positioned in the measure.
    enum POSITIONING_MODES : std::int32_t {
        POSITIONING_MODE_0 = 0,  // stored as positioning code 4
        POSITIONING_MODE_1 = 1,  // stored as positioning code 0
        POSITIONING_MODE_2 = 2,  // stored as positioning code 6
    };

    static constexpr std::uint32_t kTag = 0x534F4D53;  // 'SOMS'

    explicit FCMeasure(std::uint32_t version);

    const char* ClassName() override { return "FCMeasure"; }
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return sizeof(Record); }
    void* Allocate() override { return &_record; }
    // A new measure with no key signature object and nothing loaded.
    __FCBaseData* CreateObject(std::uint32_t version) override;
    // Copies the record of a loaded measure; the key signature object is not
    // copied (the clone makes its own when asked).
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCMeasure() override = default;
    // The measure's record, loaded into the object itself: the steps of
    // LoadDataBlock with the tag, size and block this class always has.
    bool Load(std::uint16_t itemNo) override {
        _dataid.other.cmper = itemNo;
        _dataid.other.inci = 0;
        _dataBlock = &_record;
        return _LoadBlock(kTag, sizeof(Record));
    }

    // Set (true) or clear (false) the mask's bits of one flag word, through
    // the data block: a measure without one (never loaded or cloned) is left
    // as it is.
    void _SetAuxFlag(std::uint16_t mask, bool state);
    void _SetMeFlag(std::uint16_t mask, bool state);
    void _SetNewFlag(std::uint16_t mask, bool state);

    // Out-of-range states, styles and modes change nothing.
    void SetKeySignatureDisplay(DISPLAY_STATES state);
    DISPLAY_STATES GetKeySignatureDisplay() const;
    void SetTimeSignatureDisplay(DISPLAY_STATES state);
    DISPLAY_STATES GetTimeSignatureDisplay() const;

    // The barline field value of a style; false (and 0) for an unknown style.
    bool _GetBarlineMask(BARLINE_STYLES style, std::uint16_t& mask) const;
    // Right barline.
    void SetBarline(BARLINE_STYLES style);
    BARLINE_STYLES GetBarline() const;
    void SetLeftBarline(BARLINE_STYLES style);
    BARLINE_STYLES GetLeftBarline() const;

    // Full staff names exist only from host version 0x10000000 on: under an
    // older running host the setter changes nothing and the getter is false.
    void SetShowFullNames(bool show);
    bool GetShowFullNames() const;

    void SetPositioningNotesMode(POSITIONING_MODES mode);
    POSITIONING_MODES GetPositioningNotesMode() const;

    // Beat charts are not supported: always null.
    __FCBaseData* CreateBeatChart(bool);

    // The measure's key, owned by the measure and refreshed from the record on
    // every call; null when no record is loaded.
    FCKeySignature* GetKeySignature() {
        if (GetLoadedSize() <= 0) return nullptr;
        _keySignature.SetKeyValue(static_cast<std::uint16_t>(_record.key));
        return &_keySignature;
    }

  private:
    // The host's measure record: 13 little-endian 16-bit words; words not named
    // are carried unchanged.
    struct Record {
        std::uint16_t word0;
        std::int16_t key;
        std::uint16_t words2to3[2];
        std::uint16_t auxFlags;
        std::uint16_t meFlags;
        std::uint16_t words6to7[2];
        std::uint16_t newFlags;
        std::uint16_t words9to12[4];
    };
    static_assert(sizeof(Record) == 26);
    static_assert(offsetof(Record, key) == 2);
    static_assert(offsetof(Record, auxFlags) == 8);
    static_assert(offsetof(Record, meFlags) == 10);
    static_assert(offsetof(Record, newFlags) == 16);

    // The record behind the data block, or null when there is none yet.
    Record* _RecordThroughDataBlock();
    void _SetSignatureDisplay(DISPLAY_STATES state, std::uint16_t auxBit, std::uint16_t meBit);
    DISPLAY_STATES _GetSignatureDisplay(std::uint16_t auxBit, std::uint16_t meBit) const;

    // The key signature lives inside the measure (no heap block per measure);
    // it is handed out only once asked for and a record is loaded.
    FCKeySignature _keySignature;
    Record _record{};
};
