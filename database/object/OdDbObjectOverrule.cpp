/*
 * Finds the overrule that stands in for a database object's own operations and carries calls along
 * the class's list of overrules. The head is looked up for each call and given its successor; the
 * default methods then go to the next overrule or, when none is left, to the object. An overrule
 * that does not call its base method ends the chain there.
 */
#include "database/object/OdDbObjectOverrule.h"

#include "database/object/OdDbObject.h"
#include "runtime/rx/OdRxClassImpl.h"

ODRX_DEFINE_RTTI(OdDbObjectOverrule, OdRxOverrule, OD_T("OdDbObjectOverrule"))
ODRX_DEFINE_RTTI(OdDbPropertiesOverrule, OdRxOverrule, OD_T("OdDbPropertiesOverrule"))

namespace {

// The head of the list while overruling is on, with its successor set.
OdRxOverrule* headOf(const OdDbObject* object, int list) {
  if (!object || !OdRxOverrule::isOverruling() || list < 0 || list >= kRxOverruleListCount) return nullptr;
  OdRxBaseClassImpl* c = rxClassWithOverrules(object->classDescriptor());
  if (!c) return nullptr;
  OdRxOverruleNode* head = c->overruleList(list);
  if (!head || !head->overrule) return nullptr;
  auto* overrule = static_cast<OdRxOverrule*>(head->overrule);
  // The successor is kept in the overrule, not in the list node, so it is set anew at each lookup;
  // null clears a link left by an earlier one.
  overrule->setNextOverrule(head->next ? static_cast<OdRxOverrule*>(head->next->overrule) : nullptr);
  return overrule;
}

}  // namespace

OdDbObjectOverrule* odDbObjectOverruleHead(const OdDbObject* object) {
  // The cast is unchecked and relies on this list holding object overrules alone.
  return static_cast<OdDbObjectOverrule*>(headOf(object, kOdDbObjectOverruleList));
}

OdDbPropertiesOverrule* odDbPropertiesOverruleHead(const OdDbObject* object) {
  return static_cast<OdDbPropertiesOverrule*>(headOf(object, kOdDbPropertiesOverruleList));
}

// The defaults pass the call down the list; the last one reaches the object's own operation.
OdResult OdDbObjectOverrule::open(OdDbObject* object, OdDb::OpenMode mode) {
  // With overrules A and B, A's default calls B, and B's default calls the hook directly. Going
  // back through the stub's open would start at A again.
  if (auto* next = static_cast<OdDbObjectOverrule*>(nextOverrule())) return next->open(object, mode);
  return object->openRequestHook(mode);
}

void OdDbObjectOverrule::close(OdDbObject* object) {
  if (auto* next = static_cast<OdDbObjectOverrule*>(nextOverrule())) return next->close(object);
  object->beforeCloseHook();
}

OdResult OdDbObjectOverrule::erase(OdDbObject* object, bool erasing) {
  if (auto* next = static_cast<OdDbObjectOverrule*>(nextOverrule())) return next->erase(object, erasing);
  return object->eraseRequestHook(erasing);
}

OdDbObjectPtr OdDbObjectOverrule::deepClone(const OdDbObject* object, OdDbIdMapping& idMap, bool primary) {
  // The primary flag travels along the list but is not handed to the object's own copy operation.
  if (auto* next = static_cast<OdDbObjectOverrule*>(nextOverrule())) return next->deepClone(object, idMap, primary);
  return object->makeDeepCopyDefault(idMap);
}

OdDbObjectPtr OdDbObjectOverrule::wblockClone(const OdDbObject* object, OdDbIdMapping& idMap, bool primary) {
  if (auto* next = static_cast<OdDbObjectOverrule*>(nextOverrule())) return next->wblockClone(object, idMap, primary);
  return object->makeWblockCopyDefault(idMap);
}

OdUInt32 OdDbPropertiesOverrule::smallQuery(const OdDbObject* object, void* argument) {
  if (auto* next = static_cast<OdDbPropertiesOverrule*>(nextOverrule())) return next->smallQuery(object, argument);
  return object->overrulableSmallQueryDefault();
}
