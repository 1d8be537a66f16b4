/*
 * Connects the records of a model through AUXPointer links: a parent holds the first child of a
 * chain, and each child holds its next sibling and a link back to its parent. Below a loop the
 * chain becomes a ring of coedges, each leading to an edge that its partners share, and from there
 * to vertices and points. The classes from Body down to Vertex have an entity side for reading,
 * writing and linking and an OdIBr side for traversal, while Wire and Point have the entity side
 * alone. Link setters written in line change a single link, so the caller has to keep both
 * directions in step.
 */
#pragma once
// The topology records of a model: body, lump, shell, face, loop, coedge, edge, vertex, wire and
// point, the tolerant coedge, edge and vertex, and the "asmheader" record; with the B-rep access
// interface each implements and the colour operations of faces and edges.

#include <string>

#include "acis/attrib/Attrib.h"
#include "acis/file/AUXLogical.h"
#include "acis/file/OdIBr.h"
#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeParamInterval.h"

// Used below through pointers and references alone, so the declarations are enough and the
// geometry headers stay out of this one.
class OdGeCurve3d;
class OdGeNurbCurve2d;
class OdGeNurbCurve3d;
class OdGeNurbSurface;
class OdGePlane;
class OdGeSurface;

namespace ACIS {

// The records refer to each other in cycles, so the names must exist before the first class. Typed
// getters written in line return a class that is already complete where they stand; a getter for a
// class defined further down is only declared, because converting between a record and its base
// needs the full class.
class Body;
class Lump;
class Shell;
class Face;
class Loop;
class Coedge;
class Edge;
class Vertex;
class Wire;
class Point;
class Curve;
class Surface;
class PCurve;
class Transform;
class CurveDef;
class ConeDef;

// ---- coloured entities

class ColoredEntity : public ENTITYPatTemplate {
 public:
  explicit ColoredEntity(File* file) : ENTITYPatTemplate(file, nullptr) {}
  // The first attribute of the kind: true and its value; false and the output untouched without.
  virtual bool colorIndex(uint16_t& index) const;
  // Follows the contract of colorIndex: test the result before using the output, which stays as
  // the caller left it when no such attribute exists.
  virtual bool trueColor(uint32_t& color) const;
  virtual bool rgbColor(double& red, double& green, double& blue) const;
  // Updates the first attribute of each chosen kind, creates the missing ones, deletes the others
  // with dropOthers; true when an attribute was deleted. With keep, an index or true colour present
  // leaves everything unchanged.
  virtual bool setColor(uint32_t trueColor, uint16_t colorIndex, bool dropOthers, bool keep, int kinds);
  virtual bool hasColor(int kinds) const;
  virtual bool dropColor(int kinds);
};

// ---- records

class Body : public ENTITYPatTemplate, public OdIBrBrep {
 public:
  explicit Body(File* file) : ENTITYPatTemplate(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "body"; }
  void resolveReferences(bool collect) override;

  Lump* firstLump() const;
  Wire* firstWire() const;
  Transform* transform() const;
  void setFirstLump(Lump* lump);
  void setFirstWire(Wire* wire);
  void setTransformRecord(Transform* transform);
  // Hands out the link itself, not the record, so a caller can redirect it without going through
  // setFirstLump. The other ...Pointer() accessors in these classes work the same way.
  AUXPointer& firstLumpPointer() { return m_firstLump; }
  AUXPointer& firstWirePointer() { return m_firstWire; }
  AUXPointer& transformPointer() { return m_transform; }

  // The transform record takes the matrix; without one a new record is made from it.
  void setTransform(const OdGeMatrix3d& matrix);
  // A plane surface, a face on it and the loop, a shell and a lump that becomes the first lump.
  void addPlanarFace(Loop* loop, const OdGePlane& plane);
  bool isPlanarRegion() const;

  // B-rep access.
  bool isSameAs(const OdIBrEntity* other) const override { return other == static_cast<const OdIBrBrep*>(this); }
  OdIBrFile* brepFile() const override;
  bool getTransformation(OdGeMatrix3d& matrix) const override;

