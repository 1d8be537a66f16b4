// The variables of the space the user works in: the model-space header set or the paper-space
// set, and CVPORT, the number of the current viewport.

#include <algorithm>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "layouts/OdDbViewport.h"

// Gathers the handles of the viewport table records named "*Active" and sorts them in ascending
// order. CVPORT numbers are positions in this list, so readCvport and putCvport both depend on the
// same order. The optional firstId receives the record met first in the table, which need not be
// the one with the smallest handle.
void collectActiveRecordHandles(OdArray<OdUInt64>& handles, OdDbDatabase* database, OdDbObjectId* firstId) {
  handles.clear();
  OdDbViewportTablePtr table = viewsysvar::openAs<OdDbViewportTable>(database->idOfViewportTable());
  OdDbObjectId first;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    const OdDbObjectId id = it->currentId();
    OdDbViewportTableRecordPtr record = viewsysvar::openAs<OdDbViewportTableRecord>(id);
    // Several records can share this name, one for each tile on the screen, so the scan goes on to
    // the end of the table.
    if (record->recordName().compareIgnoringCase(OD_T("*Active")) != 0) continue;
    // Remembered before sorting, since the table order is lost in the sorted list.
    if (handles.isEmpty()) first = id;
    handles.append(OdUInt64(id.handleValue()));
  }
  // Without an active record the caller's id is left as it was, so the caller should pass in a
  // null id and test it, as readCvport does.
  if (firstId && !handles.isEmpty()) *firstId = first;
  std::sort(handles.begin(), handles.end());
}

// Linear search from start for an exact handle. The index is written only on success; on false it
// keeps the caller's value.
bool findHandleIndex(const OdArray<OdUInt64>& handles, OdUInt64 handle, unsigned& index, unsigned start) {
  // Tested before the start check, so that an empty list with start 0 answers "not found" instead
  // of throwing.
  if (handles.isEmpty()) return false;
  // A start beyond a list that has entries counts as a caller's error, not as "not found".
  if (start >= handles.size()) throw OdError_InvalidIndex();
  for (unsigned n = start; n < handles.size(); ++n) {
    if (handles[n] == handle) {
      index = n;
      return true;
    }
  }
  return false;
}

