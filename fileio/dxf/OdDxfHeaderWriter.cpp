// The DXF HEADER section written from the same table the reader reads it by: every variable under
// its name, in a group of its kind, so that the reader gives it back to the same setter or field.

#include "fileio/dxf/OdDxfHeaderWriter.h"

#include <string>

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dxf/OdDxfHeaderVariables.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"

namespace {

// Writes the HEADER section by expanding the shared variable table into one statement per row. A
// setter row writes its name under group 9, then the database getter's value through the DXW_
// macro of its kind. An action row first asks writesAction and only then runs its DXW_DO_ macro,
// so a skipped variable leaves no name behind. Both share one HeaderWriteContext, which
// dxfWriteHeaderSection fills before the first row. Version, code page, custom properties and
// handle seed are written by hand around the table.
struct HeaderWriteContext;
void writeName(HeaderWriteContext& c, const char* name);

// Lives for one dxfWriteHeaderSection call. The filer and database are borrowed from the caller,
// while the two smart pointers hold their objects until the section is done.
struct HeaderWriteContext {
  OdDbDxfFiler* filer;
  OdDbDatabase* db;
  OdDbDatabaseFiling* impl;
  // Null until summaryOf first needs it. Its callers run only for versions above R12, so an R12
  // file is written without fetching it.
  OdDbDatabaseSummaryInfoPtr summary;
  OdSmartPtr<OdDbViewportTableRecord> active;  // the "*Active" viewport record, or null
  // The filer's version, not the one the database was loaded from; the version tests below compare
  // against it.
  OdInt32 version;
};

void writeName(HeaderWriteContext& c, const char* name) { c.filer->writeString(9, OdString(name)); }

// The maintenance number comes back through the pointer argument; the version that the call
// returns is not used.
OdInt32 currentMaintenance(const HeaderWriteContext& c) {
  OdInt32 maintenance = 0;
  c.db->currentFileVersion(&maintenance);
  return maintenance;
}

// ---- Values by kind ----------------------------------------------------------------------------

OdGeFlatPoint flat(const OdGeFlatPoint& p) { return p; }
// Drops any z, so (3, 4, 5) becomes (3, 4). For an OdGeFlatPoint the plain overload above wins,
// being an exact match that is not a template.
template <typename P>
OdGeFlatPoint flat(const P& p) {
  return OdGeFlatPoint(p.x, p.y);
}

void writeReal(OdDbDxfFiler* f, double v) { f->writeDouble(40, v); }
void writeAngle(OdDbDxfFiler* f, double v) { f->writeAngle(50, v); }
// The cast keeps the low 16 bits, so an unsigned 40000 is handed to the filer as -25536, the same
// bits read as signed.
template <typename V>
void writeShort(OdDbDxfFiler* f, V v) {
  f->writeInt16(70, static_cast<OdInt16>(v));
}
// Normalises to 0 or 1: a stored 5 is written as 1.
template <typename V>
void writeFlag(OdDbDxfFiler* f, V v) {
  f->writeInt16(70, v ? 1 : 0);
}
template <typename V>
void writeByte(OdDbDxfFiler* f, V v) {
  f->writeInt8(280, static_cast<OdInt8>(v));
}
template <typename V>
void writeBool(OdDbDxfFiler* f, V v) {
  f->writeBool(290, v != 0);
}
void writePoint3(OdDbDxfFiler* f, const OdGePoint3d& v) { f->writePoint3d(10, v); }
template <typename P>
void writePoint2(OdDbDxfFiler* f, const P& v) {
  f->writePoint2d(10, flat(v));
}
void writeText(OdDbDxfFiler* f, const OdString& v) { f->writeString(1, v); }
// Group 70 carries the colour index alone. The current and interference colours do not come this
// way; their actions use group 62.
void writeColor(OdDbDxfFiler* f, const OdCmColor& v) { f->writeInt16(70, v.colorIndexValue()); }

// One macro for each kind named in the table; DXW_SETTER_ROW pastes the kind onto DXW_, so a new
// kind without a macro here does not compile. Kinds that differ only in how the value is stored
// share a writer, since the group in the file is the same.
#define DXW_Real(f, v) writeReal(f, v)
#define DXW_Angle(f, v) writeAngle(f, v)
#define DXW_Int16(f, v) writeShort(f, v)
#define DXW_Int16Flag(f, v) writeFlag(f, v)
#define DXW_Int16LowFlag(f, v) writeFlag(f, v)
#define DXW_Int16Low8(f, v) writeShort(f, v)
#define DXW_Int16To32(f, v) writeShort(f, v)
#define DXW_UInt16(f, v) writeShort(f, v)
#define DXW_Int8(f, v) writeByte(f, v)
#define DXW_Int8To16(f, v) writeByte(f, v)
#define DXW_Int8To32(f, v) writeByte(f, v)
#define DXW_Int8Flag(f, v) writeByte(f, (v) ? 1 : 0)
#define DXW_Bool(f, v) writeBool(f, v)
#define DXW_Point3(f, v) writePoint3(f, v)
#define DXW_Point2(f, v) writePoint2(f, v)
#define DXW_Text(f, v) writeText(f, v)
#define DXW_Color(f, v) writeColor(f, v)

// ---- The other variables -----------------------------------------------------------------------

// The name of a table record, empty for the null id or a record that does not open.
OdString recordName(const OdDbObjectId& id) {
  // An empty name is still a value: the caller has already written the variable's name, and a
  // group must follow it.
  if (id.isNull()) return OdString();
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.get());
  return record.isNull() ? OdString() : record->recordName();
}

