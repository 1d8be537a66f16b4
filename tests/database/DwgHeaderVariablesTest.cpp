// The reader of the header variables section, driven through the recording filer: a sequence is
// written from a table of the section's layout (kinds, version gates, filer gates) with a distinct
// value per item, then read back. The recording filer insists on the exact kind of each read, so a
// value read out of order, or read where the version has none, fails the read at once.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_dwg_header_variables_test {

namespace {

// The kind picks the filer call in writeOne. HP and HO are both written as object ids, but as hard
// pointer and hard owner references, which the recording filer keeps apart. DATE is the one kind
// that takes two entries in the log.
enum Kind { B, I8, U8, I16, I32, I64, D, S, H, HP, HO, P2, P3, CLR, DATE };

// An upper bound above the file versions used here, for rows that have no last version.
constexpr int kAll = 99999;

// A run of neighbouring values that share kind and gates. Both version bounds are inclusive, so a
// pair of rows such as 0 to 21 and 22 to kAll places the same name at one of two positions, and a
// given version writes it once.
struct Row {
  Kind kind;
  // Split at white space by writeAll. The order of the names is the order in the file, so moving a
  // name changes the sequence that the reader is held to.
  const char* names;  // one name per value; "-" for values without a name
  int minVersion;
  int maxVersion;
  // Marks values that a copy filer does not carry; the reader must skip them by the filer's kind,
  // not by its version.
  bool fileFilerOnly = false;
};

// The section's layout, in file order.
const Row kLayout[] = {
    {I64, "REQUIREDVERSIONS", 30, kAll},
    {D, "K1 K2 K3 K4", 0, kAll},
    {S, "KS1 KS2 KS3 KS4", 0, kAll},
    {I32, "KI1 KI2", 0, kAll},
    {I16, "KSHORT", 0, 21},
    {HP, "VPENTHDR", 0, 23},
    {B, "DIMASO DIMSHO", 0, kAll},
    {B, "-", 0, 21},
    {B, "PLINEGEN ORTHOMODE REGENMODE FILLMODE QTEXTMODE PSLTSCALE LIMCHECK", 0, kAll},
    {B, "BLIPMODE", 0, 21},
    {B, "-", 24, kAll},
    {B, "USRTIMER SKPOLY ANGDIR SPLFRAME", 0, kAll},
    {B, "ATTREQ ATTDIA", 0, 21},
    {B, "MIRRTEXT WORLDVIEW", 0, kAll},
    {B, "-", 0, 21},
    {B, "TILEMODE PLIMCHECK VISRETAIN", 0, kAll},
    {B, "DELOBJ", 0, 21},
    {B, "DISPSILH PELLIPSE", 0, kAll},
    {I16, "PROXYGRAPHICS", 0, kAll},
    {I16, "DRAGMODE", 0, 21},
    {I16, "TREEDEPTH LUNITS LUPREC AUNITS AUPREC", 0, kAll},
    {I16, "OSMODE", 0, 21},
    {I16, "ATTMODE", 0, kAll},
    {I16, "COORDS", 0, 21},
    {I16, "PDMODE", 0, kAll},
    {I16, "PICKSTYLE", 0, 21},
    {I32, "- - -", 24, kAll},
    {I16,
     "USERI1 USERI2 USERI3 USERI4 USERI5 SPLINESEGS SURFU SURFV SURFTYPE SURFTAB1 SURFTAB2 "
     "SPLINETYPE SHADEDGE SHADEDIF UNITMODE MAXACTVP ISOLINES CMLJUST TEXTQLTY",
     0, kAll},
    {D,
     "LTSCALE TEXTSIZE TRACEWID SKETCHINC FILLETRAD THICKNESS ANGBASE PDSIZE PLINEWID USERR1 USERR2 "
     "USERR3 USERR4 USERR5 CHAMFERA CHAMFERB CHAMFERC CHAMFERD FACETRES CMLSCALE CELTSCALE",
     0, kAll},
    {S, "MENUNAME", 0, kAll},
    {DATE, "TDCREATE TDUPDATE", 0, kAll},
    {I32, "- - -", 24, kAll},
    {DATE, "TDINDWG TDUSRTIMER", 0, kAll},
    {CLR, "CECOLOR", 0, kAll},
    {H, "HANDSEED", 0, kAll, true},
    {HP, "CLAYER TEXTSTYLE CELTYPE", 0, kAll},
    {HP, "CMATERIAL", 26, kAll},
    {HP, "DIMSTYLE CMLSTYLE", 0, kAll},
    {D, "PSVPSCALE", 22, kAll},
    {P3, "PINSBASE PEXTMIN PEXTMAX", 0, kAll},
    {P2, "PLIMMIN PLIMMAX", 0, kAll},
    {D, "PELEVATION", 0, kAll},
    {P3, "PUCSORG PUCSXDIR PUCSYDIR", 0, kAll},
    {HP, "PUCSNAME", 0, kAll},
    {HP, "PUCSORTHOREF", 22, kAll},
    {I16, "PUCSORTHOVIEW", 22, kAll},
    {HP, "PUCSBASE", 22, kAll},
    {P3, "PUCSORGTOP PUCSORGBOTTOM PUCSORGLEFT PUCSORGRIGHT PUCSORGFRONT PUCSORGBACK", 22, kAll},
    {P3, "INSBASE EXTMIN EXTMAX", 0, kAll},
    {P2, "LIMMIN LIMMAX", 0, kAll},
    {D, "ELEVATION", 0, kAll},
    {P3, "UCSORG UCSXDIR UCSYDIR", 0, kAll},
    {HP, "UCSNAME", 0, kAll},
    // The dimension block of R14 and older files.
    {B, "DIMTOL DIMLIM DIMTIH DIMTOH DIMSE1 DIMSE2 DIMALT DIMTOFL DIMSAH DIMTIX DIMSOXD", 0, 21},
    {U8, "DIMALTD DIMZIN", 0, 21},
    {B, "DIMSD1 DIMSD2", 0, 21},
    {U8, "DIMTOLJ DIMJUST DIMFIT", 0, 21},
    {B, "DIMUPT", 0, 21},
    {U8, "DIMTZIN DIMALTZ DIMALTTZ DIMTAD", 0, 21},
    {I16, "DIMUNIT DIMAUNIT DIMDEC DIMTDEC DIMALTU DIMALTTD", 0, 21},
    {HP, "DIMTXSTY", 0, 21},
    // Back to every version.
    {HP, "UCSORTHOREF", 22, kAll},
    {I16, "UCSORTHOVIEW", 22, kAll},
    {HP, "UCSBASE", 22, kAll},
    {P3, "UCSORGTOP UCSORGBOTTOM UCSORGLEFT UCSORGRIGHT UCSORGFRONT UCSORGBACK", 22, kAll},
    {S, "DIMPOST DIMAPOST", 22, kAll},
    {D, "DIMSCALE DIMASZ DIMEXO DIMDLI DIMEXE DIMRND DIMDLE DIMTP DIMTM", 0, kAll},
    {D, "DIMFXL DIMJOGANG", 26, kAll},
    {I16, "DIMTFILL", 26, kAll},
    {CLR, "DIMTFILLCLR", 26, kAll},
    {B, "DIMTOL DIMLIM DIMTIH DIMTOH DIMSE1 DIMSE2", 22, kAll},
    {I16, "DIMTAD DIMZIN DIMAZIN", 22, kAll},
    {I16, "DIMARCSYM", 26, kAll},
    {D, "DIMTXT DIMCEN DIMTSZ DIMALTF DIMLFAC DIMTVP DIMTFAC DIMGAP", 0, kAll},
    {S, "DIMPOST DIMAPOST", 0, 21},
    {S, "BLK0 BLK1 BLK2", 0, 21},
    {D, "DIMALTRND", 22, kAll},
    {B, "DIMALT", 22, kAll},
    {I16, "DIMALTD", 22, kAll},
    {B, "DIMTOFL DIMSAH DIMTIX DIMSOXD", 22, kAll},
    {CLR, "DIMCLRD DIMCLRE DIMCLRT", 0, kAll},
    {I16, "DIMADEC DIMDEC DIMTDEC DIMALTU DIMALTTD DIMAUNIT DIMFRAC DIMLUNIT DIMDSEP DIMTMOVE DIMJUST", 22, kAll},
    {B, "DIMSD1 DIMSD2", 22, kAll},
    {I16, "DIMTOLJ DIMTZIN DIMALTZ DIMALTTZ", 22, kAll},
    {B, "DIMUPT", 22, kAll},
    {I16, "DIMATFIT", 22, kAll},
    {B, "DIMFXLON", 26, kAll},
    {B, "DIMTXTDIRECTION", 28, kAll},
    {D, "DIMALTMZF", 28, kAll},
    {S, "DIMALTMZS", 28, kAll},
    {D, "DIMMZF", 28, kAll},
    {S, "DIMMZS", 28, kAll},
    {HP, "DIMTXSTY DIMLDRBLK DIMBLK DIMBLK1 DIMBLK2", 22, kAll},
    {HP, "DIMLTYPE DIMLTEX1 DIMLTEX2", 26, kAll},
    {I16, "DIMLWD DIMLWE", 22, kAll},
    {HO, "BLOCKTABLE LAYERTABLE STYLETABLE LTYPETABLE VIEWTABLE UCSTABLE VPORTTABLE APPIDTABLE DIMSTYLETABLE", 0, kAll},
    {HO, "VXTABLE", 0, 23, true},
    {HP, "GROUPDICT MLSTYLEDICT", 0, kAll},
    {HO, "NODDICT", 0, kAll},
    {I16, "TSTACKALIGN TSTACKSIZE", 22, kAll},
    {S, "HYPERLINKBASE STYLESHEET", 22, kAll},
    {HP, "LAYOUTDICT PLOTSETDICT PLOTSTYLEDICT", 22, kAll},
    {HP, "MATERIALDICT COLORDICT", 24, kAll},
    {HP, "VSDICT", 26, kAll},
    {HP, "UNNAMEDREF", 30, kAll},
    {I32, "FLAGS", 22, kAll},
    {I16, "INSUNITS CEPSNTYPE", 22, kAll},
    {HP, "CEPSNID", 22, kAll},  // only when CEPSNTYPE is 3
    {S, "FINGERPRINTGUID VERSIONGUID", 22, kAll},
    {U8, "SORTENTS INDEXCTL HIDETEXT", 24, kAll},
    {I8, "XCLIPFRAME", 24, kAll},
    {U8, "DIMASSOC HALOGAP", 24, kAll},
    {I16, "OBSCUREDCOLOR INTERSECTIONCOLOR", 24, kAll},
    {U8, "OBSCUREDLTYPE INTERSECTIONDISPLAY", 24, kAll},
    {S, "PROJECTNAME", 24, kAll},
    {HP, "PAPERSPACE MODELSPACE BYLAYER BYBLOCK CONTINUOUS", 0, kAll},
    {B, "CAMERADISPLAY", 26, kAll},
    {I32, "- -", 26, kAll},
    {D, "-", 26, kAll},
    {D, "STEPSPERSEC STEPSIZE 3DDWFPREC LENSLENGTH CAMERAHEIGHT", 26, kAll},
    {I8, "SOLIDHIST SHOWHIST", 26, kAll},
    {D, "PSOLWIDTH PSOLHEIGHT LOFTANG1 LOFTANG2 LOFTMAG1 LOFTMAG2", 26, kAll},
    {I16, "LOFTPARAM", 26, kAll},
    {I8, "LOFTNORMALS", 26, kAll},
    {D, "LATITUDE LONGITUDE NORTHDIRECTION", 26, kAll},
    {I32, "TIMEZONE", 26, kAll},
    {I8, "LIGHTGLYPHDISPLAY TILEMODELIGHTSYNCH DWFFRAME DGNFRAME", 26, kAll},
    {B, "-", 26, kAll},
    {CLR, "INTERFERECOLOR", 26, kAll},
    {HP, "INTERFEREOBJVS INTERFEREVPVS DRAGVS", 26, kAll},
    {I8, "CSHADOW", 26, kAll},
    {D, "SHADOWPLANELOCATION", 26, kAll},
};

// Writes the layout for the filer's version and remembers each named value's sequence number.
class SequenceWriter {
 public:
  // Borrows the filer and the handle tree, and both must live as long as the writer is used.
  SequenceWriter(OdDbRecordingDwgFiler* filer, OdStubBTree& tree) : m_filer(filer), m_tree(tree) {}

