#pragma once
// Registration of the built-in database classes (OdDbClassTable.h) into the current database
// module's class map (OdDbDwgClassMap) and the class dictionary. Each library registers the rows of
// the classes it builds from its entry function, after the bases they derive from; the database
// registers its own with registerDatabaseClasses, the libraries above theirs through
// registerBuiltinClasses, each removing them again before its bases go.

#include <cstddef>

#include "database/object/OdDbClassTable.h"
#include "runtime/rx/OdRxClass.h"

// The type numbers of the table's rows: kTypeOfOdDbLine is 19.
enum OdDbBuiltinType : OdUInt16 {
#define ODDB_TYPE_OF(TYPE, CLASS, ...) kTypeOf##CLASS = TYPE,
  ODDB_BUILTIN_CLASSES(ODDB_TYPE_OF)
#undef ODDB_TYPE_OF
};

// One built class of the table: its row's type, its descriptor pointer and its constructor.
struct OdDbBuiltinClass {
  OdUInt16 type = 0;
  OdRxClass** descriptor = nullptr;
  OdPseudoConstructorType constructor = nullptr;
};
// The wiring of a class declared with ODDB_DECLARE_MEMBERS whose row is in the table.
#define ODDB_BUILTIN_CLASS(CLASS) \
  OdDbBuiltinClass { kTypeOf##CLASS, &CLASS::g_classDesc, &CLASS::newPairedObject }

// Fills the map entry of every class of the list in ascending type order, sets the class's
// descriptor pointer to it and stores it in the class dictionary under its name (replacing what
// was there). A parent in the table is the descriptor of its row's class when that is registered.
// OdError 254 when no database module's map exists, or, from the first class on, when the run
// time has no class dictionary. Registering again is not refused.
void registerBuiltinClasses(const OdDbBuiltinClass* classes, std::size_t count);
// Takes every registered class of the list out of the class dictionary and clears its descriptor
// pointer. The entries keep their values until the map goes.
void unregisterBuiltinClasses(const OdDbBuiltinClass* classes, std::size_t count);

template <std::size_t N>
void registerBuiltinClasses(const OdDbBuiltinClass (&classes)[N]) {
  registerBuiltinClasses(classes, N);
}
template <std::size_t N>
void unregisterBuiltinClasses(const OdDbBuiltinClass (&classes)[N]) {
  unregisterBuiltinClasses(classes, N);
}

// The registered class of the row of that type, whichever library built it; null while none is.
// The database reaches the classes of the libraries above it by their rows.
OdRxClass* builtinClassOfType(OdUInt16 type);
// True when the object is of the registered class of the row (or derives from it).
bool isOfBuiltinClass(const OdRxObject* object, OdUInt16 type);

// The database's own rows.
void registerDatabaseClasses();
void unregisterDatabaseClasses();
