// The linetype redirection stage: a drawing without DGN-style linetypes keeps to the standard
// linetyper; the first DGN-style linetype makes the other one, set up like the standard one, and
// the sources follow whichever is in use.
#include <gtest/gtest.h>

#include <map>

#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "gi/linetype/OdGiLinetypeRedir.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_linetype_redir_test {

namespace {

OdDbIdStub* fakeId(std::uintptr_t n) { return reinterpret_cast<OdDbIdStub*>(n * 16); }

// A linetype record: writes its dashes and answers the given flags.
class LinetypeRecord : public OdStaticRxObject<OdGiDrawable> {
 public:
  OdGiLinetypeDashArray dashes;
  OdUInt32 answer = 0;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiLinetypeTraits> linetype = OdSmartPtr<OdGiLinetypeTraits>::cast(traits);
    if (linetype) linetype->setDashes(dashes);
    return answer;
  }
};

class RecordsContext : public DummyContext {
 public:
  std::map<OdDbIdStub*, OdGiDrawable*> records;
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override {
    auto found = records.find(id);
    return found == records.end() ? OdSmartPtr<OdGiDrawable>() : OdSmartPtr<OdGiDrawable>(found->second);
  }
};

class LinetypeRedirTest : public gitest::GiModuleTest {
 protected:
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    dashed.dashes.append(OdGiLinetypeDash());
    dashed.dashes.append(OdGiLinetypeDash());
    dashed.dashes[0].length = 1.0;
    dashed.dashes[1].length = -1.0;
    dgnStyle.answer = kGiLtDgnStyle;
    drawing.records[fakeId(1)] = &dashed;
    drawing.records[fakeId(2)] = &dgnStyle;
    context.giContext = &drawing;
    stage = odGiCreateStage<OdGiLinetypeRedir>();
    stage->enableCache();
    stage->inputSide().attachSource(entry);
    stage->outputSide().routeTo(out);
    stage->bindConveyorContext(&context);
  }
  void TearDown() override {
    stage->inputSide().detachSource(entry);
    stage = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  // Where the sources must point: the linetyper in use while it works, else the destination.
  OdGiConveyorGeometry* expectedFeed() {
    OdGiConveyorGeometry* working = stage->activeLinetyper()->activeGeometry();
    return working ? working : &out;
  }

  OdStaticRxObject<RecordsContext> drawing;
  LinetypeRecord dashed, dgnStyle;
  pipetest::TraitsContext context;
  gitest::RecordingGeometry out;
  OdGiConveyorEntryPoint entry;
  OdGiLinetypeRedirPtr stage;
};

TEST_F(LinetypeRedirTest, StandardLinetypesNeverMakeTheDgnStyleLinetyper) {
  const OdGiLinetyper* standard = stage->activeLinetyper();
  for (OdDbIdStub* id : {fakeId(1), fakeId(9), fakeId(1)}) {
    stage->setLinetype(id, 1.0, 0.0);
    EXPECT_EQ(stage->mode(), 0);
    EXPECT_EQ(stage->activeLinetyper(), standard);
    EXPECT_EQ(&entry.geometry(), expectedFeed());
  }
  // The dashed linetype makes the standard linetyper work: the sources feed it.
  stage->setLinetype(fakeId(1), 1.0, 0.0);
  EXPECT_NE(&entry.geometry(), &out);
  try {
    stage->forwardToDgnLinetyper();
    FAIL() << "no DGN-style linetyper was made";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNullObjectPointer);
  }
}

TEST_F(LinetypeRedirTest, TheDgnStyleLinetyperStartsLikeTheStandardOneAndStaysAfterwards) {
  const OdGiLinetyper* standard = stage->activeLinetyper();
  stage->setAnalyticArcs(true);
  stage->disable();
  const OdUInt32 flags = stage->setLinetype(fakeId(2), 1.0, 0.0);
  EXPECT_TRUE(flags & kGiLtDgnStyle);
  ASSERT_EQ(stage->mode(), 1);
  const OdGiLinetyper* dgn = stage->activeLinetyper();
  ASSERT_NE(dgn, standard);
  EXPECT_FALSE(OdSmartPtr<OdGiDgLinetyper>::cast(dgn).isNull());
  EXPECT_FALSE(dgn->isEnabled());
  EXPECT_TRUE(dgn->analyticArcs());
  EXPECT_FALSE(dgn->analyticCurves());
  EXPECT_TRUE(dgn->isCacheEnabled());
  EXPECT_NO_THROW(stage->forwardToDgnLinetyper());
  EXPECT_EQ(&entry.geometry(), expectedFeed());

  // Queries answer for the one in use; settings reach both.
  stage->setAnalyticCurves(true);
  EXPECT_TRUE(stage->analyticCurves());
  stage->enable();
  EXPECT_TRUE(stage->isEnabled());

  stage->setLinetype(fakeId(1), 1.0, 0.0);
  EXPECT_EQ(stage->mode(), 0);
  EXPECT_EQ(stage->activeLinetyper(), standard);
  EXPECT_TRUE(standard->analyticCurves());
  EXPECT_NE(&entry.geometry(), &out);
  EXPECT_EQ(&entry.geometry(), expectedFeed());
  EXPECT_NO_THROW(stage->forwardToDgnLinetyper());

  // A mode other than 0 and 1 keeps the linetyper in use.
  stage->switchMode(7);
  EXPECT_EQ(stage->mode(), 7);
  EXPECT_EQ(stage->activeLinetyper(), standard);
}

}  // namespace

}  // namespace gi_linetype_redir_test