  // Values to write in place of the sequence number.
  std::map<std::string, OdInt64> overrides;

  // Walks the layout once and appends to the filer. The numbers handed out depend on version,
  // filer kind and overrides, so expected values must be asked of this writer and not written down
  // as constants.
  void writeAll() {
    const int version = m_filer->fileVersion();
    const bool fileFiler = m_filer->kindOfFiler() == OdDbFiler::kFileFiler;
    for (const Row& row : kLayout) {
      if (version < row.minVersion || version > row.maxVersion) continue;
      if (row.fileFilerOnly && !fileFiler) continue;
      std::istringstream names(row.names);
      std::string name;
      while (names >> name) {
        // CEPSNTYPE stands earlier in the layout, so its value is known by now. Without an
        // override it holds its sequence number, which is far above 3, and the id is left out. A
        // name left out here uses up no number.
        if (name == "CEPSNID" && value("CEPSNTYPE") != 3) continue;
        writeOne(row.kind, name);
      }
    }
  }

  bool has(const std::string& name) const { return m_numbers.count(name) != 0; }
  // What was written for a name (its override or its sequence number).
  OdInt64 value(const std::string& name) const {
    // An override wins even if the name was not written for this version. A name with neither
    // override nor number gives -1; has() tells whether a number was recorded.
    auto found = overrides.find(name);
    if (found != overrides.end()) return found->second;
    auto number = m_numbers.find(name);
    return number == m_numbers.end() ? -1 : number->second;
  }
  // Must match what writeOne does for D: number 7 is written and expected as 7.5. Halves and
  // quarters are exact in binary, which is why the tests may compare doubles with plain equality.
  double real(const std::string& name) const { return double(value(name)) + 0.5; }
  OdGePoint3d point(const std::string& name) const {
    // The coordinates differ from each other, so swapped axes show up: number 8 gives 8, 8.25 and
    // 8.5.
    const double v = double(value(name));
    return OdGePoint3d(v, v + 0.25, v + 0.5);
  }
  OdString text(const std::string& name) const {
    std::string t(1, 'v');
    t += std::to_string(value(name));
    return OdString(t.c_str());
  }
  // Adds the same 0x10000 as the reference cases in writeOne. If one of the two offsets changes,
  // the ids expected by the tests no longer name the stubs that were written.
  OdDbObjectId id(const std::string& name) const { return idOf(0x10000 + value(name)); }
  OdDbObjectId idOf(OdInt64 handle) const {
    // A handle already in the tree gives back its stub, so asking twice, once for writing and once
    // for the expectation, yields equal ids. The stub is made at the first request, with no object
    // loaded behind it.
    OdDbIdStub* stub = m_tree.find(OdObjectHandle(OdUInt64(handle)));
    return OdDbObjectId(stub ? stub : m_tree.addStub(nullptr, OdObjectHandle(OdUInt64(handle))));
  }

