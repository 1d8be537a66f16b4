/*
 * Supplies grip, stretch and snap points for raster images, heavy 2D and 3D polylines and
 * viewports, and moves them by index. In a collect and move pair an index is the place of a point
 * in the order it was collected, so a change of order or filter in one method has to be repeated
 * in its partner. Images have two layouts, clip boundary or frame corners, and isClipped picks the
 * same one for both sides. Polylines share forEachVertex, whose visitors do the filtering and
 * counting. Offsets that are not finite are refused before geometry is changed.
 */
#include "dynblocks/grippoints/OdDbImageAndPolylineGripPoints.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "database/object/OdDbObjectIterator.h"
#include "dynblocks/grippoints/OdGripPointsCommon.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "layouts/OdDbViewport.h"

using odgrip::entityAs;
using odgrip::isFiniteOffset;

namespace {

// Used by the viewport code: sizes at or below this count as zero, and the view is then left as it
// is.
constexpr double kImageGripTiny = 1e-10;

// A search by membership, so an index listed twice still moves its vertex once.
bool hasImageGripIndex(const OdGeIntArray& indices, int index) {
  return std::find(indices.begin(), indices.end(), index) != indices.end();
}

// ---------------------------------------------------------------------------------------------
// Raster images.

bool isClipped(const OdDbRasterImage* image) {
  return image->clipEnabled() && image->hasDisplayOption(OdDbRasterImage::kClip);
}

// The clip boundary in world coordinates, closed: the last point repeats the first. A boundary of
// two points is the rectangle they span.
OdArray<OdGePoint3d> worldClip(const OdDbRasterImage* image) {
  OdArray<OdGeFlatPoint> pixels = image->clipBoundary();
  if (pixels.size() == 2) {
    const OdGeFlatPoint a = pixels[0], b = pixels[1];
    pixels.clear();
    // The points (0, 0) and (10, 5) become (0, 0), (10, 0), (10, 5), (0, 5), and the closing step
    // below adds (0, 0) again, five in all.
    for (const OdGeFlatPoint& p : {a, OdGeFlatPoint(b.x, a.y), b, OdGeFlatPoint(a.x, b.y)}) pixels.push_back(p);
  }
  // A boundary that is already closed gets no second closing point, and an empty one stays empty.
  if (!pixels.isEmpty() && !pixels.first().isEqualTo(pixels.last())) pixels.push_back(pixels.first());
  const OdGeMatrix3d toWorld = image->pixelToModelMatrix();
  OdArray<OdGePoint3d> world;
  for (const OdGeFlatPoint& p : pixels) world.push_back(OdGePoint3d(p.x, p.y, 0.0).transformBy(toWorld));
  return world;
}

OdResult imageGrips(const OdDbRasterImage* image, OdGePoint3dArray& points) {
  OdGeExtents3d extents;
  const OdResult status = image->drawableExtents(extents);
  if (status != eOk) return status;
  // Index 0 is the centre of the extents; moveGripPointsByIndex takes it to mean the whole image.
  points.push_back(extents.minPoint() + (extents.maxPoint() - extents.minPoint()) * 0.5);
  if (isClipped(image)) {
    const OdArray<OdGePoint3d> clip = worldClip(image);
    // Leaves out the closing point, which would put two grips on one spot. Written as i + 1 < size
    // because size - 1 would wrap around on an empty array.
    for (unsigned i = 0; i + 1 < clip.size(); ++i) points.push_back(clip[i]);
    return eOk;
  }
  OdGePoint3d origin;
  OdGeVector3d u, v;
  image->fetchOrientation(origin, u, v);
  // This order gives the corners the indices 1 to 4, and the table in moveFrameCorner depends on
  // it.
  for (const OdGePoint3d& p : {origin, origin + v, origin + u + v, origin + u}) points.push_back(p);
  return eOk;
}

OdResult moveClipPoint(OdDbRasterImage* image, int index, const OdGeVector3d& offset) {
  OdArray<OdGePoint3d> clip = worldClip(image);
  // Index 1 is the first clip point. A rectangle has five points once closed, so 1 to 4 are valid;
  // the closing point has no grip.
  if (index < 1 || static_cast<unsigned>(index) >= clip.size()) throw OdError_InvalidIndex();
  clip[static_cast<unsigned>(index - 1)] += offset;
  // The first point and its closing copy must move together, or the boundary would come open.
  if (index == 1) clip.last() = clip.first();
  OdGeMatrix3d toPixels;
  // The drag was applied in world coordinates, while the image stores its boundary in pixels. A
  // pixel matrix that cannot be inverted stops the move before the image is changed.
  if (!image->pixelToModelMatrix().invertInto(toPixels, 1e-300)) return eInvalidInput;
  double width = 0.0, height = 0.0;
  image->imageSizeInPixels(width, height, false);
  // Wipeouts are exempt from the limits of the pixel size; their boundary may reach beyond it.
  const bool clamp = OdSmartPtr<OdDbWipeout>::cast(image).isNull();
  OdArray<OdGeFlatPoint> pixels;
  for (const OdGePoint3d& p : clip) {
    const OdGePoint3d q = OdGePoint3d(p).transformBy(toPixels);
    OdGeFlatPoint flat(q.x, q.y);
    if (clamp) {
      // On an image 640 pixels wide a point dragged to x = 700 ends at 640. The limit is applied
      // to the whole boundary, not just the moved point.
      flat.x = std::clamp(flat.x, 0.0, width);
      flat.y = std::clamp(flat.y, 0.0, height);
    }
    pixels.push_back(flat);
  }
  image->assignClipBoundary(pixels);
  return eOk;
}

// Corner i from 1 to 4 (origin, origin + v, origin + u + v, origin + u) shrinks or grows the frame
// towards the opposite corner, the smaller of the two changes deciding so the aspect is kept.
void moveFrameCorner(OdDbRasterImage* image, int corner, const OdGeVector3d& offset) {
  struct Signs {
    double sU, sV, kU, kV;
  };
  // sU and sV turn the drag into an amount of shrinking along each axis; kU and kV say whether the
  // origin follows. Corner 1 is the origin itself and moves fully, while for corner 3 the origin
  // is the fixed opposite corner, so both factors are 0.
  static constexpr Signs kCorners[4] = {{1, 1, 1, 1}, {1, -1, 1, 0}, {-1, -1, 0, 0}, {-1, 1, 0, 1}};
  const Signs& s = kCorners[(corner >= 1 && corner <= 4 ? corner : 1) - 1];
  OdGePoint3d origin;
  OdGeVector3d u, v;
  image->fetchOrientation(origin, u, v);
  const OdGeTolerance tiny(1e-300, 1e-300);
  const double lengthU = u.length(), lengthV = v.length();
  // An axis without length has no direction and would make the ratios below divide by zero.
  if (!(lengthU > 1e-300) || !(lengthV > 1e-300)) return;
  const OdGeVector3d unitU = OdGeVector3d(u).normal(tiny), unitV = OdGeVector3d(v).normal(tiny);
  double a = s.sU * offset.dot(unitU);
  // Expressed in units of u so it can be compared with a. With lengths 4 and 2, corner 3 dragged
  // by (1, 1) gives a = -1 and b = -2; t is -2, so u grows to 6 and v to 3, still 2 to 1.
  const double b = s.sV * offset.dot(unitV) * lengthU / lengthV;
  // A drag past the opposite corner is mirrored back: with a width of 4, a = 5 counts as 3, so the
  // width becomes 1 and not -1 when b is no smaller.
  if (a > 0 && b > 0 && a > lengthU) a = 2 * lengthU - a;
  const double t = b > a ? a : b;
  const OdGeVector3d j = unitU * t;
  const OdGeVector3d k = unitV * (t * lengthV / lengthU);
  const OdGeVector3d newU = u - j, newV = v - k;
  // A drag that would collapse the frame leaves the image unchanged.
  if (newU.isNegligible() || newV.isNegligible()) return;
  image->assignOrientation(origin + j * s.kU + k * s.kV, newU, newV);
}

// ---------------------------------------------------------------------------------------------
// Heavy polylines: their vertices in order, through the polyline's container.

template <class TVertex, class Visit>
void forEachVertex(const OdDbEntity* polyline, OdDb::OpenMode mode, Visit visit) {
  OdDbObjectIteratorPtr it = OdPolylineBaseImpl::getImpl(polyline)->createEntityIterator(true, true);
  for (; !it->isAtEnd(); it->stepOnce(true, true)) {
    OdSmartPtr<TVertex> vertex = OdSmartPtr<TVertex>::cast(it->openCurrent(mode).get());
    if (!vertex.isNull()) visit(vertex.get());
  }
}

}  // namespace

