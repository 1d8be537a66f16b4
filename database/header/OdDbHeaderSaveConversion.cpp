// The save direction of the header conversion: what a file of an older version has no room for is
// parked in the drawing itself, or dropped when the host does not keep the round trip.

#include "database/header/OdDbHeaderSaveConversion.h"

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdDbDimensionDefaults.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/header/OdDimensionInfo.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

// DIMSTYLEDATA keys (the variables' DIMSTYLE group codes) in dimension-variable order.
// clang-format off
#define ODDB_RT_DIM_KEYS(K) \
  K(179, DIMADEC) K(170, DIMALT) K(171, DIMALTD) K(143, DIMALTF) K(148, DIMALTRND) K(274, DIMALTTD) \
  K(286, DIMALTTZ) K(273, DIMALTU) K(285, DIMALTZ) K(4, DIMAPOST) K(41, DIMASZ) K(289, DIMATFIT) \
  K(275, DIMAUNIT) K(79, DIMAZIN) K(342, DIMBLK) K(343, DIMBLK1) K(344, DIMBLK2) K(141, DIMCEN) \
  K(176, DIMCLRD) K(177, DIMCLRE) K(178, DIMCLRT) K(271, DIMDEC) K(46, DIMDLE) K(43, DIMDLI) \
  K(278, DIMDSEP) K(44, DIMEXE) K(42, DIMEXO) K(276, DIMFRAC) K(147, DIMGAP) K(280, DIMJUST) \
  K(341, DIMLDRBLK) K(144, DIMLFAC) K(72, DIMLIM) K(277, DIMLUNIT) K(371, DIMLWD) K(372, DIMLWE) \
  K(3, DIMPOST) K(45, DIMRND) K(173, DIMSAH) K(40, DIMSCALE) K(281, DIMSD1) K(282, DIMSD2) \
  K(75, DIMSE1) K(76, DIMSE2) K(175, DIMSOXD) K(77, DIMTAD) K(272, DIMTDEC) K(146, DIMTFAC) \
  K(73, DIMTIH) K(174, DIMTIX) K(48, DIMTM) K(279, DIMTMOVE) K(172, DIMTOFL) K(74, DIMTOH) \
  K(71, DIMTOL) K(283, DIMTOLJ) K(47, DIMTP) K(142, DIMTSZ) K(145, DIMTVP) K(340, DIMTXSTY) \
  K(140, DIMTXT) K(284, DIMTZIN) K(288, DIMUPT) K(78, DIMZIN) K(49, DIMFXL) K(290, DIMFXLON) \
  K(50, DIMJOGANG) K(69, DIMTFILL) K(70, DIMTFILLCLR) K(90, DIMARCSYM) K(345, DIMLTYPE) \
  K(346, DIMLTEX1) K(347, DIMLTEX2) K(294, DIMTXTDIRECTION) K(297, DIMMZF) K(298, DIMMZS) \
  K(295, DIMALTMZF) K(296, DIMALTMZS)
// clang-format on

