// Shells, meshes and face shells in the geometry simplifier: faces with holes triangulated, mesh
// quads split, edges drawn by their attributes, Bezier loops of face shells flattened.

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/polygon/OdGePolygonUtils.h"
#include "geometry/tess/OdGeTess2.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/simplifier/OdGiSimplifierSupport.h"
#include "runtime/errors/OdError.h"

namespace {

// An absolute distance in model units, not scaled to the size of the geometry; it serves both the
// quad test and the matching of points in face shells.
constexpr double kTol = 1e-10;

// Zero vectors come back as zero instead of dividing by zero, so callers can add the results and a
// degenerate triangle simply contributes nothing.
OdGeVector3d unitOrZero(const OdGeVector3d& v) {
  const double length = v.length();
  return length > 0.0 ? v * (1.0 / length) : OdGeVector3d();
}

// The length of the face record (the face and the holes after it) that starts at entry i.
OdInt32 recordLength(OdInt32 faceListSize, const OdInt32* faceList, OdInt32 i) {
  OdInt32 end = i;
  bool first = true;
  // The first count is accepted whatever its sign, which also guarantees progress; after it only
  // negative counts, the holes, belong to the record. For 4, 0, 1, 2, 3, -3, 4, 5, 6, 3, ... the
  // record ends before the second positive count and its length is 9.
  while (end < faceListSize && (first || faceList[end] < 0)) {
    // Widening before abs and the addition keeps extreme counts from overflowing. A loop that
    // would run past the list throws, so callers can read the whole record without checking the
    // list size again.
    const OdInt64 next = OdInt64(end) + 1 + std::abs(OdInt64(faceList[end]));
    if (next > faceListSize) throw OdError(eInvalidIndex);
    end = static_cast<OdInt32>(next);
    first = false;
  }
  return end - i;
}

// Tells whether traits have to be set face by face. Normals are left out because they travel with
// the geometry and not through the traits.
bool faceDataHoldsMoreThanNormals(const OdGiFaceData* f) {
  return f && (f->colors || f->trueColors || f->layers || f->selectionMarkers || f->visibilities || f->materials ||
               f->mappers || f->transparencies);
}

// Kind 6 or bit 0x2: a point on the curve; otherwise bit 0x4: a cubic Bezier control point.
bool isBezierPoint(OdUInt8 kind) { return kind != 6 && !(kind & 0x2) && (kind & 0x4); }

// Not the arc length but a scale for choosing the number of segments: a twentieth of the root of
// the summed squares of the three control legs. Legs of 3, 4 and 12 give 0.05 * 13 = 0.65.
double cubicBezierLength(const OdGePoint3d* p) {
  return 0.05 * std::sqrt((p[1] - p[0]).lengthSqrd() + (p[2] - p[1]).lengthSqrd() + (p[3] - p[2]).lengthSqrd());
}

}  // namespace

// Builds a closed prism in face list form: entries 0 to n - 1 are the points moved by e, n to 2n -
// 1 the points themselves. The second cap is listed backwards so that it faces away from the
// first. Both output vectors are overwritten, and n must be positive because the last side is
// added without a test.
void buildPrismFaceList(OdInt32 n, const OdGePoint3d* points, const OdGeVector3d& e, std::vector<OdGePoint3d>& prism,
                        std::vector<OdInt32>& faces) {
  prism.resize(static_cast<std::size_t>(2 * n));
  for (OdInt32 i = 0; i < n; ++i) {
    prism[static_cast<std::size_t>(i)] = points[i] + e;
    prism[static_cast<std::size_t>(n + i)] = points[i];
  }
  faces.clear();
  // Two caps of n + 1 entries and n sides of 5 make 7n + 2; a triangle needs 23.
  faces.reserve(static_cast<std::size_t>(7 * n + 2));
  faces.push_back(n);
  for (OdInt32 i = 0; i < n; ++i) faces.push_back(i);
  faces.push_back(n);
  for (OdInt32 i = 2 * n - 1; i >= n; --i) faces.push_back(i);
  for (OdInt32 i = 0; i + 1 < n; ++i) faces.insert(faces.end(), {4, i + 1, i, n + i, n + i + 1});
  // The side that wraps from point n - 1 back to 0, written apart because i + 1 would run into the
  // second ring. For n = 3 it is 0, 2, 5, 3.
  faces.insert(faces.end(), {4, 0, n - 1, 2 * n - 1, n});
}

// Sums the cross products of a fan around the first vertex, kept in two piles: those that agree
// with the running sum p, and those that oppose it. A concave loop still gets its net direction,
// and a loop whose halves cancel, such as a symmetric figure eight, falls back to the opposing
// pile. Fewer than three vertices or a loop without area gives the zero vector, which callers must
// test for.
OdGeVector3d polygonNormal(const OdGePoint3d* vertices, OdInt32 vertexCount, const OdInt32* indices, OdInt32 count) {
  const auto at = [&](OdInt32 k) -> const OdGePoint3d& {
    const OdInt32 index = indices[k];
    if (index < 0 || index >= vertexCount) throw OdError(eInvalidIndex);
    return vertices[index];
  };
  if (count < 3) return OdGeVector3d();
  const OdGePoint3d& q0 = at(0);
  OdGeVector3d p, q;
  for (OdInt32 i = 1; i + 1 < count; ++i) {
    const OdGeVector3d c = (at(i + 1) - q0).crossProduct(at(i) - q0);
    if (c.dot(p) >= 0.0)
      p += c;
    else
      q += c;
  }
  const OdGeVector3d sum = p + q;
  return sum.isNegligible(geZeroTolerance) ? unitOrZero(q) : unitOrZero(sum);
}

// ---------------------------------------------------------------------------------------------
// Attributes to traits.

