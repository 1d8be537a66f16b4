// The header variables section of a DWG file (R13 and later): the values one after the other, with no
// names, in an order fixed by the file version. Values go straight into the fields, without the
// setters' checks, notices or undo; the header audit catches bad values later.

#include "database/header/OdDbDatabaseDwgHeader.h"

#include "database/xdata/OdBinaryData.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "runtime/OdError.h"

namespace {

using V = OdDb::DwgVersion;

// A date of the file: day number, then milliseconds; a day has no more than 86399999 of them.
OdJulianDateTime readDate(OdDbDwgFiler* filer) {
  const OdUInt32 day = OdUInt32(filer->readInt32());
  OdUInt32 millis = OdUInt32(filer->readInt32());
  if (millis >= 86400000u) millis = 86399999u;
  OdJulianDateTime date;
  date.setDayAndMillis(day, millis);
  return date;
}

OdGeVector3d readDirection(OdDbDwgFiler* filer) {
  const OdGePoint3d p = filer->readPoint3d();
  return OdGeVector3d(p.x, p.y, p.z);
}

OdUInt8 readFlag(OdDbDwgFiler* filer) { return filer->readBool() ? 1 : 0; }

OdInt16 lowByte(OdInt16 value) { return OdInt16(OdUInt16(value) & 0xFF); }

// The dimension block of R14 and older files.
void readLegacyDimensionBlock(OdDbDwgFiler* filer, OdDimensionInfo& d) {
  d.m_DIMTOL = readFlag(filer);
  d.m_DIMLIM = readFlag(filer);
  d.m_DIMTIH = readFlag(filer);
  d.m_DIMTOH = readFlag(filer);
  d.m_DIMSE1 = readFlag(filer);
  d.m_DIMSE2 = readFlag(filer);
  d.m_DIMALT = readFlag(filer);
  d.m_DIMTOFL = readFlag(filer);
  d.m_DIMSAH = readFlag(filer);
  d.m_DIMTIX = readFlag(filer);
  d.m_DIMSOXD = readFlag(filer);
  d.m_DIMALTD = filer->readUInt8();
  d.m_DIMZIN = filer->readUInt8();
  d.m_DIMSD1 = readFlag(filer);
  d.m_DIMSD2 = readFlag(filer);
  d.m_DIMTOLJ = filer->readUInt8();
  d.m_DIMJUST = filer->readUInt8();
  d.applyLegacyDimfit(filer->readUInt8());
  d.m_DIMUPT = readFlag(filer);
  d.m_DIMTZIN = filer->readUInt8();
  d.m_DIMALTZ = filer->readUInt8();
  d.m_DIMALTTZ = filer->readUInt8();
  d.m_DIMTAD = filer->readUInt8();
  d.applyLegacyDimunit(filer->readInt16());
  d.m_DIMAUNIT = filer->readInt16();
  d.m_DIMDEC = filer->readInt16();
  d.m_DIMTDEC = filer->readInt16();
  d.m_DIMALTU = filer->readInt16();
  d.m_DIMALTTD = filer->readInt16();
  d.m_DIMTXSTY = filer->readHardPointerRef();
}

// The packed flags word of version 22 and later.
void storePackedFlags(OdDbHeaderVariables& h, OdUInt32 flags) {
  h.CELWEIGHT = dwgLineweightFromIndex(flags & 0x1F);
  h.ENDCAPS = OdInt32((flags >> 5) & 3);
  h.JOINSTYLE = OdInt32((flags >> 7) & 3);
  h.LWDISPLAY = (flags & 0x200) ? 0 : 1;
  h.XEDIT = (flags & 0x400) ? 0 : 1;
  h.EXTNAMES = (flags & 0x800) ? 1 : 0;
  h.PSTYLEMODE = (flags & 0x2000) ? 1 : 0;
  h.OLESTARTUP = (flags & 0x4000) ? 1 : 0;
}

}  // namespace

OdInt32 dwgLineweightFromIndex(OdUInt32 index) {
  static const OdInt16 table[32] = {0,   5,   9,   13,  15,  18,  20,  25,  30,  35, 40,
                                    50,  53,  60,  70,  80,  90,  100, 106, 120, 140, 158,
                                    200, 211, 0,   0,   0,   0,   -1,  -1,  -2,  -3};
  return index < 32 ? table[index] : 0;
}

