/*
 * Decides, for each simulated host call, whether an injected fault makes it fail. Frame loads and
 * saves are matched against lists of FrameMatcher, and record calls against (call, tag, optional
 * ID) faults. Saves, creates and frame loads can also be refused by seeded generators. Each
 * failure decided here adds to the injected count.
 */
#include "sim_faults.h"

#include <algorithm>
#include <cmath>

namespace simhost {

bool FrameMatcher::Matches(std::int16_t staffNumber, std::int16_t measureNumber,
                           std::int16_t layerIndex) const {
    // An unset field matches any value.
    return (!staff || *staff == staffNumber) && (!measure || *measure == measureNumber) &&
           (!layer || *layer == layerIndex);
}

void SimFaults::FailRecordCall(RecordCall call, std::uint32_t tag, std::optional<EDataID> id) {
    recordFaults_.push_back({call, tag, id});
}

void SimFaults::RandomRefusals::Seed(std::uint32_t seed, double probability) {
    random.emplace(seed);
    const double clamped = std::clamp(probability, 0.0, 1.0);
    // The generator draws 32-bit values; a threshold keeps the refusals the
    // same on every platform (a distribution object would not).
    threshold = clamped >= 1.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(std::ldexp(clamped, 32));
}

bool SimFaults::RandomRefusals::Draw() {
    // Without a seed, nothing is refused.
    if (!random) return false;
    const std::uint32_t draw = static_cast<std::uint32_t>((*random)());
    return draw < threshold || threshold == 0xFFFFFFFFu;
}

void SimFaults::RefuseSavesAtRandom(std::uint32_t seed, double probability) {
    saveRefusals_.Seed(seed, probability);
}

void SimFaults::RefuseFrameLoadsAtRandom(std::uint32_t seed, double probability) {
    loadRefusals_.Seed(seed, probability);
}

bool SimFaults::FrameLoadFails(std::int16_t staff, std::int16_t measure, std::int16_t layer) {
    // The generator is drawn only when no matcher matched, so it advances only on unmatched calls.
    const bool fails =
        std::any_of(frameLoads_.begin(), frameLoads_.end(),
                    [&](const auto& m) { return m.Matches(staff, measure, layer); }) ||
        loadRefusals_.Draw();
    if (fails) ++injected_;
    return fails;
}

bool SimFaults::FrameSaveFails(std::int16_t staff, std::int16_t measure, std::int16_t layer) {
    const bool fails =
        std::any_of(frameSaves_.begin(), frameSaves_.end(),
                    [&](const auto& m) { return m.Matches(staff, measure, layer); }) ||
        saveRefusals_.Draw();
    if (fails) ++injected_;
    return fails;
}

bool SimFaults::RecordCallFails(RecordCall call, std::uint32_t tag, const EDataID& id,
                                const RecordStore& store) {
    // The usual case: no fault set.
    if (recordFaults_.empty() && !saveRefusals_.random) return false;
    bool fails = std::any_of(recordFaults_.begin(), recordFaults_.end(), [&](const auto& fault) {
        return fault.call == call && fault.tag == tag &&
               (!fault.id || store.KeyOf(tag, *fault.id) == store.KeyOf(tag, id));
    });
    // Random save refusals apply only to saves and creates, sharing one generator with frame
    // saves.
    if (!fails && (call == RecordCall::kSave || call == RecordCall::kCreate)) {
        fails = saveRefusals_.Draw();
    }
    if (fails) ++injected_;
    return fails;
}

}  // namespace simhost
