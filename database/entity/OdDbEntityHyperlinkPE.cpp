// Hyperlinks kept in the "PE_URL" extended data of an object.
#include "database/entity/OdDbEntityHyperlinkPE.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbHyperlinkCollectionImpl.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/object/OdError_WithId.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/rx/OdStaticRxObject.h"

ODRX_DEFINE_RTTI(OdDbEntityHyperlinkPE, OdRxObject, OD_T("OdDbEntityHyperlinkPE"))

namespace {
const OdChar kAppName[] = OD_T("PE_URL");

OdResBufPtr nextOf(const OdResBufPtr& item) { return item.isNull() ? OdResBufPtr() : item->next(); }

// Reads one hyperlink starting at the cursor; on success the cursor is past it. A cursor cleared
// on failure ends the walk.
bool readOne(OdResBufPtr& cursor, OdString& name, OdString& description, OdString& subLocation, OdInt32& flags) {
  if (cursor.isNull()) return false;
  // A hyperlink opens with its name in a 1000 string; any other code here ends the reading.
  if (cursor->typeCode() != 1000) {
    cursor = OdResBufPtr();
    return false;
  }
  name = cursor->stringValue();
  cursor = cursor->next();
  // Without an opening 1002 the link is a name alone. For the items 1000 a, 1000 b the first call
  // returns a and leaves the cursor on b, which the next call reads.
  if (cursor.isNull() || cursor->typeCode() != 1002) return true;
  cursor = cursor->next();
  // A chain that ends inside the braces fails the whole link, so hyperlinksOf drops it although
  // its name was already read.
  if (cursor.isNull()) return false;
  if (cursor->typeCode() == 1000) {
    description = cursor->stringValue();
    cursor = cursor->next();
    if (cursor.isNull()) return false;
    // The sub-location is told from the description by position alone: a single string inside the
    // braces is taken as the description.
    if (cursor->typeCode() == 1000) {
      subLocation = cursor->stringValue();
      cursor = cursor->next();
      if (cursor.isNull()) return false;
    }
  }
  // A nested brace holds the flags. Without one, flags keeps what the caller put there, 0 in both
  // callers here.
  if (cursor->typeCode() == 1002 && cursor->stringValue() == OdString(OD_T("{"))) {
    cursor = cursor->next();
    if (cursor.isNull()) return false;
    flags = cursor->int32Value();
    cursor = cursor->next();
  }
  cursor = nextOf(cursor);  // the closing item
  return true;
}

OdDbObjectPtr openForRead(const OdDbObjectId& id) {
  OdDbObjectPtr object;
  const OdResult status = id.openObject(object, OdDb::kForRead);
  // A failed open becomes an exception that carries the id, so the methods taking id lists stop at
  // such an object rather than skip it.
  if (status != eOk) throw OdError_WithId(status, id);
  return object;
}
}  // namespace

OdDbHyperlinkCollectionPtr OdDbEntityHyperlinkPE::hyperlinksOfIds(const OdArray<OdDbObjectId>& ids,
                                                                  bool oneOnly) const {
  OdDbHyperlinkCollectionPtr result = OdDbHyperlinkCollectionImpl::createObject();
  for (const OdDbObjectId& id : ids) {
    OdDbObjectPtr object = openForRead(id);
    OdDbHyperlinkCollectionPtr links = hyperlinksOf(object.get(), oneOnly, false);
    for (OdInt32 i = 0; i < links->count(); ++i) {
      const OdDbHyperlink* link = links->item(i);
      result->addTail(link->name(), link->description(), link->subLocation());
      // addTail takes no flags, so they are set afterwards on the item just added, the one at
      // count - 1.
      result->item(result->count() - 1)->setFlags(link->flags());
    }
    // Objects without links are passed over; the first one that has any ends the search.
    if (oneOnly && links->count() > 0) break;
  }
  return result;
}

OdDbHyperlinkCollectionPtr OdDbEntityHyperlinkPE::hyperlinksOf(const OdDbObject* object, bool oneOnly, bool) const {
  if (!object) throw OdError(eNullObjectPointer);
  object->requireReadable();
  OdDbHyperlinkCollectionPtr result = OdDbHyperlinkCollectionImpl::createObject();
  OdResBufPtr chain = object->xDataFor(OdString(kAppName));
  // The first item is the application name, so reading starts at the second. A null chain gives a
  // null cursor and the collection comes back empty.
  OdResBufPtr cursor = nextOf(chain);
  while (!cursor.isNull()) {
    OdString name, description, subLocation;
    OdInt32 flags = 0;
    if (!readOne(cursor, name, description, subLocation, flags)) break;
    result->addTail(name, description, subLocation);
    result->item(result->count() - 1)->setFlags(flags);
    if (oneOnly) break;
  }
  return result;
}

