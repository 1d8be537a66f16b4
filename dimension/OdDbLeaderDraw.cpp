// The leader's geometry: hook line, arrowhead, straight or spline path and text frame; following
// the annotation; the curve operations, plane, transformation and extents.

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/object/OdDbObjectXData.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/entity/OdDbEntityLookups.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "dimension/OdDbArrowBlockBuilder.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbFcf.h"
#include "dimension/OdDbLeader.h"
#include "dimension/OdDbLeaderContextData.h"
#include "dimension/OdDbLeaderImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/math/OdGeScale3d.h"
#include "geometry/math/OdGeTolerance.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiEffectiveTraitsData.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/mtext/OdDbMText.h"

namespace {

using LeaderImpl = OdDbLeaderImpl;

// Gives a writable implementation even for a const leader, so the caller must have asked for write
// access before changing anything through it.
LeaderImpl* drawLeaderImplOf(const OdDbLeader* leader) { return LeaderImpl::getImpl(leader); }

// An absolute tolerance, whatever the size of the drawing.
bool drawNearZero(double value) { return std::fabs(value) <= 1e-10; }

// Index colour 0 is ByBlock in the AutoCAD colour index, so both spellings of it count.
bool isByBlock(const OdCmColor& color) {
  return color.isByBlockColor() || (color.isIndexColor() && color.colorIndexValue() == 0);
}

// The unit vector, or the vector itself when it has no length.
OdGeVector3d unitOf(const OdGeVector3d& v) {
  // Returning a vector without length as it is avoids a division by zero; callers may thus get a
  // result that is not a unit vector.
  const double length = v.length();
  return length > 1e-10 ? v / length : v;
}

// The rotation about the normal of a direction, from the x axis of the normal's plane.
double angleInPlane(const OdGeVector3d& direction, const OdGeVector3d& normal) {
  // The direction need not be a unit vector, since atan2 uses the ratio alone. With the normal
  // along z, (0, 2, 0) gives atan2(2, 0), a quarter turn.
  const OdGeVector3d d = OdGeMatrix3d::transformVector(OdGeMatrix3d::worldToNormalFrame(normal), direction);
  return std::atan2(d.y, d.x);
}

// The leader's own database comes first; a leader outside any database falls back on that of the
// drawing context, so the result can depend on who draws it.
OdDbDatabase* databaseOf(const LeaderImpl* impl, OdGiCommonDraw* draw) {
  if (impl->m_pDatabase) return impl->m_pDatabase;
  OdGiContext* context = draw ? draw->drawContext() : nullptr;
  (void)context;
  return entdraw::contextDatabase(draw);
}

// Nested draws of arrow blocks that hold leaders stop at this depth.
thread_local int t_leaderDrawDepth = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Path.

bool OdDbLeaderImpl::buildSplinePath(const OdDbLeaderData& d, OdGePoint3dArray points, OdGeNurbCurve3d& curve) const {
  // Builds the curve from the points it is handed, not from the vertices of d, which supplies just
  // the hook side and direction. The drawing passes its adjusted points, while the curve
  // operations pass the stored vertices.
  if (points.size() < 2) return false;
  // With a live annotation the curve arrives along the hook line's direction, reversed when the
  // hook side flag is set, so that it runs smoothly into the text. Without one it ends along its
  // last chord.
  OdGeVector3d endTangent;
  if (m_annotationId.isNull() || m_annotationId.isErasedOrMissing())
    endTangent = points[points.size() - 1] - points[points.size() - 2];
  else
    endTangent = d.m_hookSideFlag ? -d.m_horizontalDirection : d.m_horizontalDirection;
  // Consecutive equal points are dropped, since they give no direction for the start tangent.
  // Points (0,0), (0,0), (5,0) leave two, and the start tangent is (1,0). Equal points that are
  // not neighbours stay.
  OdGePoint3dArray distinct;
  distinct.reserve(points.size());
  for (const OdGePoint3d& point : points)
    if (distinct.isEmpty() || !point.isEqualTo(distinct.last())) distinct.append(point);
  if (distinct.size() < 2) return false;
  const OdGeVector3d startTangent = unitOf(distinct[1] - distinct[0]);
  curve.setFitData(distinct, startTangent, unitOf(endTangent), 0);
  return true;
}

// Works on a copy of the vertices that changes step by step: the hook line is added at the end,
// the arrowhead is fitted and drawn at the first point, the first point is moved back to the
// arrow's base, and only then is the path drawn. Each step relies on the points left by the one
// before, so the order matters. It serves both world and viewport drawing.
void OdDbLeaderImpl::drawLeader(const OdDbLeader* leader, OdGiCommonDraw* draw, OdGiGeometry* geometry) const {
  if (!geometry) return;
  const OdDbLeaderData& d = currentLeaderData(leader, draw);
  if (d.m_vertices.size() < 2) return;
  if (t_leaderDrawDepth >= 8) return;
  // The destructor lowers the depth on each way out, an exception included, so a failed draw does
  // not use up the limit for later ones on this thread.
  struct Depth {
    Depth() { ++t_leaderDrawDepth; }
    ~Depth() { --t_leaderDrawDepth; }
  } depth;
  OdGiSubEntityTraits* traits = draw ? draw->entityTraits() : nullptr;
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
  // The style object is a temporary one filled with the style's values and the leader's overrides,
  // so everything read from it below is already the value in force.
  applyDimOverridesToStyle(m_dimStyleId, leader, style.get());
  // The stored vertices must not change during drawing. n remains their number, so a size of v
  // above n later tells that a hook point was added.
  OdGePoint3dArray v = d.m_vertices;
  const OdUInt32 n = d.m_vertices.size();

  // Colour of the lines; the arrow block takes the leader's own colour for a ByBlock one.
  OdCmColor color = style->fetchDimclrd();
  // The lines take the block's colour index unless it is 0xFFFF, which leaves the traits alone.
  // The colour kept for the arrow block becomes the leader's own.
  if (isByBlock(color)) {
    if (m_byBlockColorIndex != 0xFFFF && traits) traits->assignColorIndex(m_byBlockColorIndex);
    color = leader->fetchColor();
  } else if (traits) {
    traits->assignTrueColor(color.entityColorValue());
  }

  double scale = style->fetchDimscale();
  // A scale of zero would make the arrow and the gap vanish, so it counts as 1.
  if (drawNearZero(scale)) scale = 1.0;
  // A size of 2.5 with a scale of 2 and a ratio of 1 draws an arrow 5 long.
  const double arrowSize = style->fetchDimasz() * scale * d.m_scaleRatio;
  const double gap = style->fetchDimgap();
  const OdInt16 tad = style->fetchDimtad();

  // The hook line, and the line under a text above it.
  if (m_hookLineOn || (tad != 0 && m_annotationType == 0)) {
    double width = m_annotationWidth;
    // The stored width may still be zero before the annotation has been evaluated; the text is
    // then measured itself.
    if (drawNearZero(width) && m_annotationType == 0) {
      OdDbObjectPtr annotation = m_annotationId.isNull() ? OdDbObjectPtr() : m_annotationId.fetchObject(OdDb::kForRead);
      if (OdDbMText* text = odDbKindCast<OdDbMText>(annotation.get())) width = text->measuredWidth();
    }
    // The last point is doubled: the first copy is drawn back by the arrow size, the second
    // extended under the text. With the last vertex at x = 10, direction (1,0,0), flag false,
    // arrow size 2, scale 1, gap 1 and text width 6, the points become x = 8 and x = 17. With the
    // flag set the signs turn, giving 12 and 3.
    const double h = d.m_hookSideFlag ? arrowSize : -arrowSize;
    v.append(v[n - 1]);
    if (m_hookLineOn) v[n - 1] = v[n - 1] + d.m_horizontalDirection * h;
    if (tad != 0 && m_annotationType == 0 && gap >= 0.0) {
      double g = std::fabs(gap) * scale + width;
      if (!d.m_hookSideFlag) g = -g;
      v[n] = v[n] - d.m_horizontalDirection * g;
    }
  }

  // The arrowhead, when it fits twice into the first segment.
  const OdDbObjectId arrowId = style->fetchDimldrblk();
  OdDbBlockTableRecordPtr arrowBlock = arrowId.isNull()
                                           ? OdDbBlockTableRecordPtr()
                                           : OdDbBlockTableRecord::tryCast(arrowId.fetchObject(OdDb::kForRead).get());
  // Points from the second point towards the tip, which is the way the arrow faces. With two
  // vertices and a hook line, v[1] is already the shifted point, so the fit is tested on the
  // segment actually drawn.
  const OdGeVector3d first = v[0] - v[1];
  // An arrow of size 2.5 needs a first segment of at least 5; a length of exactly 5 still passes.
  const bool arrowFits = m_arrowheadOn && std::fabs(arrowSize) > 1e-10 && !(first.length() < 2.0 * arrowSize);
  if (arrowFits) {
    const double rotation = angleInPlane(first, m_normal);
    if (traits) traits->assignSelectionMarker(3);
    if (!arrowBlock.isNull()) {
      // A temporary reference, never added to the database, lets the block be drawn as any insert
      // would be.
      OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
      reference->assignBlockRecord(arrowId);
      reference->adoptPropertiesOf(leader, false);
      // Set after the leader's properties are adopted, so that the dimension line colour has the
      // last word over the leader's.
      reference->setColorFrom(color, true);
      reference->assignNormal(m_normal);
      reference->assignPosition(v[0]);
      reference->assignScaleFactors(blockref::acceptedScale(OdGeScale3d(arrowSize, arrowSize, arrowSize), nullptr));
      reference->assignRotation(rotation);
      geometry->drawNestedDrawable(reference.get());
    } else {
      // The factors apply from right to left: turn in the plane, carry into the world, scale, then
      // move to the tip. The translation must come last, or the scaling would also stretch the
      // tip's position.
      const OdGeMatrix3d place = OdGeMatrix3d::makeTranslationMatrix(v[0].asVector()) *
                                 OdGeMatrix3d::makeUniformScaling(arrowSize) *
                                 OdGeMatrix3d::normalFrameToWorld(m_normal) *
                                 OdGeMatrix3d::makeRotationMatrix(rotation, OdGeVector3d(0.0, 0.0, 1.0));
      // A unit arrow with its tip at the origin, reaching back along x. At size 3 it becomes 3
      // long and reaches 0.5 to either side.
      OdGePoint3d triangle[3] = {OdGePoint3d(-1.0, 1.0 / 6.0, 0.0), OdGePoint3d(0.0, 0.0, 0.0),
                                 OdGePoint3d(-1.0, -1.0 / 6.0, 0.0)};
      for (OdGePoint3d& point : triangle) point = OdGeMatrix3d::transformPoint(place, point);
      OdDbDatabase* db = databaseOf(this, draw);
      if (traits) {
        // The fill follows the drawing's FILLMODE; without a database the triangle stays an
        // outline. The traits are set back afterwards so that the path does not inherit them.
        traits->assignFillMode(db && db->getFILLMODE() ? kGiFillAlways : kGiFillNever);
        traits->assignDrawFlags(0x10);
      }
      geometry->drawPolygonPoints(3, triangle);
      if (traits) {
        traits->assignFillMode(kGiFillNever);
        traits->assignDrawFlags(0);
      }
    }
    // The line starts at the arrow's base, unless the arrow is one that the line runs through.
    const bool trims = arrowBlock.isNull() || !isNonTrimmingArrowName(OdString(OD_T("_")) + arrowNameOfBlock(arrowId));
    // Done after the arrow is placed, since the arrow needs the true tip. For v[0] = (0,0), v[1] =
    // (10,0) and size 2.5 the line starts at (2.5,0).
    if (trims) v[0] = v[0] - unitOf(first) * arrowSize;
  }

  if (m_isSplinePath) {
    // The hook line is drawn apart as a straight piece from point n - 1 to point n. The added
    // point is then removed, or the spline would be fitted through it too.
    if (v.size() > n) {
      if (traits) traits->assignSelectionMarker(5);
      geometry->drawPolylinePoints(static_cast<OdInt32>(v.size() - (n - 1)), v.asArrayPtr() + (n - 1), &m_normal, -1);
      v.resize(n);
    }
    OdGeNurbCurve3d curve;
    // Too few distinct points build no curve, and nothing more is drawn for the path.
    if (buildSplinePath(d, v, curve)) {
      if (traits) traits->assignSelectionMarker(4);
      geometry->drawNurbsCurve(curve);
      OdDbDatabase* db = databaseOf(this, draw);
      // The frame through the control points is a display aid; leaving it out during an explode
      // keeps it from becoming an extra entity.
      if (draw && draw->regenerationKind() != kGiRegenForExplode && db && db->getSPLFRAME()) {
        OdGePoint3dArray controls;
        for (int i = 0; i < curve.numControlPoints(); ++i) controls.append(curve.controlPointAt(i));
        if (!controls.isEmpty()) {
          if (traits) traits->assignLinetype(odDbEntityLookups::continuousLinetype(db));
          geometry->drawPolylinePoints(static_cast<OdInt32>(controls.size()), controls.asArrayPtr(), nullptr, -1);
        }
      }
    }
  } else {
    // The hook line needs no case of its own here: its added point simply makes one more segment.
    // With three vertices and a hook line the markers run 4, 5, 6.
    for (OdUInt32 i = 0; i + 1 < v.size(); ++i) {
      if (traits) traits->assignSelectionMarker(static_cast<OdInt32>(4 + i));
      geometry->drawPolylinePoints(2, v.asArrayPtr() + i, &m_normal, -1);
    }
  }

  // A negative gap frames the text.
  if (gap < 0.0 && m_annotationType == 0 && !m_annotationId.isNull()) {
    OdDbObjectPtr annotation = m_annotationId.fetchObject(OdDb::kForRead);
    if (OdDbMText* text = odDbKindCast<OdDbMText>(annotation.get())) {
      OdArray<OdGePoint3d> corners;
      text->boxCorners(corners);
      if (corners.size() == 4) {
        // The corners come row by row; exchanging the last two puts them in ring order, without
        // which the frame would cross itself.
        std::swap(corners[2], corners[3]);
        const double g = std::fabs(gap);
        const OdGeVector3d x = unitOf(d.m_horizontalDirection);
        const OdGeVector3d y = m_normal.crossProduct(x);
        // Each corner moves outward along both axes, by the gap each way, so a gap of -0.5 leaves
        // 0.5 between the text and its frame on each side. The first corner is repeated to close
        // the line.
        corners[0] += (-x + y) * g;
        corners[1] += (x + y) * g;
        corners[2] += (x - y) * g;
        corners[3] += (-x - y) * g;
        corners.append(corners[0]);
        geometry->drawPolylinePoints(5, corners.asArrayPtr(), &m_normal, -1);
      }
    }
  }
}

OdUInt32 OdDbLeader::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {
  return OdDbEntity::setDrawTraitsImpl(traits) | 0x4;
}

bool OdDbLeader::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  if (!worldDraw) return true;
  // Drawn per viewport when annotative; the explode collector has no viewport drawing and takes
  // the scale in force from here. The extents pass measures all the leader draws (the vertices
  // alone leave out the hook line, the arrowhead, the text frame and a spline's bulges).
  const OdInt32 kind = worldDraw->regenerationKind();
  if (impl->isAnnotativeImpl() && kind != kGiRegenForExplode && kind != kGiRegenForExtents) return false;
  impl->drawLeader(this, worldDraw, worldDraw->worldGeometry());
  return true;
}

