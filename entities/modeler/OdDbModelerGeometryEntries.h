#pragma once
// The entity operations through which regions, bodies, 3D solids, surfaces and surface bodies enter
// their modeler geometry implementation. Each checks access, picks the implementation's operation
// and passes its arguments on; the model itself belongs to the implementation. The entity must be
// built over an OdDbModelerGeometryImpl (OdError 5 otherwise).

#include "entities/modeler/OdDbModelerGeometryImpl.h"

class OdStreamBuf;

// The region's world drawing: true at once without a world draw; the standard display draws the
// wireframe, every other regeneration kind its own drawing; always true.
bool modelerRegionWorldDraw(const OdDbEntity* entity, OdGiWorldDraw* worldDraw);
// The drawing for a file of the version code that the explode collector and the proxy graphics
// record (regions, 3D solids, bodies, surface bodies), after the read check.
bool modelerDrawForExplode(const OdDbEntity* entity, OdGiWorldDraw* worldDraw, OdInt32 versionCode);
// Simpler entities from the model (regions, 3D solids, surfaces); 4 "Not applicable" without one.
OdResult modelerExplode(const OdDbEntity* entity, OdRxObjectPtrArray& entities);
// The region's DXF fields: above file version code 16 the entity part, then the model; nothing
// for older versions.
void modelerRegionWriteDxf(const OdDbEntity* entity, OdDbDxfFiler* filer);
// The entity part, then (when that succeeded) the model; the result of the last step run.
OdResult modelerRegionReadDxf(OdDbEntity* entity, OdDbDxfFiler* filer);
// The entity part, then the model (regions and bodies).
void modelerWriteDwg(const OdDbEntity* entity, OdDbDwgFiler* filer);
// The region lies in the plane of its model: planarity 1, the model's plane and its result (144
// "General modeling failure" without a model).
OdResult modelerRegionPlane(const OdDbEntity* entity, OdGePlane& plane, OdInt32& planarity);
// The normal of that plane; (0, 0, 1) with the failing result when there is none.
OdResult modelerRegionNormal(const OdDbEntity* entity, OdGeVector3d& normal);
// The model's intersection with a planar entity (the arguments passed on); 3 "Not implemented
// yet" when the other entity is not planar.
OdResult modelerRegionIntersect(const OdDbEntity* entity, const OdDbEntity* other, OdInt32 intersectKind,
                                const OdGePlane* projection, OdGePoint3dArray& points);
// Write check; the implementation's model (made when missing, and nothing happens when none can be
// had: 0) drops the cached data and reads the model from the stream with the type out parameter.
OdResult modelerLoadModelFromStream(OdDbEntity* entity, OdStreamBuf* stream, OdUInt32* typeAndVersion);
