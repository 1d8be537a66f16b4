// Lightweight and 2D polylines turned into each other (on request, on loading an old file with
// PLINETYPE 2 and on saving for a version without lightweight polylines), the vertex identifiers
// parked across older versions, and the vertex cache of PLINECACHE.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb2dPolylineImpl.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbPolylineVertexCache.h"
#include "entities/polylines/OdDbVertex.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/PolylineTestSupport.h"
#include "tests/support/SharedDrawings.h"

namespace entities_polyline_conversion_test {

namespace {

// The cases below fill this by position: x, y, bulge, start width, end width, identifier, flags.
// {1, 2, 0.25, 0.5, 3, 9, 0x01} is a vertex at (1, 2) whose width tapers from 0.5 to 3, with
// identifier 9 and flag 0x01. The last two may be left out and are then 0, so a new member has to
// go at the end.
struct V {
  double x, y, bulge, start, end;
  OdInt32 id = 0;
  OdUInt8 flags = 0;
};

// The elevation is not taken from here: z is 0 for each vertex, and a test that needs a height
// sets it on the polyline.
OdDb2dVertexPtr makeVertex(const V& v) {
  OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
  vertex->assignPosition(OdGePoint3d(v.x, v.y, 0));
  vertex->assignBulge(v.bulge);
  vertex->assignStartWidth(v.start);
  vertex->assignEndWidth(v.end);
  vertex->assignVertexIdentifier(v.id);
  vertex->assignFlags(v.flags);
  return vertex;
}

// The polyline is not put into a database, which is enough for conversions that only read it.
// Tests that need object ids or the vertex cache use resident() instead.
OdDb2dPolylinePtr heavy(const std::vector<V>& vertices, int kind = OdDb2dPolyline::kSimplePoly) {
  OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
  for (const V& v : vertices) p->appendVertexEntity(makeVertex(v).get());
  p->assignPolyKind(kind);
  return p;
}

using pltest::dxf;
using pltest::modelSpaceEntities;

// Collects ids from the iterator without opening a vertex. The cache tests depend on that: they
// call this and then expect the vertices to be still unloaded. The ids also stay usable after the
// polyline has been closed.
std::vector<OdDbObjectId> vertexIds(const OdDb2dPolyline* polyline) {
  std::vector<OdDbObjectId> ids;
  for (OdDbObjectIteratorPtr it = OdPolylineBaseImpl::getImpl(polyline)->createEntityIterator(true, true);
       !it->isAtEnd(); it->stepOnce(true, true))
    ids.push_back(it->currentId());
  return ids;
}

// Extended data is a chain that starts with the application name (1001), and the values follow it,
// here one string (1000). The object has to be open for write.
void attachXData(OdDbObject* object) {
  OdResBufPtr xdata = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
  xdata->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))).get());
  object->replaceXData(xdata.get());
}

class PolylineConversions : public BlockFixture {
 protected:
  // A 2D polyline in model space whose vertices are appended (and closed) one by one.
  OdDb2dPolylinePtr resident(const std::vector<V>& vertices) {
    // The polyline goes into model space first, so the vertices appended after it become database
    // objects with ids of their own. Each vertex pointer is a temporary that ends with its
    // statement, so no vertex is left open by this loop.
    OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
    append(modelSpaceId(), p.get());
    for (const V& v : vertices) p->appendVertexEntity(makeVertex(v).get());
    return p;
  }
  void TearDown() override {
    // The host is a member of this fixture and the database outlives the test body, so the link is
    // cut before the base class tears down. This also covers a test that stopped at a failed
    // ASSERT before its own reset.
    if (!m_db.isNull()) OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    BlockFixture::TearDown();
  }
  // The host is set before the stream is read because PLINETYPE and PLINECACHE act during loading;
  // a test therefore sets them on the host before it calls this. The stream reads straight from
  // the by-value copy of the bytes, which lives until the function returns, after reading has
  // finished.
  OdDbDatabasePtr load(std::string bytes) {
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
    return db;
  }
  // Shared by the databases a test loads. A setting stays in force from one load to the next until
  // it is set again, so each case in a loop sets the value it depends on.
  OdStaticRxObject<OdDbHostAppServices> host;
};

}  // namespace

