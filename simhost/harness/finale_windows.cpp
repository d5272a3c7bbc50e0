// FINALE.EXE: the simulated host as a Windows program. It exports the FX_
// functions under their exact names, loads the real plug-in with LoadLibraryA
// and drives it through its six exported entry points, as Finale does.
//
//   FINALE.EXE [PLUGIN] [options of harness_run.h]
//
// PLUGIN defaults to zvcantilexia.fxt beside the program.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness_run.h"

namespace {

template <typename F>
void Find(HMODULE module, const char* name, F& slot) {
    slot = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

int main(int argc, char** argv) {
    // Line ends as the Linux twin writes them, so both print the same bytes.
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> options(argv + 1, argv + argc);
    std::string path = "zvcantilexia.fxt";
    if (!options.empty() && options.front().rfind("--", 0) != 0) {
        path = options.front();
        options.erase(options.begin());
    }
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
    const int status = harness::RunHarness(entry, options);
    FreeLibrary(plugin);
    return status;
}
