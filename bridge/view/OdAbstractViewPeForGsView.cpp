// The abstract view over a graphics view.

#include "bridge/view/OdAbstractViewPeForGsView.h"

#include <cmath>

#include "bridge/view/OdDbAbstractPlotData.h"
#include "bridge/view/OdViewCameraRules.h"
#include "bridge/view/OdViewExtentsRules.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObject.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "gi/interfaces/OdGiContext.h"
#include "gs/view/OdGsViewImpl.h"
#include "render/OdDbVisualStyle.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdAbstractViewPeForGsView, OdAbstractViewPE, OD_T("OdAbstractViewPeForGsView"))

using odview::requireKind;

namespace {

// The returned pointer holds a reference, so the view stays alive at least until the end of the
// expression that uses it.
OdGsViewImplPtr gv(const OdRxObject* obj) { return requireKind<OdGsViewImpl>(obj); }

// The id of a named visual style in the dictionary of the source's database; null without one.
OdDbObjectId visualStyleNamed(const OdRxObject* source, const OdChar* name) {
  // A source that is no database object, or is not resident in a database, gives a null id. So
  // does a dictionary that does not open, since the cast then yields null.
  OdDbObjectPtr object = OdDbObjectPtr::cast(source);
  OdDbDatabase* db = object.isNull() ? nullptr : object->residentDatabase();
  if (!db) return OdDbObjectId();
  OdDbObjectPtr dictionaryObject;
  db->idOfVisualStyleDictionary().openObject(dictionaryObject, OdDb::kForRead);
  OdSmartPtr<OdDbDictionary> dictionary = OdSmartPtr<OdDbDictionary>::cast(dictionaryObject);
  return dictionary.isNull() ? OdDbObjectId() : dictionary->entryId(OdString(name));
}

// Render mode of the shade plot's visual style, by its kind; 6 for an id that opens as no visual
// style.
int renderModeOfStyle(const OdDbObjectId& id) {
  OdDbObjectPtr object;
  id.openObject(object, OdDb::kForRead);
  OdSmartPtr<OdDbVisualStyle> style = OdSmartPtr<OdDbVisualStyle>::cast(object);
  if (style.isNull()) return 6;
  // Indexed by the style kind, so the order of the entries is the mapping: kind 0 gives mode 3,
  // kind 4 gives 0 and kind 6 gives 2. A kind outside 0 to 6, such as 7, gives 6 without touching
  // the table.
  static const int kModes[] = {3, 5, 4, 6, 0, 1, 2};
  const OdInt32 kind = style->styleKind();
  return kind >= 0 && kind <= 6 ? kModes[kind] : 6;
}

// The render settings of a plotted source: true when they were set.
bool applyShadePlot(const OdAbstractViewPE& e, OdRxObject* dest, const OdAbstractViewPE& s, const OdRxObject* source) {
  OdDbObjectPtr plotObject = s.fetchPlotSettingsObject(source, OdDb::kForRead);
  if (plotObject.isNull()) return false;
  OdDbAbstractPlotDataPtr plot = plotDataOf(plotObject.get());
  int mode = plot->fetchShadePlotMode(plotObject.get());
  // Hidden plotting overrides the stored shade plot mode, whatever that is, and takes the path of
  // case 2.
  if (plot->plotsHidden(plotObject.get())) mode = 2;
  switch (mode) {
    case 0: return false;
    case 1:
      e.assignRenderMode(dest, 1);
      e.assignVisualStyleId(dest, visualStyleNamed(source, OD_T("Wireframe")));
      return true;
    case 2:
      e.assignRenderMode(dest, 2);
      e.assignVisualStyleId(dest, visualStyleNamed(source, OD_T("Hidden")));
      return true;
    case 3:
    case 5:
      e.assignRenderMode(dest, 4);
      e.assignVisualStyleId(dest, visualStyleNamed(source, OD_T("Gouraud")));
      return true;
    // The style's own id is passed on, and the render mode is derived from the same id so that the
    // two agree.
    case 4: {
      const OdDbObjectId style = plot->fetchShadePlotId(plotObject.get());
      e.assignRenderMode(dest, renderModeOfStyle(style));
      e.assignVisualStyleId(dest, style);
      return true;
    }
    // An unlisted mode leaves the destination's render settings as they are, and the true result
    // keeps applyViewFrom() from copying the source's.
    default: return true;
  }
}

}  // namespace

