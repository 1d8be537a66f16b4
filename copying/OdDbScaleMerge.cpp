// Decorated names of copied annotation scales.

#include "copying/OdDbScaleMerge.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbScale.h"
#include "runtime/errors/OdError.h"

// The n-th name for a base, counted from 1. Outside the reference style the first is the base
// itself: "1:2", "1:2_1", "1:2_2". In the reference style each one is marked: "1:2_XREF",
// "1:2_XREF(2)".
OdString decoratedScaleName(const OdString& base, bool referenceStyle, int n) {
  OdString name;
  if (referenceStyle) {
    if (n < 2)
      name.printFormatted(OD_T("%ls_XREF"), base.wideChars());
    else
      name.printFormatted(OD_T("%ls_XREF(%d)"), base.wideChars(), n);
    return name;
  }
  if (n < 2) return base;
  name.printFormatted(OD_T("%ls_%d"), base.wideChars(), n - 1);
  return name;
}

// Reads the name from its end: digits, then the suffix; the rest is the base. In the reference
// style "1:2_XREF(3)" gives base "1:2" and digits "3", and "1:2_XREF" is decorated without digits.
// A name that does not fit comes back whole, as plain.
OdDbSplitScaleName splitDecoratedScaleName(const OdString& name, const OdString& suffix, bool referenceStyle) {
  OdDbSplitScaleName plain;
  plain.base = name;
  int end = name.getLength();
  OdString digits;
  auto isDigit = [](OdChar c) { return c >= u'0' && c <= u'9'; };
  if (referenceStyle) {
    if (end > 0 && name.codeUnitAt(end - 1) == u')') {
      int first = end - 1;
      while (first > 0 && isDigit(name.codeUnitAt(first - 1))) --first;
      if (first == end - 1 || first == 0 || name.codeUnitAt(first - 1) != u'(') return plain;
      digits = name.substring(first, end - 1 - first);
      end = first - 1;
    }
  } else {
    int first = end;
    while (first > 0 && isDigit(name.codeUnitAt(first - 1))) --first;
    // Outside the reference style digits are required, so a name that merely ends in "_" stays
    // plain.
    if (first == end) return plain;
    digits = name.substring(first, end - first);
    end = first;
  }
  const int suffixLength = suffix.getLength();
  // The base may not be empty: "_XREF" alone is no decorated name.
  if (end <= suffixLength || name.substring(end - suffixLength, suffixLength) != suffix) return plain;
  OdDbSplitScaleName split;
  split.decorated = true;
  split.base = name.leading(end - suffixLength);
  split.digits = digits;
  return split;
}

// Paper and drawing units are compared one by one, not as a ratio: 1 to 2 and 2 to 4 differ even
// under one name.
bool scalesAreEqual(const OdString& nameA, double paperA, double drawingA, const OdString& nameB, double paperB,
                    double drawingB) {
  return nameA == nameB && std::fabs(paperA - paperB) <= 1e-10 && std::fabs(drawingA - drawingB) <= 1e-10;
}

namespace {

// The highest start number; chooseName counts at most a million further, which still fits a 32-bit
// int.
constexpr long kNumberBound = 1000000000;

struct ChosenName {
  OdString name;
  OdDbIdMapPair pair;
};

// Names chosen in this merge, in the order they were added, with a sorted index beside them.
class ChosenNames {
 public:
  bool contains(const OdString& name) const { return m_index.count(name) != 0; }
  void add(const OdString& name, const OdDbIdMapPair& pair) {
    m_index.insert(name);
    m_records.push_back(ChosenName{name, pair});
  }
  const std::vector<ChosenName>& records() const { return m_records; }

 private:
  struct Ordinal {
    bool operator()(const OdString& a, const OdString& b) const { return a.compareWith(b) < 0; }
  };
  std::set<OdString, Ordinal> m_index;
  std::vector<ChosenName> m_records;
};

struct Existing {
  OdString name;
  OdDbObjectId id;
};

// Scale a against scale b as if b were named bName (the candidate name a copy would take).
bool equalScales(const OdDbScale* a, const OdDbScale* b, const OdString& bName) {
  return scalesAreEqual(a->scaleName(), a->paperUnits(), a->drawingUnits(), bName, b->paperUnits(), b->drawingUnits());
}

OdDbScalePtr openScale(const OdDbObjectId& id, OdDb::OpenMode mode) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(mode);
  OdDbScalePtr scale = OdDbScalePtr::cast(object.get());
  if (scale.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbScale::desc());
  return scale;
}

