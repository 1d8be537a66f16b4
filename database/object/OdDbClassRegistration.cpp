#include "database/object/OdDbClassRegistration.h"

#include <array>
#include <string_view>
#include <vector>

#include "database/object/OdDbClassTable.h"
#include "database/object/OdDbDwgClassMap.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/nongraphical/OdDbGroup.h"
#include "database/core/OdDbLongTransaction.h"
#include "database/nongraphical/OdDbVbaProject.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbFontTable.h"
#include "database/tables/OdDbFontTableRecord.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbUCSTable.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"

// The database's own classes of the table; the libraries above wire theirs in the same way. A
// class joins with its header above and one entry here; registration uses the descriptor pointer
// and the constructor function that ODDB_DECLARE_MEMBERS gives it. The other rows stay data until
// their class is built.
// clang-format off
#define ODDB_DATABASE_CLASSES(WIRE) \
  WIRE(OdDbBlockTable)           \
  WIRE(OdDbBlockTableRecord)     \
  WIRE(OdDbDictionary)           \
  WIRE(OdDbLayerTable)           \
  WIRE(OdDbTextStyleTable)       \
  WIRE(OdDbTextStyleTableRecord) \
  WIRE(OdDbLinetypeTable)        \
  WIRE(OdDbLinetypeTableRecord)  \
  WIRE(OdDbLayerTableRecord)     \
  WIRE(OdDbPlaceHolder)          \
  WIRE(OdDbMlineStyle)           \
  WIRE(OdDbXrecord)              \
  WIRE(OdDbGroup)                \
  WIRE(OdDbLongTransaction)      \
  WIRE(OdDbFontTable)            \
  WIRE(OdDbFontTableRecord)      \
  WIRE(OdDbViewTable)            \
  WIRE(OdDbViewTableRecord)      \
  WIRE(OdDbUCSTable)             \
  WIRE(OdDbUCSTableRecord)       \
  WIRE(OdDbRegAppTable)          \
  WIRE(OdDbRegAppTableRecord)    \
  WIRE(OdDbDimStyleTable)        \
  WIRE(OdDbDimStyleTableRecord)  \
  WIRE(OdDbVXTable)              \
  WIRE(OdDbVXTableRecord)        \
  WIRE(OdDbViewportTable)        \
  WIRE(OdDbViewportTableRecord)  \
  WIRE(OdDbVbaProject)           \
  WIRE(OdDbBlockBegin)           \
  WIRE(OdDbBlockEnd)
// clang-format on

namespace {

const OdChar* const kAppName = OD_T("ObjectDBX Classes");

struct Row {
  OdUInt16 type;
  const OdChar* className;
  const OdChar* dxfName;
  const OdChar* parentName;
  OdUInt16 drawingVersion;
  OdUInt16 maintenanceVersion;
  OdUInt32 proxyFlags;
  OdUInt32 customFlags;
};

constexpr Row kRows[] = {
#define ODDB_ROW(TYPE, CLASS, NAME, DXF, PARENT, DV, MV, PF, CF) \
  {TYPE, OD_T(NAME), OD_T(DXF), OD_T(PARENT), DV, MV, PF, CF},
    ODDB_BUILTIN_CLASSES(ODDB_ROW)
#undef ODDB_ROW
};

constexpr OdDbBuiltinClass kDatabaseClasses[] = {
#define ODDB_WIRE(CLASS) ODDB_BUILTIN_CLASS(CLASS),
    ODDB_DATABASE_CLASSES(ODDB_WIRE)
#undef ODDB_WIRE
};

// Every built class of the libraries registered so far, at its row's type.
OdDbBuiltinClass g_wired[OdDbDwgClassMap::kEntryCount] = {};

OdDbDwgClassMap& requireMap() {
  OdDbDwgClassMap* map = OdDbDwgClassMap::current();
  if (!map) throw OdError(eNotInitializedYet);
  return *map;
}

constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// For each row, the row of its parent when the parent is an earlier row of the table (of a lower
// type), else -1: found once here rather than by name at every registration.
constexpr std::array<int, kRowCount> kParentRows = [] {
  std::array<int, kRowCount> parents{};
  for (std::size_t i = 0; i < kRowCount; ++i) {
    parents[i] = -1;
    const std::u16string_view parent(kRows[i].parentName);
    for (std::size_t j = 0; j < kRowCount && kRows[j].type < kRows[i].type; ++j) {
      if (parent == kRows[j].className) {
        parents[i] = static_cast<int>(j);
        break;
      }
    }
  }
  return parents;
}();

// The parents one registration looks up by name (those outside the table). The classes it
// registers are all rows of the table, so none of them changes what a name outside it finds.
class ParentsByName {
 public:
  OdRxClass* find(const OdChar* name) {
    const std::u16string_view key(name);
    for (const Found& f : m_found)
      if (f.name == key) return f.descriptor;
    OdRxClass* descriptor = nullptr;
    if (OdRxDictionary* classes = rxClassDictionaryPointer())
      descriptor = OdSmartPtr<OdRxClass>::cast(classes->itemByKey(OdString(name))).heldObject();
    m_found.push_back(Found{key, descriptor});
    return descriptor;
  }

