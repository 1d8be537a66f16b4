// The audit's reports that name an object by its id: the id's text comes in parentheses of its
// own, "(1F)", and each report reads as its message gives it around that text.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdObjectHandle.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "table/OdDbFormattedTableData.h"
#include "table/OdDbTable.h"
#include "table/OdDbTableStyle.h"
#include "table/OdDbTableStyleImpl.h"
#include "tests/support/AuditFindings.h"
#include "tests/table/TableTestSupport.h"
#include "text/entities/OdDbText.h"
#include "text/entities/OdDbTextImpl.h"
#include "text/mtext/OdDbMText.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace table_audit_id_messages_test {

using entities_table_test::narrow;

class AuditIdMessages : public entities_table_test::TableFixture {
 protected:
  // The entity in model space; the audit runs on it opened again.
  OdDbObjectPtr resident(OdDbEntity* entity) {
    const OdDbObjectId id = modelSpace()->addEntity(entity);
    return id.fetchObject(OdDb::kForWrite);
  }
};

// One row per report: the object made with a reference that names no object of its kind (here the
// layer table), and the report's value, validation and repair with that id's text in place of "@".
TEST_F(AuditIdMessages, EachReportNamesTheIdAsItsMessageGivesIt) {
  const OdDbObjectId stray = m_db->idOfLayerTable();
  const std::string id = "(" + narrow(handleToText(stray.handleValue())) + ")";
  ASSERT_EQ(narrow(describeObjectId(stray)), id);
  struct Row {
    const char* what;
    std::function<OdDbObjectPtr()> make;
    std::string report;  // value|validation|repair
    bool handleOnly;  // "@" stands for the handle text without its parentheses
  };
  const Row rows[] = {
      {"a text whose style is no text style",
       [&] {
         OdDbTextPtr text = OdDbText::createObject();
         text->setCharHeight(1.0);
         OdDbObjectPtr made = resident(text.get());
         OdDbTextImpl::getImpl(static_cast<OdDbText*>(made.get()))->m_styleId = stray;
         return made;
       },
       "TextStyle (@)|Invalid|Set to Default", false},
      {"an MText whose style is no text style",
       [&] {
         OdDbMTextPtr mtext = OdDbMText::createObject();
         mtext->setCharHeight(1.0);
         OdDbObjectPtr made = resident(mtext.get());
         OdDbMTextImpl::getImpl(static_cast<OdDbMText*>(made.get()))->m_styleId = stray;
         return made;
       },
       "TextStyle (@)|Invalid|Set to Default", false},
      {"a multileader whose MText's style is no text style",
       [&] {
         OdDbMLeaderPtr leader = OdDbMLeader::createObject();
         OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
         static_cast<MLContent_Text*>(self->m_context.setContentKind(kMLeaderMTextContent))->m_textStyleId = stray;
         self->m_contentType = kMLeaderMTextContent;
         self->m_leaderLinetypeId = m_db->getCELTYPE();
         return resident(leader.get());
       },
       "TextStyle (@)|Invalid|Set to Default", false},
      {"a multileader whose style is no multileader style",
       [&] {
         OdDbMLeaderPtr leader = OdDbMLeader::createObject();
         OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
         self->m_leaderLinetypeId = m_db->getCELTYPE();
         OdDbObjectPtr made = resident(leader.get());
         OdDbMLeaderImpl::getImpl(static_cast<OdDbMLeader*>(made.get()))->m_styleId = stray;
         return made;
       },
       "MLeaderStyle @|Invalid|Set to Default", false},
      {"a table style whose title cells' text style is no text style",
       [&] {
         OdDbTableStylePtr style = OdDbTableStyle::createObject();
         style->applyDatabaseDefaults(m_db.get());
         style->addToDatabase(m_db.get(), OdString(OD_T("Parts")));
         OdDbTableStyleImpl::getImpl(style.get())->standard(OdDbTableStyleImpl::kTitleIndex).content.textStyleId =
             stray;
         return OdDbObjectPtr(style.get());
       },
       "TextStyle (@)|Invalid|Set to Default", false},
      // The table's report gives the style's handle text alone, in the message's own parentheses.
      {"a table whose style is no table style",
       [&] {
         OdDbTablePtr table = newTable(2, 2);
         table->tableContent()->setTableStyleId(stray);
         return OdDbObjectPtr(table.get());
       },
       "TableStyle (@)|Invalid|Set to Default", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OdDbObjectPtr object = row.make();
    ASSERT_FALSE(object.isNull());
    AuditFindings findings;
    object->auditObject(&findings);
    std::string expected = row.report;
    const std::string shown = row.handleOnly ? id.substr(1, id.size() - 2) : id;
    for (std::size_t at = expected.find('@'); at != std::string::npos; at = expected.find('@'))
      expected.replace(at, 1, shown);
    bool found = false;
    for (const std::string& line : findings.lines) {
      found = found || line.substr(line.find('|') + 1) == expected;
    }
    EXPECT_TRUE(found) << "expected " << expected << "\n" << findings.all();
  }
}

}  // namespace table_audit_id_messages_test
