// The current layout, the current plot style, the drawing's file name, the user, clock and code
// page, the legacy dimension unit, the frame display variables and the current text style and size.

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/header/OdDimensionInfo.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "entities/raster/OdDbRasterVariables.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

namespace viewsysvar {

namespace {

// Entry name of the raster variables object in the named objects dictionary; readImageframe looks
// it up there by hand.
const OdChar kImageVars[] = OD_T("ACAD_IMAGE_VARS");
// Entry name, in the same named objects dictionary, of the dictionary that holds the OLEFRAME
// variable.
const OdChar kVariableDictionary[] = OD_T("AcDbVariableDictionary");
const OdChar kOleFrame[] = OD_T("OLEFRAME");

// The separator of a stored file name: the last "/", else the last "\".
int separatorIndex(const OdString& name) {
  // A slash anywhere wins over a backslash, even one further right: "a/b\c.dwg" gives 1, so the
  // file part becomes "b\c.dwg". The result is -1 when the name has neither, and splitDrawingPath
  // relies on that.
  const int slash = name.lastIndexOfChar(u'/');
  return slash >= 0 ? slash : name.lastIndexOfChar(u'\\');
}

// The logged-on user's name (stands in for the platform's user name query); empty when unknown.
OdString loggedOnUserName() {
  // getpwuid_r puts the strings of the entry into this buffer, so pw_name points into it and has
  // to be read before the function returns.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return code of 0 does not prove that a user was found: for an unknown id the call succeeds
  // and leaves found null. The lookup goes by the effective user id of the process.
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
    return OdString(found->pw_name);
  // Reached when the lookup fails or the entry has no name; readLoginname then answers with empty
  // text, not with an error.
  return OdString();
}

// A frame value that must lie within 0 to 2, read unsigned.
void requireFrameRange(const char* name, unsigned value) {
  // Callers widen their value from an unsigned type, so one upper bound also refuses negatives: -1
  // arrives as 65535 from 16 bits or as 255 from 8 bits.
  if (value > 2) throw makeSysvarRangeErrorInt(OdString(name), 0, 2);
}

// Reinterprets the sign bit instead of clamping, which lets the range checks below test the upper
// limit alone.
OdUInt16 unsigned16(const OdResBuf* value) { return static_cast<OdUInt16>(value->int16Value()); }
// The 8-bit counterpart, used by DWFFRAME, DGNFRAME and OLEFRAME.
OdUInt8 unsigned8(const OdResBuf* value) { return static_cast<OdUInt8>(value->int8Value()); }

// Looks a name up in the named objects dictionary, opened for read. The id is null when that
// object does not open as a dictionary; callers treat a null id as "not there" and do not create
// anything on its account, except putOleframe.
OdDbObjectId namedEntryId(OdDbDatabase* db, const OdChar* name) {
  OdDbObjectPtr object = db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead);
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(object);
  return named.isNull() ? OdDbObjectId() : named->entryId(OdString(name));
}

// The "OLEFRAME" variable of the variable dictionary, opened in the mode, or null.
OdDbDictionaryVarPtr oleFrameVariable(OdDbDatabase* db, OdDb::OpenMode mode) {
  // The lookup goes down two levels, the variable dictionary and then its entry, and a gap at
  // either level gives the same null result. A caller that has to create the missing part must
  // therefore check the levels again itself.
  const OdDbObjectId dictionaryId = namedEntryId(db, kVariableDictionary);
  if (dictionaryId.isNull()) return OdDbDictionaryVarPtr();
  OdDbDictionaryPtr variables = OdDbDictionaryPtr::cast(dictionaryId.fetchObject(OdDb::kForRead));
  if (variables.isNull()) return OdDbDictionaryVarPtr();
  const OdDbObjectId id = variables->entryId(OdString(kOleFrame));
  if (id.isNull()) return OdDbDictionaryVarPtr();
  // Only the variable itself is opened in the requested mode; the dictionaries above it are opened
  // for read, so this function can change a value but not add or remove an entry.
  return OdDbDictionaryVarPtr::cast(id.fetchObject(mode));
}

// The value in force: 2 stands for "no variable stored", and putOleframe keeps to the same rule by
// removing the entry when 2 is set.
OdUInt8 oleFrameValue(OdDbDatabase* db) {
  OdDbDictionaryVarPtr variable = oleFrameVariable(db, OdDb::kForRead);
  int value = 2;
  // The reset also covers a variable whose text cannot be read as a number, whatever the failed
  // read left in value.
  if (variable.isNull() || !variable->valueAsInt(value)) value = 2;
  // Only the low byte is kept, so a stored 257 would be reported as 1.
  return static_cast<OdUInt8>(value & 0xFF);
}

}  // namespace

