// The id buffer: its iterator, its DWG fields by filer kind (erased and null references), long
// lists read in chunks, and its DXF fields.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdBuffer.h"
#include "database/object/OdDbIdBufferIdArrays.h"
#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_id_buffer_test {

namespace {
using Ids = std::vector<OdDbObjectId>;

Ids asVector(const OdArray<OdDbObjectId>& ids) { return Ids(ids.begin(), ids.end()); }
}  // namespace

class IdBufferTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    // A new database starts with undo suspended and stays so until its contents are created. That
    // does not happen here, so the suspension is lifted by hand.
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    // Released here because the member would otherwise outlive the base class's TearDown.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // A stub of its own for each handle; nothing needs to live behind the ids.
  OdDbObjectId idOf(OdUInt64 handle) { return m_db->idFromHandle(OdObjectHandle(handle), true); }

  // Adds the ids in the order given; null, erased and repeated ids go in as well, which the tests
  // below rely on.
  OdDbIdBufferPtr bufferWith(const Ids& ids) {
    OdDbIdBufferPtr buffer = OdDbIdBuffer::newInstance();
    for (const OdDbObjectId& id : ids) buffer->addId(id);
    return buffer;
  }

  OdDbDatabasePtr m_db;
};

TEST_F(IdBufferTest, IteratorWalksMovesAndRemoves) {
  const OdDbObjectId a = idOf(0x100), b = idOf(0x101), c = idOf(0x102), absent = idOf(0x1ff);
  OdDbIdBufferPtr buffer = bufferWith({a, b, c});
  OdDbIdBufferIteratorPtr it = buffer->makeIterator();

  // The walk leaves the iterator done; moveToId then brings it back to an entry.
  Ids seen;
  for (; !it->isDone(); it->advance()) seen.push_back(it->currentId());
  EXPECT_EQ(seen, (Ids{a, b, c}));

  // Removing in the middle leaves the iterator on the next id.
  ASSERT_TRUE(it->moveToId(b));
  it->removeCurrent();
  EXPECT_EQ(it->currentId(), c);
  // The removal reaches the buffer itself, not a copy held by the iterator.
  EXPECT_EQ(asVector(buffer->ids()), (Ids{a, c}));

  // A failed move does not stay on c, where the iterator was, but leaves it done.
  EXPECT_FALSE(it->moveToId(absent));
  EXPECT_TRUE(it->isDone());

  // Removing the last id leaves the iterator done; reading there is an invalid index.
  ASSERT_TRUE(it->moveToId(c));
  it->removeCurrent();
  EXPECT_TRUE(it->isDone());
  try {
    // FAIL returns from the test when nothing is thrown, so the handler sees errors from currentId
    // alone.
    it->currentId();
    FAIL() << "an id past the end";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
  }
  EXPECT_THROW(it->removeCurrent(), OdError);
  it->restart();
  EXPECT_EQ(it->currentId(), a);
}

