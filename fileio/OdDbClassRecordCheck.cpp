#include "fileio/OdDbClassRecordCheck.h"

#include <algorithm>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/entity/OdDbEntity.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdDbRepairKind kIgnoredClassRecord{"1 class record that redefines a built-in record is ignored: ",
                                         " class records that redefine built-in records are ignored, the first "};

}  // namespace

bool odDbClassRecordDisagrees(const OdRxClass* builtIn, const OdString& className) {
  if (!builtIn || builtIn->className() == className) return false;
  // The DXF loader's stand-ins (polyline, vertex, insert, dimension) become one of several
  // entity classes as they read.
  if (builtIn->className().substring(0, 6) == OdString(OD_T("OdDbDx"))) {
    OdSmartPtr<OdRxDictionary> classes = classDictionary();
    OdRxClassPtr named = classes.isNull() ? OdRxClassPtr() : OdRxClassPtr::cast(classes->itemByKey(className));
    return named.isNull() || !named->isDerivedFromClass(OdDbEntity::desc());
  }
  return true;
}

void odDbNoteIgnoredClassRecord(OdDbDatabase* database, const OdString& dxfName, const OdString& className) {
  odDbNoteRepair(database, kIgnoredClassRecord,
                 OdDbRepair{OD_T("CLASS \"") + dxfName + OD_T("\""), OdString(),
                            OD_T("as ") + (className.isEmpty() ? OdString(OD_T("no class")) : className)});
}

OdRxClass* odDbBuiltInClassOfDxfName(const OdString& dxfName) { return OdDbBuiltInClasses().ofDxfName(dxfName); }

namespace {

std::size_t hashOfText(const OdString& text) {
  // FNV-1a over the code units.
  std::size_t hash = 14695981039346656037ull;
  const OdChar* units = text.c_str();
  const int length = text.getLength();
  for (int i = 0; i < length; ++i) hash = (hash ^ static_cast<std::size_t>(units[i])) * 1099511628211ull;
  return hash;
}

}  // namespace

OdRxClass* OdDbBuiltInClasses::ofDxfName(const OdString& dxfName) {
  if (dxfName.isEmpty()) return nullptr;
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  if (!m_made || classes->entryCount() != m_entryCount) {
    m_classes.clear();
    m_byHash.clear();
    m_entryCount = classes->entryCount();
    m_made = true;
    m_classes.reserve(m_entryCount);
    for (OdRxDictionaryIteratorPtr it = classes->createIterator(); !it->isDone(); it->advance()) {
      OdRxClassPtr cls = OdRxClassPtr::cast(it->currentObject());
      if (cls.isNull()) continue;
      OdString name = cls->dxfName();
      if (!name.isEmpty()) m_classes.emplace_back(std::move(name), cls.heldObject());
    }
    m_byHash.reserve(m_classes.size());
    for (std::size_t i = 0; i < m_classes.size(); ++i) m_byHash.emplace_back(hashOfText(m_classes[i].first), i);
    // Among classes of one name the first in the dictionary's order answers.
    std::sort(m_byHash.begin(), m_byHash.end());
  }
  const std::size_t hash = hashOfText(dxfName);
  for (auto it = std::lower_bound(m_byHash.begin(), m_byHash.end(), std::make_pair(hash, std::size_t(0)));
       it != m_byHash.end() && it->first == hash; ++it)
    if (m_classes[it->second].first == dxfName) return m_classes[it->second].second;
  return nullptr;
}