void OdDbLeader::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  if (viewportDraw) impl->drawLeader(this, viewportDraw, viewportDraw->viewportGeometry());
}

// ---------------------------------------------------------------------------------------------
// Following the annotation.

OdResult OdDbLeaderImpl::followAnnotation(OdDbLeader* leader, OdDbObject* annotation) {
  OdDbLeaderData& data = currentLeaderData(leader);
  const OdGeVector3d unitNormal = unitOf(m_normal);
  // The annotation's normal must be parallel to the leader's, and its point within 1e-10 of the
  // leader's plane. The unit normal makes the dot product a true distance.
  auto inPlane = [&](const OdGeVector3d& normal, const OdGePoint3d& point) {
    return normal.isParallelTo(m_normal) && std::fabs((point - m_planeOrigin).dot(unitNormal)) <= 1e-10;
  };
  // The x coordinate of a point in the frame of the second-to-last vertex.
  auto xInFrame = [&](const OdGePoint3d& point) {
    return (point - data.m_vertices[data.m_vertices.size() - 2]).dot(unitOf(data.m_horizontalDirection));
  };
  auto replaceLast = [&](const OdGePoint3d& point) { data.m_vertices[data.m_vertices.size() - 1] = point; };
  switch (m_annotationType) {
    case 0: {
      OdDbMText* text = odDbKindCast<OdDbMText>(annotation);
      if (!text || !inPlane(text->planeNormal(), text->insertionPoint())) return eNotApplicable;
      double scale = leader->fetchDimscale();
      if (drawNearZero(scale)) scale = 1.0;
      const double gap = std::fabs(leader->fetchDimgap()) * scale;
      if (data.m_vertices.size() < 2) return eDegenerateGeometry;
      const OdGeVector3d x = text->xAxisDirection();
      data.m_horizontalDirection = x;
      double along = xInFrame(text->insertionPoint());
      // The wider of the defined box and the measured text counts, so that text running over its
      // box still has its middle found rightly.
      const double w = std::max(text->boxWidth(), text->measuredWidth());
      m_annotationHeight = text->measuredHeight();
      m_annotationWidth = text->measuredWidth();
      // A text that measures nothing gives no side to attach to, and the last vertex stays where
      // it is.
      if (m_annotationHeight == 0.0 && m_annotationWidth == 0.0) return eNotApplicable;
      const int a = text->anchorPoint();
      // A text open only for read keeps its attachment.
      auto attach = [text](int anchor) {
        if (text->isOpenForWrite() && text->anchorPoint() != anchor) text->setAnchorPoint(anchor);
      };
      // The insertion point lies on the text's left edge here, so half the width leads to its
      // middle, which decides the side. For a width of 10, an insertion 4 left of the
      // second-to-last vertex gives -4 + 5 = 1 and the flag stays false; 8 left gives -3, sets the
      // flag and attaches the text by its middle right.
      if (a == 1 || a == 4 || a == 7) {
        along += w / 2.0;
        data.m_hookSideFlag = along < 0.0;
        if (data.m_hookSideFlag) attach(6);
      } else if (a == 3 || a == 6 || a == 9) {
        along -= w / 2.0;
        data.m_hookSideFlag = !(along > 0.0);
        if (!data.m_hookSideFlag) attach(4);
      } else if (a == 2 || a == 5 || a == 8) {
        data.m_hookSideFlag = !(along > 0.0);
        attach(data.m_hookSideFlag ? 6 : 4);
      }
      OdGePoint3d end = text->insertionPoint() + data.m_annotationOffset;
      // The gap is left on the side from which the leader comes: before the text when it lies
      // ahead, after it when it lies behind.
      end = along >= 0.0 ? end - x * gap : end + x * gap;
      if (leader->fetchDimtad() != 0) {
        // The distance from the insertion point down to the text's lower edge, judged by the
        // attachment read before any change above. For height 4 and gap 0.5 the vertex goes down
        // 4.5 for a top attachment, 2.5 for a middle one and 0.5 for a bottom one.
        const double d = (a >= 4 && a <= 6) ? m_annotationHeight / 2.0 : (a >= 7 && a <= 9 ? 0.0 : m_annotationHeight);
        end += unitOf(data.m_horizontalDirection.crossProduct(m_normal)) * (d + gap);
      }
      replaceLast(end);
      break;
    }
    case 1: {
      if (data.m_vertices.size() < 2) return eDegenerateGeometry;
      OdDbFcf* frame = odDbKindCast<OdDbFcf>(annotation);
      if (!frame || !inPlane(frame->fetchNormal(), frame->fetchLocation())) return eNotApplicable;
      OdGePoint3dArray corners;
      frame->boundingPoints(corners);
      if (corners.size() != 4) return eNotApplicable;
      data.m_horizontalDirection = frame->fetchDirection();
      double along = xInFrame(frame->fetchLocation());
      const double frameWidth = corners[0].distanceTo(corners[1]);
      m_annotationHeight = frameWidth;
      // The side is judged by the middle of the frame, half its width from its location.
      along += frameWidth / 2.0;
      m_annotationWidth = corners[0].distanceTo(corners[3]);
      OdGePoint3d end = frame->fetchLocation() + data.m_annotationOffset;
      data.m_hookSideFlag = along <= 0.0;
      // With the frame behind, the leader ends at its far edge. For a width of 8 and a location at
      // -12, the middle is at -8 and the vertex goes to -4.
      if (data.m_hookSideFlag) end += frame->fetchDirection() * frameWidth;
      replaceLast(end);
      break;
    }
    case 2: {
      OdDbBlockReference* reference = odDbKindCast<OdDbBlockReference>(annotation);
      if (!reference) return eNotApplicable;
      // A block reference has no box to clear, so the size is zeroed and the direction and hook
      // side stay as they are. One vertex is enough here, as nothing is measured from the one
      // before it.
      m_annotationHeight = m_annotationWidth = 0.0;
      if (data.m_vertices.isEmpty()) return eDegenerateGeometry;
      replaceLast(reference->fetchPosition() + data.m_blockOffset + data.m_annotationOffset);
      break;
    }
    default: break;
  }
  // Comes after the last vertex has moved. The early returns above skip it.
  updateHookLineFlag(data);
  return eOk;
}

