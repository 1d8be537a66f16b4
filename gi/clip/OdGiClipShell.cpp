// Shells, meshes and triangles against the prism. Faces are cut one by one and the surviving
// faces go on as one shell that keeps its edge, face and vertex data wherever the cut allows;
// points the cut creates get vertex normals and colours interpolated in the plane of their face.

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "compat/OdGpc.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/polygon/OdGePolygonUtils.h"
#include "geometry/polygon/ShellNode.h"
#include "gi/clip/OdGiOrthoPrismIntersectorImpl.h"
#include "gi/interfaces/OdGiEdgeData.h"
#include "gi/interfaces/OdGiFaceData.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiVertexData.h"
#include "gi/metafile/OdGiShellFaceList.h"
#include "runtime/errors/OdError.h"

namespace {

// Decides when a result point is taken for an input vertex, and also serves the plane fit, the
// test for horizontal faces and the nesting of loops.
constexpr OdGeTolerance kMatchTolerance{1e-8, 1e-8};

template <class T>
void appendIf(std::vector<T>& out, const T* source, OdInt64 index) {
  // A null source means the input lacks this attribute. The vector then stays empty, and sendShell
  // passes null for it.
  if (source) out.push_back(source[index]);
}

template <class T>
const T* dataOr(const std::vector<T>& values, bool present) {
  // Presence comes from the input and not from the vector being empty, so an attribute the input
  // had stays present even with no entries.
  return present ? values.data() : nullptr;
}

// The cross product is the area of the parallelogram over a-b, and dividing by the base leaves the
// height. For p (1, 2, 0) and a line from (0, 0, 0) to (4, 0, 0) that is 8 / 4 = 2.
double distanceToLine(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGeVector3d d = b - a;
  const double length = d.length();
  // Equal ends define no line, and the division below would be by zero.
  if (length <= 0.0) return p.distanceTo(a);
  return (p - a).crossProduct(d).length() / length;
}

// Whether the piece's edge from a to b runs along the face's edge from e0 to e1.
bool segmentOnLine(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d& e0, const OdGePoint3d& e1) {
  if ((a.isEqualTo(e0) && b.isEqualTo(e1)) || (a.isEqualTo(e1) && b.isEqualTo(e0))) return true;
  // A zero-length edge has no direction, so it matches solely through the end-point comparison
  // above.
  if (e0.isEqualTo(e1)) return false;
  // Measured to the infinite line through e0 and e1, so an edge shortened by the cut still finds
  // the edge it came from.
  return distanceToLine(a, e0, e1) <= 1e-10 && distanceToLine(b, e0, e1) <= 1e-10;
}

// Two nearest corners, weighted by the other's squared distance; a corner hit exactly takes all.
void cornerWeights(const OdGePoint3d* corners, int n, const OdGePoint3d& p, std::vector<double>& w) {
  w.assign(static_cast<std::size_t>(n), 0.0);
  for (int k = 0; k < n; ++k) {
    if (p.isEqualTo(corners[k])) {
      w[k] = 1.0;
      return;
    }
  }
  int nearest = -1, second = -1;
  std::vector<double> d(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    d[k] = (p - corners[k]).lengthSqrd();
    if (nearest < 0 || d[k] < d[nearest]) {
      second = nearest;
      nearest = k;
    } else if (second < 0 || d[k] < d[second]) {
      second = k;
    }
  }
  // Happens with a single corner, which then takes the whole weight. The function needs at least
  // one corner.
  if (second < 0) {
    w[nearest] = 1.0;
    return;
  }
  const double sum = d[nearest] + d[second];
  // Distances 1 and 2 have squares 1 and 4, so the nearest corner gets 4 / 5 = 0.8 and the second
  // 0.2.
  w[nearest] = sum > 0.0 ? d[second] / sum : 1.0;
  w[second] = 1.0 - w[nearest];
}

// Weights of the face's corners at a point of the face, taken in the face's own plane: barycentric
// for a triangle, mean-value coordinates for larger faces (linear along every edge).
void weightsInFace(const OdGePoint3d* corners, int n, const OdGePoint3d& p, std::vector<double>& w) {
  OdGeVector3d normal;
  for (int k = 0; k < n; ++k) {
    const OdGePoint3d& a = corners[k];
    const OdGePoint3d& b = corners[(k + 1) % n];
    // Summing over the edges gives a normal whose length is twice the face's area, for concave
    // faces too. A unit square in XY, taken counter-clockwise, gives (0, 0, 2).
    normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  const double area2 = normal.lengthSqrd();
  // A face without area has no usable plane, and the divisions below would blow up. area2 is the
  // square of the doubled area, so 1e-20 stands for a doubled area of 1e-10.
  if (n < 3 || area2 <= 1e-20 || (n == 3 && distanceToLine(corners[2], corners[0], corners[1]) <= 1e-10)) {
    cornerWeights(corners, n, p, w);
    return;
  }
  w.assign(static_cast<std::size_t>(n), 0.0);
  if (n == 3) {
    const OdGeVector3d m = (corners[1] - corners[0]).crossProduct(corners[2] - corners[0]);
    const double mm = m.lengthSqrd();
    // Each weight is the signed area of the triangle opposite its corner over the whole area. For
    // (0, 0), (1, 0), (0, 1) and p = (0.25, 0.25) the weights are 0.5, 0.25 and 0.25.
    w[0] = (corners[2] - corners[1]).crossProduct(p - corners[1]).dot(m) / mm;
    w[1] = (corners[0] - corners[2]).crossProduct(p - corners[2]).dot(m) / mm;
    // Taking the remainder makes the three weights add up to 1.
    w[2] = 1.0 - w[0] - w[1];
    return;
  }
  // The square root turns the doubled-area vector into a unit normal; the test above has already
  // ruled out a length near zero.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToNormalFrame(normal / std::sqrt(area2));
  const auto flat = [&](const OdGePoint3d& q) {
    const OdGePoint3d t = OdGeMatrix3d::transformPoint(toPlane, q);
    return OdGeFlatPoint(t.x, t.y);
  };
  const OdGeFlatPoint q = flat(p);
  std::vector<OdGeFlatVector> r(static_cast<std::size_t>(n));
  std::vector<double> len(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    r[k] = flat(corners[k]) - q;
    len[k] = r[k].length();
    // On a corner the final formula would divide by a zero length. The other weights are still 0
    // from the assign above.
    if (len[k] <= 1e-12) {
      w[k] = 1.0;
      return;
    }
  }
  // On an edge: linear between its ends.
  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    const double c = r[k].x * r[j].y - r[k].y * r[j].x;
    const double dot = r[k].dot(r[j]);
    // A zero cross product with a negative dot product puts p between the two corners, where the
    // half-angle formula divides by zero. With distances 1 to corner k and 3 to corner j, k gets
    // 0.75 and j gets 0.25.
    if (std::fabs(c) <= 1e-12 * len[k] * len[j] && dot < 0.0) {
      w[k] = len[j] / (len[k] + len[j]);
      w[j] = 1.0 - w[k];
      return;
    }
  }
  std::vector<double> halfTan(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) {
    const int j = (k + 1) % n;
    const double c = r[k].x * r[j].y - r[k].y * r[j].x;
    // This is tan(a / 2) = sin a / (1 + cos a) for the angle a that the edge spans at p, with both
    // parts scaled by the two lengths. A right angle gives 1. The sign follows the direction of
    // the turn.
    halfTan[k] = c / (len[k] * len[j] + r[k].dot(r[j]));
  }
  double sum = 0.0;
  for (int k = 0; k < n; ++k) {
    // A corner combines the half tangents of the two edges that meet in it, divided by its
    // distance. At the centre of a square the four values are equal, so each becomes 0.25 after
    // scaling.
    w[k] = (halfTan[(k + n - 1) % n] + halfTan[k]) / len[k];
    sum += w[k];
  }
  // Signed terms can cancel for a concave face, which leaves nothing to scale by.
  if (std::fabs(sum) <= 1e-300) {
    cornerWeights(corners, n, p, w);
    return;
  }
  for (double& x : w) x /= sum;
}

// Rounds halves up, so 127.5 becomes 128. The clamp is needed because weights can be negative or
// above 1, and converting an out-of-range double to an integer is undefined.
OdUInt8 channel(double value) {
  const double rounded = std::floor(value + 0.5);
  return static_cast<OdUInt8>(std::clamp(rounded, 0.0, 255.0));
}

}  // namespace