 private:
  AUXPointer m_firstLump;
  AUXPointer m_firstWire;
  AUXPointer m_transform;
};

// One member of a body's chain of lumps. It inherits from two bases, so its ENTITY pointer and its
// OdIBrComplex pointer may hold different addresses; convert between them through Lump with a
// proper cast, never by reinterpreting the pointer.
class Lump : public ENTITYPatTemplate, public OdIBrComplex {
 public:
  explicit Lump(File* file) : ENTITYPatTemplate(file) {}
  Lump(File* file, Shell* shell);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "lump"; }
  // Separate from readFrom because the links form cycles: a lump names its body and the body names
  // its first lump, so whichever record is read first refers to one that does not exist yet.
  void resolveReferences(bool collect) override;

  Lump* nextLump() const { return m_nextLump.as<Lump>(); }
  Shell* firstShell() const;
  Body* body() const { return m_body.as<Body>(); }
  // Writes this lump's link and nothing else. Appending lump B after lump A takes A.setNextLump(B)
  // and also B.setBody(body), or B is reachable from the body but cannot find its way back.
  void setNextLump(Lump* lump) { m_nextLump.set(lump); }
  void setBody(Body* body) { m_body.set(body); }
  AUXPointer& nextLumpPointer() { return m_nextLump; }
  AUXPointer& firstShellPointer() { return m_firstShell; }
  AUXPointer& bodyPointer() { return m_body; }

  OdIBrFile* brepFile() const override;
  // The cursor is a reference to the caller's pointer, so the position of the walk lives with the
  // caller and not in the lump. Pass the same variable on each call. The other next... methods
  // that take first and cursor share this form.
  OdIBrShell* nextShell(OdIBrShell* first, OdIBrShell*& cursor) override;

 private:
  AUXPointer m_nextLump;
  AUXPointer m_firstShell;
  AUXPointer m_body;
};

// Heads two separate chains, one of faces and one of wires, and may also refer to a subshell. Code
// that must see the whole content of a shell has to follow all three links, since the face walk of
// the B-rep interface yields faces alone.
class Shell : public ENTITYPatTemplate, public OdIBrShell {
 public:
  explicit Shell(File* file) : ENTITYPatTemplate(file) {}
  Shell(File* file, Face* face);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "shell"; }
  void resolveReferences(bool collect) override;

  Shell* nextShell() const { return m_nextShell.as<Shell>(); }
  // Returned as a plain ENTITY because no record class for subshells is declared here; a caller
  // gets no typed access to its content.
  ENTITY* subShell() const { return m_subShell.get(); }
  Face* firstFace() const;
  Wire* firstWire() const;
  Lump* lump() const { return m_lump.as<Lump>(); }
  void setLump(Lump* lump) { m_lump.set(lump); }
  void setNextShell(Shell* shell) { m_nextShell.set(shell); }
  AUXPointer& nextShellPointer() { return m_nextShell; }
  AUXPointer& subShellPointer() { return m_subShell; }
  AUXPointer& firstFacePointer() { return m_firstFace; }
  AUXPointer& firstWirePointer() { return m_firstWire; }
  AUXPointer& lumpPointer() { return m_lump; }

  OdIBrFile* brepFile() const override;
  OdIBrComplex* complex() const override;
  OdIBrFace* nextFace(OdIBrFace* first, OdIBrFace*& cursor) override;

 private:
  AUXPointer m_nextShell;
  AUXPointer m_subShell;
  AUXPointer m_firstFace;
  AUXPointer m_firstWire;
  AUXPointer m_lump;
};

