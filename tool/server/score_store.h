// The scores the page has uploaded, read and checked, until a job is made
// of them: what they hold (measure numbers, staves) for the page's choices,
// and their text for the jobs. Kept in memory for a bounded time, count and
// total of bytes, oldest dropped first (the newest is always kept); nothing
// of them goes to disk.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "score_file.h"

namespace cantilexia::server {

struct StaffInfo {
    int number = 0;     // from 1, in score order, as --staves counts
    std::string label;  // "staff 1 (Melody)"
};

struct ScoreInfo {
    std::string id;
    std::string name;
    std::vector<std::string> measures;  // the score's own numbers, in order
    std::vector<StaffInfo> staves;
};

// Reads the score (an .mxl is unpacked) and imports it into a document of
// its own, as the command line does. Throws ToolError with the command
// line's message.
// `layerCount` is the host's number of layers.
ScoreInfo ReadScoreInfo(const std::string& name, std::string bytes, std::uint64_t maxSize,
                        int layerCount, ScoreSource& source);

class ScoreStore {
  public:
    explicit ScoreStore(std::size_t kept = 1000, std::uint64_t keptBytes = std::uint64_t{512} << 20,
                        std::chrono::seconds keptFor = std::chrono::seconds(3600))
        : kept_(kept), keptBytes_(keptBytes), keptFor_(keptFor) {}

    // Gives the score its id.
    ScoreInfo Add(ScoreInfo info, ScoreSource source);
    struct Entry {
        ScoreInfo info;
        ScoreSource source;
    };
    std::optional<Entry> Find(const std::string& id);

  private:
    struct Kept {
        Entry entry;
        std::chrono::steady_clock::time_point added;
    };
    void Forget();  // lock held

    std::size_t kept_;
    std::uint64_t keptBytes_;
    std::chrono::seconds keptFor_;
    std::uint64_t bytes_ = 0;  // of the scores kept
    std::mutex mutex_;
    std::map<std::string, Kept> scores_;
    std::deque<std::string> order_;  // oldest first
};

}  // namespace cantilexia::server