// The output shell of one cut, with the attribute arrays the input had.
struct OdGiOrthoPrismIntersectorImpl::ShellAccumulator {
  ShellAccumulator(const OdGiEdgeData* e, const OdGiFaceData* f, const OdGiVertexData* v)
      : inEdges(e), inFaces(f), inVertex(v) {}

  // Borrowed from the caller and read on every copy, so the input data must outlive the
  // accumulator. A null pointer means that kind of data is absent.
  const OdGiEdgeData* inEdges;
  const OdGiFaceData* inFaces;
  const OdGiVertexData* inVertex;

  // vertexNormals and vertexColors run parallel to this array where the input has them: whoever
  // adds a vertex must add its data in the same step.
  std::vector<OdGePoint3d> vertices;
  // Each loop is its count followed by its vertex indices; a negative count marks a hole of the
  // face before it.
  std::vector<OdInt32> faceList;
  std::vector<OdGeVector3d> vertexNormals;
  std::vector<OdCmRawColor> vertexColors;
  // The edge arrays hold one entry per index in faceList, in the same order. Each index written
  // therefore needs exactly one call of copyEdgeData or appendDefaultEdgeData, otherwise the data
  // of later edges shifts.
  std::vector<OdUInt16> edgeColors;
  std::vector<OdCmRawColor> edgeTrueColors;
  std::vector<OdDbIdStub*> edgeLayers, edgeLinetypes;
  std::vector<OdInt32> edgeMarkers;
  std::vector<OdUInt8> edgeVisibilities;
  // The face arrays hold one entry per loop with a positive count; holes have none.
  std::vector<OdUInt16> faceColors;
  std::vector<OdCmRawColor> faceTrueColors;
  std::vector<OdDbIdStub*> faceLayers, faceMaterials;
  std::vector<OdInt32> faceMarkers;
  std::vector<OdUInt8> faceVisibilities;
  std::vector<OdGeVector3d> faceNormals;
  std::vector<OdGiMapper> faceMappers;
  std::vector<OdUInt32> faceTransparencies;
  // Makes sendShell pass edge visibilities even when the input had none, so that edges along a cut
  // stay hidden.
  bool anyInvisible = false;

