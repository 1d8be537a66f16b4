// Exploding block references into their owner through the id-mapped copy: loaded external
// references, owned objects of the copies, the notices the reactors hear and a refused copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/xref/XrefFixtures.h"

namespace xref_ExplodeCopyTest {

using namespace xreftest;
namespace fs = std::filesystem;

// Explodes block references with explodeIntoOwner and compares the resulting ids, geometry,
// ownership and notices with expected values. The recorder turns the notices it overrides into one
// space-separated string, so a single comparison covers both which notices came and in what order.
// The ExplodeCopy fixture attaches it before a test body and detaches it afterwards; the bodies
// clear the string just before exploding, so that their own preparations are not counted. Setting
// refuse makes the recorder throw in the middle of a copy.
class Recorder : public OdRxEventReactor {
 public:
  void deepCloneStarting(OdDbDatabase*, OdDbIdMapping&) override { log("starting"); }
  void deepCloneTranslating(OdDbIdMapping&) override {
    log("translating");
    if (refuse) throw OdError(eInvalidInput);
  }
  void deepCloneAborted(OdDbIdMapping&) override { log("aborted"); }
  void deepCloneFinished(OdDbIdMapping&) override { log("finished"); }
  void crossDatabaseCopyStarting(OdDbDatabase*, OdDbIdMapping&) override { log("cross"); }
  void log(const std::string& what) { heard += (heard.empty() ? "" : " ") + what; }
  std::string heard;
  bool refuse = false;
};

class ExplodeCopy : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    ASSERT_FALSE(m_events.isNull());
    m_recorder = OdRxObjectImpl<Recorder>::createObject();
    m_events->addReactor(m_recorder.get());
    m_folder = std::make_unique<ScratchFolder>(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // The reactor is removed first, while both pointers are still set; the event object and the
  // folder are then let go before the base fixture shuts down.
  void TearDown() override {
    m_events->removeReactor(m_recorder.get());
    m_recorder = nullptr;
    m_events = nullptr;
    m_folder.reset();
    DatabaseModuleFixture::TearDown();
  }
  fs::path at(const std::string& name) const { return m_folder->path() / name; }

  // Returns the ids in iteration order, as a snapshot that stays put when the block changes later;
  // the refused copy is checked by comparing two of these.
  static std::vector<OdDbObjectId> entitiesOf(const OdDbObjectId& blockId) {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    return ids;
  }
  // Takes the first block reference in model space and skips other entities; with none there it
  // returns a null pointer, which the callers check.
  static OdDbBlockReferencePtr firstReference(OdDbDatabase* db) {
    for (const OdDbObjectId& id : entitiesOf(db->idOfModelSpace())) {
      OdDbBlockReferencePtr ref = OdDbBlockReference::tryCast(id.fetchObjectOrThrow(OdDb::kForRead).get());
      if (!ref.isNull()) return ref;
    }
    return OdDbBlockReferencePtr();
  }
  // Callers use the result as a temporary, so the write pointer lasts through the explode call and
  // is gone before the block is read again.
  static OdDbBlockTableRecordPtr modelSpaceForWrite(OdDbDatabase* db) {
    return OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
  }
  // A block "PART" of the host drawing with one line (0,0)-(1,0), inserted once at the origin.
  static OdDbObjectId addPartBlock(OdDbDatabase* db) {
    OdDbSymbolTablePtr blocks =
        OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(OD_T("PART")));
    const OdDbObjectId blockId = blocks->addRecord(block.get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignEndPoint(OdGePoint3d(1, 0, 0));
    block->addEntity(line.get());
    OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
    ref->assignBlockRecord(blockId);
    modelSpaceForWrite(db)->addEntity(ref.get());
    // The id is that of the line inside the block, not of the block or the reference: the caller
    // needs it to tell the source from its copy.
    return line->ownId();
  }

  OdStaticRxObject<FolderHost> m_host;
  OdSmartPtr<OdRxEventImpl> m_events;
  OdSmartPtr<Recorder> m_recorder;
  std::unique_ptr<ScratchFolder> m_folder;
};

struct PlacementCase {
  const char* name;
  double x, y;
  OdGeScale3d scale;
  OdGePoint3d start, end;  // of the exploded line
};

class LoadedReferenceExplode : public ExplodeCopy, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(LoadedReferenceExplode, GivesTheReferencedEntitiesPlacedInTheHost) {
  const PlacementCase& c = GetParam();
  // The referenced drawing is written first, with a line from (0,0) to (10,10); the host then
  // names it by the relative file walls.dwg in the same folder.
  writeDrawing(at("walls.dwg"), &m_host, {{"WALLS", 0, 0, 10, 10}}, {});
  writeDrawing(at("host.dwg"), &m_host, {}, {{"WALLS", "walls.dwg", false, c.x, c.y}});
  OdDbDatabasePtr host = dbtest::loadDrawingFile(at("host.dwg").string(), &m_host);
  OdDbBlockTableRecordPtr walls = blockNamed(host.get(), "WALLS");
  ASSERT_FALSE(walls.isNull());
  ASSERT_EQ(OdDbBlockTableRecord::loadXrefContents(walls.get()), eOk);
  OdDbBlockReferencePtr ref = firstReference(host.get());
  ASSERT_FALSE(ref.isNull());
  {
    // The case's scale is set through a separate write pointer, and the braces drop it before the
    // explode starts.
    OdDbBlockReferencePtr writable = OdDbBlockReferencePtr::cast(ref->ownId().fetchObjectOrThrow(OdDb::kForWrite));
    writable->assignScaleFactors(c.scale);
  }
  // Counted with the reference already in place, so the later before + 1 also shows that exploding
  // adds the line and keeps the reference.
  const std::size_t before = entitiesOf(host->idOfModelSpace()).size();
  m_recorder->heard.clear();