 private:
  struct Found {
    std::u16string_view name;
    OdRxClass* descriptor;
  };
  std::vector<Found> m_found;
};

// The parent's descriptor at this moment: for a parent in the table its class's descriptor
// pointer (each parent row precedes its children), otherwise the base registered earlier under
// that name. Null when the parent is not registered. No reference is kept.
OdRxClass* parentDescriptor(std::size_t row, ParentsByName& byName) {
  if (const int parent = kParentRows[row]; parent >= 0) {
    OdRxClass** slot = g_wired[kRows[parent].type].descriptor;
    return slot ? *slot : nullptr;
  }
  return byName.find(kRows[row].parentName);
}

// The classes of the list that have the row's type; null when none.
const OdDbBuiltinClass* wiringOf(const Row& row, const OdDbBuiltinClass* classes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (classes[i].type == row.type) return &classes[i];
  return nullptr;
}

}  // namespace

void registerBuiltinClasses(const OdDbBuiltinClass* classes, std::size_t count) {
  OdDbDwgClassMap& map = requireMap();
  ParentsByName parents;
  OdSmartPtr<OdRxDictionary> dictionary;  // found at the first class of the list
  for (std::size_t n = 0; n < kRowCount; ++n) {
    const Row& row = kRows[n];
    const OdDbBuiltinClass* wired = wiringOf(row, classes, count);
    if (!wired) continue;
    g_wired[row.type] = *wired;
    OdDbDwgClassMap::Entry& entry = map.entryForType(row.type);
    *wired->descriptor = &entry;
    entry.fill(map.module(), parentDescriptor(n, parents), wired->constructor, row.className, row.dxfName, kAppName,
               row.drawingVersion, row.maintenanceVersion, row.proxyFlags, row.customFlags);
    if (!dictionary) {
      dictionary = classDictionary();
      if (!dictionary) throw OdError(eNotInitializedYet);
    }
    // The object stored before under the name is released with the returned pointer.
    dictionary->storeByKey(entry.className(), &entry);
  }
}

void unregisterBuiltinClasses(const OdDbBuiltinClass* classes, std::size_t count) {
  for (const Row& row : kRows) {
    const OdDbBuiltinClass* wired = wiringOf(row, classes, count);
    if (!wired) continue;
    g_wired[row.type] = OdDbBuiltinClass{};
    if (!*wired->descriptor) continue;
    OdRxClass* descriptor = *wired->descriptor;
    // The pointer is cleared even when the run time is gone: the entries die with their map.
    *wired->descriptor = nullptr;
    OdRxDictionary* dictionary = rxClassDictionaryPointer();
    if (!dictionary) continue;
    // Only our own entry: a class registered later under the same name keeps its place.
    const OdString name = descriptor->className();
    if (dictionary->itemByKey(name).heldObject() == static_cast<OdRxObject*>(descriptor)) dictionary->removeByKey(name);
  }
}

OdRxClass* builtinClassOfType(OdUInt16 type) {
  if (type >= OdDbDwgClassMap::kEntryCount) return nullptr;
  OdRxClass** slot = g_wired[type].descriptor;
  return slot ? *slot : nullptr;
}

bool isOfBuiltinClass(const OdRxObject* object, OdUInt16 type) {
  OdRxClass* descriptor = builtinClassOfType(type);
  return object && descriptor && object->supportsInterface(descriptor);
}

void registerDatabaseClasses() { registerBuiltinClasses(kDatabaseClasses); }
void unregisterDatabaseClasses() { unregisterBuiltinClasses(kDatabaseClasses); }