// ---- CTAB ---------------------------------------------------------------------------------------

OdResBufPtr readCtab(OdDbDatabase* db) {
  // A null database gives a null buffer; the getters below follow the same rule.
  if (!db) return OdResBufPtr();
  // The tab is derived, not stored: the block of the current space names its layout, and that
  // layout's id is the answer. convertCtabValue can turn such an id into the layout's name.
  return idResult(openAs<OdDbBlockTableRecord>(currentSpaceBlockId(db))->layoutId());
}

// Takes the layout either by name or by id, decided by the type code of the buffer and not by its
// content. Anything else is refused before the database is touched.
void putCtab(OdDbDatabase* db, const OdResBuf* value) {
  const int type = dxfGroupCodeValueType(value->typeCode());
  if (type == OdDxfCode::kName || type == OdDxfCode::kString) {
    db->activateLayoutByName(value->stringValue());
    return;
  }
  // The test is a range, so every group value type from kHandle up to kHardOwnershipId is taken as
  // an object reference. The id is resolved against this database.
  if (type >= OdDxfCode::kHandle && type <= OdDxfCode::kHardOwnershipId) {
    db->activateLayout(value->objectIdValue(db));
    return;
  }
  throw OdError(eInvalidInput);
}

// ---- CPLOTSTYLE ---------------------------------------------------------------------------------

OdResBufPtr readCplotstyle(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // In this mode the current plot style follows from the colour, so CEPSNTYPE and CEPSNID are not
  // consulted at all.
  if (db->getPSTYLEMODE()) {
    OdResBufPtr result = textResult(OdString(OD_T("ByColor")));
    // The answer is a chain of two buffers here: the text, then one with type code 5000. The other
    // branches return a single buffer.
    result->linkNext(OdResBuf::createWithTypeCode(5000).get());
    return result;
  }
  // The type tells how to find the name: 0 and 1 are fixed words, 2 means the default entry of the
  // plot style dictionary, and 3 means the entry whose id is in CEPSNID.
  switch (db->getCEPSNTYPE()) {
    case 0: return textResult(OdString(OD_T("ByLayer")));
    case 1: return textResult(OdString(OD_T("ByBlock")));
    case 2: {
      // The default is looked up at reading time, so the answer follows the dictionary when its
      // default entry changes.
      OdDbDictionaryWithDefaultPtr names = openAs<OdDbDictionaryWithDefault>(db->idOfPlotStyleNameDictionary(true));
      return textResult(names->nameOf(names->defaultId()));
    }
    case 3: {
      OdDbDictionaryPtr names = openAs<OdDbDictionary>(db->idOfPlotStyleNameDictionary(true));
      // The id alone is stored in the header; its name comes from a reverse lookup in the plot
      // style name dictionary.
      return textResult(names->nameOf(db->getCEPSNID()));
    }
    default: throw OdError(eNotApplicable);
  }
}