// Ties a surface to the loops that bound it. Colour handling comes from ColoredEntity, and the
// B-rep interface reaches it through methods with names of their own. The sense flag and the
// sidedness are independent, so all four combinations can be stored.
class Face : public ColoredEntity, public OdIBrFace {
 public:
  explicit Face(File* file) : ColoredEntity(file) {}
  // Double-sided and forward; every loop of the chain gets the face (code 6 for a loop that has one).
  Face(Loop* loop, Surface* surface);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "face"; }
  void resolveReferences(bool collect) override;

  Face* nextFace() const { return m_nextFace.as<Face>(); }
  Loop* firstLoop() const;
  Shell* shellRecord() const { return m_shell.as<Shell>(); }
  ENTITY* subShell() const { return m_subShell.get(); }
  Surface* surface() const;
  void setShell(Shell* shell) { m_shell.set(shell); }
  void setNextFace(Face* face) { m_nextFace.set(face); }
  AUXPointer& nextFacePointer() { return m_nextFace; }
  AUXPointer& firstLoopPointer() { return m_firstLoop; }
  AUXPointer& shellPointer() { return m_shell; }
  AUXPointer& subShellPointer() { return m_subShell; }
  AUXPointer& surfacePointer() { return m_surface; }

  bool isReversed() const { return m_sense.value(); }
  bool isDoubleSided() const { return m_sidedness.value(); }
  // Changes the flag alone. It is virtual, as is setReversed, so a derived face can react to the
  // change; call it through the object and do not write the flag elsewhere in the class.
  virtual void setDoubleSided(bool doubleSided) { m_sidedness.setValue(doubleSided); }
  virtual void setReversed(bool reversed) { m_sense.setValue(reversed); }
  // The NURBS surface of a spline face: 0, or 5 (nothing written) for another face.
  virtual int splineProperty(int index, int& value) const;
  // Tells by the result whether the outputs are valid: on 5 neither periodic nor period has been
  // written, so initialise or ignore them. inU selects the direction, true for u and false for v.
  virtual int splinePeriodicity(bool& periodic, double& period, bool inU) const;
  virtual int splineKnots(OdGeDoubleArray& knots, bool inU) const;
  virtual int splineControlPoints(int& countU, int& countV, OdGePoint3dArray& points, OdGeDoubleArray& weights) const;
  virtual int splineDefinition(int& degreeU, int& degreeV, bool& rational, int& countU, int& countV,
                               OdGePoint3dArray& points, OdGeDoubleArray& weights, OdGeDoubleArray& uKnots,
                               OdGeDoubleArray& vKnots) const;

  // Replace the material (mapping) attributes at the head of the chain by a new one.
  bool setMaterial(uint64_t materialId);
  bool setMaterialMapping(const OdGeMatrix3d& mapping, uint8_t projection, uint8_t tiling, uint8_t autoTransform);

  bool isPlanar() const;
  // The bounded views of plane and cone faces; null without a result.
  OdGeSurface* planeSurfaceView(bool makeResult);
  OdGeSurface* coneSurfaceView(ConeDef& cone, bool makeResult);
  void planeParamRanges(const OdGePlane& plane, OdGeParamInterval& u, OdGeParamInterval& v) const;
  void extremeBoundaryPoints(const OdGeVector3d* directions, int count, OdGePoint3d* points) const;
  // Both range caches are returned by non-const reference, so code outside the class can fill or
  // replace them. The in-line setters of the face leave them as they are.
  OdGeParamInterval& uRangeCache() { return m_uRangeCache; }
  OdGeParamInterval& vRangeCache() { return m_vRangeCache; }

  // Starts at 0 and is public, so it can be assigned from outside. Face, Edge and Vertex each have
  // such a field, and they are also the classes that answer subentityId.
  int32_t subentityIndex = 0;

  // B-rep access.
  OdIBrFile* brepFile() const override;
  int subentityId(int32_t& kind, int32_t& index) const override;
  bool surfaceAsNurbs(OdGeNurbSurface& nurbs) override;
  OdGeSurface* surfaceAsGe() override;
  bool surfaceKind(int& kind) const override;
  bool orientationAgreesWithSurface() const override;
  OdIBrShell* shell() const override;
  OdIBrLoop* nextLoop(OdIBrLoop* first, OdIBrLoop*& cursor) override;
  // Forwards to the virtual method of ColoredEntity, so a class that overrides trueColor changes
  // the answer given through the B-rep interface as well.
  bool faceTrueColor(uint32_t& color) const override { return trueColor(color); }
  bool faceColorIndex(uint16_t& index) const override { return colorIndex(index); }
  bool faceMaterial(uint64_t& materialId) const override;
  // The array parameter is really a pointer and the size 16 is not checked by the language. The
  // caller must provide room for a full 4 by 4 matrix, 16 doubles.
  bool faceMaterialMapping(double mapping[16], uint8_t& projection, uint8_t& tiling,
                           uint8_t& autoTransform) const override;

 private:
  AUXPointer m_nextFace;
  AUXPointer m_firstLoop;
  AUXPointer m_shell;
  AUXPointer m_subShell;
  AUXPointer m_surface;
  AUXLogicalReverse m_sense;
  AUXLogicalSided m_sidedness;
  OdGeParamInterval m_uRangeCache{1e-12};
  OdGeParamInterval m_vRangeCache{1e-12};
};

