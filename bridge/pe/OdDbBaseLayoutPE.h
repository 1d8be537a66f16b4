#pragma once
// What graphics code reads of a layout without the layout class: name, kind, plot settings and
// block. The layout class carries an implementation as its protocol extension for this interface;
// every operation raises OdError_NotThatKindOfClass for an object that is no layout.

#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbIdStub;
class OdGeExtents3d;

class OdDbBaseLayoutPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBaseLayoutPE);

  // Virtual operations in their fixed order.
  virtual OdString layoutName(const OdRxObject* layout) const = 0;
  virtual bool isModelLayout(const OdRxObject* layout) const = 0;
  virtual bool printsLineweights(const OdRxObject* layout) const = 0;
  virtual bool showsPlotStyles(const OdRxObject* layout) const = 0;
  virtual OdString paperSizeName(const OdRxObject* layout) const = 0;
  virtual void paperSize(const OdRxObject* layout, double& width, double& height) const = 0;
  virtual OdInt16 plotRotation(const OdRxObject* layout) const = 0;
  virtual double topMargin(const OdRxObject* layout) const = 0;
  virtual double rightMargin(const OdRxObject* layout) const = 0;
  virtual double bottomMargin(const OdRxObject* layout) const = 0;
  virtual double leftMargin(const OdRxObject* layout) const = 0;
  virtual OdDbIdStub* layoutIdThroughBlock(const OdRxObject* layout) const = 0;
  virtual bool overallViewportMissing(const OdRxObject* layout) const = 0;
  virtual bool blockExtents(const OdRxObject* layout, OdGeExtents3d& extents) const = 0;
  virtual bool usesStandardScale(const OdRxObject* layout) const = 0;
  virtual double standardScaleFactor(const OdRxObject* layout) const = 0;
  virtual void customScale(const OdRxObject* layout, double& numerator, double& denominator) const = 0;
  virtual OdInt16 plotType(const OdRxObject* layout) const = 0;
  virtual OdString plotViewName(const OdRxObject* layout) const = 0;
  virtual void plotWindow(const OdRxObject* layout, double& x1, double& y1, double& x2, double& y2) const = 0;
  virtual void plotOrigin(const OdRxObject* layout, double& x, double& y) const = 0;
  virtual void paperSizeAgain(const OdRxObject* layout, double& width, double& height) const = 0;
  virtual OdInt16 paperUnits(const OdRxObject* layout) const = 0;
  virtual OdDbIdStub* blockRecordId(const OdRxObject* layout) const = 0;
  virtual bool scalesPaperLinetypes(const OdRxObject* layout) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbBaseLayoutPE, OdRxObject, OD_T("OdDbBaseLayoutPE"))

using OdDbBaseLayoutPEPtr = OdSmartPtr<OdDbBaseLayoutPE>;
