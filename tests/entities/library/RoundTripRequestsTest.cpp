// Save conversions of the classes that older files cannot hold, the proxy graphics an entity records
// of itself, and the text style loader's hold on the style record.
#include <gtest/gtest.h>

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/frames/OdDbOle2Frame.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_round_trip_requests_test {

namespace {

class RoundTripRequestsTest : public NewDatabaseFixture {
 protected:
  OdDbObjectId addToModelSpace(OdDbEntity* entity) {
    return m_db->addObjectToDatabase(entity, OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  }
  // Runs the conversion step of a save directly on the implementation object, so no file is
  // written. The entity must already be in the database, because the tests judge the result
  // through its id.
  static void downgrade(OdDbObject* object, int version) {
    OdDbObjectImpl::getImpl(object)->downgradeForSave(object, 0, version);
  }
};

// Copies the bytes rather than casting the pointer, so the offset needs no alignment. There is no
// bounds check: the caller makes sure that four bytes from the offset on lie inside the array.
OdInt32 int32At(const OdArray<OdUInt8>& bytes, OdUInt32 at) {
  OdInt32 value = 0;
  std::memcpy(&value, bytes.getPtr() + at, sizeof(value));
  return value;
}

TEST_F(RoundTripRequestsTest, EllipseIsReplacedOnlyForTargetsWithoutEllipses) {
  // 16 is the last version code without ellipses here, so 15 and 16 must lose the entity and 23
  // and 31 must keep it.
  for (int version : {15, 16, 23, 31}) {
    SCOPED_TRACE(version);
    OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
    ellipse->setFromCenterAxesRatio(OdGePoint3d(1, 2, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(4, 0, 0), 0.5, 0.0, 0.0);
    const OdDbObjectId id = addToModelSpace(ellipse.get());
    downgrade(ellipse.get(), version);
    // Lets go of the test's own reference, so that what is looked at next comes from the id and
    // not from the old pointer.
    ellipse = nullptr;
    OdDbObjectPtr now = id.fetchObject(OdDb::kForRead, true);
    // An id that gives nothing, an object of another class or an erased id each count as the
    // ellipse being gone, so the test does not fix which replacement is made.
    const bool stillEllipse = !now.isNull() && now->classDescriptor() == OdDbEllipse::desc() && !id.isErasedOrMissing();
    EXPECT_EQ(stillEllipse, version > 16);
  }
}

TEST_F(RoundTripRequestsTest, Ole2FrameIsErasedOnlyForR12AndOlder) {
  for (int version : {15, 16, 19, 23}) {
    SCOPED_TRACE(version);
    OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
    const OdDbObjectId id = addToModelSpace(frame.get());
    downgrade(frame.get(), version);
    EXPECT_EQ(id.isErasedOrMissing(), version <= 16);
  }
}

TEST_F(RoundTripRequestsTest, EntityRecordsItsDrawingAsProxyGraphics) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(0, 0, 0));
  line->assignEndPoint(OdGePoint3d(5, 5, 0));
  addToModelSpace(line.get());
  for (int version : {21, 23, 31}) {
    SCOPED_TRACE(version);
    OdArray<OdUInt8> bytes;
    bytes.resize(3, 0xEE);  // whatever the array held is replaced
    OdDbEntityImpl::getImpl(line.get())->proxyGraphicsFor(line.get(), bytes, version);
    // Fatal, because the reads at offsets 0, 4 and 8 need twelve bytes. Sixteen leaves room for
    // the two header numbers and a first record of at least eight bytes.
    ASSERT_GE(bytes.length(), 16u);
    // The stream's header: its whole size, then the number of records (the line drew something).
    EXPECT_EQ(int32At(bytes, 0), static_cast<OdInt32>(bytes.length()));
    EXPECT_GE(int32At(bytes, 4), 1);
    // The first record's size stays inside the stream.
    const OdInt32 first = int32At(bytes, 8);
    EXPECT_GE(first, 8);
    // The record starts after the eight header bytes, so in a stream of 40 bytes its size may be
    // 32 at most.
    EXPECT_LE(static_cast<OdUInt32>(first), bytes.length() - 8);
  }
}

TEST_F(RoundTripRequestsTest, LoadingATextStyleKeepsNoReferenceOfTheRecord) {
  const OdDbObjectId id = OdDbDatabaseHeaderState::of(m_db)->header().TEXTSTYLE;
  ASSERT_FALSE(id.isNull());
  OdDbObjectPtr record = id.fetchObject(OdDb::kForRead, true);
  ASSERT_FALSE(record.isNull());
  // The baseline already includes the reference held by the local pointer. A loader that kept one
  // reference a call would leave the count at two more than this after both loads.
  const OdInt32 before = record->referenceCount();
  OdGiTextStyle first, second;
  loadTextStyleById(id, first);
  loadTextStyleById(id, second);
  EXPECT_EQ(record->referenceCount(), before);
  EXPECT_EQ(first.styleName(), second.styleName());
  // The borrowed answer of the cast takes no reference either; another class gives null.
  EXPECT_EQ(asTextStyleRecord(record.get()), record.get());
  EXPECT_EQ(record->referenceCount(), before);
  // The line is of an unrelated class, and its count is taken before the cast, so a reference
  // gained on the failing path would show as well.
  OdDbLinePtr line = OdDbLine::createObject();
  const OdInt32 lineBefore = line->referenceCount();
  EXPECT_EQ(asTextStyleRecord(line.get()), nullptr);
  EXPECT_EQ(line->referenceCount(), lineBefore);
}

}  // namespace

}  // namespace entities_round_trip_requests_test
