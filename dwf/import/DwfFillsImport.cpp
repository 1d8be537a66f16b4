// W2D fills: filled polygons, contour sets, polytriangles, filled ellipses and Gouraud shapes.

#include <algorithm>
#include <cmath>

#include "dwf/import/DwfImporter.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "hatch/OdDbHatch.h"
#include "geometry/curves/OdGeEllipArc2d.h"
#include "platform/Turn.h"

namespace TD_DWF_IMPORT {

namespace {

// Every point equal to the one before it goes: each run of equal points is kept once.
void dropRepeatedPoints(OdGeFlatPointArray& points) {
  // Compacts in place: kept never passes i, so no point is overwritten before it is read. Only
  // neighbours are compared, so A A B B A becomes A B A and a closing point equal to the first one
  // stays.
  OdUInt32 kept = 0;
  for (OdUInt32 i = 0; i < points.size(); ++i)
    if (kept == 0 || points[kept - 1].x != points[i].x || points[kept - 1].y != points[i].y) points[kept++] = points[i];
  points.resize(kept);
}

// The mapped points as 2d points, each run of equal points kept once.
OdGeFlatPointArray mappedLoop(const DwfCoordinateMapper& mapper, const WT_Logical_Point* points, size_t count) {
  OdGeFlatPointArray loop;
  for (size_t i = 0; i < count; ++i) {
    const OdGePoint3d p = mapper.mapPoint(points[i]);
    loop.append(OdGeFlatPoint(p.x, p.y));
  }
  // Repeats are dropped after mapping, so points that differ in the stream but fall on the same
  // drawing position also merge.
  dropRepeatedPoints(loop);
  return loop;
}

// The empty bulge array makes the sides straight. Callers pass loops of at least three points.
void appendPolylineLoop(OdDbHatch* hatch, const OdGeFlatPointArray& loop) {
  hatch->addPolylineLoop(OdDbHatch::kExternal | OdDbHatch::kPolyline, loop, OdGeDoubleArray());
}

// A fill in the page's paper colour is the paper showing through (a label's box, a cleared area):
// a mask that takes the picture's background, which a hatch of that colour would not.
bool paperColoured(WT_File& file) {
  const WT_Rendition& r = file.rendition();
  // The opacity byte is masked off before the comparison with the page colour. A null wipeout
  // class descriptor turns the answer to false, and the fill then becomes a hatch.
  return r.m_color_from_stream && (r.m_color & 0xFFFFFF) == importerOf(file).pageColor && OdDbWipeout::desc();
}

// Lays a wipeout over the loop's bounding box and clips it to the loop. The loop must not be
// empty, as its first point starts the box.
void addPaperMask(WT_File& file, const OdGeFlatPointArray& loop) {
  double x0 = loop[0].x, y0 = loop[0].y, x1 = x0, y1 = y0;
  for (const OdGeFlatPoint& p : loop) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  const double w = x1 - x0, h = y1 - y0;
  // Width and height divide the clip coordinates below, so a flat box is dropped. Written as a
  // negated test, it drops NaN as well.
  if (!(w > 1e-10) || !(h > 1e-10)) return;
  OdDbWipeoutPtr mask = OdDbWipeout::createObject();
  importerOf(file).sink.addWithRendition(mask.get(), file);
  mask->assignOrientation(OdGePoint3d(x0, y0, 0.0), OdGeVector3d(w, 0.0, 0.0), OdGeVector3d(0.0, h, 0.0));
  // The outline in the mask's one pixel: its centre is the origin and its rows run down.
  OdArray<OdGeFlatPoint> clip;
  // For a box from (10, 0) to (30, 10), the corner (10, 10) becomes (-0.5, -0.5) and (30, 0)
  // becomes (0.5, 0.5).
  for (const OdGeFlatPoint& p : loop) clip.push_back(OdGeFlatPoint((p.x - x0) / w - 0.5, 0.5 - (p.y - y0) / h));
  clip.push_back(clip.first());
  mask->assignClipBoundary(clip);
}

// One filled loop: a mask in the paper's colour, else a hatch.
void fillLoop(WT_File& file, const OdGeFlatPointArray& loop) {
  if (paperColoured(file)) return addPaperMask(file, loop);
  OdDbHatchPtr hatch = hatchForRendition(file);
  if (!hatch.isNull()) appendPolylineLoop(hatch.get(), loop);
}

// While the importer is measuring, an object only widens the mapper's extents and true tells the
// handler to stop. The drawing handlers call this first; otherwise the measuring run would create
// entities.
bool measured(WT_Object& object, WT_File& file) {
  DwfImporter& importer = importerOf(file);
  if (importer.measuring) importer.mapper.addToExtents(object, file);
  return importer.measuring;
}

WT_Result onW2dPolygon(WT_Object& object, WT_File& file) {
  if (measured(object, file)) return WT_Result::Success;
  DwfImporter& importer = importerOf(file);
  const auto& set = static_cast<const WT_Polygon&>(object);
  // Without fill, or with fewer than three points, the polygon is drawn as a line through its
  // points instead.
  if (set.m_points.size() > 2 && file.rendition().m_fill) {
    const OdGeFlatPointArray loop = mappedLoop(importer.mapper, set.m_points.data(), set.m_points.size());
    // A filled polygon that shrinks below three points once repeats are gone draws nothing; it
    // does not fall back to a line.
    if (loop.size() > 2) fillLoop(file, loop);
    return WT_Result::Success;
  }
  importer.sink.polylineFromPoints(set.m_points, file);
  return WT_Result::Success;
}

WT_Result onW2dContourSet(WT_Object& object, WT_File& file) {
  if (measured(object, file)) return WT_Result::Success;
  const auto& set = static_cast<const WT_Contour_Set&>(object);
  // One outline in the paper's colour is a mask; outlines with holes stay a hatch.
  if (set.m_counts.size() == 1 && set.m_counts[0] > 0 && size_t(set.m_counts[0]) <= set.m_points.size() &&
      paperColoured(file)) {
    const OdGeFlatPointArray loop = mappedLoop(importerOf(file).mapper, set.m_points.data(), size_t(set.m_counts[0]));
    if (loop.size() > 2) addPaperMask(file, loop);
    return WT_Result::Success;
  }
  // All outlines go into one hatch, so that inner ones can act as holes in the outer one.
  OdDbHatchPtr hatch = hatchForRendition(file);
  if (hatch.isNull()) return WT_Result::Success;
  size_t at = 0;
  for (OdInt32 count : set.m_counts) {
    // at never exceeds the number of points, so the subtraction cannot wrap. With 10 points and
    // counts 4, 3 and 5, the first two outlines are kept; the third wants 5 where 3 remain, and
    // reading stops there.
    if (count < 0 || size_t(count) > set.m_points.size() - at) break;
    const OdGeFlatPointArray loop = mappedLoop(importerOf(file).mapper, set.m_points.data() + at, size_t(count));
    // The offset moves on even when the outline is too small to add, since the next one starts
    // after its points.
    at += size_t(count);
    if (loop.size() > 2) appendPolylineLoop(hatch.get(), loop);
  }
  return WT_Result::Success;
}

WT_Result onW2dPolytriangle(WT_Object& object, WT_File& file) {
  if (measured(object, file)) return WT_Result::Success;
  const std::vector<WT_Logical_Point>& points = static_cast<const WT_Polytriangle&>(object).m_points;
  // The strip becomes a single outline and so a single fill, with no seams between its triangles.
  std::vector<WT_Logical_Point> outline = stripOutline(points);
  const OdGeFlatPointArray loop = mappedLoop(importerOf(file).mapper, outline.data(), outline.size());
  if (loop.size() > 2) fillLoop(file, loop);
  return WT_Result::Success;
}

WT_Result onW2dFilledEllipse(WT_Object& object, WT_File& file) {
  if (measured(object, file)) return WT_Result::Success;
  const auto& e = static_cast<const WT_Filled_Ellipse&>(object);
  const DwfCoordinateMapper& mapper = importerOf(file).mapper;
  // Radii are lengths, so a sign that comes from the mapping or the stream is dropped.
  const double major = std::fabs(mapper.mapLength(e.m_major)), minor = std::fabs(mapper.mapLength(e.m_minor));
  OdDbHatchPtr hatch = hatchForRendition(file);
  if (hatch.isNull()) return WT_Result::Success;
  const OdGePoint3d centre = mapper.mapPoint(e.m_position);
  // The rotation counts 65536 steps to kTurn, so 16384 is a quarter of it.
  const double theta = double(float(e.m_rotation) * float(kTurn) / 65536.0f);
  OdDbHatchEdgeArray edges;
  // The minor axis stands a quarter turn on from the major one.
  const double across = theta + std::numbers::pi / 2;
  edges.append(new OdGeEllipArc2d(OdGeFlatPoint(centre.x, centre.y), OdGeFlatVector(std::cos(theta), std::sin(theta)),
                                  OdGeFlatVector(std::cos(across), std::sin(across)), major, minor));
  hatch->addEdgeLoop(0, edges);
  return WT_Result::Success;
}

OdCmColor trueColorOf(OdUInt32 w2d) {
  OdCmColor color;
  color.setTrueColorRgb(OdUInt8(w2d >> 16), OdUInt8(w2d >> 8), OdUInt8(w2d));
  return color;
}

// Red, then green, then blue.
bool colorBefore(OdUInt32 a, OdUInt32 b) {
  // The top byte is left out, so colours that differ only there count as equal in the ordering.
  const auto key = [](OdUInt32 c) { return ((c >> 16) & 0xFF) << 16 | ((c >> 8) & 0xFF) << 8 | (c & 0xFF); };
  return key(a) < key(b);
}

// The corners smallest colour first, each point kept with its colour: 0 and 1 in order, then 1
// and 2, then 0 and 1 again.
void sortTriangleByColor(OdUInt32 (&colors)[3], OdGePoint3d (&points)[3]) {
  const auto order = [&](int i, int j) {
    // Only a strictly smaller colour moves forward, so equal colours keep their order. Colours 3,
    // 1, 2 become 1, 3, 2 after the first step and 1, 2, 3 after the second.
    if (!colorBefore(colors[j], colors[i])) return;
    std::swap(colors[i], colors[j]);
    std::swap(points[i], points[j]);
  };
  order(0, 1);
  order(1, 2);
  order(0, 1);
}

void swapColors(OdCmColor& a, OdCmColor& b) { std::swap(a, b); }

WT_Result onW2dGouraudPolytriangle(WT_Object& object, WT_File& file) {
  if (measured(object, file)) return WT_Result::Success;
  DwfImporter& importer = importerOf(file);
  const auto& set = static_cast<const WT_Gouraud_Polytriangle&>(object);
  // Only a single triangle with a colour for each corner is taken, and only while ProcessGradients
  // is on.
  if (!importer.boolProperty(OD_T("ProcessGradients")) || set.m_points.size() != 3 || set.m_colors.size() != 3)
    return WT_Result::Success;
  // The corners where the page puts them, ordered by colour.
  OdGePoint3d p[3];
  OdUInt32 c[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = importer.mapper.mapPoint(set.m_points[size_t(i)]);
    c[i] = set.m_colors[size_t(i)];
  }
  sortTriangleByColor(c, p);
  double angle = 0.0;
  // The corners are sorted, so equal ends mean that the middle one has the same red, green and
  // blue too.
  const bool solid = c[0] == c[2];
  if (!solid) {
    // Colour does not change along the side between two equal corners, so the gradient runs at
    // right angles to it.
    if (c[0] == c[1]) {
      angle = std::atan2(p[1].y - p[0].y, p[1].x - p[0].x) + std::numbers::pi / 2;
    } else if (c[2] == c[1]) {
      angle = std::atan2(p[2].y - p[1].y, p[2].x - p[1].x) + std::numbers::pi / 2;
    } else {
      int shift = -1;
      // The first channel in which the middle and last colours differ stands for the whole colour,
      // which also keeps the divisor of k from being zero.
      for (int s : {16, 8, 0})
        if (((c[1] >> s) & 0xFF) != ((c[2] >> s) & 0xFF)) {
          shift = s;
          break;
        }
      // Here the two colours differ only in their top byte, which gives no direction, and the
      // triangle is left out.
      if (shift < 0) return WT_Result::Success;
      const auto ch = [&](int i) { return double((c[i] >> shift) & 0xFF); };
      // Going k times from the last corner towards the middle one reaches the first corner's
      // channel value; the line from the first corner to that point has constant colour, and the
      // angle is at right angles to it. Corners (0,0), (1,0), (0,1) with values 0, 100, 200 give k
      // = 2, a line along (2,-1) and a gradient along (1,2).
      const double k = (ch(2) - ch(0)) / (ch(2) - ch(1));
      angle = std::atan2((p[2].x - p[0].x) - k * (p[2].x - p[1].x), k * (p[2].y - p[1].y) - (p[2].y - p[0].y));
    }
  }
  // The hatch is built here rather than by hatchForRendition, because its fill comes from the
  // corner colours and not from the stream's fill pattern.
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  hatch->applyDatabaseDefaults(importer.database.get());
  importer.sink.addWithRendition(hatch.get(), file);
  OdGeFlatPointArray loop;
  for (const OdGePoint3d& q : p) loop.append(OdGeFlatPoint(q.x, q.y));
  OdGeDoubleArray bulges;
  bulges.resize(3, 0.0);
  hatch->addPolylineLoop(OdDbHatch::kPolyline, loop, bulges);
  if (solid) {
    hatch->assignPattern(OdDbHatch::kPreDefined, OdString(OD_T("SOLID")));
    // This has to follow addWithRendition, which gives the hatch the rendition's colour.
    hatch->setColorFrom(trueColorOf(c[0]));
    return WT_Result::Success;
  }
  hatch->assignFillKind(OdDbHatch::kGradientFill);
  hatch->assignGradientName(OdString(OD_T("LINEAR")));
  // Only the smallest and largest colours enter the gradient; the middle corner just influences
  // its angle.
  OdCmColor colors[2] = {trueColorOf(c[2]), trueColorOf(c[0])};
  const OdGeVector3d d(std::cos(angle), std::sin(angle), 0.0);
  // Value 0.0 belongs to the corner that lies further back along the gradient direction. If that
  // is the first corner, the pair, set up largest first, is swapped.
  if (p[0].asVector().dot(d) < p[2].asVector().dot(d)) swapColors(colors[0], colors[1]);
  const double values[2] = {0.0, 1.0};
  hatch->assignGradientColors(2, colors, values);
  hatch->assignGradientAngle(angle);
  return WT_Result::Success;
}

WT_Result onW2dGouraudPolyline(WT_Object& object, WT_File& file) {
  if (measured(object, file)) return WT_Result::Success;
  DwfImporter& importer = importerOf(file);
  const auto& set = static_cast<const WT_Gouraud_Polyline&>(object);
  if (importer.boolProperty(OD_T("ProcessGradients")) || set.m_points.empty()) return WT_Result::Success;
  OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
  importer.sink.addWithRendition(polyline.get(), file);
  for (size_t i = 0; i < set.m_points.size(); ++i) {
    OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
    // Points beyond the end of the colour list keep the vertex's own colour: with 5 points and 3
    // colours the last two are not coloured.
    if (i < set.m_colors.size()) vertex->setColorFrom(trueColorOf(set.m_colors[i]));
    vertex->assignPosition(importer.mapper.mapPoint(set.m_points[i]));
    polyline->appendVertexEntity(vertex.get());
  }
  return WT_Result::Success;
}

}  // namespace

// A triangle strip zigzags between two edges, so its outline runs up the even points and back down
// the odd ones: six points give 0 2 4 5 3 1, five give 0 2 4 3 1.
std::vector<WT_Logical_Point> stripOutline(const std::vector<WT_Logical_Point>& points) {
  std::vector<WT_Logical_Point> outline;
  outline.reserve(points.size());
  for (size_t i = 0; i < points.size(); i += 2) outline.push_back(points[i]);
  // The start is the highest odd index. Stepping down from 1 wraps the unsigned index to a huge
  // value, and the size test then ends the loop.
  for (size_t i = points.size() >= 2 ? ((points.size() - 2) | 1) : 0; i >= 1 && i < points.size(); i -= 2)
    outline.push_back(points[i]);
  return outline;
}

// Gives back an open hatch that is already in the target block, with its properties and pattern
// set but no loops; the caller adds those.
OdDbHatchPtr hatchForRendition(WT_File& file) {
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  importerOf(file).sink.addWithRendition(hatch.get(), file);
  hatch->assignAssociative(false);
  hatch->assignHatchStyle(0);
  applyW2dFillPattern(hatch.get(), file.rendition());
  file.rendition().m_fill_pattern_scale_used = true;
  return hatch;
}

// Each handler casts its object statically to the type it is registered for, so type and handler
// must be changed together.
void installFillActions(WT_File& file) {
  file.set_action(WT_Type::Polygon, onW2dPolygon);
  file.set_action(WT_Type::Contour_Set, onW2dContourSet);
  file.set_action(WT_Type::Polytriangle, onW2dPolytriangle);
  file.set_action(WT_Type::Filled_Ellipse, onW2dFilledEllipse);
  file.set_action(WT_Type::Gouraud_Polytriangle, onW2dGouraudPolytriangle);
  file.set_action(WT_Type::Gouraud_Polyline, onW2dGouraudPolyline);
}

}  // namespace TD_DWF_IMPORT
