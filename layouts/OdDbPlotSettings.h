#pragma once
// Plot settings of a layout. Only the run-time members so far, so that the layout class has its
// registered parent; the settings themselves come with the layouts.

#include "database/OdDbObject.h"

class OdDbPlotSettings : public OdDbObject {
 public:
  // Registered as "AcDbPlotSettings" (rxInit: OdError 312 when already registered; rxUninit: 254
  // when not). Its creation function comes with the settings; until then it creates nothing.
  ODRX_DECLARE_MEMBERS(OdDbPlotSettings);

  explicit OdDbPlotSettings(OdDbObjectImpl* impl);
};

using OdDbPlotSettingsPtr = OdSmartPtr<OdDbPlotSettings>;
