// The W2D callbacks of the page readers: drawing a page into a reference's viewport, measuring it,
// and listing its units and layers. W2D points are integer page units; only an "INITIAL" named
// view maps them elsewhere.

#include <algorithm>
#include <cmath>
#include <vector>

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "dwf/import/DwfImporter.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "hatch/OdDbHatch.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/simplifier/OdGiGeometrySimplifier.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "platform/Turn.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"
#include "runtime/services/OdFont.h"

namespace {

// Turns the W2D objects of one page stream into geometry calls, or into a units index and layer
// records. runW2dStream keeps a DwfUPageState on its stack, hands it to the file as user data and
// lets the reader's installCallbacks fill it and register the actions; the callbacks get it back
// through this cast, so the user data has to be set before an object is read. Drawing callbacks
// ask applyDwfRendition first, then emit into state.geometry. Units and named views lead to a
// pushed model matrix and viewports to a pushed clip, both recorded in the state and popped after
// the last object. Measuring shares that matrix and clip handling, with an extents calculator as
// the geometry and no draw, traits or parameters.
DwfUPageState& stateOf(WT_File& file) { return *static_cast<DwfUPageState*>(file.user_data()); }

OdGePoint3d pointOf(const WT_Logical_Point& p) { return OdGePoint3d(double(p.m_x), double(p.m_y), 0.0); }

// Null without a draw or a context, or when the context's database is of another class. Linetypes
// are then not assigned and a text style's fonts are not loaded.
OdDbDatabase* databaseOf(const DwfUPageState& state) {
  OdGiContext* context = state.draw ? state.draw->drawContext() : nullptr;
  return context ? dynamic_cast<OdDbDatabase*>(context->drawingDatabase()) : nullptr;
}

// ---- attributes ---------------------------------------------------------------------------------

// Whether the current object is drawn; when it is, its colour, linetype and lineweight are set.
bool applyDwfRendition(WT_File& file) {
  // Besides setting the traits, this leaves the adjusted colour in state.drawColor, which
  // drawFilledLoops reads, so it has to run before any filled area is drawn.
  DwfUPageState& state = stateOf(file);
  const WT_Rendition& r = file.rendition();
  if (!r.m_visible) return false;
  const OdDbUnderlayDrawParams* params = state.drawParams;
  // Parameters without a layer list hide nothing. Otherwise the stream's layer number is matched
  // by name once and the index kept: layer 7 found as the third entry gives layerMap[7] = 2, and
  // later objects on layer 7 skip the search.
  if (params && !params->layers.empty()) {
    if (auto it = state.layerMap.find(r.m_layer_number); it != state.layerMap.end()) {
      // The kept index is checked again before use, because it is only as good as the list it was
      // found in.
      if (it->second >= params->layers.size()) throw OdError_InvalidIndex();
      if (params->layers[it->second].state() == 0) return false;
    } else {
      const OdString name(r.m_layer_name.c_str(), int(r.m_layer_name.size()));
      // A layer whose name is not in the list falls through this loop and is drawn. Nothing is
      // kept for it, so its next object searches again.
      for (OdUInt32 i = 0; i < params->layers.size(); ++i) {
        if (params->layers[i].name() != name) continue;
        // The index is stored before the state is tested, so a layer that is switched off is also
        // found directly the next time.
        state.layerMap[r.m_layer_number] = i;
        if (params->layers[i].state() == 0) return false;
        break;
      }
    }
  }
  OdGiSubEntityTraits* traits = state.traits;
  // Without traits the object still counts as drawn, but drawColor keeps its former value.
  if (!traits) return true;
  OdGiContext* context = state.draw ? state.draw->drawContext() : nullptr;
  // A null context means no known background: no swap of black and white is made, and a fade goes
  // towards 0.
  state.drawColor = dwfDrawColor(r.m_color, params ? *params : OdDbUnderlayDrawParams(), context != nullptr,
                                 context ? context->paletteBackgroundColor() : 0);
  // The top byte says that the value is a true colour and the low 24 bits carry red, green and
  // blue, so drawColor must have nothing in its top byte.
  traits->assignTrueColor(OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | state.drawColor));
  // The linetype map belongs to the page state, so linetypes looked up for one object serve the
  // later ones of the same stream and are forgotten with it.
  if (OdDbDatabase* database = databaseOf(state))
    traits->assignLinetype(TD_DWF_IMPORT::linetypeForW2dPattern(database, r, r.m_pattern_scale, state.linetypeMap,
                                                                TD_DWF_IMPORT::W2dLinetypeKey::kPatternNumber));
  traits->assignLineWeight(TD_DWF_IMPORT::nearestLineweight(double(r.m_line_weight)));
  return true;
}

// The width of the current object's lines in page units (the rendition's line weight).
double lineWidth(WT_File& file) { return double(file.rendition().m_line_weight); }

// The mode stays in the traits until it is set again, so code that emits areas sets it first
// rather than relying on the object before.
void fillMode(DwfUPageState& state, bool on) {
  if (state.traits) state.traits->assignFillMode(on ? kGiFillAlways : kGiFillNever);
}

// The view's deviation in page units: page units are mapped to the drawing's by the transforms
// pushed (the reference's placement, the page's initial view), and curves are sampled before that.
double pageDeviation(const DwfUPageState& state, OdUInt32 kind, const OdGePoint3d& point) {
  if (!state.draw || !state.geometry) return 0.0;
  const OdGeMatrix3d toDrawing = state.geometry->stackedModelMatrix();
  // The deviation is asked for in drawing coordinates, so the point goes through the stacked
  // matrix first and the answer is divided by the scale: a tolerance of 0.5 under a scale of 0.01
  // is 50 page units. A zero or non-finite scale leaves the answer undivided.
  const double deviation = state.draw->tessellationDeviation(kind, OdGeMatrix3d::transformPoint(toDrawing, point));
  const double scale = toDrawing.largestAxisScale();
  return scale > 0.0 && std::isfinite(scale) ? deviation / scale : deviation;
}

// ---- geometry -----------------------------------------------------------------------------------

