// The Linux twin of FINALE.EXE: the simulated host presented as "FINALE.EXE",
// driving the plug-in (linked in) through the same six entry points and
// printing the same lines (see harness_run.h for the options).
#include <string>
#include <vector>

#include "harness_run.h"
#include "linked_plugin.h"
#include "presentation.h"

int main(int argc, char** argv) {
    simhost::PresentAs("FINALE.EXE");
    return harness::RunHarness(harness::LinkedPlugin(),
                               std::vector<std::string>(argv + 1, argv + argc));
}
