// The proxy data block in records: the in-memory layout, the DXF groups and the choice of writing a
// record as the real object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdRxDictionary.h"

namespace database_proxy_data_test {

namespace {

// The class is only built here, not entered in any dictionary. A test that resolves it by name
// must store it in the drawing's class dictionary first.
OdRxClassPtr storedClass(bool entity) {
  return odDbNewStoredClass(OdString("CustomThing"), OdString("CUSTOMTHING"), OdString("App"), 0, entity);
}

OdBinaryData bytesOf(std::initializer_list<OdUInt8> list) {
  OdBinaryData out;
  for (OdUInt8 b : list) out.push_back(b);
  return out;
}

// Sets up a block with data, a separate string stream and two references of different kinds. Both
// ids are null, so only the kinds and their order tell the references apart.
void fill(OdProxyStuff* s) {
  s->m_isWrapper = 1;
  // The version is in the low 16 bits and the maintenance version above them: 27 + 8 * 65536 =
  // 524315, the number that appears in the dumps.
  s->m_storedVersion = 27 + 8 * 65536;
  s->m_data = bytesOf({0xAB, 0xC0});
  // Sizes are counted in bits and need not fill the last byte. Here 10 of the 16 bits are used:
  // all of 0xAB and the top two of 0xC0.
  s->m_dataBits = 10;
  s->m_strings = bytesOf({0x12});
  s->m_stringBits = 8;
  s->m_references.push_back(OdProxyReference{OdDbObjectId(), OdDb::kHardOwnerRef});
  s->m_references.push_back(OdProxyReference{OdDbObjectId(), OdDb::kSoftPointerRef});
}

std::vector<std::string> dumpLines(const std::string& dump) { return dbtest::lines(dump); }

}  // namespace

class ProxyDataTest : public DatabaseModuleFixture {};

TEST_F(ProxyDataTest, InMemoryLayoutRoundTrips) {
  OdRxClassPtr cls = storedClass(false);
  OdDbProxyObjectPtr source = OdDbProxyObject::createFor(cls, 0);
  fill(source->proxyStuff());
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  EXPECT_EQ(source->proxyStuff()->writeDwgData(filer), eOk);
  // The order is the contract with readDwgData: flags, class address, packed version, then byte
  // count, bit count and bytes for the data and again for the strings. The reference count
  // follows, and a kind byte comes before each id, 3 for hard owner and 0 for soft pointer.
  EXPECT_EQ(
      dumpLines(filer->dump()),
      (std::vector<std::string>{"wrBool true", "wrBool false", "wrAddress address", "wrInt32 524315", "wrInt32 2",
                                "wrInt32 10", "wrBytes [ABC0]", "wrInt32 1", "wrInt32 8", "wrBytes [12]", "wrInt32 2",
                                "wrUInt8 3", "wrHardOwnerId null", "wrUInt8 0", "wrSoftPointerId null"}));

  filer->rewind();
  // The copy starts with no class and version 0, so the values checked below can only come from
  // the record. Reaching the end of the filer shows that the reader takes exactly what the writer
  // wrote.
  OdDbProxyObjectPtr copy = OdDbProxyObject::createFor(nullptr, 0);
  EXPECT_EQ(copy->proxyStuff()->readDwgData(filer), eOk);
  EXPECT_TRUE(filer->atEnd());
  const OdProxyStuff* c = copy->proxyStuff();
  EXPECT_EQ(c->m_realClass.heldObject(), cls.heldObject());
  EXPECT_EQ(c->m_isWrapper, 1);
  EXPECT_EQ(c->m_storedVersion, 27 + 8 * 65536);
  EXPECT_EQ(c->m_dataBits, 10u);
  ASSERT_EQ(c->m_data.size(), 2u);
  EXPECT_EQ(c->m_data[1], 0xC0);
  EXPECT_EQ(c->m_stringBits, 8u);
  ASSERT_EQ(c->m_references.size(), 2u);
  EXPECT_EQ(c->m_references[0].kind, OdDb::kHardOwnerRef);
  EXPECT_EQ(c->m_references[1].kind, OdDb::kSoftPointerRef);

  // The wblock clone filer carries no class address; the reader keeps its own class.
  auto wblock = OdDbRecordingDwgFiler::createObject(OdDbFiler::kWblockCloneFiler);
  source->proxyStuff()->writeDwgData(wblock);
  // Without the address the version moves up to the third place. Reader and writer must both go by
  // the filer kind, or the later fields would be read out of step.
  EXPECT_EQ(dumpLines(wblock->dump())[2], "wrInt32 524315");
  wblock->rewind();
  OdDbProxyObjectPtr other = OdDbProxyObject::createFor(cls, 0);
  other->proxyStuff()->readDwgData(wblock);
  EXPECT_EQ(other->proxyStuff()->m_realClass.heldObject(), cls.heldObject());
}

TEST_F(ProxyDataTest, DamagedInMemoryRecordsRaiseErrorsAndChangeNothing) {
  struct Case {
    const char* name;
    OdInt32 dataBytes, dataBits;
    OdUInt8 referenceKind;
  };
  // Each row spoils one thing: 9 bits in 1 byte, a count of -1, a count far beyond the single byte
  // that follows, or a reference kind of 7.
  const Case cases[] = {
      {"bits beyond the bytes", 1, 9, 0},
      {"negative byte count", -1, 0, 0},
      {"byte count beyond the record", 0x7FFFFFFF, 8, 0},
      {"unknown reference kind", 1, 8, 7},
  };
  for (const Case& c : cases) {
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
    // The record is written by hand in the order used by writeDwgData, because a proxy block would
    // not produce these values itself.
    filer->writeBool(false);
    filer->writeBool(false);
    filer->writeAddress(nullptr);
    filer->writeInt32(23);
    filer->writeInt32(c.dataBytes);
    filer->writeInt32(c.dataBits);
    const OdUInt8 one = 0x55;
    filer->writeBytes(&one, 1);
    // These zeros are the byte and bit counts of an empty string stream, so no bytes follow them.
    // The 1 is the reference count.
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writeInt32(1);
    filer->writeUInt8(c.referenceKind);
    filer->writeSoftPointerRef(OdDbObjectId());
    filer->rewind();
    // The proxy starts at version 31 and the record says 23, so a reader that stored fields as it
    // went would be noticed. The bad kind comes near the end of the record, so nothing may be
    // stored until the references have been read too.
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(storedClass(false), 31);
    // The lambda drops the return value, so the error has to arrive as an exception.
    EXPECT_NE(dbtest::codeOf([&] { proxy->proxyStuff()->readDwgData(filer); }), eOk) << c.name;
    EXPECT_EQ(proxy->proxyStuff()->m_storedVersion, 31) << c.name;
    EXPECT_TRUE(proxy->proxyStuff()->m_data.isEmpty()) << c.name;
  }
}

TEST_F(ProxyDataTest, DxfGroupsByVersion) {
  OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(storedClass(true), 27);
  OdProxyStuff* s = proxy->proxyStuff();
  s->m_data = bytesOf({0xAB, 0xC0});
  s->m_dataBits = 10;
  s->m_strings = bytesOf({0x12});
  s->m_stringBits = 8;
  s->m_references.push_back(OdProxyReference{OdDbObjectId(), OdDb::kHardOwnerRef});

  auto r2007 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  s->writeDxfData(r2007);
  // An entity without graphics writes the empty recording.
  EXPECT_EQ(
      dumpLines(r2007->dump()),
      (std::vector<std::string>{"wrString 100 \"AcDbProxyEntity\"", "wrInt32 90 498", "wrString 1 \"CustomThing\"",
                                "wrInt32 95 27", "wrInt16 70 0", "wrInt32 92 8", "wrBinaryChunk 310 [0800000000000000]",
                                "wrInt32 96 8", "wrBinaryChunk 311 [12]", "wrInt32 93 10", "wrBinaryChunk 310 [ABC0]",
                                "wrObjectId 360 null", "wrInt32 94 0"}));

  auto r2010 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  s->writeDxfData(r2010);
  std::vector<std::string> lines = dumpLines(r2010->dump());
  ASSERT_EQ(lines.size(), 13u);
  // From R2010 the three sizes are 64-bit values in groups of their own: 160 replaces 92 for the
  // graphics, 162 replaces 96 for the strings and 161 replaces 93 for the data. The order and the
  // number of groups stay the same.
  EXPECT_EQ(lines[5], "wrInt64 160 8");
  EXPECT_EQ(lines[7], "wrInt64 162 8");
  EXPECT_EQ(lines[9], "wrInt64 161 10");

  // Without references there is no group 94; before R2007 no string groups: the strings of data
  // kept for R2007 and later go back into the data bits, then their 16-bit size and the flag 1.
  s->m_references.clear();
  auto r2004 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  s->writeDxfData(r2004);
  lines = dumpLines(r2004->dump());
  ASSERT_EQ(lines.size(), 9u);
  // The 35 bits are 10 of data, 8 of string, 16 for the size and 1 for the flag. After the data
  // bits, 0x12 turns AB C0 into AB C4 and leaves the bits 10. The size 8, low byte first, then
  // gives 82 00, and the flag after the last two zero bits gives 20.
  EXPECT_EQ(lines[7], "wrInt32 93 35");
  EXPECT_EQ(lines.back(), "wrBinaryChunk 310 [ABC4820020]");
  // Data kept for an older version has no string stream to put back.
  s->m_storedVersion = OdDb::kDwgVersionR2004;
  s->m_strings.clear();
  s->m_stringBits = 0;
  auto older = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  s->writeDxfData(older);
  lines = dumpLines(older->dump());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[7], "wrInt32 93 10");
  // The bytes are AB C0 again, so the earlier R2004 write joined the strings to the data in its
  // output only and left m_data alone.
  EXPECT_EQ(lines.back(), "wrBinaryChunk 310 [ABC0]");

