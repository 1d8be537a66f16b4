// The DIESEL evaluator and the field evaluators: expressions as a table, the limits of the fixed
// buffers, refused numbers, the environment allow-list, and fields evaluated by their evaluators.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/fields/OdFdFieldEngine.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbHyperlink.h"
#include "database/nongraphical/OdDbHyperlinkCollectionImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "text/fields/OdDiesel.h"
#include "text/fields/OdFieldEvaluatorModule.h"

namespace text_diesel_test {

using dbtest::narrow;

namespace {

// The conversion goes through `c_str()`, so text with an embedded NUL would be cut there; the
// expressions used in these tests contain none.
OdString wide(const std::string& s) { return OdString(s.c_str()); }

// Evaluates with a null database, so the tests built on it cover functions that need no drawing.
// The text comes back even when the status reports a failure, which lets a test check the error
// marker and the code together.
std::string evaluated(const std::string& text, int* status = nullptr) {
  OdString out;
  const int rc = evaluateDieselText(wide(text), out, nullptr);
  if (status) *status = rc;
  return narrow(out);
}

}  // namespace

// Positions differ by function: `substr` counts from 1, so (abcdef,2,3) gives bcd, while `index`
// and `nth` count from 0. Integers accept C prefixes: 0x10 or 1 is 17, and 7 xor octal 010 (8) is
// 15. Equality has a tolerance, as a difference of 1e-11 still compares equal. Nine arguments are
// accepted and a tenth makes the call unreadable. In `edtime` the day fraction runs from midnight,
// so .75 is 18:00.
TEST(DieselTest, ExpressionsAsATable) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$(+,1,2)", "3"},
      {"$(/,1,4)", "0.25"},
      {"$(*)", "1"},
      {"$(-,5)", "5"},
      {"$(-,5,1.5,0.5)", "3"},
      {"$(+,1.5,true)", "2.5"},
      {"$(and,12,10)", "8"},
      {"$(and)", "1"},
      {"$(or,0x10,1)", "17"},
      {"$(xor,7,010)", "15"},
      {"$(=,1,1.00000000001)", "1"},
      {"$(!=,1,1.1)", "1"},
      {"$(<=,2,2)", "1"},
      {"$(>,1,2)", "0"},
      {"$(foo,1)", " $(FOO)?? "},
      {"$(strlen)", " $(STRLEN,?\?) "},
      {"$(strlen,abcd)", "4"},
      {"$(substr,abcdef,2,3)", "bcd"},
      {"$(substr,abc,0)", ""},
      {"$(substr,abc,4)", ""},
      {"$(index,1,\"a,b,c\")", "b"},
      {"$(index,5,a)", ""},
      {"$(if,0,yes)", ""},
      {"$(if,1,yes,no)", "yes"},
      {"$(if,$(=,1,2),yes,no)", "no"},
      {"$(nth,1,a,b,c)", "b"},
      {"$(nth,3,a,b,c)", " $(NTH,?\?) "},
      {"$(nth,-1,a,b,c)", " $(NTH,?\?) "},
      {"$(strfill,ab,3)", "ababab"},
      {"$(strfill,ab,0)", ""},
      {"$(fix,-2.7)", "-2"},
      {"$(fix,2147483647.5)", "2147483647"},
      {"$(eq,\"a,b\",\"a,b\")", "1"},
      {"$(eq,a,A)", "0"},
      {"$(upper,abc)", "ABC"},
      {"$(eval,\"$(+,2,2)\")", "4"},
      {"x $(+,1,$(*,2,3)) y", "x 7 y"},
      {"say \"\"hi\"\"", "say hi"},
      {"\"say \"\"hi\"\"\"", "say \"hi\""},
      {"$(+,1", "$?"},
      {"$(+,1,2,3,4,5,6,7,8,9,10)", "$?"},
      {"$(+,1,2,3,4,5,6,7,8,9)", "45"},
      {"$(edtime,2451545.5,DDDD MONTH D YYYY)", "Saturday January 1 2000"},
      {"$(edtime,2451545.75,DDD MON DD YY HH:MM:SS)", "Sat Jan 01 00 18:00:00"},
      {"$(edtime,2451545.75,H:MM am/pm)", "6:00 pm"},
      {"$(edtime,2451545.75,M/D A/P)", "1/1 P"},
  };
  for (const Case& c : cases) {
    // Names the failing expression in the report, since every row shares the same assertion line.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(evaluated(c.text), c.expected);
  }
}

