#include "platform/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

std::uint32_t platformCurrentThreadId() noexcept {
  // The kernel's thread id is unique among live threads and never 0; cached per thread.
  thread_local const std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
  return id;
}