  void copyFaceData(OdInt64 face) {
    if (!inFaces) return;
    appendIf(faceColors, inFaces->colors, face);
    appendIf(faceTrueColors, inFaces->trueColors, face);
    appendIf(faceLayers, inFaces->layers, face);
    appendIf(faceMarkers, inFaces->selectionMarkers, face);
    appendIf(faceVisibilities, inFaces->visibilities, face);
    appendIf(faceNormals, inFaces->normals, face);
    appendIf(faceMaterials, inFaces->materials, face);
    appendIf(faceMappers, inFaces->mappers, face);
    appendIf(faceTransparencies, inFaces->transparencies, face);
  }
  void copyEdgeData(OdInt64 edge) {
    if (inEdges) {
      appendIf(edgeColors, inEdges->colors, edge);
      appendIf(edgeTrueColors, inEdges->trueColors, edge);
      appendIf(edgeLayers, inEdges->layers, edge);
      appendIf(edgeLinetypes, inEdges->linetypes, edge);
      appendIf(edgeMarkers, inEdges->selectionMarkers, edge);
    }
    // Recorded even without input visibilities, with 1 as the default, because a later cut edge
    // may make the array necessary and it must then be complete.
    const OdUInt8 visibility = (inEdges && inEdges->visibilities) ? inEdges->visibilities[edge] : 1;
    edgeVisibilities.push_back(visibility);
    if (visibility == 0) anyInvisible = true;
  }
  // An edge the cut made: zero entries, invisible.
  void appendDefaultEdgeData() {
    if (inEdges) {
      // An entry goes into each array the input has, and into no other, to keep these arrays as
      // long as the visibilities.
      if (inEdges->colors) edgeColors.push_back(0);
      if (inEdges->trueColors) edgeTrueColors.push_back(OdCmRawColor(0xC2000000u));
      if (inEdges->layers) edgeLayers.push_back(nullptr);
      if (inEdges->linetypes) edgeLinetypes.push_back(nullptr);
      if (inEdges->selectionMarkers) edgeMarkers.push_back(0);
    }
    edgeVisibilities.push_back(0);
    anyInvisible = true;
  }
  void copyVertexData(OdInt64 vertex) {
    if (!inVertex) return;
    appendIf(vertexNormals, inVertex->normals, vertex);
    appendIf(vertexColors, inVertex->trueColors, vertex);
  }
  // A new point of a face with the given corners (their indices into the input's vertex data).
  OdInt32 addPoint(const OdGePoint3d& point, const OdGePoint3d* corners, const OdInt32* indices, int n) {
    // The corners are positions, while the indices lead to the same corners in the input's vertex
    // arrays; both must be in the same order. The returned index refers to the output shell.
    vertices.push_back(point);
    if (inVertex) interpolateVertexData(point, *inVertex, corners, indices, n, vertexNormals, vertexColors);
    return static_cast<OdInt32>(vertices.size() - 1);
  }

  // Static so that clipTriangle can use it without an accumulator. It appends one entry to each
  // output whose attribute is present in data.
  static void interpolateVertexData(const OdGePoint3d& point, const OdGiVertexData& data, const OdGePoint3d* corners,
                                    const OdInt32* indices, int n, std::vector<OdGeVector3d>& normals,
                                    std::vector<OdCmRawColor>& colors) {
    std::vector<double> w;
    weightsInFace(corners, n, point, w);
    if (data.normals) {
      OdGeVector3d sum;
      // The weighted sum is stored at the length it has: (1, 0, 0) and (0, 1, 0) at half weight
      // each give (0.5, 0.5, 0).
      for (int k = 0; k < n; ++k) sum += data.normals[indices[k]] * w[k];
      normals.push_back(sum);
    }
    if (data.trueColors) {
      double r = 0.0, g = 0.0, b = 0.0;
      for (int k = 0; k < n; ++k) {
        // The channels are blended separately, as blending the packed value would carry from one
        // channel into the next. Halfway between 255 and 0 gives 127.5, stored as 128.
        const OdUInt32 c = data.trueColors[indices[k]].rawValue();
        r += w[k] * ((c >> 16) & 0xFF);
        g += w[k] * ((c >> 8) & 0xFF);
        b += w[k] * (c & 0xFF);
      }
      colors.push_back(
          OdCmRawColor(0xC2000000u | (OdUInt32(channel(r)) << 16) | (OdUInt32(channel(g)) << 8) | channel(b)));
    }
  }
};

