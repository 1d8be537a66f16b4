// The file header of an R12 or older drawing: section bounds, the table directory and the header
// variables, laid out at fixed offsets whose extent grows with the version.
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/header/OdDbHeaderVariables.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"

#include <functional>
#include <string_view>

namespace {

// The header variables of an R12 or older file from offset 94 on, in file order. Each row:
// R(when, keep, filing, size, place, name)
//
// when: the row is in the file: All, From10 (version 10 and later), UserValues (version 10 and
// later, or 105 variables or more); a row that is not in the file skips its bytes (and, for
// UserValues, sets its variable to zero). The Stop filing ends the header when its `when` holds:
// To10, To11, To13.
// keep: the value read is stored only when this holds (Always, From14, Count81, Count205,
// From14Count160); otherwise it is dropped.
// filing: Int16, UInt8, Flag16 (an int16 stored 1 when not 0), Flag8 (a byte, the same), Double,
// Point2d, Point3d, Vector3d, Date (day number and milliseconds, clamped to the day), Color16 (an
// int16 colour index), Table (a table directory entry), Text (size bytes of fixed text), MenuTail
// (size bytes appended to the menu name's first part), Skip (size bytes of nothing kept), and the
// specials PaperSpaceScale, CodePage and HandleSeed, Stop.
// place and name: Hv (a header variable), Dim (a dimension variable of the database), Info (a
// member of the loader's file information), Table (the directory entry of that table), Menu (the
// menu name's first part), Unused (read and dropped).
// clang-format off
#define ODDB_R12_HEADER_LAYOUT(R)                         \
  R(All, Always, Point3d, 0, Hv, INSBASE)                 \
  R(All, From14, Flag16, 0, Hv, PLINEGEN)                 \
  R(All, Always, Point3d, 0, Hv, EXTMIN)                  \
  R(All, Always, Point3d, 0, Hv, EXTMAX)                  \
  R(All, Always, Point2d, 0, Hv, LIMMIN)                  \
  R(All, Always, Point2d, 0, Hv, LIMMAX)                  \
  R(All, Always, Point2d, 0, Info, viewCenter)            \
  R(All, Always, Double, 0, Unused, _)                    \
  R(All, Always, Double, 0, Info, viewSize)               \
  R(All, Always, Int16, 0, Info, snapMode)                \
  R(All, Always, Point2d, 0, Info, snapUnit)              \
  R(All, Always, Point2d, 0, Info, snapBase)              \
  R(All, Always, Double, 0, Info, snapAngle)              \
  R(All, Always, Int16, 0, Info, snapStyle)               \
  R(All, Always, Int16, 0, Info, snapIsoPair)             \
  R(All, Always, Int16, 0, Info, gridMode)                \
  R(All, Always, Point2d, 0, Info, gridUnit)              \
  R(All, Always, Flag16, 0, Hv, ORTHOMODE)                \
  R(All, Always, Flag16, 0, Hv, REGENMODE)                \
  R(All, Always, Flag16, 0, Hv, FILLMODE)                 \
  R(All, Always, Flag16, 0, Hv, QTEXTMODE)                \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Double, 0, Hv, LTSCALE)                  \
  R(All, Always, Double, 0, Hv, TEXTSIZE)                 \
  R(All, Always, Double, 0, Hv, TRACEWID)                 \
  R(All, Always, Int16, 0, Info, currentLayerIndex)       \
  R(All, Always, Skip, 10, Unused, _)                     \
  R(All, Always, PaperSpaceScale, 4, Unused, _)           \
  R(All, Always, Skip, 10, Unused, _)                     \
  R(All, Always, Int16, 0, Hv, LUNITS)                    \
  R(All, Always, Int16, 0, Hv, LUPREC)                    \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Skip, 16, Unused, _)                     \
  R(All, Always, Double, 0, Hv, SKETCHINC)                \
  R(All, Always, Double, 0, Hv, FILLETRAD)                \
  R(All, Always, Int16, 0, Hv, AUNITS)                    \
  R(All, Always, Int16, 0, Hv, AUPREC)                    \
  R(All, Always, Int16, 0, Info, currentTextStyleIndex)   \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Int16, 0, Hv, ATTMODE)                   \
  R(All, Always, Text, 15, Menu, _)                       \
  R(All, Always, Double, 0, Dim, DIMSCALE)                \
  R(All, Always, Double, 0, Dim, DIMASZ)                  \
  R(All, Always, Double, 0, Dim, DIMEXO)                  \
  R(All, Always, Double, 0, Dim, DIMDLI)                  \
  R(All, Always, Double, 0, Dim, DIMEXE)                  \
  R(All, Always, Double, 0, Dim, DIMTP)                   \
  R(All, Always, Double, 0, Dim, DIMTM)                   \
  R(All, Always, Double, 0, Dim, DIMTXT)                  \
  R(All, Always, Double, 0, Dim, DIMCEN)                  \
  R(All, Always, Double, 0, Dim, DIMTSZ)                  \
  R(All, Always, Flag8, 0, Dim, DIMTOL)                   \
  R(All, Always, Flag8, 0, Dim, DIMLIM)                   \
  R(All, Always, Flag8, 0, Dim, DIMTIH)                   \
  R(All, Always, Flag8, 0, Dim, DIMTOH)                   \
  R(All, Always, Flag8, 0, Dim, DIMSE1)                   \
  R(All, Always, Flag8, 0, Dim, DIMSE2)                   \
  R(All, Always, UInt8, 0, Dim, DIMTAD)                   \
  R(All, Always, Flag16, 0, Hv, LIMCHECK)                 \
  R(All, Always, MenuTail, 45, Hv, MENUNAME)              \
  R(All, Always, Double, 0, Hv, ELEVATION)                \
  R(All, Always, Double, 0, Hv, THICKNESS)                \
  R(All, Always, Vector3d, 0, Info, viewDirection)        \
  R(All, Always, Skip, 146, Unused, _)                    \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, UInt8, 0, Dim, DIMZIN)                   \
  R(All, Always, Double, 0, Dim, DIMRND)                  \
  R(All, Always, Double, 0, Dim, DIMDLE)                  \
  R(All, Always, Text, 31, Info, arrowBlockName)          \
  R(All, Always, Skip, 4, Unused, _)                      \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Color16, 0, Hv, CECOLOR)                 \
  R(All, Always, Int16, 0, Info, currentLinetypeIndex)    \
  R(All, Always, Date, 0, Hv, TDUCREATE)                  \
  R(All, Always, Date, 0, Hv, TDUUPDATE)                  \
  R(All, Always, Date, 0, Hv, TDINDWG)                    \
  R(All, Always, Date, 0, Hv, TDUSRTIMER)                 \
  R(All, Always, Flag16, 0, Hv, USRTIMER)                 \
  R(All, Always, Int16, 0, Info, fastZoom)                \
  R(All, Always, Flag16, 0, Hv, SKPOLY)                   \
  R(All, Always, Skip, 14, Unused, _)                     \
  R(All, Always, Double, 0, Hv, ANGBASE)                  \
  R(All, Always, Flag16, 0, Hv, ANGDIR)                   \
  R(All, Always, Int16, 0, Hv, PDMODE)                    \
  R(All, Always, Double, 0, Hv, PDSIZE)                   \
  R(All, Always, Double, 0, Hv, PLINEWID)                 \
  R(UserValues, Always, Int16, 0, Hv, USERI1)             \
  R(UserValues, Always, Int16, 0, Hv, USERI2)             \
  R(UserValues, Always, Int16, 0, Hv, USERI3)             \
  R(UserValues, Always, Int16, 0, Hv, USERI4)             \
  R(UserValues, Always, Int16, 0, Hv, USERI5)             \
  R(UserValues, Always, Double, 0, Hv, USERR1)            \
  R(UserValues, Always, Double, 0, Hv, USERR2)            \
  R(UserValues, Always, Double, 0, Hv, USERR3)            \
  R(UserValues, Always, Double, 0, Hv, USERR4)            \
  R(UserValues, Always, Double, 0, Hv, USERR5)            \
  R(From10, Always, Flag8, 0, Dim, DIMALT)                \
  R(From10, Always, UInt8, 0, Dim, DIMALTD)               \
  R(From10, Always, Flag8, 0, Hv, DIMASO)                 \
  R(From10, Always, Flag8, 0, Hv, DIMSHO)                 \
  R(From10, Always, Text, 16, Dim, DIMPOST)               \
  R(From10, Always, Text, 16, Dim, DIMAPOST)              \
  R(From10, Always, Double, 0, Dim, DIMALTF)              \
  R(From10, Always, Double, 0, Dim, DIMLFAC)              \
  R(To10, Always, Stop, 0, Unused, _)                     \
  R(All, Always, Int16, 0, Hv, SPLINESEGS)                \
  R(All, Always, Flag16, 0, Hv, SPLFRAME)                 \
  R(All, Always, Skip, 4, Unused, _)                      \
  R(All, Always, Double, 0, Hv, CHAMFERA)                 \
  R(All, Always, Double, 0, Hv, CHAMFERB)                 \
  R(All, Count81, Flag16, 0, Hv, MIRRTEXT)                \
  R(To11, Always, Stop, 0, Unused, _)                     \
  R(All, Always, Table, 0, Table, kR12Ucs)                \
  R(All, Always, CodePage, 2, Unused, _)                  \
  R(All, Always, Point3d, 0, Hv, UCSORG)                  \
  R(All, Always, Vector3d, 0, Hv, UCSXDIR)                \
  R(All, Always, Vector3d, 0, Hv, UCSYDIR)                \
  R(All, Always, Point3d, 0, Info, target)                \
  R(All, Always, Double, 0, Info, lensLength)             \
  R(All, Always, Double, 0, Info, viewTwist)              \
  R(All, Always, Double, 0, Info, frontZ)                 \
  R(All, Always, Double, 0, Info, backZ)                  \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Flag8, 0, Dim, DIMTOFL)                  \
  R(All, Always, Text, 32, Info, keptNames[0])            \
  R(All, Always, Skip, 1, Unused, _)                      \
  R(All, Always, Text, 32, Info, keptNames[1])            \
  R(All, Always, Skip, 1, Unused, _)                      \
  R(All, Always, Flag8, 0, Dim, DIMSAH)                   \
  R(All, Always, Flag8, 0, Dim, DIMTIX)                   \
  R(All, Always, Flag8, 0, Dim, DIMSOXD)                  \
  R(All, Always, Double, 0, Dim, DIMTVP)                  \
  R(All, Always, Text, 32, Info, keptNames[2])            \
  R(All, Always, Skip, 1, Unused, _)                      \
  R(All, Always, HandleSeed, 10, Unused, _)               \
  R(All, Always, Int16, 0, Hv, SURFU)                     \
  R(All, Always, Int16, 0, Hv, SURFV)                     \
  R(All, Always, Int16, 0, Hv, SURFTYPE)                  \
  R(All, Always, Int16, 0, Hv, SURFTAB1)                  \
  R(All, Always, Int16, 0, Hv, SURFTAB2)                  \
  R(All, Always, Table, 0, Table, kR12Viewport)           \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Int16, 0, Hv, SPLINETYPE)                \
  R(All, Always, Int16, 0, Info, ucsIcon)                 \
  R(All, Always, Int16, 0, Info, ucsNameIndex)            \
  R(All, From14Count160, Table, 0, Table, kR12RegApp)     \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(To13, Always, Stop, 0, Unused, _)                     \
  R(All, Always, Skip, 4, Unused, _)                      \
  R(All, Always, Table, 0, Table, kR12DimStyle)           \
  R(All, Always, Int16, 0, Info, currentDimStyleIndex)    \
  R(All, Always, Skip, 3, Unused, _)                      \
  R(All, Always, Color16, 0, Dim, DIMCLRD)                \
  R(All, Always, Color16, 0, Dim, DIMCLRE)                \
  R(All, Always, Color16, 0, Dim, DIMCLRT)                \
  R(All, Always, Int16, 0, Hv, SHADEDGE)                  \
  R(All, Always, Int16, 0, Hv, SHADEDIF)                  \
  R(All, Always, Int16, 0, Hv, UNITMODE)                  \
  R(All, Always, Int16, 0, Unused, _)                     \
  R(All, Always, Skip, 160, Unused, legacyRealsAndNames)  \
  R(All, Always, Double, 0, Dim, DIMTFAC)                 \
  R(All, Always, Point3d, 0, Hv, PUCSORG)                 \
  R(All, Always, Vector3d, 0, Hv, PUCSXDIR)               \
  R(All, Always, Vector3d, 0, Hv, PUCSYDIR)               \
  R(All, Always, Int16, 0, Info, paperUcsNameIndex)       \
  R(All, Always, Flag16, 0, Hv, TILEMODE)                 \
  R(All, Always, Flag16, 0, Hv, PLIMCHECK)                \
  R(All, Always, Int16, 0, Info, activeViewportNumber)    \
  R(All, Always, Point3d, 0, Hv, PEXTMIN)                 \
  R(All, Always, Point3d, 0, Hv, PEXTMAX)                 \
  R(All, Always, Point2d, 0, Hv, PLIMMIN)                 \
  R(All, Always, Point2d, 0, Hv, PLIMMAX)                 \
  R(All, Always, Point3d, 0, Hv, PINSBASE)                \
  R(All, Always, Table, 0, Table, kR12Vx)                 \
  R(All, Always, Int16, 0, Hv, MAXACTVP)                  \
  R(All, Always, Double, 0, Dim, DIMGAP)                  \
  R(All, Always, Double, 0, Hv, PELEVATION)               \
  R(All, Count205, Flag16, 0, Hv, VISRETAIN)
