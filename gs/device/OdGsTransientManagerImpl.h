#pragma once
// The transient manager of a vectorize device: keeps, per mode, viewport and sub-mode, which
// transients are placed where, attaches them with the mode's model to the views and keeps the
// views' drawing order by sub-mode.

#include <map>
#include <vector>

#include "gi/interfaces/OdGiTransientManager.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gs/model/OdGsBaseModel.h"

class OdGsBaseVectorizeDevice;
class OdGsViewImpl;

class OdGsTransientManagerImpl : public OdGiTransientManager {
public:
  static constexpr int kModeCount = 6;

  explicit OdGsTransientManagerImpl(OdGsBaseVectorizeDevice* device) : m_device(device) {}
  ~OdGsTransientManagerImpl() override;

  bool placeTransient(OdGiDrawable* drawable, int mode, int subMode,
                      const OdGiViewportIdList& viewports) override;
  bool removeTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) override;
  bool removeTransientsOfMode(int mode, int subMode, const OdGiViewportIdList& viewports) override;
  void refreshTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) override;
  int findFreeSubMode(int mode, int& subMode, const OdGiViewportIdList& viewports) override;

  // The model of a mode; null while the mode has no placement in an existing view.
  OdGsBaseModel* modeModel(int mode) const;
  static OdInt32 drawingOrderClassForMode(int mode);

private:
  struct Placement {
    OdUInt32 viewport;
    int mode;
    int subMode;
    bool operator==(const Placement&) const = default;
  };
  struct Entry {
    OdSmartPtr<OdGiDrawable> drawable;
    std::vector<Placement> placements;
  };
  using SubModeLists = std::map<int, std::vector<Entry*>>;
  struct ModeSlot {
    OdGsBaseModelPtr model;
    std::map<OdUInt32, SubModeLists> viewports;
  };

  OdGiViewportIdList resolveViewportIds(const OdGiViewportIdList& viewports) const;
  OdGsViewImpl* findViewByViewportId(OdUInt32 id) const;
  void dropPlacement(Entry& entry, const Placement& placement);
  int firstFreeSubModeIn(const ModeSlot& slot, OdUInt32 viewport, long long start) const;
  int commonFreeSubMode(const ModeSlot& slot, const OdGiViewportIdList& ids, std::size_t i,
                        long long start) const;

  OdGsBaseVectorizeDevice* m_device;  // holds this manager
  ModeSlot m_slots[kModeCount];
  std::map<const OdGiDrawable*, Entry> m_entries;
};

// A new manager for the device (the device's constructor keeps it).
OdGiTransientManagerPtr createTransientManager(OdGsBaseVectorizeDevice* device);
