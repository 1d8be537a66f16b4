#pragma once
// The ids a model numbers its views by: dense from 0, reused after a view goes away, and one id
// shared by views that are the same view so that both use the same cached data.

#include <map>

#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/rx/OdRxClass.h"

class OdGsViewImpl;

// Free ids (the most recently freed last) and the lowest id never handed out.
class OdSlotManager {
 public:
  OdInt32 nextId() const { return m_nextId; }
  const OdArray<OdInt32>& freeIds() const { return m_freeIds; }

 protected:
  OdInt32 takeSlot();
  void giveBackSlot(OdInt32 id);

  OdArray<OdInt32> m_freeIds;
  OdInt32 m_nextId = 0;
};

class OdGsBaseModelLocalIds : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBaseModelLocalIds);

  virtual void releaseViewId(const OdGsViewImpl* view) = 0;
  // Stores the id without counting it or registering the registry with the view.
  virtual void setViewId(const OdGsViewImpl* view, OdInt32 id) = 0;
  // -1 when the view has none.
  virtual OdInt32 viewIdOf(const OdGsViewImpl* view) const = 0;
  virtual OdInt32 acquireViewId(const OdGsViewImpl* view) = 0;
  virtual OdInt32 maxViewId() const = 0;
};

using OdGsBaseModelLocalIdsPtr = OdSmartPtr<OdGsBaseModelLocalIds>;

class OdGsBaseModelLocalIdsImpl : public OdGsBaseModelLocalIds, public OdSlotManager {
 public:
  static OdGsBaseModelLocalIdsPtr createObject();

  void releaseViewId(const OdGsViewImpl* view) override;
  void setViewId(const OdGsViewImpl* view, OdInt32 id) override;
  OdInt32 viewIdOf(const OdGsViewImpl* view) const override;
  OdInt32 acquireViewId(const OdGsViewImpl* view) override;
  OdInt32 maxViewId() const override;

  // How many views hold the id.
  int viewsWithId(OdInt32 id) const;

 protected:
  OdGsBaseModelLocalIdsImpl() = default;

 private:
  std::map<const OdGsViewImpl*, OdInt32> m_ids;
};