OdResult OdDbRasterImageGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  return imageGrips(entityAs<OdDbRasterImage>(entity), points);
}

OdResult OdDbRasterImageGripPointsPE::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  OdGePoint3dArray grips;
  const OdResult status = imageGrips(entityAs<OdDbRasterImage>(entity), grips);
  if (status != eOk) return status;
  // Starts at 1 to leave out the centre, so stretch point 0 is grip 1.
  for (unsigned i = 1; i < grips.size(); ++i) points.push_back(grips[i]);
  return eOk;
}

OdResult OdDbRasterImageGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int, const OdGePoint3d&,
                                                     const OdGePoint3d&, const OdGeMatrix3d&,
                                                     OdGePoint3dArray& points) {
  OdGePoint3dArray grips;
  const OdResult status = imageGrips(entityAs<OdDbRasterImage>(entity), grips);
  // The test for an empty array protects the access to grips[0] below.
  if (status != eOk || grips.isEmpty()) return status;
  // Mode 1 gives the corners or clip points and mode 3 the centre; other modes add nothing and
  // still succeed.
  if (snapMode == 1)
    for (unsigned i = 1; i < grips.size(); ++i) points.push_back(grips[i]);
  else if (snapMode == 3)
    points.push_back(grips[0]);
  return eOk;
}

