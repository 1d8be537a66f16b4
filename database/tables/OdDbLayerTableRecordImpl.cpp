// The layer record's implementation: defaults taken from the database, plot style names, audit,
// and the conversions around saving to and loading from older file versions.
#include "database/tables/OdDbLayerTableRecordImpl.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImplTransparencyContainer.h"
#include "database/tables/OdDbLayerTableRecordLinetypeResolver.h"
#include "database/tables/OdDbLayerTableRecordLineweights.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdError_DuplicateRecordName.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdResBuf.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"

namespace {

// Walks the class chain from the object's own class up through its parents and compares class
// names, so a derived class passes too. A null object has no chain and gives false, which lets the
// audit pass in whatever an open returned.
bool classIsOrDerivesFrom(const OdRxObject* object, const OdChar* className) {
  for (const OdRxClass* c = object ? object->classDescriptor() : nullptr; c; c = c->parentClass())
    if (c->className() == OdString(className)) return true;
  return false;
}

// Accepts a null database and hands null on, so a caller that has not checked its database must
// test the result before using it.
OdDbDatabaseImpl* dbImplOf(OdDbDatabase* database) { return database ? OdDbDatabaseImpl::getImpl(database) : nullptr; }

// The default entry of the plot style name dictionary (null when it keeps none).
OdDbObjectId defaultPlotStyleEntry(const OdDbObject* dictionary) {
  // The cast gives null for a plain dictionary, which has no default entry to offer; the caller
  // then gets the null id.
  OdDbDictionaryWithDefaultPtr withDefault = OdDbDictionaryWithDefaultPtr::cast(dictionary);
  return withDefault.isNull() ? OdDbObjectId() : withDefault->defaultId();
}

OdDbDictionaryPtr openPlotStyleDictionary(OdDbDatabase* database, OdDb::OpenMode mode) {
  // The database is dereferenced without a test, so callers check it for null first.
  const OdDbObjectId id = database->idOfPlotStyleNameDictionary();
  // The result is null when the id does not open or holds something other than a dictionary. Each
  // caller tests for that and picks its own fallback.
  return OdDbDictionaryPtr::cast(id.fetchObject(mode));
}

// The plot style name of a reference for a colour index.
OdString plotStyleNameOfReference(OdDbDatabase* database, const OdDbObjectId& plotStyleId, OdInt16 colorIndex) {
  if (!database) return OdString();
  // With PSTYLEMODE set, the name comes from the colour alone and plotStyleId is ignored: index 0
  // gives "ByBlock", 7 gives "Color_7" and 256 gives "ByLayer".
  if (dbImplOf(database)->header().PSTYLEMODE) {
    if (colorIndex == 0) return OdString(OD_T("ByBlock"));
    // Negative indexes land here as well. An off layer whose signed index is -7 therefore reads
    // "ByLayer", not "Color_7".
    if (colorIndex < 0 || colorIndex >= 256) return OdString(OD_T("ByLayer"));
    OdString text;
    text.printFormatted(OD_T("Color_%d"), int(colorIndex));
    return text;
  }
  // In the named mode the colour index plays no part; the name is the dictionary key of the
  // referenced entry, or of the default entry when the reference is null.
  OdDbDictionaryPtr dictionary = openPlotStyleDictionary(database, OdDb::kForRead);
  if (dictionary.isNull()) return OdString(OD_T("Normal"));
  const OdDbObjectId entry = plotStyleId.isNull() ? defaultPlotStyleEntry(dictionary.heldObject()) : plotStyleId;
  return dictionary->nameOf(entry);
}

// Points the reference at the entry of that name, making a placeholder entry for a new name.
OdResult setPlotStyleReferenceByName(OdDbDatabase* database, const OdString& name, OdDbObjectId& plotStyleId) {
  if (!database) return eNoDatabase;
  // Refused before the dictionary is touched, because styles follow the colour in this mode. The
  // reference stays as it was.
  if (dbImplOf(database)->header().PSTYLEMODE) return ePlotStyleIsInColorDependentMode;
  OdDbDictionaryPtr dictionary = openPlotStyleDictionary(database, OdDb::kForRead);
  if (dictionary.isNull()) return eInvalidDrawing;
  const OdDbObjectId entry = dictionary->entryId(name);
  if (!entry.isNull()) {
    plotStyleId = entry;
    return eOk;
  }
  // The dictionary was opened for read, which is enough when the name exists. Adding an entry
  // changes it, so write access is taken here, on the path that needs it.
  dictionary->upgradeToWrite();
  OdRxObjectPtr created = createObjectByClassName(OdString(OD_T("AcDbPlaceHolder")));
  OdDbObjectPtr placeHolder = OdDbObjectPtr::cast(created);
  // A null here means the placeholder class could not be created by name. The throw comes before
  // plotStyleId is assigned, so the reference keeps its old value.
  if (placeHolder.isNull()) throw OdError(eNotInitializedYet);
  plotStyleId = dictionary->putEntry(name, placeHolder.heldObject());
  // Unlike the earlier error returns, this one comes after the reference has been set: it tells
  // the caller that the name was new and now has a placeholder. Treating it as a plain failure
  // would misread the state.
  return eKeyNotFound;
}

// The ids the annotation-scale xrecord of an object (open for write) holds: its second item's, and
// through the out id its third item's. Null without the xrecord; an object whose second item is
// null is un-erased.
OdDbObjectId annotationScaleInfoIds(OdDbObject* object, OdDbObjectId& thirdId) {
  // Cleared first so that each early return below leaves the caller with a null third id, not with
  // a leftover value.
  thirdId.setNull();
  const OdDbObjectId dictionaryId = OdDbObjectImpl::getImpl(object)->extensionDictionaryMemberId();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead));
  if (dictionary.isNull()) return OdDbObjectId();
  OdDbXrecordPtr xrecord =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ASDK_XREC_ANNO_SCALE_INFO")), OdDb::kForRead));
  if (xrecord.isNull()) return OdDbObjectId();
  OdResBufPtr items;
  xrecord->itemChain(items, object->residentDatabase());
  // The chain is read by position: the head item is skipped, the second holds the returned id and
  // the third, when present, the replacement. A chain with fewer than two items counts as no
  // information.
  OdResBufPtr second = items ? items->next() : OdResBufPtr();
  if (!second) return OdDbObjectId();
  const OdDbObjectId held = second->objectIdValue(object->residentDatabase());
  if (OdResBufPtr third = second->next()) thirdId = third->objectIdValue(object->residentDatabase());
  if (held.isNull()) object->setErasedState(false);
  return held;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

