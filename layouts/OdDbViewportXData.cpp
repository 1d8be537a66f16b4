// The viewport's "MVIEW" extended data (the view of R12 to R14 viewports) and the round-trip data
// that newer viewport fields travel in through older file versions.

#include <cmath>
#include <functional>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbEntityAnnotative.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdDbXDataEntry.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDxfFiler.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/errors/OdError.h"

namespace {

const OdChar* const kAcad = OD_T("ACAD");
const OdChar* const kMview = OD_T("MVIEW");
// The low five bits of m_status and of the MVIEW view mode agree bit for bit, so reading and
// writing share this one mask.
constexpr OdUInt32 kMviewViewBits = 0x1F;
// Upper bound of the items one MVIEW group may hold (frozen layers included).
constexpr OdUInt32 kMaxMviewItems = 1u << 20;

// Leaves by throwing, so a caller needs no return after it. For an MVIEW group, storeXData and
// upgradeAfterLoad catch the error and keep the data as ordinary extended data.
[[noreturn]] void invalid() { throw OdError_InvalidResBuf(); }

// A null item, another group code or a value that does not read as a string all give false, so
// callers can pass whatever stands next in the chain.
bool isText(const OdResBuf* item, int code, const OdChar* text) {
  if (!item || item->typeCode() != code) return false;
  try {
    return item->stringValue() == OdString(text);
  } catch (const OdError&) {
    return false;
  }
}

// Walks the items of a chain, checking each group code as it is taken.
class ItemCursor {
 public:
  explicit ItemCursor(OdResBufPtr first) : m_item(first) {}
  const OdResBuf* peek() const { return m_item.get(); }
  // Returns the current item and moves on. The end of the chain and an unexpected code both throw,
  // so a run of take calls doubles as the check of the group's layout.
  OdResBufPtr take(int code) {
    if (m_item.isNull() || m_item->typeCode() != code) invalid();
    // The count covers take and skip together. It also ends a walk over a chain linked into a
    // ring, which would never reach null.
    if (++m_taken > kMaxMviewItems) invalid();
    OdResBufPtr item = m_item;
    m_item = m_item->next();
    return item;
  }
  // Moves on whatever the code is. Callers peek first, since the end of the chain throws here too.
  OdResBufPtr skip() {
    if (m_item.isNull()) invalid();
    if (++m_taken > kMaxMviewItems) invalid();
    OdResBufPtr item = m_item;
    m_item = m_item->next();
    return item;
  }
  // After a complete group this is the first item behind it, or null when the group ends the
  // chain.
  OdResBufPtr rest() const { return m_item; }

 private:
  OdResBufPtr m_item;
  OdUInt32 m_taken = 0;
};

// Extended data use 1040 for reals, 1070 for 16-bit integers and 1010 for points; an item with
// another code makes these helpers throw instead of converting it.
double takeDouble(ItemCursor& items) { return items.take(1040)->doubleValue(); }
OdInt16 takeShort(ItemCursor& items) { return items.take(1070)->int16Value(); }
OdGePoint3d takePoint(ItemCursor& items) { return items.take(1010)->pointValue(); }

// A copy of every item of the chain, in order.
OdResBufPtr copyChain(const OdResBuf* chain) {
  OdResBufPtr head;
  OdResBufPtr last;
  // Code and contents are copied and the links are built afresh, so relinking the copy leaves the
  // caller's chain alone. A null chain gives null.
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); !item.isNull(); item = item->next()) {
    OdResBufPtr copy = OdResBuf::createWithTypeCode(item->typeCode());
    copy->copyContentsFrom(item.get());
    if (last.isNull()) {
      head = copy;
    } else {
      last->linkNext(copy);
    }
    last = copy;
  }
  return head;
}

// The chain without the items from `first` through `last`: the items before are joined to the
// items after.
OdResBufPtr cutOut(const OdResBufPtr& head, const OdResBufPtr& previous, const OdResBufPtr& after) {
  // With no item before the group, the old head belongs to the group itself, so the result starts
  // at `after`. Otherwise the head stays: 1001, MVIEW group, X becomes 1001, X.
  if (previous.isNull()) return after;
  previous->linkNext(after.get());
  return head;
}

OdDbObjectId layerIdByName(OdDbDatabase* database, const OdString& name) {
  if (!database) return OdDbObjectId();
  OdSmartPtr<OdDbLayerTable> table =
      OdSmartPtr<OdDbLayerTable>::cast(database->idOfLayerTable().fetchObject(OdDb::kForRead));
  if (table.isNull()) return OdDbObjectId();
  return table->lookupId(name);
}

// A frozen-layer item: a layer name, or (when no layer has that name) the hexadecimal handle of
// one, as extended data read by handle give it.
OdDbObjectId frozenLayerId(OdDbDatabase* database, const OdResBuf* item, bool namesOnly) {
  if (!database) return OdDbObjectId();
  OdString text;
  try {
    text = item->stringValue();
  } catch (const OdError&) {
    return OdDbObjectId();
  }
  // The name is tried first, so a layer actually named 2A wins over an object whose handle is 2A.
  // Only a text that matches no layer name is read as a handle.
  OdDbObjectId id = layerIdByName(database, text);
  if (!id.isNull() || namesOnly) return id;
  try {
    id = database->idFromHandle(item->handleFieldValue());
  } catch (const OdError&) {
    return OdDbObjectId();
  }
  // A handle can lead to an id whose object is gone; that id becomes null here, and the caller
  // leaves the layer out.
  return (id.isNull() || id.isErasedOrMissing()) ? OdDbObjectId() : id;
}

