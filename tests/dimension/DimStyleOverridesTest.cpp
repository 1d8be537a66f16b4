// The whole override list of an entity rewritten from a record of variables, and the audit that
// repairs a tolerance's list.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/xdata/OdResBuf.h"
#include "dimension/OdDbDimStyleOverrides.h"
#include "dimension/OdDbRotatedDimension.h"
#include "tests/database/DimChainText.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_dimension_dim_style_overrides_test {

namespace {

// Checks that a record of dimension variables, compared with a style, becomes the "DSTYLE" list in
// a dimension's "ACAD" data, that the tolerance audit repairs such a list, and that a style
// remembers a change of its variables until it is closed. The fixture puts a rotated dimension in
// model space and keeps the id of the drawing's style to compare with. The tests plant data as
// linked result buffers, call the function under test and read the chain back as text such as
// "1070:40 1040:2.000000". The dimension is shared by all cases of a test, so each case replaces
// the data the one before left.
class DimStyleOverrides : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base's set-up ends that function alone, so it is checked here before
    // the database is used.
    if (HasFatalFailure()) return;
    m_style = m_db->getDIMSTYLE();
    m_dimension = OdDbRotatedDimension::createObject();
    m_db->addObjectToDatabase(m_dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
  }
  void TearDown() override {
    // Members outlive TearDown, so the dimension is let go here, before the base takes down the
    // drawing it lives in.
    m_dimension = nullptr;
    NewDatabaseFixture::TearDown();
  }
  // A record outside the drawing holding the style's variables.
  OdDbDimStyleTableRecordPtr copyOfStyle() {
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
    m_dimension->fetchDimstyleData(record.get());
    return record;
  }
  std::string acadData() const { return dimtest::describeChain(m_dimension->xDataFor(OdString("ACAD")).get()); }
  // Puts the items behind a 1001 "ACAD" head and stores the chain in place of what the dimension
  // had for that application. The caller supplies the braces and the "DSTYLE" name itself, which
  // lets a test add foreign items too.
  void setAcadData(std::initializer_list<OdResBufPtr> items) {
    OdResBufPtr head = OdResBuf::newWithString(1001, OdString("ACAD"));
    OdResBufPtr last = head;
    // The loop relies on linkNext returning the item just linked; keeping the old pointer would
    // hang each item on the head in turn.
    for (const OdResBufPtr& item : items) last = last->linkNext(item.get());
    m_dimension->replaceXData(head.get());
  }

  OdDbObjectId m_style;
  OdDbRotatedDimensionPtr m_dimension;
};

