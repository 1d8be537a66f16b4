// Dimension break objects: their point references and geometry paths kept through DWG and DXF
// records, the DXF groups a reference without path leaves out, and counts no record can hold.
#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "dimension/OdDbBreakData.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_break_data_test {

namespace {

// Writers and readers are separate break objects, all added to the same database, so whatever a
// reader holds can only have come through the filer. The references are built from a few numbers,
// which lets a test work out the expected values again from the loop index.
class BreakData : public NewDatabaseFixture {
 protected:
  OdDbBreakDataPtr resident() {
    OdDbBreakDataPtr data = OdDbBreakData::createObject();
    m_db->addObjectToDatabase(data.get(), OdDbObjectId());
    return data;
  }
  // The index and both points follow from kind and x, so mixed-up references show: kind 3 with x =
  // 4 has index 30 and second point (4, 2, 0). Without a path the reference keeps its default,
  // empty one.
  static OdDbBreakPointRefPtr reference(OdInt16 kind, double x, bool withPath, const OdDbObjectId& target) {
    OdDbBreakPointRefPtr ref = OdDbBreakPointRef::createInstance();
    ref->assignReferenceKind(kind);
    ref->assignReferenceIndex(kind * 10);
    ref->assignFirstPoint(OdGePoint3d(x, 1, 0));
    ref->assignSecondPoint(OdGePoint3d(x, 2, 0));
    if (withPath) {
      OsnapSubentRef path;
      path.path.append(target);
      path.subentType = 2;
      path.marker = 5;
      // Two different handles, so that a lost or swapped one is noticed.
      path.handles.append(OdObjectHandle(0x1F));
      path.handles.append(OdObjectHandle(0xABC));
      ref->assignGeometryPath(path);
    }
    return ref;
  }
};

TEST_F(BreakData, ReferencesAndPathsSurviveDwgAndDxfRecords) {
  const OdDbObjectId target = m_db->idOfModelSpace();
  // With three references the middle one has no path. A reader that expected one there would take
  // the third reference's data for it, which a count of one could not show.
  for (int count : {0, 1, 3}) {
    SCOPED_TRACE(count);
    OdDbBreakDataPtr data = resident();
    data->assignReferencedObjectId(target);
    // Kinds run from 1 and x goes 0, 2, 4; only i = 1 goes without a path.
    for (int i = 0; i < count; ++i)
      data->appendPointReference(reference(OdInt16(i + 1), i * 2.0, i != 1, target).get());

    auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
    dwg->setDatabase(m_db.get());
    data->writeDwgFields(dwg.get());
    // Writing leaves the filer behind its last entry; reading has to start at the first.
    dwg->rewind();
    auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
    dxf->setDatabase(m_db.get());
    data->writeDxfFields(dxf.get());
    dxf->rewind();
    for (bool fromDwg : {true, false}) {
      SCOPED_TRACE(fromDwg ? "DWG" : "DXF");
      // A fresh object for each format, so the DXF pass cannot pass on values left by the DWG
      // pass.
      OdDbBreakDataPtr read = resident();
      // A list read before is replaced, not added to.
      read->appendPointReference(reference(9, 9, false, target).get());
      ASSERT_EQ(fromDwg ? read->readDwgFields(dwg.get()) : read->readDxfFields(dxf.get()), eOk);
      if (fromDwg) dwg->rewind();
      EXPECT_EQ(read->referencedObjectId(), target);
      // For a count of 0 this also shows that the reference put in beforehand was cleared, though
      // no new one took its place.
      ASSERT_EQ(read->pointReferences().length(), OdUInt32(count));
      for (int i = 0; i < count; ++i) {
        const OdDbBreakPointRef* ref = read->pointReferences()[OdUInt32(i)].get();
        EXPECT_EQ(ref->referenceKind(), i + 1);
        EXPECT_EQ(ref->referenceIndex(), (i + 1) * 10);
        EXPECT_TRUE(ref->secondPoint().isEqualTo(OdGePoint3d(i * 2.0, 2, 0)));
        const OsnapSubentRef& path = ref->geometryPath();
        // The reference before this one had marker 5, so a 0 here shows that nothing was carried
        // over from its path.
        if (i == 1) {
          EXPECT_TRUE(path.path.isEmpty());
          EXPECT_EQ(path.marker, 0);
          continue;
        }
        ASSERT_EQ(path.path.size(), 1u);
        EXPECT_EQ(path.path[0], target);
        EXPECT_EQ(path.subentType, 2);
        EXPECT_EQ(path.marker, 5);
        ASSERT_EQ(path.handles.size(), 2u);
        // The second handle is still 0xABC, so the order is kept as well as the number.
        EXPECT_EQ(OdUInt64(path.handles[1]), 0xABCu);
      }
    }
  }
}

TEST_F(BreakData, DxfGroupsCollectPathsInAnyOrderAndStopAtMissingReferences) {
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  filer->setDatabase(m_db.get());
  filer->writeString(100, OdString("AcDbBreakData"));
  filer->writeInt16(70, 0);
  // Two billion references announced, one present.
  filer->writeInt32(90, 2147483647);
  // This subclass marker opens the single reference that is present; the groups after it belong to
  // that reference.
  filer->writeString(100, OdString("AcDbBreakPointRef"));
  // Handles travel as hexadecimal text, so "2A" must come back as 0x2A, which is 42.
  filer->writeString(301, OdString("2A"));
  // The object id stands between the two handles, and all three must still end up in one path.
  filer->writeObjectId(331, m_db->idOfModelSpace());
  filer->writeString(301, OdString("FF"));
  filer->writeInt16(71, 4);
  filer->rewind();
  OdDbBreakDataPtr read = resident();
  // Running out of references before the announced count is not an error in DXF: the read succeeds
  // with what it found.
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  ASSERT_EQ(read->pointReferences().length(), 1u);
  const OsnapSubentRef& path = read->pointReferences()[0]->geometryPath();
  ASSERT_EQ(path.handles.size(), 2u);
  EXPECT_EQ(OdUInt64(path.handles[0]), 0x2Au);
  EXPECT_EQ(OdUInt64(path.handles[1]), 0xFFu);
  EXPECT_EQ(path.path.size(), 1u);
  EXPECT_EQ(read->pointReferences()[0]->referenceKind(), 4);
}

TEST_F(BreakData, DwgCountsTheRecordCannotHoldEndTheRead) {
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  filer->setDatabase(m_db.get());
  OdDbBreakDataPtr source = resident();
  source->writeDwgFields(filer.get());
  filer->rewind();
  // Replace the count 0 by a huge one: the object part, the reserved short and the id come first.
  auto hostile = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  hostile->setDatabase(m_db.get());
  OdDbBreakDataPtr again = resident();
  OdDbObject* object = again.get();
  // The qualified call bypasses the override and writes the base object's part alone, so the break
  // data's own fields can follow by hand in the order its reader expects.
  object->OdDbObject::writeDwgFields(hostile.get());
  hostile->writeInt16(0);
  hostile->writeSoftPointerRef(OdDbObjectId());
  // Stands where the reference count is read, with no reference data after it.
  hostile->writeInt32(2147483647);
  hostile->rewind();
  OdDbBreakDataPtr read = resident();
  // Unlike the DXF read, which returns eOk on too few references, the DWG read throws when the
  // record ends early.
  EXPECT_THROW(read->readDwgFields(hostile.get()), OdError);
  // The failure must come at the first reference that cannot be read, not after the list has grown
  // towards the announced count.
  EXPECT_LT(read->pointReferences().length(), 2u);
}

}  // namespace

}  // namespace entities_dimension_break_data_test