TEST_F(PolylineConversions, FromA2dPolyline) {
  // The three flags at the end say which of the optional lists of the lightweight polyline must be
  // filled. A list is expected as soon as one vertex needs it: in the third case only vertex 0 has
  // a bulge (0.5) and an identifier (7), yet both lists are there.
  struct Case {
    const char* name;
    std::vector<V> vertices;
    int kind;
    OdResult result;
    OdUInt32 count;  // vertices of the lightweight polyline
    double constantWidth;  // when the width list is empty
    bool widthList, bulgeList, idList;
  };
  const Case cases[] = {
      {"equal widths become the constant width",
       {{0, 0, 0, 0.5, 0.5}, {1, 0, 0, 0.5, 0.5}, {1, 1, 0, 0.5, 0.5}},
       OdDb2dPolyline::kSimplePoly,
       eOk,
       3,
       0.5,
       false,
       false,
       false},
      {"tapering widths keep the list",
       {{0, 0, 0, 0.5, 1}, {1, 0, 0, 1, 1}},
       OdDb2dPolyline::kSimplePoly,
       eOk,
       2,
       0,
       true,
       false,
       false},
      {"a bulge and an identifier keep their lists",
       {{0, 0, 0.5, 0, 0, 7}, {1, 0, 0, 0, 0}},
       OdDb2dPolyline::kSimplePoly,
       eOk,
       2,
       0,
       false,
       true,
       true},
      {"spline frame points are left out",
       {{9, 9, 0, 0, 0, 0, 0x10}, {0, 0, 0, 0, 0, 0, 0x08}, {1, 0, 0, 0, 0, 0, 0x08}},
       OdDb2dPolyline::kFitCurvePoly,
       eOk,
       2,
       0,
       false,
       false,
       false},
      {"one vertex is doubled", {{3, 4, 0, 0, 0}}, OdDb2dPolyline::kSimplePoly, eOk, 2, 0, false, false, false},
      {"quadratic spline fit",
       {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
       OdDb2dPolyline::kQuadSplinePoly,
       eNotApplicable,
       0,
       0,
       false,
       false,
       false},
      {"cubic spline fit",
       {{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
       OdDb2dPolyline::kCubicSplinePoly,
       eNotApplicable,
       0,
       0,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb2dPolylinePtr source = heavy(c.vertices, c.kind);
    // Closed state and elevation belong to the polyline and not to its vertices, so they are set
    // on each source to see that the conversion carries them over.
    source->setPolylineClosed();
    source->assignElevation(2);
    OdDbPolylinePtr target = OdDbPolyline::createObject();
    ASSERT_EQ(target->convertFrom2dPolyline(source.get(), false), c.result);
    // A refused conversion must leave the new target empty, and there is nothing further to
    // compare for it.
    if (c.result != eOk) {
      EXPECT_EQ(target->fetchVertexCount(), 0u);
      continue;
    }
    ASSERT_EQ(target->fetchVertexCount(), c.count);
    EXPECT_TRUE(target->isClosedCurve());
    EXPECT_EQ(target->fetchElevation(), 2);
    EXPECT_EQ(target->hasBulges(), c.bulgeList);
    const OdDbPolylineImpl* impl = OdDbPolylineImpl::getImpl(target.get());
    EXPECT_EQ(!impl->m_widths.isEmpty(), c.widthList);
    EXPECT_EQ(!impl->m_ids.isEmpty(), c.idList);
    // The constant width only has a meaning while the width list is empty. With tapering widths,
    // such as 0.5 to 1, the list holds the widths and the constant is not looked at.
    if (!c.widthList) {
      EXPECT_EQ(target->fetchConstantWidth(), c.constantWidth);
    }
  }
  // The points and the one bulge land on their vertices.
  OdDbPolylinePtr target = OdDbPolyline::createObject();
  // The first vertex carries flag 0x10 and is dropped although the polyline is a simple one, so
  // the flag of the vertex decides and not the kind of curve. The remaining two move up: the
  // vertex at (2, 0) with bulge 1 and identifier 5 is third in the source and has index 1 in the
  // target.
  ASSERT_EQ(target->convertFrom2dPolyline(heavy({{9, 9, 0, 0, 0, 0, 0x10}, {0, 0, 0, 0, 0}, {2, 0, 1, 0, 0, 5}}).get(),
                                          false),
            eOk);
  OdGeFlatPoint p;
  target->fetchPoint2dAt(1, p);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(target->fetchBulgeAt(1), 1);
  EXPECT_EQ(target->fetchVertexIdentifierAt(1), 5);

  // Refusals that keep the target's vertex list as it was.
  OdDbLinePtr line = OdDbLine::createObject();
  EXPECT_EQ(target->convertFrom2dPolyline(line.get(), false), eIllegalEntityType);
  // From here on the target has a place in the database of its own, so it can't take over that of
  // another object, and a conversion that asks for the transfer is refused.
  append(modelSpaceId(), target.get());
  EXPECT_EQ(target->convertFrom2dPolyline(heavy({{0, 0, 0, 0, 0}}).get(), true), eAlreadyInDatabase);
  EXPECT_EQ(target->fetchVertexCount(), 2u);
}

TEST_F(PolylineConversions, VertexWithExtendedDataStopsTheConversion) {
  OdDb2dPolylinePtr source = resident({{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}});
  // Only the second vertex gets extended data, which shows that one such vertex anywhere is enough
  // to stop the conversion. The pointer is released below so that the vertex is closed again
  // before the source is converted.
  OdDbObjectPtr vertex = vertexIds(source.get())[1].fetchObjectOrThrow(OdDb::kForWrite);
  attachXData(vertex.get());
  vertex = nullptr;
  OdDbPolylinePtr target = OdDbPolyline::createObject();
  EXPECT_EQ(target->convertFrom2dPolyline(source.get(), false), eNotApplicable);
  EXPECT_EQ(target->fetchVertexCount(), 0u);
  // The same source converts through the implementation's own call when its last argument is true:
  // the extended data no longer stops it, and both vertices arrive.
  EXPECT_EQ(OdDbPolylineImpl::getImpl(target.get())->convertFrom2dPolyline(target.get(), source.get(), true), eOk);
  EXPECT_EQ(target->fetchVertexCount(), 2u);
}

TEST_F(PolylineConversions, TransferTakesOverThePlaceInTheDatabase) {
  OdDb2dPolylinePtr source = resident({{0, 0, 0, 1, 1}, {4, 0, 0, 1, 1}});
  // Taken before the conversion, while the source still holds the id. The target is never appended
  // by the test, so it can only have this id by taking over the source's place; the colour has to
  // come along with it.
  const OdDbObjectId id = source->ownId();
  source->setColorIndexValue(3);
  OdDbPolylinePtr target = OdDbPolyline::createObject();
  ASSERT_EQ(target->convertFrom2dPolyline(source.get(), true), eOk);
  EXPECT_EQ(target->ownId(), id);
  EXPECT_EQ(target->fetchColorIndex(), 3);
  EXPECT_EQ(target->fetchConstantWidth(), 1);
}

TEST_F(PolylineConversions, OldFilesLoadTheir2dPolylinesAsLightweightByPlinetype) {
  // R12 records: a plain polyline with a bulge and default widths, and a spline-fit one.
  const std::string bytes = dxf(
      {"0",  "SECTION", "2",  "ENTITIES", "0",  "POLYLINE", "8",  "0",      "66", "1", "40", "2.0",      "41", "2.0",
       "70", "1",       "0",  "VERTEX",   "8",  "0",        "10", "0",      "20", "0", "42", "1",        "0",  "VERTEX",
       "8",  "0",       "10", "4",        "20", "0",        "0",  "SEQEND", "8",  "0", "0",  "POLYLINE", "8",  "0",
       "66", "1",       "70", "4",        "75", "6",        "0",  "VERTEX", "8",  "0", "10", "0",        "20", "0",
       "70", "16",      "0",  "VERTEX",   "8",  "0",        "10", "4",      "20", "4", "70", "16",       "0",  "SEQEND",
       "8",  "0",       "0",  "ENDSEC",   "0",  "EOF"});
  struct Case {
    OdInt16 plinetype;
    bool lightweight;
  };
  // Only the value 2 converts on loading. With 1 and 0 the first polyline must still be there as a
  // 2D one, which shows as a failed cast to the lightweight class.
  for (const Case& c : {Case{2, true}, Case{1, false}, Case{0, false}}) {
    SCOPED_TRACE(c.plinetype);
    host.setPLINETYPE(c.plinetype);
    OdDbDatabasePtr db = load(bytes);
    const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
    ASSERT_EQ(entities.size(), 2u);
    // The spline-fit polyline stays as it is in any case.
    EXPECT_FALSE(OdDb2dPolylinePtr::cast(entities[1].get()).isNull());
    OdDbPolylinePtr converted = OdDbPolylinePtr::cast(entities[0].get());
    ASSERT_EQ(converted.isNull(), !c.lightweight);
    if (!c.lightweight) continue;
    ASSERT_EQ(converted->fetchVertexCount(), 2u);
    EXPECT_TRUE(converted->isClosedCurve());
    EXPECT_EQ(converted->fetchBulgeAt(0), 1);
    EXPECT_EQ(converted->fetchConstantWidth(), 2);
    OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
  }
}

TEST_F(PolylineConversions, SavingForR13TurnsALightweightPolylineInto2d) {
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  // After the point come bulge 0.5, start width 1, end width 2 and identifier 4. The second vertex
  // is left at its defaults, so a value written to the wrong vertex would show.
  polyline->insertVertexAt(0, OdGeFlatPoint(0, 0), 0.5, 1, 2, 4);
  polyline->insertVertexAt(1, OdGeFlatPoint(3, 0));
  polyline->assignClosed(true);
  polyline->assignElevation(1.5);
  const OdDbObjectId id = append(modelSpaceId(), polyline.get());
  // The step that saving runs on each object is called directly, so no file is written. It puts a
  // 2D polyline under the same id, which is why the pointer to the old object is released next and
  // the id opened afresh.
  OdDbObjectImpl::getImpl(polyline.get())->downgradeForSave(polyline.get(), 0, OdDb::kDwgVersionAC1012);
  polyline = nullptr;
  OdDb2dPolylinePtr saved = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(saved.isNull());
  EXPECT_TRUE(saved->isClosedCurve());
  EXPECT_EQ(saved->fetchElevation(), 1.5);
  std::vector<OdDb2dVertexPtr> vertices;
  for (const OdDbObjectId& v : vertexIds(saved.get()))
    vertices.push_back(OdDb2dVertexPtr::cast(v.fetchObjectOrThrow().get()));
  ASSERT_EQ(vertices.size(), 2u);
  EXPECT_EQ(vertices[0]->fetchBulge(), 0.5);
  EXPECT_EQ(vertices[0]->fetchStartWidth(), 1);
  EXPECT_EQ(vertices[0]->fetchEndWidth(), 2);
  EXPECT_EQ(vertices[0]->fetchVertexIdentifier(), 4);
  EXPECT_EQ(vertices[1]->fetchBulge(), 0);
  EXPECT_EQ(vertices[1]->fetchStartWidth(), 0);

  // Newer targets keep the lightweight polyline.
  OdDbPolylinePtr kept = OdDbPolyline::createObject();
  kept->insertVertexAt(0, OdGeFlatPoint(0, 0));
  const OdDbObjectId keptId = append(modelSpaceId(), kept.get());
  // AC1012 above and AC1013 here lie on the two sides of the border: this is the first target
  // version that keeps the object as it is.
  OdDbObjectImpl::getImpl(kept.get())->downgradeForSave(kept.get(), 0, OdDb::kDwgVersionAC1013);
  kept = nullptr;
  EXPECT_FALSE(OdDbPolylinePtr::cast(keptId.fetchObjectOrThrow().get()).isNull());
}

TEST_F(PolylineConversions, VertexIdentifiersTravelInTheRoundTripRecord) {
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  OdDb2dPolylinePtr polyline = resident({{0, 0, 0, 0, 0, 7}, {1, 0, 0, 0, 0, 0}});
  // The identifier is parked per vertex, in a record in that vertex's own extension dictionary.
  // The record's items are a 102 entry with the name VERTEXIDENTIFIER, followed by the number.
  OdDbObjectImpl::getImpl(polyline.get())->downgradeForSave(polyline.get(), 0, OdDb::kDwgVersionR2000);
  const std::vector<OdDbObjectId> ids = vertexIds(polyline.get());
  {
    OdDbObjectPtr first = ids[0].fetchObjectOrThrow(OdDb::kForWrite);
    OdDbXrecordPtr record = first->namedXrecordInExtensionDictionary(OdString(OD_T("ACAD_XREC_ROUNDTRIP")));
    OdResBufPtr items;
    record->itemChain(items, m_db.get());
    ASSERT_FALSE(items.isNull());
    EXPECT_EQ(items->typeCode(), 102);
    EXPECT_EQ(items->stringValue(), OdString(OD_T("VERTEXIDENTIFIER")));
    ASSERT_FALSE(items->next().isNull());
    EXPECT_EQ(items->next()->int32Value(), 7);
    // The identifier goes; loading brings it back from the record.
    OdDb2dVertexPtr::cast(first.get())->assignVertexIdentifier(0);
  }
  // A vertex without an identifier parks nothing.
  EXPECT_TRUE(ids[1].fetchObjectOrThrow()->extensionDictionaryId().isNull());

  // The identifier was set to 0 above, so the 7 found afterwards can only come from the record.
  // Restoring also clears up: the record goes, and with it the extension dictionary that was made
  // for it.
  OdDbObjectImpl::getImpl(polyline.get())->upgradeAfterLoad(polyline.get(), 0, OdDb::kDwgVersionR2000);
  OdDb2dVertexPtr first = OdDb2dVertexPtr::cast(ids[0].fetchObjectOrThrow().get());
  EXPECT_EQ(first->fetchVertexIdentifier(), 7);
  EXPECT_TRUE(first->extensionDictionaryId().isNull());
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
}

// -------------------------------------------------------------------------------------------------
// Vertex cache.

class VertexCache : public PolylineConversions {
 protected:
  // 100 vertices along x with widths 1 and 1, appended to model space.
  OdDbObjectId hundred(double bulgeAt42 = 0.0) {
    // The x of a vertex equals its index, so a test can tell from the position which vertex it
    // has. All pointers are gone when the id is returned, so polyline and vertices are closed and
    // the cache can be built.
    std::vector<V> vertices;
    for (int i = 0; i < 100; ++i) vertices.push_back({double(i), 0, i == 42 ? bulgeAt42 : 0.0, 1, 1, 0});
    return resident(vertices)->ownId();
  }
  // The cache belongs to the polyline, and the result is null when none was built. It stays valid
  // while only vertices change; a change to the polyline itself drops it, and the pointer must not
  // be used after that.
  OdDb2dPolylineCache* build(const OdDbObjectId& id) {
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDb2dPolylineCache::build(polyline.get());
    return OdDb2dPolylineImpl::getImpl(polyline.get())->m_cache;
  }
  // Looks at the flag in the id's stub and does not open the vertex, because opening it would turn
  // the placeholder back into an object and change what is being tested.
  static bool unloaded(const OdDbObjectId& vertex) { return vertex.stub()->flagSet(OdDbIdStub::kPlaceholder); }
};

TEST_F(VertexCache, HoldsOnlyTheArraysTheVerticesNeed) {
  struct Case {
    const char* name;
    double bulgeAt42;
  };
  for (const Case& c : {Case{"straight", 0.0}, Case{"one bulge", 0.5}}) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = hundred(c.bulgeAt42);
    OdDb2dPolylineCache* cache = build(id);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->m_positions.size(), 100u);
    // All 100 vertices have start and end width 1, so a single number stands for the whole width
    // array. The other arrays stay empty because each vertex has the default value there.
    EXPECT_EQ(cache->m_commonWidth, 1);
    EXPECT_TRUE(cache->m_widths.isEmpty());
    EXPECT_TRUE(cache->m_flags.isEmpty());
    EXPECT_TRUE(cache->m_z.isEmpty());
    EXPECT_TRUE(cache->m_ids.isEmpty());
    if (c.bulgeAt42 == 0.0) {
      EXPECT_TRUE(cache->m_bulges.isEmpty());
    } else {
      // An array is either empty or has an entry for each vertex, so one bulge at index 42 makes
      // 100 entries, with 0 for the straight segments.
      ASSERT_EQ(cache->m_bulges.size(), 100u);
      EXPECT_EQ(cache->m_bulges[42], 0.5);
      EXPECT_EQ(cache->m_bulges[41], 0);
    }
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow().get());
    const std::vector<OdDbObjectId> vertices = vertexIds(polyline.get());
    for (const OdDbObjectId& v : vertices) EXPECT_TRUE(unloaded(v));
    // Drawn from the cache, without opening a vertex.
    OdDbPolylinePtr drawn = polyline->toLightweight();
    ASSERT_EQ(drawn->fetchVertexCount(), 100u);
    EXPECT_EQ(drawn->fetchConstantWidth(), 1);
    EXPECT_EQ(drawn->fetchBulgeAt(42), c.bulgeAt42);
    EXPECT_TRUE(unloaded(vertices[42]));
  }
}

TEST_F(VertexCache, OpeningAVertexRebuildsItAsItWas) {
  // The middle vertex differs from its neighbours in bulge, widths, identifier and flags, so each
  // of these has to be stored in the cache to come back.
  std::vector<V> vertices = {{0, 0, 0, 1, 1}, {1, 2, 0.25, 0.5, 3, 9, 0x01}, {2, 0, 0, 1, 1}};
  OdDb2dPolylinePtr polyline = resident(vertices);
  const OdDbObjectId id = polyline->ownId();
  {
    OdDb2dVertexPtr middle =
        OdDb2dVertexPtr::cast(vertexIds(polyline.get())[1].fetchObjectOrThrow(OdDb::kForWrite).get());
    middle->assignTangent(0.75);
    middle->setColorIndexValue(5);
  }
  polyline->setColorIndexValue(5);
  polyline = nullptr;
  ASSERT_NE(build(id), nullptr);
  polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow().get());
  const OdDbObjectId vertexId = vertexIds(polyline.get())[1];
  // Without this the checks below would prove nothing: they would read the original object and not
  // one rebuilt from the cache.
  ASSERT_TRUE(unloaded(vertexId));
  OdDb2dVertexPtr middle = OdDb2dVertexPtr::cast(vertexId.fetchObjectOrThrow().get());
  ASSERT_FALSE(middle.isNull());
  EXPECT_FALSE(unloaded(vertexId));
  EXPECT_EQ(middle->fetchPosition(), OdGePoint3d(1, 2, 0));
  EXPECT_EQ(middle->fetchBulge(), 0.25);
  EXPECT_EQ(middle->fetchStartWidth(), 0.5);
  EXPECT_EQ(middle->fetchEndWidth(), 3);
  EXPECT_EQ(middle->fetchVertexIdentifier(), 9);
  EXPECT_EQ(middle->fetchTangent(), 0.75);
  // The vertex was made with flag 0x01, and assigning the tangent added 0x02, which marks that a
  // tangent is present. Both bits must survive.
  EXPECT_EQ(middle->fetchFlags(), 0x03);
  EXPECT_EQ(middle->fetchColorIndex(), 5);
  EXPECT_EQ(middle->recordedOwnerId(), id);
}

