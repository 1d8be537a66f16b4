/*
 * Turns glyph outlines from a font face into closed contours and face lists for drawing, and keeps
 * them per key. A request enters through build, which first looks for a kept record that serves
 * it, then reflattens a stored outline, and only after that reads and scales the outline from the
 * face. One of three converters fills in the points (fine, coarse or filled path), and buildFaces
 * sorts the contours into boundaries and holes. The cache owns the records and has no lock of its
 * own.
 */
#include "text/ttf/TtfGlyphCache.h"
#include "platform/ProgramMemory.h"

#include <algorithm>
#include <cmath>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/polygon/OdGePolygonUtils.h"
#include "platform/fonts/FontFace.h"
#include "runtime/errors/OdResult.h"

namespace {

constexpr double kGlyphTol = 1e-10;

OdGePoint3d at(const GlyphPoint& p) { return OdGePoint3d(p.x, p.y, 0.0); }

OdGePoint3d midpoint(const GlyphPoint& a, const GlyphPoint& b) {
  return OdGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, 0.0);
}

bool samePoint(const OdGePoint3d& a, const OdGePoint3d& b) {
  return std::fabs(a.x - b.x) <= kGlyphTol && std::fabs(a.y - b.y) <= kGlyphTol;
}

void appendDistinct(std::vector<OdGePoint3d>& contour, const OdGePoint3d& p) {
  if (contour.empty() || !samePoint(contour.back(), p)) contour.push_back(p);
}

// The samples of one Bezier piece (degree 2 or 3) at the chord deviation, its start left out.
void appendCurveSamples(std::vector<OdGePoint3d>& contour, const OdGePoint3d* controls, int degree, double deviation) {
  // Eight entries are enough for a cubic, whose order is 4. With every knot at 0 or 1 the curve is
  // one Bezier piece from the first control point to the last: a quadratic gets 0 0 0 1 1 1.
  double knots[8];
  const int order = degree + 1;
  for (int i = 0; i < order; ++i) {
    knots[i] = 0.0;
    knots[order + i] = 1.0;
  }
  OdGePoint3dArray points;
  for (int i = 0; i <= degree; ++i) points.append(controls[i]);
  OdGeNurbCurve3d curve(degree, OdGeKnotSequence(2 * order, knots, 1e-9), points, OdGeDoubleArray());
  OdGePoint3dArray samples;
  curve.appendSamplesByDeviation(0.0, 1.0, deviation, samples);
  for (const OdGePoint3d& p : samples) appendDistinct(contour, p);
  // The piece ends exactly on its last control point whatever the sampling gave, so the next piece
  // joins without a gap.
  appendDistinct(contour, controls[degree]);
}

// A contour of fewer than three points is dropped; the others are closed by their first point.
void finishContour(TtfGlyph& glyph, std::vector<OdGePoint3d>& contour) {
  // The stored count includes the closing point, so a triangle of three distinct points is kept as
  // four.
  if (contour.size() >= 3) {
    contour.push_back(contour.front());
    for (const OdGePoint3d& p : contour) glyph.points.append(p);
    glyph.counts.push_back(static_cast<OdInt32>(contour.size()));
  }
  contour.clear();
}

// Leaves the advances, extents and stored outline alone. The face list must go too: buildFaces
// does nothing while one is there, so old indices would stay with new points.
void clearContours(TtfGlyph& glyph) {
  glyph.points.clear();
  glyph.counts.clear();
  glyph.faceList.clear();
  glyph.pointKinds.clear();
  glyph.vertexCount = 0;
}

// Fine flattening from the exact outline: curve pieces sampled at the deviation.
void flattenFine(TtfGlyph& glyph, double deviation) {
  clearContours(glyph);
  std::vector<OdGePoint3d> contour;
  for (const GlyphContour& c : glyph.storedOutline->contours) {
    OdGePoint3d last = at(c.start);
    contour.push_back(last);
    for (const GlyphPiece& piece : c.pieces) {
      if (piece.kind == GlyphPiece::kLine) {
        appendDistinct(contour, at(piece.points[0]));
      } else {
        const int degree = piece.kind == GlyphPiece::kQuadratic ? 2 : 3;
        OdGePoint3d controls[4] = {last, at(piece.points[0]), at(piece.points[1]), at(piece.points[2])};
        appendCurveSamples(contour, controls, degree, deviation);
      }
      last = at(piece.end());
    }
    finishContour(glyph, contour);
  }
}