// A line of some width as filled pieces: a band along each segment, a bevel at each corner and a
// round end at each end (a dot is a disc); a line that comes back to its start has a corner there
// and no ends.
void drawWideLine(DwfUPageState& state, const OdGePoint3d* points, size_t count, double width) {
  const double half = width / 2.0;
  const OdGeVector3d normal(0.0, 0.0, 1.0);
  std::vector<OdGePoint3d> kept;
  // Neighbouring equal points are merged because a segment without length has no direction to
  // offset. The doubled point that drawDot passes becomes a single one here and ends up as one
  // disc.
  for (size_t i = 0; i < count; ++i)
    if (kept.empty() || !kept.back().isEqualTo(points[i])) kept.push_back(points[i]);
  if (kept.empty()) return;
  // The pieces are areas whatever the objects before left the fill at.
  fillMode(state, true);
  // Gives the left-hand offset of a segment, half a width long. From (0,0) to (10,0) at width 4
  // the side is (0,2), and the band below becomes (0,2), (10,2), (10,-2), (0,-2).
  const auto sideOf = [half](const OdGePoint3d& a, const OdGePoint3d& b, OdGeVector3d& side) {
    const OdGeVector3d along = b - a;
    const double length = along.length();
    // Written as a negated comparison so that a NaN length is refused along with zero.
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    side = OdGeVector3d(-along.y, along.x, 0.0) * (half / length);
    return true;
  };
  // A closed line needs at least four kept points, as in A, B, C, A. The three points A, B, A are
  // a line that runs back on itself and gets round ends.
  const bool closed = kept.size() > 3 && kept.front().isEqualTo(kept.back());
  OdGeVector3d previous;
  // For a closed line the side of the last segment is taken in advance, so the corner at the start
  // point is bevelled when the first segment is drawn.
  bool turning = closed && sideOf(kept[kept.size() - 2], kept.back(), previous);
  for (size_t i = 1; i < kept.size(); ++i) {
    const OdGePoint3d& a = kept[i - 1];
    const OdGePoint3d& b = kept[i];
    OdGeVector3d side;
    if (!sideOf(a, b, side)) continue;
    const OdGePoint3d band[4] = {a + side, b + side, b - side, a - side};
    state.geometry->drawPolygonPoints(4, band);
    // Both triangles are drawn so that the direction of the turn need not be known: one fills the
    // gap and the other falls where the bands already lie. Going right and then up at (10,0) with
    // width 4, previous is (0,2) and side is (-2,0), and the gap is filled by (10,0), (10,-2),
    // (12,0).
    if (turning) {
      const OdGePoint3d outer[3] = {a, a + previous, a + side};
      const OdGePoint3d inner[3] = {a, a - previous, a - side};
      state.geometry->drawPolygonPoints(3, outer);
      state.geometry->drawPolygonPoints(3, inner);
    }
    previous = side;
    turning = true;
  }
  if (closed) return;
  state.geometry->drawCircleByCenter(kept.front(), half, normal);
  // A single kept point already has its disc from the line above; a second one would draw the same
  // area twice.
  if (kept.size() > 1) state.geometry->drawCircleByCenter(kept.back(), half, normal);
}

// Lines of no width are plain polylines; wider ones are outlined.
void drawDwfPolyline(DwfUPageState& state, const OdGePoint3d* points, size_t count, double width) {
  if (count == 0) return;
  // The sign of the width is ignored. The wide branch leaves the fill mode on, while the thin one
  // does not touch it.
  if (std::fabs(width) > 1e-10)
    drawWideLine(state, points, count, std::fabs(width));
  else
    state.geometry->drawPolylinePoints(OdInt32(count), points, nullptr, -1);
}

// The point is given twice so that both branches can show it: without width it is a polyline of
// two equal points, with width a disc of that diameter.
void drawDot(DwfUPageState& state, const OdGePoint3d& p, double width) {
  const OdGePoint3d two[2] = {p, p};
  drawDwfPolyline(state, two, 2, width);
}

WT_Result onPolyline(WT_Object& object, WT_File& file) {
  const auto& set = static_cast<const WT_Point_Set&>(object);
  // Empty sets leave before the rendition is applied, so at least one point is kept further down.
  if (set.m_points.empty() || !applyDwfRendition(file)) return WT_Result::Success;
  DwfUPageState& state = stateOf(file);
  std::vector<OdGePoint3d> kept;
  kept.reserve(set.m_points.size());
  for (const WT_Logical_Point& p : set.m_points) {
    const OdGePoint3d q = pointOf(p);
    if (kept.empty() || !kept.back().isEqualTo(q)) kept.push_back(q);
  }
  // Points that all coincide, such as (5,5), (5,5), (5,5), shrink to one, which goes out as a dot
  // instead of a polyline of a single point.
  if (kept.size() == 1) {
    drawDot(state, kept.front(), lineWidth(file));
  } else {
    fillMode(state, true);
    drawDwfPolyline(state, kept.data(), kept.size(), lineWidth(file));
  }
  return WT_Result::Success;
}

// The rendition is applied once for the whole set, since it cannot change between the points of
// one object. Each marker is a dot as wide as the line weight.
WT_Result onPolymarker(WT_Object& object, WT_File& file) {
  if (!applyDwfRendition(file)) return WT_Result::Success;
  for (const WT_Logical_Point& p : static_cast<const WT_Point_Set&>(object).m_points)
    drawDot(stateOf(file), pointOf(p), lineWidth(file));
  return WT_Result::Success;
}

WT_Result onPolytriangle(WT_Object& object, WT_File& file) {
  const auto& set = static_cast<const WT_Point_Set&>(object);
  // Fewer than three points enclose nothing and are left out before any trait is set.
  if (set.m_points.size() < 3 || !applyDwfRendition(file)) return WT_Result::Success;
  std::vector<OdGePoint3d> outline;
  // The whole strip is drawn as one polygon of the points stripOutline returns, not triangle by
  // triangle.
  for (const WT_Logical_Point& p : TD_DWF_IMPORT::stripOutline(set.m_points)) outline.push_back(pointOf(p));
  DwfUPageState& state = stateOf(file);
  fillMode(state, true);
  state.geometry->drawPolygonPoints(OdInt32(outline.size()), outline.data());
  return WT_Result::Success;
}