// clang-format on

// What a row reads from and keeps into.
struct R12HeaderContext {
  OdR12DwgFiler& f;
  OdDbHeaderVariables& h;
  OdDbDatabaseFiling& db;
  int version;
  OdUInt32 count;
  // The drawing's code page becomes the loader's (and the texts' that follow).
  std::function<void(OdUInt16)> adoptCodePage;
  OdString menuFirst;
};

struct Unused {};

#define ODDB_R12HV_WHEN_All(c) true
#define ODDB_R12HV_WHEN_From10(c) ((c).version >= 10)
#define ODDB_R12HV_WHEN_UserValues(c) ((c).version >= 10 || (c).count >= 105)
#define ODDB_R12HV_WHEN_To10(c) ((c).version <= 10)
#define ODDB_R12HV_WHEN_To11(c) ((c).version <= 11)
#define ODDB_R12HV_WHEN_To13(c) ((c).version <= 13)
#define ODDB_R12HV_KEEP_Always(c) true
#define ODDB_R12HV_KEEP_From14(c) ((c).version >= 14)
#define ODDB_R12HV_KEEP_Count81(c) ((c).count >= 81)
#define ODDB_R12HV_KEEP_Count205(c) ((c).count >= 205)
#define ODDB_R12HV_KEEP_From14Count160(c) ((c).version >= 14 && (c).count >= 160)