// Numbers that do not fit are argument errors rather than conversions with undefined results, and
// so is a division by zero.
TEST(DieselTest, RefusedNumbers) {
  // The limits matter as much as the syntax. 4294967296 is 2 to the 32nd, which would wrap to a
  // count of 0 if narrowed to 32 bits, so it has to be refused before conversion. In (/,4,2,0) the
  // first division is fine and the zero comes later, so each divisor has to be checked, not just
  // the first.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$(fix,1e20)", " $(FIX,?\?) "},
      {"$(fix,-1e20)", " $(FIX,?\?) "},
      {"$(fix,nan)", " $(FIX,?\?) "},
      {"$(fix,x)", " $(FIX,?\?) "},
      {"$(/,1,0)", " $(/,?\?) "},
      {"$(/,4,2,0)", " $(/,?\?) "},
      {"$(and,99999999999,1)", " $(AND,?\?) "},
      {"$(strfill,a,4294967296)", " $(STRFILL,?\?) "},
      {"$(substr,abc,x)", " $(SUBSTR,?\?) "},
      {"$(+,abc)", " $(+,?\?) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts at 0, the value a successful evaluation reports, so the inequality below holds only
    // if the evaluator really reported a failure.
    int status = 0;
    EXPECT_EQ(evaluated(c.text, &status), c.expected);
    EXPECT_NE(status, 0);
  }
}

TEST(DieselTest, BufferLimitsAndStatus) {
  int status = 0;
  const std::string long_text(300, 'x');
  const std::string result = evaluated(long_text, &status);
  // Overlong plain text is cut, not dropped: 235 characters survive and the six-character overflow
  // marker follows, 241 in total.
  EXPECT_EQ(result, std::string(235, 'x') + " $(++)");
  EXPECT_NE(status, 0);
  // Ten characters repeated 30 times make 300. Unlike plain text, an overflowing function result
  // keeps no partial output, just the marker.
  EXPECT_EQ(evaluated("$(strfill,abcdefghij,30)"), " $(++)");
  // An unclosed quote still yields its text, so the status is the sole sign of the problem.
  EXPECT_EQ(evaluated("\"open", &status), "open");
  EXPECT_EQ(status, -1);
  // Reuses the variable that now holds -1, which shows that a good evaluation writes 0 and that an
  // earlier failure does not linger.
  EXPECT_EQ(evaluated("$(+,1,2)", &status), "3");
  EXPECT_EQ(status, 0);
  // A call of more than 235 characters fails to split.
  EXPECT_EQ(evaluated("$(strlen," + std::string(240, 'a') + ")"), "$?");
  // Nesting is bounded by the call buffer: 20 levels evaluate, 40 do not split.
  std::string nested = "1";
  // Each level adds eight characters, so 20 levels around "1" give 161, under the limit of 235.
  for (int i = 0; i < 20; ++i) nested = "$(eval," + nested + ")";
  EXPECT_EQ(evaluated(nested), "1");
  // Wraps the string from the previous loop again, reaching 40 levels and 321 characters.
  for (int i = 0; i < 20; ++i) nested = "$(eval," + nested + ")";
  EXPECT_EQ(evaluated(nested), "$?");
}

// The engine's module table initialises the evaluators with the text library.
class DieselDatabaseTest : public NewDatabaseFixture {
 protected:
  // The allow-list is set through a static call and outlives the fixture object, so it is emptied
  // here to keep one test's permissions from reaching the next.
  void TearDown() override {
    OdDbDieselServiceImpl::setEnvironmentAllowList({});
    NewDatabaseFixture::TearDown();
  }
  // Passes the fixture's drawing, which `getvar` and the unit functions read, and discards the
  // status; failures show up as markers in the text.
  std::string evaluatedFor(const std::string& text) {
    OdString out;
    evaluateDieselForDatabase(wide(text), out, m_db);
    return narrow(out);
  }
};

