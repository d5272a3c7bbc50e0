// The debug console and message boxes of every framework object.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform.h"
#include "tessellane_core.h"

namespace {

// One title is used both to name the console and to find its window again, so the two uses must
// match.
constexpr const char* kConsoleTitle = "Tessellane Console";
// The pause sits between setting the title and searching for a window by it.
constexpr std::uint32_t kConsoleSettleMilliseconds = 40;

// Formats into a string of whatever length the text needs.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    // The text is formatted in two passes over two lists, because a va_list is used up by one
    // pass. The first pass, on a copy with no buffer, only measures the length. The second writes
    // into the string with room for the terminator. A negative length from a formatting error
    // yields an empty string.
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0u, '\0');
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Opens the library's own console once per process, behind the host's windows.
void _ConsoleInit() {
    // The flag is set even when AllocConsole fails, so a failed console is not attempted again on
    // every line.
    static bool bInit = false;
    if (bInit) return;
    if (zvplatform::AllocConsole()) {
        zvplatform::SetConsoleTitleA(kConsoleTitle);
        zvplatform::Sleep(kConsoleSettleMilliseconds);
        zvplatform::WindowHandle console = zvplatform::FindWindowA(nullptr, kConsoleTitle);
        if (console != nullptr) {
            // The window goes to the bottom of the z-order; its size and place stay as they are.
            zvplatform::SetWindowPos(
                console, reinterpret_cast<zvplatform::WindowHandle>(zvplatform::kHwndBottom), 0, 0,
                0, 0, zvplatform::kSwpNoSizeNoMove);
        }
    }
    bInit = true;
}

void WriteToConsole(const char* bytes, std::size_t length) {
    // The written count is not checked, so a short or failed write goes unreported.
    std::uint32_t written = 0;
    zvplatform::WriteConsoleA(zvplatform::GetStdHandle(zvplatform::kStdOutputHandle), bytes,
                              static_cast<std::uint32_t>(length), &written, nullptr);
}

void ShowMessage(const std::string& text, const char* caption) {
    zvplatform::MessageBoxA(nullptr, text.c_str(), caption, zvplatform::kMbOk);
}

}  // namespace

void __FCBase::DebugDump() {
    DebugOut(
        Format("======== DebugDump === Class Name: %s ========", OrEmpty(ClassName())).c_str());
}

// The text and its newline go out as two writes, and a null text prints an empty line.
void __FCBase::DebugOut(const char* text) {
    _ConsoleInit();
    const std::string line = OrEmpty(text);
    WriteToConsole(line.data(), line.size());
    WriteToConsole("\n", 1);
}

void __FCBase::DebugOutDigit(const char* label, std::int32_t value) {
    DebugOut(Format("%s %d", OrEmpty(label), value).c_str());
}

void __FCBase::DebugOutHex(const char* label, std::int32_t value) {
    DebugOut(Format("%s 0x%x", OrEmpty(label), static_cast<unsigned>(value)).c_str());
}

void __FCBase::DebugOutString(const char* label, const char* text) {
    DebugOut(Format("%s %s", OrEmpty(label), OrEmpty(text)).c_str());
}

void __FCBase::DebugOutBool(const char* label, bool value) {
    DebugOut(Format("%s %s", OrEmpty(label), value ? "TRUE" : "FALSE").c_str());
}

// Bytes are printed eight to a row, each row labelled with its full range of eight. With size 10
// the first row is "000-007" with eight bytes, and the row "008-015" with two bytes is flushed
// after the loop.
void __FCBase::DebugOutBlock(const void* data, std::int32_t size) {
    if (data == nullptr || size <= 0) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::string line;
    for (std::int32_t i = 0; i < size; ++i) {
        if (line.empty()) {
            const std::int32_t first = i - i % 8;
            line = Format("%03d-%03d: ", first, first + 7);
        }
        line += Format("%02x ", static_cast<unsigned>(bytes[i]));
        if (i % 8 == 7) {
            DebugOut(line.c_str());
            line.clear();
        }
    }
    if (!line.empty()) DebugOut(line.c_str());
}

// Each message box has no owner window and waits for OK. Only the caption tells the kinds apart.
void __FCBase::DebugMsg(const char* text) {
    ShowMessage(OrEmpty(text), "Info Message");
}

void __FCBase::DebugMsgDigit(const char* label, std::int32_t value) {
    ShowMessage(Format("%s %d", OrEmpty(label), value), "Digit Info");
}

void __FCBase::DebugMsgHex(const char* label, std::int32_t value) {
    ShowMessage(Format("%s 0x%x", OrEmpty(label), static_cast<unsigned>(value)), "Hex Digit Info");
}

void __FCBase::DebugMsgString(const char* label, const char* text) {
    ShowMessage(Format("%s %s", OrEmpty(label), OrEmpty(text)), "String Info");
}
