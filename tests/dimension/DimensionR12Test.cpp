// The flat DIMENSION record of R12 and older DXF files: the groups each kind reads and writes, the
// elevation, the extrusion and the default style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "dimension/OdDb2LineAngularDimension.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRotatedDimension.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_r12_test {

namespace {

OdGePoint3d P(double x, double y, double z) { return OdGePoint3d(x, y, z); }

bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// The type name of the first entry of that group code; empty when there is none.
std::string typeOfGroup(const OdDbFilerLog& log, int code) {
  for (const OdDbFilerLog::Entry& e : log.entries())
    if (e.groupCode == code) return OdDbFilerLog::typeName(e.type);
  return std::string();
}

bool hasGroup(const OdDbFilerLog& log, int code) { return !typeOfGroup(log, code).empty(); }

// A point as three groups of their own: x in the code, y in code + 10, z in code + 20.
void writeCoordinates(OdDbDxfFiler* filer, int code, const OdGePoint3d& p) {
  filer->writeDouble(code, p.x);
  filer->writeDouble(code + 10, p.y);
  filer->writeDouble(code + 20, p.z);
}

class DimensionR12 : public NewDatabaseFixture {
 protected:
  template <class T>
  OdSmartPtr<T> resident() {
    OdSmartPtr<T> dimension = T::createObject();
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  OdSmartPtr<OdDbRecordingDxfFiler> r12Filer(OdDbFiler::FilerKind kind, int version) {
    auto filer = OdDbRecordingDxfFiler::createObject(kind, static_cast<OdDb::DwgVersion>(version));
    filer->setDatabase(m_db.get());
    return filer;
  }
  OdDbObjectId firstDimStyle() {
    OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(m_db->idOfDimStyleTable().fetchObject(OdDb::kForRead).get());
    return table->makeIterator()->currentId();
  }
};

// Files before version code 12 keep 2D points; the rotated dimension writes its own two points in
// 3D whatever the version.
TEST_F(DimensionR12, OldestFilesGetFlatPointsExceptTheRotatedKindsOwn) {
  struct Case {
    const char* name;
    OdDbDimensionPtr dimension;
    int group;
    int version;
    const char* type;
  };
  OdDbAlignedDimensionPtr aligned = resident<OdDbAlignedDimension>();
  OdDbRotatedDimensionPtr rotated = resident<OdDbRotatedDimension>();
  OdDbOrdinateDimensionPtr ordinate = resident<OdDbOrdinateDimension>();
  OdDbRadialDimensionPtr radial = resident<OdDbRadialDimension>();
  const std::vector<Case> cases = {
      {"aligned", OdDbDimensionPtr(aligned.get()), 13, 11, "wrPoint2d"},
      {"aligned", OdDbDimensionPtr(aligned.get()), 14, 16, "wrPoint3d"},
      {"rotated", OdDbDimensionPtr(rotated.get()), 13, 11, "wrPoint3d"},
      {"rotated", OdDbDimensionPtr(rotated.get()), 10, 11, "wrPoint2d"},
      {"ordinate", OdDbDimensionPtr(ordinate.get()), 14, 11, "wrPoint2d"},
      {"radial", OdDbDimensionPtr(radial.get()), 15, 11, "wrPoint2d"},
      {"radial", OdDbDimensionPtr(radial.get()), 15, 16, "wrPoint3d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.group) + " v" + std::to_string(c.version));
    auto out = r12Filer(OdDbFiler::kFileFiler, c.version);
    c.dimension->writeDxfFieldsR12(out.get());
    EXPECT_EQ(typeOfGroup(out->log(), c.group), c.type);
  }
  // Angles of 0 are left out by a file; the rotated kind writes its rotation otherwise.
  rotated->assignRotationAngle(0.5);
  auto out = r12Filer(OdDbFiler::kFileFiler, 16);
  rotated->writeDxfFieldsR12(out.get());
  EXPECT_TRUE(hasGroup(out->log(), 50));
  EXPECT_FALSE(hasGroup(out->log(), 52));
}

// Elevation 38 lifts the definition point, the text position and the block's insertion point;
// the kind's own points keep their z. An extrusion of length 2 becomes the unit normal.
TEST_F(DimensionR12, RecordReadsEachCoordinateWithElevationAndExtrusion) {
  auto in = r12Filer(OdDbFiler::kFileFiler, 16);
  writeCoordinates(in.get(), 10, P(1, 2, 0));
  writeCoordinates(in.get(), 11, P(3, 4, 0));
  writeCoordinates(in.get(), 12, P(5, 6, 0));
  writeCoordinates(in.get(), 13, P(7, 8, 2));
  writeCoordinates(in.get(), 14, P(9, 10, 2));
  in->writeDouble(38, 5.0);
  in->writeAngle(50, 0.5);
  in->writeAngle(52, 0.25);
  in->writeInt16(70, 128 | 32);
  writeCoordinates(in.get(), 210, P(0, 0, 2));
  in->writeString(1, OdString("<> mm"));

  OdDbRotatedDimensionPtr rotated = resident<OdDbRotatedDimension>();
  in->rewind();
  ASSERT_EQ(rotated->readDxfFieldsR12(in.get()), eOk);
  EXPECT_TRUE(near(rotated->fetchDimensionLinePoint(), P(1, 2, 5)));
  EXPECT_TRUE(near(rotated->fetchTextPosition(), P(3, 4, 5)));
  EXPECT_TRUE(near(rotated->fetchBlockPosition(), P(5, 6, 5)));
  EXPECT_TRUE(near(rotated->fetchFirstExtensionPoint(), P(7, 8, 2)));
  EXPECT_TRUE(near(rotated->fetchSecondExtensionPoint(), P(9, 10, 2)));
  EXPECT_DOUBLE_EQ(rotated->fetchRotationAngle(), 0.5);
  EXPECT_DOUBLE_EQ(rotated->fetchObliqueAngle(), 0.25);
  EXPECT_TRUE(rotated->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
  EXPECT_FALSE(rotated->isUsingDefaultTextPosition());
  EXPECT_EQ(rotated->fetchDimensionText(), OdString("<> mm"));
  // Read by a file without group 3: the drawing's first dimension style.
  EXPECT_EQ(rotated->fetchDimensionStyle(), firstDimStyle());

  // The aligned kind drops the rotation.
  OdDbAlignedDimensionPtr aligned = resident<OdDbAlignedDimension>();
  in->rewind();
  ASSERT_EQ(aligned->readDxfFieldsR12(in.get()), eOk);
  EXPECT_TRUE(near(aligned->fetchSecondExtensionPoint(), P(9, 10, 2)));
  EXPECT_DOUBLE_EQ(aligned->fetchObliqueAngle(), 0.25);
}

TEST_F(DimensionR12, CopyFilersLeaveTheStyleAloneAndGroupThreeNeedsADatabase) {
  auto copy = r12Filer(OdDbFiler::kCopyFiler, 16);
  writeCoordinates(copy.get(), 10, P(1, 2, 0));
  OdDbAlignedDimensionPtr aligned = resident<OdDbAlignedDimension>();
  copy->rewind();
  ASSERT_EQ(aligned->readDxfFieldsR12(copy.get()), eOk);
  EXPECT_TRUE(aligned->fetchDimensionStyle().isNull());

  auto named = r12Filer(OdDbFiler::kFileFiler, 16);
  named->writeString(3, OdString("Standard"));
  OdDbAlignedDimensionPtr loose = OdDbAlignedDimension::createObject();
  named->rewind();
  try {
    loose->readDxfFieldsR12(named.get());
    ADD_FAILURE() << "no error without a database";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoDatabase);
  }
}

// The 2-line arc point is kept in world coordinates and filed in the dimension plane.
TEST_F(DimensionR12, TwoLineArcPointIsFiledInPlaneCoordinates) {
  const OdGeVector3d tilted = OdGeVector3d(1, 0, 1) / std::sqrt(2.0);
  OdDb2LineAngularDimensionPtr source = resident<OdDb2LineAngularDimension>();
  source->assignNormal(tilted);
  const OdGePoint3d world(3, 4, 5);
  source->assignDimensionArcPoint(world);

  // A bag filer hands whole points over, so the record reads back through the same filer.
  auto r12 = r12Filer(OdDbFiler::kBagFiler, 16);
  source->writeDxfFieldsR12(r12.get());
  auto r13 = OdDbRecordingDxfFiler::createObject();
  r13->setDatabase(m_db.get());
  source->writeDxfFields(r13.get());
  for (OdDbRecordingDxfFiler* filer : {r12.get(), r13.get()}) {
    const OdDbFilerLog::Entry* arc = nullptr;
    for (const OdDbFilerLog::Entry& e : filer->log().entries())
      if (e.groupCode == 16) arc = &e;
    ASSERT_NE(arc, nullptr);
    EXPECT_FALSE(near(P(arc->real[0], arc->real[1], arc->real[2]), world));
  }
  OdDb2LineAngularDimensionPtr fromR12 = resident<OdDb2LineAngularDimension>();
  r12->rewind();
  ASSERT_EQ(fromR12->readDxfFieldsR12(r12.get()), eOk);
  EXPECT_TRUE(near(fromR12->fetchDimensionArcPoint(), world));
  OdDb2LineAngularDimensionPtr fromR13 = resident<OdDb2LineAngularDimension>();
  r13->rewind();
  ASSERT_EQ(fromR13->readDxfFields(r13.get()), eOk);
  EXPECT_TRUE(near(fromR13->fetchDimensionArcPoint(), world));

  // With the world normal the group holds the point as stored.
  OdDb2LineAngularDimensionPtr flat = resident<OdDb2LineAngularDimension>();
  flat->assignDimensionArcPoint(world);
  auto plain = OdDbRecordingDxfFiler::createObject();
  flat->writeDxfFields(plain.get());
  bool found = false;
  for (const OdDbFilerLog::Entry& e : plain->log().entries())
    if (e.groupCode == 16) found = near(P(e.real[0], e.real[1], e.real[2]), world);
  EXPECT_TRUE(found);
}

// An R12 file names each dimension's block: a block that is there is taken as it is, with no block
// made at load beside it.
TEST_F(DimensionR12, BlocksNamedByTheFileAreBoundAfterLoading) {
  auto file = [](const char* name) {
    std::string s =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n"
        "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n30\n0\n3\n*D1\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nDIMENSION\n8\n0\n2\n";
    s += name;
    s += "\n10\n10\n20\n5\n30\n0\n11\n5\n21\n5\n31\n0\n70\n1\n1\n\n13\n0\n23\n0\n33\n0\n14\n10\n24\n0\n34\n0\n"
         "0\nENDSEC\n0\nEOF\n";
    return s;
  };
  struct Case {
    const char* what;
    const char* name;
    bool named;  // the block named by the file
    int anonymous;  // "*D" blocks after loading
  } cases[] = {
      {"a block the file holds", "*D1", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = file(c.name);
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
    ASSERT_FALSE(db.isNull());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
    OdDbDimensionPtr dimension;
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce())
      if (dimension.isNull()) dimension = OdDbDimensionPtr::cast(it->openCurrent().get());
    ASSERT_FALSE(dimension.isNull());
    const OdDbObjectId block = dimension->fetchDimBlockId();
    ASSERT_FALSE(block.isNull());
    // The file's block holds its one line; a block made by the recompute holds the dimension's
    // lines, arrowheads and text.
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(block.fetchObject().get());
    ASSERT_FALSE(record.isNull());
    int entities = 0;
    for (OdSmartPtr<OdDbObjectIterator> it = record->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) ++entities;
    EXPECT_EQ(entities == 1, c.named) << entities;
    int anonymous = 0;
    OdDbSymbolTablePtr blocks = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject().get());
    for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
      OdDbSymbolTableRecordPtr record = it->openCurrent();
      if (!record.isNull() && record->recordName().substring(0, 2).compareWith(OdString(OD_T("*D"))) == 0) ++anonymous;
    }
    EXPECT_EQ(anonymous, c.anonymous);
  }
}

}  // namespace

}  // namespace entities_dimension_r12_test
