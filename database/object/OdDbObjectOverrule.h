#pragma once
// Overrules of database objects: while overruling is on, the first overrule of an object's class
// handles open, close, erase and the copies in place of the object's own operations.

#include "runtime/rx/OdRxOverrule.h"
#include "database/object/OdDbObjectId.h"

class OdDbEntity;
class OdDbObject;
class OdDbIdMapping;

class OdDbObjectOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectOverrule);

  // Each default passes the call to the next overrule of the list, or to the object's own operation.
  virtual OdResult open(OdDbObject* object, OdDb::OpenMode mode);
  virtual void close(OdDbObject* object);
  virtual OdResult erase(OdDbObject* object, bool erasing);
  virtual OdDbObjectPtr deepClone(const OdDbObject* object, OdDbIdMapping& idMap, bool primary);
  virtual OdDbObjectPtr wblockClone(const OdDbObject* object, OdDbIdMapping& idMap, bool primary);
};

class OdDbPropertiesOverrule : public OdRxOverrule {
 public:
  ODRX_DECLARE_MEMBERS(OdDbPropertiesOverrule);

  // The default passes the call on like the object overrule.
  virtual OdUInt32 smallQuery(const OdDbObject* object, void* argument);
  // The entity's operation without arguments (defined with the entity overrules).
  virtual void noArgOp(OdDbEntity* entity);
};

// The overrule lists of a class descriptor that these overrules use.
constexpr int kOdDbObjectOverruleList = 1;
constexpr int kOdDbPropertiesOverruleList = 2;

// The head of the object's class list while overruling is on, with its successor set; else null.
// Every open and close asks: while overruling is off the answer comes without a call.
OdDbObjectOverrule* odDbObjectOverruleHead(const OdDbObject* object);
OdDbPropertiesOverrule* odDbPropertiesOverruleHead(const OdDbObject* object);
inline OdDbObjectOverrule* odDbObjectOverruleFor(const OdDbObject* object) {
  return OdRxOverrule::isOverruling() ? odDbObjectOverruleHead(object) : nullptr;
}
inline OdDbPropertiesOverrule* odDbPropertiesOverruleFor(const OdDbObject* object) {
  return OdRxOverrule::isOverruling() ? odDbPropertiesOverruleHead(object) : nullptr;
}
