/*
 * Declares two implementations of the plot data interface, one for viewport entities and one for
 * plot settings, together with the conversions between their scale numberings. The object is an
 * argument of each operation, so one extension can serve many objects. The overrides are listed in
 * a macro that both classes expand and that is undefined again after them.
 */
#pragma once
// The plot data of a viewport entity and of plot settings.

#include "bridge/view/OdDbAbstractPlotData.h"

// clang-format off
#define OD_PLOT_DATA_OPERATIONS                                                                     \
  bool usesStandardScale(const OdRxObject* obj) const override;                                  \
  double fetchCustomScale(const OdRxObject* obj) const override;                                 \
  void assignCustomScale(OdRxObject* obj, double scale) const override;                          \
  int fetchStandardScale(const OdRxObject* obj) const override;                                  \
  void assignStandardScale(OdRxObject* obj, int type) const override;                            \
  OdString fetchStyleSheetName(const OdRxObject* obj) const override;                            \
  void assignStyleSheetName(OdRxObject* obj, const OdString& name) const override;               \
  OdInt16 fetchShadePlotMode(const OdRxObject* obj) const override;                              \
  void assignShadePlot(OdRxObject* obj, OdInt16 mode, const OdDbObjectId& shadePlotId) const override; \
  void assignShadePlotMode(OdRxObject* obj, OdInt16 mode) const override;                        \
  OdDbObjectId fetchShadePlotId(const OdRxObject* obj) const override;                           \
  bool plotsHidden(const OdRxObject* obj) const override;                                        \
  void assignPlotsHidden(OdRxObject* obj, bool hidden) const override;                           \
  bool plotsAsWireframe(const OdRxObject* obj) const override;                                   \
  bool plotsShaded(const OdRxObject* obj) const override;                                        \
  bool isModelLayoutPlot(const OdRxObject* obj) const override;                                  \
  void assignModelLayoutPlot(OdRxObject* obj, bool on) const override;
// clang-format on

class OdDbAbstractPlotDataForDbViewport : public OdDbAbstractPlotData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractPlotDataForDbViewport);
  // A new operation is added to the macro once, but then needs a definition for both classes, even
  // where one of them has nothing to store.
  OD_PLOT_DATA_OPERATIONS
};

// Its setters for the scale and the style sheet check the object and store nothing, so a call that
// returns normally does not prove that a value was written.
class OdDbAbstractPlotDataForDbPlotSettings : public OdDbAbstractPlotData {
 public:
  ODRX_DECLARE_MEMBERS(OdDbAbstractPlotDataForDbPlotSettings);
  OD_PLOT_DATA_OPERATIONS
};

#undef OD_PLOT_DATA_OPERATIONS

// The plot settings' standard scale type of a viewport's, and the viewport's of a plot type; -1 for
// plot type 33, which the viewport has only as the custom scale 0.001.
int plotScaleTypeOfViewport(int viewportType);
// Types without a partner become 2. Test for a negative result before storing it as a scale type.
int viewportScaleTypeOfPlot(int plotType);