void OdGiOrthoPrismIntersectorImpl::sendShell(ShellAccumulator& shell, const OdGiEdgeData* edges,
                                              const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  // The structures built here point into the shell's vectors, so the accumulator must stay alive
  // and unchanged until receiveShell returns.
  OdGiEdgeData e;
  e.colors = dataOr(shell.edgeColors, edges && edges->colors);
  e.trueColors = dataOr(shell.edgeTrueColors, edges && edges->trueColors);
  e.layers = dataOr(shell.edgeLayers, edges && edges->layers);
  e.linetypes = dataOr(shell.edgeLinetypes, edges && edges->linetypes);
  e.selectionMarkers = dataOr(shell.edgeMarkers, edges && edges->selectionMarkers);
  // Cut edges alone are enough to send visibilities; the edge structure then goes out even if the
  // input had no edge data.
  e.visibilities = dataOr(shell.edgeVisibilities, (edges && edges->visibilities) || shell.anyInvisible);
  OdGiFaceData f;
  if (faces) {
    f.colors = dataOr(shell.faceColors, faces->colors != nullptr);
    f.trueColors = dataOr(shell.faceTrueColors, faces->trueColors != nullptr);
    f.layers = dataOr(shell.faceLayers, faces->layers != nullptr);
    f.selectionMarkers = dataOr(shell.faceMarkers, faces->selectionMarkers != nullptr);
    f.visibilities = dataOr(shell.faceVisibilities, faces->visibilities != nullptr);
    f.normals = dataOr(shell.faceNormals, faces->normals != nullptr);
    f.materials = dataOr(shell.faceMaterials, faces->materials != nullptr);
    f.mappers = dataOr(shell.faceMappers, faces->mappers != nullptr);
    f.transparencies = dataOr(shell.faceTransparencies, faces->transparencies != nullptr);
  }
  OdGiVertexData v;
  if (vertexData) {
    v.normals = dataOr(shell.vertexNormals, vertexData->normals != nullptr);
    // One value for the whole shell, so it comes straight from the input and needs no per-vertex
    // copy.
    v.orientation = vertexData->orientation;
    v.trueColors = dataOr(shell.vertexColors, vertexData->trueColors != nullptr);
  }
  m_destination->receiveShell(static_cast<OdInt32>(shell.vertices.size()), shell.vertices.data(),
                              static_cast<OdInt32>(shell.faceList.size()), shell.faceList.data(),
                              (edges || shell.anyInvisible) ? &e : nullptr, faces ? &f : nullptr,
                              vertexData ? &v : nullptr);
}

// ---------------------------------------------------------------------------------------------
// The Z caps alone.

