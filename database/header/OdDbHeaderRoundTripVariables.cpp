// Header variables that older files keep as text in the variable dictionary, the colour and
// material dictionaries that a save to an older format set aside, and the dimension variables kept
// in the dictionary of pre-2007 DWG files.
#include <limits>

#include "database/object/OdAuditInfo.h"
#include "database/xdata/OdBinaryData.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDefaultStyles.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdDbHeaderRoundTrip.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbRepairReport.h"

namespace {

// Message numbers for reportInvalidHeaderVariable, which falls back to fixed English texts when
// there is no host to supply them.
constexpr OdResult kMsgDatabaseHeader = static_cast<OdResult>(452);
constexpr OdResult kMsgSystemVariable = static_cast<OdResult>(477);
constexpr OdResult kMsgInvalid = static_cast<OdResult>(497);
constexpr OdResult kMsgIgnored = static_cast<OdResult>(646);

// Keeps two cases apart: a null object gives a null dictionary, which callers treat as nothing to
// do, while an object of another class is a structural fault and throws.
OdDbDictionaryPtr roundTripDictionaryOrThrow(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

// Does not return null: the fetch throws when the object cannot be had. Callers use the result
// without a test.
OdDbDictionaryPtr openRoundTripNamedObjects(OdDbDatabase* database) {
  return roundTripDictionaryOrThrow(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
}

// A null result means that there are no variables to apply, and both callers then skip that step.
OdDbDictionaryPtr openVariableDictionary(OdDbDictionary* named) {
  return roundTripDictionaryOrThrow(named->openEntry(OdString(OD_T("AcDbVariableDictionary")), OdDb::kForWrite));
}

// A number that does not fit the variable's type is refused like any bad value.
template <class T>
T fitted(int value) {
  // The comparison is made in int, so T must have limits that int can hold. With a 16-bit T, 70000
  // throws here instead of wrapping round to 4464. The rows below take T from the return type of
  // the variable's getter.
  if (value < int(std::numeric_limits<T>::min()) || value > int(std::numeric_limits<T>::max()))
    throw OdError(eInvalidInput);
  return static_cast<T>(value);
}

// A style of the dictionary, which is made when missing. The default style is made too when the
// dictionary lacks it (and its library offers a maker), whatever the text names; an empty text
// names it. A null result leaves the variable unchanged.
OdDbObjectId resolveStyleName(OdDbDatabase* database, const OdString& text, OdDbObjectId dictionaryId,
                              OdDbDefaultStyleKind kind, const OdString& defaultName) {
  OdDbObjectPtr object;
  // Without a dictionary an empty text is harmless and leaves the variable alone, but a text that
  // names a style cannot be honoured and counts as a bad value.
  if (dictionaryId.isNull() || dictionaryId.openObject(object, OdDb::kForRead) != eOk) {
    if (text.isEmpty()) return OdDbObjectId();
    throw OdError(eInvalidInput);
  }
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  OdDbObjectId defaultId = dictionary->entryId(defaultName);
  // Runs before the text is looked up, so a text that names the default style is searched for only
  // after the maker has had its turn.
  if (defaultId.isNull()) {
    if (OdDbDefaultStyleMaker make = odDbDefaultStyleMaker(kind)) {
      // The dictionary was opened for read and is upgraded only when an entry has to be made.
      dictionary->upgradeToWrite();
      defaultId = make(database, dictionary.get(), defaultName);
    }
  }
  if (text.isEmpty()) return defaultId;
  const OdDbObjectId id = dictionary->entryId(text);
  // A name that is not in the dictionary is not replaced by the default. The error reaches
  // applyVariables, which reports the variable as refused.
  if (id.isNull()) throw OdError(eInvalidInput);
  return id;
}

// The annotation scale of that name in the drawing's scales (the scale list made when missing);
// null when there is none, for the setter to judge.
OdRxObjectPtr resolveAnnotationScaleName(const OdString& text, OdDbDatabase* database) {
  // Asks first without creating, and a second time with creation only when that gave nothing.
  OdDbObjectId scaleList = database->idOfScaleListDictionary(false);
  if (scaleList.isNull()) scaleList = database->idOfScaleListDictionary(true);
  // The name is searched in the collection and not in the scale list itself, so the collection has
  // to be filled from the list before the lookup.
  fillCollectionsFromScaleList(scaleList);
  OdDbObjectContextCollection* scales = odDbAnnotationScales(database);
  if (!scales) return OdRxObjectPtr();
  OdDbObjectContextPtr context = scales->contextByName(text);
  if (context.isNull()) return OdRxObjectPtr();
  // A context of that name that is not an annotation scale is an error, unlike a missing one,
  // which gives null.
  if (OdSmartPtr<OdDbAnnotationScale>::cast(context.get()).isNull())
    throw OdError_NotThatKindOfClass(context->classDescriptor(), OdDbAnnotationScale::desc());
  return OdRxObjectPtr(context.get());
}

// The default name depends on MEASUREMENT at the moment of the call: 1 gives Metric50, any other
// value Imperial24. MEASUREMENT must therefore be settled before the view style variables are
// applied.
OdString roundTripViewStyleDefault(OdDbDatabase* database) {
  return OdString(database->getMEASUREMENT() == 1 ? OD_T("Metric50") : OD_T("Imperial24"));
}

using ApplyFn = void (*)(OdDbDatabase*, OdDbDictionaryVar*);
// One row per variable: its entry name, whether it is read only from old files, and the function
// that parses the text and calls the setter. In the macro rows a single identifier makes the entry
// name and the setter name, so the two cannot drift apart.
struct VariableRow {
  const OdChar* name;
  bool oldOnly;
  ApplyFn apply;
};

// clang-format off
#define VD_INT(id, old)                                                                           \
  {OD_T(#id), old, [](OdDbDatabase* db, OdDbDictionaryVar* v) {                                  \
     int n = 0;                                                                                   \
     if (v->valueAsInt(n)) db->set##id(fitted<decltype(db->get##id())>(n));                       \
   }},
// clang-format on
// clang-format off
#define VD_BOOL(id, old)                                                                          \
  {OD_T(#id), old, [](OdDbDatabase* db, OdDbDictionaryVar* v) {                                  \
     bool b = false;                                                                              \
     if (v->valueAsBool(b)) db->set##id(b ? 1 : 0);                                               \
   }},
// clang-format on
// clang-format off
#define VD_REAL(id, old)                                                                          \
  {OD_T(#id), old, [](OdDbDatabase* db, OdDbDictionaryVar* v) {                                  \
     double d = 0.0;                                                                              \
     if (v->valueAsDouble(d)) db->set##id(d);                                                     \
   }},
// clang-format on
// clang-format off
#define VD_POINT(id, old)                                                                         \
  {OD_T(#id), old, [](OdDbDatabase* db, OdDbDictionaryVar* v) {                                  \
     OdGeFlatPoint p;                                                                             \
     if (v->valueAsPoint2d(p)) db->set##id(p);                                                    \
   }},
// clang-format on
#define VD_TEXT(id, old) {OD_T(#id), old, [](OdDbDatabase* db, OdDbDictionaryVar* v) { db->set##id(v->value()); }},
// clang-format off
#define VD_STYLE(id, dictionaryOf, kind, defaultName)                                             \
  {OD_T(#id), false, [](OdDbDatabase* db, OdDbDictionaryVar* v) {                                \
     const OdDbObjectId style = resolveStyleName(db, v->value(), db->dictionaryOf(true), kind, defaultName); \
     if (!style.isNull()) db->set##id(style);                                                     \
   }},
// clang-format on

const VariableRow kVariables[] = {
    VD_STYLE(CTABLESTYLE, idOfTableStyleDictionary, OdDbDefaultStyleKind::kTable, OdString(OD_T("Standard")))
    VD_STYLE(CMLEADERSTYLE, idOfMLeaderStyleDictionary, OdDbDefaultStyleKind::kMLeader, OdString(OD_T("Standard")))
    {OD_T("CANNOSCALE"), false, [](OdDbDatabase* db, OdDbDictionaryVar* v) {
       db->setCANNOSCALE(resolveAnnotationScaleName(v->value(), db));
     }},
    VD_BOOL(ANNOALLVISIBLE, false) VD_INT(ANNOTATIVEDWG, false) VD_BOOL(MSLTSCALE, false)
    VD_INT(LAYEREVAL, false) VD_INT(LAYERNOTIFY, false) VD_INT(LIGHTINGUNITS, false)
    VD_INT(LIGHTSINBLOCKS, false) VD_INT(DBCSTATE, true) VD_INT(INTERSECTIONCOLOR, true)
    VD_BOOL(INTERSECTIONDISPLAY, true) VD_INT(HALOGAP, true) VD_INT(OBSCUREDCOLOR, true)
    VD_INT(OBSCUREDLTYPE, true) VD_INT(INDEXCTL, true) VD_TEXT(PROJECTNAME, true) VD_INT(SORTENTS, true)
    VD_INT(DIMASSOC, true) VD_BOOL(HIDETEXT, true) VD_INT(DRAWORDERCTL, false) VD_BOOL(HPINHERIT, false)
    VD_POINT(HPORIGIN, false) VD_INT(FIELDEVAL, false) VD_REAL(MSOLESCALE, false)
    VD_INT(UPDATETHUMBNAIL, false) VD_REAL(PSOLWIDTH, true) VD_REAL(PSOLHEIGHT, true)
    VD_INT(DWFFRAME, false) VD_INT(DXEVAL, false) VD_INT(GEOLATLONGFORMAT, false)
    VD_INT(GEOMARKERVISIBILITY, false) VD_INT(PREVIEWTYPE, false) VD_INT(EXPORTMODELSPACE, false)
    VD_INT(EXPORTPAPERSPACE, false) VD_INT(EXPORTPAGESETUP, false) VD_INT(FRAME, false)
    VD_INT(PDFFRAME, false) VD_INT(XCLIPFRAME, false) VD_INT(MESHTYPE, false) VD_INT(SKYSTATUS, false)
    {OD_T("CETRANSPARENCY"), false, [](OdDbDatabase* db, OdDbDictionaryVar* v) {
       int n = 0;  // an empty text reads 0
       // The result is not tested, unlike in the other integer rows, so the setter runs in any
       // case.
       v->valueAsInt(n);
       // The conversion keeps the bit pattern and does not go through fitted: -1 arrives as
       // 0xFFFFFFFF, and it is left to the setter to accept or refuse it.
       db->setCETRANSPARENCY(OdUInt32(n));
     }},
    {OD_T("CVIEWDETAILSTYLE"), false, [](OdDbDatabase* db, OdDbDictionaryVar* v) {
       // An empty text selects the default style, so with MEASUREMENT 1 an empty entry leads to
       // Metric50. A null result leaves the current style in place.
       const OdDbObjectId style = resolveStyleName(db, v->value(), db->idOfDetailViewStyleDictionary(true),
                                                   OdDbDefaultStyleKind::kDetailView, roundTripViewStyleDefault(db));
       if (!style.isNull()) db->setCVIEWDETAILSTYLE(style);
     }},
    {OD_T("CVIEWSECTIONSTYLE"), false, [](OdDbDatabase* db, OdDbDictionaryVar* v) {
       const OdDbObjectId style = resolveStyleName(db, v->value(), db->idOfSectionViewStyleDictionary(true),
                                                   OdDbDefaultStyleKind::kSectionView, roundTripViewStyleDefault(db));
       if (!style.isNull()) db->setCVIEWSECTIONSTYLE(style);
     }},
    VD_INT(WIPEOUTFRAME, false) VD_INT(POINTCLOUDCLIPFRAME, false)};

#undef VD_INT
#undef VD_BOOL
#undef VD_REAL
#undef VD_POINT
#undef VD_TEXT
#undef VD_STYLE

// Walks the table and not the dictionary, so entries without a row are left untouched and the
// variables are set in table order.
void applyVariables(OdDbDatabase* database, OdDbDictionary* variables, bool oldFile) {
  for (const VariableRow& row : kVariables) {
    // HALOGAP, for example, is skipped here for a newer file even when the dictionary has such an
    // entry, while ANNOALLVISIBLE is applied for both kinds.
    if (row.oldOnly && !oldFile) continue;
    const OdString name(row.name);
    // Opened for write because a refused value may lead to the variable being erased.
    OdDbObjectPtr object = variables->openEntry(name, OdDb::kForWrite);
    if (object.isNull()) continue;
    OdDbDictionaryVarPtr variable = OdDbDictionaryVarPtr::cast(object);
    // Thrown outside the try block below, so an entry of another class ends the whole pass and is
    // not reported as a bad value.
    if (variable.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionaryVar::desc());
    try {
      row.apply(database, variable.get());
    } catch (const OdError&) {
      // Range errors, unknown style names and refusals by the setter all end here. The header
      // keeps its value for this variable and the loop goes on with the next row.
      reportInvalidHeaderVariable(database, name, variable.get());
    }
  }
}

// Puts back a named dictionary that the round trip set aside under its old handle. An xrecord
// without a first item, or whose first item holds no handle, is treated as absent.
void restoreSetAsideDictionary(OdDbDatabase* database, OdDbDictionary* named, OdDbDictionary* roundTrip,
                               const OdChar* key, const OdChar* dictionaryName) {
  // A dictionary already present under the name wins, and nothing is restored over it.
  if (named->hasName(OdString(dictionaryName))) return;
  OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(roundTrip->openEntry(OdString(key), OdDb::kForWrite));
  if (xrecord.isNull()) return;
  OdResBufPtr chain;
  OdResult status = eOk;
  xrecord->itemChain(chain, nullptr, &status);
  if (status != eOk || chain.isNull()) return;
  OdUInt64 handle = 0;
  try {
    handle = OdUInt64(chain->handleFieldValue());
  } catch (const OdError&) {
    return;
  }
  OdDbDictionaryPtr restored = OdDbDictionary::createObject();
  try {
    // Asking for the old handle lets references that were stored with it find the dictionary
    // again. The object joins the database before it is entered under its name.
    database->addObjectToDatabase(restored.get(), named->ownId(), handle);
  } catch (const OdError&) {
    // The old handle is taken by now: the dictionary gets a new one.
    database->addObjectToDatabase(restored.get(), named->ownId(), 0);
  }
  named->putEntry(OdString(dictionaryName), restored.get());
  // Comes last, so the record of the old handle is given up only once the dictionary is in place.
  xrecord->setErasedState(true);
}

// TEXTSIZE follows the prior size of the current text style. Whenever the style is null, cannot be
// opened or is of another class, the variable simply keeps its value.
void applyTextSizeOfCurrentStyle(OdDbDatabase* database) {
  const OdDbObjectId styleId = database->getTEXTSTYLE();
  if (styleId.isNull()) return;
  OdDbObjectPtr object;
  if (styleId.openObject(object, OdDb::kForRead) != eOk) return;
  OdSmartPtr<OdDbTextStyleTableRecord> style = OdSmartPtr<OdDbTextStyleTableRecord>::cast(object);
  if (style.isNull()) return;
  database->setTEXTSIZE(style->priorSize());
}

}  // namespace

// Notes the repair in every case, then reports either to the audit or to the host, never to both.
// The two ways differ in what happens to the variable: an audit erases it only when it is fixing
// errors, the other way erases it whenever there is one.
void reportInvalidHeaderVariable(OdDbDatabase* database, const OdString& name, OdDbObject* variable) {
  OdDbDatabaseImpl* impl = database->impl();
  OdDbHostAppServices* host = database->appServices();
  OdDbAuditInfo* audit = nullptr;
  // The cast is unchecked and relies on the held object being a filer controller. With no held
  // object there is no audit, and the host warning is used.
  if (OdRxObject* held = impl->filerController().heldObject())
    audit = static_cast<OdDbFilerController*>(held)->currentAuditInfo();
  odDbNoteRepair(database, kValueRepaired,
                 OdDbRepair{OdString(OD_T("header variable $")) + name, OdString(),
                            host ? host->errorText(kMsgIgnored) : OdString(OD_T("Ignored"))});
  if (audit) {
    OdString value;
    OdString format = host ? host->errorText(kMsgSystemVariable) : OdString(OD_T("System Variable \"%ls\""));
    // The format must contain exactly one wide string placeholder, which receives the name:
    // INDEXCTL gives System Variable "INDEXCTL" with the fallback text.
    value.printFormatted(format.c_str(), name.c_str());
    const OdString finding = host ? host->errorText(kMsgInvalid) : OdString(OD_T("Invalid"));
    const OdString action = host ? host->errorText(kMsgIgnored) : OdString(OD_T("Ignored"));
    const OdString item = host ? host->errorText(kMsgDatabaseHeader) : OdString(OD_T("Database header"));
    audit->reportNamedError(item, value, finding, action);
    audit->countFoundErrors(1);
    // An audit that only checks counts the error as found but leaves the variable in the drawing.
    if (audit->fixErrors()) {
      if (variable) variable->setErasedState(true);
      audit->countFixedErrors(1);
    }
    return;
  }
  // Without a host there is nobody to warn, but the variable is still erased below.
  if (host) host->warnObject(makeInvalidSysvarError(name).fullDescription());
  if (variable) variable->setErasedState(true);
}

// Should run after readHeaderRoundTrip: it erases the round-trip dictionary from which that
// function takes its entries.
void applyVariableDictionaryOfOldFile(OdDbDatabase* database, OdInt32 fileFormat) {
  OdDbDictionaryPtr named = openRoundTripNamedObjects(database);
  if (OdDbDictionaryPtr variables = openVariableDictionary(named.get())) {
    // The table knows these two variables by their long names, so the entries are renamed for the
    // pass and get their short names back afterwards. Without this step applyVariables would not
    // find them.
    variables->renameEntry(OdString(OD_T("OBSCOLOR")), OdString(OD_T("OBSCUREDCOLOR")));
    variables->renameEntry(OdString(OD_T("OBSLTYPE")), OdString(OD_T("OBSCUREDLTYPE")));
    OdDbDictionaryVarPtr indexCtl =
        OdDbDictionaryVarPtr::cast(variables->openEntry(OdString(OD_T("INDEXCTL")), OdDb::kForWrite));
    int value = 0;
    // Only the two low bits of INDEXCTL are kept, and they are written back into the variable
    // itself before the table reads it: a stored 7 becomes 3.
    if (!indexCtl.isNull() && indexCtl->valueAsInt(value)) indexCtl->setValueFromInt(value & 3);
    // Lets go of the entry, because applyVariables opens the same one for write again.
    indexCtl = nullptr;
    applyVariables(database, variables.get(), true);
    // Undoes the renaming. An error that leaves applyVariables skips this, so the entries would
    // keep their long names.
    variables->renameEntry(OdString(OD_T("OBSCUREDCOLOR")), OdString(OD_T("OBSCOLOR")));
    variables->renameEntry(OdString(OD_T("OBSCUREDLTYPE")), OdString(OD_T("OBSLTYPE")));
    // These three are dropped only after applyVariables has carried their values into the header;
    // removed earlier, they would be lost.
    variables->removeName(OdString(OD_T("PSOLHEIGHT")));
    variables->removeName(OdString(OD_T("PSOLWIDTH")));
    variables->removeName(OdString(OD_T("CANNOSCALE")));
  }
  if (OdDbDictionaryPtr roundTrip =
          roundTripDictionaryOrThrow(named->openEntry(OdString(OD_T("ACDBHEADERROUNDTRIPXREC")), OdDb::kForWrite))) {
    restoreSetAsideDictionary(database, named.get(), roundTrip.get(), OD_T("COLORDICT"), OD_T("ACAD_COLOR"));
    restoreSetAsideDictionary(database, named.get(), roundTrip.get(), OD_T("MATERIALDICT"), OD_T("ACAD_MATERIAL"));
    // Erased whether or not a dictionary was restored, so whatever entries are still in it are
    // given up too.
    roundTrip->setErasedState(true);
  }
  (void)fileFormat;  // the drawing properties read the same from both formats here
  // Releases the named objects dictionary, held for write until here, before the summary step
  // works on the same database.
  named = nullptr;
  loadSummaryInfoFromXrecord(database);
}

// The inner block releases both dictionaries before the text size is set. An error from the
// dictionaries leaves the function, and TEXTSIZE is then not updated.
void applyVariableDictionary(OdDbDatabase* database) {
  {
    OdDbDictionaryPtr named = openRoundTripNamedObjects(database);
    // The false argument leaves out the rows marked for old files.
    if (OdDbDictionaryPtr variables = openVariableDictionary(named.get()))
      applyVariables(database, variables.get(), false);
  }
  applyTextSizeOfCurrentStyle(database);
}

namespace {

// The colour of a "DIMTFILLCLR" chunk: its third little-endian 32-bit integer. A chunk too short
// to hold it is treated as absent.
bool colorFromChunk(const OdBinaryData& chunk, OdCmColor& color) {
  // The integer wanted occupies bytes 8 to 11, so 12 bytes are the least that will do.
  if (chunk.length() < 12) return false;
  const OdUInt8* bytes = chunk.getPtr() + 8;
  // Put together byte by byte, so the result does not depend on the byte order of the machine. The
  // bytes 05 00 00 C3 give 0xC3000005.
  const OdUInt32 raw =
      OdUInt32(bytes[0]) | (OdUInt32(bytes[1]) << 8) | (OdUInt32(bytes[2]) << 16) | (OdUInt32(bytes[3]) << 24);
  const OdUInt32 method = raw >> 24;
  // The top byte is the colour method and must lie between 192 and 200; 0xC3 is 195 and passes.
  // Anything else throws, while a short chunk only returns false.
  if (method < 192 || method > 200) throw OdError(eInvalidInput);
  color.setRawValue(raw);
  return true;
}

}  // namespace

// Entries that are missing, are no xrecord or start with another group code are passed over
// without a report. Only a value refused by its getter or setter is reported.
void apply2007HeaderVarsRoundTrip(OdDbDatabase* database) {
  OdDbDictionaryPtr named = openRoundTripNamedObjects(database);
  const OdString key(OD_T("ACAD_2007HEADERVARS_RT"));
  OdDbDictionaryPtr variables = roundTripDictionaryOrThrow(named->openEntry(key, OdDb::kForWrite));
  if (variables.isNull()) return;

  struct Entry {
    const OdChar* name;
    int code;
  };
  // The position in this table is the case number in the switch below, and the loop bound and the
  // colour test rely on it too. A new or moved entry has to be changed in all of these places.
  static const Entry kEntries[] = {{OD_T("DIMFXL"), 40},    {OD_T("DIMFXLON"), 290}, {OD_T("DIMARCSYM"), 70},
                                   {OD_T("DIMJOGANG"), 40}, {OD_T("DIMTFILL"), 70},  {OD_T("DIMTFILLCLR"), 1004}};
  for (int index = 0; index < 6; ++index) {
    const Entry& entry = kEntries[index];
    const OdString name(entry.name);
    OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(variables->openEntry(name, OdDb::kForWrite));
    if (xrecord.isNull()) continue;
    OdResBufPtr item;
    OdResult status = eOk;
    xrecord->itemChain(item, nullptr, &status);
    // The code must match exactly: a DIMFXL record that starts with a 70 item is skipped and the
    // variable keeps its value.
    if (status != eOk || item.isNull() || item->typeCode() != entry.code) continue;
    OdCmColor color;
    // A bad colour method is not a refused value: it ends the operation.
    if (index == 5 && !colorFromChunk(item->binaryChunkValue(), color)) continue;
    try {
      // The getter has to suit the group code listed for the same index, and both it and the
      // setter may throw into the handler below.
      switch (index) {
        case 0: database->setDIMFXL(item->doubleValue()); break;
        case 1: database->setDIMFXLON(item->boolValue() ? 1 : 0); break;
        case 2: database->setDIMARCSYM(item->int16Value()); break;
        case 3: database->setDIMJOGANG(item->doubleValue()); break;
        case 4: database->setDIMTFILL(item->int16Value()); break;
        default: database->setDIMTFILLCLR(color); break;
      }
    } catch (const OdError&) {
      // No variable object is passed, since there is none to erase singly: the entry of the whole
      // dictionary is removed at the end.
      reportInvalidHeaderVariable(database, name, nullptr);
    }
  }
  // Reached once all six entries have been handled, refused ones included. An error that ends the
  // operation early leaves the dictionary listed.
  named->removeName(key);
}
