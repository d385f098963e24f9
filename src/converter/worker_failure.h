#pragma once

#include <exception>
#include <mutex>

namespace ringfold {

// The first exception of the workers of one job, kept for the thread that waits for them: a
// worker never lets an exception leave its thread (which would end the process), it hands it on
// here, and the waiting thread throws it once every worker is done.
class WorkerFailure {
 public:
  // Runs `work`; an exception it throws is kept (the first of all the workers only).
  template <typename Work>
  void run(Work&& work) noexcept {
    try {
      work();
    } catch (...) {
      keep(std::current_exception());
    }
  }

  void keep(std::exception_ptr failure) noexcept {
    const std::lock_guard<std::mutex> hold(lock_);
    if (!failure_) failure_ = std::move(failure);
  }

  bool any() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return failure_ != nullptr;
  }

  // Throws the kept exception, if any, and forgets it; called by the waiting thread.
  void rethrowIfAny() {
    std::exception_ptr failure;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      failure = std::move(failure_);
      failure_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
  }

 private:
  mutable std::mutex lock_;
  std::exception_ptr failure_;
};

}  // namespace ringfold
