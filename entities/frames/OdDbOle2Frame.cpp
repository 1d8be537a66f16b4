/*
 * Keeps an OLE item as a drawing entity: four corners place it, and a handler holds the item and
 * supplies its picture. DWG and DXF wrap the same item record, so both readers go through
 * readOleItem and both writers through writeOleItem, with the length ahead of the bytes. Item
 * numbers come from a counter in the database's extended data. Reading a file raises the counter
 * to the numbers it meets, and a newly added frame takes the next one when it is closed. Drawing
 * declares the box first and leaves picture and outline to each viewport.
 */
#include "entities/frames/OdDbOle2Frame.h"

#include <cmath>
#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/raster/OdDbImage.h"
#include "entities/frames/OdDbOle2FrameImpl.h"
#include "entities/ole/OdOleItemStreams.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "database/core/OdDbLoadRepair.h"

ODDB_DEFINE_MEMBERS(OdDbOle2Frame, OdDbOle2FrameImpl, OdDbOleFrame, OdDbOleFrame)

OdDbOle2FrameImpl::OdDbOle2FrameImpl() {
  // Before the handler class is registered a frame starts without one; reading makes one.
  if (OdOleItemHandler::desc()) m_handler = OdOleItemHandler::createHandler();
}

void OdDbOle2FrameImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  eraseWhenSavedToR12(this, object, format, version);
}

namespace {

// Indexes into m_corners, clockwise from the upper left. The item record stores the corners in
// this order, so the numbers are part of the file format.
enum Corner { kUpperLeft = 0, kUpperRight = 1, kLowerRight = 2, kLowerLeft = 3 };

const OdChar* const kOle2FrameMarker = OD_T("AcDbOle2Frame");
// The counter is a string item with this name followed directly by a 32-bit integer, in the
// database's extended data for "ACAD".
const OdChar* const kCounterApp = OD_T("ACAD");
const OdChar* const kCounterName = OD_T("OLE COUNTER");

OdDbOle2FrameImpl* frameImpl(const OdDbOle2Frame* object) {
  return static_cast<OdDbOle2FrameImpl*>(OdDbObjectImpl::getImpl(object));
}

// Zero, denormal, infinite and not-a-number coordinates read as 0.
double cleaned(double value) {
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  // For 2.5 the bits are 0x400 and the value stays; for a NaN they are 0x7FF and the result is 0.
  // Negative zero comes out as plain zero.
  const OdUInt64 exponent = (bits >> 52) & 0x7FF;
  return exponent == 0 || exponent == 0x7FF ? 0.0 : value;
}

// A frame outside a database counts as not in model space.
bool ownedByModelSpace(const OdDbObject* frame) {
  OdDbDatabase* db = frame->residentDatabase();
  return db && frame->recordedOwnerId() == db->idOfModelSpace();
}

// Makes the handler on first need, for frames built while the handler class was not yet
// registered. A handler that exists is kept and loaded again.
OdOleItemHandler* handlerOf(OdDbOle2FrameImpl* self) {
  if (self->m_handler.isNull()) self->m_handler = OdOleItemHandler::createHandler();
  return self->m_handler.get();
}

// The drawing's "OLEFRAME" variable; 2 without the variable or the drawing.
int oleFrameSetting(OdDbDatabase* db) {
  if (!db) return 2;
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead));
  if (named.isNull()) return 2;
  OdDbDictionaryPtr variables = OdDbDictionaryPtr::cast(named->openEntry(OdString(OD_T("AcDbVariableDictionary"))));
  if (variables.isNull()) return 2;
  OdDbDictionaryVarPtr variable = OdDbDictionaryVarPtr::cast(variables->openEntry(OdString(OD_T("OLEFRAME"))));
  int setting = 2;
  // Returns the literal 2, so the answer does not depend on what a failed valueAsInt left in
  // setting.
  if (variable.isNull() || !variable->valueAsInt(setting)) return 2;
  return setting;
}

// The record as bytes, for its length ahead of it.
OdMemoryStreamPtr itemRecord(const OdDbOle2Frame* frame) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  // Callers rewind the stream before they read the record back.
  frame->writeOleItem(stream.get());
  return stream;
}