bool OdGiGeometrySimplifier::applyFaceTraits(const OdGiFaceData* f, OdInt32 i) {
  if (!f || !m_traits) return true;
  // The marker is set before the visibility test, so it changes even for a face that is then
  // skipped.
  if (f->selectionMarkers) m_traits->assignSelectionMarker(f->selectionMarkers[i]);
  if (f->visibilities && f->visibilities[i] == 0) return false;
  if (f->colors) m_traits->assignColorIndex(f->colors[i]);
  if (f->trueColors) m_traits->assignTrueColor(f->trueColors[i]);
  if (f->layers && m_renderStyle != 1) m_traits->assignLayer(f->layers[i]);
  if (f->materials) m_traits->assignMaterial(f->materials[i]);
  // Passes the address of the caller's array entry, not a copy.
  if (f->mappers) m_traits->assignMapper(&f->mappers[i]);
  if (f->transparencies) m_traits->assignTransparency(f->transparencies[i]);
  const bool any =
      f->colors || f->trueColors || f->layers || f->materials || f->mappers || f->transparencies || f->selectionMarkers;
  // Asked only after the assignments, because the answer is about the traits as they now stand.
  // The notice is then sent just for faces that will be drawn and that had some attribute set.
  const bool drawn = !m_context || m_context->drawsUnderCurrentTraits();
  if (any && drawn && m_context) m_context->traitsChangedNotice();
  return drawn;
}

// Follows applyFaceTraits, with linetypes added. A selection marker alone does not cause a notice
// here. The result is false for an edge that must not be drawn.
bool OdGiGeometrySimplifier::applyEdgeTraits(const OdGiEdgeData* e, OdInt32 i) {
  if (!e || !m_traits) return true;
  if (e->selectionMarkers) m_traits->assignSelectionMarker(e->selectionMarkers[i]);
  if (e->visibilities && e->visibilities[i] == 0) return false;
  if (e->colors) m_traits->assignColorIndex(e->colors[i]);
  if (e->trueColors) m_traits->assignTrueColor(e->trueColors[i]);
  if (e->layers) m_traits->assignLayer(e->layers[i]);
  if (e->linetypes) m_traits->assignLinetype(e->linetypes[i]);
  const bool any = e->colors || e->trueColors || e->layers || e->linetypes;
  const bool drawn = !m_context || m_context->drawsUnderCurrentTraits();
  if (any && drawn && m_context) m_context->traitsChangedNotice();
  return drawn;
}

// ---------------------------------------------------------------------------------------------
// Shells.

void OdGiGeometrySimplifier::receiveShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                          const OdInt32* faceList, const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                          const OdGiVertexData* vertexData) {
  if (faceListSize <= 0 || !faceList) return;
  // The emitters below take indices only and look them up in the member arrays loaded here, so
  // this has to come first.
  loadVertexArrays(vertexCount, vertices, vertexData);
  bool drawEdges = false, secondary = false;
  const bool fill = decideFillAndEdges(drawEdges, secondary);
  // In this case the faces are painted in the secondary colour and the edges over them in the
  // original one. The colour must be put back, and the change announced, between the two passes,
  // and both passes run whatever fill and drawEdges say.
  if (secondary && m_traits) {
    const OdCmRawColor saved = m_traits->currentTrueColor();
    m_traits->assignTrueColor(m_traits->currentSecondaryColor());
    notifyTraitsChanged();
    emitShellFaces(faceListSize, faceList, edges, faces);
    m_traits->assignTrueColor(saved);
    notifyTraitsChanged();
    emitShellEdges(faceListSize, faceList, edges, faces);
    return;
  }
  if (fill) emitShellFaces(faceListSize, faceList, edges, faces);
  if (drawEdges) emitShellEdges(faceListSize, faceList, edges, faces);
}

void OdGiGeometrySimplifier::emitShellFaces(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData*,
                                            const OdGiFaceData* faces) {
  m_traits = m_context ? &m_context->drawableTraits() : m_traits;
  const bool perFace = faceDataHoldsMoreThanNormals(faces);
  // With no attributes but normals, one check before the loop answers for the whole shell; no
  // array is read at index 0 in that case.
  if (!perFace && !applyFaceTraits(faces, 0)) return;
  OdInt32 face = 0;
  // The face number counts records, not loops: a face with two holes uses one entry of the face
  // data.
  for (OdInt32 i = 0; i < faceListSize; ++face) {
    if (m_context && m_context->isAbortRequested()) return;
    const OdInt32 length = recordLength(faceListSize, faceList, i);
    if (!perFace || applyFaceTraits(faces, face))
      emitFaceWithHoles(length, faceList + i, faces && faces->normals ? &faces->normals[face] : nullptr);
    i += length;
  }
}

void OdGiGeometrySimplifier::emitLoopAsPolyline(OdInt32 count, const OdInt32* indices) {
  if (count <= 0) return;
  // Short loops are closed in a small local array and go out as one polyline. Longer ones are sent
  // straight from the face list, without a copy, followed by the closing edge as a separate piece.
  if (count == 3 || count == 4) {
    OdInt32 closed[5];
    for (OdInt32 k = 0; k < count; ++k) closed[k] = indices[k];
    closed[count] = indices[0];
    emitPolylineByIndices(count + 1, closed);
    return;
  }
  emitPolylineByIndices(count, indices);
  if (count > 1) {
    const OdInt32 closing[2] = {indices[count - 1], indices[0]};
    emitPolylineByIndices(2, closing);
  }
}

