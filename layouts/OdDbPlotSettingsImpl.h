#pragma once
// The fields of a plot settings object (lengths in millimetres unless said otherwise). The plot
// settings validator writes them directly after its write check.

#include "database/nongraphical/OdDbFileDependencyLink.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

class OdDbPlotSettingsImpl : public OdDbObjectImpl {
 public:
  // Plot layout flag bits.
  enum PlotLayoutFlags : OdUInt16 {
    kFlag02 = 0x2,
    kPlotCentered = 0x4,
    kFlag08 = 0x8,
    kUseStandardScale = 0x10,
    kFlag20 = 0x20,
    kScaleLineweights = 0x40,
    kFlag80 = 0x80,
    kFlag200 = 0x200,
    kModelType = 0x400,
    kDefaultPlotLayoutFlags = 0x2b0
  };

  OdDbPlotSettingsImpl();

  static OdDbPlotSettingsImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbPlotSettingsImpl*>(OdDbObjectImpl::getImpl(object));
  }

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The plot settings part of the DWG and DXF forms (after the object-level fields).
  OdResult readDwgData(OdDbObject* object, OdDbDwgFiler* filer);
  void writeDwgData(const OdDbObject* object, OdDbDwgFiler* filer) const;
  // Reads the groups after the subclass marker until the end of the object's data.
  OdResult readDxfData(OdDbObject* object, OdDbDxfFiler* filer);
  void writeDxfData(const OdDbObject* object, OdDbDxfFiler* filer) const;

  // The id of the view table record of the name in the database's view table (null when absent
  // or without a database); OdError_NotThatKindOfClass for a view table of another class.
  void assignPlotViewByName(OdDbDatabase* database, const OdString& name);
  // The record name of the plot view id; empty when it does not open as a view table record.
  OdString plotViewName() const;
  void resetShadePlot() {
    m_shadePlotMode = 0;
    m_shadePlotResLevel = 2;
    m_shadePlotCustomDpi = 300;
  }

  // In declaration order.
  double m_paperImageOriginX = 0.0;  // 148
  double m_paperImageOriginY = 0.0;  // 149
  double m_scaleFactor = 1.0;  // 147
  OdInt16 m_standardScaleType = 16;  // 75
  OdString m_currentStyleSheet;  // 7
  OdInt16 m_plotType = 5;  // 74
  OdInt16 m_plotRotation = 0;  // 73
  OdInt16 m_paperUnits = 0;  // 72
  double m_customScaleDenominator = 1.0;  // 143
  double m_customScaleNumerator = 1.0;  // 142
  double m_plotWindowUrX = 0.0;  // 140
  double m_plotWindowUrY = 0.0;  // 141
  double m_plotWindowLlX = 0.0;  // 48
  double m_plotWindowLlY = 0.0;  // 49
  double m_plotOriginX = 0.0;  // 46
  double m_plotOriginY = 0.0;  // 47
  double m_paperHeight = 0.0;  // 45
  double m_paperWidth = 0.0;  // 44
  double m_topMargin = 0.0;  // 43
  double m_rightMargin = 0.0;  // 42
  double m_bottomMargin = 0.0;  // 41
  double m_leftMargin = 0.0;  // 40
  OdDbObjectId m_plotViewId;  // 6 (by name)
  OdDbObjectId m_shadePlotId;  // 333
  OdString m_canonicalMediaName;  // 4
  OdString m_deviceName;  // 2, "none_device" when new
  // The media name last asked for explicitly: kept in memory and copies, never in files.
  OdString m_requestedMediaName;
  OdDbFileDependencyLink m_plotConfigLink{OdString(OD_T("Acad:PlotConfig"))};
  OdDbFileDependencyLink m_plotStyleLink{OdString(OD_T("Acad:PlotStyle"))};
  OdString m_pageSetupName;  // 1
  OdUInt16 m_plotLayoutFlags = kDefaultPlotLayoutFlags;  // 70
  OdInt16 m_shadePlotMode = 0;  // 76
  OdInt16 m_shadePlotResLevel = 2;  // 77
  OdInt16 m_shadePlotCustomDpi = 300;  // 78

 protected:
  ~OdDbPlotSettingsImpl() override = default;
};
