// FINALE.EXE: the simulated host as a Windows program. It exports the FX_
// functions under their exact names, loads the real plug-in with LoadLibraryA
// and drives it through its six exported entry points, as Finale does.
#include <windows.h>

#include <cstdio>
#include <string>

#include "handshake.h"

namespace {

template <typename F>
void Find(HMODULE module, const char* name, F& slot) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "zvcantilexia.fxt";
    const bool check = argc > 2 && std::string(argv[2]) == "--check";
    HMODULE plugin = LoadLibraryA(path.c_str());
    if (plugin == nullptr) {
        std::fprintf(stderr, "FINALE.EXE: cannot load %s (error %lu)\n", path.c_str(),
                     GetLastError());
        return 2;
    }
    harness::PluginEntryPoints entry;
    Find(plugin, "FinaleExtensionVersion", entry.version);
    Find(plugin, "FinaleExtensionInit", entry.init);
    Find(plugin, "FinaleExtensionEnumerate", entry.enumerate);
    Find(plugin, "FinaleExtensionGetMenuStatus", entry.menuStatus);
    Find(plugin, "FinaleExtensionTerminate", entry.terminate);
    Find(plugin, "FinaleExtensionInvoke", entry.invoke);
    if (!entry.Complete()) {
        std::fprintf(stderr, "FINALE.EXE: %s lacks an entry point\n", path.c_str());
        FreeLibrary(plugin);
        return 2;
    }
    const harness::HandshakeResult result = harness::RunHandshake(entry, 0x1A000000);
    harness::PrintCommands(stdout, result);
    const int failures = check ? harness::CheckHandshake(stdout, result) : 0;
    FreeLibrary(plugin);
    return failures == 0 ? 0 : 1;
}
