// Class descriptors: the root descriptor, the shared registration routines, extensions.

#include "runtime/rx/OdRxClass.h"
#include "platform/ProgramMemory.h"

#include <mutex>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDictionaryImpl.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

namespace {

// Set by start-up once the class dictionary exists; no reference held.
OdRxDictionary* g_classDictionaryPointer = nullptr;

// The descriptor of OdRxObject itself.
class RxClass : public OdRxClassProtocolExtImpl {
 public:
  OdString className() const override { return OdString(OD_T("OdRxObject")); }
  OdRxClass* parentClass() const override { return nullptr; }
  OdRxModule* owningModule() const override { return nullptr; }
  OdPseudoConstructorType constructorFunction() const override { return nullptr; }
  void setConstructorFunction(OdPseudoConstructorType) override { throw OdError(eNotApplicable); }
  OdUInt32 customFlags() const override { return 0; }
};

OdString textOrEmpty(const OdChar* text) { return text ? OdString(text) : OdString(); }

}  // namespace

OdRxObjectPtr nullConstructor() { return OdRxObjectPtr(); }

OdRxClass* rxObjectClassDescriptor() {
  static OdStaticRxObject<RxClass> root;
  return &root;
}

void rxSetClassDictionaryPointer(OdRxDictionary* dictionary) { g_classDictionaryPointer = dictionary; }
OdRxDictionary* rxClassDictionaryPointer() { return g_classDictionaryPointer; }

OdRxObject* rxQueryExtension(const OdRxClass* own, const OdRxClass* asked) {
  // Only the descriptors made here count extensions (hasExtensions), so `own` is one of them: its
  // list is walked in place, a missing protocol costing no call and no reference.
  for (const OdRxExtensionNode* node = static_cast<const OdRxClassProtocolExtImpl*>(own)->extensionList(); node;
       node = node->next) {
    if (node->protocolClass == asked) {
      node->extension->addReference();
      return node->extension;
    }
  }
  return nullptr;
}

void rxInitCheck(OdRxClass* current) {
  if (current) throw OdError(eExtendedError);
}

void rxUninitCheck(OdRxClass* current) {
  if (!current) throw OdError(eNotInitializedYet);
}

ODRX_DEFINE_RTTI(OdRxClass, OdRxObject, OD_T("OdRxClass"))

// ---- extension list layer

OdRxClassProtocolExtImpl::~OdRxClassProtocolExtImpl() {
  while (OdRxExtensionNode* node = m_extensions) {
    m_extensions = node->next;
    node->extension->releaseReference();
    node->protocolClass->releaseReference();
    delete node;
  }
}

