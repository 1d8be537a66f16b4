// The DXF HEADER section: the pre-scan for the version and handle seed, and the reader that gives
// every variable to its setter, to the header, to the kept values or to the summary information.

#include "fileio/dxf/OdDxfHeaderReader.h"
#include "platform/ProgramMemory.h"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "database/object/OdAuditInfo.h"
#include "database/color/OdCmColor.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/OdInvalidSysvarValueErrCtx.h"
#include "database/tables/OdDbNotFiniteNumbers.h"
#include "database/filers/OdDbFilerController.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "fileio/dxf/DxfHeaderKeptValues.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "fileio/dxf/OdDxfHeaderVariables.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/errors/OdResult.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

// The state of one reading of the section.
struct HeaderReadContext {
  OdDbCommonDxfFilerImpl* filer;
  OdDbDatabase* db;
  OdDbDatabaseFiling* impl;
  DxfHeaderKeptValues& kept;
  OdDbAuditInfo* audit;
  OdString rawName;  // the current variable's name as read
  OdString name;  // and as its row names it
  OdDbDatabaseSummaryInfoPtr summary;  // fetched by the first summary variable
  OdString pendingTag;  // set by $CUSTOMPROPERTYTAG
  OdCmColor dimColor;  // shared by the four dimension colours

  OdDbDatabaseSummaryInfo* summaryInfo() {
    if (summary.isNull()) summary = fetchSummaryInfo(db);
    return summary.get();
  }
};

// A message of the result-message table, formatted by the database's host when it has one.
template <class... Args>
OdString message(OdDbDatabase* db, OdResult code, const Args&... args) {
  if (OdDbHostAppServices* host = db ? db->appServices() : nullptr) return host->formatCodeMessage(code, args...);
  OdString text;
  const OdChar* format = (code >= 0 && code < kResultMessageCount) ? resultMessageTable[code] : OD_T("");
  text.printFormatted(format, args...);
  return text;
}

// One header problem: counted and reported to the audit information, or else a host warning.
void reportProblem(HeaderReadContext& c, const OdString& valueText, const OdString& validationText,
                   const OdString& warningText) {
  if (c.audit) {
    c.audit->countFoundErrors(1);
    c.audit->countFixedErrors(1);
    c.audit->reportNamedError(message(c.db, eMsgDatabaseHeader), valueText, validationText, message(c.db, eMsgIgnored));
    return;
  }
  if (OdDbHostAppServices* host = c.db->appServices()) host->warnObject(warningText);
}

OdString warningPrefix(HeaderReadContext& c, const OdString& valueText) {
  OdString text = message(c.db, eMsgDatabaseHeader);
  text += OD_T(": ");
  text += valueText;
  return text;
}

// A value of a variable its setter refuses: the variable keeps the value it has, which is noted.
void noteRefused(HeaderReadContext& c, const OdString& name, const OdString& valueText) {
  odDbNoteRepair(c.db, kValueRepaired,
                 OdDbRepair{OdString(OD_T("header variable ")) + name, OdString(),
                            odDbRepairDetail(valueText, message(c.db, eMsgIgnored))});
}

void reportRejectedValue(HeaderReadContext& c, const OdError& error) {
  OdString name;
  OdString validation;
  const OdErrorContextPtr context = error.context();
  const auto* refused = dynamic_cast<const OdInvalidSysvarValueErrCtx*>(context.get());
  if (refused) name = refused->name();
  // A context without bounds (the plain "cannot set" one among them) reports no range.
  if (refused && !refused->lowestValue().isNull() && !refused->highestValue().isNull()) {
    validation = refused->isRealRange() ? message(c.db, eMsgNotGG, refused->low(), refused->high())
                                        : message(c.db, eMsgNotDD, int(refused->minimum()), int(refused->maximum()));
  } else {
    validation = message(c.db, eMsgInvalid);
  }
  const OdString valueText = message(c.db, eMsgSystemVariableLs, name);
  noteRefused(c, c.name, validation);
  OdString warning = warningPrefix(c, valueText);
  warning += OD_T(" - ");
  warning += message(c.db, eMsgInvalid);
  reportProblem(c, valueText, validation, warning);
}

