// The prism clipping stage: set-up, polylines, lines, recorded tessellations of curves, text and
// shapes, polygons, raster images and bounding blocks.

#include "gi/clip/OdGiOrthoPrismIntersectorImpl.h"

#include <algorithm>
#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/raster/OdGiRasterImage.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Objects are made through pseudoConstructor, which builds the Impl class. The interface itself
// has pure virtual operations and cannot be instantiated.
ODRX_DEFINE_MEMBERS(OdGiOrthoPrismIntersector, OdGiConveyorNode, OD_T("OdGiOrthoPrismIntersector"),
                    OdGiOrthoPrismIntersectorImpl::pseudoConstructor, 0, 0, 0, OD_T(""), OD_T(""), 0)

void registerOdGiOrthoPrismIntersector() { OdGiOrthoPrismIntersector::rxInit(); }
void unregisterOdGiOrthoPrismIntersector() { OdGiOrthoPrismIntersector::rxUninit(); }

OdGiOrthoPrismIntersectorImpl::OdGiOrthoPrismIntersectorImpl() = default;
OdGiOrthoPrismIntersectorImpl::~OdGiOrthoPrismIntersectorImpl() = default;

OdRxObjectPtr OdGiOrthoPrismIntersectorImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiOrthoPrismIntersectorImpl, OdGiOrthoPrismIntersector>::createObject());
}

// A single Z limit is enough to switch the stage on: an empty outline with a lower limit still
// cuts, and only when outline and both limits are absent is there nothing to do.
bool OdGiOrthoPrismIntersectorImpl::isEnabled() const {
  return !m_environment.boundaryPoints.isEmpty() || m_environment.hasLower() || m_environment.hasUpper();
}

// Gives the geometry interface that sources should feed: this stage while it has something to cut,
// otherwise the destination itself, so a bypassed stage costs no extra call per primitive. The
// answer changes with the prism, so it must be asked for again after each change.
OdGiConveyorGeometry& OdGiOrthoPrismIntersectorImpl::feedTarget() {
  return isEnabled() ? static_cast<OdGiConveyorGeometry&>(*this) : *m_destination;
}

void OdGiOrthoPrismIntersectorImpl::bindConveyorContext(OdGiConveyorContext* context) {
  NodeBase::bindConveyorContext(context);
  bindContext(context);
}

void OdGiOrthoPrismIntersectorImpl::assignPrism(const OdGeFlatPointArray& points, bool clipLower, double lower,
                                                bool clipUpper, double upper) {
  // Runs before any other member is touched, so if it throws for a bad boundary, m_prismOutline
  // still matches the prism in force. The value passed for a switched-off limit is dropped here:
  // with clipLower false and lower 5.0, the environment gets kNoLowerLimit, not 5.0.
  m_environment.assignBoundary(points, clipLower ? lower : OdGiClip::kNoLowerLimit,
                               clipUpper ? upper : OdGiClip::kNoUpperLimit, 1e-9);
  m_prismOutline.clear();
  // Two points are expanded to the four corners, walking round the rectangle so that the edges do
  // not cross: (0,0) and (4,2) give (0,0), (0,2), (4,2), (4,0).
  if (points.size() == 2) {
    const OdGeFlatPoint& a = points[0];
    const OdGeFlatPoint& b = points[1];
    m_prismOutline.append(a);
    m_prismOutline.append(OdGeFlatPoint(a.x, b.y));
    m_prismOutline.append(b);
    m_prismOutline.append(OdGeFlatPoint(b.x, a.y));
  } else {
    m_prismOutline = points;
  }
  // Has to come last: feedTarget() decides from the environment set above, and this change may
  // have switched the stage on or off.
  repointSources();
}

// With count 0 the pointer is not read, and the prism then consists of its Z limits alone.
void OdGiOrthoPrismIntersectorImpl::assignPrismFromPoints(OdUInt32 count, const OdGeFlatPoint* points, bool clipLower,
                                                          double lower, bool clipUpper, double upper) {
  OdGeFlatPointArray copy;
  copy.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) copy.append(points[i]);
  assignPrism(copy, clipLower, lower, clipUpper, upper);
}

