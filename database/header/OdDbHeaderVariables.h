/*
 * Holds the drawing header variables as one macro table and turns its rows into stored fields,
 * run-time descriptions and accessor declarations. A user of the table passes in a macro that is
 * expanded once per row and pastes the row's identifier, kind or access word onto its own prefixes
 * to reach a type, a function name or nothing. The struct of values sees the rows through an
 * adapter that drops the access, code and rule columns. The lookup functions give name, kind, undo
 * code and rule of the same rows at run time, so code can go from a name or an undo code back to
 * its variable.
 */
#pragma once
// The drawing header variables, written once: name, kind, undo code, validation rule and the three
// default columns (after construction, imperial new drawing, metric new drawing). Everything about
// header variables (the stored fields, the reset for a new drawing, the name list, the accessors of
// the database and their undo records) is derived from this table, so their order cannot drift. The
// name of a variable is its identifier; a leading underscore is dropped (identifiers cannot begin
// with a digit).
//
// HV(X, identifier, kind, access, undo code, rule, construction, imperial, metric)
// Access: Set (a setter that follows the setter protocol), Own (a setter with a body of its own in
// the header access code), Ext (a setter with a body of its own elsewhere: the text variables with
// the dimension variables, the annotation scale with the annotation scales) or Get (no setter).
// The undo code is -1 without a setter and 0 for a setter that writes no record of its own. X is
// passed through to HV untouched. The dimension variables have a table of their own
// (database/OdDbDimensionVariables.h) that the same kinds and rules serve.

#include "database/object/OdDbObjectId.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "database/color/OdCmColor.h"
#include "platform/Turn.h"
#include "runtime/containers/OdArray.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

// Stored type of each kind.
using OdDbHvDouble = double;
using OdDbHvByte = OdUInt8;
using OdDbHvInt16 = OdInt16;
using OdDbHvInt32 = OdInt32;
using OdDbHvUInt64 = OdUInt64;
using OdDbHvPoint2d = OdGeFlatPoint;
using OdDbHvPoint3d = OdGePoint3d;
using OdDbHvVector3d = OdGeVector3d;
using OdDbHvId = OdDbObjectId;
using OdDbHvColor = OdCmColor;
using OdDbHvString = OdString;
using OdDbHvGuid = OdString;  // a new GUID text in every column
using OdDbHvDate = OdJulianDateTime;
using OdDbHvTransparency = OdUInt32;  // raw transparency: method byte and alpha
using OdDbHvObject = OdRxObjectPtr;
using OdDbHvBool = OdUInt8;  // one byte, 0 or 1
using OdDbHvChar = OdChar;  // a 16-bit character code

// Argument type of each kind's setter.
using OdDbHvArgDouble = double;
using OdDbHvArgByte = OdUInt8;
using OdDbHvArgBool = OdUInt8;
using OdDbHvArgInt16 = OdInt16;
using OdDbHvArgInt32 = OdInt32;
using OdDbHvArgUInt64 = OdUInt64;
using OdDbHvArgPoint2d = const OdGeFlatPoint&;
using OdDbHvArgPoint3d = const OdGePoint3d&;
using OdDbHvArgVector3d = const OdGeVector3d&;
using OdDbHvArgId = const OdDbObjectId&;
using OdDbHvArgColor = const OdCmColor&;
using OdDbHvArgString = const OdString&;
using OdDbHvArgGuid = const OdString&;
using OdDbHvArgDate = const OdJulianDateTime&;
using OdDbHvArgTransparency = OdUInt32;
using OdDbHvArgObject = OdRxObjectPtr;
using OdDbHvArgChar = OdChar;

// The kind word of a row is pasted onto three prefixes, so a new kind needs three names: the
// enumerator here, a stored type and an argument type. Point2d, for example, gives kPoint2d,
// OdDbHvPoint2d and OdDbHvArgPoint2d. If one of them is missing, the macros that paste it stop
// compiling.
enum class OdDbHeaderKind {
  kDouble,
  // Stored in the same OdUInt8 as kBool, so the C++ type of a field cannot tell the two apart.
  // Code that treats them differently, such as formOfKind, has to branch on the kind.
  kByte,
  kInt16,
  kInt32,
  kUInt64,
  // Goes through a result buffer as a 3D point: the getter callback adds z = 0 and the setter
  // callback drops z again.
  kPoint2d,
  kPoint3d,
  kVector3d,
  // The kind does not say which sort of record the id refers to; the rule of the row does. CLAYER
  // and CELTYPE are both of this kind, with kLayerRecord and kLinetypeRecord.
  kId,
  kColor,
  kString,
  // Kept apart from kString, though both store an OdString, because the default is generated and
  // not written in the table. VERSIONGUID starts with a fixed text and so is of kind String, while
  // FINGERPRINTGUID is of this kind.
  kGuid,
  // The rows of this kind all have access Get, so no date setter is declared from the table.
  kDate,
  // Packed as the method in the top byte and the alpha in the lowest byte. The 0 in the columns of
  // CETRANSPARENCY is therefore method 0, which transparencyText gives as ByLayer.
  kTransparency,
  // Held through a smart pointer and not by id. CANNOSCALE is the one row of this kind.
  kObject,
  kBool,
  // A 16-bit code that formOfKind reads like a short integer. The callbacks recognise it again by
  // this kind or by the OdChar type of its getter, since the setter takes an OdChar.
  kChar
};

