// The variable dictionary "AcDbVariableDictionary" written before a save to a file older than
// version code 25: header variables the older format has no room for are kept there as text, so
// that the load after it can put them back.

#include "database/header/OdDbHeaderSaveConversion.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/header/OdDbDimensionDefaults.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace {

// The same key serves to look the dictionary up and to create it, so both ends of the lookup stay
// on one spelling.
const OdString kVariableDictionary(OD_T("AcDbVariableDictionary"));
// What sits under this key is opened and created as a dictionary, whatever its name suggests; an
// object of another class there makes the save throw.
const OdString kRoundTripDictionary(OD_T("ACDBHEADERROUNDTRIPXREC"));

// Null passes through as null, so a caller can tell "no entry" from "wrong class": the first is a
// normal case that it tests with isNull(), the second throws.
OdDbDictionaryPtr asDictionaryOrThrow(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object);
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

OdDbDictionaryVarPtr asVariableOrThrow(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryVarPtr();
  OdDbDictionaryVarPtr variable = OdDbDictionaryVarPtr::cast(object);
  if (variable.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionaryVar::desc());
  return variable;
}

OdDbDictionaryPtr namedObjects(OdDbDatabase* database, OdDb::OpenMode mode) {
  return asDictionaryOrThrow(database->idOfNamedObjectsDictionary().fetchObjectOrThrow(mode));
}

// The entry of the named objects dictionary, made (a plain dictionary) when missing.
OdDbDictionaryPtr namedDictionaryForWrite(OdDbDatabase* database, const OdString& key) {
  OdDbDictionaryPtr named = namedObjects(database, OdDb::kForRead);
  OdDbDictionaryPtr found = asDictionaryOrThrow(named->openEntry(key, OdDb::kForWrite));
  if (!found.isNull()) return found;
  // The dictionary was opened for read, and only the branch that adds an entry needs write access.
  // A drawing that already has the entry leaves the named objects dictionary unmodified.
  named->upgradeToWrite();
  OdDbDictionaryPtr made = OdDbDictionary::createObject();
  // The new dictionary joins the database with the named objects dictionary as its owner before it
  // is entered under its key.
  database->addObjectToDatabase(made.get(), named->ownId());
  named->putEntry(key, made.get());
  return made;
}

// Which form the writer reads its current value in.
template <class T>
T currentValue(const OdDbDictionaryVar* variable, const T& fallback);

template <>
OdString currentValue(const OdDbDictionaryVar* variable, const OdString&) {
  return variable->value();
}
// Text that does not read as an integer counts as the default, exactly as a missing entry does.
template <>
int currentValue(const OdDbDictionaryVar* variable, const int& fallback) {
  int value = fallback;
  return variable->valueAsInt(value) ? value : fallback;
}
template <>
double currentValue(const OdDbDictionaryVar* variable, const double& fallback) {
  double value = fallback;
  return variable->valueAsDouble(value) ? value : fallback;
}
// Unlike the numeric forms, unreadable text gives false and not the default. For a variable whose
// default is true, such as HIDETEXT, a header value of true then differs from the entry and
// replaces its text.
template <>
bool currentValue(const OdDbDictionaryVar* variable, const bool&) {
  bool value = false;
  return variable->valueAsBool(value) ? value : false;
}
// A value that reads only as a single real 3 gives (3, 0) against the default (0, 0).
template <>
OdGeFlatPoint currentValue(const OdDbDictionaryVar* variable, const OdGeFlatPoint& fallback) {
  OdGeFlatPoint point;
  if (variable->valueAsPoint2d(point)) return point;
  // An x that does not read becomes 0; y keeps the default.
  double x = 0.0;
  if (!variable->valueAsDouble(x)) x = 0.0;
  return OdGeFlatPoint(x, fallback.y);
}

// These overloads decide whether an entry is rewritten. Reals compare exactly, so the smallest
// change is stored; points compare within the geometry tolerance, so a shift below it leaves the
// entry as it is.
bool sameValue(const OdString& a, const OdString& b) { return a.compareWith(b) == 0; }
bool sameValue(int a, int b) { return a == b; }
bool sameValue(bool a, bool b) { return a == b; }
bool sameValue(double a, double b) { return a == b; }
bool sameValue(const OdGeFlatPoint& a, const OdGeFlatPoint& b) { return a.isEqualTo(b, geDefaultTolerance); }