OdResult OdDbLeader::evaluateWithAnnotation() {
  requireWritable();
  LeaderImpl* impl = drawLeaderImplOf(this);
  if (impl->m_annotationType == 3 || impl->m_annotationId.isNull()) return eNotApplicable;
  OdDbObjectPtr annotation;
  // Opened for write because following may change the text's attachment; an annotation that cannot
  // be opened so leaves the leader unchanged.
  if (impl->m_annotationId.openObject(annotation, OdDb::kForWrite) != eOk || annotation.isNull()) return eNotApplicable;
  return impl->followAnnotation(this, annotation.get());
}

// ---------------------------------------------------------------------------------------------
// Plane, transformation and extents.

OdResult OdDbLeader::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  // The plane is stored with the leader rather than worked out from its vertices, so even a
  // straight leader or one without vertices has a definite plane.
  plane = OdGePlane(impl->m_planeOrigin, impl->m_normal);
  planarity = 1;
  return eOk;
}

namespace {

// The placement values of one scale.
void transformPlacement(OdDbLeaderData& data, const OdGeMatrix3d& xform) {
  data.m_annotationOffset.transformBy(xform);
  data.m_blockOffset.transformBy(xform);
  for (OdGePoint3d& vertex : data.m_vertices) vertex.transformBy(xform);
  data.m_horizontalDirection.transformBy(xform);
  const double k = data.m_horizontalDirection.length();
  // The scale is taken out of the direction, as the drawing counts on unit length. A direction
  // that the matrix flattens to nothing is left as it is, which avoids dividing by zero.
  if (std::fabs(k) > 1e-10) data.m_horizontalDirection = data.m_horizontalDirection / k;
}

void transformLeaderData(LeaderImpl* impl, const OdGeMatrix3d& xform) {
  // The records of the other scales move with the leader.
  if (const OdDbContextDataStore* store = impl->contextDataStore())
    for (const OdRxObjectPtr& entry : store->dataList(OdString(kAnnotationScalesCollection))) {
      OdDbLeaderObjectContextDataPtr record = OdDbLeaderObjectContextDataPtr::cast(entry.get());
      if (!record.isNull()) transformPlacement(record->leaderData(), xform);
    }
  // Taken before the normal and direction change, as it stands for the annotation's height
  // direction in the old position.
  OdGeVector3d y = impl->m_normal.crossProduct(impl->m_horizontalDirection);
  impl->m_annotationOffset.transformBy(xform);
  impl->m_blockOffset.transformBy(xform);
  for (OdGePoint3d& vertex : impl->m_vertices) vertex.transformBy(xform);
  impl->m_planeOrigin.transformBy(xform);
  impl->m_normal.transformBy(xform);
  impl->m_normal = unitOf(impl->m_normal);
  impl->m_horizontalDirection.transformBy(xform);
  const double k = impl->m_horizontalDirection.length();
  if (std::fabs(k) > 1e-10) impl->m_horizontalDirection = impl->m_horizontalDirection / k;
  // The length of the transformed direction is the scale along the text, and that of y the scale
  // across it. Under a uniform scaling by 2 a box of 5 by 3 becomes 10 by 6; a rotation keeps
  // both.
  impl->m_annotationWidth *= k;
  y.transformBy(xform);
  impl->m_annotationHeight *= y.length();
}

}  // namespace

