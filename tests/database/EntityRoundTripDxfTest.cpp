// Round-trip groups of an entity read from an older DXF file are taken back once the file is read.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"

namespace database_entity_round_trip_dxf_test {

namespace {

class EntityRoundTripDxfTest : public DatabaseModuleFixture {};

TEST_F(EntityRoundTripDxfTest, LineweightGroupOfAnOldFileIsTakenBackAfterLoading) {
  // One line from (0,0,0) to (1,0,0) on layer 0, with a round-trip group and the string OTHER in
  // its "ACAD" data. There is no HEADER section, so the text names no file version.
  std::string bytes =
      "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
      "1001\nACAD\n1000\nRTLwPs\n1070\n135\n1000\nOTHER\n0\nENDSEC\n0\nEOF\n";
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->readDrawingStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get(), false, nullptr, OdString());
  OdSmartPtr<OdDbBlockTableRecord> space(db->impl()->m_modelSpaceId.fetchObjectOrThrow());
  OdDbObjectIteratorPtr it = space->makeEntityIterator(true, true, false);
  ASSERT_FALSE(it->isAtEnd());
  OdDbObjectPtr line = it->openCurrent(OdDb::kForRead, false);
  ASSERT_FALSE(line.isNull());
  // The line has no lineweight group of its own; the 25 comes from the 135 stored after RTLwPs,
  // the same pair of numbers that saving to R14 produces.
  EXPECT_EQ(OdDbEntityImpl::getImpl(line.get())->m_lineweight, 25);
  OdResBufPtr acad = line->xDataFor(OdString(OD_T("ACAD")));
  ASSERT_FALSE(acad.isNull());
  // The first item is the application name. OTHER must follow it directly and end the chain, so
  // the group's name and number are both gone while foreign data stays.
  ASSERT_FALSE(acad->next().isNull());
  EXPECT_EQ(acad->next()->stringValue(), OdString(OD_T("OTHER")));
  EXPECT_TRUE(acad->next()->next().isNull());
}

}  // namespace

}  // namespace database_entity_round_trip_dxf_test
