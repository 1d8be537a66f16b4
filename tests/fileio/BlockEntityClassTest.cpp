// Which entity classes a block's entity list takes: the records that belong to another owner (block
// begin and end, sequence ends, vertices, face records, attributes) are refused, through derived
// classes too; every other entity is taken. Loaders check each new entity this way.
#include <gtest/gtest.h>

#include "database/blocks/OdDbBlockBegin.h"
#include "database/blocks/OdDbBlockEnd.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "entities/curves/OdDbLine.h"
#include "entities/blocks/OdDbSequenceEnd.h"
#include "entities/polylines/OdDbVertex.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/attributes/OdDbAttribute.h"

namespace fileio_block_entity_class_test {

namespace {

class BlockEntityClassTest : public NewDatabaseFixture {};

TEST_F(BlockEntityClassTest, ModelSpaceRefusesRecordsOfOtherOwners) {
  struct Case {
    const char* name;
    OdDbEntityPtr entity;
    bool taken;
  };
  const Case cases[] = {
      {"block begin", OdDbBlockBegin::createObject(), false},
      {"block end", OdDbBlockEnd::createObject(), false},
      {"sequence end", OdDbSequenceEnd::createObject(), false},
      {"2d vertex", OdDb2dVertex::createObject(), false},
      {"3d polyline vertex", OdDb3dPolylineVertex::createObject(), false},
      {"attribute", OdDbAttribute::createObject(), false},
      {"line", OdDbLine::createObject(), true},
      {"attribute definition", OdDbAttributeDefinition::createObject(), true},
  };
  OdDbObjectPtr object;
  ASSERT_EQ(m_db->idOfModelSpace().openObject(object, OdDb::kForWrite), eOk);
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::tryCast(object.get());
  ASSERT_FALSE(space.isNull());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.entity.isNull());
    if (c.taken) {
      EXPECT_FALSE(space->addEntity(c.entity.get()).isNull());
    } else {
      try {
        space->addEntity(c.entity.get());
        ADD_FAILURE() << "taken";
      } catch (const OdError& e) {
        EXPECT_EQ(e.code(), eIllegalEntityType);
      }
    }
  }
}

}  // namespace

}  // namespace fileio_block_entity_class_test