void OdGiGeometrySimplifier::emitShellEdges(OdInt32 faceListSize, const OdInt32* faceList, const OdGiEdgeData* edges,
                                            const OdGiFaceData* faces) {
  m_traits = m_context ? &m_context->drawableTraits() : m_traits;
  // Without silhouette handling, edges of visibility 2 are drawn like visible ones.
  const OdGiContext* giContext = drawingContext();
  // Decides whether edges of visibility 2 are held back. It takes edge visibilities, render style
  // 2 and the setting of the drawing context together.
  const bool silhouettes =
      edges && edges->visibilities && m_renderStyle == 2 && giContext && giContext->silhouetteEdgesSetting();
  bool deferred = false;
  OdInt32 face = 0;
  OdInt32 edge = 0;
  for (OdInt32 i = 0; i < faceListSize; ++face) {
    if (m_context && m_context->isAbortRequested()) return;
    const OdInt32 length = recordLength(faceListSize, faceList, i);
    const bool drawn = applyFaceTraits(faces, face);
    for (OdInt32 loop = i; loop < i + length;) {
      const OdInt32 n = std::abs(faceList[loop]);
      const OdInt32* indices = faceList + loop + 1;
      if (drawn) {
        if (edges && m_traits) {
          for (OdInt32 k = 0; k < n; ++k) {
            if (m_context && m_context->isAbortRequested()) return;
            // Whether such an edge shows depends on the faces on both sides of it, which are not
            // known until the whole list has been walked, so it waits for emitSilhouetteEdges.
            if (silhouettes && edges->visibilities[edge + k] == 2) {
              deferred = true;
              continue;
            }
            if (applyEdgeTraits(edges, edge + k)) {
              const OdInt32 pair[2] = {indices[k], indices[(k + 1) % n]};
              emitPolylineByIndices(2, pair);
            }
          }
        } else {
          emitLoopAsPolyline(n, indices);
        }
      }
      // Edge numbers run through all loops in list order, holes and undrawn faces included, so the
      // counter moves on even when nothing was drawn. After a quad with a triangular hole the next
      // face starts at edge 7.
      edge += n;
      loop += 1 + n;
    }
    i += length;
  }
  if (deferred) emitSilhouetteEdges(faceListSize, faceList, edges, faces);
}

namespace {

// One side of a geometric edge: the face it bounds.
struct EdgeOccurrence {
  OdInt32 from, to;  // vertex indices
  OdInt32 edge;  // edge number
  OdInt32 face;  // index into the face records
};

struct SilhouetteFace {
  OdInt32 position;  // the face's outer loop in the face list
  // Index into the face data. It differs from the position in the records as soon as a hidden face
  // has been left out.
  OdInt32 number;
  OdGeVector3d normal;
  // Needed as a flag of its own, because a zero normal is a possible result and cannot stand for
  // "not computed yet".
  bool normalKnown = false;
};

// The groups of occurrences that are one geometric edge: the same vertex pair in either order, or
// end points that coincide within the global point tolerance. Coincident vertices are found through
// a grid of cells as wide as the tolerance, so the pass stays linear in the edges.
class EdgeGroups {
 public:
  EdgeGroups(const OdGePoint3d* vertices, const OdGeTolerance& tol) : m_vertices(vertices), m_tol(tol) {}

  // Adds the occurrence to the first group of its edge, or starts a group.
  void addEdgeOccurrence(const EdgeOccurrence& occurrence) {
    // Both ends are replaced by their representatives and sorted, so an edge walked from 3 to 7
    // and its neighbour's from 7 to 3 share the key (3, 7).
    const OdInt32 a = representative(occurrence.from), b = representative(occurrence.to);
    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
    const auto found = m_byEdge.find(key);
    if (found != m_byEdge.end()) {
      groups[found->second].push_back(occurrence);
      return;
    }
    // The index is taken before the group is pushed; swapping these two lines would point the key
    // one past its group.
    m_byEdge.emplace(key, groups.size());
    groups.push_back({occurrence});
  }

  // Kept in the order in which the edges were first met, so the drawing order does not depend on
  // the hash maps.
  std::vector<std::vector<EdgeOccurrence>> groups;

 private:
  struct CellHash {
    // The cell numbers remain doubles, since large coordinates divided by a small tolerance would
    // not fit an integer.
    std::size_t operator()(const std::array<double, 3>& c) const {
      std::size_t h = 0;
      for (double v : c) h = h * 1000003u ^ std::hash<double>()(v);
      return h;
    }
  };
  struct PairHash {
    std::size_t operator()(const std::pair<OdInt32, OdInt32>& p) const {
      return std::hash<OdInt64>()((OdInt64(p.first) << 32) ^ OdUInt32(p.second));
    }
  };

  // The first vertex met that coincides with this one (itself when none).
  OdInt32 representative(OdInt32 vertex) {
    const auto known = m_representative.find(vertex);
    if (known != m_representative.end()) return known->second;
    const OdGePoint3d& p = m_vertices[vertex];
    const double size = m_tol.equalPoint() > 0.0 ? m_tol.equalPoint() : 1e-10;
    // Two points within the tolerance differ by at most one cell along an axis, so the 27 cells
    // around this one are enough. With a tolerance of 0.1, x = 0.19 lies in cell 1 and x = 0.21 in
    // cell 2, yet they are found as neighbours.
    const std::array<double, 3> cell = {std::floor(p.x / size), std::floor(p.y / size), std::floor(p.z / size)};
    OdInt32 chosen = vertex;
    for (int dx = -1; dx <= 1 && chosen == vertex; ++dx)
      for (int dy = -1; dy <= 1 && chosen == vertex; ++dy)
        for (int dz = -1; dz <= 1 && chosen == vertex; ++dz) {
          const auto near = m_cells.find({cell[0] + dx, cell[1] + dy, cell[2] + dz});
          if (near == m_cells.end()) continue;
          for (OdInt32 other : near->second)
            if (m_vertices[other].isEqualTo(p, m_tol)) {
              // Takes the neighbour's representative, not the neighbour, so chains collapse onto
              // one vertex: if B matches A and C matches only B, C also maps to A. The entry
              // exists because a vertex enters the grid and this map together.
              chosen = m_representative[other];
              break;
            }
        }
    // Added after the search, so that the vertex does not find itself. Vertices with another
    // representative are stored too, which lets later ones match through them.
    m_cells[cell].push_back(vertex);
    m_representative.emplace(vertex, chosen);
    return chosen;
  }

  const OdGePoint3d* m_vertices;
  OdGeTolerance m_tol;
  std::unordered_map<OdInt32, OdInt32> m_representative;
  std::unordered_map<std::array<double, 3>, std::vector<OdInt32>, CellHash> m_cells;
  std::unordered_map<std::pair<OdInt32, OdInt32>, std::size_t, PairHash> m_byEdge;
};

// The unit normal of the first fan triangle of the loop that is not degenerate.
template <class Vertex>
OdGeVector3d faceNormalOf(const Vertex& vertex, const OdInt32* indices, OdInt32 count) {
  for (OdInt32 i = 1; i + 1 < count; ++i) {
    const OdGeVector3d c =
        (vertex(indices[i]) - vertex(indices[0])).crossProduct(vertex(indices[i + 1]) - vertex(indices[0]));
    if (c.length() > 0.0) return unitOrZero(c);
  }
  return OdGeVector3d();
}

}  // namespace