namespace {

// Both keys name entries of the named objects dictionary and are shared by the functions that
// store, read and remove them, so a change here moves all of these together.
const OdString kSaveVariableDictionary(OD_T("AcDbVariableDictionary"));
const OdString kRecomposeData(OD_T("ACDB_RECOMPOSE_DATA"));

// A null object comes back as a null dictionary, so a caller can tell a missing entry from an
// entry of the wrong class, which throws.
OdDbDictionaryPtr saveDictionaryOrThrow(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

// Throws when the named objects dictionary cannot be opened in the given mode.
OdDbDictionaryPtr saveNamedObjects(OdDbDatabase* database, OdDb::OpenMode mode) {
  return saveDictionaryOrThrow(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(mode));
}

// A database without host services counts as not keeping the round trip, so the conversion then
// takes the branches that drop data.
bool keepsRoundTrip(OdDbDatabase* database) {
  OdDbHostAppServices* host = database->appServices();
  return host && host->saveRoundTrip();
}

// Erases the entry of the named objects dictionary when there is one; nothing otherwise.
void eraseNamedEntry(OdDbDatabase* database, const OdChar* key) {
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForRead);
  // The entry is opened for write because erasing changes it; the dictionary itself is only opened
  // for read, and its key is not removed here.
  OdDbObjectPtr entry = named->openEntry(OdString(key), OdDb::kForWrite);
  if (!entry.isNull()) entry->setErasedState(true);
}

// The file format comes before the target version here, and both are plain 32-bit integers, so
// swapped arguments would compile. A null object is passed over.
void runDowngrade(const OdDbObjectPtr& object, OdInt32 fileFormat, OdInt32 targetVersion) {
  if (object.isNull()) return;
  OdDbObjectImpl::getImpl(object.get())->downgradeForSave(object.get(), fileFormat, targetVersion);
}

// ---------------------------------------------------------------------------------------------
// Header round-trip record.

OdResBufPtr oneItem(int code) { return OdResBuf::createWithTypeCode(code); }

// The new record joins the database with the dictionary as its owner before the dictionary gets an
// entry for it. The items go in last, replacing the whole content of the record, so a caller can
// hand over one item or a ready-made chain.
void putRecord(OdDbDatabase* database, OdDbDictionary* dictionary, const OdChar* key, const OdResBufPtr& items) {
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  database->addObjectToDatabase(xrecord.get(), dictionary->ownId());
  dictionary->putEntry(OdString(key), xrecord.get());
  xrecord->replaceItems(items.get());
}

// Group code 90 holds a 32-bit integer and 340 a hard pointer handle.
OdResBufPtr int32Item(OdInt32 value) { return OdResBuf::newWithInt32(90, value); }
OdResBufPtr handleItem(const OdDbObjectId& id) {
  OdResBufPtr item = oneItem(340);
  item->setObjectIdValue(id);
  return item;
}

// A root dictionary that exists: its id opens for read.
bool dictionaryExists(const OdDbObjectId& id) {
  // The null test comes first, so a null id is never passed to the open call.
  OdDbObjectPtr object;
  return !id.isNull() && id.openObject(object, OdDb::kForRead) == eOk;
}

// Packs eight settings into one integer: bits 0-4 hold the lineweight index, 5-6 ENDCAPS, 7-8
// JOINSTYLE, and single flags follow from bit 9, with bit 12 left at zero. With index 29, ENDCAPS
// 1, JOINSTYLE 2, LWDISPLAY off, XEDIT on, EXTNAMES on and the last two off, the result is 29 + 32
// + 256 + 512 + 2048 = 2877.
OdUInt32 lineweightUnion(OdDbDatabase* db) {
  OdUInt32 packed = roundTripLineweightIndex(db->getCELWEIGHT()) & 0x1F;
  packed |= (OdUInt32(db->getENDCAPS()) & 3) << 5;
  packed |= (OdUInt32(db->getJOINSTYLE()) & 3) << 7;
  // LWDISPLAY and XEDIT are stored inverted: the bit is set when the setting is off. The flags
  // after them are set when the setting is on.
  if (!db->getLWDISPLAY()) packed |= 1u << 9;
  if (!db->getXEDIT()) packed |= 1u << 10;
  if (db->getEXTNAMES()) packed |= 1u << 11;
  if (db->getPSTYLEMODE()) packed |= 1u << 13;
  if (db->getOLESTARTUP()) packed |= 1u << 14;
  return packed;
}

// One DIMSTYLEDATA pair per value that differs from the default.
bool sameDim(double a, double b) { return a == b; }
// The overloads let the one macro in dimStyleData compare fields of different types; reals are
// compared exactly, without a tolerance.
bool sameDim(OdInt16 a, OdInt16 b) { return a == b; }
bool sameDim(OdUInt8 a, OdUInt8 b) { return a == b; }
bool sameDim(OdInt32 a, OdInt32 b) { return a == b; }
bool sameDim(OdChar a, OdChar b) { return a == b; }
bool sameDim(const OdString& a, const OdString& b) { return a.compareWith(b) == 0; }
bool sameDim(const OdDbObjectId& a, const OdDbObjectId& b) { return a == b; }
bool sameDim(const OdCmColor& a, const OdCmColor& b) { return a == b; }

// The overload picked by the field's type decides the group code of the stored value: 40 for
// reals, 70 for integers, characters and colours, 1 for text and 340 for object ids.
OdResBufPtr dimItem(double v) { return OdResBuf::newWithDouble(40, v); }
OdResBufPtr dimItem(OdInt16 v) { return OdResBuf::newWithInt16(70, v); }
OdResBufPtr dimItem(OdUInt8 v) { return OdResBuf::newWithInt16(70, OdInt16(v)); }
OdResBufPtr dimItem(OdInt32 v) { return OdResBuf::newWithInt16(70, OdInt16(v)); }
// A character is stored by its code, so a decimal point goes out as 46.
OdResBufPtr dimItem(OdChar v) { return OdResBuf::newWithInt16(70, OdInt16(OdUInt16(v))); }
OdResBufPtr dimItem(const OdString& v) { return OdResBuf::newWithString(1, v); }
OdResBufPtr dimItem(const OdDbObjectId& v) { return handleItem(v); }
// A colour is reduced to its index value, which fits the 16-bit item.
OdResBufPtr dimItem(const OdCmColor& v) { return OdResBuf::newWithInt16(70, v.colorIndexValue()); }

// Appends the key as a 1070 item and then the value, and moves the caller's tail to the value so
// that the next pair follows it. A DIMASZ of 2.5 against a default of 0.18 gives 1070 with 41,
// then 40 with 2.5; a DIMASZ equal to the default adds nothing.
template <class T>
void addDimPair(OdResBufPtr& tail, OdInt16 key, const T& value, const T& defaultValue) {
  if (sameDim(value, defaultValue)) return;
  tail = tail->linkNext(OdResBuf::newWithInt16(1070, key).get());
  tail = tail->linkNext(dimItem(value).get());
}

// Builds the chain in the shape of a DSTYLE override list: the name, an opening brace, the pairs,
// a closing brace. A key that is absent means the default for the drawing's current MEASUREMENT,
// so the list can only be read back against the same defaults. With all values at their defaults
// just the name and the two braces remain.
OdResBufPtr dimStyleData(OdDbDatabase* database) {
  OdDimensionInfo defaults;
  odDbStoreDimensionDefaults(defaults, database->getMEASUREMENT());
  OdDbDatabaseImpl* impl = database->impl();
  OdResBufPtr head = OdResBuf::newWithString(1000, OdString(OD_T("DSTYLE")));
  OdResBufPtr tail = head->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("{"))).get());
  // Bools are kept as one byte; flags go out as 0 or 1.
