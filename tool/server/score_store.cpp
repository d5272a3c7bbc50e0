/*
 * Reads an upload into the summary the page chooses from, and keeps summaries with their text
 * under random ids. Add and Find each take the mutex and then call Forget. Forget walks order_
 * from the oldest entry and drops entries until the front one is within every bound. bytes_ keeps
 * the running text total, so the byte bound needs no rescan.
 */
#include "score_store.h"

#include "musicxml_import.h"
#include "random_id.h"
#include "sim_document.h"

namespace cantilexia::server {

ScoreInfo ReadScoreInfo(const std::string& name, std::string bytes, std::uint64_t maxSize,
                        int layerCount, ScoreSource& source) {
    // Set before the import, so the caller holds the read bytes even when ImportScore throws.
    source = ReadScoreBytes(name, std::move(bytes), maxSize);
    // A document of its own: the host's shared one is left to the jobs.
    simhost::SimDocument document;
    const ImportedScore score = ImportScore(source, document, layerCount);
    ScoreInfo info;
    info.name = name;
    info.measures = score.measureNumbers;
    for (std::size_t staff = 1; staff <= score.staves.size(); ++staff) {
        info.staves.push_back(
            {static_cast<int>(staff), score.StaffLabel(static_cast<std::int16_t>(staff))});
    }
    return info;
}

ScoreInfo ScoreStore::Add(ScoreInfo info, ScoreSource source) {
    info.id = RandomId();
    std::lock_guard<std::mutex> lock(mutex_);
    bytes_ += source.text.size();
    scores_[info.id] = {{info, std::move(source)}, std::chrono::steady_clock::now()};
    order_.push_back(info.id);
    Forget();
    return info;
}

std::optional<ScoreStore::Entry> ScoreStore::Find(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Forget();
    const auto found = scores_.find(id);
    if (found == scores_.end()) return std::nullopt;
    return found->second.entry;
}

void ScoreStore::Forget() {
    const auto now = std::chrono::steady_clock::now();
    while (!order_.empty()) {
        const auto found = scores_.find(order_.front());
        // An id missing from the map is dropped. A count or byte excess drops the front entry only
        // while a newer one remains behind it. Age alone drops any entry.
        const bool old = found == scores_.end() ||
                         (order_.size() > 1 && (order_.size() > kept_ || bytes_ > keptBytes_)) ||
                         now - found->second.added > keptFor_;
        if (!old) break;
        if (found != scores_.end()) {
            bytes_ -= found->second.entry.source.text.size();
            scores_.erase(found);
        }
        order_.pop_front();
    }
}

}  // namespace cantilexia::server