// Reads back from the environment, not from m_prismOutline. The limits are written even when
// switched off, in which case they hold the -/+DBL_MAX markers, so a caller must look at clipLower
// and clipUpper before using them.
void OdGiOrthoPrismIntersectorImpl::fetchPrism(OdGeFlatPointArray& points, bool& clipLower, double& lower,
                                               bool& clipUpper, double& upper) const {
  points = m_environment.boundaryPoints;
  lower = m_environment.lowerLimit;
  upper = m_environment.upperLimit;
  clipLower = m_environment.hasLower();
  clipUpper = m_environment.hasUpper();
}

// ---------------------------------------------------------------------------------------------
// Polylines and lines.

void OdGiOrthoPrismIntersectorImpl::receivePolyline(OdInt32 count, const OdGePoint3d* points,
                                                    const OdGeVector3d* normal, const OdGeVector3d* extrusion,
                                                    OdInt32 baseMarker) {
  // receiveText() reads these marks after a tessellation to learn whether the text produced
  // anything. They are set before the cut, so a polyline that falls wholly outside counts as well.
  m_seenLine = m_seenPolyline = true;
  m_pieceBuffer.clear();
  if (count > 0) m_pieceBuffer.reserve(static_cast<OdUInt32>(count));
  // Without a real extrusion the polyline is cut as a plain curve. The extrusion pointer, null or
  // negligible, is still handed to the reactor unchanged.
  if (!extrusion || extrusion->isNegligible(m_environment.tolerance)) {
    OdGiClip::PolylineClipReactor reactor(*m_destination, m_pieceBuffer, normal, extrusion, baseMarker);
    // A polyline wholly outside counts as cut, just like one that crosses the prism. Otherwise
    // recordTessellation() would find no cut and pass the complete original curve on, although
    // none of it is visible.
    m_curveCut = OdGiClip::clipPolyline(m_environment, count, points, reactor) != OdGiClip::kInside;
    return;
  }
  // An extruded polyline is a band. Its Z range shows whether all points lie at one height, which
  // the short cut below relies on.
  double lowest = points[0].z, highest = points[0].z;
  for (OdInt32 i = 1; i < count; ++i) {
    lowest = std::min(lowest, points[i].z);
    highest = std::max(highest, points[i].z);
  }
  if (highest - lowest > m_environment.absoluteTolerance()) {
    // The band is not level: it goes on as faces, which are cut one by one.
    OdGiGeometrySimplifier::receivePolyline(count, points, normal, extrusion, baseMarker);
    return;
  }
  // In a level band every point meets the Z limits at the same fraction of the extrusion, so the
  // first point can stand for all. From z = 0 with an extrusion of 10 in Z and limits 2 and 8, the
  // visible part runs from t0 = 0.2 to t1 = 0.8.
  double t0 = 0.0, t1 = 1.0;
  // No part of the band lies between the limits. Nothing is sent, but the band is marked as cut so
  // that an enclosing recording does not pass its source primitive on.
  if (!OdGiClip::clipSegmentToZ(m_environment, points[0], *extrusion, t0, t1)) {
    m_curveCut = true;
    return;
  }
  const OdGeVector3d* sent = extrusion;
  if (t1 < 1.0) {
    m_extrusionScratch = OdGeVector3d(extrusion->x, extrusion->y, extrusion->z * (t1 - t0));
    sent = &m_extrusionScratch;
  }
  int result;
  // The lower limit cuts the foot of the band, so the pieces are sent at a new height: lowest 0,
  // t0 = 0.2 and an extrusion of 10 in Z put them at z = 2.
  if (t0 > 0.0) {
    OdGiClip::PolylineClipReactorMoveZ reactor(*m_destination, m_pieceBuffer, normal, sent, baseMarker,
                                               lowest + t0 * extrusion->z);
    result = OdGiClip::clipPolyline(m_environment, count, points, reactor);
  } else {
    OdGiClip::PolylineClipReactor reactor(*m_destination, m_pieceBuffer, normal, sent, baseMarker);
    result = OdGiClip::clipPolyline(m_environment, count, points, reactor);
  }
  m_curveCut = result != OdGiClip::kInside;
}

