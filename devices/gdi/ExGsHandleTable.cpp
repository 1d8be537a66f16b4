/*
 * Maps integer ids to weakly held contexts and windows under one mutex, with one counter for both
 * kinds, so no two entries in the table share an id.
 */
#include "devices/gdi/ExGsHandleTable.h"

#include <mutex>
#include <unordered_map>

namespace {

// One of the two pointers is set and the other stays empty, so looking an id up as the wrong kind
// locks to null.
struct Entry {
  std::weak_ptr<GdiDC> dc;
  std::weak_ptr<GdiWindow> window;
};

struct HandleTable {
  std::mutex lock;
  std::unordered_map<OdUInt32, Entry> entries;
  OdUInt32 next = 1;
};

HandleTable& table() {
  // Built on the first call, so registering works even during static initialisation.
  static HandleTable t;
  return t;
}

OdUInt32 enter(const Entry& entry) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  // Ids wrap after 2^32 - 1 registrations; skip 0 and ids still in use.
  while (t.next == 0 || t.entries.count(t.next)) ++t.next;
  const OdUInt32 id = t.next++;
  t.entries[id] = entry;
  return id;
}

}  // namespace

namespace ExGsHandleTable {

OdUInt32 registerDc(const std::shared_ptr<GdiDC>& dc) { return enter(Entry{dc, {}}); }

OdUInt32 registerWindow(const std::shared_ptr<GdiWindow>& window) { return enter(Entry{{}, window}); }

std::shared_ptr<GdiDC> dcOf(OdUInt32 id) {
  if (id == 0) return nullptr;
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.entries.find(id);
  // A dead object's entry stays, and keeps its id taken, until releaseId erases it.
  return it == t.entries.end() ? nullptr : it->second.dc.lock();
}

std::shared_ptr<GdiWindow> windowOf(OdUInt32 id) {
  if (id == 0) return nullptr;
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  const auto it = t.entries.find(id);
  return it == t.entries.end() ? nullptr : it->second.window.lock();
}

void releaseId(OdUInt32 id) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.entries.erase(id);
}

}  // namespace ExGsHandleTable