#define ODDB_SAVE_DIM_PAIR(key, id) addDimPair(tail, OdInt16(key), impl->m_##id, defaults.m_##id);
  // Expands to one addDimPair call per key, in the order of the table. The name is pasted onto m_
  // for both the database and the defaults, so a row added to the table needs a member of that
  // name and type in both.
  ODDB_RT_DIM_KEYS(ODDB_SAVE_DIM_PAIR)
#undef ODDB_SAVE_DIM_PAIR
  tail->linkNext(OdResBuf::newWithString(1002, OdString(OD_T("}"))).get());
  // The head is returned because the tail has moved along the chain; the smart pointer to the head
  // gives access to all the items.
  return head;
}

}  // namespace

// Starts a fresh dictionary on each call and puts it under the fixed key before filling it, so
// that the records can be owned by it. It reads the header as it stands at the time of the call,
// so header values must not be altered earlier in the save.
void writeHeaderRoundTrip(OdDbDatabase* database) {
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForWrite);
  OdDbDictionaryPtr roundTrip = OdDbDictionary::createObject();
  database->addObjectToDatabase(roundTrip.get(), named->ownId());
  named->putEntry(OdString(OD_T("ACDBHEADERROUNDTRIPXREC")), roundTrip.get());
  OdDbDatabase* db = database;
  OdDbDictionary* rt = roundTrip.get();

  // The step through an unsigned 16-bit value avoids sign extension: -1 is stored as 65535.
  putRecord(db, rt, OD_T("TSTACKALIGN"), int32Item(OdInt32(OdUInt16(db->getTSTACKALIGN()))));
  putRecord(db, rt, OD_T("TSTACKSIZE"), int32Item(OdInt32(OdUInt16(db->getTSTACKSIZE()))));
  putRecord(db, rt, OD_T("HYPERLINKBASE"), OdResBuf::newWithString(1, db->getHYPERLINKBASE()));
  putRecord(db, rt, OD_T("STYLESHEET"), OdResBuf::newWithString(1, db->getSTYLESHEET()));
  // These three dictionaries are recorded as handles, not copied, so the records mean something
  // only while the dictionaries stay in the drawing.
  const struct {
    OdDbObjectId id;
    const OdChar* key;
  } dictionaries[] = {{db->idOfLayoutDictionary(false), OD_T("LAYOUTDICT")},
                      {db->idOfPlotSettingsDictionary(false), OD_T("PLOTSETDICT")},
                      {db->idOfPlotStyleNameDictionary(false), OD_T("PLOTSTYLNAMDICT")}};
  // A dictionary that is null or does not open gets no record at all, instead of a record with a
  // handle that leads nowhere.
  for (const auto& entry : dictionaries)
    if (dictionaryExists(entry.id)) putRecord(db, rt, entry.key, handleItem(entry.id));
  putRecord(db, rt, OD_T("LWETCUNION"), int32Item(OdInt32(lineweightUnion(db))));
  putRecord(db, rt, OD_T("INSUNITS"), int32Item(db->getINSUNITS()));
  putRecord(db, rt, OD_T("CEPSNTYPE"), int32Item(db->getCEPSNTYPE()));
  putRecord(db, rt, OD_T("CEPSNID"), handleItem(db->getCEPSNID()));
  putRecord(db, rt, OD_T("FINGERPRINTGUID"), OdResBuf::newWithString(1, db->getFINGERPRINTGUID()));
  putRecord(db, rt, OD_T("VERSIONGUID"), OdResBuf::newWithString(1, db->getVERSIONGUID()));
  putRecord(db, rt, OD_T("PSVPSCALE"), OdResBuf::newWithDouble(40, db->getPSVPSCALE()));
  putRecord(db, rt, OD_T("PUCSORTHOREF"), handleItem(db->impl()->m_pucsOrthoRef));
  putRecord(db, rt, OD_T("PUCSORTHOVIEW"), OdResBuf::newWithInt16(70, db->getPUCSORTHOVIEW()));
  putRecord(db, rt, OD_T("PUCSBASE"), handleItem(db->getPUCSBASE()));
  // The two lists differ only in the P prefix, for paper space, and in the getters behind them.
  // They are kept apart because the paper space origins are written before UCSORTHOREF and the
  // model space ones after UCSBASE.
  const struct {
    const OdChar* key;
    OdGePoint3d value;
  } paper[] = {{OD_T("PUCSORGTOP"), db->getPUCSORGTOP()},     {OD_T("PUCSORGBOTTOM"), db->getPUCSORGBOTTOM()},
               {OD_T("PUCSORGLEFT"), db->getPUCSORGLEFT()},   {OD_T("PUCSORGRIGHT"), db->getPUCSORGRIGHT()},
               {OD_T("PUCSORGFRONT"), db->getPUCSORGFRONT()}, {OD_T("PUCSORGBACK"), db->getPUCSORGBACK()}},
    model[] = {{OD_T("UCSORGTOP"), db->getUCSORGTOP()},     {OD_T("UCSORGBOTTOM"), db->getUCSORGBOTTOM()},
               {OD_T("UCSORGLEFT"), db->getUCSORGLEFT()},   {OD_T("UCSORGRIGHT"), db->getUCSORGRIGHT()},
               {OD_T("UCSORGFRONT"), db->getUCSORGFRONT()}, {OD_T("UCSORGBACK"), db->getUCSORGBACK()}};
  for (const auto& origin : paper) putRecord(db, rt, origin.key, OdResBuf::newWithPoint3d(10, origin.value));
  putRecord(db, rt, OD_T("UCSORTHOREF"), handleItem(db->impl()->m_ucsOrthoRef));
  putRecord(db, rt, OD_T("UCSORTHOVIEW"), OdResBuf::newWithInt16(70, db->getUCSORTHOVIEW()));
  putRecord(db, rt, OD_T("UCSBASE"), handleItem(db->getUCSBASE()));
  for (const auto& origin : model) putRecord(db, rt, origin.key, OdResBuf::newWithPoint3d(10, origin.value));
  // This is the one record that holds a chain of several items; the others hold a single item.
  putRecord(db, rt, OD_T("DIMSTYLEDATA"), dimStyleData(db));
}

