// Dimension style variables through versions that cannot hold them: saved as an older DWG, a
// record parks them in extended data or round-trip groups, its fields go through the version's DWG
// layout, and after the load they come back and their carriers are gone. Also the reading of
// hand-made carriers, including damaged ones, and the per-entity values of the extended data.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbDimStyleRoundTrip.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/database/DimChainText.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_dim_style_round_trip_test {

namespace {

using Impl = OdDbDimStyleTableRecordImpl;

const OdChar* const kStyleApps[] = {
    OD_T("ACAD_DSTYLE_DIMTEXT_FILL"),         OD_T("ACAD_DSTYLE_DIMEXT_ENABLED"),
    OD_T("ACAD_DSTYLE_DIMEXT_LENGTH"),        OD_T("ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL"),
    OD_T("ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL"), OD_T("ACAD_DSTYLE_DIM_LINETYPE"),
    OD_T("ACAD_DSTYLE_DIM_EXT1_LINETYPE"),    OD_T("ACAD_DSTYLE_DIM_EXT2_LINETYPE")};

using dimtest::describeChain;

OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head;
  OdResBufPtr last;
  for (const OdResBufPtr& item : items) last = last.isNull() ? (head = item) : last->linkNext(item.get());
  return head;
}
OdResBufPtr str(int code, const OdChar* text) { return OdResBuf::newWithString(code, OdString(text)); }
OdResBufPtr i16(int code, int value) { return OdResBuf::newWithInt16(code, static_cast<OdInt16>(value)); }
OdResBufPtr real(int code, double value) { return OdResBuf::newWithDouble(code, value); }

class DimStyleRoundTripTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    // Round-trip data is written for a host that keeps it.
    m_previousHost = m_db->impl()->hostAppServices();
    m_db->impl()->setHostAppServices(&m_host);
    m_record = OdDbDimStyleTableRecord::newInstance();
    m_record->setRecordName(OdString(OD_T("CARRIED")));  // a name R14 holds as it is
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    table->addRecord(m_record.get());
  }
  void TearDown() override {
    m_record = nullptr;
    if (m_db) m_db->impl()->setHostAppServices(m_previousHost);
    NewDatabaseFixture::TearDown();
  }
  Impl* d() { return Impl::getImpl(m_record.get()); }

  // A DWG save to the version and its load: the record parks what the version cannot hold, its
  // fields go through the version's layout into defaults, and the load takes the carriers back.
  void saveAndLoad(int version) {
    d()->downgradeForSave(m_record.get(), 0, version);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, static_cast<OdDb::DwgVersion>(version));
    m_record->writeDwgFields(filer);
    d()->resetForMeasurement(0);
    filer->rewind();
    ASSERT_EQ(m_record->readDwgFields(filer), eOk);
    d()->upgradeAfterLoad(m_record.get(), 0, version);
  }
  bool hasStyleXData() const {
    for (const OdChar* app : kStyleApps)
      if (!m_record->xDataFor(OdString(app)).isNull()) return true;
    return false;
  }
  // The items of the record's round-trip xrecord, or "none".
  std::string roundTripItems() {
    if (m_record->extensionDictionaryId().isNull()) return "none";
    OdDbDictionaryPtr dictionary =
        OdDbDictionaryPtr::cast(m_record->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForRead));
    OdDbXrecordPtr xrecord = OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName)));
    if (xrecord.isNull()) return "none";
    OdResBufPtr items;
    xrecord->itemChain(items, m_db.get());
    return describeChain(items.get());
  }

  OdStaticRxObject<OdDbHostAppServices> m_host;
  OdDbHostAppServices* m_previousHost = nullptr;
  OdDbDimStyleTableRecordPtr m_record;
};