OdResult OdDbLeader::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  transformLeaderData(drawLeaderImplOf(this), xform);
  // Points kept in the extended data have to move too, or they would stay at the old place.
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbLeader::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  // Refused before anything is cloned. The transformation in place above makes no such test.
  if (!xform.isOrthogonalUniformScale()) return eExplodeBeforeTransform;
  requireReadable();
  OdRxObjectPtr clone = cloneObject();
  OdDbLeader* leader = odDbKindCast<OdDbLeader>(clone.get());
  if (!leader) return eNotThatKindOfClass;
  // The clone is changed through its implementation, so this leader and its records stay as they
  // are.
  transformLeaderData(drawLeaderImplOf(leader), xform);
  transformXDataPoints(leader, xform);
  copy = OdDbEntityPtr(leader);
  return eOk;
}

OdResult OdDbLeader::geometricExtents(OdGeExtents3d& extents) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  if (data.m_vertices.isEmpty()) return eInvalidExtents;
  // Gathered in a box of its own and merged at the end, so the caller's extents grow rather than
  // being replaced.
  OdGeExtents3d box;
  for (const OdGePoint3d& vertex : data.m_vertices) box.includePoint(vertex);
  // The arrowhead reaches a sixth of its size beside the first vertex.
  if (showsArrowhead()) {
    // An arrow of size 3 widens the box by 0.5 on either side of the tip along all three world
    // axes, whatever plane the leader lies in.
    const double reach = std::fabs(fetchDimasz() * fetchDimscale());
    box.includePoint(data.m_vertices[0] + OdGeVector3d(reach, reach, reach) / 6.0);
    box.includePoint(data.m_vertices[0] - OdGeVector3d(reach, reach, reach) / 6.0);
  }
  extents.includeExtents(box);
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// Explode and sub-entities.