// The item's read failure: passed on while recovering, else warned, the frame erased and 312.
OdResult itemReadFailed(OdDbOle2Frame* frame, OdDbFiler* filer, const OdError& error) {
  if (filerAuditInfo(filer)) throw error;
  // The repair is noted and the warning given before the erasing, so both are on record even if
  // the frame cannot be erased.
  odDbNoteObjectRepair(frame->residentDatabase(), frame, kRecordLeftOutUnread,
                       hostServicesFor(frame->residentDatabase()).errorText(error.code()));
  hostServicesFor(frame->residentDatabase()).warnObject(error.fullDescription());
  try {
    frame->setErasedState(true);
  } catch (const OdError&) {
    // A frame that cannot be erased here stays; the answer says it was not read.
  }
  return eExtendedError;
}

// Only a read from a file moves the counter; copying or undoing through other filers leaves it
// alone. With the counter at 4 and a frame numbered 7 it goes to 7, and the next new frame gets 8.
void afterFileRead(OdDbOle2Frame* frame, OdDbFiler* filer) {
  OdDbOle2FrameImpl* self = frameImpl(frame);
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler || self->m_handler.isNull()) return;
  raiseOleItemCounter(frame->residentDatabase(), self->m_handler->itemNumber());
}

// The "ACAD" extended data of the database and the counter item in it (made when missing).
struct Counter {
  OdResBufPtr chain;
  // Points at an item inside chain, so setting its number changes the data that storeCounter hands
  // over.
  OdResBufPtr value;
};

// Finds or adds the counter in the chain and leaves storing it to storeCounter. With no "ACAD"
// data the result is three items: 1001 "ACAD", 1000 "OLE COUNTER" and 1071 with 0.
Counter counterOf(OdDbDatabase* database) {
  Counter c;
  c.chain = database->xDataFor(OdString(kCounterApp));
  for (OdResBufPtr item = c.chain; !item.isNull(); item = item->next()) {
    if (item->typeCode() == 1000 && item->stringValue() == OdString(kCounterName)) {
      OdResBufPtr next = item->next();
      // A name without a number right behind it does not count. The search goes on, and if nothing
      // better turns up a complete pair is added at the end.
      if (!next.isNull() && next->typeCode() == 1071) {
        c.value = next;
        return c;
      }
    }
  }
  OdResBufPtr name = OdResBuf::newWithString(1000, OdString(kCounterName));
  c.value = OdResBuf::newWithInt32(1071, 0);
  name->linkNext(c.value.get());
  if (c.chain.isNull()) {
    c.chain = OdResBuf::newWithString(1001, OdString(kCounterApp));
    c.chain->linkNext(name.get());
  } else {
    // Added behind the last item, so the application's other data stays in place.
    OdResBuf::lastInChain(c.chain.get())->linkNext(name.get());
  }
  return c;
}

void storeCounter(OdDbDatabase* database, const Counter& c) {
  // Extended data belongs to a registered application name, so the name is registered before the
  // data is replaced.
  OdXDataLookups::registerApp(database, OdString(kCounterApp));
  database->suppressUndo(true);
  try {
    // If this throws, the handler below lifts the suppression before passing the error on;
    // otherwise undo would stay suppressed for the database.
    database->replaceXData(c.chain.get());
  } catch (...) {
    database->suppressUndo(false);
    throw;
  }
  database->suppressUndo(false);
}

}  // namespace

// Uses up one number per call, even if the caller drops it. A database without a counter starts
// from 0, so the first answer is 1. No database is an error here, while raiseOleItemCounter just
// returns.
OdInt32 nextOleItemNumber(OdDbDatabase* database) {
  if (!database) throw OdError(eNoDatabase);
  Counter c = counterOf(database);
  const OdInt32 next = c.value->int32Value() + 1;
  c.value->setInt32Value(next);
  storeCounter(database, c);
  return next;
}