OdResult OdDbRasterImageGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                            const OdGeVector3d& offset) {
  OdDbRasterImage* image = entityAs<OdDbRasterImage>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // The first index alone decides what happens; further ones are ignored.
  const int index = indices[0];
  if (index < 0) throw OdError_InvalidIndex();
  if (index == 0) return image->applyTransform(OdGeMatrix3d::makeTranslationMatrix(offset));
  if (isClipped(image)) return moveClipPoint(image, index, offset);
  moveFrameCorner(image, index, offset);
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// 2D polylines.

OdResult OdDb2dPolylineGripPointsPE::collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDb2dPolyline* polyline = entityAs<OdDb2dPolyline>(entity);
  forEachVertex<OdDb2dVertex>(polyline, OdDb::kForRead, [&](OdDb2dVertex* vertex) {
    // The same type test stands in moveStretchPointsByIndex. Should the two differ, indices would
    // point at the wrong vertices.
    if (vertex->vertexType() == OdDb2dVertex::kVertex) points.push_back(vertex->fetchPosition());
  });
  return eOk;
}

OdResult OdDb2dPolylineGripPointsPE::moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                              const OdGeVector3d& offset) {
  OdDb2dPolyline* polyline = entityAs<OdDb2dPolyline>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  int count = 0;
  forEachVertex<OdDb2dVertex>(polyline, OdDb::kForRead, [&](OdDb2dVertex* vertex) {
    if (vertex->vertexType() != OdDb2dVertex::kVertex) return;
    // Counts after the type test, moved or not: with a kVertex, a vertex of another type and a
    // kVertex, index 1 means the third.
    if (hasImageGripIndex(indices, count++)) {
      vertex->upgradeToWrite();
      vertex->assignPosition(vertex->fetchPosition() + offset);
    }
  });
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// 3D polylines.

OdResult OdDb3dPolylineGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDb3dPolyline* polyline = entityAs<OdDb3dPolyline>(entity);
  forEachVertex<OdDb3dPolylineVertex>(polyline, OdDb::kForRead, [&](OdDb3dPolylineVertex* vertex) {
    // Fit vertices are left out, as they follow from the control points and are not dragged
    // themselves.
    if (vertex->vertexType() != OdDb3dPolylineVertex::kFitVertex) points.push_back(vertex->fetchPosition());
  });
  return eOk;
}

OdResult OdDb3dPolylineGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                           const OdGeVector3d& offset) {
  OdDb3dPolyline* polyline = entityAs<OdDb3dPolyline>(entity);
  if (indices.isEmpty()) return eOk;
  if (!isFiniteOffset(offset)) return eInvalidInput;
  const int splineKind = polyline->fetchSplineKind();
  int count = 0;
  forEachVertex<OdDb3dPolylineVertex>(polyline, OdDb::kForRead, [&](OdDb3dPolylineVertex* vertex) {
    if (vertex->vertexType() == OdDb3dPolylineVertex::kFitVertex) return;
    if (hasImageGripIndex(indices, count++)) {
      vertex->upgradeToWrite();
      vertex->assignPosition(vertex->fetchPosition() + offset);
    }
  });
  // The fit vertices were not moved above, so a splined polyline is converted to its own kind
  // again to bring its curve in line with the moved points.
  if (splineKind != 0) polyline->convertToPolyType(splineKind);
  return eOk;
}

