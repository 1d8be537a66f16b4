// The header round-trip dictionary of drawings saved as version code 21 or older: one xrecord per
// variable, taken back into the header after the load.
#include "database/header/OdDbHeaderRoundTrip.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace {

// These group codes are compared exactly with the first item of an entry. The three codes of 1000
// and above serve the DIMSTYLEDATA chain, which is laid out like extended data.
constexpr int kStringCode = 1;
constexpr int kPointCode = 10;
constexpr int kRealCode = 40;
constexpr int kInt16Code = 70;
constexpr int kInt32Code = 90;
constexpr int kHandleCode = 340;
constexpr int kXDataStringCode = 1000;
constexpr int kControlCode = 1002;
constexpr int kXDataInt16Code = 1070;

// The first two codes are only passed to the host as warnings. The third is thrown by
// applyDimStyleData and caught in readHeaderRoundTrip, so the user sees it as the first one.
constexpr OdResult kInvalidRoundTripData = static_cast<OdResult>(70);
constexpr OdResult kInvalidDimStyleData = static_cast<OdResult>(311);
constexpr OdResult kInvalidDrawing = static_cast<OdResult>(2);

// Hundredths of a millimetre of lineweight indexes 0 to 23.
constexpr OdInt32 kLineweights[24] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                      53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};

// Passes a null object id, so the warning names no object. A database without host services stays
// silent.
void warn(OdDbDatabase* database, OdResult code) {
  if (OdDbHostAppServices* host = database->appServices()) host->warnCodeWithObjectPlain(code, OdDbObjectId());
}

// Throws rather than returning null. readHeaderRoundTrip calls it outside its try block, so a
// drawing without a usable named objects dictionary fails in the caller and not with a mere
// warning.
OdDbDictionaryPtr openNamedObjectsForWrite(OdDbDatabase* database) {
  OdDbObjectPtr object = database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite);
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

// The status of the open is not looked at. Callers cast the result to the class they expect and go
// on only when the cast is not null, which covers a null id, a failed open and a wrong class
// together.
OdDbObjectPtr openHandleItem(OdDbDatabase* database, const OdResBuf* item) {
  const OdDbObjectId id = item->objectIdValue(database);
  OdDbObjectPtr object;
  if (!id.isNull()) id.openObject(object, OdDb::kForRead);
  return object;
}

// Gives a null id unless the handle leads to a UCS record. Callers then keep the header value they
// have, although the entry itself is already used up.
OdDbObjectId ucsRecordOf(OdDbDatabase* database, const OdResBuf* item) {
  OdDbObjectPtr object = openHandleItem(database, item);
  OdSmartPtr<OdDbUCSTableRecord> record = OdSmartPtr<OdDbUCSTableRecord>::cast(object);
  return record.isNull() ? OdDbObjectId() : record->ownId();
}

// Bits 0 to 4 hold the lineweight index, 5 and 6 ENDCAPS, 7 and 8 JOINSTYLE, and the rest are
// single flags; bit 12 is not read. For example 0x2BD gives index 29, so CELWEIGHT -1, then
// ENDCAPS 1, JOINSTYLE 1, LWDISPLAY 0, XEDIT 1 and EXTNAMES 0.
void applyLineweightUnion(OdDbDatabase* database, OdUInt32 packed) {
  database->setCELWEIGHT(roundTripLineweightFromIndex(packed & 0x1F));
  database->setENDCAPS(OdInt32((packed >> 5) & 3));
  database->setJOINSTYLE(OdInt32((packed >> 7) & 3));
  // This flag and the next are stored inverted: a set bit means 0. A packed value of 0 therefore
  // turns LWDISPLAY and XEDIT on, while the flags after them stay off.
  database->setLWDISPLAY((packed & (1u << 9)) ? 0 : 1);
  database->setXEDIT((packed & (1u << 10)) ? 0 : 1);
  database->setEXTNAMES((packed & (1u << 11)) ? 1 : 0);
  // PSTYLEMODE has no setter.
  database->impl()->header().PSTYLEMODE = (packed & (1u << 13)) ? 1 : 0;
  database->setOLESTARTUP((packed & (1u << 14)) ? 1 : 0);
}