// Coarse flattening: each curve piece gives the midpoints of its control polygon and its end.
void flattenCoarse(TtfGlyph& glyph, const GlyphOutline& outline) {
  clearContours(glyph);
  std::vector<OdGePoint3d> contour;
  for (const GlyphContour& c : outline.contours) {
    GlyphPoint last = c.start;
    contour.push_back(at(last));
    for (const GlyphPiece& piece : c.pieces) {
      switch (piece.kind) {
        case GlyphPiece::kLine: appendDistinct(contour, at(piece.points[0])); break;
        // From (0, 0) with control (10, 20) and end (20, 0) this adds (5, 10), (15, 10) and (20,
        // 0); the flat top touches the curve at its peak (10, 10).
        case GlyphPiece::kQuadratic:
          contour.push_back(midpoint(last, piece.points[0]));
          contour.push_back(midpoint(piece.points[0], piece.points[1]));
          contour.push_back(at(piece.points[1]));
          break;
        case GlyphPiece::kCubic:
          contour.push_back(midpoint(last, piece.points[0]));
          contour.push_back(midpoint(piece.points[0], piece.points[1]));
          contour.push_back(midpoint(piece.points[1], piece.points[2]));
          contour.push_back(at(piece.points[2]));
          break;
      }
      last = piece.end();
    }
    finishContour(glyph, contour);
  }
}

// The filled path: lines as they are, quadratic pieces raised to cubic Beziers.
void buildFilledPath(TtfGlyph& glyph, const GlyphOutline& outline) {
  clearContours(glyph);
  for (const GlyphContour& c : outline.contours) {
    OdInt32 count = 0;
    auto add = [&](const OdGePoint3d& p, TtfPointKind kind) {
      glyph.points.append(p);
      glyph.pointKinds.push_back(kind);
      ++count;
    };
    GlyphPoint last = c.start;
    add(at(last), kTtfStartPoint);
    for (const GlyphPiece& piece : c.pieces) {
      if (piece.kind == GlyphPiece::kLine) {
        add(at(piece.points[0]), kTtfLinePoint);
      } else if (piece.kind == GlyphPiece::kQuadratic) {
        const GlyphPoint& ctl = piece.points[0];
        const GlyphPoint& end = piece.points[1];
        // The cubic of the same shape has its inner controls two thirds of the way from each end
        // to the quadratic control: start (0, 0), control (30, 60) and end (60, 0) give (20, 40)
        // and (40, 40).
        add(OdGePoint3d(last.x + 2.0 / 3.0 * (ctl.x - last.x), last.y + 2.0 / 3.0 * (ctl.y - last.y), 0.0),
            kTtfBezierPoint);
        add(OdGePoint3d(end.x + 2.0 / 3.0 * (ctl.x - end.x), end.y + 2.0 / 3.0 * (ctl.y - end.y), 0.0),
            kTtfBezierPoint);
        add(at(end), kTtfBezierPoint);
      } else {
        for (int i = 0; i < 3; ++i) add(at(piece.points[i]), kTtfBezierPoint);
      }
      last = piece.end();
    }
    add(at(c.start), kTtfClosePoint);
    glyph.counts.push_back(count);
  }
  glyph.vertexCount = static_cast<OdInt32>(glyph.points.length());
}

// Changes only the points. The outline's advances and bounding box stay in the face's units, which
// is why build multiplies those by the scale itself.
void scaleOutline(GlyphOutline& outline, double s) {
  for (GlyphContour& c : outline.contours) {
    c.start.x *= s;
    c.start.y *= s;
    for (GlyphPiece& piece : c.pieces)
      for (GlyphPoint& p : piece.points) {
        p.x *= s;
        p.y *= s;
      }
  }
}

// Shoelace sum, twice the signed area: (0, 0), (1, 0), (0, 1) give 1. The sign follows the
// contour's direction, so the caller takes the absolute value. A repeated closing point adds zero.
double doubledArea(const OdGePoint3d* p, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const OdGePoint3d& a = p[i];
    const OdGePoint3d& b = p[(i + 1) % count];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

}  // namespace