struct MviewGroup {
  OdResBufPtr previous;  // the item before "MVIEW"; null when "MVIEW" heads the chain
  OdResBufPtr after;  // the first item after the closing "}"
};

// Takes the MVIEW group that starts at `mview` apart into the fields. While loading, the checked
// values go through the setters' rules and the frozen layers are added to the list; otherwise the
// list is replaced. Raises OdError_InvalidResBuf for a malformed group; nothing is changed then.
OdResBufPtr takeApartMview(OdDbViewportImpl* self, const OdResBufPtr& mview, bool loading) {
  // Reading starts behind the "MVIEW" string. All values go into locals until both closing braces
  // are found, because a throw halfway must not leave the viewport with half of a new view.
  ItemCursor items(mview->next());
  // Only the code is checked here, not the brace text. The 1070 item after it must be present, but
  // its value is not used.
  items.take(1002);
  items.take(1070);
  // Many neighbouring items share a code, so two swapped reads would pass the check and fill the
  // wrong fields. The order must match buildMviewData item for item.
  const OdGePoint3d target = takePoint(items);
  const OdGePoint3d direction = takePoint(items);
  const double twist = takeDouble(items);
  const double viewHeight = takeDouble(items);
  const double centerX = takeDouble(items);
  const double centerY = takeDouble(items);
  const double lens = takeDouble(items);
  const double front = takeDouble(items);
  const double back = takeDouble(items);
  const OdInt16 viewMode = takeShort(items);
  const OdInt16 circleZoom = takeShort(items);
  const OdInt16 fastZoom = takeShort(items);
  const OdInt16 ucsIcon = takeShort(items);
  const OdInt16 snap = takeShort(items);
  const OdInt16 grid = takeShort(items);
  const OdInt16 isoSnap = takeShort(items);
  const OdInt16 isoPair = takeShort(items);
  const double snapAngle = takeDouble(items);
  const double snapBaseX = takeDouble(items);
  const double snapBaseY = takeDouble(items);
  const double snapX = takeDouble(items);
  const double snapY = takeDouble(items);
  const double gridX = takeDouble(items);
  const double gridY = takeDouble(items);
  const OdInt16 hiddenPlot = takeShort(items);
  items.take(1002);
  OdArray<OdDbObjectId> layers;
  // The list may be empty. A layer that cannot be resolved is left out and does not make the group
  // malformed.
  while (items.peek() && items.peek()->typeCode() == 1003) {
    const OdDbObjectId id = frozenLayerId(self->m_pDatabase, items.skip().get(), false);
    if (!id.isNull()) layers.push_back(id);
  }
  while (items.peek() && items.peek()->typeCode() != 1002) items.skip();
  // Closes the layer list, after the loop above has passed over items of other codes. If the chain
  // runs out first, take meets null and throws.
  if (!isText(items.take(1002).get(), 1002, OD_T("}"))) invalid();
  while (items.peek() && items.peek()->typeCode() != 1002) items.skip();
  if (!isText(items.take(1002).get(), 1002, OD_T("}"))) invalid();

  // Well formed: the values are applied.
  self->m_viewDirection = OdGeVector3d(direction.x, direction.y, direction.z);
  self->m_twist = twist;
  self->m_lensLength = lens;
  self->m_frontClip = front;
  self->m_backClip = back;
  // Only the view bits are replaced. With m_status 0x8013 and a view mode of 0x24, the mask keeps
  // 0x04 and the result is 0x8004.
  const OdUInt32 viewBits = static_cast<OdUInt32>(viewMode) & kMviewViewBits;
  self->m_status = (self->m_status & ~kMviewViewBits) | viewBits;
  // One number carries two flags: 1 shows the icon and 2 puts it at the origin, so 3 sets both and
  // 0 clears both.
  self->setStatus(OdDbViewport::kUcsIconVisible, (ucsIcon & 1) != 0);
  self->setStatus(OdDbViewport::kUcsIconAtOrigin, (ucsIcon & 2) != 0);
  self->m_snapAngle = snapAngle;
  self->m_target = target;
  // Loading, a height no view can take is taken in its place afterwards (takeUsableValues).
  self->m_height = viewHeight;
  self->m_viewCenter = OdGeFlatPoint(centerX, centerY);
  self->m_circleZoom = circleZoom;
  self->setStatus(OdDbViewport::kFastZoom, fastZoom != 0);
  self->setStatus(OdDbViewport::kSnap, snap != 0);
  self->setStatus(OdDbViewport::kGrid, grid != 0);
  self->setStatus(OdDbViewport::kIsoSnap, isoSnap != 0);
  self->m_snapIsoPair = isoPair;
  self->m_snapBase = OdGeFlatPoint(snapBaseX, snapBaseY);
  // A zero spacing on either axis keeps the increments the viewport had. The sign matters only
  // while loading: -0.5 by 0.5 is taken through storeXData but passed over on load.
  const bool spacingGiven = std::fabs(snapX) > 1e-10 && std::fabs(snapY) > 1e-10;
  if (spacingGiven && (!loading || (snapX >= 1e-13 && snapY >= 1e-13)))
    self->m_snapIncrements = OdGeFlatVector(snapX, snapY);
  self->m_gridIncrements = OdGeFlatVector(gridX, gridY);
  self->setStatus(OdDbViewport::kHiddenPlot, hiddenPlot != 0);
  if (!loading) self->m_frozenLayers.clear();
  self->addFrozenLayers(layers);
  return items.rest();
}