// A world drawing over the page's geometry, through which a hatch draws its fill.
class WorldDrawForHatch : public OdGiWorldDraw, public OdGiWorldGeometry {
 public:
  // Only a reference to the page state is held, so the adaptor must not outlive the callback that
  // made it; drawFilledLoops keeps it on the stack for one call.
  explicit WorldDrawForHatch(DwfUPageState& state) : m_state(state) {}
  // Reference counting does nothing because the object is a local variable: a release that deleted
  // it would free stack memory.
  void addReference() override {}
  void releaseReference() override {}
  // Questions about the drawing go to the page's draw object. Where that is missing, the answers
  // are neutral: kind 0, no abort, deviation 0 and no context.
  OdInt32 regenerationKind() const override { return m_state.draw ? m_state.draw->regenerationKind() : 0; }
  bool isAbortRequested() const override { return m_state.draw && m_state.draw->isAbortRequested(); }
  OdGiSubEntityTraits* entityTraits() const override { return m_state.traits; }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_state.draw ? m_state.draw->tessellationDeviation(kind, point) : 0.0;
  }
  OdGiContext* drawContext() const override { return m_state.draw ? m_state.draw->drawContext() : nullptr; }
  // The adaptor is its own geometry. The cast is needed because this method is const while the
  // drawing calls are not.
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<WorldDrawForHatch*>(this); }

  // The geometry calls go on unchanged to the page's geometry, so a hatch is drawn under the
  // matrices and the clip already pushed for the page.
  OdGeMatrix3d stackedModelMatrix() const override { return g().stackedModelMatrix(); }
  OdGeMatrix3d stackedInverseModelMatrix() const override { return g().stackedInverseModelMatrix(); }
  void stackMatrix(const OdGeMatrix3d& m) override { g().stackMatrix(m); }
  void stackMatrixFromNormal(const OdGeVector3d& n) override { g().stackMatrixFromNormal(n); }
  void unstackMatrix() override { g().unstackMatrix(); }
  void drawCircleBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c) override {
    g().drawCircleBy3Points(a, b, c);
  }
  void drawCircleByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n) override {
    g().drawCircleByCenter(c, r, n);
  }
  void drawArcBy3Points(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& c, OdInt32 k) override {
    g().drawArcBy3Points(a, b, c, k);
  }
  void drawArcByCenter(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d& s, double sweep,
                       OdInt32 k) override {
    g().drawArcByCenter(c, r, n, s, sweep, k);
  }
  void drawPolylinePoints(OdInt32 n, const OdGePoint3d* p, const OdGeVector3d* normal, OdInt32 marker) override {
    g().drawPolylinePoints(n, p, normal, marker);
  }
  void drawPolygonPoints(OdInt32 n, const OdGePoint3d* p) override { g().drawPolygonPoints(n, p); }
  void drawLwPolyline(const OdGiPolyline& p, OdUInt32 from, OdUInt32 count) override {
    g().drawLwPolyline(p, from, count);
  }
  void drawMeshGrid(OdInt32 rows, OdInt32 columns, const OdGePoint3d* v, const OdGiEdgeData* e, const OdGiFaceData* f,
                    const OdGiVertexData* d) override {
    g().drawMeshGrid(rows, columns, v, e, f, d);
  }
  void drawShellFaces(OdInt32 n, const OdGePoint3d* v, OdInt32 size, const OdInt32* faces, const OdGiEdgeData* e,
                      const OdGiFaceData* f, const OdGiVertexData* d) override {
    g().drawShellFaces(n, v, size, faces, e, f, d);
  }
  void drawTextStyled(const OdGePoint3d& p, const OdGeVector3d& n, const OdGeVector3d& d, const OdChar* t, OdInt32 l,
                      bool raw, const OdGiTextStyle* s) override {
    g().drawTextStyled(p, n, d, t, l, raw, s);
  }
  void drawEllipticalArc(const OdGeEllipArc3d& arc, const OdGePoint3d* ends, OdInt32 kind) override {
    g().drawEllipticalArc(arc, ends, kind);
  }
  void drawNurbsCurve(const OdGeNurbCurve3d& curve) override { g().drawNurbsCurve(curve); }
  void stackClipOutline(const OdGiClipBoundary& b) override { g().stackClipOutline(b); }
  void unstackClipOutline() override { g().unstackClipOutline(); }

 private:
  // There is no test for null here: the page state must have its geometry set before a hatch draws
  // through the adaptor.
  OdGiGeometry& g() const { return *m_state.geometry; }
  DwfUPageState& m_state;
};

// The points of a loop without any point that repeats an earlier one.
OdGeFlatPointArray loopPoints(const WT_Logical_Point* points, size_t count) {
  OdGeFlatPointArray loop;
  for (size_t i = 0; i < count; ++i) {
    const OdGeFlatPoint p(double(points[i].m_x), double(points[i].m_y));
    // Each point is compared with all those kept, not just the last, so a closing point goes too:
    // (0,0), (10,0), (10,10), (0,0) leaves three points. The work grows with the square of the
    // count.
    bool seen = false;
    for (const OdGeFlatPoint& q : loop) seen = seen || q.isEqualTo(p);
    if (!seen) loop.append(p);
  }
  return loop;
}

// A filled area of one or more loops, drawn as a hatch of the rendition's fill pattern.
void drawFilledLoops(WT_File& file, const std::vector<std::pair<const WT_Logical_Point*, size_t>>& loops) {
  DwfUPageState& state = stateOf(file);
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  // The defaults come first, because the colour, style and pattern set below have to replace what
  // they put in.
  hatch->applyDatabaseDefaults(databaseOf(state));
  // The hatch draws in its own colour: that of the page.
  OdCmColor color;
  // drawColor has red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts to a byte
  // cut off the higher channels.
  color.setTrueColorRgb(OdUInt8(state.drawColor >> 16), OdUInt8(state.drawColor >> 8), OdUInt8(state.drawColor));
  hatch->setColorFrom(color);
  hatch->assignAssociative(false);
  hatch->assignHatchStyle(0);
  TD_DWF_IMPORT::applyW2dFillPattern(hatch.get(), file.rendition());
  bool any = false;
  for (const auto& [points, count] : loops) {
    OdGeFlatPointArray loop = loopPoints(points, count);
    // A loop left with two points or fewer has no area and is skipped, while the other loops of
    // the same object are still filled.
    if (loop.size() <= 2) continue;
    hatch->addPolylineLoop(OdDbHatch::kPolyline, loop, OdGeDoubleArray());
    any = true;
  }
  // With no usable loop the hatch is not asked to draw at all.
  if (!any) return;
  WorldDrawForHatch adaptor(state);
  hatch->produceWorldGeometry(&adaptor);
}

// The count of points chooses the form: one is a dot and two are a line, both at the rendition's
// line weight, and three or more are an area in its fill pattern.
WT_Result onPolygon(WT_Object& object, WT_File& file) {
  const auto& set = static_cast<const WT_Point_Set&>(object);
  if (!applyDwfRendition(file)) return WT_Result::Success;
  DwfUPageState& state = stateOf(file);
  if (set.m_points.empty()) return WT_Result::Success;
  if (set.m_points.size() == 1) {
    drawDot(state, pointOf(set.m_points[0]), lineWidth(file));
  } else if (set.m_points.size() == 2) {
    const OdGePoint3d two[2] = {pointOf(set.m_points[0]), pointOf(set.m_points[1])};
    drawDwfPolyline(state, two, 2, lineWidth(file));
  } else {
    drawFilledLoops(file, {{set.m_points.data(), set.m_points.size()}});
  }
  return WT_Result::Success;
}