void raiseOleItemCounter(OdDbDatabase* database, OdInt32 number) {
  if (!database) return;
  Counter c = counterOf(database);
  // The counter never goes down here, and an equal number stores nothing. Lowering it would give
  // out again a number that a frame already carries.
  if (c.value->int32Value() >= number) return;
  c.value->setInt32Value(number);
  storeCounter(database, c);
}

// -------------------------------------------------------------------------------------------------
// Data.

OdDbOle2FramePtr OdDbOle2Frame::createObject() {
  // Without a class description the class is not registered, and an object made now would have no
  // run-time type.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbOle2FramePtr(allocatePairedObject(), kOdAdopt);
}

void OdDbOle2Frame::fetchFrameCorners(OdDbOle2FrameCorners& corners) const {
  requireReadable();
  // Copied by name, not as a block: the structure is filled with the lower left before the lower
  // right, the array holds them the other way round.
  const OdGePoint3d* c = frameImpl(this)->m_corners;
  corners.upperLeft = c[kUpperLeft];
  corners.upperRight = c[kUpperRight];
  corners.lowerLeft = c[kLowerLeft];
  corners.lowerRight = c[kLowerRight];
}

void OdDbOle2Frame::assignFrameCorners(const OdDbOle2FrameCorners& corners) {
  requireWritable();
  OdGePoint3d* c = frameImpl(this)->m_corners;
  c[kUpperLeft] = corners.upperLeft;
  c[kUpperRight] = corners.upperRight;
  c[kLowerLeft] = corners.lowerLeft;
  c[kLowerRight] = corners.lowerRight;
}

OdString OdDbOle2Frame::oleUserType() const {
  requireReadable();
  const OdDbOle2FrameImpl* self = frameImpl(this);
  // The handler knows the item it has loaded, so its name wins. The name read from DXF group 3
  // serves when there is no handler or its answer is empty.
  const OdString fromHandler = self->m_handler.isNull() ? OdString() : self->m_handler->itemUserType();
  return fromHandler.isEmpty() ? self->m_userType : fromHandler;
}

OdUInt8 OdDbOle2Frame::flagByte() const {
  requireReadable();
  return frameImpl(this)->m_flagByte;
}

// May be null. The frame keeps ownership, so the pointer is good only as long as the frame holds
// this handler.
OdOleItemHandler* OdDbOle2Frame::itemHandler() const {
  requireReadable();
  return frameImpl(this)->m_handler.get();
}

// -------------------------------------------------------------------------------------------------
// The item record.

void OdDbOle2Frame::writeOleItem(OdStreamBuf* stream) const {
  const OdDbOle2FrameImpl* self = frameImpl(this);
  stream->writeOneByte(self->m_headerA);
  stream->writeOneByte(self->m_headerB);
  for (const OdGePoint3d& p : self->m_corners) {
    oleitem::writeDouble(stream, p.x);
    oleitem::writeDouble(stream, p.y);
    oleitem::writeDouble(stream, p.z);
  }
  oleitem::writeUInt16(stream, self->m_wordA);
  oleitem::writeUInt16(stream, self->m_wordB);
  oleitem::writeUInt32(stream, ownedByModelSpace(this) ? 1u : 0u);
  if (!self->m_handler.isNull()) self->m_handler->saveItem(stream);
}

void OdDbOle2Frame::readOleItem(OdStreamBuf* stream) {
  OdDbOle2FrameImpl* self = frameImpl(this);
  self->m_headerA = stream->readOneByte();
  self->m_headerB = stream->readOneByte();
  for (OdGePoint3d& p : self->m_corners) {
    // Read into three variables first because C++ does not fix the order in which call arguments
    // are evaluated. Inside the call to set, x, y and z could be taken from the stream in another
    // order.
    const double x = oleitem::readDouble(stream), y = oleitem::readDouble(stream), z = oleitem::readDouble(stream);
    p.set(cleaned(x), cleaned(y), cleaned(z));
  }
  self->m_wordA = oleitem::readUInt16(stream);
  self->m_wordB = oleitem::readUInt16(stream);
  (void)oleitem::readUInt32(stream);  // the model space mark, worked out again on writing
  handlerOf(self)->loadItem(stream);
}

