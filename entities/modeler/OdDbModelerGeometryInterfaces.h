#pragma once
// What the database needs of the solid modeler: the modeler geometry object (one body), the
// creator a modeler module publishes, and the B-rep access object a fill points at a body. The
// modeler itself lives in its own module; every operation here has a neutral answer so that a
// body can implement only what it supports.

#include "database/entity/OdDbFullSubentPath.h"
#include "geometry/math/OdGeArrays.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

#include <cstdint>
#include <memory>

class OdModelerGeometry;
class OdDbEntity;
class OdDbSection;
class OdGeCurve3d;
class OdStreamBuf;
class OdGiCommonDraw;
class OdGiViewportDraw;
class OdGeMatrix3d;
class OdGePlane;
struct OdGeVector3d;
struct OdGePoint3d;
class OdCmColor;

using OdRxObjectPtrArray = OdArray<OdRxObjectPtr, OdObjectsAllocator<OdRxObjectPtr>>;
// Curves shared between their holders (the exact edge curves a solid's cached wires name).
using OdGeCurve3dSharedArray = OdArray<std::shared_ptr<OdGeCurve3d>, OdObjectsAllocator<std::shared_ptr<OdGeCurve3d>>>;

// An argument whose meaning is the modeler's own: the database passes it on unchanged (it may
// carry a number or an address).
using OdModelerArg = std::intptr_t;

// The two-word record a modeler answers to a result query.
struct OdModelerResultRecord {
  OdUInt64 first = 0;
  OdUInt64 second = 0;
};

// A B-rep access object: what a fill points it at.
class OdBrBrep {
 public:
  OdBrBrep() = default;
  virtual ~OdBrBrep() = default;
  // The model pointed at; null while the object is empty.
  const OdModelerGeometry* model() const { return m_model; }
  void setModel(const OdModelerGeometry* model) { m_model = model; }

 private:
  const OdModelerGeometry* m_model = nullptr;
};

// The type-and-version word of model data: the ACIS version in the low 24 bits, the kind in the
// top 8 (1 SAT text, 2 SAB binary, 0 any).
constexpr OdUInt32 kModelSatKind = 0x01000000u;
constexpr OdUInt32 kModelSabKind = 0x02000000u;
constexpr OdUInt32 kModelKindMask = 0xFF000000u;
constexpr OdUInt32 kModelVersionMask = 0x00FFFFFFu;

// Draw flags of drawWithFlags; the first one set decides.
constexpr OdUInt32 kModelDrawEdges = 2;
constexpr OdUInt32 kModelDrawWires = 1;
constexpr OdUInt32 kModelDrawShaded = 4;
constexpr OdUInt32 kModelDrawFaceEdgeWalk = 8;
constexpr OdUInt32 kModelDrawIsolines = 0x10;

