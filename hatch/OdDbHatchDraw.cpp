// Drawing: the fill shell (solid, background or gradient colours) and the pattern strokes, each
// stroke a two-point polyline with its own selection marker; and explode through the same drawing.
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdObjectHandle.h"
#include "database/entity/OdDbContextDataStore.h"
#include "hatch/OdDbHatchContextData.h"
#include "entities/library/OdDbAnnotationVisibility.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbTrace.h"
#include "hatch/OdDbHatchImpl.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/hatch/OdGeHatchStrokes.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/mtext/MTextBackgroundFill.h"

namespace {

constexpr OdInt32 kRegenForExplode = 5;
constexpr OdInt32 kRegenForExtents = 7;
// These bits of the draw flags carry the talk between answerClipOutlineRequest and the traits: the
// first asks for the outline, the second is up only while the outline is being pushed, and the
// third, read back afterwards, ends the drawing of the hatch.
constexpr OdUInt32 kClipOutlineRequest = 0x20000;
constexpr OdUInt32 kClipOutlinePushed = 0x40000;
constexpr OdUInt32 kNothingMore = 0x80000;

// Takes the hatch's flat points, drawn at z = 0, to their place in space: first the lift by the
// elevation, then the turn into the normal's frame, so the elevation is measured along the normal.
// With elevation 5 and normal (1, 0, 0) the flat origin lands at (5, 0, 0). A hatch at no
// elevation facing z gives the identity, which callers test for to avoid pushing a matrix.
OdGeMatrix3d planeTransform(const OdDbHatchImpl* self) {
  OdGeMatrix3d xform;
  const bool lifted = std::fabs(self->m_elevation) > 1e-10;
  if (lifted) xform = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, self->m_elevation));
  if (!self->m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))) {
    const OdGeMatrix3d frame = OdGeMatrix3d::normalFrameToWorld(self->m_normal);
    xform = lifted ? frame * xform : frame;
  }
  return xform;
}

// Sets the fill cache aside while a solid gradient is exploded, and puts it back.
class ExplodeFillGuard {
 public:
  explicit ExplodeFillGuard(OdDbHatchImpl* self) : m_self(self) {}
  // The cache is detached, not freed: m_saved is its only holder until the destructor puts it
  // back. Without this call the guard does nothing at its end.
  void activate() {
    m_active = true;
    m_saved = m_self->m_fillCache;
    m_self->m_fillCache = nullptr;
    m_deviation = m_self->m_evaluationDeviation;
    m_self->m_gradient = false;
  }
  ~ExplodeFillGuard() {
    if (!m_active) return;
    // The cache made in the meantime has to go before the saved pointer returns; in the other
    // order the saved cache would be released and the temporary one leaked.
    m_self->releaseFillCache();
    m_self->m_fillCache = m_saved;
    m_self->m_gradient = true;
    m_self->m_evaluationDeviation = m_deviation;
  }
  ExplodeFillGuard(const ExplodeFillGuard&) = delete;
  ExplodeFillGuard& operator=(const ExplodeFillGuard&) = delete;

 private:
  OdDbHatchImpl* m_self;
  bool m_active = false;
  HatchFillCache* m_saved = nullptr;
  double m_deviation = 0.0;
};

// Restores the draw flags assigned while a part is drawn.
class DrawFlagsScope {
 public:
  DrawFlagsScope(OdGiSubEntityTraits* traits, OdUInt32 flags) : m_traits(traits) {
    if (!m_traits) return;
    m_saved = m_traits->currentDrawFlags();
    // The flags replace the current ones instead of being added to them. The destructor restores
    // the old value on early returns and throws too, and null traits turn both ends into nothing.
    m_traits->assignDrawFlags(flags);
  }
  ~DrawFlagsScope() {
    if (m_traits) m_traits->assignDrawFlags(m_saved);
  }
  DrawFlagsScope(const DrawFlagsScope&) = delete;
  DrawFlagsScope& operator=(const DrawFlagsScope&) = delete;

