#pragma once
// Device knowledge the validator lacks: device names, their media, default media, margins and the
// plot style table files on disk. Attached to the OdDbPlotSettingsValidator class as an extension.

#include "layouts/OdPlotMediaEntry.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"

class OdDbPlotSettingsValidatorPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPlotSettingsValidatorPE);

  // Operations in their fixed order after those of OdRxObject; device names compare
  // case-insensitively.
  virtual OdResult listDeviceNames(OdArray<OdString>& names) = 0;
  virtual OdResult listDeviceMedia(const OdString& deviceName, OdArray<OdPlotMediaEntry>& media, bool withMargins) = 0;
  // A local (display) name.
  virtual OdResult defaultMediaName(const OdString& deviceName, OdString& mediaName) = 0;
  virtual OdResult fillMediaMargins(const OdString& deviceName, OdPlotMediaEntry& entry) = 0;
  virtual OdResult listStyleSheetFiles(OdArray<OdString>& names) = 0;
};

using OdDbPlotSettingsValidatorPEPtr = OdSmartPtr<OdDbPlotSettingsValidatorPE>;

// The extension attached to the OdDbPlotSettingsValidator class, or null. An attached object of
// another class throws OdError_NotThatKindOfClass.
OdDbPlotSettingsValidatorPEPtr fetchValidatorExtension();
