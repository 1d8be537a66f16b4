#pragma once
// The system variables computed from the current viewport, the current space and layout, and a few
// values kept outside the header (file name, clock, frames, plot style). Their rows join
// "ODDB_SYSVARDICT" after the header rows, replacing rows of the same name.

#include "database/object/OdDbObjectId.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdResBuf;
class OdRxObject;

// Adds every row to the system-variable dictionary, after the database's rows; nothing without
// the dictionary. Called by the layouts library's entry function.
void registerViewSysvars();

// What the view variables read of a view source: the graphics view that a device linked to the
// current viewport, else the viewport object itself.
struct OdDbViewSourceValues {
  OdGePoint3d position;  // the centre of the view, in world coordinates
  OdGeVector3d direction;  // from the target towards the camera
  double fieldHeight = 0.0;
  double twist = 0.0;
  double lensLength = 0.0;
  bool perspective = false;
  bool frontClip = false;
  bool backClip = false;
};
// The drawing bridge's reader of a view source through its view extension (OdError_NotThatKindOfClass
// for an object without one). Until one is set the variables read the viewport object's own fields,
// with its stored target as the centre. Answers the reader it replaces.
using OdDbViewSourceReader = void (*)(const OdRxObject* source, OdDbViewSourceValues& values);
OdDbViewSourceReader setViewSourceReader(OdDbViewSourceReader reader);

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