OdGeFlatPoint OdAbstractViewPeForGsView::deviceAreaLowerLeft(const OdRxObject* obj) const {
  // The view reports both corners in one call; this method and the next each keep one of them.
  OdGeFlatPoint ll, ur;
  gv(obj)->normalizedViewport(ll, ur);
  return ll;
}
OdGeFlatPoint OdAbstractViewPeForGsView::deviceAreaUpperRight(const OdRxObject* obj) const {
  OdGeFlatPoint ll, ur;
  gv(obj)->normalizedViewport(ll, ur);
  return ur;
}
void OdAbstractViewPeForGsView::assignDeviceArea(OdRxObject* obj, const OdGeFlatPoint& lowerLeft,
                                                 const OdGeFlatPoint& upperRight) const {
  gv(obj)->placeNormalizedViewport(lowerLeft, upperRight);
}
OdGePoint3d OdAbstractViewPeForGsView::fetchViewTarget(const OdRxObject* obj) const { return gv(obj)->lookAtPoint(); }
OdGeVector3d OdAbstractViewPeForGsView::fetchViewDirection(const OdRxObject* obj) const {
  OdGsViewImplPtr view = gv(obj);
  // Points from the target to the eye and keeps its length, which is the distance between them.
  return view->eyePoint() - view->lookAtPoint();
}
OdGeVector3d OdAbstractViewPeForGsView::fetchUpVector(const OdRxObject* obj) const { return gv(obj)->upDirection(); }
double OdAbstractViewPeForGsView::fetchFieldWidth(const OdRxObject* obj) const { return gv(obj)->visibleWidth(); }
double OdAbstractViewPeForGsView::fetchFieldHeight(const OdRxObject* obj) const { return gv(obj)->visibleHeight(); }
bool OdAbstractViewPeForGsView::usesPerspectiveProjection(const OdRxObject* obj) const {
  return gv(obj)->usesPerspective();
}
double OdAbstractViewPeForGsView::fetchViewTwist(const OdRxObject* obj) const {
  const OdGeVector3d direction = fetchViewDirection(obj);
  // Up cross direction gives the axis pointing right on the screen: up (0,1,0) and direction
  // (0,0,1) give (1,0,0). The order of the operands matters, as swapping them reverses the axis
  // and with it the twist.
  const OdGeVector3d xAxis = fetchUpVector(obj).crossProduct(direction);
  return odview::twistFor(xAxis, direction);
}

// Takes the render settings first, then the camera, then the near plane. The source is read
// through its own extension and may be of another kind than the graphics view.
void OdAbstractViewPeForGsView::applyViewFrom(OdRxObject* dest, const OdRxObject* source) const {
  OdAbstractViewPEPtr s = viewExtensionOf(source);
  OdGsViewImplPtr view = gv(dest);
  OdGiContext* context = view->drawingContext();
  // The order of the tests matters. applyShadePlot() already writes to dest, so it must run only
  // when there is a context and that context is generating a plot.
  const bool plotted = context && context->plotGenerationFlag() && applyShadePlot(*this, dest, *s, source);
  if (!plotted) {
    assignRenderMode(dest, s->fetchRenderMode(source));
    assignVisualStyleId(dest, s->fetchVisualStyleId(source));
  }
  odview::transferView(*this, dest, source, false);
  // Comes after transferView() so that this near plane is the one that stands. A source direction
  // of (0,0,5) puts the plane at 5, the distance from target to eye.
  if (s->frontClippingEnabled(source) && s->frontClipAtEyeEnabled(source))
    view->assignNearPlane(s->fetchViewDirection(source).length());
}

// The offset parameter is unnamed because it is not used here: the camera is centred on the
// target.
void OdAbstractViewPeForGsView::placeView(OdRxObject* obj, const OdGePoint3d& target, const OdGeVector3d& direction,
                                          const OdGeVector3d& up, double fieldWidth, double fieldHeight,
                                          bool perspective, const OdGeFlatVector&) const {
  OdGsViewImplPtr view = gv(obj);
  OdGePoint3d eye = target + direction;
  const double targetDistance = target.asVector().length();
  const double length = direction.length();
  // When direction is tiny beside the target's distance from the origin, adding it to the target
  // loses most of its digits. The eye is then moved out along the same line. For target (1e9,0,0)
  // and direction (0,0,1) the ratio is 1e-9, so the eye becomes (1e9,0,1e9). fetchViewDirection()
  // then returns the longer vector. The test for a positive length keeps a zero direction from
  // being divided by zero.
  if (targetDistance > 1.0 && std::fabs(length / targetDistance) <= 1e-7 && length > 0.0)
    eye = target + direction / length * targetDistance;
  view->placeCamera(eye, target, up, fieldWidth, fieldHeight, perspective ? 1 : 0);
}

