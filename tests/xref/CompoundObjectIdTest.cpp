// Ids seen through chains of nested block references: building the path, its transform, its
// files, remapping and sharing.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbIdMapping.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "longtransactions/OdApLongTransactionManagerImpl.h"
#include "xref/OdDbCompoundObjectId.h"

namespace xref_CompoundObjectIdTest {

using PathId = OdRxObjectImpl<OdDbImpBlockRefPathObjectId>;

// Builds chains of block references in memory and checks what a path object reports about them:
// its records, its ids, the transform it composes, and what comes through filing, copying and
// remapping. The fixture pairs the inherited drawing m_db with a second one, m_other, so that a
// path can cross databases. The helpers put entities into a drawing's model space and return their
// ids, which the tests collect into arrays and hand to a fresh path object. In those arrays the
// references run from the one nearest the leaf outwards, and a full path ends with the leaf
// itself.
class CompoundIds : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // The second drawing is made after the base SetUp and released before the base TearDown, so
    // its whole life falls inside the environment the base class provides.
    m_other = dbtest::newDatabase();
    // The helpers ask this drawing for its model space, so its initial contents have to exist
    // before a test calls them.
    m_other->createInitialContents(0);
  }
  void TearDown() override {
    m_other = nullptr;
    NewDatabaseFixture::TearDown();
  }
  OdDbObjectId addToModelSpace(OdDbDatabase* db, OdDbEntity* entity) {
    // Model space is opened for write because addEntity changes the block's list of entities.
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
    return space->addEntity(entity);
  }
  OdDbObjectId reference(OdDbDatabase* db, const OdGePoint3d& at, double scale) {
    OdDbBlockReferencePtr insert = OdDbBlockReference::newInstance();
    // The drawing's own model space serves as the referenced block, so no block definition has to
    // be built. The tests use the insert for its position and scale.
    insert->assignBlockRecord(db->idOfModelSpace());
    insert->assignPosition(at);
    insert->assignScaleFactors(OdGeScale3d(scale, scale, scale));
    return addToModelSpace(db, insert.get());
  }
  OdDbDatabasePtr m_other;
};

TEST_F(CompoundIds, APathAcrossTwoDrawings) {
  OdDbLinePtr leaf = OdDbLine::createObject();
  const OdDbObjectId e = addToModelSpace(m_db.get(), leaf.get());
  const OdDbObjectId r1 = reference(m_db.get(), OdGePoint3d(1, 0, 0), 1.0);
  const OdDbObjectId r2 = reference(m_other.get(), OdGePoint3d(0, 5, 0), 2.0);
  OdArray<OdDbObjectId> references;
  references.append(r1);
  references.append(r2);
  OdSmartPtr<OdDbImpBlockRefPathObjectId> path = PathId::createObject();
  path->setLeafWithPath(e, references, nullptr);
  // Two references and the leaf make three records, with the leaf last.
  ASSERT_EQ(path->records().size(), 3u);
  // The tags tell the databases apart: r1 and the leaf, both in m_db, share 1, while r2 in m_other
  // has 2.
  EXPECT_EQ(path->records()[0].databaseTag, 1);
  EXPECT_EQ(path->records()[1].databaseTag, 2);
  EXPECT_EQ(path->records()[2].databaseTag, 1);
  EXPECT_EQ(path->leafId(), e);
  EXPECT_EQ(path->firstId(), r1);
  EXPECT_FALSE(path->isLeafOnly());
  OdArray<OdDbObjectId> ids;
  path->fetchPathIds(ids);
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0], r1);
  EXPECT_EQ(ids[1], r2);
  // The array still holds the two ids of the previous call. A size of 3 afterwards, not 5, shows
  // that the call replaces the contents instead of appending.
  path->fetchFullPath(ids);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[2], e);

  // The leaf's coordinates go through the nearest reference first.
  OdGeMatrix3d transform;
  path->pathTransform(transform);
  // Through r1, (1, 1) moves by (1, 0) to (2, 1); through r2 it doubles to (4, 2) and moves by (0,
  // 5) to (4, 7). The opposite order would give (3, 7), so this point tells the two orders apart.
  const OdGePoint3d mapped = OdGePoint3d(1, 1, 0).transformBy(transform);
  EXPECT_TRUE(mapped.isEqualTo(OdGePoint3d(4, 7, 0))) << mapped.x << "," << mapped.y;
  path->setLeafOnly(e);
  // The matrix still holds the previous result, so the check also shows that a path without
  // references writes the identity over it.
  path->pathTransform(transform);
  EXPECT_TRUE(transform.isEqualTo(OdGeMatrix3d()));

  // A reference record that is no block reference is refused.
  OdArray<OdDbObjectId> wrong;
  wrong.append(e);
  wrong.append(e);
  // The first id stands in the reference's place and the second in the leaf's. Setting the path
  // accepts the line's id; the error comes when the transform needs a block reference there.
  path->setFromFullPath(wrong, nullptr);
  EXPECT_THROW(path->pathTransform(transform), OdError);
}

