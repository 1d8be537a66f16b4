// The drawing's class registry: entry i is file class number 500 + i, so a DWG file's numbers are
// kept where the file puts them, and objects written back keep the numbers they were read with.
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdProxyStuff.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxClassesDictionaryImpl.h"

namespace {

// The registry is always a class dictionary (made with the database implementation).
OdRxClassesDictionaryImpl* registryOf(OdDbDatabase* database) {
  if (!database) return nullptr;
  return static_cast<OdRxClassesDictionaryImpl*>(database->impl()->classDictionary());
}

}  // namespace

void OdDbDatabaseImpl::registerClassAtNumber(OdDbDatabase* database, OdUInt32 number, OdRxClass* cls) {
  OdRxClassesDictionaryImpl* registry = registryOf(database);
  if (!registry || !cls) return;
  constexpr OdUInt32 kFirst = OdRxClassesDictionaryImpl::kFirstDwgClassNumber;
  const OdUInt32 count = registry->entryCount();
  if (number > count + kFirst) {
    // Numbers the file skips: fillers no name finds, so the class lands on its own number.
    if (count == 0) throw OdError_InvalidIndex();
    for (OdUInt32 filler = number - count - kFirst; filler > 0; --filler) registry->appendUnlistedCopy(0);
  }
  const OdString name = cls->className();
  if (!registry->moveKeyToNewEntry(name)) registry->storeByKey(name, cls);
}

void OdDbDatabaseImpl::registerClassEntry(OdDbDatabase* database, OdRxClass* cls, bool move) {
  OdRxClassesDictionaryImpl* registry = registryOf(database);
  if (!registry || !cls) return;
  const OdString name = cls->className();
  if (!registry->hasKey(name)) {
    registry->storeByKey(name, cls);
    return;
  }
  if (move) registry->moveKeyToNewEntry(name);
}

void OdDbDatabase::noteObjectClass(const OdDbObject* object) {
  if (!object) return;
  OdRxClass* cls = object->classDescriptor();
  const OdProxyStuff* stuff = odDbProxyStuffOf(object);
  if (stuff) {
    cls = stuff->m_realClass.get();
    if (!cls) throw OdError(eNoClassId);
  }
  if (!cls) return;
  // A proxy's record names its class by its number in the list, built in or not.
  const OdDbDwgClassMap* builtIn = OdDbDwgClassMap::current();
  if (!stuff && builtIn && builtIn->holdsEntry(cls)) return;
  OdDbDatabaseImpl::registerClassEntry(this, cls, false);
}
