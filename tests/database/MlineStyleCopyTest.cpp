// A multiline style copied into another dictionary takes the key it is entered under (repaired) as
// its name, when the copy is one that asks for it (clone context 3 with an id to go by: a bound
// reference's "$0$" names).

#include <gtest/gtest.h>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/object/OdDbIdMappingImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_mline_style_copy_test {

class MlineStyleCopyTest : public NewDatabaseFixture {};

TEST_F(MlineStyleCopyTest, TheCopyTakesTheKeyOfItsNewEntryAsItsName) {
  struct Case {
    const char* what;
    OdInt32 context;
    bool withId;
    const char* name;  // the copy's name afterwards
  } cases[] = {{"context 3 with an id", 3, true, "$0$Wall_Style"},
               {"context 3 without an id", 3, false, "Other"},
               {"another context", 1, true, "Other"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbDictionaryPtr source = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(source);
    OdDbMlineStylePtr original = OdDbMlineStyle::createObject();
    const OdDbObjectId originalId = source->putEntry(OdString(OD_T("Wall Style")), original.get());
    OdDbDictionaryPtr target = OdDbDictionary::createObject();
    m_db->addObjectToDatabase(target);
    OdDbMlineStylePtr copy = OdDbMlineStyle::createObject();
    copy->setName(OdString(OD_T("Other")));
    const OdDbObjectId copyId = m_db->addObjectToDatabase(copy);
    OdSmartPtr<OdDbIdMappingImpl> map = OdDbIdMappingImpl::createObject(m_db, m_db, c.context, 1, 0);
    if (c.withId) map->setExtraId(source->ownId());
    OdDbIdMapPair pair(originalId, copyId, 1);
    copy->attachToOwnerAfterCopy(pair, target.get(), *map);
    EXPECT_EQ(dbtest::narrow(copy->name()), c.name);
  }
  // The owner must be a dictionary.
  OdDbMlineStylePtr lone = OdDbMlineStyle::createObject();
  m_db->addObjectToDatabase(lone);
  OdSmartPtr<OdDbIdMappingImpl> map = OdDbIdMappingImpl::createObject(m_db, m_db, 3, 1, 0);
  OdDbIdMapPair pair(OdDbObjectId(), lone->ownId(), 1);
  OdDbMlineStylePtr notADictionary = OdDbMlineStyle::createObject();
  EXPECT_THROW(lone->attachToOwnerAfterCopy(pair, notADictionary.get(), *map), OdError);
}

}  // namespace database_mline_style_copy_test