// Sets the current plot style by name. What is allowed depends on PSTYLEMODE: with the mode on,
// only "ByColor" is accepted and nothing changes; with it off, "ByColor" is refused and any other
// name selects or creates a style.
void putCplotstyle(OdDbDatabase* db, const OdResBuf* value) {
  OdString name = value->stringValue();
  // Upper case makes the keyword tests independent of how the user typed them. The same upper-case
  // text is then used for the dictionary lookup and for a new entry.
  name.toUpperInPlace();
  const bool byColor = name.compareWith(OD_T("BYCOLOR")) == 0;
  if (db->getPSTYLEMODE()) {
    if (!byColor) throw OdError(eNotApplicable);
    // readCplotstyle already answers "ByColor" in this mode, so there is nothing to store.
    return;
  }
  if (byColor) throw OdError(eNotApplicable);
  if (name.compareWith(OD_T("BYLAYER")) == 0) {
    db->setCEPSNTYPE(0);
    // The id has a meaning for type 3 only, so it is cleared with every other type and no
    // reference to an earlier style stays behind.
    db->setCEPSNID(OdDbObjectId());
    return;
  }
  if (name.compareWith(OD_T("BYBLOCK")) == 0) {
    db->setCEPSNTYPE(1);
    db->setCEPSNID(OdDbObjectId());
    return;
  }
  // Opened for write from the start, because a name that is not found is added further down.
  OdDbDictionaryWithDefaultPtr names =
      openAs<OdDbDictionaryWithDefault>(db->idOfPlotStyleNameDictionary(true), OdDb::kForWrite);
  OdDbObjectId id = names->entryId(name);
  // The default style is recorded as type 2 without an id, the form that case 2 of readCplotstyle
  // resolves. An id equal to the default is therefore not stored as type 3.
  if (!id.isNull() && id == names->defaultId()) {
    db->setCEPSNTYPE(2);
    db->setCEPSNID(OdDbObjectId());
    return;
  }
  // A new name gets a placeholder object as its entry, and putEntry supplies the id that CEPSNID
  // needs below.
  if (id.isNull()) {
    OdDbPlaceHolderPtr holder = OdDbPlaceHolder::newInstance();
    id = names->putEntry(name, holder.get());
  }
  db->setCEPSNTYPE(3);
  db->setCEPSNID(id);
}

// ---- File name, user, clock, code page ------------------------------------------------------------

void splitDrawingPath(const OdString& name, OdString& prefix, OdString& file) {
  // For "/dwg/plan.dwg" the separator is at 4: the prefix is the first 5 characters, "/dwg/", and
  // the file is "plan.dwg". The separator itself stays with the prefix.
  const int separator = separatorIndex(name);
  // A name without a folder has no prefix: prefix and name together give the path back.
  prefix = separator < 0 ? OdString() : name.leading(separator + 1);
  file = separator < 0 ? name : name.substringFrom(separator + 1);
}

// DWGNAME and DWGPREFIX are two halves of one stored name, cut by the same function, so they
// cannot disagree about where the folder ends.
OdResBufPtr readDwgname(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  OdString prefix, file;
  splitDrawingPath(db->storedNameString(), prefix, file);
  return textResult(file);
}

OdResBufPtr readDwgprefix(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  OdString prefix, file;
  splitDrawingPath(db->storedNameString(), prefix, file);
  return textResult(prefix);
}

// Whether the drawing is titled is judged by the stored name alone: 0 while it is empty, 1
// otherwise.
OdResBufPtr readDwgtitled(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return int16Result(db->storedNameString().isEmpty() ? 0 : 1);
}

OdResBufPtr readSyscodepage(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  OdRxSystemServices* services = systemServices();
  // Without system services the code page is reported as 0 instead of failing.
  return int16Result(OdInt16(services ? services->platformCodePage() : 0));
}

// The database only decides whether there is an answer; the name comes from the operating system.
OdResBufPtr readLoginname(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return textResult(loggedOnUserName());
}

OdResBufPtr readDate(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // The clock is read anew on each call, in local time, and returned as a Julian day number with
  // the time of day as its fraction.
  const OdJulianDateTime now(OdJulianDateTime::kLocalTime);
  return realResult(now.asJulianDayValue());
}

// Packs date and time into decimal digits: the date is the whole part, and the time starts right
// after the point. 15 March 2024 at 14:30:45 and zero milliseconds gives 20240315.143045. The
// fields are taken as they come, without a range check.
double cdateValueOf(OdInt16 year, OdInt16 month, OdInt16 day, OdInt16 hour, OdInt16 minute, OdInt16 second,
                    OdInt16 millisecond) {
  return year * 10000.0 + month * 100.0 + day + hour * 0.01 + minute * 0.0001 + second * 0.000001 + millisecond * 1e-8;
}

