// Record version mapping: the data-record wrappers (load, save, create and the
// stepping calls) correct the version argument to the host version whose
// layout has the record's size, emulate the preferences the host keeps in
// small other records, and give three record kinds a fallback when the host
// cannot load them.
#include <algorithm>
#include <array>
#include <cstring>

#include "hostbind.h"
#include "hostbind_detail.h"
#include "preference_maps.h"

namespace {

enum class Rule { kRaiseTo, kSetTo, kLowerTo, kWarnAndSet };

// One version correction: for this tag and size, how the version changes.
struct VersionRule {
    std::uint32_t tag;
    std::int32_t size;
    Rule rule;
    std::uint32_t limit;   // kRaiseTo/kWarnAndSet: applies at or below; kLowerTo: above
    std::uint32_t result;  // the version that replaces it
    const char* warning;   // kWarnAndSet only
};

constexpr std::uint32_t kSOMS = RecordTag("SOMS");
constexpr std::uint32_t kSOSS = RecordTag("SOSS");
constexpr std::uint32_t kSOSSOld = 0x4F025353;
constexpr std::uint32_t kSOIS = RecordTag("SOIS");
constexpr std::uint32_t kSOTX = RecordTag("SOTX");
constexpr std::uint32_t kSDGF = RecordTag("SDGF");
constexpr std::uint32_t kotDO = RecordTag("otDO");

constexpr const char* kWarningTextBlock =
    "Warning to plug-in developer: EDTTextBlock2004 used with wrong version parameter";
constexpr const char* kWarningGfhold =
    "Warning to plug-in developer: EDTGfhold2004 used with wrong version parameter";
constexpr const char* kWarningShapeExpression =
    "Warning to plug-in developer: EDTShapeExpression2004 used with wrong version parameter";

constexpr std::array kVersionRules{
    VersionRule{kSOMS, 26, Rule::kRaiseTo, 0x09FFFFFF, 0x0A000000, nullptr},
    VersionRule{kSOMS, 24, Rule::kSetTo, 0, 0x09000000, nullptr},
    VersionRule{kSOSS, 28, Rule::kRaiseTo, 0x09FFFFFF, 0x0A000000, nullptr},
    VersionRule{kSOSSOld, 28, Rule::kRaiseTo, 0x09FFFFFF, 0x0A000000, nullptr},
    VersionRule{kSOSS, 24, Rule::kRaiseTo, 0x05FFFFFF, 0x06000000, nullptr},
    VersionRule{kSOSSOld, 24, Rule::kRaiseTo, 0x05FFFFFF, 0x06000000, nullptr},
    VersionRule{kSOSS, 22, Rule::kSetTo, 0, 0x05000000, nullptr},
    VersionRule{kSOSSOld, 22, Rule::kSetTo, 0, 0x05000000, nullptr},
    VersionRule{kSOIS, 66, Rule::kSetTo, 0, 0x05000000, nullptr},
    VersionRule{kSOIS, 102, Rule::kSetTo, 0, 0x08000000, nullptr},
    VersionRule{kSOTX, 48, Rule::kLowerTo, 0x08000000, 0x08000000, nullptr},
    VersionRule{kSOTX, 26, Rule::kWarnAndSet, 0x08FFFFFF, 0x09000000, kWarningTextBlock},
    VersionRule{kSDGF, 12, Rule::kLowerTo, 0x08000000, 0x08000000, nullptr},
    VersionRule{kSDGF, 10, Rule::kWarnAndSet, 0x08FFFFFF, 0x09000000, kWarningGfhold},
    VersionRule{kotDO, 12, Rule::kLowerTo, 0x08000000, 0x08000000, nullptr},
    VersionRule{kotDO, 34, Rule::kWarnAndSet, 0x08FFFFFF, 0x09000000, kWarningShapeExpression},
};

}  // namespace