void OdGiOrthoPrismIntersectorImpl::emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) {
  // A private copy: the points may live in the piece buffer of an outer call.
  const OdGePoint3dArray input = [&] {
    OdGePoint3dArray copy;
    // The clamp matters because a negative count cast to unsigned would ask for an enormous
    // reservation.
    copy.reserve(static_cast<OdUInt32>(std::max(count, 0)));
    for (OdInt32 i = 0; i < count; ++i) copy.append(points[i]);
    return copy;
  }();
  // Must follow the copy: if the points came from this buffer, clearing it first would destroy the
  // input.
  m_pieceBuffer.clear();
  OdGiClip::PolylineClipReactor reactor(*m_destination, m_pieceBuffer, nullptr, nullptr, -1);
  // The mark is only set here, never cleared, so that one cut piece in a run of calls is
  // remembered when later pieces lie inside.
  if (OdGiClip::clipPolyline(m_environment, count, input.getPtr(), reactor) != OdGiClip::kInside) m_curveCut = true;
}

// Cuts the points base + t * direction with t starting at startParameter. Rays pass 0 and lines
// infinite both ways pass kNoLowerLimit; that is their only difference. The visible part goes
// straight to m_destination.
void OdGiOrthoPrismIntersectorImpl::clipLine(double startParameter, const OdGePoint3d& base,
                                             const OdGeVector3d& direction) {
  m_seenLine = true;
  OdGiClip::clipLine(m_environment, *m_destination, startParameter, base, direction);
}

void OdGiOrthoPrismIntersectorImpl::receiveInfiniteLine(const OdGePoint3d& first, const OdGePoint3d& second) {
  // The difference of the two points serves as direction, so t = 0 is the first point and t = 1
  // the second: (1,0,0) and (3,0,0) give the direction (2,0,0).
  clipLine(OdGiClip::kNoLowerLimit, first, second - first);
}

void OdGiOrthoPrismIntersectorImpl::receiveRay(const OdGePoint3d& first, const OdGePoint3d& second) {
  clipLine(0.0, first, second - first);
}

void OdGiOrthoPrismIntersectorImpl::receiveInfiniteLineByDirection(const OdGePoint3d& base,
                                                                   const OdGeVector3d& direction) {
  clipLine(OdGiClip::kNoLowerLimit, base, direction);
}

void OdGiOrthoPrismIntersectorImpl::receiveRayByDirection(const OdGePoint3d& base, const OdGeVector3d& direction) {
  clipLine(0.0, base, direction);
}

// ---------------------------------------------------------------------------------------------
// Recorded tessellation.

void OdGiOrthoPrismIntersectorImpl::playRecording() {
  // The write position marks the end of the recorded data and must be taken before the rewind
  // loses it.
  const OdUInt64 end = m_recorder.position();
  m_recorder.rewind();
  // An end of 0 means that tessellation left no visible piece, so nothing at all reaches the
  // destination.
  if (end > 0) RecordingPlayer(m_recorder.stream(), *m_destination).play(end);
  m_recorder.rewind();
}

// Decides between the original primitive and its cut pieces. While tessellate() runs,
// m_destination is the recorder, so whatever this stage's own cutting methods send on is stored
// instead of drawn. If any piece was cut, the recording is played to the real destination; if not,
// the recording is dropped and passOn() sends the primitive itself, so an uncut circle stays a
// circle instead of becoming segments.
template <class Tessellate, class PassOn>
void OdGiOrthoPrismIntersectorImpl::recordTessellation(bool checkReentry, Tessellate tessellate, PassOn passOn) {
  // Starting a second recording here would rewind the recorder and lose what the outer primitive
  // has stored so far. passOn() is not used in this case: the pieces stay in the outer recording,
  // whose owner decides what becomes of them.
  if (checkReentry && m_destination == &m_recorder) {
    // Called while another primitive is being recorded: its pieces join that recording.
    m_curveCut = m_polygonCut = false;
    tessellate();
    return;
  }
  m_recorder.rewind();
  OdGiConveyorGeometry* const destination = m_destination;
  m_destination = &m_recorder;
  m_curveCut = m_polygonCut = false;
  // The real destination must be put back even on failure; otherwise the stage would go on sending
  // all later geometry into the recorder.
  try {
    tessellate();
  } catch (...) {
    m_destination = destination;
    m_recorder.rewind();
    throw;
  }
  // Restored before either branch, since both playRecording() and passOn() send to m_destination
  // at the time they run.
  m_destination = destination;
  if (m_curveCut || m_polygonCut) {
    playRecording();
  } else {
    m_recorder.rewind();
    passOn();
  }
}

