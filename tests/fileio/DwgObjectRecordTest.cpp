// The record framing and the object map that every DWG loader reads through the same routines: the
// size words by version, the handle-stream size from R2010 on, sizes beyond the stream with and
// without recovery, and the end of the map by the sum of a page's location offsets.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace fileio_dwg_object_record_test {

namespace {

using Bytes = std::vector<OdUInt8>;

// The base loader with its shared readers open to the test, over a stream of the test's bytes.
class RecordLoader : public OdDwgFileLoader {
 public:
  void prepare(OdStreamBuf* stream, OdDb::DwgVersion version, OdDbAuditInfo* audit) {
    attachStream(stream);
    setFileVersion(version, 0);
    m_auditInfo = audit;
  }
  using OdDwgFileLoader::readObjectMapPages;
  using OdDwgFileLoader::readObjectRecord;
  // Objects lie before the map, which begins at the address.
  void placeMapAt(OdUInt32 address) { m_sections[2].address = address; }
  void recoverWith(OdDbAuditInfo* audit) { m_auditInfo = audit; }
  using OdDwgFileLoader::createObjectOfType;
  // The same over a database, whose stubs the map reaches.
  void prepareWith(OdDbDatabase* db, OdStreamBuf* stream, OdDb::DwgVersion version) {
    OdDbFilerController::attachDatabase(db, nullptr);
    prepare(stream, version, nullptr);
  }
};

// The object loop of the loader over a database of the test's, without a file behind it.
class ObjectLoader : public OdDwgFileLoader {
 public:
  void prepare(OdDbDatabase* db, OdDb::DwgVersion version) {
    OdDbFilerController::attachDatabase(db, nullptr);
    setFileVersion(version, 0);
  }
  using OdDwgFileLoader::createObjectOfType;
};

Bytes words(std::initializer_list<OdUInt16> values) {
  Bytes b;
  for (OdUInt16 v : values) {
    b.push_back(static_cast<OdUInt8>(v));
    b.push_back(static_cast<OdUInt8>(v >> 8));
  }
  return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes filler(std::size_t count) { return Bytes(count, 0xDD); }

// An object map page: its size (high byte first) counting itself, the pairs, two checksum bytes.
Bytes page(const Bytes& pairs) {
  const std::size_t size = pairs.size() + 2;
  Bytes b = {static_cast<OdUInt8>(size >> 8), static_cast<OdUInt8>(size)};
  return b + pairs + Bytes{0, 0};
}

// The findings of a recovering load, one line each: "name: value / default".
class RecordingAudit : public OdDbAuditInfo {
 public:
  std::vector<std::string> lines;
  void reportNamedError(const OdString& name, const OdString& value, const OdString&,
                        const OdString& defaultText) override {
    lines.push_back(narrowed(name) + ": " + narrowed(value) + " / " + narrowed(defaultText));
  }

 private:
  static std::string narrowed(const OdString& text) {
    std::string out;
    for (int i = 0; i < text.getLength(); ++i) out += static_cast<char>(text.c_str()[i]);
    return out;
  }
};

class DwgObjectRecordTest : public DatabaseModuleFixture {
 protected:
  // Runs a reader over the bytes; the error code, or eOk with the stream position after it.
  template <typename Read>
  OdResult run(Bytes bytes, OdDb::DwgVersion version, bool recovering, Read&& read, OdUInt64& endPosition) {
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbAuditInfo audit;
    OdSmartPtr<RecordLoader> loader = OdRxObjectImpl<RecordLoader>::createObject();
    loader->prepare(stream.get(), version, recovering ? &audit : nullptr);
    OdResult result = eOk;
    try {
      read(*loader);
      endPosition = stream->currentPosition();
    } catch (const OdError& error) {
      result = error.code();
    }
    loader->prepare(nullptr, version, nullptr);
    return result;
  }
};

TEST_F(DwgObjectRecordTest, FramingFollowsTheVersion) {
  const OdDb::DwgVersion r2000 = OdDb::kDwgVersionR2000, r2007 = OdDb::kDwgVersionR2007, r2010 = OdDb::kDwgVersionR2010;
  struct Case {
    const char* what;
    OdDb::DwgVersion version;
    bool recovering;
    Bytes bytes;
    OdResult error;
    OdUInt64 size, handleBits, end;
  } cases[] = {
      {"one size word", r2000, false, words({3}) + filler(3 + 2), eOk, 3, 0, 7},
      {"two words: 1 + (2 << 15)", r2000, false, words({0x8001, 0x0002}) + filler(65537 + 2), eOk, 65537, 0, 65543},
      // Before R2010 a third word is never read, whatever the second's top bit says: the bytes after
      // two words are the data.
      {"R2007 stops after two words", r2007, false, words({0x8003, 0x8000, 0x0005}) + filler(1 + 2), eOk, 3, 0, 9},
      {"R2010 reads five words", r2010, false,
       words({0x8002, 0x8000, 0x8000, 0x8000, 0x0000}) + Bytes{8} + filler(2 + 2), eOk, 2, 8, 15},
      {"R2010 size beyond 64 bits", r2010, false,
       words({0x8000, 0x8000, 0x8000, 0x8000, 0x7FFF}) + Bytes{0} + filler(8), eDwgFileNeedsRecovery, 0, 0, 0},
      {"R2010 handle stream longer than the data", r2010, false, words({1}) + Bytes{9} + filler(1 + 2),
       eDwgFileNeedsRecovery, 0, 0, 0},
      {"size word cut off", r2000, false, words({0x8001}) + filler(1), eDwgFileNeedsRecovery, 0, 0, 0},
      {"size beyond the stream", r2007, false, words({16}) + filler(6), eDwgFileNeedsRecovery, 0, 0, 0},
      // While recovering the record is cut to what is left before its CRC, in every generation.
      {"size beyond the stream, recovering R2000", r2000, true, words({16}) + filler(6), eOk, 4, 0, 8},
      {"size beyond the stream, recovering R2007", r2007, true, words({16}) + filler(6), eOk, 4, 0, 8},
      {"size beyond the stream, recovering R2010", r2010, true, words({16}) + Bytes{0} + filler(5), eOk, 3, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDwgFileLoader::RecordBytes data;
    OdUInt64 handleBits = 0, end = 0;
    const OdResult result = run(
        c.bytes, c.version, c.recovering, [&](RecordLoader& loader) { handleBits = loader.readObjectRecord(data); },
        end);
    EXPECT_EQ(result, c.error);
    if (c.error != eOk) continue;
    EXPECT_EQ(data.length(), c.size);
    EXPECT_EQ(handleBits, c.handleBits);
    EXPECT_EQ(end, c.end);
  }
}

// A recovering load reads on past a record it cannot use, and says of each what it did: a location
// beyond the objects is skipped, a size beyond the file cut to what is there, a record that does not
// read left out.
TEST_F(DwgObjectRecordTest, RecoveringLoadReportsEachRecordItCannotUse) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createDefaultContents(0);
  // A record at 0 whose size runs past the stream: four bytes are left of it before its CRC, too few
  // for its head.
  Bytes bytes = words({16}) + filler(6);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  RecordingAudit audit;
  OdSmartPtr<RecordLoader> loader = OdRxObjectImpl<RecordLoader>::createObject();
  loader->prepareWith(db.get(), stream.get(), OdDb::kDwgVersionR2000);
  loader->recoverWith(&audit);
  loader->placeMapAt(static_cast<OdUInt32>(bytes.size()));
  EXPECT_TRUE(loader->readOneObject(0x20).isNull());
  EXPECT_TRUE(loader->readOneObject(0).isNull());
  const std::vector<std::string> expected = {".dwg file: Object Unknown has invalid offset 00000020 / Skip",
                                             ".dwg file: Object at address 00000000 has invalid size 16 / Resize",
                                             ".dwg file: Object Unknown has invalid data / Removed"};
  EXPECT_EQ(audit.lines, expected);
  EXPECT_EQ(audit.foundErrorTotal(), 3);
  EXPECT_EQ(audit.fixedErrorTotal(), 1);

  // A record of a handle the drawing does not know is skipped.
  OdStaticRxObject<OdDwgFileSplitStream> out;
  out.beginObjectWrite(loader.get());
  out.useSeparateHandleStream(true);
  out.writeObjectType(0x31);
  out.writeHandle(OdObjectHandle(OdUInt64(0x7777)));
  const OdBinaryData record = out.detachBuffer();
  OdStaticRxObject<OdDwgFileSplitStream> in;
  in.openObjectBuffer(record, loader.get());
  EXPECT_EQ(loader->createObjectOfType(&in), eNullObjectId);
  ASSERT_EQ(audit.lines.size(), 4u);
  EXPECT_EQ(audit.lines[3], ".dwg file: Null object Id / Skip");
  EXPECT_EQ(audit.fixedErrorTotal(), 2);
  loader->recoverWith(nullptr);
  loader->prepare(nullptr, OdDb::kDwgVersionR2000, nullptr);
}

TEST_F(DwgObjectRecordTest, ObjectMapEndsAfterAPageWhoseLocationsAddUpToZero) {
  // Pairs: an unsigned MC handle offset, then a signed MC location offset (0x45 is -5).
  const Bytes notAPage = {0x00, 0x01};  // a page size below 2, damage if it is read
  struct Case {
    const char* what;
    Bytes bytes;
    OdResult error;
    OdUInt64 end;
  } cases[] = {
      {"empty page", page({}) + notAPage, eOk, 4},
      {"offsets adding up to 0", page({0x01, 0x05, 0x01, 0x45}) + notAPage, eOk, 8},
      {"a page that ends elsewhere goes on", page({0x01, 0x05}) + page({}), eOk, 10},
      {"no last page", page({0x01, 0x05}), eUnexpectedEndOfFile, 0},
      {"location at the objects' end", page({0x01, 0x30}) + page({}), eDwgFileNeedsRecovery, 0},
      {"location before the objects", page({0x01, 0x41}) + page({}), eDwgFileNeedsRecovery, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdUInt64 end = 0;
    const OdResult result = run(
        c.bytes, OdDb::kDwgVersionR2004, false, [](RecordLoader& loader) { loader.readObjectMapPages(0x30); }, end);
    EXPECT_EQ(result, c.error);
    if (c.error == eOk) {
      EXPECT_EQ(end, c.end);
    }
  }
}

// Every map entry leaves its stub waiting with a resolver of its own file position, whichever
// block of resolvers it falls in; a later entry of the same handle keeps the first's place (it is
// given a handle of its own once the sections are read, DwgRecordLinksTest). Resolvers
// outlive the map read and the loader, some released early and the rest with the database.
TEST_F(DwgObjectRecordTest, ObjectMapEntriesWaitAtTheirPositions) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  constexpr OdUInt64 kFirst = 0x1000;
  constexpr unsigned kCount = 300;  // several blocks of resolvers
  // The first pair: handle 0x1000 (MC 80 20) at location 16; then each one handle and one
  // byte on; then the last handle again, one byte further.
  Bytes pairs = {0x80, 0x20, 0x10};
  for (unsigned i = 1; i < kCount; ++i) pairs = pairs + Bytes{0x01, 0x01};
  pairs = pairs + Bytes{0x00, 0x01};
  Bytes bytes = page(pairs) + page({});
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  OdSmartPtr<RecordLoader> loader = OdRxObjectImpl<RecordLoader>::createObject();
  loader->prepareWith(db.get(), stream.get(), OdDb::kDwgVersionR2000);
  loader->readObjectMapPages(0x10000);
  EXPECT_EQ(loader->statistics().mapEntries, kCount);
  loader->prepare(nullptr, OdDb::kDwgVersionR2000, nullptr);
  loader->OdDbFilerController::attachDatabase(nullptr, nullptr);
  OdDbDatabaseFiling::of(db.get())->filerController() = OdRxObjectPtr();
  loader = nullptr;

  std::vector<OdDbIdStub*> stubs;
  for (unsigned i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    OdDbIdStub* stub = db->idFromHandle(OdObjectHandle(kFirst + i), false).stub();
    ASSERT_NE(stub, nullptr);
    EXPECT_TRUE(stub->flagSet(OdDbIdStub::kPendingLoad));
    OdObjLoadResolver* resolver = OdObjLoadResolver::resolverOf(stub);
    ASSERT_NE(resolver, nullptr);
    EXPECT_EQ(resolver->stub(), stub);
    EXPECT_EQ(resolver->position(), 16u + i);
    EXPECT_EQ(resolver->referenceCount(), 1);
    stubs.push_back(stub);
  }
  // Every other one goes now, the others with the database.
  for (unsigned i = 0; i < kCount; i += 2) {
    stubs[i]->replaceObjectReference(nullptr);
    stubs[i]->setFlags(OdDbIdStub::kPendingLoad, false);
  }
  EXPECT_NE(OdObjLoadResolver::resolverOf(stubs[1]), nullptr);
}

}  // namespace

// A proxy record (type 499) of a class the engine has, as a drawing saved where the class was
// missing holds it: the loader's object at its id is then an object of that class, read from the
// kept data.
TEST_F(DwgObjectRecordTest, ProxyRecordOfAKnownClassLoadsAsThatObject) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createDefaultContents(0);
  OdRxDictionary* classes = OdDbDatabaseFiling::of(db.get())->classDictionary();
  ASSERT_NE(classes, nullptr);
  if (!classes->hasKey(OdDbXrecord::desc()->className()))
    classes->storeByKey(OdDbXrecord::desc()->className(), OdDbXrecord::desc());
  OdSmartPtr<ObjectLoader> loader = OdRxObjectImpl<ObjectLoader>::createObject();
  loader->prepare(db.get(), OdDb::kDwgVersionR2000);