 private:
  OdGiSubEntityTraits* m_traits;
  OdUInt32 m_saved = 0;
};

// True when nothing more is to be drawn.
bool answerClipOutlineRequest(const OdDbHatchImpl* self, const OdGiCommonDraw* draw, OdGiSubEntityTraits* traits) {
  if (!traits || !(traits->currentDrawFlags() & kClipOutlineRequest)) return false;
  OdGeFlatExtents extents;
  loopExtents2d(extents, *self);
  if (!extents.isNonEmpty()) return false;
  OdGiGeometry* base = draw->baseGeometry();
  if (!base) return false;
  OdGiClipBoundary boundary;
  boundary.normal = self->m_normal;
  boundary.origin = OdGePoint3d(0.0, 0.0, self->m_elevation);
  // Two points stand for a rectangle: the outline is the box around the loops in the hatch's
  // plane, not the loops themselves.
  boundary.points.append(extents.minPoint());
  boundary.points.append(extents.maxPoint());
  // The inverse of elevation and normal frame, as planeTransform applies them, so that points in
  // space come back to the flat coordinates the two corners are given in.
  boundary.toClipSpace = (OdGeMatrix3d::normalFrameToWorld(self->m_normal) *
                          OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.0, 0.0, self->m_elevation)))
                             .inverse();
  const OdUInt32 flags = traits->currentDrawFlags();
  bool stop = true;
  try {
    traits->assignDrawFlags(flags | kClipOutlinePushed);
    base->stackClipOutline(boundary);
    traits->assignDrawFlags(flags & ~kClipOutlinePushed);
    stop = (traits->currentDrawFlags() & kNothingMore) != 0;
  } catch (...) {
    // The error is not passed on: the answer becomes true and drawHatch returns without drawing
    // the hatch.
    stop = true;
  }
  base->unstackClipOutline();
  return stop;
}

OdGePoint3dArray liftedPoints(const OdGeFlatPointArray& samples) {
  OdGePoint3dArray points;
  points.reserve(samples.length());
  for (const OdGeFlatPoint& p : samples) points.append(OdGePoint3d(p.x, p.y, 0.0));
  return points;
}

// Whether a solid fill takes the loop (the loops the evaluation of a solid fill uses).
bool solidFillUsesLoop(OdInt32 flags) {
  if (flags & (OdDbHatch::kNotClosed | OdDbHatch::kDuplicate)) return false;
  // It takes both flags to leave a text loop out; a loop with just one of them is still filled.
  return !((flags & OdDbHatch::kTextIsland) && (flags & OdDbHatch::kTextbox));
}

// The polygon mode of the drawing's context: 1 polygons instead of the fill shell, 2 both, 0 none.
OdUInt32 polygonModeOf(const OdGiCommonDraw* draw) {
  const OdGiContext* context = draw->drawContext();
  if (!isDrawingDatabaseContext(context)) return 0;
  const OdUInt32 mode = context->solidFillPolygonMode();
  return mode == 1 || mode == 2 ? mode : 0;
}

}  // namespace