namespace viewsysvar {

// Viewport numbers come from two sources: in tile mode from the position of the active record in
// the sorted handle list, otherwise from the current viewport entity of the layout.
OdResBufPtr readCvport(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  if (tileModeOn(db)) {
    OdArray<OdUInt64> handles;
    OdDbObjectId first;
    collectActiveRecordHandles(handles, db, &first);
    unsigned index = 0;
    // With sorted handles 0x1F and 0x2A, and 0x2A first in the table, the index is 1 and CVPORT is
    // 3. Tile numbers thus start at 2. If no active record is found, the layout below supplies the
    // number.
    if (!first.isNull() && findHandleIndex(handles, OdUInt64(first.handleValue()), index, 0))
      return int16Result(OdInt16(index + 2));
  }
  OdDbLayoutPtr layout = openAs<OdDbLayout>(layoutIdOfCurrentSpace(db));
  OdDbViewportPtr viewport = openAs<OdDbViewport>(layout->currentViewportId());
  return int16Result(OdInt16(viewport->fetchNumberUnlessOff()));
}

// Makes the viewport with the given number current, undoing the numbering of readCvport. The block
// of the current layout decides whether the number means a table record or a viewport entity.
void putCvport(OdDbDatabase* db, const OdResBuf* value) {
  const OdInt16 number = value->int16Value();
  OdDbLayoutPtr layout = openAs<OdDbLayout>(layoutIdOfCurrentSpace(db));
  if (layout->fetchBlockRecordId() == modelSpaceBlockId(db)) {
    // Refused before the subtraction below: 1 would give -1, and the conversion to unsigned would
    // make it a huge index.
    if (number <= 1) throw OdError(eInvalidInput);
    OdDbViewportTablePtr table = openAs<OdDbViewportTable>(db->idOfViewportTable(), OdDb::kForWrite);
    OdArray<OdUInt64> handles;
    collectActiveRecordHandles(handles, db);
    // The reverse of index + 2 in readCvport: number 3 selects the second handle of the sorted
    // list.
    const unsigned index = unsigned(number - 2);
    if (index >= handles.size()) throw OdError_InvalidIndex();
    table->makeRecordActive(db->idFromHandle(OdObjectHandle(handles[index])));
    return;
  }
  // In a paper layout the number is kept by the viewport entity itself, so the viewports are
  // opened one after another until one reports it.
  for (OdDbObjectIteratorPtr it = layout->newCurrentFirstViewportIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbViewportPtr viewport = openAs<OdDbViewport>(it->currentId());
    if (viewport->fetchNumberUnlessOff() != number) continue;
    // The layout is raised to write only once a match is found, so an unknown number leaves it
    // open for read.
    layout->upgradeToWrite();
    layout->makeViewportCurrent(viewport->ownId());
    return;
  }
  // Reached when no viewport of the layout has the number; nothing has been changed by then.
  throw OdError(eInvalidIndex);
}

// ---- The header pairs --------------------------------------------------------------------------

OdResBufPtr readExtmax(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // The pattern for the getters in this section: each variable exists twice in the header, and
  // modelSpaceSetInUse picks the plain one or the one with the leading P. The put functions below
  // use the same test, so a value written is read back from the same set.
  return pointResult(modelSpaceSetInUse(db) ? db->getEXTMAX() : db->getPEXTMAX());
}
OdResBufPtr readExtmin(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return pointResult(modelSpaceSetInUse(db) ? db->getEXTMIN() : db->getPEXTMIN());
}
OdResBufPtr readInsbase(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return pointResult(modelSpaceSetInUse(db) ? db->getINSBASE() : db->getPINSBASE());
}
OdResBufPtr readLimcheck(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  const OdUInt8 on = modelSpaceSetInUse(db) ? db->getLIMCHECK() : db->getPLIMCHECK();
  // Any nonzero header byte is reported as 1.
  return int16Result(on != 0 ? 1 : 0);
}
OdResBufPtr readLimmax(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // The limits are two-dimensional, hence the flat result; the extents and the insertion base
  // above carry a Z.
  return flatPointResult(modelSpaceSetInUse(db) ? db->getLIMMAX() : db->getPLIMMAX());
}
OdResBufPtr readLimmin(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return flatPointResult(modelSpaceSetInUse(db) ? db->getLIMMIN() : db->getPLIMMIN());
}
OdResBufPtr readUcsorg(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return pointResult(modelSpaceSetInUse(db) ? db->getUCSORG() : db->getPUCSORG());
}

namespace {
// Axis directions travel in the same kind of buffer as points, so the components are repacked
// without any change.
OdResBufPtr vectorResult(const OdGeVector3d& v) { return pointResult(OdGePoint3d(v.x, v.y, v.z)); }
}  // namespace

OdResBufPtr readUcsxdir(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return vectorResult(modelSpaceSetInUse(db) ? db->getUCSXDIR() : db->getPUCSXDIR());
}
OdResBufPtr readUcsydir(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return vectorResult(modelSpaceSetInUse(db) ? db->getUCSYDIR() : db->getPUCSYDIR());
}

// Answers with a number when the UCS is one of six orthographic ones, otherwise with the id of the
// named UCS. The type of the result therefore varies, and convertUcsNameValue tells the two apart
// by the type code.
OdResBufPtr ucsNameResult(OdInt16 orthoCode, const OdDbObjectId& ucsId) {
  if (orthoCode >= 1 && orthoCode <= 6) return int16Result(orthoCode);
  return idResult(ucsId);
}

OdResBufPtr readUcsname(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // Code and id must come from the same set; mixing them would report the view of one space with
  // the UCS of the other.
  if (modelSpaceSetInUse(db)) return ucsNameResult(db->getUCSORTHOVIEW(), db->getUCSNAME());
  return ucsNameResult(db->getPUCSORTHOVIEW(), db->getPUCSNAME());
}

// The UCS is the world one when its origin and both axes match. The Z axis follows from X and Y
// and needs no test of its own.
OdResBufPtr worldUcsResult(const OdGePoint3d& origin, const OdGeVector3d& xDir, const OdGeVector3d& yDir) {
  const bool world = origin.isEqualTo(OdGePoint3d(0.0, 0.0, 0.0)) && xDir == OdGeVector3d(1.0, 0.0, 0.0) &&
                     yDir == OdGeVector3d(0.0, 1.0, 0.0);
  return int16Result(world ? 1 : 0);
}

OdResBufPtr readWorlducs(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  if (modelSpaceSetInUse(db)) return worldUcsResult(db->getUCSORG(), db->getUCSXDIR(), db->getUCSYDIR());
  return worldUcsResult(db->getPUCSORG(), db->getPUCSXDIR(), db->getPUCSYDIR());
}

void putLimcheck(OdDbDatabase* db, const OdResBuf* value) {
  // The low byte only: 256 given as 16 bits reads as on for the comparison but switches it off.
  const bool typedBoolean = dxfGroupCodeValueType(value->typeCode()) == OdDxfCode::kBool;
  // The stored flag is exactly 0 or 1, whichever way the value was read.
  const OdUInt8 on = (typedBoolean ? value->boolValue() : value->int8Value() != 0) ? 1 : 0;
  if (modelSpaceSetInUse(db))
    db->setLIMCHECK(on);
  else
    db->setPLIMCHECK(on);
}

void putLimmin(OdDbDatabase* db, const OdResBuf* value) {
  // Only X and Y are stored; a Z in the value is dropped.
  const OdGePoint3d& point = value->pointValue();
  if (modelSpaceSetInUse(db))
    db->setLIMMIN(OdGeFlatPoint(point.x, point.y));
  else
    db->setPLIMMIN(OdGeFlatPoint(point.x, point.y));
}

void putLimmax(OdDbDatabase* db, const OdResBuf* value) {
  const OdGePoint3d& point = value->pointValue();
  if (modelSpaceSetInUse(db))
    db->setLIMMAX(OdGeFlatPoint(point.x, point.y));
  else
    db->setPLIMMAX(OdGeFlatPoint(point.x, point.y));
}

void putInsbase(OdDbDatabase* db, const OdResBuf* value) {
  // Unlike the limits, the insertion base keeps its Z.
  const OdGePoint3d point = value->pointValue();
  if (modelSpaceSetInUse(db))
    db->setINSBASE(point);
  else
    db->setPINSBASE(point);
}

}  // namespace viewsysvar