OdDbLayerTableRecordImpl::OdDbLayerTableRecordImpl() { m_color.setColorIndexValue(7); }

OdDbLayerTableRecordImpl::~OdDbLayerTableRecordImpl() = default;

// The downcast is unchecked and relies on a layer record being built with this implementation
// class.
OdDbLayerTableRecordImpl* OdDbLayerTableRecordImpl::getImpl(const OdDbLayerTableRecord* record) {
  return static_cast<OdDbLayerTableRecordImpl*>(OdDbObjectImpl::getImpl(record));
}

// Reading can change the record: the default is written into the member, so later reads return
// that id without asking the database again. Without a database the null id is returned and the
// next call tries again.
OdDbObjectId OdDbLayerTableRecordImpl::linetypeIdOrContinuous() {
  if (m_linetypeId.isNull() && m_pDatabase) m_linetypeId = dbImplOf(m_pDatabase)->m_continuousLinetypeId;
  return m_linetypeId;
}

// The unnamed flag has no effect here. Taking over the id's database matters for a record not yet
// in one, since the lazy defaults for linetype, material and plot style need m_pDatabase; an
// existing database is left alone.
void OdDbLayerTableRecordImpl::assignLinetypeId(const OdDbObjectId& id, bool) {
  m_linetypeId = id;
  if (!m_pDatabase) m_pDatabase = id.databasePtr();
}

// Works like the linetype default: the first read with a database stores the global material in
// the member. Code that must tell "not set" from "global" has to look at m_materialId itself, as
// the save conversion does.
OdDbObjectId OdDbLayerTableRecordImpl::materialIdOrGlobal() {
  if (m_materialId.isNull() && m_pDatabase) m_materialId = dbImplOf(m_pDatabase)->m_globalMaterialId;
  return m_materialId;
}