OdResBufPtr readCdate(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  // Date and time come from this one reading, so a call at midnight cannot pair the old day with
  // the new hour.
  const OdJulianDateTime now(OdJulianDateTime::kLocalTime);
  OdInt16 month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
  // The date is delivered in the order month, day, year, while cdateValueOf takes the year first.
  // All are of the same type, so the compiler would not notice a swap.
  now.calendarDate(month, day, year);
  now.timeOfDay(hour, minute, second, millisecond);
  return realResult(cdateValueOf(year, month, day, hour, minute, second, millisecond));
}

// ---- DIMUNIT -------------------------------------------------------------------------------------

OdResBufPtr readDimunit(OdDbDatabase* db) {
  // The header holds the units as DIMLUNIT and DIMFRAC, the pair putDimunit writes; the older
  // single number is obtained from the dimension variables.
  if (!db) return OdResBufPtr();
  return int16Result(OdDbDatabaseHeaderState::of(db)->dimensionVariables().legacyDimunitValue());
}

void putDimunit(OdDbDatabase* db, const OdResBuf* value) {
  // Read unsigned, so that -1 becomes 65535 and fails the single test against 8.
  const OdUInt16 dimunit = unsigned16(value);
  if (dimunit > 8) throw makeSysvarRangeErrorInt(OdString(OD_T("DIMUNIT")), 0, 8);
  // The mapping is worked out on a copy, then stored through the setters so that the change is
  // announced and can be undone.
  OdDimensionInfo mapped(OdDbDatabaseHeaderState::of(db)->dimensionVariables());
  // Changes only the local copy, whose two resulting members are handed to the setters below.
  mapped.applyLegacyDimunit(OdInt16(dimunit));
  db->setDIMLUNIT(mapped.m_DIMLUNIT);
  db->setDIMFRAC(mapped.m_DIMFRAC);
}

// ---- Frames ----------------------------------------------------------------------------------------

OdResBufPtr readFrame(OdDbDatabase* db) { return db ? int16Result(db->getFRAME()) : OdResBufPtr(); }
// The frame getters come in two widths: 16-bit results here, 8-bit ones for DWFFRAME and DGNFRAME,
// matching the width in which the put functions read their values.
OdResBufPtr readPdfframe(OdDbDatabase* db) { return db ? int16Result(db->getPDFFRAME()) : OdResBufPtr(); }
OdResBufPtr readXclipframe(OdDbDatabase* db) { return db ? int16Result(db->getXCLIPFRAME()) : OdResBufPtr(); }
OdResBufPtr readDwfframe(OdDbDatabase* db) { return db ? int8Result(OdInt8(db->getDWFFRAME())) : OdResBufPtr(); }
OdResBufPtr readDgnframe(OdDbDatabase* db) { return db ? int8Result(OdInt8(db->getDGNFRAME())) : OdResBufPtr(); }
OdResBufPtr readWipeoutframe(OdDbDatabase* db) { return db ? int16Result(db->getWIPEOUTFRAME()) : OdResBufPtr(); }
OdResBufPtr readPointcloudclipframe(OdDbDatabase* db) {
  return db ? int16Result(db->getPOINTCLOUDCLIPFRAME()) : OdResBufPtr();
}

// IMAGEFRAME is not a header value: it lives in the raster variables object and uses a different
// numbering there, which is translated here and back again in putImageframe.
OdResBufPtr readImageframe(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  const OdDbObjectId id = namedEntryId(db, kImageVars);
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  // A drawing without the object reads as 1. Reading does not create the object.
  if (object.isNull()) return int16Result(1);
  OdDbRasterVariablesPtr variables = OdDbRasterVariablesPtr::cast(object);
  // An object of another class under this name is an error and is not treated as missing.
  if (variables.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbRasterVariables::desc());
  // Stored -1 and 0 read as 0, stored 3 reads as 2, and the rest, including 1 and 2, read as 1.
  switch (variables->fetchImageFrame()) {
    case -1:
    case 0: return int16Result(0);
    case 3: return int16Result(2);
    default: return int16Result(1);
  }
}