TEST_F(VertexCache, AChangedVertexUpdatesItsEntryAndAChangedPolylineDropsTheCache) {
  const OdDbObjectId id = hundred(0.5);
  OdDb2dPolylineCache* cache = build(id);
  ASSERT_NE(cache, nullptr);
  std::vector<OdDbObjectId> vertices;
  {
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow().get());
    vertices = vertexIds(polyline.get());
  }
  {
    OdDb2dVertexPtr vertex = OdDb2dVertexPtr::cast(vertices[42].fetchObjectOrThrow(OdDb::kForWrite).get());
    // The changed bulge reaches the cache when the vertex is closed at the end of this block. The
    // cache must then be the same object with entry 42 set to 0, and segment 42 turns from an arc
    // into a line, while the vertices that were not opened stay unloaded.
    vertex->assignBulge(0.0);
  }
  {
    OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow().get());
    ASSERT_EQ(OdDb2dPolylineImpl::getImpl(polyline.get())->m_cache, cache);
    EXPECT_EQ(cache->m_bulges[42], 0);
    EXPECT_EQ(polyline->toLightweight()->segmentKindAt(42), OdDbPolyline::kLine);
    EXPECT_TRUE(unloaded(vertices[10]));
  }
  // Changing the polyline brings every vertex back as an object first.
  OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
  polyline->assignElevation(3);
  EXPECT_EQ(OdDb2dPolylineImpl::getImpl(polyline.get())->m_cache, nullptr);
  for (const OdDbObjectId& v : vertices) EXPECT_FALSE(unloaded(v));
  OdDb2dVertexPtr tenth = OdDb2dVertexPtr::cast(vertices[10].fetchObjectOrThrow().get());
  EXPECT_EQ(tenth->fetchPosition().x, 10);
}