// The stored flag is not changed for "Defpoints". Saving uses this effective value, so such a
// layer is written as not plottable even while m_plottable is true.
bool OdDbLayerTableRecordImpl::effectivePlottable() const {
  if (m_name.compareIgnoringCase(OD_T("Defpoints")) == 0) return false;
  return m_plottable;
}

bool OdDbLayerTableRecordImpl::isLayerZeroName() const { return m_name.compareIgnoringCase(OD_T("0")) == 0; }

OdString OdDbLayerTableRecordImpl::plotStyleNameOfColor(OdInt16 colorIndex) const {
  return plotStyleNameOfReference(m_pDatabase, m_plotStyleId, colorIndex);
}

OdResult OdDbLayerTableRecordImpl::setPlotStyleByName(const OdString& name) {
  return setPlotStyleReferenceByName(m_pDatabase, name, m_plotStyleId);
}

OdDbObjectId OdDbLayerTableRecordImpl::plotStyleIdOrDefault() {
  if (!m_plotStyleId.isNull() || !m_pDatabase) return m_plotStyleId;
  OdDbDictionaryPtr dictionary = openPlotStyleDictionary(m_pDatabase, OdDb::kForRead);
  if (dictionary.isNull()) return m_plotStyleId;
  const OdDbObjectId entry = defaultPlotStyleEntry(dictionary.heldObject());
  // A default entry that belongs to another database is returned but not stored, so the member
  // stays null and the next call looks it up again.
  if (!entry.isNull() && entry.databasePtr() == m_pDatabase) m_plotStyleId = entry;
  return entry;
}

// A layer with colour index 7 that is off gives -7 when negation is asked for, and 7 otherwise.
// The stored colour stays positive; the off state lives in m_off.
OdInt16 OdDbLayerTableRecordImpl::colorIndexSigned(bool negateWhenOff) const {
  const OdInt16 index = m_color.colorIndexValue();
  return (negateWhenOff && m_off) ? static_cast<OdInt16>(-index) : index;
}

OdString OdDbLayerTableRecordImpl::linetypeName() { return symbolRecordNameOfId(linetypeIdOrContinuous()); }

// Once the container exists, the extended data is not read again here. Code that changes the
// "AcCmTransparency" data must clear m_transparency for the new value to be seen. The record must
// not be null on the first call.
OdUInt32 OdDbLayerTableRecordImpl::cachedTransparency(const OdDbObject* record) {
  if (m_transparency) return m_transparency->m_transparency;
  // Method byte 2 in the top eight bits and alpha 255 in the lowest eight.
  constexpr OdUInt32 kDefault = 0x20000ffu;
  OdUInt32 value = kDefault;
  if (OdResBufPtr data = record->xDataFor(OdString(OD_T("AcCmTransparency")))) {
    // The walk starts behind the head item, which names the application. The first 1071 item, a
    // 32-bit integer in extended data, decides and later ones are ignored.
    for (OdResBufPtr item = data->next(); item; item = item->next()) {
      if (item->typeCode() == 1071) {
        value = static_cast<OdUInt32>(item->int32Value());
        break;
      }
    }
    // Only a transparency by alpha is taken from the layer.
    if ((value >> 24) != 2) value = kDefault;
  }
  // The default is cached too, so a layer without transparency data also avoids a second search.
  m_transparency = OdRxObjectImpl<OdDbLayerTableRecordImplTransparencyContainer>::createObject();
  m_transparency->m_transparency = value;
  return value;
}

void OdDbLayerTableRecordImpl::renameThroughTable(const OdString& newName) {
  if (OdDbDatabaseImpl* db = dbImplOf(m_pDatabase)) {
    // Layer "0" is recognised by its id, not by its current name, and a rename to exactly "0"
    // still passes. The test comes before the base call, so a refused rename changes nothing.
    if (!m_id.isNull() && m_id == db->m_layerZeroId && newName.compareWith(OD_T("0")) != 0)
      throw OdError(eInvalidInput);
  }
  OdDbSymbolTableRecordImpl::renameThroughTable(newName);
}