bool OdGiOrthoPrismIntersectorImpl::clipShellToZ(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                                 const OdInt32* faceList, const OdGiEdgeData* edges,
                                                 const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  // Returns true when the shell is dealt with, which includes the case where nothing is left to
  // send. False means the faces have holes; nothing has been sent by then, and clipShell takes the
  // general path.
  const OdGiClip::Environment& env = m_environment;
  if (!env.hasLower() && !env.hasUpper()) {
    m_destination->receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
    return true;
  }
  // A cap that is not set cannot put the shell outside it, so its flag starts false. The
  // comparisons are strict: a vertex exactly on a cap counts as inside.
  bool allBelow = env.hasLower(), allAbove = env.hasUpper(), allInside = true;
  for (OdInt32 i = 0; i < vertexCount && (allBelow || allAbove || allInside); ++i) {
    const double z = vertices[i].z;
    if (!(env.hasLower() && z < env.lowerLimit)) allBelow = false;
    if (!(env.hasUpper() && z > env.upperLimit)) allAbove = false;
    if ((env.hasLower() && z < env.lowerLimit) || (env.hasUpper() && z > env.upperLimit)) allInside = false;
  }
  // With limits 0 and 10, vertices all at 12 drop the shell here. A mix of 12 and -1 goes on,
  // since a face between them may cross the slab.
  if (allBelow || allAbove) return true;
  if (allInside) {
    m_destination->receiveShell(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData);
    return true;
  }
  // The walk below handles one loop per face and cannot relate a hole to its outer loop.
  for (OdInt32 i = 0; i < faceListSize; i += 1 + std::abs(faceList[i]))
    if (faceList[i] < 0) return false;
  countShellItems(faceListSize, faceList);

  ShellAccumulator out(edges, faces, vertexData);
  out.vertices.reserve(static_cast<std::size_t>(vertexCount));
  // The output index of each input vertex, -1 until a kept face uses it. Vertices used by no kept
  // face are left out.
  std::vector<OdInt32> remap(static_cast<std::size_t>(vertexCount), -1);
  // The cut points of an edge (smaller index, larger index) on the lower and the upper cap.
  std::map<std::pair<OdInt32, OdInt32>, std::pair<OdInt32, OdInt32>> edgeCutPoints;
  const auto below = [&](OdInt32 v) { return env.hasLower() && vertices[v].z < env.lowerLimit; };
  const auto above = [&](OdInt32 v) { return env.hasUpper() && vertices[v].z > env.upperLimit; };
  std::vector<OdGePoint3d> corners;

  OdInt64 edgeIndex = 0, faceIndex = 0;
  for (OdInt32 i = 0; i < faceListSize;) {
    const OdInt32 n = faceList[i];
    const OdInt32* loop = faceList + i + 1;
    for (OdInt32 k = 0; k < n; ++k)
      if (loop[k] < 0 || loop[k] >= vertexCount) throw OdError_InvalidIndex();
    corners.assign(static_cast<std::size_t>(n), OdGePoint3d());
    for (OdInt32 k = 0; k < n; ++k) corners[k] = vertices[loop[k]];
    // The first use copies the vertex with its data and later uses return the same index, so faces
    // that shared a vertex still share it.
    const auto inside = [&](OdInt32 v) {
      if (remap[v] < 0) {
        out.vertices.push_back(vertices[v]);
        out.copyVertexData(v);
        remap[v] = static_cast<OdInt32>(out.vertices.size() - 1);
      }
      return remap[v];
    };
    const auto cutPoints = [&](OdInt32 a, OdInt32 b) {
      // Neighbouring faces usually run along a common edge in opposite directions. Sorting the
      // ends gives 7-3 and 3-7 the same key, so both faces get the same cut point and no gap opens
      // between them.
      const std::pair<OdInt32, OdInt32> key(std::min(a, b), std::max(a, b));
      auto found = edgeCutPoints.find(key);
      if (found != edgeCutPoints.end()) return found->second;
      const OdGePoint3d& p0 = vertices[key.first];
      const OdGePoint3d& p1 = vertices[key.second];
      std::pair<OdInt32, OdInt32> cut(-1, -1);
      const auto at = [&](double cap) {
        // For ends at z 0 and 10 and a cap at 4, t is 0.4. The divisor is not zero, since this is
        // called just for edges whose ends lie on different sides of the cap.
        const double t = (cap - p0.z) / (p1.z - p0.z);
        return out.addPoint(p0 + (p1 - p0) * t, corners.data(), loop, n);
      };
      // One edge can cross both caps: from z -5 to 15 with limits 0 and 10 it gets a point on
      // each.
      const bool crossesLower = env.hasLower() && (below(key.first) != below(key.second));
      const bool crossesUpper = env.hasUpper() && (above(key.first) != above(key.second));
      if (crossesLower) cut.first = at(env.lowerLimit);
      if (crossesUpper) cut.second = at(env.upperLimit);
      edgeCutPoints.emplace(key, cut);
      return cut;
    };
    std::vector<OdInt32> newLoop;
    // The edge data of the edge arriving at each point of the new loop.
    std::vector<int> arrivals;  // -1: along a cap, else the input edge
    // Each step adds what its edge contributes after its start: the entry point, then the exit
    // point or the end b. The start a is not added here, because the step of the edge before it
    // did that.
    for (OdInt32 k = 0; k < n; ++k) {
      const OdInt32 a = loop[k];
      const OdInt32 b = loop[(k + 1) % n];
      const bool belowA = below(a), aboveA = above(a), belowB = below(b), aboveB = above(b);
      const bool changes = belowA != belowB || aboveA != aboveB;
      const bool outsideA = belowA || aboveA;
      const bool outsideB = belowB || aboveB;
      std::pair<OdInt32, OdInt32> cut(-1, -1);
      if (changes) cut = cutPoints(a, b);
      // The edge comes in from outside, through the cap that a lies beyond. The stretch from the
      // previous point to this one runs along a cap, hence arrival -1.
      if (outsideA && changes) {
        newLoop.push_back(belowA ? cut.first : cut.second);
        arrivals.push_back(-1);
      }
      // An edge from below the slab to above it reaches this after the block above, and so adds
      // two points. An edge that stays beyond one cap adds none.
      if (outsideB && changes) {
        newLoop.push_back(belowB ? cut.first : cut.second);
        arrivals.push_back(static_cast<int>(edgeIndex + k));
      } else if (!outsideB) {
        newLoop.push_back(inside(b));
        arrivals.push_back(static_cast<int>(edgeIndex + k));
      }
    }
    // A face wholly outside leaves no points, and its face and edge data are skipped with it.
    if (!newLoop.empty()) {
      out.faceList.push_back(static_cast<OdInt32>(newLoop.size()));
      out.faceList.insert(out.faceList.end(), newLoop.begin(), newLoop.end());
      out.copyFaceData(faceIndex);
      // Edge j runs from point j to point j + 1: it is the edge arriving at point j + 1.
      for (std::size_t j = 0; j < arrivals.size(); ++j) {
        // A triangle with its third corner above the upper cap collects arrivals 0, 1, -1, 2. The
        // edge data is then written in the order 1, -1, 2, 0, so that the cap edge gets the
        // default entries.
        const int arrival = arrivals[(j + 1) % arrivals.size()];
        if (arrival < 0)
          out.appendDefaultEdgeData();
        else
          out.copyEdgeData(arrival);
      }
    }
    // Both counters follow the input list, so they advance for faces that vanished as well.
    edgeIndex += n;
    if (n > 0) ++faceIndex;
    i += 1 + std::abs(n);
  }
  sendShell(out, edges, faces, vertexData);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Shells.

void OdGiOrthoPrismIntersectorImpl::clipShell(OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                                              const OdInt32* faceList, const OdGiEdgeData* edges,
                                              const OdGiFaceData* faces, const OdGiVertexData* vertexData) {
  // Set before the checks, so an empty shell also counts as seen.
  m_seenShell = true;
  if (vertexCount <= 0 || !vertices || faceListSize <= 0 || !faceList) return;
  countShellItems(faceListSize, faceList);
  // Every index, holes included, is checked before anything is sent or copied; the code below uses
  // the indices unchecked.
  for (OdInt32 i = 0; i < faceListSize; i += 1 + std::abs(faceList[i]))
    for (OdInt32 k = 1; k <= std::abs(faceList[i]); ++k)
      if (faceList[i + k] < 0 || faceList[i + k] >= vertexCount) throw OdError_InvalidIndex();
  if (m_environment.boundaryPoints.isEmpty() &&
      clipShellToZ(vertexCount, vertices, faceListSize, faceList, edges, faces, vertexData))
    return;

  ShellAccumulator out(edges, faces, vertexData);
  // All input vertices keep their positions in the output, so input indices can go into the new
  // face list unchanged. Points made by the cut follow after them.
  out.vertices.assign(vertices, vertices + vertexCount);
  for (OdInt32 v = 0; v < vertexCount; ++v) out.copyVertexData(v);

  OdInt64 edgeBase = 0, faceIndex = 0;
  std::vector<OdGePoint3d> corners;
  for (OdInt32 i = 0; i < faceListSize;) {
    const OdInt32 n = faceList[i];
    if (n <= 0) {
      // A hole without a face before it, or an empty loop.
      edgeBase += std::abs(n);
      i += 1 + std::abs(n);
      continue;
    }
    // Steps over the holes that belong to this face. In 4,a,b,c,d,-3,e,f,g the face at 0 first
    // gives end 5, and the hole moves it on to 9.
    OdInt32 end = i + 1 + n;
    while (end < faceListSize && faceList[end] < 0) end += 1 - faceList[end];
    // Triangles and quadrilaterals without holes take the direct polygon cut; everything else goes
    // through the Boolean operation on whole loops.
    const bool complex = n > 4 || (i + 1 + n < faceListSize && faceList[i + 1 + n] <= 0);
    const OdInt32* loop = faceList + i + 1;
    // Corners of the outer loop alone. New points take their normals and colours from these, even
    // where they lie on the rim of a hole.
    corners.assign(static_cast<std::size_t>(n), OdGePoint3d());
    for (OdInt32 k = 0; k < n; ++k) corners[k] = vertices[loop[k]];

    // The loops of the face (outer first) with the numbers of their first edges.
    struct Loop {
      const OdInt32* indices;
      OdInt32 count;
      OdInt64 firstEdge;
    };
    std::vector<Loop> loops;
    // Runs ahead over the outer loop and its holes, while edgeBase keeps the first edge of the
    // face until the face is finished.
    OdInt64 edge = edgeBase;
    for (OdInt32 j = i; j < end; j += 1 + std::abs(faceList[j])) {
      loops.push_back({faceList + j + 1, std::abs(faceList[j]), edge});
      edge += std::abs(faceList[j]);
    }
    // A vertex of the face equal to the point, or a new one interpolated in the face.
    const auto vertexFor = [&](const OdGePoint3d& p) {
      // An input vertex found here keeps its index and its exact data. Points made by earlier cuts
      // are not searched, so adjoining faces each get their own copy, interpolated in their own
      // plane.
      for (const Loop& l : loops)
        for (OdInt32 k = 0; k < l.count; ++k)
          if (p.isEqualTo(vertices[l.indices[k]], kMatchTolerance)) return l.indices[k];
      return out.addPoint(p, corners.data(), loop, n);
    };
    // The data of the face's edge that carries the piece's edge (the last such edge), or a new edge.
    const auto edgeFor = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
      OdInt64 found = -1;
      for (const Loop& l : loops)
        for (OdInt32 k = 0; k < l.count; ++k)
          if (segmentOnLine(a, b, vertices[l.indices[k]], vertices[l.indices[(k + 1) % l.count]]))
            found = l.firstEdge + k;
      if (found >= 0)
        out.copyEdgeData(found);
      else
        out.appendDefaultEdgeData();
    };
    // The face and its holes unchanged.
    const auto copyFace = [&] {
      out.copyFaceData(faceIndex);
      for (const Loop& l : loops) {
        // The outer loop is recognised by its address, so the loop variable must remain a
        // reference; a copy would turn the outer loop into a hole.
        out.faceList.push_back(&l == &loops.front() ? l.count : -l.count);
        out.faceList.insert(out.faceList.end(), l.indices, l.indices + l.count);
        for (OdInt32 k = 0; k < l.count; ++k) out.copyEdgeData(l.firstEdge + k);
      }
    };

    if (!complex) {
      OdArray<OdGePoint3dArray> pieces;
      // Applies the outline and the caps in one call and raises m_polygonCut itself, so a simple
      // face needs no further step.
      clipPolygon(n, corners.data(), pieces);
      for (const OdGePoint3dArray& piece : pieces) {
        const OdInt32 m = static_cast<OdInt32>(piece.size());
        // A concave outline can split one face into several; each piece becomes a face of its own
        // with a copy of the face data.
        out.faceList.push_back(m);
        out.copyFaceData(faceIndex);
        for (OdInt32 k = 0; k < m; ++k) {
          out.faceList.push_back(vertexFor(piece[k]));
          edgeFor(piece[k], piece[(k + 1) % m]);
        }
      }
    } else {
      // The face's plane.
      OdGePlane plane;
      bool planeFound = true;
      // A supplied face normal takes precedence over a fitted plane and also fixes which way the
      // plane faces.
      if (faces && faces->normals)
        plane.set(corners[0], faces->normals[faceIndex]);
      else
        planeFound = computePlaneThroughPoints(corners.data(), n, plane, kMatchTolerance) == 0;
      // A face for which no plane is found adds nothing, yet the counters at the end of the loop
      // still move past it.
      if (planeFound) {
        const OdGeMatrix3d worldToPlane = OdGeMatrix3d::worldToPlaneFrame(plane);
        const OdGeMatrix3d planeToWorld = OdGeMatrix3d::planeFrameToWorld(plane);
        const auto flat = [&](const OdGePoint3d& p) {
          const OdGePoint3d q = OdGeMatrix3d::transformPoint(worldToPlane, p);
          return OdGeFlatPoint(q.x, q.y);
        };
        OdGeFlatPointArray projected;
        if (!m_prismOutline.isEmpty())
          mapBoundaryThroughPlane(m_prismOutline.getPtr(), static_cast<int>(m_prismOutline.size()), projected, plane,
                                  worldToPlane);
        const bool hasOutline = !projected.isEmpty();
        if (hasOutline) m_polygonCut = true;
        OdArray<OdGeFlatPointArray> clipContours;
        if (hasOutline) {
          clipContours.append(projected);
        } else {
          // Without an outline the face's own outer loop serves as the clip contour, which gives
          // the caps something to cut. The holes are not needed here, as they take part on the
          // subject side.
          OdGeFlatPointArray own;
          for (const OdGePoint3d& p : corners) own.append(flat(p));
          clipContours.append(own);
        }
        bool copyUnchanged = false, dropped = false;
        const OdGeVector3d normal = plane.normal();
        if (normal.isParallelTo(OdGeVector3d(0, 0, 1), kMatchTolerance)) {
          // A horizontal face has one height, so a single corner decides for all of it. A face
          // exactly on a cap stays.
          const double z = corners[0].z;
          if ((m_environment.hasUpper() && z > m_environment.upperLimit) ||
              (m_environment.hasLower() && z < m_environment.lowerLimit)) {
            dropped = true;
            m_polygonCut = true;
          } else if (!hasOutline) {
            copyUnchanged = true;
          }
        } else {
          // The caps meet the plane in lines; the clip outline keeps the slab between them.
          const OdGePoint3d o = OdGeMatrix3d::transformPoint(planeToWorld, OdGePoint3d(0, 0, 0));
          // The slope of Z in plane coordinates: a point (u, v) of the plane has height o.z + g .
          // (u, v). It is not zero here, since horizontal planes took the other branch.
          const OdGeFlatVector g(planeToWorld.axisX().z, planeToWorld.axisY().z);
          bool cut = false;
          const auto capLine = [&](double cap, double side) {
            // The point of the cap's line nearest the plane's origin. With g = (0, 0.5), o.z = 2
            // and a cap at 5 it is (0, 6), and 2 + 0.5 * 6 is 5 again.
            const OdGeFlatPoint through(g.x * (cap - o.z) / g.lengthSquared(), g.y * (cap - o.z) / g.lengthSquared());
            OdArray<OdGeFlatPointArray> kept;
            // g points uphill, so side 1 keeps what lies above the lower cap and side -1 what lies
            // below the upper one.
            cut = splitPolygonByLine(clipContours, kept, through, g * side) || cut;
            clipContours = kept;
          };
          if (m_environment.hasUpper()) capLine(m_environment.upperLimit, -1.0);
          if (m_environment.hasLower()) capLine(m_environment.lowerLimit, 1.0);
          if (cut) m_polygonCut = true;
          // With nothing to remove, the face is copied as it stands, which keeps its vertices,
          // holes and edge data without a detour through the Boolean operation.
          if (!cut && !hasOutline) copyUnchanged = true;
        }
        if (copyUnchanged) {
          copyFace();
        } else if (!dropped && !clipContours.isEmpty()) {
          // The face with its holes against the clip contours.
          std::vector<std::vector<gpc_vertex>> subjectPoints, clipPoints;
          std::vector<gpc_vertex_list> subjectLists, clipLists;
          std::vector<int> subjectHoles, clipHoles;
          for (const Loop& l : loops) {
            subjectPoints.emplace_back();
            for (OdInt32 k = 0; k < l.count; ++k) {
              const OdGeFlatPoint p = flat(vertices[l.indices[k]]);
              subjectPoints.back().push_back({p.x, p.y});
            }
            subjectHoles.push_back(&l == &loops.front() ? 0 : 1);
          }
          for (const OdGeFlatPointArray& contour : clipContours) {
            clipPoints.emplace_back();
            for (const OdGeFlatPoint& p : contour) clipPoints.back().push_back({p.x, p.y});
            clipHoles.push_back(0);
          }
          // The contour lists hold raw pointers, so they are built once all points are in place;
          // adding points later could move the buffers.
          for (auto& pts : subjectPoints) subjectLists.push_back({static_cast<int>(pts.size()), pts.data()});
          for (auto& pts : clipPoints) clipLists.push_back({static_cast<int>(pts.size()), pts.data()});
          gpc_polygon subject{static_cast<int>(subjectLists.size()), subjectHoles.data(), subjectLists.data()};
          gpc_polygon clip{static_cast<int>(clipLists.size()), clipHoles.data(), clipLists.data()};
          gpc_polygon result{0, nullptr, nullptr};
          gpc_polygon_clip(GPC_INT, &subject, &clip, &result);
          OdArray<OdGeFlatPointArray> resultLoops;
          for (int c = 0; c < result.num_contours; ++c) {
            OdGeFlatPointArray l;
            for (int k = 0; k < result.contour[c].num_vertices; ++k)
              l.append(OdGeFlatPoint(result.contour[c].vertex[k].x, result.contour[c].vertex[k].y));
            resultLoops.append(l);
          }
          // The contours have been copied into resultLoops, so the library's memory can go before
          // the faces are built.
          gpc_free_polygon(&result);
          OdGeFlatPointArray shellPoints;
          OdGeIntArray shellFaces;
          buildNestedFaces(resultLoops, 0, shellPoints, shellFaces, kMatchTolerance);
          std::vector<OdInt32> indices(shellPoints.size());
          std::vector<OdGePoint3d> world(shellPoints.size());
          for (OdUInt32 k = 0; k < shellPoints.size(); ++k) {
            world[k] = OdGeMatrix3d::transformPoint(planeToWorld, OdGePoint3d(shellPoints[k].x, shellPoints[k].y, 0));
            // Translates positions in shellPoints into indices of the output shell. One lookup per
            // point keeps a point shared by several loops of this result shared.
            indices[k] = vertexFor(world[k]);
          }
          for (int j = 0; j < static_cast<int>(shellFaces.size());) {
            const int count = shellFaces[j];
            const int m = std::abs(count);
            out.faceList.push_back(count);
            // Holes carry no face data of their own, so a copy for them would shift the data of
            // every later face.
            if (count > 0) out.copyFaceData(faceIndex);
            for (int k = 0; k < m; ++k) {
              out.faceList.push_back(indices[shellFaces[j + 1 + k]]);
              // The remainder closes the loop: the last edge runs from point m - 1 back to point
              // 0.
              edgeFor(world[shellFaces[j + 1 + k]], world[shellFaces[j + 1 + (k + 1) % m]]);
            }
            j += 1 + m;
          }
        }
      }
    }
    // Now past the edges of the holes as well, where the next face's numbering begins.
    edgeBase = edge;
    ++faceIndex;
    i = end;
  }
  // When no face survives, the destination gets no call at all.
  if (!out.faceList.empty()) sendShell(out, edges, faces, vertexData);
}

