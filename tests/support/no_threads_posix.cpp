// Linked into the test programs whose tests start no thread (those without the ctest label
// `threads`): a test there that starts one fails, naming the file list to move it to, so that no
// test that starts threads escapes the thread sanitizer's run of the labelled tests. It replaces
// the C library's pthread_create for the whole program (std::thread reaches it too) and hands
// the call on to the next definition, the C library's or a sanitizer's.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>

namespace {

using ThreadStart = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*start)(void*), void* argument) {
  ADD_FAILURE() << "this test starts a thread: its file belongs in a list of test files that "
                   "start threads in tests/CMakeLists.txt";
  static const auto next = reinterpret_cast<ThreadStart>(dlsym(RTLD_NEXT, "pthread_create"));
  return next(thread, attributes, start, argument);
}
