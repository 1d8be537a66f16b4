// A hatch saved to R13 or older, which have no hatch entity: a block reference to an anonymous
// block holding what the hatch draws, with "ACAD" extended data from which loading rebuilds it.

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdObjectHandle.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdHatchXDataFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Items appended in order; the codecs write through a filer standing on the last one.
class XDataChain {
 public:
  // The tail starts on the 1001 item that opens the "ACAD" group, so add has an item to link to
  // from the first call on.
  XDataChain() : m_head(OdResBuf::newWithString(1001, OdString(OD_T("ACAD")))), m_tail(m_head) {}
  // linkNext answers the item just linked, so the tail moves on without a walk from the head.
  void add(const OdResBufPtr& item) { m_tail = m_tail->linkNext(item.get()); }
  void text(int code, const OdChar* value) { add(OdResBuf::newWithString(code, OdString(value))); }
  void text(int code, const OdString& value) { add(OdResBuf::newWithString(code, value)); }
  void int16(OdInt32 value) { add(OdResBuf::newWithInt16(1070, OdInt16(value))); }
  void int32(OdInt32 value) { add(OdResBuf::newWithInt32(1071, value)); }
  void real(double value) { add(OdResBuf::newWithDouble(1040, value)); }
  void point(int code, const OdGePoint3d& value) { add(OdResBuf::newWithPoint3d(code, value)); }
  // Boundary objects are named by handle, which stays in the saved drawing; an object id holds
  // only for the running session.
  void handle(const OdDbObjectId& id) {
    OdResBufPtr item = OdResBuf::createWithTypeCode(1005);
    item->setHandleValue(id.handleValue());
    add(item);
  }
  // The filer appends behind the current tail and its last item becomes the new tail. Without that
  // step the next add would link at the old tail and cut off what the filer wrote.
  template <class Write>
  void throughFiler(Write write) {
    OdStaticRxObject<HatchXDataFiler> filer(m_tail.get());
    write(&filer);
    if (OdResBuf* last = filer.currentItem()) m_tail = OdResBufPtr(last);
  }
  OdResBufPtr head() const { return m_head; }

 private:
  OdResBufPtr m_head, m_tail;
};

// A null item answers false, so callers may pass the end of a chain.
bool isText(const OdResBuf* item, int code, const OdChar* value) {
  return item && item->typeCode() == code && item->stringValue() == OdString(value);
}

// The hatch's handle in the boundary entity's "ACAD" data, under "ASC_BOUNDS".
void addBackReference(OdDbEntity* boundary, const OdDbObjectId& hatchId) {
  OdResBufPtr data = boundary->xDataFor(OdString(OD_T("ACAD")));
  OdResBufPtr item = OdResBuf::createWithTypeCode(1005);
  item->setHandleValue(hatchId.handleValue());
  // An entity without "ACAD" data gets a fresh chain; otherwise the hatch is added to what is
  // there and the other items stay.
  if (data.isNull()) data = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  // Within an existing group the handle goes before its closing brace.
  for (OdResBufPtr at = data; !at.isNull(); at = at->next()) {
    if (!isText(at.get(), 1000, OD_T("ASC_BOUNDS"))) continue;
    // Walks with the predecessor in hand, since linking in front of the brace needs the item
    // before it. If no brace follows, the search runs out and a new group is appended below.
    for (OdResBufPtr before = at; !before->next().isNull(); before = before->next()) {
      if (isText(before->next().get(), 1002, OD_T("}"))) {
        // The handle takes over the brace before the predecessor lets go of it. In the other order
        // before->next() would already be the handle and the brace would be lost.
        item->linkNext(before->next().get());
        before->linkNext(item.get());
        boundary->replaceXData(data.get());
        return;
      }
    }
  }
  OdResBufPtr tail = data;
  while (!tail->next().isNull()) tail = tail->next();
  // The new group has the shape that the search above recognises, so a second hatch on the same
  // boundary joins it: "{" 19 A "}" becomes "{" 19 A B "}".
  tail = tail->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("ASC_BOUNDS"))).get());
  tail = tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get());
  tail = tail->linkNext(OdResBuf::newWithInt16(1070, 19).get());
  tail = tail->linkNext(item.get());
  tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
  boundary->replaceXData(data.get());
}

}  // namespace