// Second pass for the edges that emitShellEdges held back. It gathers the edges of the shown faces
// into groups, works out which way the faces of a group look, and draws the groups that form an
// outline. The caller must pass edge data with visibilities, which are read here without a test.
void OdGiGeometrySimplifier::emitSilhouetteEdges(OdInt32 faceListSize, const OdInt32* faceList,
                                                 const OdGiEdgeData* edges, const OdGiFaceData* faces) {
  std::vector<SilhouetteFace> records;
  EdgeGroups edgeGroups(m_vertices, geDefaultTolerance);
  OdInt32 face = 0;
  OdInt32 edge = 0;
  for (OdInt32 i = 0; i < faceListSize; ++face) {
    if (m_context && m_context->isAbortRequested()) return;
    const OdInt32 length = recordLength(faceListSize, faceList, i);
    const bool shown = !(faces && faces->visibilities && faces->visibilities[face] == 0);
    // Hidden faces get no record and add no edges, so an edge shared with one counts as a
    // boundary.
    if (shown) records.push_back({i, face, OdGeVector3d()});
    for (OdInt32 loop = i; loop < i + length;) {
      const OdInt32 n = std::abs(faceList[loop]);
      const OdInt32* indices = faceList + loop + 1;
      for (OdInt32 k = 0; shown && k < n; ++k) {
        // Edges of visibility 1 were drawn in the first pass. Those of visibility 0 are still
        // gathered, because their face matters as a neighbour even though they are not drawn.
        if (edges->visibilities[edge + k] == 1) continue;
        const OdInt32 from = indices[k], to = indices[(k + 1) % n];
        (void)vertexAt(from);  // throws for an index out of range
        (void)vertexAt(to);
        edgeGroups.addEdgeOccurrence({from, to, edge + k, static_cast<OdInt32>(records.size() - 1)});
      }
      edge += n;
      loop += 1 + n;
    }
    i += length;
  }
  const OdGiViewport* viewport = m_context ? m_context->activeViewportInterface() : nullptr;
  // Without a viewport the direction is zero, each dot product is 0, and edges between faces then
  // pass the silhouette test.
  const OdGeVector3d view = viewport ? viewport->viewDirectionVector() : OdGeVector3d();
  // Gives 1 or -1 for the side of the view direction a face looks to, and 0 when it is edge-on or
  // has no normal. The normal is computed on first use and kept in the record, since a face is
  // asked about once or more per edge.
  const auto side = [&](OdInt32 record) {
    SilhouetteFace& f = records[static_cast<std::size_t>(record)];
    if (!f.normalKnown) {
      f.normal = faces && faces->normals ? faces->normals[f.number]
                                         : faceNormalOf([this](OdInt32 k) { return vertexAt(k); },
                                                        faceList + f.position + 1, std::abs(faceList[f.position]));
      f.normalKnown = true;
    }
    const double d = f.normal.dot(view);
    return d > 1e-8 ? 1 : (d < -1e-8 ? -1 : 0);
  };
  // A boundary edge, or one between faces that do not both face the viewer or both face away.
  const auto isSilhouetteEdge = [&](const std::vector<EdgeOccurrence>& group) {
    if (group.size() < 2) return true;
    // Neighbours in the group are compared pair by pair. Sides 1 and 1 hide the edge; 1 and -1
    // show it, and so does a 0 on either side.
    for (std::size_t k = 0; k + 1 < group.size(); ++k) {
      const int a = side(group[k].face), b = side(group[k + 1].face);
      if (!((a > 0 && b > 0) || (a < 0 && b < 0))) return true;
    }
    return false;
  };
  for (const auto& group : edgeGroups.groups) {
    // A group is of interest only if one of its occurrences has visibility 2, and drawing starts
    // from that one.
    std::size_t first = 0;
    while (first < group.size() && edges->visibilities[group[first].edge] != 2) ++first;
    if (first == group.size() || !isSilhouetteEdge(group)) continue;
    for (std::size_t k = first; k < group.size(); ++k) {
      if (m_context && m_context->isAbortRequested()) return;
      // Called for its effect on the traits; the result is ignored, and the edge attributes
      // applied next override the face's where both are given.
      applyFaceTraits(faces, records[static_cast<std::size_t>(group[k].face)].number);
      if (!applyEdgeTraits(edges, group[k].edge)) continue;
      notifyTraitsChanged();
      const OdInt32 pair[2] = {group[k].from, group[k].to};
      emitPolylineByIndices(2, pair);
    }
  }
}