// The key under which the multiline style dictionary holds the style.
OdString mlineStyleName(HeaderWriteContext& c) {
  // The name is looked up by id in the dictionary that owns the style, unlike the symbol table
  // records, which recordName asks for their own name.
  const OdDbObjectId styleId = c.impl->header().CMLSTYLE;
  if (styleId.isNull()) return OdString();
  OdSmartPtr<OdDbDictionary> styles =
      OdSmartPtr<OdDbDictionary>::cast(c.db->idOfMlineStyleDictionary().fetchObject(OdDb::kForRead).get());
  return styles.isNull() ? OdString() : styles->nameOf(styleId);
}

// Fetched on first use and then kept in the context, so the summary rows and the custom property
// loop work on the same object.
OdDbDatabaseSummaryInfo* summaryOf(HeaderWriteContext& c) {
  if (c.summary.isNull()) c.summary = fetchSummaryInfo(c.db);
  return c.summary.get();
}

OdDbViewportTableRecord* activeOf(HeaderWriteContext& c) { return c.active.get(); }

// A date as the Julian day with its fraction; a local date from the universal one kept.
void writeDate(HeaderWriteContext& c, const OdJulianDateTime& value, bool local) {
  // Converted on a copy, so the universal date in the header stays as it was.
  OdJulianDateTime date = value;
  if (local) date.universalToLocal();
  c.filer->writeDouble(40, date.asJulianDayValue());
}

void writeSummary(HeaderWriteContext& c, const char* name) {
  const std::string n(name);
  OdDbDatabaseSummaryInfo* info = summaryOf(c);
  // Stays empty for a name without a branch below, and is written all the same so that the name
  // before it has its value.
  OdString text;
  if (n == "$TITLE")
    text = info->title();
  else if (n == "$SUBJECT")
    text = info->subject();
  else if (n == "$AUTHOR")
    text = info->author();
  else if (n == "$KEYWORDS")
    text = info->keywords();
  else if (n == "$COMMENTS")
    text = info->comments();
  else if (n == "$LASTSAVEDBY")
    text = info->lastSavedBy();
  else if (n == "$REVISIONNUMBER")
    text = info->revisionNumber();
  c.filer->writeString(1, text);
}