void reportBadCurrentColor(HeaderReadContext& c, OdInt16 value) {
  const OdString valueText = message(c.db, eMsgSystemVariableLs, c.rawName);
  noteRefused(c, c.name, message(c.db, eMsgNotD, int(value)));
  OdString warning = warningPrefix(c, valueText);
  warning += OD_T(" = ");
  warning += message(c.db, eMsgNotD, int(value));
  warning += OD_T(" - ");
  warning += message(c.db, eMsgInvalid);
  reportProblem(c, valueText, message(c.db, eMsgNotDD, 0, 256), warning);
}

void reportUnknownName(HeaderReadContext& c, const OdString& name) {
  const OdString valueText = message(c.db, eMsgUnknownSystemVariableLs, name);
  reportProblem(c, valueText, message(c.db, eMsgInvalid), warningPrefix(c, valueText));
}

// A variable named without a value: it keeps its default.
void reportMissingValue(HeaderReadContext& c, const OdString& name) {
  const OdString valueText = message(c.db, eMsgSystemVariableLs, name);
  reportProblem(c, valueText, message(c.db, eMsgInvalid), warningPrefix(c, valueText));
}

// ---- Value readers by kind -------------------------------------------------------------------

OdCmColor colorOfIndex(OdInt16 index) {
  OdCmColor color;
  color.setColorIndexValue(index);  // above 257 (taken unsigned): OdError 5
  return color;
}

OdCmColor dimensionColor(HeaderReadContext& c) {
  c.dimColor.setColorIndexValue(c.filer->readInt16());
  return c.dimColor;
}

#define DXH_READ_Real(c) (c).filer->readDouble()
#define DXH_READ_Angle(c) (c).filer->readAngle()
#define DXH_READ_Int16(c) (c).filer->readInt16()
#define DXH_READ_Int16Flag(c) OdUInt8((c).filer->readInt16() != 0 ? 1 : 0)
#define DXH_READ_Int16LowFlag(c) OdUInt8(((c).filer->readInt16() & 0xFF) != 0 ? 1 : 0)
#define DXH_READ_Int16Low8(c) OdUInt8((c).filer->readInt16() & 0xFF)
#define DXH_READ_Int16To32(c) OdInt32((c).filer->readInt16())
#define DXH_READ_UInt16(c) (c).filer->readUInt16()
#define DXH_READ_Int8(c) OdUInt8((c).filer->readInt8())
#define DXH_READ_Int8To16(c) OdInt16((c).filer->readInt8())
#define DXH_READ_Int8To32(c) OdInt32((c).filer->readInt8())
#define DXH_READ_Int8Flag(c) OdUInt8((c).filer->readInt8() != 0 ? 1 : 0)
#define DXH_READ_Bool(c) OdUInt8((c).filer->readBool() ? 1 : 0)
#define DXH_READ_Point3(c) (c).filer->readPoint3d()
#define DXH_READ_Point2(c) (c).filer->readPoint2d()
#define DXH_READ_Text(c) (c).filer->readString()
#define DXH_READ_Color(c) dimensionColor(c)

// ---- Handlers of the other variables ---------------------------------------------------------

// Read as a 32-bit value: newer files give it in a 32-bit group, which the binary filer will not
// read as 16 bits.
void maintenanceVersion(HeaderReadContext& c) {
  const OdInt32 maintenance = c.filer->readInt32();
  c.impl->setLoadedFileVersion(c.impl->loadedFileVersion(), maintenance);
  c.impl->setStoredCurrentFileVersion(c.db->currentFileVersion(), maintenance);
  if (OdDbFilerController* controller = c.filer->attachedController())
    controller->setFileVersion(controller->fileVersion(), maintenance);
}

void currentColor(HeaderReadContext& c) {
  const OdUInt16 index = c.filer->readUInt16();
  if (index <= 256) {
    c.db->setCECOLOR(colorOfIndex(OdInt16(index)));
  } else {
    reportBadCurrentColor(c, OdInt16(index));
  }
}

void interfereColor(HeaderReadContext& c) {
  const OdUInt16 index = c.filer->readUInt16();
  if (index <= 256) c.db->setINTERFERECOLOR(colorOfIndex(OdInt16(index)));
}