WT_Result onContourSet(WT_Object& object, WT_File& file) {
  const auto& set = static_cast<const WT_Contour_Set&>(object);
  if (!applyDwfRendition(file)) return WT_Result::Success;
  std::vector<std::pair<const WT_Logical_Point*, size_t>> loops;
  size_t at = 0;
  // The counts cut the flat point list into loops. The first count that is not positive or exceeds
  // the points left ends the cutting, and the loops before it are still drawn: counts 4, 3, 5 over
  // 8 points give two loops, since only one point is left for the third.
  for (OdInt32 count : set.m_counts) {
    // at never passes the size of the list, so the unsigned subtraction cannot wrap.
    if (count <= 0 || size_t(count) > set.m_points.size() - at) break;
    loops.emplace_back(set.m_points.data() + at, size_t(count));
    at += size_t(count);
  }
  // All contours go into one hatch, so that loops lying inside others are resolved together rather
  // than painted over each other.
  drawFilledLoops(file, loops);
  return WT_Result::Success;
}

WT_Result onEllipse(WT_Object& object, WT_File& file) {
  const auto& e = static_cast<const WT_Ellipse&>(object);
  if (!applyDwfRendition(file)) return WT_Result::Success;
  DwfUPageState& state = stateOf(file);
  const OdGePoint3d centre = pointOf(e.m_position);
  double a = e.m_major, b = e.m_minor;
  // This case has to leave early: the sampling of a wide outline below divides by the major
  // radius.
  if (a == 0.0) {
    drawDot(state, centre, lineWidth(file));
    return WT_Result::Success;
  }
  // Angles in the stream are in 65536ths of a turn, so 16384 is a quarter turn. This one is
  // computed in single precision and then widened.
  double theta = double(float(e.m_rotation) * float(kTurn) / 65536.0f);
  // An ellipse without a minor radius is the line through its centre along the major axis. Its end
  // offsets are cut to whole page units: a radius of 5 at an eighth of a turn gives 3, not 3.53.
  if (b == 0.0) {
    const double dx = std::trunc(a * std::cos(theta)), dy = std::trunc(a * std::sin(theta));
    const OdGePoint3d two[2] = {OdGePoint3d(centre.x - dx, centre.y - dy, 0.0),
                                OdGePoint3d(centre.x + dx, centre.y + dy, 0.0)};
    drawDwfPolyline(state, two, 2, lineWidth(file));
    return WT_Result::Success;
  }
  // Equal start and end angles stand for the whole ellipse; otherwise they are converted like the
  // rotation, so 0 and 32768 give a half.
  double start = 0.0, end = kTurn;
  if (e.m_start != e.m_end) {
    start = e.m_start * kTurn / 65536.0;
    end = e.m_end * kTurn / 65536.0;
  }
  // The arc is built with its longer radius as the major one. Swapping the radii turns the axes by
  // a quarter, and the parameters go back by a quarter so that the same points are traced: with
  // radii 2 and 5 and no rotation, (0,5) was reached at a quarter turn and is now reached at 0.
  if (std::fabs(b) > std::fabs(a)) {
    std::swap(a, b);
    theta += kTurn / 4.0;
    start -= kTurn / 4.0;
    end -= kTurn / 4.0;
  }
  const OdGeVector3d major(std::cos(theta), std::sin(theta), 0.0);
  // Crossing the Z axis with the major axis puts the minor axis a quarter turn counterclockwise
  // from it, so the parameter runs counterclockwise.
  const OdGeVector3d minor = OdGeVector3d(0.0, 0.0, 1.0).crossProduct(major);
  const OdGeEllipArc3d arc(centre, major, minor, a, b, start, end);
  if (object.object_type() == WT_Type::Filled_Ellipse) {
    // Its area (a filled ellipse is always whole), then its line.
    fillMode(state, true);
    state.geometry->drawEllipticalArc(arc, nullptr, 2);
    // The fill goes off again so that the thin outline that follows is a line and not a second
    // area.
    fillMode(state, false);
  }
  const double width = lineWidth(file);
  if (std::fabs(width) <= 1e-10) {
    state.geometry->drawEllipticalArc(arc, nullptr, 0);
    return WT_Result::Success;
  }
  // A wide outline: the arc sampled within the view's deviation (a 64th of a turn at most), outlined.
  const double deviation = state.draw ? state.draw->tessellationDeviation(0, centre) : 0.0;
  double step = kTurn / 64.0;
  // A chord over an angle s leaves an arc of radius a by a(1 - cos(s/2)), which is solved for s
  // here. With a = 100 and a deviation of 0.01 the step is about 0.0283, or 223 pieces for a whole
  // turn. The test against a keeps the argument of acos in range.
  if (deviation > 0.0 && deviation < a) step = std::min(step, 2.0 * std::acos(1.0 - deviation / a));
  const double sweep = end - start;
  // The smallest step and the clamp bound the work however fine the deviation is: a whole turn at
  // a step of 0.001 would take 6284 pieces and is held to 4096. The absolute value also allows for
  // an end before the start.
  const int pieces = int(std::clamp(std::ceil(std::fabs(sweep) / std::max(step, 1e-3)), 1.0, 4096.0));
  std::vector<OdGePoint3d> points;
  points.reserve(size_t(pieces) + 1);
  // One point more than there are pieces, so both ends are included. On a whole ellipse the last
  // point comes back to the first, up to rounding, and drawWideLine can then treat the line as
  // closed and leave out the round ends.
  for (int i = 0; i <= pieces; ++i) {
    const double t = start + sweep * i / pieces;
    points.push_back(centre + major * (a * std::cos(t)) + minor * (b * std::sin(t)));
  }
  fillMode(state, true);
  drawDwfPolyline(state, points.data(), points.size(), width);
  return WT_Result::Success;
}

