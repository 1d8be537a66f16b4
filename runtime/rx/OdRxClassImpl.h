#pragma once
// The layers of the concrete class descriptor made by createClassDescriptor.

#include "runtime/rx/OdRxClass.h"

// One protocol extension: both objects carry one reference held by the node.
struct OdRxExtensionNode {
  OdRxClass* protocolClass;
  OdRxObject* extension;
  OdRxExtensionNode* next;
};

// One overrule of a class; the node holds no reference.
struct OdRxOverruleNode {
  OdRxObject* overrule;
  OdRxOverruleNode* next;
};

constexpr int kRxOverruleListCount = 10;

// Extension list; the defaults of the remaining queries.
class OdRxClassProtocolExtImpl : public OdRxClass {
 public:
  OdRxClassProtocolExtImpl() = default;
  OdRxClassProtocolExtImpl(const OdRxClassProtocolExtImpl&) = delete;
  OdRxClassProtocolExtImpl& operator=(const OdRxClassProtocolExtImpl&) = delete;

  OdRxObjectPtr addExtension(const OdRxClass* protocolClass, OdRxObject* extension) override;
  OdRxObjectPtr extensionFor(const OdRxClass* protocolClass) const override;
  OdRxObjectPtr removeExtension(const OdRxClass* protocolClass) override;
  OdRxObjectPtr createInstance() const override;
  OdString applicationName() const override;
  OdString dxfName() const override;
  int classVersion(int* maintenanceVersion = nullptr) const override;
  OdUInt32 proxyFlags() const override;
  bool isDerivedFromClass(const OdRxClass* other) const override;

  const OdRxExtensionNode* extensionList() const { return m_extensions; }

 protected:
  ~OdRxClassProtocolExtImpl() override;
  OdRxExtensionNode* m_extensions = nullptr;
};

// Parent, owning module and the overrule lists.
class OdRxBaseClassImpl : public OdRxClassProtocolExtImpl {
 public:
  OdRxClass* parentClass() const override { return m_parent; }
  OdRxModule* owningModule() const override { return m_module; }

  OdRxOverruleNode*& overruleList(int list) { return m_overrules[list]; }
  // Frees every node of the ten lists.
  void clearOverrules();

 protected:
  ~OdRxBaseClassImpl() override;
  friend OdRxClass* createClassDescriptor(const OdChar*, OdRxClass*, OdPseudoConstructorType, int, int, OdUInt32,
                                          const OdChar*, const OdChar*, OdUInt32);
  friend void retireClassDescriptor(OdRxClass*);

  OdRxModule* m_module = nullptr;
  OdRxClass* m_parent = nullptr;
  OdRxOverruleNode* m_overrules[kRxOverruleListCount] = {};
};

// Constructor function.
class OdRxClassConsImpl : public OdRxBaseClassImpl {
 public:
  OdRxObjectPtr createInstance() const override;
  OdPseudoConstructorType constructorFunction() const override { return m_constructor; }
  void setConstructorFunction(OdPseudoConstructorType constructor) override;

 protected:
  OdPseudoConstructorType m_constructor = nullConstructor;
};

// Names, versions and flags. The texts are kept by pointer, not copied.
class OdRxNamedClassImpl : public OdRxClassConsImpl {
 public:
  OdString applicationName() const override;
  OdString dxfName() const override;
  OdString className() const override;
  int classVersion(int* maintenanceVersion = nullptr) const override;
  OdUInt32 proxyFlags() const override { return m_proxyFlags; }
  OdUInt32 customFlags() const override { return m_customFlags; }

 protected:
  friend OdRxClass* createClassDescriptor(const OdChar*, OdRxClass*, OdPseudoConstructorType, int, int, OdUInt32,
                                          const OdChar*, const OdChar*, OdUInt32);
  const OdChar* m_className = nullptr;
  const OdChar* m_appName = nullptr;
  OdUInt32 m_proxyFlags = 0;
  OdUInt32 m_customFlags = 0;
  OdUInt16 m_maintenanceVersion = 0;
  OdUInt16 m_drawingVersion = 0;
};

// The concrete descriptor (made as a heap object).
class OdDxfClassImpl : public OdRxNamedClassImpl {};

// The overrule lists of a descriptor made by createClassDescriptor, or null for other kinds.
OdRxBaseClassImpl* rxClassWithOverrules(OdRxClass* descriptor);

// The class dictionary that new descriptors are entered in (start-up sets it; no reference).
void rxSetClassDictionaryPointer(OdRxDictionary* dictionary);
OdRxDictionary* rxClassDictionaryPointer();