void OdGiGeometrySimplifier::triangulateLoops(OdInt32 entryCount, const OdInt32* entries,
                                              const OdGeVector3d& projectionNormal, const OdGeVector3d* outputNormal,
                                              bool indexed, bool) {
  // Project every current vertex into the plane of the projection normal.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToNormalFrame(projectionNormal);
  // All vertices are projected, not just those of this face, so that an index means the same point
  // in the flat array, in the tessellator and in m_vertices.
  m_flatPoints.resize(static_cast<std::size_t>(m_vertexCount));
  for (OdInt32 k = 0; k < m_vertexCount; ++k) {
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(toPlane, m_vertices[k]);
    m_flatPoints[static_cast<std::size_t>(k)].set(p.x, p.y);
  }
  OdGeTess2::OptimizedHolder holder(std::max(3 * m_vertexCount, 3), std::max(2 * m_vertexCount, 2));
  OdGeTess2::Contour* outer = nullptr;
  OdGeTess2::Contour* last = nullptr;
  for (OdInt32 loop = 0; loop < entryCount;) {
    const OdInt32 n = std::abs(entries[loop]);
    OdGeTess2::Contour* contour = OdGeTess2::Contour::create(m_flatPoints.data(), true, holder);
    for (OdInt32 k = 0; k < n; ++k) {
      const OdInt32 index = entries[loop + 1 + k];
      if (index < 0 || index >= m_vertexCount) throw OdError(eInvalidIndex);
      contour->addVertex(index);
    }
    // The first loop heads the chain and the holes are linked behind it; the tessellator is then
    // started from the head.
    if (!outer)
      outer = contour;
    else
      last->nextContour = contour;
    last = contour;
    loop += 1 + n;
  }
  if (!outer) return;
  for (OdGeTess2::Contour* piece = outer->tessellate(0, -1.0); piece; piece = piece->nextContour) {
    OdGeTess2::Vertex* first = piece->firstVertex;
    if (!first) continue;
    // Each piece is cut as a fan from its last vertex. For 0, 1, 2, 3 the apex is 3 and the
    // triangles are 3, 0, 1 and 3, 1, 2. The loop condition also lets pieces of one or two
    // vertices through without output.
    OdGeTess2::Vertex* apex = first->prev;
    for (OdGeTess2::Vertex* b = first; b->next != apex && b != apex; b = b->next) {
      const OdInt32 triangle[3] = {apex->pointIndex, b->pointIndex, b->next->pointIndex};
      if (indexed) {
        const OdInt32 polygon[4] = {3, triangle[0], triangle[1], triangle[2]};
        // The sides of these triangles may be cuts through the face, so they are passed with -1 in
        // place of an edge number.
        const OdInt32 noEdges[3] = {-1, -1, -1};
        emitIndexedPolygon(polygon, noEdges, outputNormal);
      } else {
        emitTriangle(triangle, outputNormal);
      }
    }
  }
}

// Picks the cheapest way to fill one face record: a lone triangle directly, a quad that can be cut
// along its first diagonal as two triangles, the rest through triangulateLoops. A given normal is
// the one sent on, otherwise the computed one; a face whose output normal is negligible is
// dropped.
void OdGiGeometrySimplifier::emitFaceWithHoles(OdInt32 entryCount, const OdInt32* entries, const OdGeVector3d* normal) {
  if (entryCount <= 0) return;
  const OdInt32 outerCount = std::abs(entries[0]);
  if (outerCount == 3 && entryCount == 4) {
    emitTriangle(entries + 1, normal);
    return;
  }
  const OdGeVector3d faceNormal = polygonNormal(m_vertices, m_vertexCount, entries + 1, outerCount);
  const OdGeVector3d outputNormal = normal ? *normal : faceNormal;
  // A given normal that points against the loop would project it mirrored, so the computed one is
  // used for the projection while the given one is still sent out.
  const OdGeVector3d projection = (normal && normal->dot(faceNormal) < 0.0) ? faceNormal : outputNormal;
  if (outputNormal.isNegligible(geDefaultTolerance)) return;
  if (outerCount == 4 && entryCount == 5) {
    const OdGePoint3d& q0 = vertexAt(entries[1]);
    const OdGePoint3d& q1 = vertexAt(entries[2]);
    const OdGePoint3d& q2 = vertexAt(entries[3]);
    const OdGePoint3d& q3 = vertexAt(entries[4]);
    // Measures q1 and q3 against the diagonal from q0 to q2: a is the distance across it, b the
    // distance along it. The diagonal is a valid cut if the two lie on opposite sides and the line
    // joining them crosses it between its ends.
    const OdGeVector3d diagonal = q2 - q0;
    const double length = diagonal.length();
    const OdGeVector3d w = length > 0.0 ? diagonal * (1.0 / length) : OdGeVector3d();
    const OdGeVector3d across = outputNormal.crossProduct(w);
    const double acrossLength = across.length();
    if (length > 0.0 && acrossLength > 0.0) {
      const OdGeVector3d o = across * (1.0 / acrossLength);
      const double a1 = (q1 - q0).dot(o), b1 = (q1 - q0).dot(w);
      const double a3 = (q3 - q0).dot(o), b3 = (q3 - q0).dot(w);
      const bool opposite = (a1 < -kTol && a3 > kTol) || (a1 > kTol && a3 < -kTol);
      // Rejects early when both points lie beyond the same end. With q0 at (0, 0), q2 at (2, 0)
      // and the others at (3, -1) and (3, 1), the smaller b is 3, more than the length 2, so this
      // dart goes to the tessellator.
      if (opposite && std::fmin(b1, b3) <= length + kTol && std::fmax(b1, b3) >= -kTol) {
        // The share of the way from q1 to q3 at which the diagonal is met. The divisor cannot be
        // zero, as a1 and a3 have opposite signs. In a unit square t is 0.5 and the crossing lies
        // at about 0.707 of 1.414, so the quad is split.
        const double t = a1 / (a1 - a3);
        const double along = b1 + t * (b3 - b1);
        if (along >= -kTol && along <= length + kTol) {
          const OdInt32 first[3] = {entries[1], entries[2], entries[3]};
          const OdInt32 second[3] = {entries[1], entries[3], entries[4]};
          emitTriangle(first, &outputNormal);
          emitTriangle(second, &outputNormal);
          return;
        }
      }
    }
  }
  triangulateLoops(entryCount, entries, projection, &outputNormal, false, true);
}

