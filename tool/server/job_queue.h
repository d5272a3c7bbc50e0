// The server's jobs: a bounded queue in front of a few workers. At most
// `workers` jobs run at once (each may run LilyPond), at most `waiting` more
// wait in line with a known place, and a job beyond those is refused. A job
// waiting is cancelled by taking it out of the line; a running one is told
// to stop, and whatever it still makes is dropped. Finished jobs are kept
// for their downloads for a while, within a count and a total of bytes,
// then forgotten, oldest first (the newest is always kept). The bounds are
// on memory, not on clients: a result is not dropped just because many
// others finished while its page was busy.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "score_job.h"

namespace cantilexia::server {

enum class JobState { kQueued, kRunning, kDone, kFailed, kCancelled };

const char* JobStateName(JobState state);

struct JobLimits {
    unsigned workers = 2;
    std::size_t waiting = 32;
    // Finished jobs kept for their downloads: how many, their results'
    // bytes in all, and for how long.
    std::size_t kept = 1000;
    std::uint64_t keptBytes = std::uint64_t{512} << 20;
    std::chrono::seconds keptFor{3600};
};

struct JobStatus {
    JobState state = JobState::kQueued;
    std::size_t place = 0;  // in line, from 1, while queued
    JobStage stage = JobStage::kProcessing;
    std::string name;
    std::string error;                        // failed
    std::shared_ptr<const JobResult> result;  // done
};

class JobQueue {
  public:
    // The work of one job; a stop is requested when the job is cancelled.
    using Work = std::function<JobResult(const JobSpec&, std::stop_token stop,
                                         const std::function<void(JobStage)>& stage)>;

    JobQueue(const JobLimits& limits, Work work);
    ~JobQueue();  // cancels what waits, lets running jobs end
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // The new job's id; none when the line is full.
    std::optional<std::string> Submit(JobSpec spec);
    std::optional<JobStatus> Status(const std::string& id);
    // False for an unknown job. A finished job stays as it is.
    bool Cancel(const std::string& id);

  private:
    struct Job;

    void Serve();
    void Forget();  // drops finished jobs beyond the limits; lock held

    JobLimits limits_;
    Work work_;
    std::mutex mutex_;
    std::condition_variable ready_;
    bool closing_ = false;
    std::deque<std::shared_ptr<Job>> line_;
    std::size_t running_ = 0;
    std::map<std::string, std::shared_ptr<Job>> jobs_;
    std::deque<std::string> finished_;  // oldest first
    std::uint64_t finishedBytes_ = 0;   // of their results
    std::vector<std::thread> workers_;
};

}  // namespace cantilexia::server