void writeHeldText(HeaderWriteContext& c, const OdString& text) { c.filer->writeString(1, text); }

void writeIdVariable(HeaderWriteContext& c, const char* name, const OdDbObjectId& id) {
  // Tested before the name is written, because writesAction answers true for these rows and cannot
  // hold the name back.
  if (id.isNull() || id.isErasedOrMissing()) return;
  writeName(c, name);
  c.filer->writeObjectId(390, id);
}

// The values each action reads, written back; an action that writes nothing answers false so that
// its name is not written either.
#define DXW_DO_MaintenanceVersion(c, a, n) (writeName(c, n), (c).filer->writeInt32(90, currentMaintenance(c)))
// Each action is a single expression, with the comma operator joining name and value.
// DXW_ACTION_ROW uses it as the body of an if without braces; split into two statements, the value
// would be written even when the action is to be skipped.
#define DXW_DO_Summary(c, a, n) (writeName(c, n), writeSummary(c, n))
#define DXW_DO_CurrentColor(c, a, n) \
  (writeName(c, n), (c).filer->writeInt16(62, (c).db->getCECOLOR().colorIndexValue()))
#define DXW_DO_InterfereColor(c, a, n) \
  (writeName(c, n), (c).filer->writeInt16(62, (c).db->getINTERFERECOLOR().colorIndexValue()))
// An id that names nothing is left out: the reader makes a stub of any handle it is given.
#define DXW_DO_DirectId(c, a, n) writeIdVariable(c, n, (c).impl->header().a)
#define DXW_DO_LegacyDimfit(c, a, n) \
  (writeName(c, n), (c).filer->writeInt16(70, (c).impl->dimensionVariables().legacyDimfitValue()))
#define DXW_DO_LegacyDimunit(c, a, n) \
  (writeName(c, n), (c).filer->writeInt16(70, (c).impl->dimensionVariables().legacyDimunitValue()))
#define DXW_DO_HyperlinkBase(c, a, n) (writeName(c, n), (c).filer->writeString(1, (c).db->getHYPERLINKBASE()))
#define DXW_DO_Measurement(c, a, n) (writeName(c, n), (c).filer->writeInt16(70, OdInt16((c).db->getMEASUREMENT())))
#define DXW_DO_DirectPoint2(c, a, n) (writeName(c, n), (c).filer->writePoint2d(10, flat((c).impl->header().a)))
#define DXW_DO_DirectPoint3(c, a, n) (writeName(c, n), (c).filer->writePoint3d(10, (c).impl->header().a))
#define DXW_DO_DirectVector3(c, a, n) \
  (writeName(c, n),                   \
   (c).filer->writePoint3d(10, OdGePoint3d((c).impl->header().a.x, (c).impl->header().a.y, (c).impl->header().a.z)))
// Here the argument completes a getter's name instead: an argument X calls getX() on the database.
#define DXW_DO_SetterPoint3(c, a, n) (writeName(c, n), (c).filer->writePoint3d(10, (c).db->get##a()))
#define DXW_DO_DirectText(c, a, n) (writeName(c, n), (c).filer->writeString(1, (c).impl->header().a))
#define DXW_DO_DirectBool(c, a, n) (writeName(c, n), (c).filer->writeBool(290, (c).impl->header().a != 0))
#define DXW_DO_DirectInt64(c, a, n) (writeName(c, n), (c).filer->writeInt64(160, OdInt64((c).impl->header().a)))
#define DXW_DO_DirectInt8(c, a, n) (writeName(c, n), (c).filer->writeInt8(280, OdInt8((c).impl->header().a)))
#define DXW_DO_DirectInt8To16(c, a, n) (writeName(c, n), (c).filer->writeInt8(280, OdInt8((c).impl->header().a)))
#define DXW_DO_DirectInt16(c, a, n) (writeName(c, n), (c).filer->writeInt16(70, OdInt16((c).impl->header().a)))
#define DXW_DO_DirectInt16Flag(c, a, n) (writeName(c, n), (c).filer->writeInt16(70, (c).impl->header().a ? 1 : 0))
#define DXW_DO_DirectReal(c, a, n) (writeName(c, n), (c).filer->writeDouble(40, (c).impl->header().a))
#define DXW_DO_LocalDate(c, a, n) (writeName(c, n), writeDate(c, (c).impl->header().a, true))
#define DXW_DO_UniversalDate(c, a, n) (writeName(c, n), writeDate(c, (c).impl->header().a, false))
// A length of time has no time zone, so it is written without the local conversion.
#define DXW_DO_Duration(c, a, n) (writeName(c, n), writeDate(c, (c).impl->header().a, false))