// Values away from what older versions assume, for every variable they cannot hold.
void setCarriedValues(Impl* r, const OdDbObjectId& linetype, const OdDbObjectId& block) {
  r->m_DIMTFILL = 2;
  r->m_DIMTFILLCLR.setColorIndexValue(3);
  r->m_DIMFXLON = 1;
  r->m_DIMFXL = 2.5;
  r->m_DIMJOGANG = 0.5;
  r->m_DIMARCSYM = 1;
  r->m_DIMLTYPE = linetype;
  r->m_DIMLTEX1 = linetype;
  r->m_DIMLTEX2 = linetype;
  r->m_DIMAZIN = 2;
  r->m_DIMALTRND = 0.25;
  r->m_DIMADEC = 3;
  r->m_DIMFRAC = 1;
  r->m_DIMLUNIT = 4;
  r->m_DIMDSEP = u',';
  r->m_DIMTMOVE = 1;
  r->m_DIMATFIT = 1;
  r->m_DIMLDRBLK = block;
  r->m_DIMBLK = block;
  r->m_DIMBLK1 = block;
  r->m_DIMBLK2 = block;
  r->m_DIMLWD = 35;
  r->m_DIMLWE = 50;
  r->m_DIMTXTDIRECTION = 1;
  r->m_DIMALTMZF = 10.0;
  r->m_DIMALTMZS = OdString(OD_T("cm"));
  r->m_DIMMZF = 20.0;
  r->m_DIMMZS = OdString(OD_T("mm"));
}

TEST_F(DimStyleRoundTripTest, VariablesComeBackFromEachOlderVersion) {
  const OdDbObjectId linetype = m_db->getCELTYPE();
  const OdDbObjectId block = m_db->idOfModelSpace();
  for (int version : {int(OdDb::kDwgVersionR14), int(OdDb::kDwgVersionR2000), int(OdDb::kDwgVersionR2004),
                      int(OdDb::kDwgVersionR2007)}) {
    SCOPED_TRACE(version);
    setCarriedValues(d(), linetype, block);
    saveAndLoad(version);
    if (HasFatalFailure()) return;
    const Impl* r = d();
    // R14 files keep none of these: the groups of the R14 save carry the ones that matter to it.
    if (version > OdDb::kDwgVersionR14) {
      EXPECT_EQ(r->m_DIMTFILL, 2);
      EXPECT_EQ(r->m_DIMTFILLCLR.colorIndexValue(), 3);
      EXPECT_EQ(r->m_DIMFXLON, 1);
      EXPECT_EQ(r->m_DIMFXL, 2.5);
      EXPECT_EQ(r->m_DIMJOGANG, 0.5);
      EXPECT_EQ(r->m_DIMARCSYM, 1);
      EXPECT_EQ(r->m_DIMLTYPE, linetype);
      EXPECT_EQ(r->m_DIMLTEX1, linetype);
      EXPECT_EQ(r->m_DIMLTEX2, linetype);
    }
    EXPECT_EQ(r->m_DIMAZIN, 2);
    EXPECT_EQ(r->m_DIMALTRND, 0.25);
    EXPECT_EQ(r->m_DIMADEC, 3);
    EXPECT_EQ(r->m_DIMFRAC, 1);
    EXPECT_EQ(r->m_DIMLUNIT, 4);
    EXPECT_EQ(r->m_DIMDSEP, u',');
    EXPECT_EQ(r->m_DIMTMOVE, 1);
    EXPECT_EQ(r->m_DIMATFIT, 1);
    EXPECT_EQ(r->m_DIMLDRBLK, block);
    EXPECT_EQ(r->m_DIMBLK, block);
    EXPECT_EQ(r->m_DIMBLK1, block);
    EXPECT_EQ(r->m_DIMBLK2, block);
    EXPECT_EQ(r->m_DIMLWD, 35);
    EXPECT_EQ(r->m_DIMLWE, 50);
    EXPECT_EQ(r->m_DIMTXTDIRECTION, 1);
    EXPECT_EQ(r->m_DIMALTMZF, 10.0);
    EXPECT_EQ(r->m_DIMALTMZS, OdString(OD_T("cm")));
    EXPECT_EQ(r->m_DIMMZF, 20.0);
    EXPECT_EQ(r->m_DIMMZS, OdString(OD_T("mm")));
    // The carriers are gone.
    EXPECT_FALSE(hasStyleXData());
    EXPECT_TRUE(m_record->extensionDictionaryId().isNull());
  }
}

