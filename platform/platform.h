// The Windows services the plug-in and its framework call, by their Windows
// names. The Windows build forwards them to the real Windows API; elsewhere a
// stand-in of ours (platform/standin) keeps the same contract.
#pragma once

#include <cstdint>

namespace zvplatform {

using ModuleHandle = void*;
using ProcAddress = void (*)();
using WindowHandle = void*;
using StreamHandle = void*;

constexpr std::int32_t kStdOutputHandle = -11;  // STD_OUTPUT_HANDLE
constexpr std::uintptr_t kHwndBottom = 1;       // HWND_BOTTOM
constexpr std::uint32_t kSwpNoSizeNoMove = 3;   // SWP_NOSIZE | SWP_NOMOVE
constexpr std::uint32_t kMbOk = 0;              // MB_OK
constexpr std::int32_t kSwHide = 0;             // SW_HIDE
constexpr std::int32_t kSwShowNormal = 1;       // SW_SHOWNORMAL

// Module and function lookup by name. Nothing is loaded by the lookup.
ModuleHandle GetModuleHandleA(const char* moduleName);
ProcAddress GetProcAddress(ModuleHandle module, const char* procName);

// The debug console.
bool AllocConsole();
bool SetConsoleTitleA(const char* title);
void Sleep(std::uint32_t milliseconds);
WindowHandle FindWindowA(const char* className, const char* windowName);
bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                  std::uint32_t flags);
StreamHandle GetStdHandle(std::int32_t which);
bool WriteConsoleA(StreamHandle stream, const void* text, std::uint32_t length,
                   std::uint32_t* written, void* reserved);

// Modal message box; returns when the user closes it.
int MessageBoxA(WindowHandle owner, const char* text, const char* caption, std::uint32_t type);

// Dialog items.
WindowHandle GetDlgItem(WindowHandle dialog, int itemId);
bool ShowWindow(WindowHandle window, int command);

}  // namespace zvplatform