TEST_F(DimStyleOverrides, ListHoldsTheDifferencesInTableOrderAheadOfOtherData) {
  struct Case {
    const char* name;
    std::function<void(OdDbDimStyleTableRecord*)> change;
    // What is expected between the opening and closing brace, as a prefix; an empty text means
    // that no list may remain. The text height case stops at "1040:" because its value depends on
    // the style.
    std::string list;
  };
  OdCmColor trueColor;
  trueColor.setTrueColorRgb(255, 0, 0);
  const std::vector<Case> cases = {
      {"nothing", [](OdDbDimStyleTableRecord*) {}, ""},
      {"scale", [](OdDbDimStyleTableRecord* r) { r->assignDimscale(2.0); }, "1070:40 1040:2.000000 "},
      {"alternate units and text height",
       [](OdDbDimStyleTableRecord* r) {
         // The height is set before the alternate units, yet the list expects 170 ahead of 140:
         // the order follows neither the calls nor the size of the codes.
         r->assignDimtxt(r->fetchDimtxt() * 2);
         r->assignDimalt(true);
       },
       "1070:170 1070:1 1070:140 1040:"},
      {"true colour", [&](OdDbDimStyleTableRecord* r) { r->assignDimclrd(trueColor); },
       "1070:176 1070:" + std::to_string(trueColor.colorIndexValue()) + " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list of the previous case has to go first, or its overrides could enter the record
    // copied from the dimension next.
    m_dimension->replaceXData(OdResBuf::newWithString(1001, OdString("ACAD")).get());
    // Copied before the old list is planted, so that its pair 77 and 1 is no part of the record
    // and must vanish from the result.
    OdDbDimStyleTableRecordPtr record = copyOfStyle();
    c.change(record.get());
    // An old list goes, and the application's other data stays behind the new one.
    setAcadData({OdResBuf::newWithString(1000, OdString("DSTYLE")), OdResBuf::newWithString(1002, OdString("{")),
                 OdResBuf::newWithInt16(1070, 77), OdResBuf::newWithInt16(1070, 1),
                 OdResBuf::newWithString(1002, OdString("}")), OdResBuf::newWithString(1000, OdString("kept"))});
    setDimStyleOverridesFromRecord(m_style, m_dimension.get(), record.get());
    const std::string data = acadData();
    if (c.list.empty()) {
      EXPECT_EQ(data, "1001:ACAD 1000:kept");
    } else {
      const std::string head = "1001:ACAD 1000:DSTYLE 1002:{ " + c.list;
      EXPECT_EQ(data.substr(0, head.size()), head) << data;
      // The closing text starts with the space that ends c.list, so the two pieces overlap by one
      // character. For the scale case the whole is "1001:ACAD 1000:DSTYLE 1002:{ 1070:40
      // 1040:2.000000 1002:} 1000:kept".
      EXPECT_EQ(data.substr(data.size() - std::string(" 1002:} 1000:kept").size()), " 1002:} 1000:kept") << data;
    }
  }
  // Without any "ACAD" data and without differences nothing is stored.
  m_dimension->replaceXData(OdResBuf::newWithString(1001, OdString("ACAD")).get());
  setDimStyleOverridesFromRecord(m_style, m_dimension.get(), copyOfStyle().get());
  EXPECT_EQ(acadData(), "");
}

TEST_F(DimStyleOverrides, ToleranceAuditRepairsValuesOfTheWrongType) {
  struct Case {
    const char* name;
    // The list refers to an array that lives as long as the cases because it is initialised within
    // their braces; assigning another braced list later would leave it dangling.
    std::initializer_list<OdResBufPtr> pairs;
    const char* finding;
    std::string after;
  };
  const double metricText = 2.5;
  // Has to come before the audit, whose default for the text height is expected to be the 2.5
  // above, written "1040:2.500000".
  m_db->setMEASUREMENT(1);
  const Case cases[] = {
      {"text height as an integer",
       {OdResBuf::newWithInt16(1070, 140), OdResBuf::newWithInt16(1070, 3)},
       "Dimension overrides data with group code 140|Invalid|Set to Default",
       "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:" + std::to_string(metricText) + " 1002:}"},
      {"value missing", {OdResBuf::newWithInt16(1070, 140)}, "Dimension overrides|Invalid|Removed", ""},
      {"good values", {OdResBuf::newWithInt16(1070, 77), OdResBuf::newWithInt16(1070, 1)}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdResBufPtr head = OdResBuf::newWithString(1001, OdString("ACAD"));
    OdResBufPtr last = head->linkNext(OdResBuf::newWithString(1000, OdString("DSTYLE")).get());
    last = last->linkNext(OdResBuf::newWithString(1002, OdString("{")).get());
    for (const OdResBufPtr& item : c.pairs) last = last->linkNext(item.get());
    // The case is picked by its name, so renaming it changes its data. Without the brace the chain
    // ends right after the code 140, and the audit is expected to remove the list, leaving no
    // "ACAD" data.
    if (std::string(c.name) != "value missing") last->linkNext(OdResBuf::newWithString(1002, OdString("}")).get());
    m_dimension->replaceXData(head.get());
    const std::string before = acadData();
    AuditFindings findings;
    findings.assignFixMode(true);
    auditToleranceDimOverrides(&findings, m_dimension->ownId());
    // A null finding marks the sound list: nothing is reported and the chain stays as it was, so
    // the case's last field is not used.
    if (!c.finding) {
      EXPECT_TRUE(findings.lines.empty()) << findings.all();
      EXPECT_EQ(acadData(), before);
      continue;
    }
    // Stops here when the count is wrong, since the next line indexes the first finding.
    ASSERT_EQ(findings.lines.size(), 1u) << findings.all();
    EXPECT_NE(findings.lines[0].find(c.finding), std::string::npos) << findings.lines[0];
    EXPECT_EQ(findings.foundErrorTotal(), 1);
    EXPECT_EQ(findings.fixedErrorTotal(), 1);
    EXPECT_EQ(acadData(), c.after);
  }
}

}  // namespace

}  // namespace entities_dimension_dim_style_overrides_test

namespace entities_dimension_dim_style_overrides_test {

// A style marks a change of its variables until it is closed, so that only such a change sends its
// dimensions to update; a later change of its name alone leaves the mark clear.
TEST_F(DimStyleOverrides, StyleModifiedMarkLastsUntilClose) {
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::tryCast(m_style.fetchObject(OdDb::kForWrite).get());
  ASSERT_FALSE(style.isNull());
  style->assignDimscale(3.0);
  EXPECT_TRUE(dimStyleModifiedFlagOf(style.get()));
  // Releasing the pointer closes the style, which clears the mark; the next open must start
  // without it.
  style = nullptr;
  style = OdDbDimStyleTableRecord::tryCast(m_style.fetchObject(OdDb::kForWrite).get());
  EXPECT_FALSE(dimStyleModifiedFlagOf(style.get()));
  style->setRecordName(OdString("Renamed"));
  EXPECT_FALSE(dimStyleModifiedFlagOf(style.get()));
  // Made in the same open as the renaming, which shows that a variable still sets the mark after a
  // change that did not.
  style->assignDimtxt(0.5);
  EXPECT_TRUE(dimStyleModifiedFlagOf(style.get()));
}

}  // namespace entities_dimension_dim_style_overrides_test