 private:
  void writeOne(Kind kind, const std::string& name) {
    // Unnamed values use up a number too, so a value taken one place too early or too late differs
    // from what its name expects.
    ++m_counter;
    // Has to be recorded before value() is asked below, which would otherwise answer -1 for a name
    // without an override.
    if (name != "-") m_numbers[name] = m_counter;
    const OdInt64 v = name == "-" ? m_counter : value(name);
    switch (kind) {
      // A flag carries just the lowest bit of its number, so neighbours in a row alternate between
      // false and true.
      case B: m_filer->writeBool((v & 1) != 0); break;
      // The small kinds keep the low bits of the number: 300 goes out as 44 in either byte kind.
      // The expectations have to narrow in the same way before they compare.
      case I8: m_filer->writeInt8(OdInt8(v)); break;
      case U8: m_filer->writeUInt8(OdUInt8(v)); break;
      case I16: m_filer->writeInt16(OdInt16(v)); break;
      case I32: m_filer->writeInt32(OdInt32(v)); break;
      case I64: m_filer->writeInt64(v); break;
      case D: m_filer->writeDouble(double(v) + 0.5); break;
      case S: m_filer->writeString(text(name == "-" ? "KS1" : name)); break;
      case H: m_filer->writeHandle(OdObjectHandle(OdUInt64(0x10000 + v))); break;
      case HP: m_filer->writeHardPointerRef(idOf(0x10000 + v)); break;
      case HO: m_filer->writeHardOwnerRef(idOf(0x10000 + v)); break;
      case P2: m_filer->writePoint2d(OdGeFlatPoint(double(v), double(v) + 0.25)); break;
      case P3: m_filer->writePoint3d(OdGePoint3d(double(v), double(v) + 0.25, double(v) + 0.5)); break;
      case CLR: {
        OdCmColor color;
        // Maps the number to a colour index from 1 to 250: 249 gives 250, and 250 starts again at
        // 1. The tests repeat this formula to get the expected index.
        color.setColorIndexValue(OdInt16(v % 250 + 1));
        color.writeDwg(m_filer);
        break;
      }
      case DATE:
        // One number makes two entries, the day and then the milliseconds: number 90 gives day
        // 2450090 and 90000 ms. The milliseconds stay within a day as long as the number is below
        // 86400.
        m_filer->writeInt32(OdInt32(2450000 + v));
        m_filer->writeInt32(OdInt32(v * 1000));
        break;
    }
  }

