// The polygon-clipper calls over the installed engine (compat/OdGpcEngine.h): the checks of the
// input, the result records and the triangle strips, which come from the geometry library's
// tessellator, one strip per triangle.
#include "compat/OdGpc.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "compat/OdGpcEngine.h"
#include "geometry/tess/OdGeTess2.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {

// Set at a program's start, read by every clip from any thread.
std::atomic<const OdGpcEngine*> g_engine{nullptr};

// The memory is zeroed and no constructor runs, so T must be a plain record. The zeroing matters:
// vertex pointers not yet filled are null, which lets a half-built result go through the free
// calls. A count of zero gives null, not an error.
template <class T>
T* allocateArray(size_t count) {
  if (count == 0) return nullptr;
  void* p = std::calloc(count, sizeof(T));
  if (!p) throw OdError(eOutOfMemory);
  return static_cast<T*>(p);
}

// Null polygons, null arrays and counts of zero or less hold no coordinates and so pass as finite.
bool finite(const gpc_polygon* p) {
  const int contours = p && p->num_contours > 0 && p->contour ? p->num_contours : 0;
  for (int c = 0; c < contours; ++c) {
    const gpc_vertex_list& list = p->contour[c];
    const int vertices = list.num_vertices > 0 && list.vertex ? list.num_vertices : 0;
    for (int i = 0; i < vertices; ++i)
      if (!std::isfinite(list.vertex[i].x) || !std::isfinite(list.vertex[i].y)) return false;
  }
  return true;
}

// The operation's contours; false (and none) for coordinates that are not finite.
bool execute(gpc_op operation, const gpc_polygon* subject, const gpc_polygon* clip, GpcFillRule rule,
             std::vector<OdGpcContour>& contours) {
  contours.clear();
  // Pairs with the release store in odGpcSetEngine: a thread that sees the pointer also sees the
  // engine object as it was built before the store.
  const OdGpcEngine* engine = g_engine.load(std::memory_order_acquire);
  if (!engine) throw OdError(eNotInitializedYet);
  // Checked before the call because the engine is promised finite coordinates.
  if (!finite(subject) || !finite(clip)) return false;
  engine->execute(operation, subject, clip, rule, contours);
  return true;
}

// If the allocation throws, list.vertex keeps its zeroed null although the count is already set.
// Freeing the list is then harmless, since free accepts null.
void fillList(gpc_vertex_list& list, const std::vector<gpc_vertex>& vertices) {
  list.num_vertices = static_cast<int>(vertices.size());
  list.vertex = allocateArray<gpc_vertex>(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) list.vertex[i] = vertices[i];
}

// One strip of three vertices per triangle of the tessellated outer contour and its holes, turned
// counter-clockwise.
void appendTriangles(const std::vector<const OdGpcContour*>& rings, std::vector<gpc_vertex>& triangles) {
  size_t total = 0;
  for (const OdGpcContour* ring : rings) total += ring->vertices.size();
  if (total > static_cast<size_t>(OdGeTess2::kMaxTessellationVertices)) return;  // refused by the tessellator
  std::vector<OdGeFlatPoint> points;
  points.reserve(total);
  // Sized from the totals of all rings: one outer square with one square hole makes total 8 and 2
  // rings, so the arguments are 24 and 10.
  OdGeTess2::OptimizedHolder holder(static_cast<int>(3 * total), static_cast<int>(rings.size() + total));
  OdGeTess2::Contour* first = nullptr;
  OdGeTess2::Contour* last = nullptr;
  for (const OdGpcContour* ring : rings) {
    OdGeTess2::Contour* c = OdGeTess2::Contour::create(nullptr, true, holder);
    for (const gpc_vertex& v : ring->vertices) {
      // Vertices are stored as indices into the one point array shared by all rings, so the index
      // is taken before the point is appended.
      c->addVertex(static_cast<OdInt32>(points.size()));
      points.emplace_back(v.x, v.y);
    }
    (last ? last->nextContour : first) = c;
    last = c;
  }
  // The array's address is handed over only now that it is complete.
  for (OdGeTess2::Contour* c = first; c; c = c->nextContour) c->points = points.data();
  for (const OdGeTess2::Contour* c = first->tessellate(0, -1.0); c; c = c->nextContour) {
    const OdGeTess2::Vertex* f = c->firstVertex;
    if (!f) continue;
    // Fans each ring out from its first vertex. A ring f, a, b, c gives (f, b, a) and (f, c, b);
    // exchanging the last two corners reverses the ring's own turn. Rings of one or two vertices
    // give nothing, as v->next is f at once.
    for (const OdGeTess2::Vertex* v = f->next; v->next != f; v = v->next) {
      const OdGeTess2::Vertex* corners[3] = {f, v->next, v};
      for (const OdGeTess2::Vertex* corner : corners) {
        const OdGeFlatPoint& p = points[static_cast<size_t>(corner->pointIndex)];
        triangles.push_back(gpc_vertex{p.x, p.y});
      }
    }
  }
}