// Builds the chain in reading order: first a short pattern description, then the full data after
// "R14_HATCH_DATA", both within one pair of braces. It also changes the boundary objects: they
// gain a back reference to the hatch and lose it as a persistent reactor.
OdResBufPtr OdDbHatchImpl::saveRoundTripXData(OdDbHatch* hatch) {
  XDataChain chain;
  const OdDbObjectId hatchId = hatch->ownId();
  // A solid fill leaves out the "ASC_BOUNDS" part even when it is associative; its source handles
  // still go into the full data below.
  const bool associative = m_associative && !m_solidFill;
  if (m_solidFill) {
    // Both branches open the brace that the last item of the chain closes.
    chain.text(1002, OD_T("{"));
  } else {
    chain.text(1000, OD_T("HATCH"));
    chain.text(1002, OD_T("{"));
    chain.int16(19);
    chain.text(1000, m_patternName);
    chain.real(m_patternScale);
    chain.real(m_patternAngle);
    if (associative) {
      chain.text(1000, OD_T("ASC_BOUNDS"));
      chain.int16(OdInt32(m_loops.length()));
      for (const Loop& loop : m_loops) {
        chain.int16(2);
        chain.int16(OdInt32(loop.sourceIds.length()));
        for (const OdDbObjectId& id : loop.sourceIds) {
          chain.handle(id);
          // The handle item is written whether or not the object opens, so the count before it
          // stays true. A null id or an object that does not open just gets no back reference.
          OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForWrite);
          if (OdDbEntity* boundary = object.isNull() ? nullptr : object->asEntity())
            addBackReference(boundary, hatchId);
        }
      }
      chain.text(1000, OD_T("ASC_SEEDPOINT"));
      // This part has room for one seed point, so the first stands for all, or the origin if there
      // is none; the full list comes near the end.
      const OdGeFlatPoint seed = m_seedPoints.isEmpty() ? OdGeFlatPoint(0, 0) : m_seedPoints[0];
      chain.point(1011, OdGePoint3d(seed.x, seed.y, 0.0));
    }
  }
  chain.text(1000, OD_T("R14_HATCH_DATA"));
  chain.text(1000, handleToText(hatchId.handleValue()));
  chain.point(1011, OdGePoint3d(1, 0, 0));
  chain.point(1011, OdGePoint3d(0, 1, 0));
  chain.point(1011, OdGePoint3d(0, 0, 1));
  chain.real(m_elevation);
  chain.point(1010, OdGePoint3d(m_normal.x, m_normal.y, m_normal.z));
  chain.text(1000, m_patternName);
  chain.int16(m_solidFill ? 1 : 0);
  // Types other than 2 become 1 here, while the real value follows after the loops: type 0 gives 1
  // here and 0 there.
  chain.int16(m_patternType == 2 ? 2 : 1);
  chain.int32(OdInt32(m_loops.length()));
  bool pixelSize = false;
  for (const Loop& loop : m_loops) {
    chain.int32(loop.flags);
    // One derived loop is enough for the pixel size to be written. That item is optional, so a
    // reader has to make the same test on the loop flags to stay in step.
    pixelSize = pixelSize || (loop.flags & OdDbHatch::kDerived);
    if (loop.isPolyline()) {
      // A polyline loop that has no polyline is written as an empty one, so the items a reader
      // expects after the flags are still there.
      const OdGeSegmentChain2d empty;
      chain.throughFiler([&](OdDbDwgFiler* f) { writeHatchPolylineDwg(f, loop.polyline ? *loop.polyline : empty); });
    } else {
      const OdUInt32 count = loop.edges ? loop.edges->length() : 0;
      chain.int32(OdInt32(count));
      for (OdUInt32 i = 0; i < count; ++i) {
        const OdGeCurve2d* edge = (*loop.edges)[i];
        const int type = hatchEdgeType(edge);
        // An edge of another type leaves -1 and no data, so the number of entries still agrees
        // with the count.
        chain.int16(type >= 1 && type <= 4 ? type : -1);
        if (type >= 1 && type <= 4) chain.throughFiler([&](OdDbDwgFiler* f) { writeHatchEdgeDwg(f, edge); });
      }
    }
    chain.int32(OdInt32(loop.sourceIds.length()));
    for (const OdDbObjectId& id : loop.sourceIds) {
      chain.handle(id);
      // Removes the hatch from the source's persistent reactors. For a solid fill this is the sole
      // place where the sources are opened.
      OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForWrite);
      if (!object.isNull()) object->detachPersistentReactor(hatchId);
    }
  }
  chain.int16(m_hatchStyle);
  chain.int16(m_patternType);
  // The solid flag written earlier tells a reader whether this block of pattern data is present.
  if (!m_solidFill) {
    chain.real(m_patternAngle);
    chain.real(m_patternScale);
    chain.int16(m_patternDouble ? 1 : 0);
    chain.int16(OdInt32(m_patternLines.length()));
    for (const OdHatchPatternLine& line : m_patternLines) {
      chain.real(line.angle);
      chain.real(line.basePoint.x);
      chain.real(line.basePoint.y);
      chain.real(line.offset.x);
      chain.real(line.offset.y);
      // A line without dashes writes the count 0 and nothing after it.
      chain.int16(OdInt32(line.dashes.length()));
      for (double dash : line.dashes) chain.real(dash);
    }
  }
  if (pixelSize) chain.real(m_pixelSize);
  // Each seed takes three reals, the last a zero z: two seeds give the count 2 and six reals.
  chain.int32(OdInt32(m_seedPoints.length()));
  for (const OdGeFlatPoint& seed : m_seedPoints) {
    chain.real(seed.x);
    chain.real(seed.y);
    chain.real(0.0);
  }
  chain.text(1002, OD_T("}"));
  return chain.head();
}

