#include "fileio/OdDbSharedHandleRecords.h"

#include <cstddef>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

OdRxClass* namedClass(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> dictionary = classDictionary();
  if (dictionary.isNull()) return nullptr;
  OdRxObjectPtr entry = dictionary->itemByKey(OdString(name));
  return static_cast<OdRxClass*>(entry.heldObject());
}

// The kinds of record the place of a reference takes, the most fitting first.
struct Wants {
  OdUInt32 kinds[3];
  int count;
  Wants(OdUInt32 first) : kinds{first, 0, 0}, count(1) {}
  Wants(OdUInt32 first, OdUInt32 second) : kinds{first, second, 0}, count(2) {}
  Wants(OdUInt32 first, OdUInt32 second, OdUInt32 third) : kinds{first, second, third}, count(3) {}
};

constexpr OdUInt32 kObject = 0x80000000u;  // any record that is not an entity
constexpr OdUInt32 kPlain = 0x40000000u;  // a record that is neither an entity nor of a table
constexpr OdUInt32 kLeaf = 0x20000000u;  // a record that is no entity, dictionary or table
// A leaf that is no layer, layout or block: what a record's style, linetype or plot style names.
constexpr OdUInt32 kStyle = 0x10000000u;

// The kinds the place takes, the most fitting first; none fitting keeps the keeper.
Wants wantsOf(OdUInt8 code, OdUInt32 readerTraits, const OdDbReferenceTrail& before) {
  const bool entityReader = (readerTraits & kSharedEntity) != 0;
  if (readerTraits & kSharedHeader) return {kObject};
  if (code == 2 || code == 3) {
    // An owned record: after nothing but the owner and reactors, the extension dictionary.
    if (code == 3 && before.onlySoftPointers) return {kSharedDictionary};
    if (readerTraits & kSharedSymbolTable) return {kSharedTableRecord, kObject};
    if (readerTraits & (kSharedBlockRecord | kSharedComplexEntity)) return {kSharedEntity};
    return {kPlain, kObject};
  }
  if (code == 5) {
    // A block's one hard pointer is its layout; an entity's first names its layer, the others its
    // table records and styles.
    if (readerTraits & kSharedGroup) return {kSharedEntity};
    if (readerTraits & kSharedBlockRecord) return {kSharedLayout, kSharedEntity};
    if (entityReader)
      return before.hardPointers == 0 ? Wants{kSharedLayer, kSharedTableRecord} : Wants{kSharedTableRecord, kLeaf};
    // A record's styles, linetypes and plot style: records that own none, and mostly no layer,
    // layout or block.
    return {kStyle, kLeaf, kObject};
  }
  if (before.count == 0) {
    // The owner.
    if (readerTraits & kSharedSubEntity) return {kSharedComplexEntity, kSharedBlockRecord};
    if (entityReader) return {kSharedBlockRecord, kObject};
    if (readerTraits & kSharedTableRecord) return {kSharedSymbolTable, kObject};
    return {kSharedDictionary, kObject};
  }
  if (before.onlySoftPointers) return {kObject};  // reactors
  // A layout's soft pointers are its block and its viewports; a draw order's its entities and its
  // block.
  if ((readerTraits & kSharedLayout) && code == 4) return {kSharedBlockRecord, kSharedEntity};
  if (readerTraits & kSharedSortTable) return {kSharedEntity, kSharedBlockRecord};
  // A block's entities and its references; after its extension dictionary, an R2000 entity's
  // neighbours in its block, and the entities an entity is made from.
  if (readerTraits & (kSharedBlockRecord | kSharedEntity)) return {kSharedEntity};
  return {kObject};
}

}  // namespace

