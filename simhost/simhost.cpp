#include "simhost.h"

#include <numeric>
#include <stdexcept>

namespace simhost {
namespace {

// A plain global, not a member of the host: it is read by code (such as a
// heap counter) that must not construct the host.
int hostCallDepth = 0;

}  // namespace

int HostCallDepth() {
    return hostCallDepth;
}
HostCallScope::HostCallScope() {
    ++hostCallDepth;
}
HostCallScope::~HostCallScope() {
    --hostCallDepth;
}

void SimHost::Reset() {
    *this = SimHost{};
}

int SimHost::CallCount(std::string_view function) const {
    const int index = FunctionIndexOf(function);
    return index < 0 ? 0 : counts_[static_cast<std::size_t>(index)];
}

int SimHost::TotalCalls() const {
    return std::accumulate(counts_.begin(), counts_.end(), 0);
}

void SimHost::ResetCallCounts() {
    counts_.fill(0);
    recordCounts_.clear();
    log_.clear();
}

int SimHost::RecordCallCount(RecordCall call, std::uint32_t tag) const {
    for (const RecordCalls& row : recordCounts_) {
        if (row.tag == tag) return row.counts[static_cast<std::size_t>(call)];
    }
    return 0;
}

void SimHost::NoteRecordCall(RecordCall call, std::uint32_t tag) {
    // A handful of tags per run: a short row list beats a tree.
    for (RecordCalls& row : recordCounts_) {
        if (row.tag == tag) {
            ++row.counts[static_cast<std::size_t>(call)];
            return;
        }
    }
    RecordCalls& row = recordCounts_.emplace_back();
    row.tag = tag;
    ++row.counts[static_cast<std::size_t>(call)];
}

void SimHost::SetRawResult(const std::string& function, fxabi::HostSlot slot) {
    rawResults_[function] = slot;
}

std::optional<fxabi::HostSlot> SimHost::RawResultFor(std::string_view function) const {
    const auto found = rawResults_.find(function);
    if (found == rawResults_.end()) return std::nullopt;
    return found->second;
}

void SimHost::ThrowOnNextCall(std::string function) {
    throwOnNextCall_ = FunctionIndexOf(function);
}

void SimHost::ThrowNow() {
    const char* function = kFunctionNames[static_cast<std::size_t>(throwOnNextCall_)];
    throwOnNextCall_ = -1;
    throw std::runtime_error(std::string("simulated failure in ") + function);
}

}  // namespace simhost
