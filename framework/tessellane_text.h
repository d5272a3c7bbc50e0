// Tessellane text: the framework's string value, the host's raw texts (records
// of any length holding single-byte text) and the text blocks that name them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "tessellane_core.h"

// Editable text: a counted array of 16-bit code units. Bytes widen by sign
// extension (0xE9 becomes 0xFFE9) and narrow back to their low byte, so every
// byte string comes back unchanged.
class FCString : public __FCBase {
  public:
    FCString() = default;
    // A copy would share the buffers.
    FCString(const FCString&) = delete;
    FCString& operator=(const FCString&) = delete;
    ~FCString() override = default;

    // Takes a zero-terminated text (null counts as empty); the text cache is
    // left alone.
    void SetCString(const char* text);
    // The text as zero-terminated bytes. The pointer belongs to the string and
    // stays valid until the next GetCString or the string's end.
    const char* GetCString();
    // Whether the unit at the index is the character; false outside the text.
    bool CharacterEquals(int index, std::uint16_t character) const;
    // Removes the host's inline formatting tags: '^' up to the next ')',
    // where "^^" stands for one literal caret.
    void TrimEnigmaTags();

    std::int32_t GetLength() const { return _length; }

  private:
    std::int32_t _length = 0;
    std::unique_ptr<std::uint16_t[]> _units;
    std::unique_ptr<char[]> _textCache;
};

// One raw text: a record of the size the host holds, keyed by its number,
// whose bytes are single-byte text ended by a zero byte. The tag is the custom
// tag when one is set, else the text-block raw-text tag.
class FCRawText : public __FCBaseData {
  public:
    static constexpr std::uint32_t kTextBlockTag = 0x7478626C;   // 'txbl'
    static constexpr std::uint32_t kExpressionTag = 0x74787870;  // 'txxp'

    explicit FCRawText(std::uint32_t version) : __FCBaseData(version) {}

    const char* ClassName() override { return "FCRawText"; }
    std::uint32_t Tag() override;
    // The size the host holds under the tag and number (0 when none); never
    // more than a block already allocated for it.
    std::uint32_t DataSize() override;
    void* Allocate() override;
    void Deallocate() override;
    bool IsDynamicSize() override { return true; }
    // Raw texts are not cloned through CreateClone.
    __FCBaseData* CreateObject(std::uint32_t) override { return nullptr; }
    void CloneMemoryFrom(__FCBaseData* source) override;
    ~FCRawText() override;
    // Writes the text the object holds, with its own length: a text set by
    // SetText reaches the host whole, whatever length the host held before.
    bool Save() override;
    // Raw texts are not enumerated.
    bool LoadFirst() override { return false; }

    bool Load(std::int16_t number);
    bool SaveAs(std::int16_t number);
    // Replaces the held text with the string's, terminating zero included; the
    // object then holds a record of that length, ready for Save or SaveAs.
    void SetText(FCString* text);
    // A new string with the held text (empty when none); the caller owns it.
    FCString* CreateString();

  private:
    // Bytes in the current heap block: the host is never offered more.
    std::uint32_t _blockSize = 0;
};

// A text block: a 26-byte record keyed by one number whose first field is the
// number of the raw text ('txbl') holding the block's text. The rest of the
// record is carried unchanged.
class FCTextBlock : public __FCNoInciOther {
  public:
    static constexpr std::uint32_t kTag = 0x534F5458;  // 'SOTX'
    static constexpr std::uint32_t kRecordSize = 26;

    explicit FCTextBlock(std::uint32_t version) : __FCNoInciOther(version) {}

    const char* ClassName() override { return "FCTextBlock"; }
    void DebugDump() override;
    std::uint32_t Tag() override { return kTag; }
    std::uint32_t DataSize() override { return kRecordSize; }
    void* Allocate() override { return _record.data(); }
    __FCBaseData* CreateObject(std::uint32_t version) override { return new FCTextBlock(version); }
    ~FCTextBlock() override = default;

    std::int16_t GetRawTextID() const;
    void SetRawTextID(std::int16_t number);
    // A new string with the block's raw text (empty when the block is not
    // loaded or its raw text is missing); the caller owns it.
    FCString* CreateRawTextString();

  private:
    std::array<std::uint8_t, kRecordSize> _record{};
};