OdResult OdDb3dPolylineGripPointsPE::getOsnapPoints(const OdDbEntity* entity, int snapMode, int, const OdGePoint3d&,
                                                    const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& points) {
  const OdDb3dPolyline* polyline = entityAs<OdDb3dPolyline>(entity);
  if (snapMode != 1) return eOk;
  forEachVertex<OdDb3dPolylineVertex>(polyline, OdDb::kForRead, [&](OdDb3dPolylineVertex* vertex) {
    // The filter is the reverse of the one for grips: control vertices need not lie on the drawn
    // curve, so they are no snap points, while fit vertices are.
    if (vertex->vertexType() != OdDb3dPolylineVertex::kControlVertex) points.push_back(vertex->fetchPosition());
  });
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Viewports.

OdResult OdDbViewportGripPointsPE::collectGripPoints(const OdDbEntity* entity, OdGePoint3dArray& points) {
  const OdDbViewport* viewport = entityAs<OdDbViewport>(entity);
  // A viewport clipped to another shape shows no corner grips.
  if (viewport->nonRectClipFlag()) return eOk;
  const OdGePoint3d c = viewport->fetchCenterPoint();
  const OdGeVector3d dx(viewport->fetchWidth() / 2, 0, 0), dy(0, viewport->fetchHeight() / 2, 0);
  // Lower left, lower right, upper right, upper left. A centre of (5, 5) and a size of 4 by 2 give
  // (3, 4), (7, 4), (7, 6), (3, 6). The index tests in moveGripPointsByIndex rely on this order.
  for (const OdGePoint3d& p : {c - dx - dy, c + dx - dy, c + dx + dy, c - dx + dy}) points.push_back(p);
  return eOk;
}

OdResult OdDbViewportGripPointsPE::moveGripPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                                         const OdGeVector3d& offset) {
  OdDbViewport* viewport = entityAs<OdDbViewport>(entity);
  if (!isFiniteOffset(offset)) return eInvalidInput;
  // The whole list is checked before the first change, so a bad index leaves the viewport
  // untouched.
  for (int index : indices)
    if (index < 0 || index > 3) throw OdError_InvalidIndex();
  const OdGePoint3d c = viewport->fetchCenterPoint();
  const double w = viewport->fetchWidth(), h = viewport->fetchHeight();
  double left = c.x - w / 2, right = c.x + w / 2, bottom = c.y - h / 2, top = c.y + h / 2;
  bool leftMoved = false, rightMoved = false, bottomMoved = false, topMoved = false;
  // Each edge moves once, however many of its corners are listed.
  for (int index : indices) {
    // Indices 1 and 2 share the right edge: dragged together by (3, 0) they widen the viewport by
    // 3, not 6. All four corners together shift it without a change of size.
    const bool onRight = index == 1 || index == 2;
    const bool onTop = index == 2 || index == 3;
    bool& xMoved = onRight ? rightMoved : leftMoved;
    bool& yMoved = onTop ? topMoved : bottomMoved;
    if (!xMoved) {
      (onRight ? right : left) += offset.x;
      xMoved = true;
    }
    if (!yMoved) {
      (onTop ? top : bottom) += offset.y;
      yMoved = true;
    }
  }
  // An edge dragged beyond its opposite trades places with it, which keeps width and height from
  // going negative.
  if (right < left) std::swap(left, right);
  if (top < bottom) std::swap(bottom, top);
  const double newWidth = right - left, newHeight = top - bottom;
  const OdGePoint3d newCentre(left + newWidth / 2, bottom + newHeight / 2, c.z);
  const bool locked = (viewport->fetchStatusFlags() & OdDbViewport::kDisplayLocked) != 0;
  // A locked view keeps its height and centre while the frame changes. The test of the old height
  // guards the division below.
  if (std::fabs(newWidth) > kImageGripTiny && std::fabs(newHeight) > kImageGripTiny && !locked &&
      std::fabs(h) > kImageGripTiny) {
    // Model units per sheet unit; the view pans by the centre's move and keeps that scale.
    const double scale = viewport->fetchViewHeight() / h;
    const OdGeFlatPoint viewCentre = viewport->fetchViewCenter();
    // With a view height of 20 on a frame 10 high the scale is 2: a frame of 12 shows 24, and a
    // centre moved by 1 pans the view by 2.
    viewport->setViewHeightValue(scale * newHeight);
    viewport->setViewCenterValue(
        OdGeFlatPoint(viewCentre.x + scale * (newCentre.x - c.x), viewCentre.y + scale * (newCentre.y - c.y)));
    viewport->clearPerspectiveFlag();
  }
  // Written last, as the scale and the pan above come from the old frame. This part also runs for
  // a locked view.
  viewport->setCenterPointValue(newCentre);
  viewport->setWidthValue(newWidth);
  viewport->setHeightValue(newHeight);
  return eOk;
}