// Quality 51 gives 1.96, 75 gives 1.0, and 100 would give 0, which the lower bound lifts to 0.02.
// The 2.0 is also the limit from which build uses the coarse forms.
double textQualityDeviation(int quality, bool fill) {
  if (quality <= 50 || fill) return 2.0;
  if (quality <= 100) return std::max(4.0 - 0.04 * quality, 0.02);
  return 0.02;
}

TtfGlyph* TtfGlyphCache::find(OdUInt32 key) {
  auto it = m_glyphs.find(key);
  return it == m_glyphs.end() || it->second.empty() ? nullptr : it->second.back().get();
}

OdResult TtfGlyphCache::build(const FontFace& face, double scale, OdUInt32 key, double deviation, bool fill,
                              TtfGlyph*& out) {
  // The glyphs a font keeps serve every drawing after: no drawing's memory.
  const ProgramMemory program;
  // Makes an empty list for a new key. Records are held by pointer, so glyphs handed out keep
  // their address when the list grows or is reordered.
  std::vector<std::unique_ptr<TtfGlyph>>& records = m_glyphs[key];
  const auto serves = [&](const TtfGlyph& g) {
    const bool nonZero = std::fabs(g.advanceX) > kGlyphTol || std::fabs(g.advanceY) > kGlyphTol || g.hasContours();
    // The kept flatness must be at least as fine as asked, but at most ten times finer: a request
    // for 1.0 accepts records from 0.1 to 1.0.
    return nonZero && g.isFilledPath() == fill && deviation >= g.deviation && g.deviation >= 0.1 * deviation;
  };
  // A record made for another request may serve this one; it becomes the code's current one.
  for (std::size_t i = records.size(); i-- > 0;) {
    if (!serves(*records[i])) continue;
    // Moves record i to the end and keeps the order of the rest: A, B, C with i = 0 becomes B, C,
    // A.
    std::rotate(records.begin() + std::ptrdiff_t(i), records.begin() + std::ptrdiff_t(i) + 1, records.end());
    out = records.back().get();
    return eOk;
  }
  // Contours handed out are drawn outside the font's lock, so a record with contours is not changed:
  // the new state goes into a record of its own (which starts from the current one, its exact outline
  // included). A code keeps one record per state it was asked for.
  if (records.empty() || records.back()->hasContours())
    records.push_back(records.empty() ? std::make_unique<TtfGlyph>() : std::make_unique<TtfGlyph>(*records.back()));
  // Set before the outline is read, so a caller that gets eCharacterNotFound has a pointer as well
  // and must go by the result.
  out = records.back().get();
  const TtfGlyph& current = *records.back();
  const bool nonZero =
      std::fabs(current.advanceX) > kGlyphTol || std::fabs(current.advanceY) > kGlyphTol || current.hasContours();
  TtfGlyph& glyph = *records.back();
  if (nonZero) {
    // The contours have the wrong form for this request. Dropping the outline too makes the code
    // below read the face again.
    if (glyph.isFilledPath() != fill) {
      glyph.storedOutline.reset();
      clearContours(glyph);
    }
  }
  // Another flatness of a known outline needs no call to the face. The advances and extents
  // already in the record still hold, as they do not depend on the deviation.
  if (deviation < 2.0 && glyph.storedOutline) {
    flattenFine(glyph, deviation);
    glyph.deviation = deviation;
    buildFaces(glyph);
    return eOk;
  }
  auto outline = std::make_shared<GlyphOutline>();
  // With the index bit set, the low 16 bits are the glyph itself: 0x80000024 is glyph 0x24.
  // Otherwise the face maps the character to its glyph.
  const std::uint16_t index =
      (key & kGlyphIndexKey) ? static_cast<std::uint16_t>(key & 0xFFFFu) : face.glyphIndex(static_cast<char32_t>(key));
  if (!face.glyphOutline(index, *outline)) return eCharacterNotFound;
  // The outline is scaled before it is stored, so a later flattening from it must not scale again.
  scaleOutline(*outline, scale);
  glyph.advanceX = outline->advanceX * scale;
  glyph.advanceY = outline->advanceY * scale;
  glyph.deviation = deviation;
  // A glyph without contours, such as a space, is a success: it keeps its advance and gets a box
  // from the origin to the advance.
  if (outline->contours.empty()) {
    glyph.storedOutline.reset();
    clearContours(glyph);
    glyph.extents.setFromCorners(OdGePoint3d(0.0, 0.0, 0.0), OdGePoint3d(glyph.advanceX, glyph.advanceY, 0.0));
    glyph.hasOutline = false;
    return eOk;
  }
  if (deviation < 2.0) {
    glyph.storedOutline = outline;
    flattenFine(glyph, deviation);
  } else if (!fill) {
    glyph.storedOutline.reset();
    flattenCoarse(glyph, *outline);
  } else {
    glyph.storedOutline.reset();
    buildFilledPath(glyph, *outline);
  }
  glyph.extents.set(OdGePoint3d(outline->xMin * scale, outline->yMin * scale, 0.0),
                    OdGePoint3d(outline->xMax * scale, outline->yMax * scale, 0.0));
  glyph.hasOutline = true;
  buildFaces(glyph);
  return eOk;
}

