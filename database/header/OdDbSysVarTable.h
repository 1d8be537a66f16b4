#pragma once
// The rows of the system-variable dictionary. The dimension rows and the header rows are derived
// from the dimension-variable and header-variable tables (same order, same accessors); the form of
// a row follows from its variable's kind, and the short list below names the header variables whose
// form differs from their kind's, or that have no row by name. Only the rows of values kept
// elsewhere are listed by hand.

#include "database/header/OdDbHeaderVariables.h"
#include "database/header/OdDbSysVarInfo.h"

// How a value travels in a result buffer (getter's code, setter's accessor).
enum class OdDbSysVarForm : OdUInt8 {
  kNone,  // no row by name
  kFlag,  // 5003 holding 0 or 1
  kBoolean,  // 290
  kShort,  // 5003
  kEnumeration,  // 5003; the 32-bit value kept in 16 bits
  kSmallEnumeration,  // 5003; the setter keeps the low 8 bits
  kByte,  // 280
  kReal,  // 5001
  kAngle,  // 5008
  kObjectReference,  // 330, the id's handle
  kText,  // 5005
  kColor,  // 5011
  kPlanePoint,  // 5002 with z 0
  kDate,  // 5001, fractional Julian day, read-only
  kHuge,  // 160, read-only
  kScaleName,  // 5005, name of the current annotation scale
  kTransparency  // 5005, "ByLayer", "ByBlock" or the percentage
};

// Header variables whose form is not the one of their kind. kNone: not reachable by name.
// clang-format off
#define ODDB_SYSVAR_HEADER_FORMS(F)                                                              \
  F(LIMMIN, kNone) F(LIMMAX, kNone) F(MENUNAME, kNone) F(ELEVATION, kNone) F(PELEVATION, kNone) \
  F(LIMCHECK, kNone) F(USRTIMER, kNone) F(PLIMCHECK, kNone) F(PLIMMIN, kNone) F(PLIMMAX, kNone)  \
  F(UCSNAME, kNone) F(PUCSNAME, kNone) F(ENDCAPS, kNone) F(JOINSTYLE, kNone)                     \
  F(STYLESHEET, kNone) F(CEPSNTYPE, kNone) F(CEPSNID, kNone) F(VERSIONGUID, kNone)              \
  F(PUCSORTHOVIEW, kNone) F(UCSORTHOVIEW, kNone) F(DWFFRAME, kNone) F(DGNFRAME, kNone)          \
  F(FRAME, kNone) F(PDFFRAME, kNone) F(XCLIPFRAME, kNone)                                       \
  F(DIMSHO, kBoolean) F(LWDISPLAY, kBoolean) F(INTERSECTIONDISPLAY, kBoolean)                   \
  F(HIDETEXT, kBoolean) F(REALWORLDSCALE, kBoolean)                                             \
  F(ANGBASE, kAngle) F(CHAMFERD, kAngle) F(LOFTANG1, kAngle) F(LOFTANG2, kAngle)                \
  F(LATITUDE, kAngle) F(LONGITUDE, kAngle) F(NORTHDIRECTION, kAngle)                            \
  F(LOFTPARAM, kSmallEnumeration)
// clang-format on

// One row as registered: the literal (upper-cased before it is stored when upperCase is set).
struct OdDbSysVarRow {
  const char* literal;
  bool upperCase;
  SysVarGetterFn getter;
  SysVarSetterFn setter;
  SysVarConverterFn converter;
};

// The 78 dimension rows in the order of the database's dimension accessors (DIMADEC first), with
// their lower-case literals and the plain setters.
const OdDbSysVarRow* dimensionSysVarRows(int& count);
// The header rows in the order of the header getters, the host-held rows, then TDCREATE, TDUPDATE,
// UNDOMARKS, USERS1 to USERS5 and BINDTYPE.
const OdDbSysVarRow* headerSysVarRows(int& count);

// The DIMADEC setter by name: -1 to 8, -1 taking the current DIMDEC.
void dimadecSetterCallback(OdDbDatabase* database, const OdResBuf* value);
