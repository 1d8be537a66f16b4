/*
 * Supplies grip points for cameras and end-point snaps for PDF underlays. A camera's grips are
 * computed from its view record, and dragging one writes a new target, direction and twist back to
 * that record before the camera is refreshed from it. For an underlay, a loaded module draws the
 * geometry into a collector that keeps points instead of displaying anything. Grip indices are the
 * positions in which the grips are appended, so collecting and moving have to agree on that order.
 */
#include "dynblocks/grippoints/OdDbCameraAndUnderlayGripPoints.h"

#include "database/tables/OdDbViewTableRecord.h"
#include "dynblocks/grippoints/OdGripPointsCommon.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "render/OdDbCamera.h"
#include "render/OdDbCameraImpl.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "underlays/OdDbUnderlayReference.h"

namespace {

using odgrip::entityAs;
using odgrip::isFiniteOffset;

// Collects the points a snap to end points offers from the geometry drawn into it.
class PdfSnapGrabberImpl : public OdGiGeometry {
 public:
  // Holds the caller's array by reference and appends to it, so points already there remain and
  // the array must outlive the collector.
  explicit PdfSnapGrabberImpl(OdGePoint3dArray& points) : m_points(points) {}
  // Both stacked matrices are the identity, so a drawer that asks for them is told that model and
  // world coordinates coincide; points are stored just as they arrive.
  OdGeMatrix3d stackedModelMatrix() const override { return OdGeMatrix3d(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return OdGeMatrix3d(); }
  void drawCircleByCenter(const OdGePoint3d& center, double radius, const OdGeVector3d& normal) override {
    OdGePoint3d start;
    // A full circle has no ends, so its start point alone stands for it.
    if (OdGeCircArc3d(center, normal, radius).hasStartPoint(start)) m_points.push_back(start);
  }
  // The second point merely lies on the arc between its ends and is dropped.
  void drawArcBy3Points(const OdGePoint3d& first, const OdGePoint3d&, const OdGePoint3d& third, OdInt32) override {
    m_points.push_back(first);
    m_points.push_back(third);
  }
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    if (!points) return;
    // Every vertex is kept, the inner ones too, since each is an end of a segment.
    for (OdInt32 i = 0; i < count; ++i) m_points.push_back(points[i]);
  }
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override {
    OdGePoint3d p;
    // A closed curve starts and ends at the same place and so adds that point twice.
    if (curve.hasStartPoint(p)) m_points.push_back(p);
    if (curve.hasEndPoint(p)) m_points.push_back(p);
  }

 private:
  OdGePoint3dArray& m_points;
};

}  // namespace

OdResult OdDbCameraGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbCamera* camera = entityAs<OdDbCamera>(entity);
  OdDbViewTableRecordPtr view = camera->openView(OdDb::kForRead);
  // A camera without a view has no grips, which counts as success.
  if (view.isNull()) return eOk;
  const OdGePoint3d target = cameraViewTarget(view.get());
  const OdGeVector3d direction = view->fetchViewDirection();
  // The direction runs from target to camera with its full length. With target (0,0,0) and
  // direction (0,0,10) the grips are at z = 10, 5 and 0, as indices 0, 1 and 2.
  points.push_back(target + direction);
  points.push_back(target + direction * 0.5);
  points.push_back(target);
  return eOk;
}

OdResult OdDbCameraGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                       const OdGeVector3d& offset) {
  OdDbCamera* camera = entityAs<OdDbCamera>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // Any set of two or more indices lands here, even 0 and 2 without 1. Moving the camera as a
  // whole leaves its line of sight unchanged, so no direction or twist is worked out.
  if (indices.size() > 1 || indices[0] == 1) {
    camera->applyTransform(OdGeMatrix3d::makeTranslationMatrix(offset));
    return eOk;
  }
  {
    OdDbViewTableRecordPtr view = camera->openView(OdDb::kForWrite);
    if (view.isNull()) return eOk;
    OdGePoint3d target = cameraViewTarget(view.get());
    OdGePoint3d position = target + view->fetchViewDirection();
    // Read before the setters below change the direction and twist, so that it is still the up
    // vector from before the drag.
    const OdGeVector3d up = cameraViewUp(view.get());
    (indices[0] == 0 ? position : target) += offset;
    // Just one end has moved, so both length and direction may differ. With target (0,0,0) and
    // camera (0,0,10), dragging grip 0 by (5,0,0) gives (5,0,10). Nothing has been written to the
    // view yet, so the return below leaves it as it was.
    const OdGeVector3d direction = position - target;
    // A camera dragged onto its target has no line of sight left.
    if (direction.isNegligible()) return eOk;
    view->setTargetValue(target);
    view->setViewDirectionValue(direction);
    view->setCenterPointValue(OdGeFlatPoint(0.0, 0.0));
    // The view keeps its up vector: the twist turns the new frame onto it.
    const OdGeVector3d n = direction.normal();
    // This is the view's right-hand axis: up (0,1,0) and direction (0,0,1) give (1,0,0). The twist
    // is the angle from it to the default perpendicular of n, measured about n. When up is
    // parallel to the new direction the product vanishes and the old twist stays.
    const OdGeVector3d xAxis = up.crossProduct(direction);
    if (!xAxis.isNegligible()) view->setViewTwistValue(xAxis.normal().angleAround(n.perpendicular(), n));
  }
  // The view pointer went out of scope at the brace above, so the record is no longer held for
  // writing from here when the camera takes over its new values.
  cameraImplOf(camera)->updateFromView();
  return eOk;
}

OdResult OdDbCameraGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int, int, const OdGePoint3d&,
                                                const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray&) {
  // Cameras offer no snap points: whatever the mode, the array is left untouched and the call
  // succeeds.
  entityAs<OdDbCamera>(entity);
  return eOk;
}

OdResult OdDbPdfUnderlayGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int, const OdGePoint3d&,
                                                     const OdGePoint3d&, const OdGeMatrix3d&,
                                                     OdGePoint3dArray& points) {
  // Tested first, so that other snap modes do not cause the PDF module to be loaded.
  if (snapMode != 1) return eNotImplementedYet;
  const OdDbPdfReference* reference = entityAs<OdDbPdfReference>(entity);
  OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(OD_T("PdfModuleVI")), true);
  // A module that was not found and one of another type both give null here and share the error
  // below.
  OdDbPdfUnderlaySnapModule* pdf = dynamic_cast<OdDbPdfUnderlaySnapModule*>(module.get());
  if (!pdf) return eTxApplicationError;
  // The collector lives on the stack, so the module may use it during the call but must not keep
  // it. The module's own result is passed on.
  OdStaticRxObject<PdfSnapGrabberImpl> grabber(points);
  return pdf->drawUnderlayGeometry(reference, &grabber);
}
