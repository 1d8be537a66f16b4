#pragma once
// A non-graphical object of a class that this engine lacks: it keeps the object's own data so that a
// save writes it back, and refuses the edits that its class's proxy flags do not allow.

#include "database/object/OdDbObject.h"
#include "database/proxies/OdProxyStuff.h"
#include "runtime/strings/OdString.h"

class OdDbProxyObject;
using OdDbProxyObjectPtr = OdSmartPtr<OdDbProxyObject>;

class OdDbProxyObject : public OdDbObject {
 public:
  // Registered at module start as "AcDbProxyObject" (DXF "ACAD_PROXY_OBJECT", DWG type 499).
  ODRX_DECLARE_MEMBERS(OdDbProxyObject);

  explicit OdDbProxyObject(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();
  // A proxy standing for an object of the real class, whose kept data is of the stored version
  // (low 16 bits DWG version, high 16 bits maintenance). A null class makes the proxy of a proxy
  // record, which names its class itself. OdError 254 when the class is not registered.
  static OdDbProxyObjectPtr createFor(OdRxClass* realClass, OdInt32 storedVersion = 0);

  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  int duplicateRecordMode() const override;
  OdDbObjectPtr makeDeepCopyDefault(OdDbIdMapping& idMap) const override;
  OdDbObjectPtr makeWblockCopyDefault(OdDbIdMapping& idMap) const override;

  // After the read check: the real class's proxy flags and names, and the kept references.
  int storedProxyFlags() const;
  OdString storedClassName() const;
  OdString storedDxfName() const;
  OdString storedApplicationName() const;
  OdArray<OdProxyReference> storedReferences() const;

  // The data block; no check.
  OdProxyStuff* proxyStuff() const;

 protected:
  ~OdDbProxyObject() override = default;
};

// What the proxy flags allow.
namespace OdDbProxyFlags {
enum : OdUInt32 {
  kEraseAllowed = 0x1,
  kTransformAllowed = 0x2,
  kColorChangeAllowed = 0x4,
  kLayerChangeAllowed = 0x8,
  kLinetypeChangeAllowed = 0x10,
  kLinetypeScaleChangeAllowed = 0x20,
  kVisibilityChangeAllowed = 0x40,
  kCloningAllowed = 0x80,
  kLineweightChangeAllowed = 0x100,
  kPlotStyleNameChangeAllowed = 0x200,
  kMaterialChangeAllowed = 0x800
};
}  // namespace OdDbProxyFlags

// Whether a wblock copy of a proxy is allowed by its flags or by the id map's clone context.
bool odDbProxyWblockAllowed(OdUInt32 proxyFlags, const OdDbIdMapping& idMap);

// The classes a loader meets in a drawing's class list that the engine lacks, and the proxies that
// stand for their objects.
// A descriptor for such a class (an OdProxyClass), holding its own copies of the names. Entity
// classes get the entity root as parent, so that their proxies are proxy entities. Not entered in
// any dictionary. Its createInstance makes a proxy standing for the class (OdError 254 while the
// proxy classes are not registered), or the real object once a class of its name is registered, so
// a loader that binds such a descriptor to the class number creates objects through it like
// through any other class.
OdRxClassPtr odDbNewStoredClass(const OdString& className, const OdString& dxfName, const OdString& applicationName,
                                OdUInt32 proxyFlags, bool isEntity, OdInt32 drawingVersion = 0,
                                OdInt32 maintenanceVersion = 0);
// A proxy object or proxy entity (by the class's parentage) standing for an object of the class,
// with kept data of the stored version; the loader then reads the record through readDwgFields or
// readDxf. OdError 254 when the proxy classes are not registered; 5 for a null class.
OdDbObjectPtr odDbNewProxyFor(OdRxClass* realClass, OdInt32 storedVersion);

// Registration by the database module, after the entity root (312 / 254 on a second registration /
// a retirement without one).
void odDbRegisterProxyClasses();
void odDbUnregisterProxyClasses();
