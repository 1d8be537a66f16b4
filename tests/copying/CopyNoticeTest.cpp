// What the event reactors hear of copies between drawings and of loads of referenced drawings, and
// that a copy's transaction scope closes however it ends.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/object/OdDbIdMapping.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/xref/XrefFixtures.h"
#include "copying/OdDbObjectCopying.h"
#include "xref/OdDbXrefLoader.h"

namespace xref_CopyNoticeTest {

using namespace xreftest;
namespace fs = std::filesystem;

// Each override adds one word to a single space-separated string, so a test can compare the whole
// sequence of notices, order and repeats included, with one literal. The drawings passed to the
// start of a load are kept apart as pointers, and failTranslating turns the recorder into a
// reactor that refuses a copy.
class Recorder : public OdRxEventReactor {
 public:
  void deepCloneStarting(OdDbDatabase*, OdDbIdMapping&) override { log("deepCloneStarting"); }
  void deepCloneTranslating(OdDbIdMapping&) override {
    // Logged before the throw, so a refused translation still shows in the string, as in
    // "deepCloneTranslating deepCloneAborted".
    log("deepCloneTranslating");
    if (failTranslating) throw OdError(eInvalidInput);
  }
  void deepCloneAborted(OdDbIdMapping&) override { log("deepCloneAborted"); }
  void deepCloneFinished(OdDbIdMapping&) override { log("deepCloneFinished"); }
  void crossDatabaseCopyStarting(OdDbDatabase*, OdDbIdMapping&) override { log("crossDatabaseCopyStarting"); }
  void xrefLoadStarting(OdDbDatabase* host, const OdString& path, OdDbDatabase* referenced) override {
    log("xrefLoadStarting(" + dbtest::narrow(path) + ")");
    // Plain pointers that keep nothing alive; they are only good for comparing while the drawings
    // are still open.
    startedHost = host;
    startedReferenced = referenced;
  }
  void xrefLoadCloned(OdDbDatabase*, OdDbDatabase*) override { log("xrefLoadCloned"); }
  void xrefLoadAborted(OdDbDatabase* referenced) override {
    // A null drawing gets a word of its own, so a test can tell an abort that names a drawing from
    // one that has none to name.
    log(referenced ? "xrefLoadAborted" : "xrefLoadAborted(none)");
  }
  void xrefLoadFinished(OdDbDatabase*) override { log("xrefLoadFinished"); }

  void log(const std::string& what) { heard += (heard.empty() ? "" : " ") + what; }
  // Reading empties the log, so each expectation sees only what was heard since the previous
  // take().
  std::string take() {
    std::string all;
    all.swap(heard);
    return all;
  }

  std::string heard;
  bool failTranslating = false;
  OdDbDatabase* startedHost = nullptr;
  OdDbDatabase* startedReferenced = nullptr;
};

// Registers a Recorder with the event object and prepares two drawings: a source with two lines,
// so that a test can copy one line per call, and a target with nothing added.
class CopyNotices : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_events = OdSmartPtr<OdRxEventImpl>::cast(findRxEventObject());
    ASSERT_FALSE(m_events.isNull());
    m_recorder = OdRxObjectImpl<Recorder>::createObject();
    m_events->addReactor(m_recorder.get());
    // For a parameterised test the name includes the case label, which gives each case a folder of
    // its own.
    m_folder = std::make_unique<ScratchFolder>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    m_source = m_host.newDatabase(true, 1);
    m_target = m_host.newDatabase(true, 1);
    addLine(m_source.get(), {"WALLS", 0, 0, 10, 0});
    addLine(m_source.get(), {"DOORS", 0, 0, 0, 10});
  }
  void TearDown() override {
    // The reactor is removed while both pointers are still set, and the drawings are released
    // before the base class tears the module down.
    m_events->removeReactor(m_recorder.get());
    m_recorder = nullptr;
    m_events = nullptr;
    m_source = nullptr;
    m_target = nullptr;
    m_folder.reset();
    DatabaseModuleFixture::TearDown();
  }
  // Returns every entity of model space in iteration order without looking at its type; the
  // fixture puts only lines there.
  std::vector<OdDbObjectId> lines(OdDbDatabase* db) {
    std::vector<OdDbObjectId> ids;
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      ids.push_back(it->currentId());
    return ids;
  }
  static OdArray<OdDbObjectId> one(const OdDbObjectId& id) {
    OdArray<OdDbObjectId> ids;
    ids.push_back(id);
    return ids;
  }

  OdStaticRxObject<FolderHost> m_host;
  OdSmartPtr<OdRxEventImpl> m_events;
  OdSmartPtr<Recorder> m_recorder;
  std::unique_ptr<ScratchFolder> m_folder;
  OdDbDatabasePtr m_source;
  OdDbDatabasePtr m_target;
};

// Each case copies the source's two lines in one or two calls with one map.
struct CopyCase {
  const char* name;
  bool intoOther;  // into the target drawing, else within the source
  bool deferFirst;  // the first line waits for the second call to be translated
  bool failTranslating;  // a reactor refuses the translation
  const char* first;  // heard during the first call
  const char* second;  // heard during the second call
};

