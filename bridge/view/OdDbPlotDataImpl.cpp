// The plot data extensions over the viewport entity and plot settings.

#include "bridge/view/OdDbPlotDataImpl.h"

#include "bridge/view/OdViewCameraRules.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

// Reads and writes the scale, style sheet, shade plot and hidden choice of a plot through one
// interface, implemented once for the viewport entity and once for plot settings. Methods first
// turn the object they are given into the expected kind and then work on it. A copy starts at
// applyPlotDataFrom of the destination's extension, which looks up the source's own extension, so
// the two objects may differ in kind. Scale types pass between them in the plot settings'
// numbering, and the viewport side translates with the two functions below.
ODRX_DEFINE_RTTI(OdDbAbstractPlotDataForDbViewport, OdDbAbstractPlotData, OD_T("OdDbAbstractPlotDataForDbViewport"))
ODRX_DEFINE_RTTI(OdDbAbstractPlotDataForDbPlotSettings, OdDbAbstractPlotData,
                 OD_T("OdDbAbstractPlotDataForDbPlotSettings"))

using odview::requireKind;

// The two numberings hold their runs in a different order, so each range moves by its own offset:
// 5 becomes 19, 20 becomes 2 and 33 becomes 14. Whatever is not listed, 1 and 2 among them, comes
// back as 16.
int plotScaleTypeOfViewport(int v) {
  if (v == 0) return 0;
  if (v >= 3 && v <= 18) return v + 14;
  if (v >= 19 && v <= 30) return v - 18;
  if (v == 31) return 34;
  if (v >= 32 && v <= 34) return v - 19;
  return 16;
}

// Undoes the mapping above: 19 goes back to 5, 2 to 20 and 14 to 33. Plot type 16 and numbers
// outside the ranges become 2, so a viewport type 1 sent both ways would return as 2. A range
// changed in one function must be changed in the other.
int viewportScaleTypeOfPlot(int p) {
  if (p == 0) return 0;
  if (p >= 1 && p <= 12) return p + 18;
  if (p >= 13 && p <= 15) return p + 19;
  if (p >= 17 && p <= 32) return p - 14;
  if (p == 33) return -1;
  if (p == 34) return 31;
  return 2;
}

// What arrives depends on the destination: a viewport is handed every value, while plot settings
// ignore the scale and the style sheet and drop the shade plot id, so there only the shade plot
// mode and the hidden flag are written.
void OdDbAbstractPlotData::applyPlotDataFrom(OdRxObject* dest, const OdRxObject* source) const {
  OdDbAbstractPlotDataPtr s = plotDataOf(source);
  // Asked first because a viewport with a custom scale would report its standard type as 16, and
  // copying that would lose the real factor.
  if (s->usesStandardScale(source))
    assignStandardScale(dest, s->fetchStandardScale(source));
  else
    assignCustomScale(dest, s->fetchCustomScale(source));
  assignStyleSheetName(dest, s->fetchStyleSheetName(source));
  assignShadePlot(dest, s->fetchShadePlotMode(source), s->fetchShadePlotId(source));
  assignPlotsHidden(dest, s->plotsHidden(source));
}

// ---- Viewport entity ----------------------------------------------------------------------------

namespace {
// Takes a const object but returns a pointer the setters can write through, so getters and setters
// share it. Methods with nothing to read or store still call it for the check of the kind.
OdDbViewportPtr plotViewport(const OdRxObject* obj) { return requireKind<OdDbViewport>(obj); }
OdDbPlotSettingsPtr ps(const OdRxObject* obj) { return requireKind<OdDbPlotSettings>(obj); }

// Turns a result code into an exception. A shade plot mode refused by plot settings therefore ends
// applyPlotDataFrom before the hidden flag is copied.
void raiseOnFailure(OdResult result) {
  if (result != eOk) throw OdError(result);
}
}  // namespace