  OdDbRecordingDwgFiler* m_filer;
  OdStubBTree& m_tree;
  std::map<std::string, OdInt64> m_numbers;
  // Raised before use, so the first value of a sequence has number 1.
  OdInt64 m_counter = 0;
};

struct VersionCase {
  // Becomes part of the test's name, so labels must be unique and made of letters and digits.
  const char* label;
  OdDb::DwgVersion version;
  OdDbFiler::FilerKind kind;
};

class DwgHeaderReaderTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    database = dbtest::newDatabase();
    // A plain pointer into the database, valid as long as the database member holds its reference.
    impl = OdDbDatabaseImpl::getImpl(database.get());
  }
  void TearDown() override {
    filer = nullptr;
    database = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Writes the layout for a version and kind; the caller may set overrides before read().
  SequenceWriter& prepare(OdDb::DwgVersion version, OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
    // Each call starts afresh with an empty log and a writer without overrides, and destroys the
    // previous writer: a reference returned earlier must not be used again. The database and
    // extras are not reset, so a test that loops must clear extras itself if values of the round
    // before could hide a miss.
    filer = OdDbRecordingDwgFiler::createObject(kind, version);
    writer.reset(new SequenceWriter(filer.get(), impl->handleTree()));
    return *writer;
  }
  // Writes the sequence, reads it back and checks that every value was taken.
  void writeAndRead() {
    writer->writeAll();
    // Writing leaves the position at the end of the log; the reader has to start at the first
    // entry.
    filer->rewind();
    readDwgHeaderSequence(*impl, filer.get(), extras);
    // Catches a reader that takes too few values. One that takes too many, or the wrong kind,
    // already fails in the filer.
    EXPECT_TRUE(filer->atEnd()) << "values left unread at entry " << filer->log().nextIndex();
  }

  OdDbDatabasePtr database;
  OdDbDatabaseImpl* impl = nullptr;
  OdSmartPtr<OdDbRecordingDwgFiler> filer;
  std::unique_ptr<SequenceWriter> writer;
  OdDbDwgHeaderExtras extras;
};

class DwgHeaderVersionTest : public DwgHeaderReaderTest, public ::testing::WithParamInterface<VersionCase> {};

// The copy cases repeat some versions with the other filer kind, which leaves out the rows marked
// for files and must leave certain fields of the database alone.
const VersionCase kVersionCases[] = {
    {"R14", OdDb::kDwgVersionR14, OdDbFiler::kFileFiler},
    {"AC1015", OdDb::kDwgVersionR2000, OdDbFiler::kFileFiler},
    {"AC1018", OdDb::kDwgVersionR2004, OdDbFiler::kFileFiler},
    {"AC1021", OdDb::kDwgVersionR2007, OdDbFiler::kFileFiler},
    {"AC1024", OdDb::kDwgVersionR2010, OdDbFiler::kFileFiler},
    {"AC1027", OdDb::kDwgVersionR2013, OdDbFiler::kFileFiler},
    {"R14Copy", OdDb::kDwgVersionR14, OdDbFiler::kCopyFiler},
    {"AC1015Copy", OdDb::kDwgVersionR2000, OdDbFiler::kCopyFiler},
    {"AC1027Copy", OdDb::kDwgVersionR2013, OdDbFiler::kCopyFiler},
};

