#pragma once
// Run-time class descriptors, their registration and protocol extensions.

#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

class OdString;
class OdRxModule;
class OdRxDictionary;

// A function without arguments that makes a new object of a class.
using OdPseudoConstructorType = OdRxObjectPtr (*)();

// The empty constructor: returns an empty pointer.
OdRxObjectPtr nullConstructor();

// Shared body of every queryInterface override: own class, then protocol extensions.
// Returns null when the caller should ask its parent class. Defined below the class.
inline OdRxObject* rxQueryOwnOrExtension(const OdRxObject* self, const OdRxClass* own, const OdRxClass* asked);

// Registration scheme of a class with run-time typing. In the class body:
//   ODRX_DECLARE_MEMBERS(ClassName);
// In one source file:
//   ODRX_DEFINE_MEMBERS(ClassName, ParentClass, OD_T("ClassName"), constructorOrNull,
//                       drawingVersion, maintenanceVersion, proxyFlags, dxfName, appName, customFlags)
// or the short form ODRX_DEFINE_RTTI(ClassName, ParentClass, OD_T("ClassName")).
// clang-format off
#define ODRX_DECLARE_MEMBERS(ClassName)                                   \
 public:                                                                  \
  static OdRxClass* g_classDesc;                                          \
  static OdRxClass* desc();                                               \
  OdRxClass* classDescriptor() const override;                            \
  OdRxObject* queryInterface(const OdRxClass* asked) const override;      \
  static void rxInit();                                                   \
  static void rxUninit()
// clang-format on

// Throws OdError 312 / 254 for double registration / retirement.
void rxInitCheck(OdRxClass* current);
void rxUninitCheck(OdRxClass* current);

// Every class registers and looks its parent up at start-up, from hundreds of sources: in
// sections of their own the linker puts these small functions side by side (the start-up and hot
// text), so that starting the engine reads a few pages of code rather than one for each class.
#define ODRX_STARTUP_TEXT(ClassName) __attribute__((section(".text.startup.odrx." #ClassName)))
#define ODRX_LOOKUP_TEXT(ClassName) __attribute__((section(".text.hot.odrx." #ClassName)))

// Linkage is empty, or inline for classes whose registration lives in their header.
// clang-format off
#define ODRX_DEFINE_MEMBERS_LINKAGE(Linkage, ClassName, ParentClass, NameText, Constructor, DwgVer,    \
                                 MaintVer, ProxyFlags, DxfName, AppName, CustomFlags)           \
  Linkage OdRxClass* ClassName::g_classDesc = nullptr;                                             \
  [[maybe_unused]] Linkage ODRX_LOOKUP_TEXT(ClassName) OdRxClass* ClassName::desc() { return g_classDesc; } \
  [[maybe_unused]] Linkage OdRxClass* ClassName::classDescriptor() const { return g_classDesc; }  \
  [[maybe_unused]] Linkage OdRxObject* ClassName::queryInterface(const OdRxClass* asked) const {  \
    if (OdRxObject* found = rxQueryOwnOrExtension(this, g_classDesc, asked)) return found;      \
    return ParentClass::queryInterface(asked);                                                  \
  }                                                                                             \
  Linkage ODRX_STARTUP_TEXT(ClassName) void ClassName::rxInit() {                                  \
    rxInitCheck(g_classDesc);                                                                   \
    g_classDesc = createClassDescriptor(NameText, ParentClass::desc(), Constructor, DwgVer,     \
                                        MaintVer, ProxyFlags, DxfName, AppName, CustomFlags);   \
  }                                                                                             \
  Linkage void ClassName::rxUninit() {                                                             \
    rxUninitCheck(g_classDesc);                                                                 \
    retireClassDescriptor(g_classDesc);                                                         \
    g_classDesc = nullptr;                                                                      \
  }
// clang-format on

// clang-format off
#define ODRX_DEFINE_MEMBERS(ClassName, ParentClass, NameText, Constructor, DwgVer, MaintVer,    \
                            ProxyFlags, DxfName, AppName, CustomFlags)                         \
  ODRX_DEFINE_MEMBERS_LINKAGE(, ClassName, ParentClass, NameText, Constructor, DwgVer, MaintVer,   \
                           ProxyFlags, DxfName, AppName, CustomFlags)
