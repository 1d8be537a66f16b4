// What the database side tells the graphics cache about a drawing's live section.

#include <gtest/gtest.h>

#include "gs/OdGsSectionGeometry.h"
#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"
#include "runtime/streams/OdStreamBuf.h"
#include "sections/OdDbSectionSettings.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "sections/OdDbSection.h"
#include "sections/OdGiSectionGeometryMap.h"

namespace bridge_live_section_test {

// Asks the graphics accessor which section of a drawing is live, how boxes lie against it and what
// cutting an entity yields. The first tests place sections in the model or paper space of a new
// drawing and query the accessor directly. The later ones register a fake modeler creator as a
// service, so that a cut runs from the accessor or the section through the creator to a fake
// sectioner. Both fakes write into the global g_cut, which the tests then read. Because g_cut
// outlives a single test, setup resets it, and teardown puts the earlier service back.
class LiveSection : public NewDatabaseFixture {
 protected:
  OdGiIndirectEntityAccessor& accessor() { return OdGsIndirectEntityAccessorForDbDatabase::instance(); }
  // Builds a section from the given vertices and vertical and adds it to the chosen space. The
  // local pointer is gone on return, so callers keep the id and fetch the section through it. A
  // zero vertical is passed on unchanged, which one test relies on.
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
  // Two points along the x axis. Together with a z vertical they span the plane y = 0, which the
  // box checks below depend on.
  static OdGePoint3dArray line() {
    OdGePoint3dArray points;
    points.append(OdGePoint3d(0, 0, 0));
    points.append(OdGePoint3d(10, 0, 0));
    return points;
  }
};

TEST_F(LiveSection, TheLiveSectionOfTheDrawingIsFoundAndClassifiesBoxes) {
  // A deliberately non-null start value: the null seen after the first query proves that the
  // accessor writes the output even when it finds no section.
  OdDbIdStub* settings = reinterpret_cast<OdDbIdStub*>(1);
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  EXPECT_EQ(settings, nullptr);
  // A section that is present but not live must not be reported, so this one goes in before the
  // live one.
  addSection(false, line(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  const OdDbObjectId live = addSection(true, line(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), live.stub());
  EXPECT_NE(settings, nullptr);

  OdDbObjectPtr section = live.fetchObject();
  EXPECT_TRUE(accessor().isLiveSection(section.get()));
  EXPECT_FALSE(accessor().isLiveSection(m_db->idOfLayerTable().fetchObject().get()));
  // The plane is y = 0. A box with y from -5 to -1 lies wholly on one side and gives 1; one with y
  // from -5 to 5 straddles the plane and gives 0.
  EXPECT_EQ(
      accessor().classifyAgainstSection(section.get(), OdGeExtents3d(OdGePoint3d(0, -5, 0), OdGePoint3d(1, -1, 1))), 1);
  EXPECT_EQ(
      accessor().classifyAgainstSection(section.get(), OdGeExtents3d(OdGePoint3d(0, -5, 0), OdGePoint3d(1, 5, 1))), 0);

  // Without a modeler that makes a sectioner, or with this system's, whose cut is not built,
  // nothing is cut.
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
  // The section goes into paper space, so the query for model space must come back empty although
  // the drawing does hold a live section.
  const OdDbObjectId live = addSection(true, line(), OdGeVector3d(0, 0, 1), true);
  OdDbIdStub* settings = nullptr;
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfModelSpace().stub(), &settings), nullptr);
  EXPECT_EQ(settings, nullptr);
  EXPECT_EQ(accessor().liveSectionOfBlock(m_db->idOfPaperSpace().stub(), &settings), live.stub());
  EXPECT_NE(settings, nullptr);
}

// --- Cut geometry through a sectioner ------------------------------------------------------------

namespace {

// What the fakes were asked to do, and how they should answer. The members made and cuts count
// calls; answer and makeNone are set by a test to provoke failures.
struct CutLog {
  int made = 0;
  // 99 means that no stream was seen: it is the start value and is also stored for a null stream.
  // An empty stream gives 0, so the two cases stay apart.
  OdUInt64 streamLength = 99;
  bool makeNone = false;
  int cuts = 0;
  bool skipped = false;
  const OdDbSection* section = nullptr;
  const OdDbEntity* entity = nullptr;
  OdResult answer = eOk;
};
// Global because the code under test creates the fakes through the class registration, so a test
// has no pointer to them.
CutLog g_cut;

// Puts one line into each of the five lists, the n-th ending at (n + 1, 0, 0).
class CuttingSectioner : public OdModelerGeometry {
 public:
  bool fillBrep(OdBrBrep&) const override { return false; }
  OdResult makeCutGeometry(const OdDbSection* section, const OdDbEntity* entity, OdRxObjectPtrArray& kind1,
                           OdRxObjectPtrArray& kind2, OdRxObjectPtrArray& kind4, OdRxObjectPtrArray& kind8,
                           OdRxObjectPtrArray& kind16, bool skipSettings) override {
    ++g_cut.cuts;
    g_cut.section = section;
    g_cut.entity = entity;
    g_cut.skipped = skipSettings;
    // The order matches the parameters, so index n stands for kind 1 << n: index 3 is kind 8.
    OdRxObjectPtrArray* lists[] = {&kind1, &kind2, &kind4, &kind8, &kind16};
    for (int n = 0; n < 5; ++n) {
      OdDbLinePtr piece = OdDbLine::createObject();
      piece->assignEndPoint(OdGePoint3d(n + 1, 0, 0));
      lists[n]->append(OdRxObjectPtr(piece.get()));
    }
    // Returned after the lists are filled, so a cut that reports failure has still delivered its
    // pieces.
    return g_cut.answer;
  }
};

class CuttingCreator : public OdModelerGeometryCreator {
 public:
  ODRX_DECLARE_MEMBERS(CuttingCreator);
  OdResult readBodiesFromStream(OdModelerGeometryArray& bodies, OdStreamBuf* stream, bool) override {
    ++g_cut.made;
    g_cut.streamLength = stream ? stream->streamLength() : 99;
    // With makeNone set, the call still succeeds but leaves the array empty, so the caller has to
    // check for a body and not just the result code.
    if (!g_cut.makeNone) bodies.append(OdModelerGeometryPtr(OdRxObjectImpl<CuttingSectioner>::createObject().get()));
    return eOk;
  }
};
OdRxObjectPtr makeCuttingCreator() { return OdRxObjectPtr(OdRxObjectImpl<CuttingCreator>::createObject().get()); }
ODRX_DEFINE_MEMBERS(CuttingCreator, OdModelerGeometryCreator, OD_T("SectionCutTestCreator"), makeCuttingCreator, 0, 0,
                    0, OD_T(""), OD_T(""), 0)

// The creator stands in for the modeler's while the test runs.
class CuttingModeler : public LiveSection {
 protected:
  void SetUp() override {
    LiveSection::SetUp();
    g_cut = CutLog();
    // The class must be registered before desc() is stored below, and the earlier entry must be
    // read before it is overwritten.
    CuttingCreator::rxInit();
    m_services = serviceDictionary();
    m_previous = m_services->itemByKey(OdString(kModelerCreatorService));
    m_services->storeByKey(OdString(kModelerCreatorService), CuttingCreator::desc());
  }
  void TearDown() override {
    // A null m_previous means that nothing was registered before, so the key is removed instead of
    // being stored with a null. This comes before rxUninit so that the dictionary no longer refers
    // to the class when it is unregistered.
    if (m_previous.isNull())
      m_services->removeByKey(OdString(kModelerCreatorService));
    else
      m_services->storeByKey(OdString(kModelerCreatorService), m_previous);
    CuttingCreator::rxUninit();
    LiveSection::TearDown();
  }
  // Adds the section on the first call and reopens the same one by id afterwards, so the steps of
  // a test all act on one section and whatever it keeps between cuts.
  OdDbSectionPtr liveSection(OdDb::OpenMode mode = OdDb::kForRead) {
    if (m_section.isNull()) m_section = addSection(true, line(), OdGeVector3d(0, 0, 1));
    return OdDbSectionPtr::cast(m_section.fetchObject(mode).get());
  }
  OdDbObjectId addRecord(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record, const OdChar* name) {
    record->setRecordName(OdString(name));
    OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(tableId.fetchObjectOrThrow(OdDb::kForWrite).get());
    return table->addRecord(record);
  }

