// The stand-in platform for builds that do not run on Windows (and for unit
// tests in the Windows build): a process-wide table of presented modules, a
// console that writes to standard output, and message boxes that write their
// caption and text to standard error and return at once.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

#include "standin.h"

namespace zvplatform {
namespace {

// The name is kept lowered, so lookups match it whatever its case.
struct Module {
    std::string name;
    standin::ExportTable exports;
};

struct State {
    std::vector<std::unique_ptr<Module>> modules;  // stable addresses serve as handles
    standin::Record record;
    bool allocConsoleSucceeds = true;
    bool consoleExists = false;
    std::string consoleTitle;
    std::function<void(const std::string&)> sink;
};

State& TheState() {
    static State state;
    return state;
}

// A null text gives an empty string. Each byte goes through unsigned char, so bytes above 127
// never reach tolower as negative values.
std::string Lowered(const char* text) {
    std::string s = text != nullptr ? text : "";
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Distinct non-null values that stand for windows and the output stream.
int consoleWindowTag;
// Only the addresses of these two ints are used. Their values never are.
int stdOutputTag;

}  // namespace

namespace standin {

// Removing first means presenting one name twice leaves only the newer export table.
void PresentModule(const std::string& moduleName, ExportTable exports) {
    RemoveModule(moduleName);
    TheState().modules.push_back(
        std::make_unique<Module>(Module{Lowered(moduleName.c_str()), std::move(exports)}));
}

void RemoveModule(const std::string& moduleName) {
    auto& modules = TheState().modules;
    const std::string key = Lowered(moduleName.c_str());
    std::erase_if(modules, [&](const auto& m) { return m->name == key; });
}

void RemoveAllModules() {
    TheState().modules.clear();
}

Record& Recorded() {
    return TheState().record;
}
void ResetRecord() {
    TheState().record = Record{};
}
void SetAllocConsoleSucceeds(bool succeeds) {
    TheState().allocConsoleSucceeds = succeeds;
}
void SetConsoleSink(std::function<void(const std::string&)> sink) {
    TheState().sink = std::move(sink);
}

}  // namespace standin

ModuleHandle GetModuleHandleA(const char* moduleName) {
    // The name is recorded as given, before it is lowered; null is recorded as an empty string.
    TheState().record.moduleLookups.emplace_back(moduleName != nullptr ? moduleName : "");
    const std::string key = Lowered(moduleName);
    for (const auto& m : TheState().modules) {
        // The handle is the Module's own address, stable because each Module sits in its own
        // allocation.
        if (m->name == key) return m.get();
    }
    return nullptr;
}

ProcAddress GetProcAddress(ModuleHandle module, const char* procName) {
    // Counted before any check, so calls with a null module still show up in the record.
    if (procName != nullptr) ++TheState().record.procLookups[procName];
    if (module == nullptr || procName == nullptr) return nullptr;
    for (const auto& m : TheState().modules) {
        // A handle is compared against listed modules and never dereferenced, so a handle matching
        // no listed module yields null.
        if (m.get() != module) continue;
        const auto found = m->exports.find(procName);  // export names are case-sensitive
        return found == m->exports.end() ? nullptr : found->second;
    }
    return nullptr;
}

bool AllocConsole() {
    State& s = TheState();
    ++s.record.allocConsoleCalls;
    // Counted even when it fails; once one console exists, every later call fails.
    if (!s.allocConsoleSucceeds || s.consoleExists) return false;
    s.consoleExists = true;
    return true;
}

bool SetConsoleTitleA(const char* title) {
    State& s = TheState();
    if (!s.consoleExists || title == nullptr) return false;
    s.consoleTitle = title;
    s.record.consoleTitles.emplace_back(title);
    return true;
}

void Sleep(std::uint32_t milliseconds) {
    ++TheState().record.sleepCalls;
    TheState().record.sleptMilliseconds += milliseconds;
}

WindowHandle FindWindowA(const char* className, const char* windowName) {
    const State& s = TheState();
    // The console window is found only by its exact title, with no class name. After
    // SetConsoleTitleA("Log"), FindWindowA(nullptr, "Log") answers &consoleWindowTag.
    if (className != nullptr || windowName == nullptr || !s.consoleExists) return nullptr;
    return s.consoleTitle == windowName ? &consoleWindowTag : nullptr;
}

bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                  std::uint32_t flags) {
    TheState().record.windowPositions.push_back({window, insertAfter, x, y, cx, cy, flags});
    // Recorded even for a null window, which is the only case that fails.
    return window != nullptr;
}

StreamHandle GetStdHandle(std::int32_t which) {
    ++TheState().record.getStdHandleCalls;
    return which == kStdOutputHandle ? &stdOutputTag : nullptr;
}

bool WriteConsoleA(StreamHandle stream, const void* text, std::uint32_t length,
                   std::uint32_t* written, void* /*reserved*/) {
    // Zeroed first, so every failed write reports 0 bytes written.
    if (written != nullptr) *written = 0;
    if (stream != &stdOutputTag || text == nullptr) return false;
    // Exactly `length` bytes are copied, embedded zero bytes included; no terminator is needed.
    const std::string piece(static_cast<const char*>(text), length);
    if (TheState().sink) {
        TheState().sink(piece);
    } else {
        std::fwrite(piece.data(), 1, piece.size(), stdout);
        // Flushed at once so console output and the message boxes on standard error appear in call
        // order.
        std::fflush(stdout);
    }
    if (written != nullptr) *written = length;
    return true;
}

int MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t type) {
    const std::string t = text != nullptr ? text : "";
    const std::string c = caption != nullptr ? caption : "";
    TheState().record.messageBoxes.push_back({owner, t, c, type});
    std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
    // Every box answers OK whatever its type, as if the user had closed it at once.
    return 1;  // IDOK
}

WindowHandle GetDlgItem(WindowHandle dialog, int itemId) {
    // Not recorded. For a dialog at address D, item 5 is D+5, so each item number gives the same
    // handle every time.
    if (dialog == nullptr) return nullptr;
    // A dialog item's window: the dialog handle offset by the item number.
    return static_cast<char*>(dialog) + itemId;
}

bool ShowWindow(WindowHandle window, int command) {
    // Recorded even for a null window, and reports success only for a non-null one.
    TheState().record.showWindowCalls.push_back({window, command});
    return window != nullptr;
}

}  // namespace zvplatform
