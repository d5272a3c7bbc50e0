// Tessellane core objects: the root of the class tree with its debug output,
// and the base and identity kinds of the objects that mirror host data records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records.h"

// Blocks of the framework's small objects made and freed again and again in a
// walk (notes, note entries, collections' element arrays). While a region
// walk runs, a freed block is kept on a free list of its size class and the
// next object of that class takes it, so that a walk in its steady state asks
// the heap for nothing; when the outermost walk ends every kept block goes
// back to the heap. Outside a walk (and in builds with the address sanitizer,
// so that it sees every use after free) blocks come from and go to the heap
// directly. The plug-in runs on the host's one thread; so do walks.
void* _TakeFrameworkBlock(std::size_t size);
void _GiveFrameworkBlock(void* block, std::size_t size) noexcept;

namespace tessellane_blocks {
// The free lists behind _TakeFrameworkBlock and _GiveFrameworkBlock: size
// classes of 16 bytes up to 1024, at most kMostKept blocks each.
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargestKept = 1024;
inline constexpr std::size_t kClasses = kLargestKept / kGranule + 1;
inline constexpr int kMostKept = 4096;
// Whether blocks are kept at all: not under the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kRecycles = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kRecycles = false;
#else
inline constexpr bool kRecycles = true;
#endif
#else
inline constexpr bool kRecycles = true;
#endif
struct FreeBlock {
    FreeBlock* next;
};
struct FreeList {
    FreeBlock* first = nullptr;
    int count = 0;
};
extern FreeList freeLists[kClasses];
extern int walkDepth;
}  // namespace tessellane_blocks

// The common case of _TakeFrameworkBlock inline: a kept block of the class.
inline void* _TakeRecycledBlock(std::size_t size) {
    using namespace tessellane_blocks;
    if (walkDepth > 0 && size - 1 < kLargestKept) {
        FreeList& list = freeLists[(size + kGranule - 1) / kGranule];
        if (FreeBlock* block = list.first) {
            list.first = block->next;
            --list.count;
            return block;
        }
    }
    return _TakeFrameworkBlock(size);
}

// The common case of _GiveFrameworkBlock inline: a block kept for reuse.
inline void _GiveRecycledBlock(void* block, std::size_t size) noexcept {
    using namespace tessellane_blocks;
    if (block != nullptr && walkDepth > 0 && size - 1 < kLargestKept) {
        FreeList& list = freeLists[(size + kGranule - 1) / kGranule];
        if (list.count < kMostKept) {
            auto* kept = static_cast<FreeBlock*>(block);
            kept->next = list.first;
            list.first = kept;
            ++list.count;
            return;
        }
    }
    _GiveFrameworkBlock(block, size);
}

// Held while a region walk runs; nests.
class __FCRecyclingScope {
  public:
    __FCRecyclingScope();
    ~__FCRecyclingScope();
    __FCRecyclingScope(const __FCRecyclingScope&) = delete;
    __FCRecyclingScope& operator=(const __FCRecyclingScope&) = delete;
};

// The root of every framework object: it names its class and prints itself to
// the framework's debug console, and carries the debug-output primitives and
// the bit-flag helpers that record classes use on host fields.
class __FCBase {
  public:
    __FCBase() = default;
    __FCBase(const __FCBase&) = default;
    __FCBase& operator=(const __FCBase&) = default;

    // The class's name; a class that does not declare one answers its base's.
    virtual const char* ClassName() { return "__FCBase"; }
    // Writes the header line; derived classes then write one line per field.
    virtual void DebugDump();
    virtual ~__FCBase() = default;

    // Console lines, each ended by one line feed.
    void DebugOut(const char* text);
    void DebugOutDigit(const char* label, std::int32_t value);  // "%s %d"
    void DebugOutHex(const char* label, std::int32_t value);    // "%s 0x%x"
    void DebugOutString(const char* label, const char* text);   // "%s %s"
    void DebugOutBool(const char* label, bool value);           // "%s TRUE|FALSE"
    void DebugOutBlock(const void* data, std::int32_t size);    // eight bytes a line

    // Modal message boxes with the framework's captions.
    void DebugMsg(const char* text);                            // "Info Message"
    void DebugMsgDigit(const char* label, std::int32_t value);  // "Digit Info"
    void DebugMsgHex(const char* label, std::int32_t value);    // "Hex Digit Info"
    void DebugMsgString(const char* label, const char* text);   // "String Info"

    // Sets (state true) or clears (false) exactly the mask's bits of *word.
    void Set16BitFlag(std::uint16_t* word, std::uint16_t mask, bool state) {
        if (word == nullptr) return;
        *word = static_cast<std::uint16_t>(state ? (*word | mask) : (*word & ~mask));
    }
    void Set32BitFlag(std::uint32_t* word, std::uint32_t mask, bool state) {
        if (word == nullptr) return;
        *word = state ? (*word | mask) : (*word & ~mask);
    }
};

class FCCell;

// The base of every object that mirrors one host data record: it keeps the
// record's data ID, the block holding its bytes and the size last loaded, and
// loads, saves, steps, deletes and clones in terms of what each record class
// supplies (its tag, its size, where its block lives, how to make a sibling).
class __FCBaseData : public __FCBase {
  public:
    explicit __FCBaseData(std::uint32_t version) : _version(version) {}
    // A copy would share (and free twice) a heap block: clone with CreateClone.
    __FCBaseData(const __FCBaseData&) = delete;
    __FCBaseData& operator=(const __FCBaseData&) = delete;