// One boundary of a face, stored as a link to a single coedge; the rest are found by following the
// coedges' next links. These lead round in a ring, so a walk must stop when it meets a coedge
// again and not wait for null.
class Loop : public ENTITYPatTemplate, public OdIBrLoop {
 public:
  explicit Loop(File* file) : ENTITYPatTemplate(file) {}
  // The ring in array order; the first coedge is told its loop.
  Loop(Coedge** coedges, int count);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "loop"; }
  void resolveReferences(bool collect) override;

  Loop* nextLoop() const { return m_nextLoop.as<Loop>(); }
  Coedge* firstCoedge() const;
  Face* faceRecord() const { return m_face.as<Face>(); }
  void setNextLoop(Loop* loop) { m_nextLoop.set(loop); }
  // Code 6 when the loop has one already.
  virtual void setFirstCoedge(Coedge* coedge);
  virtual void setFace(Face* face);
  AUXPointer& nextLoopPointer() { return m_nextLoop; }
  // Writing through this reference skips the check made by setFirstCoedge, which refuses a loop
  // that already has a first coedge.
  AUXPointer& firstCoedgePointer() { return m_firstCoedge; }
  AUXPointer& facePointer() { return m_face; }

  // The first coedge that the walk from the first coedge reaches twice.
  Coedge* startCoedge() const;
  // Answers with the record. If the walk from the first coedge runs A, B, C and then B again, the
  // ring proper is B, C, and A is only a lead-in; startCoedge gives B in that case, so it is the
  // sound place to begin a full round.
  Coedge* coedgeOfEdge(const Edge* edge) const;
  Coedge* coedgeStartingAt(const Vertex* vertex) const;
  bool touchesVertex(const Vertex* vertex) const;
  void clearCoedgeMarks();

  // B-rep access.
  OdIBrFile* brepFile() const override;
  OdIBrFace* face() const override;
  OdIBrCoedge* nextCoedge(OdIBrCoedge* first, OdIBrCoedge*& cursor) override;
  OdIBrVertex* nextVertex(OdIBrVertex* first, OdIBrVertex*& cursor) override;
  // The interface form of the search. A call with an Edge pointer picks the record overload
  // instead, since adding const is a better match than converting to a base class; pass an
  // OdIBrEdge pointer to reach this one.
  OdIBrCoedge* coedgeOfEdge(OdIBrEdge* edge) const override;
  // The loop is needed to choose the curve: a pcurve hangs on the coedge, not on the edge, so an
  // edge between two faces can have a different one on each side.
  OdGeCurve2d* pcurveAsGe(OdIBrEdge* edge) const override;
  bool pcurveAsNurbs(OdIBrEdge* edge, OdGeNurbCurve2d& curve) const override;
  OdGeCurve3d* orientedCurveAsGe(OdIBrEdge* edge) const override;
  bool orientedCurveAsNurbs(OdIBrEdge* edge, OdGeNurbCurve3d& curve) const override;
  bool isCoedgeForward(OdIBrCoedge* coedge) const override;

 private:
  Coedge* coedgeOn(OdIBrEdge* edge) const;

  AUXPointer m_nextLoop;
  AUXPointer m_firstCoedge;
  AUXPointer m_face;
  // Mutable so that a const method can store its result. It is a plain pointer beside the
  // AUXPointer links, and a coedge's setNext changes the coedge's own link without touching this
  // field.
  mutable Coedge* m_startCoedgeCache = nullptr;
};