TEST_F(IdBufferTest, DwgFieldsDropErasedAndNullReferencesInFilesOnly) {
  const OdDbObjectId live = idOf(0x200), erased = idOf(0x201), none;
  // The flag on the stub is enough to make the reference erased; there is no object behind it.
  erased.stub()->setFlags(OdDbIdStub::kErased);
  struct Case {
    const char* what;
    OdDbFiler::FilerKind kind;
    OdInt64 countWritten;
    Ids readBack;
  };
  // Of the three ids a file keeps just the live one, so its count is 1. A copy keeps all three, in
  // order.
  const Case cases[] = {
      {"file", OdDbFiler::kFileFiler, 1, {live}},
      {"copy", OdDbFiler::kCopyFiler, 3, {live, erased, none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbIdBufferPtr buffer = bufferWith({live, erased, none});
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind);
    filer->setDatabase(m_db);
    writeLiveIdArray(filer, buffer->ids());
    ASSERT_EQ(filer->log().entries().front().integer, c.countWritten);
    filer->rewind();
    OdArray<OdDbObjectId> read;
    read.push_back(live);  // reading replaces what was there
    readIdArray(filer, read);
    // Reaching the end shows that the written count matches the number of references that follow
    // it.
    EXPECT_TRUE(filer->atEnd());
    EXPECT_EQ(asVector(read), c.readBack);
  }

  // A stored null reference: dropped by a file read, kept by a copy read.
  for (const auto kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    auto filer = OdDbRecordingDwgFiler::createObject(kind);
    // Written by hand, since writeLiveIdArray drops nulls for a file. The count of 2 includes the
    // null, so a file read must consume two references to keep one.
    filer->writeInt32(2);
    filer->writeSoftPointerRef(none);
    filer->writeSoftPointerRef(live);
    filer->rewind();
    OdArray<OdDbObjectId> read;
    readIdArray(filer, read);
    EXPECT_EQ(asVector(read), kind == OdDbFiler::kFileFiler ? Ids{live} : (Ids{none, live}));
  }
}

TEST_F(IdBufferTest, ObjectFieldsRoundTripThroughACopyFiler) {
  const OdDbObjectId a = idOf(0x300), b = idOf(0x301);
  OdDbIdBufferPtr buffer = bufferWith({a, b, a});
  m_db->addObjectToDatabase(buffer);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(m_db);
  buffer->writeDwgFields(filer);
  filer->rewind();
  OdDbIdBufferPtr copy = OdDbIdBuffer::newInstance();
  m_db->addObjectToDatabase(copy);
  ASSERT_EQ(copy->readDwgFields(filer), eOk);
  EXPECT_TRUE(filer->atEnd());
  EXPECT_EQ(asVector(copy->ids()), (Ids{a, b, a}));
}

TEST_F(IdBufferTest, LongFileListIsReadCompleteAndInOrder) {
  constexpr OdUInt32 kCount = 200000;  // more than three chunks
  Ids ids;
  ids.reserve(kCount);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  filer->writeInt32(static_cast<OdInt32>(kCount));
  for (OdUInt32 i = 0; i < kCount; ++i) {
    ids.push_back(idOf(0x1000 + i));
    filer->writeSoftPointerRef(ids.back());
  }
  filer->rewind();
  OdArray<OdDbObjectId> read;
  readIdArray(filer, read);
  EXPECT_TRUE(filer->atEnd());
  ASSERT_EQ(read.size(), kCount);
  // A plain truth test keeps the long lists out of the failure message.
  EXPECT_TRUE(asVector(read) == ids);
}

TEST_F(IdBufferTest, DxfFieldsListEveryIdAndAppendOnRead) {
  const OdDbObjectId a = idOf(0x400), b = idOf(0x401);
  OdDbIdBufferPtr buffer = bufferWith({a, b});
  m_db->addObjectToDatabase(buffer);
  auto dxf = OdDbRecordingDxfFiler::createObject();
  dxf->setDatabase(m_db);
  buffer->writeDxfFields(dxf);
  const std::string dump = dxf->dump();
  const std::size_t marker = dump.find("100 \"AcDbIdBuffer\"");
  ASSERT_NE(marker, std::string::npos) << dump;
  int groups330 = 0;
  // The search starts at the class marker, so 330 groups written before it are not counted. Moving
  // on by one character finds the next match: a and b give 2.
  for (std::size_t at = dump.find("330 ", marker); at != std::string::npos; at = dump.find("330 ", at + 1)) ++groups330;
  EXPECT_EQ(groups330, 2) << dump;

  dxf->rewind();
  OdDbIdBufferPtr reader = bufferWith({b});
  m_db->addObjectToDatabase(reader);
  ASSERT_EQ(reader->readDxfFields(dxf), eOk);
  // The reader's own b stays in front and the a and b read are appended, where readIdArray
  // replaces the list.
  EXPECT_EQ(asVector(reader->ids()), (Ids{b, a, b}));
}

}  // namespace database_id_buffer_test