// The decimal digits read as a number, held below a bound that keeps the decorated names printable.
long readNumber(const OdString& digits) {
  long n = 0;
  for (int i = 0; i < digits.getLength(); ++i) {
    const int d = static_cast<int>(digits.wideChars()[i]) - '0';
    if (d < 0 || d > 9) break;
    // Tested before multiplying, so n can neither pass the bound nor overflow.
    if (n > (kNumberBound - d) / 10) return kNumberBound;
    n = n * 10 + d;
  }
  return n < 1 ? 1 : n;
}

// Settles copies in two steps: merge gives each an equal existing scale or a new name, then
// addChosen enters the newly named ones in the list. The list is read once, in the constructor, so
// every merge must come before addChosen, whose entries find would not see.
class ScaleMerge {
 public:
  ScaleMerge(OdDbDictionary* list, OdDbIdMapping& idMap, std::vector<OdDbObjectPtr>& orphans)
      : m_list(list), m_idMap(idMap), m_orphans(orphans) {
    OdDbObjectId referenceBlock;
    idMap.extraId(referenceBlock);
    m_referenceStyle = !referenceBlock.isNull();
    m_suffix = m_referenceStyle ? OD_T("_XREF") : OD_T("_");
    for (OdDbDictionaryIteratorPtr it = list->makeIterator(); !it->isDone(); it->advance()) {
      const OdDbObjectId id = it->entryObjectId();
      m_existing.push_back(Existing{openScale(id, OdDb::kForRead)->scaleName(), id});
    }
    // find does a binary search here, so both must order names by compareWith.
    std::sort(m_existing.begin(), m_existing.end(),
              [](const Existing& a, const Existing& b) { return a.name.compareWith(b.name) < 0; });
  }

  void merge(OdDbIdMapPair& pair) {
    OdDbScalePtr copy = openScale(pair.value, OdDb::kForWrite);
    const OdString name = copy->scaleName();
    if (const Existing* same = find(name)) {
      if (equalScales(openScale(same->id, OdDb::kForRead).get(), copy.get(), name)) {
        reuse(pair, copy.get(), *same);
        return;
      }
    }
    // In the reference style this renames a copy even when its name is free: "1:2" becomes
    // "1:2_XREF".
    chooseName(pair, copy.get());
  }

  void addChosen() {
    for (const ChosenNames* set : {&m_plain, &m_decorated}) {
      for (const ChosenName& chosen : set->records()) {
        OdDbScalePtr copy = openScale(chosen.pair.value, OdDb::kForWrite);
        copy->detachPersistentReactor(copy->recordedOwnerId());
        copy->setScaleName(chosen.name);
        // The entry's key is not the scale's name; that is kept in the scale, where the
        // constructor reads it.
        m_list->putEntry(OdString(OD_T("*A")), copy.get());
        OdDbIdMapPair pair = chosen.pair;
        // translateOwners gathers only pairs with flag2 clear, so a later pass with this map
        // leaves the scale alone.
        pair.flag2 = 1;
        m_idMap.storePair(pair);
        addScaleToCollection(odDbAnnotationScales(m_list->residentDatabase()), copy->ownId());
      }
    }
  }

 private:
  // The pointer stays valid because m_existing does not change after the constructor.
  const Existing* find(const OdString& name) const {
    auto at = std::lower_bound(m_existing.begin(), m_existing.end(), name,
                               [](const Existing& e, const OdString& n) { return e.name.compareWith(n) < 0; });
    return at != m_existing.end() && at->name.compareWith(name) == 0 ? &*at : nullptr;
  }