// Stores one DIMSTYLEDATA value straight into the dimension variable of the key's group code. The
// typed getters raise OdError_InvalidResBuf for a value item of another kind.
void storeDimValue(OdInt16& field, const OdResBuf* item, OdDbDatabase*) { field = item->int16Value(); }
// The item carries 16 bits and only the low eight are kept.
void storeDimValue(OdUInt8& field, const OdResBuf* item, OdDbDatabase*) { field = OdUInt8(item->int16Value()); }
// A 32-bit field is also filled from a 16-bit item, so the value is sign-extended and lies between
// -32768 and 32767.
void storeDimValue(OdInt32& field, const OdResBuf* item, OdDbDatabase*) { field = item->int16Value(); }
// The step through OdUInt16 stops sign extension where OdChar is wider than 16 bits: a stored -1
// becomes 0xFFFF and not a negative or huge character.
void storeDimValue(OdChar& field, const OdResBuf* item, OdDbDatabase*) { field = OdChar(OdUInt16(item->int16Value())); }
void storeDimValue(double& field, const OdResBuf* item, OdDbDatabase*) { field = item->doubleValue(); }
void storeDimValue(OdString& field, const OdResBuf* item, OdDbDatabase*) { field = item->stringValue(); }
// The handle is resolved against this database, the one reason the overloads take a database at
// all. The kind of object behind the id is not checked here.
void storeDimValue(OdDbObjectId& field, const OdResBuf* item, OdDbDatabase* database) {
  field = item->objectIdValue(database);
}
// The item holds a colour index only, so a temporary colour is built from it and then assigned to
// the field as a whole.
void storeDimValue(OdCmColor& field, const OdResBuf* item, OdDbDatabase*) {
  OdCmColor color;
  color.setColorIndexValue(item->int16Value());
  field.assignFrom(color);
}

using DimStore = void (*)(OdDbDatabaseImpl*, const OdResBuf*, OdDbDatabase*);
// One row of the key table. The store function is a plain pointer, so the lambdas that fill it
// must not capture anything.
struct DimKey {
  OdUInt16 key;
  DimStore store;
};

