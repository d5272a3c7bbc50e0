// The job queue: places in line, the limit, cancelling waiting and running
// jobs, and results dropped once cancelled.
#include "job_queue.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "tool_error.h"

namespace cantilexia::server {
namespace {

// Work that holds every job until the test lets it go.
struct Gate {
    // The mutex guards started and open; changed is notified whenever either one changes.
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    bool open = false;

    // Each job first reports the pages stage, then counts itself as started and blocks until Open.
    // Until then it stays running at kPages. After release, bad.xml throws ToolError and every
    // other job answers "done " plus its name. The lambda captures this, so the Gate must outlive
    // any queue that uses it.
    JobQueue::Work Work() {
        // The stop token is ignored, so cancelling cannot end this work early; the queue itself
        // has to discard the late result.
        return [this](const JobSpec& spec, std::stop_token,
                      const std::function<void(JobStage)>& stage) {
            stage(JobStage::kPages);
            std::unique_lock<std::mutex> lock(mutex);
            ++started;
            changed.notify_all();
            // The predicate form copes with spurious wakeups and with an Open that happened before
            // this wait began.
            changed.wait(lock, [this] { return open; });
            if (spec.name == "bad.xml") throw ToolError("bad.xml:1: malformed XML");
            JobResult result;
            result.musicxml = "done " + spec.name;
            return result;
        };
    }
    void WaitStarted(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return started >= count; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
};

JobSpec Named(const char* name) {
    JobSpec spec;
    spec.name = name;
    return spec;
}

// Yields and polls until the job leaves queued and running; an id the queue no longer knows yields
// a default JobStatus.
JobStatus WaitFinished(JobQueue& queue, const std::string& id) {
    for (;;) {
        const auto status = queue.Status(id);
        if (!status ||
            (status->state != JobState::kQueued && status->state != JobState::kRunning)) {
            return status.value_or(JobStatus{});
        }
        std::this_thread::yield();
    }
}

TEST(JobQueue, KeepsPlacesRefusesBeyondTheLimitAndCancels) {
    // The gate is declared before the queue, so it is destroyed after the queue's workers that run
    // its lambda.
    Gate gate;
    JobLimits limits;
    limits.workers = 1;
    limits.waiting = 2;
    JobQueue queue(limits, gate.Work());
    const auto running = queue.Submit(Named("a.xml"));
    ASSERT_TRUE(running);
    // Waiting until a.xml has started makes it the running job rather than a waiting one, so b and
    // c take places 1 and 2.
    gate.WaitStarted(1);
    const auto second = queue.Submit(Named("b.xml"));
    const auto third = queue.Submit(Named("c.xml"));
    ASSERT_TRUE(second && third);
    // One worker plus two waiting places admits three jobs, so the fourth is refused.
    EXPECT_FALSE(queue.Submit(Named("d.xml"))) << "one running and two waiting fill the line";

    EXPECT_EQ(queue.Status(*running)->state, JobState::kRunning);
    EXPECT_EQ(queue.Status(*running)->stage, JobStage::kPages);
    EXPECT_EQ(queue.Status(*second)->place, 1u);
    EXPECT_EQ(queue.Status(*third)->place, 2u);

    EXPECT_TRUE(queue.Cancel(*second));
    EXPECT_EQ(queue.Status(*second)->state, JobState::kCancelled);
    EXPECT_EQ(queue.Status(*third)->place, 1u) << "the next moves up";
    // The running job is marked cancelled at once, even though its work is still blocked in the
    // gate.
    EXPECT_TRUE(queue.Cancel(*running));
    EXPECT_EQ(queue.Status(*running)->state, JobState::kCancelled);
    // The id is well formed but was never issued by this queue.
    EXPECT_FALSE(queue.Cancel("0123456789abcdef0123456789abcdef"));

    // Opening the gate also lets the cancelled a.xml finish; its result arrives after cancellation
    // and must be dropped, as checked below.
    gate.Open();
    const JobStatus done = WaitFinished(queue, *third);
    EXPECT_EQ(done.state, JobState::kDone);
    EXPECT_EQ(done.result->musicxml, "done c.xml");
    const auto dropped = queue.Status(*running);
    EXPECT_EQ(dropped->state, JobState::kCancelled);
    EXPECT_EQ(dropped->result, nullptr) << "a cancelled job's results are dropped";
    EXPECT_TRUE(queue.Submit(Named("e.xml"))) << "room again";
}

TEST(JobQueue, FailuresCarryTheMessageAndOldJobsAreForgotten) {
    Gate gate;
    gate.Open();
    JobLimits limits;
    limits.workers = 2;
    // With kept at 2, finishing c.xml pushes the oldest finished job, bad.xml, out of the record.
    limits.kept = 2;
    JobQueue queue(limits, gate.Work());
    const auto bad = queue.Submit(Named("bad.xml"));
    const JobStatus failed = WaitFinished(queue, *bad);
    EXPECT_EQ(failed.state, JobState::kFailed);
    EXPECT_EQ(failed.error, "bad.xml:1: malformed XML");
    const auto second = queue.Submit(Named("b.xml"));
    WaitFinished(queue, *second);
    const auto third = queue.Submit(Named("c.xml"));
    WaitFinished(queue, *third);
    EXPECT_FALSE(queue.Status(*bad)) << "only the two newest finished jobs are kept";
    EXPECT_TRUE(queue.Status(*second));
    EXPECT_TRUE(queue.Status(*third));

    // Within a total of bytes, the newest is kept however large.
    JobLimits small;
    // A one-byte budget is smaller than any result, yet the newest result survives while the older
    // job is forgotten.
    small.keptBytes = 1;
    JobQueue bounded(small, gate.Work());
    const auto older = bounded.Submit(Named("b.xml"));
    WaitFinished(bounded, *older);
    const auto newer = bounded.Submit(Named("c.xml"));
    EXPECT_EQ(WaitFinished(bounded, *newer).result->musicxml, "done c.xml");
    EXPECT_FALSE(bounded.Status(*older));
}

}  // namespace
}  // namespace cantilexia::server