// Finds the first 1000 "MVIEW" item; false when there is none.
bool findMview(const OdResBufPtr& head, OdResBufPtr& found, OdResBufPtr& previous) {
  return findResBufEntry(head.get(), found, previous, OdString(kMview), 1000);
}

// The "ACAD" entry of a block whose entries are keyed by application id: found through the
// registered application record of each id, as file loading leaves them.
struct AcadEntry {
  OdUInt32 offset = 0;
  OdDbObjectId appId;
  OdResBufPtr chain;  // 1001 "ACAD" and the entry's items
};

// Fallback for upgradeAfterLoad when the lookup by application name finds nothing. Ids are turned
// into registered names and compared without regard to case; the first match fills `out` and ends
// the search.
bool findAcadEntryById(const OdDbViewportImpl* self, AcadEntry& out) {
  OdDbXDataBlock* block = self->m_pXData;
  if (!block) return false;
  OdUInt32 offset = 0;
  // The guard bounds the walk at 65536 entries, so a block whose offsets do not advance still
  // comes to an end.
  for (OdUInt32 guard = 0; guard < 0x10000; ++guard) {
    // The start of the entry is kept before nextEntry gets offset to move on; rewriteAcadEntry
    // needs it to replace this very entry.
    const OdUInt32 entryOffset = offset;
    OdDbXDataEntry entry;
    if (!block->nextEntry(offset, entry)) return false;
    if (entry.m_appId.isNull() || OdXDataLookups::regAppName(entry.m_appId).compareIgnoringCase(kAcad) != 0) continue;
    out.offset = entryOffset;
    out.appId = entry.m_appId;
    // The entry names its application by id, so the 1001 head is made here. findMview and cutOut
    // then see a chain that starts with 1001, and `previous` is not null.
    out.chain = OdResBuf::newWithString(1001, OdString(kAcad));
    OdResBufPtr last = out.chain;
    OdXDataIteratorPtr items = entry.newIterator(1);
    for (OdUInt32 count = 0; !items->atEnd() && count < kMaxMviewItems; ++count)
      last = last->linkNext(items->currentResBuf(self->m_pDatabase).get());
    return true;
  }
  return false;
}

// Writes the items after the chain's 1001 head back into the entry found before.
void rewriteAcadEntry(OdDbViewportImpl* self, const AcadEntry& entry, const OdResBufPtr& chain) {
  OdBinaryData data;
  OdXDataIteratorPtr items = newXDataIterator(data, self->m_pXData->m_preR21, 1);
  // Steps over the 1001 head, since the application goes to replaceEntryAt by name and id. A null
  // chain, or one of the head alone, leaves the data empty.
  for (OdResBufPtr item = chain.isNull() ? OdResBufPtr() : chain->next(); !item.isNull(); item = item->next())
    items->writeResBuf(item.get(), self->m_pDatabase);
  self->m_pXData->replaceEntryAt(entry.offset, OdString(kAcad), entry.appId, data, self->m_pDatabase);
  // The block is freed when nothing is left in it, so code added after this must not rely on
  // m_pXData.
  if (self->m_pXData->isEmpty()) self->freeXData();
}

