// The per-variable getters and setters of the dimension style record.
#include "database/tables/OdDbDimStyleTableRecord.h"

#include "database/header/OdDbDimensionVariables.h"
#include "database/tables/OdDbDimStyleRoundTrip.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"

namespace {

using Impl = OdDbDimStyleTableRecordImpl;

// The booleans (one byte each) are stored as 0 or 1.
OdUInt8 normalizedBool(OdUInt8 value) { return value != 0 ? 1 : 0; }

// Plain assignment serves the kinds whose fields take the value directly; colours go to the
// overload below.
template <class Field, class V>
void store(Field& field, const V& value) {
  field = value;
}
// Overload resolution prefers this non-template over the template for an OdCmColor field, so
// colours are copied through assignFrom().
void store(OdCmColor& field, const OdCmColor& value) { field.assignFrom(value); }

// The common first half of the generated setters: it validates, demands write access, notes the
// style as modified and hands back the implementation for the assignment. If validation raises,
// neither the write check nor the modified mark has happened yet.
template <class V>
Impl* checkedForWrite(OdDbDimStyleTableRecord* record, int row, const char* messageName, const V& value) {
  // Values set while changedByUndo() holds are stored without validation.
  if (!record->changedByUndo())
    odDbValidateDimensionValue(dimensionVariableRow(row), OdString(messageName), record->residentDatabase(), value);
  record->requireWritable();
  Impl* impl = Impl::getImpl(record);
  impl->noteStyleModified();
  return impl;
}

}  // namespace

// The accessor macro pastes the kind onto this prefix, so a kind used in
// ODDB_DIMENSION_GROUP_CODES needs its own line here or the setter does not compile. Bool alone
// changes the value: 5 is stored as 1.
#define ODDB_DIMSTYLE_STORED_Bool(value) normalizedBool(value)
#define ODDB_DIMSTYLE_STORED_Byte(value) value
#define ODDB_DIMSTYLE_STORED_Int16(value) value
#define ODDB_DIMSTYLE_STORED_Char(value) value
#define ODDB_DIMSTYLE_STORED_Int32(value) value
#define ODDB_DIMSTYLE_STORED_Double(value) value
#define ODDB_DIMSTYLE_STORED_String(value) value
#define ODDB_DIMSTYLE_STORED_Id(value) value
#define ODDB_DIMSTYLE_STORED_Color(value) value

// clang-format off
#define ODDB_DIMSTYLE_DEFINE_ACCESSORS(id, name, code, kind)                                   \
  OdDimFetch##kind OdDbDimStyleTableRecord::fetch##name() const {                            \
    return static_cast<OdDimFetch##kind>(static_cast<const Impl*>(requireReadable())->m_##id); \
  }                                                                                          \
  void OdDbDimStyleTableRecord::assign##name(OdDbHvArg##kind value) {                        \
    Impl* impl = checkedForWrite(this, kDimRow_##id, #name, value);                          \
    store(impl->m_##id, ODDB_DIMSTYLE_STORED_##kind(value));                                 \
  }
// clang-format on
ODDB_DIMENSION_GROUP_CODES(ODDB_DIMSTYLE_DEFINE_ACCESSORS)
#undef ODDB_DIMSTYLE_DEFINE_ACCESSORS

double OdDbDimStyleTableRecord::fetchJogHeightFactor() const { return dimjagOrDefault(this); }