// -------------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbOle2Frame::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbOleFrame::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbOle2FrameImpl* self = frameImpl(this);
  // Two fields exist only from AC1500 on: the mode here and the flag byte after the record. For
  // older files they become 0 and 1, and writeDwgFields leaves them out by the same test.
  const bool r2000 = filer->fileVersion() >= OdDb::kDwgVersionAC1500;
  self->m_version = filer->readInt16();
  self->m_mode = r2000 ? filer->readInt16() : 0;
  const OdInt32 length = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0));
  // The check of the length is inside the try too, so a refused length is treated like a damaged
  // item and does not escape from the read as an error.
  try {
    // A length beyond what a bit stream holds is refused before anything is taken.
    filed::checkDwgItemCount(filer, length, 8);
    // Lives on the stack and ends with this block, so the handler must not hold on to it after
    // loadItem.
    OdStaticRxObject<OdOleDwgInStream> stream(filer, static_cast<OdUInt64>(length), ownId());
    readOleItem(&stream);
    // Bytes the handler left are passed over, so that the fields after the record line up.
    stream.takeAll();
  } catch (const OdError& error) {
    // Leaves at once: the flag byte is not read and the counter is not raised for an item that
    // failed.
    return itemReadFailed(this, filer, error);
  }
  self->m_flagByte = r2000 ? filer->readUInt8() : 1;
  afterFileRead(this, filer);
  return eOk;
}

void OdDbOle2Frame::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbOleFrame::writeDwgFields(filer);
  const OdDbOle2FrameImpl* self = frameImpl(this);
  const bool r2000 = filer->fileVersion() >= OdDb::kDwgVersionAC1500;
  filer->writeInt16(static_cast<OdInt16>(self->m_version));
  if (r2000) filer->writeInt16(static_cast<OdInt16>(self->m_mode));
  OdMemoryStreamPtr record = itemRecord(this);
  const OdUInt64 length = record->streamLength();
  filer->writeInt32(static_cast<OdInt32>(length));
  // writeBytes wants one continuous run, while the memory stream was made with pages of 2048
  // bytes, so the record is gathered in an array first.
  OdArray<OdUInt8> bytes;
  bytes.resize(static_cast<OdUInt32>(length));
  record->rewind();
  if (length > 0) {
    record->readBytes(bytes.asArrayPtr(), static_cast<OdUInt32>(length));
    filer->writeBytes(bytes.getPtr(), static_cast<OdUInt32>(length));
  }
  if (r2000) filer->writeUInt8(self->m_flagByte);
}

OdResult OdDbOle2Frame::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbOleFrame::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker there is nothing of this class to read, and the frame keeps the values it
  // has.
  if (!filer->isAtSubclassMarker(OdLiteralString(kOle2FrameMarker))) return eOk;
  OdDbOle2FrameImpl* self = frameImpl(this);
  // The value when group 73 is missing, the same one that older DWG files get.
  self->m_flagByte = 1;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 3: filer->readStringInto(self->m_userType); break;
      case 70: self->m_version = filer->readInt16(); break;
      // Kept as a fallback; on writing, the handler's own type goes first when it is not 0.
      case 71: self->m_objectType = static_cast<OdUInt8>(filer->readInt16()); break;
      // Read only to get past it, since writing works the space out from the owner.
      case 72: (void)filer->readInt16(); break;
      case 73: self->m_flagByte = static_cast<OdUInt8>(filer->readInt16()); break;
      // Brings the whole item, corners included. Groups 10 and 11, which the writer also puts out,
      // end in the default case and do not touch the corners.
      case 90: {
        const OdInt32 length = filer->readInt32();
        try {
          filed::checkItemCount(length);
          OdStaticRxObject<OdOleDxfInStream> stream(filer, static_cast<OdUInt64>(length), ownId());
          readOleItem(&stream);
          // The declared bytes the handler left are passed over; they must be there.
          stream.skipRest();
        } catch (const OdError& error) {
          return itemReadFailed(this, filer, error);
        }
        break;
      }
      default: break;
    }
  }
  afterFileRead(this, filer);
  return eOk;
}