namespace {

constexpr std::uint32_t kSOSD = RecordTag("SOSD");
constexpr std::uint32_t kotSD = RecordTag("otSD");

// Loads the host clears before asking for them: a failed load still counts
// when the host has left something in the cleared bytes.
struct ClearedLoad {
    std::uint32_t tag;
    std::int32_t clearedBytes;
};
constexpr std::uint32_t kClearedLoadA = 0x4F044958;
constexpr std::uint32_t kClearedLoadB = 0x4F096649;
constexpr std::array kClearedLoads{ClearedLoad{kClearedLoadA, 48}, ClearedLoad{kClearedLoadB, 108}};

// What the data-record wrappers do with a tag beyond forwarding the call,
// answered by one switch: nearly every call is of a tag that is only
// forwarded, and it pays for no walk of the tables.
enum class TagKind {
    kForwarded,    // no version rule, no clearing, fallback or emulation
    kVersioned,    // kVersionRules names the tag
    kSpecialLoad,  // a load cleared first, with a fallback, or an emulated preference
};

constexpr TagKind KindOf(std::uint32_t tag) {
    switch (tag) {
        case kSOMS:
        case kSOSS:
        case kSOSSOld:
        case kSOIS:
        case kSOTX:
        case kSDGF:
        case kotDO:
            return TagKind::kVersioned;
        case kSOSD:
        case kClearedLoadA:
        case kClearedLoadB:
            return TagKind::kSpecialLoad;
        default:
            return IsPreferenceTag(tag) ? TagKind::kSpecialLoad : TagKind::kForwarded;
    }
}

// The switch must agree with the tables: every rule's tag is versioned, and
// no special load has a version rule (so the special loads never adjust it).
constexpr bool KindsAgreeWithTheTables() {
    for (const VersionRule& r : kVersionRules) {
        if (KindOf(r.tag) != TagKind::kVersioned || IsPreferenceTag(r.tag)) return false;
    }
    for (const ClearedLoad& load : kClearedLoads) {
        if (KindOf(load.tag) != TagKind::kSpecialLoad) return false;
    }
    return KindOf(kSOSD) == TagKind::kSpecialLoad;
}
static_assert(KindsAgreeWithTheTables(), "a tag of the version or load tables is misfiled");

// The rule of the tag and size; null when none applies. A tag without rules
// walks the table for nothing: the callers that do not know the tag's kind
// ask AdjustVersion.
constexpr const VersionRule* RuleFor(std::uint32_t tag, std::int32_t size) {
    if (size == 0) return nullptr;
    for (const VersionRule& r : kVersionRules) {
        if (r.tag == tag && r.size == size) return &r;
    }
    return nullptr;
}

// Whether the rule takes the version for a wrong one that the plug-in
// developer is warned of.
constexpr bool Warns(const VersionRule& r, std::uint32_t version) {
    return r.rule == Rule::kWarnAndSet && version <= r.limit;
}

// The version after the rule.
constexpr std::uint32_t VersionAfter(const VersionRule& r, std::uint32_t version) {
    switch (r.rule) {
        case Rule::kRaiseTo:
        case Rule::kWarnAndSet:
            return version <= r.limit ? r.result : version;
        case Rule::kSetTo:
            return r.result;
        case Rule::kLowerTo:
            return version > r.limit ? r.result : version;
    }
    return version;
}

// The rules of the tag and size applied to the version; the warning of a
// wrong version goes to the host's alert box.
inline void ApplyVersionRules(std::uint32_t tag, std::int32_t size, std::uint32_t& version) {
    const VersionRule* r = RuleFor(tag, size);
    if (r == nullptr) return;
    if (Warns(*r, version)) FX_AlertMessage(nullptr, 0, 0, r->warning, kTessellaneVersion);
    version = VersionAfter(*r, version);
}

// The version rules for a tag of any kind.
inline void AdjustVersion(std::uint32_t tag, std::int32_t size, std::uint32_t& version) {
    if (KindOf(tag) == TagKind::kVersioned) ApplyVersionRules(tag, size, version);
}
}  // namespace

void HandleEnigmaVersion(const std::uint32_t& tag, std::int32_t size, std::uint32_t& version) {
    AdjustVersion(tag, size, version);
}