namespace {

// The explode collector of leaders: the spline path becomes a spline, not lines.
class OdGiDrawObjectForExplodeLeader : public OdGiDrawObjectForExplode {
 public:
  // A curve without control points, or one from which no spline can be made, adds no piece.
  void nurbsCurve(const OdGeNurbCurve3d& curve) override {
    if (curve.numControlPoints() <= 0) return;
    OdDbEntityPtr spline = makeSpline(curve);
    if (!spline.isNull()) addPiece(spline.get(), true);
  }
};

constexpr OdInt32 kMarkerSubentity = 5;

// Whether a marker names a piece the leader draws: 0 yes, else the result code; an index past
// the segments of a straight path names nothing and is no error (added false).
OdResult checkMarker(const LeaderImpl* impl, OdUInt32 vertexCount, OdInt64 marker, bool& added) {
  // Cleared first, so that each early return leaves it false. Callers must look at both the result
  // and this flag.
  added = false;
  if (marker < 1) return eInvalidInput;
  if (marker == 3 && !impl->m_arrowheadOn) return eInvalidInput;
  if (impl->m_isSplinePath) {
    if (marker != 4 && marker != 5) return eInvalidInput;
  } else if (static_cast<OdInt64>(vertexCount) < marker - 3) {
    return eOk;
  }
  added = true;
  return eOk;
}

}  // namespace

