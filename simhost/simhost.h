// The simulated Finale host: the FX_ functions of the host interface over a
// host state held in memory. It counts every call per function, can log each
// call with its argument slots, can answer a chosen raw result, and can be
// presented to the process under the host's module names, with or without
// chosen functions.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fx_abi.h"
#include "platform.h"
#include "sim_document.h"
#include "sim_faults.h"
#include "sim_frames.h"
#include "sim_function_index.h"

namespace simhost {

// One call as the host received it: the function and its argument slots (a
// double's bit pattern for a double argument).
struct CallRecord {
    std::string function;
    std::vector<std::uint64_t> arguments;
};

class SimHost {
  public:
    // Forgets all calls, messages and settings; the presentation stays.
    void Reset();

    int CallCount(std::string_view function) const;
    int CallCount(FunctionIndex function) const { return counts_[function]; }
    int TotalCalls() const;
    void ResetCallCounts();
    // Record calls (load, save, create, delete, next, previous) of one tag.
    int RecordCallCount(RecordCall call, std::uint32_t tag) const;
    // Every record call counted since the counts were reset, one row per tag.
    struct RecordCalls {
        std::uint32_t tag = 0;
        std::array<int, kRecordCallKinds> counts{};
    };
    const std::vector<RecordCalls>& RecordCallCounts() const { return recordCounts_; }
    void SetCallLogging(bool on) { logging_ = on; }
    bool CallLogging() const { return logging_; }
    const std::vector<CallRecord>& CallLog() const { return log_; }
    // Calls of functions the simulated host does not implement (they answer 0).
    const std::vector<std::string>& UnimplementedCalls() const { return unimplemented_; }

    // Makes `function` answer exactly this slot, bypassing its implementation,
    // so tests can see how the caller narrows what a host returns.
    void SetRawResult(const std::string& function, fxabi::HostSlot slot);
    std::optional<fxabi::HostSlot> RawResultFor(std::string_view function) const;

    // Host settings and observations of the first cut.
    std::int16_t maxLayers = 4;
    std::int16_t currentDocument = 1;
    std::vector<std::string> alertMessages;
    std::uint32_t showHideCalls = 0;

    // The open documents by number; the host functions work on the current
    // one (`currentDocument`), made empty on first use.
    SimDocument& Document() { return documents_[currentDocument]; }
    std::map<std::int16_t, SimDocument>& Documents() { return documents_; }
    // Layer indexes the host reports as not shown (FX_GetShowLayer).
    std::set<std::int16_t> hiddenLayers;

    SimFaults& Faults() { return faults_; }

    // The entry frames handed out by FX_LoadTGF; a frame is live until freed.
    FrameTable& Frames() { return frames_; }
    int LiveFrameCount() const { return frames_.LiveCount(); }

    // Misuse of the host interface that a real host would punish (a frame
    // freed twice, a record increment that would leave a gap, a null data
    // ID): recorded, one text per misuse, so that tests fail on it.
    void NoteMisuse(std::string what) { misuse_.push_back(std::move(what)); }
    const std::vector<std::string>& Misuse() const { return misuse_; }
    void ClearMisuse() { misuse_.clear(); }

    // Makes the next call of `function` throw std::runtime_error once it is
    // counted, as an allocation failing somewhere below the caller would, so
    // that tests can see an exception pass up through the caller.
    void ThrowOnNextCall(std::string function);

    // Called by the exported functions: counts the call, logs the argument
    // slots `arguments()` gives when logging is on, and throws when told to.
    template <typename Arguments>
    void NoteCall(FunctionIndex function, Arguments arguments) {
        ++counts_[function];
        if (logging_) log_.push_back({kFunctionNames[function], arguments()});
        if (throwOnNextCall_ == function) ThrowNow();
    }
    bool HasRawResults() const { return !rawResults_.empty(); }
    void NoteUnimplemented(const char* function) { unimplemented_.emplace_back(function); }
    // Called by the record functions with the tag they were asked for.
    void NoteRecordCall(RecordCall call, std::uint32_t tag);

  private:
    [[noreturn]] void ThrowNow();

    std::array<int, kFunctionCount> counts_{};
    std::vector<RecordCalls> recordCounts_;
    std::vector<CallRecord> log_;
    std::vector<std::string> unimplemented_;
    std::map<std::string, fxabi::HostSlot, std::less<>> rawResults_;
    bool logging_ = false;
    std::map<std::int16_t, SimDocument> documents_;
    SimFaults faults_;
    FrameTable frames_;
    std::vector<std::string> misuse_;
    int throwOnNextCall_ = -1;
};

// How deep the process is inside the simulated host's exported functions:
// 0 while the caller runs its own code.
int HostCallDepth();

// Held by each exported function while it runs.
class HostCallScope {
  public:
    HostCallScope();
    ~HostCallScope();
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;
};

// The one host of the process; inline, since every host call asks for it.
inline SimHost& Host() {
    static SimHost host;
    return host;
}

// Every FX_ function the host exports, by name, with its address.
std::map<std::string, zvplatform::ProcAddress> ExportedFunctions();

}  // namespace simhost