// Fills all loops in one sweep over their segments. Each segment carries the index of its loop,
// through which the sweep reaches that loop's flags, so the two arrays have to stay in step. The
// outputs are emptied first and filled last, so they are empty whenever the answer is false.
bool buildFillShellFromLoops(const OdArray<OdGeFlatPointArray>& contours, const OdGeIntArray& contourFlags,
                             OdInt32 hatchStyle, OdGePoint3dArray& vertices, OdGeIntArray& faces,
                             const OdGeTolerance& tol) {
  vertices.clear();
  faces.clear();
  if (contours.length() != contourFlags.length()) return false;
  OdArray<OdGeLineSeg2d> segments;
  OdGeIntArray loopOfSegment;
  for (OdUInt32 c = 0; c < contours.length(); ++c) {
    const OdGeFlatPointArray& points = contours[c];
    const OdUInt32 n = points.length();
    for (OdUInt32 i = 0; n > 1 && i < n; ++i) {
      const OdGeFlatPoint& from = points[i];
      // The modulo closes the loop: with 4 points the last segment runs from point 3 to point 0. A
      // contour that repeats its first point at the end gives a segment of no length there, which
      // the next test drops.
      const OdGeFlatPoint& to = points[(i + 1) % n];
      if (from.isEqualTo(to, tol)) continue;
      segments.append(OdGeLineSeg2d(from, to));
      loopOfSegment.append(static_cast<OdInt32>(c));
    }
  }
  // Fewer than three segments cannot enclose an area.
  if (segments.length() < 3) return false;
  SwLnFillShell shell;
  OdArray<OdGeLineSeg2d> unused;
  // Only the shell is wanted from the sweep, so the stroke pattern and the stroke output are
  // placeholders.
  OdGeEqualStepHatchStrokes none(0.0, 0.0);
  try {
    hatchSweepAlongX(segments, loopOfSegment, contourFlags, none, hatchStyle, true, unused,
                     SwLnTolerances{tol.vectorTolerance, tol.pointTolerance}, nullptr, &shell);
  } catch (const OdError& error) {
    // A lack of memory says nothing about the loops, so it goes on to the caller; other errors of
    // the sweep count as no fill.
    if (error.code() == eOutOfMemory) throw;
    return false;
  }
  if (shell.faces.isEmpty()) return false;
  vertices.reserve(shell.vertices.length());
  for (const OdGePoint3d& p : shell.vertices) vertices.append(OdGePoint3d(p.x, p.y, 0.0));
  faces = shell.faces;
  return true;
}

// A false answer makes drawHatch send the cached shell instead, so nothing may reach the geometry
// before a return of false. A single loop goes out as one polygon without a look at its flags;
// several are combined into a shell, since separate polygons would paint over the holes.
bool OdDbHatchImpl::drawLoopsAsPolygons(OdGiGeometry* geometry) const {
  if (m_loops.length() == 1) {
    OdGeFlatPointArray samples;
    sampleLoopPoints(m_loops[0], samples, m_evaluationDeviation);
    const OdGePoint3dArray points = liftedPoints(samples);
    if (points.isEmpty()) return false;
    geometry->drawPolygonPoints(static_cast<OdInt32>(points.length()), points.getPtr());
    return true;
  }
  for (const Loop& loop : m_loops) {
    if (loop.flags & OdDbHatch::kTextbox) return false;
    if (m_hatchStyle != OdDbHatch::kNormal && (loop.flags & OdDbHatch::kExternal)) return false;
  }
  OdArray<OdGeFlatPointArray> contours;
  OdGeIntArray contourFlags;
  OdGeFlatExtents extents;
  for (const Loop& loop : m_loops) {
    if (!solidFillUsesLoop(loop.flags)) continue;
    OdGeFlatPointArray samples;
    sampleLoopPoints(loop, samples, m_evaluationDeviation);
    if (samples.isEmpty()) continue;
    for (const OdGeFlatPoint& p : samples) extents.includePoint(p);
    contours.append(samples);
    contourFlags.append(loop.flags);
  }
  if (contours.isEmpty() || !extents.isNonEmpty()) return false;
  OdGeTolerance tol = toleranceFromExtents(extents, 2e-11);
  // At an evaluation deviation of 0.01, neighbouring samples within 0.02 of each other count as
  // one point and give no segment in buildFillShellFromLoops.
  tol.pointTolerance = 2.0 * m_evaluationDeviation;
  OdGePoint3dArray vertices;
  OdGeIntArray faces;
  if (!buildFillShellFromLoops(contours, contourFlags, m_hatchStyle, vertices, faces, tol)) return false;
  geometry->drawShellFaces(static_cast<OdInt32>(vertices.length()), vertices.getPtr(),
                           static_cast<OdInt32>(faces.length()), faces.getPtr(), nullptr, nullptr, nullptr);
  return true;
}

