// The highlight path: nodes pushed at the head, built from a chain of ids, and drawables that the
// path holds only while it keeps their nodes.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/entity/OdDbGsPath.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "runtime/errors/OdError.h"

namespace database_gs_path_test {

class GsPathTest : public NewDatabaseFixture {};

TEST_F(GsPathTest, IdsBecomeAPathBelowTheFirstObjectsOwner) {
  const OdDbObjectId a = m_db->idOfLayerZero();
  const OdDbObjectId b = m_db->idOfContinuousLinetype();
  ASSERT_FALSE(a.isNull());
  ASSERT_FALSE(b.isNull());
  OdArray<OdDbObjectId> ids;
  ids.push_back(a);
  ids.push_back(b);
  OdDbGsPath path;
  path.addNodeById(b, 99);  // replaced: the path is cleared first
  path.setFromIds(ids, 7);
  struct Expected {
    OdDbObjectId id;
    OdInt32 marker;
  } expected[] = {{b, 7}, {a, 0}, {m_db->idOfLayerTable(), 0}};
  const OdGiPathNode* node = path.head();
  for (const Expected& e : expected) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->drawableObjectId(), e.id.stub());
    EXPECT_EQ(node->nodeSelectionMarker(), e.marker);
    EXPECT_EQ(node->drawableObject(), nullptr);
    node = node->parentNode();
  }
  EXPECT_EQ(node, nullptr);

  EXPECT_THROW(path.setFromIds(OdArray<OdDbObjectId>(), 3), OdError);
  EXPECT_EQ(path.head(), nullptr) << "an empty array leaves the path empty";
}

TEST_F(GsPathTest, NodesHoldTheirDrawablesUntilCleared) {
  OdDbGsPath path;
  {
    OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
    path.addNode(layer.get(), OdDbObjectId(), 4);
  }
  // The path keeps the only reference; ASan reports the object if clearing does not release it.
  ASSERT_NE(path.head(), nullptr);
  EXPECT_NE(path.head()->drawableObject(), nullptr);
  EXPECT_EQ(path.head()->nodeSelectionMarker(), 4);
  path.addNodeById(OdDbObjectId(), 5);
  EXPECT_EQ(path.head()->parentNode()->nodeSelectionMarker(), 4);
  path.clear();
  EXPECT_EQ(path.head(), nullptr);
}

}  // namespace database_gs_path_test