TEST_P(DwgHeaderVersionTest, EveryValueIsTakenAndLandsInItsField) {
  const VersionCase& c = GetParam();
  const bool fileFiler = c.kind == OdDbFiler::kFileFiler;
  SequenceWriter& w = prepare(c.version, c.kind);
  // Puts CEPSNID into the sequence, so its field can be checked below. For R14 the override has no
  // effect, as neither value exists there.
  w.overrides["CEPSNTYPE"] = 3;
  // Taken before the read, because a copy filer must leave the seed and this table id as they
  // were.
  const OdUInt64 seedBefore = impl->handleSeed();
  const OdDbObjectId vxBefore = impl->m_vxTableId;
  ASSERT_NO_THROW(writeAndRead());
  const OdDbHeaderVariables& h = impl->m_header;
  const int v = c.version;

  // Values of every version.
  EXPECT_EQ(impl->m_roundTrip.value, w.real("K1"));
  EXPECT_EQ(impl->m_roundTrip.ones[2], w.real("K4"));
  EXPECT_EQ(impl->m_roundTrip.strings[3], w.text("KS4"));
  EXPECT_EQ(impl->m_roundTrip.ints[1], w.value("KI2"));
  EXPECT_EQ(h.PDMODE, w.value("PDMODE"));
  EXPECT_EQ(h.TEXTQLTY, w.value("TEXTQLTY"));
  EXPECT_EQ(h.LTSCALE, w.real("LTSCALE"));
  EXPECT_EQ(h.CELTSCALE, w.real("CELTSCALE"));
  EXPECT_EQ(h.MENUNAME, w.text("MENUNAME"));
  // The value named TDCREATE in the layout is kept in the field TDUCREATE; the names differ on
  // purpose of the comparison, not by position.
  EXPECT_EQ(h.TDUCREATE.julianDay(), OdUInt32(2450000 + w.value("TDCREATE")));
  EXPECT_EQ(h.TDUSRTIMER.milliseconds(), OdUInt32(w.value("TDUSRTIMER") * 1000));
  EXPECT_EQ(h.CECOLOR.colorIndexValue(), w.value("CECOLOR") % 250 + 1);
  EXPECT_EQ(h.CLAYER, w.id("CLAYER"));
  EXPECT_EQ(h.CMLSTYLE, w.id("CMLSTYLE"));
  EXPECT_EQ(h.PEXTMAX, w.point("PEXTMAX"));
  EXPECT_EQ(h.PUCSYDIR, OdGeVector3d(w.point("PUCSYDIR").x, w.point("PUCSYDIR").y, w.point("PUCSYDIR").z));
  EXPECT_EQ(h.EXTMIN, w.point("EXTMIN"));
  EXPECT_EQ(h.EXTMAX, w.point("EXTMAX"));
  EXPECT_EQ(h.LIMMAX.x, double(w.value("LIMMAX")));
  EXPECT_EQ(h.UCSNAME, w.id("UCSNAME"));
  // DIMPOST and DIMAPOST sit at different places before and after version 22. The same check
  // serves both, since the writer remembers whichever place was written.
  EXPECT_EQ(impl->rawDIMPOST(), w.text("DIMPOST"));
  EXPECT_EQ(impl->rawDIMAPOST(), w.text("DIMAPOST"));
  EXPECT_EQ(impl->m_DIMSCALE, w.real("DIMSCALE"));
  EXPECT_EQ(impl->m_DIMGAP, w.real("DIMGAP"));
  EXPECT_EQ(impl->rawDIMCLRT().colorIndexValue(), w.value("DIMCLRT") % 250 + 1);
  EXPECT_EQ(impl->m_DIMTXSTY, w.id("DIMTXSTY"));
  EXPECT_EQ(impl->m_blockTableId, w.id("BLOCKTABLE"));
  EXPECT_EQ(impl->m_dimStyleTableId, w.id("DIMSTYLETABLE"));
  EXPECT_EQ(impl->m_mlineStyleDictionaryId, w.id("MLSTYLEDICT"));
  EXPECT_EQ(impl->m_namedObjectsDictionaryId, w.id("NODDICT"));
  EXPECT_EQ(impl->m_modelSpaceId, w.id("MODELSPACE"));
  EXPECT_EQ(impl->m_continuousLinetypeId, w.id("CONTINUOUS"));

  // Values kept only from a file.
  EXPECT_EQ(impl->handleSeed(), fileFiler ? OdUInt64(0x10000 + w.value("HANDSEED")) : seedBefore);
  // This id is in the sequence for both filer kinds. A copy filer's value must still be read, to
  // keep the place, but is then dropped and the extra stays null.
  EXPECT_EQ(extras.paperSpaceBlock, fileFiler ? w.id("PAPERSPACE") : OdDbObjectId());
  // Two conditions meet here: the row ends at version 23 and is written for files alone. In the
  // remaining cases the id from before the read must survive.
  EXPECT_EQ(impl->m_vxTableId, fileFiler && v <= 23 ? w.id("VXTABLE") : vxBefore);

  if (v <= 21) {
    EXPECT_EQ(impl->m_roundTrip.shortValue, w.value("KSHORT"));
    EXPECT_EQ(extras.blockNames[0], w.text("BLK0"));
    EXPECT_EQ(extras.blockNames[2], w.text("BLK2"));
    // Written as a single byte in this older block but as 16 bits from version 22 on, so the
    // reader needs a separate path for each.
    EXPECT_EQ(impl->m_DIMTAD, OdUInt8(w.value("DIMTAD")));
    EXPECT_EQ(impl->m_DIMALTTD, w.value("DIMALTTD"));
  } else {
    EXPECT_EQ(h.PSVPSCALE, w.real("PSVPSCALE"));
    EXPECT_EQ(h.PUCSORGBACK, w.point("PUCSORGBACK"));
    EXPECT_EQ(impl->m_ucsOrthoRef, w.id("UCSORTHOREF"));
    EXPECT_EQ(h.UCSORTHOVIEW, w.value("UCSORTHOVIEW"));
    EXPECT_EQ(impl->m_DIMALTRND, w.real("DIMALTRND"));
    EXPECT_EQ(impl->m_DIMDSEP, w.value("DIMDSEP"));
    EXPECT_EQ(impl->m_DIMLWE, w.value("DIMLWE"));
    EXPECT_EQ(impl->m_DIMBLK2, w.id("DIMBLK2"));
    EXPECT_EQ(h.TSTACKSIZE, w.value("TSTACKSIZE"));
    EXPECT_EQ(h.STYLESHEET, w.text("STYLESHEET"));
    EXPECT_EQ(impl->m_plotStyleNameDictionaryId, w.id("PLOTSTYLEDICT"));
    EXPECT_EQ(h.INSUNITS, w.value("INSUNITS"));
    EXPECT_EQ(h.CEPSNID, w.id("CEPSNID"));
    EXPECT_EQ(h.VERSIONGUID, w.text("VERSIONGUID"));
  }
  if (v <= 23) {
    EXPECT_EQ(extras.viewportEntityHeader, w.id("VPENTHDR"));
  }
  if (v >= 24) {
    EXPECT_EQ(impl->m_colorDictionaryId, w.id("COLORDICT"));
    EXPECT_EQ(h.INDEXCTL, OdUInt8(w.value("INDEXCTL")));
    EXPECT_EQ(h.XCLIPFRAME, OdInt8(w.value("XCLIPFRAME")));
    EXPECT_EQ(h.HALOGAP, OdUInt8(w.value("HALOGAP")));
    EXPECT_EQ(h.INTERSECTIONCOLOR, w.value("INTERSECTIONCOLOR"));
    EXPECT_EQ(h.PROJECTNAME, w.text("PROJECTNAME"));
  }
  if (v >= 26) {
    EXPECT_EQ(h.CMATERIAL, w.id("CMATERIAL"));
    EXPECT_EQ(impl->m_DIMJOGANG, w.real("DIMJOGANG"));
    EXPECT_EQ(impl->rawDIMTFILLCLR().colorIndexValue(), w.value("DIMTFILLCLR") % 250 + 1);
    EXPECT_EQ(impl->m_DIMLTEX2, w.id("DIMLTEX2"));
    EXPECT_EQ(impl->m_visualStyleDictionaryId, w.id("VSDICT"));
    EXPECT_EQ(h._3DDWFPREC, w.real("3DDWFPREC"));
    // Written as a signed byte and kept as an unsigned one, so the expectation takes the same two
    // steps: 200 becomes -56 and then 200 again.
    EXPECT_EQ(h.SHOWHIST, OdUInt8(OdInt8(w.value("SHOWHIST"))));
    EXPECT_EQ(h.LOFTPARAM, w.value("LOFTPARAM"));
    EXPECT_EQ(h.TIMEZONE, w.value("TIMEZONE"));
    EXPECT_EQ(h.DGNFRAME, OdUInt8(OdInt8(w.value("DGNFRAME"))));
    EXPECT_EQ(h.INTERFERECOLOR.colorIndexValue(), w.value("INTERFERECOLOR") % 250 + 1);
    EXPECT_EQ(h.DRAGVS, w.id("DRAGVS"));
    EXPECT_EQ(h.SHADOWPLANELOCATION, w.real("SHADOWPLANELOCATION"));
  } else {
    // Nothing is written for these below version 26, so they must show a null id and a fixed
    // extension length of 1.0 instead of a neighbour's value.
    EXPECT_TRUE(h.CMATERIAL.isNull());
    EXPECT_EQ(impl->m_DIMFXL, 1.0);
  }
  if (v >= 28) {
    EXPECT_EQ(impl->m_DIMMZF, w.real("DIMMZF"));
    EXPECT_EQ(impl->rawDIMMZS(), w.text("DIMMZS"));
    EXPECT_EQ(impl->rawDIMALTMZS(), w.text("DIMALTMZS"));
  }
  if (v >= 30) {
    EXPECT_EQ(h.REQUIREDVERSIONS, OdUInt64(w.value("REQUIREDVERSIONS")));
    EXPECT_EQ(extras.unnamedReference, w.id("UNNAMEDREF"));
  }
}

