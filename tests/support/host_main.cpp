// The main of every unit-test program: presents the simulated host in the
// shape the program was built for, once, before any test binds a function.
// ZV_TEST_HOST names the host module ("" for no host at all); ZV_TEST_MISSING
// lists, comma-separated, the FX_ functions that host lacks.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "host_misuse_check.h"
#include "presentation.h"

#ifndef ZV_TEST_HOST
#define ZV_TEST_HOST "FINALE.EXE"
#endif
#ifndef ZV_TEST_MISSING
#define ZV_TEST_MISSING ""
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    std::set<std::string> missing;
    std::stringstream list(ZV_TEST_MISSING);
    for (std::string name; std::getline(list, name, ',');) {
        if (!name.empty()) missing.insert(name);
    }
    const std::string host = ZV_TEST_HOST;
    if (host.empty()) {
        simhost::Withdraw();
    } else {
        simhost::PresentAs(host, missing);
    }
    HostMisuseCheck::Install();
    return RUN_ALL_TESTS();
}
