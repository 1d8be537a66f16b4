// Drawing of the point: a dot, or the symbol of the drawing's point display mode and size.

#include <cmath>

#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbEntityLookups.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbPoint.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"

namespace {

struct PointDisplay {
  OdInt32 mode = 0;
  double size = 0.0;
};

bool isOnDefpoints(const OdDbPoint* point, OdDbDatabase* db) {
  if (!db) return false;
  const OdDbObjectId defpoints = odDbEntityLookups::layerByName(db, OdString(OD_T("Defpoints")));
  if (defpoints.isNull()) return false;
  return OdDbEntityImpl::getImpl(point)->layerIdOrDefault() == defpoints;
}

void drawLine(OdGiGeometry* geometry, const OdGePoint3d& a, const OdGePoint3d& b) {
  static const OdGeVector3d kZ(0.0, 0.0, 1.0);
  const OdGePoint3d points[2] = {a, b};
  geometry->drawPolylinePoints(2, points, &kZ, -1);
}

void drawDot(const OdDbPoint* point, OdGiGeometry* geometry) {
  const OdGePoint3d position = point->fetchPosition();
  const OdGeVector3d normal = point->fetchNormal();
  const OdGePoint3d points[2] = {position, position};
  geometry->drawPolylinePoints(2, points, &normal, -1);
}

// The symbol of size s and mode m, drawn in the point's own frame turned by its x-axis angle.
void drawPointSymbol(const OdDbPoint* point, OdGiGeometry* geometry, double s, OdInt32 m) {
  const OdGeVector3d normal = point->fetchNormal();
  const OdGePoint3d inFrame =
      OdGeMatrix3d::transformPoint(OdGeMatrix3d::worldToNormalFrame(normal), point->fetchPosition());
  // A stored angle of any size turns the symbol by its remainder: the rotation takes no more.
  const double turn = odgeAngleInTurn(point->fetchXAxisAngle(), OdGeTurnEdge::kRemainder);
  const OdGeMatrix3d xform = OdGeMatrix3d::normalFrameToWorld(normal) *
                             OdGeMatrix3d::makeTranslationMatrix(inFrame.asVector()) *
                             OdGeMatrix3d::makeRotationMatrix(-turn, OdGeVector3d(0.0, 0.0, 1.0));
  entdraw::MatrixScope scope(geometry, xform);
  if (m >= 64) {
    const double h = s / 2.0;
    static const OdGeVector3d kZ(0.0, 0.0, 1.0);
    const OdGePoint3d square[5] = {OdGePoint3d(-h, -h, 0.0), OdGePoint3d(-h, h, 0.0), OdGePoint3d(h, h, 0.0),
                                   OdGePoint3d(h, -h, 0.0), OdGePoint3d(-h, -h, 0.0)};
    geometry->drawPolylinePoints(5, square, &kZ, -1);
    m -= 64;
  }
  if (m >= 32) {
    geometry->drawCircleByCenter(OdGePoint3d(0.0, 0.0, 0.0), s / 2.0, OdGeVector3d(0.0, 0.0, 1.0));
    m -= 32;
  }
  switch (m) {
    case 0: drawLine(geometry, OdGePoint3d(0.0, 0.0, 0.0), OdGePoint3d(0.0, 0.0, 0.0)); break;
    case 2:
      drawLine(geometry, OdGePoint3d(-s, 0.0, 0.0), OdGePoint3d(s, 0.0, 0.0));
      drawLine(geometry, OdGePoint3d(0.0, -s, 0.0), OdGePoint3d(0.0, s, 0.0));
      break;
    case 3: {
      const double k = std::sqrt(2.0) * s / 2.0;
      drawLine(geometry, OdGePoint3d(-k, -k, 0.0), OdGePoint3d(k, k, 0.0));
      drawLine(geometry, OdGePoint3d(-k, k, 0.0), OdGePoint3d(k, -k, 0.0));
      break;
    }
    case 4: drawLine(geometry, OdGePoint3d(0.0, 0.0, 0.0), OdGePoint3d(0.0, s / 2.0, 0.0)); break;
    default:  // 1 and the modes without a symbol
      break;
  }
}

}  // namespace

OdUInt32 OdDbPoint::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  const OdUInt32 flags = OdDbEntity::setDrawTraitsImpl(traits);
  OdDbDatabase* db = residentDatabase();
  if (db && isOnDefpoints(this, db)) {
    OdGiSubEntityTraitsPtr sub = OdGiSubEntityTraitsPtr::cast(traits);
    if (!sub.isNull()) sub->assignLayer(odDbEntityLookups::layerZero(db).stub());
  }
  return flags;
}

bool OdDbPoint::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  OdDbDatabase* db = entdraw::drawingDatabaseFor(this, worldDraw);
  const bool defpoints = isOnDefpoints(this, db);
  // Without any database there is no display mode: the point draws as a dot.
  PointDisplay display;
  if (db) {
    display.mode = defpoints ? 0 : db->getPDMODE();
    display.size = db->getPDSIZE();
  }
  const OdInt32 kind = worldDraw->regenerationKind();
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  if (traits) {
    // The drawing traits moved a "Defpoints" point to layer "0"; outside standard display it
    // keeps its own layer.
    if (defpoints && kind != kGiRegenStandardDisplay)
      traits->assignLayer(OdDbEntityImpl::getImpl(this)->layerIdOrDefault().stub());
    traits->assignLineWeight(0);
  }
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;
  switch (kind) {
    case kGiRegenStandardDisplay:
    case kGiRegenHideOrShade:
    case kGiRegenRender:
      if (display.mode == 0) {
        drawDot(this, geometry);
        return true;
      }
      return display.mode <= 1;
    case kGiRegenForRecording:
      if (display.size > 0.0)
        drawPointSymbol(this, geometry, display.size, display.mode);
      else
        drawDot(this, geometry);
      return true;
    case kGiRegenForExtents: drawDot(this, geometry); return true;
    default: return true;
  }
}

void OdDbPoint::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  OdDbDatabase* db = entdraw::contextDatabase(viewportDraw);
  if (!db) db = residentDatabase();
  double size = db ? db->getPDSIZE() : 0.0;
  const OdInt32 mode = db ? db->getPDMODE() : 0;
  if (std::fabs(size) <= 1e-10) size = -5.0;
  if (size < 0.0) {
    // Relative to the viewport's height.
    // The corners are device pixels: the view's own field height, carried into the model, is
    // the height a percentage takes; pixels count only where the viewport does not know it.
    double height = 0.0;
    if (const OdGiViewport* viewport = viewportDraw->currentViewport()) {
      const double field = viewport->visibleFieldHeight();
      if (field > 0.0 && std::isfinite(field)) {
        height = OdGeMatrix3d::transformVector(viewport->eyeToModelMatrix(), OdGeVector3d(0.0, field, 0.0)).length();
      } else {
        OdGeFlatPoint lowerLeft, upperRight;
        viewport->deviceCorners(lowerLeft, upperRight);
        const OdGeVector3d up(0.0, upperRight.y - lowerLeft.y, 0.0);
        height = OdGeMatrix3d::transformVector(viewport->eyeToModelMatrix(), up).length();
      }
    }
    size = std::fabs(size) / 100.0 * height * 0.5;
  }
  if (OdGiSubEntityTraits* traits = viewportDraw->entityTraits()) traits->assignLinetype(nullptr);
  if (OdGiViewportGeometry* geometry = viewportDraw->viewportGeometry()) drawPointSymbol(this, geometry, size, mode);
}
