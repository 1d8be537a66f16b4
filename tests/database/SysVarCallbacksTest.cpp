// The callbacks and converters behind the rows of the system-variable dictionary: how values go in
// and out of result buffers for each form, and the outside forms of the converters.

#include <functional>
#include <string>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/color/OdCmColor.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/header/OdDbSysVarConverters.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/errors/OdErrorContext.h"

namespace database_sys_var_callbacks_test {

namespace {

using dbtest::narrow;

using dbtest::refusal;

}  // namespace

// Gives the tests separate ways into a dictionary row: its setter, its getter and its converter.
// Keeping them apart shows which of the three accepts, refuses or reshapes a value, since the same
// input can pass one and fail another. Each test works on the fixture's database, m_db.
class SysVarCallbacksTest : public NewDatabaseFixture {
 protected:
  // The check for a missing row is EXPECT because ASSERT needs a function returning void. Callers
  // dereference the result straight away, so the name must be one the dictionary holds.
  OdSysVarInfoPtr row(const char* name) {
    OdSysVarInfoPtr info = findSysVar(OdString(name));
    EXPECT_FALSE(info.isNull()) << name;
    return info;
  }
  // The row's own setter, without its converter.
  void setDirect(const char* name, const OdResBufPtr& value) { row(name)->setter(m_db.get(), value.get()); }
  OdResBufPtr get(const char* name) { return row(name)->getter(m_db.get()); }
  // Runs the row's converter on a copy of the value.
  OdResBufPtr convert(const char* name, const OdResBufPtr& value, OdInt32 direction) {
    // The converter rewrites its buffer in place, so working on a copy leaves the caller's value
    // usable again. Direction 0 turns a stored value into its outside form; direction 1 turns
    // outside input into the stored form.
    OdResBufPtr copy = OdResBuf::createWithTypeCode();
    copy->copyContentsFrom(value.get());
    row(name)->converter(m_db.get(), copy.get(), direction);
    return copy;
  }
  OdDbObjectId addBlock(const char* name) {
    // The table is opened for writing because addRecord changes it. The returned id is what the
    // DIMBLK tests store and compare.
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::tryCast(m_db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    return table->addRecord(block);
  }
  static OdResBufPtr text(const char* value) { return OdResBuf::newWithString(5005, OdString(value)); }
  // These helpers fix the type code as well as the value, and setters judge by the code: the same
  // 16-bit number is taken by ORTHOMODE and refused by LTSCALE.
  static OdResBufPtr int16(OdInt16 value) { return OdResBuf::newWithInt16(5003, value); }
  static OdResBufPtr boolean(bool value) {
    OdResBufPtr buffer = OdResBuf::createWithTypeCode(290);
    buffer->setBoolValue(value);
    return buffer;
  }
};

TEST_F(SysVarCallbacksTest, DimadecTakesMinusOneAsTheCurrentDimdec) {
  // DIMDEC starts at 4 and later becomes 2, so a DIMADEC that followed it live would read 2 and
  // fail.
  m_db->setDIMDEC(4);
  setDirect("DIMADEC", int16(-1));
  EXPECT_EQ(m_db->getDIMADEC(), 4);
  m_db->setDIMDEC(2);
  EXPECT_EQ(m_db->getDIMADEC(), 4);  // resolved once, at the set
  // 9 and -2 lie just outside the two ends of the range. After both refusals the earlier 4 must
  // still be there.
  for (OdInt16 bad : {OdInt16(9), OdInt16(-2)})
    EXPECT_EQ(refusal([&] { setDirect("DIMADEC", int16(bad)); }), "Requires an integer between -1 and 8.");
  EXPECT_EQ(m_db->getDIMADEC(), 4);
  setDirect("DIMADEC", int16(8));
  EXPECT_EQ(m_db->getDIMADEC(), 8);
}

TEST_F(SysVarCallbacksTest, SettersTakeTheCodesOfTheirKind) {
  struct Case {
    const char* name;
    // A function rather than a ready buffer, so each value is built only when its case runs,
    // inside the refusal wrapper.
    std::function<OdResBufPtr()> value;
    const char* expected;
  };
  // What counts is the type code, not whether the number would fit: LUNITS refuses 3 in a 32-bit
  // buffer. A point variable given a number answers with error 67, where the scalar and colour
  // rows give 68.
  const Case cases[] = {
      {"ORTHOMODE", [] { return int16(2); }, "accepted"},  // any non-zero value is true
      {"ANGDIR", [] { return boolean(true); }, "accepted"},
      {"LTSCALE", [] { return int16(2); }, "error 68"},
      {"LTSCALE", [] { return OdResBuf::newWithDouble(5008, 2.0); }, "accepted"},
      {"LUNITS", [] { return OdResBuf::newWithInt32(5010, 3); }, "error 68"},
      {"DIMJOGANG", [] { return OdResBuf::newWithDouble(5001, 0.5); }, "accepted"},
      {"DIMJOGANG", [] { return int16(1); }, "error 68"},
      {"CECOLOR", [] { return text("red"); }, "error 68"},
      {"HPORIGIN", [] { return OdResBuf::newWithInt16(5003, 1); }, "error 67"},
      // Sign extension reaches the header setter, which refuses -1.
      {"MEASUREMENT", [] { return int16(-1); }, "Requires 0 or 1 only."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(refusal([&] { setDirect(c.name, c.value()); }), c.expected) << c.name;
  }
  // The 2 given above is stored as 1, so a true value is normalised on the way in.
  EXPECT_EQ(m_db->getORTHOMODE(), 1);
  EXPECT_EQ(get("ORTHOMODE")->int16Value(), 1);
  EXPECT_EQ(m_db->getLTSCALE(), 2.0);
  EXPECT_EQ(m_db->getDIMJOGANG(), 0.5);
  EXPECT_EQ(m_db->getMEASUREMENT(), 0);

  // The small enumeration keeps the low 8 bits.
  setDirect("LOFTPARAM", int16(261));
  // 261 is 256 + 5, so dropping everything above the low 8 bits leaves 5.
  EXPECT_EQ(m_db->getLOFTPARAM(), 5);
  // Lineweights keep their sign through 16 bits.
  setDirect("DIMLWD", int16(-3));
  // Read as unsigned 16 bits, -3 would come back as 65533.
  EXPECT_EQ(m_db->getDIMLWD(), -3);
  EXPECT_EQ(get("DIMLWD")->int16Value(), -3);
}

TEST_F(SysVarCallbacksTest, ColoursPointsAndTransparency) {
  setDirect("CECOLOR", int16(256));
  EXPECT_TRUE(m_db->getCECOLOR().isByLayerColor());
  // The setter does not refuse an index above 256 but ends up with index 0. The converter is
  // stricter and turns away the text "257".
  setDirect("CECOLOR", int16(300));
  EXPECT_EQ(m_db->getCECOLOR().colorIndexValue(), 0);
  setDirect("DIMCLRD", int16(256));
  EXPECT_EQ(narrow(convert("DIMCLRD", get("DIMCLRD"), 0)->stringValue()), "BYLAYER");

  // A 3D point is accepted, but only x and y survive: the getter answers with code 5002 and z at
  // 0, not the 3.0 passed in.
  setDirect("HPORIGIN", OdResBuf::newWithPoint3d(5009, OdGePoint3d(1.0, 2.0, 3.0)));
  EXPECT_EQ(m_db->getHPORIGIN().x, 1.0);
  EXPECT_EQ(m_db->getHPORIGIN().y, 2.0);
  OdResBufPtr origin = get("HPORIGIN");
  EXPECT_EQ(origin->typeCode(), 5002);
  EXPECT_EQ(origin->pointValue().z, 0.0);

  struct Shown {
    OdUInt32 raw;
    const char* text;
  };
  // The top byte picks the kind: 0 is ByLayer, 1 is ByBlock, 2 means the low byte holds opacity.
  // The text is the transparent share in percent: 0x80 is 128, and (255 - 128) / 255 is 49.8
  // percent, shown as 50; 0x02 gives 99.2, shown as 99.
  for (const Shown& s : {Shown{0, "ByLayer"}, Shown{0x01000000u, "ByBlock"}, Shown{0x020000FFu, "0"},
                         Shown{0x02000080u, "50"}, Shown{0x02000002u, "99"}, Shown{0x02000000u, "100"}}) {
    m_db->setCETRANSPARENCY(s.raw);
    EXPECT_EQ(narrow(get("CETRANSPARENCY")->stringValue()), s.text) << s.raw;
  }
  // Case and surrounding spaces do not matter.
  setDirect("CETRANSPARENCY", text(" bylayer "));
  EXPECT_EQ(m_db->getCETRANSPARENCY(), 0u);
  // The way back rounds too: half of 255 is 127.5, stored as 128, or 0x80.
  setDirect("CETRANSPARENCY", text("50"));
  EXPECT_EQ(m_db->getCETRANSPARENCY(), 0x02000080u);
  // 91 is refused although the getter can show 99 or 100, so not every shown value can be set
  // again. Trailing characters after a number are refused as well.
  for (const char* bad : {"91", "5x"}) {
    EXPECT_EQ(refusal([&] { setDirect("CETRANSPARENCY", text(bad)); }), "error 145") << bad;
  }
  EXPECT_EQ(refusal([&] { setDirect("CETRANSPARENCY", text("")); }), "error 5");
  EXPECT_EQ(refusal([&] { setDirect("CETRANSPARENCY", int16(5)); }), "error 68");
}

TEST_F(SysVarCallbacksTest, SimpleConverters) {
  // Booleans and bytes show as 16-bit numbers; the byte stays unsigned.
  EXPECT_EQ(convert("DIMALT", boolean(true), 0)->int16Value(), 1);
  EXPECT_EQ(convert("DIMALT", int16(0), 1)->typeCode(), 290);
  // The converter takes only 0 or 1, unlike the ORTHOMODE setter above, which takes 2 as true.
  EXPECT_EQ(refusal([&] { convert("DIMALT", int16(2), 1); }), "Requires 0 or 1 only.");
  // 200 held in a signed byte is -56; widening it with its sign would show -56 instead of 200.
  OdResBufPtr shown = convert("DIMZIN", OdResBuf::newWithInt8(280, OdInt8(200)), 0);
  EXPECT_EQ(shown->typeCode(), 5003);
  EXPECT_EQ(shown->int16Value(), 200);

  // The decimal separator is one character.
  EXPECT_EQ(narrow(convert("DIMDSEP", int16(','), 0)->stringValue()), ",");
  EXPECT_EQ(convert("DIMDSEP", text("."), 1)->int16Value(), 46);
  for (const char* bad : {"", ".,"}) {
    EXPECT_EQ(refusal([&] { convert("DIMDSEP", text(bad), 1); }), "error 5") << bad;
  }

  // Code pages show by name.
  EXPECT_EQ(narrow(convert("DWGCODEPAGE", int16(30), 0)->stringValue()), "ansi_1252");
  // The lookup ignores case: the page is shown in lower case and found in upper case.
  EXPECT_EQ(convert("DWGCODEPAGE", text("ANSI_1252"), 1)->int16Value(), 30);
  EXPECT_EQ(refusal([&] { convert("DWGCODEPAGE", text("no such page"), 1); }), "error 5");

  struct ColourText {
    const char* text;
    const char* shownAgain;  // null: refused with code 5
  };
  // Quotes and case are ignored, a bare triple equals the RGB form, and a colour name comes back
  // as its index. Refused are triples with too few or too many parts, a component above 255, an
  // index above 256 and unknown names.
  const ColourText colours[] = {{"\"ByLayer\"", "BYLAYER"},
                                {"byblock", "BYBLOCK"},
                                {"RGB:1,2,3", "RGB:1,2,3"},
                                {"10,20,30", "RGB:10,20,30"},
                                {"Magenta", "6"},
                                {"256", "BYLAYER"},
                                {"12", "12"},
                                {"RGB:1,2", nullptr},
                                {"1,2,3,4", nullptr},
                                {"257", nullptr},
                                {"RGB:1,2,300", nullptr},
                                {"pink", nullptr}};
  for (const ColourText& c : colours) {
    if (!c.shownAgain) {
      EXPECT_EQ(refusal([&] { convert("CECOLOR", text(c.text), 1); }), "error 5") << c.text;
      // Skips the round trip, which would otherwise compare against a null text.
      continue;
    }
    OdResBufPtr stored = convert("CECOLOR", text(c.text), 1);
    EXPECT_EQ(stored->typeCode(), 5011) << c.text;
    EXPECT_EQ(narrow(convert("CECOLOR", stored, 0)->stringValue()), c.shownAgain) << c.text;
  }
}

TEST_F(SysVarCallbacksTest, NamedObjectConverters) {
  const OdDbObjectId layerZero = convert("CLAYER", text("0"), 1)->objectIdValue(m_db.get());
  EXPECT_EQ(layerZero, m_db->getCLAYER());
  EXPECT_EQ(narrow(convert("CLAYER", get("CLAYER"), 0)->stringValue()), "0");
  // A layer must always be named, so "." and empty text are refused here, unlike for UCSBASE and
  // DIMBLK below.
  for (const char* bad : {"NoSuchLayer", ".", ""})
    EXPECT_EQ(refusal([&] { convert("CLAYER", text(bad), 1); }), "error 5") << bad;
  EXPECT_EQ(refusal([&] { convert("DIMTXSTY", text("NoSuchStyle"), 1); }), "error 5");

  // "." means no record for the UCS and block variables.
  EXPECT_TRUE(convert("UCSBASE", text("."), 1)->objectIdValue(m_db.get()).isNull());
  EXPECT_TRUE(convert("DIMBLK", text("."), 1)->objectIdValue(m_db.get()).isNull());
  EXPECT_EQ(narrow(convert("DIMBLK", OdResBuf::newWithObjectId(330, OdDbObjectId()), 0)->stringValue()), "");

  // Built-in arrowheads show without their underscore; a double underscore stays.
  const OdDbObjectId closed = addBlock("_ClosedBlank");
  const OdDbObjectId user = addBlock("__Mine");
  EXPECT_EQ(narrow(convert("DIMBLK", OdResBuf::newWithObjectId(330, closed), 0)->stringValue()), "ClosedBlank");
  EXPECT_EQ(narrow(convert("DIMBLK", OdResBuf::newWithObjectId(330, user), 0)->stringValue()), "__Mine");
  // Setting by name turns the block name into its id before it is stored, which the bare setter
  // does not do.
  setSysVarByName(m_db.get(), OdString(OD_T("DIMBLK")), text("_ClosedBlank").get());
  EXPECT_EQ(m_db->getDIMBLK(), closed);
  // Straight to the setter, a name is read as a handle: no object, so the null id.
  setDirect("DIMBLK", text("_ClosedBlank"));
  // DIMBLK held the closed arrowhead just before, so a null id proves the setter overwrote it.
  EXPECT_TRUE(m_db->getDIMBLK().isNull());

  // Dictionary entries: unknown multiline styles give no style; the table style's default name.
  EXPECT_TRUE(convert("CMLSTYLE", text("NoSuchStyle"), 1)->objectIdValue(m_db.get()).isNull());
  EXPECT_EQ(refusal([&] { convert("CTABLESTYLE", text("NoSuchStyle"), 1); }), "error 5");
  EXPECT_EQ(refusal([&] { convert("CMATERIAL", text("NoSuchMaterial"), 1); }), "error 5");
  // Empty text clears the material, while an unknown name is an error.
  EXPECT_TRUE(convert("CMATERIAL", text(""), 1)->objectIdValue(m_db.get()).isNull());
  // The id passed is a block's, so it matches no entry in these dictionaries and each row falls
  // back to its own default text.
  EXPECT_EQ(narrow(convert("CTABLESTYLE", OdResBuf::newWithObjectId(330, closed), 0)->stringValue()), "Standard");
  EXPECT_EQ(narrow(convert("CMATERIAL", OdResBuf::newWithObjectId(330, closed), 0)->stringValue()), "");
  EXPECT_EQ(narrow(convert("CVIEWDETAILSTYLE", OdResBuf::newWithObjectId(330, OdDbObjectId()), 0)->stringValue()),
            "Imperial24");
}

TEST_F(SysVarCallbacksTest, AnnotationScaleByName) {
  // Without a held scale the scale list answers, "1:1" first.
  m_db->setCANNOSCALE(OdRxObjectPtr());
  OdResBufPtr none = get("CANNOSCALE");
  EXPECT_EQ(none->typeCode(), 5005);
  EXPECT_EQ(narrow(none->stringValue()), "1:1");

  // This scale is created directly rather than looked up, and the getter shows the held object's
  // own name.
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:4"))));
  EXPECT_EQ(narrow(get("CANNOSCALE")->stringValue()), "1:4");
  // A name is looked up in the annotation scale collection; an unknown name is refused.
  setDirect("CANNOSCALE", text("1:2"));
  OdRxObjectPtr half = odDbAnnotationScaleNamed(m_db.get(), OdString(OD_T("1:2")));
  // Must stop the test here: with a null scale, the pointer comparison below could pass on two
  // nulls.
  ASSERT_FALSE(half.isNull());
  // Comparing pointers shows that the setter holds the collection's own object, not an equal copy.
  EXPECT_EQ(m_db->getCANNOSCALE().get(), half.get());
  EXPECT_EQ(refusal([&] { setDirect("CANNOSCALE", text("1:7")); }), "Cannot set CANNOSCALE to that value.");
  EXPECT_EQ(refusal([&] { setDirect("CANNOSCALE", text("")); }), "Cannot set CANNOSCALE to that value.");
  // Neither refused name disturbs the scale already held.
  EXPECT_EQ(m_db->getCANNOSCALE().get(), half.get());
}

}  // namespace database_sys_var_callbacks_test