OdResult OdDbLeader::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // The collector lives on the stack and gathers the pieces from the leader's own drawing, so what
  // is exploded follows what is drawn.
  OdStaticRxObject<OdGiDrawObjectForExplodeLeader> collector;
  return collector.gatherPieces(this, entities);
}

OdResult OdDbLeader::subentPathsAtMarker(OdInt32 kind, OdInt64 marker, OdDbFullSubentPathArray& paths) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  if (kind != kMarkerSubentity) return eWrongSubentityType;
  bool added = false;
  const OdResult result = checkMarker(impl, impl->currentLeaderData(this).m_vertices.size(), marker, added);
  // A marker past the segments thus returns eOk with no path appended; callers check the array,
  // not just the code.
  if (result != eOk || !added) return result;
  OdDbFullSubentPath path;
  path.ids.append(ownId());
  path.kind = kMarkerSubentity;
  path.index = marker;
  paths.append(path);
  return eOk;
}

OdResult OdDbLeader::markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  if (path.kind != kMarkerSubentity) return eInvalidInput;
  bool added = false;
  const OdResult result = checkMarker(impl, impl->currentLeaderData(this).m_vertices.size(), path.index, added);
  if (result == eOk && added) markers.append(path.index);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Curve operations.

namespace {

// The path's curve for the spline operations; false (147) when it cannot be built.
bool splineOf(const LeaderImpl* impl, const OdDbLeaderData& data, OdGeNurbCurve3d& curve) {
  // Uses the stored vertices, so the curve starts at the arrow's tip and ends at the last vertex,
  // without the shortening the drawing makes for the arrowhead and hook line.
  return impl->buildSplinePath(data, data.m_vertices, curve);
}

template <class F>
OdResult onSpline(const LeaderImpl* impl, const OdDbLeaderData& data, F&& f) {
  // The curve is built anew for each call and nothing is kept, so it cannot fall out of step with
  // the vertices or the annotation.
  OdGeNurbCurve3d curve;
  if (!splineOf(impl, data, curve)) return eDegenerateGeometry;
  try {
    return f(curve);
  } catch (const OdError& error) {
    return error.code();
  }
}

}  // namespace