// Used when the host does not keep the round trip, so the names go whatever their values are. For
// these targets the later CANNOSCALE and MSLTSCALE steps of the conversion are skipped too, so
// neither comes back. A drawing without a variable dictionary is left as it is.
void removeNewerDictionaryVariables(OdDbDatabase* database) {
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForWrite);
  OdDbDictionaryPtr variables = saveDictionaryOrThrow(named->openEntry(kSaveVariableDictionary, OdDb::kForWrite));
  if (variables.isNull()) return;
  static const OdChar* const kNewer[] = {OD_T("CTABLESTYLE"),
                                         OD_T("CMLEADERSTYLE"),
                                         OD_T("CANNOSCALE"),
                                         OD_T("ANNOALLVISIBLE"),
                                         OD_T("ANNOTATIVEDWG"),
                                         OD_T("MSLTSCALE"),
                                         OD_T("LAYEREVAL"),
                                         OD_T("LAYERNOTIFY"),
                                         OD_T("LIGHTINGUNITS"),
                                         OD_T("LIGHTSINBLOCKS"),
                                         OD_T("DRAWORDERCTL"),
                                         OD_T("HPINHERIT"),
                                         OD_T("HPORIGIN"),
                                         OD_T("FIELDEVAL"),
                                         OD_T("MSOLESCALE"),
                                         OD_T("UPDATETHUMBNAIL"),
                                         OD_T("DWFFRAME"),
                                         OD_T("DXEVAL"),
                                         OD_T("GEOLATLONGFORMAT"),
                                         OD_T("GEOMARKERVISIBILITY"),
                                         OD_T("PREVIEWTYPE"),
                                         OD_T("EXPORTMODELSPACE"),
                                         OD_T("EXPORTPAPERSPACE"),
                                         OD_T("EXPORTPAGESETUP"),
                                         OD_T("FRAME"),
                                         OD_T("PDFFRAME"),
                                         OD_T("XCLIPFRAME"),
                                         OD_T("MESHTYPE"),
                                         OD_T("SKYSTATUS"),
                                         OD_T("CETRANSPARENCY"),
                                         OD_T("CVIEWDETAILSTYLE"),
                                         OD_T("CVIEWSECTIONSTYLE"),
                                         OD_T("WIPEOUTFRAME"),
                                         OD_T("POINTCLOUDCLIPFRAME")};
  for (const OdChar* name : kNewer) variables->removeName(OdString(name));
}

