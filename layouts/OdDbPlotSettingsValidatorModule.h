#pragma once
// The module "PlotSettingsValidator": attaches the device extension to the validator class while it
// is loaded. There is no print spooler here, so the extension knows no printers: its devices are
// the built-in "DWG To PDF.pc3" alone.

#include "layouts/OdDbPlotSettingsValidatorPE.h"
#include "runtime/rx/OdRxModule.h"

class OdString;

class OdPlotSettingsValidatorPEImpl : public OdDbPlotSettingsValidatorPE {
 public:
  // Static and stateless: reference counting does nothing.
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 referenceCount() const override { return 1; }

  // Appends "DWG To PDF.pc3" (no printers are enumerated here).
  OdResult listDeviceNames(OdArray<OdString>& names) override;
  // "DWG To PDF.pc3": its 48 media; any other device is a printer that cannot be opened (5).
  OdResult listDeviceMedia(const OdString& deviceName, OdArray<OdPlotMediaEntry>& media, bool withMargins) override;
  OdResult defaultMediaName(const OdString& deviceName, OdString& mediaName) override;
  // Printers cannot be opened here: 5, with the four margins left at minus infinity.
  OdResult fillMediaMargins(const OdString& deviceName, OdPlotMediaEntry& entry) override;
  // The ".ctb" then the ".stb" file names in the folder named by "DDPLOTSTYLEPATHS"; always 0.
  OdResult listStyleSheetFiles(OdArray<OdString>& names) override;
};

class OdPlotSettingsValidatorModule : public OdRxModule {
 public:
  // OdError 254 when the validator class is not registered; holds a reference on the database
  // module while initialised.
  void initializeModule() override;
  void uninitializeModule() override;

 private:
  OdRxModule* m_owner = nullptr;  // the module holding the validator class, referenced while initialised
};

// The entry function of the static module table ("PlotSettingsValidator").
OdRxModule* createPlotSettingsValidatorModule(const OdString& requestedName);
// Names of the files in the folder that match the mask ("*" and "?", without regard to case),
// directories left out, in byte order of the names. A folder that cannot be read gives none.
void appendMatchingFiles(const OdString& pattern, OdArray<OdString>& names);