  OdRxDictionaryPtr m_services;
  OdRxObjectPtr m_previous;
  OdDbObjectId m_section;
};

}  // namespace

TEST_F(CuttingModeler, TheBridgeTakesTheSectionersPiecesAsTheyAre) {
  OdDbSectionPtr section = liveSection();
  OdDbLinePtr entity = OdDbLine::createObject();
  OdGsSectionGeometry result;
  ASSERT_TRUE(accessor().makeSectionGeometry(section.get(), entity.get(), OdGeMatrix3d(), result, nullptr));
  EXPECT_EQ(g_cut.made, 1);
  // Zero rather than 99: the creator was handed a stream, and it was empty.
  EXPECT_EQ(g_cut.streamLength, 0u);
  EXPECT_EQ(g_cut.section, section.get());
  EXPECT_EQ(g_cut.entity, entity.get());
  EXPECT_TRUE(g_cut.skipped);
  // Here kind is a list index. The end point (kind + 1, 0, 0) shows that the pieces arrived in the
  // list they were put into, without being swapped.
  for (int kind = 0; kind < 4; ++kind) {
    ASSERT_EQ(result.lists[kind].size(), 1u) << kind;
    OdDbLinePtr piece = OdDbLinePtr::cast(result.lists[kind][0].get());
    ASSERT_FALSE(piece.isNull());
    EXPECT_EQ(piece->fetchEndPoint(), OdGePoint3d(kind + 1, 0, 0));
    // Settings were skipped: the pieces are not even given the drawing's defaults.
    EXPECT_TRUE(piece->fetchLayerId().isNull()) << kind;
  }
  EXPECT_EQ(result.firstPercentage, 50);

  // A failing cut is the bridge's failure; the sectioner made the first time is used again.
  g_cut.answer = eInvalidInput;
  EXPECT_FALSE(accessor().makeSectionGeometry(section.get(), entity.get(), OdGeMatrix3d(), result, nullptr));
  EXPECT_EQ(g_cut.cuts, 2);
  EXPECT_EQ(g_cut.made, 1);
}

TEST_F(CuttingModeler, TheSectionerIsMadeOnceAndLetGoWhenTheSectionMovesOrChangesItsLiveFlag) {
  OdRxObjectPtrArray lists[5];
  // Passes no entity and skips the settings, since only the life of the sectioner matters here.
  // The lists are cleared first so that leftovers of an earlier cut cannot hide an empty result.
  auto cut = [&] {
    OdDbSectionPtr section = liveSection();
    for (OdRxObjectPtrArray& list : lists) list.clear();
    return section->makeCutGeometry(nullptr, lists[0], lists[1], lists[2], lists[3], lists[4], true);
  };
  struct Step {
    const char* what;
    void (*change)(OdDbSection*);
    // The running total of creator calls after the step, not the calls of that step. It stays at 1
    // through the zero scaling, rises to 2 with the move, stays there when a live section is set
    // live again, and reaches 3 when the flag really changes.
    int made;
  } steps[] = {
      {"first cut", nullptr, 1},
      {"second cut", nullptr, 1},
      {"a degenerate transform", [](OdDbSection* s) { s->applyTransform(OdGeMatrix3d::makeUniformScaling(0.0)); }, 1},
      {"a move", [](OdDbSection* s) { s->applyTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 0, 0))); },
       2},
      {"live again", [](OdDbSection* s) { s->enableLiveSection(true); }, 2},
      {"live no more", [](OdDbSection* s) { s->enableLiveSection(false); }, 3},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The section opened for writing is held by a temporary that ends with this statement, before
    // cut() opens it for reading.
    if (step.change) step.change(liveSection(OdDb::kForWrite).get());
    EXPECT_EQ(cut(), eOk);
    EXPECT_EQ(g_cut.made, step.made);
  }

  // A modeler that makes no sectioner: invalid input, nothing cut, and it is asked again next time.
  g_cut.makeNone = true;
  // The move drops the sectioner kept from the last step; without it the next cut would reuse that
  // one and never ask the creator.
  liveSection(OdDb::kForWrite)->applyTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 0, 0)));
  const int cuts = g_cut.cuts;
  EXPECT_EQ(cut(), eInvalidInput);
  EXPECT_EQ(cut(), eInvalidInput);
  // Three calls from the steps plus one for each of the two failed cuts: a failure is not
  // remembered.
  EXPECT_EQ(g_cut.made, 5);
  EXPECT_EQ(g_cut.cuts, cuts);
  for (const OdRxObjectPtrArray& list : lists) EXPECT_TRUE(list.isEmpty());
}