// Through an annotative reference the path goes where the current annotation scale places the
// block: the file's reference keeps (20, 20) for 1:1 and (70, 20) for 1:2, the current scale.
TEST_F(CompoundIds, APathThroughAnAnnotativeReferenceTakesTheCurrentScalesPlace) {
  std::ifstream in(std::string(RASTOVA_FIXTURE_DIR) + "/entities/annotative_reference_scales.dxf", std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  std::string bytes = read.str();
  // A file that cannot be opened leaves the string empty, and the test stops here before the
  // loader is given nothing.
  ASSERT_FALSE(bytes.empty());
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(db.isNull());
  OdDbObjectId referenceId, leafId;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow().get());
  for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(it->openCurrent().get());
    // The cast gives null for entities of other types, which are passed over.
    if (reference.isNull()) continue;
    referenceId = reference->ownId();
    OdDbBlockTableRecordPtr block =
        OdDbBlockTableRecord::castOrThrow(reference->fetchBlockRecordId().fetchObjectOrThrow().get());
    // The block's first entity serves as the leaf. The check below maps the block's origin, so the
    // leaf's own geometry plays no part in it.
    leafId = block->makeEntityIterator()->currentId();
  }
  ASSERT_FALSE(referenceId.isNull());
  OdSmartPtr<OdDbImpBlockRefPathObjectId> path = PathId::createObject();
  OdArray<OdDbObjectId> references;
  references.append(referenceId);
  path->setLeafWithPath(leafId, references, nullptr);
  OdGeMatrix3d transform;
  path->pathTransform(transform);
  const OdGePoint3d origin = OdGePoint3d().transformBy(transform);
  EXPECT_TRUE(origin.isEqualTo(OdGePoint3d(70, 20, 0))) << origin.x << "," << origin.y;
}

TEST_F(CompoundIds, FilesRemappingAndSharing) {
  OdDbLinePtr a = OdDbLine::createObject(), b = OdDbLine::createObject();
  const OdDbObjectId first = addToModelSpace(m_db.get(), a.get()), second = addToModelSpace(m_db.get(), b.get());
  const OdDbObjectId r = reference(m_db.get(), OdGePoint3d(), 1.0);
  OdArray<OdDbObjectId> full;
  full.append(r);
  full.append(first);
  OdSmartPtr<OdDbImpBlockRefPathObjectId> path = PathId::createObject();
  // The result counts all ids of the path, leaf included: one reference and one leaf give 2.
  EXPECT_EQ(path->setFromFullPath(full, nullptr), 2);

  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  path->writeDxfImpl(dxf.get());
  // Writing leaves the recorder at its end; rewinding lets the reader start from the first group.
  dxf->rewind();
  OdSmartPtr<OdDbImpBlockRefPathObjectId> fromDxf = PathId::createObject();
  ASSERT_EQ(fromDxf->readDxfImpl(dxf.get()), eOk);
  EXPECT_TRUE(fromDxf->isEqualToImpl(*path));
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  path->writeDwgImpl(dwg.get());
  dwg->rewind();
  OdSmartPtr<OdDbImpBlockRefPathObjectId> fromDwg = PathId::createObject();
  ASSERT_EQ(fromDwg->readDwgImpl(dwg.get()), eOk);
  EXPECT_TRUE(fromDwg->isEqualToImpl(*path));

  // A sequence missing a group keeps what it read.
  auto bad = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  bad->writeInt32(90, 0);
  bad->writeInt32(91, 2);
  bad->writeUInt8(281, 0);
  bad->writeUInt8(280, 1);
  // This 332 completes the first record. The 280 that follows has no 332 after it, so the reader
  // returns eBadDxfSequence and one record remains.
  bad->writeObjectId(332, r);
  bad->writeUInt8(280, 1);
  bad->rewind();
  OdSmartPtr<OdDbImpBlockRefPathObjectId> partial = PathId::createObject();
  EXPECT_EQ(partial->readDxfImpl(bad.get()), eBadDxfSequence);
  EXPECT_EQ(partial->records().size(), 1u);

  // Copies share their records until one changes.
  OdSmartPtr<OdDbImpBlockRefPathObjectId> copy = PathId::createObject();
  copy->copyFromImpl(*path, nullptr);
  // Comparing the array addresses proves that the storage is shared, which equal contents alone
  // would not.
  EXPECT_EQ(copy->records().asArrayPtr(), path->records().asArrayPtr());
  OdStaticRxObject<OdApLongTransactionManagerImpl::CombinedIdMapping> map;
  // The leaf maps to another line and the reference to itself, so just one of the two ids really
  // changes.
  map.storePair(OdDbIdMapPair(first, second, 1, 1));
  map.storePair(OdDbIdMapPair(r, r, 1, 1));
  EXPECT_TRUE(copy->remapIds(map));
  // After the first pass the leaf is already second, which the map has no pair for, and r still
  // maps to itself. Nothing changes, so the result is false.
  EXPECT_FALSE(copy->remapIds(map));
  EXPECT_EQ(copy->leafId(), second);
  // Remapping has to give the copy its own array before it writes. Otherwise the original's leaf
  // would turn into second as well.
  EXPECT_EQ(path->leafId(), first);
  EXPECT_NE(copy->records().asArrayPtr(), path->records().asArrayPtr());

  OdSmartPtr<OdDbImpBlockRefPathObjectId> empty = PathId::createObject();
  // An empty path has no leaf to return, so asking for it throws, whereas firstId answers with a
  // null id.
  EXPECT_THROW(empty->leafId(), OdError);
  EXPECT_TRUE(empty->firstId().isNull());
  EXPECT_TRUE(empty->isLeafOnly());
}

}  // namespace xref_CompoundObjectIdTest