void readDwgHeaderSequence(OdDbDatabaseImpl& db, OdDbDwgFiler* filer, OdDbDwgHeaderExtras& extras) {
  const OdInt32 version = filer->fileVersion();
  const bool fileFiler = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  const bool r14 = version <= V::kDwgVersionR14;         // R14 and older
  const bool from1500 = version >= V::kDwgVersionAC1500;  // AC1500 and later
  const bool from24 = version >= V::kDwgVersion24;
  const bool from26 = version >= V::kDwgVersionAC701a;
  const bool from28 = version >= V::kDwgVersion28;
  const bool from30 = version >= V::kDwgVersion30;
  OdDbHeaderVariables& h = db.m_header;
  OdDbDatabaseImpl::RoundTripValues& kept = db.m_roundTrip;

  if (from30) h.REQUIREDVERSIONS = OdUInt64(filer->readInt64());
  kept.value = filer->readDouble();
  for (double& one : kept.ones) one = filer->readDouble();
  for (OdString& text : kept.strings) text = filer->readString();
  for (OdInt32& value : kept.ints) value = filer->readInt32();
  if (r14) kept.shortValue = filer->readInt16();
  if (version <= V::kDwgVersionR2000) extras.viewportEntityHeader = filer->readHardPointerRef();

  h.DIMASO = readFlag(filer);
  h.DIMSHO = readFlag(filer);
  if (r14) filer->readBool();
  h.PLINEGEN = readFlag(filer);
  h.ORTHOMODE = readFlag(filer);
  h.REGENMODE = readFlag(filer);
  h.FILLMODE = readFlag(filer);
  h.QTEXTMODE = readFlag(filer);
  h.PSLTSCALE = readFlag(filer);
  h.LIMCHECK = readFlag(filer);
  if (r14) filer->readBool();  // BLIPMODE belongs to the application
  if (from24) filer->readBool();
  h.USRTIMER = readFlag(filer);
  h.SKPOLY = readFlag(filer);
  h.ANGDIR = readFlag(filer);
  h.SPLFRAME = readFlag(filer);
  if (r14) {  // ATTREQ, ATTDIA
    filer->readBool();
    filer->readBool();
  }
  h.MIRRTEXT = readFlag(filer);
  h.WORLDVIEW = readFlag(filer);
  if (r14) filer->readBool();
  h.TILEMODE = readFlag(filer);
  h.PLIMCHECK = readFlag(filer);
  h.VISRETAIN = readFlag(filer);
  if (r14) filer->readBool();  // DELOBJ
  h.DISPSILH = readFlag(filer);
  h.PELLIPSE = readFlag(filer);
  h.PROXYGRAPHICS = filer->readInt16();
  if (r14) filer->readInt16();  // DRAGMODE
  h.TREEDEPTH = filer->readInt16();
  h.LUNITS = filer->readInt16();
  h.LUPREC = filer->readInt16();
  h.AUNITS = filer->readInt16();
  h.AUPREC = filer->readInt16();
  if (r14) filer->readInt16();  // OSMODE
  h.ATTMODE = filer->readInt16();
  if (r14) filer->readInt16();  // COORDS
  h.PDMODE = filer->readInt16();
  if (r14) filer->readInt16();  // PICKSTYLE
  if (from24) {
    for (int i = 0; i < 3; ++i) filer->readInt32();
  }
  h.USERI1 = filer->readInt16();
  h.USERI2 = filer->readInt16();
  h.USERI3 = filer->readInt16();
  h.USERI4 = filer->readInt16();
  h.USERI5 = filer->readInt16();
  h.SPLINESEGS = filer->readInt16();
  h.SURFU = filer->readInt16();
  h.SURFV = filer->readInt16();
  h.SURFTYPE = filer->readInt16();
  h.SURFTAB1 = filer->readInt16();
  h.SURFTAB2 = filer->readInt16();
  h.SPLINETYPE = filer->readInt16();
  h.SHADEDGE = filer->readInt16();
  h.SHADEDIF = filer->readInt16();
  h.UNITMODE = filer->readInt16();
  h.MAXACTVP = filer->readInt16();
  h.ISOLINES = filer->readInt16();
  h.CMLJUST = filer->readInt16();
  h.TEXTQLTY = filer->readInt16();
  h.LTSCALE = filer->readDouble();
  h.TEXTSIZE = filer->readDouble();
  h.TRACEWID = filer->readDouble();
  h.SKETCHINC = filer->readDouble();
  h.FILLETRAD = filer->readDouble();
  h.THICKNESS = filer->readDouble();
  h.ANGBASE = filer->readDouble();
  h.PDSIZE = filer->readDouble();
  h.PLINEWID = filer->readDouble();
  h.USERR1 = filer->readDouble();
  h.USERR2 = filer->readDouble();
  h.USERR3 = filer->readDouble();
  h.USERR4 = filer->readDouble();
  h.USERR5 = filer->readDouble();
  h.CHAMFERA = filer->readDouble();
  h.CHAMFERB = filer->readDouble();
  h.CHAMFERC = filer->readDouble();
  h.CHAMFERD = filer->readDouble();
  h.FACETRES = filer->readDouble();
  h.CMLSCALE = filer->readDouble();
  h.CELTSCALE = filer->readDouble();
  h.MENUNAME = filer->readString();
  h.TDUCREATE = readDate(filer);
  h.TDUUPDATE = readDate(filer);
  if (from24) {
    for (int i = 0; i < 3; ++i) filer->readInt32();
  }
  h.TDINDWG = readDate(filer);
  h.TDUSRTIMER = readDate(filer);
  h.CECOLOR.readDwg(filer);
  if (fileFiler) db.m_handleSeed = OdUInt64(filer->readHandle());
  h.CLAYER = filer->readHardPointerRef();
  h.TEXTSTYLE = filer->readHardPointerRef();
  h.CELTYPE = filer->readHardPointerRef();
  if (from26) h.CMATERIAL = filer->readHardPointerRef();
  h.DIMSTYLE = filer->readHardPointerRef();
  h.CMLSTYLE = filer->readHardPointerRef();
  if (from1500) h.PSVPSCALE = filer->readDouble();

  // Paper space.
  h.PINSBASE = filer->readPoint3d();
  h.PEXTMIN = filer->readPoint3d();
  h.PEXTMAX = filer->readPoint3d();
  h.PLIMMIN = filer->readPoint2d();
  h.PLIMMAX = filer->readPoint2d();
  h.PELEVATION = filer->readDouble();
  h.PUCSORG = filer->readPoint3d();
  h.PUCSXDIR = readDirection(filer);
  h.PUCSYDIR = readDirection(filer);
  h.PUCSNAME = filer->readHardPointerRef();
  if (from1500) {
    extras.pucsOrthoReference = filer->readHardPointerRef();
    h.PUCSORTHOVIEW = filer->readInt16();
    h.PUCSBASE = filer->readHardPointerRef();
    h.PUCSORGTOP = filer->readPoint3d();
    h.PUCSORGBOTTOM = filer->readPoint3d();
    h.PUCSORGLEFT = filer->readPoint3d();
    h.PUCSORGRIGHT = filer->readPoint3d();
    h.PUCSORGFRONT = filer->readPoint3d();
    h.PUCSORGBACK = filer->readPoint3d();
  }

  // Model space.
  h.INSBASE = filer->readPoint3d();
  h.EXTMIN = filer->readPoint3d();
  h.EXTMAX = filer->readPoint3d();
  h.LIMMIN = filer->readPoint2d();
  h.LIMMAX = filer->readPoint2d();
  h.ELEVATION = filer->readDouble();
  h.UCSORG = filer->readPoint3d();
  h.UCSXDIR = readDirection(filer);
  h.UCSYDIR = readDirection(filer);
  h.UCSNAME = filer->readHardPointerRef();
  if (r14) readLegacyDimensionBlock(filer, db);
  if (from1500) {
    extras.ucsOrthoReference = filer->readHardPointerRef();
    h.UCSORTHOVIEW = filer->readInt16();
    h.UCSBASE = filer->readHardPointerRef();
    h.UCSORGTOP = filer->readPoint3d();
    h.UCSORGBOTTOM = filer->readPoint3d();
    h.UCSORGLEFT = filer->readPoint3d();
    h.UCSORGRIGHT = filer->readPoint3d();
    h.UCSORGFRONT = filer->readPoint3d();
    h.UCSORGBACK = filer->readPoint3d();
    db.m_DIMPOST = filer->readString();
    db.m_DIMAPOST = filer->readString();
  }

  // Dimension variables.
  db.m_DIMSCALE = filer->readDouble();
  db.m_DIMASZ = filer->readDouble();
  db.m_DIMEXO = filer->readDouble();
  db.m_DIMDLI = filer->readDouble();
  db.m_DIMEXE = filer->readDouble();
  db.m_DIMRND = filer->readDouble();
  db.m_DIMDLE = filer->readDouble();
  db.m_DIMTP = filer->readDouble();
  db.m_DIMTM = filer->readDouble();
  if (from26) {
    db.m_DIMFXL = filer->readDouble();
    db.m_DIMJOGANG = filer->readDouble();
    db.m_DIMTFILL = filer->readInt16();
    db.m_DIMTFILLCLR.readDwg(filer);
  }
  if (from1500) {
    db.m_DIMTOL = readFlag(filer);
    db.m_DIMLIM = readFlag(filer);
    db.m_DIMTIH = readFlag(filer);
    db.m_DIMTOH = readFlag(filer);
    db.m_DIMSE1 = readFlag(filer);
    db.m_DIMSE2 = readFlag(filer);
    db.m_DIMTAD = lowByte(filer->readInt16());
    db.m_DIMZIN = OdUInt8(filer->readInt16());
    db.m_DIMAZIN = lowByte(filer->readInt16());
  }
  if (from26) db.m_DIMARCSYM = filer->readInt16();
  db.m_DIMTXT = filer->readDouble();
  db.m_DIMCEN = filer->readDouble();
  db.m_DIMTSZ = filer->readDouble();
  db.m_DIMALTF = filer->readDouble();
  db.m_DIMLFAC = filer->readDouble();
  db.m_DIMTVP = filer->readDouble();
  db.m_DIMTFAC = filer->readDouble();
  db.m_DIMGAP = filer->readDouble();
  if (r14) {
    db.m_DIMPOST = filer->readString();
    db.m_DIMAPOST = filer->readString();
    for (OdString& name : extras.blockNames) name = filer->readString();
  }
  if (from1500) {
    db.m_DIMALTRND = filer->readDouble();
    db.m_DIMALT = readFlag(filer);
    db.m_DIMALTD = lowByte(filer->readInt16());
    db.m_DIMTOFL = readFlag(filer);
    db.m_DIMSAH = readFlag(filer);
    db.m_DIMTIX = readFlag(filer);
    db.m_DIMSOXD = readFlag(filer);
  }
  db.m_DIMCLRD.readDwg(filer);
  db.m_DIMCLRE.readDwg(filer);
  db.m_DIMCLRT.readDwg(filer);
  if (from1500) {
    db.m_DIMADEC = filer->readInt16();
    db.m_DIMDEC = filer->readInt16();
    db.m_DIMTDEC = filer->readInt16();
    db.m_DIMALTU = filer->readInt16();
    db.m_DIMALTTD = filer->readInt16();
    db.m_DIMAUNIT = filer->readInt16();
    db.m_DIMFRAC = filer->readInt16();
    db.m_DIMLUNIT = filer->readInt16();
    db.m_DIMDSEP = OdChar(filer->readInt16());
    db.m_DIMTMOVE = filer->readInt16();
    db.m_DIMJUST = lowByte(filer->readInt16());
    db.m_DIMSD1 = readFlag(filer);
    db.m_DIMSD2 = readFlag(filer);
    db.m_DIMTOLJ = OdUInt8(filer->readInt16());
    db.m_DIMTZIN = OdUInt8(filer->readInt16());
    db.m_DIMALTZ = OdUInt8(filer->readInt16());
    db.m_DIMALTTZ = OdUInt8(filer->readInt16());
    db.m_DIMUPT = readFlag(filer);
    db.m_DIMATFIT = lowByte(filer->readInt16());
  }
  if (from26) db.m_DIMFXLON = readFlag(filer);
  if (from28) {
    db.m_DIMTXTDIRECTION = readFlag(filer);
    db.m_DIMALTMZF = filer->readDouble();
    db.m_DIMALTMZS = filer->readString();
    db.m_DIMMZF = filer->readDouble();
    db.m_DIMMZS = filer->readString();
  }
  if (from1500) {
    db.m_DIMTXSTY = filer->readHardPointerRef();
    db.m_DIMLDRBLK = filer->readHardPointerRef();
    db.m_DIMBLK = filer->readHardPointerRef();
    db.m_DIMBLK1 = filer->readHardPointerRef();
    db.m_DIMBLK2 = filer->readHardPointerRef();
  }
  if (from26) {
    db.m_DIMLTYPE = filer->readHardPointerRef();
    db.m_DIMLTEX1 = filer->readHardPointerRef();
    db.m_DIMLTEX2 = filer->readHardPointerRef();
  }
  if (from1500) {
    db.m_DIMLWD = filer->readInt16();
    db.m_DIMLWE = filer->readInt16();
  }

  // Tables and dictionaries.
  db.m_blockTableId = filer->readHardOwnerRef();
  db.m_layerTableId = filer->readHardOwnerRef();
  db.m_textStyleTableId = filer->readHardOwnerRef();
  db.m_linetypeTableId = filer->readHardOwnerRef();
  db.m_viewTableId = filer->readHardOwnerRef();
  db.m_ucsTableId = filer->readHardOwnerRef();
  db.m_viewportTableId = filer->readHardOwnerRef();
  db.m_regAppTableId = filer->readHardOwnerRef();
  db.m_dimStyleTableId = filer->readHardOwnerRef();
  if (version <= V::kDwgVersionR2000 && fileFiler) db.m_vxTableId = filer->readHardOwnerRef();
  db.m_groupDictionaryId = filer->readHardPointerRef();
  db.m_mlineStyleDictionaryId = filer->readHardPointerRef();
  db.m_namedObjectsDictionaryId = filer->readHardOwnerRef();
  if (from1500) {
    h.TSTACKALIGN = filer->readInt16();
    h.TSTACKSIZE = filer->readInt16();
    h.HYPERLINKBASE = filer->readString();
    h.STYLESHEET = filer->readString();
    db.m_layoutDictionaryId = filer->readHardPointerRef();
    db.m_plotSettingsDictionaryId = filer->readHardPointerRef();
    db.m_plotStyleNameDictionaryId = filer->readHardPointerRef();
  }
  if (from24) {
    db.m_materialDictionaryId = filer->readHardPointerRef();
    db.m_colorDictionaryId = filer->readHardPointerRef();
  }
  if (from26) db.m_visualStyleDictionaryId = filer->readHardPointerRef();
  if (from30) extras.unnamedReference = filer->readHardPointerRef();
  if (from1500) {
    storePackedFlags(h, OdUInt32(filer->readInt32()));
    h.INSUNITS = filer->readInt16();
    h.CEPSNTYPE = filer->readInt16();
    if (h.CEPSNTYPE == 3) h.CEPSNID = filer->readHardPointerRef();
    h.FINGERPRINTGUID = filer->readString();
    h.VERSIONGUID = filer->readString();
  }
  if (from24) {
    h.SORTENTS = filer->readUInt8();
    h.INDEXCTL = filer->readUInt8();
    h.HIDETEXT = filer->readUInt8() ? 1 : 0;
    h.XCLIPFRAME = filer->readInt8();
    h.DIMASSOC = filer->readUInt8();
    h.HALOGAP = filer->readUInt8();
    h.OBSCUREDCOLOR = filer->readInt16();
    h.INTERSECTIONCOLOR = filer->readInt16();
    // OBSCUREDLTYPE is a linetype number (0 to 11), so it keeps its byte.
    h.OBSCUREDLTYPE = filer->readUInt8();
    h.INTERSECTIONDISPLAY = filer->readUInt8() ? 1 : 0;
    h.PROJECTNAME = filer->readString();
  }

  const OdDbObjectId paperSpace = filer->readHardPointerRef();
  if (fileFiler) extras.paperSpaceBlock = paperSpace;
  db.m_modelSpaceId = filer->readHardPointerRef();
  db.m_byLayerLinetypeId = filer->readHardPointerRef();
  db.m_byBlockLinetypeId = filer->readHardPointerRef();
  db.m_continuousLinetypeId = filer->readHardPointerRef();
  if (!from26) return;

  h.CAMERADISPLAY = readFlag(filer);
  filer->readInt32();
  filer->readInt32();
  filer->readDouble();
  h.STEPSPERSEC = filer->readDouble();
  h.STEPSIZE = filer->readDouble();
  h._3DDWFPREC = filer->readDouble();
  h.LENSLENGTH = filer->readDouble();
  h.CAMERAHEIGHT = filer->readDouble();
  h.SOLIDHIST = OdUInt8(filer->readInt8());
  h.SHOWHIST = OdUInt8(filer->readInt8());
  h.PSOLWIDTH = filer->readDouble();
  h.PSOLHEIGHT = filer->readDouble();
  h.LOFTANG1 = filer->readDouble();
  h.LOFTANG2 = filer->readDouble();
  h.LOFTMAG1 = filer->readDouble();
  h.LOFTMAG2 = filer->readDouble();
  h.LOFTPARAM = filer->readInt16();
  h.LOFTNORMALS = filer->readInt8();
  h.LATITUDE = filer->readDouble();
  h.LONGITUDE = filer->readDouble();
  h.NORTHDIRECTION = filer->readDouble();
  h.TIMEZONE = filer->readInt32();
  h.LIGHTGLYPHDISPLAY = OdUInt8(filer->readInt8());
  h.TILEMODELIGHTSYNCH = OdUInt8(filer->readInt8());
  h.DWFFRAME = OdUInt8(filer->readInt8());
  h.DGNFRAME = OdUInt8(filer->readInt8());
  filer->readBool();
  h.INTERFERECOLOR.readDwg(filer);
  h.INTERFEREOBJVS = filer->readHardPointerRef();
  h.INTERFEREVPVS = filer->readHardPointerRef();
  h.DRAGVS = filer->readHardPointerRef();
  h.CSHADOW = filer->readInt8();
  h.SHADOWPLANELOCATION = filer->readDouble();
}