void OdDbOle2Frame::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbOleFrame::writeDxfFields(filer);
  const OdDbOle2FrameImpl* self = frameImpl(this);
  filer->writeString(100, OdString(kOle2FrameMarker));
  filer->writeInt16(70, static_cast<OdInt16>(self->m_version));
  const OdString userType = oleUserType();
  if (!userType.isEmpty() || filer->writesDefaultValues()) filer->writeString(3, userType);
  filer->writePoint3d(10, self->m_corners[kUpperLeft]);
  filer->writePoint3d(11, self->m_corners[kLowerRight]);
  const OdInt32 handlerType = self->m_handler.isNull() ? 0 : self->m_handler->itemObjectType();
  // The handler's type, or the one read from group 71 when the handler is missing or answers 0.
  const OdInt16 objectType = static_cast<OdInt16>(handlerType != 0 ? handlerType : self->m_objectType);
  if (objectType != 0 || filer->writesDefaultValues()) filer->writeInt16(71, objectType);
  // The opposite sense of the mark in the item record: model space is 0 here and 1 there.
  filer->writeInt16(72, ownedByModelSpace(this) ? 0 : 1);
  if (entfile::versionOf(filer) >= OdDb::kDwgVersionAC1500) filer->writeInt16(73, self->m_flagByte);
  OdMemoryStreamPtr record = itemRecord(this);
  // The length goes ahead of the bytes because the reader bounds its stream with it.
  filer->writeInt32(90, static_cast<OdInt32>(record->streamLength()));
  record->rewind();
  OdStaticRxObject<OdOleDxfOutStream> out(filer);
  record->copyToStream(&out, 0, record->streamLength());
  // Whatever the stream still holds must reach the filer before the closing "OLE" string.
  out.flush();
  filer->writeString(1, OdString(OD_T("OLE")));
}

// -------------------------------------------------------------------------------------------------
// Drawing, closing, transformation.

namespace {

// How many output pixels a side of the frame spans, so that a metafile is drawn at the size it
// shows; 0 when the viewport cannot tell.
OdUInt32 framePixels(OdGiViewportDraw* viewportDraw, const OdGeVector3d& side) {
  const OdGiViewport* viewport = viewportDraw->currentViewport();
  if (!viewport) return 0;
  const double field = viewport->visibleFieldHeight();
  OdGeFlatPoint lowerLeft, upperRight;
  viewport->deviceCorners(lowerLeft, upperRight);
  // The device's y axis may run downwards, so just the distance counts.
  const double pixels = std::fabs(upperRight.y - lowerLeft.y);
  // Written as negated tests so that a NaN fails them as well. This also keeps the division below
  // away from 0.
  if (!(field > 0.0) || !std::isfinite(field) || !(pixels > 0.0)) return 0;
  // Scales by the viewport's height: with 10 units shown over 1000 pixels, a side of 2 units in
  // eye space gives 200.
  const double length = OdGeMatrix3d::transformVector(viewport->modelToEyeMatrix(), side).length() * pixels / field;
  // A side too small to fill a pixel gives 1, because 0 is the answer for an unknown size. The
  // upper limit of a million keeps the conversion to an integer in range.
  if (!std::isfinite(length) || length < 1.0) return 1;
  return length > 1e6 ? 1000000u : static_cast<OdUInt32>(std::lround(length));
}

}  // namespace

bool OdDbOle2Frame::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  OdGeExtents3d box;
  for (const OdGePoint3d& p : frameImpl(this)->m_corners) box.includePoint(p);
  geometry->declareDrawableBox(box.minPoint(), box.maxPoint());
  // For extents the box is all that is needed, so true ends the drawing here. Any other kind gets
  // false, which asks for the viewport drawing that shows the item.
  return worldDraw->regenerationKind() == kGiRegenForExtents;
}

