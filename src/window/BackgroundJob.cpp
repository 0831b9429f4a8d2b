#include "window/BackgroundJob.h"

#include <utility>

namespace vexo {

BackgroundJob::BackgroundJob(WindowOps& ops) : ops_(ops), alive_(std::make_shared<bool>(true)) {}

BackgroundJob::~BackgroundJob() {
  alive_.reset();
  // std::jthread asks the job to stop and joins.
}

void BackgroundJob::Start(Job job, Done done) {
  // The thread before: finished, as its outcome has been taken.
  if (thread_.joinable()) thread_.join();
  std::weak_ptr<bool> alive = alive_;
  thread_ = std::jthread([this, job = std::move(job), done = std::move(done),
                          alive](std::stop_token stop) mutable {
    LoadOutcome outcome = job(stop);
    ops_.PostToWindow([alive, done = std::move(done), outcome = std::move(outcome)]() mutable {
      if (alive.expired()) return;
      done(std::move(outcome));
    });
  });
}

}  // namespace vexo
