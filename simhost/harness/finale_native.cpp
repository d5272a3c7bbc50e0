// The Linux twin of FINALE.EXE: the simulated host presented as "FINALE.EXE",
// driving the plug-in (linked in) through the same six entry points, and
// showing the glyph table the plug-in chooses from.
#include <cstdio>
#include <string>

#include "handshake.h"
#include "presentation.h"
#include "zvcantilexia.h"

namespace {

void PrintGlyphTable(std::FILE* out) {
    struct Class {
        const char* name;
        std::int16_t duration;
    };
    const Class classes[] = {{"short (quarter)", 1024}, {"half", 2048}, {"whole", 4096}};
    const char* styles[] = {"English", "Northern European"};
    for (int style = 0; style < 2; ++style) {
        std::fprintf(out, "\nGlyph codes, %s names:\n", styles[style]);
        for (const Class& c : classes) {
            std::fprintf(out, "  %-16s", c.name);
            for (char letter = 'A'; letter <= 'G'; ++letter) {
                std::fprintf(out, " %c:", letter);
                for (std::int16_t alteration : {0, 1, -1}) {
                    std::fprintf(out, "%4d", MapCantilexiaGlyph(c.duration, letter, alteration,
                                                                 style == 1));
                }
            }
            std::fprintf(out, "\n");
        }
    }
    std::fprintf(out, "  (each letter: natural, sharp, flat)\n");
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::string(argv[1]) == "--check";
    simhost::PresentAs("FINALE.EXE");
    harness::PluginEntryPoints entry;
    entry.version = &FinaleExtensionVersion;
    entry.init = &FinaleExtensionInit;
    entry.enumerate = &FinaleExtensionEnumerate;
    entry.menuStatus = &FinaleExtensionGetMenuStatus;
    entry.terminate = &FinaleExtensionTerminate;
    entry.invoke = &FinaleExtensionInvoke;
    const harness::HandshakeResult result = harness::RunHandshake(entry, 0x1A000000);
    harness::PrintCommands(stdout, result);
    if (check) return harness::CheckHandshake(stdout, result) == 0 ? 0 : 1;
    PrintGlyphTable(stdout);
    return 0;
}
