#pragma once
// The root-object ids a database caches, as stored: read and written without a check, a lookup or
// undo. The loaders fill them, and the libraries that make or repair root records keep them
// current. A view of the database's implementation; the public lookups (OdDbDatabase::idOf...)
// check and look up again where these do not.

#include "database/object/OdDbObjectId.h"

class OdDbDatabase;

// One row per cached id: X(name), the accessor name.
// clang-format off
#define ODDB_DATABASE_CACHED_IDS(X)                                                                   \
  X(namedObjectsDictionaryId) X(groupDictionaryId) X(mlineStyleDictionaryId) X(layoutDictionaryId)   \
  X(plotSettingsDictionaryId) X(materialDictionaryId) X(plotStyleNameDictionaryId) X(blockTableId)   \
  X(dimStyleTableId) X(layerTableId) X(linetypeTableId) X(textStyleTableId) X(ucsTableId)            \
  X(viewTableId) X(viewportTableId) X(regAppTableId) X(vxTableId) X(modelSpaceId) X(acadRegAppId)    \
  X(layerZeroId) X(byLayerLinetypeId) X(byBlockLinetypeId) X(continuousLinetypeId)                  \
  X(byLayerMaterialId) X(byBlockMaterialId) X(globalMaterialId) X(ucsOrthoRef) X(pucsOrthoRef)       \
  X(fontTableId) X(currentVxRecordId)
// clang-format on

class OdDbDatabaseCachedIds {
 public:
  // The view of a database; null for null.
  static OdDbDatabaseCachedIds* of(const OdDbDatabase* database);

#define ODDB_CACHED_ID_ACCESSOR(name) OdDbObjectId& name();
  ODDB_DATABASE_CACHED_IDS(ODDB_CACHED_ID_ACCESSOR)
#undef ODDB_CACHED_ID_ACCESSOR
  // The "Standard" text style and the default dimension style, null until first looked up.
  OdDbObjectId& standardTextStyleId();
  OdDbObjectId& standardDimStyleId();

 protected:
  // Only the database's implementation is one.
  OdDbDatabaseCachedIds() = default;
  ~OdDbDatabaseCachedIds() = default;
  OdDbDatabaseCachedIds(const OdDbDatabaseCachedIds&) = delete;
  OdDbDatabaseCachedIds& operator=(const OdDbDatabaseCachedIds&) = delete;
};