  OdArray<OdDbObjectId> ids;
  ASSERT_EQ(ref->explodeIntoOwner(modelSpaceForWrite(host.get()).get(), &ids), eOk);
  ASSERT_EQ(ids.length(), 1u);
  EXPECT_EQ(entitiesOf(host->idOfModelSpace()).size(), before + 1);
  OdDbLinePtr line = OdDbLinePtr::cast(ids[0].fetchObjectOrThrow(OdDb::kForRead));
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->residentDatabase(), host.get());
  EXPECT_EQ(line->recordedOwnerId(), host->idOfModelSpace());
  EXPECT_TRUE(line->fetchStartPoint().isEqualTo(c.start)) << c.name;
  EXPECT_TRUE(line->fetchEndPoint().isEqualTo(c.end)) << c.name;
  // The line's layer is a record of the host.
  OdDbObjectPtr layer = line->fetchLayerId().fetchObjectOrThrow(OdDb::kForRead);
  EXPECT_EQ(layer->residentDatabase(), host.get());
  // The cross notice is expected although the reference and the owner both sit in the host: the
  // line itself comes from the referenced drawing.
  EXPECT_EQ(m_recorder->heard, "starting cross translating finished");
  EXPECT_EQ(host->openTransactionCount(), 0);
  // The referenced drawing keeps its own line.
  EXPECT_EQ(entityCount(walls.get()), 1);
}