class CopyNoticeCases : public CopyNotices, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyNoticeCases, ReactorsHearTheCopyAndItsScopeCloses) {
  const CopyCase& c = GetParam();
  const std::vector<OdDbObjectId> sources = lines(m_source.get());
  ASSERT_EQ(sources.size(), 2u);
  OdDbDatabase* destination = c.intoOther ? m_target.get() : m_source.get();
  // Both calls share this map, which makes the second one go on with the copy the first began: no
  // case expects deepCloneStarting twice.
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  auto copy = [&](const OdDbObjectId& id, bool defer) {
    if (c.intoOther)
      duplicateObjectsInto(m_source.get(), one(id), m_target->idOfModelSpace(), *map, 1, defer);
    else
      duplicateObjects(m_source.get(), one(id), m_source->idOfModelSpace(), *map, defer);
  };
  copy(sources[0], c.deferFirst);
  EXPECT_EQ(m_recorder->take(), c.first);
  // A deferred first call leaves its transaction open for the call that will translate it;
  // otherwise the scope has closed already.
  EXPECT_EQ(destination->openTransactionCount(), c.deferFirst ? 1 : 0);
  // Set only after the first call, so the refusal falls on the second. The refused cases defer the
  // first line, hence both lines are still untranslated then.
  m_recorder->failTranslating = c.failTranslating;
  if (c.failTranslating) {
    EXPECT_THROW(copy(sources[1], false), OdError);
  } else {
    copy(sources[1], false);
  }
  EXPECT_EQ(m_recorder->take(), c.second);
  // The scope must be closed whether the second call returned or threw.
  EXPECT_EQ(destination->openTransactionCount(), 0);
  if (c.intoOther) {
    // A refusal also takes back the line copied by the earlier, deferred call, so the target ends
    // with 0 lines and not 1.
    EXPECT_EQ(lines(m_target.get()).size(), c.failTranslating ? 0u : 2u);
  }
}

// Deferring moves deepCloneTranslating and the closing notice into the second call. The copies
// within one drawing never hear crossDatabaseCopyStarting.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyNoticeCases,
    ::testing::Values(
        CopyCase{"into_other", true, false, false,
                 "deepCloneStarting crossDatabaseCopyStarting deepCloneTranslating deepCloneFinished",
                 "deepCloneTranslating deepCloneFinished"},
        CopyCase{"into_other_deferred", true, true, false, "deepCloneStarting crossDatabaseCopyStarting",
                 "deepCloneTranslating deepCloneFinished"},
        CopyCase{"within_deferred", false, true, false, "deepCloneStarting", "deepCloneTranslating deepCloneFinished"},
        CopyCase{"into_other_refused", true, true, true, "deepCloneStarting crossDatabaseCopyStarting",
                 "deepCloneTranslating deepCloneAborted"},
        CopyCase{"within_refused", false, true, true, "deepCloneStarting", "deepCloneTranslating deepCloneAborted"}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

TEST_F(CopyNotices, ABadRequestIsRefusedBeforeAnyNotice) {
  OdDbIdMappingPtr map = OdDbIdMapping::newInstance();
  // Only the last argument, 3, differs from the calls accepted elsewhere, which pass 1. The throw
  // must come before any notice is sent or transaction opened.
  EXPECT_THROW(duplicateObjectsInto(m_source.get(), one(lines(m_source.get())[0]), m_target->idOfModelSpace(), *map, 3),
               OdError);
  EXPECT_EQ(m_recorder->take(), "");
  EXPECT_EQ(m_target->openTransactionCount(), 0);
}

struct LoadCase {
  const char* name;
  const char* file;  // what the host's reference names
  const char* contents;  // "drawing", "garbage" or "" (no file)
  OdResult result;  // eNotApplicable stands for any failure
  const char* heard;
};

class LoadNoticeCases : public CopyNotices, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadNoticeCases, ReactorsHearTheLoad) {
  const LoadCase& c = GetParam();
  const fs::path folder = m_folder->path();
  const std::string contents = c.contents;
  // With empty contents neither branch writes a file, so the host's reference names one that does
  // not exist.
  if (contents == "drawing") writeDrawing(folder / c.file, &m_host, {{"WALLS", 0, 0, 10, 10}}, {});
  if (contents == "garbage") std::ofstream(folder / c.file, std::ios::binary) << "not a drawing at all";
  writeDrawing(folder / "host.dwg", &m_host, {}, {{"REF", c.file, false, 0, 0}});
  OdDbDatabasePtr host = dbtest::loadDrawingFile((folder / "host.dwg").string(), &m_host);
  // Drops anything heard while the drawings were written and opened, leaving only the notices of
  // the load itself.
  m_recorder->take();
  OdDbBlockTableRecordPtr ref = blockNamed(host.get(), "REF");
  const OdResult result = OdDbBlockTableRecord::loadXrefContents(ref.get());
  // For an unreadable file the exact code is left open; it must be some failure, and the block's
  // status must read 5.
  if (c.result == eNotApplicable) {
    EXPECT_NE(result, eOk);
    EXPECT_EQ(ref->xrefStatus(), 5);
  } else {
    EXPECT_EQ(result, c.result);
  }
  EXPECT_EQ(m_recorder->take(), c.heard);
  EXPECT_EQ(host->openTransactionCount(), 0);
  // Only a completed load is sure to have set both pointers. The drawing announced at the start
  // must be the one the block refers to afterwards.
  if (c.result == eOk) {
    EXPECT_EQ(m_recorder->startedHost, host.get());
    EXPECT_EQ(m_recorder->startedReferenced, ref->fetchXrefDatabase());
  }
}

// A good load wraps the clone notices between its own start and finish. A missing file is reported
// by the result alone, and an unreadable one aborts without a start and without a drawing.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadNoticeCases,
    ::testing::Values(LoadCase{"loaded", "walls.dwg", "drawing", eOk,
                               "xrefLoadStarting(walls.dwg) deepCloneStarting deepCloneTranslating xrefLoadCloned "
                               "deepCloneFinished xrefLoadFinished"},
                      LoadCase{"missing", "gone.dwg", "", eFileNotFound, ""},
                      LoadCase{"unreadable", "bad.dwg", "garbage", eNotApplicable, "xrefLoadAborted(none)"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace xref_CopyNoticeTest
