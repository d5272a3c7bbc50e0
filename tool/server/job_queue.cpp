/*
 * Runs submitted jobs on a fixed set of worker threads and keeps the finished ones for a while.
 * Submit puts a job in the line and the jobs map and wakes one worker. Serve takes the front job,
 * runs the work outside the lock, then records its result or error and appends its id to
 * finished_. Status and Cancel read and change the same jobs under the one mutex, and Submit and
 * Status first call Forget to drop old finished jobs. Each job is held by shared_ptr in line_,
 * jobs_ and the worker running it, so a cancelled running job stays alive until its worker ends.
 */
#include "job_queue.h"

#include <algorithm>

#include "random_id.h"
#include "tool_error.h"

namespace cantilexia::server {

struct JobQueue::Job {
    std::string id;
    JobSpec spec;
    JobState state = JobState::kQueued;
    JobStage stage = JobStage::kProcessing;
    std::stop_source stop;
    std::string error;
    std::shared_ptr<const JobResult> result;
    std::chrono::steady_clock::time_point finishedAt;
    // Added to finishedBytes_ when the job finishes and taken out again when Forget drops it; a
    // job cancelled through Cancel keeps 0.
    std::uint64_t bytes = 0;  // of its result
};

namespace {

// Sums the sizes of the strings the result holds; warnings are not counted.
std::uint64_t SizeOf(const JobResult& result) {
    std::uint64_t bytes =
        result.musicxml.size() + result.mxl.size() + result.pdf.size() + result.summary.size();
    for (const std::string& page : result.pages) bytes += page.size();
    return bytes;
}

}  // namespace

const char* JobStateName(JobState state) {
    switch (state) {
        case JobState::kQueued:
            return "queued";
        case JobState::kRunning:
            return "running";
        case JobState::kDone:
            return "done";
        case JobState::kFailed:
            return "failed";
        case JobState::kCancelled:
            return "cancelled";
    }
    // Reached only for a value outside the enum's cases.
    return "failed";
}

JobQueue::JobQueue(const JobLimits& limits, Work work) : limits_(limits), work_(std::move(work)) {
    // At least one worker is started even when the limits ask for none, matching the capacity
    // check in Submit.
    for (unsigned k = 0; k < std::max(limits_.workers, 1u); ++k) {
        workers_.emplace_back([this] { Serve(); });
    }
}

JobQueue::~JobQueue() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
        // Waiting jobs are marked cancelled and dropped, while running jobs are asked to stop, and
        // the joins below wait for them to return.
        for (const auto& job : line_) job->state = JobState::kCancelled;
        line_.clear();
        for (auto& [id, job] : jobs_) job->stop.request_stop();
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::optional<std::string> JobQueue::Submit(JobSpec spec) {
    auto job = std::make_shared<Job>();
    job->id = RandomId();
    job->spec = std::move(spec);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Forget();
        // With the default limits, 2 + 32 = 34: with 2 running and 32 waiting, a new job is
        // refused.
        if (line_.size() + running_ >= std::max(limits_.workers, 1u) + limits_.waiting) {
            return std::nullopt;
        }
        line_.push_back(job);
        jobs_.emplace(job->id, job);
    }
    ready_.notify_one();
    return job->id;
}

std::optional<JobStatus> JobQueue::Status(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    Forget();
    const auto found = jobs_.find(id);
    if (found == jobs_.end()) return std::nullopt;
    const Job& job = *found->second;
    JobStatus status;
    status.state = job.state;
    status.stage = job.stage;
    status.name = job.spec.name;
    status.error = job.error;
    status.result = job.result;
    if (job.state == JobState::kQueued) {
        const auto at = std::find(line_.begin(), line_.end(), found->second);
        // The place counts from 1, so the job at the front of the line is 1.
        status.place = static_cast<std::size_t>(at - line_.begin()) + 1;
    }
    return status;
}

bool JobQueue::Cancel(const std::string& id) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = jobs_.find(id);
    if (found == jobs_.end()) return false;
    Job& job = *found->second;
    if (job.state == JobState::kQueued) {
        line_.erase(std::find(line_.begin(), line_.end(), found->second));
        job.spec.source.text.clear();  // a running job's worker still reads it
    } else if (job.state != JobState::kRunning) {
        return true;
    }
    job.stop.request_stop();
    job.state = JobState::kCancelled;
    job.finishedAt = std::chrono::steady_clock::now();
    // A cancelled job is listed like a finished one, so Status reports it until Forget drops it.
    finished_.push_back(job.id);
    return true;
}

void JobQueue::Serve() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return closing_ || !line_.empty(); });
            // Closing wins over any job still in line, since the destructor has cleared the line
            // by then.
            if (closing_) return;
            job = line_.front();
            line_.pop_front();
            job->state = JobState::kRunning;
            ++running_;
        }
        // The stage is written under the mutex because Status reads it from other threads.
        const auto stage = [this, &job](JobStage now) {
            std::lock_guard<std::mutex> lock(mutex_);
            job->stage = now;
        };
        std::shared_ptr<const JobResult> result;
        std::string error;
        try {
            // The work runs without the lock, so Status and Cancel keep answering while it runs.
            result =
                std::make_shared<const JobResult>(work_(job->spec, job->stop.get_token(), stage));
        } catch (const ToolError& failure) {
            error = failure.what();
        } catch (const std::exception& failure) {
            error = std::string("internal error: ") + failure.what();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        // The score's text is freed once the work has ended, whatever its outcome.
        job->spec.source.text.clear();
        // Cancel has already set the state, the finish time and the finished_ entry.
        if (job->state == JobState::kCancelled) continue;  // its results are dropped
        job->state = error.empty() ? JobState::kDone : JobState::kFailed;
        job->bytes = result ? SizeOf(*result) : 0;
        finishedBytes_ += job->bytes;
        job->result = std::move(result);
        job->error = std::move(error);
        job->finishedAt = std::chrono::steady_clock::now();
        finished_.push_back(job->id);
    }
}

void JobQueue::Forget() {
    const auto now = std::chrono::steady_clock::now();
    while (!finished_.empty()) {
        const auto found = jobs_.find(finished_.front());
        // The front entry is dropped when its job is gone, when the count or byte limit is
        // exceeded while another finished job remains, or when it is older than keptFor. For
        // example, with kept 1000 and 1001 entries, the oldest goes.
        const bool old = found == jobs_.end() ||
                         (finished_.size() > 1 && (finished_.size() > limits_.kept ||
                                                   finishedBytes_ > limits_.keptBytes)) ||
                         now - found->second->finishedAt > limits_.keptFor;
        // finished_ is in order of finishing, so the first entry that is young enough and within
        // the limits ends the scan.
        if (!old) break;
        if (found != jobs_.end()) {
            finishedBytes_ -= found->second->bytes;
            jobs_.erase(found);
        }
        finished_.pop_front();
    }
}

}  // namespace cantilexia::server
