#pragma once
// Helpers of the polyline tests: DXF text from its lines, the entities of model space, and the
// points of a curve at its whole parameters.

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/entity/OdDbCurve.h"
#include "database/object/OdDbObjectIterator.h"

namespace pltest {

inline std::string dxf(std::initializer_list<const char*> lines) {
  std::string out;
  for (const char* line : lines) out += std::string(line) + "\n";
  return out;
}

// The entities of model space, in order.
inline std::vector<OdDbObjectPtr> modelSpaceEntities(OdDbDatabase* db) {
  std::vector<OdDbObjectPtr> out;
  OdDbObjectId modelSpace = OdDbDatabaseCachedIds::of(db)->modelSpaceId();
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::tryCast(modelSpace.fetchObjectOrThrow().get());
  for (OdDbObjectIteratorPtr e = block->makeEntityIterator(); !e->isAtEnd(); e->stepOnce()) {
    OdDbObjectPtr entity = e->openCurrent();
    if (!entity.isNull()) out.push_back(entity);
  }
  return out;
}

// The points at the parameters 0, 1, ... up to the end parameter: a polyline's vertices.
inline std::vector<OdGePoint3d> vertexPositions(const OdDbCurve* curve) {
  std::vector<OdGePoint3d> out;
  double end = 0;
  if (curve->fetchEndParam(end) != eOk) return out;
  for (int i = 0; i <= static_cast<int>(end); ++i) {
    OdGePoint3d p;
    if (curve->pointForParam(i, p) == eOk) out.push_back(p);
  }
  return out;
}

}  // namespace pltest
