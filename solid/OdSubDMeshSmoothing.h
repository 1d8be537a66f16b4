#pragma once
// Catmull-Clark smoothing of a subdivision mesh's control mesh, with creased edges and open
// boundaries, and the per-face traits carried through the steps.

#include "geometry/math/OdGeArrays.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/base/OdTypes.h"

class OdDbIdStub;

struct SubDEdgeList {
  OdArray<OdInt32> numbers;  // 1-based position in the previous level's list; 0 none
  OdArray<double> creases;  // 0 smooth, > 0 sharp for that many steps, < 0 always sharp
  OdArray<OdInt32> pairs;  // two vertex indices per edge
  // Position of the first edge (a, b) or (b, a) from the start, or -1.
  OdInt32 findEdge(OdInt32 a, OdInt32 b, OdInt32 start = 0) const;
  // The crease of the first edge between a and b, with the position of its pair in `pairs` (twice
  // its index); false when there is none. An edge without a crease of its own is smooth.
  bool creaseOfEdge(OdInt32 a, OdInt32 b, double& crease, OdInt32& pairPosition) const;
};

struct SubDFaceTraits {
  OdUInt32 parentCount = 0;
  OdInt32 defaultMarker = 0;
  OdCmRawColor defaultColor;
  OdDbIdStub* defaultMaterial = nullptr;
  OdUInt32 defaultTransparency = 0;
  OdArray<OdInt32> markers;
  OdArray<OdCmRawColor> colors;
  OdArray<OdDbIdStub*> materials;
  OdArray<OdUInt32> transparencies;
  // Appends a copy of the parent face's entries to every array that holds any, an array shorter
  // than the parent first grown with its default.
  void copyEntry(OdUInt32 parent);
  // Removes the entries of the parentCount parents from the front of every array that holds any.
  void dropParents();
};
// Whether the face list holds a side from a to b in a face from the start face on; gives its
// position in the face list and adds the faces passed over to the counter. OdError 28 for a face
// count past the end of the list.
bool findSideInFaces(const OdArray<OdInt32>& faceList, OdInt32 a, OdInt32 b, OdInt32 startFace, OdInt32& faceCounter,
                     OdUInt32& position);

// Faces and vertices one level may produce; a deeper level of a large mesh is refused rather than
// exhausting memory.
constexpr OdUInt64 kMaxSmoothedFaces = 4u << 20;

// Levels 1 to 4 run that many steps into the output; any other level writes nothing and answers
// true. False when a step fails (an index outside the vertices, a face of no sides, a result past
// kMaxSmoothedFaces).
// One step of the smoothing into the output arrays, the face traits carried to the new faces;
// OdError for an index outside the vertices, a face of no sides or a result past
// kMaxSmoothedFaces.
void subdivideOnce(const OdGePoint3dArray& vertices, const OdArray<OdInt32>& faceList, const SubDEdgeList& edges,
                   OdGePoint3dArray& verticesOut, OdArray<OdInt32>& faceListOut, SubDEdgeList& edgesOut,
                   SubDFaceTraits& traits);
bool subdivideMesh(const OdGePoint3dArray& vertices, const OdArray<OdInt32>& faceList, const SubDEdgeList& edges,
                   OdGePoint3dArray& verticesOut, OdArray<OdInt32>& faceListOut, SubDEdgeList& edgesOut,
                   SubDFaceTraits& traits, OdInt32 level);