// A text broken into the page's geometry: its strokes are the page's lines (as wide as the
// rendition's line weight), the outlines of its glyphs filled areas.
class TextContourExplode : public OdGiGeometrySimplifier {
 public:
  // The deviation source is attached in the body, when the member it points to has been built. It
  // makes curved strokes be sampled to a tolerance in page units.
  TextContourExplode(DwfUPageState& state, double width) : m_deviation(state), m_state(state), m_width(width) {
    attachDeviationSource(&m_deviation);
  }
  // The text is handed to the context with this object as the receiver, and the pieces come back
  // through the methods below. Without a context the text is dropped.
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override {
    if (OdGiContext* context = m_state.draw ? m_state.draw->drawContext() : nullptr)
      context->drawTextRun(this, position, direction, upVector, characters, count, raw, style, extrusion);
  }
  void emitPolylinePoints(OdInt32 count, const OdGePoint3d* points) override {
    if (count > 0 && points) drawDwfPolyline(m_state, points, size_t(count), m_width);
  }
  void emitPolygonPoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*) override {
    // Two points or fewer have no area, so they are drawn as a stroke at the text's line width.
    if (count <= 2) {
      emitPolylinePoints(count, points);
      return;
    }
    fillMode(m_state, true);
    m_state.geometry->drawPolygonPoints(count, points);
  }
  // A glyph's outline with its holes goes on whole, filled.
  void receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize, const OdInt32* faceList,
                    const OdGiEdgeData* edges, const OdGiFaceData* faces, const OdGiVertexData* vertexData) override {
    // An empty shell is dropped here, before the fill mode is changed.
    if (vertexCount <= 0 || !vertices || faceListSize <= 0 || !faceList) return;
    fillMode(m_state, true);
    m_state.geometry->drawShellFaces(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
  }

 private:
  struct Deviation : OdGiDeviation {
    explicit Deviation(const DwfUPageState& state) : state(state) {}
    double toleranceFor(OdUInt32 kind, const OdGePoint3d& point) const override {
      // The tolerance is worked out at each request, so it follows the matrix stacked at that
      // moment.
      return pageDeviation(state, kind, point);
    }
    const DwfUPageState& state;
  };
  Deviation m_deviation;
  DwfUPageState& m_state;
  double m_width;
};

WT_Result onText(WT_Object& object, WT_File& file) {
  const auto& text = static_cast<const WT_Text&>(object);
  if (text.m_string.empty() || !applyDwfRendition(file)) return WT_Result::Success;
  DwfUPageState& state = stateOf(file);
  const WT_Font& font = file.rendition().m_font;
  const double rotation = font.m_rotation * kTurn / 65536.0;
  const OdGeVector3d direction(std::cos(rotation), std::sin(rotation), 0.0);
  const OdGeVector3d normal(0.0, 0.0, 1.0);
  const OdString fontName(font.m_name.c_str(), int(font.m_name.size()));
  OdGiTextStyle style;
  // A width scale of 1024 is the factor 1.0, so 512 halves the width, and the slant is in 65536ths
  // of a turn. The height is settled further down, since it depends on the font that gets loaded.
  style.assignAll(fontName, OdString(), 100.0, font.m_width_scale / 1024.0, font.m_oblique * kTurn / 65536.0, 1.0,
                  (font.m_flags & 2) != 0, (font.m_flags & 4) != 0, (font.m_flags & 1) != 0, (font.m_flags & 0x10) != 0,
                  (font.m_flags & 8) != 0);
  style.assignTrueTypeDescriptor(fontName, font.m_bold != 0, font.m_italic != 0, font.m_charset,
                                 font.m_pitch | font.m_family);
  // The fonts have to be loaded before style.font() is asked for below, as the height conversion
  // and the choice of path both use the font.
  if (OdDbDatabase* database = databaseOf(state)) style.loadFonts(database);
  // The W2D height is the cell height; the style wants the height of capitals.
  double height = double(font.m_height);
  // The cell height without its interior leading is scaled to the ascent. With a full height of
  // 1200, a leading of 200 and an ascent of 700, a W2D height of 50 becomes 50 * 700 / 1000 = 35.
  // Without a font, or with metrics that would divide by zero, the W2D height is used as it is.
  if (OdFont* loaded = style.font(); loaded && loaded->fullHeight() - loaded->interiorLeading() > 0.0)
    height = height * loaded->ascentHeight() / (loaded->fullHeight() - loaded->interiorLeading());
  style.assignTextHeight(height);
  // Filled TrueType glyphs without decoration lines go to the device as the text: it draws them as
  // their outlines would be drawn, in a seventh of the time (its clip takes a text whole, outlines
  // one by one).
  const OdGiContext* context = state.draw ? state.draw->drawContext() : nullptr;
  // Each condition guards the direct path: no underline or overline flag, a loaded font that is
  // not a shape font, and a context that fills TrueType and does not reduce texts to quick ones.
  // Any other text is broken into strokes and areas below.
  if ((font.m_flags & 0x18) == 0 && style.font() && !style.isShapeFont() && context && context->trueTypeFillSetting() &&
      !context->quickTextSetting()) {
    const OdString string(text.m_string.c_str(), int(text.m_string.size()));
    state.geometry->drawTextStyled(pointOf(text.m_position), normal, direction, string.c_str(), string.getLength(),
                                   false, &style);
    return WT_Result::Success;
  }
  OdGeVector3d u, v;
  // The vectors carry the style's height, width factor, slant and mirroring, so they are computed
  // before the style goes through makeGlyphStyle.
  OdGiBaseVectorizer::textBasisVectors(normal, direction, style.textHeight(), style.widthFactor(), style.slantAngle(),
                                       style.isBackwards(), style.isUpsideDown(), u, v);
  OdGiBaseVectorizer::makeGlyphStyle(style);
  // The string's own format codes are read, so the style's underline and overline, which only a raw
  // string takes, open it as codes.
  OdString string;
  // With both flags set the text "Plan" is passed on as "%%u%%oPlan".
  if (font.m_flags & 8) string += OD_T("%%u");
  if (font.m_flags & 0x10) string += OD_T("%%o");
  string += OdString(text.m_string.c_str(), int(text.m_string.size()));
  TextContourExplode explode(state, lineWidth(file));
  explode.receiveText(pointOf(text.m_position), u, v, string.c_str(), string.getLength(), false, &style, nullptr);
  return WT_Result::Success;
}