// Answers null when there is nothing to replace: no hatch, a version newer than R13, or a hatch
// outside a database. Otherwise the caller gets a new block reference that is not yet in any
// block.
OdDbObjectPtr OdDbHatchImpl::buildSaveRoundTrip(OdDbHatch* hatch, int version) {
  if (!hatch || version > OdDb::kDwgVersionAC1013) return OdDbObjectPtr();
  OdDbDatabase* db = hatch->residentDatabase();
  if (!db) return OdDbObjectPtr();
  // With round trip off the reference is still made and shows the same drawing, but carries no
  // data to rebuild the hatch from.
  const OdResBufPtr data = odDbSaveRoundTripOn(hatch) ? saveRoundTripXData(hatch) : OdResBufPtr();
  OdDbSymbolTablePtr blocks =
      OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(m_solidFill ? OD_T("*U") : OD_T("*X")));
  // The block joins the table before it is filled, which yields the id the reference needs and
  // puts the block in the database when the exploded entities arrive.
  const OdDbObjectId blockId = blocks->addRecord(block.get());
  // Lets go of the table, opened for writing, before the explode runs.
  blocks = nullptr;
  hatch->explodeIntoOwner(block.get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  reference->adoptPropertiesOf(hatch, true);
  reference->assignBlockRecord(blockId);
  if (!data.isNull()) {
    // A failure to attach the data costs only the round trip: the user is warned and the plain
    // reference is still returned.
    try {
      reference->replaceXData(data.get());
    } catch (const OdError&) {
      hostServicesFor(db).warnCodeWithObjectPlain(eCannotSaveHatchRoundtripDataDueToFormatLimitatio,
                                                  reference->ownId());
    }
  }
  return OdDbObjectPtr(reference.get());
}