TEST_F(VertexCache, VerticesWithExtendedDataMostlyMeanNoCache) {
  struct Case {
    int withXData;
    bool cached;
  };
  // With 60 of the 100 vertices carrying extended data no cache is built, with 40 it is; the limit
  // lies somewhere between the two.
  for (const Case& c : {Case{60, false}, Case{40, true}}) {
    SCOPED_TRACE(c.withXData);
    const OdDbObjectId id = hundred();
    std::vector<OdDbObjectId> vertices;
    {
      OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(id.fetchObjectOrThrow().get());
      vertices = vertexIds(polyline.get());
    }
    for (int i = 0; i < c.withXData; ++i) attachXData(vertices[i].fetchObjectOrThrow(OdDb::kForWrite).get());
    EXPECT_EQ(build(id) != nullptr, c.cached);
    // Vertices with extended data stay objects either way.
    EXPECT_FALSE(unloaded(vertices[0]));
    // Vertex 99 has no extended data in either case, so it shows whether the cache was built: a
    // placeholder with 40, still an object with 60.
    EXPECT_EQ(unloaded(vertices[99]), c.cached);
  }
}

TEST_F(VertexCache, ThreeDPolylinesKeepFlagsAndPositions) {
  struct Case {
    const char* name;
    OdUInt8 middleFlags;
    bool flagArray;
  };
  // 0x20 marks a vertex of a 3D polyline and is the value the cache takes for granted, so no flag
  // array is needed while all vertices have just that. 0x30 adds 0x10, the control point, and
  // makes the array necessary.
  for (const Case& c : {Case{"plain", 0x20, false}, Case{"a control point", 0x30, true}}) {
    SCOPED_TRACE(c.name);
    OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
    const OdDbObjectId id = append(modelSpaceId(), polyline.get());
    for (int i = 0; i < 3; ++i) {
      OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
      vertex->assignPosition(OdGePoint3d(i, 2 * i, 3 * i));
      vertex->assignFlags(i == 1 ? c.middleFlags : 0x20);
      polyline->appendVertexEntity(vertex.get());
    }
    // The pointer from the append is given up first so that the polyline is closed and can be
    // opened again for write to build the cache.
    polyline = OdDb3dPolylinePtr();
    polyline = OdDb3dPolylinePtr::cast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    OdDb3dPolylineCache::build(polyline.get());
    OdDb3dPolylineCache* cache = OdDb3dPolylineImpl::getImpl(polyline.get())->m_cache;
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->m_positions.size(), 3u);
    EXPECT_EQ(cache->m_flags.isEmpty(), !c.flagArray);
    std::vector<OdDbObjectId> vertices;
    for (OdDbObjectIteratorPtr it = OdPolylineBaseImpl::getImpl(polyline.get())->createEntityIterator(true, true);
         !it->isAtEnd(); it->stepOnce(true, true))
      vertices.push_back(it->currentId());
    polyline = nullptr;
    ASSERT_TRUE(unloaded(vertices[1]));
    OdDb3dPolylineVertexPtr middle =
        OdDb3dPolylineVertexPtr::cast(vertices[1].fetchObjectOrThrow(OdDb::kForWrite).get());
    EXPECT_EQ(middle->fetchPosition(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(middle->fetchFlags(), c.middleFlags);
    middle->assignPosition(OdGePoint3d(7, 7, 7));
    middle = nullptr;
    // Releasing the vertex wrote its new position into entry 1. The next vertex was not opened and
    // remains a placeholder.
    EXPECT_EQ(cache->m_positions[1], OdGePoint3d(7, 7, 7));
    EXPECT_TRUE(unloaded(vertices[2]));
    OdDb3dPolylineVertexPtr last = OdDb3dPolylineVertexPtr::cast(vertices[2].fetchObjectOrThrow().get());
    // In the plain case no flags were stored, so the 0x20 here is supplied when the vertex is
    // rebuilt.
    EXPECT_EQ(last->fetchFlags(), 0x20);
  }
}

TEST_F(VertexCache, LoadingWithPlinecacheOnCachesThePolylines) {
  host.setPLINECACHE(true);
  // With 0 the polyline stays a 2D one on loading. With 2 it would become lightweight, and there
  // would be no 2D polyline to cache.
  host.setPLINETYPE(0);
  OdDbDatabasePtr db =
      load(dxf({"0",  "SECTION", "2",  "ENTITIES", "0",  "POLYLINE", "8",  "0",      "66", "1",      "40", "2.0",
                "0",  "VERTEX",  "8",  "0",        "10", "0",        "20", "0",      "0",  "VERTEX", "8",  "0",
                "10", "4",       "20", "0",        "42", "1",        "0",  "VERTEX", "8",  "0",      "10", "4",
                "20", "3",       "0",  "SEQEND",   "8",  "0",        "0",  "ENDSEC", "0",  "EOF"}));
  const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdDb2dPolylinePtr polyline = OdDb2dPolylinePtr::cast(entities[0].get());
  ASSERT_FALSE(polyline.isNull());
  OdDb2dPolylineCache* cache = OdDb2dPolylineImpl::getImpl(polyline.get())->m_cache;
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->m_positions.size(), 3u);
  OdDbPolylinePtr drawn = polyline->toLightweight();
  double start = 0, end = 0;
  // The file gives a default start width (40) of 2 and no end width (41), so vertices without
  // widths of their own taper from 2 to 0. The last vertex is read to see that the defaults reach
  // it through the cache.
  drawn->fetchWidthsAt(2, start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 0);
  EXPECT_EQ(drawn->fetchBulgeAt(1), 1);
  OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
}