OdRxObjectPtr OdRxClassProtocolExtImpl::addExtension(const OdRxClass* protocolClass, OdRxObject* extension) {
  if (!extension) return removeExtension(protocolClass);
  for (OdRxExtensionNode* node = m_extensions; node; node = node->next) {
    if (node->protocolClass == protocolClass) {
      OdRxObjectPtr previous(node->extension, kOdAdopt);  // the node's reference passes out
      extension->addReference();
      node->extension = extension;
      return previous;
    }
  }
  if (!protocolClass) throw OdError(eInvalidInput);
  OdRxClass* protocol = const_cast<OdRxClass*>(protocolClass);
  auto* node = new OdRxExtensionNode{protocol, extension, m_extensions};
  protocol->addReference();
  extension->addReference();
  m_extensions = node;
  ++m_extensionCount;
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClassProtocolExtImpl::extensionFor(const OdRxClass* protocolClass) const {
  for (OdRxExtensionNode* node = m_extensions; node; node = node->next)
    if (node->protocolClass == protocolClass) return OdRxObjectPtr(node->extension);
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClassProtocolExtImpl::removeExtension(const OdRxClass* protocolClass) {
  for (OdRxExtensionNode** link = &m_extensions; *link; link = &(*link)->next) {
    OdRxExtensionNode* node = *link;
    if (node->protocolClass != protocolClass) continue;
    *link = node->next;
    --m_extensionCount;
    OdRxObjectPtr removed(node->extension, kOdAdopt);
    node->protocolClass->releaseReference();
    delete node;
    return removed;
  }
  return OdRxObjectPtr();
}

OdRxObjectPtr OdRxClassProtocolExtImpl::createInstance() const { return OdRxObjectPtr(); }
OdString OdRxClassProtocolExtImpl::applicationName() const { return OdString(); }
OdString OdRxClassProtocolExtImpl::dxfName() const { return OdString(); }
int OdRxClassProtocolExtImpl::classVersion(int* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = 0;
  return 0;
}
OdUInt32 OdRxClassProtocolExtImpl::proxyFlags() const { return 0; }

bool OdRxClassProtocolExtImpl::isDerivedFromClass(const OdRxClass* other) const {
  for (const OdRxClass* c = this; c; c = c->parentClass())
    if (c == other) return true;
  return false;
}

// ---- parent, module and overrules

OdRxBaseClassImpl::~OdRxBaseClassImpl() { clearOverrules(); }

void OdRxBaseClassImpl::clearOverrules() {
  for (OdRxOverruleNode*& head : m_overrules) {
    while (OdRxOverruleNode* node = head) {
      head = node->next;
      delete node;
    }
  }
}

OdRxBaseClassImpl* rxClassWithOverrules(OdRxClass* descriptor) {
  // An internal layer of our own descriptors, not an engine conversion.
  return dynamic_cast<OdRxBaseClassImpl*>(descriptor);
}

// ---- constructor function

OdRxObjectPtr OdRxClassConsImpl::createInstance() const {
  if (!m_constructor) throw OdError(eNotApplicable);
  return m_constructor();
}

void OdRxClassConsImpl::setConstructorFunction(OdPseudoConstructorType constructor) {
  m_constructor = constructor ? constructor : nullConstructor;
}

// ---- names, versions, flags

OdString OdRxNamedClassImpl::applicationName() const { return textOrEmpty(m_appName); }
OdString OdRxNamedClassImpl::dxfName() const { return textOrEmpty(m_dxfNameText); }
OdString OdRxNamedClassImpl::className() const { return textOrEmpty(m_className); }
int OdRxNamedClassImpl::classVersion(int* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = m_maintenanceVersion;
  return m_drawingVersion;
}

// ---- registration

OdRxClass* createClassDescriptor(const OdChar* className, OdRxClass* parent, OdPseudoConstructorType constructor,
                                 int drawingVersion, int maintenanceVersion, OdUInt32 proxyFlags, const OdChar* dxfName,
                                 const OdChar* applicationName, OdUInt32 customFlags) {
  OdSmartPtr<OdDxfClassImpl> made = OdRxObjectImpl<OdDxfClassImpl>::createObject();
  OdDxfClassImpl* d = made.heldObject();
  d->m_constructor = constructor;
  d->m_className = className;
  d->m_nameText = className ? className : OD_T("");
  d->m_parent = parent;
  d->m_drawingVersion = static_cast<OdUInt16>(drawingVersion);
  d->m_maintenanceVersion = static_cast<OdUInt16>(maintenanceVersion);
  d->m_proxyFlags = proxyFlags;
  d->m_dxfNameText = dxfName ? dxfName : OD_T("");
  d->m_appName = applicationName;
  d->m_customFlags = customFlags;
  d->m_module = currentInitializingModule();
  if (d->m_module && parent) {
    // Classes of one module that derive from another module's classes keep that module loaded.
    OdRxModule* parentModule = parent->owningModule();
    if (parentModule && parentModule != d->m_module) parentModule->addReference();
    parent->addReference();
  }
  if (g_classDictionaryPointer) g_classDictionaryPointer->storeByKey(textOrEmpty(className), d);
  return made.surrender();
}

void retireClassDescriptor(OdRxClass* descriptor) {
  if (!descriptor) return;
  if (g_classDictionaryPointer) {
    // Only our own entry: a later class of the same name may have replaced it.
    OdString name = descriptor->className();
    OdRxObjectPtr current = g_classDictionaryPointer->itemByKey(name);
    if (current.heldObject() == static_cast<OdRxObject*>(descriptor)) g_classDictionaryPointer->removeByKey(name);
  }
  OdRxModule* module = descriptor->owningModule();
  OdRxClass* parent = descriptor->parentClass();
  if (module && parent) {
    OdRxModule* parentModule = parent->owningModule();
    if (parentModule && parentModule != module) parentModule->releaseReference();
    parent->releaseReference();
  }
  descriptor->releaseReference();
}

namespace {

// The DXF names of the class dictionary's classes, for rxClassOfDxfName: the names' units in one
// buffer and an open table of their hashes, made under the dictionary's lock at one stamp of its
// entries.
class DxfNameIndex {
 public:
  OdRxClass* find(const OdString& dxfName) {
    const OdChar* units = dxfName.c_str();
    const std::size_t length = static_cast<std::size_t>(dxfName.getLength());
    if (length == 0) return nullptr;
    const std::lock_guard<std::mutex> hold(m_mutex);
    const OdRxDictionaryImpl* dictionary = static_cast<const OdRxDictionaryImpl*>(g_classDictionaryPointer);
    if (!dictionary) return nullptr;
    if (dictionary->changeStamp() != m_changeStamp) make(dictionary);
    if (m_slots.empty()) return nullptr;
    const std::size_t hash = hashOf(units, length);
    for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
      const Slot& slot = m_slots[i];
      if (!slot.cls) return nullptr;
      if (slot.hash == hash && slot.length == length &&
          std::char_traits<OdChar>::compare(m_units.data() + slot.offset, units, length) == 0)
        return slot.cls;
    }
  }

 private:
  struct Slot {
    std::size_t hash = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
    OdRxClass* cls = nullptr;
  };

  static std::size_t hashOf(const OdChar* units, std::size_t length) {
    // FNV-1a over the code units.
    std::size_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<std::size_t>(units[i])) * 1099511628211ull;
    return hash;
  }

  void make(const OdRxDictionaryImpl* dictionary) {
    // The index serves every drawing after the one that made it.
    const ProgramMemory program;
    m_units.clear();
    m_slots.clear();
    dictionary->enterLock();
    try {
      m_changeStamp = dictionary->changeStamp();
      dictionary->ensureSorted();
      const OdUInt32 count = dictionary->sortedCount();
      std::size_t size = 16;
      while (size < 2 * static_cast<std::size_t>(count)) size *= 2;
      m_slots.resize(size);
      m_mask = size - 1;
      m_units.reserve(16 * static_cast<std::size_t>(count));
      for (OdUInt32 position = 0; position < count; ++position) {
        const OdRxObject* entry = dictionary->itemAt(dictionary->sortedItemIndex(position)).value.get();
        // The class dictionary holds class descriptors only.
        OdRxClass* cls = const_cast<OdRxClass*>(static_cast<const OdRxClass*>(entry));
        if (!cls) continue;
        if (const OdChar* text = cls->dxfNameText()) {
          add(cls, text, std::char_traits<OdChar>::length(text));
        } else {
          const OdString name = cls->dxfName();
          add(cls, name.c_str(), static_cast<std::size_t>(name.getLength()));
        }
      }
    } catch (...) {
      dictionary->leaveLock();
      m_changeStamp = 0;
      m_slots.clear();
      throw;
    }
    dictionary->leaveLock();
  }

  // The first class in key order keeps its name.
  void add(OdRxClass* cls, const OdChar* units, std::size_t length) {
    if (length == 0) return;
    const std::size_t hash = hashOf(units, length);
    std::size_t i = hash & m_mask;
    for (; m_slots[i].cls; i = (i + 1) & m_mask)
      if (m_slots[i].hash == hash && m_slots[i].length == length &&
          std::char_traits<OdChar>::compare(m_units.data() + m_slots[i].offset, units, length) == 0)
        return;
    m_slots[i] = Slot{hash, m_units.size(), length, cls};
    m_units.insert(m_units.end(), units, units + length);
  }

  std::mutex m_mutex;
  OdUInt64 m_changeStamp = 0;
  std::vector<OdChar> m_units;
  std::vector<Slot> m_slots;
  std::size_t m_mask = 0;
};

}  // namespace

OdUInt64 rxClassDictionaryStamp() {
  const OdRxDictionaryImpl* dictionary = static_cast<const OdRxDictionaryImpl*>(g_classDictionaryPointer);
  return dictionary ? dictionary->changeStamp() : 0;
}

OdRxClass* rxClassOfDxfName(const OdString& dxfName) {
  static DxfNameIndex index;
  return index.find(dxfName);
}