void OdGiGeometrySimplifier::triangulateFace(OdInt32 faceListSize, const OdInt32* faceList, const OdGiFaceData* faces,
                                             OdInt32 largestWholeCount) {
  const bool attributes = faceDataHoldsMoreThanNormals(faces) || (faces && faces->normals);
  OdInt32 face = 0;
  OdInt32 running = 0;
  for (OdInt32 i = 0; i < faceListSize; ++face) {
    const OdInt32 length = recordLength(faceListSize, faceList, i);
    if (attributes && m_traits) {
      if (faces->colors) m_traits->assignColorIndex(faces->colors[face]);
      if (faces->trueColors) m_traits->assignTrueColor(faces->trueColors[face]);
      if (faces->layers) m_traits->assignLayer(faces->layers[face]);
      if (faces->selectionMarkers) m_traits->assignSelectionMarker(faces->selectionMarkers[face]);
      // Visibility becomes a fill mode here, so a face marked 0 is still emitted, only unfilled,
      // unlike in applyFaceTraits where it is skipped.
      if (faces->visibilities) m_traits->assignFillMode(faces->visibilities[face] ? kGiFillAlways : kGiFillNever);
      if (faces->materials) m_traits->assignMaterial(faces->materials[face]);
      if (faces->mappers) m_traits->assignMapper(&faces->mappers[face]);
      if (faces->transparencies) m_traits->assignTransparency(faces->transparencies[face]);
      notifyTraitsChanged();
    }
    const OdInt32 n = std::abs(faceList[i]);
    // Faces with more vertices than the receiver takes whole, and faces with holes, are cut into
    // triangles; one without a usable normal cannot be projected and is left out.
    if (n > largestWholeCount || length > n + 1) {
      const OdGeVector3d normal = polygonNormal(m_vertices, m_vertexCount, faceList + i + 1, n);
      if (!normal.isNegligible(geDefaultTolerance))
        triangulateLoops(length, faceList + i, normal, &normal, true, false);
    } else {
      std::vector<OdInt32> edgeIndices(static_cast<std::size_t>(n));
      for (OdInt32 k = 0; k < n; ++k) edgeIndices[static_cast<std::size_t>(k)] = running + k;
      emitIndexedPolygon(faceList + i, edgeIndices.data(), nullptr);
    }
    running += length - 1;
    i += length;
  }
}

// ---------------------------------------------------------------------------------------------
// Meshes.

void OdGiGeometrySimplifier::receiveMesh(OdInt32 rows, OdInt32 columns, const OdGePoint3d* vertices,
                                         const OdGiEdgeData* edges, const OdGiFaceData* faces,
                                         const OdGiVertexData* vertexData) {
  // The product is tested in 64 bits before it is formed in 32, so meshes with more vertices than
  // an OdInt32 can number are ignored.
  if (rows <= 0 || columns <= 0 || !vertices || OdInt64(rows) * columns > 0x7FFFFFFF) return;
  const OdInt32 count = rows * columns;
  // Declared outside the block because vertexData may point at them until the mesh has been
  // emitted.
  std::vector<OdGeVector3d> normals;
  OdGiVertexData computed;
  if ((m_renderStyle == 4 || m_renderStyle == 6) && (!vertexData || !vertexData->normals) && rows > 1 && columns > 1) {
    const auto at = [&](OdInt32 i, OdInt32 j) { return vertices[i * columns + j]; };
    // A mesh is closed in a direction when its first and last lines coincide point by point; the
    // normals are then averaged across the seam, so shading shows no crease there.
    bool closedColumns = true, closedRows = true;
    for (OdInt32 i = 0; i < rows; ++i) closedColumns = closedColumns && at(i, 0).isEqualTo(at(i, columns - 1));
    for (OdInt32 j = 0; j < columns; ++j) closedRows = closedRows && at(0, j).isEqualTo(at(rows - 1, j));
    // Four places per vertex, one for each face that can meet there. The place is chosen by the
    // vertex's role in the face: 0 for its corner (i, j), 1 for (i, j + 1), 2 for (i + 1, j) and 3
    // for (i + 1, j + 1).
    std::vector<OdGeVector3d> slots(static_cast<std::size_t>(count) * 4);
    const auto slot = [&](OdInt32 i, OdInt32 j, int s) -> OdGeVector3d& {
      return slots[static_cast<std::size_t>((i * columns + j) * 4 + s)];
    };
    for (OdInt32 i = 0; i + 1 < rows; ++i)
      for (OdInt32 j = 0; j + 1 < columns; ++j) {
        const OdGePoint3d a = at(i, j), b = at(i, j + 1), c = at(i + 1, j), d = at(i + 1, j + 1);
        // Both triangle normals are brought to unit length before adding, so a large half does not
        // outweigh a small one, and a collapsed half leaves the direction to the other.
        const OdGeVector3d n =
            unitOrZero(unitOrZero((b - a).crossProduct(c - a)) + unitOrZero((c - d).crossProduct(b - d)));
        slot(i, j, 0) = n, slot(i, j + 1, 1) = n, slot(i + 1, j, 2) = n, slot(i + 1, j + 1, 3) = n;
        // A vertex in the last column has no face beyond it, so places 0 and 2 are free to take
        // the normal from the first column's face when the seam is closed. The next three lines do
        // the same for the other borders.
        if (j == 0) slot(i, columns - 1, 0) = slot(i + 1, columns - 1, 2) = closedColumns ? n : OdGeVector3d();
        if (j == columns - 2) slot(i, 0, 1) = slot(i + 1, 0, 3) = closedColumns ? n : OdGeVector3d();
        if (i == 0) slot(rows - 1, j, 0) = slot(rows - 1, j + 1, 1) = closedRows ? n : OdGeVector3d();
        if (i == rows - 2) slot(0, j, 2) = slot(0, j + 1, 3) = closedRows ? n : OdGeVector3d();
      }
    // The places diagonally across the four grid corners stay zero, so the corner of a mesh closed
    // both ways averages three faces.
    slots[3] = OdGeVector3d();
    slots[static_cast<std::size_t>(((rows - 1) * columns) * 4 + 1)] = OdGeVector3d();
    slots[static_cast<std::size_t>((columns - 1) * 4 + 2)] = OdGeVector3d();
    slots[static_cast<std::size_t>((count - 1) * 4)] = OdGeVector3d();
    normals.resize(static_cast<std::size_t>(count));
    for (OdInt32 k = 0; k < count; ++k) {
      const OdGeVector3d* s = &slots[static_cast<std::size_t>(k) * 4];
      // Empty places are zero, so a border vertex gets the mean direction of the faces it really
      // has.
      normals[static_cast<std::size_t>(k)] = unitOrZero(s[0] + s[1] + s[2] + s[3]);
    }
    computed.normals = normals.data();
    computed.orientation = -1;
    computed.trueColors = vertexData ? vertexData->trueColors : nullptr;
    vertexData = &computed;
  }
  loadVertexArrays(count, vertices, vertexData);
  bool drawEdges = false, secondary = false;
  if (decideFillAndEdges(drawEdges, secondary)) emitMeshQuads(rows, columns, faces);
  if (drawEdges) emitMeshEdgeLines(rows, columns, edges, faces);
}

