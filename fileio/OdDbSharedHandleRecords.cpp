#include "fileio/OdDbSharedHandleRecords.h"

#include <algorithm>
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

namespace {

bool fitsPlace(const OdDbSharedHandleRecord& record, OdUInt32 want) {
  constexpr OdUInt32 kOwners = kSharedEntity | kSharedDictionary | kSharedSymbolTable;
  return want == kObject  ? (record.traits & kSharedEntity) == 0
         : want == kPlain ? (record.traits & (kSharedEntity | kSharedSymbolTable | kSharedTableRecord)) == 0
         : want == kLeaf  ? (record.traits & kOwners) == 0
         : want == kStyle ? (record.traits & (kOwners | kSharedLayer | kSharedLayout | kSharedBlockRecord)) == 0
                          : (record.traits & want) != 0;
}

// Lists this long are indexed; a shorter one is looked through, which costs less than its index.
constexpr std::size_t kIndexedList = 16;

}  // namespace

struct OdDbSharedHandlePicks::Lists {
  // A kind of place: what it wants, and for an owner's entry the owner the records must name.
  struct Place {
    OdUInt32 want;
    bool owned;
    OdUInt64 owner;
    bool operator==(const Place& other) const {
      return want == other.want && owned == other.owned && owner == other.owner;
    }
  };
  struct PlaceHash {
    std::size_t operator()(const Place& place) const noexcept {
      return std::hash<OdUInt64>()(place.owner * 0x9E3779B97F4A7C15ull ^ (OdUInt64(place.want) << 1 | place.owned));
    }
  };
  struct List {
    // The list as it was indexed: one that changed is indexed again.
    const OdDbSharedHandleRecord* data = nullptr;
    std::size_t size = 0;
    // Each record's place in the list, and the records that name each owner.
    std::unordered_map<const OdDbIdStub*, OdUInt32> position;
    std::unordered_map<OdUInt64, std::vector<OdUInt32>> byOwner;
    // The records that fit each kind of place, in their order.
    std::unordered_map<Place, std::vector<OdUInt32>, PlaceHash> fitting;
  };
  std::unordered_map<const void*, List> lists;

  List& listOf(const std::vector<OdDbSharedHandleRecord>& records) {
    List& list = lists[&records];
    if (list.data == records.data() && list.size == records.size()) return list;
    list = List();
    list.data = records.data();
    list.size = records.size();
    for (OdUInt32 i = 0; i < records.size(); ++i) {
      if (!records[i].stub) continue;
      list.position.emplace(records[i].stub, i);
      if (records[i].owner) list.byOwner[records[i].owner].push_back(i);
    }
    return list;
  }

  const std::vector<OdUInt32>& fittingOf(List& list, const std::vector<OdDbSharedHandleRecord>& records,
                                         const Place& place) {
    const auto [found, made] = list.fitting.try_emplace(place);
    std::vector<OdUInt32>& fits = found->second;
    if (!made) return fits;
    const auto take = [&](OdUInt32 i) {
      if (records[i].stub && fitsPlace(records[i], place.want)) fits.push_back(i);
    };
    if (!place.owned) {
      for (OdUInt32 i = 0; i < records.size(); ++i) take(i);
    } else if (const auto named = list.byOwner.find(place.owner); named != list.byOwner.end()) {
      for (const OdUInt32 i : named->second) take(i);
    }
    return fits;
  }
};

OdDbSharedHandlePicks::OdDbSharedHandlePicks() : m_lists(std::make_unique<Lists>()) {}
OdDbSharedHandlePicks::~OdDbSharedHandlePicks() = default;
void OdDbSharedHandlePicks::clear() { m_lists->lists.clear(); }

OdDbObjectId odDbSharedHandleChoice(const std::vector<OdDbSharedHandleRecord>& records, OdDbSharedHandlePicks& picks,
                                    const OdDbObjectId& found, OdUInt8 code, const OdDbIdStub* reader,
                                    OdUInt32 readerTraits, OdUInt64 readerHandle, const OdDbReferenceTrail& before,
                                    OdUInt32 occurrence) {
  // A record of the handle names another of them: its own handle it has no need to name.
  const OdDbIdStub* self = reader;
  using Lists = OdDbSharedHandlePicks::Lists;
  Lists::List* indexed = records.size() > kIndexedList ? &picks.lists().listOf(records) : nullptr;
  // The place of the reader among the records, where it is one of them.
  OdUInt32 selfAt = ~OdUInt32(0);
  if (indexed && self)
    if (const auto at = indexed->position.find(self); at != indexed->position.end()) selfAt = at->second;
  // Of the records that fit, the one of the occurrence (a list of the reader's takes each once);
  // more references than records take the records again, in turn.
  const auto chosenOf = [&](OdUInt32 fitting, const auto& nth) -> const OdDbSharedHandleRecord* {
    if (fitting == 0) return nullptr;
    return nth(occurrence == kOdDbLastOccurrence ? fitting - 1 : occurrence % fitting);
  };
  // An indexed list: the fitting records, the reader left out, counted and taken by their place.
  const auto pickIndexed = [&](const Lists::Place& place) -> const OdDbSharedHandleRecord* {
    const std::vector<OdUInt32>& fits = picks.lists().fittingOf(*indexed, records, place);
    const auto rank = std::lower_bound(fits.begin(), fits.end(), selfAt);
    const bool selfFits = rank != fits.end() && *rank == selfAt;
    const OdUInt32 selfRank = static_cast<OdUInt32>(rank - fits.begin());
    return chosenOf(static_cast<OdUInt32>(fits.size()) - (selfFits ? 1 : 0),
                    [&](OdUInt32 n) { return &records[fits[selfFits && n >= selfRank ? n + 1 : n]]; });
  };
  // A short list is looked through.
  const auto pickListed = [&](const auto& fits) -> const OdDbSharedHandleRecord* {
    OdUInt32 fitting = 0;
    for (const OdDbSharedHandleRecord& record : records)
      if (record.stub && record.stub != self && fits(record)) ++fitting;
    return chosenOf(fitting, [&](OdUInt32 n) -> const OdDbSharedHandleRecord* {
      for (const OdDbSharedHandleRecord& record : records)
        if (record.stub && record.stub != self && fits(record) && n-- == 0) return &record;
      return nullptr;
    });
  };
  const auto pick = [&](OdUInt32 want, bool owned) {
    if (indexed) return pickIndexed(Lists::Place{want, owned, owned ? readerHandle : 0});
    return pickListed([&](const OdDbSharedHandleRecord& record) {
      return (!owned || (record.owner && record.owner == readerHandle)) && fitsPlace(record, want);
    });
  };
  const Wants place = wantsOf(code, readerTraits, before);
  // What an owner owns (an entry, its extension dictionary, an entity of a block) is, of the
  // records of the kind the place takes, the one that names it its owner.
  if ((code == 2 || code == 3) && self) {
    for (int k = 0; k < place.count; ++k)
      if (const OdDbSharedHandleRecord* owned = pick(place.kinds[k], true)) return OdDbObjectId(owned->stub);
  }
  for (int k = 0; k < place.count; ++k)
    if (const OdDbSharedHandleRecord* chosen = pick(place.kinds[k], false)) return OdDbObjectId(chosen->stub);
  if (found.stub() != self) return found;
  for (const OdDbSharedHandleRecord& record : records)
    if (record.stub && record.stub != self) return OdDbObjectId(record.stub);
  return found;
}