// The round-trip groups of a viewport saved to an older version, taken back after loading.
void takeBackRoundTrip(OdDbViewportImpl* self, OdDbObject* object) {
  // findEntry gives the name item of a group and the item before it. The removal starts behind
  // `previous`, so each count below includes 1 for the name itself.
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  OdDbDatabase* database = self->m_pDatabase;
  OdResBufPtr previous;
  // The UCS group and the VIEW group behind it are taken in one run: the name and 6 values, up to
  // two ids, then the type, the VIEW name and the render mode. So 10 to 12 items are removed.
  if (OdResBufPtr marker = reader.findEntry(OdString(OD_T("UCS")), previous)) {
    ItemCursor items(marker->next());
    int count = 1;
    const bool atOrigin = items.take(74)->int16Value() != 0;
    const bool perViewport = items.take(71)->int16Value() != 0;
    const OdGePoint3d origin = items.take(10)->pointValue();
    const OdGePoint3d xAxis = items.take(10)->pointValue();
    const OdGePoint3d yAxis = items.take(10)->pointValue();
    const double elevation = items.take(146)->doubleValue();
    count += 6;
    // The two ids are optional in the group; when one is absent, the viewport keeps the id it
    // already has.
    OdDbObjectId namedUcs = self->m_namedUcsId;
    OdDbObjectId baseUcs = self->m_baseUcsId;
    if (items.peek() && items.peek()->typeCode() == 340) {
      namedUcs = items.take(340)->objectIdValue(database);
      ++count;
    }
    if (items.peek() && items.peek()->typeCode() == 341) {
      baseUcs = items.take(341)->objectIdValue(database);
      ++count;
    }
    const OdInt16 orthoType = items.take(79)->int16Value();
    if (!isText(items.take(102).get(), 102, OD_T("VIEW"))) invalid();
    const int renderMode = items.take(281)->int8Value();
    count += 3;
    // The fields are written only after the last item has been checked, so a group that throws
    // changes none of them.
    self->m_ucsAtOrigin = atOrigin;
    self->m_ucsPerViewport = perViewport;
    self->m_origin = origin;
    self->m_xAxis = OdGeVector3d(xAxis.x, xAxis.y, xAxis.z);
    self->m_yAxis = OdGeVector3d(yAxis.x, yAxis.y, yAxis.z);
    self->m_elevation = elevation;
    self->m_namedUcsId = namedUcs;
    self->m_baseUcsId = baseUcs;
    self->m_orthoType = orthoType;
    // Modes 0 to 6 are accepted; -1 or 7 becomes 0.
    self->m_renderMode = (renderMode < 0 || renderMode > 6) ? 0 : static_cast<OdUInt8>(renderMode);
    reader.removeItems(previous, count);
  }
  if (OdResBufPtr marker = reader.findEntry(OdString(OD_T("NONRECTVIEWCLIP")), previous)) {
    ItemCursor items(marker->next());
    const OdDbObjectId clipId = items.take(330)->objectIdValue(database);
    static_cast<OdDbViewport*>(object)->setNonRectClipEntityId(clipId);
    self->setStatus(OdDbViewport::kNonRectClip, true);
    reader.removeItems(previous, 2);
  }
  if (OdResBufPtr marker = reader.findEntry(OdString(OD_T("NEWVIEWCONTROL")), previous)) {
    // Flags 1 and 2 can only switch a state on here, and a missing 4 can only switch the
    // new-viewport bit off. A value of 5 turns the viewport off and leaves that bit as it is.
    int count = 1;
    for (OdResBufPtr item = marker->next(); !item.isNull() && item->typeCode() == 280 && count < 0x10000;
         item = item->next(), ++count) {
      const int flags = item->int8Value();
      if (flags & 1) self->setStatus(OdDbViewport::kOff, true);
      if (flags & 2) self->setStatus(OdDbViewport::kDisplayLocked, true);
      if (!(flags & 4)) self->setStatus(OdDbViewport::kNewViewportBit, false);
    }
    reader.removeItems(previous, count);
  }
  // Groups of one value each: applied when the value has the expected code.
  struct Single {
    const OdChar* name;
    int code;
    std::function<void(const OdResBuf*)> apply;
  };
  // Each row pairs a name with the one code its value may have. The lambdas capture locals by
  // reference, so the table must not outlive this call.
  const Single singles[] = {
      {OD_T("SHADEPLOT"), 70, [&](const OdResBuf* v) { self->m_shadePlotMode = v->int16Value(); }},
      {OD_T("BACKGROUND"), 330, [&](const OdResBuf* v) { self->m_backgroundId = v->objectIdValue(database); }},
      {OD_T("VISUALSTYLE"), 340, [&](const OdResBuf* v) { self->m_visualStyleId = v->objectIdValue(database); }},
      {OD_T("GRIDDISPLAY"), 70,
       [&](const OdResBuf* v) {
         // The four grid display bits sit at bits 18 to 21 of m_status, which is the mask
         // 0x3C0000. A stored 5 becomes 0x140000, and parkRoundTripGroups shifts it back to 5.
         const OdUInt32 bits = static_cast<OdUInt32>(v->int16Value()) & 0xF;
         self->m_status = (self->m_status & ~0x3C0000u) | (bits << 18);
       }},
      {OD_T("GRIDMAJOR"), 70, [&](const OdResBuf* v) { self->m_gridMajor = v->int16Value(); }},
      {OD_T("DEFAULTLIGHTING"), 280, [&](const OdResBuf* v) { self->m_defaultLightingOn = v->int8Value() != 0; }},
      {OD_T("DEFAULTLIGHTINGTYPE"), 70,
       [&](const OdResBuf* v) { self->m_defaultLightingType = static_cast<OdUInt8>(v->int16Value()); }},
      {OD_T("BRIGHTNESS"), 141, [&](const OdResBuf* v) { self->m_brightness = v->doubleValue(); }},
      {OD_T("CONTRAST"), 142, [&](const OdResBuf* v) { self->m_contrast = v->doubleValue(); }},
      {OD_T("SUNID"), 360, [&](const OdResBuf* v) { self->m_sunId = v->objectIdValue(database); }},
      {OD_T("SHADEPLOTID"), 330, [&](const OdResBuf* v) { self->m_shadePlotId = v->objectIdValue(database); }},
  };
  for (const Single& single : singles) {
    OdResBufPtr marker = reader.findEntry(OdString(single.name), previous);
    if (marker.isNull()) continue;
    OdResBufPtr value = marker->next();
    if (!value.isNull() && value->typeCode() == single.code) {
      single.apply(value.get());
      reader.removeItems(previous, 2);
    } else {
      // An item of another code may be the name of the next group, so only this name is removed
      // and the item stays for its own lookup.
      reader.removeItems(previous, 1);
    }
  }
  reader.finish(true);
  // A sun kept through the xrecord, which goes now, is the viewport's own again.
  if (!self->m_sunId.isNull() && !self->m_id.isNull()) {
    // parkRoundTripGroups made the xrecord the owner of the sun. The owner is compared first, so a
    // sun that already belongs to the viewport is not assigned again.
    OdDbObjectPtr sun = self->m_sunId.fetchObject(OdDb::kForWrite);
    if (!sun.isNull() && sun->recordedOwnerId() != self->m_id) sun->assignOwnerId(self->m_id);
  }
  // Frozen layers that no longer open as layer records are dropped, from the end.
  for (OdUInt32 i = self->m_frozenLayers.size(); i-- > 0;) {
    // Walking down keeps the indexes still to visit valid: removing item 2 of 4 shifts only item
    // 3, which has been checked already.
    OdDbLayerTableRecordPtr layer;
    try {
      layer = OdDbLayerTableRecord::tryCast(self->m_frozenLayers[i].fetchObject(OdDb::kForRead).heldObject());
    } catch (const OdError&) {
      // An error on opening counts like a null layer, so one bad id costs its own entry and not
      // the whole load.
      layer = nullptr;
    }
    if (layer.isNull()) self->m_frozenLayers.removeAt(i);
  }
}

