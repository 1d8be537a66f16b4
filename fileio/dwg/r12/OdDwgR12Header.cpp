// The file header of an R12 or older drawing: section bounds, the table directory and the header
// variables, laid out at fixed offsets whose extent grows with the version.
#include "fileio/dwg/r12/OdDwgR12FileLoader.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/OdError.h"
#include "runtime/OdJulianDateTime.h"

namespace {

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

}  // namespace

void OdDwgR12FileLoader::readHeader() {
  OdDbDatabaseImpl* db = OdDbDatabaseImpl::getImpl(m_database);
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

  // Offset 94.
  h.INSBASE = f.readPoint3d();
  {
    const OdUInt8 plinegen = flag16(f);
    if (v >= 14) h.PLINEGEN = plinegen;
  }
  h.EXTMIN = f.readPoint3d();
  h.EXTMAX = f.readPoint3d();
  h.LIMMIN = f.readPoint2d();
  h.LIMMAX = f.readPoint2d();
  viewCenter = f.readPoint2d();
  f.readDouble();
  viewSize = f.readDouble();
  snapMode = f.readInt16();
  snapUnit = f.readPoint2d();
  snapBase = f.readPoint2d();
  snapAngle = f.readDouble();
  snapStyle = f.readInt16();
  snapIsoPair = f.readInt16();
  gridMode = f.readInt16();
  gridUnit = f.readPoint2d();
  h.ORTHOMODE = flag16(f);
  h.REGENMODE = flag16(f);
  h.FILLMODE = flag16(f);
  h.QTEXTMODE = flag16(f);
  f.readInt16();
  h.LTSCALE = f.readDouble();
  h.TEXTSIZE = f.readDouble();
  h.TRACEWID = f.readDouble();
  currentLayerIndex = f.readInt16();
  f.skip(10);
  {
    // Offset 342.
    const OdUInt8 psltscale = flag8(f);
    f.skip(1);
    const OdInt16 treedepth = f.readInt16();
    h.PSLTSCALE = v == 16 ? psltscale : 0;
    h.TREEDEPTH = v == 16 ? treedepth : 0;
    if (h.TREEDEPTH == 0) h.TREEDEPTH = 3020;
  }
  f.skip(10);
  h.LUNITS = f.readInt16();
  h.LUPREC = f.readInt16();
  f.readInt16();
  f.skip(16);
  h.SKETCHINC = f.readDouble();
  h.FILLETRAD = f.readDouble();
  h.AUNITS = f.readInt16();
  h.AUPREC = f.readInt16();
  currentTextStyleIndex = f.readInt16();
  f.readInt16();
  h.ATTMODE = f.readInt16();
  const OdString menuFirst = f.readFixedText(15);
  // Offset 419.
  for (double* real : {&db->m_DIMSCALE, &db->m_DIMASZ, &db->m_DIMEXO, &db->m_DIMDLI, &db->m_DIMEXE, &db->m_DIMTP,
                       &db->m_DIMTM, &db->m_DIMTXT, &db->m_DIMCEN, &db->m_DIMTSZ})
    *real = f.readDouble();
  for (OdUInt8* flag : {&db->m_DIMTOL, &db->m_DIMLIM, &db->m_DIMTIH, &db->m_DIMTOH, &db->m_DIMSE1, &db->m_DIMSE2})
    *flag = flag8(f);
  db->m_DIMTAD = f.readUInt8();
  h.LIMCHECK = flag16(f);
  h.MENUNAME = menuFirst + f.readFixedText(45);
  h.ELEVATION = f.readDouble();
  h.THICKNESS = f.readDouble();
  viewDirection = f.readVector3d();
  f.skip(146);
  f.readInt16();
  // Offset 741.
  db->m_DIMZIN = f.readUInt8();
  db->m_DIMRND = f.readDouble();
  db->m_DIMDLE = f.readDouble();
  arrowBlockName = f.readFixedText(31);
  f.skip(4);
  f.readInt16();
  h.CECOLOR = indexedColor(f.readInt16());
  currentLinetypeIndex = f.readInt16();
  h.TDUCREATE = readDate(f);
  h.TDUUPDATE = readDate(f);
  h.TDINDWG = readDate(f);
  h.TDUSRTIMER = readDate(f);
  h.USRTIMER = flag16(f);
  fastZoom = f.readInt16();
  h.SKPOLY = flag16(f);
  f.skip(14);
  // Offset 851.
  h.ANGBASE = f.readDouble();
  h.ANGDIR = flag16(f);
  h.PDMODE = f.readInt16();
  h.PDSIZE = f.readDouble();
  h.PLINEWID = f.readDouble();
  if (v >= 10 || n >= 105) {
    for (OdInt16* value : {&h.USERI1, &h.USERI2, &h.USERI3, &h.USERI4, &h.USERI5}) *value = f.readInt16();
    for (double* value : {&h.USERR1, &h.USERR2, &h.USERR3, &h.USERR4, &h.USERR5}) *value = f.readDouble();
  } else {
    f.skip(50);
    for (OdInt16* value : {&h.USERI1, &h.USERI2, &h.USERI3, &h.USERI4, &h.USERI5}) *value = 0;
    for (double* value : {&h.USERR1, &h.USERR2, &h.USERR3, &h.USERR4, &h.USERR5}) *value = 0.0;
  }
  // Offset 929.
  if (v >= 10) {
    db->m_DIMALT = flag8(f);
    db->m_DIMALTD = f.readUInt8();
    h.DIMASO = flag8(f);
    h.DIMSHO = flag8(f);
    db->m_DIMPOST = f.readFixedText(16);
    db->m_DIMAPOST = f.readFixedText(16);
    db->m_DIMALTF = f.readDouble();
    db->m_DIMLFAC = f.readDouble();
  } else {
    f.skip(52);
  }
  if (v <= 10) return;

  // Offset 981.
  h.SPLINESEGS = f.readInt16();
  h.SPLFRAME = flag16(f);
  f.skip(4);
  h.CHAMFERA = f.readDouble();
  h.CHAMFERB = f.readDouble();
  {
    const OdUInt8 mirrtext = flag16(f);
    if (n >= 81) h.MIRRTEXT = mirrtext;
  }
  if (v <= 11) return;

  // Offset 1007.
  readTableEntry(f, tables[kR12Ucs]);
  {
    const OdUInt16 page = f.readUInt16();
    if (v >= 14 && page <= 43) {
      h.DWGCODEPAGE = page;
      m_codePage = page;
      setTextCodePage(page);
    }
  }
  h.UCSORG = f.readPoint3d();
  h.UCSXDIR = f.readVector3d();
  h.UCSYDIR = f.readVector3d();
  target = f.readPoint3d();
  lensLength = f.readDouble();
  viewTwist = f.readDouble();
  frontZ = f.readDouble();
  backZ = f.readDouble();
  f.readInt16();
  db->m_DIMTOFL = flag8(f);
  keptNames[0] = f.readFixedText(32);
  f.skip(1);
  keptNames[1] = f.readFixedText(32);
  f.skip(1);
  db->m_DIMSAH = flag8(f);
  db->m_DIMTIX = flag8(f);
  db->m_DIMSOXD = flag8(f);
  db->m_DIMTVP = f.readDouble();
  keptNames[2] = f.readFixedText(32);
  f.skip(1);
  // Offset 1260.
  {
    const OdUInt16 handling = f.readUInt16();
    const OdUInt64 seed = f.readHandle();
    db->setHandleSeed((handling & 0xFF) == 0 ? 0 : seed);
  }
  h.SURFU = f.readInt16();
  h.SURFV = f.readInt16();
  h.SURFTYPE = f.readInt16();
  h.SURFTAB1 = f.readInt16();
  h.SURFTAB2 = f.readInt16();
  readTableEntry(f, tables[kR12Viewport]);
  f.readInt16();
  h.SPLINETYPE = f.readInt16();
  ucsIcon = f.readInt16();
  ucsNameIndex = f.readInt16();
  {
    R12TableEntry appIds;
    readTableEntry(f, appIds);
    if (v >= 14 && n >= 160) {
      tables[kR12RegApp].recordSize = appIds.recordSize;
      tables[kR12RegApp].recordCount = appIds.recordCount;
      tables[kR12RegApp].tablePosition = appIds.tablePosition;
    }
  }
  f.readInt16();
  if (v <= 13) return;

  // Offset 1310.
  f.skip(4);
  readTableEntry(f, tables[kR12DimStyle]);
  currentDimStyleIndex = f.readInt16();
  f.skip(3);
  db->m_DIMCLRD = indexedColor(f.readInt16());
  db->m_DIMCLRE = indexedColor(f.readInt16());
  db->m_DIMCLRT = indexedColor(f.readInt16());
  h.SHADEDGE = f.readInt16();
  h.SHADEDIF = f.readInt16();
  h.UNITMODE = f.readInt16();
  f.readInt16();
  // The four legacy reals and names are kept by nothing else.
  f.skip(32 + 128);
  db->m_DIMTFAC = f.readDouble();
  h.PUCSORG = f.readPoint3d();
  h.PUCSXDIR = f.readVector3d();
  h.PUCSYDIR = f.readVector3d();
  paperUcsNameIndex = f.readInt16();
  h.TILEMODE = flag16(f);
  h.PLIMCHECK = flag16(f);
  activeViewportNumber = f.readInt16();
  h.PEXTMIN = f.readPoint3d();
  h.PEXTMAX = f.readPoint3d();
  h.PLIMMIN = f.readPoint2d();
  h.PLIMMAX = f.readPoint2d();
  h.PINSBASE = f.readPoint3d();
  readTableEntry(f, tables[kR12Vx]);
  h.MAXACTVP = f.readInt16();
  db->m_DIMGAP = f.readDouble();
  h.PELEVATION = f.readDouble();
  {
    const OdUInt8 visretain = flag16(f);
    if (n >= 205) h.VISRETAIN = visretain;
  }
  // Offset 1725: the header's CRC, checked only for a header of exactly 205 variables.
  if (n == 205) {
    const OdUInt16 running = static_cast<OdUInt16>(OdStreamWithCrc16::update(0, m_file.data(), 1725) ^ 0x6718);
    checkSectionCrc(OD_T("Header"), OdStreamWithCrc16::update(running, f.take(2), 2));
  } else {
    f.skip(2);
  }
}