// The environment of the converting machine is never shown unless the host names the variable.
TEST_F(DieselDatabaseTest, GetenvReadsOnlyAllowedVariables) {
  ::setenv("RASTOVA_DIESEL_PROBE", "probe value", 1);
  EXPECT_EQ(evaluatedFor("$(getenv,RASTOVA_DIESEL_PROBE)"), "");
  EXPECT_EQ(evaluatedFor("$(getenv,HOME)"), "");
  OdDbDieselServiceImpl::setEnvironmentAllowList({OdString(OD_T("RASTOVA_DIESEL_PROBE"))});
  // The requested name is normalised before matching: the leading space, the trailing apostrophe
  // and the lower case do not prevent a match with the listed name.
  EXPECT_EQ(evaluatedFor("$(getenv,\" rastova_diesel_probe'\")"), "probe value");
  EXPECT_EQ(evaluatedFor("$(getenv,HOME)"), "");
  ::unsetenv("RASTOVA_DIESEL_PROBE");
  // The name is still on the list, so this shows that the value is read at evaluation time and not
  // captured when the list was set.
  EXPECT_EQ(evaluatedFor("$(getenv,RASTOVA_DIESEL_PROBE)"), "");
}

TEST_F(DieselDatabaseTest, VariablesAndUnitsFromTheDrawing) {
  EXPECT_EQ(evaluatedFor("$(getvar,ltscale)"), "1");
  EXPECT_EQ(evaluatedFor("$(getvar,luprec)"), "4");
  EXPECT_EQ(evaluatedFor("$(getvar,nosuchvariable)"), " $(GETVAR,?\?) ");
  // With no mode or precision given, the drawing's settings apply: LUPREC is 4, hence four
  // decimals. The next call overrides both and gets one decimal.
  EXPECT_EQ(evaluatedFor("$(rtos,2.5)"), "2.5000");
  EXPECT_EQ(evaluatedFor("$(rtos,2.5,2,1)"), "2.5");
  EXPECT_EQ(evaluatedFor("$(rtos,2.5,2,99)"), " $(RTOS,?\?) ");
  EXPECT_FALSE(evaluatedFor("$(angtos,1.5707963267949)").empty());
}

