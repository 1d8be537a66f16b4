/*
 * Keeps the table of viewport records: which one is active, how records enter it, and how it is
 * read from DXF. Saving to an older format copies newer per-record values into a chain of
 * round-trip items, and loading puts them back. Both directions find a record's values by a key
 * built from its corners, so key format, marker names and group codes must stay in step. DXF
 * reading passes each accepted record to addRecord, which allows repeated names. Item order
 * therefore matters: the first item named "*Active" counts as the active one.
 */
#include "database/tables/OdDbViewportTable.h"

#include <cstdio>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/tables/OdDbViewportTableImpl.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"

ODDB_DEFINE_MEMBERS(OdDbViewportTable, OdDbViewportTableImpl, OdDbSymbolTable, OdDbSymbolTable)

using ViewportTableImpl = OdDbViewportTableImpl;

namespace {
ViewportTableImpl* viewportTableImpl(const OdDbViewportTable* table) {
  return static_cast<ViewportTableImpl*>(OdDbObjectImpl::getImpl(table));
}
const OdChar* const kActiveName = OD_T("*Active");
OdString joined(const OdString& a, const OdChar* b) {
  OdString text = a;
  text += b;
  return text;
}
}  // namespace

// Corners (0, 0) and (0.5, 1) give "VTR_0.000_0.000_0.500_1.000_"; the closing underscore lets a
// marker name such as "SUNID" follow directly. Three decimals are kept, so viewports whose corners
// differ by less than that can share a key. Changing the format would orphan the values in files
// already saved.
OdString odDbViewportRoundTripKey(double llx, double lly, double urx, double ury) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "VTR_%04.3f_%04.3f_%04.3f_%04.3f_", llx, lly, urx, ury);
  // The C library may use a comma for the locale's decimal separator.
  for (char* c = buffer; *c; ++c)
    if (*c == ',') *c = '.';
  return OdString(buffer);
}

// ---------------------------------------------------------------------------------------------------
// The implementation.

ViewportTableImpl::OdDbViewportTableImpl() = default;
ViewportTableImpl::~OdDbViewportTableImpl() = default;

// A null class is refused, and so is every class while the viewport record class itself has no
// descriptor.
bool ViewportTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbViewportTableRecord::desc();
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString ViewportTableImpl::tableDxfName() const { return OdString(OD_T("VPORT")); }

namespace {
// The newer values of a record that the table keeps for older files, in their fixed order.
enum class RtValue {
  kBackground,
  kVisualStyle,
  kGridDisplay,
  kGridMajor,
  kLighting,
  kLightingType,
  kBrightness,
  kContrast,
  kSun
};
// One stored value takes two items: a 102 string of record key plus name, then the value under
// this group code.
struct RtMarker {
  const OdChar* name;
  int code;
  RtValue value;
};
// The reading side of downgradeForSave: each name and code must equal what is written there. Code
// 70 serves three values, so the name, not the code, tells them apart.
constexpr RtMarker kMarkers[] = {
    {OD_T("BACKGROUND"), 330, RtValue::kBackground},
    {OD_T("VISUALSTYLE"), 340, RtValue::kVisualStyle},
    {OD_T("GRIDDISPLAY"), 70, RtValue::kGridDisplay},
    {OD_T("GRIDMAJOR"), 70, RtValue::kGridMajor},
    {OD_T("DEFAULTLIGHTING"), 280, RtValue::kLighting},
    {OD_T("DEFAULTLIGHTINGTYPE"), 70, RtValue::kLightingType},
    {OD_T("BRIGHTNESS"), 141, RtValue::kBrightness},
    {OD_T("CONTRAST"), 142, RtValue::kContrast},
    {OD_T("SUNID"), 360, RtValue::kSun},
};

OdString recordKey(const OdDbViewportTableRecordImpl* r) {
  return odDbViewportRoundTripKey(r->m_lowerLeft.x, r->m_lowerLeft.y, r->m_upperRight.x, r->m_upperRight.y);
}
}  // namespace