// Decides whether the cached evaluation is fine enough for this draw, evaluates again if not, then
// sends the fill and after it the strokes, so that a background lies beneath its pattern.
// Everything is sent in the hatch's flat coordinates under the plane matrix. The caches of the
// hatch change here, although the drawing methods that call it are const.
void OdDbHatchImpl::drawHatch(const OdGiCommonDraw* draw, OdGiGeometry* geometry, const OdDbHatch* hatch,
                              bool isViewport) {
  (void)isViewport;
  if (!draw || !geometry) return;
  OdGiSubEntityTraits* traits = draw->entityTraits();
  if (answerClipOutlineRequest(this, draw, traits)) return;
  const OdGeMatrix3d xform = planeTransform(this);
  const bool pushed = !xform.isEqualTo(OdGeMatrix3d());
  entdraw::MatrixScope matrix(pushed ? geometry : nullptr, xform);
  // Declared ahead of the evaluation and the drawing so that its destructor runs after both,
  // whichever return or throw ends the method.
  ExplodeFillGuard guard(this);
  if (m_solidFill && m_gradient && draw->regenerationKind() == kRegenForExplode) guard.activate();

  const double scale = geometry->stackedModelMatrix().largestAxisScale();
  double dev = draw->tessellationDeviation(1, geOriginPoint + m_normal * m_elevation);
  // Brings the deviation into the hatch's own units: inside a block scaled by 10, a permitted 0.5
  // becomes 0.05.
  if (scale > 0.0) dev /= scale;
  bool take = false;
  // The value 1e10 marks a hatch not evaluated yet. Otherwise a deviation of about zero keeps what
  // is there, a finer one replaces it and a coarser one reuses it: with 0.1 stored, a draw at 0.05
  // evaluates again and one at 0.2 does not. A stored deviation of about zero gives way to any
  // real one.
  if (m_evaluationDeviation == 1e10)
    take = true;
  else if (std::fabs(dev) <= 1e-10)
    take = false;
  else if (dev < m_evaluationDeviation)
    take = true;
  else
    take = std::fabs(m_evaluationDeviation) <= 1e-10;
  if (take) {
    m_evaluationDeviation = dev;
    dropEvaluationCaches();
  }
  if (!m_evaluated) {
    m_tooDense = false;
    evaluateHatch(strokeLimitFor(entdraw::contextDatabase(draw)));
  }

  // A fill that could not be made is no empty fill: the drawing names the hatch it leaves out. One
  // whose sweep passed the bound this program sets on the work of one fill is said to be so: its
  // boundary may be valid.
  if (m_fillFailure == eInvalidInput) {
    static const OdDbRepairKind kFillPastBound{
        "1 hatch whose fill passes this program's bound on the work of one fill is left out: ",
        " hatches whose fills pass this program's bound on the work of one fill are left out, the first "};
    OdDbDatabase* database = entdraw::contextDatabase(draw);
    // With no database or host services there is nowhere to note the hatch, and the failure is
    // thrown below like the others.
    if (database && database->appServices()) {
      odDbNoteRepair(database, kFillPastBound,
                     OdDbRepair{OdString(OD_T("HATCH")), handleToText(m_id.handleValue()), {}});
      return;
    }
  }
  if (m_fillFailure != eOk) throw OdError(m_fillFailure);
  const bool background = hasBackgroundFill();
  // A pattern too dense to stroke is shown as a plain fill: it takes this branch and leaves before
  // the strokes.
  if (m_solidFill || background || m_tooDense) {
    if (!m_fillCache || m_fillCache->faces.isEmpty()) return;
    HatchFillCache& cache = *m_fillCache;
    if (traits) traits->assignFillMode(1);
    // A gradient hatch whose cache has no vertex colours is drawn as a plain fill.
    const bool gradient = m_gradient && !cache.vertexColors.isEmpty();
    DrawFlagsScope flags(traits, gradient ? 24 : 16);
    if (traits) {
      if (gradient) {
        if (!m_gradientColors.isEmpty()) traits->assignTrueColor(OdCmRawColor(m_gradientColors[0].rawValue()));
      } else if (!m_solidFill && !m_tooDense) {
        traits->assignTrueColor(OdCmRawColor(backgroundColor().rawValue()));
      } else if (hatch->ownId().isNull()) {
        traits->assignTrueColor(traits->currentTrueColor());
      }
    }
    // The drawing's context may want the loops themselves, for outputs that fill polygons.
    const OdUInt32 polygonMode = gradient ? 0 : polygonModeOf(draw);
    // Gradients stay with the shell, because the polygons carry points only and would lose the
    // vertex colours.
    const bool polygonsSent = polygonMode != 0 && drawLoopsAsPolygons(geometry);
    // Mode 1 replaces the shell by the polygons and mode 2 sends both; if the loops could not be
    // sent as polygons, the shell goes out in either mode.
    if (!polygonsSent || polygonMode == 2) {
      OdGiEdgeData edges;
      edges.visibilities = cache.edgeVisibility.isEmpty() ? nullptr : cache.edgeVisibility.getPtr();
      OdGiVertexData vertexData;
      vertexData.trueColors = gradient ? cache.vertexColors.getPtr() : nullptr;
      geometry->drawShellFaces(static_cast<OdInt32>(cache.vertices.length()), cache.vertices.getPtr(),
                               static_cast<OdInt32>(cache.faces.length()), cache.faces.getPtr(), &edges, nullptr,
                               gradient ? &vertexData : nullptr);
    }
  }
  if (m_solidFill || m_tooDense) return;
  // The traits still hold the background colour from the fill, so the hatch's own colour has to
  // return before the strokes.
  if (background && traits) traits->assignTrueColor(OdCmRawColor(m_color.rawValue()));
  DrawFlagsScope flags(traits, 2);
  OdGePoint3d points[2];
  const OdUInt32 count = m_segmentStarts.length();
  for (OdUInt32 i = 0; i < count; ++i) {
    // Markers start at 1: stroke 0 gets marker 1.
    if (traits) traits->assignSelectionMarker(static_cast<OdInt32>(i + 1));
    points[0] = OdGePoint3d(m_segmentStarts[i].x, m_segmentStarts[i].y, 0.0);
    points[1] = OdGePoint3d(m_segmentEnds[i].x, m_segmentEnds[i].y, 0.0);
    geometry->drawPolylinePoints(2, points, nullptr, -1);
  }
}

