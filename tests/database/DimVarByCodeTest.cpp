// The dimension variables by group code: every code stores and answers under its override type,
// the colour and lineweight rules, and the codes that change nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabase.h"
#include "database/header/OdDimensionInfo.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"

namespace database_dim_var_by_code_test {

namespace {

struct CodeOf {
  OdInt16 code;
  int overrideType;
};

// ODDB_TEST_CODE_ROW pastes the kind from the list onto this prefix, so every kind in the list
// needs a define here or kCodes does not compile. Whole numbers, booleans, characters and colours
// all answer as 1070.
#define ODDB_TEST_OVERRIDE_TYPE_Int16 1070
#define ODDB_TEST_OVERRIDE_TYPE_Bool 1070
#define ODDB_TEST_OVERRIDE_TYPE_Byte 1070
#define ODDB_TEST_OVERRIDE_TYPE_Char 1070
#define ODDB_TEST_OVERRIDE_TYPE_Int32 1070
#define ODDB_TEST_OVERRIDE_TYPE_Color 1070
#define ODDB_TEST_OVERRIDE_TYPE_Double 1040
#define ODDB_TEST_OVERRIDE_TYPE_String 1000
#define ODDB_TEST_OVERRIDE_TYPE_Id 1005
#define ODDB_TEST_CODE_ROW(id, name, code, kind) {code, ODDB_TEST_OVERRIDE_TYPE_##kind},
const CodeOf kCodes[] = {ODDB_DIMENSION_GROUP_CODES(ODDB_TEST_CODE_ROW)};
#undef ODDB_TEST_CODE_ROW

// Every variable's answer, as text, to compare two records.
std::vector<std::string> answers(const OdDimensionInfo& info) {
  std::vector<std::string> out;
  for (const CodeOf& c : kCodes) {
    OdResBufPtr v = info.valueByGroupCode(c.code);
    std::string text = std::to_string(c.code) + ":";
    // Each type code has its own accessor. Reals go through std::to_string, which keeps six
    // decimals, so 0.18 reads 0.180000 and a difference below that does not show.
    if (c.overrideType == 1040)
      text += std::to_string(v->doubleValue());
    else if (c.overrideType == 1000)
      text += dbtest::narrow(v->stringValue());
    else if (c.overrideType == 1005)
      text += std::to_string(static_cast<OdUInt64>(v->handleFieldValue()));
    else
      text += std::to_string(v->int16Value());
    out.push_back(text);
  }
  return out;
}

class DimVarByCodeTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
  }
  void TearDown() override {
    // The database is released before the base fixture ends the module that it was created under.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
};

TEST_F(DimVarByCodeTest, EveryCodeAnswersUnderItsOverrideTypeAndTakesItsAnswerBack) {
  ASSERT_EQ(sizeof(kCodes) / sizeof(kCodes[0]), 78u);
  OdDimensionInfo metric;
  // Metric defaults make the copy prove something: DIMDSEP is 44 and DIMZIN 8 there, against 46
  // and 0 in the imperial set.
  metric.resetForMeasurement(1);
  OdDimensionInfo copy;
  for (const CodeOf& c : kCodes) {
    SCOPED_TRACE(c.code);
    OdResBufPtr v = metric.valueByGroupCode(c.code);
    ASSERT_FALSE(v.isNull());
    EXPECT_EQ(v->typeCode(), c.overrideType);
    // Handle answers are not stored back, yet answers still compares those codes, so the untouched
    // copy must answer the same handles as the metric set.
    if (c.overrideType != 1005) copy.setByGroupCode(c.code, v.get(), m_db.get());
  }
  EXPECT_EQ(answers(copy), answers(metric));
  EXPECT_EQ(copy.m_DIMDSEP, OdChar(44));
  EXPECT_EQ(copy.m_DIMZIN, 8);
}

TEST_F(DimVarByCodeTest, ValuesStoreByTheRulesOfTheirKind) {
  OdCmColor trueColor;
  trueColor.setTrueColorRgb(10, 200, 30);
  struct Case {
    const char* what;
    OdInt16 code;
    OdResBufPtr value;
    OdInt16 answer;  // the 1070 answer afterwards
  };
  // -3 has the low byte 253, and must come back as -3. A value's own type code may differ from the
  // variable's code: the colours arrive as 62 and the boolean as 1070.
  const Case cases[] = {
      {"a lineweight is sign-extended", 371, OdResBuf::newWithInt16(371, -3), -3},
      {"a colour index above 257 is ByBlock", 176, OdResBuf::newWithInt16(62, 300), 0},
      {"a negative colour index is ByBlock", 177, OdResBuf::newWithInt16(62, -5), 0},
      {"a colour index is kept", 178, OdResBuf::newWithInt16(62, 42), 42},
      {"a boolean is stored as 0 or 1", 170, OdResBuf::newWithInt16(1070, 7), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDimensionInfo info;
    info.setByGroupCode(c.code, c.value.get(), m_db.get());
    EXPECT_EQ(info.valueByGroupCode(c.code)->int16Value(), c.answer);
  }
  // A true colour answers its colour index.
  OdDimensionInfo info;
  // Set in the field, past setByGroupCode; the answer can carry only an index, so the red, green
  // and blue parts are lost in it.
  info.m_DIMCLRD = trueColor;
  OdResBufPtr answer = info.valueByGroupCode(176);
  EXPECT_EQ(answer->typeCode(), 1070);
  EXPECT_EQ(answer->int16Value(), trueColor.colorIndexValue());
}

TEST_F(DimVarByCodeTest, CodesOfNoVariableAndBadValuesChangeNothing) {
  OdDimensionInfo info;
  const std::vector<std::string> before = answers(info);
  for (OdInt16 code : {287, 270, 0, 1, 999})
    info.setByGroupCode(code, OdResBuf::newWithInt16(1070, 3).get(), m_db.get());
  EXPECT_EQ(answers(info), before);
  // Code 5 can be set, as DIMBLK by name further down, yet asking for it gives null like a code of
  // no variable.
  for (OdInt16 code : {5, 6, 7, 287, 270, 999}) EXPECT_TRUE(info.valueByGroupCode(code).isNull()) << code;

  // Unlike an unknown code, a missing value or one of the wrong kind throws: text for the real of
  // code 40, a real for the colour of code 176. The comparison after them shows that the throw
  // comes before the store.
  EXPECT_THROW(info.setByGroupCode(40, nullptr, m_db.get()), OdError);
  EXPECT_THROW(info.setByGroupCode(40, OdResBuf::newWithString(1000, OdString(OD_T("x"))).get(), m_db.get()), OdError);
  EXPECT_THROW(info.setByGroupCode(176, OdResBuf::newWithDouble(1040, 1.0).get(), m_db.get()), OdError);
  EXPECT_EQ(answers(info), before);

  // An arrow name of no block leaves the arrow at none.
  info.setByGroupCode(5, OdResBuf::newWithString(1000, OdString(OD_T("NoSuchArrow"))).get(), m_db.get());
  EXPECT_TRUE(info.m_DIMBLK.isNull());
}

}  // namespace

}  // namespace database_dim_var_by_code_test
