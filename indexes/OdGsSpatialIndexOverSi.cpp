// The graphics cache's spatial index over this library's tree: each entry is filed under a copy
// of its extents, so that it is found again where it was filed when it moves. Container nodes
// regenerate their children on worker threads, so the tree locks its writers and its deferred
// build, and the table of filed entries takes the same turns.

#include <map>
#include <memory>

#include "geometry/math/OdGeTolerance.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "indexes/OdSiSpatialIndex.h"
#include "runtime/threads/OdMutexAux.h"

namespace {

// What the tree sees of a cache entry. It answers with the stored copy of the box, so a removal
// follows the same box as the insertion did.
class FiledEntry final : public OdSiEntity {
 public:
  FiledEntry(const void* key, const OdGeExtents3d& box) : key(key), box(box) {}
  bool entityExtents(OdGeExtents3d& extents) const override {
    extents = box;
    return true;
  }
  const void* key;
  // Change it only while the entry is out of the tree, which asks for the box again when it
  // splits, queries or removes.
  OdGeExtents3d box;
};

// Appends the keys to the caller's list without clearing it. The cast holds because this tree is
// given FiledEntry objects only.
class Collector final : public OdSiVisitor {
 public:
  explicit Collector(std::vector<const void*>& found) : m_found(found) {}
  void visitEntity(OdSiEntity* entry, bool) override { m_found.push_back(static_cast<FiledEntry*>(entry)->key); }

 private:
  std::vector<const void*>& m_found;
};

bool sameBox(const OdGeExtents3d& a, const OdGeExtents3d& b) {
  return a.minPoint().isEqualTo(b.minPoint(), geDefaultTolerance) &&
         a.maxPoint().isEqualTo(b.maxPoint(), geDefaultTolerance);
}

class SpatialIndexOverSi : public OdGsSpatialIndex {
 public:
  SpatialIndexOverSi()
      : m_tree(OdSiSpatialIndex::makeIndex(OdSiSpatialIndex::kLockWriters | OdSiSpatialIndex::kLockReaders, 0, 30, 20,
                                           1e-10)) {}
  bool fileEntry(const void* entry, const OdGeExtents3d& extents) override {
    const Turn turn(m_entriesLock);
    // An entry that can no longer be placed is also taken out, so no stale box stays behind; false
    // tells the caller it is not filed.
    if (!extents.isNonEmpty() || !OdSi::isBoxInRange(extents)) {
      removeFiled(entry);
      return false;
    }
    auto it = m_entries.find(entry);
    if (it != m_entries.end()) {
      // The comparison is with the filed box, which stays unchanged here, so many tiny moves add
      // up until they exceed the tolerance and the entry is refiled.
      if (sameBox(it->second->box, extents)) return true;
      // Removal must see the old box and insertion the new one, hence this order.
      m_tree->removeEntity(it->second.get());
      it->second->box = extents;
      m_tree->insertEntity(it->second.get());
      return true;
    }
    // The tree keeps a raw pointer; moving the unique_ptr into the map leaves the object at its
    // address.
    auto filed = std::make_unique<FiledEntry>(entry, extents);
    m_tree->insertEntity(filed.get());
    m_entries.emplace(entry, std::move(filed));
    return true;
  }
  void removeEntry(const void* entry) override {
    const Turn turn(m_entriesLock);
    removeFiled(entry);
  }
  void queryShape(const OdSiShape& shape, std::vector<const void*>& found) override {
    Collector collector(found);
    m_tree->queryShape(shape, collector);
  }
  std::size_t entryCount() const override {
    const Turn turn(m_entriesLock);
    return m_entries.size();
  }
  bool indexExtents(OdGeExtents3d& extents) override {
    {
      const Turn turn(m_entriesLock);
      // Answering here spares an empty tree its deferred build, which would end its collecting
      // phase.
      if (m_entries.empty()) return false;
    }
    return m_tree->fetchExtents(extents);
  }

 private:
  class Turn {
   public:
    explicit Turn(OdMutexAux& lock) : m_lock(lock) { m_lock.lock(); }
    ~Turn() { m_lock.unlock(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

   private:
    OdMutexAux& m_lock;
  };

  // The caller holds m_entriesLock. The tree lets go first, because erasing the map entry frees
  // the object it points to; an unknown key does nothing.
  void removeFiled(const void* entry) {
    auto it = m_entries.find(entry);
    if (it == m_entries.end()) return;
    m_tree->removeEntity(it->second.get());
    m_entries.erase(it);
  }

  OdSiSpatialIndexPtr m_tree;
  mutable OdMutexAux m_entriesLock;
  std::map<const void*, std::unique_ptr<FiledEntry>> m_entries;
};

}  // namespace

std::unique_ptr<OdGsSpatialIndex> odSiMakeGsSpatialIndex() { return std::make_unique<SpatialIndexOverSi>(); }