// A handle of 0 names nothing, as a DWG header's null handle does: the variable holds the null id
// its setter takes, and the drawing goes on.
OdDbObjectId directId(HeaderReadContext& c) {
  const OdObjectHandle handle = c.filer->readHandle();
  return handle.isNull() ? OdDbObjectId() : c.db->idFromHandle(handle, true);
}

void customProperty(HeaderReadContext& c) {
  const OdString value = c.filer->readString();
  c.summaryInfo()->addCustom(c.pendingTag, value);
}

void customPropertyTag(HeaderReadContext& c) {
  c.pendingTag = c.filer->readString();
  c.summaryInfo();
}

void hyperlinkBase(HeaderReadContext& c) {
  const OdString value = c.filer->readString();
  c.db->setHYPERLINKBASE(value);
  if (!c.summary.isNull()) c.summary->setHyperlinkBase(value);
}

void measurement(HeaderReadContext& c) {
  if (c.filer->readInt16() == 1) c.db->setMEASUREMENT(1);
}

// A Julian day with its fraction; a negative value (or not a number) leaves the empty date.
OdJulianDateTime julianDate(HeaderReadContext& c, bool localTime) {
  const double value = c.filer->readDouble();
  OdJulianDateTime date;
  if (value >= 0.0) {
    date.setFromJulianDouble(value);
    if (localTime) date.localToUniversal();
  }
  return date;
}

void clipFrame(HeaderReadContext& c) {
  if (static_cast<int>(c.filer->fileVersion()) < 29) {
    c.impl->header().XCLIPFRAME = OdInt16(c.filer->readBool() ? 1 : 0);
  } else {
    c.impl->header().XCLIPFRAME = OdInt16(c.filer->readInt8());
  }
}

#define DXH_DO_MaintenanceVersion(c, a) maintenanceVersion(c)
#define DXH_DO_Nothing(c, a) (void)(c)
#define DXH_DO_DropInt16(c, a) (void)(c).filer->readInt16()
#define DXH_DO_DropPoint2(c, a) (void)(c).filer->readPoint2d()
#define DXH_DO_Summary(c, a) (c).summaryInfo()->a((c).filer->readString())
#define DXH_DO_CurrentColor(c, a) currentColor(c)
#define DXH_DO_InterfereColor(c, a) interfereColor(c)
#define DXH_DO_HeldText(c, a) (c).kept.a = (c).filer->readString()
#define DXH_DO_HeldInt16(c, a) (c).kept.a = (c).filer->readInt16()
#define DXH_DO_HeldReal(c, a) (c).kept.a = (c).filer->readDouble()
#define DXH_DO_HeldAngle(c, a) (c).kept.a = (c).filer->readAngle()
#define DXH_DO_HeldPoint2(c, a) (c).kept.a = (c).filer->readPoint2d()
#define DXH_DO_HeldPoint3(c, a) (c).kept.a = (c).filer->readPoint3d()
#define DXH_DO_DirectId(c, a) (c).impl->header().a = directId(c)
#define DXH_DO_CustomProperty(c, a) customProperty(c)
#define DXH_DO_CustomPropertyTag(c, a) customPropertyTag(c)
#define DXH_DO_LegacyDimfit(c, a) (c).impl->dimensionVariables().applyLegacyDimfit((c).filer->readInt16())
#define DXH_DO_LegacyDimunit(c, a) (c).impl->dimensionVariables().applyLegacyDimunit((c).filer->readInt16())
#define DXH_DO_CodePage(c, a) (c).impl->header().DWGCODEPAGE = dxfCodePageFromName((c).filer->readString())
#define DXH_DO_HyperlinkBase(c, a) hyperlinkBase(c)
#define DXH_DO_Measurement(c, a) measurement(c)
#define DXH_DO_DirectPoint2(c, a) (c).impl->header().a = (c).filer->readPoint2d()
#define DXH_DO_DirectPoint3(c, a) (c).impl->header().a = (c).filer->readPoint3d()
#define DXH_DO_DirectVector3(c, a) (c).impl->header().a = (c).filer->readPoint3d().asVector()
#define DXH_DO_SetterPoint3(c, a) (c).db->set##a((c).filer->readPoint3d())
#define DXH_DO_DirectText(c, a) (c).impl->header().a = (c).filer->readString()
#define DXH_DO_DirectBool(c, a) (c).impl->header().a = OdUInt8((c).filer->readBool() ? 1 : 0)
#define DXH_DO_DirectInt64(c, a) (c).impl->header().a = OdUInt64((c).filer->readInt64())
#define DXH_DO_DirectInt8(c, a) (c).impl->header().a = OdUInt8((c).filer->readInt8())
#define DXH_DO_DirectInt8To16(c, a) (c).impl->header().a = OdInt16((c).filer->readInt8())
#define DXH_DO_DirectInt16(c, a) (c).impl->header().a = (c).filer->readInt16()
#define DXH_DO_DirectInt16Flag(c, a) (c).impl->header().a = OdUInt8((c).filer->readInt16() != 0 ? 1 : 0)
#define DXH_DO_DirectReal(c, a) (c).impl->header().a = (c).filer->readDouble()
#define DXH_DO_LocalDate(c, a) (c).impl->header().a = julianDate(c, true)
#define DXH_DO_UniversalDate(c, a) (c).impl->header().a = julianDate(c, false)
#define DXH_DO_Duration(c, a) (c).impl->header().a = julianDate(c, false)
#define DXH_DO_ClipFrame(c, a) clipFrame(c)

