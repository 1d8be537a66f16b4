/*
 * Keeps clipboard data in one process-wide map from format to bytes. Changing it takes an open,
 * then empty or setData, then close; the mutex covers each single call, while the open flag spans
 * the whole sequence.
 */
#include "platform/Clipboard.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Store {
  std::mutex lock;
  bool open = false;
  std::map<std::uint32_t, std::vector<std::uint8_t>> formats;
};

Store& store() {
  static Store s;
  return s;
}

}  // namespace

namespace clipboard {

bool open() {
  Store& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.open) return false;
  s.open = true;
  return true;
}

bool empty() {
  Store& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.open) return false;
  s.formats.clear();
  return true;
}

bool setData(std::uint32_t format, std::vector<std::uint8_t> bytes) {
  Store& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  if (!s.open) return false;
  s.formats[format] = std::move(bytes);
  return true;
}

bool close() {
  Store& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  const bool wasOpen = s.open;
  // The formats stay, so data still finds them after the close.
  s.open = false;
  return wasOpen;
}

std::optional<std::vector<std::uint8_t>> data(std::uint32_t format) {
  Store& s = store();
  std::lock_guard<std::mutex> guard(s.lock);
  const auto it = s.formats.find(format);
  if (it == s.formats.end()) return std::nullopt;
  // Returns a copy made under the lock, so later changes to the store do not reach the caller.
  return it->second;
}

}  // namespace clipboard
