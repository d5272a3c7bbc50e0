// Small record classes over the data-record base and its identity kinds, and
// a fixture that gives each test an empty simulated document.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "hostbind.h"
#include "simhost.h"
#include "tessellane_core.h"

namespace recordtests {

constexpr std::uint32_t Tag4(char a, char b, char c, char d) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(d));
}

// Tags no host record uses, so that no layout conversion applies to them.
constexpr std::uint32_t kFixedTag = Tag4('z', 'F', 'I', 'X');
constexpr std::uint32_t kDynamicTag = Tag4('z', 'D', 'Y', 'N');
constexpr std::uint32_t kInciTag = Tag4('z', 'I', 'N', 'C');
constexpr std::uint32_t kGlobalTag = Tag4('z', 'G', 'L', 'B');
constexpr std::uint32_t kCellTag = Tag4('z', 'C', 'E', 'L');

constexpr std::uint32_t kFixedSize = 6;

using Bytes = std::vector<std::uint8_t>;

// The record a data-record object holds, as far as it was loaded.
inline Bytes HeldBytes(const __FCBaseData& record) {
    const auto* block = static_cast<const std::uint8_t*>(record._GetDataBlock());
    if (block == nullptr || record.GetLoadedSize() <= 0) return {};
    return Bytes(block, block + record.GetLoadedSize());
}

// A fixed-size record of any identity kind; its block lies inside the object.
template <class Kind>
class Fixed : public Kind {
  public:
    explicit Fixed(std::uint32_t version = kTessellaneVersion, std::uint32_t tag = kFixedTag)
        : Kind(version), tag_(tag) {}
    std::uint32_t Tag() override { return tag_; }
    std::uint32_t DataSize() override { return kFixedSize; }
    void* Allocate() override { return record.data(); }
    __FCBaseData* CreateObject(std::uint32_t version) override { return new Fixed(version, tag_); }
    std::array<std::uint8_t, kFixedSize> record{};

  private:
    std::uint32_t tag_;
};

// The kind that is nothing but its Load, made into a record class.
class FixedInci : public __FCInci {
  public:
    explicit FixedInci(std::uint32_t version = kTessellaneVersion) : __FCInci(version) {}
    std::uint32_t Tag() override { return kInciTag; }
    std::uint32_t DataSize() override { return kFixedSize; }
    void* Allocate() override { return record.data(); }
    __FCBaseData* CreateObject(std::uint32_t version) override { return new FixedInci(version); }
    bool LoadFirst() override { return false; }
    std::array<std::uint8_t, kFixedSize> record{};
};

// A record of the size the host holds for it; its block lives on the heap.
class Dynamic : public __FCNoInciOther {
  public:
    explicit Dynamic(std::uint32_t version = kTessellaneVersion) : __FCNoInciOther(version) {}
    ~Dynamic() override { ClearData(); }
    std::uint32_t Tag() override { return kDynamicTag; }
    // The stored record's size, as the host reports it.
    std::uint32_t DataSize() override {
        std::int32_t size = 0;
        if (FX_LoadEData(Tag(), &_dataid, nullptr, &size, kTessellaneVersion) == 0) return 0;
        return static_cast<std::uint32_t>(size);
    }
    void* Allocate() override {
        const std::uint32_t size = DataSize();
        allocations.push_back(size);
        return _AllocateHeapBlock(size);
    }
    void Deallocate() override {
        if (_dataBlock == nullptr) return;
        ++releases;
        _FreeHeapBlock(_dataBlock);
    }
    bool IsDynamicSize() override { return true; }
    __FCBaseData* CreateObject(std::uint32_t version) override { return new Dynamic(version); }

    std::vector<std::uint32_t> allocations;
    int releases = 0;
};

inline EDataID ItemID(std::uint16_t item, std::int16_t inci = 0) {
    EDataID id{};
    id.other.cmper = item;
    id.other.inci = inci;
    return id;
}

inline EDataID GlobalID(std::int16_t number) {
    EDataID id{};
    id.global.number = number;
    return id;
}

inline EDataID CellID(std::uint16_t staff, std::uint16_t measure, std::int16_t inci) {
    EDataID id{};
    id.detail.cmper1 = staff;
    id.detail.cmper2 = measure;
    id.detail.inci = inci;
    return id;
}

// Puts a record into the current document, as a document builder would.
inline void Store(std::uint32_t tag, const EDataID& id, const Bytes& bytes) {
    auto& records = simhost::Host().Document().Records();
    records.Put(records.KeyOf(tag, id), bytes);
}

// The record the document holds under the key, or nothing.
inline Bytes Stored(std::uint32_t tag, const EDataID& id) {
    const auto& records = simhost::Host().Document().Records();
    const simhost::RecordBytes* found = records.Find(records.KeyOf(tag, id));
    return found == nullptr ? Bytes{} : *found;
}

// A test with an empty document; it fails if the framework misused the host.
class RecordTest : public testing::Test {
  protected:
    void SetUp() override {
        simhost::Host().Reset();
        simhost::Host().Document().Records().SetKeyLayout(kGlobalTag, simhost::KeyLayout::kGlobal);
        simhost::Host().Document().Records().SetKeyLayout(kCellTag, simhost::KeyLayout::kDetail);
        simhost::Host().SetCallLogging(true);
    }
    void TearDown() override {
        EXPECT_TRUE(simhost::Host().Misuse().empty())
            << "host misuse: " << simhost::Host().Misuse().front();
        simhost::Host().Reset();
    }

    static int Calls(const char* function) { return simhost::Host().CallCount(function); }
    // The argument slots of every logged call of the function.
    static std::vector<std::vector<std::uint64_t>> Logged(const char* function) {
        std::vector<std::vector<std::uint64_t>> calls;
        for (const auto& call : simhost::Host().CallLog()) {
            if (call.function == function) calls.push_back(call.arguments);
        }
        return calls;
    }
};

}  // namespace recordtests
