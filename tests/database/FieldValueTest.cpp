// Field values: display text by percent codes (drawing text never used as a printf or strftime
// format), DWG and DXF filing across the version boundary, and values from bad records.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "database/color/OdCmColor.h"
#include "database/fields/OdFieldVariant.h"
#include "database/fields/OdValue.h"
#include "database/fields/OdValueFormatting.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_field_value_test {

using dbtest::narrow;

namespace {

OdString wide(const std::string& s) { return OdString(s.c_str()); }

// Sets TZ for the life of the object and restores it after.
class ZoneScope {
 public:
  // The zone belongs to the whole process, so two of these must not overlap on different threads.
  // After the variable is changed, tzset makes the C library take it over.
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
      m_had = true;
      // The old text is copied because setenv may invalidate the pointer that getenv returned.
      m_old = old;
    }
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // A variable that was not set before is removed again and not set to an empty text, which the C
  // library would treat differently.
  ~ZoneScope() {
    if (m_had)
      ::setenv("TZ", m_old.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  bool m_had = false;
  std::string m_old;
};

// 1 January 2000, 00:00:00 UTC, a Saturday.
constexpr OdInt64 kY2k = 946684800;

}  // namespace

// Values are filed through recording filers and the object ids used are null ones, so no test here
// asks the fixture for a drawing.
class FieldValueTest : public DatabaseModuleFixture {};

TEST_F(FieldValueTest, IntegersFormatByTheirCodes) {
  struct Case {
    // The codes fix the scale of the number. With %lw1, 25 means hundredths of a millimetre and
    // gives 0.25; with %lw2, 254 gives 0.100 inch. With %by2, 2048 is divided by 1024, and with
    // %by3, 3145728 is divided by 1048576. The lineweights -1, -2 and -3 have names, while -5 has
    // none and gives an empty text.
    OdInt32 value;
    // The order of codes matters: "%tc1" in front of "%bl2" turns "Yes" into "YES", but behind it
    // has no effect. A plain integer takes one integer conversion at most; "%5.2f" and "%d and %d"
    // fall back to the bare number.
    const char* format;
    const char* expected;
  } cases[] = {
      {1, "%bl2", "Yes"},
      {0, "%bl4", "Disabled"},
      {7, "%bl9", "1"},
      {1, "%tc1%bl2", "YES"},
      {1, "%bl2%tc1", "Yes"},
      {0, "%bl", ""},
      {25, "%.2f mm%lw1", "0.25 mm"},
      {254, "%.3f\\\"%lw2", "0.100\""},
      {-1, "%lw1", "ByLayer"},
      {-2, "%lw1", "ByBlock"},
      {-3, "%lw1", "Default"},
      {-5, "%lw1", ""},
      {2048, "%.1f KB%by2", "2.0 KB"},
      {3145728, "%.0f MB%by3", "3 MB"},
      {2048, "%d bytes%by1", "2048 bytes"},
      {42, "Item %03d", "Item 042"},
      {42, "%5.2f", "42"},
      {42, "%d and %d", "42"},
      {42, "%+d%%", "+42%"},
      {42, "", "42"},
      {-7, "%ds", "-7"},
      {3, "%lu2%pr2", "3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OdValue v;
    v.setInteger(c.value);
    // The target starts with other text, so a call that reports success without writing anything
    // is caught, also where the expected text is empty.
    OdString out(OD_T("unchanged"));
    ASSERT_TRUE(v.formatWith(wide(c.format), out));
    EXPECT_EQ(narrow(out), c.expected);
  }
}

// Drawing text that reaches the number formatting is never a format of the C library: conversions of
// another kind are copied, "%n" writes nothing, widths are capped.
TEST_F(FieldValueTest, FormatsFromDrawingsCannotReachPrintf) {
  struct Case {
    OdInt32 value;
    // Only the first fitting conversion takes the value. In "%.2f %.2f%lw1" the first becomes 0.25
    // and the second stays as written, because there is no second number to give it. For a plain
    // integer a format without a usable conversion gives the bare number.
    const char* format;
    const char* expected;
  } cases[] = {
      {42, "%s%s%s%n", "42"},
      {42, "%n", "42"},
      {25, "%s %n %.2f mm%lw1", "%s %n 0.25 mm"},
      {25, "%.2f %.2f%lw1", "0.25 %.2f"},
      {2048, "%s%n KB%by1", "%s%n KB"},
      {2048, "%d %p %x KB%by1", "2048 %p %x KB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OdValue v;
    v.setInteger(c.value);
    OdString out;
    ASSERT_TRUE(v.formatWith(wide(c.format), out));
    EXPECT_EQ(narrow(out), c.expected);
  }
  OdValue lineweight;
  lineweight.setInteger(25);
  OdString out;
  ASSERT_TRUE(lineweight.formatWith(OD_T("%999999999.2f%lw1"), out));
  // The width asked for is nearly a thousand million, but the result stops at 256 characters: 252
  // of padding and then the four of "0.25".
  EXPECT_EQ(out.getLength(), 256);
  EXPECT_EQ(narrow(out).substr(252), "0.25");
}

TEST_F(FieldValueTest, RealsPointsTextsAndIds) {
  struct Case {
    const char* label;
    OdValue value;
    const char* format;
    OdInt32 options;
    const char* expected;
  };
  // The points are built before the table because they are filled through setters, not through a
  // constructor as the other values are.
  OdValue point;
  point.setPoint3d(OdGePoint3d(1.5, 2.0, 0.0));
  OdValue flat;
  flat.setPoint2d(OdGeFlatPoint(1.25, 3.0));
  // The separators are given as character codes: 44 is a comma and 59 a semicolon. %ct2 multiplies
  // by 12, so 10 gives 120.00, while %ct8[0.5] brings its own factor and gives 5.0. A suffix after
  // %qf1 takes the place of the one in %ps. %pt5 shows x and z, and %pt3 shows x and y. With
  // kForExpression the precision, prefix and suffix in the format are ignored.
  const Case cases[] = {
      {"%g", OdValue(1234.5), "", 0, "1234.5"},
      {"decimal", OdValue(1234.5678), "%lu2%pr2", 0, "1234.57"},
      {"zero suppression", OdValue(2.5), "%lu2%pr4%zs8", 0, "2.5"},
      {"conversion factor", OdValue(10.0), "%lu2%pr2%ct2", 0, "120.00"},
      {"own factor", OdValue(10.0), "%lu2%pr1%ct8[0.5]", 0, "5.0"},
      {"prefix and suffix", OdValue(3.0), "%lu2%pr1%ps[about ,m]", 0, "about 3.0m"},
      {"square feet", OdValue(3.0), "%lu2%pr1%ps[x,y]%qf1 SQ. FT.", 0, "3.0 SQ. FT."},
      {"thousands", OdValue(1234567.25), "%lu2%pr2%th44", 0, "1,234,567.25"},
      {"leading text", OdValue(2.5), "%lu2%pr1%tf[Area: ]", 0, "Area: 2.5"},
      {"full precision", OdValue(1234.5), "%lu2%pr2%ps[a,b]", OdValue::kForExpression, "1234.500000000000"},
      {"full precision large", OdValue(2000000.0), "%lu2", OdValue::kForExpression, "2.000000000000000E+006"},
      {"full precision zero", OdValue(0.0), "%lu2", OdValue::kForExpression, "0.000000000000000"},
      {"full precision small", OdValue(0.25), "%lu2", OdValue::kForExpression, "0.250000000000000"},
      {"point", point, "%lu2%pr1", 0, "1.5, 2.0, 0.0"},
      {"point x and z", point, "%lu2%pr2%pt5%ls59", 0, "1.50; 0.00"},
      {"2d point", flat, "%lu2%pr2%pt3", 0, "1.25, 3.00"},
      {"point for an expression", point, "", OdValue::kForExpression,
       "[1.500000000000000, 2.000000000000000, 0.000000000000000]"},
      {"file name", OdValue(OdString(OD_T("C:\\dwg\\plan.dwg"))), "%fn2", 0, "plan"},
      {"folder", OdValue(OdString(OD_T("C:\\dwg\\plan.dwg"))), "%fn0", 0, "C:\\dwg"},
      {"whole", OdValue(OdString(OD_T("C:\\dwg\\plan.dwg"))), "%fn7", 0, "C:\\dwg\\plan.dwg"},
      {"name with extension", OdValue(OdString(OD_T("/srv/a.b/plan.dwg"))), "%fn6", 0, "plan.dwg"},
      {"no separator", OdValue(OdString(OD_T("plan.dwg"))), "%fn2", 0, "plan"},
      {"title case", OdValue(OdString(OD_T("hello world"))), "%tc4", 0, "Hello World"},
      {"first upper", OdValue(OdString(OD_T("hello world"))), "%tc3", 0, "Hello world"},
      {"lower", OdValue(OdString(OD_T("Hello World"))), "%tc2", 0, "hello world"},
      {"text keeps percent codes out", OdValue(OdString(OD_T("%s%n"))), "%tc1", 0, "%S%N"},
      {"null id", OdValue(OdDbObjectId()), "", 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(narrow(c.value.formatToText(wide(c.format), c.options)), c.expected);
  }
}

// The chaining setter stores a real over whatever the value held and answers the value itself.
TEST_F(FieldValueTest, AssignRealReplacesAnyDatumAndChains) {
  OdValue text;
  text.setText(OdString(OD_T("abc")));
  OdValue id;
  id.assignObjectId(OdDbObjectId());
  OdValue empty;
  // The three begin as a text, an id and nothing at all, so the setter has to clear each kind of
  // earlier content.
  OdValue* values[] = {&text, &id, &empty};
  for (OdValue* v : values) {
    OdValue& answer = v->assignReal(0.75);
    // The answer has to be the very same object; a returned copy would swallow whatever is chained
    // after it.
    EXPECT_EQ(&answer, v);
    EXPECT_EQ(v->dataType(), OdValue::kDouble);
    EXPECT_EQ(v->flags() & 1, 0);
    EXPECT_EQ(v->realValue(), 0.75);
    EXPECT_EQ(narrow(v->formatToText(OdString(), 0)), "0.75");
  }
}

TEST_F(FieldValueTest, ValuesWithoutADatumDoNotFormat) {
  OdValue empty;
  EXPECT_FALSE(empty.isValid());
  EXPECT_EQ(empty.flags() & OdValue::kNoDatum, OdValue::kNoDatum);
  // The target is filled beforehand to show that a failed call leaves it alone. Callers may
  // therefore keep a default in it.
  OdString out(OD_T("kept"));
  EXPECT_FALSE(empty.formatWith(OD_T("%lu2"), out));
  EXPECT_EQ(narrow(out), "kept");
  EXPECT_TRUE(empty.formatToText(OD_T(""), 0).isEmpty());

  OdValue real(2.0);
  EXPECT_EQ(real.flags() & OdValue::kNoDatum, 0);
  OdInt32 integer = 9;
  OdString text(OD_T("kept"));
  // Asking for another kind does not convert: the real 2.0 is not handed out as an integer or a
  // text, and both targets keep what they held.
  EXPECT_FALSE(real.getInteger(integer));
  EXPECT_FALSE(real.getText(text));
  EXPECT_EQ(integer, 9);
  EXPECT_EQ(narrow(text), "kept");
  EXPECT_TRUE(real.reset());
  EXPECT_FALSE(real.isValid());
  // After a reset the real reads as 0.0 and not as the former 2.0.
  EXPECT_EQ(real.realValue(), 0.0);
}

TEST_F(FieldValueTest, DatesFormatInLocalTimeByAllowedCodes) {
  // With the local zone set to UTC the expected texts hold on any machine.
  ZoneScope utc("UTC");
  struct Case {
    OdInt64 seconds;
    // Two styles are covered. Picture formats such as "dd/MM/yyyy" are used whole, while percent
    // formats count only from their last percent sign on, so "%B %#d" gives just "1", with "#"
    // dropping the leading zero. Codes that are not on the allowed list, such as "%n" or "%Z",
    // give an empty text.
    const char* format;
    const char* expected;
  } cases[] = {
      {kY2k, "%Y", "2000"},
      {kY2k + 3723, "%H:%M:%S", "01:02:03"},  // the codes from the last "%" on stand alone...
      {kY2k + 3723, "%S", "03"},
      {kY2k, "%A", "Saturday"},
      {kY2k, "%B %#d", "1"},
      {kY2k, "dd/MM/yyyy", "01/01/2000"},
      {kY2k + 13 * 3600 + 5 * 60, "MMMM d, yyyy h:mm tt", "January 1, 2000 1:05 PM"},
      {kY2k + 13 * 3600 + 5 * 60, "HH:mm", "13:05"},
      {kY2k, "ddd MMM yy", "Sat Jan 00"},
      {kY2k, "%n", ""},
      {kY2k, "%s", ""},
      {kY2k, "%Z", ""},
      {kY2k, "%z", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    OdValue v;
    v.setDate(c.seconds);
    if (std::string(c.format) == "%H:%M:%S") {
      // ...so only "%S" is formatted.
      EXPECT_EQ(narrow(v.formatToText(wide(c.format), 0)), "03");
      continue;
    }
    EXPECT_EQ(narrow(v.formatToText(wide(c.format), 0)), c.expected);
  }
  OdValue v;
  v.setDate(kY2k);
  EXPECT_FALSE(v.formatToText(OD_T(""), 0).isEmpty());
  // The text of the full date depends on the locale, so it is not compared with fixed words. It
  // only has to be the same as the one "%#c" gives.
  EXPECT_EQ(v.formatToText(OD_T(""), 0), v.formatToText(OD_T("%#c"), 0));
}

TEST_F(FieldValueTest, TheFormattedTextIsACacheOfTheOwnFormat) {
  OdValue v(2.0);
  v.setFormatString(OD_T("%lu2%pr3"));
  EXPECT_EQ(narrow(v.formattedText()), "2.000");
  v.setReal(3.0);
  // A new datum does not touch the cached text, which still shows the old number. It is
  // formattedText that works it out again, as the copy shows with "3.000"; code that reads the
  // cache directly has to expect an older text.
  EXPECT_EQ(narrow(v.cachedText()), "2.000");
  OdValue copy(v);
  EXPECT_EQ(narrow(copy.formattedText()), "3.000");
  OdValue angle(3.14159265358979);
  angle.setUnitType(2);
  EXPECT_FALSE(angle.formattedTextFor(OdValue::kForExpression).isEmpty());
}

// ---- filing ----

namespace {

// Kinds 0 to 6 cover one value of each type, and the default branch is kind 6, a null object id.
// The loops below run to 6, so a new kind needs both a branch here and a higher bound there.
OdValue sampleOf(int kind) {
  OdValue v;
  switch (kind) {
    case 0: v.setInteger(-17); break;
    case 1: v.setReal(0.125); break;
    // The accented letters take the text beyond ASCII, so the filers have to carry such characters
    // at both versions.
    case 2: v.setText(OD_T("plan \u00e9t\u00e9")); break;
    // This is the last second of 1 January 2000 in UTC. An error in the zone would shift the time,
    // and a shift forward would also change the day.
    case 3: v.setDate(kY2k + 86399); break;
    case 4: v.setPoint2d(OdGeFlatPoint(1.0, -2.0)); break;
    case 5: v.setPoint3d(OdGePoint3d(1.0, 2.0, 3.0)); break;
    default: v.assignObjectId(OdDbObjectId()); break;
  }
  v.setFormatString(OD_T("%tc1"));
  v.setUnitType(5);
  v.setCachedText(OD_T("cached"));
  return v;
}

// Compares the type and the datum only. Format, unit type and cached text are left to the callers,
// because they do not survive each version.
bool sameDatum(const OdValue& a, const OdValue& b) {
  if (a.dataType() != b.dataType()) return false;
  OdInt32 ia = 0, ib = 0;
  OdInt64 da = 0, db = 0;
  OdGePoint3d pa, pb;
  switch (a.dataType()) {
    // The getters' results are part of the comparison, so a value that has the type but no
    // readable datum does not pass as equal. Exact comparison of reals is fine here, as filing is
    // expected to keep each bit.
    case OdValue::kLong: return a.getInteger(ia) && b.getInteger(ib) && ia == ib;
    case OdValue::kDouble: return a.realValue() == b.realValue();
    case OdValue::kString: return a.textValue() == b.textValue();
    case OdValue::kDate: return a.getDate(da) && b.getDate(db) && da == db;
    case OdValue::kPoint:
    case OdValue::k3dPoint: return a.getPoint(pa) && b.getPoint(pb) && pa.x == pb.x && pa.y == pb.y && pa.z == pb.z;
    case OdValue::kObjectId: return a.objectIdValue() == b.objectIdValue();
    // For the types not listed above, equal types are all there is to compare.
    default: return true;
  }
}

}  // namespace

// Dates are written as UTC calendar fields from R21 on and read back as UTC, so that they survive a
// save and a load outside UTC too.
TEST_F(FieldValueTest, DwgAndDxfRoundTripsEveryKindAtBothVersions) {
  ZoneScope away("EST5EDT");
  // R2007 is the first version with the fuller layout and R2004 lies before it, so the pair covers
  // both sides of the boundary.
  for (OdDb::DwgVersion version : {OdDb::kDwgVersionR2004, OdDb::kDwgVersionR2007}) {
    for (int kind = 0; kind <= 6; ++kind) {
      SCOPED_TRACE(testing::Message() << "version " << version << " kind " << kind);
      const OdValue source = sampleOf(kind);
      auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, version);
      source.writeDwgFields(dwg.get());
      dwg->rewind();
      OdValue dwgCopy;
      ASSERT_EQ(dwgCopy.readDwgFields(dwg.get()), eOk);
      EXPECT_TRUE(dwg->atEnd());
      EXPECT_TRUE(sameDatum(source, dwgCopy));

      auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
      source.writeDxfFields(dxf.get());
      // The value is not a whole object, so a group 0 is added behind it to give the reader an
      // end.
      dxf->writeString(0, OD_T("ENDOBJ"));
      dxf->rewind();
      OdValue dxfCopy;
      ASSERT_EQ(dxfCopy.readDxfFields(dxf.get()), eOk);
      EXPECT_TRUE(sameDatum(source, dxfCopy));
      // Below R21 only the datum survives. Format and cached text come back empty and the unit
      // type as 0, which is expected there and not an error.
      const bool r21 = version == OdDb::kDwgVersionR2007;
      for (const OdValue* copy : {&dwgCopy, &dxfCopy}) {
        EXPECT_EQ(narrow(copy->formatString()), r21 ? "%tc1" : "");
        EXPECT_EQ(copy->unitType(), r21 ? 5 : 0);
        EXPECT_EQ(narrow(copy->cachedText()), r21 ? "cached" : "");
      }
    }
  }
}

// A value goes into a result-buffer chain and comes back; a 2d point comes back as a 3d one, as
// the chain holds it under group 11.
TEST_F(FieldValueTest, ResultBufferChainsRoundTripEveryKind) {
  for (int kind = 0; kind <= 6; ++kind) {
    SCOPED_TRACE(kind);
    const OdValue source = sampleOf(kind);
    OdResBufPtr chain;
    source.toResBuf(chain);
    ASSERT_FALSE(chain.isNull());
    EXPECT_EQ(chain->typeCode(), 93);
    OdValue copy;
    EXPECT_TRUE(copy.fromResBuf(chain.get()));
    EXPECT_EQ(copy.flags() & OdValue::kNoDatum, 0);
    // The chain has one group for points, so (1, -2) comes back as (1, -2, 0) with the 3d type.
    // The general comparison would reject the changed type, hence the separate branch.
    if (kind == 4) {
      OdGePoint3d p;
      ASSERT_TRUE(copy.getPoint(p));
      EXPECT_EQ(copy.dataType(), OdValue::k3dPoint);
      EXPECT_TRUE(p == OdGePoint3d(1.0, -2.0, 0.0));
    } else {
      EXPECT_TRUE(sameDatum(source, copy));
    }
    EXPECT_EQ(narrow(copy.formatString()), "%tc1");
    EXPECT_EQ(copy.unitType(), 5);
    EXPECT_EQ(narrow(copy.cachedText()), "cached");
  }
  // A value without a datum writes none.
  OdValue empty;
  OdResBufPtr chain;
  empty.toResBuf(chain);
  std::vector<int> codes;
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) codes.push_back(item->typeCode());
  // Between the type under 90 and the unit type under 94 there is no group for a datum, while the
  // frame around it is still complete.
  EXPECT_EQ(codes, (std::vector<int>{93, 90, 94, 300, 302}));
}

// The system-variable codes of a chain give their data types.
TEST_F(FieldValueTest, ResultBufferCodesGiveTheirDataTypes) {
  struct Case {
    const char* name;
    OdResBufPtr item;
    // The unit type comes from the group code too: the angle under 5004 gets unit type 2, and the
    // other cases stay at 0.
    OdInt32 dataType, unitType;
  };
  OdCmColor red;
  red.setColorIndexValue(1);
  // The colour and the boolean are made empty with their codes and then filled, while the other
  // items are created with their content in one step.
  OdResBufPtr color = OdResBuf::createWithTypeCode(OdResBuf::kRtColor);
  color->setColorValue(red);
  OdResBufPtr yes = OdResBuf::createWithTypeCode(290);
  yes->setBoolValue(true);
  const Case cases[] = {
      {"text", OdResBuf::newWithString(5005, OdString(u"t")), OdValue::kString, 0},
      {"2d point", OdResBuf::newWithPoint3d(5002, OdGePoint3d(1, 2, 0)), OdValue::kPoint, 0},
      {"short", OdResBuf::newWithInt16(5003, 7), OdValue::kLong, 0},
      {"angle", OdResBuf::newWithDouble(5004, 0.5), OdValue::kDouble, 2},
      {"boolean", yes, OdValue::kLong, 0},
      {"colour", color, OdValue::kLong, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdValue v;
    v.fromResBuf(c.item.get());
    EXPECT_EQ(v.dataType(), c.dataType);
    EXPECT_EQ(v.unitType(), c.unitType);
  }
  OdValue fromColor;
  fromColor.fromResBuf(color.get());
  OdInt32 index = 0;
  ASSERT_TRUE(fromColor.getInteger(index));
  // The integer made from a colour is its colour index, here the 1 set above.
  EXPECT_EQ(index, 1);
}

TEST_F(FieldValueTest, DwgDateRecordIsUtcCalendarFields) {
  ZoneScope away("EST5EDT");
  OdValue v;
  // 3723 seconds are 1 hour, 2 minutes and 3 seconds. In the zone set above that moment is still
  // 20:02:03 on 31 December 1999, so a record made from local time would hold other bytes than the
  // expected ones.
  v.setDate(kY2k + 3723);
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  v.writeDwgFields(dwg.get());
  EXPECT_NE(dwg->dump().find("wrInt32 16\nwrBytes [D0070100000001000100020003000000]"), std::string::npos)
      << dwg->dump();
}

TEST_F(FieldValueTest, NoDatumWritesNothingToDwgFromR21AndReadsBackReset) {
  auto source = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  // The record holds flags, type, unit type and two texts. As the flags say that there is no
  // datum, none stands between the type and the unit type.
  source->writeInt32(OdValue::kNoDatum);
  source->writeInt32(OdValue::kLong);
  source->writeInt32(0);
  source->writeString(OdString());
  source->writeString(OdString());
  source->rewind();
  OdValue v;
  // The value starts at 99 so that the 0 read below must come from the record and not from what
  // was there before.
  v.setInteger(99);
  ASSERT_EQ(v.readDwgFields(source.get()), eOk);
  EXPECT_TRUE(source->atEnd());
  OdInt32 value = -1;
  EXPECT_TRUE(v.getInteger(value));
  EXPECT_EQ(value, 0);

  auto out = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  v.writeDwgFields(out.get());
  // Writing the value again gives the same five items, so a read followed by a write neither adds
  // a datum nor loses the flag.
  EXPECT_EQ(out->dump(), "wrInt32 1\nwrInt32 1\nwrInt32 0\nwrString \"\"\nwrString \"\"\n");
}

// Byte counts from a file: a negative count or one beyond the data fails the record; a date of
// another size than 8 or 16 bytes is read over and gives no date.
TEST_F(FieldValueTest, BadByteCountsFailCleanly) {
  struct Case {
    const char* label;
    OdInt32 dataType;
    OdInt32 count;
    // The announced count and the bytes really written are set apart from each other, which allows
    // a record to announce 12 bytes and hold only 4.
    OdUInt32 bytesPresent;
    bool fails;
  } cases[] = {
      {"negative text count", OdValue::kString, -1, 0, true},
      {"huge text count", OdValue::kString, 0x7fffffff, 4, true},
      {"text count past the bytes", OdValue::kString, 12, 4, true},
      {"negative date count", OdValue::kDate, -16, 0, true},
      {"date of twelve bytes", OdValue::kDate, 12, 12, false},
      {"date of no bytes", OdValue::kDate, 0, 0, false},
      {"point of two bytes", OdValue::k3dPoint, 2, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
    // The items follow the order the reader expects: flags, type, byte count, the bytes
    // themselves, unit type, format and cached text.
    filer->writeInt32(0);
    filer->writeInt32(c.dataType);
    filer->writeInt32(c.count);
    std::string bytes(c.bytesPresent, '\x7f');
    if (c.bytesPresent) filer->writeBytes(bytes.data(), c.bytesPresent);
    filer->writeInt32(0);
    filer->writeString(OdString());
    filer->writeString(OdString());
    filer->rewind();
    OdValue v;
    if (c.fails) {
      EXPECT_THROW(v.readDwgFields(filer.get()), OdError);
      continue;
    }
    ASSERT_EQ(v.readDwgFields(filer.get()), eOk);
    // Data of an odd size has to be skipped in full. Otherwise the unit type and the texts behind
    // it would be read from the wrong place.
    EXPECT_TRUE(filer->atEnd());
    OdInt64 seconds = -1;
    if (c.dataType == OdValue::kDate) {
      // A date read over in this way still answers the getter, with 0 seconds. The starting value
      // of -1 shows that the getter really wrote it.
      EXPECT_TRUE(v.getDate(seconds));
      EXPECT_EQ(seconds, 0);
    }
  }
}

TEST_F(FieldValueTest, DxfDateRecordOfTheWrongSizeGivesNoDate) {
  // These sizes all differ from 8 and 16, the two a date may have; 15 and 17 lie directly beside
  // the larger one.
  for (int size : {4, 12, 15, 17}) {
    SCOPED_TRACE(size);
    auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
    dxf->writeInt32(93, 0);
    dxf->writeInt32(90, OdValue::kDate);
    // The announced length of -5 contradicts each of the chunks, and the read still has to
    // succeed.
    dxf->writeInt32(92, -5);
    std::string bytes(static_cast<std::size_t>(size), '\x01');
    dxf->writeBinaryChunk(310, reinterpret_cast<const OdUInt8*>(bytes.data()), static_cast<OdUInt32>(size));
    dxf->writeString(304, OD_T("ACVALUE_END"));
    dxf->rewind();
    OdValue v;
    ASSERT_EQ(v.readDxfFields(dxf.get()), eOk);
    OdInt64 seconds = -1;
    // Unlike the DWG case above, the getter refuses here. The value keeps its date type all the
    // same, and formatting it gives an empty text.
    EXPECT_FALSE(v.getDate(seconds));
    EXPECT_EQ(v.dataType(), OdValue::kDate);
    EXPECT_TRUE(v.formatToText(OD_T("%Y"), 0).isEmpty());
  }
}

TEST_F(FieldValueTest, LongDxfTextIsWrittenInPiecesAndReadWhole) {
  OdString text;
  // The letters repeat every 26 characters, which does not divide 250. The second piece therefore
  // begins with "q" and the third with "g", so pieces joined in the wrong order would be noticed.
  for (int i = 0; i < 600; ++i) text += static_cast<OdChar>(u'a' + i % 26);
  OdValue v;
  v.setText(text);
  auto dxf = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2007);
  v.writeDxfFields(dxf.get());
  std::vector<std::pair<int, int>> pieces;
  for (const auto& entry : dxf->log().entries())
    if (entry.groupCode == 1 || entry.groupCode == 2) pieces.emplace_back(entry.groupCode, entry.text.getLength());
  // The full pieces come under group 2 and the last one under group 1. These are not the codes a
  // field uses for its own long code, where 3 and 2 play the same parts.
  EXPECT_EQ(pieces, (std::vector<std::pair<int, int>>{{2, 250}, {2, 250}, {1, 100}}));
  dxf->rewind();
  OdValue copy;
  ASSERT_EQ(copy.readDxfFields(dxf.get()), eOk);
  EXPECT_EQ(copy.textValue(), text);
}

TEST_F(FieldValueTest, VariantKindsAndTheirChecks) {
  OdFieldVariant v;
  OdFieldByteArray bytes;
  bytes.append(1);
  bytes.append(2);
  v.setBuffer(bytes);
  // Setting the same bytes twice has to replace the buffer; appending would give a length of 4.
  v.setBuffer(bytes);
  EXPECT_EQ(v.bufferValue().length(), 2u);
  v.setPoint3d(OdGePoint3d(1, 2, 3));
  EXPECT_EQ(v.typeCode(), OdFieldVariant::kPoint3d);
  // Setting a point gives up the buffer. The getters do not convert between kinds, so asking for
  // one the variant does not hold throws.
  EXPECT_THROW(v.bufferValue(), OdError_InvalidVariantType);
  EXPECT_THROW(v.stringValue(), OdError_InvalidVariantType);
  v.setString(OD_T("x"));
  EXPECT_EQ(v.typeCode(), OdVariant::kString);
  EXPECT_THROW(v.point3dValue(), OdError_InvalidVariantType);
  OdFieldVariant copy;
  // The copy takes over the kind together with the content, otherwise reading the string below
  // would throw.
  copy.assignFrom(v);
  EXPECT_EQ(narrow(copy.stringValue()), "x");
}

TEST_F(FieldValueTest, ValueClassesAreRegisteredOnce) {
  ASSERT_NE(OdValue::desc(), nullptr);
  ASSERT_NE(OdFieldValue::desc(), nullptr);
  // A field value is registered as a child of the plain value class, so the parent has to be
  // registered before it.
  EXPECT_EQ(OdFieldValue::desc()->parentClass(), OdValue::desc());
  EXPECT_EQ(dbtest::codeOf([] { OdFieldValue::rxInit(); }), 312);
  OdRxObjectPtr made = OdFieldValue::desc()->createInstance();
  ASSERT_FALSE(made.isNull());
  // The new object has one reference, the one held by this pointer. A second would keep the object
  // alive after the pointer is gone.
  EXPECT_EQ(made->referenceCount(), 1);
}

}  // namespace database_field_value_test