// Builds the chain anew from the collection. A link a.dwg with description Plan and sub-location
// Layout1 becomes 1001 PE_URL, 1000 a.dwg, 1002 {, 1000 Plan, 1000 Layout1, 1002 }, the order
// readOne expects.
void OdDbEntityHyperlinkPE::setHyperlinks(OdDbObject* object, const OdDbHyperlinkCollection* links) const {
  if (!object) throw OdError(eNullObjectPointer);
  object->requireWritable();
  // Extended data belongs to a registered application, so the name is registered before the data
  // is set. An object outside a database has no table to register it in.
  if (OdDbDatabase* database = object->residentDatabase()) OdXDataLookups::registerApp(database, OdString(kAppName));
  OdResBufPtr head = OdResBuf::newWithString(1001, OdString(kAppName));
  OdResBufPtr tail = head;
  auto add = [&tail](int code, const OdString& text) { tail = tail->linkNext(OdResBuf::newWithString(code, text)); };
  // A null or empty collection leaves the application name as the only item of the chain.
  const OdInt32 count = links ? links->count() : 0;
  for (OdInt32 i = 0; i < count; ++i) {
    const OdDbHyperlink* link = links->item(i);
    add(1000, link->name());
    if (link->description().isEmpty()) continue;
    add(1002, OdString(OD_T("{")));
    add(1000, link->description());
    if (!link->subLocation().isEmpty()) add(1000, link->subLocation());
    add(1002, OdString(OD_T("}")));
  }
  object->replaceXData(head.get());
}

OdInt32 OdDbEntityHyperlinkPE::hyperlinkCountOfIds(const OdArray<OdDbObjectId>& ids) const {
  OdInt32 total = 0;
  for (const OdDbObjectId& id : ids) total += hyperlinkCount(openForRead(id).get(), false);
  return total;
}

// Builds the full collection to count it; hasHyperlink is the cheaper test for mere presence.
OdInt32 OdDbEntityHyperlinkPE::hyperlinkCount(const OdDbObject* object, bool unused) const {
  return hyperlinksOf(object, false, unused)->count();
}

bool OdDbEntityHyperlinkPE::idsHaveHyperlink(const OdArray<OdDbObjectId>& ids) const {
  for (const OdDbObjectId& id : ids)
    if (hasHyperlink(openForRead(id).get(), false)) return true;
  return false;
}

// Reads the first link and builds no collection, so the answer matches whether hyperlinksOf would
// return at least one.
bool OdDbEntityHyperlinkPE::hasHyperlink(const OdDbObject* object, bool) const {
  if (!object) throw OdError(eNullObjectPointer);
  object->requireReadable();
  OdResBufPtr cursor = nextOf(object->xDataFor(OdString(kAppName)));
  OdString name, description, subLocation;
  OdInt32 flags = 0;
  return readOne(cursor, name, description, subLocation, flags);
}

OdDbEntityHyperlinkPE& entityHyperlinkPE() {
  // Static storage keeps the instance valid for as long as the classes hold its address.
  static OdStaticRxObject<OdDbEntityHyperlinkPE> extension;
  return extension;
}

namespace {
// The classes that carry hyperlinks; one not registered in this build is passed over.
OdRxClass* const* hostClasses() {
  static OdRxClass* classes[3];
  classes[0] = OdDbEntity::desc();
  classes[1] = OdDbBlockTableRecord::desc();
  classes[2] = OdDbField::desc();
  return classes;
}
}  // namespace

void odDbAttachHyperlinkPE() {
  // Both classes are registered first, because desc() of the extension is the key it is attached
  // under.
  OdDbHyperlinkCollection::rxInit();
  OdDbEntityHyperlinkPE::rxInit();
  OdRxClass* const* classes = hostClasses();
  for (int i = 0; i < 3; ++i)
    if (classes[i]) classes[i]->addExtension(OdDbEntityHyperlinkPE::desc(), &entityHyperlinkPE());
}

void odDbDetachHyperlinkPE() {
  OdRxClass* const* classes = hostClasses();
  // Mirrors the attach in reverse: the extension leaves its host classes before its own class is
  // unregistered.
  for (int i = 2; i >= 0; --i)
    if (classes[i]) classes[i]->removeExtension(OdDbEntityHyperlinkPE::desc());
  OdDbEntityHyperlinkPE::rxUninit();
  OdDbHyperlinkCollection::rxUninit();
}
