// The material mapper kept in an entity's extended data: reading on first use only, malformed data,
// unequal tilings in the second application, and removal.

#include <gtest/gtest.h>

#include <utility>

#include "tests/database/ResBufTestSupport.h"
#include "EntityTestSupport.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "database/xdata/OdResBuf.h"

namespace database_entity_material_mapping_test {

using entitytest::PlainEntity;

namespace {

using rxtest::chainOf;

OdResBufPtr app(const OdChar* name) { return OdResBuf::newWithString(1001, OdString(name)); }
OdResBufPtr i16(OdInt16 value) { return OdResBuf::newWithInt16(1070, value); }
OdResBufPtr pt(double x, double y, double z) { return OdResBuf::newWithPoint3d(1011, OdGePoint3d(x, y, z)); }

// Counts the head as well: no chain gives 0 and a bare application name gives 1, which the tests
// below take as no data.
int itemCount(const OdResBufPtr& chain) {
  int n = 0;
  for (OdResBufPtr at = chain; at; at = at->next()) ++n;
  return n;
}

}  // namespace

class EntityMaterialMappingTest : public EntityFixture {};

TEST_F(EntityMaterialMappingTest, ParsingNeedsEveryItemWithItsCode) {
  struct Case {
    const char* name;
    OdResBufPtr chain;
    bool parses;
  } cases[] = {
      {"whole",
       chainOf({app(OD_T("ACAD_MATERIAL_MAPPER")), i16(4), i16(2), i16(0), i16(9), pt(1, 1, 1), pt(3, 1, 1),
                pt(1, 4, 1), pt(1, 1, 6)}),
       true},
      {"second item not 1070", chainOf({app(OD_T("ACAD_MATERIAL_MAPPER")), i16(4), pt(0, 0, 0), i16(0)}), false},
      {"three points",
       chainOf({app(OD_T("ACAD_MATERIAL_MAPPER")), i16(4), i16(2), i16(0), pt(0, 0, 0), pt(1, 0, 0), pt(0, 1, 0)}),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbMaterialMappingPtr mapper = parseMaterialMapperXData(c.chain.get());
    ASSERT_EQ(!mapper.isNull(), c.parses);
    // A refused chain gives a null mapper, so its fields must not be looked at.
    if (!c.parses) continue;
    EXPECT_EQ(mapper->projection, 4);
    // One stored tiling number serves both directions, so the 2 is expected as uTiling and as
    // vTiling.
    EXPECT_EQ(mapper->uTiling, 2);
    EXPECT_EQ(mapper->vTiling, 2);
    EXPECT_EQ(mapper->autoTransform, 0);
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    // The four points are an origin and the ends of three axes: (3,1,1) - (1,1,1) = (2,0,0),
    // (1,4,1) - (1,1,1) = (0,3,0) and (1,1,6) - (1,1,1) = (0,0,5).
    mapper->transform.getAxes(origin, x, y, z);
    EXPECT_EQ(origin, OdGePoint3d(1, 1, 1));
    EXPECT_EQ(x, OdGeVector3d(2, 0, 0));
    EXPECT_EQ(y, OdGeVector3d(0, 3, 0));
    EXPECT_EQ(z, OdGeVector3d(0, 0, 5));
  }
}

TEST_F(EntityMaterialMappingTest, EntityWithoutMapperDataReadsOnlyOnce) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  // The first question finds nothing and leaves kMapperLoaded set; from then on null is answered
  // without a look at the data, until the flag is cleared.
  EXPECT_TRUE(entity->materialMapping().isNull());
  // Mapper data put in place behind the entity's back is not looked at again.
  OdDbMaterialMappingPtr other = OdDbMaterialMapping::createObject();
  OdSmartPtr<PlainEntity> writer = addEntity();
  writer->setMaterialMapping(other.get());
  // Swapping the two members hands over a well-formed chain without going through a setter of this
  // entity, and leaves each chain with one owner.
  std::swap(entity->impl()->m_pXData, writer->impl()->m_pXData);
  EXPECT_TRUE(entity->materialMapping().isNull());
  entity->impl()->m_displayFlags &= ~OdDbEntityImpl::kMapperLoaded;
  EXPECT_FALSE(entity->materialMapping().isNull());
}

TEST_F(EntityMaterialMappingTest, UnequalTilingsUseTheSecondApplication) {
  struct Case {
    OdInt32 u, v;
    bool secondApp;
  } cases[] = {{2, 3, true}, {2, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    OdSmartPtr<PlainEntity> entity = addEntity();
    OdDbMaterialMappingPtr mapper = OdDbMaterialMapping::createObject();
    mapper->projection = 2;
    mapper->uTiling = 3;
    mapper->vTiling = 4;
    // The tilings 3 and 4 make the second application exist before the step under test. In the
    // round with 2 and 2 it has to vanish again, so leftovers would be noticed.
    entity->setMaterialMapping(mapper.get());  // first with unequal tilings
    mapper->uTiling = c.u;
    mapper->vTiling = c.v;
    mapper->transform = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 6, 7));
    ASSERT_EQ(entity->setMaterialMapping(mapper.get()), eOk);

    // Eight items in both rounds, the name included: the first application has the same size
    // whether the tilings agree or not.
    EXPECT_EQ(itemCount(entity->xDataFor(OD_T("ACAD_MATERIAL_MAPPER"))), 8);
    const int secondItems = itemCount(entity->xDataFor(OD_T("ACAD_MATERIAL_MAPPER_2")));
    EXPECT_EQ(secondItems > 1, c.secondApp) << secondItems;

    // A fresh reading of the extended data gives the same record back.
    entity->impl()->m_displayFlags &= ~OdDbEntityImpl::kMapperLoaded;
    OdDbMaterialMappingPtr read = entity->materialMapping();
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read->projection, 2);
    EXPECT_EQ(read->uTiling, c.u);
    EXPECT_EQ(read->vTiling, c.v);
    EXPECT_EQ(read->transform, mapper->transform);
  }
}

TEST_F(EntityMaterialMappingTest, NullMapperRemovesBothApplications) {
  OdSmartPtr<PlainEntity> entity = addEntity();
  OdDbMaterialMappingPtr mapper = OdDbMaterialMapping::createObject();
  // The tilings differ so that both applications are there to be removed.
  mapper->uTiling = 2;
  mapper->vTiling = 5;
  entity->setMaterialMapping(mapper.get());
  ASSERT_EQ(entity->setMaterialMapping(nullptr), eOk);
  // Answered while the loaded flag is set. The same question after the flag is cleared goes to the
  // data itself, so the mapper has to be gone from both.
  EXPECT_TRUE(entity->materialMapping().isNull());
  for (const OdChar* name : {OD_T("ACAD_MATERIAL_MAPPER"), OD_T("ACAD_MATERIAL_MAPPER_2")})
    EXPECT_LE(itemCount(entity->xDataFor(name)), 1);
  entity->impl()->m_displayFlags &= ~OdDbEntityImpl::kMapperLoaded;
  EXPECT_TRUE(entity->materialMapping().isNull());
}

}  // namespace database_entity_material_mapping_test
