/*
 * Turns a record's type name from the stream into an object of the matching class and has it read
 * its own data. The name is looked up whole, then by its tails after each dash, and a name that
 * matches nothing still yields an UnknownEntity, so its data can be kept and written back. The
 * unmatched leading part goes into an UnknownPart together with the raw tokens.
 */
#include "acis/file/EntityTypeMap.h"
#include "platform/ProgramMemory.h"

#include <cstring>
#include <map>
#include <new>

#include "acis/attrib/ColorAttribs.h"
#include "acis/attrib/GenericAttribs.h"
#include "acis/attrib/Refinement.h"
#include "acis/attrib/RenderRecords.h"
#include "acis/attrib/SystemAttribs.h"
#include "acis/file/AcisText.h"
#include "acis/file/UnknownEntity.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/SplineSurface.h"
#include "acis/intcurve/Intcurve.h"
#include "acis/topology/Topology.h"
#include "acis/topology/Transform.h"
#include "acis/file/EntityTypeRows.h"

namespace ACIS {

namespace {

template <class T>
ENTITY* create(File* file, const char*) {
  // With a file, the ENTITY constructor already registers the record there, so the returned
  // pointer does not carry ownership.
  ENTITY* record = new (std::nothrow) T(file);
  if (!record) raise(ABError::kNotMade);
  return record;
}

// Without this comparison the map would order its keys by address, and a name read from a stream
// would never match a literal.
struct ByteOrder {
  bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

typedef std::map<const char*, EntityCreator, ByteOrder> TypeMap;

// Enters the 96 rows.
TypeMap fillEntityTypeMap() {
  TypeMap m;
// emplace keeps the first entry for a repeated name, whereas the assignment after the rows
// replaces the one for "asmheader".
#define ACIS_TYPE_ROW(name, cls) m.emplace(name, &create<cls>);
  ACIS_ENTITY_TYPE_ROWS(ACIS_TYPE_ROW)
#undef ACIS_TYPE_ROW
  m["asmheader"] = &makeAsmHeader;
  return m;
}

// Filled on first use, never changed afterwards: a static initialiser could run after the first
// drawing of another unit's initialiser asked for it.
const TypeMap& typeMap() {
  static const TypeMap map = [] {
    // The program's, whichever drawing first needs it.
    const ProgramMemory program;
    return fillEntityTypeMap();
  }();
  return map;
}

}  // namespace

ENTITY* makeAsmHeader(File* file, const char* name) { return create<Attrib_Unknown_AsmHeader>(file, name); }

// The comparison is case-sensitive, so the name must already be lower case; it must not be null,
// since strcmp reads it.
EntityCreator findEntityCreator(const char* name) {
  const TypeMap& map = typeMap();
  const auto found = map.find(name);
  return found == map.end() ? nullptr : found->second;
}

EntityCreator findCreatorBySuffix(const std::string& name, std::string& prefix) {
  prefix = name;
  size_t from = 0;
  for (;;) {
    // Scanning from the left tries the longest tail first: "foo-tcoedge-coedge" matches
    // "tcoedge-coedge" with prefix "foo" before the shorter "coedge" is considered.
    const size_t dash = name.find('-', from);
    if (dash == std::string::npos) return nullptr;
    const std::string tail = name.substr(dash + 1);
    if (EntityCreator creator = findEntityCreator(tail.c_str())) {
      prefix = name.substr(0, name.size() - tail.size() - 1);
      return creator;
    }
    from = dash + 1;
  }
}

int makeEntityByTypeName(File* file, AUXStreamIn& in, ENTITY*& record, std::string& name) {
  record = nullptr;
  in.readTypeName(name);
  lowerInPlace(name);
  ENTITY* made = nullptr;
  if (EntityCreator creator = findEntityCreator(name.c_str())) {
    made = creator(file, name.c_str());
  } else {
    // The name has been lowered by now, so the mixed-case markers need equalNoCase. A marker
    // returns with record still null.
    if (equalNoCase(name, "End-of-ACIS-data")) return 1;
    if (equalNoCase(name, "End-of-ASM-data")) return 4;
    if (equalNoCase(name, "Begin-of-ACIS-History-Data")) return 2;
    std::string prefix;
    if (EntityCreator creator = findCreatorBySuffix(name, prefix))
      made = creator(file, name.c_str());
    else
      made = create<UnknownEntity>(file, name.c_str());
    UnknownPart* part = new (std::nothrow) UnknownPart(file, prefix);
    if (!part) raise(ABError::kNotMade);
    made->setUnknownPart(part);
  }
  // The order follows writeRecord: known fields, then raw tokens, then the end of the record.
  made->readFrom(in);
  if (UnknownPart* part = made->unknownPart()) part->readFrom(in);
  in.skipToRecordEnd(made->isFlaggedEntity());
  // Set last, so the caller still sees null if reading raises.
  record = made;
  return 0;
}

}  // namespace ACIS
