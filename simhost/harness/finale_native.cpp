// The Linux twin of FINALE.EXE: the simulated host presented as "FINALE.EXE",
// driving the plug-in (linked in) through the same six entry points and
// printing the same lines (see harness_run.h for the options).
#include <string>
#include <vector>

#include "harness_run.h"
#include "presentation.h"
#include "zvcantilexia.h"

int main(int argc, char** argv) {
    simhost::PresentAs("FINALE.EXE");
    harness::PluginEntryPoints entry;
    entry.version = &FinaleExtensionVersion;
    entry.init = &FinaleExtensionInit;
    entry.enumerate = &FinaleExtensionEnumerate;
    entry.menuStatus = &FinaleExtensionGetMenuStatus;
    entry.terminate = &FinaleExtensionTerminate;
    entry.invoke = &FinaleExtensionInvoke;
    return harness::RunHarness(entry, std::vector<std::string>(argv + 1, argv + argc));
}
