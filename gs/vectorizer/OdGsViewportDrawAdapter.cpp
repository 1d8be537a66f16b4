/*
 * Answers a drawable's questions about the viewport and passes on the geometry it draws for that
 * viewport, with the vectorizer m_g doing the work behind both. Camera, window and clipping
 * questions read the view m_g is bound to and fall back to a default when there is none. Many of
 * them first note on m_g which view property was asked, so that the drawing is known to depend on
 * it. Geometry and stack calls go to the world geometry interface of the same vectorizer, while
 * eye and device primitives take m_g's own entry points.
 */
#include "gs/vectorizer/OdGsViewportDrawAdapter.h"

#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/vectorizer/OdGiBaseVectorizerImpl.h"
#include "gs/view/OdGsViewImpl.h"

// The same object serves world drawing, so transforms and clips pushed through here act on one
// shared stack. The method is const but hands out a mutable geometry, which lets the forwarding
// methods below draw through it.
OdGiWorldGeometry& OdGsViewportDrawAdapter::geometry() const { return static_cast<OdGiWorldGeometry&>(m_g); }

OdInt32 OdGsViewportDrawAdapter::regenerationKind() const {
  return static_cast<const OdGiWorldDraw&>(m_g).regenerationKind();
}
bool OdGsViewportDrawAdapter::isAbortRequested() const {
  return static_cast<const OdGiWorldDraw&>(m_g).isAbortRequested();
}
// Hands out the traits object that world drawing gets from m_g, so a colour or layer set during
// viewport drawing acts on the vectorizer itself and not on a copy kept here.
OdGiSubEntityTraits* OdGsViewportDrawAdapter::entityTraits() const {
  return static_cast<const OdGiWorldDraw&>(m_g).entityTraits();
}
double OdGsViewportDrawAdapter::tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const {
  return static_cast<const OdGiWorldDraw&>(m_g).tessellationDeviation(kind, point);
}
OdGiContext* OdGsViewportDrawAdapter::drawContext() const {
  return static_cast<const OdGiWorldDraw&>(m_g).drawContext();
}

// The dependence is noted only when there is an id to hand out: without a view the answer is null
// and nothing is recorded.
OdDbIdStub* OdGsViewportDrawAdapter::drawnViewportRef() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return nullptr;
  m_g.addAwareness(kVpViewportId);
  return view->viewInformation().viewportId;
}

// Gives a bare pointer out of the view's information, so the caller borrows the object and must
// not release it. The result is null without a view, and also when the view's information holds no
// such object.
OdRxObject* OdGsViewportDrawAdapter::viewportObjectRef() const {
  const OdGsViewImpl* view = m_g.view();
  return view ? view->viewInformation().contextualAttributes.get() : nullptr;
}

// The matrix comes from m_g's model-to-view stage and not from the view, so it is available
// without a view too. That is why only the dependence on the view is conditional, while the
// request for the model matrix is noted in both cases. Compare worldToEyeMatrix, which reads the
// view and leaves the model transform out.
OdGeMatrix3d OdGsViewportDrawAdapter::modelToEyeMatrix() const {
  if (m_g.view()) m_g.addAwareness(kVpWorldToEye);
  m_g.noteModelMatrixAsked();
  return m_g.modelToView().modelToEyeTransform();
}
// Notes the same two dependences as modelToEyeMatrix, since the inverse changes whenever that
// matrix does. It is computed anew on each call, so a caller converting many points should keep
// the result.
OdGeMatrix3d OdGsViewportDrawAdapter::eyeToModelMatrix() const {
  if (m_g.view()) m_g.addAwareness(kVpWorldToEye);
  m_g.noteModelMatrixAsked();
  OdGeMatrix3d inverse;
  return m_g.modelToView().modelToEyeTransform().inverted(inverse);
}
bool OdGsViewportDrawAdapter::isViewportIdInUse(OdUInt32 viewportId) const {
  const OdGsViewImpl* view = m_g.view();
  const OdGsBaseVectorizeDevice* device = view ? view->owningDevice() : nullptr;
  // The range check has to come before the cast: the device takes signed ids, and 0xFFFFFFFF would
  // otherwise reach it as -1. Ids above 0x7FFFFFFF, like any id without a view or a device, count
  // as not in use.
  return device && viewportId <= 0x7FFFFFFFu && device->isViewportIdInUse(static_cast<OdInt32>(viewportId));
}