// A false answer asks for a drawing per viewport, which produceViewportGeometryImpl gives; true
// means that the hatch is done. Only an annotative pattern answers false, and only for
// regeneration kinds below kRegenForExplode, so an explode gets the hatch's own pattern from here.
bool OdDbHatch::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  OdDbHatchImpl* self = OdDbHatchImpl::getImpl(this);
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;
  // Extents need only the outlines, so the loops are sent as polygons without evaluating fill or
  // strokes. This comes before the fill mode test: a hatch hidden by that mode still has extents.
  if (worldDraw->regenerationKind() == kRegenForExtents) {
    const OdGeMatrix3d xform = planeTransform(self);
    const bool pushed = !xform.isEqualTo(OdGeMatrix3d());
    entdraw::MatrixScope matrix(pushed ? geometry : nullptr, xform);
    OdGeFlatPointArray samples;
    OdGePoint3dArray points;
    for (const OdDbHatchImpl::Loop& loop : self->m_loops) {
      samples.clear();
      sampleLoopPoints(loop, samples, 0.0);
      points.clear();
      for (const OdGeFlatPoint& p : samples) points.append(OdGePoint3d(p.x, p.y, 0.0));
      if (!points.isEmpty()) geometry->drawPolygonPoints(static_cast<OdInt32>(points.length()), points.getPtr());
    }
    return true;
  }
  OdDbDatabase* database = entdraw::contextDatabase(worldDraw);
  // Answers true with nothing drawn, so that the viewports are not asked for the hatch either.
  if (database && !database->getFILLMODE()) return true;
  // An annotative pattern is drawn per viewport, at the scale in force there.
  if (!self->m_solidFill && self->isAnnotativeImpl() && worldDraw->regenerationKind() < kRegenForExplode) return false;
  self->drawHatch(worldDraw, geometry, this, false);
  return true;
}

