#pragma once
// The plot settings of a view, whether a viewport entity or plot settings hold them.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/strings/OdString.h"

class OdDbAbstractPlotData : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractPlotData);

  virtual void applyPlotDataFrom(OdRxObject* dest, const OdRxObject* source) const;
  virtual bool usesStandardScale(const OdRxObject* obj) const = 0;
  virtual double fetchCustomScale(const OdRxObject* obj) const = 0;
  virtual void assignCustomScale(OdRxObject* obj, double scale) const = 0;
  virtual int fetchStandardScale(const OdRxObject* obj) const = 0;
  virtual void assignStandardScale(OdRxObject* obj, int type) const = 0;
  virtual OdString fetchStyleSheetName(const OdRxObject* obj) const = 0;
  virtual void assignStyleSheetName(OdRxObject* obj, const OdString& name) const = 0;
  virtual OdInt16 fetchShadePlotMode(const OdRxObject* obj) const = 0;
  virtual void assignShadePlot(OdRxObject* obj, OdInt16 mode, const OdDbObjectId& shadePlotId) const = 0;
  virtual void assignShadePlotMode(OdRxObject* obj, OdInt16 mode) const = 0;
  virtual OdDbObjectId fetchShadePlotId(const OdRxObject* obj) const = 0;
  virtual bool plotsHidden(const OdRxObject* obj) const = 0;
  virtual void assignPlotsHidden(OdRxObject* obj, bool hidden) const = 0;
  virtual bool plotsAsWireframe(const OdRxObject* obj) const = 0;
  virtual bool plotsShaded(const OdRxObject* obj) const = 0;
  virtual bool isModelLayoutPlot(const OdRxObject* obj) const = 0;
  virtual void assignModelLayoutPlot(OdRxObject* obj, bool on) const = 0;
};

ODRX_DEFINE_RTTI_INLINE(OdDbAbstractPlotData, OdRxObject, OD_T("OdDbAbstractPlotData"))

using OdDbAbstractPlotDataPtr = OdSmartPtr<OdDbAbstractPlotData>;

// The object's plot data extension with a reference; OdError_NotThatKindOfClass without one.
OdDbAbstractPlotDataPtr plotDataOf(const OdRxObject* object);