INSTANTIATE_TEST_SUITE_P(DwgHeader, DwgHeaderVersionTest, ::testing::ValuesIn(kVersionCases),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.label; });

// The proof lies in the sequence itself. For 0, 1 and 2 a reader that still asked for the id would
// meet the string of FINGERPRINTGUID; for 3 a reader that skipped it would ask for that string and
// meet the id. Either way the filer refuses the kind.
TEST_F(DwgHeaderReaderTest, PlotStyleIdIsReadOnlyForTypeThree) {
  for (OdInt64 type : {0, 1, 2, 3}) {
    SCOPED_TRACE(type);
    extras = OdDbDwgHeaderExtras();
    prepare(OdDb::kDwgVersionR2000).overrides["CEPSNTYPE"] = type;
    ASSERT_NO_THROW(writeAndRead());
    EXPECT_EQ(impl->m_header.CEPSNTYPE, type);
  }
}

TEST_F(DwgHeaderReaderTest, PackedFlagsGiveLineweightAndModes) {
  // Bits 0 to 4 are an index into the lineweight table, bits 5 and 6 the end caps, bits 7 and 8
  // the join style. For example 7 | (2 << 5) | (3 << 7) is 455 and gives weight 25, caps 2, join
  // 3. LWDISPLAY and XEDIT are stored inverted: they are 1 when their bits are clear.
  struct Case {
    OdUInt32 flags;
    OdInt32 celweight, endcaps, joinstyle;
    int lwdisplay, xedit, extnames, pstylemode, olestartup;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 1, 1, 0, 0, 0},
      {29, -1, 0, 0, 1, 1, 0, 0, 0},
      {30, -2, 0, 0, 1, 1, 0, 0, 0},
      {31, -3, 0, 0, 1, 1, 0, 0, 0},
      {7 | (2u << 5) | (3u << 7), 25, 2, 3, 1, 1, 0, 0, 0},
      {0x200 | 0x400, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x800 | 0x2000 | 0x4000, 0, 0, 0, 1, 1, 1, 1, 1},
      {0xFFFF9000u | 23, 211, 0, 0, 1, 1, 0, 0, 0},  // bit 12 and bits 15 to 31 are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // The layout carries the flags as a signed 32-bit value, so the last case travels as a
    // negative number with the same bits.
    prepare(OdDb::kDwgVersionR2004).overrides["FLAGS"] = OdInt32(c.flags);
    ASSERT_NO_THROW(writeAndRead());
    const OdDbHeaderVariables& h = impl->m_header;
    EXPECT_EQ(h.CELWEIGHT, c.celweight);
    EXPECT_EQ(h.ENDCAPS, c.endcaps);
    EXPECT_EQ(h.JOINSTYLE, c.joinstyle);
    EXPECT_EQ(h.LWDISPLAY, c.lwdisplay);
    EXPECT_EQ(h.XEDIT, c.xedit);
    EXPECT_EQ(h.EXTNAMES, c.extnames);
    EXPECT_EQ(h.PSTYLEMODE, c.pstylemode);
    EXPECT_EQ(h.OLESTARTUP, c.olestartup);
  }
}