void OdGiGeometrySimplifier::emitMeshQuads(OdInt32 rows, OdInt32 columns, const OdGiFaceData* faces) {
  OdInt32 face = 0;
  for (OdInt32 i = 0; i + 1 < rows; ++i)
    for (OdInt32 j = 0; j + 1 < columns; ++j, ++face) {
      if (m_context && m_context->isAbortRequested()) return;
      if (!applyFaceTraits(faces, face)) continue;
      // The corners go row by row, not around the quad, which is the order emitQuadAsTriangles
      // expects. Faces are numbered along the rows: with 4 columns, the one at row 1, column 2 is
      // 1 * 3 + 2 = 5.
      const OdInt32 quad[4] = {i * columns + j, i * columns + j + 1, (i + 1) * columns + j, (i + 1) * columns + j + 1};
      emitQuadAsTriangles(quad, faces && faces->normals ? &faces->normals[face] : nullptr);
    }
}

// Cuts along the diagonal from q[1] to q[2], the same one the computed normals use. The second
// triangle starts at q[3] so that both wind the same way.
void OdGiGeometrySimplifier::emitQuadAsTriangles(const OdInt32* q, const OdGeVector3d* normal) {
  const OdInt32 first[3] = {q[0], q[1], q[2]};
  const OdInt32 second[3] = {q[3], q[2], q[1]};
  emitTriangle(first, normal);
  emitTriangle(second, normal);
}

// Chooses one of four ways to draw the grid, by the data at hand: edge by edge with edge
// attributes, face outlines with face visibilities, partial outlines with face markers, or plain
// rows and columns. The first three return early, so edge data takes precedence over face data.
void OdGiGeometrySimplifier::emitMeshEdgeLines(OdInt32 rows, OdInt32 columns, const OdGiEdgeData* edges,
                                               const OdGiFaceData* faces) {
  const auto index = [columns](OdInt32 i, OdInt32 j) { return i * columns + j; };
  const auto aborted = [this]() { return m_context && m_context->isAbortRequested(); };
  const auto line = [this](OdInt32 a, OdInt32 b) {
    const OdInt32 pair[2] = {a, b};
    emitPolylineByIndices(2, pair);
  };
  const OdInt32 rowEdge = columns - 1;
  const auto rowEdgeNumber = [&](OdInt32 i, OdInt32 j) { return i * rowEdge + j; };
  // Column edges are numbered after all row edges, column by column. With 3 rows and 4 columns the
  // row edges are 0 to 8, and the edge from row 1 down column 2 is 9 + 2 * 2 + 1 = 14.
  const auto columnEdgeNumber = [&](OdInt32 i, OdInt32 j) { return rows * rowEdge + j * (rows - 1) + i; };
  if (edges) {
    // Each cell draws just the two edges that leave its corner (i, j); the last column and last
    // row follow in the loops below, so no edge is drawn twice.
    for (OdInt32 i = 0; i + 1 < rows; ++i)
      for (OdInt32 j = 0; j + 1 < columns; ++j) {
        if (aborted()) return;
        if (applyEdgeTraits(edges, rowEdgeNumber(i, j))) line(index(i, j), index(i, j + 1));
        if (applyEdgeTraits(edges, columnEdgeNumber(i, j))) line(index(i, j), index(i + 1, j));
      }
    for (OdInt32 i = 0; i + 1 < rows; ++i) {
      if (aborted()) return;
      if (applyEdgeTraits(edges, columnEdgeNumber(i, columns - 1)))
        line(index(i, columns - 1), index(i + 1, columns - 1));
    }
    for (OdInt32 j = 0; j + 1 < columns; ++j) {
      if (aborted()) return;
      if (applyEdgeTraits(edges, rowEdgeNumber(rows - 1, j))) line(index(rows - 1, j), index(rows - 1, j + 1));
    }
    return;
  }
  // Whole outlines are needed here: a hidden face must not take away an edge that a visible
  // neighbour still shows. The price is that two visible neighbours both draw their common edge.
  if (faces && faces->visibilities) {
    OdInt32 face = 0;
    for (OdInt32 i = 0; i + 1 < rows; ++i)
      for (OdInt32 j = 0; j + 1 < columns; ++j, ++face) {
        if (aborted()) return;
        if (!applyFaceTraits(faces, face)) continue;
        const OdInt32 outline[5] = {index(i, j), index(i, j + 1), index(i + 1, j + 1), index(i + 1, j), index(i, j)};
        emitPolylineByIndices(5, outline);
      }
    return;
  }
  if (faces && faces->selectionMarkers) {
    OdInt32 face = 0;
    for (OdInt32 i = 0; i + 1 < rows; ++i)
      for (OdInt32 j = 0; j + 1 < columns; ++j, ++face) {
        if (aborted()) return;
        if (m_traits) {
          m_traits->assignSelectionMarker(faces->selectionMarkers[face]);
          if (drawOptions() & kGiNotifyMarkerChanges) notifyTraitsChanged();
        }
        // Leaves out the sides already drawn by the cell in the row before and the cell to the
        // left. Only the first row adds its opening side and only the first column its closing
        // one, so each edge appears once, under one marker.
        std::vector<OdInt32> run;
        if (i == 0) run.push_back(index(i, j));
        run.insert(run.end(), {index(i, j + 1), index(i + 1, j + 1), index(i + 1, j)});
        if (j == 0) run.push_back(index(i, j));
        emitPolylineByIndices(static_cast<OdInt32>(run.size()), run.data());
      }
    return;
  }
  std::vector<OdInt32> row(static_cast<std::size_t>(columns));
  for (OdInt32 i = 0; i < rows; ++i) {
    if (aborted()) return;
    // The last row has no row after it, so it contributes only its own polyline.
    if (i + 1 < rows)
      for (OdInt32 j = 0; j < columns; ++j) line(index(i, j), index(i + 1, j));
    for (OdInt32 j = 0; j < columns; ++j) row[static_cast<std::size_t>(j)] = index(i, j);
    emitPolylineByIndices(columns, row.data());
  }
}