// Translates 0, 1 and 2 to the stored numbering 0, 1 or 2, and 3. Stored 1 and 2 both read as 1,
// so the put has to look at the present setting to know which of them to keep.
void putImageframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 frame = unsigned16(value);
  // Refused before the raster variables object is opened: a refused value makes no object.
  requireFrameRange("IMAGEFRAME", frame);
  OdDbRasterVariablesPtr variables = OdDbRasterVariables::openForDatabase(db, OdDb::kForWrite);
  if (variables.isNull()) throw OdError(static_cast<OdResult>(21));
  // Needed for frame 1 only: a stored 2 already reads as 1 and is kept, so writing back the value
  // just read does not change the drawing.
  const OdInt32 setting = variables->fetchImageFrame();
  OdInt32 stored = 0;
  if (frame == 1)
    stored = setting == 2 ? 2 : 1;
  else if (frame == 2)
    stored = 3;
  variables->assignImageFrame(stored);
  // Setting a single frame variable puts FRAME to 3, a value that putFrame itself refuses as
  // input. The other single setters end their header change the same way.
  db->setFRAME(3);
}

// The pattern shared by the plain frame setters: read unsigned, refuse anything above 2 before the
// first change, store the variable, then move FRAME to 3.
void putPdfframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 frame = unsigned16(value);
  requireFrameRange("PDFFRAME", frame);
  db->setPDFFRAME(OdInt16(frame));
  db->setFRAME(3);
}

void putXclipframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 frame = unsigned16(value);
  requireFrameRange("XCLIPFRAME", frame);
  db->setXCLIPFRAME(OdInt16(frame));
  db->setFRAME(3);
}

void putPointcloudclipframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 frame = unsigned16(value);
  requireFrameRange("POINTCLOUDCLIPFRAME", frame);
  db->setPOINTCLOUDCLIPFRAME(OdInt16(frame));
  db->setFRAME(3);
}

// Reads 8 bits, as the header variable is 8 bits wide; only the low byte of the buffer's value
// takes part in the range check.
void putDwfframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt8 frame = unsigned8(value);
  requireFrameRange("DWFFRAME", frame);
  db->setDWFFRAME(frame);
  db->setFRAME(3);
}

void putDgnframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt8 frame = unsigned8(value);
  requireFrameRange("DGNFRAME", frame);
  db->setDGNFRAME(frame);
  db->setFRAME(3);
}

// Besides the header variable, this keeps the drawing's wipeout variables object in step.
void putWipeoutframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 frame = unsigned16(value);
  requireFrameRange("WIPEOUTFRAME", frame);
  db->setWIPEOUTFRAME(OdInt16(frame));
  db->setFRAME(3);
  // FRAME is announced before the wipeout variables object is made or changed.
  OdDbWipeoutVariablesPtr variables = wipeoutVariablesFor(db, OdDb::kForWrite);
  // The object knows only shown or hidden, so 1 and 2 both turn the frame on; the difference
  // between them is kept in the header variable alone.
  if (!variables.isNull()) variables->assignShowFrame(frame > 0);
}

// Sets all the frame variables to one value. The order matters: putImageframe and putWipeoutframe
// each leave FRAME at 3, so FRAME has to be written last or the common value would be lost.
void putFrame(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt16 frame = unsigned16(value);
  // Checked before any frame variable is touched: a refused value changes nothing.
  requireFrameRange("FRAME", frame);
  // Comes first among the changes because it can still throw, for example when no raster variables
  // object is obtained; the other frame variables are then untouched.
  putImageframe(db, value);
  // These variables have no object beside the header, so the header setters are enough. Going
  // through their put functions would move FRAME to 3 each time.
  db->setDWFFRAME(OdUInt8(frame));
  db->setDGNFRAME(OdUInt8(frame));
  db->setPDFFRAME(OdInt16(frame));
  db->setXCLIPFRAME(OdInt16(frame));
  putWipeoutframe(db, value);
  db->setPOINTCLOUDCLIPFRAME(OdInt16(frame));
  // Replaces the 3 left by the two calls above with the common value, so FRAME ends at 0, 1 or 2.
  db->setFRAME(OdInt16(frame));
}

OdResBufPtr readOleframe(OdDbDatabase* db) {
  if (!db) return OdResBufPtr();
  return int8Result(OdInt8(oleFrameValue(db)));
}