TEST_F(DwgHeaderReaderTest, LineweightIndexTable) {
  // Covers the whole range of the five-bit index. Indexes 0 to 23 give real weights, 24 to 27 fall
  // back to 0, and both 28 and 29 give -1.
  const OdInt32 expected[32] = {0,  5,   9,   13,  15,  18,  20,  25,  30, 35, 40, 50, 53, 60, 70, 80,
                                90, 100, 106, 120, 140, 158, 200, 211, 0,  0,  0,  0,  -1, -1, -2, -3};
  for (OdUInt32 i = 0; i < 32; ++i) {
    EXPECT_EQ(dwgLineweightFromIndex(i), expected[i]) << i;
  }
}

TEST_F(DwgHeaderReaderTest, LowBytesAndByteFlags) {
  SequenceWriter& w = prepare(OdDb::kDwgVersionR2004);
  // These values are 16 bits wide in this version but the fields keep the low byte: 0x0102 must
  // arrive as 2, without clamping and without an error for the high byte.
  w.overrides["DIMTAD"] = 0x0102;
  w.overrides["DIMAZIN"] = 0x7F03;
  w.overrides["DIMALTD"] = -1;  // 0xFFFF keeps 0xFF
  w.overrides["DIMJUST"] = 0x0304;
  w.overrides["DIMATFIT"] = 0x0203;
  // A nonzero byte counts as true. Testing the lowest bit instead would turn both 0x80 and the 2
  // below into 0.
  w.overrides["HIDETEXT"] = 0x80;
  w.overrides["INTERSECTIONDISPLAY"] = 2;
  w.overrides["OBSCUREDLTYPE"] = 5;
  ASSERT_NO_THROW(writeAndRead());
  EXPECT_EQ(impl->m_DIMTAD, 2);
  EXPECT_EQ(impl->m_DIMAZIN, 3);
  EXPECT_EQ(impl->m_DIMALTD, 0xFF);
  EXPECT_EQ(impl->m_DIMJUST, 4);
  EXPECT_EQ(impl->m_DIMATFIT, 3);
  EXPECT_EQ(impl->m_header.HIDETEXT, 1);
  EXPECT_EQ(impl->m_header.INTERSECTIONDISPLAY, 1);
  // A linetype number: collapsing it to a flag would lose it.
  EXPECT_EQ(impl->m_header.OBSCUREDLTYPE, 5);
}