// Whether the action writes a value in this context.
bool writesAction(HeaderWriteContext& c, const char* action, const char* name) {
  // The action arrives as the text of its table token, made by the # operator. Renaming an action
  // in the table therefore also means changing the strings here, which the compiler does not
  // check.
  const std::string kind(action);
  if (kind == "Nothing" || kind == "DropInt16" || kind == "DropPoint2" || kind == "CodePage" ||
      kind == "CustomProperty" || kind == "CustomPropertyTag")
    return false;
  // The two legacy dimension values go only to R14 and older files.
  if (kind == "LegacyDimfit" || kind == "LegacyDimunit") return c.version <= OdDb::kDwgVersionR14;
  if (kind == "Summary") return c.version > OdDb::kDwgVersionR12;
  if (kind == "MaintenanceVersion") return c.version > OdDb::kDwgVersionR12;
  // The orthographic reference records are written only when the header names one.
  if (std::string(name) == "$UCSORTHOREF") return !c.impl->ucsOrthoRef().isNull();
  // These two rows are picked by variable name, not by action, so the other held names are
  // unaffected and go out even when empty.
  if (std::string(name) == "$PUCSORTHOREF") return !c.impl->pucsOrthoRef().isNull();
  // The view and snap settings come from the "*Active" viewport record.
  if ((kind == "HeldInt16" || kind == "HeldReal" || kind == "HeldAngle" || kind == "HeldPoint2" ||
       kind == "HeldPoint3") &&
      c.active.isNull())
    return false;
  // True means only that the action is run; a DirectId row can still write nothing when its id is
  // null or erased.
  return true;
}

// The held values: the names of the records the header refers to, and the "*Active" record's view.
void writeHeldTextOf(HeaderWriteContext& c, const char* name) {
  // The name selects the source: arrow blocks go through arrowNameOfBlock, the multiline style
  // through its dictionary, and the rest through recordName. A name without a branch gives empty
  // text.
  const std::string n(name);
  const OdDbHeaderVariables& h = c.impl->header();
  OdString text;
  if (n == "$CELTYPE")
    text = recordName(h.CELTYPE);
  else if (n == "$CLAYER")
    text = recordName(h.CLAYER);
  else if (n == "$CMLSTYLE")
    text = mlineStyleName(c);
  else if (n == "$DIMBLK")
    text = arrowNameOfBlock(c.impl->dimensionVariables().m_DIMBLK);
  else if (n == "$DIMBLK1")
    text = arrowNameOfBlock(c.impl->dimensionVariables().m_DIMBLK1);
  else if (n == "$DIMBLK2")
    text = arrowNameOfBlock(c.impl->dimensionVariables().m_DIMBLK2);
  else if (n == "$DIMLDRBLK")
    text = arrowNameOfBlock(c.impl->dimensionVariables().m_DIMLDRBLK);
  else if (n == "$DIMLTEX1")
    text = recordName(c.impl->dimensionVariables().m_DIMLTEX1);
  else if (n == "$DIMLTEX2")
    text = recordName(c.impl->dimensionVariables().m_DIMLTEX2);
  else if (n == "$DIMLTYPE")
    text = recordName(c.impl->dimensionVariables().m_DIMLTYPE);
  else if (n == "$DIMSTYLE")
    text = recordName(h.DIMSTYLE);
  else if (n == "$DIMTXSTY")
    text = recordName(c.impl->dimensionVariables().m_DIMTXSTY);
  else if (n == "$PUCSBASE")
    text = recordName(h.PUCSBASE);
  else if (n == "$PUCSNAME")
    text = recordName(h.PUCSNAME);
  else if (n == "$PUCSORTHOREF")
    text = recordName(c.impl->pucsOrthoRef());
  else if (n == "$UCSORTHOREF")
    text = recordName(c.impl->ucsOrthoRef());
  else if (n == "$TEXTSTYLE")
    text = recordName(h.TEXTSTYLE);
  else if (n == "$UCSBASE")
    text = recordName(h.UCSBASE);
  else if (n == "$UCSNAME")
    text = recordName(h.UCSNAME);
  writeHeldText(c, text);
}