// Stores OLEFRAME as text in the variable dictionary, with 2 represented by the absence of an
// entry. That leaves three paths: remove the entry, change it, or create it together with any
// missing dictionary.
void putOleframe(OdDbDatabase* db, const OdResBuf* value) {
  const OdUInt8 frame = unsigned8(value);
  requireFrameRange("OLEFRAME", frame);
  // An unchanged value opens nothing for write. This also covers 2 on a drawing without the
  // variable, which would otherwise look for an entry to remove.
  if (oleFrameValue(db) == frame) return;
  if (frame == 2) {
    const OdDbObjectId dictionaryId = namedEntryId(db, kVariableDictionary);
    if (dictionaryId.isNull()) return;
    // Opened for write because removing an entry changes the dictionary, not the variable.
    OdDbDictionaryPtr variables = openAs<OdDbDictionary>(dictionaryId, OdDb::kForWrite);
    variables->removeName(OdString(kOleFrame));
    return;
  }
  OdString text;
  text.printFormatted(OD_T("%d"), int(frame));
  // The quick path for an existing variable: only the variable is opened for write, and its
  // dictionary stays unmodified.
  if (OdDbDictionaryVarPtr variable = oleFrameVariable(db, OdDb::kForWrite)) {
    variable->setValue(text);
    return;
  }
  // Made when missing: the variable dictionary first, then the variable.
  OdDbObjectId dictionaryId = namedEntryId(db, kVariableDictionary);
  // A null variable does not say which level was missing, so the dictionary is checked on its own
  // and added only when it is absent.
  if (dictionaryId.isNull()) {
    OdDbDictionaryPtr named = openAs<OdDbDictionary>(db->idOfNamedObjectsDictionary(), OdDb::kForWrite);
    OdDbDictionaryPtr made = OdDbDictionary::createObject();
    dictionaryId = named->putEntry(OdString(kVariableDictionary), made.get());
  }
  // Opened again through its id, so an existing dictionary and one just made go through the same
  // steps.
  OdDbDictionaryPtr variables = openAs<OdDbDictionary>(dictionaryId, OdDb::kForWrite);
  OdDbDictionaryVarPtr variable = OdDbDictionaryVar::newInstance();
  // The text is set before the variable is entered, so the dictionary does not receive a variable
  // without a value.
  variable->setValue(text);
  variables->putEntry(OdString(kOleFrame), variable.get());
}

// ---- TEXTSTYLE and TEXTSIZE ---------------------------------------------------------------------

OdResBufPtr readTextstyle(OdDbDatabase* db) { return db ? idResult(db->getTEXTSTYLE()) : OdResBufPtr(); }
OdResBufPtr readTextsize(OdDbDatabase* db) { return db ? realResult(db->getTEXTSIZE()) : OdResBufPtr(); }
// The style is given as an object reference, resolved against this database; a style name is not
// looked up here.
void putTextstyle(OdDbDatabase* db, const OdResBuf* value) { db->setTEXTSTYLE(value->objectIdValue(db)); }
void putTextsize(OdDbDatabase* db, const OdResBuf* value) { db->setTEXTSIZE(value->doubleValue()); }

}  // namespace viewsysvar

// Converts a layout between name and id inside the given buffer. Direction 1 turns a name into an
// id with type code 330; any other direction turns an id into a name with type code 5005.
void convertCtabValue(OdDbDatabase* database, OdResBuf* value, OdInt32 direction) {
  // The buffer is checked before the database: a null value throws even when the database is null
  // too, while a null database alone leaves the value as it was.
  if (!value) throw OdError_InvalidResBuf();
  if (!database) return;
  OdDbDictionaryPtr layouts = viewsysvar::openAs<OdDbDictionary>(database->idOfLayoutDictionary(true));
  if (direction == 1) {
    const OdString name = value->stringValue();
    OdDbObjectId id;
    // An empty name skips the lookup and becomes a null id; only a name that is given but unknown
    // is an error. The buffer is rewritten after this check, so a refused name stays in it.
    if (!name.isEmpty()) {
      id = layouts->entryId(name);
      if (id.isNull()) throw OdError(eInvalidInput);
    }
    value->setTypeCode(330);
    value->setObjectIdValue(id);
    return;
  }
  // The id is read while the buffer still carries its original type; the type code and text are
  // replaced afterwards.
  const OdString name = layouts->nameOf(value->objectIdValue(database));
  value->setTypeCode(5005);
  value->setStringValue(name);
}
