/*
 * Checks the conversions between drawing values and the text a user sees or types: colours,
 * distances, points, angles and system variable values. The formatter is bound to a database and
 * reads its unit settings at the time of the call, so the tests change those settings and format
 * again with the same object. System variable values are formatted by the type code of their
 * buffer. The last test reaches the database's own formatter through its base interface and also
 * covers UCS conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/header/OdDbUnitsFormatterImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/header/OdDbUnitsFormatter.h"
#include "database/header/OdDbUnitsText.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace layouts_units_text_test {

namespace {

class UnitsTextTest : public DatabaseModuleFixture {};

// The text forms lead to a colour method: 0xC2 carries the three components, 0xC3 an index, and
// 0xC0 and 0xC1 stand for "bylayer" and "byblock". The "rgb:" prefix is optional, letter case does
// not matter and surrounding quotes are dropped.
TEST_F(UnitsTextTest, ColorTextForms) {
  struct Case {
    const char16_t* text;
    OdUInt8 method;
    int r, g, b, index;
  };
  const Case cases[] = {
      {u"rgb:10,20,30", 0xC2, 10, 20, 30, -1}, {u"10,20,30", 0xC2, 10, 20, 30, -1}, {u"\"bylayer\"", 0xC0, 0, 0, 0, -1},
      {u"ByBlock", 0xC1, 0, 0, 0, -1},         {u"magenta", 0xC3, 0, 0, 0, 6},      {u"7", 0xC3, 0, 0, 0, 7},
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
    // An index of -1 in a row means that there is no index to compare.
    if (c.index >= 0) {
      EXPECT_EQ(c.index, color.colorIndexValue());
    }
  }
  // Refused are a wrong count of components, a component above 255, an index of 257 or below zero,
  // and a word that is no colour.
  for (const char16_t* bad : {u"10,20", u"1,2,3,4", u"RGB:1,2,256", u"257", u"-1", u"pink"})
    EXPECT_THROW(parseColorText(OdString(bad)), OdError) << OdString(bad).ansiChars();

  OdCmColor red = OdCmColor::constructWithMethod(0xC2);
  red.setTrueColorRgb(255, 0, 0);
  EXPECT_EQ(OdString(OD_T("RGB:255,0,0")), formatColorText(red));
  EXPECT_EQ(OdString(OD_T("BYLAYER")), formatColorText(OdCmColor::constructWithMethod(0xC0)));
  // A colour name is not remembered: "magenta" is parsed to index 6 and comes back as "6".
  EXPECT_EQ(OdString(OD_T("6")), formatColorText(parseColorText(OdString(OD_T("magenta")))));
}

TEST_F(UnitsTextTest, DistancesFollowTheDrawingUnits) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbDatabaseUnitsFormatter f(db.get());
  struct Case {
    OdInt16 units, precision;
    double value;
    const char* text;
  };
  // Rounding may carry into a new digit, 9.999 to "10.00", and a value that rounds to zero loses
  // its minus sign, -0.4 to "0". Units 1 gives the exponent form, where the precision counts the
  // decimals of the mantissa.
  const Case cases[] = {
      {2, 4, 1.5, "1.5000"},  {2, 0, 2.6, "3"},  {2, 2, -0.126, "-0.13"},
      {2, 2, 9.999, "10.00"}, {2, 0, -0.4, "0"}, {1, 2, 1234.0, "1.23E+03"},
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
  // A missing third coordinate reads as 0.
  const OdGePoint3d p = f.textToPoint(OdString(OD_T("1,2")));
  EXPECT_DOUBLE_EQ(1.0, p.x);
  EXPECT_DOUBLE_EQ(2.0, p.y);
  EXPECT_DOUBLE_EQ(0.0, p.z);
}

// With ANGDIR on, both conversions compute base minus angle: 90 degrees minus 0 gives 90, and 90
// minus 90 gives 0. With it off, the way to the user is angle minus base, here -90, and the way
// back is angle plus base, here 180.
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

TEST_F(UnitsTextTest, SysvarValuesAsText) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->setLUNITS(2);
  db->setLUPREC(2);
  db->setAUNITS(0);
  db->setAUPREC(0);
  OdCmColor blue = OdCmColor::constructWithMethod(0xC3);
  blue.setColorIndexValue(5);
  struct Case {
    const char* what;
    OdResBufPtr value;
    const char* text;
  };
  // A plain real shows four decimals although LUPREC is 2, while point coordinates follow LUPREC.
  // Type 5002 drops the third coordinate, so the 9 appears just in the 5009 row.
  const Case cases[] = {
      {"boolean on", OdResBuf::createWithTypeCode(290), "ON"},
      {"boolean off", OdResBuf::createWithTypeCode(290), "OFF"},
      {"real", OdResBuf::newWithDouble(5001, 0.5), "0.5000"},
      {"int16", OdResBuf::newWithInt16(5003, -7), "-7"},
      {"int32", OdResBuf::newWithInt32(5010, 70000), "70000"},
      {"int8", OdResBuf::newWithInt8(280, 3), "3"},
      {"text", OdResBuf::newWithString(5005, OdString(OD_T("abc"))), "abc"},
      {"2d point", OdResBuf::newWithPoint3d(5002, OdGePoint3d(1, 2.5, 9)), "1.00,2.50"},
      {"3d point", OdResBuf::newWithPoint3d(5009, OdGePoint3d(1, 2.5, 9)), "1.00,2.50,9.00"},
      {"orientation", OdResBuf::newWithDouble(5008, std::acos(-1.0) / 2), "90"},
      {"colour", OdResBuf::createWithTypeCode(5011), "5"},
      {"64-bit", OdResBuf::createWithTypeCode(160), "1234567890123"},
      {"entity name", OdResBuf::createWithTypeCode(5006), ""},
      {"unknown", OdResBuf::createWithTypeCode(5007), ""},
  };
  // These four buffers were made from a type code alone and get their values here by position.
  // Adding or moving rows above means adjusting the indexes 0, 1, 10 and 11.
  cases[0].value->setBoolValue(true);
  cases[1].value->setBoolValue(false);
  cases[10].value->setColorValue(blue);
  cases[11].value->setInt64Value(1234567890123LL);
  for (const Case& c : cases) {
    EXPECT_STREQ(c.text, formatSysvarValue(db.get(), c.value.get()).ansiChars()) << c.what;
  }

  // Angles are shown from the user's base.
  db->setANGBASE(std::acos(-1.0) / 2);
  // The angle equals the new base, so the difference shown is 0.
  EXPECT_STREQ("0", formatSysvarValue(db.get(), OdResBuf::newWithDouble(5004, std::acos(-1.0) / 2).get()).ansiChars());
  EXPECT_TRUE(formatSysvarValue(db.get(), nullptr).isEmpty());
}

TEST_F(UnitsTextTest, ColourValuesConvertBothWays) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdResBufPtr value = OdResBuf::newWithString(5005, OdString(OD_T("rgb:1,2,3")));
  // The last argument gives the direction: 1 turns text into a colour and 0 turns it back. The
  // buffer is converted in place and its type code changes with the value, 5005 to 5011 and back.
  convertColorResBuf(db.get(), value.get(), 1);
  EXPECT_EQ(5011, value->typeCode());
  EXPECT_EQ(0xC2, value->colorValue().methodCode());
  EXPECT_EQ(3, value->colorValue().blueByte());
  convertColorResBuf(db.get(), value.get(), 0);
  EXPECT_EQ(5005, value->typeCode());
  EXPECT_STREQ("RGB:1,2,3", value->stringValue().ansiChars());
  OdResBufPtr bad = OdResBuf::newWithString(5005, OdString(OD_T("1,2")));
  EXPECT_THROW(convertColorResBuf(db.get(), bad.get(), 1), OdError);
  // The text must be parsed before the buffer is touched, or a failure would leave it half
  // converted.
  EXPECT_EQ(5005, bad->typeCode());  // left as it was
}

TEST_F(UnitsTextTest, DatabaseFormatterObject) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDbUnitsFormatterImpl& f = static_cast<OdDbUnitsFormatterImpl&>(db->unitsFormatter());
  EXPECT_EQ(db.get(), f.database());
  ASSERT_NE(nullptr, OdDbUnitsFormatter::desc());
  EXPECT_TRUE(f.supportsInterface(OdDbUnitsFormatter::desc()));
  EXPECT_TRUE(f.supportsInterface(OdUnitsFormatter::desc()));
  EXPECT_FALSE(f.supportsInterface(OdDbDatabase::desc()));

  // Called through the base class to show that the database's overrides answer there too.
  OdUnitsFormatter& base = f;
  OdSharedPtr<OdCmColor> color = base.textToColor(OdString(OD_T("magenta")));
  ASSERT_FALSE(color.isNull());
  // The returned pointer is the sole owner; the copy in the block raises the count to 2 and gives
  // it back at the closing brace.
  EXPECT_EQ(1, color.useCount());
  EXPECT_EQ(6, color->colorIndexValue());
  {
    OdSharedPtr<OdCmColor> copy = color;
    EXPECT_EQ(2, color.useCount());
  }
  EXPECT_EQ(1, color.useCount());
  EXPECT_THROW(base.textToColor(OdString(OD_T("257"))), OdError);

  db->setLUNITS(2);
  db->setLUPREC(1);
  EXPECT_STREQ("1.5,0.0,-2.0", base.pointToText(OdGePoint3d(1.5, 0, -2)).ansiChars());

  // A UCS moved to (10, 0, 0) and turned a quarter about Z.
  db->setUcs(OdGePoint3d(10, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), OdDbObjectId(), 0);
  // Minus the origin, the point is (0, 5, 1). Along the UCS X axis (0, 1, 0) that is 5 and along
  // the Y axis (-1, 0, 0) it is 0, hence (5, 0, 1).
  const OdGePoint3d inUcs = base.worldToUcsPoint(OdGePoint3d(10, 5, 1));
  EXPECT_NEAR(5.0, inUcs.x, 1e-12);
  EXPECT_NEAR(0.0, inUcs.y, 1e-12);
  EXPECT_NEAR(1.0, inUcs.z, 1e-12);
  const OdGePoint3d back = base.ucsToWorldPoint(inUcs);
  EXPECT_NEAR(10.0, back.x, 1e-12);
  EXPECT_NEAR(5.0, back.y, 1e-12);
}

}  // namespace

}  // namespace layouts_units_text_test
