// Carrying a table style through older files: what they cannot hold (data types and formats per
// cell style, the table-level record, custom cell styles) is parked in the style's extension
// dictionary on save and taken back on load.

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/header/OdDbHeaderSaveConversion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Saves to older versions either remove a table style from its dictionary or put its cell style
// data into two entries of its extension dictionary, an xrecord chain and a cell style map.
// Writing the map also lists the style in the drawing's recompose set; the load takes a map back,
// and the tidy pass visits a style, only when it is listed there. Style flags and the title and
// header suppression travel separately, copied from the drawing's styles to those of the save copy
// with the same handle.
const OdChar* const kStylePre2007Key = OD_T("ACAD_ROUNDTRIP_PRE2007_TABLESTYLE");
const OdChar* const kCellStyleMapKey = OD_T("ACAD_ROUNDTRIP_2008_TABLESTYLE_CELLSTYLEMAP");

constexpr int kStyleFormatDxf = 1;

// Null stands both for a style without an extension dictionary and for an id that does not lead to
// a dictionary, so callers test the result.
OdDbDictionaryPtr openStyleExtensionDictionary(OdDbObject* object, OdDb::OpenMode mode) {
  const OdDbObjectId id = object->extensionDictionaryId();
  if (id.isNull()) return OdDbDictionaryPtr();
  return OdDbDictionaryPtr::cast(id.fetchObject(mode));
}

// Chain of the data type, unit type and format string of the three standard cell styles.
OdResBufPtr pre2007Chain(const OdDbTableStyleImpl* impl) {
  OdResBufPtr head = OdResBuf::newWithChars(102, kStylePre2007Key);
  OdResBufPtr tail = head;
  struct Slot {
    OdUInt32 index;
    int dataCode;
    int formatCode;
  };
  // Each style takes two neighbouring integer codes and one string code: data 90, 91 and 1, title
  // 92, 93 and 2, header 94, 95 and 3. applyPre2007Items tells data type from unit type by the
  // even or odd code, so the first code of a pair must stay even.
  for (const Slot& slot : {Slot{OdDbTableStyleImpl::kDataIndex, 90, 1}, Slot{OdDbTableStyleImpl::kTitleIndex, 92, 2},
                           Slot{OdDbTableStyleImpl::kHeaderIndex, 94, 3}}) {
    const OdContentFormat& content = impl->standard(slot.index).content;
    tail = tail->linkNext(OdResBuf::newWithInt32(slot.dataCode, content.dataType).get());
    tail = tail->linkNext(OdResBuf::newWithInt32(slot.dataCode + 1, content.unitType).get());
    tail = tail->linkNext(OdResBuf::newWithString(slot.formatCode, content.formatString).get());
  }
  return head;
}

// The first record wins if a name occurs twice. The pointer goes into m_cellStyles and holds only
// until that array changes.
OdTableFormat* cellStyleNamed(OdDbTableStyleImpl* impl, const OdChar* name) {
  for (OdTableFormat& record : impl->m_cellStyles)
    if (record.cellStyleName == OdString(name)) return &record;
  return nullptr;
}

// The items after the 102 marker up to the next 102, applied to the standard cell styles.
void applyPre2007Items(OdDbTableStyleImpl* impl, const OdResBuf* item) {
  for (; item && item->typeCode() != 102; item = item->next().get()) {
    const int code = item->typeCode();
    const OdChar* name = nullptr;
    switch (code) {
      case 1:
      case 90:
      case 91: name = OD_T("_DATA"); break;
      case 2:
      case 92:
      case 93: name = OD_T("_TITLE"); break;
      case 3:
      case 94:
      case 95: name = OD_T("_HEADER"); break;
      // This continues the loop, not the switch, so an unknown code is passed over and the walk
      // goes on.
      default: continue;
    }
    OdTableFormat* record = cellStyleNamed(impl, name);
    if (!record) continue;
    // The string codes 1 to 3 are tested first, as 2 is even and would otherwise count as a data
    // type. Code 94 then sets the data type of _HEADER and 95 its unit type.
    if (code <= 3)
      record->content.formatString = item->stringValue();
    else if (code % 2 == 0)
      record->content.dataType = item->int32Value();
    else
      record->content.unitType = item->int32Value();
  }
}

}  // namespace

void OdDbTableStyleImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // DWG saves to R14 and R2000 keep the style only while round trip is on; DXF loses it up to R14
  // in any case. A dropped style returns early, so the base class step and the parking are skipped
  // for it.
  const bool dropped = version <= OdDb::kDwgVersionR12 ||
                       (version <= OdDb::kDwgVersionR14 && format == kStyleFormatDxf) ||
                       (version <= OdDb::kDwgVersionR2000 && !odDbSaveRoundTripOn(object));
  if (dropped) {
    OdDbDictionaryPtr owner = OdDbDictionaryPtr::cast(ownerIdFromStub().fetchObject(OdDb::kForWrite).get());
    if (owner.isNull()) throw OdError(eNotThatKindOfClass);
    owner->removeId(object->ownId());
    return;
  }
  OdDbObjectImpl::downgradeForSave(object, format, version);
  // DXF up to R14 has already returned above, so this ends an R2000 DXF save with nothing parked
  // and the two margin fields unchanged.
  if (format == kStyleFormatDxf && version <= OdDb::kDwgVersionR2000) return;

  m_horizontalMargin = m_tableFormat.margins[1];
  m_verticalMargin = m_tableFormat.margins[0];

  if (version <= OdDb::kDwgVersionR2004) {
    object->requireWritable();
    OdDbXrecordPtr xrecord = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName));
    OdResBufPtr chain = pre2007Chain(this);
    xrecord->replaceItems(chain.get(), m_pDatabase);
  }
  // An R2004 DWG save writes both the chain and this map, an R2007 one the map alone, and an R2010
  // one neither; DXF gets the map at R2010 and later too.
  if (version < OdDb::kDwgVersionR2010 || format == kStyleFormatDxf) {
    OdDbCellStyleMapPtr map = OdDbCellStyleMap::createObject();
    map->cellStyles() = m_cellStyles;
    object->ensureExtensionDictionary();
    OdDbDictionaryPtr dictionary = openStyleExtensionDictionary(object, OdDb::kForWrite);
    if (dictionary.isNull()) {
      // A stale link: tidy it and make the dictionary again.
      object->dropEmptyExtensionDictionary();
      object->ensureExtensionDictionary();
      dictionary = openStyleExtensionDictionary(object, OdDb::kForWrite);
    }
    if (dictionary.isNull()) throw OdError(eNotThatKindOfClass);
    dictionary->putEntry(OdString(kCellStyleMapKey), map.get());
    // upgradeAfterLoad takes the map back only from a listed style. A save old enough to write the
    // chain also passes the test for the map, so one listing covers both entries.
    if (m_pDatabase) addToRecomposeSet(m_pDatabase, object->ownId());
  }
}

void OdDbTableStyleImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  OdDbDictionaryPtr dictionary = openStyleExtensionDictionary(object, OdDb::kForWrite);
  if (dictionary.isNull()) {
    upgradeLegacyMargins(format, version);
    return;
  }
  const bool listed = m_pDatabase && isListedForRecompose(m_pDatabase, object->ownId());
  const bool keepLegacy = version < 28 || format == kStyleFormatDxf;
  bool mapTaken = false;

  OdDbXrecordPtr xrecord =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName), OdDb::kForWrite).get());
  if (!xrecord.isNull()) {
    OdResBufPtr chain;
    xrecord->itemChain(chain, m_pDatabase);
    OdResBufPtr marker = chain;
    while (!marker.isNull() && marker->typeCode() != 102) marker = marker->next();
    // Stays false for an unknown marker, or for a map marker on an unlisted style, and the xrecord
    // is then left in the dictionary. The pre-2007 chain needs no listing.
    bool consumed = false;
    if (!marker.isNull() && marker->stringValue() == OdString(kStylePre2007Key)) {
      applyPre2007Items(this, marker->next().get());
      consumed = true;
    } else if (!marker.isNull() && marker->stringValue() == OdString(kCellStyleMapKey) && listed) {
      for (OdResBufPtr item = marker->next(); !item.isNull() && item->typeCode() != 102; item = item->next()) {
        if (item->typeCode() != 360) continue;
        OdDbCellStyleMapPtr map =
            OdDbCellStyleMapPtr::cast(item->objectIdValue(m_pDatabase).fetchObject(OdDb::kForWrite).get());
        if (map.isNull()) continue;
        placeCellStyles(map->cellStyles(), false);
        // Its records are the style's now; left alive the map would be written again, owned by
        // nothing, by every later save.
        map->setErasedState(true);
        mapTaken = true;
      }
      consumed = true;
    }
    if (consumed) {
      xrecord->setErasedState(true);
      dictionary->removeName(OdString(kOdDbRoundTripXrecordName));
    }
  }

  OdDbCellStyleMapPtr map =
      OdDbCellStyleMapPtr::cast(dictionary->openEntry(OdString(kCellStyleMapKey), OdDb::kForWrite).get());
  if (!map.isNull() && listed) {
    placeCellStyles(map->cellStyles(), keepLegacy);
    dictionary->removeName(OdString(kCellStyleMapKey));
    map->setErasedState(true);
    mapTaken = true;
  }

  if (!mapTaken) {
    upgradeLegacyMargins(format, version);
  } else if (keepLegacy) {
    // A vertical margin of 0.1 and a horizontal one of 0.2 give 0.1, 0.2, 0.1, 0.2, 0.06, 0.06.
    // This mirrors downgradeForSave, which filled the two fields from slots 0 and 1.
    m_tableFormat.margins[0] = m_tableFormat.margins[2] = m_verticalMargin;
    m_tableFormat.margins[1] = m_tableFormat.margins[3] = m_horizontalMargin;
    m_tableFormat.margins[4] = m_tableFormat.margins[5] = 0.06;
  }
  // Let go of the dictionary first, so that this method no longer holds it open for write when its
  // removal is asked for.
  dictionary = nullptr;
  object->dropEmptyExtensionDictionary();
}

