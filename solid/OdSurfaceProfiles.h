#pragma once
// The curves a made surface keeps (profiles, cross sections, guides, paths), filed inside the
// surface's own record: a type code (the entity's DWG object type, 501 for a helix), then curve
// fields in a small bit-coded block, or an ACIS model for regions, solids, bodies and polylines.
// Polylines travel as ACIS wires and come back as polylines or splines.

#include "database/entity/OdDbEntity.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include <string>

#include "runtime/containers/OdArray.h"

class OdDb3dPolyline;
class OdDbDwgFiler;
class OdDbDxfFiler;

constexpr OdInt32 kProfileHelix = 501;

OdInt32 profileTypeCode(const OdDbEntity* entity);
// A new entity of the code: OdError 5 for 0, 169 for a type no registered class answers, 49
// when the class does not make an entity.
OdDbEntityPtr createProfileEntity(OdInt32 typeCode);

// The curve fields of the code into (and from) a byte block, bit-coded for the version; the block
// is cut to whole 16-bit words, the padding 0xCC. OdError 49 when the entity is not of the code's
// class; codes without fields write and read nothing.
void writeCurveRecord(const OdDbEntity* entity, OdInt32 typeCode, OdArray<OdUInt8>& bytes, int version);
void readCurveRecord(OdDbEntity* entity, OdInt32 typeCode, const OdArray<OdUInt8>& bytes, int version);

void writeProfileDwg(OdDbDwgFiler* filer, const OdDbEntity* entity);
void readProfileDwg(OdDbDwgFiler* filer, OdDbEntityPtr& slot);
// The type group carries the code; the caller has read it when reading. 69 for a curve record
// without its size group.
void writeProfileDxf(OdDbDxfFiler* filer, int typeGroup, const OdDbEntity* entity, int sizeGroup);
OdResult readProfileDxf(OdDbDxfFiler* filer, OdDbEntityPtr& slot, int sizeGroup);

// The entity a surface keeps of a curve given to it: 2D polylines become lightweight polylines
// (splined ones splines), anything else a clone. Null gives null.
OdDbEntityPtr copyProfileEntity(const OdDbEntity* entity);
void copyProfileArray(const OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>>& source,
                      OdArray<OdDbEntityPtr, OdObjectsAllocator<OdDbEntityPtr>>& target);

// SAT text of an ACIS wire body for the 3D polyline, read by the model; 5 without usable vertices.
OdResult polylineToSatWire(const OdDb3dPolyline* polyline, OdModelerGeometry* model);
// The same text, for the tests and for the writer; empty without usable vertices.
std::string polylineSatText(const OdDb3dPolyline* polyline);

// The curve of a wire model: a spline when it draws a NURBS curve, else a 3D polyline (code 16)
// or a lightweight polyline; null when it draws nothing or pieces that do not join.
OdDbEntityPtr rebuildCurveFromSat(OdModelerGeometry* model, OdInt32 typeCode);
