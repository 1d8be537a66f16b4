// The object pass on several threads gives the database one thread gives: the same summary, the
// same objects at the same handles with the same owners, and the same file when both are written
// out as DXF. Shared drawings of R2004 and later, and the largest shared drawing written as each
// container version, so that a drawing with many objects is read by the threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"
#include "tests/support/FourThreadPool.h"

namespace fileio_dwg_threaded_load_test {

namespace {

using ThreadedLoad = corpus::DrawingTest;

// A drawing read with the host's threading setting (1: the load may use threads, 0: one thread).
OdStaticRxObject<OdDbHostAppServices>& host() {
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services;
}

using dbtest::FourThreadPool;

struct ScopedPool {
  explicit ScopedPool(OdRxObject* service) { systemRegistry()->storeByKey(OD_T("ThreadPool"), service); }
  ScopedPool() : ScopedPool(&pool()) {}
  ~ScopedPool() { systemRegistry()->removeByKey(OD_T("ThreadPool")); }
  static OdStaticRxObject<FourThreadPool>& pool() {
    static OdStaticRxObject<FourThreadPool> instance;
    return instance;
  }
};

// Small drawings are read on threads too, so that every shared drawing goes through them.
struct AllDrawingsOnThreads {
  AllDrawingsOnThreads() { OdDwgFileLoader::setFewestIdsForThreads(1); }
  ~AllDrawingsOnThreads() { OdDwgFileLoader::setFewestIdsForThreads(OdDwgFileLoader::kFewestIdsForThreads); }
};

OdDbDatabasePtr loadWith(const std::string& bytes, OdInt16 mtMode) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbDatabaseHostedState::of(db.get())->setHostAppServices(&host());
  host().setMtMode(mtMode);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(const_cast<char*>(bytes.data()), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  return db;
}

std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out.push_back(static_cast<char>(text[i] < 128 ? text[i] : '?'));
  return out;
}

// Every object in memory: handle, class, owner handle and whether it is erased, in handle order.
std::vector<std::string> objectsOf(OdDbDatabase* db) {
  std::vector<std::string> out;
  OdStubBTree::Iterator it;
  for (it.start(OdDbDatabaseFiling::of(db)->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    OdDbObjectPtr object = OdDbObjectId(stub).fetchObject(OdDb::kForRead, true);
    std::string line = std::to_string(OdUInt64(stub->handle())) + " ";
    line += object.isNull() ? std::string("-") : narrow(object->classDescriptor()->className());
    line += " owner " + std::to_string(stub->ownerId().isNull() ? 0 : OdUInt64(stub->ownerId().stub()->handle()));
    if (stub->flagSet(OdDbIdStub::kErasedMask)) line += " erased";
    out.push_back(line);
  }
  return out;
}

void expectSameLoad(const std::string& name, const std::string& bytes) {
  const OdUInt64 passesBefore = OdDwgFileLoader::threadedPassCount();
  OdDbDatabasePtr serial = loadWith(bytes, 0);
  EXPECT_EQ(OdDwgFileLoader::threadedPassCount(), passesBefore) << name << ": the switch off reads on one thread";
  OdDbDatabasePtr threaded = loadWith(bytes, 1);
  const std::vector<std::string> one = objectsOf(serial.get());
  const std::vector<std::string> many = objectsOf(threaded.get());
  ASSERT_EQ(one.size(), many.size()) << name;
  for (size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], many[i]) << name << " object " << i;
  EXPECT_EQ(summarizeDrawing(serial.get(), "").write(), summarizeDrawing(threaded.get(), "").write()) << name;
  // Every field of every object: the two databases written out give the same file.
  const std::string dxfOne = dbtest::writeDrawingBytes(serial.get(), 1, serial->loadedFileVersion());
  const std::string dxfMany = dbtest::writeDrawingBytes(threaded.get(), 1, threaded->loadedFileVersion());
  if (dxfOne != dxfMany) {
    // Both files are kept for a look at the difference.
    const std::string base = ::testing::TempDir() + "threaded_" + std::to_string(dxfOne.size());
    std::FILE* one = std::fopen((base + "_one.dxf").c_str(), "wb");
    std::FILE* many = std::fopen((base + "_many.dxf").c_str(), "wb");
    if (one) std::fwrite(dxfOne.data(), 1, dxfOne.size(), one);
    if (many) std::fwrite(dxfMany.data(), 1, dxfMany.size(), many);
    if (one) std::fclose(one);
    if (many) std::fclose(many);
    ADD_FAILURE() << name << ": the DXF files differ (" << base << "_one.dxf, _many.dxf)";
  }
}

TEST_P(ThreadedLoad, GivesTheDatabaseOfOneThread) {
  const corpus::Drawing& drawing = GetParam();
  if (!drawing.isDwg()) GTEST_SKIP() << drawing.file << " is no DWG file";
  const std::string& bytes = corpus::bytesOf(drawing.file);
  if (bytes.empty()) GTEST_SKIP() << drawing.file << " does not read";
  OdDbDatabasePtr probe;
  try {
    probe = loadWith(bytes, 0);
  } catch (const OdError&) {
    GTEST_SKIP() << drawing.file << " does not load";
  }
  if (probe->loadedFileVersion() < OdDb::kDwgVersionR2004) GTEST_SKIP() << drawing.file << " is older than R2004";
  probe = nullptr;
  const AllDrawingsOnThreads small;
  const ScopedPool threads;
  const OdUInt64 passesBefore = OdDwgFileLoader::threadedPassCount();
  expectSameLoad(drawing.file, bytes);
  host().setMtMode(1);
  EXPECT_GT(OdDwgFileLoader::threadedPassCount(), passesBefore);
}

// The load's thread count is the pool's, only with bit 0 of MtMode and a pool registered; another
// kind of object under the pool's name is refused.
class ThreadCount : public ::testing::Test {
 public:
  static void SetUpTestSuite() { corpus::DrawingTest::SetUpTestSuite(); }
  static void TearDownTestSuite() { corpus::DrawingTest::TearDownTestSuite(); }
};

TEST_F(ThreadCount, ComesFromTheRegisteredPool) {
  host().setMtMode(1);
  EXPECT_EQ(host().threadCountFor(2), 1) << "no pool";
  {
    const ScopedPool threads;
    EXPECT_EQ(host().threadCountFor(2), 4);
    EXPECT_EQ(host().threadCountFor(1), 1) << "bit 1 clear";
    host().setMtMode(2);
    EXPECT_EQ(host().threadCountFor(2), 1) << "bit 0 clear";
    EXPECT_EQ(host().threadCountFor(1), 4);
    host().setMtMode(1);
  }
  {
    OdDbDatabasePtr notAPool = dbtest::newDatabase();
    const ScopedPool wrong(notAPool.get());
    EXPECT_THROW(host().threadCountFor(2), OdError);
  }
  EXPECT_EQ(host().threadCountFor(2), 1);
}

INSTANTIATE_TEST_SUITE_P(Drawings, ThreadedLoad, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

// The largest shared drawing, written as each container version, has enough objects for the
// threads: they run, and the database is the one of one thread.
class ThreadedLoadOfWrittenDrawings : public ::testing::TestWithParam<int> {
 public:
  static void SetUpTestSuite() { corpus::DrawingTest::SetUpTestSuite(); }
  static void TearDownTestSuite() { corpus::DrawingTest::TearDownTestSuite(); }
};

TEST_P(ThreadedLoadOfWrittenDrawings, ThreadsRunAndGiveTheDatabaseOfOneThread) {
  const std::string file = "libopencad_24127_circles_128_lines.dwg";
  const std::string& source = corpus::bytesOf(file);
  if (source.empty()) GTEST_SKIP() << file << " is not there";
  OdDbDatabasePtr original = loadWith(source, 0);
  const std::string bytes = dbtest::writeDrawingBytes(original.get(), 0, GetParam());
  original = nullptr;
  const ScopedPool threads;
  const OdUInt64 passesBefore = OdDwgFileLoader::threadedPassCount();
  const OdUInt64 givenBackBefore = OdDwgFileLoader::givenBackCount();
  expectSameLoad(file + " as version " + std::to_string(GetParam()), bytes);
  RecordProperty("givenBack", std::to_string(OdDwgFileLoader::givenBackCount() - givenBackBefore));
  host().setMtMode(1);
  EXPECT_GT(OdDwgFileLoader::threadedPassCount(), passesBefore) << "the threads did not run";
}

INSTANTIATE_TEST_SUITE_P(Versions, ThreadedLoadOfWrittenDrawings,
                         ::testing::Values(OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007, OdDb::kDwgVersionR2010,
                                           OdDb::kDwgVersionR2013));

}  // namespace

}  // namespace fileio_dwg_threaded_load_test