// Files before R2007 hold DIMPOST and DIMAPOST as bytes that the loader read in the drawing's code
// page; they are text of the code page the DIMTXSTY font implies. Saved to such a file the texts go
// in that code page again, so the texts of a loaded drawing come back from a save and a load.
TEST_F(DimStyleRoundTripTest, SuffixesAreReadInTheCodePageOfTheTextStyleFont) {
  ASSERT_EQ(m_db->getDWGCODEPAGE(), kCodePageAnsi1252);
  OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
  style->setRecordName(OdString(OD_T("JAPANESE")));
  style->setBigFontFileName(OdString(OD_T("bigfont.shx")));  // a Shift-JIS font
  OdDbSymbolTablePtr styles =
      OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdDbObjectId styleId = styles->addRecord(style.get());
  // Shift-JIS bytes as a reader of code page 1252 made them into text.
  const std::string postBytes = "<>\x82\xa0";
  const std::string altBytes = "[]\x82\xa2";
  const OdString postAsRead(OdAnsiString(postBytes.c_str(), int(postBytes.size()), kCodePageAnsi1252));
  const OdString altAsRead(OdAnsiString(altBytes.c_str(), int(altBytes.size()), kCodePageAnsi1252));
  struct Case {
    int version;
    bool decoded;
  };
  for (const Case& c : {Case{OdDb::kDwgVersionR12, true}, Case{OdDb::kDwgVersionR14, true},
                        Case{OdDb::kDwgVersionR2004, true}, Case{OdDb::kDwgVersionR2007, false}}) {
    SCOPED_TRACE(c.version);
    d()->m_DIMTXSTY = styleId;
    // The texts a load of such a file leaves; a newer file is read as it is.
    d()->m_DIMPOST = c.decoded ? OdString(u"<>\u3042") : postAsRead;
    d()->m_DIMAPOST = c.decoded ? OdString(u"[]\u3044") : altAsRead;
    saveAndLoad(c.version);
    if (HasFatalFailure()) return;
    EXPECT_EQ(d()->m_DIMPOST, c.decoded ? OdString(u"<>\u3042") : postAsRead);
    EXPECT_EQ(d()->m_DIMAPOST, c.decoded ? OdString(u"[]\u3044") : altAsRead);
  }
  // The drawing's first text style has no big font: with it the texts stay as read.
  d()->m_DIMTXSTY = OdDbObjectId();
  d()->m_DIMPOST = postAsRead;
  saveAndLoad(OdDb::kDwgVersionR2004);
  EXPECT_EQ(d()->m_DIMPOST, postAsRead);
  // A DXF file's texts are left to its reader.
  d()->m_DIMTXSTY = styleId;
  d()->m_DIMPOST = postAsRead;
  d()->upgradeAfterLoad(m_record.get(), 1, OdDb::kDwgVersionR2004);
  EXPECT_EQ(d()->m_DIMPOST, postAsRead);
}