// Without a view the answer is a default-constructed matrix and no dependence is noted, as there
// is no camera the drawing could depend on.
OdGeMatrix3d OdGsViewportDrawAdapter::worldToEyeMatrix() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGeMatrix3d();
  m_g.addAwareness(kVpWorldToEye);
  return view->worldToEyeMatrix();
}
OdGeMatrix3d OdGsViewportDrawAdapter::eyeToWorldMatrix() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGeMatrix3d();
  m_g.addAwareness(kVpWorldToEye);
  return view->eyeToWorldMatrix();
}
void OdGsViewportDrawAdapter::deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const {
  if (OdGsViewImpl* view = m_g.view()) {
    m_g.addAwareness(kVpVisibleWindow);
    view->viewportDeviceCorners(lowerLeft, upperRight);
    return;
  }
  // Without a view both corners fall on the origin, so the rectangle has zero width and height; a
  // caller that divides by its size has to test for that.
  lowerLeft = upperRight = OdGeFlatPoint(0.0, 0.0);
}

double OdGsViewportDrawAdapter::visibleFieldHeight() const {
  const OdGsViewImpl* view = m_g.view();
  return view ? view->effectiveFieldHeight() : 0.0;
}

// Without a view: a plan view from +z. A drawable that asks a camera value depends on it.
OdGeVector3d OdGsViewportDrawAdapter::viewDirectionVector() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGiViewport::viewDirectionVector();
  m_g.addAwareness(kVpViewDirection);
  // Points from the target towards the eye and is not normalized: an eye at (0,0,10) looking at
  // (0,0,4) gives (0,0,6), whose length is the camera distance. A caller that needs a unit vector
  // has to normalize it.
  return view->eyePoint() - view->lookAtPoint();
}
OdGeVector3d OdGsViewportDrawAdapter::upDirection() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGiViewport::upDirection();
  m_g.addAwareness(kVpCameraUp);
  return view->upDirection();
}

void OdGsViewportDrawAdapter::pixelDensityAt(const OdGePoint3d& worldPoint, OdGeFlatPoint& density,
                                             bool perspective) const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) {
    // A zero density means that there is no view to measure against, so it must not be used as a
    // divisor.
    density = OdGeFlatPoint(0.0, 0.0);
    return;
  }
  // In perspective the density also depends on where the point lies in the eye frame.
  m_g.addAwareness(kVpRenderStyle | (view->usesPerspective() ? kVpWorldToEye : 0u));
  density = view->pixelsPerUnitAt(worldPoint, perspective);
}

OdGePoint3d OdGsViewportDrawAdapter::eyePoint() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGiViewport::eyePoint();
  m_g.addAwareness(kVpCameraPosition);
  return view->eyePoint();
}
OdGePoint3d OdGsViewportDrawAdapter::lookAtPoint() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGiViewport::lookAtPoint();
  m_g.addAwareness(kVpCameraTarget);
  return view->lookAtPoint();
}
bool OdGsViewportDrawAdapter::projectsInPerspective() const {
  const OdGsViewImpl* view = m_g.view();
  return view && view->usesPerspective();
}

// What a drawable makes of the perspective depends on it.
constexpr OdUInt32 kPerspectiveAware = 0x10;

// False without a view or in a parallel view, and the point is then left as it came, so the caller
// can go on with it. The dependence is noted only past that test, when the view really uses
// perspective. In perspective the result is the view's own answer for the point.
bool OdGsViewportDrawAdapter::applyPerspectiveTo(OdGePoint3d& point) const {
  const OdGsViewImpl* view = m_g.view();
  if (!view || !view->usesPerspective()) return false;
  m_g.addAwareness(kPerspectiveAware);
  return view->applyPerspective(point);
}

// The counterpart of applyPerspectiveTo, with the same early exit: in a parallel view there is
// nothing to undo, and false comes back with the point unchanged.
bool OdGsViewportDrawAdapter::removePerspectiveFrom(OdGePoint3d& point) const {
  const OdGsViewImpl* view = m_g.view();
  if (!view || !view->usesPerspective()) return false;
  m_g.addAwareness(kPerspectiveAware);
  return view->removePerspective(point);
}

// Both distances are written even when their plane is off, so a caller must test the flag before
// using a distance. With the front plane on at 5 and the back plane off, the result is true,
// frontOn is true and backOn is false, and backDistance still receives the view's far value. The
// result is false only when both planes are off.
bool OdGsViewportDrawAdapter::frontBackClipping(bool& frontOn, bool& backOn, double& frontDistance,
                                                double& backDistance) const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGiViewport::frontBackClipping(frontOn, backOn, frontDistance, backDistance);
  m_g.addAwareness(kVpClipPlanes);
  frontOn = view->hasNearPlane();
  backOn = view->hasFarPlane();
  frontDistance = view->nearPlane();
  backDistance = view->farPlane();
  return frontOn || backOn;
}

