#pragma once
// The B-rep access interfaces through which the modeler walks a model: one per kind of topology
// record, and one for the whole model file. The walking operations take a first element and a
// cursor that the caller holds; a traverser is done when the cursor comes back to the first element.
// Result codes: 0 success, 3 not implemented for the record, 121 no sub-entity number, 147 an edge
// without a curve.

#include <cstdint>

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGeMatrix3d.h"

class OdGeCurve2d;
class OdGeCurve3d;
class OdGeNurbCurve2d;
class OdGeNurbCurve3d;
class OdGeNurbSurface;
class OdGeSurface;

class OdIBrFile;
class OdIBrBrep;
class OdIBrComplex;
class OdIBrShell;
class OdIBrFace;
class OdIBrLoop;
class OdIBrCoedge;
class OdIBrEdge;
class OdIBrVertex;

class OdIBrEntity {
 public:
  virtual ~OdIBrEntity() = default;
  virtual bool isSameAs(const OdIBrEntity* other) const { return other == this; }
  virtual bool isNull() const { return false; }
  virtual bool queryTrue() const { return true; }
  virtual OdIBrFile* brepFile() const = 0;
  virtual bool queryFalse() const { return false; }
  // Kind 1 face, 2 edge, 3 vertex and the number from 1; 3 for records without numbers.
  virtual int subentityId(int32_t& kind, int32_t& index) const {
    (void)kind;
    (void)index;
    return 3;
  }
  virtual int queryCode7() const { return 3; }
  virtual int queryCode8() const { return 3; }
};

class OdIBrFile : public OdIBrEntity {
 public:
  virtual OdIBrComplex* nextLump(OdIBrComplex* start, OdIBrComplex*& cursor) = 0;
  virtual OdIBrEdge* nextEdge(OdIBrEdge* start, OdIBrEdge*& cursor) = 0;
  virtual OdIBrFace* nextFace(OdIBrFace* start, OdIBrFace*& cursor) = 0;
  virtual OdIBrShell* nextShell(OdIBrShell* start, OdIBrShell*& cursor) = 0;
  virtual OdIBrVertex* nextVertex(OdIBrVertex* start, OdIBrVertex*& cursor) = 0;
  virtual OdIBrBrep* nextBody(OdIBrBrep* start, OdIBrBrep*& cursor) = 0;
  // 1 face, 2 edge, 3 vertex; numbers from 1; null when there is none.
  virtual OdIBrEntity* recordBySubentityId(int32_t kind, int32_t number) = 0;
};

class OdIBrBrep : public OdIBrEntity {
 public:
  virtual bool getTransformation(OdGeMatrix3d& matrix) const = 0;
};

class OdIBrComplex : public OdIBrEntity {
 public:
  virtual OdIBrShell* nextShell(OdIBrShell* first, OdIBrShell*& cursor) = 0;
};

class OdIBrShell : public OdIBrEntity {
 public:
  virtual OdIBrComplex* complex() const = 0;
  virtual OdIBrFace* nextFace(OdIBrFace* first, OdIBrFace*& cursor) = 0;
};

class OdIBrFace : public OdIBrEntity {
 public:
  virtual bool surfaceAsNurbs(OdGeNurbSurface& nurbs) = 0;
  // A new surface owned by the caller.
  virtual OdGeSurface* surfaceAsGe() = 0;
  virtual bool surfaceKind(int& kind) const = 0;
  virtual bool orientationAgreesWithSurface() const = 0;
  virtual OdIBrShell* shell() const = 0;
  virtual OdIBrLoop* nextLoop(OdIBrLoop* first, OdIBrLoop*& cursor) = 0;
  virtual bool faceTrueColor(uint32_t& color) const = 0;
  virtual bool faceColorIndex(uint16_t& index) const = 0;
  virtual bool faceMaterial(uint64_t& materialId) const = 0;
  // The mapping matrix as 16 doubles row by row, and the projection, tiling and automatic-transform
  // settings.
  virtual bool faceMaterialMapping(double mapping[16], uint8_t& projection, uint8_t& tiling,
                                   uint8_t& autoTransform) const {
    (void)mapping;
    (void)projection;
    (void)tiling;
    (void)autoTransform;
    return false;
  }
  virtual bool queryFalseFace() const { return false; }
};

class OdIBrLoop : public OdIBrEntity {
 public:
  virtual OdIBrFace* face() const = 0;
  virtual OdIBrCoedge* nextCoedge(OdIBrCoedge* first, OdIBrCoedge*& cursor) = 0;
  virtual OdIBrVertex* nextVertex(OdIBrVertex* first, OdIBrVertex*& cursor) = 0;
  virtual OdIBrCoedge* coedgeOfEdge(OdIBrEdge* edge) const = 0;
  // New curves owned by the caller, or null.
  virtual OdGeCurve2d* pcurveAsGe(OdIBrEdge* edge) const = 0;
  virtual bool pcurveAsNurbs(OdIBrEdge* edge, OdGeNurbCurve2d& curve) const = 0;
  virtual OdGeCurve3d* orientedCurveAsGe(OdIBrEdge* edge) const = 0;
  virtual bool orientedCurveAsNurbs(OdIBrEdge* edge, OdGeNurbCurve3d& curve) const = 0;
  virtual bool isCoedgeForward(OdIBrCoedge* coedge) const = 0;
  virtual void* queryNullLoop() const { return nullptr; }
};

class OdIBrCoedge : public OdIBrEntity {
 public:
  virtual OdIBrEdge* edge() const = 0;
  virtual OdIBrLoop* loop() const = 0;
  virtual OdIBrCoedge* nextPartner(OdIBrCoedge* first, OdIBrCoedge*& cursor) = 0;
};

class OdIBrEdge : public OdIBrEntity {
 public:
  virtual OdIBrVertex* startVertex() const = 0;
  virtual OdIBrVertex* endVertex() const = 0;
  // 54 no curve, 23 straight, 17 ellipse, 42 an intersection curve with a NURBS form, else 54.
  virtual int curveKind() const = 0;
  // 0 and a new curve, or 147 and null without a curve.
  virtual int getCurve(OdGeCurve3d*& curve) const = 0;
  virtual OdGeCurve3d* curveAsGe() const = 0;
  virtual bool curveAsNurbs(OdGeNurbCurve3d& curve) const = 0;
  virtual bool orientationAgreesWithCurve() const = 0;
  virtual OdIBrCoedge* nextCoedge(OdIBrCoedge* first, OdIBrCoedge*& cursor) = 0;
  virtual bool hasColor(int kinds) const = 0;
  virtual bool edgeTrueColor(uint32_t& color) const = 0;
  virtual bool edgeColorIndex(uint16_t& index) const = 0;
};

class OdIBrVertex : public OdIBrEntity {
 public:
  virtual bool point(OdGePoint3d& position) const = 0;
  virtual OdIBrEdge* nextEdge(OdIBrEdge* first, OdIBrEdge*& cursor) = 0;
  virtual OdIBrLoop* nextLoop(OdIBrLoop* first, OdIBrLoop*& cursor) = 0;
  virtual bool paramOnLoopFace(OdGeFlatPoint& uv, OdIBrLoop* loop) const = 0;
};