OdResult OdDbDatabaseImpl::readDwgHeaderVariables(OdDbDwgFiler* filer, OdString* blockNames) {
  OdDbDwgHeaderExtras extras;
  readDwgHeaderSequence(*this, filer, extras);
  if (blockNames) {
    for (int i = 0; i < 3; ++i) blockNames[i] = extras.blockNames[i];
  }
  return eOk;
}

void readDwgHeaderTail(OdDbDwgFiler* filer) {
  const OdInt32 version = filer->fileVersion();
  if (version < V::kDwgVersionAC1013) return;
  try {
    for (int i = 0; i < 4; ++i) filer->readInt16();
    if (version >= V::kDwgVersion24) {
      filer->readInt32();
      filer->readInt32();
      filer->readBool();
    }
  } catch (const OdError& error) {
    if (error.code() != eObjectImproperlyRead) throw;
  }
}

void writeResBufToDwgFiler(OdDbDwgFiler* filer, const OdResBuf* item) {
  const int code = item->typeCode();
  filer->writeInt16(OdInt16(code));
  switch (dxfGroupCodeValueType(code)) {
    case OdDxfCode::kUnknown:
      if (code == 5011) item->colorValue().writeDwg(filer);
      return;
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName: filer->writeString(item->stringValue()); return;
    case OdDxfCode::kBool: filer->writeBool(item->boolValue()); return;
    case OdDxfCode::kInteger8: filer->writeInt8(item->int8Value()); return;
    case OdDxfCode::kInteger16: filer->writeInt16(item->int16Value()); return;
    case OdDxfCode::kInteger32: filer->writeInt32(item->int32Value()); return;
    case OdDxfCode::kDouble:
    case OdDxfCode::kAngle: filer->writeDouble(item->doubleValue()); return;
    case OdDxfCode::kPoint: filer->writePoint3d(item->pointValue()); return;
    case OdDxfCode::kBinaryChunk: {
      const OdBinaryData& bytes = item->binaryChunkValue();
      filer->writeInt32(OdInt32(bytes.length()));
      if (bytes.length()) filer->writeBytes(bytes.getPtr(), bytes.length());
      return;
    }
    case OdDxfCode::kHandle:
    case OdDxfCode::kSoftPointerId: filer->writeSoftPointerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kObjectId: filer->writeHandle(item->handleFieldValue()); return;
    case OdDxfCode::kHardPointerId: filer->writeHardPointerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kSoftOwnershipId: filer->writeSoftOwnerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kHardOwnershipId: filer->writeHardOwnerRef(item->objectIdValue(filer->targetDatabase())); return;
    case OdDxfCode::kInteger64: filer->writeInt64(item->int64Value()); return;
    default: return;
  }
}