bool OdDbLayerTableRecordImpl::addCloneToTable(OdDbIdMapPair& pair, OdDbSymbolTable* table, OdDbIdMapping& idMap,
                                               OdDbSymbolTableRecord* clone) {
  OdSmartPtr<OdDbIdMappingImpl> mapping = OdSmartPtr<OdDbIdMappingImpl>::cast(&idMap);
  // A mapping of another implementation has no duplicate mode to set, so the clone goes through
  // the base with the mapping untouched.
  if (mapping.isNull()) return OdDbSymbolTableRecordImpl::addCloneToTable(pair, table, idMap, clone);
  OdDbDatabase* destination = idMap.destinationDatabase();
  const OdUInt32 previous = mapping->duplicateRecordMode();
  // Without a destination database the mode is 2, the same as with VISRETAIN off.
  mapping->setDuplicateRecordMode(destination && dbImplOf(destination)->header().VISRETAIN ? 1 : 2);
  // The mapping is shared with the rest of the copy, so its mode must come back however this
  // method ends. A destructor does that even when the base call throws.
  struct Restore {
    OdDbIdMappingImpl* mapping;
    OdUInt32 mode;
    ~Restore() { mapping->setDuplicateRecordMode(mode); }
  } restore{mapping.get(), previous};
  return OdDbSymbolTableRecordImpl::addCloneToTable(pair, table, idMap, clone);
}

// ---------------------------------------------------------------------------------------------------
// Audit.

int OdDbLayerTableRecordImpl::checkPlotStyle(const OdDbObject* object, OdDbAuditInfo* auditInfo, bool fix) {
  // Reading through the defaulting getter means a null style is first replaced by the default
  // entry. If the id is still null there is nothing to check, and that is no error.
  const OdDbObjectId id = plotStyleIdOrDefault();
  if (id.isNull()) return 0;
  OdDbDictionaryPtr dictionary =
      m_pDatabase ? openPlotStyleDictionary(m_pDatabase, OdDb::kForRead) : OdDbDictionaryPtr();
  // A dictionary that is absent or does not open cannot confirm the id, so a non-null style then
  // counts as an error too.
  if (!dictionary.isNull() && dictionary->hasId(id)) return 0;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auditInfo->reportObjectError(object, host.formatCodeMessage(eMsgPlotStyleNameIdLs, describeObjectId(id)),
                               host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgSetToNull));
  // Nulling is enough as a repair: the next read through plotStyleIdOrDefault falls back to the
  // default entry.
  if (fix) m_plotStyleId.setNull();
  return 1;
}

