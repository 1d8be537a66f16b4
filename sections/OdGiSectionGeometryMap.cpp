#include "sections/OdGiSectionGeometryMap.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "gs/OdGiIndirectEntityAccessor.h"
#include "gs/OdGsSectionGeometry.h"
#include "runtime/threads/OdMutexAux.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_MEMBERS(OdGiSectionGeometry, OdRxObject, OD_T("OdGiSectionGeometry"), nullptr, 0, 0, 0, OD_T(""), OD_T(""),
                    0)
ODRX_DEFINE_MEMBERS(OdGiSectionGeometryMap, OdRxObject, OD_T("OdGiSectionGeometryMap"), nullptr, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

namespace {

class LockHold {
 public:
  explicit LockHold(OdMutexAux& lock) : m_lock(lock) { m_lock.lock(); }
  ~LockHold() { m_lock.unlock(); }
  LockHold(const LockHold&) = delete;
  LockHold& operator=(const LockHold&) = delete;

 private:
  OdMutexAux& m_lock;
};

struct Holder {
  OdMutexAux lock;
  OdGiSectionGeometryPtr record;
};

// Paths compare element by element by the identity of the ids; a prefix sorts first.
using IdPath = std::vector<std::uintptr_t>;

struct SectionRecord {
  std::map<std::uintptr_t, std::unique_ptr<Holder>> byEntity;
  std::map<IdPath, std::unique_ptr<Holder>> byPath;
  OdMutexAux entityLock;
  OdMutexAux pathLock;
};

class OdGiSectionGeometryMapImpl : public OdGiSectionGeometryMap {
 public:
  explicit OdGiSectionGeometryMapImpl(OdGiIndirectEntityAccessor* accessor) : m_accessor(accessor) {}

  OdGiSectionGeometry* sectionGeometryFor(const OdGiDrawable* section, const OdGiPathNode* path,
                                          const OdGiDrawable* entity, const OdGeMatrix3d& transform) override {
    if (!section) return nullptr;
    SectionRecord* record = nullptr;
    {
      LockHold hold(m_lock);
      std::unique_ptr<SectionRecord>& slot = m_sections[section->objectIdentity()];
      if (!slot) slot = std::make_unique<SectionRecord>();
      record = slot.get();
    }
    IdPath key;
    if (path) {
      if (!path->parentNode()) {
        if (OdDbIdStub* own = path->drawableObjectId()) key.push_back(reinterpret_cast<std::uintptr_t>(own));
      } else {
        // A bounded walk: a path is as deep as the nesting it was drawn through.
        int guard = 0;
        for (const OdGiPathNode* node = path; node && guard < 4096; node = node->parentNode(), ++guard) {
          OdDbIdStub* id = node->drawableObjectId();
          if (!id) break;
          key.insert(key.begin(), reinterpret_cast<std::uintptr_t>(id));
        }
      }
    }
    if (key.empty()) return nullptr;
    if (key.size() == 1) return lookUp(record->byEntity, key.front(), record->entityLock, section, entity, transform);
    return lookUp(record->byPath, key, record->pathLock, section, entity, transform);
  }

  void clearAll() override { m_sections.clear(); }

 private:
  template <class Map, class Key>
  OdGiSectionGeometry* lookUp(Map& map, const Key& key, OdMutexAux& mapLock, const OdGiDrawable* section,
                              const OdGiDrawable* entity, const OdGeMatrix3d& transform) {
    mapLock.lock();
    auto found = map.find(key);
    if (found != map.end()) {
      Holder* holder = found->second.get();
      mapLock.unlock();
      // Waits for a generation another thread is running.
      LockHold hold(holder->lock);
      return holder->record.get();
    }
    auto made = std::make_unique<Holder>();
    Holder* holder = made.get();
    holder->lock.lock();
    map.emplace(key, std::move(made));
    mapLock.unlock();
    OdGsSectionGeometry filled;
    bool ok = false;
    try {
      ok = m_accessor && m_accessor->makeSectionGeometry(section, entity, transform, filled, nullptr);
    } catch (...) {
      holder->lock.unlock();
      throw;
    }
    if (ok) {
      OdGiSectionGeometryPtr record = OdRxObjectImpl<OdGiSectionGeometry>::createObject();
      for (int kind = 0; kind < 4; ++kind) record->geometry[kind] = filled.lists[kind];
      record->firstTransparency = filled.firstPercentage;
      record->secondTransparency = filled.secondPercentage;
      holder->record = record;
    }
    holder->lock.unlock();
    return holder->record.get();
  }

  OdGiIndirectEntityAccessor* m_accessor;
  OdMutexAux m_lock;
  std::map<const void*, std::unique_ptr<SectionRecord>> m_sections;
};

}  // namespace

OdGiSectionGeometryMapPtr odGiNewSectionGeometryMap(OdGiIndirectEntityAccessor* accessor) {
  return OdRxObjectImpl<OdGiSectionGeometryMapImpl, OdGiSectionGeometryMap>::createObject(accessor);
}

void odGiRegisterSectionGeometryClasses() {
  OdGiSectionGeometry::rxInit();
  OdGiSectionGeometryMap::rxInit();
}

void odGiUnregisterSectionGeometryClasses() {
  OdGiSectionGeometryMap::rxUninit();
  OdGiSectionGeometry::rxUninit();
}
