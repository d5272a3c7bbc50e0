// The debug console when the platform refuses to create one (the process has
// a console already, for instance): the creation is tried once, on the first
// line, and every line still goes to the process's standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_support.h"
#include "standin.h"
#include "tessellane_core.h"

TEST(ConsoleCreationFails, IsTriedOnceAndLinesStillGoToStandardOutput) {
    zvplatform::standin::SetAllocConsoleSucceeds(false);
    ConsoleCapture capture;
    __FCBase object;
    object.DebugOut("first");
    object.DebugOutDigit("second", 2);
    object.DebugOutBool("third", true);

    const auto& record = zvplatform::standin::Recorded();
    EXPECT_EQ(record.allocConsoleCalls, 1);
    EXPECT_TRUE(record.consoleTitles.empty());
    EXPECT_EQ(record.sleepCalls, 0);
    EXPECT_TRUE(record.windowPositions.empty());
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"first", "second 2", "third TRUE"}));

    // Even once the platform could make one, it is not tried again.
    zvplatform::standin::SetAllocConsoleSucceeds(true);
    object.DebugOut("fourth");
    EXPECT_EQ(record.allocConsoleCalls, 1);
    EXPECT_EQ(capture.Lines().back(), "fourth");
}