// The first lambda names the base class explicitly. An unqualified call would be dispatched back
// to this override and recurse without end. The base version breaks the circle into simpler
// primitives, which come back to this stage to be cut. The other curve methods below work the same
// way.
void OdGiOrthoPrismIntersectorImpl::receiveCircle(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                                  const OdGeVector3d* extrusion) {
  recordTessellation(
      true, [&] { OdGiGeometrySimplifier::receiveCircle(center, radius, normal, extrusion); },
      [&] { m_destination->receiveCircle(center, radius, normal, extrusion); });
}

void OdGiOrthoPrismIntersectorImpl::receiveCircleBy3Points(const OdGePoint3d& first, const OdGePoint3d& second,
                                                           const OdGePoint3d& third, const OdGeVector3d* extrusion) {
  recordTessellation(
      true, [&] { OdGiGeometrySimplifier::receiveCircleBy3Points(first, second, third, extrusion); },
      [&] { m_destination->receiveCircleBy3Points(first, second, third, extrusion); });
}

void OdGiOrthoPrismIntersectorImpl::receiveArc(const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
                                               const OdGeVector3d& startVector, double sweepAngle, OdInt32 arcKind,
                                               const OdGeVector3d* extrusion) {
  recordTessellation(
      true,
      [&] { OdGiGeometrySimplifier::receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion); },
      [&] { m_destination->receiveArc(center, radius, normal, startVector, sweepAngle, arcKind, extrusion); });
}

void OdGiOrthoPrismIntersectorImpl::receiveArcBy3Points(const OdGePoint3d& start, const OdGePoint3d& middle,
                                                        const OdGePoint3d& end, OdInt32 arcKind,
                                                        const OdGeVector3d* extrusion) {
  recordTessellation(
      true, [&] { OdGiGeometrySimplifier::receiveArcBy3Points(start, middle, end, arcKind, extrusion); },
      [&] { m_destination->receiveArcBy3Points(start, middle, end, arcKind, extrusion); });
}

void OdGiOrthoPrismIntersectorImpl::receiveEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* endPoints,
                                                         OdInt32 arcKind, const OdGeVector3d* extrusion) {
  recordTessellation(
      true, [&] { OdGiGeometrySimplifier::receiveEllipticalArc(arc, endPoints, arcKind, extrusion); },
      [&] { m_destination->receiveEllipticalArc(arc, endPoints, arcKind, extrusion); });
}

void OdGiOrthoPrismIntersectorImpl::receiveNurbsCurve(const OdGeNurbCurve3d& curve) {
  recordTessellation(
      true, [&] { OdGiGeometrySimplifier::receiveNurbsCurve(curve); },
      [&] { m_destination->receiveNurbsCurve(curve); });
}

void OdGiOrthoPrismIntersectorImpl::receiveShape(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                 const OdGeVector3d& upVector, OdInt32 shapeNumber,
                                                 const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  // The re-entry check is off for shapes, so each one rewinds the recorder and makes a recording
  // of its own.
  recordTessellation(
      false,
      [&] { OdGiGeometrySimplifier::receiveShape(position, direction, upVector, shapeNumber, style, extrusion); },
      [&] { m_destination->receiveShape(position, direction, upVector, shapeNumber, style, extrusion); });
}

