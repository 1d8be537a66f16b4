/*
 * Writes and audits the dimension style overrides an entity carries in its "ACAD" extended data:
 * the text "DSTYLE", an opening brace, pairs of a group code and its value, and a closing brace.
 * The writing side compares two style records and stores the values that differ. The audit side
 * walks the pairs and checks each value's type against its code. Both fetch the chain with
 * xDataFor, relink its items and hand it back with replaceXData, without which their result is not
 * stored.
 */
#include "dimension/OdDbDimStyleOverrides.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdDimensionInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace {

const OdChar* const kAcad = OD_T("ACAD");
const OdChar* const kDstyle = OD_T("DSTYLE");

// Colors are compared through differsFrom; this overload wins over the template below for them.
bool sameValue(const OdCmColor& a, const OdCmColor& b) { return !a.differsFrom(b); }
template <class T>
bool sameValue(const T& a, const T& b) {
  return a == b;
}

// Cuts the old list (from its 1000 "DSTYLE" item to the first 1002 "}" after it, or to the end)
// out of the chain; true when there was one.
bool cutOldList(const OdResBufPtr& head) {
  // The search starts after the head, so the item with the application name is never cut and the
  // caller's pointer stays the start of the chain.
  OdResBufPtr before = head;
  for (OdResBufPtr item = head->next(); !item.isNull(); before = item, item = item->next()) {
    if (item->typeCode() != 1000 || item->stringValue() != OdString(kDstyle)) continue;
    OdResBufPtr end = item;
    while (!end.isNull() && !(end->typeCode() == 1002 && end->stringValue() == OdString(OD_T("}")))) end = end->next();
    // Joins the item before the list to the one after its closing brace. A list with no closing
    // brace takes everything up to the end of the chain with it.
    before->linkNext(end.isNull() ? nullptr : end->next().get());
    return true;
  }
  return false;
}

}  // namespace

void setDimStyleOverridesFromRecord(const OdDbObjectId& styleId, OdDbObject* entity,
                                    const OdDbDimStyleTableRecord* record) {
  if (!entity || !record) throw OdError(eNullObjectPointer);
  record->requireReadable();
  // A null style id falls back to the drawing's first live style. If there is none either, a new
  // record with its default values serves as the base below.
  OdDbObjectId id = styleId.isNull() ? firstLiveStyle(entity->residentDatabase()) : styleId;
  OdDbDimStyleTableRecordPtr style;
  if (!id.isNull()) {
    OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
    style = OdDbDimStyleTableRecord::tryCast(object.get());
    if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimStyleTableRecord::desc());
  }
  OdDbDimStyleTableRecordPtr defaults;
  if (style.isNull()) style = defaults = OdDbDimStyleTableRecord::newInstance();
  const OdDimensionInfo& wanted = *OdDbDimStyleTableRecordImpl::getImpl(record);
  const OdDimensionInfo& base = *OdDbDimStyleTableRecordImpl::getImpl(style.get());

  OdResBufPtr chain = entity->xDataFor(OdString(kAcad));
  // The old list goes before the new one is built, so an override that no longer differs from the
  // style disappears.
  const bool cut = !chain.isNull() && cutOldList(chain);

  // Builds the list apart from the chain, with last at its tail. A value that differs adds two
  // items, its group code under 1070 and then the value: for code 40 that is 1070 holding 40,
  // followed by the item with the number.
  OdResBufPtr list = OdResBuf::newWithString(1000, OdString(kDstyle));
  OdResBufPtr last = list->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get());
  bool any = false;