void writeHeldViewValue(HeaderWriteContext& c, const char* name) {
  const std::string n(name);
  // Used without a null test: writesAction has already turned down the held view kinds when there
  // is no active record. Calling this from elsewhere needs the same check first.
  OdDbViewportTableRecord* v = activeOf(c);
  // The name is already in the file here, so a new held view variable needs its own branch, with
  // the group that fits its kind in the table.
  if (n == "$VIEWCTR")
    c.filer->writePoint2d(10, v->fetchCenterPoint());
  else if (n == "$VIEWSIZE")
    c.filer->writeDouble(40, v->fetchHeight());
  else if (n == "$VIEWDIR") {
    const OdGeVector3d d = v->fetchViewDirection();
    c.filer->writePoint3d(10, OdGePoint3d(d.x, d.y, d.z));
  } else if (n == "$SNAPMODE")
    c.filer->writeInt16(70, v->isSnapOn() ? 1 : 0);
  else if (n == "$SNAPUNIT")
    c.filer->writePoint2d(10, v->fetchSnapSpacing());
  else if (n == "$SNAPBASE")
    c.filer->writePoint2d(10, v->fetchSnapBase());
  else if (n == "$SNAPANG")
    c.filer->writeAngle(50, v->fetchSnapAngle());
  else if (n == "$SNAPSTYLE")
    c.filer->writeInt16(70, v->fetchSnapStyle() ? 1 : 0);
  else if (n == "$SNAPISOPAIR")
    c.filer->writeInt16(70, v->fetchSnapIsoPair());
  else if (n == "$GRIDMODE")
    c.filer->writeInt16(70, v->isGridOn() ? 1 : 0);
  else if (n == "$GRIDUNIT")
    c.filer->writePoint2d(10, v->fetchGridSpacing());
  else if (n == "$FASTZOOM")
    c.filer->writeInt16(70, v->isFastZoomOn() ? 1 : 0);
}

#define DXW_DO_HeldText(c, a, n) (writeName(c, n), writeHeldTextOf(c, n))
#define DXW_DO_HeldInt16(c, a, n) (writeName(c, n), writeHeldViewValue(c, n))
#define DXW_DO_HeldReal(c, a, n) (writeName(c, n), writeHeldViewValue(c, n))
#define DXW_DO_HeldAngle(c, a, n) (writeName(c, n), writeHeldViewValue(c, n))
#define DXW_DO_HeldPoint2(c, a, n) (writeName(c, n), writeHeldViewValue(c, n))
#define DXW_DO_HeldPoint3(c, a, n) (writeName(c, n), writeHeldViewValue(c, n))
// The group changes with the version: before R2010 a flag in group 290, from then on the number
// itself in group 280. A value of 2 is thus written as true in the older form and as 2 in the
// newer.
#define DXW_DO_ClipFrame(c, a, n)                                                                        \
  (writeName(c, n),                                                                                      \
   ((c).version < OdDb::kDwgVersionR2010 ? (c).filer->writeBool(290, (c).impl->header().XCLIPFRAME != 0) \
                                         : (c).filer->writeInt8(280, OdInt8((c).impl->header().XCLIPFRAME))))
