// The silhouette cache: keys read from a file become viewport ids once, saving renumbers the keys
// to the viewports as they are and drops silhouettes of viewports gone, and an entry matches only
// the view it was made for.
#include <gtest/gtest.h>

#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "layouts/OdDbViewport.h"
#include "solid/OdSolidWires.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_silhouette_cache_test {

namespace {

class SilhouetteCacheTest : public NewDatabaseFixture {
 protected:
  // Distinct ids standing in for viewports.
  OdArray<OdDbObjectId> ids() const {
    OdArray<OdDbObjectId> out;
    out.push_back(m_db->idOfLayerTable());
    out.push_back(m_db->idOfLinetypeTable());
    out.push_back(m_db->idOfTextStyleTable());
    return out;
  }
};

wrSilhouette keyed(OdInt32 key) {
  wrSilhouette s;
  s.viewportKey = key;
  return s;
}

std::vector<OdInt32> keysOf(const wrSilhouetteCache& cache) {
  std::vector<OdInt32> out;
  for (const wrSilhouette& s : cache) out.push_back(s.viewportKey);
  return out;
}

}  // namespace

TEST_F(SilhouetteCacheTest, KeysBecomeIdsOnce) {
  const OdArray<OdDbObjectId> viewports = ids();
  wrSilhouetteCache cache;
  cache.push_back(keyed(0));
  cache.push_back(keyed(2));
  cache.push_back(keyed(2));
  cache.resolveViewportIds(viewports);
  EXPECT_EQ(cache[0].viewportId, viewports[0]);
  EXPECT_EQ(cache[1].viewportId, viewports[2]);
  // Two entries of one key: only the first is bound.
  EXPECT_TRUE(cache[2].viewportId.isNull());
  EXPECT_FALSE(cache.idsPending);
  // A second resolve changes nothing, whatever the viewports.
  OdArray<OdDbObjectId> other;
  other.push_back(viewports[1]);
  cache.resolveViewportIds(other);
  EXPECT_EQ(cache[0].viewportId, viewports[0]);
  EXPECT_EQ(cache.findByViewportId(viewports[2]), &cache[1]);
  EXPECT_EQ(cache.findByViewportId(OdDbObjectId()), nullptr);
}

TEST_F(SilhouetteCacheTest, SavingRenumbersToTheViewportsLeft) {
  const OdArray<OdDbObjectId> viewports = ids();
  wrSilhouetteCache cache;
  cache.push_back(keyed(0));
  cache.push_back(keyed(1));
  cache.push_back(keyed(2));
  // Keys as read are kept, even when viewports went away.
  OdArray<OdDbObjectId> one;
  one.push_back(viewports[2]);
  cache.rekeyToViewports(one);
  EXPECT_EQ(keysOf(cache), (std::vector<OdInt32>{0, 1, 2}));
  // After a silhouette is computed, the entries follow their viewports: the viewport of key 1 is
  // gone, the one of key 2 is now the first.
  cache.resolveViewportIds(viewports);
  cache.noteSilhouetteComputed();
  OdArray<OdDbObjectId> left;
  left.push_back(viewports[2]);
  left.push_back(viewports[0]);
  cache.rekeyToViewports(left);
  ASSERT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache[0].viewportId, viewports[0]);
  EXPECT_EQ(keysOf(cache), (std::vector<OdInt32>{1, 0}));
  cache[1].saved = false;
  EXPECT_EQ(cache.savedCount(), 1u);
  cache.reset();
  EXPECT_TRUE(cache.isEmpty());
  EXPECT_TRUE(cache.keysAsLoaded);
  EXPECT_TRUE(cache.idsPending);
}

TEST_F(SilhouetteCacheTest, AnEntryMatchesOnlyItsView) {
  wrSilhouette s;
  s.eyePoint = OdGePoint3d(0, 0, 10);
  s.target = OdGePoint3d(0, 0, 0);
  s.upVector = OdGeVector3d(0, 3, 0);
  struct Case {
    const char* name;
    OdGeVector3d direction, up;
    bool perspective;
    bool matches;
  };
  const Case cases[] = {
      {"same view", {0, 0, 1}, {0, 1, 0}, false, true},   {"within 1e-7", {0, 0, 1 + 5e-8}, {0, 1, 0}, false, true},
      {"turned", {0, 1, 0}, {0, 0, 1}, false, false},     {"other up", {0, 0, 1}, {1, 0, 0}, false, false},
      {"perspective", {0, 0, 1}, {0, 1, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(s.matchesView(c.direction, c.up, c.perspective), c.matches);
  }
  wrSilhouette flat;
  EXPECT_FALSE(flat.matchesView(OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), false));
}

// In model space the viewport table numbers the viewports.
TEST_F(SilhouetteCacheTest, ModelSpaceNumbersTheViewportTable) {
  OdArray<OdDbObjectId> viewports;
  activeViewportsOf(m_db.get(), viewports);
  ASSERT_FALSE(viewports.isEmpty());
  wrSilhouetteCache cache;
  cache.push_back(keyed(0));
  cache.resolveViewportIds(m_db.get());
  EXPECT_EQ(cache[0].viewportId, viewports[0]);
}

// In paper space the layout's viewports that are on and visible number the keys, in the layout's
// order: a viewport switched off takes no number.
TEST_F(SilhouetteCacheTest, PaperSpaceNumbersTheLayoutsViewportsThatAreOn) {
  m_db->setTILEMODE(0);
  OdArray<OdDbObjectId> viewports;
  activeViewportsOf(m_db.get(), viewports);
  // The sheet's own viewport comes first.
  std::vector<OdDbObjectId> expected(viewports.begin(), viewports.end());
  ASSERT_EQ(expected.size(), 1u);
  OdDbBlockTableRecordPtr paper =
      OdDbBlockTableRecord::tryCast(m_db->idOfPaperSpace().fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(paper.isNull());
  OdDbObjectId added[4];
  for (OdDbObjectId& id : added) {
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    id = paper->addEntity(viewport.get());
  }
  paper = nullptr;
  OdDbViewportPtr(added[2].fetchObject(OdDb::kForWrite).get())->switchOff();
  activeViewportsOf(m_db.get(), viewports);
  expected.insert(expected.end(), {added[0], added[1], added[3]});
  EXPECT_EQ(std::vector<OdDbObjectId>(viewports.begin(), viewports.end()), expected);
  wrSilhouetteCache cache;
  cache.push_back(keyed(3));
  cache.push_back(keyed(2));
  cache.resolveViewportIds(m_db.get());
  EXPECT_EQ(cache[0].viewportId, added[3]);
  EXPECT_EQ(cache[1].viewportId, added[1]);
}

}  // namespace entities_solid_silhouette_cache_test
