// What the computed system variables share: result buffers, checked opens, the current space and
// layout, and the current viewport.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "layouts/OdDbViewport.h"

namespace viewsysvar {

OdResBufPtr int16Result(OdInt16 value, int code) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(code);
  buffer->setInt16Value(value);
  return buffer;
}

// The type code is fixed at 280, the same one requireBooleanByte uses to read a raw byte.
OdResBufPtr int8Result(OdInt8 value) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(280);
  buffer->setInt8Value(value);
  return buffer;
}

OdResBufPtr int32Result(OdInt32 value) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5010);
  buffer->setInt32Value(value);
  return buffer;
}

OdResBufPtr realResult(double value, int code) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(code);
  buffer->setDoubleValue(value);
  return buffer;
}

OdResBufPtr pointResult(const OdGePoint3d& point, int code) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(code);
  buffer->setPointValue(point);
  return buffer;
}

OdResBufPtr flatPointResult(const OdGeFlatPoint& point) {
  // The z of 0 only fills the three-part buffer; rows compared as flat points ignore it.
  return pointResult(OdGePoint3d(point.x, point.y, 0.0), 5002);
}

OdResBufPtr textResult(const OdString& text) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5005);
  buffer->setStringValue(text);
  return buffer;
}

OdResBufPtr idResult(const OdDbObjectId& id) {
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(330);
  buffer->setObjectIdValue(id);
  return buffer;
}

// The fetch throws on failure, so the object can be used at once. The class test comes before the
// cast in openAs and names both classes in its error.
OdDbObjectPtr openChecked(const OdDbObjectId& id, const OdRxClass* required, OdDb::OpenMode mode) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(mode);
  if (!object->supportsInterface(required)) throw OdError_NotThatKindOfClass(object->classDescriptor(), required);
  return object;
}

bool tileModeOn(OdDbDatabase* database) { return database->getTILEMODE() != 0; }

OdDbObjectId modelSpaceBlockId(OdDbDatabase* database) { return database->idOfModelSpace(); }

OdDbObjectId paperSpaceBlockId(OdDbDatabase* database) { return database->idOfPaperSpace(); }

OdDbObjectId currentSpaceBlockId(OdDbDatabase* database) { return database->currentSpaceId(); }

OdDbObjectId layoutIdOfCurrentSpace(OdDbDatabase* database) { return database->layoutIdOfCurrentSpace(); }

// The two branches give objects of different classes, so the result is a plain object pointer and
// callers must find out which one they hold.
OdDbObjectPtr openActiveViewport(OdDbDatabase* database) {
  return tileModeOn(database) ? openActiveViewportRecord(database) : openPaperCurrentViewport(database);
}

OdDbObjectPtr openActiveViewportRecord(OdDbDatabase* database) {
  OdDbViewportTablePtr table = openAs<OdDbViewportTable>(database->idOfViewportTable());
  return table->activeRecordId().fetchObjectOrThrow(OdDb::kForRead);
}

// Goes from the paper space block to its layout and on to that layout's current viewport. The
// block and the layout are checked for their class; the viewport is returned as it was opened.
OdDbObjectPtr openPaperCurrentViewport(OdDbDatabase* database) {
  OdDbBlockTableRecordPtr paper = openAs<OdDbBlockTableRecord>(paperSpaceBlockId(database));
  OdDbLayoutPtr layout = openAs<OdDbLayout>(paper->layoutId());
  return layout->currentViewportId().fetchObjectOrThrow(OdDb::kForRead);
}

// With TILEMODE on the answer is known without reading CVPORT. With it off, CVPORT 1 gives false
// and 2 gives true.
bool modelSpaceSetInUse(OdDbDatabase* database) {
  if (tileModeOn(database)) return true;
  OdResBufPtr cvport = readCvport(database);
  return OdInt32(cvport->int16Value()) > 1;
}

}  // namespace viewsysvar