WT_Result onImage(WT_Object& object, WT_File& file) {
  const auto& image = static_cast<const WT_Image&>(object);
  if (object.object_type() == WT_Type::Image && file.rendition().m_block_ref_format == 338) return WT_Result::Success;
  // An image without columns or rows has nothing to show, and the pixel size below divides by
  // both.
  if (!applyDwfRendition(file) || image.m_columns == 0 || image.m_rows == 0) return WT_Result::Success;
  DwfUPageState& state = stateOf(file);
  // Rasters are drawn through the viewport interface; a geometry that does not offer it gets no
  // picture, and the page goes on.
  auto* viewportGeometry = dynamic_cast<OdGiViewportGeometry*>(state.geometry);
  if (!viewportGeometry) return WT_Result::Success;
  OdGiRasterImagePtr raster = loadDwfUnderlayRaster(image);
  if (raster.isNull()) return WT_Result::Success;
  const OdGePoint3d origin = pointOf(image.m_min);
  // The vectors span one pixel, not the whole image: a box 200 units wide with 100 columns gives u
  // = (2,0,0). The maximum is widened to double before the subtraction, so far-apart integer
  // corners do not overflow.
  const OdGeVector3d u((double(image.m_max.m_x) - image.m_min.m_x) / image.m_columns, 0.0, 0.0);
  const OdGeVector3d v(0.0, (double(image.m_max.m_y) - image.m_min.m_y) / image.m_rows, 0.0);
  // The boundary is in pixels, from one corner of the image to the other, so the whole picture is
  // shown.
  const OdGeFlatPoint boundary[2] = {OdGeFlatPoint(0.0, 0.0), OdGeFlatPoint(image.m_columns, image.m_rows)};
  try {
    viewportGeometry->drawRasterInDeviceCoords(origin, u, v, raster.get(), 2, boundary, false, 50.0, 50.0, 0.0);
  } catch (const OdError&) {
    // A picture that cannot be drawn is left out; memory that ran out fails the drawing.
    odRethrowIfOutOfMemory();
  }
  return WT_Result::Success;
}

// ---- coordinate systems and clips -----------------------------------------------------------------

WT_Result onUnits(WT_Object& object, WT_File& file) {
  // The object is processed first so that the file's own state is updated as it would be without
  // this action.
  object.process(file);
  const auto& units = static_cast<const WT_Units&>(object);
  OdGeMatrix3d m;
  // The stream keeps the translation in elements 12 to 14, while the matrix here has it in the
  // last column, so the elements are transposed: element 12 goes to m(0,3).
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m(r, c) = units.m_transform[c * 4 + r];
  OdGeMatrix3d inverse;
  // The inverse is only remembered here; it reaches the geometry when an "INITIAL" view follows. A
  // matrix that cannot be inverted counts as the identity.
  stateOf(file).pageTransform = m.invertInto(inverse, 1e-300) ? inverse : OdGeMatrix3d();
  return WT_Result::Success;
}

WT_Result onNamedView(WT_Object& object, WT_File& file) {
  object.process(file);
  const auto& view = static_cast<const WT_View&>(object);
  if (view.m_name != u"INITIAL") return WT_Result::Success;
  DwfUPageState& state = stateOf(file);
  // Three corners are enough to follow the view through the transform: the minimum corner, the one
  // above it and the one to its right. The edges between them show how the axes were turned.
  OdGePoint3d c0(view.m_view.m_min.m_x, view.m_view.m_min.m_y, 0.0),
      c1(view.m_view.m_min.m_x, view.m_view.m_max.m_y, 0.0), c3(view.m_view.m_max.m_x, view.m_view.m_min.m_y, 0.0);
  c0.transformBy(state.pageTransform);
  c1.transformBy(state.pageTransform);
  c3.transformBy(state.pageTransform);
  const OdGeVector3d along = c3 - c0, up = c1 - c0;
  // A view without width or height has no directions to normalise, and the matrix already stacked
  // stays in force.
  if (along.length() == 0.0 || up.length() == 0.0) return WT_Result::Success;
  OdGeMatrix3d axes, inverse;
  // The axes are unit vectors along the transformed edges, so their inverse takes out the turn but
  // leaves the scale. If the page transform turns by a quarter and doubles, model only doubles.
  axes.setFromAxes(OdGePoint3d(), along.normal(), up.normal(), along.crossProduct(up));
  if (!axes.invertInto(inverse, 1e-300)) return WT_Result::Success;
  const OdGeMatrix3d model = inverse * state.pageTransform;
  // The units transform is used up by this view: a later "INITIAL" view starts from the identity
  // unless another units object comes in between.
  state.pageTransform = OdGeMatrix3d();
  // A second "INITIAL" view replaces the first rather than stacking on it.
  if (state.transformsPushed > 0) {
    state.geometry->unstackMatrix();
    --state.transformsPushed;
  }
  state.geometry->stackMatrix(model);
  ++state.transformsPushed;
  return WT_Result::Success;
}

// The flag lets this be called at any time, with or without a clip, and keeps the pops equal to
// the pushes. At most one clip is stacked.
void popClip(DwfUPageState& state) {
  if (!state.clipPushed) return;
  state.geometry->unstackClipOutline();
  state.clipPushed = false;
}

// The viewport's first contour as a clip; with outline, the contour is drawn too (measuring).
void viewportClip(WT_Object& object, WT_File& file, bool outline) {
  object.process(file);
  const auto& viewport = static_cast<const WT_Viewport&>(object);
  DwfUPageState& state = stateOf(file);
  // The former clip goes before the new viewport is examined, so a viewport without a usable
  // contour leaves the page unclipped.
  popClip(state);
  if (!viewport.m_has_contour || viewport.m_contour.m_counts.empty()) return;
  const OdInt32 first = viewport.m_contour.m_counts.front();
  // The count comes from the stream, so it is held against the points present before any of them
  // is read.
  if (first <= 0 || size_t(first) > viewport.m_contour.m_points.size()) return;
  size_t count = size_t(first);
  const WT_Logical_Point* points = viewport.m_contour.m_points.data();
  // In measuring, a last point that repeats the first is dropped. At least two points remain.
  if (outline && count > 2 && points[count - 1] == points[0]) --count;
  OdGiClipBoundary boundary;
  boundary.normal = OdGeVector3d(0.0, 0.0, 1.0);
  boundary.frontClipDistance = boundary.backClipDistance = 0.0;
  boundary.drawBoundary = outline;
  std::vector<OdGePoint3d> line;
  for (size_t i = 0; i < count; ++i) {
    boundary.points.append(OdGeFlatPoint(points[i].m_x, points[i].m_y));
    line.push_back(pointOf(points[i]));
  }
  // In measuring, the contour is drawn before the clip is pushed, so it counts in full towards the
  // extents. In drawing, the rendition decides instead, and an invisible viewport sets no clip.
  if (outline) {
    state.geometry->drawPolylinePoints(OdInt32(line.size()), line.data(), nullptr, -1);
  } else if (!applyDwfRendition(file)) {
    return;
  }
  state.geometry->stackClipOutline(boundary);
  state.clipPushed = true;
}

