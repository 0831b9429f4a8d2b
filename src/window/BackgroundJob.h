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

  // Starts `job` away from the window's thread and calls `done` with its
  // outcome on the window's thread. Only on the window's thread, and only once
  // the job before has handed over its outcome (the caller keeps count).
  void Start(Job job, Done done);

 private:
  WindowOps& ops_;
  // Alive as long as the BackgroundJob: an outcome posted too late finds it
  // gone and is dropped.
  std::shared_ptr<bool> alive_;
  std::jthread thread_;
};

}  // namespace vexo