void readTableEntry(OdR12DwgFiler& f, R12TableEntry& entry) {
  entry.recordSize = f.readUInt16();
  entry.recordCount = f.readUInt32();
  entry.tablePosition = f.readUInt32();
}

OdJulianDateTime readDate(OdR12DwgFiler& f) {
  const OdUInt32 day = f.readUInt32();
  OdUInt32 millis = f.readUInt32();
  if (millis >= 86400000u) millis = 86399999u;
  OdJulianDateTime date;
  date.setDayAndMillis(day, millis);
  return date;
}

OdUInt8 flag16(OdR12DwgFiler& f) { return f.readInt16() != 0 ? 1 : 0; }
OdUInt8 flag8(OdR12DwgFiler& f) { return f.readUInt8() != 0 ? 1 : 0; }

OdCmColor indexedColor(OdInt16 index) {
  OdCmColor color;
  color.setColorIndexValue(index);
  return color;
}

template <typename Field, typename Value>
void keep(bool kept, Field& field, const Value& value) {
  if (kept) field = value;
}
template <typename Value>
void keep(bool, Unused&, const Value&) {}

// The filings: each reads its value and keeps it when `kept`; the bytes of a row not in the file.
template <typename F>
void fileInt16(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, c.f.readInt16());
}
template <typename F>
void fileUInt8(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, c.f.readUInt8());
}
template <typename F>
void fileFlag16(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, flag16(c.f));
}
template <typename F>
void fileFlag8(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, flag8(c.f));
}
template <typename F>
void fileDouble(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, c.f.readDouble());
}
template <typename F>
void filePoint2d(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, c.f.readPoint2d());
}
template <typename F>
void filePoint3d(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, c.f.readPoint3d());
}
template <typename F>
void fileVector3d(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, c.f.readVector3d());
}
template <typename F>
void fileDate(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, readDate(c.f));
}
template <typename F>
void fileColor16(R12HeaderContext& c, bool kept, OdUInt32, F& field) {
  keep(kept, field, indexedColor(c.f.readInt16()));
}
template <typename F>
void fileText(R12HeaderContext& c, bool kept, OdUInt32 size, F& field) {
  keep(kept, field, c.f.readFixedText(size));
}
template <typename F>
void fileMenuTail(R12HeaderContext& c, bool kept, OdUInt32 size, F& field) {
  keep(kept, field, c.menuFirst + c.f.readFixedText(size));
}
template <typename F>
void fileSkip(R12HeaderContext& c, bool, OdUInt32 size, F&) {
  c.f.skip(size);
}
// A table's directory entry: its record size, count and position.
void fileTable(R12HeaderContext& c, bool kept, OdUInt32, R12TableEntry& field) {
  R12TableEntry entry;
  readTableEntry(c.f, entry);
  if (!kept) return;
  field.recordSize = entry.recordSize;
  field.recordCount = entry.recordCount;
  field.tablePosition = entry.tablePosition;
}
// Offset 342: PSLTSCALE and TREEDEPTH, kept by version 16 only; no tree depth is 3020.
template <typename F>
void filePaperSpaceScale(R12HeaderContext& c, bool, OdUInt32, F&) {
  const OdUInt8 psltscale = flag8(c.f);
  c.f.skip(1);
  const OdInt16 treedepth = c.f.readInt16();
  c.h.PSLTSCALE = c.version == 16 ? psltscale : 0;
  c.h.TREEDEPTH = c.version == 16 ? treedepth : 0;
  if (c.h.TREEDEPTH == 0) c.h.TREEDEPTH = 3020;
}
// The drawing's code page, from version 14 on and when it is one of the 44 known.
template <typename F>
void fileCodePage(R12HeaderContext& c, bool, OdUInt32, F&) {
  const OdUInt16 page = c.f.readUInt16();
  if (c.version >= 14 && page <= 43) c.adoptCodePage(page);
}
// The handle seed, kept only when the drawing has handles.
template <typename F>
void fileHandleSeed(R12HeaderContext& c, bool, OdUInt32, F&) {
  const OdUInt16 handling = c.f.readUInt16();
  const OdUInt64 seed = c.f.readHandle();
  c.db.setHandleSeed((handling & 0xFF) == 0 ? 0 : seed);
}