// Keeps the order in which ids first arrive and ignores repeats: adding A, B and A again leaves A,
// B. The search is linear, so the cost of each call grows with the set.
void addToRecomposeSet(OdDbDatabase* database, const OdDbObjectId& id) {
  OdArray<OdDbObjectId>& set = database->impl()->m_recomposeSet;
  for (unsigned n = 0; n < set.size(); ++n)
    if (set[n] == id) return;
  set.append(id);
}

// Makes the stored record match the set in memory. It has to run after the objects have been
// downgraded, since ids added later would not reach the record.
void writeRecomposeData(OdDbDatabase* database) {
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForWrite);
  OdDbObjectPtr object = named->openEntry(kRecomposeData, OdDb::kForWrite);
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(object);
  // A null cast alone does not tell a missing entry from one of another class; only the second
  // case is an error, and it is thrown before anything is changed.
  if (!object.isNull() && xrecord.isNull())
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbXrecord::desc());
  const OdArray<OdDbObjectId>& set = database->impl()->m_recomposeSet;
  // With nothing to list, a record left by an earlier save is taken away, because its ids would
  // otherwise be read as belonging to this one.
  if (set.isEmpty()) {
    if (xrecord.isNull()) return;
    named->removeName(kRecomposeData);
    xrecord->setErasedState(true);
    return;
  }
  // An existing record is reused and keeps its id; only a missing one is created, and it is owned
  // by the named objects dictionary.
  if (xrecord.isNull()) {
    xrecord = OdDbXrecord::createObject();
    database->addObjectToDatabase(xrecord.get(), named->ownId());
    named->putEntry(kRecomposeData, xrecord.get());
  }
  // The chain starts with a 90 item of value 1, followed by one 330 item per object, so a set of A
  // and B gives 90, 330 A, 330 B. Readers pick out the ids by the code 330.
  OdResBufPtr head = OdResBuf::newWithInt32(90, 1);
  OdResBufPtr tail = head;
  for (unsigned n = 0; n < set.size(); ++n) {
    OdResBufPtr item = oneItem(330);
    item->setObjectIdValue(set[n]);
    tail = tail->linkNext(item.get());
  }
  xrecord->replaceItems(head.get());
}