// The validation rule of a setter; the bounds belong to the range kinds.
struct OdDbHvRule {
  // Unscoped inside the struct, so a row can write OdDbHvRule::kLayerRecord. The value also
  // selects the converter of an id variable in referenceConverter, so a new record kind needs a
  // case there too, or its variables get no converter.
  enum Kind : OdUInt8 {
    // Also stands on the Get rows, which have no value to check. On an Own or Ext row, such as
    // TILEMODE or TEXTSIZE, it does not tell what the setter's own body checks.
    kAny,
    // The bounds themselves are allowed values: MAXACTVP has the range 2 to 64 and starts at 64.
    kIntRange,
    kRealRange,
    // Differs from kNotNegative in refusing zero. It suits scale factors such as LTSCALE, which
    // starts at 1.0.
    kPositive,
    // Zero has to pass here, because CHAMFERA, PSVPSCALE and others start at 0.0.
    kNotNegative,
    // CELWEIGHT starts at -1, so this rule must let some negative values through and cannot be
    // replaced by kNotNegative.
    kLineweight,
    kPointMode,
    // From here to kSectionViewStyleEntry the kinds check what an id refers to and use no bounds.
    // They belong to the setters; the columns may still hold a null id, as all Id rows do until
    // real records are assigned.
    kLayerRecord,
    kLinetypeRecord,
    kDimStyleRecord,
    // Shared by four rows: UCSNAME, PUCSNAME, UCSBASE and PUCSBASE.
    kUcsRecord,
    kTextStyleRecord,
    kMlineStyleEntry,
    kPlotStyleNameEntry,
    kTableStyleEntry,
    kMLeaderStyleEntry,
    // Shared by INTERFEREOBJVS, INTERFEREVPVS and DRAGVS, so a change to this check reaches all
    // three.
    kVisualStyleEntry,
    kMaterialEntry,
    kDetailViewStyleEntry,
    kSectionViewStyleEntry,
    // Rules of the dimension variables: records of a table or the null id, and a real range whose
    // check allows 1e-10 beyond the bounds that its error reports.
    kBlockRecordOrNull,
    // Separate from kTextStyleRecord because a null id is a legal value here. Both lead to the
    // same converter, so the difference lies in the setter's check.
    kTextStyleRecordOrNull,
    kLinetypeRecordOrNull,
    // On a variable of kind Double this rule also changes how the value is exchanged:
    // dimensionForm turns it into an angle with type code 5008 in place of 5001. Giving the rule
    // to another real dimension variable would therefore change the type code that its readers
    // see.
    kToleratedRealRange
  };
  // Public members without a constructor keep the rule usable in constant expressions. That is
  // needed because dimensionForm reads a rule inside a template argument.
  Kind kind;
  // A double serves the integer ranges as well, since it holds every 32-bit integer exactly. The
  // bounds -12000 and 13000 of TIMEZONE lose nothing.
  double low;
  // Has a meaning together with low for the range kinds; the other rule tokens fill both with 0.0.
  double high;
};

