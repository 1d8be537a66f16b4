#pragma once
// The wires a solid-model entity caches for its drawing (isolines and edges, kept and saved with
// the entity so that a drawing shows without the modeler), the per-view silhouettes, and their DWG
// form.

#include <memory>

#include "geometry/math/OdGeArrays.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "database/object/OdDbObjectId.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdDbDwgFiler;
class OdGiGeometry;
class OdGiWorldGeometry;
class OdGiSubEntityTraits;

struct wrTransform {
  OdGeVector3d xAxis = OdGeVector3d(1, 0, 0);
  OdGeVector3d yAxis = OdGeVector3d(0, 1, 0);
  OdGeVector3d zAxis = OdGeVector3d(0, 0, 1);
  OdGePoint3d origin;
  double scale = 1.0;
  bool hasRotation = false;
  bool hasReflection = false;
  bool hasShear = false;
  OdGeMatrix3d matrix() const;
};

struct wrWire {
  enum Kind : OdUInt8 { kNone = 0, kPolyline = 1, kCircle = 2, kArc = 3, kExactCurve = 4 };
  OdUInt8 kind = kNone;
  OdInt32 id = -1;
  OdUInt32 color = 0xC8000000u;  // no colour
  OdInt32 curveIndex = -1;
  OdGePoint3dArray points;
  std::shared_ptr<wrTransform> transform;
};
using wrWireArray = OdArray<wrWire, OdObjectsAllocator<wrWire>>;

// One viewport's silhouette: tied to the viewport by its id while the drawing is open and by its
// position among the active space's viewports (its key) in the file.
struct wrSilhouette {
  OdGeMatrix3d transform;
  OdInt32 viewportKey = 0;  // -1: no viewport
  OdDbObjectId viewportId;
  OdGePoint3d eyePoint;
  OdGePoint3d target;
  OdGeVector3d upVector;
  bool perspective = false;
  wrWireArray wires;
  bool validated = false;
  bool saved = true;

  bool hasNoKey() const { return viewportKey == -1; }
  // Whether it was made for a view of this direction, up direction and projection.
  bool matchesView(const OdGeVector3d& viewDirection, const OdGeVector3d& upDirection, bool perspectiveView) const;
};
using wrSilhouetteArray = OdArray<wrSilhouette, OdObjectsAllocator<wrSilhouette>>;

// The viewports of the drawing's active space in the order their keys count them. Model space
// numbers the viewport table's records; a layout's numbering (its viewports that are on and
// visible) is given by the library that knows layouts, through the hook.
using ActiveViewportsHook = void (*)(OdDbDatabase* database, OdArray<OdDbObjectId>& viewports);
void setActiveViewportsHook(ActiveViewportsHook hook);
void activeViewportsOf(OdDbDatabase* database, OdArray<OdDbObjectId>& viewports);

class wrSilhouetteCache : public wrSilhouetteArray {
 public:
  // No silhouette computed since the cache was made or reset: the keys are those read.
  bool keysAsLoaded = true;
  // The keys have not been turned into viewport ids yet.
  bool idsPending = true;

  void reset();
  void noteSilhouetteComputed() { keysAsLoaded = false; }
  wrSilhouette* findByViewportId(const OdDbObjectId& id);
  wrSilhouette* findByKey(OdInt32 key);
  // The viewport numbered k gives its id to the first entry keyed k; once.
  void resolveViewportIds(const OdArray<OdDbObjectId>& viewports);
  void resolveViewportIds(OdDbDatabase* database);
  void clearKeys();
  void dropUnkeyed();
  // Before saving: the keys follow the viewports as they are now, and silhouettes of viewports
  // gone are dropped. Nothing while the keys are still those read.
  void rekeyToViewports(const OdArray<OdDbObjectId>& viewports);
  void rekeyToViewports(OdDbDatabase* database);
  OdUInt32 savedCount() const;
  void transformAll(const OdGeMatrix3d& matrix);
  void setWireColor(OdUInt32 rawColor);
};

struct ModelerWireCache {
  OdGeMatrix3d transform;
  OdInt32 isolineCount = -1;
  wrWireArray wires;
  bool validated = false;
  void clear() {
    transform.setToIdentity();
    isolineCount = -1;
    wires.clear();
    validated = false;
  }
  void setColor(OdUInt32 rawColor) {
    for (wrWire& w : wires) w.color = rawColor;
    validated = true;
  }
};

// The DWG form of one wire; the matrix, when given, transforms the points written.
void writeWireDwg(const wrWire& wire, OdDbDwgFiler* filer, const OdGeMatrix3d* matrix);
// Reads one wire; point counts are checked against what the record can hold.
void readWireDwg(wrWire& wire, OdDbDwgFiler* filer);
void writeSilhouetteDwg(const wrSilhouette& silhouette, OdDbDwgFiler* filer, const OdGeMatrix3d* matrix);
void readSilhouetteDwg(wrSilhouette& silhouette, OdDbDwgFiler* filer);

// Draws the wires through the geometry, under the matrix (identity: none), each in its colour when
// it has one. A wire of an exact edge curve draws the curve it names among the curves (a NURBS
// curve or an elliptical arc); without one its points, which were saved transformed, show it.
void drawWires(const wrWireArray& wires, const OdGeMatrix3d& matrix, OdGiGeometry& geometry,
               OdGiSubEntityTraits* traits, const OdGeCurve3dSharedArray* curves = nullptr);
// Whether a wire names an exact edge curve.
bool wiresNameExactCurves(const wrWireArray& wires);