TEST_F(DwgHeaderReaderTest, LegacyDimfitAndDimunitOfR14) {
  // R14 has one value where later versions have two. DIMFIT up to 3 goes straight to DIMATFIT; 4
  // and 5 give 3 and move the text with DIMTMOVE 1 and 2; larger ones give plain 3. DIMUNIT 6 and
  // 7 split into unit 4 or 5 with DIMFRAC 2, 8 becomes 6, and values out of range, such as 0, -3
  // and 9, end as unit 2 with DIMFRAC 2.
  struct Case {
    OdInt64 dimfit, dimunit;
    OdInt16 atfit, tmove, lunit, frac;
  };
  const Case cases[] = {
      {0, 1, 0, 0, 1, 0}, {3, 4, 3, 0, 4, 0},   {4, 6, 3, 1, 4, 2},  {5, 7, 3, 2, 5, 2},
      {6, 8, 3, 0, 6, 0}, {255, 0, 3, 0, 2, 2}, {2, -3, 2, 0, 2, 2}, {1, 9, 1, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dimfit << " " << c.dimunit);
    // The header fields are overwritten by each round's read, while the extras are cleared here by
    // hand.
    extras = OdDbDwgHeaderExtras();
    SequenceWriter& w = prepare(OdDb::kDwgVersionR14);
    w.overrides["DIMFIT"] = c.dimfit;
    w.overrides["DIMUNIT"] = c.dimunit;
    ASSERT_NO_THROW(writeAndRead());
    EXPECT_EQ(impl->m_DIMATFIT, c.atfit);
    EXPECT_EQ(impl->m_DIMTMOVE, c.tmove);
    EXPECT_EQ(impl->m_DIMLUNIT, c.lunit);
    EXPECT_EQ(impl->m_DIMFRAC, c.frac);
  }
}

TEST_F(DwgHeaderReaderTest, DateMillisecondsAreClampedToTheDay) {
  // The limit 86399999 is the last millisecond of a day, 24 * 3600 * 1000 - 1. A written -1 ends
  // at the limit and not at 0, as it would when read as a large unsigned number.
  const struct {
    OdInt64 written;
    OdUInt32 stored;
  } cases[] = {{86399999, 86399999}, {86400000, 86399999}, {-1, 86399999}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    SequenceWriter& w = prepare(OdDb::kDwgVersionR2000);
    writer->writeAll();
    // Patch the milliseconds of TDINDWG in the log: the second of its two entries.
    filer->rewind();
    // The milliseconds cannot be set by an override, which would change the day too and give
    // multiples of 1000. The entry is found by its day, which is unique through the sequence
    // number.
    std::size_t index = 0;
    for (; index < filer->log().size(); ++index) {
      const OdDbFilerLog::Entry& e = filer->log().entries()[index];
      if (e.type == OdDbFilerLog::kInt32 && e.integer == 2450000 + w.value("TDINDWG")) break;
    }
    // Also covers a search without a hit: index then equals the size, and the test stops before it
    // touches an entry past the end.
    ASSERT_LT(index + 1, filer->log().size());
    // Changes the number in place and leaves the entry's type alone, so the reader still finds the
    // kind it asks for.
    const_cast<OdDbFilerLog::Entry&>(filer->log().entries()[index + 1]).integer = c.written;
    readDwgHeaderSequence(*impl, filer.get(), extras);
    EXPECT_EQ(impl->m_header.TDINDWG.milliseconds(), c.stored);
  }
}

TEST_F(DwgHeaderReaderTest, ShortSequenceRaisesTheFilersError) {
  prepare(OdDb::kDwgVersionR2000);
  writer->writeAll();
  // Keep only the first half.
  OdDbFilerLog& log = filer->log();
  // The entries are copied out before clear(), which would leave iterators into the log dangling.
  std::vector<OdDbFilerLog::Entry> head(log.entries().begin(), log.entries().begin() + log.size() / 2);
  log.clear();
  // append() makes an entry of the right type, and the assignment then brings over its value.
  for (const OdDbFilerLog::Entry& e : head) log.append(e.type, e.groupCode) = e;
  filer->rewind();
  EXPECT_THROW(readDwgHeaderSequence(*impl, filer.get(), extras), OdError);
}

TEST_F(DwgHeaderReaderTest, MemberReaderHandsOverR14BlockNames) {
  SequenceWriter& w = prepare(OdDb::kDwgVersionR14);
  w.writeAll();
  filer->rewind();
  OdString names[3];
  // The member reports through a result code, and besides the header fields it hands the three
  // block names to the caller, who provides room for exactly three.
  EXPECT_EQ(impl->readDwgHeaderVariables(filer.get(), names), eOk);
  EXPECT_EQ(names[0], w.text("BLK0"));
  EXPECT_EQ(names[1], w.text("BLK1"));
  EXPECT_EQ(names[2], w.text("BLK2"));
  EXPECT_TRUE(filer->atEnd());
  // Without a place for the names the sequence reads the same.
  prepare(OdDb::kDwgVersionR14).writeAll();
  filer->rewind();
  // The names are still in the sequence and must be read past; with a null array they are just not
  // handed over.
  EXPECT_EQ(impl->readDwgHeaderVariables(filer.get(), nullptr), eOk);
  EXPECT_TRUE(filer->atEnd());
}

TEST_F(DwgHeaderReaderTest, NextFreeHandleIsTheLargerOfSeedAndTree) {
  // Setting the seed must not move the tree, so this one reading serves for both comparisons
  // below.
  const OdUInt64 treeNext = impl->handleTree().nextHandle();
  impl->setHandleSeed(treeNext + 100);
  EXPECT_EQ(impl->nextFreeHandle(), treeNext + 100);
  impl->setHandleSeed(1);
  EXPECT_EQ(impl->nextFreeHandle(), treeNext);
  // Compared unsigned: a seed with the top bit set is the larger.
  impl->setHandleSeed(0x8000000000000000ull);
  EXPECT_EQ(impl->nextFreeHandle(), 0x8000000000000000ull);
  impl->setHandleSeed(0);
}

}  // namespace

}  // namespace fileio_dwg_header_variables_test
