// The dimension style record: its variables through DWG and DXF filers of each layout, the DXF
// groups whose meaning depends on their neighbours, the arrow of each end, and the current style's
// refusal to be erased.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_dim_style_record_test {

namespace {

using Impl = OdDbDimStyleTableRecordImpl;

class DimStyleRecordTest : public NewDatabaseFixture {
 protected:
  // A new style in the drawing's table, open for write.
  OdDbDimStyleTableRecordPtr addStyle(const OdChar* name) {
    OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
    style->setRecordName(OdString(name));
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    table->addRecord(style.get());
    return style;
  }
  static Impl* impl(OdDbDimStyleTableRecord* style) { return Impl::getImpl(style); }
};

// Values away from every default, so that a field read into another's place shows.
void setDistinctValues(Impl* d, const OdDbObjectId& textStyle) {
  d->m_DIMSCALE = 2.5;
  d->m_DIMASZ = 0.3;
  d->m_DIMEXO = 0.11;
  d->m_DIMGAP = 0.07;
  d->m_DIMTXT = 0.4;
  d->m_DIMALTF = 12.0;
  d->m_DIMTOL = 1;
  d->m_DIMALT = 1;
  d->m_DIMTOFL = 1;
  d->m_DIMTIH = 0;
  d->m_DIMSAH = 1;
  d->m_DIMZIN = 8;
  d->m_DIMTZIN = 4;
  d->m_DIMTOLJ = 2;
  d->m_DIMTAD = 3;
  d->m_DIMDEC = 6;
  d->m_DIMALTD = 5;
  d->m_DIMAUNIT = 1;
  // A pair that the legacy DIMFIT of R14 files carries too.
  d->m_DIMATFIT = 2;
  d->m_DIMTMOVE = 0;
  d->m_DIMLUNIT = 4;
  d->m_DIMFRAC = 0;
  d->m_DIMPOST = OdString(OD_T("<> mm"));
  d->m_DIMCLRD.setColorIndexValue(3);
  d->m_DIMCLRT.setColorIndexValue(5);
  d->m_DIMLWD = 35;
  d->m_DIMDSEP = OD_T(',');
  d->m_DIMJOGANG = 0.5;
  d->m_DIMTFILL = 2;
  d->m_DIMARCSYM = 1;
  d->m_DIMTXTDIRECTION = 1;
  d->m_DIMMZF = 10.0;
  d->m_DIMTXSTY = textStyle;
}

TEST_F(DimStyleRecordTest, VariablesSurviveEachDwgLayout) {
  const OdDbObjectId textStyle = m_db->getTEXTSTYLE();
  OdDbDimStyleTableRecordPtr source = addStyle(OD_T("Source"));
  setDistinctValues(impl(source.get()), textStyle);
  const struct {
    OdDb::DwgVersion version;
    bool newer;  // DIMJOGANG, DIMTFILL, DIMARCSYM (R2007 on)
    bool newest;  // DIMTXTDIRECTION, DIMMZF (R2010 on)
  } cases[] = {
      {OdDb::kDwgVersionR14, false, false},   {OdDb::kDwgVersionR2000, false, false},
      {OdDb::kDwgVersionR2004, false, false}, {OdDb::kDwgVersionR2007, true, false},
      {OdDb::kDwgVersionR2013, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler, c.version);
    source->writeDwgFields(filer);
    filer->rewind();
    OdDbDimStyleTableRecordPtr target = OdDbDimStyleTableRecord::newInstance();
    ASSERT_EQ(target->readDwgFields(filer), eOk);
    EXPECT_TRUE(filer->atEnd());
    const Impl* d = impl(target.get());
    EXPECT_EQ(d->m_DIMSCALE, 2.5);
    EXPECT_EQ(d->m_DIMASZ, 0.3);
    EXPECT_EQ(d->m_DIMGAP, 0.07);
    EXPECT_EQ(d->m_DIMALTF, 12.0);
    EXPECT_EQ(d->m_DIMTOL, 1);
    EXPECT_EQ(d->m_DIMALT, 1);
    EXPECT_EQ(d->m_DIMTOFL, 1);
    EXPECT_EQ(d->m_DIMTIH, 0);
    EXPECT_EQ(d->m_DIMSAH, 1);
    EXPECT_EQ(d->m_DIMZIN, 8);
    EXPECT_EQ(d->m_DIMTZIN, 4);
    EXPECT_EQ(d->m_DIMTOLJ, 2);
    EXPECT_EQ(d->m_DIMTAD, 3);
    EXPECT_EQ(d->m_DIMDEC, 6);
    EXPECT_EQ(d->m_DIMALTD, 5);
    EXPECT_EQ(d->m_DIMATFIT, 2);
    EXPECT_EQ(d->m_DIMTMOVE, 0);
    EXPECT_EQ(d->m_DIMLUNIT, 4);
    EXPECT_EQ(d->m_DIMPOST, OdString(OD_T("<> mm")));
    EXPECT_EQ(d->m_DIMCLRD.colorIndexValue(), 3);
    EXPECT_EQ(d->m_DIMCLRT.colorIndexValue(), 5);
    EXPECT_TRUE(d->m_DIMTXSTY == textStyle);
    EXPECT_EQ(d->m_DIMJOGANG, c.newer ? 0.5 : OdDbHv::kQuarterPi);
    EXPECT_EQ(d->m_DIMTFILL, c.newer ? 2 : 0);
    EXPECT_EQ(d->m_DIMARCSYM, c.newer ? 1 : 0);
    EXPECT_EQ(d->m_DIMTXTDIRECTION, c.newest ? 1 : 0);
    EXPECT_EQ(d->m_DIMMZF, c.newest ? 10.0 : 100.0);
    if (c.version > OdDb::kDwgVersionR14) {
      EXPECT_EQ(d->m_DIMLWD, 35);
      EXPECT_EQ(d->m_DIMDSEP, OD_T(','));
    }
    EXPECT_GT(d->m_modificationCount, 0u);
    EXPECT_TRUE(dimStyleModifiedFlagOf(target.get()));
  }
}

TEST_F(DimStyleRecordTest, VariablesSurviveEachDxfLayout) {
  const OdDbObjectId textStyle = m_db->getTEXTSTYLE();
  OdDbDimStyleTableRecordPtr source = addStyle(OD_T("Source"));
  setDistinctValues(impl(source.get()), textStyle);
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR14, OdDb::kDwgVersionR2000, OdDb::kDwgVersionR2007}) {
    SCOPED_TRACE(int(version));
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
    source->writeDxfFields(filer);
    filer->rewind();
    OdDbDimStyleTableRecordPtr target = OdDbDimStyleTableRecord::newInstance();
    ASSERT_EQ(target->readDxfFields(filer), eOk);
    const Impl* d = impl(target.get());
    EXPECT_EQ(target->recordName(), OdString(OD_T("Source")));
    EXPECT_EQ(d->m_DIMSCALE, 2.5);
    EXPECT_EQ(d->m_DIMGAP, 0.07);
    EXPECT_EQ(d->m_DIMTOL, 1);
    EXPECT_EQ(d->m_DIMTIH, 0);
    EXPECT_EQ(d->m_DIMZIN, 8);
    EXPECT_EQ(d->m_DIMTZIN, 4);
    EXPECT_EQ(d->m_DIMTOLJ, 2);
    EXPECT_EQ(d->m_DIMDEC, 6);
    EXPECT_EQ(d->m_DIMLUNIT, 4);
    EXPECT_EQ(d->m_DIMPOST, OdString(OD_T("<> mm")));
    EXPECT_EQ(d->m_DIMCLRD.colorIndexValue(), 3);
    EXPECT_TRUE(d->m_DIMTXSTY == textStyle);
    EXPECT_EQ(d->m_DIMTFILL, version > OdDb::kDwgVersionR2004 ? 2 : 0);
  }
}

