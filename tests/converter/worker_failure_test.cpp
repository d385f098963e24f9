#include "converter/worker_failure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ringfold {
namespace {

// Exceptions thrown on many threads at once: the process goes on, and the waiting thread gets
// one of them, once.
TEST(WorkerFailure, HandsTheExceptionOfAWorkerToTheWaitingThread) {
  WorkerFailure failure;
  std::vector<std::thread> workers;
  for (int k = 0; k < 8; ++k) {
    workers.emplace_back([&failure, k] {
      failure.run([k] {
        if (k % 2 == 1) throw std::runtime_error("worker " + std::to_string(k));
      });
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_TRUE(failure.any());
  try {
    failure.rethrowIfAny();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, 7), "worker ");
  }
  EXPECT_FALSE(failure.any());
  EXPECT_NO_THROW(failure.rethrowIfAny());
  failure.run([] {});
  EXPECT_NO_THROW(failure.rethrowIfAny());
}

}  // namespace
}  // namespace ringfold