// Runs for formats R14 to R2004, both included, and only with round-trip saving switched on. The
// records keep their values; copies are chained up and parked on the table object in one go at the
// end.
void ViewportTableImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbSymbolTableImpl::downgradeForSave(object, format, version);
  if (version < OdDb::kDwgVersionR14 || version > OdDb::kDwgVersionR2004 || !odDbSaveRoundTripOn(object)) return;
  OdResBufPtr head, last;
  // Keeps both ends of the chain: head is what gets parked, last lets an item be appended without
  // walking the chain.
  auto add = [&](OdResBufPtr item) {
    if (head.isNull())
      head = item;
    else
      last->linkNext(item);
    last = item;
  };
  // Records with equal corners would write the same markers, and a reader could not tell whose
  // they are. The first in item order gets the key; later ones are skipped and their newer values
  // are not stored.
  std::vector<OdString> usedKeys;
  for (const OdSymbolTableItem& item : m_items) {
    OdDbObjectPtr recordObject = item.id.fetchObject(OdDb::kForRead);
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::tryCast(recordObject.heldObject());
    if (record.isNull()) continue;
    const OdDbViewportTableRecordImpl* r = OdDbViewportTableRecordImpl::getImpl(record);
    const OdString key = recordKey(r);
    bool used = false;
    for (const OdString& k : usedKeys) used = used || k == key;
    if (used) continue;
    usedKeys.push_back(key);
    auto marker = [&](const OdChar* name) { add(OdResBuf::newWithString(102, joined(key, name))); };
    // Null ids write no marker, so loading leaves that field of the record as it was. The plain
    // numbers further down are written unconditionally.
    if (!r->m_backgroundId.isNull()) {
      marker(OD_T("BACKGROUND"));
      add(OdResBuf::newWithObjectId(330, r->m_backgroundId));
    }
    if (!r->m_visualStyleId.isNull()) {
      marker(OD_T("VISUALSTYLE"));
      add(OdResBuf::newWithObjectId(340, r->m_visualStyleId));
    }
    marker(OD_T("GRIDDISPLAY"));
    add(OdResBuf::newWithInt16(70, r->m_gridDisplay));
    marker(OD_T("GRIDMAJOR"));
    add(OdResBuf::newWithInt16(70, r->m_gridMajor));
    marker(OD_T("DEFAULTLIGHTING"));
    add(OdResBuf::newWithInt8(280, r->m_defaultLightingOn ? 1 : 0));
    marker(OD_T("DEFAULTLIGHTINGTYPE"));
    add(OdResBuf::newWithInt16(70, r->m_defaultLightingType));
    marker(OD_T("BRIGHTNESS"));
    add(OdResBuf::newWithDouble(141, r->m_brightness));
    marker(OD_T("CONTRAST"));
    add(OdResBuf::newWithDouble(142, r->m_contrast));
    // Opened for write because its owner changes below. An id that yields no object writes no
    // marker either.
    OdDbObjectPtr sun = r->m_sunId.fetchObject(OdDb::kForWrite);
    if (!sun.isNull()) {
      marker(OD_T("SUNID"));
      add(OdResBuf::newWithObjectId(360, r->m_sunId));
      // The older record has no place for its sun: the round-trip xrecord holds it meanwhile.
      OdDbXrecordPtr container = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
      sun->assignOwnerId(container->ownId());
    }
  }
  if (!head.isNull()) odDbParkRoundTripItems(object, head);
}