TEST_F(DimStyleRecordTest, DxfGroupsThatDependOnTheirNeighbours) {
  const struct {
    const char* what;
    void (*groups)(OdDbRecordingDxfFiler*);
    void (*check)(const Impl*);
  } cases[] = {
      {"69 then 70 is the fill colour",
       [](OdDbRecordingDxfFiler* f) {
         f->writeInt16(69, 1);
         f->writeInt16(70, 5);
       },
       [](const Impl* d) {
         EXPECT_EQ(d->m_DIMTFILL, 1);
         EXPECT_EQ(d->m_DIMTFILLCLR.colorIndexValue(), 5);
         EXPECT_EQ(d->flagsValue() & 0x05, 0);
       }},
      {"70 alone is the record flags", [](OdDbRecordingDxfFiler* f) { f->writeInt16(70, 1); },
       [](const Impl* d) {
         EXPECT_EQ(d->flagsValue() & 0x01, 0x01);
         EXPECT_EQ(d->m_DIMTFILL, 0);
         EXPECT_TRUE(d->m_DIMTFILLCLR.isByBlockColor());
       }},
      {"legacy DIMFIT 5", [](OdDbRecordingDxfFiler* f) { f->writeUInt8(287, 5); },
       [](const Impl* d) {
         EXPECT_EQ(d->m_DIMATFIT, 3);
         EXPECT_EQ(d->m_DIMTMOVE, 2);
       }},
      {"legacy DIMUNIT first, then the later groups win",
       [](OdDbRecordingDxfFiler* f) {
         f->writeInt16(270, 6);
         f->writeInt16(276, 1);
         f->writeInt16(277, 3);
       },
       [](const Impl* d) {
         EXPECT_EQ(d->m_DIMFRAC, 1);
         EXPECT_EQ(d->m_DIMLUNIT, 3);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
    filer->writeString(100, OdString(OD_T("AcDbSymbolTableRecord")));
    filer->writeString(100, OdString(OD_T("AcDbDimStyleTableRecord")));
    filer->writeString(2, OdString(OD_T("Read")));
    c.groups(filer.get());
    filer->rewind();
    OdDbDimStyleTableRecordPtr target = OdDbDimStyleTableRecord::newInstance();
    ASSERT_EQ(target->readDxfFields(filer), eOk);
    c.check(impl(target.get()));
  }
}

TEST_F(DimStyleRecordTest, ArrowOfEachEndAndTheCurrentStyle) {
  OdDbDimStyleTableRecordPtr style = addStyle(OD_T("Arrows"));
  Impl* d = impl(style.get());
  const OdDbObjectId blk = m_db->idOfLayerTable();  // any ids tell the three apart
  const OdDbObjectId blk1 = m_db->idOfLinetypeTable();
  d->m_DIMBLK = blk;
  d->m_DIMBLK1 = blk1;
  EXPECT_TRUE(style->arrowBlockForEnd(0) == blk) << "DIMSAH clear";
  EXPECT_TRUE(style->arrowBlockForEnd(1) == blk);
  d->m_DIMSAH = 1;
  EXPECT_TRUE(style->arrowBlockForEnd(0) == blk1);
  EXPECT_TRUE(style->arrowBlockForEnd(1) == blk) << "DIMBLK2 null";
  EXPECT_TRUE(style->arrowBlockForEnd(2) == blk);

  EXPECT_EQ(style->eraseRequestHook(true), eOk) << "not the current style";
  m_db->impl()->m_header.DIMSTYLE = style->ownId();
  EXPECT_EQ(style->eraseRequestHook(true), eObjectCanTBeErased);
  EXPECT_NE(style->eraseRequestHook(false), eObjectCanTBeErased) << "un-erasing is not refused";
}

// One accessor pair of each kind: what the setter stores the getter gives back, booleans as 0 or
// 1, and every call counts as a change of the style; a refused value changes nothing.
TEST_F(DimStyleRecordTest, AccessorsOfEachKind) {
  OdDbDimStyleTableRecordPtr style = addStyle(OD_T("Accessors"));
  OdCmColor green;
  green.setColorIndexValue(3);
  const OdDbObjectId continuous = m_db->idOfContinuousLinetype();
  const OdDbObjectId space = m_db->idOfModelSpace();
  const struct {
    const char* kind;
    std::function<void(OdDbDimStyleTableRecord*)> assign;
    std::function<bool(const OdDbDimStyleTableRecord*)> holds;
  } cases[] = {
      {"Int16", [](OdDbDimStyleTableRecord* s) { s->assignDimadec(6); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimadec() == 6; }},
      {"Bool", [](OdDbDimStyleTableRecord* s) { s->assignDimse1(true); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimse1() && Impl::getImpl(s)->m_DIMSE1 == 1; }},
      {"Byte", [](OdDbDimStyleTableRecord* s) { s->assignDimzin(12); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimzin() == 12; }},
      {"Char", [](OdDbDimStyleTableRecord* s) { s->assignDimdsep(u','); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimdsep() == u','; }},
      {"Int32", [](OdDbDimStyleTableRecord* s) { s->assignDimlwe(50); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimlwe() == 50; }},
      {"Double", [](OdDbDimStyleTableRecord* s) { s->assignDimaltmzf(25.4); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimaltmzf() == 25.4; }},
      {"String", [](OdDbDimStyleTableRecord* s) { s->assignDimaltmzs(OdString(OD_T("cm"))); },
       [](const OdDbDimStyleTableRecord* s) { return s->fetchDimaltmzs() == OdString(OD_T("cm")); }},
      {"Color", [&](OdDbDimStyleTableRecord* s) { s->assignDimtfillclr(green); },
       [&](const OdDbDimStyleTableRecord* s) { return s->fetchDimtfillclr() == green; }},
      {"linetype Id", [&](OdDbDimStyleTableRecord* s) { s->assignDimltex1(continuous); },
       [&](const OdDbDimStyleTableRecord* s) { return s->fetchDimltex1() == continuous; }},
      {"block Id", [&](OdDbDimStyleTableRecord* s) { s->assignDimblk1(space); },
       [&](const OdDbDimStyleTableRecord* s) { return s->fetchDimblk1() == space; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const OdUInt32 before = impl(style.get())->m_modificationCount;
    impl(style.get())->m_styleModified = false;
    c.assign(style.get());
    EXPECT_TRUE(c.holds(style.get()));
    EXPECT_EQ(impl(style.get())->m_modificationCount, before + 1);
    EXPECT_TRUE(impl(style.get())->m_styleModified);
  }

  const OdUInt32 before = impl(style.get())->m_modificationCount;
  EXPECT_NE(dbtest::codeOf([&] { style->assignDimadec(9); }), eOk);
  EXPECT_NE(dbtest::codeOf([&] { style->assignDimltype(m_db->idOfLayerZero()); }), eOk) << "not a linetype";
  EXPECT_EQ(style->fetchDimadec(), 6);
  EXPECT_TRUE(style->fetchDimltype().isNull());
  EXPECT_EQ(impl(style.get())->m_modificationCount, before);
}

// The arrow blocks of round-trip data come by handle: a known handle gives its id, an unknown one
// the null id without a new stub; neither counts as a change.
TEST_F(DimStyleRecordTest, ArrowBlocksByHandle) {
  OdDbDimStyleTableRecordPtr style = addStyle(OD_T("Handles"));
  Impl* d = impl(style.get());
  const OdDbObjectId space = m_db->idOfModelSpace();
  const OdDbObjectId paper = m_db->idOfPaperSpace();
  const OdUInt64 known = OdUInt64(space.handleValue());
  const OdUInt64 other = OdUInt64(paper.handleValue());
  const OdUInt64 unknown = 0xFFFFF0;
  ASSERT_TRUE(m_db->idFromHandle(OdObjectHandle(unknown)).isNull());
  const struct {
    const char* name;
    void (Impl::*set)(OdUInt64);
    const OdDbObjectId Impl::*field;
  } cases[] = {
      {"DIMBLK", &Impl::setDimblkFromHandle, &Impl::m_DIMBLK},
      {"DIMBLK1", &Impl::setDimblk1FromHandle, &Impl::m_DIMBLK1},
      {"DIMBLK2", &Impl::setDimblk2FromHandle, &Impl::m_DIMBLK2},
      {"DIMLDRBLK", &Impl::setDimldrblkFromHandle, &Impl::m_DIMLDRBLK},
  };
  const OdUInt32 count = d->m_modificationCount;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (d->*c.set)(known);
    EXPECT_TRUE(d->*c.field == space);
    (d->*c.set)(other);
    EXPECT_TRUE(d->*c.field == paper);
    (d->*c.set)(unknown);
    EXPECT_TRUE((d->*c.field).isNull());
  }
  EXPECT_TRUE(m_db->idFromHandle(OdObjectHandle(unknown)).isNull()) << "no stub was made";
  EXPECT_EQ(d->m_modificationCount, count);
}

}  // namespace

}  // namespace database_dim_style_record_test