  // R12 DXF holds no proxy entity groups at all.
  auto r12 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  // This goes through the entity's own writeDxfFields, unlike the calls above that write the block
  // directly.
  proxy->writeDxfFields(r12);
  EXPECT_TRUE(r12->dump().empty());
}

TEST_F(ProxyDataTest, DxfGroupsReadBack) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdRxClassPtr cls = storedClass(true);
  OdRxDictionary* classes = db->impl()->classDictionary();
  ASSERT_NE(classes, nullptr);
  // Group 1 holds only a class name, which the reader looks up in the class dictionary of the
  // filer's database. That is why the class is stored under its name and the filer is given the
  // database.
  classes->storeByKey(cls->className(), cls);

  auto in = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  in->setDatabase(db);
  const OdUInt8 header[8] = {8, 0, 0, 0, 0, 0, 0, 0};
  const OdUInt8 extra = 0xEE, data[2] = {0xAB, 0xC0};
  in->writeInt32(90, 498);
  in->writeString(1, cls->className());
  in->writeInt32(95, 25);
  in->writeInt16(70, 0);
  in->writeInt32(92, 8);
  in->writeBinaryChunk(310, header, 8);
  // A data size of 0 opens no data target, so the 310 chunk after it is added to the graphics: 8
  // header bytes and 0xEE make the 9 bytes checked below.
  in->writeInt32(93, 0);
  in->writeBinaryChunk(310, &extra, 1);  // no data target: it still goes to the graphics
  // A size above 0 sends the next 310 chunk to the data. The 12 bits fit in the 2 bytes given.
  in->writeInt32(93, 12);
  in->writeBinaryChunk(310, data, 2);
  // The group code carries the reference kind: 350 is a soft owner and 340 a hard pointer. Null
  // ids still take their place in the list, and 94 ends it.
  in->writeObjectId(350, OdDbObjectId());
  in->writeObjectId(340, OdDbObjectId());
  in->writeInt32(94, 0);
  in->rewind();

  // Created with neither class nor version, so both must come from groups 1 and 95.
  OdDbProxyEntityPtr proxy = OdDbProxyEntity::createFor(nullptr, 0);
  OdProxyStuff* s = proxy->proxyStuff();
  EXPECT_EQ(s->readDxfData(in), eOk);
  EXPECT_EQ(s->m_realClass.heldObject(), cls.heldObject());
  EXPECT_EQ(s->m_storedVersion, 25);
  EXPECT_EQ(s->m_dataBits, 12u);
  ASSERT_EQ(s->m_data.size(), 2u);
  ASSERT_EQ(s->m_references.size(), 2u);
  EXPECT_EQ(s->m_references[0].kind, OdDb::kSoftOwnerRef);
  EXPECT_EQ(s->m_references[1].kind, OdDb::kHardPointerRef);
  OdUInt32 size = 0;
  const OdUInt8* graphics = proxy->entityImpl()->graphicsBuffer(size);
  ASSERT_EQ(size, 9u);
  EXPECT_EQ(graphics[8], 0xEE);

  // A class name that the drawing does not list, and a data size beyond the bytes given.
  auto unknown = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  unknown->setDatabase(db);
  unknown->writeString(1, OdString("NoSuchClass"));
  unknown->rewind();
  EXPECT_EQ(OdDbProxyObject::createFor(nullptr, 0)->proxyStuff()->readDxfData(unknown), eNoClassId);

  auto tooShort = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
  // 20 bits need 3 bytes, but only 2 follow. The size can be checked only after the chunks have
  // been read, and on a mismatch the block keeps neither the bit count nor the bytes. The error is
  // returned here, not thrown.
  tooShort->writeInt32(93, 20);
  tooShort->writeBinaryChunk(310, data, 2);
  tooShort->rewind();
  OdDbProxyObjectPtr damaged = OdDbProxyObject::createFor(cls, 0);
  EXPECT_EQ(damaged->proxyStuff()->readDxfData(tooShort), eInvalidInput);
  EXPECT_EQ(damaged->proxyStuff()->m_dataBits, 0u);
  EXPECT_TRUE(damaged->proxyStuff()->m_data.isEmpty());
}

