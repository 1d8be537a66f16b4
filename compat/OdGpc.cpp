// The polygon-clipper calls over Clipper. Clipper works on integers: coordinates are scaled by a power
// of two that brings the largest of them near 2^50, which keeps 15 significant digits and converts back
// exactly. Triangle strips come from the geometry library's tessellator, one strip per triangle.
#include "compat/OdGpc.h"

#include <clipper.hpp>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "geometry/tess/OdGeTess2.h"
#include "runtime/OdError.h"
#include "runtime/OdResult.h"

namespace {
using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

template <class T>
T* allocateArray(size_t count) {
  if (count == 0) return nullptr;
  void* p = std::calloc(count, sizeof(T));
  if (!p) throw OdError(eOutOfMemory);
  return static_cast<T*>(p);
}

int contourCount(const gpc_polygon* p) { return p && p->num_contours > 0 && p->contour ? p->num_contours : 0; }
int vertexCount(const gpc_vertex_list& list) { return list.num_vertices > 0 && list.vertex ? list.num_vertices : 0; }

// False when a coordinate is not finite; else widens the largest absolute coordinate.
bool scan(const gpc_polygon* p, double& largest) {
  for (int c = 0; c < contourCount(p); ++c) {
    const gpc_vertex_list& list = p->contour[c];
    for (int i = 0; i < vertexCount(list); ++i) {
      const double x = list.vertex[i].x, y = list.vertex[i].y;
      if (!std::isfinite(x) || !std::isfinite(y)) return false;
      largest = std::fmax(largest, std::fmax(std::fabs(x), std::fabs(y)));
    }
  }
  return true;
}

class Scale {
 public:
  explicit Scale(double largest) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    m_factor = largest > 0.0 ? std::ldexp(1.0, 50 - exponent) : 1.0;
  }
  IntPoint toInt(const gpc_vertex& v) const {
    return IntPoint(static_cast<cInt>(std::llround(v.x * m_factor)), static_cast<cInt>(std::llround(v.y * m_factor)));
  }
  gpc_vertex toVertex(const IntPoint& p) const {
    return gpc_vertex{static_cast<double>(p.X) / m_factor, static_cast<double>(p.Y) / m_factor};
  }

 private:
  double m_factor = 1.0;
};

Paths pathsOf(const gpc_polygon* p, const Scale& scale) {
  Paths paths;
  for (int c = 0; c < contourCount(p); ++c) {
    const gpc_vertex_list& list = p->contour[c];
    Path path;
    path.reserve(static_cast<size_t>(vertexCount(list)));
    for (int i = 0; i < vertexCount(list); ++i) path.push_back(scale.toInt(list.vertex[i]));
    if (path.size() >= 3) paths.push_back(std::move(path));
  }
  return paths;
}

ClipperLib::ClipType clipTypeOf(gpc_op op) {
  switch (op) {
    case GPC_DIFF:
      return ClipperLib::ctDifference;
    case GPC_INT:
      return ClipperLib::ctIntersection;
    case GPC_XOR:
      return ClipperLib::ctXor;
    default:
      return ClipperLib::ctUnion;
  }
}

// The operation's result as outer contours with their holes. False for coordinates that are not finite.
bool execute(ClipperLib::ClipType type, const gpc_polygon* subject, const gpc_polygon* clip,
             ClipperLib::PolyFillType fill, PolyTree& tree, double& largestOut) {
  double largest = 0.0;
  if (!scan(subject, largest) || !scan(clip, largest)) return false;
  largestOut = largest;
  const Scale scale(largest);
  try {
    // Not strictly simple: that option costs time quadratic in the vertices. The tessellator splits
    // rings that touch themselves.
    ClipperLib::Clipper clipper;
    clipper.AddPaths(pathsOf(subject, scale), ClipperLib::ptSubject, true);
    clipper.AddPaths(pathsOf(clip, scale), ClipperLib::ptClip, true);
    clipper.Execute(type, tree, fill, fill);
  } catch (const std::bad_alloc&) {
    throw OdError(eOutOfMemory);
  } catch (const ClipperLib::clipperException&) {
    tree.Clear();
  }
  return true;
}

void collectNodes(const PolyNode& node, std::vector<const PolyNode*>& out) {
  for (const PolyNode* child : node.Childs) {
    out.push_back(child);
    collectNodes(*child, out);
  }
}

void fillList(gpc_vertex_list& list, const Path& path, const Scale& scale) {
  list.num_vertices = static_cast<int>(path.size());
  list.vertex = allocateArray<gpc_vertex>(path.size());
  for (size_t i = 0; i < path.size(); ++i) list.vertex[i] = scale.toVertex(path[i]);
}

