// The whole-UCS setters of the database and the replay of their undo records. A setter compares,
// announces the change under "UCS" or "PUCS" only, checks for write, records the old values and
// stores; replaying a record calls the same setter, which records the values it replaces, so an
// undone change can be redone.

#include "database/core/OdDbDatabaseUndo.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {

constexpr OdInt16 kDimensionValuesRecord = 5;
constexpr OdInt16 kChainEnd = -1;
// More items than there are dimension variables, several times over.
constexpr int kMaxChainItems = 4096;
constexpr OdInt16 kModelUcsRecord = 6;
constexpr OdInt16 kPaperUcsRecord = 7;
constexpr OdInt16 kFirstUsersRecord = 268;
constexpr OdInt16 kBindTypeRecord = 273;

// The five stored values of one UCS, referred to in the header.
struct UcsFields {
  OdGePoint3d& origin;
  OdGeVector3d& xAxis;
  OdGeVector3d& yAxis;
  OdDbObjectId& named;
  OdInt16& orthoView;
};

bool assignUcs(OdDbDatabase* database, const UcsFields& fields, const OdChar* name, OdInt16 opcode,
               const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
               const OdDbObjectId& named, OdInt16 orthoView) {
  if (fields.origin.isEqualTo(origin, geDefaultTolerance) && fields.xAxis.isEqualTo(xAxis, geDefaultTolerance) &&
      fields.yAxis.isEqualTo(yAxis, geDefaultTolerance) && fields.named == named && fields.orthoView == orthoView)
    return false;
  OdDbDatabaseImpl* impl = database->impl();
  const OdString variable(name);
  impl->notifyHeaderVarWillChange(database, variable);
  database->requireWritable(false, true);
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(database)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(opcode);
    recorder->writePoint3d(fields.origin);
    recorder->writeVector3d(fields.xAxis);
    recorder->writeVector3d(fields.yAxis);
    recorder->writeHardPointerRef(fields.named);
    recorder->writeInt16(fields.orthoView);
  }
  fields.origin = origin;
  fields.xAxis = xAxis;
  fields.yAxis = yAxis;
  fields.named = named;
  fields.orthoView = orthoView;
  impl->notifyHeaderVarChanged(database, variable);
  return true;
}

void replayUcs(OdDbDatabase* database, OdDbDwgFiler* undoFiler, bool paper) {
  const OdGePoint3d origin = undoFiler->readPoint3d();
  const OdGeVector3d xAxis = undoFiler->readVector3d();
  const OdGeVector3d yAxis = undoFiler->readVector3d();
  const OdDbObjectId named = undoFiler->readHardPointerRef();
  const OdInt16 orthoView = undoFiler->readInt16();
  if (paper)
    database->setPaperUcs(origin, xAxis, yAxis, named, orthoView);
  else
    database->setUcs(origin, xAxis, yAxis, named, orthoView);
}

// A variable's value (as its override type gives it) under its group code, typed as the code's
// value type wants, so that the record reads back item by item.
OdResBufPtr valueUnderGroupCode(OdInt16 code, const OdResBuf* value, OdDbDatabase* database) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(code);
  const int type = dxfGroupCodeValueType(code);
  const bool number = value->typeCode() == 1070 || value->typeCode() == 1071;
  const OdInt32 integer = value->typeCode() == 1071 ? value->int32Value() : number ? value->int16Value() : 0;
  switch (type) {
    case OdDxfCode::kBool: item->setBoolValue(integer != 0); break;
    case OdDxfCode::kInteger8: item->setInt8Value(static_cast<OdInt8>(integer)); break;
    case OdDxfCode::kInteger16: item->setInt16Value(static_cast<OdInt16>(integer)); break;
    case OdDxfCode::kInteger32: item->setInt32Value(integer); break;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: item->setDoubleValue(value->doubleValue()); break;
    case OdDxfCode::kName:
    case OdDxfCode::kString: item->setStringValue(value->stringValue()); break;
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: item->setObjectIdValue(value->objectIdValue(database)); break;
    default: return OdResBufPtr();
  }
  return item;
}

// Opcode 5: dimension variables keyed by their group codes, ended by the code -1. Each saved value
// goes back into the database's variables unchecked; the values it replaces are recorded as a new
// record 5, so that redo works.
void replayDimensionValues(OdDbDatabase* database, OdDbDwgFiler* undoFiler) {
  OdArray<OdResBufPtr> saved;
  for (int n = 0;; ++n) {
    if (n == kMaxChainItems) throw OdError(eInvalidInput);
    const OdInt16 code = undoFiler->readInt16();
    if (code == kChainEnd) break;
    saved.push_back(readResBufValueOfCode(undoFiler, code));
  }
  database->requireWritable(false, true);
  OdDbDatabaseImpl* impl = database->impl();
  OdDbUndoFiler* recorder = odDbVariableUndoRecorder(database);
  if (recorder) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(kDimensionValuesRecord);
  }
  for (const OdResBufPtr& item : saved) {
    const OdInt16 code = static_cast<OdInt16>(item->typeCode());
    if (recorder)
      if (OdResBufPtr current = impl->valueByGroupCode(code))
        if (OdResBufPtr replaced = valueUnderGroupCode(code, current.get(), database))
          writeResBufToDwgFiler(recorder, replaced.get());
    impl->setByGroupCode(code, item.get(), database);
  }
  if (recorder) recorder->writeInt16(kChainEnd);
}

}  // namespace

bool OdDbDatabase::setUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                          const OdDbObjectId& namedUcs, OdInt16 orthoView) {
  OdDbHeaderVariables& h = m_pDbImpl->m_header;
  return assignUcs(this, {h.UCSORG, h.UCSXDIR, h.UCSYDIR, h.UCSNAME, h.UCSORTHOVIEW}, OD_T("UCS"), kModelUcsRecord,
                   origin, xAxis, yAxis, namedUcs, orthoView);
}

bool OdDbDatabase::setPaperUcs(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                               const OdDbObjectId& namedUcs, OdInt16 orthoView) {
  OdDbHeaderVariables& h = m_pDbImpl->m_header;
  return assignUcs(this, {h.PUCSORG, h.PUCSXDIR, h.PUCSYDIR, h.PUCSNAME, h.PUCSORTHOVIEW}, OD_T("PUCS"),
                   kPaperUcsRecord, origin, xAxis, yAxis, namedUcs, orthoView);
}

bool odDbApplyDatabaseUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 opcode) {
  // USERS1 to USERS5 and BINDTYPE go straight back: no setter, no new record.
  if (opcode >= kFirstUsersRecord && opcode < kFirstUsersRecord + 5) {
    database->impl()->m_sysVarValues.users[opcode - kFirstUsersRecord] = undoFiler->readString();
    return true;
  }
  switch (opcode) {
    case kDimensionValuesRecord: replayDimensionValues(database, undoFiler); return true;
    case kModelUcsRecord: replayUcs(database, undoFiler, false); return true;
    case kPaperUcsRecord: replayUcs(database, undoFiler, true); return true;
    case kBindTypeRecord: database->impl()->m_sysVarValues.bindType = undoFiler->readInt16(); return true;
    default:
      // Unused codes and codes outside the table are ignored.
      return (opcode >= 210 && opcode <= 267) || opcode < -5 || opcode > 351;
  }
}