void OdDbOle2Frame::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  OdGiViewportGeometry* geometry = viewportDraw ? viewportDraw->viewportGeometry() : nullptr;
  if (!geometry) return;
  const OdDbOle2FrameImpl* self = frameImpl(this);
  const OdGePoint3d* c = self->m_corners;
  // While the frame is dragged the item is not rendered, and at most the outline below is drawn.
  if (!viewportDraw->isInteractiveDrag() && !self->m_handler.isNull()) {
    // The handler's picture of the item fills the frame; without one the handler paints itself.
    OdGiRasterImagePtr picture;
    try {
      picture =
          OdGiRasterImagePtr::cast(self->m_handler
                                       ->presentationImageAt(framePixels(viewportDraw, c[kLowerRight] - c[kLowerLeft]),
                                                             framePixels(viewportDraw, c[kUpperLeft] - c[kLowerLeft]))
                                       .get());
    } catch (const OdError&) {
      // A failed rendering is not passed on; it is treated like a missing picture, and the handler
      // paints itself.
      picture = nullptr;
    }
    // The two sizes are divisors below, so an empty picture takes the other branch.
    if (!picture.isNull() && picture->widthInPixels() > 0 && picture->heightInPixels() > 0) {
      // The step for one pixel along the lower edge, with v the step up the left side. A frame 4
      // units wide with a picture of 200 pixels gives steps of 0.02. Being vectors, they also
      // follow a turned frame.
      const OdGeVector3d u = (c[kLowerRight] - c[kLowerLeft]) / static_cast<double>(picture->widthInPixels());
      const OdGeVector3d v = (c[kUpperLeft] - c[kLowerLeft]) / static_cast<double>(picture->heightInPixels());
      geometry->drawRasterInDeviceCoords(c[kLowerLeft], u, v, picture.get(), 0, nullptr, false, 50.0, 50.0, 0.0);
    } else {
      geometry->drawOwnerDrawnInDeviceCoords(c[kLowerLeft], c[kLowerRight] - c[kLowerLeft],
                                             c[kUpperLeft] - c[kLowerLeft], self->m_handler.get(), true, false);
    }
  }
  const int setting = oleFrameSetting(residentDatabase());
  const OdGiContext* context = viewportDraw->drawContext();
  // Setting 0 hides the outline and 1 shows it in all cases. Any other value, such as the default
  // 2, shows it except while plotting. No context counts as not plotting.
  const bool frame = setting == 1 || (setting != 0 && !(context && context->plotGenerationFlag()));
  if (!frame) return;
  // Five points, with the first repeated, because a polyline does not close by itself.
  const OdGePoint3d outline[5] = {c[kLowerLeft], c[kUpperLeft], c[kUpperRight], c[kLowerRight], c[kLowerLeft]};
  geometry->drawPolylinePoints(5, outline, nullptr, 1);
}

// Gives a number only to a frame that is being added: open for writing, append pending and with a
// handler. Frames of a drawing being loaded are passed over, since they bring their numbers with
// them and afterFileRead raises the counter to match.
void OdDbOle2Frame::beforeCloseHook() {
  OdDbOleFrame::beforeCloseHook();
  OdDbOle2FrameImpl* self = frameImpl(this);
  OdDbDatabase* db = residentDatabase();
  if (!db || db->isBeingLoaded() || !self->flagSet(OdDbObjectImpl::kAppendPending) ||
      !self->flagSet(OdDbObjectImpl::kOpenForWrite) || self->m_handler.isNull())
    return;
  self->m_handler->assignItemNumber(nextOleItemNumber(db));
}

OdResult OdDbOle2Frame::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  // Each corner moves on its own and keeps its index, so after a mirroring or a half turn the
  // corner called upper left may lie elsewhere.
  for (OdGePoint3d& p : frameImpl(this)->m_corners) p.transformBy(xform);
  transformXDataPoints(this, xform);
  return eOk;
}

OdResult OdDbOle2Frame::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  // Refused before the base class makes a copy, so copy is left untouched.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  return OdDbOleFrame::transformedCopyDefault(xform, copy);
}

OdResult OdDbOle2Frame::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  OdGeExtents3d box;
  // All four corners are needed, since in a turned frame two opposite ones do not span the box.
  // The result replaces what extents held; it is not merged with it.
  for (const OdGePoint3d& p : frameImpl(this)->m_corners) box.includePoint(p);
  extents = box;
  return eOk;
}