// A value of a variable given to its setter that was not a finite number: the setter is not called,
// and the variable keeps the value it has, which is noted.
template <class T>
void noteNotFinite(HeaderReadContext& c, const T& kept) {
  OdString taken;
  if constexpr (std::is_same_v<T, double> || std::is_same_v<T, OdGePoint3d> || std::is_same_v<T, OdGeFlatPoint>)
    taken = odDbTakenValueText(kept);
  else
    (void)kept;
  odDbNoteRepair(c.db, kNotFiniteValueTakenAsAbsent,
                 OdDbRepair{OdString(OD_T("header variable ")) + c.name, OdString(), taken});
}

// ---- The table -------------------------------------------------------------------------------

using Handler = void (*)(HeaderReadContext&);

struct HeaderRow {
  const char* name;
  Handler handle;
};

#define DXH_SETTER_ROW(NAME, KIND, SETTER)    \
  {NAME, [](HeaderReadContext& c) {           \
     const auto value = DXH_READ_##KIND(c);   \
     if (c.filer->takeNonFiniteReals() != 0)  \
       noteNotFinite(c, c.db->get##SETTER()); \
     else                                     \
       c.db->set##SETTER(value);              \
   }},
#define DXH_ACTION_ROW(NAME, ACTION, ARG) {NAME, [](HeaderReadContext& c) { DXH_DO_##ACTION(c, ARG); }},

const HeaderRow kHeaderRows[] = {ODDXF_HEADER_VARIABLES(DXH_SETTER_ROW, DXH_ACTION_ROW)};

#undef DXH_SETTER_ROW
#undef DXH_ACTION_ROW

// The row of a normalised name, or null. Names are plain ASCII; anything else matches nothing.
const HeaderRow* findRow(const OdString& name) {
  std::string narrow;
  const OdChar* text = name.c_str();
  for (int i = 0, n = name.getLength(); i < n; ++i) {
    if (text[i] == 0 || text[i] > 0x7E) return nullptr;
    narrow.push_back(static_cast<char>(text[i]));
  }
  // Looked up by name instead of compared row by row (a header has a few hundred variables); the
  // first row of a name is the one found, as in the table's order.
  static const std::unordered_map<std::string_view, const HeaderRow*> kIndex = [] {
    // The program's, whichever drawing first needs it.
    const ProgramMemory program;
    std::unordered_map<std::string_view, const HeaderRow*> index;
    index.reserve(std::size(kHeaderRows));
    for (const HeaderRow& row : kHeaderRows) index.emplace(row.name, &row);
    return index;
  }();
  const auto found = kIndex.find(narrow);
  return found == kIndex.end() ? nullptr : found->second;
}

// Trailing blanks (U+0020 only) removed, upper case; leading blanks stay.
OdString normalisedName(const OdString& name) {
  OdString text(name);
  text.stripTrailingChar(OdChar(' '));
  text.toUpperInPlace();
  return text;
}

// Passes over the groups of a value whose name is unknown: up to the next group 0 or 9, which stays
// pending. The value's first group is already taken; when that group is itself a group 0 or 9 (a
// name without a value), it is the one left pending, so that the next variable is not lost.
void skipUnknownValue(OdDbCommonDxfFilerImpl* filer, int firstCode) {
  int code = firstCode;
  while (code != 0 && code != 9) code = filer->nextGroupCode();
  filer->replayCurrentItem();
}

}  // namespace