OdResult OdDbLeader::fetchEndParam(double& param) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdUInt32 n = data.m_vertices.size();
  if (n < 2) return eDegenerateGeometry;
  if (!impl->m_isSplinePath) {
    // Four vertices make three segments, and the parameter ends at 3.
    param = static_cast<double>(n - 1);
    return eOk;
  }
  param = 0.0;
  // The sum of the chords between vertices, not the length of the curve itself. For chords of 3
  // and 4 the result is 7.
  for (OdUInt32 i = 1; i < n; ++i) param += data.m_vertices[i].distanceTo(data.m_vertices[i - 1]);
  return eOk;
}

OdResult OdDbLeader::fetchStartPoint(OdGePoint3d& point) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  if (data.m_vertices.isEmpty()) return eDegenerateGeometry;
  point = data.m_vertices[0];
  return eOk;
}

OdResult OdDbLeader::fetchEndPoint(OdGePoint3d& point) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  if (data.m_vertices.isEmpty()) return eDegenerateGeometry;
  point = data.m_vertices.last();
  return eOk;
}

OdResult OdDbLeader::pointForParam(double param, OdGePoint3d& point) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdUInt32 n = data.m_vertices.size();
  if (impl->m_isSplinePath)
    return onSpline(impl, data, [&](OdGeNurbCurve3d& curve) {
      point = curve.evalPoint(param);
      return eOk;
    });
  if (n < 2) return eDegenerateGeometry;
  // Written with a negation so that NaN is refused as well. There is no tolerance: a parameter
  // just below zero fails.
  if (!(std::floor(param) >= 0.0) || param > static_cast<double>(n - 1)) return eInvalidInput;
  OdUInt32 i = static_cast<OdUInt32>(std::floor(param));
  // The end parameter would name a segment that does not exist. With three vertices, parameter 2
  // is taken as segment 1 at fraction 1, the last vertex; 1.5 is its middle.
  if (i > n - 2) i = n - 2;
  point = data.m_vertices[i] + (data.m_vertices[i + 1] - data.m_vertices[i]) * (param - i);
  return eOk;
}

OdResult OdDbLeader::paramForPoint(const OdGePoint3d& point, double& param) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  if (impl->m_isSplinePath)
    return onSpline(impl, data, [&](OdGeNurbCurve3d& curve) {
      param = curve.paramOf(point);
      return eOk;
    });
  const OdGePoint3dArray& v = data.m_vertices;
  // The first segment holding the point wins, so where the path crosses itself the lower parameter
  // is returned. A shared vertex is found on the segment that ends there, with the same whole
  // number either way.
  for (OdUInt32 i = 0; i + 1 < v.size(); ++i) {
    const OdGeVector3d segment = v[i + 1] - v[i];
    const double length = segment.length();
    // A segment between equal vertices would divide by zero below.
    if (!(length > 0.0)) continue;
    const double t = (point - v[i]).dot(segment) / (length * length);
    if (t < -1e-10 || t > 1.0 + 1e-10) continue;
    // t is the foot of the perpendicular; the point counts only if that foot coincides with it,
    // which rules out points beside the path.
    if (!(v[i] + segment * t).isEqualTo(point)) continue;
    param = i + point.distanceTo(v[i]) / length;
    return eOk;
  }
  return eInvalidInput;
}