TEST_F(CuttingModeler, PiecesTakeTheSettingsOfTheirKindUnderTheCurrentSectionType) {
  OdDbLayerTableRecordPtr work = OdDbLayerTableRecord::newInstance();
  const OdDbObjectId workLayer = addRecord(m_db->idOfLayerTable(), work.get(), OD_T("work"));
  OdDbLinetypeTableRecordPtr dashed = OdDbLinetypeTableRecord::newInstance();
  const OdDbObjectId dashedLinetype = addRecord(m_db->idOfLinetypeTable(), dashed.get(), OD_T("DASHED"));
  // Layer, lineweight and scale are set to values that differ from those expected under section
  // type 2, so a piece shows whether it took the kind's settings or the drawing's defaults.
  m_db->setCLAYER(workLayer);
  m_db->setCELWEIGHT(25);
  m_db->setCELTSCALE(3.0);
  const OdDbObjectId layerZero = m_db->idOfLayerZero();
  const OdDbObjectId continuous = m_db->idOfContinuousLinetype();
  const OdDbObjectId byLayer = m_db->idOfByLayerLinetype();

  struct Expected {
    OdDbObjectId layer, linetype;
    OdInt16 color;
    OdInt32 lineweight;
    double linetypeScale;
  };
  struct Case {
    const char* what;
    OdInt32 sectionType;
    Expected kinds[5];  // kinds 1, 2, 4, 8, 16
  } cases[] = {
      // Each kind its own record: colour index, linetype (DASHED only where the drawing has it,
      // else the drawing's default stays), layer "0", lineweight ByLayer, scale 1.
      {"section type 2",
       2,
       {{layerZero, continuous, 256, -1, 1.0},
        {layerZero, continuous, 8, -1, 1.0},
        {layerZero, continuous, 256, -1, 1.0},
        {layerZero, dashedLinetype, 1, -1, 1.0},
        {layerZero, dashedLinetype, 1, -1, 1.0}}},
      // A live section's pieces keep the drawing's defaults.
      {"live section",
       1,
       {{workLayer, byLayer, 256, 25, 3.0},
        {workLayer, byLayer, 256, 25, 3.0},
        {workLayer, byLayer, 256, 25, 3.0},
        {workLayer, byLayer, 256, 25, 3.0},
        {workLayer, byLayer, 256, 25, 3.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The type is changed on the settings of the one shared section, so it has to be set before
    // the cut of each case.
    liveSection()->openSettings(OdDb::kForWrite)->setCurrentSectionType(c.sectionType);
    OdRxObjectPtrArray lists[5];
    OdDbLinePtr entity = OdDbLine::createObject();
    // The final false asks for settings to be applied, unlike the other tests, which skip them and
    // get bare pieces.
    ASSERT_EQ(liveSection()->makeCutGeometry(entity.get(), lists[0], lists[1], lists[2], lists[3], lists[4], false),
              eOk);
    EXPECT_FALSE(g_cut.skipped);
    for (int kind = 0; kind < 5; ++kind) {
      SCOPED_TRACE(kind);
      ASSERT_EQ(lists[kind].size(), 1u);
      OdDbLinePtr piece = OdDbLinePtr::cast(lists[kind][0].get());
      const Expected& e = c.kinds[kind];
      EXPECT_EQ(piece->fetchLayerId(), e.layer);
      EXPECT_EQ(piece->fetchLinetypeId(), e.linetype);
      EXPECT_EQ(piece->fetchColorIndex(), e.color);
      EXPECT_EQ(piece->fetchLineweight(), e.lineweight);
      EXPECT_EQ(piece->fetchLinetypeScale(), e.linetypeScale);
    }
  }
}

}  // namespace bridge_live_section_test