void odTableStylesFillSaveCopy(OdDbDatabase* drawing, OdDbDatabase* copy) {
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(copy->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead).get());
  if (styles.isNull()) return;
  for (OdDbDictionaryIteratorPtr entry = styles->makeIterator(); !entry->isDone(); entry->advance()) {
    OdDbTableStylePtr target = OdDbTableStyle::tryCast(entry->openEntryObject(OdDb::kForWrite).get());
    if (target.isNull()) continue;
    // Styles are matched by handle; an entry whose handle leads to no table style in the drawing
    // keeps its own values.
    OdDbObjectPtr source = drawing->idFromHandle(entry->entryObjectId().handleValue()).fetchObject(OdDb::kForRead);
    if (OdDbTableStyle::tryCast(source.get()).isNull()) continue;
    const OdDbTableStyleImpl* from = OdDbTableStyleImpl::getImpl(source.get());
    OdDbTableStyleImpl* to = OdDbTableStyleImpl::getImpl(target.get());
    to->m_styleFlags = from->m_styleFlags;
    to->m_titleSuppressed = from->m_titleSuppressed;
    to->m_headerSuppressed = from->m_headerSuppressed;
  }
}

void odTableStylesTidyAfterSave(OdDbDatabase* drawing) {
  OdDbDictionaryPtr styles =
      OdDbDictionaryPtr::cast(drawing->idOfTableStyleDictionary(false).fetchObject(OdDb::kForRead).get());
  if (styles.isNull()) return;
  // The styles that parked their data are those the save listed in the drawing's round-trip register.
  for (OdDbDictionaryIteratorPtr entry = styles->makeIterator(); !entry->isDone(); entry->advance()) {
    if (!isListedForRecompose(drawing, entry->entryObjectId())) continue;
    OdDbObjectPtr object = entry->openEntryObject(OdDb::kForWrite);
    if (OdDbTableStyle::tryCast(object.get()).isNull()) continue;
    OdDbDictionaryPtr dictionary = openStyleExtensionDictionary(object.get(), OdDb::kForWrite);
    if (dictionary.isNull()) continue;
    OdDbXrecordPtr xrecord =
        OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName), OdDb::kForWrite).get());
    if (!xrecord.isNull()) {
      OdResBufPtr chain;
      xrecord->itemChain(chain, drawing);
      // The marker must head the chain here, while the load searches for it. A record that begins
      // with anything else is left alone.
      if (!chain.isNull() && chain->typeCode() == 102 && chain->stringValue() == OdString(kStylePre2007Key)) {
        xrecord->setErasedState(true);
        dictionary->removeName(OdString(kOdDbRoundTripXrecordName));
      }
    }
    OdDbObjectPtr map = dictionary->openEntry(OdString(kCellStyleMapKey), OdDb::kForWrite);
    if (!OdDbCellStyleMapPtr::cast(map).isNull()) {
      map->setErasedState(true);
      dictionary->removeName(OdString(kCellStyleMapKey));
    }
    dictionary = nullptr;
    object->dropEmptyExtensionDictionary();
  }
}