    const char* ClassName() override { return "__FCBaseData"; }
    void DebugDump() override;
    // The record tag of the class (or its custom tag, where the class honours it).
    virtual std::uint32_t Tag() = 0;
    // The record's size in bytes.
    virtual std::uint32_t DataSize() = 0;
    // The block to load into: an area inside the object for fixed-size
    // classes, a new heap block (see _AllocateHeapBlock) for dynamic ones.
    virtual void* Allocate() = 0;
    // Releases a block that Allocate or CloneMemoryFrom put on the heap.
    virtual void Deallocate() {}
    virtual bool IsDynamicSize() { return false; }
    // A new, unloaded object of the same class; the caller owns it.
    virtual __FCBaseData* CreateObject(std::uint32_t version) = 0;
    // Takes a copy of the source's loaded record bytes.
    virtual void CloneMemoryFrom(__FCBaseData* source);
    ~__FCBaseData() override = default;
    // Writes the loaded record under the current data ID.
    virtual bool Save();
    virtual bool LoadFirst() = 0;
    // Lets the host step the data ID to the next stored record, then loads it.
    virtual bool LoadNext();

    // Loads the record the data ID names.
    bool LoadDataBlock();
    void ClearData();
    // Deletes the stored record; the object itself keeps what it holds.
    bool DeleteData();
    // Takes the source's version value, data ID, custom tag and record bytes.
    void CloneFrom(__FCBaseData* source);
    // A loaded copy of this object; the caller owns it (null for classes that
    // cannot be cloned).
    __FCBaseData* CreateClone();

    std::uint32_t GetCustomTag() const { return _customTag; }
    void SetCustomTag(std::uint32_t tag) { _customTag = tag; }
    std::int32_t GetLoadedSize() const { return _loadedSize; }
    std::uint32_t GetVersion() const { return _version; }
    void* _GetDataBlock() const { return _dataBlock; }
    const EDataID& _GetDataID() const { return _dataid; }

  protected:
    // Heap blocks of dynamic-size records: allocated and released only here.
    static void* _AllocateHeapBlock(std::uint32_t size);
    static void _FreeHeapBlock(void* block);
    // The increment step of the detail kinds: loads the next increment and,
    // when it is not stored, goes back so the data ID names the last one found.
    bool _LoadNextInci(std::int16_t& inci);
    // The host call of LoadDataBlock: loads the record of this tag that the
    // data ID names into the data block, which holds `size` bytes (above 0).
    bool _LoadBlock(std::uint32_t tag, std::int32_t size);

    std::uint32_t _customTag = 0;
    void* _dataBlock = nullptr;
    std::int32_t _loadedSize = 0;
    std::uint32_t _version;
    EDataID _dataid{};
};

// Common base of the kinds keyed by one item number (and an increment).
class __FCOther : public __FCBaseData {
  public:
    using __FCBaseData::__FCBaseData;
    const char* ClassName() override { return "__FCOther"; }
};

// Records keyed by one item number; the increment stays 0.
class __FCNoInciOther : public __FCOther {
  public:
    using __FCOther::__FCOther;
    const char* ClassName() override { return "__FCNoInciOther"; }
    void DebugDump() override;
    // The first item of a one-number kind is number 1.
    bool LoadFirst() override;
    virtual bool Load(std::uint16_t itemNo);
    // Writes the loaded record under the given item number.
    virtual bool SaveAs(std::uint16_t itemNo);
    // Stores the loaded record as a new item; GetItemNo then answers its number.
    virtual bool SaveNew();
    virtual std::uint16_t GetItemNo();
};

// Records keyed by an item number and an increment; reached only through Load.
class __FCInciOther : public __FCOther {
  public:
    using __FCOther::__FCOther;
    bool LoadFirst() override;
    virtual bool Load(std::uint16_t itemNo, std::int16_t inci);
};

// Keyed like __FCInciOther, with nothing but the Load.
class __FCInci : public __FCOther {
  public:
    using __FCOther::__FCOther;
    virtual bool Load(std::uint16_t itemNo, std::int16_t inci);
};

// Records keyed by one global record number, the first being 0.
class __FCGlobals : public __FCBaseData {
  public:
    using __FCBaseData::__FCBaseData;
    const char* ClassName() override { return "__FCGlobals"; }
    bool LoadFirst() override;
    bool Load(std::int16_t number);
};

// Records attached to a cell (staff and measure) and numbered by increment
// 0, 1, 2 ... within it. The connected cell is not owned.
class __FCCellDetail : public __FCBaseData {
  public:
    using __FCBaseData::__FCBaseData;
    const char* ClassName() override { return "__FCCellDetail"; }
    void DebugDump() override;
    // Increment 0 of the connected cell.
    bool LoadFirst() override;
    // The following increment of the same cell.
    bool LoadNext() override;

    FCCell* GetConnectCell() const { return _connectCell; }
    void SetConnectCell(FCCell* cell) { _connectCell = cell; }

  private:
    FCCell* _connectCell = nullptr;
};