// A reference the round trip keeps: one that leads to an object.
bool usable(const OdDbObjectId& id) { return !id.isNull() && !id.isErasedOrMissing(); }

// Appends the item after the tail and makes it the tail.
void add(OdResBufPtr& head, OdResBufPtr& tail, OdResBufPtr item) {
  // Head and tail are null together, so the first item sets both and later ones touch only the
  // tail.
  if (head.isNull())
    head = item;
  else
    tail->linkNext(item.get());
  tail = item;
}

// The groups of the newer fields an older version cannot hold, parked in the round-trip xrecord in
// the order the load takes them back; a sun is kept through the xrecord's hard-owner item.
void parkRoundTripGroups(const OdDbViewportImpl* self, OdDbObject* object, int version, const OdDbObjectPtr& sun) {
  OdResBufPtr head;
  OdResBufPtr tail;
  auto name = [&](const OdChar* text) { add(head, tail, OdResBuf::newWithString(102, OdString(text))); };
  // The target version decides where the list starts: an R14 save goes through all the groups, an
  // R2000 save starts at the shade plot mode and an R2004 save at the background.
  if (version <= OdDb::kDwgVersionR14) {
    if (version >= OdDb::kDwgVersionR14 - 1) {
      name(OD_T("UCS"));
      add(head, tail, OdResBuf::newWithInt16(74, self->m_ucsAtOrigin ? 1 : 0));
      add(head, tail, OdResBuf::newWithInt16(71, self->m_ucsPerViewport ? 1 : 0));
      add(head, tail, OdResBuf::newWithPoint3d(10, self->m_origin));
      add(head, tail, OdResBuf::newWithPoint3d(10, OdGePoint3d(self->m_xAxis.x, self->m_xAxis.y, self->m_xAxis.z)));
      add(head, tail, OdResBuf::newWithPoint3d(10, OdGePoint3d(self->m_yAxis.x, self->m_yAxis.y, self->m_yAxis.z)));
      add(head, tail, OdResBuf::newWithDouble(146, self->m_elevation));
      // A null or dead id is not written at all. The codes 340 and 341 tell the two ids apart, so
      // the reader knows which one is present.
      if (usable(self->m_namedUcsId)) add(head, tail, OdResBuf::newWithObjectId(340, self->m_namedUcsId));
      if (usable(self->m_baseUcsId)) add(head, tail, OdResBuf::newWithObjectId(341, self->m_baseUcsId));
      add(head, tail, OdResBuf::newWithInt16(79, static_cast<OdInt16>(self->m_orthoType)));
    }
    // When UCS is written, VIEW must follow it directly, because the reader takes both in one run
    // and throws if another group stands between them.
    name(OD_T("VIEW"));
    add(head, tail, OdResBuf::newWithInt8(281, static_cast<OdInt8>(self->m_renderMode)));
    if (!self->m_clipEntityId.isNull()) {
      name(OD_T("NONRECTVIEWCLIP"));
      add(head, tail, OdResBuf::newWithObjectId(330, self->m_clipEntityId));
    }
    name(OD_T("NEWVIEWCONTROL"));
    // A viewport that is off and has the new-viewport bit gives 1 + 4 = 5. The item is written
    // even for 0, because the reader clears that bit when it sees no 4.
    const int flags = (self->statusSet(OdDbViewport::kOff) ? 1 : 0) |
                      (self->statusSet(OdDbViewport::kDisplayLocked) ? 2 : 0) |
                      (self->statusSet(OdDbViewport::kNewViewportBit) ? 4 : 0);
    add(head, tail, OdResBuf::newWithInt8(280, static_cast<OdInt8>(flags)));
  }
  // Mode 0 is not parked; without the group, loading leaves the field as it stands.
  if (version <= OdDb::kDwgVersionR2000 && self->m_shadePlotMode != 0) {
    name(OD_T("SHADEPLOT"));
    add(head, tail, OdResBuf::newWithInt16(70, self->m_shadePlotMode));
  }
  if (usable(self->m_backgroundId)) {
    name(OD_T("BACKGROUND"));
    add(head, tail, OdResBuf::newWithObjectId(330, self->m_backgroundId));
  }
  if (usable(self->m_visualStyleId)) {
    name(OD_T("VISUALSTYLE"));
    add(head, tail, OdResBuf::newWithObjectId(340, self->m_visualStyleId));
  }
  name(OD_T("GRIDDISPLAY"));
  add(head, tail, OdResBuf::newWithInt16(70, static_cast<OdInt16>((self->m_status >> 18) & 0xF)));
  name(OD_T("GRIDMAJOR"));
  add(head, tail, OdResBuf::newWithInt16(70, self->m_gridMajor));
  name(OD_T("DEFAULTLIGHTING"));
  add(head, tail, OdResBuf::newWithInt8(280, self->m_defaultLightingOn ? 1 : 0));
  name(OD_T("DEFAULTLIGHTINGTYPE"));
  add(head, tail, OdResBuf::newWithInt16(70, self->m_defaultLightingType));
  name(OD_T("BRIGHTNESS"));
  add(head, tail, OdResBuf::newWithDouble(141, self->m_brightness));
  name(OD_T("CONTRAST"));
  add(head, tail, OdResBuf::newWithDouble(142, self->m_contrast));
  // `sun` is null when there is no sun or it did not open; then neither the id is parked nor the
  // owner changed.
  if (!sun.isNull()) {
    name(OD_T("SUNID"));
    add(head, tail, OdResBuf::newWithObjectId(360, self->m_sunId));
  }
  if (usable(self->m_shadePlotId)) {
    name(OD_T("SHADEPLOTID"));
    add(head, tail, OdResBuf::newWithObjectId(330, self->m_shadePlotId));
  }
  // The items are parked before the container is fetched, because the id of that xrecord becomes
  // the owner of the sun below.
  odDbParkRoundTripItems(object, head.get());
  if (sun.isNull()) return;
  OdDbXrecordPtr container = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
  if (!container.isNull()) sun->assignOwnerId(container->ownId());
}

