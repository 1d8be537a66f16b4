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

  bool placeTransient(OdGiDrawable* drawable, int mode, int subMode, const OdGiViewportIdList& viewports) override;
  bool removeTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) override;
  bool removeTransientsOfMode(int mode, int subMode, const OdGiViewportIdList& viewports) override;
  void refreshTransient(OdGiDrawable* drawable, const OdGiViewportIdList& viewports) override;
  int findFreeSubMode(int mode, int& subMode, const OdGiViewportIdList& viewports) override;
  bool refreshInAllViewportsA(OdRxObject* first, OdGiDrawable* drawable) override;
  bool refreshInAllViewportsB(OdRxObject* first, OdGiDrawable* drawable) override;
  void refreshInAllViewports(OdRxObject* first, OdGiDrawable* drawable) override;

  // The model of a mode; null while the mode has no placement in an existing view.
  OdGsBaseModel* modeModel(int mode) const;
  static OdInt32 drawingOrderClassForMode(int mode);

 private:
  struct TransientPlacement {
    OdUInt32 viewport;
    int mode;
    int subMode;
    bool operator==(const TransientPlacement&) const = default;
  };
  struct TransientEntry {
    OdSmartPtr<OdGiDrawable> drawable;
    std::vector<TransientPlacement> placements;
  };
  struct TransientSubModeList {
    int subMode = 0;
    std::vector<TransientEntry*> entries;  // in the order placed
  };
  struct TransientViewportList {
    OdUInt32 viewport = 0;
    std::map<int, TransientSubModeList> subModes;  // ascending
  };
  struct TransientModeSlot {
    OdGsBaseModelPtr model;
    std::map<OdUInt32, TransientViewportList> viewports;
  };

  OdGiViewportIdList resolveViewportIds(const OdGiViewportIdList& viewports) const;
  OdGsViewImpl* findViewByViewportId(OdUInt32 id) const;
  void dropPlacement(TransientEntry& entry, const TransientPlacement& placement);
  int firstFreeSubModeIn(const TransientModeSlot& slot, OdUInt32 viewport, long long start) const;
  int commonFreeSubMode(const TransientModeSlot& slot, const OdGiViewportIdList& ids, std::size_t i,
                        long long start) const;

  OdGsBaseVectorizeDevice* m_device;  // holds this manager
  TransientModeSlot m_slots[kModeCount];
  std::map<const OdGiDrawable*, TransientEntry> m_entries;
};

// A new manager for the device (the device's constructor keeps it).
OdGiTransientManagerPtr createTransientManager(OdGsBaseVectorizeDevice* device);