// The run of forty NURBS-surface operations, in order: X(entity operation, modeler operation,
// Query or Change, parameters, arguments). The modeler answers them for a model of one spline
// face; the arguments of those it names no meaning for are its own, passed through.
// clang-format off
#define ODDB_NURBS_SURFACE_RUN(X)                                                                       \
  X(nurbSurfaceData, nurbSurfaceData, Query,                                                            \
    (int& degreeU, int& degreeV, bool& rational, int& countU, int& countV, OdGePoint3dArray& controlPoints, \
     OdGeDoubleArray& knotsU, OdGeDoubleArray& knotsV),                                                 \
    (degreeU, degreeV, rational, countU, countV, controlPoints, knotsU, knotsV))                        \
  X(setNurbSurfaceData, setNurbSurfaceData, Change,                                                     \
    (int degreeU, int degreeV, bool rational, int countU, int countV, const OdGePoint3dArray& controlPoints, \
     const OdGeDoubleArray& weights, const OdGeDoubleArray& knotsU, const OdGeDoubleArray& knotsV),     \
    (degreeU, degreeV, rational, countU, countV, controlPoints, weights, knotsU, knotsV))               \
  X(nurbsQueryA, controlPointCountU, Query, (int& count), (count))                                      \
  X(nurbsQueryB, controlPointCountV, Query, (int& count), (count))                                      \
  X(nurbsQueryC, knotCountU, Query, (int& count), (count))                                              \
  X(nurbsQueryD, knotCountV, Query, (int& count), (count))                                              \
  X(nurbsQueryE, knotsU, Query, (OdGeDoubleArray& knots), (knots))                                      \
  X(nurbsQueryF, knotsV, Query, (OdGeDoubleArray& knots), (knots))                                      \
  X(nurbsQueryG, degreeU, Query, (int& degree), (degree))                                               \
  X(nurbsQueryH, degreeV, Query, (int& degree), (degree))                                               \
  X(nurbsQueryI, isClosedU, Query, (bool& closed), (closed))                                            \
  X(nurbsQueryJ, isClosedV, Query, (bool& closed), (closed))                                            \
  X(nurbsQueryK, isPeriodicU, Query, (bool& periodic), (periodic))                                      \
  X(nurbsQueryL, isPeriodicV, Query, (bool& periodic), (periodic))                                      \
  X(nurbsQueryM, periodU, Query, (double& period), (period))                                            \
  X(nurbsQueryN, periodV, Query, (double& period), (period))                                            \
  X(nurbsQueryO, nurbsQueryO, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryP, nurbsQueryP, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryQ, nurbsQueryQ, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryR, nurbsQueryR, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryS, nurbsQueryS, Query, (bool& closed), (closed))                                          \
  X(nurbsQueryT, nurbsQueryT, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryU, nurbsQueryU, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryV, nurbsQueryV, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryW, nurbsQueryW, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryX, nurbsQueryX, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryY, nurbsQueryY, Query, (OdModelerArg a), (a))                                             \
  X(nurbsQueryZ, nurbsQueryZ, Query, (OdModelerArg a), (a))                                             \
  X(nurbsOperationA, nurbsOperationA, Change, (OdModelerArg a), (a))                                    \
  X(nurbsOperationB, nurbsOperationB, Change, (OdModelerArg a), (a))                                    \
  X(nurbsOperationC, nurbsOperationC, Change, (OdModelerArg a), (a))                                    \
  X(nurbsOperationD, nurbsOperationD, Change, (OdModelerArg a), (a))                                    \
  X(nurbsOperationE, nurbsOperationE, Change, (OdModelerArg a), (a))                                    \
  X(nurbsOperationF, nurbsOperationF, Change, (OdModelerArg a), (a))                                    \
  X(nurbsOperationG, nurbsOperationG, Change, (OdModelerArg a), (a))                                    \
  X(nurbsQueryAA, nurbsQueryAA, Query, (OdModelerArg a), (a))                                           \
  X(surfaceTriple, surfaceTriple, Query, (OdGePoint3dArray& controlPoints, int& countU, int& countV),   \
    (controlPoints, countU, countV))                                                                    \
  X(nurbsOperationH, nurbsOperationH, Change, (OdModelerArg a), (a))                                    \
  X(controlPointAt, controlPointAt, Query,                                                              \
    (int uIndex, int vIndex, OdGePoint3d& point, double& weight, bool& flag),                           \
    (uIndex, vIndex, point, weight, flag))                                                              \
  X(nurbsOperationI, nurbsOperationI, Change, (OdModelerArg a), (a))
// clang-format on

// Queries leave the model as it is.
#define ODDB_NURBS_CONST_Query const
#define ODDB_NURBS_CONST_Change

