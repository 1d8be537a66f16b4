// Vertex identifiers of lightweight polylines through file versions without them, and 3D polylines
// drawn straight from their vertex cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/polylines/OdDbHeavyPolylineImpl.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbPolylineImpl.h"
#include "entities/polylines/OdDbPolylineVertexCache.h"
#include "entities/polylines/OdDbVertex.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"

namespace entities_polyline_round_trip_test {

namespace {

// The host is a member of this class, so it is destroyed before the members of BlockFixture, the
// database pointer among them. TearDown therefore takes it off the database first, while both
// still exist.
class PolylineRoundTrip : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  }
  void TearDown() override {
    if (!m_db.isNull()) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    BlockFixture::TearDown();
  }
  // A lightweight polyline in model space with identifiers 1 .. count.
  OdDbPolylinePtr withIdentifiers(int count) {
    // Vertex i lies at (i, 0) and carries the identifier 100 + i, so a count of 2 gives 100 and
    // 101. The polyline is appended to model space before its vertices are inserted.
    OdDbPolylinePtr p = OdDbPolyline::createObject();
    append(modelSpaceId(), p.get());
    for (int i = 0; i < count; ++i) p->insertVertexAt(i, OdGeFlatPoint(i, 0), 0.0, -1.0, -1.0, 100 + i);
    return p;
  }
  // The items of the round-trip record; empty without one.
  std::vector<OdResBufPtr> parked(OdDbObject* object) {
    std::vector<OdResBufPtr> items;
    // The dictionary is tested before the record is asked for, since
    // namedXrecordInExtensionDictionary is also the call by which the tests below get a record on
    // a polyline that had none.
    if (object->extensionDictionaryId().isNull()) return items;
    OdDbXrecordPtr record = object->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    OdResBufPtr chain;
    record->itemChain(chain, m_db.get());
    for (OdResBufPtr item = chain; item; item = item->next()) items.push_back(item);
    return items;
  }
  OdStaticRxObject<OdDbHostAppServices> host;
};

std::vector<OdInt32> identifiers(const OdDbPolyline* p) {
  std::vector<OdInt32> out;
  for (OdUInt32 i = 0; i < p->fetchVertexCount(); ++i) out.push_back(p->fetchVertexIdentifierAt(i));
  return out;
}

}  // namespace

// One polyline goes through both directions: downgradeForSave parks the identifiers in the record,
// the list is emptied as an old file would leave it, and upgradeAfterLoad has to restore it from
// the record alone.
TEST_F(PolylineRoundTrip, LightweightIdentifiersAreParkedInChunksAndTakenBack) {
  struct Case {
    const char* name;
    int count;
    int version;
    std::vector<unsigned> chunks;  // sizes of the 310 chunks, empty for nothing parked
  };
  // The parked data is the count followed by the identifiers, four bytes each. Ten identifiers
  // make 11 integers, 44 bytes, and fit in one chunk; 126 make 127 integers, which need more than
  // one.
  const Case cases[] = {
      {"ten identifiers for version 27", 10, OdDb::kDwgVersionR2007, {44}},
      {"for version 20", 10, OdDb::kDwgVersionAC1013, {44}},
      // 127 integers are 508 bytes, four full chunks: an empty one ends the list.
      {"a whole number of chunks", 126, OdDb::kDwgVersionR2007, {127, 127, 127, 127, 0}},
      {"a version that holds them", 10, OdDb::kDwgVersion28, {}},
      {"no identifiers", 0, OdDb::kDwgVersionR2007, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbPolylinePtr p = withIdentifiers(c.count);
    // With a count of 0 the polyline would have no vertex at all, so one is inserted without an
    // identifier. The case then shows that vertices alone do not cause a record.
    if (c.count == 0) p->insertVertexAt(0, OdGeFlatPoint(0, 0));
    const std::vector<OdInt32> before = identifiers(p.get());
    OdDbObjectImpl::getImpl(p.get())->downgradeForSave(p.get(), 0, c.version);
    const std::vector<OdResBufPtr> items = parked(p.get());
    if (c.chunks.empty()) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    // The extra item is the key string at the head of the chain; chunk i therefore sits at item i
    // + 1.
    ASSERT_EQ(items.size(), c.chunks.size() + 1);
    EXPECT_EQ(items[0]->typeCode(), 102);
    EXPECT_EQ(items[0]->stringValue(), OdString(OD_T("VERTEXIDENTIFIER")));
    OdBinaryData bytes;
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      EXPECT_EQ(items[i + 1]->typeCode(), 310);
      const OdBinaryData& chunk = items[i + 1]->binaryChunkValue();
      EXPECT_EQ(chunk.size(), c.chunks[i]) << i;
      // The chunks are joined before any integer is read, because 127 is not a multiple of 4: the
      // integer at bytes 124 to 127 begins in the first chunk and ends in the second.
      for (OdUInt8 b : chunk) bytes.push_back(b);
    }
    // The count first (identifiers plus one), little-endian.
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes[0], static_cast<OdUInt8>(c.count + 1));
    // Byte 4 is the low byte of the first identifier, 100, which follows the four bytes of the
    // count.
    EXPECT_EQ(bytes[4], 100);

    // The file of that version kept no identifiers; loading takes them back and drops the record.
    OdDbPolylineImpl::getImpl(p.get())->m_ids.clear();
    OdDbObjectImpl::getImpl(p.get())->upgradeAfterLoad(p.get(), 0, c.version);
    EXPECT_EQ(identifiers(p.get()), before);
    // The record was the one entry of the extension dictionary, and the dictionary goes together
    // with it.
    EXPECT_TRUE(p->extensionDictionaryId().isNull());
  }
}

