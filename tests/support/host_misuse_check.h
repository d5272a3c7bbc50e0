// Makes every test fail that leaves entry frames live or misuses the
// simulated host (a frame freed twice, a record increment with a gap, ...).
// The check runs at the end of each test, before its result is printed, and
// then frees the leaked frames and forgets the misuse so the next test starts
// clean.
#pragma once

#include <gtest/gtest.h>

#include "simhost.h"

class HostMisuseCheck : public testing::EmptyTestEventListener {
  public:
    void OnTestEnd(const testing::TestInfo&) override {
        simhost::SimHost& host = simhost::Host();
        if (const int live = host.LiveFrameCount(); live > 0) {
            ADD_FAILURE() << "the test left " << live << " entry frame(s) live";
            host.Frames().CloseAll();
        }
        for (const auto& misuse : host.Misuse()) ADD_FAILURE() << "host misuse: " << misuse;
        host.ClearMisuse();
    }

    // Installs the check after the result printer: end events reach the
    // listeners in reverse order, so the check runs before the test's result
    // is printed, and its failures count for that test.
    static void Install() {
        testing::UnitTest::GetInstance()->listeners().Append(new HostMisuseCheck);
    }
};
