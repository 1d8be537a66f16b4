#pragma once
// The system variables computed from the current viewport, the current space and layout, and a few
// values kept outside the header (file name, clock, frames, plot style). Their rows join
// "ODDB_SYSVARDICT" after the header rows, replacing rows of the same name.

#include "database/object/OdDbObjectId.h"
#include "runtime/OdArray.h"
#include "runtime/OdTypes.h"

class OdDbDatabase;
class OdResBuf;

// Stores every row in the system-variable dictionary, after the database's rows; nothing without
// the dictionary. Called by the layouts library's entry function.
void registerViewSysvars();

// The handles of the viewport table's records named "*Active" (ignoring case), sorted ascending;
// firstId (when given and the list is not empty) gets the first such record in table order.
void collectActiveRecordHandles(OdArray<OdUInt64>& handles, OdDbDatabase* database, OdDbObjectId* firstId = nullptr);
// From start on, the first index holding the handle; false when none (or the array is empty).
// A start at or past the end of a non-empty array raises OdError_InvalidIndex.
bool findHandleIndex(const OdArray<OdUInt64>& handles, OdUInt64 handle, unsigned& index, unsigned start = 0);

// CTAB: layout id (330) and layout name (5005); a name the layout dictionary lacks: OdError 5.
void convertCtabValue(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
// UCSNAME, outward only: a UCS id (330) becomes the record's name, an orthographic code (5003)
// "*TOP*" ... "*RIGHT*"; direction 1 changes nothing.
void convertUcsNameValue(OdDbDatabase* database, OdResBuf* value, OdInt32 direction);