namespace {

using hostbind::detail::Bind_FX_LoadEData;
using hostbind::detail::Bind_FX_SaveEData;
using hostbind::detail::Raw_FX_CreateEData;
using hostbind::detail::Raw_FX_LoadEData;
using hostbind::detail::Raw_FX_NextEData;
using hostbind::detail::Raw_FX_PreviousEData;
using hostbind::detail::Raw_FX_SaveEData;

constexpr std::int32_t kEmptySOSDSize = 66;

using OtherRecord = std::array<std::uint16_t, kOtherRecordWords>;
static_assert(sizeof(OtherRecord) == kOtherRecordSize);

std::int32_t SizeAt(const std::int32_t* size) {
    return size != nullptr ? *size : 0;
}

std::int32_t ClearedBytesFor(std::uint32_t tag) {
    for (const ClearedLoad& load : kClearedLoads) {
        if (load.tag == tag) return load.clearedBytes;
    }
    return 0;
}

EDataID OtherRecordID(std::uint16_t item, std::int16_t inci) {
    EDataID id{};
    id.other.cmper = item;
    id.other.inci = inci;
    return id;
}

EDataID OtherRecordID(const PREFERENCE_LOCATION_MAPRECORD& entry) {
    return OtherRecordID(entry.item == 0 ? kPreferenceItem : static_cast<std::uint16_t>(entry.item),
                         entry.inci);
}

// Loads one 12-byte other record through the wrapper. A record the host
// cannot give reads as zeros, so no field ever shows another record's data.
OtherRecord LoadOtherRecord(std::uint32_t tag, EDataID& id) {
    OtherRecord record{};
    std::int32_t size = kOtherRecordSize;
    if (FX_LoadEData(tag, &id, record.data(), &size, kTessellaneVersion) == 0) record.fill(0);
    return record;
}

// Walks a structure table one other record at a time: for the first entry not
// yet done, loads its record once and hands it to `handle` with that entry and
// every later entry of the same record, marking each done. When `handle`
// reports a change, the record is saved back once.
template <typename Handle>
void ForEachOtherRecord(PREFERENCE_LOCATION_MAPRECORD* table, std::int32_t count, Handle handle) {
    for (std::int32_t i = 0; i < count; ++i) table[i].done = 0;
    for (std::int32_t first = 0; first < count; ++first) {
        if (table[first].done != 0) continue;
        const std::uint32_t tag = OtherRecordTag(table[first]);
        EDataID id = OtherRecordID(table[first]);
        OtherRecord record = LoadOtherRecord(tag, id);
        bool changed = false;
        for (std::int32_t i = first; i < count; ++i) {
            if (table[i].done != 0 || !SameOtherRecord(table[i], table[first])) continue;
            changed = handle(table[i], record) || changed;
            table[i].done = 1;
        }
        if (changed) FX_SaveEData(tag, &id, record.data(), kOtherRecordSize, kTessellaneVersion);
    }
}

// Structure to record for one field: answers whether a word changed.
bool ScatterField(const std::uint8_t* structure, const PREFERENCE_LOCATION_MAPRECORD& field,
                  OtherRecord& record) {
    const std::size_t word = static_cast<std::size_t>(field.wordIndex);
    OtherRecord updated = record;
    if (field.size == 4) {
        std::uint32_t value = 0;
        std::memcpy(&value, structure + field.offset, sizeof value);
        makePrefsTwobytes(value, updated[word], updated[word + 1], field.conversion);
    } else {
        std::uint16_t value = 0;
        std::memcpy(&value, structure + field.offset, sizeof value);
        updated[word] = PrefsWordFromField(value, field.conversion);
    }
    const bool changed = updated != record;
    record = updated;
    return changed;
}

// Record to structure for one field.
void GatherField(const OtherRecord& record, const PREFERENCE_LOCATION_MAPRECORD& field,
                 std::uint8_t* structure) {
    const std::size_t word = static_cast<std::size_t>(field.wordIndex);
    if (field.size == 4) {
        const std::uint32_t value =
            makePrefsFourbyte(record[word], record[word + 1], field.conversion);
        std::memcpy(structure + field.offset, &value, sizeof value);
    } else {
        const std::uint16_t value = PrefsFieldFromWord(record[word], field.conversion);
        std::memcpy(structure + field.offset, &value, sizeof value);
    }
}

// A structure preference is read whole from the caller's buffer, and written
// whole into it: a buffer smaller than the structure is refused rather than
// overrun.
std::int16_t LoadPreferenceStructure(PREFERENCE_LOCATION_MAPRECORD* table, std::int32_t count,
                                     void* buffer, std::int32_t* size) {
    const std::int32_t structureSize = PreferenceStructureSize(table, count);
    if (buffer == nullptr) {
        if (size != nullptr) *size = structureSize;
        return 1;
    }
    if (SizeAt(size) < structureSize) return 0;
    *size = structureSize;
    auto* structure = static_cast<std::uint8_t*>(buffer);
    ForEachOtherRecord(table, count, [structure](const auto& field, OtherRecord& record) {
        GatherField(record, field, structure);
        return false;
    });
    return 1;
}

std::int16_t SavePreferenceStructure(PREFERENCE_LOCATION_MAPRECORD* table, std::int32_t count,
                                     const void* buffer, std::int32_t size) {
    if (buffer == nullptr || size < PreferenceStructureSize(table, count)) return 0;
    const auto* structure = static_cast<const std::uint8_t*>(buffer);
    ForEachOtherRecord(table, count, [structure](const auto& field, OtherRecord& record) {
        return ScatterField(structure, field, record);
    });
    return 1;
}

std::int16_t LoadWholeRecordPreference(std::uint32_t recordTag, std::int32_t count,
                                       std::int16_t firstInci, void* buffer, std::int32_t* size) {
    const std::int32_t total = kOtherRecordSize * count;
    if (buffer == nullptr) {
        if (size != nullptr) *size = total;
        return 1;
    }
    if (SizeAt(size) < total) return 0;
    auto* records = static_cast<std::uint8_t*>(buffer);
    for (std::int32_t i = 0; i < count; ++i) {
        EDataID id = OtherRecordID(kPreferenceItem, static_cast<std::int16_t>(firstInci + i));
        const OtherRecord record = LoadOtherRecord(recordTag, id);
        std::memcpy(records + kOtherRecordSize * i, record.data(), kOtherRecordSize);
    }
    *size = total;
    return 1;
}

std::int16_t SaveWholeRecordPreference(std::uint32_t recordTag, std::int32_t count,
                                       std::int16_t firstInci, const void* buffer,
                                       std::int32_t size) {
    if (buffer == nullptr || size < kOtherRecordSize * count) return 0;
    const auto* records = static_cast<const std::uint8_t*>(buffer);
    for (std::int32_t i = 0; i < count; ++i) {
        EDataID id = OtherRecordID(kPreferenceItem, static_cast<std::int16_t>(firstInci + i));
        FX_SaveEData(recordTag, &id, records + kOtherRecordSize * i, kOtherRecordSize,
                     kTessellaneVersion);
    }
    return 1;
}

// SOSD the host cannot load: when its otSD record exists, the caller gets an
// empty record instead.
std::int16_t LoadEmptySOSD(const EDataID* dataID, void* buffer, std::int32_t* size) {
    if (dataID == nullptr) return 0;
    EDataID otherID = *dataID;
    otherID.other.inci = 0;
    OtherRecord record{};
    std::int32_t recordSize = kOtherRecordSize;
    if (FX_LoadEData(kotSD, &otherID, record.data(), &recordSize, kTessellaneVersion) == 0) {
        return 0;
    }
    if (buffer != nullptr) {
        std::memset(buffer, 0,
                    static_cast<std::size_t>(std::clamp(SizeAt(size), 0, kEmptySOSDSize)));
    } else if (size != nullptr) {
        *size = kEmptySOSDSize;
    }
    return 1;
}

// The item number that selects a preference: the data ID's first word, signed.
// Without a data ID nothing is emulated.
bool PreferenceItem(const EDataID* dataID, std::int16_t& item) {
    if (dataID == nullptr) return false;
    item = static_cast<std::int16_t>(dataID->other.cmper);
    return true;
}

}  // namespace

