#pragma once
// Changes the device-dependent fields of plot settings (device, media, units, rotation, plot type,
// window, view, scale, centring, plot style table), checks them against the device's media and
// recomputes the derived paper data. One validator exists per process.

#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbPlotSettings;
class OdDbDatabase;
class OdDbFileDependencyLink;

// Text pointers into the validator's own lists; valid until the next operation that rebuilds them.
using OdPlotTextPointerArray = OdArray<const OdChar*>;

class OdDbPlotSettingsValidator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidator);

  // Operations in their fixed order after those of OdRxObject. Every one taking settings answers
  // eInvalidInput for null settings.
  virtual OdResult assignPlotDevice(OdDbPlotSettings* settings, const OdString& deviceName,
                                    const OdString& mediaName) = 0;
  virtual OdResult assignMediaByName(OdDbPlotSettings* settings, const OdString& mediaName) = 0;
  virtual OdResult assignPlotOrigin(OdDbPlotSettings* settings, double x, double y) = 0;
  virtual OdResult assignPaperUnits(OdDbPlotSettings* settings, OdInt32 units) = 0;
  virtual OdResult assignPlotRotation(OdDbPlotSettings* settings, OdInt32 rotation) = 0;
  virtual OdResult assignPlotCentered(OdDbPlotSettings* settings, OdUInt8 centered) = 0;
  virtual OdResult assignPlotType(OdDbPlotSettings* settings, OdInt32 plotType) = 0;
  virtual OdResult assignPlotWindow(OdDbPlotSettings* settings, double x1, double y1, double x2, double y2) = 0;
  // Throws OdError eNoDatabase when the settings are not in a database.
  virtual OdResult assignPlotViewName(OdDbPlotSettings* settings, const OdString& viewName) = 0;
  virtual OdResult assignUseStandardScale(OdDbPlotSettings* settings, OdUInt8 useStandard) = 0;
  virtual OdResult assignCustomScale(OdDbPlotSettings* settings, double numerator, double denominator) = 0;
  virtual OdResult assignCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& styleSheet) = 0;
  virtual OdResult assignStandardScaleIndex(OdDbPlotSettings* settings, OdInt32 index) = 0;
  virtual OdResult assignStandardScaleValue(OdDbPlotSettings* settings, double factor) = 0;
  virtual OdResult listPlotDevices(OdPlotTextPointerArray& names) = 0;
  virtual OdResult listMediaNames(OdDbPlotSettings* settings, OdPlotTextPointerArray& names) = 0;
  // Empty for null settings, a device that cannot be selected or an index at or past the end;
  // a negative index throws OdError_InvalidIndex.
  virtual OdString localMediaNameAt(OdDbPlotSettings* settings, OdInt32 index) = 0;
  virtual OdString localMediaNameOf(OdDbPlotSettings* settings, const OdString& canonicalName) = 0;
  // Width, height and units are replaced by those of the chosen media.
  virtual OdResult assignClosestMedia(OdDbPlotSettings* settings, double& width, double& height, OdInt32& units,
                                      OdInt32 matchPrintable) = 0;
  virtual OdResult listStyleSheets(OdPlotTextPointerArray& names) = 0;
  // Settings may be null.
  virtual void rebuildLists(OdDbPlotSettings* settings) = 0;
  virtual OdResult assignFlag1000(OdDbPlotSettings* settings, OdUInt8 flag) = 0;
  virtual OdResult resetToDefaults(OdDbPlotSettings* settings) = 0;
  // These two take no lock of their own: callers hold the validator's lock.
  virtual OdResult recomputePlotData(OdDbPlotSettings* settings) = 0;
  virtual OdResult assignMediaNameChecked(OdDbPlotSettings* settings, const OdString& mediaName, OdUInt8 requested) = 0;
};

using OdDbPlotSettingsValidatorPtr = OdSmartPtr<OdDbPlotSettingsValidator>;

// A new validator with empty lists and no current device or media (the host calls rebuildLists
// with null settings right after).
OdDbPlotSettingsValidatorPtr newPlotSettingsValidator();

// Moves the plot configuration link to the device name when it ends in ".pc3" (any case); other
// names leave the link as it is.
void updatePlotConfigDependency(OdDbFileDependencyLink& link, const OdString& deviceName, OdDbDatabase* database,
                                bool fromFile);

// Registration of "OdDbPlotSettingsValidator" and "OdDbPlotSettingsValidatorPE" (parent OdRxObject,
// no constructor): OdError 312 when registered, 254 on unregistering one that is not.
void registerPlotSettingsValidatorClasses();
void unregisterPlotSettingsValidatorClasses();
