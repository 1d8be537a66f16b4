#pragma once
// What the entity queries need of the solid modeler: the modeler geometry object and the B-rep
// access object it fills. The modeler itself is not built; these are its least interfaces.

#include "runtime/OdArray.h"
#include "runtime/OdResult.h"
#include "runtime/OdRxClass.h"
#include "runtime/OdRxObject.h"
#include "runtime/OdSmartPtr.h"

class OdModelerGeometry;
class OdStreamBuf;
class OdGeMatrix3d;
class OdGePlane;
class OdGiCommonDraw;
class OdGiViewportDraw;
class OdIBrFile;
class OdDbEntity;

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

class OdModelerGeometry : public OdRxObject {
 public:
  // Points the B-rep access object at the model (empty without one); false on error.
  virtual bool fillBrep(OdBrBrep& brep) const = 0;
  // Replaces the model by one read from a SAT or SAB stream; the type-and-version word goes to
  // the out parameter when one is given. 3 "Not implemented yet" here, for a modeler that reads none.
  virtual OdResult readModel(OdStreamBuf* stream, OdUInt32* typeAndVersion, bool modelStreamFlag) {
    (void)stream;
    (void)typeAndVersion;
    (void)modelStreamFlag;
    return eNotImplementedYet;
  }

  // What a modeler that draws and builds bodies adds; a body of the dummy modeler answers the
  // defaults (nothing written, nothing drawn).
  // Writes the model as SAT (text) or SAB (bit 0x2000000 of the word); low 24 bits the version, 0 the
  // model's own. An empty body writes nothing and answers 0.
  virtual OdResult writeModel(OdStreamBuf* stream, OdUInt32 typeAndVersion, bool modelStreamFlag) const {
    (void)stream;
    (void)typeAndVersion;
    (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  // Draws the body: flag 4 shaded faces, 0x10 wires with isolines, 1 wires, 8 faces and edges,
  // 2 edges. isolines, when given, holds the (u, v) counts; else the draw's isoline count.
  virtual bool drawGeometry(OdGiCommonDraw* draw, OdUInt32 flags, const OdInt32* isolines) {
    (void)draw;
    (void)flags;
    (void)isolines;
    return true;
  }
  virtual bool drawSilhouettes(OdGiViewportDraw* draw) {
    (void)draw;
    return false;
  }
  // Keeps the facet angle in step with the drawing's facet resolution; false when nothing changed.
  virtual bool setFacetResolution(double resolution) {
    (void)resolution;
    return false;
  }
  // The transform of the model's first body; false without one.
  virtual bool bodyTransform(OdGeMatrix3d& matrix) const {
    (void)matrix;
    return false;
  }
  virtual void transformModel(const OdGeMatrix3d& matrix) { (void)matrix; }
  // Primitives, each replacing the model.
  virtual void makeBox(double xLength, double yLength, double zLength) { (void)xLength, (void)yLength, (void)zLength; }
  virtual void makeFrustum(double height, double baseXRadius, double baseYRadius, double topXRadius) {
    (void)height, (void)baseXRadius, (void)baseYRadius, (void)topXRadius;
  }
  virtual void makeSphere(double radius) { (void)radius; }
  virtual void makeTorus(double majorRadius, double minorRadius) { (void)majorRadius, (void)minorRadius; }
  virtual void makeWedge(double xLength, double yLength, double zLength) { (void)xLength, (void)yLength, (void)zLength; }
  // True when a face or edge carries a true colour.
  virtual bool hasTrueColor() const { return false; }
  // The plane of a planar region; 147 without a plane face.
  virtual OdResult regionPlane(OdGePlane& plane) const {
    (void)plane;
    return eNotImplementedYet;
  }
  // 0 no model or no body, 1 no faces, 2 closed, 3 a planar region, 4 open.
  virtual OdInt32 bodyClassification() const { return 0; }
  // The summed length of the bounded edges.
  virtual OdResult edgeLengthSum(double& length) const {
    length = 0.0;
    return eNotImplementedYet;
  }
  virtual OdResult clearModel() { return eNotImplementedYet; }
  virtual bool isNullModel() const { return true; }
  // Drops what was derived from the model (B-rep binding, render cache).
  virtual OdResult flushCaches() { return eOk; }
  // The model's file-level B-rep access; null without a model.
  virtual OdIBrFile* brepFile() const { return nullptr; }
};

using OdModelerGeometryPtr = OdSmartPtr<OdModelerGeometry>;


// The modeler's creator service, published under "OdModelerGeometryCreator": reads and writes
// SAT/SAB streams of bodies and builds regions from curves. Defaults: a creator that makes nothing.
class OdModelerGeometryCreator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdModelerGeometryCreator);
  // One body per body of the stream's documents.
  virtual OdResult readBodiesFromStream(OdArray<OdModelerGeometryPtr>& bodies, OdStreamBuf* stream,
                                        bool modelStreamFlag) {
    (void)bodies, (void)stream, (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  // The models of 3D solids, bodies and regions merged into one stream.
  virtual OdResult writeEntitiesToStream(const OdArray<const OdDbEntity*>& entities, OdStreamBuf* stream,
                                         OdUInt32 typeAndVersion, bool modelStreamFlag) {
    (void)entities, (void)stream, (void)typeAndVersion, (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  virtual OdResult writeBodiesToStream(const OdArray<const OdModelerGeometry*>& bodies, OdStreamBuf* stream,
                                       OdUInt32 typeAndVersion, bool modelStreamFlag) {
    (void)bodies, (void)stream, (void)typeAndVersion, (void)modelStreamFlag;
    return eNotImplementedYet;
  }
  // Regions from closed loops of curve entities.
  virtual OdResult regionsFromCurves(const OdArray<const OdDbEntity*>& curves, OdArray<OdModelerGeometryPtr>& regions) {
    (void)curves, (void)regions;
    return eNotImplementedYet;
  }
  virtual OdModelerGeometryPtr createModelerGeometry() { return OdModelerGeometryPtr(); }
};

ODRX_DEFINE_RTTI_INLINE(OdModelerGeometryCreator, OdRxObject, OD_T("OdModelerGeometryCreator"))

using OdModelerGeometryCreatorPtr = OdSmartPtr<OdModelerGeometryCreator>;