// Whatever the record holds, upgradeAfterLoad removes it. In the three cases of the table the
// identifiers 100 and 101 stay as they were; the shorter but well-formed list at the end replaces
// them.
TEST_F(PolylineRoundTrip, MalformedRecordsLeaveTheIdentifiersAndGoAllTheSame) {
  struct Case {
    const char* name;
    std::string key;
    std::vector<OdUInt8> bytes;
  };
  // The first case is a proper list, a count of 3 and two identifiers of 9, so the key alone rules
  // it out. In the second the count says 9 integers where the 12 bytes hold 3. The third is too
  // short even for the count.
  const Case cases[] = {
      {"another key", "OTHER", {3, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0}},
      {"a count that does not match", "VERTEXIDENTIFIER", {9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0}},
      {"three bytes", "VERTEXIDENTIFIER", {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbPolylinePtr p = withIdentifiers(2);
    OdResBufPtr chain = OdResBuf::newWithString(102, OdString(c.key.c_str()));
    OdResBufPtr chunk = OdResBuf::createWithTypeCode(310);
    OdBinaryData data;
    for (OdUInt8 b : c.bytes) data.push_back(b);
    chunk->setBinaryChunkValue(data);
    chain->linkNext(chunk.get());
    p->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")))->replaceItems(chain.get(), m_db.get());
    OdDbObjectImpl::getImpl(p.get())->upgradeAfterLoad(p.get(), 0, OdDb::kDwgVersionR2007);
    EXPECT_EQ(identifiers(p.get()), (std::vector<OdInt32>{100, 101}));
    EXPECT_TRUE(p->extensionDictionaryId().isNull());
  }
  // Fewer identifiers stored than vertices: the rest are 0.
  OdDbPolylinePtr p = withIdentifiers(3);
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(OD_T("VERTEXIDENTIFIER")));
  OdResBufPtr chunk = OdResBuf::createWithTypeCode(310);
  OdBinaryData data;
  // A count of 2 stands for itself and one identifier, 7. The two vertices left over lose their
  // 101 and 102 and read 0, so the list is replaced as a whole and not merged.
  for (OdUInt8 b : {2, 0, 0, 0, 7, 0, 0, 0}) data.push_back(b);
  chunk->setBinaryChunkValue(data);
  chain->linkNext(chunk.get());
  p->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")))->replaceItems(chain.get(), m_db.get());
  OdDbObjectImpl::getImpl(p.get())->upgradeAfterLoad(p.get(), 0, OdDb::kDwgVersionR2007);
  EXPECT_EQ(identifiers(p.get()), (std::vector<OdInt32>{7, 0, 0}));
}

// The vertices are appended, the cache is built from them, and the polyline is then opened again
// for reading and drawn. The state of the vertex ids afterwards tells whether drawing opened them.
TEST_F(PolylineRoundTrip, ThreeDPolylineDrawsFromItsCacheWithoutOpeningVertices) {
  struct Case {
    const char* name;
    OdUInt8 middleFlags;
    bool closed;
    std::vector<std::string> drawn;
  };
  // The flag 0x30 is the 3D vertex flag 0x20 together with the control point flag 0x10. A closed
  // polyline is drawn by repeating its first point at the end of the list.
  const Case cases[] = {
      {"plain", 0x20, false, {"polyline (0,0,0) (1,2,3) (2,4,6) n=none m=1"}},
      {"closed", 0x20, true, {"polyline (0,0,0) (1,2,3) (2,4,6) (0,0,0) n=none m=1"}},
      // A control point is left out of the drawn points; the frame stays off by SPLFRAME.
      {"a control point", 0x30, false, {"polyline (0,0,0) (2,4,6) n=none m=1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    const OdDbObjectId id = append(modelSpaceId(), polyline.get());
    for (int i = 0; i < 3; ++i) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      vertex->assignPosition(OdGePoint3d(i, 2 * i, 3 * i));
      vertex->assignFlags(i == 1 ? c.middleFlags : 0x20);
      polyline->appendVertexEntity(vertex.get());
    }
    if (c.closed) polyline->setPolylineClosed();
    // The pointer from creation is released before the id is opened for writing, so that the
    // polyline is not still held open by it.
    polyline = nullptr;
    polyline = OdDb3dPolylinePtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDb3dPolylineCache::build(polyline.get());
    ASSERT_NE(OdDb3dPolylineImpl::getImpl(polyline.get())->m_cache, nullptr);
    // The ids are gathered through currentId, without asking the iterator to open a vertex, since
    // an opened vertex would spoil the check at the end.
    std::vector<OdDbObjectId> vertices;
    for (OdDbObjectIteratorPtr it = OdPolylineBaseImpl::getImpl(polyline.get())->createEntityIterator(true, true);
         !it->isAtEnd(); it->stepOnce(true, true))
      vertices.push_back(it->currentId());
    polyline = nullptr;
    OdDb3dPolylinePtr reading = OdDb3dPolylinePtr::cast(id.fetchObjectOrThrow().get());
    drawtest::Recorder r;
    EXPECT_TRUE(reading->produceWorldGeometry(&r.world));
    EXPECT_EQ(r.log.only("polyline"), c.drawn);
    // Each id must still carry the placeholder flag after drawing, so the points drawn can have
    // come from nowhere but the cache.
    for (const OdDbObjectId& v : vertices) EXPECT_TRUE(v.stub()->flagSet(OdDbIdStub::kPlaceholder));
  }
}

}  // namespace entities_polyline_round_trip_test
