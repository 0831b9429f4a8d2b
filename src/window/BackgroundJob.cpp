#include "window/BackgroundJob.h"

#include <utility>

namespace vexo {

BackgroundJob::BackgroundJob(WindowOps& ops)
    : ops_(ops), receiver_(std::make_shared<Receiver>(Receiver{this})) {}

BackgroundJob::~BackgroundJob() {
  receiver_.reset();
  // std::jthread asks the job to stop and joins.
}

void BackgroundJob::Start(Job job, Done done) {
  busy_ = true;
  // The thread before: finished, as its outcome has been taken.
  if (thread_.joinable()) thread_.join();
  std::weak_ptr<Receiver> receiver = receiver_;
  thread_ = std::jthread([this, job = std::move(job), done = std::move(done),
                          receiver](std::stop_token stop) mutable {
    LoadOutcome outcome = job(stop);
    ops_.PostToWindow([receiver, done = std::move(done), outcome = std::move(outcome)]() mutable {
      const std::shared_ptr<Receiver> alive = receiver.lock();
      if (!alive) return;
      alive->job->busy_ = false;
      done(std::move(outcome));
    });
  });
}

}  // namespace vexo
