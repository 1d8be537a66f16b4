/*
 * Refines a polygon mesh into quads by repeated Catmull-Clark steps. A face list is flat: each
 * face is its vertex count followed by its vertex indices, and a side is named by the position of
 * its first vertex in that list. subdivideMesh feeds the output of one subdivideOnce back in as
 * the next input. Within a step, sides are first linked to their neighbours, then the face points
 * are computed, because the edge points and the moved vertices are averages that use them. Last
 * come the quads, their edges and the face traits.
 */
#include "solid/OdSubDMeshSmoothing.h"

#include <unordered_map>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdOutOfMemory.h"

OdInt32 SubDEdgeList::findEdge(OdInt32 a, OdInt32 b, OdInt32 start) const {
  const OdInt32 n = static_cast<OdInt32>(pairs.size() / 2);
  for (OdInt32 i = start < 0 ? 0 : start; i < n; ++i) {
    const OdInt32 p = pairs[2 * i], q = pairs[2 * i + 1];
    if ((p == a && q == b) || (p == b && q == a)) return i;
  }
  return -1;
}

bool SubDEdgeList::creaseOfEdge(OdInt32 a, OdInt32 b, double& crease, OdInt32& pairPosition) const {
  const OdInt32 e = findEdge(a, b);
  if (e < 0) return false;
  crease = static_cast<OdUInt32>(e) < creases.size() ? creases[e] : 0.0;
  pairPosition = 2 * e;
  return true;
}

namespace {

template <class T>
void appendCopy(OdArray<T>& values, const T& fallback, OdUInt32 parent) {
  if (values.isEmpty()) return;
  while (values.size() <= parent) values.push_back(fallback);
  // The entry is copied out first because push_back may reallocate the storage that values[parent]
  // refers to.
  const T copy = values[parent];
  values.push_back(copy);
}

template <class T>
void dropFront(OdArray<T>& values, OdUInt32 count) {
  if (values.isEmpty()) return;
  if (count >= values.size()) {
    values.clear();
    return;
  }
  // The range includes its last index, so a count of 3 removes entries 0 to 2. A count of 0 would
  // wrap around here; dropParents returns before that.
  values.removeRange(0, count - 1);
}

}  // namespace

void SubDFaceTraits::copyEntry(OdUInt32 parent) {
  appendCopy(markers, defaultMarker, parent);
  appendCopy(colors, defaultColor, parent);
  appendCopy(materials, defaultMaterial, parent);
  appendCopy(transparencies, defaultTransparency, parent);
}

void SubDFaceTraits::dropParents() {
  if (parentCount == 0) return;
  dropFront(markers, parentCount);
  dropFront(colors, parentCount);
  dropFront(materials, parentCount);
  dropFront(transparencies, parentCount);
  parentCount = 0;
}

// Matches the direction of the side, so a side from b to a is not found. The counter is added to,
// not reset, and the face holding the side is not counted. In the list 3 0 1 2 the side from 2 to
// 0 wraps round and is found at position 3.
bool findSideInFaces(const OdArray<OdInt32>& faceList, OdInt32 a, OdInt32 b, OdInt32 startFace, OdInt32& faceCounter,
                     OdUInt32& position) {
  OdInt32 face = 0;
  for (OdUInt32 at = 0; at < faceList.size(); ++face) {
    const OdInt32 n = faceList[at];
    if (n < 1 || static_cast<OdUInt64>(n) > faceList.size() - at - 1) throw OdError(eInvalidIndex);
    if (face >= startFace) {
      for (OdInt32 k = 0; k < n; ++k)
        if (faceList[at + 1 + k] == a && faceList[at + 1 + (k + 1) % n] == b) {
          position = at + 1 + static_cast<OdUInt32>(k);
          return true;
        }
      ++faceCounter;
    }
    at += static_cast<OdUInt32>(n) + 1;
  }
  return false;
}

namespace {

// The key keeps the direction: (a, b) and (b, a) differ. Both halves pass through an unsigned
// type, as a negative b would otherwise extend its sign over the upper half and erase a.
OdUInt64 pairKey(OdInt32 a, OdInt32 b) {
  return (static_cast<OdUInt64>(static_cast<OdUInt32>(a)) << 32) | static_cast<OdUInt32>(b);
}

struct Face {
  OdUInt32 first;  // position of its first vertex index in the face list
  OdInt32 count;
};

template <class T>
void fitToParents(OdArray<T>& values, const T& fallback, OdUInt32 parents) {
  if (values.isEmpty()) return;
  while (values.size() < parents) values.push_back(fallback);
  if (values.size() > parents) values.resize(parents);
}

}  // namespace