TEST_F(DimStyleRoundTripTest, TheCarriersHoldWhatTheLayoutsSay) {
  setCarriedValues(d(), m_db->getCELTYPE(), m_db->idOfModelSpace());
  d()->downgradeForSave(m_record.get(), 0, OdDb::kDwgVersionR2004);
  const OdResBufPtr fill = m_record->xDataFor(OdString(OD_T("ACAD_DSTYLE_DIMTEXT_FILL")));
  EXPECT_EQ(describeChain(fill.get()), "1001:ACAD_DSTYLE_DIMTEXT_FILL 1070:376 1070:2 1070:377 1004:24 bytes");
  OdCmColor green;
  green.setColorIndexValue(3);
  const OdBinaryData chunk = fill->next()->next()->next()->next()->binaryChunkValue();
  ASSERT_EQ(chunk.size(), 24u);
  const OdUInt32 raw = chunk[8] | chunk[9] << 8 | chunk[10] << 16 | OdUInt32(chunk[11]) << 24;
  EXPECT_EQ(raw, green.rawValue());
  EXPECT_EQ(chunk[0], 24);
  EXPECT_EQ(chunk[4], 1);
  EXPECT_EQ(describeChain(m_record->xDataFor(OdString(OD_T("ACAD_DSTYLE_DIMEXT_LENGTH"))).get()),
            "1001:ACAD_DSTYLE_DIMEXT_LENGTH 1070:378 1040:2.500000");
  EXPECT_EQ(describeChain(m_record->xDataFor(OdString(OD_T("ACAD_DSTYLE_DIM_LINETYPE"))).get()),
            "1001:ACAD_DSTYLE_DIM_LINETYPE 1070:380 1005:ref");
  // Versions before R2010 get the R2010 group; R14 the R14 group as well.
  const std::string r2010Group =
      "102:ACADR2010ROUNDTRIP 1000:DSTYLE 1002:{ 1070:294 70:1 1070:295 40:10.000000 1070:296 0:cm "
      "1070:297 40:20.000000 1070:298 0:mm 1002:}";
  EXPECT_EQ(roundTripItems(), r2010Group);
  OdDbDimStyleTableRecordPtr older = OdDbDimStyleTableRecord::newInstance();
  older->setRecordName(OdString(OD_T("OLDER")));
  OdDbSymbolTable::castOrThrow(m_db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get())
      ->addRecord(older.get());
  setCarriedValues(Impl::getImpl(older.get()), m_db->getCELTYPE(), m_db->idOfModelSpace());
  std::swap(older, m_record);
  d()->downgradeForSave(m_record.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_EQ(roundTripItems(),
            "102:ACADR14ROUNDTRIP 1000:DSTYLE 1002:{ 1070:79 70:2 1070:148 40:0.250000 1070:179 70:3 1070:276 70:1 "
            "1070:277 70:4 1070:278 70:44 1070:279 70:1 1070:289 70:1 1070:341 340:ref 1070:342 340:ref "
            "1070:343 340:ref 1070:344 340:ref 1070:371 70:35 1070:372 70:50 1002:} " +
                r2010Group);
  // A DXF file holds every variable: an R14 DXF save makes no group.
  OdDbDimStyleTableRecordPtr dxf = OdDbDimStyleTableRecord::newInstance();
  dxf->setRecordName(OdString(OD_T("DXF")));
  OdDbSymbolTable::castOrThrow(m_db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get())
      ->addRecord(dxf.get());
  setCarriedValues(Impl::getImpl(dxf.get()), m_db->getCELTYPE(), m_db->idOfModelSpace());
  Impl::getImpl(dxf.get())->downgradeForSave(dxf.get(), 1, OdDb::kDwgVersionR14);
  EXPECT_EQ(dxf->extensionDictionaryId(), OdDbObjectId());
  std::swap(older, m_record);
}

TEST_F(DimStyleRoundTripTest, ReferenceValuesWriteNothing) {
  // A new record holds what older versions assume.
  for (int version : {int(OdDb::kDwgVersionR14), int(OdDb::kDwgVersionR2004)}) {
    SCOPED_TRACE(version);
    d()->downgradeForSave(m_record.get(), 0, version);
    EXPECT_FALSE(hasStyleXData());
    EXPECT_TRUE(m_record->extensionDictionaryId().isNull());
  }
  // DIMFXLON off leaves out the extension length too, so the load keeps DIMFXL's default.
  d()->m_DIMFXL = 3.0;
  saveAndLoad(OdDb::kDwgVersionR2004);
  EXPECT_EQ(d()->m_DIMFXLON, 0);
  EXPECT_EQ(d()->m_DIMFXL, 1.0);
  // Nor does a host that keeps no round-trip data write any.
  m_db->appServices()->setSaveRoundTrip(false);
  d()->m_DIMARCSYM = 2;
  d()->downgradeForSave(m_record.get(), 0, OdDb::kDwgVersionR2004);
  m_db->appServices()->setSaveRoundTrip(true);
  EXPECT_FALSE(hasStyleXData());
}

TEST_F(DimStyleRoundTripTest, OtherGroupsOfTheXrecordStay) {
  // Another application's group, then an R14 group named in lower case.
  odDbParkRoundTripItems(m_record.get(),
                         chainOf({str(102, OD_T("OTHERAPP")), i16(70, 5), str(102, OD_T("acadr14roundtrip")),
                                  str(1000, OD_T("DSTYLE")), str(1002, OD_T("{")), i16(1070, 179), i16(70, 3),
                                  i16(1070, 148), i16(70, 9),  // a real given as an integer
                                  i16(1070, 999), i16(70, 1), str(1002, OD_T("}"))})
                             .get());
  d()->upgradeAfterLoad(m_record.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_EQ(d()->m_DIMADEC, 3);
  EXPECT_EQ(d()->m_DIMALTRND, 0.0);
  EXPECT_EQ(roundTripItems(), "102:OTHERAPP 70:5");
}

TEST_F(DimStyleRoundTripTest, AGroupCutShortLeavesTheRestAndTheR14Defaults) {
  const OdDbObjectId block = m_db->idOfModelSpace();
  d()->m_DIMBLK1 = block;
  odDbParkRoundTripItems(m_record.get(),
                         chainOf({str(102, OD_T("ACADR14ROUNDTRIP")), str(1000, OD_T("DSTYLE")), i16(70, 9)}).get());
  d()->upgradeAfterLoad(m_record.get(), 0, OdDb::kDwgVersionR14);
  EXPECT_EQ(roundTripItems(), "70:9");
  // Without a group read, an R14 load takes the leader arrow from the first arrow block there is.
  EXPECT_EQ(d()->m_DIMLDRBLK, block);
}

TEST_F(DimStyleRoundTripTest, DamagedTextFillData) {
  OdCmColor red;
  red.setColorIndexValue(1);
  const struct {
    const char* name;
    OdBinaryData chunk;
  } cases[] = {
      {"method byte no version writes",
       [] {
         OdBinaryData c;
         for (OdUInt32 w : {24u, 1u, 0x17000005u, 0u, 0u, 0u})
           for (int s = 0; s < 32; s += 8) c.append(static_cast<OdUInt8>(w >> s));
         return c;
       }()},
      {"too short for a colour", OdBinaryData()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d()->m_DIMTFILLCLR = red;
    OdResBufPtr chunk = OdResBuf::createWithTypeCode(1004);
    chunk->setBinaryChunkValue(c.chunk);
    OdXDataLookups::registerApp(m_db.get(), OdString(OD_T("ACAD_DSTYLE_DIMTEXT_FILL")));
    m_record->replaceXData(chainOf({str(1001, OD_T("ACAD_DSTYLE_DIMTEXT_FILL")), i16(1070, 376), i16(1070, 1),
                                    i16(1070, 377), chunk, i16(1070, 376)})
                               .get());
    // The damaged colour is refused on its own: the drawing still loads and the fill mode is read.
    ASSERT_NO_THROW(d()->upgradeAfterLoad(m_record.get(), 0, OdDb::kDwgVersionR2004));
    EXPECT_EQ(d()->m_DIMTFILLCLR.colorIndexValue(), 1);
    EXPECT_EQ(d()->m_DIMTFILL, 1);
    EXPECT_FALSE(hasStyleXData());
  }
}

TEST_F(DimStyleRoundTripTest, EntityValuesOfTheExtendedData) {
  OdSmartPtr<OdDbXrecord> entity = OdDbXrecord::createObject();
  m_db->addObjectToDatabase(entity);
  EXPECT_EQ(dimjagOrDefault(entity.get()), 1.5);
  EXPECT_FALSE(dimtalnOf(entity.get()));
  for (const OdChar* app : {OD_T("ACAD_DSTYLE_DIMJAG"), OD_T("ACAD_DSTYLE_DIMTALN")})
    OdXDataLookups::registerApp(m_db.get(), OdString(app));
  const struct {
    double jag;
    int taln;
    double jagOrDefault;
    bool talnOf;
  } cases[] = {{0.0, 0, 1.5, false}, {2.0, 1, 2.0, true}, {-0.5, 7, -0.5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jag);
    entity->replaceXData(chainOf({str(1001, OD_T("ACAD_DSTYLE_DIMJAG")), i16(1070, 388), real(1040, c.jag)}).get());
    entity->replaceXData(chainOf({str(1001, OD_T("ACAD_DSTYLE_DIMTALN")), i16(1070, 392), i16(1070, c.taln)}).get());
    EXPECT_EQ(dimjagXDataValue(entity.get()), c.jag);
    EXPECT_EQ(dimjagOrDefault(entity.get()), c.jagOrDefault);
    EXPECT_EQ(dimtalnOf(entity.get()), c.talnOf);
  }
  // Markers are found past other pairs; a marker that is no integer is an error.
  OdResBufPtr data = chainOf({str(1001, OD_T("ACAD_DSTYLE_DIMJAG_POSITION")), i16(1070, 387), i16(1070, 1),
                              i16(1070, 389), OdResBuf::newWithString(1000, OdString(OD_T("x")))});
  EXPECT_EQ(describeChain(findDstyleXDataValue(data.get(), 389).get()), "1000:x");
  EXPECT_TRUE(findDstyleXDataValue(data.get(), 388).isNull());
  OdResBufPtr bad = chainOf({str(1001, OD_T("ACAD_DSTYLE_DIMJAG")), real(1040, 1.0), real(1040, 2.0)});
  EXPECT_THROW(findDstyleXDataValue(bad.get(), 388), OdError_InvalidResBuf);
}

}  // namespace

}  // namespace database_dim_style_round_trip_test