// The expected points are position plus scale times source point, per axis. In the stretched case
// the far end is x = 1 + 2 * 10 = 21 and y = 0 + 1 * 10 = 10, which shows that the axes are scaled
// separately; the moved case gives 20 + 10 = 30 and 5 + 10 = 15.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadedReferenceExplode,
    ::testing::Values(
        PlacementCase{"identity", 0, 0, OdGeScale3d(1, 1, 1), OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0)},
        PlacementCase{"moved", 20, 5, OdGeScale3d(1, 1, 1), OdGePoint3d(20, 5, 0), OdGePoint3d(30, 15, 0)},
        PlacementCase{"scaled", 0, 0, OdGeScale3d(2, 2, 2), OdGePoint3d(0, 0, 0), OdGePoint3d(20, 20, 0)},
        PlacementCase{"stretched", 1, 0, OdGeScale3d(2, 1, 1), OdGePoint3d(1, 0, 0), OdGePoint3d(21, 10, 0)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// An extension dictionary stands for what an entity owns: the copied line must get one of its own,
// both within a drawing and across two, and the source must keep the one it had.
TEST_F(ExplodeCopy, CopiesTakeCopiesOfWhatTheEntitiesOwn) {
  struct Case {
    const char* name;
    bool intoOther;  // exploded into the model space of another drawing
    const char* heard;
  };
  const Case cases[] = {{"within", false, "starting translating finished"},
                        {"into another drawing", true, "starting cross translating finished"}};
  for (const Case& c : cases) {
    OdDbDatabasePtr db = m_host.newDatabase(true, 1);
    OdDbDatabasePtr other = m_host.newDatabase(true, 1);
    OdDbDatabase* destination = c.intoOther ? other.get() : db.get();
    const OdDbObjectId sourceLine = addPartBlock(db.get());
    {
      OdDbObjectPtr line = sourceLine.fetchObjectOrThrow(OdDb::kForWrite);
      line->ensureExtensionDictionary();
    }
    const OdDbObjectId sourceDictionary = sourceLine.fetchObjectOrThrow(OdDb::kForRead)->extensionDictionaryId();
    ASSERT_FALSE(sourceDictionary.isNull());
    OdDbBlockReferencePtr ref = firstReference(db.get());
    ASSERT_FALSE(ref.isNull());
    m_recorder->heard.clear();
    OdArray<OdDbObjectId> ids;
    ASSERT_EQ(ref->explodeIntoOwner(modelSpaceForWrite(destination).get(), &ids), eOk) << c.name;
    ASSERT_EQ(ids.length(), 1u) << c.name;
    EXPECT_NE(ids[0], sourceLine);
    OdDbObjectPtr copy = ids[0].fetchObjectOrThrow(OdDb::kForRead);
    EXPECT_EQ(copy->residentDatabase(), destination) << c.name;
    const OdDbObjectId copiedDictionary = copy->extensionDictionaryId();
    // Checked for null first, since a missing dictionary would also differ from the source's and
    // let the next comparison pass.
    ASSERT_FALSE(copiedDictionary.isNull()) << c.name;
    EXPECT_NE(copiedDictionary, sourceDictionary) << c.name;
    // The owner must be translated along with the dictionary; an owner id copied unchanged would
    // still name the source line.
    EXPECT_EQ(copiedDictionary.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), ids[0]) << c.name;
    // The source keeps its own.
    EXPECT_EQ(sourceDictionary.fetchObjectOrThrow(OdDb::kForRead)->recordedOwnerId(), sourceLine) << c.name;
    EXPECT_EQ(m_recorder->heard, c.heard) << c.name;
  }
}

// The reactor's exception has to come back as the return code, with no ids handed out, no entities
// added and no transaction left open.
TEST_F(ExplodeCopy, ARefusedCopyLeavesTheOwnerAsItWas) {
  OdDbDatabasePtr db = m_host.newDatabase(true, 1);
  addPartBlock(db.get());
  OdDbBlockReferencePtr ref = firstReference(db.get());
  ASSERT_FALSE(ref.isNull());
  const std::vector<OdDbObjectId> before = entitiesOf(db->idOfModelSpace());
  m_recorder->heard.clear();
  // Set after the drawing is built, so that the refusal hits the explode alone, and cleared right
  // after it so that later copies are not refused.
  m_recorder->refuse = true;
  OdArray<OdDbObjectId> ids;
  EXPECT_EQ(ref->explodeIntoOwner(modelSpaceForWrite(db.get()).get(), &ids), eInvalidInput);
  m_recorder->refuse = false;
  EXPECT_TRUE(ids.isEmpty());
  // Whole id lists are compared, not counts, so an entity swapped for another would show too.
  EXPECT_EQ(entitiesOf(db->idOfModelSpace()), before);
  EXPECT_EQ(db->openTransactionCount(), 0);
  EXPECT_NE(m_recorder->heard.find("aborted"), std::string::npos) << m_recorder->heard;
}

}  // namespace xref_ExplodeCopyTest
