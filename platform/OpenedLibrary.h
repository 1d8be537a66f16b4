#pragma once
// A system library opened when one of its functions is first called, in place of linking it: a job
// that never calls it never loads it. Each forwarder resolves its function here once; without the
// library the lookup answers null and the forwarder gives its own answer.

#include <dlfcn.h>

#include <initializer_list>

#include "platform/ProgramMemory.h"

class OpenedLibrary {
 public:
  // Opens the first of the names that loads (a library's versioned name, then others).
  OpenedLibrary(std::initializer_list<const char*> names) {
    // Mapped for the rest of the process: the drawing under way does not pay for it.
    const ProgramMemory program;
    for (const char* name : names)
      if ((m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) != nullptr) break;
  }
  OpenedLibrary(const OpenedLibrary&) = delete;
  OpenedLibrary& operator=(const OpenedLibrary&) = delete;

  template <typename Function>
  Function resolve(const char* name) const {
    return m_handle ? reinterpret_cast<Function>(dlsym(m_handle, name)) : nullptr;
  }

 private:
  void* m_handle = nullptr;
};

// Forwarders for a table of a library's functions, R(result, name, parameters, arguments, answer
// without the library) and V(name, parameters, arguments): the file that expands the table defines
// library(), its OpenedLibrary.
// clang-format off
#define RASTOVA_OPENED_RESULT(result, name, parameters, arguments, fallback)   \
  extern "C" result name parameters {                                         \
    static const auto forward = library().resolve<result(*) parameters>(#name); \
    return forward ? forward arguments : fallback;                            \
  }
// clang-format on
// clang-format off
#define RASTOVA_OPENED_VOID(name, parameters, arguments)                      \
  extern "C" void name parameters {                                           \
    static const auto forward = library().resolve<void(*) parameters>(#name); \
    if (forward) forward arguments;                                           \
  }
// clang-format on
