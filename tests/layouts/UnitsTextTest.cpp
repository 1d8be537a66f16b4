#include <gtest/gtest.h>

#include <cmath>

#include "layouts/OdDbUnitsText.h"
#include "runtime/OdError.h"
#include "tests/database/DatabaseTestEnvironment.h"

namespace {

class UnitsTextTest : public DatabaseModuleFixture {};

TEST_F(UnitsTextTest, ColorTextForms) {
  struct Case { const char16_t* text; OdUInt8 method; int r, g, b, index; };
  const Case cases[] = {
      {u"rgb:10,20,30", 0xC2, 10, 20, 30, -1}, {u"10,20,30", 0xC2, 10, 20, 30, -1},
      {u"\"bylayer\"", 0xC0, 0, 0, 0, -1},     {u"ByBlock", 0xC1, 0, 0, 0, -1},
      {u"magenta", 0xC3, 0, 0, 0, 6},          {u"7", 0xC3, 0, 0, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(OdString(c.text).ansiChars());
    const OdCmColor color = parseColorText(OdString(c.text));
    EXPECT_EQ(c.method, color.methodCode());
    if (c.method == 0xC2) {
      EXPECT_EQ(c.r, color.redByte());
      EXPECT_EQ(c.g, color.greenByte());
      EXPECT_EQ(c.b, color.blueByte());
    }
    if (c.index >= 0) EXPECT_EQ(c.index, color.colorIndexValue());
  }
  for (const char16_t* bad : {u"10,20", u"1,2,3,4", u"RGB:1,2,256", u"257", u"-1", u"pink"})
    EXPECT_THROW(parseColorText(OdString(bad)), OdError) << OdString(bad).ansiChars();

  OdCmColor red = OdCmColor::constructWithMethod(0xC2);
  red.setTrueColorRgb(255, 0, 0);
  EXPECT_EQ(OdString(OD_T("RGB:255,0,0")), formatColorText(red));
  EXPECT_EQ(OdString(OD_T("BYLAYER")), formatColorText(OdCmColor::constructWithMethod(0xC0)));
  EXPECT_EQ(OdString(OD_T("6")), formatColorText(parseColorText(OdString(OD_T("magenta")))));
}

TEST_F(UnitsTextTest, DistancesFollowTheDrawingUnits) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbDatabaseUnitsFormatter f(db.get());
  struct Case { OdInt16 units, precision; double value; const char* text; };
  const Case cases[] = {
      {2, 4, 1.5, "1.5000"},     {2, 0, 2.6, "3"},        {2, 2, -0.126, "-0.13"},
      {2, 2, 9.999, "10.00"},    {2, 0, -0.4, "0"},       {1, 2, 1234.0, "1.23E+03"},
  };
  for (const Case& c : cases) {
    db->setLUNITS(c.units);
    db->setLUPREC(c.precision);
    SCOPED_TRACE(c.text);
    const OdString text = f.distanceToText(c.value);
    EXPECT_STREQ(c.text, text.ansiChars());
  }
  db->setLUNITS(2);
  db->setLUPREC(2);
  EXPECT_STREQ("1.00,-2.50,0.00", f.pointToText(OdGePoint3d(1, -2.5, 0)).ansiChars());
  const OdGePoint3d p = f.textToPoint(OdString(OD_T("1,2")));
  EXPECT_DOUBLE_EQ(1.0, p.x);
  EXPECT_DOUBLE_EQ(2.0, p.y);
  EXPECT_DOUBLE_EQ(0.0, p.z);
}

TEST_F(UnitsTextTest, UserAngleBase) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbDatabaseUnitsFormatter f(db.get());
  const double quarter = std::acos(-1.0) / 2;
  db->setANGBASE(quarter);
  db->setANGDIR(true);
  EXPECT_DOUBLE_EQ(quarter, f.angleToUserBase(0.0));
  EXPECT_DOUBLE_EQ(0.0, f.angleFromUserBase(quarter));
  db->setANGDIR(false);
  EXPECT_DOUBLE_EQ(-quarter, f.angleToUserBase(0.0));
  EXPECT_DOUBLE_EQ(2 * quarter, f.angleFromUserBase(quarter));
}

}  // namespace