bool OdDbAbstractPlotDataForDbViewport::usesStandardScale(const OdRxObject* obj) const {
  // 1 is the viewport's number for a custom scale; every other number, 0 included, counts as
  // standard.
  return plotViewport(obj)->fetchStandardScale() != 1;
}
double OdDbAbstractPlotDataForDbViewport::fetchCustomScale(const OdRxObject* obj) const {
  return plotViewport(obj)->fetchCustomScale();
}
void OdDbAbstractPlotDataForDbViewport::assignCustomScale(OdRxObject* obj, double scale) const {
  plotViewport(obj)->setCustomScaleValue(scale);
}
int OdDbAbstractPlotDataForDbViewport::fetchStandardScale(const OdRxObject* obj) const {
  return plotScaleTypeOfViewport(plotViewport(obj)->fetchStandardScale());
}
void OdDbAbstractPlotDataForDbViewport::assignStandardScale(OdRxObject* obj, int type) const {
  OdDbViewportPtr v = plotViewport(obj);
  const int entityType = viewportScaleTypeOfPlot(type);
  // Plot type 33 is the one input that gives a negative number; without this branch the -1 would
  // be stored as a scale type.
  if (entityType < 0)
    v->setCustomScaleValue(0.001);
  else
    v->setStandardScaleValue(entityType);
}
OdString OdDbAbstractPlotDataForDbViewport::fetchStyleSheetName(const OdRxObject* obj) const {
  return plotViewport(obj)->fetchPlotStyleSheet();
}
void OdDbAbstractPlotDataForDbViewport::assignStyleSheetName(OdRxObject* obj, const OdString& name) const {
  plotViewport(obj)->setPlotStyleSheetValue(name);
}
OdInt16 OdDbAbstractPlotDataForDbViewport::fetchShadePlotMode(const OdRxObject* obj) const {
  return plotViewport(obj)->fetchShadePlotMode();
}
void OdDbAbstractPlotDataForDbViewport::assignShadePlot(OdRxObject* obj, OdInt16 mode,
                                                        const OdDbObjectId& shadePlotId) const {
  plotViewport(obj)->setShadePlotModeAndId(mode, shadePlotId);
}
void OdDbAbstractPlotDataForDbViewport::assignShadePlotMode(OdRxObject* obj, OdInt16 mode) const {
  plotViewport(obj)->setShadePlotModeValue(mode);
}
OdDbObjectId OdDbAbstractPlotDataForDbViewport::fetchShadePlotId(const OdRxObject* obj) const {
  return plotViewport(obj)->fetchShadePlotId();
}
bool OdDbAbstractPlotDataForDbViewport::plotsHidden(const OdRxObject* obj) const {
  return plotViewport(obj)->hiddenPlotFlag();
}
void OdDbAbstractPlotDataForDbViewport::assignPlotsHidden(OdRxObject* obj, bool hidden) const {
  hidden ? plotViewport(obj)->setHiddenPlotFlag() : plotViewport(obj)->clearHiddenPlotFlag();
}
bool OdDbAbstractPlotDataForDbViewport::plotsAsWireframe(const OdRxObject* obj) const {
  return plotViewport(obj)->shadePlotIsWireframe();
}
// The plain complement of wireframe, so there is no third answer: a mode that is not wireframe
// counts as shaded.
bool OdDbAbstractPlotDataForDbViewport::plotsShaded(const OdRxObject* obj) const { return !plotsAsWireframe(obj); }
// The answer is the same for every viewport, and the setter below ignores its flag.
bool OdDbAbstractPlotDataForDbViewport::isModelLayoutPlot(const OdRxObject* obj) const {
  plotViewport(obj);
  return true;
}
void OdDbAbstractPlotDataForDbViewport::assignModelLayoutPlot(OdRxObject* obj, bool) const { plotViewport(obj); }

// ---- Plot settings --------------------------------------------------------------------------------

bool OdDbAbstractPlotDataForDbPlotSettings::usesStandardScale(const OdRxObject* obj) const {
  return ps(obj)->usesStandardScale();
}
double OdDbAbstractPlotDataForDbPlotSettings::fetchCustomScale(const OdRxObject* obj) const {
  double numerator = 0.0, denominator = 0.0;
  ps(obj)->fetchCustomScale(numerator, denominator);
  // The settings hold the scale as two numbers and callers get their quotient: 1 and 50 give 0.02.
  return numerator / denominator;
}
// The factor is ignored and the settings keep their scale; assignStandardScale and
// assignStyleSheetName below do the same with their values.
void OdDbAbstractPlotDataForDbPlotSettings::assignCustomScale(OdRxObject* obj, double) const { ps(obj); }
int OdDbAbstractPlotDataForDbPlotSettings::fetchStandardScale(const OdRxObject* obj) const {
  // Already in the plot numbering, so it needs no translation, unlike the viewport's.
  return ps(obj)->fetchStandardScaleType();
}
void OdDbAbstractPlotDataForDbPlotSettings::assignStandardScale(OdRxObject* obj, int) const { ps(obj); }
OdString OdDbAbstractPlotDataForDbPlotSettings::fetchStyleSheetName(const OdRxObject* obj) const {
  return ps(obj)->fetchStyleSheetName();
}
void OdDbAbstractPlotDataForDbPlotSettings::assignStyleSheetName(OdRxObject* obj, const OdString&) const { ps(obj); }
OdInt16 OdDbAbstractPlotDataForDbPlotSettings::fetchShadePlotMode(const OdRxObject* obj) const {
  return ps(obj)->fetchShadePlotMode();
}
void OdDbAbstractPlotDataForDbPlotSettings::assignShadePlot(OdRxObject* obj, OdInt16 mode, const OdDbObjectId&) const {
  // A null id takes the place of the one passed in, so the object that the source's shade plot
  // refers to is not carried over.
  raiseOnFailure(ps(obj)->assignShadePlot(mode, OdDbObjectId()));
}
void OdDbAbstractPlotDataForDbPlotSettings::assignShadePlotMode(OdRxObject* obj, OdInt16 mode) const {
  raiseOnFailure(ps(obj)->assignShadePlotMode(mode));
}
OdDbObjectId OdDbAbstractPlotDataForDbPlotSettings::fetchShadePlotId(const OdRxObject* obj) const {
  return ps(obj)->fetchShadePlotId();
}
// The hidden choice is one layout flag here; this getter and the setter below must stay on the
// same flag.
bool OdDbAbstractPlotDataForDbPlotSettings::plotsHidden(const OdRxObject* obj) const { return ps(obj)->layoutFlag08(); }
void OdDbAbstractPlotDataForDbPlotSettings::assignPlotsHidden(OdRxObject* obj, bool hidden) const {
  ps(obj)->assignLayoutFlag08(hidden);
}
bool OdDbAbstractPlotDataForDbPlotSettings::plotsAsWireframe(const OdRxObject* obj) const {
  return ps(obj)->shadePlotQueryA();
}
bool OdDbAbstractPlotDataForDbPlotSettings::plotsShaded(const OdRxObject* obj) const { return !plotsAsWireframe(obj); }
bool OdDbAbstractPlotDataForDbPlotSettings::isModelLayoutPlot(const OdRxObject* obj) const {
  return ps(obj)->isModelType();
}
void OdDbAbstractPlotDataForDbPlotSettings::assignModelLayoutPlot(OdRxObject* obj, bool on) const {
  ps(obj)->assignModelType(on);
}
