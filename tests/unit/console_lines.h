// Captures the lines a framework object writes to its debug console.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "standin.h"

// Runs the action while the console sink appends every written piece to one string, then cuts that
// string at each line feed and drops the feeds, so "a\nb\n" gives {"a", "b"}.
inline std::vector<std::string> ConsoleLines(const std::function<void()>& action) {
    std::string written;
    zvplatform::standin::SetConsoleSink([&](const std::string& piece) { written += piece; });
    action();
    // Clearing the sink here keeps later console writes away from the local string, which the
    // lambda captures by reference.
    zvplatform::standin::SetConsoleSink(nullptr);
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = written.find('\n'); end != std::string::npos; end = written.find('\n', start)) {
        lines.push_back(written.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(start, written.size()) << "every line ends in a line feed";
    return lines;
}
