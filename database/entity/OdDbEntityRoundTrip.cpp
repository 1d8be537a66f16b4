// Saving entities to older versions: the properties an older version cannot hold travel in groups of
// the "ACAD" extended data (each opened by a 1000 item naming it) and are taken back after loading.
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"

#include "database/color/OdCmColor.h"
#include "database/color/OdDbColor.h"
#include "database/color/OdDbColorBook.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityHooks.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbLayerTableRecordLineweights.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdDbXDataBlock.h"
#include "database/xdata/OdDbXDataEntry.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"

namespace {

const OdChar* const kAcad = OD_T("ACAD");
constexpr int kAppName = 1001;
constexpr int kGroupName = 1000;
constexpr int kControl = 1002;
constexpr int kHandle = 1005;
constexpr int kShort = 1070;
constexpr int kLongItemCode = 1071;
// Items of one chain are never more than this; a longer walk means a damaged chain.
constexpr int kChainBound = 0x4000;
// Full, face and edge visual style, by kind.
const OdChar* const kStyleGroups[3] = {OD_T("RTVisualStyle"), OD_T("RTFaceStyle"), OD_T("RTEdgeStyle")};

// The "ACAD" chain of the entity, or a new one holding only the 1001 item.
OdResBufPtr acadChain(const OdDbObjectImpl* impl) {
  OdResBufPtr chain = impl->xDataForApp(OdString(kAcad), 0);
  if (chain.isNull()) chain = OdResBuf::newWithChars(kAppName, kAcad);
  return chain;
}

// Puts a group (its name item first) right after the chain's 1001 item and stores the chain.
void insertGroup(OdDbObject* object, const OdResBufPtr& group) {
  OdResBufPtr chain = acadChain(OdDbObjectImpl::getImpl(object));
  OdResBufPtr last = group;
  for (int i = 0; !last->next().isNull() && i < kChainBound; ++i) last = last->next();
  last->linkNext(chain->next().get());
  chain->linkNext(group.get());
  object->replaceXData(chain.get());
  odDbPutBackAfterSave(object);
}

// A group: its name and the items after it.
OdResBufPtr group(const OdChar* name, std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head = OdResBuf::newWithChars(kGroupName, name);
  OdResBufPtr tail = head;
  for (const OdResBufPtr& item : items) tail = tail->linkNext(item.get());
  return head;
}

OdDbHostAppServices* hostOf(const OdDbObjectImpl* impl) {
  return impl->m_pDatabase ? impl->m_pDatabase->appServices() : nullptr;
}

void warnInvalidResBuf(const OdDbObjectImpl* impl) {
  if (OdDbHostAppServices* host = hostOf(impl)) host->warnCodeWithObjectPlain(eInvalidResBuf, impl->m_id);
}

// Unlinks the items after previous up to and including last.
// The chain starts with its 1001 item, so a group name always has one before it.
void unlinkThrough(const OdResBufPtr& previous, const OdResBufPtr& last) {
  if (!previous.isNull()) previous->linkNext(last->next().get());
}

// The item count after found when the next count items exist, else null.
OdResBufPtr nthAfter(const OdResBufPtr& found, int count) {
  OdResBufPtr item = found;
  for (int i = 0; i < count && !item.isNull(); ++i) item = item->next();
  return item;
}

// The names of the groups upgradeAfterLoad takes back.
const char* const kRestoredGroups[] = {"RTLwPs",        "ASC_BOUNDS",    "RTTcAl",      "RTMaterial",
                                       "RTShadowFlags", "RTVisualStyle", "RTFaceStyle", "RTEdgeStyle"};

bool mayHoldRestoredGroups(const OdDbObjectImpl* impl, const OdString& app) {
  if (!impl->m_pXData) return false;
  OdDbXDataEntry entry;
  return impl->m_pXData->findEntryByName(app, entry, impl->m_pDatabase) &&
         entry.mayHoldText(kGroupName, kRestoredGroups, sizeof kRestoredGroups / sizeof *kRestoredGroups);
}

bool isControlClose(const OdResBufPtr& item) {
  return item->typeCode() == kControl && item->stringValue().compareWith(OD_T("}")) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Save.

void OdDbEntityImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  PlotStyleRef<OdDbObjectImpl>::downgradeForSave(object, format, version);
  // No save context is handed in by this system's savers; the round-trip groups always follow.
  if (odDbEntityHooks().decomposeAnnotativeForSave(object, this, format, version)) return;
  if (version <= OdDb::kDwgVersionR12 || !odDbSaveRoundTripOn(object)) return;

  if (version <= OdDb::kDwgVersionR14 && m_lineweight != -1) {
    const int index = OdDbLayerLineweights::lineweightToIndex(m_lineweight) + 128;
    insertGroup(object, group(OD_T("RTLwPs"), {OdResBuf::newWithInt16(kShort, static_cast<OdInt16>(index))}));
  }
  if (version <= OdDb::kDwgVersionR2000 && m_color.colorMethod() == OdCmRawColor::kTrueColor) {
    const OdUInt32 raw = m_color.rawValue();
    const OdUInt8 nearest = OdCmRawColor::nearestColorIndex(static_cast<OdUInt8>(raw >> 16),
                                                            static_cast<OdUInt8>(raw >> 8), static_cast<OdUInt8>(raw));
    OdString name(OD_T("$$NoName$$"));
    bool fromBook = false;
    if (!m_colorEntryId.isNull()) {
      OdDbObjectPtr entry = m_colorEntryId.fetchObject(OdDb::kForRead);
      OdRxObject* asked = entry.isNull() ? nullptr : entry->queryInterface(OdDbColor::desc());
      if (asked) {
        OdSmartPtr<OdDbColor> color(static_cast<OdDbColor*>(asked), kOdAdopt);
        const OdString combined = color->colorRef().bookAndColorName();
        if (!combined.isEmpty()) {
          name = combined;
          fromBook = true;
        }
      }
    }
    const OdUInt16 marker = static_cast<OdUInt16>((fromBook ? 0xD200 : 0x9200) + nearest);
    insertGroup(object, group(OD_T("RTTcAl"), {OdResBuf::newWithInt16(kShort, static_cast<OdInt16>(marker)),
                                               OdResBuf::newWithInt32(kLongItemCode, static_cast<OdInt32>(raw)),
                                               OdResBuf::newWithString(kGroupName, name)}));
  }
  if (version <= OdDb::kDwgVersionR2004) {
    const bool byLayer = (m_materialId.isNull() && materialKind() == 0) ||
                         (m_pDatabase && m_materialId == odDbEntityLookups::material(m_pDatabase, 0));
    if (!byLayer) insertGroup(object, group(OD_T("RTMaterial"), {OdResBuf::newWithObjectId(kHandle, materialId())}));
    const OdUInt8 shadow = m_displayFlags & kShadowMask;
    if (shadow) insertGroup(object, group(OD_T("RTShadowFlags"), {OdResBuf::newWithInt16(kShort, shadow)}));
  }
  if (version <= OdDb::kDwgVersionR2007) {
    for (int kind = 0; kind < 3; ++kind)
      if (!m_visualStyleIds[kind].isNull())
        insertGroup(object, group(kStyleGroups[kind], {OdResBuf::newWithObjectId(kHandle, m_visualStyleIds[kind])}));
  }
  // The round-trip data is no change of the entity.
  setFlags(kGraphicsChanged, false);
}

// ---------------------------------------------------------------------------------------------------
// Load.

namespace {

// Takes the groups of older versions back out of the "ACAD" chain; kept apart from the load step
// every entity takes, as few entities hold any. One shared name instead of a new string each time,
// and an entry naming none of the groups (most of them) is not turned into a chain.
[[gnu::noinline]] void takeBackRoundTripGroups(OdDbEntityImpl* impl) {
  static const OdString acad(kAcad);
  if (!mayHoldRestoredGroups(impl, acad)) return;
  const OdResBufPtr chain = impl->xDataForApp(acad, 0);
  if (chain.isNull()) return;
  bool changed = false;
  OdResBufPtr found, previous;

  if (findResBufEntry(chain.get(), found, previous, OdString(OD_T("RTLwPs")), kGroupName)) {
    OdResBufPtr value = found->next();
    if (!value.isNull() && value->typeCode() == kShort) {
      const int index = ((int(value->int16Value()) + 128) % 256 + 256) % 256;
      impl->m_lineweight = static_cast<OdInt16>(OdDbLayerLineweights::indexToLineweight(static_cast<OdUInt8>(index)));
      unlinkThrough(previous, value);
      changed = true;
    } else {
      warnInvalidResBuf(impl);
    }
  }

  OdResBufPtr hatch, beforeHatch;
  if (!findResBufEntry(chain.get(), hatch, beforeHatch, OdString(OD_T("HATCH")), kGroupName) &&
      findResBufEntry(chain.get(), found, previous, OdString(OD_T("ASC_BOUNDS")), kGroupName)) {
    // The item after the name is skipped; handles follow up to the closing brace.
    OdResBufPtr item = nthAfter(found, 2);
    OdArray<OdDbObjectId> ids;
    OdResBufPtr close;
    for (int i = 0; !item.isNull() && i < kChainBound; ++i, item = item->next()) {
      if (isControlClose(item)) {
        close = item;
        break;
      }
      if (item->typeCode() == kHandle) {
        const OdDbObjectId id = item->objectIdValue(impl->m_pDatabase);
        if (!id.isNull()) ids.append(id);
      }
    }
    if (!close.isNull()) {
      for (const OdDbObjectId& id : ids) {
        if (!impl->m_persistentReactors.contains(id)) impl->m_persistentReactors.append(id);
      }
      unlinkThrough(previous, close);
      changed = true;
    } else {
      // An unclosed group: the handles cannot be told from what follows.
      warnInvalidResBuf(impl);
    }
  }

  if (findResBufEntry(chain.get(), found, previous, OdString(OD_T("RTTcAl")), kGroupName)) {
    OdResBufPtr marker = found->next();
    OdResBufPtr raw = marker.isNull() ? OdResBufPtr() : marker->next();
    if (marker.isNull() || raw.isNull() || marker->typeCode() != kShort || raw->typeCode() != kLongItemCode)
      throw OdError_InvalidResBuf();
    OdResBufPtr last = raw;
    OdString name;
    if (!raw->next().isNull() && raw->next()->typeCode() == kGroupName) {
      last = raw->next();
      name = last->stringValue();
    }
    const OdUInt16 v = static_cast<OdUInt16>(marker->int16Value());
    const OdUInt32 word = static_cast<OdUInt32>(raw->int32Value());
    // Only a colour index no older program has changed meanwhile is taken back.
    if (impl->m_color.colorIndex() == OdInt16(v & 0xFF)) {
      if ((v & 0x4000) == 0 || name.isEmpty()) {
        try {
          impl->m_color.setRawValue(word);
        } catch (const OdError&) {
        }
      } else {
        const OdCmRawColor wanted(word);
        const OdDbObjectId entry = findOrCreateColorEntry(impl->m_pDatabase, name, &wanted);
        if (!entry.isNull()) {
          try {
            impl->m_color.setRawValue(word);
          } catch (const OdError&) {
          }
          impl->m_colorEntryId = entry;
        }
      }
    }
    unlinkThrough(previous, last);
    changed = true;
  }

  if (findResBufEntry(chain.get(), found, previous, OdString(OD_T("RTMaterial")), kGroupName)) {
    OdResBufPtr value = found->next();
    if (!value.isNull() && value->typeCode() == kHandle) {
      impl->setMaterialId(value->objectIdValue(impl->m_pDatabase));
      unlinkThrough(previous, value);
      changed = true;
    } else {
      warnInvalidResBuf(impl);
    }
  }
  if (findResBufEntry(chain.get(), found, previous, OdString(OD_T("RTShadowFlags")), kGroupName)) {
    OdResBufPtr value = found->next();
    if (!value.isNull() && value->typeCode() == kShort) {
      constexpr int kMask = OdDbEntityImpl::kShadowMask;
      impl->m_displayFlags = static_cast<OdUInt8>((impl->m_displayFlags & ~kMask) | (value->int16Value() & kMask));
      unlinkThrough(previous, value);
      changed = true;
    } else {
      warnInvalidResBuf(impl);
    }
  }
  for (int kind = 0; kind < 3; ++kind) {
    if (!findResBufEntry(chain.get(), found, previous, OdString(kStyleGroups[kind]), kGroupName)) continue;
    OdResBufPtr value = found->next();
    if (!value.isNull() && value->typeCode() == kHandle) {
      impl->setVisualStyleId(value->objectIdValue(impl->m_pDatabase), kind);
      unlinkThrough(previous, value);
      changed = true;
    } else {
      warnInvalidResBuf(impl);
    }
  }
  // A chain left with its 1001 item alone removes the application's data.
  if (changed) impl->storeXData(chain.get(), 0x4000, false);
}

// The colour of the entity's colour entry.
[[gnu::noinline]] void takeColorFromEntry(OdDbEntityImpl* impl) {
  OdDbObjectPtr entry = impl->m_colorEntryId.fetchObject(OdDb::kForRead);
  if (!entry.isNull()) {
    OdSmartPtr<OdDbColor> color(entry.get());  // OdError_NotThatKindOfClass for another class
    impl->m_color = color->entityColor();
  }
}

}  // namespace

void OdDbEntityImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  PlotStyleRef<OdDbObjectImpl>::upgradeAfterLoad(object, format, version);

  if (!m_colorEntryId.isNull()) takeColorFromEntry(this);

  // Most loaded entities have no extended data at all.
  if (m_pXData) takeBackRoundTripGroups(this);
  // Every loaded entity comes here: the object says it is one, without a walk up its classes and
  // a reference the caller's hold makes needless.
  OdDbEntityPtr queried;
  OdDbEntity* entity = object ? object->asEntity() : nullptr;
  if (!entity && object) {
    queried = OdDbEntityPtr::cast(object);
    entity = queried.get();
  }
  // Most entities have no dictionary: the member says so without the readable check.
  if (entity && m_extensionDictionary && !entity->extensionDictionaryId().isNull()) {
    // The drawing keeps the context data as records in the extension dictionary.
    if (!m_scaleStore) resetScaleMap();
    m_scaleStore->loadFromDatabase(entity);
  }
  if (entity) restoreFromDecompositionLayer(entity);
  setFlags(kGraphicsChanged, false);
}
