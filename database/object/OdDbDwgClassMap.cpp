#include "database/object/OdDbDwgClassMap.h"

#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

namespace {
OdDbDwgClassMap* g_currentMap = nullptr;

constexpr OdUInt16 kProxyObjectType = 499;
constexpr OdUInt16 kProxyEntityType = 498;
}  // namespace

OdDbDwgClassMap::Entry::Entry() = default;

// The base layers release the protocol extensions and the overrule lists.
OdDbDwgClassMap::Entry::~Entry() = default;

OdRxModule* OdDbDwgClassMap::Entry::owningModule() const { return m_map ? m_map->module() : nullptr; }

void OdDbDwgClassMap::Entry::fill(OdRxModule* module, OdRxClass* parent, OdPseudoConstructorType constructor,
                                  const OdChar* className, const OdChar* dxfName, const OdChar* applicationName,
                                  OdUInt16 drawingVersion, OdUInt16 maintenanceVersion, OdUInt32 proxyFlags,
                                  OdUInt32 customFlags) {
  m_module = module;
  m_parent = parent;
  setConstructorFunction(constructor);
  m_className = className;
  // Name tests then compare the text in place, as for descriptors made by registration.
  m_nameText = className ? className : OD_T("");
  m_dxfNameText = dxfName ? dxfName : OD_T("");
  m_appName = applicationName;
  m_drawingVersion = drawingVersion;
  m_maintenanceVersion = maintenanceVersion;
  m_proxyFlags = proxyFlags;
  m_customFlags = customFlags;
}

OdDbDwgClassMap::OdDbDwgClassMap(OdRxModule* module) : m_module(module), m_previous(g_currentMap) {
  for (Entry& entry : m_entries) entry.m_map = this;
  g_currentMap = this;
}

OdDbDwgClassMap::~OdDbDwgClassMap() {
  if (g_currentMap == this) g_currentMap = m_previous;
}

OdDbDwgClassMap* OdDbDwgClassMap::current() { return g_currentMap; }

namespace {
// The index of the entry, or -1 when the descriptor is none of them.
int indexOf(const OdDbDwgClassMap& map, const OdRxClass* descriptor) {
  if (!descriptor) return -1;
  for (OdUInt16 type = 0; type < OdDbDwgClassMap::kEntryCount; ++type)
    if (static_cast<const OdRxClass*>(&map.entryForType(type)) == descriptor) return type;
  return -1;
}
}  // namespace

bool OdDbDwgClassMap::holdsEntry(const OdRxClass* descriptor) const { return indexOf(*this, descriptor) >= 0; }

OdUInt16 OdDbDwgClassMap::typeOfEntry(const OdRxClass* descriptor) const {
  if (!descriptor) return 0;
  const int index = indexOf(*this, descriptor);
  if (index >= 0) return static_cast<OdUInt16>(index);
  const OdString name = descriptor->className();
  if (name == OD_T("AcDbProxyObject")) return kProxyObjectType;
  if (name == OD_T("AcDbProxyEntity")) return kProxyEntityType;
  return 0;
}

OdDbDwgClassMap::Entry& OdDbDwgClassMap::entryForType(OdUInt16 type) {
  if (type >= kEntryCount) throw OdError(eInvalidInput);
  return m_entries[type];
}

const OdDbDwgClassMap::Entry& OdDbDwgClassMap::entryForType(OdUInt16 type) const {
  if (type >= kEntryCount) throw OdError(eInvalidInput);
  return m_entries[type];
}
