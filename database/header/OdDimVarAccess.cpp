#include "database/header/OdDimVarAccess.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/header/OdDimOverrides.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "runtime/errors/OdError.h"

#include <type_traits>

namespace {

// Extended data of one application holds at most 16 KB, so a walk longer than this follows a
// broken chain.
constexpr int kMaxPairs = 1 << 15;

template <class Read>
bool readItem(const OdResBufPtr& item, Read read) {
  if (item.isNull()) return false;
  try {
    read(item.get());
    return true;
  } catch (const OdError_InvalidResBuf&) {
    return false;
  }
}

using Row = OdDbDimensionRow;
const OdDbHeaderVariableInfo& rowOf(Row row) { return dimensionVariableRow(row); }

// The table's two default columns, made once.
const OdDimensionInfo& defaults(bool metric) {
  static const struct Columns {
    OdDimensionInfo imperial;
    OdDimensionInfo metric;
    Columns() { metric.resetForMeasurement(1); }
  } columns;
  return metric ? columns.metric : columns.imperial;
}

// The reader of each fetch kind.
bool readKind(const OdResBufPtr& item, bool& out, OdDbDatabase*) { return resBufToBool(item, out); }
bool readKind(const OdResBufPtr& item, OdUInt8& out, OdDbDatabase*) { return resBufToInt8(item, out); }
bool readKind(const OdResBufPtr& item, OdInt16& out, OdDbDatabase*) { return resBufToInt16(item, out); }
bool readKind(const OdResBufPtr& item, OdChar& out, OdDbDatabase*) {
  OdInt16 code = 0;
  if (!resBufToInt16(item, code)) return false;
  out = static_cast<OdChar>(static_cast<OdUInt16>(code));
  return true;
}
bool readKind(const OdResBufPtr& item, OdInt32& out, OdDbDatabase*) { return resBufToInt32(item, out); }
bool readKind(const OdResBufPtr& item, double& out, OdDbDatabase*) { return resBufToReal(item, out); }
bool readKind(const OdResBufPtr& item, OdString& out, OdDbDatabase*) { return resBufToText(item, out); }
bool readKind(const OdResBufPtr& item, OdCmColor& out, OdDbDatabase*) { return resBufToColor(item, out); }
bool readKind(const OdResBufPtr& item, OdDbObjectId& out, OdDbDatabase* db) { return resBufToObjectId(item, db, out); }

// The style id's database when the id is set, else the entity's.
OdDbDatabase* databaseFor(const OdDbObjectId& styleId, const OdDbObject* entity) {
  if (!styleId.isNull()) return styleId.databasePtr();
  return entity ? entity->residentDatabase() : nullptr;
}

void warnAbout(OdDbDatabase* database, OdResult code, const OdDbObject* entity) {
  if (!database) return;
  if (OdDbHostAppServices* host = database->appServices())
    host->warnCodeWithObjectPlain(code, entity ? entity->ownId() : OdDbObjectId());
}

template <class T, class Default>
T fetchVariable(const OdDbObjectId& styleId, const OdDbObject* entity, int groupCode, Default defaultOf) {
  OdDbDatabase* database = databaseFor(styleId, entity);
  T value{};
  if (readKind(effectiveDimVarValue(styleId, groupCode, entity), value, database)) return value;
  if (!database) return static_cast<T>(defaultOf(defaults(false)));
  warnAbout(database, eInvalidResBufWithDimensionStyleData, entity);
  return static_cast<T>(defaultOf(defaults(database->getMEASUREMENT() == 1)));
}

template <class V>
void assignVariable(Row row, const char* messageName, int groupCode, OdDbObject* entity, const V& value, bool validate,
                    const OdResBufPtr& item) {
  if (!entity) throw OdError(eNullObjectPointer);
  if (validate && !entity->changedByUndo())
    odDbValidateDimensionValue(rowOf(row), OdString(messageName), entity->residentDatabase(), value);
  // A block reference replaces the block name an older file gave.
  if (groupCode >= 342 && groupCode <= 344) removeDimOverride(entity, groupCode - 337);
  storeDimOverride(entity, groupCode, item.get());
}

// Fetches of the arrow blocks go through effectiveDimBlockId.
template <class T, class Default>
T fetchOf(Row row, const OdDbObjectId& styleId, const OdDbObject* entity, int groupCode, Default defaultOf) {
  if (row == kDimRow_DIMBLK || row == kDimRow_DIMBLK1 || row == kDimRow_DIMBLK2) {
    if constexpr (std::is_same_v<T, OdDbObjectId>) return effectiveDimBlockId(styleId, entity, groupCode);
  }
  return fetchVariable<T>(styleId, entity, groupCode, defaultOf);
}

}  // namespace