WT_Result onViewport(WT_Object& object, WT_File& file) {
  viewportClip(object, file, false);
  return WT_Result::Success;
}

// Registered for the kinds that the underlay leaves out, in place of the file's own action for
// them.
WT_Result drawNothing(WT_Object&, WT_File&) { return WT_Result::Success; }

// ---- measuring --------------------------------------------------------------------------------

WT_Result boundsOnly(WT_Object& object, WT_File& file) {
  // The object's box goes to the calculator as its diagonal, whose extents are those of the box as
  // long as the stacked matrix does not turn it. Invisible objects, and those that can give no
  // bounds, add nothing.
  WT_Logical_Box box;
  if (!file.rendition().m_visible || !object.bounds(box)) return WT_Result::Success;
  const OdGePoint3d two[2] = {pointOf(box.m_min), pointOf(box.m_max)};
  stateOf(file).geometry->drawPolylinePoints(2, two, nullptr, -1);
  return WT_Result::Success;
}

WT_Result boundingSquare(WT_Object& object, WT_File& file) {
  const auto& e = static_cast<const WT_Ellipse&>(object);
  // The larger radius in every direction covers the ellipse at any rotation, and any arc of it,
  // without trigonometry. Radii 5 and 2 at (10,10) give the square from (5,5) to (15,15), which
  // may be larger than the curve.
  const double r = std::max(std::fabs(double(e.m_major)), std::fabs(double(e.m_minor)));
  const OdGePoint3d c = pointOf(e.m_position);
  const OdGePoint3d two[2] = {OdGePoint3d(c.x - r, c.y - r, 0.0), OdGePoint3d(c.x + r, c.y + r, 0.0)};
  stateOf(file).geometry->drawPolylinePoints(2, two, nullptr, -1);
  return WT_Result::Success;
}

WT_Result viewportOutline(WT_Object& object, WT_File& file) {
  viewportClip(object, file, true);
  return WT_Result::Success;
}

// ---- units and layers -------------------------------------------------------------------------

WT_Result onUnitsName(WT_Object& object, WT_File& file) {
  // The name is read after the object has been processed. If a stream holds several units objects,
  // the last one decides the index.
  object.process(file);
  if (OdInt32* target = stateOf(file).unitIndexTarget)
    *target = dwfUnitIndex(static_cast<const WT_Units&>(object).m_name);
  return WT_Result::Success;
}

// A layer's state is its own visibility, not that of the objects drawn when it came: a layer
// first named while drawing is switched off is a layer that is on.
WT_Result onLayer(WT_Object& object, WT_File& file) {
  object.process(file);
  const auto& layer = static_cast<const WT_Layer&>(object);
  OdArray<OdDbUnderlayLayerEntry>* records = stateOf(file).layerRecords;
  // A layer object without a name cannot be listed, since entries are told apart by name.
  if (!records || layer.m_name.empty()) return WT_Result::Success;
  const OdString name(layer.m_name.c_str(), int(layer.m_name.size()));
  // The first object of a name fixes its entry: later ones change neither its state nor its place,
  // so the list keeps the order of first appearance.
  for (const OdDbUnderlayLayerEntry& entry : *records)
    if (entry.name() == name) return WT_Result::Success;
  OdDbUnderlayLayerEntry entry;
  entry.setName(name);
  entry.setState(layer.m_visibility ? 1 : 0);
  records->append(entry);
  return WT_Result::Success;
}

}  // namespace

// ---- the readers ------------------------------------------------------------------------------

OdResult DwfUGeomCallbacks::runW2dStream(DWFCore::DWFInputStream& stream) {
  WT_File file;
  file.set_file_mode(WT_File::File_Read);
  TD_DWF_IMPORT::attachW2dInput(file, &stream);
  DwfUPageState state;
  file.set_user_data(&state);
  // Texts that come before the stream names a font are set in this one.
  file.rendition().m_font.m_name = u"Arial";
  WT_Result result = file.open();
  if (result == WT_Result::Success) {
    // The actions are set after the header has been read. If opening fails, state.geometry stays
    // null, so the clean-up below has nothing to pop and the page is simply empty.
    installCallbacks(file, state);
    // Each object takes bytes of a stream of bounded size, so this ends.
    while ((result = file.get_next_object()) == WT_Result::Success) {
    }
  }
  // The file is closed while the state its user data points to still exists.
  file.close();
  // Whatever the stream left pushed is popped while the drawing is still there.
  if (state.geometry) {
    popClip(state);
    for (; state.transformsPushed > 0; --state.transformsPushed) state.geometry->unstackMatrix();
  }
  // A page read in part for want of memory fails the drawing rather than showing a part of it.
  return result == WT_Result::Out_Of_Memory_Error ? eOutOfMemory : eOk;
}

// The state only borrows the reader's array, so the layers found are still there when the stream
// and its state are gone.
void DwfULayers::installCallbacks(WT_File& file, DwfUPageState& state) {
  state.layerRecords = &records;
  file.set_action(WT_Type::Layer, onLayer);
}

// A stream without a units object leaves unitIndex at its initial 0, the same answer as for a name
// that is not known.
void DwfUUnits::installCallbacks(WT_File& file, DwfUPageState& state) {
  state.unitIndexTarget = &unitIndex;
  file.set_action(WT_Type::Units, onUnitsName);
}

// The pointers are borrowed from the caller and must outlive the reading. Kinds not named here,
// such as layer objects, are left to the file's own handling.
void DwfU2dGeomDraw::installCallbacks(WT_File& file, DwfUPageState& state) {
  state.draw = m_draw;
  state.geometry = m_geometry;
  state.traits = m_traits;
  state.drawParams = m_params;
  file.set_action(WT_Type::Background, drawNothing);
  file.set_action(WT_Type::Contour_Set, onContourSet);
  file.set_action(WT_Type::Filled_Ellipse, onEllipse);
  file.set_action(WT_Type::Outline_Ellipse, onEllipse);
  file.set_action(WT_Type::Gouraud_Polyline, drawNothing);
  file.set_action(WT_Type::Gouraud_Polytriangle, drawNothing);
  file.set_action(WT_Type::Image, onImage);
  file.set_action(WT_Type::PNG_Group4_Image, onImage);
  file.set_action(WT_Type::Named_View, onNamedView);
  file.set_action(WT_Type::Polygon, onPolygon);
  file.set_action(WT_Type::Polyline, onPolyline);
  file.set_action(WT_Type::Polymarker, onPolymarker);
  file.set_action(WT_Type::Polytriangle, onPolytriangle);
  file.set_action(WT_Type::Text, onText);
  file.set_action(WT_Type::Units, onUnits);
  file.set_action(WT_Type::Viewport, onViewport);
}

