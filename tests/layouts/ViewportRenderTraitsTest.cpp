// What a viewport hands its traits of the drawing's rendering objects: the render environment when
// the drawing has one, and as render settings its shade plot when that is a render settings object,
// else the drawing's active render settings when there are any.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "gi/interfaces/OdGiViewportTraits.h"
#include "layouts/OdDbViewport.h"
#include "render/OdDbRenderSettings.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace layouts_viewport_render_traits_test {

namespace {

class RecordingTraits : public OdGiViewportTraits {
 public:
  OdDbIdStub* environment = nullptr;
  OdDbIdStub* settings = nullptr;
  void assignRenderEnvironment(OdDbIdStub* id) override { environment = id; }
  void assignRenderSettings(OdDbIdStub* id) override { settings = id; }
};

}  // namespace

class ViewportRenderTraitsTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(OdDbRenderEnvironment::desc(), nullptr) << "the rendering library is registered";
    OdDbViewportPtr viewport = OdDbViewport::createObject();
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForWrite));
    m_viewportId = paper->addEntity(viewport.get());
  }
  // The stubs the viewport's traits receive.
  std::pair<OdDbIdStub*, OdDbIdStub*> traitsOfViewport() {
    OdStaticRxObject<RecordingTraits> traits;
    OdDbViewportPtr viewport = OdDbViewportPtr::cast(m_viewportId.fetchObjectOrThrow(OdDb::kForRead));
    viewport->setDrawTraitsImpl(&traits);
    return {traits.environment, traits.settings};
  }
  OdDbObjectId m_viewportId;
};

TEST_F(ViewportRenderTraitsTest, RenderingObjectsArePassedWhenTheDrawingHasThem) {
  const auto none = traitsOfViewport();
  EXPECT_EQ(none.first, nullptr);
  EXPECT_EQ(none.second, nullptr);

  const OdDbObjectId environment = OdDbRenderEnvironment::idForDatabase(m_db.get(), true);
  const OdDbObjectId active = OdDbMentalRayRenderSettings::activeIdForDatabase(m_db.get(), true);
  ASSERT_FALSE(environment.isNull());
  ASSERT_FALSE(active.isNull());
  const auto both = traitsOfViewport();
  EXPECT_EQ(both.first, environment.stub());
  EXPECT_EQ(both.second, active.stub());

  // A shade plot that is a render settings object comes first; one of another kind does not.
  OdDbRenderSettingsPtr own = OdDbRenderSettings::newInstance();
  const OdDbObjectId ownId = m_db->addObjectToDatabase(own.get());
  own = nullptr;
  OdDbXrecordPtr other = OdDbXrecord::createObject();
  const OdDbObjectId otherId = m_db->addObjectToDatabase(other.get());
  other = nullptr;
  struct Case {
    OdDbObjectId shadePlot;
    OdDbObjectId expected;
  } cases[] = {{ownId, ownId}, {otherId, active}};
  for (const Case& c : cases) {
    OdDbViewportPtr(m_viewportId.fetchObjectOrThrow(OdDb::kForWrite))->setShadePlotModeAndId(3, c.shadePlot);
    EXPECT_EQ(traitsOfViewport().second, c.expected.stub());
  }

  // Erased objects are no longer available.
  environment.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  EXPECT_EQ(traitsOfViewport().first, nullptr);
}

}  // namespace layouts_viewport_render_traits_test
