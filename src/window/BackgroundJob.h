#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "window/UserList.h"
#include "window/WindowOps.h"

namespace vexo {

// Runs a load of the user's list on a thread of its own, one at a time, and
// hands its outcome to the window's thread (WindowOps::PostToWindow), so that
// the window answers keys, lookups and other starts while a file is read.
class BackgroundJob {
 public:
  using Job = std::function<LoadOutcome(std::stop_token)>;
  using Done = std::function<void(LoadOutcome)>;

  explicit BackgroundJob(WindowOps& ops);
  // Asks a running job to stop and waits for it; its outcome is dropped. A
  // load stops before it writes anything, so the list in use stays intact.
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Whether a job runs, or has an outcome that `done` has not taken yet.
  bool Busy() const { return busy_; }

  // Starts `job` away from the window's thread and calls `done` with its
  // outcome on the window's thread. Only when not Busy(), on the window's
  // thread.
  void Start(Job job, Done done);

 private:
  // What a finished job's outcome, on its way to the window, needs: gone with
  // the BackgroundJob, so that an outcome posted too late finds nobody.
  struct Receiver {
    BackgroundJob* job;
  };

  WindowOps& ops_;
  std::shared_ptr<Receiver> receiver_;
  std::jthread thread_;
  bool busy_ = false;
};

}  // namespace vexo
