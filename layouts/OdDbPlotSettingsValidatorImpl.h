/*
 * Declares validation operations that receive the plot settings they concern, while the device,
 * media and style sheet lists and the current selection live in the validator itself. Calls for
 * different settings objects therefore work on the same lists and indices. The private helpers
 * pair names with positions in those lists. A selection is kept as a position, so a list and its
 * index have to change together.
 */
#pragma once
// The process's plot settings validator: device, media and style sheet lists guarded by one
// re-entrant lock.

#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdPlotMediaEntry.h"
#include "runtime/threads/OdMutex.h"

class OdDbPlotSettingsValidatorImpl : public OdDbPlotSettingsValidator {
 public:
  OdDbPlotSettingsValidatorImpl();
  ~OdDbPlotSettingsValidatorImpl() override;
  // Made through OdRxObjectImpl, which adds the reference count.

  OdResult assignPlotDevice(OdDbPlotSettings* settings, const OdString& deviceName, const OdString& mediaName) override;
  OdResult assignMediaByName(OdDbPlotSettings* settings, const OdString& mediaName) override;
  OdResult assignPlotOrigin(OdDbPlotSettings* settings, double x, double y) override;
  OdResult assignPaperUnits(OdDbPlotSettings* settings, OdInt32 units) override;
  OdResult assignPlotRotation(OdDbPlotSettings* settings, OdInt32 rotation) override;
  OdResult assignPlotCentered(OdDbPlotSettings* settings, OdUInt8 centered) override;
  OdResult assignPlotType(OdDbPlotSettings* settings, OdInt32 plotType) override;
  OdResult assignPlotWindow(OdDbPlotSettings* settings, double x1, double y1, double x2, double y2) override;
  OdResult assignPlotViewName(OdDbPlotSettings* settings, const OdString& viewName) override;
  OdResult assignUseStandardScale(OdDbPlotSettings* settings, OdUInt8 useStandard) override;
  OdResult assignCustomScale(OdDbPlotSettings* settings, double numerator, double denominator) override;
  OdResult assignCurrentStyleSheet(OdDbPlotSettings* settings, const OdString& styleSheet) override;
  OdResult assignStandardScaleIndex(OdDbPlotSettings* settings, OdInt32 index) override;
  OdResult assignStandardScaleValue(OdDbPlotSettings* settings, double factor) override;
  OdResult listPlotDevices(OdPlotTextPointerArray& names) override;
  OdResult listMediaNames(OdDbPlotSettings* settings, OdPlotTextPointerArray& names) override;
  OdString localMediaNameAt(OdDbPlotSettings* settings, OdInt32 index) override;
  OdString localMediaNameOf(OdDbPlotSettings* settings, const OdString& canonicalName) override;
  OdResult assignClosestMedia(OdDbPlotSettings* settings, double& width, double& height, OdInt32& units,
                              OdInt32 matchPrintable) override;
  OdResult listStyleSheets(OdPlotTextPointerArray& names) override;
  void rebuildLists(OdDbPlotSettings* settings) override;
  OdResult assignFlag1000(OdDbPlotSettings* settings, OdUInt8 flag) override;
  OdResult resetToDefaults(OdDbPlotSettings* settings) override;
  OdResult recomputePlotData(OdDbPlotSettings* settings) override;
  OdResult assignMediaNameChecked(OdDbPlotSettings* settings, const OdString& mediaName, OdUInt8 requested) override;

 private:
  OdResult refreshMediaList(OdDbPlotSettings* settings);
  OdResult selectDevice(OdDbPlotSettings* settings, const OdString& name);
  // Gets no settings object, unlike the other two selectors, so it cannot tell which device a
  // caller means: the media list has to be that device's beforehand.
  OdResult selectMedia(const OdString& name);
  OdResult selectDeviceAndMedia(OdDbPlotSettings* settings, bool withMedia);
  OdInt32 deviceIndexOf(const OdString& name) const;
  // Canonical and local names differ in spelling, "ISO_A4_(210.00_x_297.00_MM)" against "ISO A4
  // (210.00 x 297.00 MM)", so a name must go to the lookup for its own kind.
  OdInt32 mediaIndexOfCanonical(const OdString& name) const;
  OdInt32 mediaIndexOfLocal(const OdString& name) const;
  bool isCurrentMedia(const OdString& name) const;
  OdString currentDeviceName() const;

  // Declared ahead of the lists, so it is constructed before them and destroyed after them.
  OdMutex m_lock;
  OdArray<OdString> m_styleSheets;
  OdArray<OdString> m_devices;
  OdArray<OdPlotMediaEntry> m_media;
  // A position in m_media, not a key: refilling or reordering the list makes an old value point at
  // another entry. The initial -1 is no valid subscript and must be ruled out before indexing.
  OdInt32 m_currentMedia = -1;
  OdInt32 m_currentDevice = -1;
};
