// Faults a test can inject into the simulated host: chosen calls that fail,
// and saves and frame loads refused at random from seeded generators (for
// fuzzing).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "records.h"
#include "sim_record_store.h"

namespace simhost {

enum class RecordCall { kLoad, kSave, kCreate, kDelete, kNext, kPrevious };
inline constexpr int kRecordCallKinds = 6;

// Which frame calls fail: every field that is set must match (staff number,
// measure, layer index); an empty matcher matches every frame.
struct FrameMatcher {
    FrameMatcher& Staff(std::int16_t value) {
        staff = value;
        return *this;
    }
    FrameMatcher& Measure(std::int16_t value) {
        measure = value;
        return *this;
    }
    FrameMatcher& Layer(std::int16_t value) {
        layer = value;
        return *this;
    }

    std::optional<std::int16_t> staff;
    std::optional<std::int16_t> measure;
    std::optional<std::int16_t> layer;
    bool Matches(std::int16_t staffNumber, std::int16_t measureNumber,
                 std::int16_t layerIndex) const;
};

class SimFaults {
  public:
    // FX_LoadTGF answers null for matching frames.
    void FailFrameLoad(FrameMatcher where) { frameLoads_.push_back(where); }
    // FX_SaveTGF answers 0 for matching frames and stores nothing.
    void FailFrameSave(FrameMatcher where) { frameSaves_.push_back(where); }
    // The record call answers 0 for the tag, or only for this data ID (read in
    // the tag's key layout; for a create, the data ID the caller passed).
    void FailRecordCall(RecordCall call, std::uint32_t tag, std::optional<EDataID> id = {});
    // Each FX_SaveEData, FX_CreateEData and FX_SaveTGF is refused with this
    // probability, drawn from a generator seeded with `seed`.
    void RefuseSavesAtRandom(std::uint32_t seed, double probability);
    // Each FX_LoadTGF is refused with this probability, from a generator of
    // its own, so that the saves refused for a seed stay the same.
    void RefuseFrameLoadsAtRandom(std::uint32_t seed, double probability);

    // Asked by the host functions; each answers true when the call must fail.
    bool FrameLoadFails(std::int16_t staff, std::int16_t measure, std::int16_t layer);
    bool FrameSaveFails(std::int16_t staff, std::int16_t measure, std::int16_t layer);
    bool RecordCallFails(RecordCall call, std::uint32_t tag, const EDataID& id,
                         const RecordStore& store);

    // The number of calls that failed because of a fault.
    int InjectedFailures() const { return injected_; }

  private:
    struct RecordFault {
        RecordCall call;
        std::uint32_t tag;
        std::optional<EDataID> id;
    };
    struct RandomRefusals {
        void Seed(std::uint32_t seed, double probability);
        bool Draw();
        std::optional<std::mt19937> random;
        std::uint32_t threshold = 0;  // refuse when a draw lies below it
    };

    std::vector<FrameMatcher> frameLoads_;
    std::vector<FrameMatcher> frameSaves_;
    std::vector<RecordFault> recordFaults_;
    RandomRefusals saveRefusals_;
    RandomRefusals loadRefusals_;
    int injected_ = 0;
};

}  // namespace simhost