// The set in memory is cleared first, so it is emptied even when there is no record and the
// function returns early.
void dropRecomposeData(OdDbDatabase* database) {
  database->impl()->m_recomposeSet.clear();
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForRead);
  if (named.isNull()) return;
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(named->openEntry(kRecomposeData, OdDb::kForWrite));
  if (xrecord.isNull()) return;
  // The dictionary is opened for read and upgraded only once there is a record to remove, so a
  // drawing without one is not opened for write.
  named->upgradeToWrite();
  named->removeName(kRecomposeData);
  xrecord->setErasedState(true);
}

// Looks in the stored record, not in the set in memory, so ids just added are not found until
// writeRecomposeData has run.
bool isListedForRecompose(OdDbDatabase* database, const OdDbObjectId& id) {
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForRead);
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(named->openEntry(kRecomposeData, OdDb::kForRead));
  if (xrecord.isNull() || id.isNull()) return false;
  OdResBufPtr chain;
  xrecord->itemChain(chain);
  // Objects are matched by handle. The leading 90 item is passed over by the type code test.
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next())
    if (item->typeCode() == 330 && item->handleFieldValue() == id.handleValue()) return true;
  return false;
}

// The order of the steps matters: the sets are emptied first, entries are dropped or parked next,
// then the tables are downgraded, then the named objects dictionary, and the recompose record is
// written last. The parameters are file format, then target version, the reverse of
// prepareDatabaseForSave.
void convertDatabaseBeforeSave(OdDbDatabase* database, OdInt32 F, OdInt32 T) {
  OdDbDatabaseImpl* impl = database->impl();
  // These collections belong to a single save; ids left from an earlier one would otherwise mix
  // with those of this run.
  impl->m_recomposeSet.clear();
  impl->m_restoreSet.clear();
  impl->m_leftOutIds.clear();
  impl->m_leftOutObjects.clear();
  impl->m_hiddenIds.clear();
  const bool roundTrip = keepsRoundTrip(database);
  // The limits are tested separately, so an older target passes through several steps. With the
  // round trip off, target 23 loses the visual styles here and the colours, materials, table
  // styles and multileader styles below.
  if (T <= 25 && !roundTrip) eraseNamedEntry(database, OD_T("ACAD_VISUALSTYLE"));
  if (T <= 23) {
    if (F == 0) odDbLayoutHooks().rebuildVxTable(database);
  }
  if (T <= 23 && !roundTrip) {
    for (const OdChar* key :
         {OD_T("ACAD_COLOR"), OD_T("ACAD_MATERIAL"), OD_T("ACAD_TABLESTYLE"), OD_T("ACAD_MLEADERSTYLE")})
      eraseNamedEntry(database, key);
  }
  // Covers targets 17 to 21 only; target 16 and older skip the whole block, including the header
  // round-trip dictionary.
  if (T <= 21 && T > 16) {
    if (!roundTrip)
      for (const OdChar* key : {OD_T("ACAD_LAYOUT"), OD_T("ACAD_PLOTSETTINGS"), OD_T("ACAD_PLOTSTYLENAME")})
        eraseNamedEntry(database, key);
    if (roundTrip && F != 0) odDbLayoutHooks().takeLayoutsOutForOldDxf(database);
    // For DXF this entry goes even when the round trip is kept, and it goes before the header
    // record is written, so the existence test there runs after the erasure.
    if (F != 0) eraseNamedEntry(database, OD_T("ACAD_PLOTSTYLENAME"));
    // DWG gets the header dictionary for targets 17 to 21, DXF only for 20 and 21. Target 18
    // therefore has it in DWG but not in DXF.
    if (roundTrip && (F == 0 || T > 19)) writeHeaderRoundTrip(database);
    if (F != 0) eraseNamedEntry(database, OD_T("ACAD_TABLESTYLE"));
  }
  // The xref blocks whose dependent records carry names too long for the older format are marked
  // while the tables shorten their records' names.
  std::vector<OdDbObjectId> longNamed;
  // Must run before the downgrade loop below, while the records still have their full names.
  if (T <= 21) {
    const OdDbObjectId marked[] = {
        database->idOfBlockTable(),    database->idOfLayerTable(),  database->idOfTextStyleTable(),
        database->idOfLinetypeTable(), database->idOfViewTable(),   database->idOfUcsTable(),
        database->idOfViewportTable(), database->idOfRegAppTable(), database->idOfDimStyleTable()};
    // A null id or an object that is not a symbol table is passed over here; the downgrade loop
    // below throws for an object of the wrong class.
    for (const OdDbObjectId& id : marked) {
      OdDbObjectPtr table = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
      OdDbSymbolTablePtr asTable = OdDbSymbolTable::tryCast(table.get());
      if (!asTable.isNull()) OdDbSymbolTableImpl::getImpl(asTable.get())->collectXrefBlocksOfLongNames(longNamed);
    }
  }
  // Clears the marks on leaving the function, also when a later step throws, so they do not last
  // beyond this save. It refers to longNamed, which is declared earlier and so is destroyed after
  // it.
  struct MarksCleared {
    std::vector<OdDbObjectId>& ids;
    ~MarksCleared() {
      for (const OdDbObjectId& id : ids)
        if (OdDbIdStub* stub = id.stub()) stub->setFlags(OdDbSymbolTableRecordImpl::kStubLongDependentNames, false);
    }
  } marksCleared{longNamed};
  if (T < 25) {
    if (roundTrip)
      writeVariableDictionaryForOldFile(database);
    else
      removeNewerDictionaryVariables(database);
  }
  // Saved for targets 17 to 23, whether or not the host keeps the round trip.
  if (T >= 17 && T <= 23) saveSummaryInfoToXrecord(database);

  const OdDbObjectId tables[] = {
      database->idOfBlockTable(),    database->idOfLayerTable(),    database->idOfTextStyleTable(),
      database->idOfLinetypeTable(), database->idOfViewTable(),     database->idOfUcsTable(),
      database->idOfViewportTable(), database->idOfDimStyleTable(), database->idOfRegAppTable()};
  for (const OdDbObjectId& id : tables) {
    // A table that does not open is skipped.
    OdDbObjectPtr table;
    if (id.isNull() || id.openObject(table, OdDb::kForWrite) != eOk) continue;
    // An object that opens but is no symbol table stops the save with an exception, since it
    // cannot be downgraded as one.
    if (OdSmartPtr<OdDbSymbolTable>::cast(table).isNull())
      throw OdError_NotThatKindOfClass(table->classDescriptor(), OdDbSymbolTable::desc());
    runDowngrade(table, F, T);
  }

  // Opened only now, because the steps above open the same dictionary on their own.
  OdDbDictionaryPtr named = saveNamedObjects(database, OdDb::kForWrite);
  {
    // The guard lives only to the end of this block, so it covers the variable writes and not the
    // downgrade that follows.
    OdDbUndoSuppressionGuard suppressed(database);
    OdDbDictionaryPtr variables = saveDictionaryOrThrow(named->openEntry(kSaveVariableDictionary, OdDb::kForWrite));
    const OdRxObjectPtr scale = database->getCANNOSCALE();
    // Targets from 25 on get the scale in any case; older ones get it only as a parked value when
    // the round trip is kept.
    if (!scale.isNull() && (T >= 25 || roundTrip)) {
      OdSmartPtr<OdDbAnnotationScale> annotation = OdSmartPtr<OdDbAnnotationScale>::cast(scale);
      storeDictionaryText(database, variables, OdString(OD_T("CANNOSCALE")), annotation->getName(), OdString());
    }
    // Parked only for targets below 27. The default is off, so a zero MSLTSCALE creates no entry
    // where none exists.
    if (T < 27 && roundTrip)
      storeDictionaryBool(database, variables, OdString(OD_T("MSLTSCALE")), database->getMSLTSCALE() != 0, false);
  }
  // Comes after the variables are stored, so the dictionary is downgraded with its final variable
  // entries.
  runDowngrade(named, F, T);
  // Lets go of the dictionary before writeRecomposeData opens it for write again.
  named = nullptr;
  writeRecomposeData(database);
}

void prepareDatabaseForSave(OdDbDatabase* database, OdInt32 targetVersion, OdInt32 fileFormat) {
  convertDatabaseVersion(database, targetVersion, fileFormat, false);
}