// A viewport other than the sheet's own shows one annotation scale: saved where the drawing keeps
// annotative objects as one copy per scale, each on a layer naming its scale, the layers of the
// other scales are frozen in it.
void freezeLayersOfOtherScales(OdDbViewportImpl* self, OdDbObject* object, int version) {
  OdDbDatabase* database = self->m_pDatabase;
  OdDbHostAppServices* host = database ? database->appServices() : nullptr;
  if (!host || host->getSAVEFIDELITY() == 0 || version <= OdDb::kDwgVersionR12) return;
  OdDbViewport* viewport = static_cast<OdDbViewport*>(object);
  if (viewport->isOverallViewport()) return;
  OdSmartPtr<OdDbAnnotationScale> own = viewport->fetchAnnotationScale();
  if (own.isNull()) return;
  OdDbObjectPtr tableObject = database->idOfLayerTable().fetchObject();
  OdDbLayerTablePtr table = OdDbLayerTable::tryCast(tableObject.get());
  if (table.isNull()) return;
  OdArray<OdDbObjectId> frozen;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    const OdDbObjectId layerId = it->currentId();
    OdDbObjectPtr layer = layerId.fetchObject();
    OdDbDictionaryPtr dictionary =
        layer.isNull() ? OdDbDictionaryPtr() : OdDbDictionaryPtr::cast(layer->extensionDictionaryId().fetchObject());
    // Only layers carrying this xrecord count as belonging to a scale; all others stay as they
    // are.
    if (dictionary.isNull() || !dictionary->hasName(OdString(OD_T("ASDK_XREC_ANNO_SCALE_INFO")))) continue;
    // Lets go of the layer here, so this pointer does not hold the record while
    // annotationScaleOfLayer works from its id.
    layer = nullptr;
    OdSmartPtr<OdDbAnnotationScale> scale = annotationScaleOfLayer(layerId);
    // With the viewport at scale A, a layer for scale B is frozen and one for A is not. A layer
    // whose scale cannot be found is left alone.
    if (!scale.isNull() && scale->contextId() != own->contextId()) frozen.push_back(layerId);
  }
  if (!frozen.isEmpty()) self->addFrozenLayers(frozen);
}

}  // namespace