// One use of an edge by a loop or a wire. Two rings pass through it: next and previous run along
// the boundary, while partner runs round the other uses of the same edge. An edge shared by two
// faces normally has two coedges that are partners of each other.
class Coedge : public ENTITYPatTemplate, public OdIBrCoedge {
 public:
  explicit Coedge(File* file) : ENTITYPatTemplate(file) {}
  // A coedge on the edge, joined to its partner ring, its own next and previous.
  Coedge(Edge* edge, int sense);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "coedge"; }
  void resolveReferences(bool collect) override;

  Coedge* next() const { return m_nextCoedge.as<Coedge>(); }
  Coedge* previous() const { return m_previousCoedge.as<Coedge>(); }
  Coedge* partner() const { return m_partnerCoedge.as<Coedge>(); }
  Edge* edgeRecord() const;
  Loop* loopRecord() const { return m_loop.as<Loop>(); }
  // The wire that owns the coedge when it lies in no loop.
  Wire* wire() const;
  PCurve* pcurve() const;
  // Sets one direction only. To join A to B, call A.setNext(B) and B.setPrevious(A); with just the
  // first, a backward walk through nextOrPrevious(true) takes another path than the forward one.
  void setNext(Coedge* coedge) { m_nextCoedge.set(coedge); }
  void setPrevious(Coedge* coedge) { m_previousCoedge.set(coedge); }
  void setPartner(Coedge* coedge) { m_partnerCoedge.set(coedge); }
  // Returns the previous loop.
  Loop* setLoop(Loop* loop);
  void setWire(Wire* wire);
  void insertAfter(Coedge* other);
  AUXPointer& nextPointer() { return m_nextCoedge; }
  AUXPointer& previousPointer() { return m_previousCoedge; }
  AUXPointer& partnerPointer() { return m_partnerCoedge; }
  AUXPointer& edgePointer() { return m_edge; }
  AUXPointer& loopPointer() { return m_loop; }
  AUXPointer& wirePointer() { return m_wire; }
  AUXPointer& pcurvePointer() { return m_pcurve; }

  // The stored flag means reversed, hence the negation. It is relative to the edge, whose own flag
  // is relative to its curve, so the two combine: a reversed coedge on a reversed edge runs with
  // the curve, while a single reversal makes it run against the curve.
  bool isForward() const { return !m_sense.value(); }
  bool isReversed() const { return m_sense.value(); }
  void setReversed(bool reversed) { m_sense.setValue(reversed); }
  // The parameter hides the method of the same name, so this-> is required to call previous().
  // True steps backward, false forward.
  Coedge* nextOrPrevious(bool previous) const { return previous ? this->previous() : next(); }
  Vertex* startVertex() const;
  // Modes 0 and 1 as the edge's; 2 the curve in the coedge's direction.
  OdGeCurve3d* curveAsGe(int mode) const;
  bool curveAsNurbs(OdGeNurbCurve3d& target, int mode) const;
  bool pcurveAsNurbs(OdGeNurbCurve2d& target) const;

  int32_t extraLong = 0;
  bool ownerUnsettled = true;

  // B-rep access.
  OdIBrFile* brepFile() const override;
  OdIBrEdge* edge() const override;
  OdIBrLoop* loop() const override;
  OdIBrCoedge* nextPartner(OdIBrCoedge* first, OdIBrCoedge*& cursor) override;

 private:
  AUXPointer m_nextCoedge;
  AUXPointer m_previousCoedge;
  AUXPointer m_partnerCoedge;
  AUXPointer m_edge;
  AUXLogicalReverse m_sense;
  AUXPointer m_loop;
  // Kept apart from the loop link because a coedge can belong to a wire and lie in no loop; code
  // that looks for the owner has to consider both.
  AUXPointer m_wire;
  AUXPointer m_pcurve;
};

