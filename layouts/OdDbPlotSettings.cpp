#include "layouts/OdDbPlotSettings.h"

#include "runtime/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbPlotSettings, OdDbObject, OD_T("AcDbPlotSettings"), nullConstructor, 22, 42,
                    0x8000, OD_T("PLOTSETTINGS"), OD_T("ObjectDBX Classes"), 128)
OdDbPlotSettings::OdDbPlotSettings(OdDbObjectImpl* impl) : OdDbObject(impl) {}