  // Sends references to the copy to the existing scale's id. In duplicate-record mode 2 the copy
  // itself takes over that id; otherwise the existing scale stays and the copy joins the orphans,
  // which translateCopiedReferences erases.
  void reuse(OdDbIdMapPair& pair, OdDbScale* copy, const Existing& existing) {
    // Saved before the pair is redirected; after the swap this id leads to the replaced scale.
    const OdDbObjectId copyId = pair.value;
    pair.value = existing.id;
    if (m_idMap.duplicateRecordMode() == 2) {
      // The match may have been made under a candidate name, such as "1:2_1" for a copy still
      // named "1:2".
      if (copy->scaleName().compareWith(existing.name) != 0) copy->setScaleName(existing.name);
      copy->swapIdentityWith(existing.id, true, true);
      // The dictionary's reactor follows the entry it owns.
      OdDbObjectPtr former = copyId.fetchObject(OdDb::kForWrite);
      if (!former.isNull()) former->detachPersistentReactor(m_list->ownId());
      copy->attachPersistentReactor(m_list->ownId());
    } else {
      OdDbDatabase* db = m_list->residentDatabase();
      copy->assignOwnerId(db ? OdDbObjectId(db->ownId()) : OdDbObjectId());
      m_orphans.push_back(OdDbObjectPtr(copy));
      OdDbObjectPtr kept = existing.id.fetchObject();
      if (kept.isNull() || !kept->flagTwoSet()) pair.flag1 = 0;
    }
    pair.flag2 = 1;
    m_idMap.storePair(pair);
  }

  // Counts upward until a name is free or belongs to an equal scale. Outside the reference style,
  // if the list holds "1:2" with other units and no "1:2_1", a copy named "1:2" becomes "1:2_1".
  // Copies are not compared with each other, so two never share a chosen name, even with equal
  // units.
  void chooseName(OdDbIdMapPair& pair, OdDbScale* copy) {
    const OdDbSplitScaleName split = splitDecoratedScaleName(copy->scaleName(), m_suffix, m_referenceStyle);
    long n = split.digits.isEmpty() ? 1 : readNumber(split.digits);
    // Each try takes a name no other copy or scale holds; the bound keeps a hostile list finite.
    for (long tries = 0; tries < 1000000 && n < kNumberBound + 1000000; ++tries, ++n) {
      const OdString candidate = decoratedScaleName(split.base, m_referenceStyle, static_cast<int>(n));
      if (const Existing* same = find(candidate)) {
        // Compared under the candidate name, so a scale that an earlier copy added as "1:2_1" is
        // used again instead of gaining a twin "1:2_2".
        if (equalScales(openScale(same->id, OdDb::kForRead).get(), copy, candidate)) {
          reuse(pair, copy, *same);
          return;
        }
        continue;
      }
      ChosenNames& mine = split.decorated ? m_decorated : m_plain;
      const ChosenNames& theirs = split.decorated ? m_plain : m_decorated;
      // A plain and a decorated name can lead to the same candidate, so both sets must be free of
      // it.
      if (theirs.contains(candidate) || mine.contains(candidate)) continue;
      mine.add(candidate, pair);
      return;
    }
    throw OdError(eOutOfMemory);
  }

  OdDbDictionary* m_list;
  OdDbIdMapping& m_idMap;
  std::vector<OdDbObjectPtr>& m_orphans;
  bool m_referenceStyle = false;
  OdString m_suffix;
  std::vector<Existing> m_existing;
  ChosenNames m_plain, m_decorated;
};

}  // namespace

// No chosen name enters the list until all pairs are settled, so each copy is checked against the
// same existing names.
void mergeCopiedScales(const OdDbObjectId& scaleListId, std::vector<OdDbIdMapPair>& scalePairs, OdDbIdMapping& idMap,
                       std::vector<OdDbObjectPtr>& orphans) {
  OdDbObjectPtr object = scaleListId.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr list = OdDbDictionaryPtr::cast(object.get());
  if (list.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  ScaleMerge merge(list.get(), idMap, orphans);
  for (OdDbIdMapPair& pair : scalePairs) merge.merge(pair);
  merge.addChosen();
}
