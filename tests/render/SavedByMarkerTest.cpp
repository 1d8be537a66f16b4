// Lights, suns and visual styles saved to files that do not know them carry the saved-by marker
// in their extended data. Saves mark the object in memory, so a run of saves to different
// versions must leave exactly the marker of the last one: one for R2000 to R2010, none for newer
// files, and what else the extended data holds kept.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "database/object/OdDbObjectImpl.h"
#include "database/xdata/OdResBuf.h"
#include "render/OdDbLight.h"
#include "render/OdDbSun.h"
#include "render/OdDbVisualStyle.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace render_saved_by_marker_test {

class SavedByMarkerTest : public NewDatabaseFixture {};

TEST_F(SavedByMarkerTest, RepeatedSavesLeaveOneMarker) {
  const struct {
    const char* name;
    std::function<OdDbObjectPtr(OdDbDatabase*)> make;
  } kinds[] = {
      {"light", [](OdDbDatabase* db) { return OdDbObjectPtr(rendertest::resident<OdDbLight>(db).get()); }},
      {"sun", [](OdDbDatabase* db) { return OdDbObjectPtr(rendertest::resident<OdDbSun>(db).get()); }},
      {"visual style", [](OdDbDatabase* db) { return OdDbObjectPtr(rendertest::resident<OdDbVisualStyle>(db).get()); }},
  };
  struct Save {
    int version;
    int markers;
  };
  const Save saves[] = {{23, 1}, {23, 1}, {25, 1}, {27, 0}, {24, 1}, {31, 0}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    OdDbObjectPtr object = kind.make(m_db.get());
    m_db->addRegAppIfMissing(OdString(OD_T("ACAD")));
    OdResBufPtr own = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    own->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
    object->replaceXData(own.get());
    for (const Save& save : saves) {
      SCOPED_TRACE(save.version);
      OdDbObjectImpl::getImpl(object.get())->downgradeForSave(object.get(), 0, save.version);
      std::vector<OdString> texts;
      int markers = 0;
      for (OdResBufPtr item = object->xDataFor(OdString(OD_T("ACAD"))); !item.isNull(); item = item->next()) {
        if (item->typeCode() != 1000) continue;
        texts.push_back(item->stringValue());
        markers += item->stringValue() == OdString(OD_T("AcDbSavedByObjectVersion"));
      }
      EXPECT_EQ(markers, save.markers);
      ASSERT_FALSE(texts.empty());
      EXPECT_EQ(texts.front(), OdString(OD_T("kept")));
    }
    // A load after the last save finds nothing to take.
    OdDbObjectImpl::getImpl(object.get())->upgradeAfterLoad(object.get(), 0, 24);
    OdResBufPtr chain = object->xDataFor(OdString(OD_T("ACAD")));
    ASSERT_FALSE(chain.isNull());
    ASSERT_FALSE(chain->next().isNull());
    EXPECT_EQ(chain->next()->stringValue(), OdString(OD_T("kept")));
    EXPECT_TRUE(chain->next()->next().isNull());
  }
}

}  // namespace render_saved_by_marker_test