// Default tokens used by the table.
namespace OdDbHv {
// Inline, so all source files that include this header share one object instead of having a copy
// each.
inline constexpr OdGePoint3d kOrigin{0.0, 0.0, 0.0};
// Together with kEmptyMax this is an inverted box, the usual mark of extents that hold nothing
// yet. Adding a first point with x = 5 gives min(1e20, 5) = 5 and max(-1e20, 5) = 5, so no special
// case is needed for the first point. The value is finite, so a test for infinities or NaN does
// not catch it.
inline constexpr OdGePoint3d kEmptyMin{1e20, 1e20, 1e20};
// Has to keep the opposite sign of kEmptyMin: a box counts as empty because its minimum lies above
// its maximum. EXTMIN with EXTMAX and PEXTMIN with PEXTMAX use the two as a pair.
inline constexpr OdGePoint3d kEmptyMax{-1e20, -1e20, -1e20};
// A flat counterpart of kOrigin, because the Point2d fields store an OdGeFlatPoint and not a 3D
// point.
inline constexpr OdGeFlatPoint kOrigin2d{0.0, 0.0};
// With LIMMIN at the origin this gives limits of 12 by 9. The construction column uses it as well,
// so a database that was never reset has the imperial limits.
inline constexpr OdGeFlatPoint kLimImperial{12.0, 9.0};
// Stands in the metric column of LIMMAX and PLIMMAX and nowhere else, giving limits of 420 by 297.
inline constexpr OdGeFlatPoint kLimMetric{420.0, 297.0};
// Default of UCSXDIR and PUCSXDIR. No row stores a Z axis; it follows from the other two as their
// cross product, (1,0,0) x (0,1,0) = (0,0,1).
inline constexpr OdGeVector3d kXAxis{1.0, 0.0, 0.0};
// Must stay a unit vector at right angles to kXAxis, or the default coordinate system would be
// skewed.
inline constexpr OdGeVector3d kYAxis{0.0, 1.0, 0.0};
// The method is in the top byte, 0xC0000000 >> 24 = 0xC0 = 192, and the other bytes are zero. Do
// not use it for a Transparency row: there ByLayer is method 0, so the raw value is 0.
inline constexpr OdUInt32 kByLayer = 0xC0000000u;  // colour of method 192
// A plain 0 whose meaning depends on the kind of the row, so code that stores a column has to
// convert it by kind. For a Guid row in particular it asks for a generated text and is not itself
// the value.
inline constexpr int kNull = 0;  // null id, empty object, zero date, new GUID
// The same text in all three columns, so new drawings start with an equal VERSIONGUID.
// FINGERPRINTGUID is the variable that starts out different for each drawing.
inline constexpr const OdChar* kVersionGuid = OD_T("{FAEB1C32-E019-11D5-929B-00C0DF256EC4}");

// Rule tokens used by the table.
constexpr OdDbHvRule any() { return {OdDbHvRule::kAny, 0.0, 0.0}; }
constexpr OdDbHvRule integer(double low, double high) { return {OdDbHvRule::kIntRange, low, high}; }
// PSOLWIDTH shows how to exclude zero without a kind of its own: its bounds run from the smallest
// normal double to the largest finite one, so 0.0 lies just below the range.
constexpr OdDbHvRule real(double low, double high) { return {OdDbHvRule::kRealRange, low, high}; }
// The two zeros are fillers and must not be read as a range from 0 to 0. The kind alone carries
// the rule, here and in the tokens without bounds that follow.
constexpr OdDbHvRule positive() { return {OdDbHvRule::kPositive, 0.0, 0.0}; }
constexpr OdDbHvRule notNegative() { return {OdDbHvRule::kNotNegative, 0.0, 0.0}; }
constexpr OdDbHvRule lineweight() { return {OdDbHvRule::kLineweight, 0.0, 0.0}; }
// For the kinds that need no bounds, such as the record checks and kPointMode. A range kind must
// go through integer or real, since guard(kIntRange) would describe the range 0 to 0.
constexpr OdDbHvRule guard(OdDbHvRule::Kind kind) { return {kind, 0.0, 0.0}; }
}  // namespace OdDbHv