// Overload resolution on T picks the text form. The separate bool overload matters: without it a
// bool would convert to another type and be stored in that type's form.
void storeText(OdDbDictionaryVar* variable, const OdString& value) { variable->setValue(value); }
void storeText(OdDbDictionaryVar* variable, int value) { variable->setValueFromInt(value); }
void storeText(OdDbDictionaryVar* variable, bool value) { variable->setValueFromBool(value); }
void storeText(OdDbDictionaryVar* variable, double value) { variable->setValueFromDouble(value); }
void storeText(OdDbDictionaryVar* variable, const OdGeFlatPoint& value) { variable->setValueFromPoint2d(value); }

// Writes only on a difference. With a default of 15, a header value of 15 and no entry creates
// nothing, while a header value of 15 over an entry of 3 sets the entry to 15; an entry is not
// removed for being back at its default.
template <class T>
void storeVariable(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name, const T& value,
                   const T& defaultValue) {
  // The first lookup never creates, so comparing costs no write access and leaves no new entry
  // behind.
  OdDbDictionaryVarPtr variable = dictionaryVariableFor(database, variables, name, false);
  const T current = variable.isNull() ? defaultValue : currentValue(variable.get(), defaultValue);
  if (sameValue(value, current)) return;
  // An entry found above is open for read and must be upgraded before its text changes. A missing
  // one is created by the second lookup, which already returns it open for write.
  if (!variable.isNull())
    variable->upgradeToWrite();
  else
    variable = dictionaryVariableFor(database, variables, name, true);
  storeText(variable.get(), value);
}

// The name of the style that an id of the header names in its style dictionary; empty when the id
// names no entry there.
OdString styleName(const OdDbObjectId& dictionaryId, const OdDbObjectId& style) {
  // A null id or a dictionary that does not open gives an empty name, which matches the empty
  // default, so no entry is made for it. An object that opens but is no dictionary throws.
  if (dictionaryId.isNull() || style.isNull()) return OdString();
  OdDbObjectPtr object;
  if (dictionaryId.openObject(object, OdDb::kForRead) != eOk) return OdString();
  OdDbDictionaryPtr dictionary = asDictionaryOrThrow(object);
  return dictionary->nameOf(style);
}

// Removes the variable and the named dictionary when that style dictionary exists and is empty.
void dropEmptyStyleDictionary(OdDbDatabase* database, OdDbDictionary* variables, const OdChar* dictionaryKey,
                              const OdChar* variableName) {
  OdDbDictionaryPtr named = namedObjects(database, OdDb::kForRead);
  OdDbDictionaryPtr styles = asDictionaryOrThrow(named->openEntry(OdString(dictionaryKey), OdDb::kForRead));
  // A missing style dictionary also ends here, and then the variable stays. Only a dictionary that
  // exists with no entries goes, together with the variable that would name a style in it.
  if (styles.isNull() || styles->entryCount() != 0) return;
  variables->removeName(OdString(variableName));
  named->upgradeToWrite();
  named->removeName(OdString(dictionaryKey));
}

// An xrecord holding the dictionary's id as a hard pointer (group code 340).
OdDbXrecordPtr handleRecord(const OdDbObjectId& id) {
  // The record is not yet in a database; the caller adds it and enters it under a key.
  OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
  OdResBufPtr item = OdResBuf::createWithTypeCode(340);
  item->setObjectIdValue(id);
  xrecord->replaceItems(item.get());
  return xrecord;
}

}  // namespace

// The dictionary reference is both input and output: when it is null and create is set, it is
// filled in, so later calls with the same reference reuse the open dictionary. With create false a
// null reference simply means "no variable", and nothing is opened.
OdDbDictionaryVarPtr dictionaryVariableFor(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name,
                                           bool create) {
  if (variables.isNull()) {
    if (!create) return OdDbDictionaryVarPtr();
    variables = namedDictionaryForWrite(database, kVariableDictionary);
  }
  // The open mode follows create. A caller that passed false holds the variable for read and has
  // to upgrade it before a change.
  OdDbDictionaryVarPtr variable =
      asVariableOrThrow(variables->openEntry(name, create ? OdDb::kForWrite : OdDb::kForRead));
  if (variable.isNull() && create) {
    variables->upgradeToWrite();
    variable = OdDbDictionaryVar::newInstance();
    database->addObjectToDatabase(variable.get(), variables->ownId());
    variables->putEntry(name, variable.get());
  }
  return variable;
}

