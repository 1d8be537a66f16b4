// What a viewport hands its traits of the drawing's rendering objects: the render environment when
// the drawing has one, and as render settings its shade plot when that is a render settings object,
// else the drawing's active render settings when there are any. A model view's record hands its
// shading as a viewport does: its background and visual style when they are live objects of their
// kind, and the tone operator its xrecord holds.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "gi/interfaces/OdGiViewportTraits.h"
#include "layouts/OdDbViewport.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiToneOperatorParameters.h"
#include "render/OdDbBackground.h"
#include "render/OdDbRenderSettings.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace layouts_viewport_render_traits_test {

namespace {

class RecordingTraits : public OdGiViewportTraits {
 public:
  OdDbIdStub* environment = nullptr;
  OdDbIdStub* settings = nullptr;
  OdDbIdStub* background = nullptr;
  OdDbIdStub* visualStyle = nullptr;
  OdStaticRxObject<OdGiToneOperatorParameters> tone;
  void assignRenderEnvironment(OdDbIdStub* id) override { environment = id; }
  void assignRenderSettings(OdDbIdStub* id) override { settings = id; }
  void assignBackground(OdDbIdStub* id) override { background = id; }
  void assignVisualStyle(OdDbIdStub* id) override { visualStyle = id; }
  void assignToneOperatorParameters(const OdGiToneOperatorParameters& parameters) override {
    tone.copyFrom(parameters);
  }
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

TEST_F(ViewportRenderTraitsTest, TheModelViewsRecordHandsItsShading) {
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfViewportTable().fetchObject());
  const OdDbObjectId activeId = table->lookupId(OdString(OD_T("*Active")));
  ASSERT_FALSE(activeId.isNull());
  OdDbSolidBackgroundPtr solid = OdDbSolidBackground::newInstance();
  const OdDbObjectId backgroundId = m_db->addObjectToDatabase(solid.get());
  solid = nullptr;
  const auto traitsOfRecord = [&](OdStaticRxObject<RecordingTraits>& traits) {
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecordPtr::cast(activeId.fetchObjectOrThrow(OdDb::kForRead));
    EXPECT_EQ(record->setDrawTraits(&traits) & 0x10u, 0u);
  };
  // A background link to a record of another kind hands nothing.
  const struct {
    OdDbObjectId link;
    OdDbObjectId handed;
  } links[] = {
      {backgroundId, backgroundId}, {m_db->idOfModelSpace(), OdDbObjectId()}, {OdDbObjectId(), OdDbObjectId()}};
  for (const auto& l : links) {
    OdDbViewportTableRecordPtr(activeId.fetchObjectOrThrow(OdDb::kForWrite))->setBackgroundId(l.link);
    OdStaticRxObject<RecordingTraits> traits;
    traitsOfRecord(traits);
    EXPECT_EQ(traits.background, l.handed.stub());
  }

  // The tone operator: the defaults, then the values of the record's xrecord; a colour of group
  // 420 takes the item after it along.
  OdStaticRxObject<RecordingTraits> plain;
  traitsOfRecord(plain);
  EXPECT_DOUBLE_EQ(plain.tone.firstReal(), 65.0);
  EXPECT_TRUE(plain.tone.firstFlag());
  {
    OdDbViewportTableRecordPtr record = OdDbViewportTableRecordPtr::cast(activeId.fetchObjectOrThrow(OdDb::kForWrite));
    OdDbXrecordPtr xrecord = record->openXrecordByName(OdString(OD_T("ADSK_XREC_TONE_OPERATOR_INFO")), 1);
    ASSERT_FALSE(xrecord.isNull());
    OdResBufPtr items = OdResBuf::newWithDouble(41, 120.0);
    items->linkNext(OdResBuf::newWithInt16(70, 0))
        ->linkNext(OdResBuf::newWithInt16(74, 1))
        ->linkNext(OdResBuf::newWithInt32(420, 0x102030))
        ->linkNext(OdResBuf::newWithDouble(43, 7.0))
        ->linkNext(OdResBuf::newWithDouble(42, 30.0));
    xrecord->replaceItems(items.get(), m_db.get());
  }
  OdStaticRxObject<RecordingTraits> toned;
  traitsOfRecord(toned);
  EXPECT_DOUBLE_EQ(toned.tone.firstReal(), 120.0);
  EXPECT_FALSE(toned.tone.firstFlag());
  EXPECT_EQ(toned.tone.secondInteger(), 1);
  EXPECT_EQ(toned.tone.color().rawValue(), 0xC2102030u);
  EXPECT_DOUBLE_EQ(toned.tone.thirdReal(), 1.0);  // skipped after the colour
  EXPECT_DOUBLE_EQ(toned.tone.secondReal(), 30.0);
}

}  // namespace layouts_viewport_render_traits_test