bool resBufToBool(OdResBufPtr item, bool& value) {
  return readItem(item, [&](const OdResBuf* v) { value = v->boolValue(); });
}
bool resBufToInt8(OdResBufPtr item, OdUInt8& value) {
  return readItem(item, [&](const OdResBuf* v) { value = static_cast<OdUInt8>(v->int8Value()); });
}
bool resBufToInt16(OdResBufPtr item, OdInt16& value) {
  return readItem(item, [&](const OdResBuf* v) { value = v->int16Value(); });
}
bool resBufToInt32(OdResBufPtr item, OdInt32& value) {
  return readItem(item, [&](const OdResBuf* v) { value = v->int16Value(); });
}
bool resBufToReal(OdResBufPtr item, double& value) {
  return readItem(item, [&](const OdResBuf* v) { value = v->doubleValue(); });
}
bool resBufToText(OdResBufPtr item, OdString& value) {
  return readItem(item, [&](const OdResBuf* v) { value = v->stringValue(); });
}
bool resBufToColor(OdResBufPtr item, OdCmColor& value) {
  return readItem(item, [&](const OdResBuf* v) {
    OdCmColor color;
    colorFromResBuf(v, color);
    value = color;
  });
}
bool resBufToObjectId(OdResBufPtr item, OdDbDatabase* database, OdDbObjectId& value) {
  if (!database && !item.isNull() && item->typeCode() == 1005) return false;
  return readItem(item, [&](const OdResBuf* v) { value = v->objectIdValue(database); });
}

OdDbObjectId effectiveDimBlockId(const OdDbObjectId& styleId, const OdDbObject* entity, int groupCode) {
  if (groupCode < 342 || groupCode > 344) throw OdError(eInvalidInput);
  OdDbDatabase* database = databaseFor(styleId, entity);
  OdDbObjectId id;
  if (resBufToObjectId(dimOverrideValueOf(groupCode, entity), database, id)) return id;
  OdString name;
  if (database && resBufToText(dimOverrideValueOf(groupCode - 337, entity), name))
    return findOrCreateArrowBlock(database, name);
  if (resBufToObjectId(styleDimVarValue(styleId, groupCode, database), database, id)) return id;
  return OdDbObjectId();
}

OdResult applyDimOverridesToStyle(const OdDbObjectId& styleId, const OdDbObject* entity,
                                  OdDbDimStyleTableRecord* target) {
  if (!target) throw OdError(eNullObjectPointer);
  target->requireWritable();
  OdDbDimStyleTableRecordImpl* targetImpl = OdDbDimStyleTableRecordImpl::getImpl(target);
  OdDbObjectId style = styleId;
  OdDbDatabase* database = style.isNull() ? (entity ? entity->residentDatabase() : nullptr) : style.databasePtr();
  if (style.isNull()) style = firstLiveStyle(database);
  if (!style.isNull()) {
    OdDbObjectPtr object = style.fetchObjectOrThrow(OdDb::kForRead);
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::tryCast(object.get());
    if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimStyleTableRecord::desc());
    if (record.get() != target)
      static_cast<OdDimensionInfo&>(*targetImpl) = *OdDbDimStyleTableRecordImpl::getImpl(record.get());
  }
  if (!entity) return eOk;
  OdResBufPtr data = entity->xDataFor(OdString(OD_T("ACAD")));
  if (data.isNull()) return eOk;
  OdResBufPtr key = findDimOverrideList(data.get());
  if (key.isNull()) return eOk;
  OdResult result = eOk;
  key = key->next();
  for (int n = 0; !key.isNull() && key->typeCode() == 1070 && n < kMaxPairs; ++n) {
    OdResBufPtr value = key->next();
    if (value.isNull()) break;
    try {
      targetImpl->setByGroupCode(key->int16Value(), value.get(), database);
    } catch (const OdError_InvalidResBuf&) {
      result = eInvalidResBufWithDimensionStyleData;
    }
    key = value->next();
  }
  return result;
}

OdResult applyDimOverridesWithWarning(const OdDbObjectId& styleId, const OdDbObject* entity,
                                      OdDbDimStyleTableRecord* target) {
  const OdResult result = applyDimOverridesToStyle(styleId, entity, target);
  if (result != eOk) warnAbout(databaseFor(styleId, entity), result, entity);
  return result;
}

// clang-format off
#define ODDB_DIM_ACCESS_DEFINE(id, name, code, kind)                                                        \
  OdDimFetch##kind DimVarOverrides::fetch##name(const OdDbObjectId& styleId, const OdDbObject* entity) {    \
    return fetchOf<OdDimFetch##kind>(kDimRow_##id, styleId, entity, code,                                      \
                                     [](const OdDimensionInfo& d) { return d.m_##id; });                    \
  }                                                                                                         \
  void DimVarOverrides::assign##name(OdDbObject* entity, OdDbHvArg##kind value, bool validate) {            \
    assignVariable(kDimRow_##id, #name, code, entity, value, validate, OdDimensionInfo::overrideItem##kind(value)); \
  }
// clang-format on
ODDB_DIMENSION_GROUP_CODES(ODDB_DIM_ACCESS_DEFINE)
#undef ODDB_DIM_ACCESS_DEFINE
