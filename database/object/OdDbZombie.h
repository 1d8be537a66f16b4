#pragma once
// What keeps a proxy's identity across trips through older files and how a proxy turns back into
// the real object: the wrapper and zombie classes, the round-trip extended data
// "AcadProxyRoundTripData", restoring from the kept data, and the transform kept for restored
// entities (AcDbProxyEntityData under "ACAD_PROXY_DATA" in the extension dictionary).

#include "database/object/OdDbObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "geometry/math/OdGeMatrix3d.h"

class OdDbFilerController;
class OdDbProxyEntityData;
using OdDbProxyEntityDataPtr = OdSmartPtr<OdDbProxyEntityData>;

class OdDbProxyEntityData : public OdDbObject {
 public:
  // Registered as "AcDbProxyEntityData" (DXF "ACDB_PROXY_ENTITY_DATA").
  ODRX_DECLARE_MEMBERS(OdDbProxyEntityData);
  explicit OdDbProxyEntityData(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  static OdDbProxyEntityDataPtr createObject();

  OdGeMatrix3d storedTransform() const;
  void setStoredTransform(const OdGeMatrix3d& transform);

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbProxyEntityData() override = default;
};

// The descriptors of "AcDbProxyEntityWrapper", "AcDbProxyObjectWrapper", "AcDbDxfZombieEntity" and
// "AcDbDxfZombieObject"; null while not registered.
OdRxClass* odDbProxyEntityWrapperClass();
OdRxClass* odDbProxyObjectWrapperClass();
OdRxClass* odDbDxfZombieEntityClass();
OdRxClass* odDbDxfZombieObjectClass();

// The proxy data block of a proxy object or proxy entity; null for any other object.
OdProxyStuff* odDbProxyStuffOf(const OdDbObject* object);

// New proxies through their classes: 254 when the class is not registered, OdError_NotThatKindOfClass
// when the class makes something else.
OdDbObjectPtr newProxyObject();
OdDbObjectPtr newProxyEntity();

// Sets the wrapper flag and makes the wrapper class of the proxy's kind its real class.
void odProxyTurnIntoWrapper(OdProxyStuff* block);

// The save-to-older step of a proxy (open for write): below its stored version and at R14 or
// older, the real class, version word and format go into its "ACAD" extended data and the proxy
// becomes a wrapper; owned objects are prepared with it.
void odProxyPrepareForOlderSave(OdDbObject* proxy, int format, int targetVersion);
// The after-load step of a proxy (open for write): a wrapper or DXF zombie with round-trip data
// takes its class back (the groups leave its extended data) and is restored. Answers 0, or what
// the restore answered.
OdResult odProxyFinishAfterLoad(OdDbObject* proxy, int format, int loadedVersion,
                                OdDbFilerController* controller = nullptr);

// Turns a proxy (open for write, in a database) back into an object of its real class, which then
// holds the proxy's id. Answers 0 (restored, or left as it is) or 41 "Object to be deleted" when
// a built-in class could not be restored and the proxy was erased for good.
OdResult restoreFromProxy(OdDbObject* proxy, OdDbFilerController* controller);

// For a restored entity: applies and removes the transform kept under "ACAD_PROXY_DATA".
void applyStoredProxyTransform(OdDbObject* object);

// Registration by the database module (312 / 254 on a second registration / a retirement without
// one); after the proxy classes.
void odDbRegisterZombieClasses();
void odDbUnregisterZombieClasses();