// Writes the group that takeApartMview reads, so the two must change together: same items, same
// codes, same order. The chain has its own 1001 "ACAD" head, which callers step over with next()
// when an entry already exists.
OdResBufPtr OdDbViewportImpl::buildMviewData(bool asHandles) const {
  OdResBufPtr head = OdResBuf::newWithString(1001, OdString(kAcad));
  OdResBufPtr last = head;
  auto add = [&last](const OdResBufPtr& item) { last = last->linkNext(item.get()); };
  auto flag = [this](OdUInt32 bit) { return static_cast<OdInt16>(statusSet(bit) ? 1 : 0); };
  add(OdResBuf::newWithString(1000, OdString(kMview)));
  add(OdResBuf::newWithString(1002, OdString(OD_T("{"))));
  add(OdResBuf::newWithInt16(1070, 16));
  add(OdResBuf::newWithPoint3d(1010, m_target));
  add(OdResBuf::newWithPoint3d(1010, OdGePoint3d(m_viewDirection.x, m_viewDirection.y, m_viewDirection.z)));
  add(OdResBuf::newWithDouble(1040, m_twist));
  add(OdResBuf::newWithDouble(1040, m_height));
  add(OdResBuf::newWithDouble(1040, m_viewCenter.x));
  add(OdResBuf::newWithDouble(1040, m_viewCenter.y));
  add(OdResBuf::newWithDouble(1040, m_lensLength));
  add(OdResBuf::newWithDouble(1040, m_frontClip));
  add(OdResBuf::newWithDouble(1040, m_backClip));
  add(OdResBuf::newWithInt16(1070, static_cast<OdInt16>(m_status & kMviewViewBits)));
  add(OdResBuf::newWithInt16(1070, m_circleZoom));
  add(OdResBuf::newWithInt16(1070, flag(OdDbViewport::kFastZoom)));
  add(OdResBuf::newWithInt16(
      1070, static_cast<OdInt16>(flag(OdDbViewport::kUcsIconVisible) + 2 * flag(OdDbViewport::kUcsIconAtOrigin))));
  add(OdResBuf::newWithInt16(1070, flag(OdDbViewport::kSnap)));
  add(OdResBuf::newWithInt16(1070, flag(OdDbViewport::kGrid)));
  add(OdResBuf::newWithInt16(1070, flag(OdDbViewport::kIsoSnap)));
  add(OdResBuf::newWithInt16(1070, m_snapIsoPair));
  add(OdResBuf::newWithDouble(1040, m_snapAngle));
  add(OdResBuf::newWithDouble(1040, m_snapBase.x));
  add(OdResBuf::newWithDouble(1040, m_snapBase.y));
  add(OdResBuf::newWithDouble(1040, m_snapIncrements.x));
  add(OdResBuf::newWithDouble(1040, m_snapIncrements.y));
  add(OdResBuf::newWithDouble(1040, m_gridIncrements.x));
  add(OdResBuf::newWithDouble(1040, m_gridIncrements.y));
  add(OdResBuf::newWithInt16(1070, flag(OdDbViewport::kHiddenPlot)));
  // The inner braces are written even around an empty layer list, because the reader requires the
  // closing one of each pair.
  add(OdResBuf::newWithString(1002, OdString(OD_T("{"))));
  for (const OdDbObjectId& id : m_frozenLayers) {
    OdDbLayerTableRecordPtr layer;
    try {
      layer = OdDbLayerTableRecord::tryCast(id.fetchObject(OdDb::kForRead).heldObject());
    } catch (const OdError&) {
      layer = nullptr;
    }
    // A layer that does not open is left out of the data, but its id stays in m_frozenLayers.
    if (layer.isNull()) continue;
    OdResBufPtr item = OdResBuf::createWithTypeCode(1003);
    if (asHandles)
      item->setHandleValue(id.stub()->handle());
    else
      item->setStringValue(layer->recordName());
    add(item);
  }
  add(OdResBuf::newWithString(1002, OdString(OD_T("}"))));
  add(OdResBuf::newWithString(1002, OdString(OD_T("}"))));
  return head;
}

OdResBufPtr OdDbViewportImpl::xDataForApp(const OdString& appName, int layerNameMode) const {
  // The view is not part of the stored data, so it is built from the fields at each call and
  // joined in. An empty name asks for all applications and so gets the view too; a name other than
  // ACAD gets the stored data alone.
  OdResBufPtr stored = OdDbEntityImpl::xDataForApp(appName, layerNameMode);
  if (!appName.isEmpty() && appName.compareIgnoringCase(kAcad) != 0) return stored;
  OdResBufPtr mview = buildMviewData(layerNameMode != 0);
  if (stored.isNull()) return mview;
  OdResBufPtr acad;
  OdResBufPtr before;
  if (findResBufEntry(stored.get(), acad, before, OdString(kAcad), 1001)) {
    // The view goes directly behind the stored 1001 "ACAD" item and without its own head. That
    // keeps one ACAD entry, and the items of applications further on stay behind their own heads.
    acad->insertChainAfter(mview->next().get());
    return stored;
  }
  // With no ACAD entry stored, the built chain leads, head included, and the stored entries follow
  // it.
  OdResBuf::lastInChain(mview.get())->linkNext(stored.get());
  return mview;
}

bool OdDbViewportImpl::hasXDataForVersion(int version, int filerKind) const {
  // Kind 3 is answered before the base class is asked, so a viewport with no stored data still
  // says yes.
  if (filerKind == 3) return true;
  return OdDbEntityImpl::hasXDataForVersion(version, filerKind);
}

void OdDbViewportImpl::writeXDataDxf(OdDbDxfFiler* filer) const {
  const bool bag = filer->kindOfFiler() == OdDbFiler::kBagFiler;
  // Only a bag filer gets the view merged in. For other filers the base method is named
  // explicitly, which passes over the override above and yields the stored data alone.
  OdResBufPtr chain = bag ? xDataForApp(OdString(), 1) : OdDbEntityImpl::xDataForApp(OdString(), 1);
  writeResBufChainToDxf(chain.get(), filer);
}