OdUInt32 odDbSharedHandleTraits(const OdRxClass* cls) {
  if (!cls) return 0;
  struct Row {
    const OdChar* name;
    OdUInt32 traits;
  };
  static constexpr Row kRows[] = {
      {u"AcDbEntity", kSharedEntity},
      {u"AcDbDictionary", kSharedDictionary},
      {u"AcDbSymbolTable", kSharedSymbolTable},
      {u"AcDbSymbolTableRecord", kSharedTableRecord},
      {u"AcDbBlockTableRecord", kSharedBlockRecord},
      {u"AcDbBlockReference", kSharedComplexEntity},
      {u"AcDb2dPolyline", kSharedComplexEntity},
      {u"AcDb3dPolyline", kSharedComplexEntity},
      {u"AcDbPolyFaceMesh", kSharedComplexEntity},
      {u"AcDbPolygonMesh", kSharedComplexEntity},
      {u"AcDbAttribute", kSharedSubEntity},
      {u"AcDbVertex", kSharedSubEntity},
      {u"AcDbSequenceEnd", kSharedSubEntity},
      {u"AcDbGroup", kSharedGroup},
      {u"AcDbLayout", kSharedLayout},
      {u"AcDbLayerTableRecord", kSharedLayer},
      {u"AcDbSortentsTable", kSharedSortTable},
  };
  constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);
  // Asked for every reference of a record whose handle others share: the classes of the rows are
  // looked up again only when the class dictionary changed.
  struct Bases {
    OdUInt64 stamp = 0;
    const OdRxClass* classes[kRowCount] = {};
  };
  thread_local Bases bases;
  const OdUInt64 stamp = rxClassDictionaryStamp();
  if (stamp == 0 || stamp != bases.stamp) {
    for (std::size_t i = 0; i < kRowCount; ++i) bases.classes[i] = namedClass(kRows[i].name);
    bases.stamp = stamp;
  }
  OdUInt32 traits = 0;
  for (std::size_t i = 0; i < kRowCount; ++i)
    if (bases.classes[i] && cls->isDerivedFromClass(bases.classes[i])) traits |= kRows[i].traits;
  return traits;
}

OdUInt32 OdDbSharedHandleOccurrences::next(const OdDbIdStub* stub) {
  Count& counted = m_counts[stub];
  if (counted.record != m_record) counted = Count{m_record, 0};
  return counted.count++;
}

OdDbObjectId odDbSharedHandleChoice(const std::vector<OdDbSharedHandleRecord>& records, const OdDbObjectId& found,
                                    OdUInt8 code, const OdDbIdStub* reader, OdUInt32 readerTraits,
                                    OdUInt64 readerHandle, const OdDbReferenceTrail& before, OdUInt32 occurrence) {
  // A record of the handle names another of them: its own handle it has no need to name.
  const OdDbIdStub* self = reader;
  // Of the records that fit, the one of the occurrence (a list of the reader's takes each once).
  const auto pick = [&](const auto& fits) -> const OdDbSharedHandleRecord* {
    const OdDbSharedHandleRecord* first = nullptr;
    OdUInt32 fitting = 0;
    const OdDbSharedHandleRecord* last = nullptr;
    for (const OdDbSharedHandleRecord& record : records) {
      if (!record.stub || record.stub == self || !fits(record)) continue;
      if (!first) first = &record;
      last = &record;
      if (fitting++ == occurrence) return &record;
    }
    if (!first || occurrence == kOdDbLastOccurrence) return last;
    // More references than records: they take the records again, in turn.
    OdUInt32 turn = occurrence % fitting;
    for (const OdDbSharedHandleRecord& record : records)
      if (record.stub && record.stub != self && fits(record) && turn-- == 0) return &record;
    return first;
  };
  const auto fits = [](const OdDbSharedHandleRecord& record, OdUInt32 want) {
    constexpr OdUInt32 kOwners = kSharedEntity | kSharedDictionary | kSharedSymbolTable;
    return want == kObject  ? (record.traits & kSharedEntity) == 0
           : want == kPlain ? (record.traits & (kSharedEntity | kSharedSymbolTable | kSharedTableRecord)) == 0
           : want == kLeaf  ? (record.traits & kOwners) == 0
           : want == kStyle ? (record.traits & (kOwners | kSharedLayer | kSharedLayout | kSharedBlockRecord)) == 0
                            : (record.traits & want) != 0;
  };
  const Wants place = wantsOf(code, readerTraits, before);
  // What an owner owns (an entry, its extension dictionary, an entity of a block) is, of the
  // records of the kind the place takes, the one that names it its owner.
  if ((code == 2 || code == 3) && self) {
    for (int k = 0; k < place.count; ++k) {
      const OdUInt32 want = place.kinds[k];
      if (const OdDbSharedHandleRecord* owned = pick([&](const OdDbSharedHandleRecord& record) {
            return record.owner && record.owner == readerHandle && fits(record, want);
          }))
        return OdDbObjectId(owned->stub);
    }
  }
  for (int k = 0; k < place.count; ++k) {
    const OdUInt32 want = place.kinds[k];
    if (const OdDbSharedHandleRecord* chosen =
            pick([&](const OdDbSharedHandleRecord& record) { return fits(record, want); }))
      return OdDbObjectId(chosen->stub);
  }
  if (found.stub() != self) return found;
  for (const OdDbSharedHandleRecord& record : records)
    if (record.stub && record.stub != self) return OdDbObjectId(record.stub);
  return found;
}