// The page is measured as it is drawn: through the model transforms and the viewport clips pushed.
DwfU2dGeomExtents::DwfU2dGeomExtents(const OdString& password, const OdString& pageName)
    : DwfU2dGeomDraw(password, pageName, nullptr, nullptr, nullptr, nullptr) {
  // The calculator is a member and does not exist yet while the base is being built, so the base
  // gets null and the address is put in here.
  m_geometry = &m_calculator;
}

DwfU2dGeomExtents::~DwfU2dGeomExtents() = default;

// The hold is declared before the calculator, so the module is loaded before the calculator is
// built and released after it is destroyed.
DwfU2dGeomExtents::GiModuleHold::GiModuleHold() { loadGiModule(); }
DwfU2dGeomExtents::GiModuleHold::~GiModuleHold() { releaseGiModule(); }

bool DwfU2dGeomExtents::extents(OdGeExtents3d& box) const {
  OdGeExtents3d measured;
  // The result is measured into a local box, so the caller's box is left as it was when there is
  // nothing to report.
  if (!m_calculator.accumulatedExtents(measured) || !measured.isNonEmpty()) return false;
  box = measured;
  return true;
}

// The base version is not called: draw, traits and parameters stay null, and the objects are
// reduced to simple bounds instead of being drawn.
void DwfU2dGeomExtents::installCallbacks(WT_File& file, DwfUPageState& state) {
  state.geometry = m_geometry;
  file.set_action(WT_Type::Named_View, onNamedView);
  file.set_action(WT_Type::Units, onUnits);
  file.set_action(WT_Type::Filled_Ellipse, boundingSquare);
  file.set_action(WT_Type::Outline_Ellipse, boundingSquare);
  for (WT_Type type : {WT_Type::Contour_Set, WT_Type::Gouraud_Polyline, WT_Type::Gouraud_Polytriangle, WT_Type::Image,
                       WT_Type::PNG_Group4_Image, WT_Type::Polygon, WT_Type::Polyline, WT_Type::Polymarker,
                       WT_Type::Polytriangle, WT_Type::Text})
    file.set_action(type, boundsOnly);
  file.set_action(WT_Type::Viewport, viewportOutline);
}

// ---- tables -----------------------------------------------------------------------------------

OdInt32 dwfUnitIndex(const std::u16string& name) {
  // The position in the table is the index returned, so the order must not change. "Feet" gives 2,
  // and "feet" gives 0 because case counts.
  static const char16_t* const kNames[21] = {
      u"",           u"Inches",      u"Feet",        u"Miles",      u"Millimeters",        u"Centimeters", u"Meters",
      u"Kilometers", u"Microinches", u"Mils",        u"Yards",      u"Angstroms",          u"Nanometers",  u"Microns",
      u"Decimeters", u"Decameters",  u"Hectometers", u"Gigameters", u"Astronomical Units", u"Light Years", u"Parsecs"};
  for (OdInt32 i = 0; i < 21; ++i)
    if (name == kNames[i]) return i;
  return 0;
}

bool DwfColorAdjust::needsAdjustment() const {
  // Contrast 100 and fade 0 are the neutral values. Leaving the colour alone for them avoids a
  // pass through floating point that could change a channel by rounding.
  return monochrome || std::fabs(contrast - 100.0) > 1e-10 || std::fabs(fade) > 1e-10;
}

void DwfColorAdjust::adjustChannels(OdUInt8& red, OdUInt8& green, OdUInt8& blue) const {
  double c[3] = {red / 255.0, green / 255.0, blue / 255.0};
  // The background has red in its low byte, the reverse of the draw colour, hence the unpacking
  // from the bottom up.
  const double back[3] = {(background & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                          ((background >> 16) & 0xFF) / 255.0};
  const double f = fade / 100.0;
  const auto clamp = [](double v) { return v < 0.0 ? 0.0 : v > 1.0 ? 1.0 : v; };
  // A fade mixes the background in by its percentage: 25 over white lifts a channel of 0 to 0.25,
  // which comes out as 63.
  if (fade != 0.0)
    for (int i = 0; i < 3; ++i) c[i] = clamp(f * back[i] + (1.0 - f) * c[i]);
  if (contrast != 100.0) {
    // Contrast shifts all channels by the same amount, up below 100 and down above it, and more
    // strongly the greater the fade. Contrast 50 without fade adds 0.5 * 0.2 = 0.1.
    const double s = (1.0 - contrast / 100.0) * (0.75 * f + 0.2);
    for (double& v : c) v = clamp(v + s);
  }
  // Grey is taken last, from the faded and shifted channels, with the usual luminance weights; a
  // coloured background therefore leaves no tint in a monochrome page.
  if (monochrome) c[0] = c[1] = c[2] = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
  // The conversion cuts off the fraction. The clamps above keep the values between 0 and 1, so the
  // products fit a byte.
  red = OdUInt8(c[0] * 255.0);
  green = OdUInt8(c[1] * 255.0);
  blue = OdUInt8(c[2] * 255.0);
}

OdUInt32 dwfDrawColor(OdUInt32 w2dColor, const OdDbUnderlayDrawParams& params, bool haveBackground,
                      OdUInt32 background) {
  OdUInt8 red = OdUInt8(w2dColor >> 16), green = OdUInt8(w2dColor >> 8), blue = OdUInt8(w2dColor);
  if (params.adjustForBackground && haveBackground) {
    // A background is dark when all three channels are below 0x80, so a pure red one is not. Only
    // exact black on dark and exact white on light are swapped; a near black such as (1,1,1) stays
    // as it is.
    const bool dark =
        (background & 0xFF) < 0x80 && ((background >> 8) & 0xFF) < 0x80 && ((background >> 16) & 0xFF) < 0x80;
    if (dark && red == 0 && green == 0 && blue == 0)
      red = green = blue = 255;
    else if (!dark && red == 255 && green == 255 && blue == 255)
      red = green = blue = 0;
  }
  // The adjustments work on the swapped colour, so a black line turned white on a dark background
  // then fades from white.
  DwfColorAdjust adjust;
  adjust.monochrome = params.monochrome;
  adjust.contrast = params.contrast;
  adjust.fade = params.fade;
  adjust.background = haveBackground ? background : 0;
  if (adjust.needsAdjustment()) adjust.adjustChannels(red, green, blue);
  return (OdUInt32(red) << 16) | (OdUInt32(green) << 8) | blue;
}