// The template above is local to this source file, so these wrappers are its entry points for
// others. The function called, not the argument, fixes the stored form: a bool passed to
// storeDictionaryInt is stored as an integer.
void storeDictionaryText(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name,
                         const OdString& value, const OdString& defaultValue) {
  storeVariable(database, variables, name, value, defaultValue);
}
void storeDictionaryBool(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name, bool value,
                         bool defaultValue) {
  storeVariable(database, variables, name, value, defaultValue);
}
void storeDictionaryInt(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name, int value,
                        int defaultValue) {
  storeVariable(database, variables, name, value, defaultValue);
}
void storeDictionaryPoint(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name,
                          const OdGeFlatPoint& value, const OdGeFlatPoint& defaultValue) {
  storeVariable(database, variables, name, value, defaultValue);
}
void storeDictionaryReal(OdDbDatabase* database, OdDbDictionaryPtr& variables, const OdString& name, double value,
                         double defaultValue) {
  storeVariable(database, variables, name, value, defaultValue);
}

void writeVariableDictionaryForOldFile(OdDbDatabase* database) {
  // The result is dropped; the call matters because it throws when the named objects dictionary
  // does not open, before anything below has changed the drawing.
  namedObjects(database, OdDb::kForRead);
  {
    // Lives to the end of this block, so it covers the variable dictionary but not the round-trip
    // records written after it.
    OdDbUndoSuppressionGuard suppressed(database);
    OdDbDictionaryPtr variables = namedDictionaryForWrite(database, kVariableDictionary);
    // The macros below use one spelling for both the getter and the entry, here the long names.
    // Existing entries take those names first, or the stores would miss them and compare with the
    // defaults instead.
    variables->renameEntry(OdString(OD_T("OBSCOLOR")), OdString(OD_T("OBSCUREDCOLOR")));
    variables->renameEntry(OdString(OD_T("OBSLTYPE")), OdString(OD_T("OBSCUREDLTYPE")));

    OdDbDatabase* db = database;
    const OdString empty;
// clang-format off
#define VD_TEXT(NAME, value) storeDictionaryText(db, variables, OdString(OD_T(#NAME)), value, empty);
// NAME becomes both the entry's key and the getter: VD_BOOL(MSLTSCALE, true) stores getMSLTSCALE()
// != 0 under "MSLTSCALE" with default true. The macros carry their own semicolon, so the uses have
// none.
#define VD_BOOL(NAME, def) storeDictionaryBool(db, variables, OdString(OD_T(#NAME)), db->get##NAME() != 0, def);
#define VD_INT(NAME, def) storeDictionaryInt(db, variables, OdString(OD_T(#NAME)), int(db->get##NAME()), def);
#define VD_REAL(NAME, def) storeDictionaryReal(db, variables, OdString(OD_T(#NAME)), db->get##NAME(), def);
    // The second argument of the numeric and bool forms is the value that a missing entry stands
    // for. A header value equal to it may leave no entry at all, so changing a default here
    // changes what an absent entry means.
    VD_TEXT(CTABLESTYLE, styleName(db->idOfTableStyleDictionary(false), db->getCTABLESTYLE()))
    VD_TEXT(CMLEADERSTYLE, styleName(db->idOfMLeaderStyleDictionary(false), db->getCMLEADERSTYLE()))
    VD_BOOL(ANNOALLVISIBLE, true) VD_INT(ANNOTATIVEDWG, 0) VD_BOOL(MSLTSCALE, true) VD_INT(LAYEREVAL, 1)
    VD_INT(LAYERNOTIFY, 15) VD_INT(LIGHTINGUNITS, 2) VD_INT(LIGHTSINBLOCKS, 1) VD_INT(DBCSTATE, 0)
    VD_INT(INTERSECTIONCOLOR, 257) VD_BOOL(INTERSECTIONDISPLAY, false) VD_INT(HALOGAP, 0)
    VD_INT(OBSCUREDCOLOR, 257) VD_INT(OBSCUREDLTYPE, 0) VD_INT(INDEXCTL, 0)
    VD_TEXT(PROJECTNAME, db->getPROJECTNAME()) VD_INT(SORTENTS, 127) VD_INT(DIMASSOC, 2)
    VD_BOOL(HIDETEXT, true) VD_INT(DRAWORDERCTL, 3) VD_BOOL(HPINHERIT, false)
    storeDictionaryPoint(db, variables, OdString(OD_T("HPORIGIN")), db->getHPORIGIN(), OdGeFlatPoint(0.0, 0.0));
    VD_INT(FIELDEVAL, 31) VD_REAL(MSOLESCALE, 1.0) VD_INT(UPDATETHUMBNAIL, 15) VD_REAL(PSOLWIDTH, 0.25)
    VD_REAL(PSOLHEIGHT, 4.0) VD_INT(DWFFRAME, 2) VD_INT(DXEVAL, 12) VD_INT(GEOLATLONGFORMAT, 1)
    VD_INT(GEOMARKERVISIBILITY, 1) VD_INT(PREVIEWTYPE, 0) VD_INT(EXPORTMODELSPACE, 0) VD_INT(EXPORTPAPERSPACE, 0)
    VD_INT(EXPORTPAGESETUP, 0) VD_INT(FRAME, 3) VD_INT(PDFFRAME, 1) VD_INT(XCLIPFRAME, 2) VD_INT(MESHTYPE, 1)
    VD_INT(SKYSTATUS, 0)
    {
      // Kept as decimal text and compared as text: a value of 0 gives "0", which equals the
      // default, so it adds no entry.
      OdString transparency;
      transparency.printFormatted(OD_T("%d"), static_cast<int>(db->getCETRANSPARENCY()));
      storeDictionaryText(db, variables, OdString(OD_T("CETRANSPARENCY")), transparency, OdString(OD_T("0")));
    }
    VD_TEXT(CVIEWDETAILSTYLE, styleName(db->idOfDetailViewStyleDictionary(false), db->getCVIEWDETAILSTYLE()))
    VD_TEXT(CVIEWSECTIONSTYLE, styleName(db->idOfSectionViewStyleDictionary(false), db->getCVIEWSECTIONSTYLE()))
    VD_INT(WIPEOUTFRAME, 1) VD_INT(POINTCLOUDCLIPFRAME, 2)
#undef VD_TEXT
#undef VD_BOOL
#undef VD_INT
#undef VD_REAL
        // clang-format on

        variables->renameEntry(OdString(OD_T("OBSCUREDCOLOR")), OdString(OD_T("OBSCOLOR")));
    // The short names come back only after the last store, since the stores look for the long
    // ones.
    variables->renameEntry(OdString(OD_T("OBSCUREDLTYPE")), OdString(OD_T("OBSLTYPE")));

    // Has to follow the store of CTABLESTYLE, which could otherwise put the variable back after
    // its removal.
    dropEmptyStyleDictionary(database, variables.get(), OD_T("ACAD_TABLESTYLE"), OD_T("CTABLESTYLE"));
    // Always present, even at their defaults.
    if (!variables->hasName(OdString(OD_T("DIMASSOC"))))
      dictionaryVariableFor(database, variables, OdString(OD_T("DIMASSOC")), true)->setValueFromInt(db->getDIMASSOC());
    // With no entry and a value of true, the store above wrote nothing, so the entry is made here.
    // An entry that exists already holds the current value after that store.
    if (!variables->hasName(OdString(OD_T("HIDETEXT"))))
      dictionaryVariableFor(database, variables, OdString(OD_T("HIDETEXT")), true)
          ->setValueFromBool(db->getHIDETEXT() != 0);
    dropEmptyStyleDictionary(database, variables.get(), OD_T("ACAD_DETAILVIEWSTYLE"), OD_T("CVIEWDETAILSTYLE"));
    dropEmptyStyleDictionary(database, variables.get(), OD_T("ACAD_SECTIONVIEWSTYLE"), OD_T("CVIEWSECTIONSTYLE"));
  }

  // The colour and material dictionaries are remembered in the header round-trip dictionary.
  OdDbDictionaryPtr named = namedObjects(database, OdDb::kForRead);
  OdDbDictionaryPtr roundTrip = asDictionaryOrThrow(named->openEntry(kRoundTripDictionary, OdDb::kForWrite));
  // Old records go first, even when nothing replaces them, so that no pointer from an earlier save
  // outlives the dictionary it named.
  if (!roundTrip.isNull()) {
    roundTrip->removeName(OdString(OD_T("COLORDICT")));
    roundTrip->removeName(OdString(OD_T("MATERIALDICT")));
  }
  const OdDbObjectId color = named->entryId(OdString(OD_T("ACAD_COLOR")));
  const OdDbObjectId material = named->entryId(OdString(OD_T("ACAD_MATERIAL")));
  // Leaving here avoids creating a round-trip dictionary with nothing to hold.
  if (color.isNull() && material.isNull()) return;
  if (roundTrip.isNull()) roundTrip = namedDictionaryForWrite(database, kRoundTripDictionary);
  const struct {
    OdDbObjectId id;
    const OdChar* key;
  } kept[] = {{color, OD_T("COLORDICT")}, {material, OD_T("MATERIALDICT")}};
  for (const auto& entry : kept) {
    // Either dictionary may be missing alone; only the one present gets a record.
    if (entry.id.isNull()) continue;
    OdDbXrecordPtr xrecord = handleRecord(entry.id);
    database->addObjectToDatabase(xrecord.get(), roundTrip->ownId());
    roundTrip->putEntry(OdString(entry.key), xrecord.get());
  }
}
