/*
 * Declares the class that answers layout questions asked through OdDbBaseLayoutPE. A caller passes
 * the layout as a plain OdRxObject, so it needs no layout type of its own. The class adds no
 * fields to its base. Single values come back as results, while pairs and windows are written
 * through reference parameters.
 */
#pragma once
// The layout class's answers to graphics code.

#include "bridge/pe/OdDbBaseLayoutPE.h"

class OdDbBaseLayoutPEImpl : public OdDbBaseLayoutPE {
 public:
  // Hands out a reference, so the caller gets no ownership and has nothing to release.
  static OdDbBaseLayoutPEImpl& instance();

  OdString layoutName(const OdRxObject* layout) const override;
  bool isModelLayout(const OdRxObject* layout) const override;
  bool printsLineweights(const OdRxObject* layout) const override;
  bool showsPlotStyles(const OdRxObject* layout) const override;
  OdString paperSizeName(const OdRxObject* layout) const override;
  void paperSize(const OdRxObject* layout, double& width, double& height) const override;
  OdInt16 plotRotation(const OdRxObject* layout) const override;
  double topMargin(const OdRxObject* layout) const override;
  double rightMargin(const OdRxObject* layout) const override;
  double bottomMargin(const OdRxObject* layout) const override;
  double leftMargin(const OdRxObject* layout) const override;
  // This and blockRecordId() answer with a raw id stub, not an OdDbObjectId.
  OdDbIdStub* layoutIdThroughBlock(const OdRxObject* layout) const override;
  bool overallViewportMissing(const OdRxObject* layout) const override;
  bool blockExtents(const OdRxObject* layout, OdGeExtents3d& extents) const override;
  bool usesStandardScale(const OdRxObject* layout) const override;
  double standardScaleFactor(const OdRxObject* layout) const override;
  void customScale(const OdRxObject* layout, double& numerator, double& denominator) const override;
  OdInt16 plotType(const OdRxObject* layout) const override;
  OdString plotViewName(const OdRxObject* layout) const override;
  void plotWindow(const OdRxObject* layout, double& x1, double& y1, double& x2, double& y2) const override;
  void plotOrigin(const OdRxObject* layout, double& x, double& y) const override;
  // Has the same parameters as paperSize() but is a separate virtual of the base, so a change to
  // one override does not reach callers of the other.
  void paperSizeAgain(const OdRxObject* layout, double& width, double& height) const override;
  OdInt16 paperUnits(const OdRxObject* layout) const override;
  OdDbIdStub* blockRecordId(const OdRxObject* layout) const override;
  bool scalesPaperLinetypes(const OdRxObject* layout) const override;
};