void TtfGlyphCache::buildFaces(TtfGlyph& glyph) {
  if (!glyph.hasContours() || !glyph.faceList.empty()) return;
  const bool filled = glyph.isFilledPath();
  if (!filled) {
    // Crossing edges of one contour meet at a shared vertex, so the shell stays valid.
    int start = 0;
    // The count is a reference, so the new length is stored at once, and the next start follows
    // from it because inserted points push later contours back.
    for (OdInt32& count : glyph.counts) {
      count = insertSelfCrossings(glyph.points, start, count);
      start += count;
    }
  }
  std::vector<int> starts;
  int total = 0;
  for (OdInt32 count : glyph.counts) {
    starts.push_back(total);
    total += count;
  }
  glyph.vertexCount = total;
  const OdGePoint3d* points = glyph.points.getPtr();
  OdGeExtents3d drawn = glyph.extents;
  for (int i = 0; i < total; ++i) drawn.includePoint(points[i]);
  glyph.drawnBox.set(drawn.minPoint(), drawn.maxPoint());
  auto appendFace = [&](int contour, bool hole) {
    const OdInt32 count = glyph.counts[contour];
    glyph.faceList.push_back(hole ? -count : count);
    for (int i = 0; i < count; ++i) glyph.faceList.push_back(starts[contour] + i);
  };
  if (glyph.counts.size() == 1) {
    appendFace(0, false);
    return;
  }
  // Larger contours first; each is nested in the nearest larger one that holds it.
  std::vector<int> order;
  std::vector<double> areas;
  for (std::size_t c = 0; c < glyph.counts.size(); ++c) {
    const double area = std::fabs(doubledArea(points + starts[c], glyph.counts[c]));
    // Stored for skipped contours too, so that areas stays indexed by contour.
    areas.push_back(area);
    if (area <= 1e-10 && !filled) continue;
    auto at = std::find_if(order.begin(), order.end(), [&](int other) { return areas[other] < area; });
    order.insert(at, static_cast<int>(c));
  }
  std::vector<OdGeFlatPoint> flat;
  auto contains = [&](int outer, const OdGePoint3d& p) {
    flat.clear();
    for (int i = 0; i < glyph.counts[outer]; ++i)
      flat.emplace_back(points[starts[outer] + i].x, points[starts[outer] + i].y);
    return pointInPolygon(OdGeFlatPoint(p.x, p.y), flat.data(), static_cast<int>(flat.size())) != 0;
  };
  std::vector<int> parent(glyph.counts.size(), -1);
  std::vector<bool> isHole(glyph.counts.size(), false);
  for (std::size_t k = 1; k < order.size(); ++k) {
    const int c = order[k];
    const OdGePoint3d& first = points[starts[c]];
    const OdGePoint3d& middle = points[starts[c] + glyph.counts[c] / 2];
    // Runs from the next larger contour towards the largest, so the first hit is the tightest one
    // around it.
    for (std::size_t j = k; j-- > 0;) {
      if (contains(order[j], first) && contains(order[j], middle)) {
        parent[c] = order[j];
        break;
      }
    }
    isHole[c] = parent[c] >= 0 && !isHole[parent[c]];
  }
  for (int c : order) {
    if (isHole[c]) continue;
    appendFace(c, false);
    // A 5-point boundary and then its 4-point hole give 5, 0, 1, 2, 3, 4, -4, 5, 6, 7, 8.
    for (int h : order)
      if (isHole[h] && parent[h] == c) appendFace(h, true);
  }
}