// The curve piece between two vertices, shared by the coedges that use it. It stores a link to one
// coedge, and the others are reached from there by the partner ring. Its sense tells whether it
// runs with or against its curve.
class Edge : public ColoredEntity, public OdIBrEdge {
 public:
  explicit Edge(File* file) : ColoredEntity(file) {}
  Edge(Curve* curve, Vertex* start, Vertex* end, int sense);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "edge"; }
  void resolveReferences(bool collect) override;
  // The edge's own index attribute reduced to the answer; its true colour falls back to its face's.
  bool colorIndex(uint16_t& index) const override;
  bool trueColor(uint32_t& color) const override;

  Vertex* startVertexRecord() const;
  Vertex* endVertexRecord() const;
  Coedge* coedge() const { return m_coedge.as<Coedge>(); }
  Curve* curve() const;
  // Replaces the stored link only. The partner links of the old and the new coedge stay as they
  // were, so this does not join a coedge to the ring.
  void setCoedge(Coedge* coedge) { m_coedge.set(coedge); }
  void addCoedge(Coedge* coedge);
  // Stores the text as given, without checking it; until the first call the edge reports
  // "unknown".
  void setConvexity(const std::string& text) { m_convexity = text; }
  const std::string& convexity() const { return m_convexity; }
  AUXPointer& startVertexPointer() { return m_startVertex; }
  AUXPointer& endVertexPointer() { return m_endVertex; }
  AUXPointer& coedgePointer() { return m_coedge; }
  AUXPointer& curvePointer() { return m_curve; }

  bool isReversed() const { return m_sense.value(); }
  void setReversed(bool reversed) { m_sense.setValue(reversed); }
  bool isDegenerate() const;
  bool hasVertex(const Vertex* vertex) const;
  int coedgeRingSize() const;
  void computeParameters();
  double startParam() const { return m_startParam; }
  double endParam() const { return m_endParam; }
  // Ask this before relying on startParam and endParam. A new edge returns 0 and 1 from them with
  // this false, the same numbers that setParams(0.0, 1.0) would give with this true.
  bool paramsKnown() const { return m_paramsKnown; }
  // Accepts the values in whatever order they come, with no check that start is below end, and
  // marks them as known in the same step so that flag and values cannot disagree.
  void setParams(double start, double end) {
    m_startParam = start;
    m_endParam = end;
    m_paramsKnown = true;
  }
  // Mode 0 the curve's own direction, 1 the edge's; null without a curve.
  OdGeCurve3d* curveAsGe(int mode) const;
  bool curveAsNurbs(OdGeNurbCurve3d& target, int mode) const;

  int32_t subentityIndex = 0;

  // B-rep access.
  OdIBrFile* brepFile() const override;
  int subentityId(int32_t& kind, int32_t& index) const override;
  OdIBrVertex* startVertex() const override;
  OdIBrVertex* endVertex() const override;
  int curveKind() const override;
  int getCurve(OdGeCurve3d*& curve) const override;
  // Passes mode 0, so the curve comes in its own direction even for a reversed edge. A caller that
  // needs the edge's direction must also ask orientationAgreesWithCurve, or use mode 1 on the
  // record.
  OdGeCurve3d* curveAsGe() const override { return curveAsGe(0); }
  bool curveAsNurbs(OdGeNurbCurve3d& curve) const override { return curveAsNurbs(curve, 0); }
  bool orientationAgreesWithCurve() const override { return !m_sense.value(); }
  OdIBrCoedge* nextCoedge(OdIBrCoedge* first, OdIBrCoedge*& cursor) override;
  // Both bases declare hasColor, and this one override serves both. The qualified name is
  // essential: an unqualified call would come back here and recurse without end.
  bool hasColor(int kinds) const override { return ColoredEntity::hasColor(kinds); }
  // Calls the edge's own override of trueColor, so the fallback to the face's colour applies here
  // too, although hasColor does not go through that override.
  bool edgeTrueColor(uint32_t& color) const override { return trueColor(color); }
  bool edgeColorIndex(uint16_t& index) const override { return colorIndex(index); }

 private:
  AUXPointer m_startVertex;
  AUXPointer m_endVertex;
  AUXPointer m_coedge;
  AUXPointer m_curve;
  AUXLogicalReverse m_sense;
  double m_startParam = 0.0;
  double m_endParam = 1.0;
  bool m_paramsKnown = false;
  std::string m_convexity = "unknown";
};

// A corner of the model, whose position lies in a separate Point record. It links to one edge
// only, so the other edges that meet here have to be found through the surrounding topology.
class Vertex : public ENTITYPatTemplate, public OdIBrVertex {
 public:
  explicit Vertex(File* file) : ENTITYPatTemplate(file) {}
  explicit Vertex(Point* point);
  // A point record at the position and a vertex on it.
  static Vertex* makeAtPosition(File* file, const OdGePoint3d& position);
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "vertex"; }
  void resolveReferences(bool collect) override;

  Edge* edgeRecord() const { return m_edge.as<Edge>(); }
  Point* pointRecord() const;
  void setEdge(Edge* edge) { m_edge.set(edge); }
  AUXPointer& edgePointer() { return m_edge; }
  AUXPointer& pointPointer() { return m_point; }
  // Code 2 without a point.
  OdGePoint3d position() const;

  int32_t edgeEnd = 2;
  int32_t subentityIndex = 0;

  // B-rep access.
  OdIBrFile* brepFile() const override;
  int subentityId(int32_t& kind, int32_t& index) const override;
  bool point(OdGePoint3d& position) const override;
  OdIBrEdge* nextEdge(OdIBrEdge* first, OdIBrEdge*& cursor) override;
  OdIBrLoop* nextLoop(OdIBrLoop* first, OdIBrLoop*& cursor) override;
  // The loop is needed because the parameters belong to a surface: a corner where three faces meet
  // has one position in space but a separate uv pair on each face.
  bool paramOnLoopFace(OdGeFlatPoint& uv, OdIBrLoop* loop) const override;

 private:
  AUXPointer m_edge;
  AUXPointer m_point;
};