namespace {

// The loads of the tags that are cleared first, have a fallback or are
// emulated preferences; kept out of line, so that the plain loads stay lean.
// No version rule names these tags: the version goes to the host unchanged.
[[gnu::noinline]] std::int16_t LoadSpecialRecord(std::uint32_t tag, EDataID* dataID, void* buffer,
                                                 std::int32_t* size, std::uint32_t version) {
    Bind_FX_LoadEData();
    const auto askHost = [&] { return Raw_FX_LoadEData(tag, dataID, buffer, size, version); };

    if (const std::int32_t cleared = ClearedBytesFor(tag); cleared > 0 && buffer != nullptr) {
        // Cleared within the caller's buffer only.
        const auto bytes = static_cast<std::size_t>(std::clamp(SizeAt(size), 0, cleared));
        auto* begin = static_cast<std::uint8_t*>(buffer);
        std::memset(begin, 0, bytes);
        if (askHost() == 0) {
            return std::any_of(begin, begin + bytes, [](std::uint8_t b) { return b != 0; }) ? 1 : 0;
        }
    } else if (tag == kSOSD) {
        if (askHost() == 0) return LoadEmptySOSD(dataID, buffer, size);
    }

    std::int16_t item = 0;
    if (PreferenceItem(dataID, item)) {
        PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
        std::int32_t count = 0;
        if (mapPrefStruct(tag, item, table, count)) {
            return LoadPreferenceStructure(table, count, buffer, size);
        }
        std::int16_t firstInci = 0;
        if (const std::uint32_t recordTag = mapPrefTag(tag, item, count, firstInci)) {
            return LoadWholeRecordPreference(recordTag, count, firstInci, buffer, size);
        }
    }
    return askHost();
}

// The load of a tag with version rules; out of line (as the special loads
// are), so that the forwarded loads stay lean.
[[gnu::noinline]] std::int16_t LoadVersionedRecord(std::uint32_t tag, EDataID* dataID, void* buffer,
                                                   std::int32_t* size, std::uint32_t version) {
    ApplyVersionRules(tag, SizeAt(size), version);
    return Raw_FX_LoadEData(tag, dataID, buffer, size, version);
}

}  // namespace

