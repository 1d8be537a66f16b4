#pragma once
// The face material and mapper operations that solids and surfaces share: their models keep a
// material by handle and a mapper by its parts.

#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectId.h"
#include "gi/interfaces/OdGiMapper.h"
#include "runtime/errors/OdResult.h"

template <class Model>
OdResult subentityMaterialOf(Model* model, OdDbDatabase* db, OdInt32 kind, OdInt32 index, OdDbObjectId& materialId) {
  // The handle means nothing outside a database.
  if (kind != 1 || !db) return eInvalidInput;
  OdUInt64 handle = 0;
  const OdResult result = model->subentityMaterial(kind, index, handle);
  if (result == eOk) materialId = db->idFromHandle(OdObjectHandle(handle));
  return result;
}

template <class Model>
OdResult setSubentityMapperOf(Model* model, OdInt32 kind, OdInt32 index, const OdGiMapper& mapper) {
  return model->setSubentityMapper(kind, index, mapper.transform, static_cast<OdUInt8>(mapper.projection),
                                   static_cast<OdUInt8>(mapper.uTiling), static_cast<OdUInt8>(mapper.autoTransform));
}

template <class Model>
OdResult subentityMapperOf(Model* model, OdInt32 kind, OdInt32 index, OdGiMapper& mapper) {
  OdUInt8 projection = 0, tiling = 0, automatic = 0;
  const OdResult result = model->subentityMapper(kind, index, mapper.transform, projection, tiling, automatic);
  if (result == eOk) {
    mapper.projection = projection;
    mapper.uTiling = tiling;
    mapper.vTiling = tiling;
    mapper.autoTransform = automatic;
  }
  return result;
}