// clang-format off
#define ODDB_DIM_OVERRIDE_PAIR(id, name, code, kind)                                     \
  if (!sameValue(wanted.m_##id, base.m_##id)) {                                          \
    last = last->linkNext(OdResBuf::newWithInt16(1070, code).get());                     \
    last = last->linkNext(OdDimensionInfo::overrideItem##kind(wanted.m_##id).get());     \
    any = true;                                                                          \
  }
  // clang-format on
  ODDB_DIMENSION_GROUP_CODES(ODDB_DIM_OVERRIDE_PAIR)
#undef ODDB_DIM_OVERRIDE_PAIR

  if (!any) {
    // With no differences the entity is written to just when an old list was removed; otherwise it
    // is left untouched.
    if (cut) entity->replaceXData(chain.get());
    return;
  }
  last->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
  // Extended data must begin with its application name, so an entity that had none gets a head
  // first.
  if (chain.isNull()) chain = OdResBuf::newWithString(1001, OdString(kAcad));
  // The list goes directly behind the head, ahead of any other "ACAD" data the entity keeps.
  chain->insertChainAfter(list.get());
  entity->replaceXData(chain.get());
}

// ---------------------------------------------------------------------------------------------

namespace {

enum class Expected { kNone, kText, kReal, kInt16, kColor, kFlag, kInt8, kId };

// Maps an override's group code to the kind of value that must follow it: 3 to text, 44 to a real,
// 341 to an object id. A code found in neither the switch nor the ranges gives kNone, which
// accepts any value, so unknown overrides are kept.
Expected expectedFor(int code) {
  switch (code) {
    case 3:
    case 4:
    case 296:
    case 298: return Expected::kText;
    case 69:
    case 77:
    case 79:
    case 90:
    case 171:
    case 179:
    case 289:
    case 371:
    case 372: return Expected::kInt16;
    case 70:
    case 176:
    case 177:
    case 178: return Expected::kColor;
    case 78: return Expected::kInt8;
    case 170:
    case 288:
    case 290:
    case 294: return Expected::kFlag;
    default: break;
  }
  if ((code >= 40 && code <= 50) || (code >= 140 && code <= 148) || code == 295 || code == 297) return Expected::kReal;
  if (code >= 271 && code <= 280) return Expected::kInt16;
  if ((code >= 71 && code <= 76) || (code >= 172 && code <= 175) || code == 281 || code == 282) return Expected::kFlag;
  if (code >= 283 && code <= 286) return Expected::kInt8;
  if (code >= 340 && code <= 347) return Expected::kId;
  return Expected::kNone;
}

bool isInteger16(const OdResBuf* item) { return dxfGroupCodeValueType(item->typeCode()) == OdDxfCode::kInteger16; }

// May throw as well as return false; the caller counts both as a bad value.
bool fitsExpected(const OdResBuf* item, Expected expected, OdDbDatabase* database) {
  const int type = dxfGroupCodeValueType(item->typeCode());
  switch (expected) {
    case Expected::kText: return type == OdDxfCode::kString;
    case Expected::kReal: return type == OdDxfCode::kDouble;
    case Expected::kInt16: return type == OdDxfCode::kInteger16;
    case Expected::kColor: {
      if (item->typeCode() != 5011 && !isInteger16(item)) return false;
      OdCmColor color;
      // The color is thrown away. The conversion is run so that a value it cannot handle throws.
      colorFromResBuf(item, color);
      return true;
    }
    // Extended data has no group for booleans or 8-bit integers, so flags and small numbers may
    // arrive as 16-bit integers.
    case Expected::kFlag: return type == OdDxfCode::kBool || type == OdDxfCode::kInteger16;
    case Expected::kInt8: return type == OdDxfCode::kInteger8 || type == OdDxfCode::kInteger16;
    case Expected::kId: {
      if (type != OdDxfCode::kHandle && type != OdDxfCode::kObjectId && type != OdDxfCode::kHardPointerId &&
          type != OdDxfCode::kSoftPointerId && type != OdDxfCode::kHardOwnershipId &&
          type != OdDxfCode::kSoftOwnershipId)
        return false;
      // Run for its possible error alone, like the color conversion above.
      item->objectIdValue(database);
      return true;
    }
    case Expected::kNone: return true;
  }
  return true;
}

}  // namespace

void auditToleranceDimOverrides(OdDbAuditInfo* auditInfo, const OdDbObjectId& objectId) {
  if (!auditInfo) return;
  OdDbObjectPtr object = objectId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return;
  const OdString acad(kAcad);
  OdResBufPtr chain = object->xDataFor(acad);
  if (chain.isNull()) return;
  OdDbDatabase* database = object->residentDatabase();
  const OdInt32 measurement = database ? static_cast<OdInt32>(database->getMEASUREMENT()) : 0;
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(database);
  int errors = 0;
  OdDimensionInfo defaults;
  // The replacement values follow the drawing's measurement setting, or 0 for an object outside a
  // database.
  defaults.resetForMeasurement(measurement);
  try {
    OdResBufPtr key = findDimOverrideList(chain.get());
    if (!key.isNull()) key = key->next();
    // The list is finite; the bound keeps a damaged one from running on.
    for (int guard = 0; !key.isNull() && key->typeCode() == 1070 && guard < 65536; ++guard) {
      const int code = key->int16Value();
      OdResBufPtr value = key->next();
      // A code with no value after it means the list itself is broken, so this leaves the loop for
      // the outer handler.
      if (value.isNull()) throw OdError(eInvalidInput);
      const Expected expected = expectedFor(code);
      bool good = true;
      try {
        good = fitsExpected(value.get(), expected, database);
      } catch (const OdError&) {
        good = false;
      }
      if (!good) {
        ++errors;
        auditInfo->reportObjectError(object.get(),
                                     host.formatCodeMessage(eMsgDimensionOverridesDataWithGroupCodeD, code),
                                     host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToDefault));
        if (fixing) {
          OdResBufPtr fixed = defaults.valueByGroupCode(static_cast<OdInt16>(code));
          if (!fixed.isNull()) {
            // The replacement takes over the rest of the chain before the key is pointed at it;
            // the other way round the remaining pairs would be lost.
            fixed->linkNext(value->next().get());
            key->linkNext(fixed.get());
            // The walk continues from the item now in the chain, not the one just taken out.
            value = fixed;
          }
        }
      }
      key = value->next();
    }
  } catch (const OdError&) {
    ++errors;
    auditInfo->reportObjectError(object.get(), host.formatCodeMessage(eMsgDimensionOverrides),
                                 host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
    // A list that cannot be walked is not repaired pair by pair: everything after the head is
    // detached.
    chain->linkNext(nullptr);
  }
  if (!errors) return;
  auditInfo->countFoundErrors(errors);
  // The changed chain is stored when fixing is on. The object was opened for read, so it is raised
  // to write first.
  if (fixing) {
    object->upgradeToWrite();
    object->replaceXData(chain.get());
    auditInfo->countFixedErrors(errors);
  }
}
