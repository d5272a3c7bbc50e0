#include "simhost.h"

#include <numeric>
#include <stdexcept>

namespace simhost {

SimHost& Host() {
    static SimHost host;
    return host;
}

void SimHost::Reset() {
    *this = SimHost{};
}

int SimHost::CallCount(std::string_view function) const {
    const auto found = counts_.find(function);
    return found == counts_.end() ? 0 : found->second;
}

int SimHost::TotalCalls() const {
    return std::accumulate(counts_.begin(), counts_.end(), 0,
                           [](int sum, const auto& entry) { return sum + entry.second; });
}

void SimHost::ResetCallCounts() {
    counts_.clear();
    log_.clear();
}

void SimHost::SetRawResult(const std::string& function, fxabi::HostSlot slot) {
    rawResults_[function] = slot;
}

std::optional<fxabi::HostSlot> SimHost::RawResultFor(std::string_view function) const {
    const auto found = rawResults_.find(function);
    if (found == rawResults_.end()) return std::nullopt;
    return found->second;
}

void SimHost::NoteCall(const char* function, std::vector<std::uint64_t> arguments) {
    ++counts_[function];
    if (logging_) log_.push_back({function, std::move(arguments)});
    if (!throwOnNextCall_.empty() && throwOnNextCall_ == function) {
        throwOnNextCall_.clear();
        throw std::runtime_error(std::string("simulated failure in ") + function);
    }
}

}  // namespace simhost