// The empty actions still need a macro, since every table row is expanded and compiled even when
// writesAction answers false for it at run time.
#define DXW_DO_Nothing(c, a, n) (void)0
#define DXW_DO_DropInt16(c, a, n) (void)0
#define DXW_DO_DropPoint2(c, a, n) (void)0
#define DXW_DO_CodePage(c, a, n) (void)0
#define DXW_DO_CustomProperty(c, a, n) (void)0
#define DXW_DO_CustomPropertyTag(c, a, n) (void)0

}  // namespace

void dxfWriteHeaderSection(OdDbDxfFiler* filer, OdDbDatabase* database) {
  // Checked before the first group is written, so a null argument leaves the output untouched.
  if (!filer || !database) throw OdError(eNullObjectPointer);
  HeaderWriteContext c{filer,
                       database,
                       OdDbDatabaseFiling::of(database),
                       OdDbDatabaseSummaryInfoPtr(),
                       OdSmartPtr<OdDbViewportTableRecord>(),
                       OdInt32(filer->fileVersion())};
  {
    // If the table does not open as a viewport table, the cast gives null, c.active stays null and
    // the view and snap variables are left out.
    OdDbObjectPtr tableObject = database->idOfViewportTable().fetchObject(OdDb::kForRead);
    if (OdDbViewportTable* table = dynamic_cast<OdDbViewportTable*>(tableObject.get()))
      c.active = OdSmartPtr<OdDbViewportTableRecord>::cast(table->activeRecordId().fetchObject(OdDb::kForRead));
  }

  filer->writeString(0, OdString(OD_T("SECTION")));
  filer->writeString(2, OdString(OD_T("HEADER")));
  // The version first: it decides how the reader takes everything else.
  writeName(c, "$ACADVER");
  const char* versionName = dwgVersionName(c.version);
  filer->writeString(1, OdString(versionName ? versionName : "AC1009"));
  writeName(c, "$DWGCODEPAGE");
  const OdInt32 codePage = c.impl->header().DWGCODEPAGE;
  // The number is used as an index only after both bounds are checked; one out of range, or an
  // entry without a name, falls back to ANSI_1252.
  const OdChar* codePageName = codePage >= 0 && codePage < kCodePageCount && codePageTable[codePage].name
                                   ? codePageTable[codePage].name
                                   : OD_T("ANSI_1252");
  filer->writeString(3, OdString(codePageName));

#define DXW_SETTER_ROW(NAME, KIND, SETTER) \
  writeName(c, NAME);                      \
  DXW_##KIND(filer, database->get##SETTER());
#define DXW_ACTION_ROW(NAME, ACTION, ARG) \
  if (writesAction(c, #ACTION, NAME)) DXW_DO_##ACTION(c, ARG, NAME);
  ODDXF_HEADER_VARIABLES(DXW_SETTER_ROW, DXW_ACTION_ROW)
#undef DXW_SETTER_ROW
#undef DXW_ACTION_ROW

  if (c.version > OdDb::kDwgVersionR12) {
    OdDbDatabaseSummaryInfo* summary = summaryOf(c);
    // The table's own custom property rows write nothing, because there can be any number of
    // pairs. Each property gives two variables, tag first and then value, so three properties make
    // six.
    for (OdInt32 i = 0, n = summary->customCount(); i < n; ++i) {
      OdString key, value;
      summary->customAt(i, key, value);
      writeName(c, "$CUSTOMPROPERTYTAG");
      filer->writeString(1, key);
      writeName(c, "$CUSTOMPROPERTY");
      filer->writeString(1, value);
    }
  }
  writeName(c, "$HANDSEED");
  filer->writeHandle(5, OdObjectHandle(c.impl->handleSeed()));
  filer->writeString(0, OdString(OD_T("ENDSEC")));
}
