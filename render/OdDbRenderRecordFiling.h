#pragma once
// The filing of the plain records of the rendering objects: each record is an X-macro list of
// F(kind, DXF group, member, new value); OD_RECORD_FILERS makes its four filers. The DXF reader
// takes the groups in exact order: eBadDxfSequence at the first one out of place, keeping what came
// before; the end of the data ends the record early.

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "render/OdDbRenderFieldKinds.h"
#include "runtime/errors/OdResult.h"

namespace odRenderFields {

enum class Step { kRead, kEnd, kOutOfSequence };

template <class Kind, class Value>
Step readInSequence(OdDbDxfFiler* filer, int code, Value& value) {
  if (filer->atDataSectionEnd()) return Step::kEnd;
  if (filer->nextGroupCode() != code) return Step::kOutOfSequence;
  value = Kind::readDxf(filer);
  return Step::kRead;
}

// The seven groups of a date, each under the field's code.
template <>
inline Step readInSequence<odRenderFields::DateTime, OdJulianDateTime>(OdDbDxfFiler* filer, int code,
                                                                       OdJulianDateTime& value) {
  OdInt16 parts[7];
  for (OdInt16& part : parts) {
    if (filer->atDataSectionEnd()) return Step::kEnd;
    if (filer->nextGroupCode() != code) return Step::kOutOfSequence;
    part = filer->readInt16();
  }
  value = odRenderFields::DateTime::join(parts);
  return Step::kRead;
}

#define OD_READ_DWG_FIELD(KIND, CODE, NAME, VALUE) record.NAME = odRenderFields::KIND::readDwg(filer);
#define OD_WRITE_DWG_FIELD(KIND, CODE, NAME, VALUE) odRenderFields::KIND::writeDwg(filer, record.NAME);
#define OD_WRITE_DXF_FIELD(KIND, CODE, NAME, VALUE) odRenderFields::KIND::writeDxf(filer, CODE, record.NAME);
// clang-format off
#define OD_READ_DXF_FIELD(KIND, CODE, NAME, VALUE)                                                 \
  switch (odRenderFields::readInSequence<odRenderFields::KIND>(filer, CODE, record.NAME)) {         \
    case odRenderFields::Step::kOutOfSequence: return eBadDxfSequence;                              \
    case odRenderFields::Step::kEnd: return eOk;                                                    \
    case odRenderFields::Step::kRead: break;                                                        \
  }
// clang-format on

// clang-format off
#define OD_RECORD_FILERS(SUFFIX, RECORD, FIELDS)                                              \
  void readDwg##SUFFIX(OdDbDwgFiler* filer, RECORD& record) { FIELDS(OD_READ_DWG_FIELD) }     \
  void writeDwg##SUFFIX(OdDbDwgFiler* filer, const RECORD& record) { FIELDS(OD_WRITE_DWG_FIELD) } \
  void writeDxf##SUFFIX(OdDbDxfFiler* filer, const RECORD& record) { FIELDS(OD_WRITE_DXF_FIELD) } \
  OdResult readDxf##SUFFIX(OdDbDxfFiler* filer, RECORD& record) {                            \
    FIELDS(OD_READ_DXF_FIELD)                                                                 \
    return eOk;                                                                               \
  }
// clang-format on

}  // namespace odRenderFields
