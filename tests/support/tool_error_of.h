// The message of the ToolError a piece of the tool's work throws, for tests
// of the tool's failures.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tool_error.h"

namespace tooltest {

// The message of the ToolError that `work` throws; a test failure and the
// empty text when it throws none.
template <typename Work>
std::string ToolErrorOf(Work work) {
    try {
        work();
    } catch (const cantilexia::ToolError& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "no ToolError thrown";
    return {};
}

}  // namespace tooltest