// Follows the same record-then-decide scheme as recordTessellation(), but written out, because
// text needs two extra things: a fill mode set around the playback, and a test whether the
// tessellation produced anything at all.
void OdGiOrthoPrismIntersectorImpl::receiveText(const OdGePoint3d& position, const OdGeVector3d& direction,
                                                const OdGeVector3d& upVector, const OdChar* characters, OdInt32 count,
                                                bool raw, const OdGiTextStyle* style, const OdGeVector3d* extrusion) {
  m_recorder.rewind();
  OdGiConveyorGeometry* const destination = m_destination;
  m_destination = &m_recorder;
  m_curveCut = m_polygonCut = false;
  // Cleared so that afterwards these marks speak of this text alone and not of primitives handled
  // earlier.
  m_seenLine = m_seenPolyline = m_seenPolygon = m_seenShell = false;
  try {
    OdGiGeometrySimplifier::receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
  } catch (...) {
    m_destination = destination;
    m_recorder.rewind();
    throw;
  }
  m_destination = destination;
  if (m_curveCut || m_polygonCut) {
    // The pieces are outlines or areas by the style's font and the view, not by the current fill.
    OdGiSubEntityTraits* traits = traitsSink();
    OdGiConveyorContext* c = context();
    // The fallback value is never applied: without traits, changed below is false and no fill mode
    // is set or restored.
    const OdInt32 saved = traits ? traits->currentFillMode() : kGiFillNever;
    OdInt32 wanted;
    // For a shape font the render style decides: 2 or less gives unfilled pieces, 3 or more filled
    // ones. For other fonts the drawing's TrueType fill setting decides, and without a drawing
    // context the pieces stay unfilled.
    if (style && style->isShapeFont()) {
      wanted = renderStyle() <= 2 ? kGiFillNever : kGiFillAlways;
    } else {
      OdGiContext* drawing = drawingContext();
      wanted = (drawing && drawing->trueTypeFillSetting()) ? kGiFillAlways : kGiFillNever;
    }
    // Traits are touched only if the mode really differs, which spares the destination two
    // needless change notices per text.
    const bool changed = traits && wanted != saved;
    if (changed) {
      traits->assignFillMode(wanted);
      // The notice goes out before the playback, so that the new fill mode is announced ahead of
      // the pieces that depend on it.
      if (c) c->traitsChangedNotice();
    }
    // If playback throws, the caller's fill mode is restored and announced before the exception
    // travels on; otherwise the text's mode would leak into whatever is drawn next.
    try {
      playRecording();
    } catch (...) {
      if (changed) {
        traits->assignFillMode(saved);
        if (c) c->traitsChangedNotice();
      }
      throw;
    }
    if (changed) {
      traits->assignFillMode(saved);
      if (c) c->traitsChangedNotice();
    }
    return;
  }
  m_recorder.rewind();
  // Uncut text goes on as text, in its original form. If no mark was set, the tessellation brought
  // no geometry to this stage, as can happen with blank characters, and nothing is sent.
  if (m_seenLine || m_seenPolyline || m_seenPolygon || m_seenShell)
    m_destination->receiveText(position, direction, upVector, characters, count, raw, style, extrusion);
}

// ---------------------------------------------------------------------------------------------
// Polygons.

void OdGiOrthoPrismIntersectorImpl::receivePolygon(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d* normal,
                                                   const OdGeVector3d* extrusion) {
  m_seenPolygon = true;
  OdArray<OdGePoint3dArray> pieces;
  OdGePoint3dArray shellVertices;
  OdGeIntArray shellFaces;
  // The result comes back in one of two forms: separate outlines in pieces, or a shell in the last
  // two arrays. Both empty means that the polygon is not visible, and then nothing is sent.
  clipPolygon(count, points, pieces, &shellVertices, &shellFaces);
  // Vertices here mean that the result is a shell. It still has to be cut at the Z limits;
  // clipShellToZ() tries that first and reports with false that it did not do the job, so exactly
  // one of the two routes delivers the shell.
  if (!shellVertices.isEmpty()) {
    const OdInt32 vertexCount = static_cast<OdInt32>(shellVertices.size());
    const OdInt32 faceListSize = static_cast<OdInt32>(shellFaces.size());
    // A shell with holes that the caps cut goes through the whole shell cut, which handles holes.
    if (!clipShellToZ(vertexCount, shellVertices.getPtr(), faceListSize, shellFaces.getPtr(), nullptr, nullptr,
                      nullptr))
      clipShell(vertexCount, shellVertices.getPtr(), faceListSize, shellFaces.getPtr(), nullptr, nullptr, nullptr);
    return;
  }
  for (const OdGePoint3dArray& piece : pieces)
    m_destination->receivePolygon(static_cast<OdInt32>(piece.size()), piece.getPtr(), normal, extrusion);
}