class OdModelerGeometry : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometry);

  // Points the B-rep access object at the model (empty without one); false on error.
  virtual bool fillBrep(OdBrBrep& brep) const = 0;
  // Replaces the model by one read from a SAT or SAB stream; the type-and-version word goes to
  // the out parameter when one is given. A null stream only reports the word of the model held.
  // 3 "Not implemented yet" here, for a modeler that reads none.
  virtual OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) {
    (void)stream;
    (void)typeAndVersion;
    (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  // Writes the model as SAT text or SAB of the kind and version of the word (version 0: the
  // model's own); 0 on success.
  virtual OdResult writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) {
    (void)stream;
    (void)typeAndVersion;
    (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  // Draws the model by the draw flags above; isolines, when given, are the (u, v) counts, else the
  // draw context's isoline count is used. True when nothing is left undrawn.
  virtual bool drawWithFlags(OdGiCommonDraw* draw, OdUInt32 flags, const OdUInt32* isolines) {
    (void)draw;
    (void)flags;
    (void)isolines;
    return true;
  }
  // The silhouette of the model for the viewport's current view.
  virtual void drawSilhouettes(OdGiViewportDraw* draw) { (void)draw; }
  // FACETRES; the renderer derives its deviation from it.
  virtual void setFacetResolution(double facetRes) { (void)facetRes; }
  // Transforms the model; errors are swallowed.
  virtual void transformModel(const OdGeMatrix3d& xform) { (void)xform; }
  // New database entities made from the model (regions, bodies, curves); false when it cannot be
  // broken up.
  virtual bool entitiesFromModel(OdRxObjectPtrArray& entities) {
    (void)entities;
    return false;
  }
  // A new entity for one face (kind 1), edge (2) or vertex (3) of the model, the index counted
  // from 1 in model order; 3 here.
  virtual OdResult subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const {
    (void)kind, (void)index, (void)entity;
    return eNotImplementedYet;
  }
  // The plane of a planar model.
  virtual OdResult modelPlane(OdGePlane& plane) const {
    (void)plane;
    return eNotImplementedYet;
  }
  // The model becomes the primitive, centred on the origin; nothing here.
  virtual void makeBox(double xLength, double yLength, double zLength) { (void)xLength, (void)yLength, (void)zLength; }
  virtual void makeFrustum(double height, double baseXRadius, double baseYRadius, double topXRadius) {
    (void)height, (void)baseXRadius, (void)baseYRadius, (void)topXRadius;
  }
  virtual void makeSphere(double radius) { (void)radius; }
  virtual void makeTorus(double majorRadius, double minorRadius) { (void)majorRadius, (void)minorRadius; }
  virtual void makeWedge(double xLength, double yLength, double zLength) {
    (void)xLength, (void)yLength, (void)zLength;
  }
  // The model combined with the other (0 union, 1 intersection, 2 subtraction); 3 here.
  virtual OdResult booleanWith(int operation, OdModelerGeometry* other) {
    (void)operation, (void)other;
    return eNotImplementedYet;
  }
  // The model combined with another (codes as booleanWith) into new entities; 3 here.
  virtual OdResult combineWithObject(int operation, OdModelerGeometry* other, OdRxObjectPtrArray& results) {
    (void)operation, (void)other, (void)results;
    return eNotImplementedYet;
  }
  // The sum of the lengths of the model's edges; 3 here.
  virtual OdResult edgeLengthSum(double& length) const {
    (void)length;
    return eNotImplementedYet;
  }
  // Remove the colour, material or mapper attributes of the model's faces and edges.
  virtual void dropColorAttributes() {}
  virtual void dropMaterialAttributes() {}
  virtual void dropMapperAttributes() {}
  // The placement of the model's body; false when it has none (identity).
  virtual bool queryThroughBrep(OdGeMatrix3d& matrix) const {
    (void)matrix;
    return false;
  }
  // Whether some face or edge of the model has a colour of its own in true-colour form.
  virtual bool hasTrueColorSubentities() const { return false; }
  // Appends the curve of every edge of the model, in edge order; false, the array unchanged,
  // when they cannot be had.
  virtual bool collectEdgeCurves(OdGeCurve3dSharedArray& curves) const {
    (void)curves;
    return false;
  }

  // Sub-entity attributes, by kind (1 face, 2 edge) and index from 1; 3 here. A face's colour also
  // goes to the edges of its loops. Reading answers 4 when the face or edge has no colour.
  virtual OdResult setSubentityColor(OdInt32 kind, OdInt32 index, const OdCmColor& color) {
    (void)kind, (void)index, (void)color;
    return eNotImplementedYet;
  }
  virtual OdResult subentityColor(OdInt32 kind, OdInt32 index, OdCmColor& color) const {
    (void)kind, (void)index, (void)color;
    return eNotImplementedYet;
  }
  // A face's material, by the handle of the material object; 33 when the face has none.
  virtual OdResult setFaceMaterial(OdInt32 kind, OdInt32 index, OdUInt64 materialHandle) {
    (void)kind, (void)index, (void)materialHandle;
    return eNotImplementedYet;
  }
  virtual OdResult faceMaterial(OdInt32 kind, OdInt32 index, OdUInt64& materialHandle) const {
    (void)kind, (void)index, (void)materialHandle;
    return eNotImplementedYet;
  }
  // A face's material mapping: the matrix and the projection, tiling and automatic-transform codes.
  virtual OdResult setFaceMaterialMapping(OdInt32 kind, OdInt32 index, const OdGeMatrix3d& mapping, OdUInt8 projection,
                                          OdUInt8 tiling, OdUInt8 autoTransform) {
    (void)kind, (void)index, (void)mapping, (void)projection, (void)tiling, (void)autoTransform;
    return eNotImplementedYet;
  }
  virtual OdResult faceMaterialMapping(OdInt32 kind, OdInt32 index, OdGeMatrix3d& mapping, OdUInt8& projection,
                                       OdUInt8& tiling, OdUInt8& autoTransform) const {
    (void)kind, (void)index, (void)mapping, (void)projection, (void)tiling, (void)autoTransform;
    return eNotImplementedYet;
  }
  // The colour, material or mapping of every face (and for colours every edge) that has none; 3 here.
  virtual OdResult setDefaultColor(const OdCmColor& color) {
    (void)color;
    return eNotImplementedYet;
  }
  virtual OdResult setDefaultMaterial(OdUInt64 materialHandle) {
    (void)materialHandle;
    return eNotImplementedYet;
  }
  virtual OdResult setDefaultMaterialMapping(const OdGeMatrix3d& mapping, OdUInt8 projection, OdUInt8 tiling,
                                             OdUInt8 autoTransform) {
    (void)mapping, (void)projection, (void)tiling, (void)autoTransform;
    return eNotImplementedYet;
  }
  // Solids and surfaces made from profiles: a region extruded by a height with a taper angle, a
  // profile extruded along a direction, lofted through cross sections, revolved about an axis or
  // swept along a path. The options are the entities' own records, passed through. 3 here.
  virtual OdResult extrudeRegion(OdRxObject* region, double height, double taperAngle, bool solid) {
    (void)region, (void)height, (void)taperAngle, (void)solid;
    return eNotImplementedYet;
  }
  virtual OdResult extrudeProfile(OdRxObject* profile, const OdGeVector3d& direction, const void* sweepOptions,
                                  bool solid) {
    (void)profile, (void)direction, (void)sweepOptions, (void)solid;
    return eNotImplementedYet;
  }
  virtual OdResult loftProfiles(const OdRxObjectPtrArray& crossSections, const OdRxObjectPtrArray& guides,
                                OdRxObject* path, const void* loftOptions, bool solid) {
    (void)crossSections, (void)guides, (void)path, (void)loftOptions, (void)solid;
    return eNotImplementedYet;
  }
  virtual OdResult revolveProfile(OdRxObject* profile, const OdGePoint3d& axisPoint, const OdGeVector3d& axisDirection,
                                  double angle, double startAngle, const void* revolveOptions, bool solid) {
    (void)profile, (void)axisPoint, (void)axisDirection, (void)angle, (void)startAngle, (void)revolveOptions,
        (void)solid;
    return eNotImplementedYet;
  }
  virtual OdResult sweepProfile(OdRxObject* profile, OdRxObject* path, const void* sweepOptions, bool solid) {
    (void)profile, (void)path, (void)sweepOptions, (void)solid;
    return eNotImplementedYet;
  }

  // The operations below are the modeler's own, passed through by the entities with their
  // arguments unchanged. A modeler that does none of them keeps these answers: 3 "Not implemented
  // yet" and no change; objects handed in are only borrowed for the call.
  // The sub-entity paths at a selection marker, the entity's id path given (the paths are
  // appended), and the selection markers of a face or edge path.
  virtual OdResult subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                                       const OdGeMatrix3d& worldToEye, OdDbFullSubentPathArray& paths,
                                       const OdArray<OdDbObjectId>& idPath) const {
    (void)subentType, (void)gsMarker, (void)pickPoint, (void)worldToEye, (void)paths, (void)idPath;
    return eNotImplementedYet;
  }
  virtual OdResult subentityGeometryAt(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
    (void)path, (void)markers;
    return eNotImplementedYet;
  }
  // A region's model made into this body (the first with two arguments and a real, the second
  // with another object and a real).
  virtual OdResult regionOperationA(OdRxObject* region, OdModelerArg a, OdModelerArg b, double real, bool solid) {
    (void)region, (void)a, (void)b, (void)real, (void)solid;
    return eNotImplementedYet;
  }
  virtual OdResult regionOperationB(OdRxObject* region, OdRxObject* object, double real, bool solid) {
    (void)region, (void)object, (void)real, (void)solid;
    return eNotImplementedYet;
  }
  virtual OdResult modifyWithObject(OdRxObject* object) {
    (void)object;
    return eNotImplementedYet;
  }
  // Changes of the model.
  virtual OdResult modelOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c, double real) {
    (void)a, (void)b, (void)c, (void)real;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationB(OdModelerArg a) {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationC(OdModelerArg a, double real) {
    (void)a, (void)real;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationD(OdModelerArg a, double real) {
    (void)a, (void)real;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationE(OdModelerArg a, OdModelerArg b) {
    (void)a, (void)b;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationF(OdModelerArg a) {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationG(OdModelerArg a, double first, double second) {
    (void)a, (void)first, (void)second;
    return eNotImplementedYet;
  }
  virtual OdResult modelOperationH(OdModelerArg a, OdModelerArg b) {
    (void)a, (void)b;
    return eNotImplementedYet;
  }
  virtual OdResult twoRealOperationA(OdModelerArg a, OdModelerArg b, double first, double second) {
    (void)a, (void)b, (void)first, (void)second;
    return eNotImplementedYet;
  }
  virtual OdResult twoRealOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) {
    (void)a, (void)b, (void)c, (void)d;
    return eNotImplementedYet;
  }
  // Queries of the model.
  // Both words 0 here.
  virtual OdModelerResultRecord resultRecordQuery(OdModelerArg a) const {
    (void)a;
    return OdModelerResultRecord();
  }
  virtual OdResult readOnlyModelerQuery(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult readOnlyModelerQueryB(OdModelerArg a, OdModelerArg b) const {
    (void)a, (void)b;
    return eNotImplementedYet;
  }
  virtual OdResult objectQueryA(OdModelerArg a, OdRxObject* object, OdModelerArg b) const {
    (void)a, (void)object, (void)b;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryA(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryB(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryC(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryD(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryE(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryF(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryG(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult modelQueryH(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  // Of solids.
  virtual OdResult solidQueryA(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d) const {
    (void)a, (void)b, (void)c, (void)d;
    return eNotImplementedYet;
  }
  virtual OdResult solidQueryB(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg d, OdModelerArg e,
                               OdModelerArg f, OdModelerArg g, OdModelerArg h) const {
    (void)a, (void)b, (void)c, (void)d, (void)e, (void)f, (void)g, (void)h;
    return eNotImplementedYet;
  }
  virtual OdResult solidQueryC(OdModelerArg a, OdModelerArg b) const {
    (void)a, (void)b;
    return eNotImplementedYet;
  }
  virtual OdResult solidOperationA(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
    (void)a, (void)b, (void)c;
    return eNotImplementedYet;
  }
  virtual OdResult solidOperationB(OdModelerArg a, OdModelerArg b, OdModelerArg c) {
    (void)a, (void)b, (void)c;
    return eNotImplementedYet;
  }
  virtual OdResult solidOperationC() { return eNotImplementedYet; }
  virtual OdResult solidOperationD(double real) {
    (void)real;
    return eNotImplementedYet;
  }
  virtual OdResult solidOperationE(OdModelerArg a) {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult solidOperationF(double first, OdModelerArg a, double second, double third) {
    (void)first, (void)a, (void)second, (void)third;
    return eNotImplementedYet;
  }
  // Of regions.
  virtual OdResult regionQueryA(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult regionQueryB(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult regionQueryC(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  // Of surfaces; the last one is a query that succeeds with nothing to report.
  virtual OdResult surfaceOperationA(OdModelerArg a) const {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult surfaceOperationB(double real, OdModelerArg a, OdModelerArg b) const {
    (void)real, (void)a, (void)b;
    return eNotImplementedYet;
  }
  virtual OdResult surfaceOperationC(OdModelerArg a, OdModelerArg b, OdModelerArg c, OdModelerArg classFlag) {
    (void)a, (void)b, (void)c, (void)classFlag;
    return eNotImplementedYet;
  }
  virtual OdResult surfaceOperationD(OdRxObject* object, OdModelerArg a, OdModelerArg b, OdModelerArg classFlag) {
    (void)object, (void)a, (void)b, (void)classFlag;
    return eNotImplementedYet;
  }
  virtual OdResult surfaceOperationE(OdModelerArg a) {
    (void)a;
    return eNotImplementedYet;
  }
  virtual OdResult surfaceOperationF(OdModelerArg a) const {
    (void)a;
    return eOk;
  }

  // The NURBS-surface run; 3 here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ODDB_NURBS_DEFAULT(entityOperation, modelerOperation, kind, params, args) \
  virtual OdResult modelerOperation params ODDB_NURBS_CONST_##kind { return eNotImplementedYet; }
  ODDB_NURBS_SURFACE_RUN(ODDB_NURBS_DEFAULT)
#undef ODDB_NURBS_DEFAULT
#pragma GCC diagnostic pop

  // The reals that no model can hold (not finite, or beyond what a length may be) the last
  // readModel counted as it read the whole stream, so that the caller need not read it again; -1
  // when this modeler does not count them or that read did not read it whole.
  virtual OdInt64 unusableRealsOfLastRead() const { return -1; }

  // The pieces of the entity cut by the section, into the lists of geometry kinds 1, 2, 4, 8 and 16;
  // 3 here and nothing filled.
  virtual OdResult makeCutGeometry(const OdDbSection* section, const OdDbEntity* entity, OdRxObjectPtrArray& kind1,
                                   OdRxObjectPtrArray& kind2, OdRxObjectPtrArray& kind4, OdRxObjectPtrArray& kind8,
                                   OdRxObjectPtrArray& kind16, bool skipSettings) {
    (void)section, (void)entity, (void)kind1, (void)kind2, (void)kind4, (void)kind8, (void)kind16, (void)skipSettings;
    return eNotImplementedYet;
  }
};

using OdModelerGeometryPtr = OdSmartPtr<OdModelerGeometry>;
using OdModelerGeometryArray = OdArray<OdModelerGeometryPtr, OdObjectsAllocator<OdModelerGeometryPtr>>;

// What a modeler module publishes, as a class in the service dictionary under
// kModelerCreatorService: the maker of bodies from model data.
class OdModelerGeometryCreator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryCreator);

  // One body per body of the SAT or SAB stream, appended to the array.
  virtual OdResult readBodiesFromStream(OdModelerGeometryArray& bodies, OdStreamBuf* stream, bool modelStreamFlag) {
    (void)bodies;
    (void)stream;
    (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  // One planar region per closed loop of the curve entities (taken in order, each starting where
  // the last ended), appended to the array; 3 here.
  virtual OdResult regionsFromCurves(const OdRxObjectPtrArray& curves, OdModelerGeometryArray& regions) {
    (void)curves;
    (void)regions;
    return eNotImplementedYet;
  }
  // A new empty body of the modeler, for the modelling operations to fill; null here.
  virtual OdModelerGeometryPtr createModelerGeometry() { return OdModelerGeometryPtr(); }
};

using OdModelerGeometryCreatorPtr = OdSmartPtr<OdModelerGeometryCreator>;

// Thread services a modeler may publish under "OdModelerTools"; no module of this system does, so
// the answers here are neutral.
class OdModelerTools : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerTools);
  virtual void threadsStarted(int count, const OdUInt32* threadIds) { (void)count, (void)threadIds; }
  virtual void threadsEnded(int count, const OdUInt32* threadIds) { (void)count, (void)threadIds; }
  virtual bool introduceThread() { return false; }
  virtual bool releaseThread() { return false; }
  virtual bool threadIntroduced() { return false; }
};

#define kModelerCreatorService OD_T("OdModelerGeometryCreator")
#define kModelerToolsService OD_T("OdModelerTools")

ODRX_DEFINE_RTTI_INLINE(OdModelerTools, OdRxObject, OD_T("OdModelerTools"))
ODRX_DEFINE_RTTI_INLINE(OdModelerGeometry, OdRxObject, OD_T("OdModelerGeometry"))
ODRX_DEFINE_RTTI_INLINE(OdModelerGeometryCreator, OdRxObject, OD_T("OdModelerGeometryCreator"))