TEST_F(DieselDatabaseTest, FieldsFindAndRunTheirEvaluators) {
  OdFdFieldEnginePtr engine = getFieldEngine();
  // Fatal on mismatch because the test later takes loader 0 by index.
  ASSERT_EQ(engine->evaluatorLoaderCount(), 1);
  // The module is already initialised by the time the test runs, so a second initialisation must
  // be refused with this code.
  EXPECT_EQ(dbtest::codeOf([] { odFieldEvaluatorModuleInit(); }), 312);
  struct Case {
    const char* code;
    const char* evaluator;
    // In these rows 2 accompanies a completed evaluation and 64 an unsupported variable, which
    // also carries a message.
    OdInt32 status;
    const char* text;
    const char* message;
  } cases[] = {
      {"\\AcDiesel $(+,1,2)", "AcDiesel", 2, "3", ""},
      {"\\AcDiesel $(upper,ab)", "AcDiesel", 2, "AB", ""},
      {"\\AcVar Foo", "AcVar", 64, "", "Variable not supported"},
      {"\\AcVar LTSCALE", "AcVar", 2, "1", ""},
      {"\\AcVar.16.2 Title", "AcVar.16.2", 2, "", ""},
      {"\\AcVar PlotDate", "AcVar", 2, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    OdDbFieldPtr field = OdDbField::createObject();
    field->addToDatabase(m_db);
    field->setFieldCode(wide(c.code));
    EXPECT_EQ(narrow(field->evaluatorId()), c.evaluator);
    // This status is the field's own, set once its code names an evaluator. It is 2 even for the
    // unsupported variable, whose failure appears only in the result object below.
    EXPECT_EQ(field->evaluationStatus(), 2);
    OdFdFieldEvaluator* evaluator = engine->findEvaluatorById(field->evaluatorId());
    ASSERT_NE(evaluator, nullptr);
    // Declared inside the loop so that no value or message carries over from the previous row.
    OdStaticRxObject<OdFdFieldResultImpl> result;
    evaluator->evaluateField(field, 0, m_db, &result);
    EXPECT_EQ(result.m_status, c.status);
    EXPECT_EQ(narrow(result.m_value.textValue()), c.text);
    EXPECT_EQ(narrow(result.m_message), c.message);
  }
  // The loader finds the evaluator of a code by its marker, first in key order.
  OdDbFieldPtr diesel = OdDbField::createObject();
  diesel->setFieldCode(OD_T("\\AcDiesel $(+,1,2)"));
  OdString id;
  OdFdFieldEvaluator* found = engine->evaluatorLoaderAt(0)->evaluatorForField(diesel, id);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(narrow(id), "AcDiesel");
  // Lookup by id ignores case and returns the same evaluator object that the marker search found.
  EXPECT_EQ(found, engine->findEvaluatorById(OD_T("ACDIESEL")));

  OdDbFieldPtr neither = OdDbField::createObject();
  neither->setFieldCode(OD_T("plain text"));
  // Code without an evaluator marker leaves the field at 4, in contrast to the 2 expected in the
  // table above.
  EXPECT_EQ(neither->evaluationStatus(), 4);

  OdDbFieldPtr date = OdDbField::createObject();
  date->setFieldCode(OD_T("\\AcVar Date"));
  OdStaticRxObject<OdFdFieldResultImpl> result;
  engine->findEvaluatorById(OD_T("acvar"))->evaluateField(date, 0, m_db, &result);
  EXPECT_EQ(result.m_status, 2);
  EXPECT_EQ(result.m_value.dataType(), OdValue::kDate);
}

// The variables of the current layout's plot settings, the user's name, the drawing file's
// times and size, and the field's own hyperlink.
TEST_F(DieselDatabaseTest, VariablesOfThePlotSettingsTheUserTheFileAndTheHyperlink) {
  OdFdFieldEnginePtr engine = getFieldEngine();
  OdFdFieldEvaluator* evaluator = engine->findEvaluatorById(OD_T("AcVar"));
  ASSERT_NE(evaluator, nullptr);
  // Hides the namespace-level helper of the same name. It stores the variable name directly as
  // field data, so these cases bypass the parsing of field code and test the evaluator alone.
  const auto evaluated = [&](const char* variable, OdStaticRxObject<OdFdFieldResultImpl>& result) {
    OdDbFieldPtr field = OdDbField::createObject();
    field->addToDatabase(m_db);
    field->setData(OD_T("Variable"), OdFieldValue(wide(variable)));
    evaluator->evaluateField(field, 0, m_db, &result);
  };
  struct Case {
    const char* variable;
    // FileSize and SaveDate expect an untyped value together with status 2: having nothing to show
    // for the drawing is not an evaluation error.
    OdInt32 dataType;
  } cases[] = {{"PlotOrientation", OdValue::kString}, {"PlotScale", OdValue::kDouble},
               {"pagesetupname", OdValue::kString},   {"Login", OdValue::kString},
               {"FileSize", OdValue::kUnknown},       {"SaveDate", OdValue::kUnknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    OdStaticRxObject<OdFdFieldResultImpl> result;
    evaluated(c.variable, result);
    EXPECT_EQ(result.m_status, 2);
    EXPECT_EQ(result.m_value.dataType(), c.dataType);
  }
  // A process without an account of its own is told so.
  OdStaticRxObject<OdFdFieldResultImpl> login;
  evaluated("Login", login);
  if (login.m_status == 2)
    EXPECT_FALSE(narrow(login.m_value.textValue()).empty());
  else
    EXPECT_EQ(narrow(login.m_message), "User name not obtained");
  OdStaticRxObject<OdFdFieldResultImpl> orientation;
  evaluated("PlotOrientation", orientation);
  const std::string shown = narrow(orientation.m_value.textValue());
  // The orientation depends on the layout's plot settings, so any of the four wordings is
  // accepted.
  EXPECT_TRUE(shown == "Portrait" || shown == "Landscape" || shown == "Portrait (upside-down)" ||
              shown == "Landscape (upside-down)")
      << shown;

  // An empty variable names the field's first hyperlink.
  OdDbFieldPtr linked = OdDbField::createObject();
  linked->addToDatabase(m_db);
  OdDbHyperlinkCollectionPtr links = OdDbHyperlinkCollectionImpl::createObject();
  links->addTail(OD_T("https://example.org/sheet"), OD_T("Sheet"), OD_T("view"));
  // The links are attached to the field itself and must be in place before the evaluation below
  // reads them.
  entityHyperlinkPE().setHyperlinks(linked, links);
  linked->setData(OD_T("Variable"), OdFieldValue(OdString()));
  OdStaticRxObject<OdFdFieldResultImpl> result;
  evaluator->evaluateField(linked, 0, m_db, &result);
  EXPECT_EQ(result.m_status, 2);
  // The shown text is the first string given to `addTail`, not "Sheet" or "view".
  EXPECT_EQ(narrow(result.m_value.textValue()), "https://example.org/sheet");
}

}  // namespace text_diesel_test