void toTristrips(const std::vector<OdGpcContour>& contours, gpc_tristrip* result) {
  // Each outer contour with its holes, in the engine's order.
  std::vector<std::vector<const OdGpcContour*>> areas(contours.size());
  for (size_t i = 0; i < contours.size(); ++i) {
    const OdGpcContour& c = contours[i];
    // The outer contour opens the slot of its own index and its holes follow it there. The test
    // that the parent lies before i relies on the engine's outer-before-inner order, so the outer
    // ring comes first in its list. A hole without such an outer parent is left out.
    if (!c.hole) {
      areas[i].push_back(&c);
    } else if (c.parent >= 0 && static_cast<size_t>(c.parent) < i && !contours[static_cast<size_t>(c.parent)].hole) {
      areas[static_cast<size_t>(c.parent)].push_back(&c);
    }
  }
  std::vector<gpc_vertex> triangles;
  for (const auto& rings : areas)
    if (!rings.empty()) appendTriangles(rings, triangles);
  // Exact, since appendTriangles adds vertices in threes.
  const size_t strips = triangles.size() / 3;
  result->strip = allocateArray<gpc_vertex_list>(strips);
  result->num_strips = static_cast<int>(strips);
  for (size_t s = 0; s < strips; ++s) result->strip[s].num_vertices = 0;
  try {
    // When an allocation fails part way, the strips not reached still have null vertex pointers,
    // so the handler can release the whole array and leave the result empty.
    for (size_t s = 0; s < strips; ++s) {
      gpc_vertex_list& list = result->strip[s];
      list.vertex = allocateArray<gpc_vertex>(3);
      list.num_vertices = 3;
      for (int k = 0; k < 3; ++k) list.vertex[k] = triangles[3 * s + static_cast<size_t>(k)];
    }
  } catch (...) {
    gpc_free_tristrip(result);
    throw;
  }
}

// Only overwrites the fields and frees nothing. The clip calls use it on entry, where the caller's
// record may hold arbitrary values; a result still owning arrays must go through gpc_free_tristrip
// first.
void clearTristrip(gpc_tristrip* result) {
  result->num_strips = 0;
  result->strip = nullptr;
}

}  // namespace

// Stores the bare pointer without taking ownership.
void odGpcSetEngine(const OdGpcEngine* engine) { g_engine.store(engine, std::memory_order_release); }

const OdGpcEngine* odGpcEngine() { return g_engine.load(std::memory_order_acquire); }

void gpc_polygon_clip(gpc_op operation, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result) {
  // Emptied before anything can throw or return early, so the caller can free the result in every
  // case. Arrays it held before are not released here.
  result->num_contours = 0;
  result->hole = nullptr;
  result->contour = nullptr;
  std::vector<OdGpcContour> contours;
  if (!execute(operation, subject, clip, GpcFillRule::kEvenOdd, contours)) return;
  result->hole = allocateArray<int>(contours.size());
  try {
    result->contour = allocateArray<gpc_vertex_list>(contours.size());
  } catch (...) {
    // The contour count is still zero and the contour array null here, so only the hole array has
    // to be given back.
    std::free(result->hole);
    result->hole = nullptr;
    throw;
  }
  // Set once both arrays exist. From here on gpc_free_polygon can release the result at any stage
  // of the filling.
  result->num_contours = static_cast<int>(contours.size());
  try {
    for (size_t i = 0; i < contours.size(); ++i) {
      result->hole[i] = contours[i].hole ? 1 : 0;
      fillList(result->contour[i], contours[i].vertices);
    }
  } catch (...) {
    gpc_free_polygon(result);
    throw;
  }
}

void gpc_tristrip_clip(gpc_op operation, gpc_polygon* subject, gpc_polygon* clip, gpc_tristrip* result) {
  // Comes before execute, which throws when no engine is installed; the result is then already
  // empty.
  clearTristrip(result);
  std::vector<OdGpcContour> contours;
  if (!execute(operation, subject, clip, GpcFillRule::kEvenOdd, contours)) return;
  toTristrips(contours, result);
}

// A union with no second polygon changes nothing but lets the fill rule settle overlaps. Two
// overlapping squares wound the same way keep their common part under non-zero and lose it under
// even-odd.
void gpcTristripsOf(const gpc_polygon* polygon, GpcFillRule rule, gpc_tristrip* result) {
  clearTristrip(result);
  std::vector<OdGpcContour> contours;
  if (!execute(GPC_UNION, polygon, nullptr, rule, contours)) return;
  toTristrips(contours, result);
}

// Frees the arrays but not the record itself, and resets its fields, so a second call finds
// nothing to free.
void gpc_free_polygon(gpc_polygon* polygon) {
  if (!polygon) return;
  for (int c = 0; c < polygon->num_contours && polygon->contour; ++c) std::free(polygon->contour[c].vertex);
  std::free(polygon->contour);
  std::free(polygon->hole);
  polygon->num_contours = 0;
  polygon->contour = nullptr;
  polygon->hole = nullptr;
}

// Every strip owns a vertex array of its own, which has to go before the array of strips that
// points to it.
void gpc_free_tristrip(gpc_tristrip* tristrip) {
  if (!tristrip) return;
  for (int s = 0; s < tristrip->num_strips && tristrip->strip; ++s) std::free(tristrip->strip[s].vertex);
  std::free(tristrip->strip);
  clearTristrip(tristrip);
}