// Turns the result of ucsNameResult into text inside the buffer, for either kind of result: an id
// becomes the record's name, an orthographic code becomes a fixed word between asterisks.
// Direction 1 leaves the buffer unchanged.
void convertUcsNameValue(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  if (!value) throw OdError_InvalidResBuf();
  if (direction == 1) return;
  if (value->typeCode() == 330) {
    const OdDbObjectId id = value->objectIdValue(database);
    OdString name;
    // A null id, or an object that is not a symbol table record, gives an empty name rather than
    // an error.
    if (!id.isNull()) {
      OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
      OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecordPtr::cast(object);
      if (!record.isNull()) name = record->recordName();
    }
    value->setTypeCode(5005);
    value->setStringValue(name);
    return;
  }
  // The order follows the codes: 1 is the top, 2 the bottom, 3 the front, 4 the back, 5 the left
  // and 6 the right. A code of 5 therefore picks index 4.
  static const OdChar* const kNames[] = {OD_T("*TOP*"),  OD_T("*BOTTOM*"), OD_T("*FRONT*"),
                                         OD_T("*BACK*"), OD_T("*LEFT*"),   OD_T("*RIGHT*")};
  // Read before the type code is replaced, while the buffer still holds a number.
  const OdInt16 code = value->int16Value();
  value->setTypeCode(5005);
  if (code >= 1 && code <= 6) value->setStringValue(OdString(kNames[code - 1]));
}