namespace fileio_dwg_threaded_load_test {

namespace {

// The outcome of a load: the error code it failed with, or the summary and objects it gave.
std::string outcomeOf(const std::string& bytes, OdInt16 mtMode) {
  try {
    OdDbDatabasePtr db = loadWith(bytes, mtMode);
    std::string out = summarizeDrawing(db.get(), "").write();
    for (const std::string& line : objectsOf(db.get())) out += "\n" + line;
    return out;
  } catch (const OdError& e) {
    return "error " + std::to_string(e.code());
  }
}

// Bytes damaged in the middle of the file (a page of the objects section, mostly): the threads
// expand the pages before they read them, and the load ends as it does on one thread.
TEST_P(ThreadedLoadOfWrittenDrawings, ADamagedPageEndsTheLoadAsOnOneThread) {
  const std::string file = "libopencad_24127_circles_128_lines.dwg";
  const std::string& source = corpus::bytesOf(file);
  if (source.empty()) GTEST_SKIP() << file << " is not there";
  OdDbDatabasePtr original = loadWith(source, 0);
  std::string bytes = dbtest::writeDrawingBytes(original.get(), 0, GetParam());
  original = nullptr;
  for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 64; ++i) bytes[i] = static_cast<char>(~bytes[i]);
  const ScopedPool threads;
  const std::string one = outcomeOf(bytes, 0);
  const std::string many = outcomeOf(bytes, 1);
  EXPECT_TRUE(one == many) << "one thread: " << one.substr(0, 80) << "\nthreads: " << many.substr(0, 80);
}

}  // namespace

}  // namespace fileio_dwg_threaded_load_test