TEST_F(ProxyDataTest, WritingAsStoredNeedsAFileFilerOfTheKeptVersion) {
  struct Case {
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    OdInt32 stored;
    OdUInt8 dataIsDxf;
    bool asStored;
  };
  // Storing as the real class needs a file filer, binary rather than DXF data, and the same
  // version. Only the low half of the kept version counts, so 27 + 8 * 65536 still matches R2007,
  // while 19 matches R14 but not R2000.
  const Case cases[] = {
      {OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007, 27 + 8 * 65536, 0, true},
      {OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010, 27, 0, false},
      {OdDbFiler::kFileFiler, OdDb::kDwgVersionR14, 19, 0, true},
      {OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000, 19, 0, false},
      {OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007, 27, 1, false},
      {OdDbFiler::kCopyFiler, OdDb::kDwgVersionR2007, 27, 0, false},
  };
  OdRxClassPtr cls = storedClass(false);
  for (const Case& c : cases) {
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(cls, c.stored);
    OdProxyStuff* s = proxy->proxyStuff();
    s->m_dataIsDxf = c.dataIsDxf;
    auto filer = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    EXPECT_EQ(s->decideWriteAsStored(filer), c.asStored) << c.version << " " << c.stored;
    // classForWriting relies on the decision just made by decideWriteAsStored, so that call has to
    // come first. It gives the kept class when writing as stored, and otherwise the proxy class
    // passed in.
    EXPECT_EQ(s->classForWriting(OdDbProxyObject::desc()), c.asStored ? cls.heldObject() : OdDbProxyObject::desc());
  }
  // A write ends the as-stored state.
  OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(cls, 27);
  auto file = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  ASSERT_TRUE(proxy->proxyStuff()->decideWriteAsStored(file));
  auto copy = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  // Even a write to a different filer clears m_writeAsStored, so the decision must be made again
  // before a later file write.
  proxy->proxyStuff()->writeDwgData(copy);
  EXPECT_EQ(proxy->proxyStuff()->m_writeAsStored, 0);
}

}  // namespace database_proxy_data_test