OdResult OdDbLeader::distanceForParam(double param, double& distance) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdUInt32 n = data.m_vertices.size();
  if (n < 2) return eDegenerateGeometry;
  if (impl->m_isSplinePath)
    return onSpline(impl, data, [&](OdGeNurbCurve3d& curve) {
      distance = curve.length(curve.startParam(), param);
      return eOk;
    });
  distance = 0.0;
  // Parameters off the ends are no error on a straight path: one before the start gives zero, one
  // past the end the whole length.
  if (param < -1e-10) return eOk;
  double t = param > n + 1e-10 ? static_cast<double>(n) : param;
  for (OdUInt32 i = 0; i + 1 < n; ++i) {
    const double length = data.m_vertices[i].distanceTo(data.m_vertices[i + 1]);
    // Each whole unit of the parameter uses up one segment. For lengths 3 and 4 and parameter 1.5,
    // the first adds 3 and the rest, 0.5, adds 2, making 5.
    if (t > 1.0000000001) {
      distance += length;
      t -= 1.0;
    } else {
      distance += length * t;
      return eOk;
    }
  }
  return eOk;
}

OdResult OdDbLeader::paramForDistance(double distance, double& param) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdUInt32 n = data.m_vertices.size();
  if (n <= 1) return eDegenerateGeometry;
  if (impl->m_isSplinePath)
    return onSpline(impl, data, [&](OdGeNurbCurve3d& curve) {
      param = curve.paramAtArc(curve.startParam(), distance);
      return eOk;
    });
  if (distance < -1e-10) return eInvalidInput;
  double d = distance;
  for (OdUInt32 i = 0; i + 1 < n; ++i) {
    const double length = data.m_vertices[i].distanceTo(data.m_vertices[i + 1]);
    // The inverse of distanceForParam: with lengths 3 and 4 a distance of 5 leaves 2 after the
    // first segment, and 1 + 2/4 gives 1.5. The tolerance places a distance that ends at a vertex
    // on the earlier segment, and a segment without length adds no fraction.
    if (d <= length + 1e-10) {
      param = i + (length > 0.0 ? d / length : 0.0);
      return eOk;
    }
    d -= length;
  }
  // Set to the end parameter even when the distance is too long, so the value means nothing
  // without the result code.
  param = static_cast<double>(n - 1);
  return d <= 1e-10 ? eOk : eInvalidInput;
}

OdResult OdDbLeader::firstDerivativeForParam(double param, OdGeVector3d& derivative) const {
  const LeaderImpl* impl = static_cast<const LeaderImpl*>(requireReadable());
  const OdDbLeaderData& data = impl->currentLeaderData(this);
  const OdUInt32 n = data.m_vertices.size();
  if (n <= 1) return eDegenerateGeometry;
  if (impl->m_isSplinePath)
    return onSpline(impl, data, [&](OdGeNurbCurve3d& curve) {
      OdGeVector3dArray derivatives;
      curve.evalPoint(param, 1, derivatives);
      // The array may come back empty, and its first entry is read next.
      if (derivatives.isEmpty()) return eDegenerateGeometry;
      derivative = derivatives[0];
      return eOk;
    });
  const double last = static_cast<double>(n - 1);
  if (param < -1e-10 || param > last + 1e-10) return eInvalidInput;
  // No segment starts at the last vertex, so the end takes the direction of the segment leading to
  // it.
  if (std::fabs(param - last) <= 1e-10) {
    derivative = data.m_vertices[n - 1] - data.m_vertices[n - 2];
    return eOk;
  }
  OdUInt32 i = param > 0.0 ? static_cast<OdUInt32>(param) : 0;
  if (i > n - 2) i = n - 2;
  // The parameter grows by 1 along a segment, so the derivative is the whole segment vector, not a
  // unit one. At an inner vertex it is that of the segment leaving it: parameter 1 gives v[2] -
  // v[1].
  derivative = data.m_vertices[i + 1] - data.m_vertices[i];
  return eOk;
}

// Refused for straight and spline paths alike, with the output left untouched.
OdResult OdDbLeader::secondDerivativeForParam(double, OdGeVector3d&) const { return eNotApplicable; }

OdResult OdDbLeader::fetchArea(double& area) const {
  requireReadable();
  // A leader encloses nothing, so zero is a valid answer rather than an error, even without
  // vertices.
  area = 0.0;
  return eOk;
}