void OdDbViewportImpl::storeXData(const OdResBuf* chain, OdUInt32 sizeLimit, bool idsAllowed) {
  // The work is done on a copy, because cutOut relinks items and the caller's chain must stay
  // whole.
  OdResBufPtr copy = copyChain(chain);
  OdResBufPtr mview;
  OdResBufPtr previous;
  if (copy.isNull() || !findMview(copy, mview, previous)) {
    OdDbEntityImpl::storeXData(chain, sizeLimit, idsAllowed);
    return;
  }
  OdResBufPtr rest;
  try {
    // The group ends up in the fields and is cut from what is stored; xDataForApp builds it again
    // from the fields on request.
    rest = takeApartMview(this, mview, false);
    takeUsableValues(m_pDatabase);
  } catch (const OdError& error) {
    // Only the invalid-data code is absorbed, and any other error goes on to the caller. The copy
    // has not been cut yet, so storing it keeps the whole chain.
    if (error.code() != eInvalidResBuf) throw;
    // Malformed view data stay ordinary extended data.
    OdDbEntityImpl::storeXData(copy.get(), sizeLimit, idsAllowed);
    return;
  }
  OdResBufPtr remaining = cutOut(copy, previous, rest);
  if (!remaining.isNull()) OdDbEntityImpl::storeXData(remaining.get(), sizeLimit, idsAllowed);
}

void OdDbViewportImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version <= 13) {
    // R12 and older keep viewports only on paper layouts.
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::tryCast(object->recordedOwnerId().fetchObject(OdDb::kForRead).heldObject());
    const bool modelSpace = m_pDatabase && object->recordedOwnerId() == m_pDatabase->idOfModelSpace();
    if (modelSpace || block.isNull() || !block->isLayoutBlock()) {
      // The viewport is erased and the method ends here, so no extended data are built and no
      // groups are parked for it.
      object->setErasedState(true);
      return;
    }
  }
  OdDbEntityImpl::downgradeForSave(object, format, version);
  // The sun is prepared for the same version when this operation ends.
  struct SunPreparation {
    OdDbObjectPtr sun;
    int format;
    int version;
    // Runs on leaving the method, after parkRoundTripGroups has used the sun and changed its
    // owner. An error that left a destructor would end the program, so an OdError is dropped here.
    ~SunPreparation() {
      if (sun.isNull()) return;
      try {
        OdDbObjectImpl::getImpl(sun.get())->downgradeForSave(sun.get(), format, version);
      } catch (const OdError&) {
      }
    }
  } sunPreparation{m_sunId.isNull() ? OdDbObjectPtr() : m_sunId.fetchObject(OdDb::kForWrite), format, version};
  // Must come before buildMviewData, which writes m_frozenLayers into the group; layers frozen
  // later would be missing from it.
  freezeLayersOfOtherScales(this, object, version);
  if (version <= OdDb::kDwgVersionR14) {
    // The view travels in the "ACAD" extended data of these versions.
    OdResBufPtr mview = buildMviewData(false);
    OdResBufPtr stored = OdDbEntityImpl::xDataForApp(OdString(kAcad), 0);
    OdResBufPtr chain;
    if (stored.isNull()) {
      chain = mview;
    } else {
      // next() drops the built chain's 1001 head, as the stored entry already has one.
      OdResBuf::lastInChain(stored.get())->linkNext(mview->next().get());
      chain = stored;
    }
    // The base method is called because this class's storeXData would find the MVIEW group and
    // take it straight out again.
    OdDbEntityImpl::storeXData(chain.get(), 0x8000, false);
  }
  if (version <= OdDb::kDwgVersionR2004 && odDbSaveRoundTripOn(object))
    parkRoundTripGroups(this, object, version, sunPreparation.sun);
}

void OdDbViewportImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  // The base lookup gives just what was stored. The override would put a group built from the
  // current fields ahead of it, and findMview would find that one instead of the loaded view.
  OdResBufPtr stored = OdDbEntityImpl::xDataForApp(OdString(kAcad), 0);
  AcadEntry byId;
  // The second search runs only when the first found nothing. keyedById then also decides how the
  // remainder is written back: into the same entry, or through the base storeXData.
  const bool keyedById = stored.isNull() && findAcadEntryById(this, byId);
  if (keyedById) stored = byId.chain;
  OdResBufPtr mview;
  OdResBufPtr previous;
  if (!stored.isNull() && findMview(stored, mview, previous)) {
    try {
      OdResBufPtr rest = takeApartMview(this, mview, true);
      takeUsableValues(m_pDatabase);
      OdResBufPtr remaining = cutOut(stored, previous, rest);
      if (keyedById)
        rewriteAcadEntry(this, byId, remaining);
      else
        OdDbEntityImpl::storeXData(remaining.get(), 0x4000, false);
    } catch (const OdError& error) {
      // A malformed group leaves the extended data as they were.
      if (error.code() != eInvalidResBuf) throw;
    }
  }
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  // Comes after the MVIEW step, so its check of the frozen layers also covers those just added
  // from the group.
  takeBackRoundTrip(this, object);
  // The SUNID group may have set m_sunId in the call above, so the sun is looked up only now, when
  // its owner is settled as well.
  if (!m_sunId.isNull()) {
    OdDbObjectPtr sun = m_sunId.fetchObject(OdDb::kForWrite);
    if (!sun.isNull()) sun->notifyStubOnce(format, version, nullptr);
  }
}
