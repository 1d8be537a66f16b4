/*
 * Builds bodies from model text and reduces bodies and meshes to numbers a test can compare. The
 * text goes through an in-memory stream into a new body, which is handed out only if the read
 * succeeds. One measure walks the topology from lumps down to coedges and counts each level; the
 * other goes over the triangles of a render cache and finds their area, extent and unpaired edges.
 */
#include "tests/modeler/ModelerTestSupport.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "modeler/brep/OdBrTraverser.h"
#include "runtime/streams/OdFlatMemStream.h"

namespace modelertest {

OdSmartPtr<OdModelerGeometryImpl> bodyFromText(const std::string& text, OdResult* result) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  OdSmartPtr<OdStreamBuf> stream = OdFlatMemStream::createOver(const_cast<char*>(text.data()), text.size());
  const OdResult read = body->readModel(stream.get(), nullptr, true);
  // Written on a failure too, so the caller can learn why the pointer is null.
  if (result) *result = read;
  return read == eOk ? body : OdSmartPtr<OdModelerGeometryImpl>();
}

std::string fixtureText(const std::string& name) {
  std::ifstream in(std::string(RASTOVA_FIXTURE_DIR) + "/modeler/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Counts walk(const OdModelerGeometry& body) {
  Counts counts;
  OdBrBrep brep;
  body.fillBrep(brep);
  OdBrBrepComplexTraverser lumps;
  // With no lump to start from, the edges and vertices below stay uncounted too.
  if (lumps.attachToBrep(brep) != 0) return counts;
  for (; !lumps.atEnd(); lumps.advance()) {
    ++counts.lumps;
    OdBrComplexShellTraverser shells;
    if (shells.attachToComplex(lumps.currentComplex()) != 0) continue;
    for (; !shells.atEnd(); shells.advance()) {
      ++counts.shells;
      OdBrShellFaceTraverser faces;
      if (faces.attachToShell(shells.currentShell()) != 0) continue;
      for (; !faces.atEnd(); faces.advance()) {
        ++counts.faces;
        OdBrFaceLoopTraverser loops;
        if (loops.attachToFace(faces.currentFace()) != 0) continue;
        for (; !loops.atEnd(); loops.advance()) {
          ++counts.loops;
          OdBrLoopEdgeTraverser coedges;
          if (coedges.attachToLoop(loops.currentLoop()) != 0) continue;
          for (; !coedges.atEnd(); coedges.advance()) ++counts.coedges;
        }
      }
    }
  }
  // Taken from the whole brep, each edge counts once, while the loops above meet it once per
  // coedge: a box has 12 edges and 24 coedges.
  OdBrBrepEdgeTraverser edges;
  if (edges.attachToBrep(brep) == 0)
    for (; !edges.atEnd(); edges.advance()) ++counts.edges;
  if (OdIBrFile* file = brepInterfaceOf(brep)) {
    OdIBrVertex* cursor = nullptr;
    OdIBrVertex* first = file->nextVertex(nullptr, cursor);
    // The vertices come round in a ring: the walk ends when the first one returns, and the limit
    // stops it if that never happens.
    for (OdIBrVertex* v = first; v && counts.vertices < 1000000;) {
      ++counts.vertices;
      v = file->nextVertex(first, cursor);
      if (v == first) break;
    }
  }
  return counts;
}

MeshMeasure measure(const wrRenderCache& cache, double weldTolerance) {
  MeshMeasure result;
  bool first = true;
  std::map<std::pair<std::tuple<long long, long long, long long>, std::tuple<long long, long long, long long>>, int>
      uses;
  // Points that round to the same multiple of the tolerance count as one: at 0.001, 0.9996 and
  // 1.0004 both give 1000. The tolerance must not be zero.
  auto key = [&](const OdGePoint3d& p) {
    return std::make_tuple(std::llround(p.x / weldTolerance), std::llround(p.y / weldTolerance),
                           std::llround(p.z / weldTolerance));
  };
  for (const wrFaceMesh& face : cache.faces) {
    for (size_t i = 0; i + 2 < face.triangles.size(); i += 3) {
      // Where the faces are drawn: under the cache's transform.
      OdGePoint3d a = face.points[face.triangles[i]], b = face.points[face.triangles[i + 1]],
                  c = face.points[face.triangles[i + 2]];
      a.transformBy(cache.transform);
      b.transformBy(cache.transform);
      c.transformBy(cache.transform);
      result.area += 0.5 * (b - a).crossProduct(c - a).length();
      ++result.triangles;
      for (const OdGePoint3d* p : {&a, &b, &c}) {
        // Seeding from the first vertex keeps the default point out of the box.
        if (first) {
          result.low = result.high = *p;
          first = false;
        }
        result.low.set(std::min(result.low.x, p->x), std::min(result.low.y, p->y), std::min(result.low.z, p->z));
        result.high.set(std::max(result.high.x, p->x), std::max(result.high.y, p->y), std::max(result.high.z, p->z));
      }
      const auto ka = key(a), kb = key(b), kc = key(c);
      for (auto edge : {std::make_pair(ka, kb), std::make_pair(kb, kc), std::make_pair(kc, ka)}) {
        if (edge.first == edge.second) continue;
        // Neighbouring triangles run along a shared side in opposite directions; ordering the ends
        // gives both the same entry.
        if (edge.second < edge.first) std::swap(edge.first, edge.second);
        ++uses[edge];
      }
    }
  }
  // In a closed mesh each side belongs to two triangles; a count of 1 is an open border.
  for (const auto& entry : uses)
    if (entry.second != 2) ++result.unpairedEdges;
  return result;
}

}  // namespace modelertest
