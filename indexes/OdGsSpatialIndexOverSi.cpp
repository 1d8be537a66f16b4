// The graphics cache's spatial index over this library's tree: each entry is filed under a copy
// of its extents, so that it is found again where it was filed when it moves.

#include <map>
#include <memory>

#include "geometry/math/OdGeTolerance.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "indexes/OdSiSpatialIndex.h"

namespace {

class FiledEntry final : public OdSiEntity {
 public:
  FiledEntry(const void* key, const OdGeExtents3d& box) : key(key), box(box) {}
  bool entityExtents(OdGeExtents3d& extents) const override {
    extents = box;
    return true;
  }
  const void* key;
  OdGeExtents3d box;
};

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
  SpatialIndexOverSi() : m_tree(OdSiSpatialIndex::makeIndex()) {}
  bool fileEntry(const void* entry, const OdGeExtents3d& extents) override {
    if (!extents.isNonEmpty() || !OdSi::isBoxInRange(extents)) {
      removeEntry(entry);
      return false;
    }
    auto it = m_entries.find(entry);
    if (it != m_entries.end()) {
      if (sameBox(it->second->box, extents)) return true;
      m_tree->removeEntity(it->second.get());
      it->second->box = extents;
      m_tree->insertEntity(it->second.get());
      return true;
    }
    auto filed = std::make_unique<FiledEntry>(entry, extents);
    m_tree->insertEntity(filed.get());
    m_entries.emplace(entry, std::move(filed));
    return true;
  }
  void removeEntry(const void* entry) override {
    auto it = m_entries.find(entry);
    if (it == m_entries.end()) return;
    m_tree->removeEntity(it->second.get());
    m_entries.erase(it);
  }
  void queryShape(const OdSiShape& shape, std::vector<const void*>& found) override {
    Collector collector(found);
    m_tree->queryShape(shape, collector);
  }
  std::size_t entryCount() const override { return m_entries.size(); }
  bool indexExtents(OdGeExtents3d& extents) override { return !m_entries.empty() && m_tree->fetchExtents(extents); }

 private:
  OdSiSpatialIndexPtr m_tree;
  std::map<const void*, std::unique_ptr<FiledEntry>> m_entries;
};

}  // namespace

std::unique_ptr<OdGsSpatialIndex> odSiMakeGsSpatialIndex() { return std::make_unique<SpatialIndexOverSi>(); }
