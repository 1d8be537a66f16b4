// The drawable query of objects: the objects that draw themselves answer with themselves, the
// objects that only carry data with null.

#include "EntityTestSupport.h"

namespace database_drawable_query_test {

class DrawableQueryTest : public EntityFixture {};

TEST_F(DrawableQueryTest, ObjectsThatDrawThemselvesAnswerThemselves) {
  OdSmartPtr<entitytest::PlainEntity> entity = addEntity();
  const OdDbObjectId entityId = entity->ownId();
  // The local pointer is given up first, so the loop reaches the entity through its id alone, like
  // the other cases.
  entity = nullptr;
  struct Case {
    const char* what;
    // The id is opened anew for its case; drawable then chooses between two expected answers, the
    // object itself or null.
    OdDbObjectId id;
    bool drawable;
  } const cases[] = {
      {"entity", entityId, true},
      {"model space block", modelSpaceId(), true},
      {"layer 0", m_db->idOfLayerZero(), true},
      {"continuous linetype", m_db->idOfContinuousLinetype(), true},
      {"layer table", m_db->idOfLayerTable(), false},
      {"text style table", m_db->idOfTextStyleTable(), false},
      {"named objects dictionary", m_db->idOfNamedObjectsDictionary(), false},
  };
  for (const Case& c : cases) {
    OdDbObjectPtr object = c.id.fetchObjectOrThrow(OdDb::kForRead);
    OdGiDrawable* drawable = object->asDrawable();
    // The match is by address. A separate drawable made on the object's behalf would fail here,
    // even if it drew the same thing.
    if (c.drawable)
      EXPECT_EQ(drawable, static_cast<OdGiDrawable*>(object.get())) << c.what;
    else
      EXPECT_EQ(drawable, nullptr) << c.what;
  }
}

}  // namespace database_drawable_query_test