// Passes no shell arrays to clipPolygon(), so the result can only arrive as separate outlines.
// Each goes on with the given normal and without an extrusion.
void OdGiOrthoPrismIntersectorImpl::emitPolygonPoints(OdInt32 count, const OdGePoint3d* points,
                                                      const OdGeVector3d* normal) {
  m_seenPolygon = true;
  OdArray<OdGePoint3dArray> pieces;
  clipPolygon(count, points, pieces);
  for (const OdGePoint3dArray& piece : pieces)
    m_destination->receivePolygon(static_cast<OdInt32>(piece.size()), piece.getPtr(), normal, nullptr);
}

void OdGiOrthoPrismIntersectorImpl::emitTriangle(const OdInt32* indices, const OdGeVector3d* normal) {
  clipTriangle(indices, normal);
}

void OdGiOrthoPrismIntersectorImpl::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                                 const OdInt32* faceList, const OdGiEdgeData* edges,
                                                 const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  clipShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
}

// ---------------------------------------------------------------------------------------------
// Passed on.

void OdGiOrthoPrismIntersectorImpl::receiveMetafile(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                    const OdGeVector3d& v, const OdGiMetafile* metafile, bool firstFlag,
                                                    bool secondFlag) {
  // Metafiles go on whole, without being tested against the prism.
  m_destination->receiveMetafile(origin, u, v, metafile, firstFlag, secondFlag);
}

void OdGiOrthoPrismIntersectorImpl::receiveExtents(const OdGePoint3d* box, bool transformable) {
  // The box is forwarded as received, without being narrowed to the prism.
  m_destination->receiveExtents(box, transformable);
}

// ---------------------------------------------------------------------------------------------
// Raster images and bounding blocks.

void OdGiOrthoPrismIntersectorImpl::receiveRasterImage(const OdGePoint3d& origin, const OdGeVector3d& u,
                                                       const OdGeVector3d& v, const OdGiRasterImage* image,
                                                       const OdGeFlatPoint* boundary, OdUInt32 boundaryCount,
                                                       bool transparency, double brightness, double contrast,
                                                       double fade) {
  // Without an image there is no pixel size to build an outline from, so the call ends with
  // nothing sent.
  if (!image) return;
  const double w = image->widthInPixels();
  const double h = image->heightInPixels();
  // Pixel (x, y) sits at origin' + x u - y v.
  const OdGePoint3d corner = origin + u * 0.5 + v * (h - 0.5);
  OdGeMatrix3d pixelToModel;
  // The cross product supplies a third axis off the image plane, which the inversion needs. An
  // example of the mapping: with h = 100, origin 0, u = (1,0,0) and v = (0,1,0), the corner is
  // (0.5, 99.5), and pixel (2, 99) lands at (2.5, 0.5).
  pixelToModel.setFromAxes(corner, u, -v, u.crossProduct(v));
  OdGeMatrix3d modelToPixel;
  // If u and v are parallel or one of them is zero, the matrix is singular. Such an image covers
  // no area and is dropped.
  if (!pixelToModel.invertInto(modelToPixel, 1e-300)) return;

  std::vector<OdGeFlatPoint> outline;
  // The outline is in pixels. No boundary means the full image, two points are opposite corners,
  // as in (10,20) and (30,40) giving (10,20), (10,40), (30,40), (30,20), and anything else is
  // taken as a polygon.
  if (boundaryCount == 0 || !boundary) {
    outline = {OdGeFlatPoint(0, 0), OdGeFlatPoint(w, 0), OdGeFlatPoint(w, h), OdGeFlatPoint(0, h)};
  } else if (boundaryCount == 2) {
    const OdGeFlatPoint& a = boundary[0];
    const OdGeFlatPoint& b = boundary[1];
    outline = {a, OdGeFlatPoint(a.x, b.y), b, OdGeFlatPoint(b.x, a.y)};
  } else {
    outline.assign(boundary, boundary + boundaryCount);
  }
  std::vector<OdGePoint3d> model;
  model.reserve(outline.size());
  for (const OdGeFlatPoint& p : outline)
    model.push_back(OdGeMatrix3d::transformPoint(pixelToModel, OdGePoint3d(p.x, p.y, 0.0)));
  OdArray<OdGePoint3dArray> pieces;
  clipPolygon(static_cast<OdInt32>(model.size()), model.data(), pieces);
  std::vector<OdGeFlatPoint> clipBoundary;
  // The pixels themselves are not cut. Every visible piece sends the whole image again with the
  // same origin and axes, and only the clip boundary, carried back to pixels, differs. An image
  // outside the prism has no pieces and is not sent.
  for (const OdGePoint3dArray& piece : pieces) {
    clipBoundary.clear();
    for (const OdGePoint3d& p : piece) {
      const OdGePoint3d q = OdGeMatrix3d::transformPoint(modelToPixel, p);
      clipBoundary.emplace_back(q.x, q.y);
    }
    // clipBoundary is reused for the next piece, so the pointer is good only for the duration of
    // this call.
    m_destination->receiveRasterImage(origin, u, v, image, clipBoundary.data(),
                                      static_cast<OdUInt32>(clipBoundary.size()), transparency, brightness, contrast,
                                      fade);
  }
}

