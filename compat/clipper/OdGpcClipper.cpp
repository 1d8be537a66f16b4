// The polygon clipper's Boolean operations over Clipper. Clipper works on integers: coordinates are
// scaled by a power of two that brings the largest of them near 2^50, which keeps 15 significant
// digits and converts back exactly.
#include "compat/clipper/OdGpcClipper.h"

#include <clipper.hpp>

#include <cmath>
#include <new>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
using ClipperLib::PolyNode;
using ClipperLib::PolyTree;

// The loops below take their bounds from these two helpers, so null pointers and negative counts
// read as empty input.
int contourCount(const gpc_polygon* p) { return p && p->num_contours > 0 && p->contour ? p->num_contours : 0; }
int vertexCount(const gpc_vertex_list& list) { return list.num_vertices > 0 && list.vertex ? list.num_vertices : 0; }

// Widens the largest absolute coordinate (all are finite).
void scan(const gpc_polygon* p, double& largest) {
  for (int c = 0; c < contourCount(p); ++c) {
    const gpc_vertex_list& list = p->contour[c];
    for (int i = 0; i < vertexCount(list); ++i)
      largest = std::fmax(largest, std::fmax(std::fabs(list.vertex[i].x), std::fabs(list.vertex[i].y)));
  }
}

// One factor for both polygons of an operation, so that equal coordinates land on equal integers.
// For a largest coordinate of 100, frexp gives the exponent 7 and the factor is 2^43; 100 becomes
// about 8.8e14, below 2^50 (about 1.13e15).
class Scale {
 public:
  explicit Scale(double largest) {
    int exponent = 0;
    std::frexp(largest, &exponent);
    // With no vertices, or only zeros, there is nothing to scale by and the factor stays 1.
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
    // Fewer than three points enclose no area and are dropped, so the list of paths may come out
    // empty.
    if (path.size() >= 3) paths.push_back(std::move(path));
  }
  return paths;
}

ClipperLib::ClipType clipTypeOf(gpc_op op) {
  switch (op) {
    case GPC_DIFF: return ClipperLib::ctDifference;
    case GPC_INT: return ClipperLib::ctIntersection;
    case GPC_XOR: return ClipperLib::ctXor;
    // Takes GPC_UNION and any value outside the enumeration.
    default: return ClipperLib::ctUnion;
  }
}

// The tree's contours, each before those it holds.
void collect(const PolyNode& node, int parent, const Scale& scale, std::vector<OdGpcContour>& out) {
  for (const PolyNode* child : node.Childs) {
    // The index is fixed before the contour is added, since it becomes the parent of the contours
    // below it. The recursion appends to the same vector and may move its elements, so the contour
    // reference must not be used after that call.
    const int index = static_cast<int>(out.size());
    OdGpcContour& contour = out.emplace_back();
    contour.hole = child->IsHole();
    contour.parent = parent;
    contour.vertices.reserve(child->Contour.size());
    for (const IntPoint& p : child->Contour) contour.vertices.push_back(scale.toVertex(p));
    collect(*child, index, scale, out);
  }
}

// Has no fields; everything a clip needs is local to execute, so the one shared object carries
// nothing from call to call.
class ClipperEngine : public OdGpcEngine {
 public:
  void execute(gpc_op operation, const gpc_polygon* subject, const gpc_polygon* clip, GpcFillRule rule,
               std::vector<OdGpcContour>& result) const override {
    result.clear();
    double largest = 0.0;
    // Both polygons are scanned before the scale is built, as it must fit the larger of them.
    scan(subject, largest);
    scan(clip, largest);
    const Scale scale(largest);
    const ClipperLib::PolyFillType fill =
        rule == GpcFillRule::kNonZero ? ClipperLib::pftNonZero : ClipperLib::pftEvenOdd;
    try {
      PolyTree tree;
      try {
        // Not strictly simple: that option costs time quadratic in the vertices. The tessellator
        // splits rings that touch themselves.
        ClipperLib::Clipper clipper;
        clipper.AddPaths(pathsOf(subject, scale), ClipperLib::ptSubject, true);
        clipper.AddPaths(pathsOf(clip, scale), ClipperLib::ptClip, true);
        clipper.Execute(clipTypeOf(operation), tree, fill, fill);
      } catch (const ClipperLib::clipperException&) {
        // Clipper refused the input. The result is still empty, because collect has not run, and
        // the caller gets an empty area instead of an error.
        return;
      }
      collect(tree, -1, scale, result);
    } catch (const std::bad_alloc&) {
      // Memory may run out while collect is filling the result, so the partial contours are
      // removed before the error is translated.
      result.clear();
      throw OdError(eOutOfMemory);
    }
  }
};

}  // namespace

// The object is built at the first call, which C++ makes happen once even with several threads,
// and lasts until the program ends, as odGpcSetEngine requires.
const OdGpcEngine& clipperGpcEngine() {
  static const ClipperEngine engine{};
  return engine;
}

void odGpcInstallClipper() { odGpcSetEngine(&clipperGpcEngine()); }
