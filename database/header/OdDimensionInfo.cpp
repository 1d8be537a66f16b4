// The dimension variables of a drawing header; the defaults come from the dimension-variable table.

#include "database/header/OdDimensionInfo.h"

#include "database/tables/OdDbArrowBlocks.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdResBuf.h"

OdDimensionInfo::OdDimensionInfo() { odDbStoreDimensionDefaults(*this, 0); }

OdDimensionInfo::~OdDimensionInfo() = default;

void OdDimensionInfo::resetForMeasurement(OdInt32 measurement) { odDbStoreDimensionDefaults(*this, measurement); }

namespace {

// The readers of each kind; each reads first, so a failing read leaves the variable as it was.
void setBool(OdUInt8& field, const OdResBuf* v, OdDbDatabase*) { field = v->boolValue() ? 1 : 0; }
void setByte(OdUInt8& field, const OdResBuf* v, OdDbDatabase*) { field = static_cast<OdUInt8>(v->int8Value()); }
void setInt16(OdInt16& field, const OdResBuf* v, OdDbDatabase*) { field = v->int16Value(); }
void setChar(OdChar& field, const OdResBuf* v, OdDbDatabase*) { field = static_cast<OdChar>(v->int16Value()); }
void setInt32(OdInt32& field, const OdResBuf* v, OdDbDatabase*) { field = v->int16Value(); }  // sign-extended
void setDouble(double& field, const OdResBuf* v, OdDbDatabase*) { field = v->doubleValue(); }
void setString(OdString& field, const OdResBuf* v, OdDbDatabase*) { field = v->stringValue(); }
void setId(OdDbObjectId& field, const OdResBuf* v, OdDbDatabase* db) { field = v->objectIdValue(db); }
void setColor(OdCmColor& field, const OdResBuf* v, OdDbDatabase*) { colorFromResBuf(v, field); }

}  // namespace

OdResBufPtr OdDimensionInfo::overrideItemBool(OdUInt8 v) { return OdResBuf::newWithInt16(1070, v ? 1 : 0); }
OdResBufPtr OdDimensionInfo::overrideItemByte(OdUInt8 v) {
  return OdResBuf::newWithInt16(1070, static_cast<OdInt16>(v));
}
OdResBufPtr OdDimensionInfo::overrideItemInt16(OdInt16 v) { return OdResBuf::newWithInt16(1070, v); }
OdResBufPtr OdDimensionInfo::overrideItemChar(OdChar v) {
  return OdResBuf::newWithInt16(1070, static_cast<OdInt16>(v));
}
OdResBufPtr OdDimensionInfo::overrideItemInt32(OdInt32 v) {
  return OdResBuf::newWithInt16(1070, static_cast<OdInt16>(v));
}
OdResBufPtr OdDimensionInfo::overrideItemDouble(double v) { return OdResBuf::newWithDouble(1040, v); }
OdResBufPtr OdDimensionInfo::overrideItemString(const OdString& v) { return OdResBuf::newWithString(1000, v); }
OdResBufPtr OdDimensionInfo::overrideItemId(const OdDbObjectId& v) {
  OdResBufPtr out = OdResBuf::createWithTypeCode(1005);
  out->setHandleValue(v.handleValue());
  return out;
}
OdResBufPtr OdDimensionInfo::overrideItemColor(const OdCmColor& v) {
  return OdResBuf::newWithInt16(1070, v.colorIndexValue());
}

void OdDimensionInfo::setByGroupCode(OdInt16 groupCode, const OdResBuf* value, OdDbDatabase* database) {
  if (!value) throw OdError_InvalidResBuf();
  switch (groupCode) {
#define ODDB_DIM_SET_CASE(id, name, code, kind) \
  case code: set##kind(m_##id, value, database); return;
    ODDB_DIMENSION_GROUP_CODES(ODDB_DIM_SET_CASE)
#undef ODDB_DIM_SET_CASE
    case 5: m_DIMBLK = findOrCreateArrowBlock(database, value->stringValue()); return;
    case 6: m_DIMBLK1 = findOrCreateArrowBlock(database, value->stringValue()); return;
    case 7: m_DIMBLK2 = findOrCreateArrowBlock(database, value->stringValue()); return;
    default: return;
  }
}

OdResBufPtr OdDimensionInfo::valueByGroupCode(OdInt16 groupCode) const {
  switch (groupCode) {
#define ODDB_DIM_VALUE_CASE(id, name, code, kind) \
  case code: return overrideItem##kind(m_##id);
    ODDB_DIMENSION_GROUP_CODES(ODDB_DIM_VALUE_CASE)
#undef ODDB_DIM_VALUE_CASE
    default: return OdResBufPtr();
  }
}
