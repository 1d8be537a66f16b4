// The proxy data block in DWG object streams: the kept bits and references of an object whose class
// the engine lacks, written back unchanged, and the header of records written as proxies.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/color/OdDbColor.h"
#include "database/object/OdDbIdStub.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileSplitStream.h"

namespace database_proxy_file_data_test {

namespace {

// Supplies the file version to the streams. It loads nothing: a request for an object gets a null
// pointer.
class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

// Handles name stubs of a tree of the test's own.
class TreeStream : public OdDwgFileSplitStream {
 public:
  // Not owned. It must be set before a non-zero handle is resolved, which startWrite and startRead
  // take care of.
  OdStubBTree* tree = nullptr;
  // Handle 0 means no object and gives a null id without a search of the tree.
  OdDbObjectId idFromHandle(OdUInt64 handle) override {
    return handle ? OdDbObjectId(tree->find(OdObjectHandle(handle))) : OdDbObjectId();
  }
};

}  // namespace

class ProxyFileDataTest : public DatabaseModuleFixture {
 protected:
  // Registers the handle in the tree and binds a plain object to its stub, so that the id names an
  // object that exists and TreeStream can find it again by handle.
  OdDbObjectId liveId(OdUInt64 handle) {
    OdDbIdStub* stub = m_tree.addStub(nullptr, handle);
    OdDbObjectPtr object(new OdDbObject(), kOdAdopt);
    stub->bindObject(object.heldObject());
    return OdDbObjectId(stub);
  }
  // The type number goes in last, once the buffer is open and references are set to go to a handle
  // stream of their own. The caller's data follows directly after it.
  void startWrite(OdStaticRxObject<TreeStream>& s, OdUInt16 type) {
    s.tree = &m_tree;
    s.beginObjectWrite(&m_controller);
    s.useSeparateHandleStream(true);
    s.writeObjectType(type);
  }
  // The type is read before the split, so the caller starts at the first bit after it. The
  // function returns void because gtest's ASSERT macros require that.
  void startRead(OdStaticRxObject<TreeStream>& s, const OdBinaryData& block, OdUInt16 type) {
    s.tree = &m_tree;
    s.openObjectBuffer(block, &m_controller);
    ASSERT_EQ(s.readObjectType(), type);
    s.splitAtDataEnd();
  }

  OdStubBTree m_tree;
  OdStaticRxObject<PlainController> m_controller;
};

TEST_F(ProxyFileDataTest, RecordOfAMissingClassIsWrittenBackBitForBit) {
  m_controller.setFileVersion(OdDb::kDwgVersionR2000, 0);
  const OdDbObjectId pointed = liveId(0x2A);
  const OdDbObjectId owned = liveId(0x2B);
  OdStaticRxObject<TreeStream> w;
  startWrite(w, 500);
  w.writeInt16(7);
  w.writeString(OdString("kept"));
  w.writeBool(true);
  // Two references of different kinds follow each other, so the checks below cover the order as
  // well as the kind of what was kept.
  w.writeHardPointerRef(pointed);
  w.writeSoftOwnerRef(owned);
  const OdBinaryData block = w.detachBuffer();

  OdRxClassPtr cls = odDbNewStoredClass(OdString("Missing"), OdString("MISSING"), OdString("App"), 0, false);
  // The proxy has to exist first: its data block is what reads the stream below, in place of the
  // missing class.
  OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(cls, 0);
  OdProxyStuff* s = proxy->proxyStuff();
  OdStaticRxObject<TreeStream> r;
  startRead(r, block, 500);
  EXPECT_EQ(s->readDwgData(&r), eOk);
  EXPECT_EQ(s->m_storedVersion, OdDb::kDwgVersionR2000);
  EXPECT_EQ(s->m_dataIsDxf, 0);
  ASSERT_EQ(s->m_references.size(), 2u);
  EXPECT_EQ(s->m_references[0].id, pointed);
  EXPECT_EQ(s->m_references[0].kind, OdDb::kHardPointerRef);
  EXPECT_EQ(s->m_references[1].id, owned);
  EXPECT_EQ(s->m_references[1].kind, OdDb::kSoftOwnerRef);

  OdStaticRxObject<TreeStream> again;
  startWrite(again, 500);
  // The decision must come before the write that uses it. writeDwgData leaves m_writeAsStored at
  // 0, so the later write under type 499 does not inherit the stored form.
  ASSERT_TRUE(s->decideWriteAsStored(&again));
  s->writeDwgData(&again);
  EXPECT_EQ(s->m_writeAsStored, 0);
  const OdBinaryData written = again.detachBuffer();
  // Equal sizes are asserted first, because the loop indexes both buffers by the size of one.
  ASSERT_EQ(written.size(), block.size());
  for (unsigned i = 0; i < block.size(); ++i) {
    EXPECT_EQ(written[i], block[i]) << i;
  }

  // As a proxy record the class must be listed in the drawing.
  OdStaticRxObject<TreeStream> asProxy;
  startWrite(asProxy, 499);
  EXPECT_EQ(dbtest::codeOf([&] { s->writeDwgData(&asProxy); }), eInvalidKey);
}

TEST_F(ProxyFileDataTest, ProxyRecordHeaderNamesTheClass) {
  m_controller.setFileVersion(OdDb::kDwgVersionR2000, 0);
  struct Case {
    OdInt32 classNumber, storedVersion;
    OdResult result;
  };
  // Number 83 is accepted with stored version 25 but not with 27, so the version takes part in the
  // lookup. Number 600 finds no class even with 25.
  for (const Case& c : {Case{83, 25, eOk}, Case{83, 27, eNoClassId}, Case{600, 25, eNoClassId}}) {
    OdStaticRxObject<TreeStream> w;
    // The header is class number, stored version and one bool, in that order; the int16 after it
    // is the first of the object's own data.
    startWrite(w, 499);
    w.writeInt32(c.classNumber);
    w.writeInt32(c.storedVersion);
    w.writeBool(false);
    w.writeInt16(5);
    const OdBinaryData block = w.detachBuffer();

    // The proxy starts without a class, so the one checked below can only come from the header.
    OdDbProxyObjectPtr proxy = OdDbProxyObject::createFor(nullptr, 0);
    OdStaticRxObject<TreeStream> r;
    startRead(r, block, 499);
    EXPECT_EQ(dbtest::codeOf([&] { proxy->proxyStuff()->readDwgData(&r); }), c.result) << c.classNumber;
    // A refused header leaves no class or data to look at.
    if (c.result != eOk) continue;
    // An unlisted class number 83 of R2004 data is the colour class.
    EXPECT_EQ(proxy->proxyStuff()->m_realClass.heldObject(), OdDbColor::desc());
    EXPECT_EQ(proxy->proxyStuff()->m_storedVersion, 25);
    EXPECT_EQ(proxy->proxyStuff()->m_dataBits, 10u);  // the BS 5 (code 01, one byte) after the header
  }
}

}  // namespace database_proxy_file_data_test