// ---------------------------------------------------------------------------------------------
// Triangles of meshes and faces.

void OdGiOrthoPrismIntersectorImpl::clipTriangle(const OdInt32* indices, const OdGeVector3d* normal) {
  const OdGePoint3d* vertices = currentVertices();
  const OdInt32 vertexCount = currentVertexCount();
  // A missing vertex array is reported in the same way as an index out of range.
  for (int k = 0; k < 3; ++k)
    if (!vertices || indices[k] < 0 || indices[k] >= vertexCount) throw OdError_InvalidIndex();
  const OdGePoint3d corners[3] = {vertices[indices[0]], vertices[indices[1]], vertices[indices[2]]};
  const OdGiVertexData* data = currentVertexData();
  OdArray<OdGePoint3dArray> pieces;
  clipPolygon(3, corners, pieces);
  std::vector<OdInt32> faceList;
  std::vector<OdUInt8> invisible;
  std::vector<OdGeVector3d> normals;
  std::vector<OdCmRawColor> colors;
  for (const OdGePoint3dArray& piece : pieces) {
    const OdInt32 n = static_cast<OdInt32>(piece.size());
    // Each piece goes out as a shell of one face that uses its points in order: four points give
    // the list 4,0,1,2,3.
    faceList.assign(1, n);
    for (OdInt32 k = 0; k < n; ++k) faceList.push_back(k);
    // Every edge of the piece is hidden, whether it stems from the triangle or from the cut.
    invisible.assign(static_cast<std::size_t>(n), 0);
    // The attribute arrays must match the points of this one piece, so nothing may carry over from
    // the piece before.
    normals.clear();
    colors.clear();
    if (data) {
      for (const OdGePoint3d& p : piece) {
        int corner = -1;
        // A point that coincides with a corner takes that corner's values exactly, without the
        // rounding of an interpolation.
        for (int k = 0; k < 3 && corner < 0; ++k)
          if (p.isEqualTo(corners[k])) corner = k;
        if (corner >= 0) {
          if (data->normals) normals.push_back(data->normals[indices[corner]]);
          if (data->trueColors) colors.push_back(data->trueColors[indices[corner]]);
        } else {
          ShellAccumulator::interpolateVertexData(p, *data, corners, indices, 3, normals, colors);
        }
      }
    }
    OdGiEdgeData edges;
    edges.visibilities = invisible.data();
    OdGiFaceData faces;
    // The shell has one face, so the pointer to a single normal serves as the whole array. With a
    // null normal no face data is passed on.
    faces.normals = normal;
    OdGiVertexData vertexData;
    if (data) {
      vertexData.orientation = data->orientation;
      vertexData.normals = data->normals ? normals.data() : nullptr;
      vertexData.trueColors = data->trueColors ? colors.data() : nullptr;
    }
    // The point count is n and the list size n + 1, the extra entry being the leading count. The
    // local arrays are reused for the next piece, so their pointers hold for this call alone.
    m_destination->receiveShell(n, piece.getPtr(), n + 1, faceList.data(), &edges, normal ? &faces : nullptr,
                                data ? &vertexData : nullptr);
  }
}
