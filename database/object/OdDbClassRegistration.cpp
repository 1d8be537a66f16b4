#include "database/object/OdDbClassRegistration.h"

#include <array>
#include <string_view>

#include "database/object/OdDbClassTable.h"
#include "database/object/OdDbDwgClassMap.h"
#include "runtime/OdError.h"
#include "runtime/OdRxDictionary.h"
#include "runtime/OdString.h"
#include "runtime/RxInit.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/objects/OdDbDictionary.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/objects/OdDbMlineStyle.h"
#include "database/objects/OdDbXrecord.h"
#include "database/objects/OdDbGroup.h"
#include "database/core/OdDbLongTransaction.h"
#include "database/objects/OdDbVbaProject.h"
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
#include "entities/OdDbArc.h"
#include "entities/OdDbBlockBegin.h"
#include "entities/OdDbBlockEnd.h"
#include "entities/OdDbBlockReference.h"
#include "entities/OdDbCircle.h"
#include "entities/OdDbEllipse.h"
#include "entities/OdDbFace.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbMInsertBlock.h"
#include "entities/OdDbMline.h"
#include "entities/OdDbOle2Frame.h"
#include "entities/OdDbOleFrame.h"
#include "entities/OdDbPoint.h"
#include "entities/OdDbSequenceEnd.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"

// The classes of the table that are built. A class joins with its header above and one entry
// here; registration uses the descriptor pointer and the constructor function that
// ODDB_DECLARE_MEMBERS gives it. The other rows stay data until their class is built.
#define ODDB_BUILT_CLASSES(WIRE) \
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
  WIRE(OdDbVbaProject)          \
  WIRE(OdDbLine)                \
  WIRE(OdDbArc)                 \
  WIRE(OdDbCircle)              \
  WIRE(OdDbPoint)               \
  WIRE(OdDbFace)                \
  WIRE(OdDbEllipse)             \
  WIRE(OdDbBlockBegin)          \
  WIRE(OdDbBlockEnd)            \
  WIRE(OdDbSequenceEnd)         \
  WIRE(OdDbBlockReference)      \
  WIRE(OdDbMInsertBlock)        \
  WIRE(OdDbMline)               \
  WIRE(OdDbOleFrame)            \
  WIRE(OdDbOle2Frame)          \
  WIRE(OdDbViewport)           \
  WIRE(OdDbLayout)

namespace {

const OdChar* const kAppName = OD_T("ObjectDBX Classes");

enum BuiltinType : OdUInt16 {
#define ODDB_TYPE_OF(TYPE, CLASS, ...) kTypeOf##CLASS = TYPE,
  ODDB_BUILTIN_CLASSES(ODDB_TYPE_OF)
#undef ODDB_TYPE_OF
};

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

struct Wiring {
  OdRxClass** descriptor = nullptr;
  OdPseudoConstructorType constructor = nullptr;
};
using WiringTable = std::array<Wiring, OdDbDwgClassMap::kEntryCount>;

const WiringTable& wiring() {
  static const WiringTable table = [] {
    WiringTable t{};
#define ODDB_WIRE(CLASS) t[kTypeOf##CLASS] = Wiring{&CLASS::g_classDesc, &CLASS::newPairedObject};
    ODDB_BUILT_CLASSES(ODDB_WIRE)
#undef ODDB_WIRE
    return t;
  }();
  return table;
}

OdDbDwgClassMap& requireMap() {
  OdDbDwgClassMap* map = OdDbDwgClassMap::current();
  if (!map) throw OdError(eNotInitializedYet);
  return *map;
}

// The parent's descriptor at this moment: for a parent in the table its class's descriptor
// pointer (each parent row precedes its children), otherwise the base registered earlier under
// that name. Null when the parent is not registered. No reference is kept.
OdRxClass* parentDescriptor(const Row& row) {
  const std::u16string_view parent(row.parentName);
  for (const Row& earlier : kRows) {
    if (earlier.type >= row.type) break;
    if (parent != earlier.className) continue;
    OdRxClass** slot = wiring()[earlier.type].descriptor;
    return slot ? *slot : nullptr;
  }
  OdRxDictionary* classes = rxClassDictionaryPointer();
  if (!classes) return nullptr;
  return OdSmartPtr<OdRxClass>::cast(classes->itemByKey(OdString(row.parentName))).heldObject();
}

}  // namespace

void registerDatabaseClasses() {
  OdDbDwgClassMap& map = requireMap();
  for (const Row& row : kRows) {
    const Wiring& wired = wiring()[row.type];
    if (!wired.descriptor) continue;
    OdDbDwgClassMap::Entry& entry = map.entryForType(row.type);
    *wired.descriptor = &entry;
    entry.fill(map.module(), parentDescriptor(row), wired.constructor, row.className, row.dxfName,
               kAppName, row.drawingVersion, row.maintenanceVersion, row.proxyFlags,
               row.customFlags);
    OdSmartPtr<OdRxDictionary> classes = classDictionary();
    if (!classes) throw OdError(eNotInitializedYet);
    // The object stored before under the name is released with the returned pointer.
    classes->storeByKey(entry.className(), &entry);
  }
}

void unregisterDatabaseClasses() {
  for (const Row& row : kRows) {
    const Wiring& wired = wiring()[row.type];
    if (!wired.descriptor || !*wired.descriptor) continue;
    OdRxClass* descriptor = *wired.descriptor;
    // The pointer is cleared even when the run time is gone: the entries die with their map.
    *wired.descriptor = nullptr;
    OdRxDictionary* classes = rxClassDictionaryPointer();
    if (!classes) continue;
    // Only our own entry: a class registered later under the same name keeps its place.
    const OdString name = descriptor->className();
    if (classes->itemByKey(name).heldObject() == static_cast<OdRxObject*>(descriptor))
      classes->removeByKey(name);
  }
}