// One strip of three vertices per triangle of the tessellated outer contour and its holes, turned
// counter-clockwise.
void appendTriangles(const PolyNode& outer, const Scale& scale, std::vector<gpc_vertex>& triangles) {
  std::vector<const Path*> rings{&outer.Contour};
  size_t total = outer.Contour.size();
  for (const PolyNode* hole : outer.Childs) {
    rings.push_back(&hole->Contour);
    total += hole->Contour.size();
  }
  if (total > static_cast<size_t>(OdGeTess2::kMaxTessellationVertices)) return;  // refused by the tessellator
  std::vector<OdGeFlatPoint> points;
  points.reserve(total);
  OdGeTess2::OptimizedHolder holder(static_cast<int>(3 * total), static_cast<int>(rings.size() + total));
  OdGeTess2::Contour* first = nullptr;
  OdGeTess2::Contour* last = nullptr;
  for (const Path* ring : rings) {
    OdGeTess2::Contour* c = OdGeTess2::Contour::create(nullptr, true, holder);
    for (const IntPoint& p : *ring) {
      const gpc_vertex v = scale.toVertex(p);
      c->addVertex(static_cast<OdInt32>(points.size()));
      points.emplace_back(v.x, v.y);
    }
    (last ? last->nextContour : first) = c;
    last = c;
  }
  for (OdGeTess2::Contour* c = first; c; c = c->nextContour) c->points = points.data();
  for (const OdGeTess2::Contour* c = first->tessellate(0, -1.0); c; c = c->nextContour) {
    const OdGeTess2::Vertex* f = c->firstVertex;
    if (!f) continue;
    for (const OdGeTess2::Vertex* v = f->next; v->next != f; v = v->next) {
      const OdGeTess2::Vertex* corners[3] = {f, v->next, v};
      for (const OdGeTess2::Vertex* corner : corners) {
        const OdGeFlatPoint& p = points[static_cast<size_t>(corner->pointIndex)];
        triangles.push_back(gpc_vertex{p.x, p.y});
      }
    }
  }
}

void toTristrips(const PolyTree& tree, double largest, gpc_tristrip* result) {
  const Scale scale(largest);
  std::vector<const PolyNode*> nodes;
  collectNodes(tree, nodes);
  std::vector<gpc_vertex> triangles;
  for (const PolyNode* node : nodes)
    if (!node->IsHole()) appendTriangles(*node, scale, triangles);
  const size_t strips = triangles.size() / 3;
  result->strip = allocateArray<gpc_vertex_list>(strips);
  result->num_strips = static_cast<int>(strips);
  for (size_t s = 0; s < strips; ++s) result->strip[s].num_vertices = 0;
  try {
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

void clearTristrip(gpc_tristrip* result) {
  result->num_strips = 0;
  result->strip = nullptr;
}
}  // namespace

void gpc_polygon_clip(gpc_op operation, gpc_polygon* subject, gpc_polygon* clip, gpc_polygon* result) {
  result->num_contours = 0;
  result->hole = nullptr;
  result->contour = nullptr;
  PolyTree tree;
  double largest = 0.0;
  if (!execute(clipTypeOf(operation), subject, clip, ClipperLib::pftEvenOdd, tree, largest)) return;
  const Scale scale(largest);
  std::vector<const PolyNode*> nodes;
  collectNodes(tree, nodes);
  result->hole = allocateArray<int>(nodes.size());
  try {
    result->contour = allocateArray<gpc_vertex_list>(nodes.size());
  } catch (...) {
    std::free(result->hole);
    result->hole = nullptr;
    throw;
  }
  result->num_contours = static_cast<int>(nodes.size());
  try {
    for (size_t i = 0; i < nodes.size(); ++i) {
      result->hole[i] = nodes[i]->IsHole() ? 1 : 0;
      fillList(result->contour[i], nodes[i]->Contour, scale);
    }
  } catch (...) {
    gpc_free_polygon(result);
    throw;
  }
}

void gpc_tristrip_clip(gpc_op operation, gpc_polygon* subject, gpc_polygon* clip, gpc_tristrip* result) {
  clearTristrip(result);
  PolyTree tree;
  double largest = 0.0;
  if (!execute(clipTypeOf(operation), subject, clip, ClipperLib::pftEvenOdd, tree, largest)) return;
  toTristrips(tree, largest, result);
}

void gpcTristripsOf(const gpc_polygon* polygon, GpcFillRule rule, gpc_tristrip* result) {
  clearTristrip(result);
  PolyTree tree;
  double largest = 0.0;
  const ClipperLib::PolyFillType fill = rule == GpcFillRule::kNonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
  if (!execute(ClipperLib::ctUnion, polygon, nullptr, fill, tree, largest)) return;
  toTristrips(tree, largest, result);
}

void gpc_free_polygon(gpc_polygon* polygon) {
  if (!polygon) return;
  for (int c = 0; c < polygon->num_contours && polygon->contour; ++c) std::free(polygon->contour[c].vertex);
  std::free(polygon->contour);
  std::free(polygon->hole);
  polygon->num_contours = 0;
  polygon->contour = nullptr;
  polygon->hole = nullptr;
}

void gpc_free_tristrip(gpc_tristrip* tristrip) {
  if (!tristrip) return;
  for (int s = 0; s < tristrip->num_strips && tristrip->strip; ++s) std::free(tristrip->strip[s].vertex);
  std::free(tristrip->strip);
  clearTristrip(tristrip);
}
