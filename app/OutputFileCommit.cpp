#include "app/OutputFileCommit.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileWrite.h"

namespace {

constexpr std::size_t kPendingPathSize = 4096;
enum SlotState : int { kFree, kMaking, kNamed };

}  // namespace

// Read by the signal handler: a slot's path is a file that exists, named there whole once it was
// made and before its state says so. A slot is taken for each picture being written and each one
// written that waits for its flush and rename; the list grows by a slot whenever every slot is
// taken, so no temporary is ever unknown to the handler. Slots are never freed (the handler may be
// reading one): a free one is taken again, and the list is as long as the most temporaries that
// ever stood at once.
struct PendingTemporarySlot {
  char path[kPendingPathSize];
  std::atomic<int> state{kFree};
  // Set before the slot is put on the list, never changed after.
  PendingTemporarySlot* next = nullptr;
};

namespace {

// The first slot needs no memory: a job that writes one picture at a time takes none for its slots.
PendingTemporarySlot g_firstSlot;
std::atomic<PendingTemporarySlot*> g_pending{&g_firstSlot};

// A slot in the making state, or null when no memory is left for one.
PendingTemporarySlot* takePendingSlot() {
  for (PendingTemporarySlot* slot = g_pending.load(); slot; slot = slot->next) {
    int expected = kFree;
    if (slot->state.compare_exchange_strong(expected, kMaking)) return slot;
  }
  auto* slot = new (std::nothrow) PendingTemporarySlot;
  if (!slot) return nullptr;
  slot->state.store(kMaking);
  slot->next = g_pending.load();
  while (!g_pending.compare_exchange_weak(slot->next, slot)) {
  }
  return slot;
}

// Set by a signal that ends the process: no temporary is made after it.
std::atomic<bool> g_noNewFiles{false};

// The signals that end a batch (SignalExit.h), which wait on a thread while it makes and names a
// temporary: a handler there could not let the making finish.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, &m_previous);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t m_previous;
};

// Whether the name is one mkostemp made from the pattern ".NAME.XXXXXX".
bool isTemporaryOf(const char* entry, const std::string& name) {
  const std::size_t length = std::strlen(entry);
  if (length != name.size() + 8 || entry[0] != '.' || std::memcmp(entry + 1, name.data(), name.size()) != 0 ||
      entry[name.size() + 1] != '.')
    return false;
  for (std::size_t i = name.size() + 2; i < length; ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Whether the name could be a temporary of some picture: "." + a name of one character at least
// + "." + six letters or digits.
bool isTemporaryOfAny(const char* entry) {
  const std::size_t length = std::strlen(entry);
  if (length < 10 || entry[0] != '.' || entry[length - 7] != '.') return false;
  for (std::size_t i = length - 6; i < length; ++i) {
    const char c = entry[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// The temporaries found in each output folder when this process first wrote there, that are not
// removed yet. A folder is read once: a batch of many pictures into one folder would otherwise read
// the whole folder again for every picture (and hold up the workers creating files in it).
// Temporaries this process makes are never in it; those of jobs killed while it runs wait for the
// next job.
struct FoundTemporaries {
  std::mutex lock;
  std::map<std::string, std::vector<std::string>> byFolder;
};
FoundTemporaries& foundTemporaries() {
  static FoundTemporaries found;
  return found;
}

// A job killed while it wrote a picture (SIGKILL, a power cut) leaves its temporary file behind.
// Each temporary is locked while its picture is written, so one that takes the lock is nobody's:
// it is removed before the picture is written again.
void removeStaleTemporaries(const std::string& folder, const std::string& name) {
  FoundTemporaries& found = foundTemporaries();
  const std::lock_guard<std::mutex> guard(found.lock);
  auto known = found.byFolder.find(folder);
  if (known == found.byFolder.end()) {
    std::vector<std::string> entries;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), &::closedir);
    if (dir)
      while (const dirent* entry = ::readdir(dir.get()))
        if (isTemporaryOfAny(entry->d_name)) entries.emplace_back(entry->d_name);
    known = found.byFolder.emplace(folder, std::move(entries)).first;
  }
  std::vector<std::string>& entries = known->second;
  for (std::size_t i = 0; i < entries.size();) {
    if (!isTemporaryOf(entries[i].c_str(), name)) {
      ++i;
      continue;
    }
    const std::string path = folder + entries[i];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    bool held = false;
    if (fd >= 0) {
      struct stat status;
      if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!held) ::unlink(path.c_str());
      }
      ::close(fd);
    }
    // One another job is writing now may be left behind later: asked again at the next picture.
    if (held) {
      ++i;
    } else {
      entries[i] = std::move(entries.back());
      entries.pop_back();
    }
  }
}

}  // namespace