// Inputs and outputs must be different objects, because the outputs are cleared while the input
// vertices are still being read. The result holds the V moved vertices, then F face points, then
// one point per edge. A cube with 8 vertices, 6 faces and 12 edges gives 26 vertices and 24 quads.
void subdivideOnce(const OdGePoint3dArray& vertices, const OdArray<OdInt32>& faceList, const SubDEdgeList& edges,
                   OdGePoint3dArray& verticesOut, OdArray<OdInt32>& faceListOut, SubDEdgeList& edgesOut,
                   SubDFaceTraits& traits) {
  const OdInt32 V = static_cast<OdInt32>(vertices.size());
  // Faces, with every index checked.
  std::vector<Face> faces;
  for (OdUInt32 at = 0; at < faceList.size();) {
    const OdInt32 n = faceList[at];
    if (n < 1 || static_cast<OdUInt64>(n) > faceList.size() - at - 1) throw OdError(eInvalidIndex);
    for (OdInt32 k = 1; k <= n; ++k)
      if (faceList[at + k] < 0 || faceList[at + k] >= V) throw OdError(eInvalidIndex);
    faces.push_back({at + 1, n});
    at += static_cast<OdUInt32>(n) + 1;
  }
  // Each side produces one quad, so this is the face count of the result. The limit of 4194304
  // also keeps sides * 5, reserved below, within 32 bits.
  OdUInt64 sides = 0;
  for (const Face& f : faces) sides += static_cast<OdUInt64>(f.count);
  if (sides > kMaxSmoothedFaces) throw OdError(eOutOfMemory);
  const OdInt32 F = static_cast<OdInt32>(faces.size());
  const size_t L = faceList.size();
  // Indexed by face-list position, so the slots that hold face counts stay unused. In twin and
  // opposite -1 marks an open side; number is the edge's list index plus one, with 0 for a side
  // that is not listed.
  std::vector<OdInt32> sideFace(L, -1), twin(L, -1), opposite(L, -1), number(L, 0);
  std::vector<double> crease(L, 0.0);
  auto vertexAt = [&](const Face& f, OdInt32 k) { return faceList[f.first + static_cast<OdUInt32>(k % f.count)]; };
  // Sides by their vertex pair, in face-list order: the first one after a face is its twin.
  std::unordered_map<OdUInt64, std::vector<OdUInt32>> sidesByPair;
  for (OdInt32 fi = 0; fi < F; ++fi)
    for (OdInt32 k = 0; k < faces[fi].count; ++k) {
      const OdUInt32 pos = faces[fi].first + static_cast<OdUInt32>(k);
      sideFace[pos] = fi;
      sidesByPair[pairKey(vertexAt(faces[fi], k), vertexAt(faces[fi], k + 1))].push_back(pos);
    }
  std::unordered_map<OdUInt64, OdInt32> edgeByPair;
  const OdInt32 E = static_cast<OdInt32>(edges.pairs.size() / 2);
  // Runs backwards so that the lowest index is stored last and wins among duplicates, as in
  // findEdge.
  for (OdInt32 e = E - 1; e >= 0; --e) {
    edgeByPair[pairKey(edges.pairs[2 * e], edges.pairs[2 * e + 1])] = e;
    edgeByPair[pairKey(edges.pairs[2 * e + 1], edges.pairs[2 * e])] = e;
  }
  auto edgeOf = [&](OdInt32 a, OdInt32 b) {
    auto it = edgeByPair.find(pairKey(a, b));
    return it == edgeByPair.end() ? -1 : it->second;
  };
  auto creaseOf = [&](OdInt32 e) {
    return e >= 0 && static_cast<OdUInt32>(e) < edges.creases.size() ? edges.creases[e] : 0.0;
  };
  // 1. Side links.
  for (OdInt32 fi = 0; fi < F; ++fi)
    for (OdInt32 k = 0; k < faces[fi].count; ++k) {
      const OdUInt32 s = faces[fi].first + static_cast<OdUInt32>(k);
      if (twin[s] != -1) continue;
      const OdInt32 v = vertexAt(faces[fi], k), w = vertexAt(faces[fi], k + 1);
      OdInt32 t = -1;
      // The neighbour runs the shared edge the other way, from w to v. Two faces that run it in
      // the same direction do not link to each other.
      auto found = sidesByPair.find(pairKey(w, v));
      if (found != sidesByPair.end())
        for (OdUInt32 candidate : found->second)
          if (sideFace[candidate] > fi) {
            t = static_cast<OdInt32>(candidate);
            break;
          }
      const OdInt32 e = edgeOf(v, w);
      crease[s] = creaseOf(e);
      number[s] = e + 1;
      if (t >= 0) {
        twin[s] = t;
        twin[t] = static_cast<OdInt32>(s);
        opposite[s] = sideFace[t];
        opposite[t] = fi;
        crease[t] = crease[s];
        number[t] = number[s];
      }
    }
  // 2. Creased-edge counts.
  std::vector<OdInt32> creased(static_cast<size_t>(V), 0);
  for (OdInt32 e = 0; e < E; ++e) {
    if (creaseOf(e) == 0.0) continue;
    const OdInt32 a = edges.pairs[2 * e], b = edges.pairs[2 * e + 1];
    if (a < 0 || a >= V || b < 0 || b >= V) throw OdError(eInvalidIndex);
    auto found = sidesByPair.find(pairKey(a, b));
    if (found == sidesByPair.end() || found->second.empty()) continue;
    if (twin[found->second.front()] != -1) {
      ++creased[a];
      ++creased[b];
    }
  }
  // 3. Face points.
  std::vector<OdGePoint3d> facePoints(static_cast<size_t>(F));
  for (OdInt32 fi = 0; fi < F; ++fi) {
    OdGeVector3d sum;
    for (OdInt32 k = 0; k < faces[fi].count; ++k) sum += vertices[vertexAt(faces[fi], k)].asVector();
    facePoints[fi] = OdGePoint3d() + sum / faces[fi].count;
  }
  // 4. Edge points.
  std::vector<OdInt32> edgePointOf(L, -1);
  std::vector<OdGePoint3d> edgePoints;
  for (OdInt32 fi = 0; fi < F; ++fi)
    for (OdInt32 k = 0; k < faces[fi].count; ++k) {
      const OdUInt32 s = faces[fi].first + static_cast<OdUInt32>(k);
      if (edgePointOf[s] != -1) continue;
      const OdGeVector3d v = vertices[vertexAt(faces[fi], k)].asVector();
      const OdGeVector3d w = vertices[vertexAt(faces[fi], k + 1)].asVector();
      OdGeVector3d p;
      // A creased or open edge takes its midpoint. Otherwise the two face points pull it: ends
      // (0,0,0) and (2,0,0) with face points (1,1,1) and (1,-1,1) give (1,0,0.5) instead of
      // (1,0,0).
      if (crease[s] != 0.0 || opposite[s] < 0)
        p = (v + w) * 0.5;
      else
        p = (v + w + facePoints[fi].asVector() + facePoints[opposite[s]].asVector()) * 0.25;
      edgePointOf[s] = static_cast<OdInt32>(edgePoints.size());
      // Both sides share one point, which keeps the new faces joined along the edge.
      if (twin[s] >= 0) edgePointOf[twin[s]] = edgePointOf[s];
      edgePoints.push_back(OdGePoint3d() + p);
    }
  // 5. Vertex points.
  std::vector<OdInt32> valence(static_cast<size_t>(V), 0), boundary(static_cast<size_t>(V), 0);
  std::vector<OdGeVector3d> smooth(static_cast<size_t>(V)), creaseSum(static_cast<size_t>(V)),
      boundarySum(static_cast<size_t>(V));
  for (OdInt32 fi = 0; fi < F; ++fi)
    for (OdInt32 k = 0; k < faces[fi].count; ++k) {
      const OdUInt32 s = faces[fi].first + static_cast<OdUInt32>(k);
      const OdInt32 v = vertexAt(faces[fi], k), w = vertexAt(faces[fi], k + 1);
      if (creased[v] == 2 && crease[s] != 0.0) {
        creaseSum[v] += vertices[w].asVector();
      } else if (creased[v] < 2) {
        valence[v] += 1;
        smooth[v] += vertices[w].asVector() + facePoints[fi].asVector();
        // Faces are visited by the sides leaving v. An open side arriving at v has no leaving
        // counterpart, so its edge is added here: two joined faces at a boundary vertex give a
        // valence of 3.
        const OdUInt32 before = faces[fi].first + static_cast<OdUInt32>((k + faces[fi].count - 1) % faces[fi].count);
        if (opposite[before] < 0) valence[v] += 1;
      }
      if (twin[s] < 0) {
        boundary[v] += 1;
        boundary[w] += 1;
        boundarySum[v] += vertices[w].asVector();
        boundarySum[w] += vertices[v].asVector();
      }
    }
  // Assembly.
  verticesOut.clear();
  verticesOut.reserve(static_cast<OdUInt32>(V + F) + static_cast<OdUInt32>(edgePoints.size()));
  for (OdInt32 i = 0; i < V; ++i) {
    const OdGePoint3d p0 = vertices[i];
    const OdInt32 c = creased[i], b = boundary[i], n = valence[i];
    OdGePoint3d p = p0;
    // With n = 4 the vertex keeps half its weight and the eight neighbouring points share the rest
    // at 1/16 each. A vertex that fits none of the three rules stays where it is, such as one with
    // three creases, or the open corner of a single face, whose valence is 2.
    if (c <= 1 && b == 0 && n > 0)
      p = OdGePoint3d() + p0.asVector() * (double(n - 2) / n) + smooth[i] / (double(n) * n);
    else if (c == 0 && b == 2 && n > 2)
      p = OdGePoint3d() + p0.asVector() * 0.75 + boundarySum[i] * 0.125;
    else if (c == 2 && b == 0)
      p = OdGePoint3d() + p0.asVector() * 0.75 + creaseSum[i] * 0.125;
    verticesOut.push_back(p);
  }
  for (const OdGePoint3d& p : facePoints) verticesOut.push_back(p);
  for (const OdGePoint3d& p : edgePoints) verticesOut.push_back(p);
  faceListOut.clear();
  faceListOut.reserve(static_cast<OdUInt32>(sides * 5));
  edgesOut = SubDEdgeList();
  std::vector<OdUInt32> parentOfQuad;
  parentOfQuad.reserve(static_cast<size_t>(sides));
  auto reduced = [](double c) { return c > 0.0 ? c - 1.0 : c; };
  for (OdInt32 fi = 0; fi < F; ++fi)
    for (OdInt32 k = 0; k < faces[fi].count; ++k) {
      // The quad for corner w runs from the edge point before it, through w, to the edge point
      // after it and on to the face point, which keeps the winding of the parent.
      const OdUInt32 s = faces[fi].first + static_cast<OdUInt32>(k);
      const OdUInt32 t = faces[fi].first + static_cast<OdUInt32>((k + 1) % faces[fi].count);
      const OdInt32 w = vertexAt(faces[fi], k + 1);
      const OdInt32 es = V + F + edgePointOf[s], et = V + F + edgePointOf[t];
      faceListOut.push_back(4);
      faceListOut.push_back(es);
      faceListOut.push_back(w);
      faceListOut.push_back(et);
      faceListOut.push_back(V + fi);
      parentOfQuad.push_back(static_cast<OdUInt32>(fi));
      // A listed edge splits in two. Each face writes the half at the start of its sides, so a
      // linked edge gets its second half from the neighbouring face. An open side has no neighbour
      // and writes that half here.
      if (twin[s] < 0 && number[s] != 0) {
        edgesOut.pairs.push_back(es);
        edgesOut.pairs.push_back(w);
        edgesOut.creases.push_back(reduced(crease[s]));
        edgesOut.numbers.push_back(number[s]);
      }
      if (number[t] != 0) {
        edgesOut.pairs.push_back(w);
        edgesOut.pairs.push_back(et);
        edgesOut.creases.push_back(reduced(crease[t]));
        edgesOut.numbers.push_back(number[t]);
      }
    }
  // Each array that holds entries holds one per parent first, so that the new ones follow them.
  const OdUInt32 parents = static_cast<OdUInt32>(F);
  fitToParents(traits.markers, traits.defaultMarker, parents);
  fitToParents(traits.colors, traits.defaultColor, parents);
  fitToParents(traits.materials, traits.defaultMaterial, parents);
  fitToParents(traits.transparencies, traits.defaultTransparency, parents);
  for (OdUInt32 parent : parentOfQuad) traits.copyEntry(parent);
  traits.parentCount = parents;
  traits.dropParents();
}

// On failure the outputs may hold an earlier step, and the traits, which are changed in place, may
// already have been carried through it.
bool subdivideMesh(const OdGePoint3dArray& vertices, const OdArray<OdInt32>& faceList, const SubDEdgeList& edges,
                   OdGePoint3dArray& verticesOut, OdArray<OdInt32>& faceListOut, SubDEdgeList& edgesOut,
                   SubDFaceTraits& traits, OdInt32 level) {
  if (level < 1 || level > 4) return true;
  try {
    OdGePoint3dArray v = vertices;
    OdArray<OdInt32> f = faceList;
    SubDEdgeList e = edges;
    for (OdInt32 step = 0; step < level; ++step) {
      subdivideOnce(v, f, e, verticesOut, faceListOut, edgesOut, traits);
      if (step + 1 < level) {
        v = verticesOut;
        f = faceListOut;
        e = edgesOut;
      }
    }
    return true;
  } catch (...) {
    odRethrowIfOutOfMemory();
    return false;
  }
}