int dxfCodePageFromName(const OdString& name) { return codePageIdFromName(name.wideChars(), name.getLength()); }

void dxfPrescanHeader(OdDbCommonDxfFilerImpl* filer, DxfHeaderScan& scan) {
  // Each turn takes at least one item, so the end of the file ends the scan with the filer's error.
  for (;;) {
    const int code = filer->nextGroupCode();
    if (code == 0) {
      if (filer->readString().compareIgnoringCase(OD_T("SECTION")) != 0) return;
      if (filer->nextGroupCode() != 2) return;
      if (filer->readString().compareIgnoringCase(OD_T("HEADER")) != 0) return;
      scan.headerStart = filer->position();
      scan.headerLine = filer->lineNumber();
    } else if (code == 9) {
      OdString name = filer->readString();
      name.stripTrailingChar(OdChar(' '));
      // A variable whose value the file left out (its section or the file ends after its name)
      // gives nothing.
      if (filer->nextGroupCode() == 0) {
        filer->replayCurrentItem();
        continue;
      }
      if (name.compareIgnoringCase(OD_T("$ACADVER")) == 0) {
        const OdString version = filer->readString();
        scan.version = dwgVersionFromName(version.ansiChars());
      } else if (name.compareIgnoringCase(OD_T("$HANDSEED")) == 0) {
        scan.handseed = OdUInt64(filer->readHandle());
      }
    }
  }
}

void dxfReadHeaderSection(OdDbCommonDxfFilerImpl* filer, OdDbDatabase* database, DxfHeaderKeptValues& kept,
                          OdDbAuditInfo* auditInfo) {
  if (!filer || !database) throw OdError(eNullObjectPointer);
  kept.viewSize = 0.0;
  kept.snapMode = 0;
  kept.snapAngle = 0.0;
  kept.snapStyle = 0;
  kept.snapIsoPair = 0;
  kept.gridMode = 0;
  kept.fastZoom = 0;

  HeaderReadContext c{filer,      database,   OdDbDatabaseFiling::of(database), kept,       auditInfo,
                      OdString(), OdString(), OdDbDatabaseSummaryInfoPtr(),     OdString(), OdCmColor()};
  // The notes of a value name the variable it is read for.
  struct HeaderVariableScope {
    OdDbDxfLoader* loader;
    ~HeaderVariableScope() {
      if (loader) loader->setHeaderVariable(nullptr);
    }
  } variable{OdDbDxfLoader::loaderOf(filer)};
  if (variable.loader) variable.loader->setHeaderVariable(&c.name);
  // Each turn takes at least one item, so a section without its end ends with the filer's error.
  while (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() != 9) throw OdError(eInvalidGroupCode);
    c.rawName = filer->readString();
    const OdString name = c.rawName.getLength() < 2 ? c.rawName : normalisedName(c.rawName);
    c.name = name;
    // A variable whose value the file left out: the section's end follows its name, and is the
    // section's end, not the variable's value.
    if (filer->atNextObjectStart()) {
      reportMissingValue(c, name);
      continue;
    }
    const int valueCode = filer->nextGroupCode();
    const HeaderRow* row = c.rawName.getLength() < 2 ? nullptr : findRow(name);
    if (!row) {
      reportUnknownName(c, name);
      skipUnknownValue(filer, valueCode);
      continue;
    }
    try {
      c.name = name;
      filer->takeNonFiniteReals();
      row->handle(c);
    } catch (const OdError_InvalidSysvarValue& error) {
      reportRejectedValue(c, error);
    }
  }
  if (!c.summary.isNull()) {
    storeSummaryInfo(c.summary.get());
    c.summary = nullptr;
  }
}
