// What the database side tells the graphics cache about a drawing's live section.

#include <gtest/gtest.h>

#include "gs/OdGsSectionGeometry.h"
#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "sections/OdDbSection.h"
#include "sections/OdGiSectionGeometryMap.h"

namespace bridge_live_section_test {

class LiveSection : public NewDatabaseFixture {
 protected:
  OdGiIndirectEntityAccessor& accessor() { return OdGsIndirectEntityAccessorForDbDatabase::instance(); }
  OdDbObjectId addSection(bool live, OdGePoint3dArray vertices, const OdGeVector3d& vertical,
                          bool inPaperSpace = false) {
    const OdDbObjectId spaceId = inPaperSpace ? m_db->idOfPaperSpace() : m_db->idOfModelSpace();
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(spaceId.fetchObject(OdDb::kForWrite).get());
    OdDbSectionPtr section = OdDbSection::newInstance();
    section->setVerticalDirection(vertical);
    section->setVertices(vertices, static_cast<OdInt32>(vertices.size()));
    section->enableLiveSection(live);
    return space->addEntity(section.get());
  }
  static OdGePoint3dArray line() {
    OdGePoint3dArray points;
    points.append(OdGePoint3d(0, 0, 0));
    points.append(OdGePoint3d(10, 0, 0));
    return points;
  }
};

TEST_F(LiveSection, TheLiveSectionOfTheDrawingIsFoundAndClassifiesBoxes) {
  OdDbIdStub* settings = reinterpret_cast<OdDbIdStub*>(1);
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  EXPECT_EQ(settings, nullptr);
  addSection(false, line(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  const OdDbObjectId live = addSection(true, line(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), live.stub());
  EXPECT_NE(settings, nullptr);

  OdDbObjectPtr section = live.fetchObject();
  EXPECT_TRUE(accessor().isLiveSection(section.get()));
  EXPECT_FALSE(accessor().isLiveSection(m_db->idOfLayerTable().fetchObject().get()));
  EXPECT_EQ(
      accessor().classifyAgainstSection(section.get(), OdGeExtents3d(OdGePoint3d(0, -5, 0), OdGePoint3d(1, -1, 1))), 1);
  EXPECT_EQ(
      accessor().classifyAgainstSection(section.get(), OdGeExtents3d(OdGePoint3d(0, -5, 0), OdGePoint3d(1, 5, 1))), 0);

  // The modeler of this system cuts nothing: no geometry, and a map that answers null.
  OdDbLinePtr entity = OdDbLine::createObject();
  OdGsSectionGeometry result;
  EXPECT_FALSE(accessor().makeSectionGeometry(section.get(), entity.get(), OdGeMatrix3d(), result, nullptr));
  OdRxObjectPtr map = accessor().newSectionGeometryMap();
  EXPECT_FALSE(OdGiSectionGeometryMapPtr::cast(map.get()).isNull());
}

TEST_F(LiveSection, ALiveSectionWithoutAPlaneIsNotUsed) {
  OdDbIdStub* settings = nullptr;
  addSection(true, line(), OdGeVector3d());  // no vertical direction
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
}

TEST_F(LiveSection, ALiveSectionCutsOnlyTheBlockThatHoldsIt) {
  const OdDbObjectId live = addSection(true, line(), OdGeVector3d(0, 0, 1), true);
  OdDbIdStub* settings = nullptr;
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  EXPECT_EQ(settings, nullptr);
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfPaperSpace().stub(), &settings), live.stub());
  EXPECT_NE(settings, nullptr);
}

}  // namespace bridge_live_section_test
