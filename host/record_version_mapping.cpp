// Record version mapping: the data-record wrappers correct the version
// argument to the host version whose layout has the record's size.
#include <array>

#include "hostbind.h"
#include "hostbind_detail.h"

namespace {

constexpr std::uint32_t Tag4(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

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

constexpr std::uint32_t kSOMS = Tag4('S', 'O', 'M', 'S');
constexpr std::uint32_t kSOSS = Tag4('S', 'O', 'S', 'S');
constexpr std::uint32_t kSOSSOld = 0x4F025353;
constexpr std::uint32_t kSOIS = Tag4('S', 'O', 'I', 'S');
constexpr std::uint32_t kSOTX = Tag4('S', 'O', 'T', 'X');
constexpr std::uint32_t kSDGF = Tag4('S', 'D', 'G', 'F');
constexpr std::uint32_t kotDO = Tag4('o', 't', 'D', 'O');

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

void HandleEnigmaVersion(const std::uint32_t& tag, std::int32_t size, std::uint32_t& version) {
    if (size == 0) return;
    for (const VersionRule& r : kVersionRules) {
        if (r.tag != tag || r.size != size) continue;
        switch (r.rule) {
            case Rule::kRaiseTo:
                if (version <= r.limit) version = r.result;
                break;
            case Rule::kSetTo:
                version = r.result;
                break;
            case Rule::kLowerTo:
                if (version > r.limit) version = r.result;
                break;
            case Rule::kWarnAndSet:
                if (version <= r.limit) {
                    FX_AlertMessage(nullptr, 0, 0, r.warning, kTessellaneVersion);
                    version = r.result;
                }
                break;
        }
        return;
    }
}

std::int16_t FX_LoadEData(std::uint32_t tag, EDataID* dataID, void* buffer, std::int32_t* size,
                          std::uint32_t version) {
    std::uint32_t adjusted = version;
    HandleEnigmaVersion(tag, size != nullptr ? *size : 0, adjusted);
    return hostbind::detail::Raw_FX_LoadEData(tag, dataID, buffer, size, adjusted);
}

std::int16_t FX_SaveEData(std::uint32_t tag, EDataID* dataID, const void* buffer,
                          std::int32_t size, std::uint32_t version) {
    std::uint32_t adjusted = version;
    HandleEnigmaVersion(tag, size, adjusted);
    return hostbind::detail::Raw_FX_SaveEData(tag, dataID, buffer, size, adjusted);
}