bool OdGsViewportDrawAdapter::isLayerVisibleHere(OdDbIdStub* layerId) const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return OdGiViewport::isLayerVisibleHere(layerId);
  const bool visible = view->isLayerNotFrozen(layerId);
  if (visible)
    m_g.removeAwareness(kVpFrozenLayers);
  else
    m_g.addAwareness(kVpFrozenLayers);
  return visible;
}

OdInt32 OdGsViewportDrawAdapter::viewportTag() const {
  const OdGsViewImpl* view = m_g.view();
  return view ? view->viewportId() : -1;
}

OdInt32 OdGsViewportDrawAdapter::viewportNumber() const {
  const OdGsViewImpl* view = m_g.view();
  // Keeps the low 16 bits and reads them as a signed number: 0x00010005 gives 5, and 0x0000FFFF
  // gives -1. The second value equals the answer without a view, so -1 alone does not tell the two
  // cases apart.
  return view ? OdInt16(view->viewInformation().reservedA & 0xFFFF) : -1;
}

double OdGsViewportDrawAdapter::linetypeScaleFactor() const {
  const OdGsViewImpl* view = m_g.view();
  // The fallback of 1.0 is neutral for a factor, so lengths multiplied by it stay as they are.
  return view ? view->linetypeScaleFactor() : 1.0;
}

double OdGsViewportDrawAdapter::pixelScaleAtOrigin() const {
  const OdGsViewImpl* view = m_g.view();
  if (!view) return 1.0;
  m_g.addAwareness(kVpRenderStyle);
  return view->pixelScaleAtOrigin();
}

OdGeMatrix3d OdGsViewportDrawAdapter::stackedModelMatrix() const { return geometry().stackedModelMatrix(); }
OdGeMatrix3d OdGsViewportDrawAdapter::stackedInverseModelMatrix() const {
  return geometry().stackedInverseModelMatrix();
}
// Each push needs its unstackMatrix before the drawable returns, because the stack belongs to the
// vectorizer and a transform left on it would also act on whatever is drawn next. The same pairing
// holds for the clip outlines and unstackClipOutline.
void OdGsViewportDrawAdapter::stackMatrix(const OdGeMatrix3d& xform) { geometry().stackMatrix(xform); }
void OdGsViewportDrawAdapter::stackMatrixFromNormal(const OdGeVector3d& normal) {
  geometry().stackMatrixFromNormal(normal);
}
void OdGsViewportDrawAdapter::unstackMatrix() { geometry().unstackMatrix(); }
void OdGsViewportDrawAdapter::drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) {
  geometry().drawCircleBy3Points(a, b, c);
}
void OdGsViewportDrawAdapter::drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) {
  geometry().drawCircleByCenter(center, radius, normal);
}
void OdGsViewportDrawAdapter::drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c,
                                               OdInt32 kind) {
  geometry().drawArcBy3Points(a, b, c, kind);
}
void OdGsViewportDrawAdapter::drawArcByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                              const OdGeVector3d& start, double sweep, OdInt32 kind) {
  geometry().drawArcByCenter(center, radius, normal, start, sweep, kind);
}
void OdGsViewportDrawAdapter::drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                                 OdInt32 marker) {
  geometry().drawPolylinePoints(count, points, normal, marker);
}
void OdGsViewportDrawAdapter::drawPolygonPoints(OdInt32 count, const OdGePoint3d* points) {
  geometry().drawPolygonPoints(count, points);
}
void OdGsViewportDrawAdapter::drawLwPolyline(const OdGiPolyline& polyline, OdUInt32 from, OdUInt32 count) {
  geometry().drawLwPolyline(polyline, from, count);
}
// The edge, face and vertex data are passed on as they come, with no check or copy made here; the
// arrays have to match the rows and columns given and stay valid during the call.
void OdGsViewportDrawAdapter::drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                           const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                           const OdGiVertexData* vertexData) {
  geometry().drawMeshGrid(rows, columns, vertices, edges, faces, vertexData);
}
void OdGsViewportDrawAdapter::drawShellFaces(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                             const OdInt32* faceList, const OdGiEdgeData* edges,
                                             const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  geometry().drawShellFaces(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}
void OdGsViewportDrawAdapter::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                             const OdGeVector3d& direction, const OdChar* text, OdInt32 length,
                                             bool raw, const OdGiTextStyle* style) {
  geometry().drawTextStyled(position, normal, direction, text, length, raw, style);
}
void OdGsViewportDrawAdapter::drawTextScaled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                             const OdGeVector3d& direction, double height, double widthFactor,
                                             double oblique, const OdChar* text) {
  geometry().drawTextScaled(position, normal, direction, height, widthFactor, oblique, text);
}
void OdGsViewportDrawAdapter::drawInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  geometry().drawInfiniteLine(first, second);
}
void OdGsViewportDrawAdapter::drawRayLine(const OdGePoint3d& origin, const OdGePoint3d& through) {
  geometry().drawRayLine(origin, through);
}
void OdGsViewportDrawAdapter::drawNurbsCurve(const OdGeNurbCurve3d& curve) { geometry().drawNurbsCurve(curve); }
void OdGsViewportDrawAdapter::drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) {
  geometry().drawEllipticalArc(arc, ends, kind);
}
// The nested drawable is handed back to the vectorizer and not asked to draw into this adapter, so
// it is drawn under the transforms and clips now in force.
void OdGsViewportDrawAdapter::drawNestedDrawable(const OdGiDrawable* drawable) {
  geometry().drawNestedDrawable(drawable);
}
void OdGsViewportDrawAdapter::stackClipOutlineWithInverse(const OdGiClipBoundary& boundary,
                                                          const OdGiAbstractClipBoundary* extra) {
  geometry().stackClipOutlineWithInverse(boundary, extra);
}
void OdGsViewportDrawAdapter::stackClipOutline(const OdGiClipBoundary& boundary) {
  geometry().stackClipOutline(boundary);
}
void OdGsViewportDrawAdapter::unstackClipOutline() { geometry().unstackClipOutline(); }
void OdGsViewportDrawAdapter::drawLineInWorldCoords(const OdGePoint3d* twoPoints) {
  geometry().drawLineInWorldCoords(twoPoints);
}
const OdGiPathNode* OdGsViewportDrawAdapter::activeDrawPath() const { return geometry().activeDrawPath(); }

