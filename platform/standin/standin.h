// Control side of the stand-in platform: lets a host program present itself
// under a module name with its exported functions, and lets tests watch the
// console, message boxes and windows the system asks for.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform.h"

namespace zvplatform::standin {

using ExportTable = std::map<std::string, ProcAddress>;

// Makes a module known under `moduleName` (case-insensitive, as Windows
// compares module names) with the given exports. Replaces an earlier one.
void PresentModule(const std::string& moduleName, ExportTable exports);
void RemoveModule(const std::string& moduleName);
void RemoveAllModules();

struct MessageBoxCall {
    WindowHandle owner;
    std::string text;
    std::string caption;
    std::uint32_t type;
};

struct WindowPosCall {
    WindowHandle window;
    WindowHandle insertAfter;
    int x, y, cx, cy;
    std::uint32_t flags;
};

struct ShowWindowCall {
    WindowHandle window;
    int command;
};

// Everything the stand-in has been asked to do, for inspection by tests.
struct Record {
    int allocConsoleCalls = 0;
    int sleepCalls = 0;
    std::uint32_t sleptMilliseconds = 0;
    std::vector<std::string> consoleTitles;
    std::vector<WindowPosCall> windowPositions;
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<ShowWindowCall> showWindowCalls;
    int getStdHandleCalls = 0;
    std::vector<std::string> moduleLookups;  // names asked of GetModuleHandleA, in order
    std::map<std::string, int> procLookups;  // GetProcAddress calls per function name
};

Record& Recorded();
void ResetRecord();

// Whether AllocConsole succeeds (true unless a test says otherwise).
void SetAllocConsoleSucceeds(bool succeeds);

// Console output goes to standard output unless a sink is installed; the sink
// receives each written piece of bytes as it is written.
void SetConsoleSink(std::function<void(const std::string&)> sink);

}  // namespace zvplatform::standin
