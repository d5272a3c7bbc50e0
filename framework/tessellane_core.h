// Tessellane core objects: the root of the class tree with its debug output.
#pragma once

#include <cstdint>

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
    void DebugOutDigit(const char* label, std::int32_t value);   // "%s %d"
    void DebugOutHex(const char* label, std::int32_t value);     // "%s 0x%x"
    void DebugOutString(const char* label, const char* text);    // "%s %s"
    void DebugOutBool(const char* label, bool value);            // "%s TRUE|FALSE"
    void DebugOutBlock(const void* data, std::int32_t size);     // eight bytes a line

    // Modal message boxes with the framework's captions.
    void DebugMsg(const char* text);                             // "Info Message"
    void DebugMsgDigit(const char* label, std::int32_t value);   // "Digit Info"
    void DebugMsgHex(const char* label, std::int32_t value);     // "Hex Digit Info"
    void DebugMsgString(const char* label, const char* text);    // "String Info"

    // Sets (state true) or clears (false) exactly the mask's bits of *word.
    void Set16BitFlag(std::uint16_t* word, std::uint16_t mask, bool state);
    void Set32BitFlag(std::uint32_t* word, std::uint32_t mask, bool state);
};