// Tests the block against the prism and adds the outcome to flags; the block itself goes on
// unchanged. Bits are only ever added, so what the caller had set in flags survives.
void OdGiOrthoPrismIntersectorImpl::receiveBoundingBoxInfo(const OdGeBoundBlock3d& block, OdUInt32& flags) {
  OdGePoint3d base;
  OdGeVector3d s1, s2, s3;
  block.getBaseAndSides(base, s1, s2, s3);
  // Sides of negligible length are left out, because they would span faces without area that
  // polygon clipping could not judge.
  const bool h1 = !s1.isNegligible(geDefaultTolerance);
  const bool h2 = !s2.isNegligible(geDefaultTolerance);
  const bool h3 = !s3.isNegligible(geDefaultTolerance);
  OdUInt32 bits = 0;
  // Adds nothing for a face left whole, 0x08 for a cut one and 0x18 for one outside. As 0x18
  // contains 0x08, a face outside also raises the cut bit, and the results of all faces are
  // merged: 0x08 from one and 0x18 from another make 0x18.
  const auto testFace = [&](const OdGePoint3d& p, const OdGeVector3d& a, const OdGeVector3d& b) {
    const OdGePoint3d corners[4] = {p, p + b, p + a + b, p + a};
    OdArray<OdGePoint3dArray> pieces;
    clipPolygon(4, corners, pieces);
    if (pieces.isEmpty()) {
      bits |= 0x18;
      return;
    }
    const OdGeTolerance tol{1e-8, 1e-8};
    // A face is whole if clipping returns one outline of four points and each corner is found
    // among them. The search ignores order, since the clipped outline may start at another corner
    // or run the other way.
    bool whole = pieces.size() == 1 && pieces[0].size() == 4;
    for (int k = 0; whole && k < 4; ++k) {
      bool found = false;
      for (const OdGePoint3d& q : pieces[0]) found = found || q.isEqualTo(corners[k], tol);
      whole = found;
    }
    if (!whole) bits |= 0x08;
  };
  const auto testSegment = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    const OdGePoint3d segment[2] = {a, b};
    // Only the return value of the clipping is wanted here, so the reactor serves merely to
    // satisfy the call.
    OdGiClip::EmptyClipReactor reactor;
    switch (OdGiClip::clipPolyline(m_environment, 2, segment, reactor)) {
      case OdGiClip::kCut: bits |= 0x08; break;
      case OdGiClip::kOutside: bits |= 0x18; break;
      default: break;
    }
  };
  const int present = int(h1) + int(h2) + int(h3);
  if (present == 0) {
    // A block shrunk to a point is tested as a segment of zero length.
    testSegment(base, base);
  } else if (present == 1) {
    testSegment(base, base + (h1 ? s1 : (h2 ? s2 : s3)));
  } else {
    // Each pair of present sides spans a face, and the third side, if present, leads to the
    // opposite one. A flat block therefore gets one test and a full block six.
    if (h1 && h2) {
      testFace(base, s1, s2);
      if (h3) testFace(base + s3, s1, s2);
    }
    if (h1 && h3) {
      testFace(base, s1, s3);
      if (h2) testFace(base + s2, s1, s3);
    }
    if (h2 && h3) {
      testFace(base, s3, s2);
      if (h1) testFace(base + s1, s3, s2);
    }
  }
  flags |= bits;
  m_destination->receiveBoundingBoxInfo(block, flags);
}