void OdDbHatch::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  if (!viewportDraw) return;
  OdDbHatchImpl* self = OdDbHatchImpl::getImpl(this);
  OdGiViewportGeometry* geometry = viewportDraw->viewportGeometry();
  // The pattern of another scale than the default is evaluated on a copy that holds it, so that the
  // hatch's own strokes stay those of its own pattern.
  // A pattern without data for the scale in force shows only where every scale's annotation shows.
  if (!self->m_solidFill && self->isAnnotativeImpl() && !shownAtScaleInForce(self, this, viewportDraw)) return;
  const OdRxObjectPtr found = !self->m_solidFill && self->isAnnotativeImpl()
                                  ? OdDbContextDataStore::scaleDataInForce(self, this, viewportDraw)
                                  : OdRxObjectPtr();
  const OdDbHatchScaleContextDataPtr record = OdDbHatchScaleContextDataPtr::cast(found.get());
  // The record of the default scale, or one without lines, falls through to the last line, where
  // the hatch draws its own pattern.
  if (!record.isNull() && !record->fetchDefaultFlag() && !record->patternLinesOf().isEmpty()) {
    OdDbHatchPtr copy = OdDbHatchPtr::cast(cloneObject());
    if (!copy.isNull()) {
      OdDbHatchImpl* scaled = OdDbHatchImpl::getImpl(copy.get());
      scaled->m_patternLines = record->patternLinesOf();
      // Only the copy's own caches: the records it shares keep their strokes.
      scaled->m_segmentStarts.clear();
      scaled->m_segmentEnds.clear();
      scaled->releaseFillCache();
      scaled->m_evaluated = false;
      // Makes drawHatch evaluate the copy at the deviation of this draw, unless stored strokes are
      // taken below.
      scaled->m_evaluationDeviation = 1e10;
      // The strokes of the scale are kept in its record: a draw no finer than the one that made
      // them takes them instead of cutting the pattern again.
      const bool cacheable = !self->hasBackgroundFill() && geometry;
      // A hatch with a background is kept out of the stroke cache because the record holds no
      // fill: the copy would pass as evaluated with an empty fill cache, and drawHatch would
      // return before reaching the strokes.
      if (cacheable && record->strokeStateOf() == 1) {
        const double scale = geometry->stackedModelMatrix().largestAxisScale();
        double dev = viewportDraw->tessellationDeviation(1, geOriginPoint + self->m_normal * self->m_elevation);
        if (scale > 0.0) dev /= scale;
        // The same rule as in drawHatch: strokes stored at 0.1 serve a draw at 0.2 but not one at
        // 0.05.
        if (std::fabs(dev) <= 1e-10 || dev >= record->strokeDeviationOf()) {
          record->takeStrokes(scaled->m_segmentStarts, scaled->m_segmentEnds);
          scaled->m_evaluated = true;
          scaled->m_tooDense = false;
          // The deviation has to come along with the strokes. Left at 1e10, it would make
          // drawHatch drop them and cut the pattern again.
          scaled->m_evaluationDeviation = record->strokeDeviationOf();
        }
      }
      // Read before drawing, since the evaluation happens inside drawHatch; afterwards, strokes
      // taken from the record could not be told from new ones.
      const bool evaluatedHere = !scaled->m_evaluated;
      scaled->drawHatch(viewportDraw, geometry, this, true);
      if (cacheable && evaluatedHere && scaled->m_evaluated && !scaled->m_tooDense && scaled->m_lastEvaluation == eOk) {
        record->storeStrokes(scaled->m_segmentStarts, scaled->m_segmentEnds);
        // Goes with the strokes just stored; the next draw compares its own deviation with this
        // one.
        record->assignStrokeDeviation(scaled->m_evaluationDeviation);
      }
      return;
    }
  }
  self->drawHatch(viewportDraw, geometry, this, true);
}