void OdAbstractViewPeForGsView::assignLensLength(OdRxObject* obj, double lensLength) const {
  gv(obj)->assignFocalLength(lensLength);
}
double OdAbstractViewPeForGsView::fetchLensLength(const OdRxObject* obj) const { return gv(obj)->focalLength(); }
bool OdAbstractViewPeForGsView::frontClippingEnabled(const OdRxObject* obj) const { return gv(obj)->hasNearPlane(); }
void OdAbstractViewPeForGsView::enableFrontClipping(OdRxObject* obj, bool on) const { gv(obj)->enableNearPlane(on); }
bool OdAbstractViewPeForGsView::backClippingEnabled(const OdRxObject* obj) const { return gv(obj)->hasFarPlane(); }
void OdAbstractViewPeForGsView::enableBackClipping(OdRxObject* obj, bool on) const { gv(obj)->enableFarPlane(on); }
double OdAbstractViewPeForGsView::fetchFrontClipDistance(const OdRxObject* obj) const { return gv(obj)->nearPlane(); }
void OdAbstractViewPeForGsView::assignFrontClipDistance(OdRxObject* obj, double distance) const {
  gv(obj)->assignNearPlane(distance);
}
double OdAbstractViewPeForGsView::fetchBackClipDistance(const OdRxObject* obj) const { return gv(obj)->farPlane(); }
void OdAbstractViewPeForGsView::assignBackClipDistance(OdRxObject* obj, double distance) const {
  gv(obj)->assignFarPlane(distance);
}
void OdAbstractViewPeForGsView::assignRenderMode(OdRxObject* obj, int mode) const {
  OdGsViewImplPtr view = gv(obj);
  // A mode outside 0 to 6 is dropped and the view keeps its present one.
  if (mode >= 0 && mode <= 6) view->setRenderingStyle(mode);
}
int OdAbstractViewPeForGsView::fetchRenderMode(const OdRxObject* obj) const {
  const int style = gv(obj)->renderingStyle();
  // A style outside 0 to 6 reads as 0, so callers always receive a mode that assignRenderMode()
  // accepts.
  return style >= 0 && style <= 6 ? style : 0;
}
void OdAbstractViewPeForGsView::assignVisualStyleId(OdRxObject* obj, const OdDbObjectId& id) const {
  gv(obj)->assignVisualStyleById(id.stub());
}
OdDbObjectId OdAbstractViewPeForGsView::fetchVisualStyleId(const OdRxObject* obj) const {
  return OdDbObjectId(gv(obj)->visualStyleId());
}
void OdAbstractViewPeForGsView::assignFrozenLayers(OdRxObject* obj, const OdArray<OdDbObjectId>& layers) const {
  OdGsViewImplPtr view = gv(obj);
  // Showing the layers again first makes the list the complete new set. Without this step, layers
  // hidden by an earlier call would stay hidden.
  view->unhideAllLayersInView();
  for (const OdDbObjectId& id : layers) view->hideLayerInView(id.stub());
}
// The object is not looked at: the answer is the world coordinate system for any view.
void OdAbstractViewPeForGsView::fetchUcsAxes(const OdRxObject*, OdGePoint3d& origin, OdGeVector3d& xAxis,
                                             OdGeVector3d& yAxis) const {
  origin = OdGePoint3d(0.0, 0.0, 0.0);
  xAxis = OdGeVector3d(1.0, 0.0, 0.0);
  yAxis = OdGeVector3d(0.0, 1.0, 0.0);
}

bool OdAbstractViewPeForGsView::computeViewExtents(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  // Casts instead of using gv(), so an object of another class is answered with false here.
  OdGsViewImplPtr view = OdGsViewImplPtr::cast(obj);
  return !view.isNull() && view->collectViewExtents(box);
}

bool OdAbstractViewPeForGsView::computeExtentsWithViewports(const OdRxObject* obj, OdGeBoundBlock3d& box) const {
  // Runs first because the viewports are added to the box this call fills.
  if (!computeViewExtents(obj, box)) return false;
  OdGsViewImplPtr view = gv(obj);
  OdDbObjectPtr viewport;
  OdDbObjectId(view->viewInformation().viewportId).openObject(viewport, OdDb::kForRead);
  // A view with no viewport object behind it has no neighbours to add, so its own extents are
  // already the full answer.
  if (viewport.isNull()) return true;
  return odview::addOtherViewports(worldToEyeTransform(obj), viewport.get(), box);
}

OdGeMatrix3d OdAbstractViewPeForGsView::worldToEyeTransform(const OdRxObject* obj) const {
  return gv(obj)->worldToEyeTransform();
}

// A graphics view has no plot settings. When one is the source of applyViewFrom(), the null makes
// applyShadePlot() return false, and the source's render mode and visual style are copied as they
// are.
OdDbObjectPtr OdAbstractViewPeForGsView::fetchPlotSettingsObject(const OdRxObject*, int) const {
  return OdDbObjectPtr();
}