  // The saved record: a proxy of an xrecord of the named objects dictionary. One whose kept data
  // does not read is left out of the drawing (its class has a fixed type), and the load goes on.
  const struct {
    const char* what;
    OdUInt64 handle;
    bool damaged;
  } cases[] = {{"whole", 0x7F0, false}, {"kept data lost", 0x7F1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbXrecordPtr xrecord = OdDbXrecord::createObject();
    xrecord->appendItems(OdResBuf::newWithString(1, OdString(OD_T("kept text"))).get());
    {
      OdDbDictionaryPtr named(db->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForWrite));
      named->putEntry(OdString(c.what), xrecord.get());
    }
    OdDbProxyObjectPtr proxy = makeProxyObjectFrom(xrecord.get(), OdDb::kDwgVersionR2000, 0);
    xrecord = nullptr;
    if (c.damaged) {
      proxy->proxyStuff()->m_data.clear();
      proxy->proxyStuff()->m_dataBits = 0;
    }
    const OdDbObjectId id = db->idFromHandle(OdObjectHandle(c.handle), true);
    OdStaticRxObject<OdDwgFileSplitStream> out;
    out.beginObjectWrite(loader.get());
    out.useSeparateHandleStream(true);
    out.writeObjectType(499);
    out.writeHandle(OdObjectHandle(c.handle));
    out.writeInt16(0);  // no extended data
    proxy->writeDwgFields(&out);
    proxy = nullptr;
    const OdBinaryData record = out.detachBuffer();

    id.stub()->setFlags(OdDbIdStub::kPendingLoad);
    OdStaticRxObject<OdDwgFileSplitStream> in;
    in.openObjectBuffer(record, loader.get());
    OdDbObjectId readId;
    EXPECT_EQ(loader->createObjectOfType(&in, &readId), c.damaged ? eObjectToBeDeleted : eOk);
    EXPECT_EQ(readId, id);
    if (c.damaged) {
      EXPECT_TRUE(id.isErasedOrMissing());
      EXPECT_EQ(id.stub()->object(), nullptr);
      continue;
    }
    // It finished its load as every loaded object does: brought up to date, and closed.
    EXPECT_TRUE(id.stub()->flagSet(OdDbIdStub::kUpgraded));
    OdDbObjectPtr atId = OdDbObject::castFromRx(id.stub()->object());
    ASSERT_FALSE(atId.isNull());
    EXPECT_FALSE(OdDbObjectImpl::getImpl(atId.get())->flagSet(OdDbObjectImpl::kOpen));
    atId = nullptr;
    OdDbXrecordPtr loaded = OdDbXrecordPtr::cast(id.fetchObject());
    ASSERT_FALSE(loaded.isNull());
    OdResBufPtr items;
    loaded->itemChain(items);
    ASSERT_FALSE(items.isNull());
    EXPECT_EQ(items->stringValue(), OdString(OD_T("kept text")));
  }
  loader->prepare(nullptr, OdDb::kDwgVersionR2000);
}

}  // namespace fileio_dwg_object_record_test