// ---------------------------------------------------------------------------------------------------
// Explode

namespace {

// Corners 0, 1, 3, 2 of a solid follow the polygon's order, so the solid is not twisted.
OdDbEntityPtr makeSolidFromCorners(const OdGePoint3d* points, OdUInt32 count, const OdGeVector3d* normal) {
  // Other corner counts have no solid and give a null pointer, which receiveShell tests before
  // adding a piece.
  if (count != 3 && count != 4) return OdDbEntityPtr();
  OdDbSolidPtr solid = OdDbSolid::createObject();
  OdGeVector3d n;
  if (normal) {
    n = *normal;
  } else {
    const OdGeVector3d cross = (points[1] - points[0]).crossProduct(points[2] - points[0]);
    // Three corners on one line have no cross product to speak of, and the z axis stands in for
    // the normal.
    n = cross.length() > 1e-12 ? cross / cross.length() : OdGeVector3d(0.0, 0.0, 1.0);
  }
  if (n.length() > 0.0) solid->assignNormal(n);
  solid->assignPointAt(0, points[0]);
  solid->assignPointAt(1, points[1]);
  solid->assignPointAt(3, points[2]);
  // A triangle repeats its third corner here, so positions 2 and 3 of the solid coincide.
  solid->assignPointAt(2, count == 4 ? points[3] : points[2]);
  return OdDbEntityPtr(solid);
}

class OdGiDrawObjectForExplodeHatch : public OdGiDrawObjectForExplode {
 public:
  // The fill shell is triangles and quadrilaterals: each becomes one solid.
  bool receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                    const OdInt32* faceList) override {
    OdGePoint3d corners[4];
    // The list holds a count followed by that many vertex indices, face after face. In 3, 0, 1, 2,
    // 4, 2, 3, 4, 5 the first face starts at 0, the second at 4, and the next step reaches 9, the
    // end.
    for (OdInt32 i = 0; i < faceListSize;) {
      const OdInt32 n = faceList[i];
      const OdInt32 size = n < 0 ? -n : n;
      // A face of n indices takes n + 1 places; a zero count or a list cut short ends the walk
      // before anything is read past the end.
      if (size <= 0 || size >= faceListSize - i) break;
      // Negative counts mark holes; these and faces of more than four corners are stepped over
      // without a solid.
      if (n > 0 && size <= 4) {
        bool ok = true;
        for (OdInt32 k = 0; k < size && ok; ++k) {
          const OdInt32 index = faceList[i + 1 + k];
          // A bad index loses only its own face: the walk goes on with the next one.
          ok = index >= 0 && index < vertexCount;
          // The shell arrives in the hatch's flat coordinates, with the plane matrix pushed by
          // drawHatch, so the corners need the current transform to reach their place in space.
          if (ok) corners[k] = OdGePoint3d(vertices[index]).transformBy(currentTransform());
        }
        OdDbEntityPtr solid =
            ok ? makeSolidFromCorners(corners, static_cast<OdUInt32>(size), nullptr) : OdDbEntityPtr();
        if (!solid.isNull()) addPiece(solid.get());
      }
      i += size + 1;
    }
    return true;
  }
};

}  // namespace

OdResult OdDbHatch::explodeGeometryToList(OdRxObjectPtrArray& entities) const {
  requireReadable();
  // The collector takes the place of a display: shell faces sent to it come out as solids through
  // receiveShell. It lives on the stack, so nothing may hold on to it after this call.
  OdStaticRxObject<OdGiDrawObjectForExplodeHatch> collector;
  return collector.gatherPieces(this, entities);
}

OdResult OdDbHatch::explodeDefault(OdRxObjectPtrArray& entities) const { return explodeGeometryToList(entities); }