// clang-format on

#define ODRX_DEFINE_RTTI(ClassName, ParentClass, NameText) \
  ODRX_DEFINE_MEMBERS(ClassName, ParentClass, NameText, nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

// The same, defined in the class's header (interfaces without a source file of their own).
#define ODRX_DEFINE_RTTI_INLINE(ClassName, ParentClass, NameText) \
  ODRX_DEFINE_MEMBERS_LINKAGE(inline, ClassName, ParentClass, NameText, nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0)

class OdRxClass : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxClass);

  // Virtual operations in their fixed order; callers rely on the slots.
  virtual OdRxObjectPtr addExtension(const OdRxClass* protocolClass, OdRxObject* extension) = 0;
  virtual OdRxObjectPtr extensionFor(const OdRxClass* protocolClass) const = 0;
  virtual OdRxObjectPtr removeExtension(const OdRxClass* protocolClass) = 0;
  virtual OdRxObjectPtr createInstance() const = 0;
  virtual OdString applicationName() const = 0;
  virtual OdString dxfName() const = 0;
  virtual OdString className() const = 0;
  virtual int classVersion(int* maintenanceVersion = nullptr) const = 0;
  virtual OdUInt32 proxyFlags() const = 0;
  virtual bool isDerivedFromClass(const OdRxClass* other) const = 0;
  virtual OdRxClass* parentClass() const = 0;
  virtual OdRxModule* owningModule() const = 0;
  virtual OdPseudoConstructorType constructorFunction() const = 0;
  virtual void setConstructorFunction(OdPseudoConstructorType constructor) = 0;
  virtual OdUInt32 customFlags() const = 0;

  // True while protocol extensions are attached: interface queries look them up only then.
  bool hasExtensions() const noexcept { return m_extensionCount != 0; }
  // The class name as the text it was registered with, for name tests that make no string; null
  // for descriptors that keep none (className answers for those).
  const OdChar* classNameText() const noexcept { return m_nameText; }
  // The DXF name the same way; null for descriptors that keep none (dxfName answers for those).
  const OdChar* dxfNameText() const noexcept { return m_dxfNameText; }

 protected:
  OdUInt32 m_extensionCount = 0;
  const OdChar* m_nameText = nullptr;
  const OdChar* m_dxfNameText = nullptr;
};

// The protocol-extension half of rxQueryOwnOrExtension.
OdRxObject* rxQueryExtension(const OdRxClass* own, const OdRxClass* asked);

// Every query of every object passes here once per class level: kept inline and cheap.
inline OdRxObject* rxQueryOwnOrExtension(const OdRxObject* self, const OdRxClass* own, const OdRxClass* asked) {
  if (!asked || !own) return nullptr;
  if (asked == own) {
    OdRxObject* object = const_cast<OdRxObject*>(self);
    object->addReference();
    return object;
  }
  return own->hasExtensions() ? rxQueryExtension(own, asked) : nullptr;
}

using OdRxClassPtr = OdSmartPtr<OdRxClass>;

// The static descriptor of OdRxObject itself; valid before anything else runs.
OdRxClass* rxObjectClassDescriptor();

// Makes a descriptor; from start-up on it is also entered in the class dictionary.
// The name texts are kept by pointer: pass string literals.
OdRxClass* createClassDescriptor(const OdChar* className, OdRxClass* parent, OdPseudoConstructorType constructor,
                                 int drawingVersion, int maintenanceVersion, OdUInt32 proxyFlags, const OdChar* dxfName,
                                 const OdChar* applicationName, OdUInt32 customFlags);
// Undoes createClassDescriptor and releases the descriptor (null does nothing).
void retireClassDescriptor(OdRxClass* descriptor);
// The class of the class dictionary that gives the DXF name (compared as it is), the first in the
// dictionary's key order where several do, or null. It is found through an index of the names made
// on first need and made again only after the dictionary changed (a module registered or retired
// classes); the dictionary keeps the class alive.
OdRxClass* rxClassOfDxfName(const OdString& dxfName);
// A stamp of the class dictionary's entries as they stand, 0 while there is none: a class found in
// it by name stays the answer while the stamp stays.
OdUInt64 rxClassDictionaryStamp();