std::string temporaryNamePart(const std::string& folder, const std::string& name) {
  // "." before the name, "." and six characters after it.
  constexpr std::size_t kAdded = 8;
  long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (most <= 0) most = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(most) > kAdded ? static_cast<std::size_t>(most) - kAdded : 1;
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

void OutputFileCommit::refuseNewFiles() { g_noNewFiles.store(true); }

void OutputFileCommit::removePendingFiles(bool& removedAny) {
  removedAny = false;
  // A temporary being made on another thread is named a moment later; after refuseNewFiles no
  // other making begins. Two seconds at the most for all of them.
  int waited = 0;
  for (PendingTemporarySlot* slot = g_pending.load(); slot; slot = slot->next) {
    for (; slot->state.load() == kMaking && waited < 2000; ++waited) {
      const struct timespec millisecond { 0, 1000000 };
      nanosleep(&millisecond, nullptr);
    }
    if (slot->state.load() == kNamed && ::unlink(slot->path) == 0) removedAny = true;
  }
}

OutputFileCommit::OutputFileCommit(std::string finalPath) : m_final(std::move(finalPath)) {
  clearFileWriteFailure();
  const std::size_t slash = m_final.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : m_final.substr(0, slash + 1);
  const std::string name = temporaryNamePart(folder, slash == std::string::npos ? m_final : m_final.substr(slash + 1));
  std::string pattern = folder + "." + name + ".XXXXXX";
  if (pattern.size() >= kPendingPathSize) return;
  removeStaleTemporaries(folder, name);
  // A signal finds the temporary by its slot: the slot is taken before the file is made and holds
  // its name once it exists, and a signal on another thread waits for that (SignalsHeld keeps the
  // signals off this thread meanwhile). One that came first lets no file be made.
  std::vector<char> made(pattern.begin(), pattern.end());
  made.push_back('\0');
  int fd = -1;
  {
    const SignalsHeld held;
    PendingTemporarySlot* slot = takePendingSlot();
    if (g_noNewFiles.load()) {
      if (slot) slot->state.store(kFree);
      // The process is ending: its drawing is neither written nor said to have failed. Failed
      // only if the end does not come.
      for (int waited = 0; waited < 10000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      noteFileWriteFailure(EINTR);
      return;
    }
    // A temporary the handler would not know of is not made.
    if (!slot) {
      noteFileWriteFailure(ENOMEM);
      return;
    }
    fd = ::mkostemp(made.data(), O_CLOEXEC);
    const int error = errno;
    if (fd >= 0) std::memcpy(slot->path, made.data(), made.size());
    slot->state.store(fd >= 0 ? kNamed : kFree);
    if (fd < 0) {
      noteFileWriteFailure(error);
      return;
    }
    m_slot = slot;
  }
  // The picture gets the permissions any new file gets, not mkostemp's private ones.
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  ::fchmod(fd, 0666 & ~mask);
  // Held until the picture is committed or dropped: other jobs tell a live temporary by it.
  ::flock(fd, LOCK_EX | LOCK_NB);
  m_lock = fd;
  m_temporary.assign(made.data());
}

OutputFileCommit::~OutputFileCommit() {
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  forget();
}

void OutputFileCommit::forget() {
  if (m_lock >= 0) {
    ::close(m_lock);
    m_lock = -1;
  }
  if (m_slot) {
    m_slot->state.store(kFree);
    m_slot = nullptr;
  }
  m_temporary.clear();
}

std::string OutputFileCommit::writeFailure(const std::string& fallback) {
  const std::string& reason = lastFileWriteFailure();
  return reason.empty() ? fallback : reason;
}

bool OutputFileCommit::flush(std::string& reason) {
  if (m_temporary.empty()) {
    reason = "no temporary file";
    return false;
  }
  // The writers flush and close what they write; the file is flushed once more by its name, for
  // the writers that do not (a second flush of a flushed file still waits for the disk).
  if (!m_flushed && !lastWriteFlushed(m_temporary)) {
    const int fd = ::open(m_temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!flushed) {
      noteFileWriteFailure(error);
      reason = lastFileWriteFailure();
      return false;
    }
  }
  m_flushed = true;
  return true;
}

bool OutputFileCommit::commit(std::string& reason) {
  if (!flush(reason)) return false;
  if (::rename(m_temporary.c_str(), m_final.c_str()) != 0) {
    noteFileWriteFailure(errno);
    reason = lastFileWriteFailure();
    return false;
  }
  forget();
  return true;
}
