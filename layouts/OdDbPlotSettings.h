#pragma once
// A named set of plot parameters (a page setup) stored in a drawing; every layout is one too.
// Device, media, sizes, units, rotation, type, window, view, scale, origin and style sheet are
// changed through the plot settings validator, which writes the implementation's fields directly
// (layouts/OdDbPlotSettingsImpl.h); the accessors here read them.

#include "database/object/OdDbObject.h"
#include "runtime/strings/OdString.h"

class OdDbPlotSettings;
using OdDbPlotSettingsPtr = OdSmartPtr<OdDbPlotSettings>;

class OdDbPlotSettings : public OdDbObject {
 public:
  // Registered as "AcDbPlotSettings" (rxInit: OdError 312 when already registered; rxUninit: 254
  // when not), with newPairedObject as its creation function.
  ODRX_DECLARE_MEMBERS(OdDbPlotSettings);

  explicit OdDbPlotSettings(OdDbObjectImpl* impl);

  // The creation function: a new object holding one reference ("bad allocation" when the memory
  // hook gives nothing).
  static OdRxObjectPtr newPairedObject();
  static OdDbPlotSettings* allocatePairedObject();
  // Through the registered class (OdError 254 when it is not registered).
  static OdDbPlotSettingsPtr createObject();

  // Overrides of OdDbObject.
  // OdError 20 for a null source, 39 for a source of another class.
  void copyContentsFrom(const OdRxObject* source) override;
  void beforeCloseHook() override;
  OdResult eraseRequestHook(bool erasing) override;
  void identityHandOverHook(OdDbObject* newObject) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Accessors: read check on every getter, write check on every setter.
  OdString fetchPageSetupName() const;
  // "None" for a stored "none_device" in any case.
  OdString fetchDeviceName() const;
  OdString fetchCanonicalMediaName() const;
  OdString fetchStyleSheetName() const;
  // The name of the view table record of the plot view id; empty when it does not open as one.
  OdString fetchPlotViewName() const;
  void fetchPaperMargins(double& left, double& bottom, double& right, double& top) const;
  double fetchRightMargin() const;
  double fetchBottomMargin() const;
  void fetchPaperSize(double& width, double& height) const;
  void fetchPlotOrigin(double& x, double& y) const;
  void fetchPaperImageOrigin(double& x, double& y) const;
  void fetchPlotWindow(double& lowerLeftX, double& lowerLeftY, double& upperRightX, double& upperRightY) const;
  void fetchCustomScale(double& numerator, double& denominator) const;
  double fetchScaleFactor() const;
  OdInt16 fetchStandardScaleType() const;
  // 0 inches, 1 millimetres, 2 pixels.
  OdInt16 fetchPaperUnits() const;
  // 0 display, 1 extents, 2 limits, 3 view, 4 window, 5 layout.
  OdInt16 fetchPlotType() const;
  // 0 none, 1 quarter turn, 2 half turn, 3 three quarters.
  OdInt16 fetchPlotRotation() const;

  // Plot layout flags.
  bool isPlotCentered() const;  // 0x4
  bool usesStandardScale() const;  // 0x10
  bool scalesLineweights() const;  // 0x40
  bool isModelType() const;  // 0x400
  bool layoutFlag02() const;
  bool layoutFlag08() const;
  bool layoutFlag20() const;
  bool layoutFlag80() const;
  bool layoutFlag200() const;
  void assignLayoutFlag08(bool value);
  void assignModelType(bool value);
  // All plot layout flags as stored.
  OdUInt16 fetchPlotLayoutFlags() const;

  // Shade plot.
  OdInt16 fetchShadePlotMode() const;
  // Modes 4 and 5 are refused with eInvalidInput (nothing changes); others are stored and clear
  // the shade plot id.
  OdResult assignShadePlotMode(OdInt16 mode);
  OdResult assignShadePlot(OdInt16 mode, const OdDbObjectId& shadePlotId);
  OdDbObjectId fetchShadePlotId() const;
  // True when the shade plot id names no available object; false for render settings; for a
  // visual style, whether it plots as wireframe or hidden.
  bool shadePlotQueryA() const;
  bool shadePlotQueryB() const;

 protected:
  ~OdDbPlotSettings() override = default;
};