// The bytes of a row that is not in the file.
constexpr OdUInt32 sizeOfFiling(const char* filing, OdUInt32 size) {
  const std::string_view name(filing);
  if (name == "Int16" || name == "Flag16" || name == "Color16") return 2;
  if (name == "UInt8" || name == "Flag8") return 1;
  if (name == "Double") return 8;
  if (name == "Point2d") return 16;
  if (name == "Point3d" || name == "Vector3d") return 24;
  if (name == "Date") return 8;
  if (name == "Table") return 10;
  return size;
}

// Stop rows end the header in the reading loop; they file nothing.
template <typename F>
void fileStop(R12HeaderContext&, bool, OdUInt32, F&) {}

template <typename F>
void zero(F& field) {
  field = F();
}
void zero(Unused&) {}

}  // namespace

void OdDwgR12FileLoader::readHeader() {
  OdDbDatabaseFiling* db = OdDbDatabaseFiling::of(m_database);
  OdDbHeaderVariables& h = db->header();
  const int v = m_fileVersion;
  OdR12DwgFiler& f = in();

  // The header variables start from a new drawing's values; the code page survives the reset.
  const OdInt32 codePage = h.DWGCODEPAGE;
  db->resetForMeasurement(0);
  h.DWGCODEPAGE = codePage;

  f.seek(17);
  headerVariableCount = f.readUInt16();
  f.skip(1);
  entitiesStart = f.readUInt32();
  entitiesEnd = f.readUInt32();
  blocksStart = f.readUInt32();
  blocksSize = f.readUInt32() & 0x3FFFFFFFu;
  extrasStart = f.readUInt32();
  extrasSize = f.readUInt32() & 0x3FFFFFFFu;
  if (extrasStart == 0) extrasStart = blocksStart + blocksSize;
  for (int table : {kR12Block, kR12Layer, kR12TextStyle, kR12Linetype, kR12View}) {
    readTableEntry(f, tables[table]);
    if (v <= 10) {
      tables[table].recordSize &= 0xFFFF;
      tables[table].recordCount &= 0xFFFF;
      tables[table].tablePosition &= 0xFFFF;
    }
  }
  if ((v == 12 || v == 13) && headerVariableCount < 160) headerVariableCount = 160;
  const OdUInt32 n = headerVariableCount;

  // Offset 94: the header variables, row by row.
  R12HeaderContext c{f,
                     h,
                     *db,
                     v,
                     n,
                     [this, &h](OdUInt16 page) {
                       h.DWGCODEPAGE = page;
                       m_codePage = page;
                       setTextCodePage(page);
                     },
                     OdString()};
  Unused unused;
#define ODDB_R12HV_PLACE_Hv(name) c.h.name
#define ODDB_R12HV_PLACE_Dim(name) c.db.dimensionVariables().m_##name
#define ODDB_R12HV_PLACE_Info(name) name
#define ODDB_R12HV_PLACE_Table(name) tables[name]
#define ODDB_R12HV_PLACE_Menu(name) c.menuFirst
#define ODDB_R12HV_PLACE_Unused(name) unused
// clang-format off
#define ODDB_R12HV_ROW(when, keepWhen, filing, size, place, name)                          \
  if (std::string_view(#filing) == "Stop") {                                               \
    if (ODDB_R12HV_WHEN_##when(c)) return;                                                 \
  } else if (ODDB_R12HV_WHEN_##when(c)) {                                                  \
    file##filing(c, ODDB_R12HV_KEEP_##keepWhen(c), size, ODDB_R12HV_PLACE_##place(name));  \
  } else {                                                                                 \
    f.skip(sizeOfFiling(#filing, size));                                                   \
    if (std::string_view(#when) == "UserValues") zero(ODDB_R12HV_PLACE_##place(name));    \
  }
  // clang-format on
  ODDB_R12_HEADER_LAYOUT(ODDB_R12HV_ROW)
#undef ODDB_R12HV_ROW
#undef ODDB_R12HV_PLACE_Hv
#undef ODDB_R12HV_PLACE_Dim
#undef ODDB_R12HV_PLACE_Info
#undef ODDB_R12HV_PLACE_Table
#undef ODDB_R12HV_PLACE_Menu
#undef ODDB_R12HV_PLACE_Unused

  // Offset 1725: the header's CRC, checked only for a header of exactly 205 variables.
  if (n == 205) {
    const OdUInt16 running = static_cast<OdUInt16>(OdStreamWithCrc16::update(0, m_file.data(), 1725) ^ 0x6718);
    checkSectionCrc(OD_T("Header"), OdStreamWithCrc16::update(running, f.take(2), 2));
  } else {
    f.skip(2);
  }
}