std::int16_t FX_LoadEData(std::uint32_t tag, EDataID* dataID, void* buffer, std::int32_t* size,
                          std::uint32_t version) {
    switch (KindOf(tag)) {
        case TagKind::kForwarded:
            return Raw_FX_LoadEData(tag, dataID, buffer, size, version);
        case TagKind::kVersioned:
            return LoadVersionedRecord(tag, dataID, buffer, size, version);
        case TagKind::kSpecialLoad:
            break;
    }
    return LoadSpecialRecord(tag, dataID, buffer, size, version);
}

std::int16_t FX_SaveEData(std::uint32_t tag, EDataID* dataID, const void* buffer, std::int32_t size,
                          std::uint32_t version) {
    // Callers written for hosts before this layout mapping save as they always did.
    constexpr std::uint32_t kLastVersionWithoutEmulation = 0x07FFFFFF;
    Bind_FX_SaveEData();
    std::uint32_t adjusted = version;
    AdjustVersion(tag, size, adjusted);
    std::int16_t item = 0;
    if (version > kLastVersionWithoutEmulation && IsPreferenceTag(tag) &&
        PreferenceItem(dataID, item)) {
        PREFERENCE_LOCATION_MAPRECORD* table = nullptr;
        std::int32_t count = 0;
        if (mapPrefStruct(tag, item, table, count)) {
            return SavePreferenceStructure(table, count, buffer, size);
        }
        std::int16_t firstInci = 0;
        if (const std::uint32_t recordTag = mapPrefTag(tag, item, count, firstInci)) {
            return SaveWholeRecordPreference(recordTag, count, firstInci, buffer, size);
        }
    }
    return Raw_FX_SaveEData(tag, dataID, buffer, size, adjusted);
}

std::int16_t FX_CreateEData(std::uint32_t tag, EDataID* dataID, const void* buffer,
                            std::int32_t size, std::uint32_t version) {
    AdjustVersion(tag, size, version);
    return Raw_FX_CreateEData(tag, dataID, buffer, size, version);
}

// The stepping calls hand the size their size argument points at to the
// version adjustment, or 0 (no adjustment) when there is none.
std::int16_t FX_PreviousEData(std::uint32_t tag, EDataID* dataID, void* buffer, std::int32_t* size,
                              std::uint32_t version) {
    AdjustVersion(tag, SizeAt(size), version);
    return Raw_FX_PreviousEData(tag, dataID, buffer, size, version);
}

std::int16_t FX_NextEData(std::uint32_t tag, EDataID* dataID, void* buffer, std::int32_t* size,
                          std::uint32_t version) {
    AdjustVersion(tag, SizeAt(size), version);
    return Raw_FX_NextEData(tag, dataID, buffer, size, version);
}