// Checks colour, linetype, plot style and material in turn. Each section reports its problem, adds
// at most one error and repairs at once when fixing is on; the total, at most four, goes to the
// audit info at the end.
void OdDbLayerTableRecordImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableRecordImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  // The reports need the opened object, so the layer's own checks are skipped when it does not
  // open. The base checks have already run by then.
  if (object.isNull()) return;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  const bool fix = auditInfo->fixErrors();
  int errors = 0;
  const OdString invalid = host.formatCodeMessage(eMsgInvalid);

  // Colour.
  {
    // The raw value holds the method in its top byte and the index in its low 16 bits. A low word
    // of 0x0100 thus reads as index 256, which the indexed case below rejects.
    const OdUInt32 raw = m_color.rawValue();
    const int method = int(raw >> 24);
    const int index = int(raw & 0xFFFF);
    bool bad = false;
    // A true colour has no palette index to test. The empty branch keeps it from falling into the
    // unknown-method case at the end.
    if (method == OdCmRawColor::kTrueColor) {
    } else if (method == OdCmRawColor::kColorIndex) {
      // Indexes 0 and 256 mean by block and by layer. A layer is where "by layer" gets its value,
      // so it needs a real palette index itself.
      if (index < 1 || index > 255) {
        auditInfo->reportObjectError(object.heldObject(), host.formatCodeMessage(eMsgColorIndexD, index),
                                     host.formatCodeMessage(eMsgNot1255), host.formatCodeMessage(eMsgSetToD_506, 7));
        bad = true;
      }
    } else if (method == OdCmRawColor::kIndexSevenAlias) {
      if (index != 7) {
        auditInfo->reportObjectError(object.heldObject(), host.formatCodeMessage(eMsgColorIndexD, index),
                                     OdString(OD_T("kACIforeground")), host.formatCodeMessage(eMsgSetToD_506, 7));
        bad = true;
      }
    } else {
      auditInfo->reportObjectError(object.heldObject(), host.formatCodeMessage(eMsgColorMethodD, method),
                                   host.formatCodeMessage(eMsgNotByLayerByBlockByPenForegroundLayerOffLayerFro),
                                   host.formatCodeMessage(eMsgSetToByACI));
      bad = true;
    }
    if (bad) {
      ++errors;
      if (fix) m_color.setColorIndexValue(7);
    }
  }

  // Linetype.
  {
    OdDbDatabaseImpl* db = dbImplOf(m_pDatabase);
    bool bad = false;
    // Declared outside the try so that the report can still describe it. It stays null when the
    // getter throws before assigning.
    OdDbObjectId id;
    try {
      id = linetypeIdOrContinuous();
      OdDbObjectPtr linetype = id.fetchObject(OdDb::kForRead);
      // The ByLayer and ByBlock linetypes are of the right class but cannot serve a layer, because
      // they refer back to a layer or block for their pattern. Without a database that comparison
      // is skipped.
      bad = linetype.isNull() || !classIsOrDerivesFrom(linetype.heldObject(), OD_T("AcDbLinetypeTableRecord")) ||
            (db && (id == db->m_byLayerLinetypeId || id == db->m_byBlockLinetypeId));
    } catch (const OdError& error) {
      // An invalid index is treated as a bad linetype reference, so the audit reports it and goes
      // on. Other errors are passed to the caller.
      if (error.code() != eInvalidIndex) throw;
      bad = true;
    }
    if (bad) {
      auditInfo->reportObjectError(object.heldObject(), host.formatCodeMessage(eMsgLineTypeIdLs, describeObjectId(id)),
                                   invalid,
                                   host.formatCodeMessage(eMsgSetToDefaultLineTypeLs, OdString(OD_T("Continuous"))));
      ++errors;
      if (fix && db) m_linetypeId = db->m_continuousLinetypeId;
    }
  }

  errors += checkPlotStyle(object.heldObject(), auditInfo, fix);

  // Material.
  {
    const OdDbObjectId id = materialIdOrGlobal();
    if (!id.isNull()) {
      bool good = false;
      // The second argument lets an erased material open as well, so that its class can be checked
      // before its erased state is looked at.
      OdDbObjectPtr material = id.fetchObject(OdDb::kForRead, true);
      if (!material.isNull() && classIsOrDerivesFrom(material.heldObject(), OD_T("AcDbMaterial"))) {
        if (id.isErasedOrMissing()) {
          good = true;
        } else if (m_pDatabase) {
          OdDbDictionaryPtr dictionary =
              OdDbDictionaryPtr::cast(m_pDatabase->idOfMaterialDictionary().fetchObject(OdDb::kForRead));
          // A material that is not erased must also be listed in the database's material
          // dictionary; the right class alone is not enough.
          good = !dictionary.isNull() && dictionary->hasId(id);
        }
      }
      if (!good) {
        OdDbDatabaseImpl* db = dbImplOf(m_pDatabase);
        const OdDbObjectId global = db ? db->m_globalMaterialId : OdDbObjectId();
        auditInfo->reportObjectError(
            object.heldObject(), host.formatCodeMessage(eMsgMaterialIdLs, describeObjectId(id)), invalid,
            host.formatCodeMessage(global.isErasedOrMissing() ? eMsgSetToNull : eMsgSetToGlobal));
        ++errors;
        if (fix) m_materialId = global;
      }
    }
  }

  if (errors) {
    auditInfo->countFoundErrors(errors);
    if (fix) auditInfo->countFixedErrors(errors);
  }
}

// ---------------------------------------------------------------------------------------------------
// Saving to an older version.

void OdDbLayerTableRecordImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbLayerTableRecord* layer = static_cast<OdDbLayerTableRecord*>(object);

  // Older versions know no hidden layers: the "*" goes.
  if (version <= OdDb::kDwgVersionR2004 && !m_name.isEmpty() && m_name.codeUnitAt(0) == OD_T('*')) {
    const OdString stripped = m_name.substringFrom(1);
    // The name was "*" alone, so no usable name is left. The layer is erased for this save and
    // nothing more is converted.
    if (stripped.isEmpty()) {
      object->setErasedState(true);
      return;
    }
    // In the older file the lights layer appears under a visible name, so it is described, frozen
    // and locked to discourage use. The load conversion takes these three settings back.
    if (stripped.compareWith(OD_T("ADSK_SYSTEM_LIGHTS")) == 0) {
      layer->setDescription(OdString(OD_T("Special layer for Autodesk lights, do not use")));
      layer->setIsFrozen(true);
      layer->setIsLocked(true);
    }
    // A name already taken gets a number behind the stripped name, not behind the last try: "A",
    // then "A1", then "A2".
    OdString candidate = stripped;
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::tryCast(object->recordedOwnerId().fetchObject(OdDb::kForRead).heldObject());
    if (!table.isNull()) {
      // The table holds a bounded number of names, so the counter finds a free one.
      for (int counter = 1; table->containsName(candidate); ++counter)
        candidate.printFormatted(OD_T("%ls%d"), stripped, counter);
    }
    layer->setRecordName(candidate);
    // Built from the stripped name, not from the numbered candidate, so the layer gets its exact
    // hidden name back even if it was saved as "A1".
    m_nameBeforeSave = OdString(OD_T("*")) + stripped;
    odDbPutBackAfterSave(object);
  }

  // Properties the older version cannot hold are collected as pairs: a 102 item with a key, then
  // one item with the value. The load conversion looks up the same keys and, for the first three,
  // checks the group code, so both sides must change together.
  if (format == 0 && odDbSaveRoundTripOn(object)) {
    OdResBufPtr head;
    OdResBufPtr last;
    auto append = [&](const OdResBufPtr& item) {
      if (last)
        last->linkNext(item.heldObject());
      else
        head = item;
      last = item;
    };
    auto marker = [&](const OdChar* key) { append(OdResBuf::newWithChars(102, key)); };
    if (version <= OdDb::kDwgVersionR14) {
      // The default of -3 is left out, so a missing entry reads back as the default. A lineweight
      // of 25 is stored as index 7, which the load conversion turns into 25 again.
      if (m_lineweight != -3) {
        marker(OD_T("LINEWEIGHT"));
        append(OdResBuf::newWithInt8(280, static_cast<OdInt8>(OdDbLayerLineweights::lineweightToIndex(m_lineweight))));
      }
      const OdString plotStyle = layer->plotStyleName();
      if (plotStyle.compareIgnoringCase(OD_T("Normal")) != 0) {
        marker(OD_T("PLOTSTYLENAMESTR"));
        append(OdResBuf::newWithString(1, plotStyle));
      }
      if (!effectivePlottable()) {
        marker(OD_T("PLOTBIT"));
        append(OdResBuf::newWithInt8(280, 0));
      }
    }
    // Two colour entries are written: the nearest palette index and the full raw value. On loading
    // the raw value is applied second and so wins.
    if (version <= OdDb::kDwgVersionR2000 && m_color.isTrueColor()) {
      marker(OD_T("COLORACI"));
      append(OdResBuf::newWithInt16(
          70, OdCmRawColor::nearestPaletteIndex(m_color.redByte(), m_color.greenByte(), m_color.blueByte())));
      marker(OD_T("COLORTRUE"));
      append(OdResBuf::newWithInt32(90, static_cast<OdInt32>(m_color.rawValue())));
      if (!m_color.colorName().isEmpty()) {
        marker(OD_T("COLORNAME"));
        append(OdResBuf::newWithString(1, m_color.colorName()));
      }
    }
    // The member is read directly, not through materialIdOrGlobal, so a material that was not set
    // is neither filled in nor written.
    if (version <= OdDb::kDwgVersionR2004 && !m_materialId.isNull()) {
      marker(OD_T("MATERIAL"));
      append(OdResBuf::newWithObjectId(340, m_materialId));
    }
    if (head) odDbParkRoundTripItems(object, head.heldObject());
  }

  // The base conversion comes after the rename and the parking, so it works on the record with its
  // visible name.
  OdDbSymbolTableRecordImpl::downgradeForSave(object, format, version);

  if (format != 0 && version <= OdDb::kDwgVersionR14) {
    const OdString app(OD_T("ACAD_EXEMPT_FROM_CAD_STANDARDS"));
    if (object->xDataFor(app)) {
      // The chain has the application name in group 1001 and no values behind it, the usual
      // extended data form for an application that keeps no data.
      OdResBufPtr only = OdResBuf::newWithString(1001, app);
      object->replaceXData(only.heldObject());
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// After loading an older version.

namespace {

// Renames a special layer; a name the table already holds leaves the old one.
void renameKeepingOnDuplicate(OdDbLayerTableRecord* layer, const OdChar* name) {
  // A duplicate is swallowed so that loading can continue under the present name. Other errors
  // still reach the caller.
  try {
    layer->setRecordName(OdString(name));
  } catch (const OdError_DuplicateRecordName&) {
  }
}

}  // namespace

// Undoes downgradeForSave: it brings hidden names back, then moves parked properties from the
// round-trip data into the members, and last deals with layers made for an annotation scale. The
// base conversion runs first.
void OdDbLayerTableRecordImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbLayerTableRecord* layer = static_cast<OdDbLayerTableRecord*>(object);
  OdDbSymbolTableRecordImpl::upgradeAfterLoad(object, format, version);

  if (m_name.compareWith(OD_T("*LayerNameForDynamicConstraint")) == 0) {
    renameKeepingOnDuplicate(layer, OD_T("*ADSK_CONSTRAINTS"));
  } else if (m_name.compareWith(OD_T("ADSK_SYSTEM_LIGHTS")) == 0 || m_name.compareWith(OD_T("ADSK_CONSTRAINTS")) == 0) {
    const bool lights = m_name.compareWith(OD_T("ADSK_SYSTEM_LIGHTS")) == 0;
    // These settings are reset before the rename is tried, so they are cleared even when the
    // hidden name is taken and the visible one stays.
    layer->setDescription(OdString());
    layer->setIsLocked(false);
    layer->setIsFrozen(false);
    renameKeepingOnDuplicate(layer, lights ? OD_T("*ADSK_SYSTEM_LIGHTS") : OD_T("*ADSK_CONSTRAINTS"));
  }
  if (!m_nameBeforeSave.isEmpty()) {
    // The hidden name an older save took the star from, once that file is written.
    const OdString hidden = m_nameBeforeSave;
    // Cleared before the rename, so the name is put back once at most, even if it turns out to be
    // a duplicate.
    m_nameBeforeSave = OdString();
    // A name that already starts with the star was restored by the branch above, as happens for
    // "ADSK_SYSTEM_LIGHTS", and needs no second rename.
    if (m_name.isEmpty() || m_name.codeUnitAt(0) != OD_T('*')) renameKeepingOnDuplicate(layer, hidden.c_str());
  }

  OdDbRoundTripReader reader(object);
  if (reader.hasContainer()) {
    // The first three keys: a malformed entry loses itself and what follows it.
    enum GuardedKey { kLineweightKey, kPlotStyleKey, kPlotBitKey };
    struct Key {
      GuardedKey which;
      const OdChar* name;
      int code;
    };
    const Key guarded[] = {{kLineweightKey, OD_T("LINEWEIGHT"), 280},
                           {kPlotStyleKey, OD_T("PLOTSTYLENAMESTR"), 1},
                           {kPlotBitKey, OD_T("PLOTBIT"), 280}};
    for (const Key& key : guarded) {
      // The chain is fetched again for each key, because the previous turn may have removed its
      // pair or cut the chain.
      reader.reload();
      OdResBufPtr previous;
      OdResBufPtr marker = reader.findEntry(OdString(key.name), previous);
      if (!marker) continue;
      try {
        OdResBufPtr value = marker->next();
        // The type is checked before a value is read, so a wrong entry changes no member. The
        // exception goes to the handler just below.
        if (!value || value->typeCode() != key.code) throw OdError_InvalidResBuf();
        switch (key.which) {
          case kLineweightKey:
            // The byte was filed as signed and is made unsigned again before the lookup. Index 7
            // gives 25, and 29 gives -1.
            m_lineweight =
                static_cast<OdInt16>(OdDbLayerLineweights::indexToLineweight(static_cast<OdUInt8>(value->int8Value())));
            break;
          case kPlotStyleKey: layer->setPlotStyleName(value->stringValue()); break;
          case kPlotBitKey: m_plottable = value->int8Value() != 0; break;
        }
        // Takes out the marker and its value, so that consumed entries do not remain in the
        // round-trip data. The item before the marker is needed to close the gap.
        reader.removeItems(previous, 2);
      } catch (const OdError_InvalidResBuf&) {
        // For example, a bad "PLOTSTYLENAMESTR" also drops "PLOTBIT" and colour entries behind it,
        // while a lineweight already read keeps its effect.
        reader.cutAfter(previous);
      }
    }
    // The order matters: "COLORTRUE" must follow "COLORACI", because it replaces the palette
    // colour with the exact one.
    const OdChar* const later[] = {OD_T("COLORACI"), OD_T("COLORTRUE"), OD_T("COLORNAME"), OD_T("MATERIAL")};
    for (int i = 0; i < 4; ++i) {
      reader.reload();
      if (!reader.chain()) break;
      OdResBufPtr previous;
      OdResBufPtr marker = reader.findEntry(OdString(later[i]), previous);
      if (!marker) continue;
      OdResBufPtr value = marker->next();
      // Unlike the first three keys, a marker without a value is not handled here: the error
      // leaves the method and the remaining steps do not run.
      if (!value) throw OdError_InvalidResBuf();
      switch (i) {
        case 0: m_color.setColorIndexValue(value->int16Value()); break;
        case 1: m_color.setRawValue(static_cast<OdUInt32>(value->int32Value())); break;
        case 2: m_color.setNames(value->stringValue(), OdString()); break;
        default: m_materialId = value->objectIdValue(m_pDatabase); break;
      }
      reader.removeItems(previous, 2);
    }
  }
  reader.finish();

  // A layer made for an annotation scale stands for another one: it reads as erased from now on.
  OdDbObjectId replacement;
  const OdDbObjectId scaleId = annotationScaleInfoIds(object, replacement);
  if (!scaleId.isNull()) {
    if (OdDbDatabaseImpl* db = dbImplOf(m_pDatabase)) {
      // The current layer must not be one that reads as erased. CLAYER moves to the replacement
      // when that is available, else to layer "0", before the stub is marked.
      if (db->header().CLAYER == m_id)
        db->header().CLAYER = replacement.objectAvailable() ? replacement : db->m_layerZeroId;
    }
    markStubFlag(true);
  }
}

// ---------------------------------------------------------------------------------------------------

OdDbObjectId defaultPlotStyleEntryOf(OdDbDatabase* database) {
  // Tested here because the dictionary helper dereferences the database.
  if (!database) return OdDbObjectId();
  OdDbDictionaryPtr dictionary = openPlotStyleDictionary(database, OdDb::kForRead);
  return dictionary.isNull() ? OdDbObjectId() : defaultPlotStyleEntry(dictionary.heldObject());
}

OdDbObjectId findLinetypeIdByName(const OdString& name, OdDbDatabase* database) {
  // A missing database is an error, whereas an unknown name just gives the null id, so callers can
  // tell the two apart.
  if (!database) throw OdError(eNoDatabase);
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(database->idOfLinetypeTable().fetchObjectOrThrow(OdDb::kForRead).heldObject());
  if (table.isNull()) throw OdError(eNullObjectId);
  return table->lookupId(name);
}

// ---------------------------------------------------------------------------------------------------

LinetypeDxfLoadResolver::LinetypeDxfLoadResolver(const OdDbObjectId& layerId, const OdString& linetypeName)
    : m_layerId(layerId), m_linetypeName(linetypeName) {}

void LinetypeDxfLoadResolver::applyFix() {
  // The layer may have been erased between its reading and this fix-up; then there is nothing left
  // to set.
  if (m_layerId.isErasedOrMissing()) return;
  OdDbObjectPtr object = m_layerId.fetchObjectOrThrow(OdDb::kForWrite);
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecordPtr(object);
  // The name is looked up in the layer's own database, and before the layer is changed, so a table
  // that does not open leaves the linetype as it was.
  const OdDbObjectId linetype = findLinetypeIdByName(m_linetypeName, m_layerId.databasePtr());
  layer->requireWritable();
  // An unknown name assigns the null id, which linetypeIdOrContinuous later turns into the
  // database's continuous linetype.
  OdDbLayerTableRecordImpl::getImpl(layer)->assignLinetypeId(linetype);
}

OdSmartPtr<LinetypeDxfLoadResolver> makeLinetypeDxfLoadResolver(const OdDbObjectId& layerId,
                                                                const OdString& linetypeName) {
  return OdRxObjectImpl<LinetypeDxfLoadResolver>::createObject(layerId, linetypeName);
}
