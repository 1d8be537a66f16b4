#pragma once
// A system library opened when one of its functions is first called, in place of linking it: a job
// that never calls it never loads it. Each forwarder resolves its function here; without the
// library the lookup answers null and the forwarder gives its own answer. A library the system
// could not open for want of something it gives back (descriptors, memory, address space) is
// opened again at the next call rather than taken as missing for the rest of the process: the
// drawings after the one that met the shortage draw with it. Why the last open failed is kept.

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ProgramMemory.h"

class OpenedLibrary;

// Whether the loader's answer says the system lacked something for a while, not the library: the
// descriptors or memory it lacked, or a mapping it refused under an address-space limit.
inline bool openedLibraryShortage(const char* loaderError) {
  if (!loaderError) return false;
  for (const int error : {EMFILE, ENFILE, ENOMEM, EAGAIN})
    if (std::strstr(loaderError, std::strerror(error))) return true;
  return std::strstr(loaderError, "failed to map segment") != nullptr;
}
// The libraries made, by their first name, so that code that does not call one can say why it is
// not open (OpenedLibrary::shortage; empty for a library not made yet).
void noteOpenedLibrary(const char* firstName, const OpenedLibrary* library);
std::string shortageOfOpenedLibrary(const char* firstName);

class OpenedLibrary {
 public:
  // Opens the first of the names that loads (a library's versioned name, then others); `opened`,
  // when given, runs once the library is open.
  explicit OpenedLibrary(std::initializer_list<const char*> names, void (*opened)(const OpenedLibrary&) = nullptr)
      : m_names(names), m_opened(opened) {
    if (!m_names.empty()) noteOpenedLibrary(m_names.front(), this);
    open();
  }
  OpenedLibrary(const OpenedLibrary&) = delete;
  OpenedLibrary& operator=(const OpenedLibrary&) = delete;

  template <typename Function>
  Function resolve(const char* name) const {
    void* handle = m_handle.load(std::memory_order_acquire);
    if (!handle && m_retry.load(std::memory_order_acquire)) handle = open();
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
  }

  // Why the library is not open: the loader's answer to the last try, while the system lacked
  // something for it; empty when it is open or none of its names is installed.
  std::string shortage() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_retry.load(std::memory_order_relaxed) ? m_failure : std::string();
  }

 private:
  void* open() const {
    const std::lock_guard<std::mutex> guard(m_lock);
    if (void* handle = m_handle.load(std::memory_order_relaxed)) return handle;
    // Mapped for the rest of the process: the drawing under way does not pay for it.
    const ProgramMemory program;
    bool shortage = false;
    std::string failure;
    for (const char* name : m_names) {
      if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
        m_handle.store(handle, std::memory_order_release);
        m_retry.store(false, std::memory_order_release);
        if (m_opened) m_opened(*this);
        return handle;
      }
      const char* error = dlerror();
      if (error && openedLibraryShortage(error)) {
        shortage = true;
        failure = error;
      }
    }
    m_failure = failure;
    m_retry.store(shortage, std::memory_order_release);
    return nullptr;
  }

  std::vector<const char*> m_names;
  void (*m_opened)(const OpenedLibrary&);
  mutable std::mutex m_lock;
  mutable std::atomic<void*> m_handle{nullptr};
  mutable std::atomic<bool> m_retry{false};
  mutable std::string m_failure;
};

// A function of the library, resolved at its first call, and again at each call while the library
// could not be opened.
template <typename Function>
Function openedFunction(const OpenedLibrary& library, std::atomic<Function>& resolved, const char* name) {
  Function function = resolved.load(std::memory_order_acquire);
  if (!function && (function = library.resolve<Function>(name))) resolved.store(function, std::memory_order_release);
  return function;
}

// Forwarders for a table of a library's functions, R(result, name, parameters, arguments, answer
// without the library) and V(name, parameters, arguments): the file that expands the table defines
// library(), its OpenedLibrary.
// clang-format off
#define RASTOVA_OPENED_RESULT(result, name, parameters, arguments, fallback)                         \
  extern "C" result name parameters {                                                               \
    static std::atomic<result(*) parameters> resolved{nullptr};                                     \
    const auto forward = openedFunction(library(), resolved, #name);                                \
    return forward ? forward arguments : fallback;                                                  \
  }
// clang-format on
// clang-format off
#define RASTOVA_OPENED_VOID(name, parameters, arguments)                                            \
  extern "C" void name parameters {                                                                 \
    static std::atomic<void(*) parameters> resolved{nullptr};                                       \
    const auto forward = openedFunction(library(), resolved, #name);                                \
    if (forward) forward arguments;                                                                 \
  }
// clang-format on
