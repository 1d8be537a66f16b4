// What the two meshes and their vertices share.
#include <cmath>

#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "entities/mesh/OdDbMeshImpl.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"

namespace entmesh {

// Without a database or a draw context the current linetype stays as it is.
void drawContinuous(const OdGiCommonDraw* draw, OdDbDatabase* database) {
  if (!database || !draw) return;
  if (OdGiSubEntityTraits* traits = draw->entityTraits())
    traits->assignLinetype(OdDbDatabaseCachedIds::of(database)->continuousLinetypeId().stub());
}

void writeWithVertices(const OdDbEntity* mesh, OdPolylineBaseImpl* impl, OdDbDxfFiler* filer) {
  // The qualified call bypasses virtual dispatch; a plain writeDxf on a polyface mesh would lead
  // straight back here and never end.
  mesh->OdDbEntity::writeDxf(filer);
  impl->writeSubEntitiesDxf(filer);
}

void bindSequenceEnd(const OdDbEntity* mesh, OdPolylineBaseImpl* impl) { impl->closeVertexList(mesh); }

OdResult transformVertices(OdDbEntity* mesh, OdPolylineBaseImpl* impl, const OdGeMatrix3d& xform,
                           bool skipFaceRecords) {
  mesh->requireWritable();
  // Stays in force for the whole walk and is lifted on both ways out, by the catch block as well
  // as after the loop.
  mesh->suppressUndo(true);
  try {
    OdDbObjectIteratorPtr it = impl->createEntityIterator(true, true);
    for (; !it->isAtEnd(); it->stepOnce(true, true)) {
      OdDbObjectPtr object = it->openCurrent(OdDb::kForWrite);
      if (object.isNull()) continue;
      // A face record derives from the entity class and not from the vertex class, so this test
      // drops it; it holds indices only and has nothing to transform.
      if (skipFaceRecords && !object->classDescriptor()->isDerivedFromClass(OdDbVertex::desc())) continue;
      if (OdDbEntity* vertex = object->asEntity()) vertex->applyTransform(xform);
    }
  } catch (...) {
    mesh->suppressUndo(false);
    throw;
  }
  mesh->suppressUndo(false);
  transformXDataPoints(mesh, xform);
  return eOk;
}

OdResult readR12VertexGroups(OdDbVertexImpl* impl, OdDbDxfFiler* filer) {
  // Set once the position's own z has been read, which then takes precedence over group 38.
  bool zRead = false;
  double elevation = 0.0;
  bool elevationSeen = false;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (entfile::readR12Coordinate(filer, code, 10, impl->m_position, zRead)) continue;
    switch (code) {
      case 38:
        elevation = filer->readDouble();
        elevationSeen = true;
        break;
      case 67: filer->readInt16(); break;
      case 70: impl->m_flags = static_cast<OdUInt8>(filer->readInt16()); break;
      default: impl->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // Decided after the loop because 38 may come before or after the coordinates. With 38 = 5.0 and
  // no z, the vertex ends at z = 5.0, provided the value passes the elevation test.
  if (elevationSeen && !zRead && entfile::isR12Elevation(elevation)) impl->m_position.z = elevation;
  return eOk;
}

void writeR12VertexGroups(const OdDbVertex* vertex, const OdDbVertexImpl* impl, OdDbDxfFiler* filer) {
  // Qualified, since the vertex's own override is what calls this function.
  vertex->OdDbEntity::writeDxfFieldsR12(filer);
  entfile::writeR12Point(filer, 10, impl->m_position);
  if (impl->m_flags != 0) filer->writeInt16(70, impl->m_flags);
}

}  // namespace entmesh
