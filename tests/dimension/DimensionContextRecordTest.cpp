// A dimension's per-scale record through its own groups and bits: the DXF order, the block written
// by name only while it stands, the fit values a bit holds in DWG, the flags the setters keep, the
// dimensions a kind takes its points from, and the points a transformation moves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbSymbolTable.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbRadialDimension.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"

namespace entities_dimension_context_record_test {

namespace {

// The group codes of ASCII DXF text joined by spaces.
std::string codesOf(const std::string& text) {
  std::istringstream in(text);
  std::string code, value, out;
  while (std::getline(in, code) && std::getline(in, value))
    out += (out.empty() ? "" : " ") + std::to_string(std::stoi(code));
  return out;
}

class DimensionContextRecord : public NewDatabaseFixture {
 protected:
  OdDbObjectId addBlock(const char* name) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return OdDbSymbolTablePtr::cast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get())->addRecord(block.get());
  }
  std::string dxfOf(const OdDbDimensionObjectContextData* record) {
    dxftest::Ascii out(OdDb::kDwgVersionR2010, m_db.get());
    out.writeToMemory();
    record->writeDxfRecordFields(out.filer.get());
    return out.written();
  }
  OdDbDimensionObjectContextDataPtr fromDxf(std::string text) {
    text += "  0\nEOF\n";
    dxftest::Ascii in(OdDb::kDwgVersionR2010, m_db.get());
    in.readFrom(text);
    OdDbDimensionObjectContextDataPtr record = OdDbAlignedDimensionObjectContextData::createObject();
    record->readDxfRecordFields(in.filer.get());
    return record;
  }
};

TEST_F(DimensionContextRecord, DxfGroupsNameTheBlockWhileItStands) {
  const OdDbObjectId blockId = addBlock("SCALED");
  OdDbDimensionObjectContextDataPtr record = OdDbAlignedDimensionObjectContextData::createObject();
  record->assignBlockId(blockId);
  record->assignDimatfit(3);
  record->assignDimtmove(2);
  record->assignTextPosition(OdGeFlatPoint(4, 5));
  record->assignFirstKindPoint(OdGePoint3d(1, 2, 3));
  std::string text = dxfOf(record.get());
  EXPECT_EQ(codesOf(text), "100 2 293 10 20 294 140 298 291 70 292 71 280 295 296 297 100 11 21 31");
  OdDbDimensionObjectContextDataPtr back = fromDxf(text);
  EXPECT_EQ(back->blockId(), blockId);
  EXPECT_EQ(back->dimatfitOf(), 3);
  EXPECT_EQ(back->dimtmoveOf(), 2);
  EXPECT_TRUE(back->textPositionOf().isEqualTo(OdGeFlatPoint(4, 5)));
  EXPECT_TRUE(back->firstKindPointOf().isEqualTo(OdGePoint3d(1, 2, 3)));

  // A name the drawing has no block of leaves the id null; the rest is read.
  const std::size_t at = text.find("SCALED");
  ASSERT_NE(at, std::string::npos);
  OdDbDimensionObjectContextDataPtr stray = fromDxf(text.replace(at, 6, "NOSUCH"));
  EXPECT_TRUE(stray->blockId().isNull());
  EXPECT_EQ(stray->dimatfitOf(), 3);

  // Without the record's marker nothing is read.
  OdDbDimensionObjectContextDataPtr unmarked = fromDxf(dxftest::items({{70, "3"}, {71, "1"}}));
  EXPECT_EQ(unmarked->dimatfitOf(), 0);

  // An erased block is not named.
  OdDbObjectPtr block = blockId.fetchObject(OdDb::kForWrite);
  ASSERT_EQ(block->setErasedState(true), eOk);
  block = nullptr;
  EXPECT_EQ(codesOf(dxfOf(record.get())).rfind("100 293 ", 0), 0u);
}

TEST_F(DimensionContextRecord, DwgHoldsEachFitValueInOneBit) {
  OdDbDimensionObjectContextDataPtr record = OdDbDiametricDimensionObjectContextData::createObject();
  record->assignDimatfit(3);
  record->assignDimtmove(2);
  record->assignSecondKindPoint(OdGePoint3d(7, 8, 9));
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  dwg->setDatabase(m_db.get());
  record->writeDwgRecordFields(dwg.get());
  dwg->rewind();
  OdDbDimensionObjectContextDataPtr back = OdDbDiametricDimensionObjectContextData::createObject();
  back->readDwgRecordFields(dwg.get());
  EXPECT_TRUE(dwg->atEnd());
  EXPECT_EQ(back->dimatfitOf(), 1);
  EXPECT_EQ(back->dimtmoveOf(), 1);
  EXPECT_TRUE(back->secondKindPointOf().isEqualTo(OdGePoint3d(7, 8, 9)));
}

TEST_F(DimensionContextRecord, SettersKeepTheirFlagsAndKindsTheirDimensions) {
  OdDbDimensionObjectContextDataPtr record = OdDbAlignedDimensionObjectContextData::createObject();
  record->assignDimtofl(true);
  EXPECT_TRUE(record->testOverrideFlag(kDimContextDimtofl));
  record->assignDimatfit(2);
  EXPECT_FALSE(record->testOverrideFlag(kDimContextDimatfit));
  EXPECT_TRUE(record->testOverrideFlag(kDimContextDimtofl));
  record->assignDimtofl(false);
  EXPECT_FALSE(record->testOverrideFlag(kDimContextDimtofl));

  // A radial dimension is none of the aligned record's sources.
  OdDbRadialDimensionPtr radial = OdDbRadialDimension::createObject();
  radial->assignChordPoint(OdGePoint3d(5, 5, 0));
  radial->assignCenterPoint(OdGePoint3d(1, 1, 0));
  record->assignFirstKindPoint(OdGePoint3d(9, 9, 9));
  record->copyContentsFrom(radial.get());
  EXPECT_TRUE(record->firstKindPointOf().isEqualTo(OdGePoint3d(9, 9, 9)));
  EXPECT_EQ(record->dimatfitOf(), 2);

  // A transformation moves the text position and every point of the kind.
  OdDbDimensionObjectContextDataPtr diametric = OdDbDiametricDimensionObjectContextData::createObject();
  diametric->assignTextPosition(OdGeFlatPoint(1, 0));
  diametric->assignFirstKindPoint(OdGePoint3d(2, 0, 0));
  diametric->assignSecondKindPoint(OdGePoint3d(3, 0, 0));
  diametric->transformPoints(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 20, 0)));
  EXPECT_TRUE(diametric->textPositionOf().isEqualTo(OdGeFlatPoint(11, 20)));
  EXPECT_TRUE(diametric->firstKindPointOf().isEqualTo(OdGePoint3d(12, 20, 0)));
  EXPECT_TRUE(diametric->secondKindPointOf().isEqualTo(OdGePoint3d(13, 20, 0)));
}

}  // namespace

}  // namespace entities_dimension_context_record_test