// clang-format off
#define ODDB_HEADER_TABLE(HV, X)                                                   \
  HV(X, ANGBASE, Double, Set, 14, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, ANGDIR, Bool, Set, 15, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, INSBASE, Point3d, Set, 16, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, EXTMIN, Point3d, Set, 17, OdDbHv::any(), OdDbHv::kEmptyMin, OdDbHv::kEmptyMin, OdDbHv::kEmptyMin) \
  HV(X, EXTMAX, Point3d, Set, 18, OdDbHv::any(), OdDbHv::kEmptyMax, OdDbHv::kEmptyMax, OdDbHv::kEmptyMax) \
  HV(X, LIMMIN, Point2d, Set, 19, OdDbHv::any(), OdDbHv::kOrigin2d, OdDbHv::kOrigin2d, OdDbHv::kOrigin2d) \
  HV(X, LIMMAX, Point2d, Set, 20, OdDbHv::any(), OdDbHv::kLimImperial, OdDbHv::kLimImperial, OdDbHv::kLimMetric) \
  HV(X, ORTHOMODE, Bool, Set, 21, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, REGENMODE, Bool, Set, 22, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, FILLMODE, Bool, Set, 23, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, QTEXTMODE, Bool, Set, 24, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, MIRRTEXT, Bool, Set, 25, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, LTSCALE, Double, Set, 26, OdDbHv::positive(), 1.0, 1.0, 1.0) \
  HV(X, ATTMODE, Int16, Set, 27, OdDbHv::integer(0, 2), 1, 1, 1) \
  HV(X, TEXTSIZE, Double, Ext, 9, OdDbHv::any(), 0.2, 0.2, 2.5) \
  HV(X, TRACEWID, Double, Set, 28, OdDbHv::notNegative(), 0.05, 0.05, 1.0) \
  HV(X, TEXTSTYLE, Id, Ext, 8, OdDbHv::guard(OdDbHvRule::kTextStyleRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CLAYER, Id, Set, 29, OdDbHv::guard(OdDbHvRule::kLayerRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CELTYPE, Id, Set, 30, OdDbHv::guard(OdDbHvRule::kLinetypeRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CECOLOR, Color, Set, 31, OdDbHv::any(), OdDbHv::kByLayer, OdDbHv::kByLayer, OdDbHv::kByLayer) \
  HV(X, CELTSCALE, Double, Set, 32, OdDbHv::positive(), 1.0, 1.0, 1.0) \
  HV(X, CHAMFERA, Double, Set, 33, OdDbHv::notNegative(), 0.0, 0.0, 0.0) \
  HV(X, CHAMFERB, Double, Set, 34, OdDbHv::notNegative(), 0.0, 0.0, 0.0) \
  HV(X, CHAMFERC, Double, Set, 35, OdDbHv::notNegative(), 0.0, 0.0, 0.0) \
  HV(X, CHAMFERD, Double, Set, 36, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, DISPSILH, Bool, Set, 37, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, DIMSTYLE, Id, Set, 38, OdDbHv::guard(OdDbHvRule::kDimStyleRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, DIMASO, Bool, Set, 39, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, DIMSHO, Bool, Set, 40, OdDbHv::any(), 1, 1, 1) \
  HV(X, LUNITS, Int16, Set, 41, OdDbHv::integer(1, 5), 2, 2, 2) \
  HV(X, LUPREC, Int16, Set, 42, OdDbHv::integer(0, 8), 4, 4, 4) \
  HV(X, SKETCHINC, Double, Set, 43, OdDbHv::any(), 0.1, 0.1, 1.0) \
  HV(X, FILLETRAD, Double, Set, 44, OdDbHv::notNegative(), 0.5, 0.5, 10.0) \
  HV(X, AUNITS, Int16, Set, 45, OdDbHv::integer(0, 4), 0, 0, 0) \
  HV(X, AUPREC, Int16, Set, 46, OdDbHv::integer(0, 8), 0, 0, 0) \
  HV(X, MENUNAME, String, Set, 47, OdDbHv::any(), OD_T("."), OD_T("."), OD_T(".")) \
  HV(X, ELEVATION, Double, Set, 48, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, PELEVATION, Double, Set, 49, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, THICKNESS, Double, Set, 50, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, LIMCHECK, Bool, Set, 51, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, SKPOLY, Bool, Set, 52, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, TDUCREATE, Date, Get, -1, OdDbHv::any(), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, TDUUPDATE, Date, Get, -1, OdDbHv::any(), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, TDINDWG, Date, Get, -1, OdDbHv::any(), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, TDUSRTIMER, Date, Get, -1, OdDbHv::any(), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, USRTIMER, Bool, Set, 53, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, PDMODE, Int16, Set, 54, OdDbHv::guard(OdDbHvRule::kPointMode), 0, 0, 0) \
  HV(X, PDSIZE, Double, Set, 55, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, PLINEWID, Double, Set, 56, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, SPLFRAME, Bool, Set, 57, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, SPLINETYPE, Int16, Set, 58, OdDbHv::integer(5, 6), 6, 6, 6) \
  HV(X, SPLINESEGS, Int16, Set, 59, OdDbHv::any(), 8, 8, 8) \
  HV(X, SURFTAB1, Int16, Set, 60, OdDbHv::any(), 6, 6, 6) \
  HV(X, SURFTAB2, Int16, Set, 61, OdDbHv::any(), 6, 6, 6) \
  HV(X, SURFTYPE, Int16, Set, 62, OdDbHv::integer(5, 8), 6, 6, 6) \
  HV(X, SURFU, Int16, Set, 63, OdDbHv::integer(0, 200), 6, 6, 6) \
  HV(X, SURFV, Int16, Set, 64, OdDbHv::integer(0, 200), 6, 6, 6) \
  HV(X, USERI1, Int16, Set, 65, OdDbHv::any(), 0, 0, 0) \
  HV(X, USERI2, Int16, Set, 66, OdDbHv::any(), 0, 0, 0) \
  HV(X, USERI3, Int16, Set, 67, OdDbHv::any(), 0, 0, 0) \
  HV(X, USERI4, Int16, Set, 68, OdDbHv::any(), 0, 0, 0) \
  HV(X, USERI5, Int16, Set, 69, OdDbHv::any(), 0, 0, 0) \
  HV(X, USERR1, Double, Set, 70, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, USERR2, Double, Set, 71, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, USERR3, Double, Set, 72, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, USERR4, Double, Set, 73, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, USERR5, Double, Set, 74, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, WORLDVIEW, Bool, Set, 75, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, SHADEDGE, Int16, Set, 76, OdDbHv::integer(0, 3), 3, 3, 3) \
  HV(X, SHADEDIF, Int16, Set, 77, OdDbHv::integer(0, 100), 70, 70, 70) \
  HV(X, TILEMODE, Bool, Own, 0, OdDbHv::any(), 1, 1, 1) \
  HV(X, MAXACTVP, Int16, Set, 78, OdDbHv::integer(2, 64), 64, 64, 64) \
  HV(X, PINSBASE, Point3d, Set, 79, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PLIMCHECK, Bool, Set, 80, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, PEXTMIN, Point3d, Set, 81, OdDbHv::any(), OdDbHv::kEmptyMin, OdDbHv::kEmptyMin, OdDbHv::kEmptyMin) \
  HV(X, PEXTMAX, Point3d, Set, 82, OdDbHv::any(), OdDbHv::kEmptyMax, OdDbHv::kEmptyMax, OdDbHv::kEmptyMax) \
  HV(X, PLIMMIN, Point2d, Set, 83, OdDbHv::any(), OdDbHv::kOrigin2d, OdDbHv::kOrigin2d, OdDbHv::kOrigin2d) \
  HV(X, PLIMMAX, Point2d, Set, 84, OdDbHv::any(), OdDbHv::kLimImperial, OdDbHv::kLimImperial, OdDbHv::kLimMetric) \
  HV(X, UCSNAME, Id, Set, 85, OdDbHv::guard(OdDbHvRule::kUcsRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, PUCSNAME, Id, Set, 86, OdDbHv::guard(OdDbHvRule::kUcsRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, UNITMODE, Int16, Set, 87, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, VISRETAIN, Bool, Set, 88, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, PLINEGEN, Bool, Set, 89, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, PSLTSCALE, Bool, Set, 90, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, TREEDEPTH, Int16, Set, 91, OdDbHv::any(), 3020, 3020, 3020) \
  HV(X, CMLSTYLE, Id, Set, 92, OdDbHv::guard(OdDbHvRule::kMlineStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CMLJUST, Int16, Set, 93, OdDbHv::integer(0, 2), 0, 0, 0) \
  HV(X, CMLSCALE, Double, Set, 94, OdDbHv::any(), 1.0, 1.0, 20.0) \
  HV(X, PROXYGRAPHICS, Int16, Set, 95, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, MEASUREMENT, Int32, Set, 96, OdDbHv::integer(0, 1), 0, 0, 1) \
  HV(X, CELWEIGHT, Int32, Set, 97, OdDbHv::lineweight(), -1, -1, -1) \
  HV(X, ENDCAPS, Int32, Set, 98, OdDbHv::integer(0, 3), 0, 0, 0) \
  HV(X, JOINSTYLE, Int32, Set, 99, OdDbHv::integer(0, 3), 0, 0, 0) \
  HV(X, LWDISPLAY, Bool, Set, 100, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, INSUNITS, Int32, Set, 101, OdDbHv::integer(0, 20), 1, 1, 4) \
  HV(X, TSTACKALIGN, Int16, Set, 102, OdDbHv::integer(0, 2), 1, 1, 1) \
  HV(X, TSTACKSIZE, Int16, Set, 103, OdDbHv::integer(25, 125), 70, 70, 70) \
  HV(X, HYPERLINKBASE, String, Set, 104, OdDbHv::any(), OD_T(""), OD_T(""), OD_T("")) \
  HV(X, STYLESHEET, String, Set, 105, OdDbHv::any(), OD_T(""), OD_T(""), OD_T("")) \
  HV(X, XEDIT, Bool, Set, 106, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, CEPSNTYPE, Int32, Set, 107, OdDbHv::any(), 0, 0, 0) \
  HV(X, CEPSNID, Id, Set, 108, OdDbHv::guard(OdDbHvRule::kPlotStyleNameEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, PSTYLEMODE, Bool, Get, -1, OdDbHv::any(), 1, 1, 1) \
  HV(X, FINGERPRINTGUID, Guid, Set, 109, OdDbHv::any(), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, VERSIONGUID, String, Set, 110, OdDbHv::any(), OdDbHv::kVersionGuid, OdDbHv::kVersionGuid, OdDbHv::kVersionGuid) \
  HV(X, EXTNAMES, Bool, Set, 111, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, PSVPSCALE, Double, Set, 112, OdDbHv::notNegative(), 0.0, 0.0, 0.0) \
  HV(X, OLESTARTUP, Bool, Set, 113, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, PELLIPSE, Bool, Set, 114, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, ISOLINES, Int16, Set, 115, OdDbHv::integer(0, 2047), 4, 4, 4) \
  HV(X, TEXTQLTY, Int16, Set, 116, OdDbHv::integer(0, 100), 50, 50, 50) \
  HV(X, FACETRES, Double, Set, 117, OdDbHv::real(0.01, 10.0), 0.5, 0.5, 0.5) \
  HV(X, UCSORG, Point3d, Get, -1, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSXDIR, Vector3d, Get, -1, OdDbHv::any(), OdDbHv::kXAxis, OdDbHv::kXAxis, OdDbHv::kXAxis) \
  HV(X, UCSYDIR, Vector3d, Get, -1, OdDbHv::any(), OdDbHv::kYAxis, OdDbHv::kYAxis, OdDbHv::kYAxis) \
  HV(X, PUCSBASE, Id, Set, 118, OdDbHv::guard(OdDbHvRule::kUcsRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, PUCSORG, Point3d, Get, -1, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PUCSXDIR, Vector3d, Get, -1, OdDbHv::any(), OdDbHv::kXAxis, OdDbHv::kXAxis, OdDbHv::kXAxis) \
  HV(X, PUCSYDIR, Vector3d, Get, -1, OdDbHv::any(), OdDbHv::kYAxis, OdDbHv::kYAxis, OdDbHv::kYAxis) \
  HV(X, PUCSORTHOVIEW, Int16, Set, 119, OdDbHv::integer(0, 6), 0, 0, 0) \
  HV(X, PUCSORGTOP, Point3d, Set, 120, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PUCSORGBOTTOM, Point3d, Set, 121, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PUCSORGLEFT, Point3d, Set, 122, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PUCSORGRIGHT, Point3d, Set, 123, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PUCSORGFRONT, Point3d, Set, 124, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, PUCSORGBACK, Point3d, Set, 125, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSBASE, Id, Set, 126, OdDbHv::guard(OdDbHvRule::kUcsRecord), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, UCSORTHOVIEW, Int16, Set, 127, OdDbHv::integer(0, 6), 0, 0, 0) \
  HV(X, UCSORGTOP, Point3d, Set, 128, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSORGBOTTOM, Point3d, Set, 129, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSORGLEFT, Point3d, Set, 130, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSORGRIGHT, Point3d, Set, 131, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSORGFRONT, Point3d, Set, 132, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, UCSORGBACK, Point3d, Set, 133, OdDbHv::any(), OdDbHv::kOrigin, OdDbHv::kOrigin, OdDbHv::kOrigin) \
  HV(X, DWGCODEPAGE, Int32, Get, -1, OdDbHv::any(), 0, 30, 30) \
  HV(X, CTABLESTYLE, Id, Set, 134, OdDbHv::guard(OdDbHvRule::kTableStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CMLEADERSTYLE, Id, Set, 135, OdDbHv::guard(OdDbHvRule::kMLeaderStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CANNOSCALE, Object, Ext, 136, OdDbHv::any(), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, ANNOALLVISIBLE, Bool, Set, 137, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, ANNOTATIVEDWG, Byte, Set, 138, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, MSLTSCALE, Bool, Set, 139, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, LAYEREVAL, Int16, Set, 140, OdDbHv::integer(0, 2), 1, 1, 1) \
  HV(X, LAYERNOTIFY, Int16, Set, 141, OdDbHv::integer(-63, 63), 15, 15, 15) \
  HV(X, LIGHTINGUNITS, Int16, Set, 142, OdDbHv::integer(0, 2), 2, 2, 2) \
  HV(X, LIGHTSINBLOCKS, Int16, Set, 143, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, DBCSTATE, Int16, Set, 144, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, INTERSECTIONCOLOR, Int16, Set, 145, OdDbHv::integer(0, 257), 257, 257, 257) \
  HV(X, INTERSECTIONDISPLAY, Bool, Set, 146, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, HALOGAP, Int16, Set, 147, OdDbHv::any(), 0, 0, 0) \
  HV(X, OBSCUREDCOLOR, Int16, Set, 148, OdDbHv::integer(0, 257), 257, 257, 257) \
  HV(X, OBSCUREDLTYPE, Int16, Set, 149, OdDbHv::integer(0, 11), 0, 0, 0) \
  HV(X, INDEXCTL, Int16, Set, 150, OdDbHv::integer(0, 3), 0, 0, 0) \
  HV(X, PROJECTNAME, String, Set, 151, OdDbHv::any(), OD_T(""), OD_T(""), OD_T("")) \
  HV(X, SORTENTS, Int16, Set, 152, OdDbHv::integer(0, 127), 127, 127, 127) \
  HV(X, DIMASSOC, Int16, Set, 153, OdDbHv::integer(0, 2), 2, 2, 2) \
  HV(X, HIDETEXT, Bool, Set, 154, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, DRAWORDERCTL, Byte, Set, 155, OdDbHv::integer(0, 3), 3, 3, 3) \
  HV(X, HPINHERIT, Bool, Set, 156, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, HPORIGIN, Point2d, Set, 157, OdDbHv::any(), OdDbHv::kOrigin2d, OdDbHv::kOrigin2d, OdDbHv::kOrigin2d) \
  HV(X, FIELDEVAL, Int16, Set, 158, OdDbHv::integer(0, 31), 31, 31, 31) \
  HV(X, MSOLESCALE, Double, Set, 159, OdDbHv::notNegative(), 1.0, 1.0, 1.0) \
  HV(X, UPDATETHUMBNAIL, Int16, Set, 160, OdDbHv::integer(0, 31), 15, 15, 15) \
  HV(X, SOLIDHIST, Byte, Set, 161, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, SHOWHIST, Byte, Set, 162, OdDbHv::integer(0, 2), 1, 1, 1) \
  HV(X, PSOLWIDTH, Double, Set, 163, OdDbHv::real(2.2250738585072014e-308, 1.7976931348623157e+308), 0.25, 0.25, 5.0) \
  HV(X, LOFTPARAM, Int32, Set, 164, OdDbHv::integer(0, 15), 7, 7, 7) \
  HV(X, LOFTNORMALS, Int32, Set, 165, OdDbHv::integer(0, 6), 1, 1, 1) \
  HV(X, LOFTANG1, Double, Set, 166, OdDbHv::real(0.0, kTurn), std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2) \
  HV(X, LOFTANG2, Double, Set, 167, OdDbHv::real(0.0, kTurn), std::numbers::pi / 2, std::numbers::pi / 2, std::numbers::pi / 2) \
  HV(X, LOFTMAG1, Double, Set, 168, OdDbHv::real(0.0, 1e100), 0.0, 0.0, 0.0) \
  HV(X, LOFTMAG2, Double, Set, 169, OdDbHv::real(0.0, 1e100), 0.0, 0.0, 0.0) \
  HV(X, LATITUDE, Double, Set, 170, OdDbHv::real(-90.0, 90.0), 37.795, 37.795, 37.795) \
  HV(X, LONGITUDE, Double, Set, 171, OdDbHv::real(-180.0, 180.0), -122.394, -122.394, -122.394) \
  HV(X, NORTHDIRECTION, Double, Set, 172, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, TIMEZONE, Int32, Set, 173, OdDbHv::integer(-12000, 13000), -8000, -8000, -8000) \
  HV(X, LIGHTGLYPHDISPLAY, Byte, Set, 174, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, TILEMODELIGHTSYNCH, Byte, Set, 175, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, INTERFERECOLOR, Color, Set, 176, OdDbHv::any(), OdDbHv::kByLayer, OdDbHv::kByLayer, OdDbHv::kByLayer) \
  HV(X, INTERFEREOBJVS, Id, Set, 177, OdDbHv::guard(OdDbHvRule::kVisualStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, INTERFEREVPVS, Id, Set, 178, OdDbHv::guard(OdDbHvRule::kVisualStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, DRAGVS, Id, Set, 179, OdDbHv::guard(OdDbHvRule::kVisualStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CSHADOW, Int32, Set, 180, OdDbHv::integer(0, 3), 0, 0, 0) \
  HV(X, SHADOWPLANELOCATION, Double, Set, 181, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, CAMERADISPLAY, Bool, Set, 182, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, LENSLENGTH, Double, Set, 183, OdDbHv::any(), 50.0, 50.0, 50.0) \
  HV(X, CAMERAHEIGHT, Double, Set, 184, OdDbHv::any(), 0.0, 0.0, 0.0) \
  HV(X, STEPSPERSEC, Double, Set, 185, OdDbHv::real(1.0, 30.0), 2.0, 2.0, 2.0) \
  HV(X, STEPSIZE, Double, Set, 186, OdDbHv::real(1e-06, 1000000.0), 6.0, 6.0, 6.0) \
  HV(X, _3DDWFPREC, Double, Set, 187, OdDbHv::real(1.0, 6.0), 2.0, 2.0, 2.0) \
  HV(X, PSOLHEIGHT, Double, Set, 188, OdDbHv::any(), 4.0, 4.0, 80.0) \
  HV(X, CMATERIAL, Id, Set, 189, OdDbHv::guard(OdDbHvRule::kMaterialEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, DWFFRAME, Byte, Set, 190, OdDbHv::integer(0, 2), 2, 2, 2) \
  HV(X, DGNFRAME, Byte, Set, 191, OdDbHv::integer(0, 2), 2, 2, 2) \
  HV(X, REALWORLDSCALE, Bool, Set, 192, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, DXEVAL, Int16, Set, 193, OdDbHv::integer(0, 511), 12, 12, 12) \
  HV(X, GEOLATLONGFORMAT, Int16, Set, 194, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, GEOMARKERVISIBILITY, Int16, Set, 195, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, PREVIEWTYPE, Int16, Set, 196, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, EXPORTMODELSPACE, Int16, Set, 197, OdDbHv::integer(0, 2), 0, 0, 0) \
  HV(X, EXPORTPAPERSPACE, Int16, Set, 198, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, EXPORTPAGESETUP, Int16, Set, 199, OdDbHv::integer(0, 1), 0, 0, 0) \
  HV(X, FRAME, Int16, Set, 200, OdDbHv::integer(0, 3), 3, 3, 3) \
  HV(X, PDFFRAME, Int16, Set, 201, OdDbHv::integer(0, 2), 1, 1, 1) \
  HV(X, XCLIPFRAME, Int16, Set, 202, OdDbHv::integer(0, 2), 2, 2, 2) \
  HV(X, MESHTYPE, Int16, Set, 203, OdDbHv::integer(0, 1), 1, 1, 1) \
  HV(X, SKYSTATUS, Int16, Set, 204, OdDbHv::integer(0, 2), 0, 0, 0) \
  HV(X, REQUIREDVERSIONS, UInt64, Get, -1, OdDbHv::any(), 0, 0, 0) \
  HV(X, CETRANSPARENCY, Transparency, Set, 205, OdDbHv::any(), 0, 0, 0) \
  HV(X, CVIEWDETAILSTYLE, Id, Set, 206, OdDbHv::guard(OdDbHvRule::kDetailViewStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, CVIEWSECTIONSTYLE, Id, Set, 207, OdDbHv::guard(OdDbHvRule::kSectionViewStyleEntry), OdDbHv::kNull, OdDbHv::kNull, OdDbHv::kNull) \
  HV(X, WIPEOUTFRAME, Int16, Set, 208, OdDbHv::integer(0, 2), 1, 1, 1) \
  HV(X, POINTCLOUDCLIPFRAME, Int16, Set, 209, OdDbHv::integer(0, 2), 2, 2, 2)
// clang-format on

// The table seen with the five columns of the stored fields: HV(identifier, kind, construction,
// imperial, metric).
#define ODDB_HV_STORED_COLUMNS(HV, id, kind, access, code, rule, c, i, m) HV(id, kind, c, i, m)
// Passes the adapter as HV and the caller's macro as X, so each row calls the adapter, which calls
// the caller's macro with fewer columns. With a macro F, the row of LTSCALE becomes
// ODDB_HV_STORED_COLUMNS(F, LTSCALE, Double, Set, 26, ...) and then F(LTSCALE, Double, 1.0, 1.0,
// 1.0).
#define ODDB_HEADER_VARIABLES(HV) ODDB_HEADER_TABLE(ODDB_HV_STORED_COLUMNS, HV)

// The stored header variables, one public field per row, in table order.
struct OdDbHeaderVariables {
// Uses the identifier and the kind and ignores the defaults: LTSCALE gives "OdDbHvDouble
// LTSCALE;". A leading underscore stays in the field name, so the field of 3DDWFPREC is
// _3DDWFPREC.
#define ODDB_HV_FIELD(id, kind, c, i, m) OdDbHv##kind id;
  // Fields are laid out, constructed and destroyed in this order. Inserting or moving a row in the
  // table therefore changes the layout of the struct, and all code that uses it has to be rebuilt.
  ODDB_HEADER_VARIABLES(ODDB_HV_FIELD)
#undef ODDB_HV_FIELD

  // Stores the construction column.
  OdDbHeaderVariables();
  // Stores the imperial (measurement 0) or metric (any other value) column.
  void resetForMeasurement(OdInt32 measurement);
  // The variables that hold a number that is not finite, each named ("LTSCALE") with the default
  // of the measurement it takes ("1"), in the table's order. Applied, each takes that default.
  void takeNotFiniteAsDefault(OdInt32 measurement, bool apply, OdArray<OdString>& names, OdArray<OdString>& taken);
};

// A number as the notes of values taken in place of others give it ("0.18"; "0,0,0" for a point).
OdString odDbTakenValueText(double value);
// The overloads share one name so that code expanded per row can ask for the text of a default
// without branching on the kind.
OdString odDbTakenValueText(const OdGeFlatPoint& point);
// Serves the Point3d rows, among them the extents, whose defaults of 1e20 and -1e20 are finite
// values and so are no reason to replace them.
OdString odDbTakenValueText(const OdGePoint3d& point);
// Vectors are a type of their own here, used by the axis rows such as UCSXDIR.
OdString odDbTakenValueText(const OdGeVector3d& vector);

// Name and kind of one row.
struct OdDbHeaderVariableInfo {
  // Upper case as in the table, and the lookup compares exactly, so "ltscale" does not find
  // LTSCALE.
  const char* name;
  // Tells how to treat the field of the row. Byte with Bool, and String with Guid, share a C++
  // type and can be told apart only here.
  OdDbHeaderKind kind;
  // A positive code belongs to one row of the table, while -1 stands on all Get rows. Only
  // positive codes are therefore useful as a key, and a new row needs a code that no other row
  // has.
  OdInt16 undoCode;  // -1 without a setter, 0 for a setter without a record of its own
  // Describes what the setter checks and is not a promise about the stored value, since defaults
  // are stored without passing a setter.
  OdDbHvRule rule;
};

// The rows in table order.
const OdDbHeaderVariableInfo* headerVariableInfo(int& count);
// The row of a name (compared exactly), or null.
const OdDbHeaderVariableInfo* findHeaderVariable(const char* name);
// The row whose setter writes the undo code, or null.
const OdDbHeaderVariableInfo* findHeaderVariableByUndoCode(int code);

// Expansion helpers for the accessors of the database: a row's setter exists unless its access
// is Get.
#define ODDB_HV_IF_SETTER_Set(A) A
// An Own setter is declared like a Set one; the two differ in where the body comes from, not in
// what callers see.
#define ODDB_HV_IF_SETTER_Own(A) A
// Declared with the other setters too, although its body is written elsewhere.
#define ODDB_HV_IF_SETTER_Ext(A) A
// Expands to nothing, so the class has no setter at all and a call such as setTDUCREATE fails to
// compile.
#define ODDB_HV_IF_SETTER_Get(A)
// The Ext rows as the header access code sees them: a setter that it neither defines nor replays.
#define ODDB_HV_HAS_SETTER_Ext true
// Empty on purpose: the setter already has a body elsewhere, and a second definition made from the
// table would clash with it.
#define ODDB_HV_DEFINE_SETTER_Ext(id, kind)
// Empty, so the undo records of TEXTSTYLE, TEXTSIZE and CANNOSCALE are not replayed by the code
// that expands the table.
#define ODDB_HV_REPLAY_Ext(id, kind)
// Pastes the access word to choose one of the macros above: with Set the text A stays, with Get it
// vanishes. A comma in A outside parentheses would split it into two arguments.
#define ODDB_HV_IF_SETTER(access, A) ODDB_HV_IF_SETTER_##access(A)
// Expanded for Get rows as well. CLAYER gives "virtual OdDbHvId getCLAYER() const;", which returns
// the stored type by value, so the caller holds a copy and not a reference into the database.
#define ODDB_HV_DECLARE_GETTER(X, id, kind, access, code, rule, c, i, m) virtual OdDbHv##kind get##id() const;
// The parameter uses the argument type of the kind, by value for numbers and by const reference
// for points, ids, colours and texts. CLAYER gives "virtual void setCLAYER(OdDbHvArgId value);"
// and TDUCREATE gives nothing.
#define ODDB_HV_DECLARE_SETTER(X, id, kind, access, code, rule, c, i, m) \
  ODDB_HV_IF_SETTER(access, virtual void set##id(OdDbHvArg##kind value);)