// ---------------------------------------------------------------------------------------------
// Face shells: loops with cubic Bezier spans.

void OdGiGeometrySimplifier::receiveFaceShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                              const OdInt32* faceList, const OdUInt8* pointKinds,
                                              const OdGiFaceData* faces) {
  if (vertexCount <= 0 || !vertices || faceListSize <= 0 || !faceList) return;
  // One deviation, taken at the first vertex, serves the whole shell.
  const double deviation = deviationForKind(kGiDeviationCurve, vertices[0]);
  const auto coincide = [](const OdGePoint3d& a, const OdGePoint3d& b) {
    return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol && std::fabs(a.z - b.z) <= kTol;
  };
  std::vector<OdGePoint3d> points;
  std::vector<OdInt32> newList;
  for (OdInt32 i = 0; i < faceListSize;) {
    const OdInt32 signedCount = faceList[i];
    const OdInt32 n = std::abs(signedCount);
    if (OdInt64(i) + 1 + n > faceListSize) throw OdError(eInvalidIndex);
    // Only the first index of a loop is read; its vertices must follow one another in the array. A
    // loop 4, 8, 9, 10, 11 takes vertices 8 to 11, and the single check below covers them all.
    const OdInt32 firstIndex = n > 0 ? faceList[i + 1] : 0;
    if (firstIndex < 0 || OdInt64(firstIndex) + n > vertexCount) throw OdError(eInvalidIndex);
    const std::size_t loopStart = points.size();
    bool bezier = false;
    for (OdInt32 k = 0; pointKinds && k < n; ++k) bezier = bezier || isBezierPoint(pointKinds[firstIndex + k]);
    if (!bezier) {
      points.insert(points.end(), vertices + firstIndex, vertices + firstIndex + n);
      // The loop is closed implicitly, so a last point that repeats the first would make an edge
      // of no length.
      if (points.size() - loopStart > 1 && coincide(points.back(), points[loopStart])) points.pop_back();
    } else {
      OdGePoint3d span[4];
      int collected = 0;
      const auto append = [&](const OdGePoint3d& p) {
        // The first test keeps the comparison inside this loop; without it the loop could lose its
        // first point to the end of the loop before.
        if (points.size() == loopStart || !coincide(points.back(), p)) points.push_back(p);
      };
      for (OdInt32 k = 0; k < n; ++k) {
        const OdUInt8 kind = pointKinds[firstIndex + k];
        const OdGePoint3d& p = vertices[firstIndex + k];
        if (isBezierPoint(kind)) {
          if (points.size() == loopStart) points.push_back(p);  // a span needs a start point
          // Filled from 1, because a span is the last point already in the loop plus three Bezier
          // points, the third of which is its end. The start is read only once the span is
          // complete.
          span[++collected] = p;
          if (collected == 3) {
            span[0] = points.back();
            const double length = cubicBezierLength(span);
            // With no deviation given the step is a thousandth of the estimate, so about 1000
            // segments. Otherwise the lower bound on the step limits a span to about 100000. An
            // estimate of 0.65 with a deviation of 0.1 gives 6.5, rounded up to 7.
            const double step =
                deviation <= 0.0 ? length / 1000.0 : std::fmax(deviation, std::fmax(length * 1e-5, 5e-10));
            const int segments =
                std::max(2, step > 0.0 ? static_cast<int>(std::ceil(std::fmin(length / step, 1e6))) : 2);
            // Only the inner points are computed; the end point is appended as given, so the next
            // span starts exactly on it, free of rounding.
            for (int s = 1; s < segments; ++s) {
              const double t = double(s) / segments, u = 1.0 - t;
              const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
              append(OdGePoint3d(b0 * span[0].x + b1 * span[1].x + b2 * span[2].x + b3 * span[3].x,
                                 b0 * span[0].y + b1 * span[1].y + b2 * span[2].y + b3 * span[3].y,
                                 b0 * span[0].z + b1 * span[1].z + b2 * span[2].z + b3 * span[3].z));
            }
            append(span[3]);
            collected = 0;
          }
        } else {
          append(p);
        }
        // Bit 0x1 closes the figure: points at the end that fall on the loop's start are dropped,
        // however many there are, but one point is always left.
        if (kind & 0x1)
          while (points.size() - loopStart > 1 && coincide(points.back(), points[loopStart])) points.pop_back();
      }
    }
    OdInt32 made = static_cast<OdInt32>(points.size() - loopStart);
    // Three points or fewer cannot cross themselves, so the test is skipped for them.
    if (made > 3 && isSelfIntersecting(points.data() + loopStart, made)) {
      // A loop that crosses itself gets its crossing points in both crossing edges.
      OdGePoint3dArray loop;
      for (OdInt32 k = 0; k < made; ++k) loop.append(points[loopStart + static_cast<std::size_t>(k)]);
      made = insertSelfCrossings(loop, 0, made);
      // The loop's points are replaced by the longer sequence, which is possible because they are
      // still the last ones in the vector.
      points.resize(loopStart);
      for (OdInt32 k = 0; k < made; ++k) points.push_back(loop[static_cast<OdUInt32>(k)]);
    }
    // The sign is carried over so that a hole stays with its face; this keeps the face numbers,
    // and with them the caller's face data, in step with the new list.
    newList.push_back(signedCount < 0 ? -made : made);
    for (OdInt32 k = 0; k < made; ++k) newList.push_back(static_cast<OdInt32>(loopStart) + k);
    i += 1 + n;
  }
  // Loop sizes have changed and the points are new, so no edge or vertex data is passed along; the
  // face data goes through as it came.
  receiveShell(static_cast<OdInt32>(points.size()), points.data(), static_cast<OdInt32>(newList.size()), newList.data(),
               nullptr, faces, nullptr);
}