// Nothing here converts the points, so they must already be in eye coordinates. The device
// versions below likewise expect device coordinates.
void OdGsViewportDrawAdapter::drawPolylineInEyeCoords(OdInt32 count, const OdGePoint3d* points) {
  m_g.drawEyePolyline(count, points);
}
void OdGsViewportDrawAdapter::drawPolygonInEyeCoords(OdInt32 count, const OdGePoint3d* points) {
  m_g.drawEyePolygon(count, points);
}
void OdGsViewportDrawAdapter::drawPolylineInDeviceCoords(OdInt32 count, const OdGePoint3d* points) {
  m_g.drawDevicePolyline(count, points);
}
void OdGsViewportDrawAdapter::drawPolygonInDeviceCoords(OdInt32 count, const OdGePoint3d* points) {
  m_g.drawDevicePolygon(count, points);
}
void OdGsViewportDrawAdapter::drawRasterInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                       const OdGeVector3d& v, const OdGiRasterImage* image,
                                                       OdUInt32 boundaryCount, const OdGeFlatPoint* boundary,
                                                       bool transparency, double brightness, double contrast,
                                                       double fade) {
  // The picture's place comes in the drawable's own coordinates; the device stage takes eye ones.
  const OdGeMatrix3d toEye = m_g.modelToView().modelToEyeTransform();
  // The origin is transformed as a point but u and v as vectors, so a translation moves the
  // picture without changing its size or direction. Under a pure shift by (10,0,0), an origin
  // (1,2,0) becomes (11,2,0) while u = (4,0,0) stays (4,0,0). Transforming u and v as points would
  // add the shift to both sides and distort the picture. The boundary is passed on untransformed.
  m_g.drawDeviceRaster(OdGeMatrix3d::transformPoint(toEye, origin), OdGeMatrix3d::transformVector(toEye, u),
                       OdGeMatrix3d::transformVector(toEye, v), image, boundaryCount, boundary, transparency,
                       brightness, contrast, fade);
}

void OdGsViewportDrawAdapter::drawOwnerDrawnInDeviceCoords(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                           const OdGeVector3d& v, const OdGiSelfGdiDrawable* drawable,
                                                           bool dcAligned, bool allowClipping) {
  // Unlike the raster above, origin, u and v go on exactly as the drawable gave them, with no eye
  // transform applied at this step.
  m_g.drawOwnerDrawn(origin, u, v, drawable, dcAligned, allowClipping);
}