// Real drawings load with the cache on as they do without it: the same vertices are drawn, and
// every vertex opens again.
TEST_F(VertexCache, RealDrawingsDrawTheSameFromTheCache) {
  int cached = 0;
  for (const char* name : {"2000_PolyLine2D.dwg", "2000_PolyLine2D.dxf", "2007_Donut.dwg", "2000_PolyLine3D.dwg"}) {
    SCOPED_TRACE(name);
    std::ifstream file(corpus::drawingPath(name), std::ios::binary);
    if (!file) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Index 0 holds the points loaded without the cache, index 1 those with it, each with one list
    // of points per polyline in model space order.
    std::vector<std::vector<OdGePoint3d>> drawn[2];
    for (int withCache = 0; withCache < 2; ++withCache) {
      host.setPLINECACHE(withCache == 1);
      OdDbDatabasePtr db = load(bytes);
      for (const OdDbObjectPtr& entity : modelSpaceEntities(db.get())) {
        std::vector<OdGePoint3d> points;
        if (OdDb2dPolylinePtr p = OdDb2dPolylinePtr::cast(entity.get()); !p.isNull()) {
          if (OdDb2dPolylineImpl::getImpl(p.get())->m_cache) ++cached;
          OdDbPolylinePtr lw = p->toLightweight();
          for (OdUInt32 i = 0; i < lw->fetchVertexCount(); ++i) {
            OdGePoint3d point;
            lw->fetchPoint3dAt(i, point);
            points.push_back(point);
          }
          // Comes after the points were taken, because opening the vertices turns them back into
          // objects, and the drawing above is meant to come from the cache.
          for (const OdDbObjectId& v : vertexIds(p.get())) EXPECT_FALSE(v.fetchObject().isNull());
        } else if (OdDb3dPolylinePtr p3 = OdDb3dPolylinePtr::cast(entity.get()); !p3.isNull()) {
          if (OdDb3dPolylineImpl::getImpl(p3.get())->m_cache) ++cached;
          points = pltest::vertexPositions(p3.get());
        } else {
          continue;
        }
        drawn[withCache].push_back(points);
      }
      OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
  }
  // If no polyline had been cached, both runs would be alike and the comparison would pass without
  // testing the cache.
  EXPECT_GT(cached, 0);
}

}  // namespace entities_polyline_conversion_test