class Wire : public ENTITYPatTemplate {
 public:
  explicit Wire(File* file) : ENTITYPatTemplate(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "wire"; }
  void resolveReferences(bool collect) override;

  Wire* nextWire() const { return m_nextWire.as<Wire>(); }
  Coedge* coedge() const;
  // Untyped because wires hang from two kinds of record: both Body and Shell have a first wire.
  // Check the type of the record before casting it.
  ENTITY* owner() const { return m_owner.get(); }
  AUXPointer& nextWirePointer() { return m_nextWire; }
  AUXPointer& coedgePointer() { return m_coedge; }
  AUXPointer& ownerPointer() { return m_owner; }
  AUXPointer& subShellPointer() { return m_subShell; }

  AUXLogicalContainment containment;

 private:
  AUXPointer m_nextWire;
  AUXPointer m_coedge;
  AUXPointer m_owner;
  AUXPointer m_subShell;
};

// Has no link fields of its own, so unlike the other records it does not override
// resolveReferences. The coordinates are stored in the record directly.
class Point : public ENTITYPatTemplate {
 public:
  explicit Point(File* file) : ENTITYPatTemplate(file) {}
  Point(File* file, const OdGePoint3d& p) : ENTITYPatTemplate(file), position(p) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "point"; }

  OdGePoint3d position;
  int32_t trailingValue = 0;
};

// Extends the coedge record with further values, a link to a curve record and a curve definition
// held in place. The added link is why it overrides resolveReferences, which Tedge and Tvertex,
// adding only numbers, do not.
class Tcoedge : public Coedge {
 public:
  explicit Tcoedge(File* file) : Coedge(file) {}
  ~Tcoedge() override;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  bool isFlaggedEntity() const override { return true; }
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("tcoedge", Coedge::recordTypeName(version));
  }
  void resolveReferences(bool collect) override;

  // Null until the class itself sets it, so test the result. There is no setter, which leaves the
  // field to the class's own methods.
  CurveDef* inlineCurve() const { return m_inlineCurve; }
  double tcoedgeRealA = 0.0;
  double tcoedgeRealB = 0.0;
  AUXPointer curveRecord;
  int32_t inlineCurveFlag = 0;

 private:
  CurveDef* m_inlineCurve = nullptr;
};

class Tedge : public Edge {
 public:
  explicit Tedge(File* file) : Edge(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // Builds the name from its own part and that of the base. The qualified call matters, as a plain
  // one would call this override again.
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("tedge", Edge::recordTypeName(version));
  }
  double tedgeReal = 0.0;
};

class Tvertex : public Vertex {
 public:
  explicit Tvertex(File* file) : Vertex(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("tvertex", Vertex::recordTypeName(version));
  }
  double tvertexRealA = 0.0;
  double tvertexRealB = 0.0;
  double tvertexRealC = 0.0;
};

// Derives from ENTITY directly and not from ENTITYPatTemplate as the topology records do. It takes
// no part in the topology and carries just a text.
class Attrib_Unknown_AsmHeader : public ENTITY {
 public:
  explicit Attrib_Unknown_AsmHeader(File* file) : ENTITY(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "asmheader"; }

  std::string asmVersionText = "208.0.4.7009";
};

// Reverses a geometry-library curve in place by its kind; nothing for null.
void reverseGeCurve(OdGeCurve3d* curve);
// Takes a reference, so there is no null case here; a caller holding a pointer must test it first
// or use reverseGeCurve.
void reverseNurbsCurve3d(OdGeNurbCurve3d& curve);

}  // namespace ACIS