// Reverses downgradeForSave. Corners must already be loaded, since the key is recomputed from
// them. Entries are removed as they are consumed, so a second record with the same corners does
// not take the first one's values.
void ViewportTableImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbSymbolTableImpl::upgradeAfterLoad(object, format, version);
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) return;
  for (const OdSymbolTableItem& item : m_items) {
    OdDbObjectPtr recordObject = item.id.fetchObject(OdDb::kForRead);
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::tryCast(recordObject.heldObject());
    if (record.isNull()) continue;
    // Stored straight into the implementation: the record is only open for read.
    OdDbViewportTableRecordImpl* r = OdDbViewportTableRecordImpl::getImpl(record);
    const OdString key = recordKey(r);
    for (const RtMarker& m : kMarkers) {
      OdResBufPtr previous;
      OdResBufPtr found = reader.findEntry(joined(key, m.name), previous);
      if (found.isNull()) continue;
      OdResBufPtr value = found->next();
      // A marker without its expected value loses only itself, one item, because what follows may
      // belong to another entry. For example, BRIGHTNESS followed by code 142 instead of 141 is
      // dropped and the record's brightness stays unchanged.
      if (value.isNull() || value->typeCode() != m.code) {
        reader.removeItems(previous, 1);
        continue;
      }
      OdDbDatabase* db = object->residentDatabase();
      switch (m.value) {
        case RtValue::kBackground: r->m_backgroundId = value->objectIdValue(db); break;
        case RtValue::kVisualStyle: r->m_visualStyleId = value->objectIdValue(db); break;
        case RtValue::kGridDisplay: r->m_gridDisplay = value->int16Value(); break;
        case RtValue::kGridMajor: r->m_gridMajor = value->int16Value(); break;
        case RtValue::kLighting: r->m_defaultLightingOn = value->int8Value() != 0; break;
        case RtValue::kLightingType: r->m_defaultLightingType = static_cast<OdUInt8>(value->int16Value()); break;
        case RtValue::kBrightness: r->m_brightness = value->doubleValue(); break;
        case RtValue::kContrast: r->m_contrast = value->doubleValue(); break;
        case RtValue::kSun: {
          r->m_sunId = value->objectIdValue(db);
          // The saved file had the round-trip xrecord as the sun's owner; ownership now returns to
          // the viewport record.
          OdDbObjectPtr sun = r->m_sunId.fetchObject(OdDb::kForWrite);
          if (!sun.isNull()) sun->assignOwnerId(item.id);
          break;
        }
      }
      // Marker and value go together; previous is the item before the marker, from which the chain
      // is relinked.
      reader.removeItems(previous, 2);
    }
  }
  reader.finish(true);
}

// ---------------------------------------------------------------------------------------------------
// The table.

OdDbViewportTablePtr OdDbViewportTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbViewportTablePtr::cast(desc()->createInstance());
}

OdDbViewportTablePtr OdDbViewportTable::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbViewportTablePtr();
  return OdDbViewportTablePtr::cast(object);
}

// Several records may share this name, one per tile of the active configuration, so the first
// match in item order decides. Case is ignored, erased or missing records are passed over, and the
// result is null when none matches.
OdDbObjectId OdDbViewportTable::activeRecordId() const {
  requireReadable();
  const OdString active(kActiveName);
  for (const OdSymbolTableItem& item : viewportTableImpl(this)->items()) {
    if (item.id.isNull() || item.id.isErasedOrMissing()) continue;
    if (lessnocase::equal(symbolRecordNameOfId(item.id), active)) return item.id;
  }
  return OdDbObjectId();
}

// The early return leaves an already active record, and the table, unopened for write. Otherwise
// the id must be in this table and name a viewport record; both checks come before the order is
// touched.
void OdDbViewportTable::makeRecordActive(const OdDbObjectId& recordId) {
  if (recordId == activeRecordId()) return;
  ViewportTableImpl* impl = viewportTableImpl(this);
  if (!impl->findId(recordId)) throw OdError(eKeyNotFound);
  OdDbObjectPtr object = recordId.fetchObjectOrThrow(OdDb::kForWrite);
  if (OdDbViewportTableRecord::tryCast(object.heldObject()).isNull())
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewportTableRecord::desc());
  requireWritable();
  // At the front, the record is met before others of the same name by activeRecordId. That breaks
  // the name order, so the sorted flag has to go too.
  impl->moveRecordToFront(recordId);
  impl->clearSortedFlag();
}