// The comma is part of the macro, which is why the rows below follow each other without
// separators. The type of the m_ field picks the storeDimValue overload at compile time, so a
// field that changes its type also changes which item kind is accepted.
#define RT_DIM(key, id) \
  {key, [](OdDbDatabaseImpl* impl, const OdResBuf* item, OdDbDatabase* db) { storeDimValue(impl->m_##id, item, db); }},
// The keys are the group codes of the dimension variables, found in the chain as plain integers.
// Values land in the fields of the implementation object, so the header setters do not run for
// them.
const DimKey kDimKeys[] = {
    RT_DIM(179, DIMADEC) RT_DIM(170, DIMALT) RT_DIM(171, DIMALTD) RT_DIM(143, DIMALTF) RT_DIM(148, DIMALTRND) RT_DIM(
        274, DIMALTTD) RT_DIM(286, DIMALTTZ) RT_DIM(273, DIMALTU) RT_DIM(285, DIMALTZ) RT_DIM(4, DIMAPOST)
        RT_DIM(41, DIMASZ) RT_DIM(289, DIMATFIT) RT_DIM(275, DIMAUNIT) RT_DIM(79, DIMAZIN) RT_DIM(342, DIMBLK)
            RT_DIM(343, DIMBLK1) RT_DIM(344, DIMBLK2) RT_DIM(141, DIMCEN) RT_DIM(176, DIMCLRD) RT_DIM(177, DIMCLRE)
                RT_DIM(178, DIMCLRT) RT_DIM(271, DIMDEC) RT_DIM(46, DIMDLE) RT_DIM(43, DIMDLI) RT_DIM(278, DIMDSEP)
                    RT_DIM(44, DIMEXE) RT_DIM(42, DIMEXO) RT_DIM(276, DIMFRAC) RT_DIM(147, DIMGAP) RT_DIM(280, DIMJUST)
                        RT_DIM(341, DIMLDRBLK) RT_DIM(144, DIMLFAC) RT_DIM(72, DIMLIM) RT_DIM(277, DIMLUNIT) RT_DIM(
                            371, DIMLWD) RT_DIM(372, DIMLWE) RT_DIM(3, DIMPOST) RT_DIM(45, DIMRND) RT_DIM(173, DIMSAH)
                            RT_DIM(40, DIMSCALE) RT_DIM(281, DIMSD1) RT_DIM(282, DIMSD2) RT_DIM(75, DIMSE1)
                                RT_DIM(76, DIMSE2) RT_DIM(175, DIMSOXD) RT_DIM(77, DIMTAD) RT_DIM(272, DIMTDEC) RT_DIM(
                                    146, DIMTFAC) RT_DIM(73, DIMTIH) RT_DIM(174, DIMTIX) RT_DIM(48, DIMTM)
                                    RT_DIM(279, DIMTMOVE) RT_DIM(172, DIMTOFL) RT_DIM(74, DIMTOH) RT_DIM(71, DIMTOL)
                                        RT_DIM(283, DIMTOLJ) RT_DIM(47, DIMTP) RT_DIM(142, DIMTSZ) RT_DIM(145, DIMTVP)
                                            RT_DIM(340, DIMTXSTY) RT_DIM(140, DIMTXT) RT_DIM(284, DIMTZIN) RT_DIM(
                                                288, DIMUPT) RT_DIM(78, DIMZIN) RT_DIM(49, DIMFXL) RT_DIM(290, DIMFXLON)
                                                RT_DIM(50, DIMJOGANG) RT_DIM(69, DIMTFILL) RT_DIM(70, DIMTFILLCLR)
                                                    RT_DIM(90, DIMARCSYM) RT_DIM(345, DIMLTYPE) RT_DIM(346, DIMLTEX1)
                                                        RT_DIM(347, DIMLTEX2) RT_DIM(294, DIMTXTDIRECTION)
                                                            RT_DIM(297, DIMMZF) RT_DIM(298, DIMMZS)
                                                                RT_DIM(295, DIMALTMZF) RT_DIM(296, DIMALTMZS)};
#undef RT_DIM

// Keys it does not know are ignored.
void setDimensionVariableByKey(OdDbDatabase* database, OdUInt16 key, const OdResBuf* value) {
  // A linear search that stops at the first match, so the order of the rows has no meaning as long
  // as the keys stay distinct.
  for (const DimKey& row : kDimKeys) {
    if (row.key == key) {
      row.store(database->impl(), value, database);
      return;
    }
  }
}

// Accepts a null item and answers false, which lets the parser below pass the end of the chain
// without a test of its own.
bool isControl(const OdResBuf* item, const OdChar* text) {
  return item && item->typeCode() == kControlCode && item->stringValue().compareWith(text) == 0;
}

// Expects the text DSTYLE, an opening brace, pairs of key and value, and a closing brace. A key
// item 40 followed by a real 2.5 sets DIMSCALE to 2.5. Pairs are stored as they are read, so a
// fault further on leaves the earlier ones in force. Items after the closing brace are not looked
// at.
void applyDimStyleData(OdDbDatabase* database, const OdResBufPtr& chain) {
  if (chain->stringValue().compareWith(OD_T("DSTYLE")) != 0) throw OdError(kInvalidDrawing);
  OdResBufPtr current = chain->next();
  if (!isControl(current.get(), OD_T("{"))) throw OdError(kInvalidDrawing);
  current = current->next();
  for (;;) {
    // The end of the chain takes the same branch as a control item: isControl is false for null,
    // so a list without its closing brace is an error and not a quiet end.
    if (current.isNull() || current->typeCode() == kControlCode) {
      if (!isControl(current.get(), OD_T("}"))) throw OdError(kInvalidDrawing);
      return;
    }
    if (current->typeCode() != kXDataInt16Code) throw OdError(kInvalidDrawing);
    const OdUInt16 key = OdUInt16(current->int16Value());
    OdResBufPtr value = current->next();
    if (value.isNull()) throw OdError(kInvalidDrawing);
    // A value of the wrong kind costs only its own pair and a warning. Other errors leave the
    // function and end the whole reading.
    try {
      setDimensionVariableByKey(database, key, value.get());
    } catch (const OdError_InvalidResBuf&) {
      warn(database, kInvalidDimStyleData);
    }
    // Steps past the value even when its key was unknown or the value was refused, so keys and
    // values stay paired.
    current = value->next();
  }
}

using PointSetter = void (OdDbDatabase::*)(const OdGePoint3d&);
// Couples an entry name with a pointer to the member setter, so that one loop can serve all the
// origin points.
struct OriginEntry {
  const OdChar* key;
  PointSetter setter;
};

}  // namespace

// Only the low five bits count, so 32 reads like 0. Index 7 gives 25, a quarter of a millimetre;
// 30 and 31 give the special values -2 and -3.
OdInt32 roundTripLineweightFromIndex(unsigned index) {
  index &= 0x1F;
  if (index < 24) return kLineweights[index];
  if (index == 30) return -2;
  if (index == 31) return -3;
  return -1;  // 24 to 29
}

// The way back is not exact for every index: 24 to 29 all read as -1, but -1 is written as 29.
// Likewise 211 gives 23, while 26, which is not in the table, gives 0 and would read back as
// lineweight 0.
unsigned roundTripLineweightIndex(OdInt32 lineweight) {
  for (unsigned index = 0; index < 24; ++index)
    if (kLineweights[index] == lineweight) return index;
  if (lineweight == -1) return 29;
  if (lineweight == -2) return 30;
  if (lineweight == -3) return 31;
  return 0;
}

// Clears the chain first, so that a caller never sees the value of an earlier key after a false
// result.
bool takeRoundTripEntry(OdDbDictionary* dictionary, const OdString& key, int expectedCode, OdResBufPtr& chain) {
  chain = nullptr;
  // The name leaves the dictionary before its object is examined. The entry is therefore gone even
  // when the function returns false or throws.
  const OdDbObjectId id = dictionary->removeName(key);
  if (id.isNull()) return false;
  OdDbObjectPtr object;
  if (id.openObject(object, OdDb::kForWrite) != eOk) return false;
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(object);
  if (xrecord.isNull()) return false;
  xrecord->itemChain(chain);
  // This check comes before the erasing, so an xrecord with an unexpected first item is left
  // unerased, though no longer listed.
  if (chain.isNull() || chain->typeCode() != expectedCode) throw OdError_InvalidResBuf();
  xrecord->setErasedState(true);
  return true;
}

// Returns quietly when the drawing has no such dictionary or it cannot be opened. It is opened for
// write because each value taken removes its entry.
void readHeaderRoundTrip(OdDbDatabase* database) {
  OdDbDictionaryPtr named = openNamedObjectsForWrite(database);
  const OdDbObjectId roundTripId = named->entryId(OdString(OD_T("ACDBHEADERROUNDTRIPXREC")));
  if (roundTripId.isNull()) return;
  OdDbObjectPtr object;
  if (roundTripId.openObject(object, OdDb::kForWrite) != eOk || object.isNull()) return;
  OdDbDictionaryPtr roundTrip = OdDbDictionaryPtr::cast(object);
  if (roundTrip.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  OdDbDatabaseImpl* impl = database->impl();

  OdResBufPtr chain;
  // All the lambdas share this one chain. The value has to be read before the next take, which
  // replaces it.
  auto take = [&](const OdChar* key, int code) {
    return takeRoundTripEntry(roundTrip.get(), OdString(key), code, chain);
  };
  // The cached id changes only when the handle leads to a real dictionary; otherwise the entry is
  // consumed and the id stays as it was.
  auto cacheDictionary = [&](const OdChar* key, OdDbObjectId& cached) {
    if (!take(key, kHandleCode)) return;
    OdDbObjectPtr target = openHandleItem(database, chain.get());
    if (!OdDbDictionaryPtr::cast(target).isNull()) cached = target->ownId();
  };
  // The count is passed by hand and must match the length of the table.
  auto origins = [&](const OriginEntry* entries, int count) {
    for (int i = 0; i < count; ++i)
      if (take(entries[i].key, kPointCode)) (database->*entries[i].setter)(chain->pointValue());
  };
  const OriginEntry paperOrigins[] = {
      {OD_T("PUCSORGTOP"), &OdDbDatabase::setPUCSORGTOP},     {OD_T("PUCSORGBOTTOM"), &OdDbDatabase::setPUCSORGBOTTOM},
      {OD_T("PUCSORGLEFT"), &OdDbDatabase::setPUCSORGLEFT},   {OD_T("PUCSORGRIGHT"), &OdDbDatabase::setPUCSORGRIGHT},
      {OD_T("PUCSORGFRONT"), &OdDbDatabase::setPUCSORGFRONT}, {OD_T("PUCSORGBACK"), &OdDbDatabase::setPUCSORGBACK}};
  // Five sides only: UCSORGBACK is taken on its own further down, after UCSORTHOVIEW.
  const OriginEntry modelOrigins[] = {{OD_T("UCSORGTOP"), &OdDbDatabase::setUCSORGTOP},
                                      {OD_T("UCSORGBOTTOM"), &OdDbDatabase::setUCSORGBOTTOM},
                                      {OD_T("UCSORGLEFT"), &OdDbDatabase::setUCSORGLEFT},
                                      {OD_T("UCSORGRIGHT"), &OdDbDatabase::setUCSORGRIGHT},
                                      {OD_T("UCSORGFRONT"), &OdDbDatabase::setUCSORGFRONT}};

  // One try block spans all entries, so the first fault ends the reading. If PSVPSCALE has the
  // wrong group code, the values above it stay set, while the UCS entries and DIMSTYLEDATA below
  // it are never taken.
  try {
    // Stored as a 32-bit item but narrowed to 16 bits for the setter; the group code tested must
    // be the stored one.
    if (take(OD_T("TSTACKALIGN"), kInt32Code)) database->setTSTACKALIGN(OdInt16(chain->int32Value()));
    if (take(OD_T("TSTACKSIZE"), kInt32Code)) database->setTSTACKSIZE(OdInt16(chain->int32Value()));
    if (take(OD_T("HYPERLINKBASE"), kStringCode)) database->setHYPERLINKBASE(chain->stringValue());
    if (take(OD_T("STYLESHEET"), kStringCode)) database->setSTYLESHEET(chain->stringValue());
    cacheDictionary(OD_T("LAYOUTDICT"), impl->m_layoutDictionaryId);
    cacheDictionary(OD_T("PLOTSETDICT"), impl->m_plotSettingsDictionaryId);
    cacheDictionary(OD_T("PLOTSTYLNAMDICT"), impl->m_plotStyleNameDictionaryId);
    // The conversion to unsigned makes the shifts and masks on the packed value independent of its
    // sign.
    if (take(OD_T("LWETCUNION"), kInt32Code)) applyLineweightUnion(database, OdUInt32(chain->int32Value()));
    if (take(OD_T("INSUNITS"), kInt32Code)) database->setINSUNITS(chain->int32Value());
    if (take(OD_T("CEPSNTYPE"), kInt32Code)) database->setCEPSNTYPE(chain->int32Value());
    // The handle is accepted only when it leads to a placeholder object; with any other target
    // CEPSNID keeps its value.
    if (take(OD_T("CEPSNID"), kHandleCode)) {
      OdDbObjectPtr target = openHandleItem(database, chain.get());
      if (!OdSmartPtr<OdDbPlaceHolder>::cast(target).isNull()) database->setCEPSNID(target->ownId());
    }
    if (take(OD_T("FINGERPRINTGUID"), kStringCode)) database->setFINGERPRINTGUID(chain->stringValue());
    if (take(OD_T("VERSIONGUID"), kStringCode)) database->setVERSIONGUID(chain->stringValue());
    if (take(OD_T("PSVPSCALE"), kRealCode)) database->setPSVPSCALE(chain->doubleValue());
    if (take(OD_T("PUCSORTHOVIEW"), kInt16Code)) database->setPUCSORTHOVIEW(chain->int16Value());
    // The orthographic reference records have no setter: stored directly.
    if (take(OD_T("PUCSORTHOREF"), kHandleCode)) {
      const OdDbObjectId ucs = ucsRecordOf(database, chain.get());
      if (!ucs.isNull()) impl->m_pucsOrthoRef = ucs;
    }
    if (take(OD_T("PUCSBASE"), kHandleCode)) {
      const OdDbObjectId ucs = ucsRecordOf(database, chain.get());
      if (!ucs.isNull()) database->setPUCSBASE(ucs);
    }
    if (take(OD_T("UCSORTHOREF"), kHandleCode)) {
      const OdDbObjectId ucs = ucsRecordOf(database, chain.get());
      if (!ucs.isNull()) impl->m_ucsOrthoRef = ucs;
    }
    if (take(OD_T("UCSBASE"), kHandleCode)) {
      const OdDbObjectId ucs = ucsRecordOf(database, chain.get());
      if (!ucs.isNull()) database->setUCSBASE(ucs);
    }
    origins(paperOrigins, 6);
    origins(modelOrigins, 5);
    if (take(OD_T("UCSORTHOVIEW"), kInt16Code)) database->setUCSORTHOVIEW(chain->int16Value());
    if (take(OD_T("UCSORGBACK"), kPointCode)) database->setUCSORGBACK(chain->pointValue());
    // Comes last, so a malformed dimension list cannot cost any of the other variables.
    if (take(OD_T("DIMSTYLEDATA"), kXDataStringCode)) applyDimStyleData(database, chain);
  } catch (const OdError&) {
    // The error stops here and is not passed on, so the load continues with the values taken so
    // far.
    warn(database, kInvalidRoundTripData);
  }
}