OdDbObjectId OdDbViewportTable::addRecord(OdDbSymbolTableRecord* record) {
  if (!record) throw OdError(eInvalidInput);
  if (OdDbViewportTableRecord::tryCast(record).isNull())
    throw OdError_NotThatKindOfClass(record->classDescriptor(), OdDbViewportTableRecord::desc());
  ViewportTableImpl* impl = viewportTableImpl(this);
  OdDbDatabase* db = impl->m_pDatabase;
  requireWritable();
  const OdString name = OdDbSymbolTableRecordImpl::getImpl(record)->nameValue();
  if (name.isEmpty()) throw OdError(eEmptyRecordName);
  OdUInt32 position = 0;
  // Called for the insert position alone. Whether the name was found is not examined, so a
  // duplicate such as a second "*Active" is accepted.
  impl->findName(name, position, false);
  OdDbObjectId id = OdDbObjectImpl::getImpl(record)->m_id;
  // A record without an id joins the table's database here, which must exist. One that already has
  // an id is only given this table as its owner.
  if (id.isNull()) {
    if (!db) throw OdError(eNoDatabase);
    id = db->addObjectToDatabase(record, impl->m_id);
  } else {
    record->assignOwnerId(impl->m_id);
  }
  impl->insertItemSorted(id, position);
  return id;
}

// Expects a group 0 before each record and ends with eOk at ENDTAB or where endsTableWithoutEnd
// says so. Any other group code in that place leaves the loop and throws eBadDxfSequence.
OdResult OdDbViewportTable::readDxf(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxf(filer);
  if (status != eOk) return status;
  ViewportTableImpl* impl = viewportTableImpl(this);
  while (filer->nextGroupCode() == 0) {
    const OdString type = filer->readString();
    if (type == OdString(OD_T("ENDTAB"))) return eOk;
    // The type string has been consumed by the test above; it is put back so that the controller
    // can read the object from its start.
    filer->replayCurrentItem();
    if (endsTableWithoutEnd(this, filer, type)) return eOk;
    OdDbFilerController* controller = filer->attachedController();
    if (!controller) throw OdError(eBadDxfSequence);
    OdDbObjectPtr object = controller->readOneObject(filer->position());
    if (object.isNull()) continue;
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(object.heldObject());
    // A record whose id is already listed is skipped, which prevents a second entry for it.
    if (!record->notifyPendingFlagSet() || impl->findId(OdDbObjectImpl::getImpl(record)->m_id)) continue;
    // addRecord would throw on an empty name and stop the whole read, so such a record is left out
    // and reported instead. With an audit it counts as one error found and fixed; otherwise the
    // host gets a warning such as "VPORT: " followed by the two messages joined with " - ".
    if (OdDbSymbolTableRecordImpl::getImpl(record)->nameValue().isEmpty()) {
      OdDbHostAppServices& host = hostServicesFor(impl->m_pDatabase);
      const OdString ignored = host.formatCodeMessage(eMsgIgnored);
      const OdString empty = host.formatCodeMessage(eMsgRecordNameIsEmpty);
      odDbNoteObjectRepair(impl->m_pDatabase, record.heldObject(), kTableRecordLeftOutForItsName, empty);
      if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
        audit->countFoundErrors(1);
        audit->countFixedErrors(1);
        audit->reportObjectError(record.heldObject(), ignored, host.formatCodeMessage(eMsgInvalid), empty);
      } else {
        OdString text = type;
        text += OD_T(": ");
        text += ignored;
        text += OD_T(" - ");
        text += empty;
        host.warnObject(text);
      }
      continue;
    }
    addRecord(record.heldObject());
  }
  throw OdError(eBadDxfSequence);
}

// Applies a UCS change of the active viewport when the changed table closes. Skipped for undo,
// during loading, and unless TILEMODE is 1, the setting in which model-space tiles are current.
// Without an active record nothing happens.
void OdDbViewportTable::beforeCloseHook() {
  if (!isNewOrChanged() || changedByUndo()) return;
  OdDbDatabase* database = residentDatabase();
  if (!database || database->impl()->isBeingLoaded() || database->impl()->header().TILEMODE != 1) return;
  OdDbObjectPtr active = activeRecordId().fetchObject(OdDb::kForWrite);
  OdDbViewportTableRecordPtr record = OdDbViewportTableRecord::tryCast(active.heldObject());
  if (!record.isNull()) OdDbViewportTableRecord::applyActiveUcsChange(record, false);
}
