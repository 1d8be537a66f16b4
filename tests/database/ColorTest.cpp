// Colours of the database: every method of the raw colour word, the refused values, names, and the
// DWG and DXF forms with the repair of bad colour indexes.
#include <gtest/gtest.h>

#include <string>

#include "ResBufTestSupport.h"
#include "database/color/OdCmColor.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObject.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_color_test {

using rxtest::codeOf;
using rxtest::narrow;

namespace {

struct MethodCase {
  OdUInt32 rawIn;
  // What the setter keeps of rawIn: bits that the method does not use are cleared, and some words
  // are rewritten to another method.
  OdUInt32 stored;
  OdInt16 index;  // -1: the nearest palette index of the true colour
  const char* text;
  bool byLayer, byBlock, trueColor, indexColor, foreground, none;
};

// The top byte is the method. Under 0xC3, index 0 turns into by block and index 256 into by layer,
// so 0xC3000100 is stored as 0xC0000000. 0xC7000005 becomes the plain index 0xC3000005, and 0xC5
// becomes index 7 whatever its low bits are. 0xC4 keeps its low 16 bits, reads as index 7 and
// answers no to all six queries.
const MethodCase kMethods[] = {
    {0xC0123456, 0xC0000000, 256, "BYLAYER", true, false, false, false, false, false},
    {0xC1000007, 0xC1000000, 0, "BYBLOCK", false, true, false, false, false, false},
    {0xC2FF8000, 0xC2FF8000, -1, "255,128,0", false, false, true, false, false, false},
    {0xC3000001, 0xC3000001, 1, "red", false, false, false, true, false, false},
    {0xC3000007, 0xC3000007, 7, "white", false, false, false, true, true, false},
    {0xC3000008, 0xC3000008, 8, "8", false, false, false, true, false, false},
    {0xC30000FF, 0xC30000FF, 255, "255", false, false, false, true, false, false},
    {0xC3000000, 0xC1000000, 0, "BYBLOCK", false, true, false, false, false, false},
    {0xC3000100, 0xC0000000, 256, "BYLAYER", true, false, false, false, false, false},
    {0xC4FF1234, 0xC4001234, 7, "7", false, false, false, false, false, false},
    {0xC5123456, 0xC3000007, 7, "white", false, false, false, true, true, false},
    {0xC7000005, 0xC3000005, 5, "blue", false, false, false, true, false, false},
    {0xC8ABCDEF, 0xC8000000, 257, "None", false, false, false, false, false, true},
};

// Adds no state of its own; the name only groups the colour tests on the shared runtime fixture.
class CmColorTest : public ResBufRuntimeFixture {};

TEST_F(CmColorTest, EveryMethodOfTheRawWordRoundTrips) {
  for (const MethodCase& c : kMethods) {
    SCOPED_TRACE(c.text);
    OdCmColor color;
    color.setRawValue(c.rawIn);
    EXPECT_EQ(color.rawValue(), c.stored);
    // The components are fixed here because the 0xC2FF8000 row is the only one with -1. A second
    // true colour row would need its own components in the table.
    const OdInt16 index = c.index >= 0 ? c.index : OdInt16(OdCmRawColor::nearestColorIndex(255, 128, 0));
    EXPECT_EQ(color.colorIndexValue(), index);
    EXPECT_EQ(narrow(color.displayText()), c.text);
    EXPECT_EQ(color.isByLayerColor(), c.byLayer);
    EXPECT_EQ(color.isByBlockColor(), c.byBlock);
    EXPECT_EQ(color.isTrueColor(), c.trueColor);
    EXPECT_EQ(color.isIndexColor(), c.indexColor);
    EXPECT_EQ(color.isForegroundColor(), c.foreground);
    EXPECT_EQ(color.isNoneColor(), c.none);
    EXPECT_FALSE(color.reservedQuery());

    // The stored word is a fixed point of the setter, and every copy keeps it.
    OdCmColor again;
    again.setRawValue(color.rawValue());
    EXPECT_EQ(again.rawValue(), c.stored);
    EXPECT_EQ(color.entityColorValue().rawValue(), c.stored);
    // The cast picks the constructor that takes the interface, not the plain copy constructor.
    EXPECT_EQ(OdCmColor(static_cast<const OdCmColorBase&>(color)).rawValue(), c.stored);
    // Starts with the none method, so the assignment has to replace the method as well as the low
    // bits.
    OdCmColor assigned = OdCmColor::constructWithMethod(OdCmRawColor::kNone);
    assigned = color;
    EXPECT_TRUE(assigned == color);

    // The DWG colour record keeps the word.
    auto dwg = OdDbRecordingDwgFiler::createObject();
    color.writeDwg(dwg);
    dwg->rewind();
    OdCmColor fromDwg;
    fromDwg.readDwg(dwg);
    EXPECT_EQ(fromDwg.rawValue(), c.stored);
    EXPECT_TRUE(dwg->atEnd());

    // An older DWG and DXF keep the colour index.
    auto old = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
    color.writeDwg(old);
    old->rewind();
    OdCmColor fromOld;
    fromOld.readDwg(old);
    // Only the index is compared, since the old form cannot hold the whole word: 0xC2FF8000 comes
    // back as its nearest palette index. The None row shows that 257 passes through an old file
    // without being repaired.
    EXPECT_EQ(fromOld.colorIndexValue(), index);
  }
}

TEST_F(CmColorTest, RefusedValuesLeaveTheColourAsItWas) {
  // Differs from a new colour's 0xC0000000, so both a half-done change and a reset to the default
  // would be seen.
  const OdUInt32 start = 0xC2123456;
  // 0xBF and 0xC9 lie just outside the method range 0xC0 to 0xC8, while 0xC6 lies inside it and is
  // refused all the same. 0xC3000102 carries index 258, the first one past 257.
  const OdUInt32 badRaw[] = {0xC6000001, 0xBF000000, 0xC9000000, 0x00000000,
                             // A bad index under 0xC3 or 0xC7 is refused whole.
                             0xC3000102, 0xC700FFFF};
  for (OdUInt32 raw : badRaw) {
    OdCmColor color;
    color.setRawValue(start);
    EXPECT_EQ(codeOf([&] { color.setRawValue(raw); }), eInvalidInput) << std::hex << raw;
    EXPECT_EQ(color.rawValue(), start) << std::hex << raw;
  }
  // 258 is the first value above the range and -1 the first below it.
  for (int index : {258, -1, 0x7FFF}) {
    OdCmColor color;
    color.setRawValue(start);
    EXPECT_EQ(codeOf([&] { color.setColorIndexValue(OdInt16(index)); }), eInvalidInput) << index;
    EXPECT_EQ(color.rawValue(), start);
  }
  OdCmColor color;
  // 198 is 0xC6, the method that setRawValue refuses too; the colour stays at its default by
  // layer.
  EXPECT_EQ(codeOf([&] { color.setMethodCode(198); }), eInvalidInput);
  EXPECT_EQ(color.rawValue(), 0xC0000000u);
  // 197 is 0xC5 and gets the same rewrite as in setRawValue: index colour 7.
  color.setMethodCode(197);
  EXPECT_EQ(color.rawValue(), 0xC3000007u);
  // Unlike setRawValue, construction from a method does not turn index 0 into by block: 195 is
  // 0xC3, and the word stays 0xC3000000.
  EXPECT_EQ(OdCmColor::constructWithMethod(195).rawValue(), 0xC3000000u);
}

TEST_F(CmColorTest, ComponentsOfTrueAndIndexColours) {
  OdCmColor color;
  color.setTrueColorRgb(255, 128, 0);
  EXPECT_EQ(color.rawValue(), 0xC2FF8000u);
  // Each setter replaces one byte and leaves the method and the other two alone, so the three
  // together turn 0xC2FF8000 into 0xC2010203.
  color.setRedByte(1);
  color.setGreenByte(2);
  color.setBlueByte(3);
  EXPECT_EQ(color.rawValue(), 0xC2010203u);
  EXPECT_EQ(color.redByte(), 1);
  EXPECT_EQ(color.greenByte(), 2);
  EXPECT_EQ(color.blueByte(), 3);

  color.setColorIndexValue(30);
  // The palette answers with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts
  // below keep the low byte after the shift.
  const OdUInt32 rgb = OdCmRawColor::rgbOfColorIndex(30);
  EXPECT_EQ(color.redByte(), OdUInt8(rgb >> 16));
  EXPECT_EQ(color.greenByte(), OdUInt8(rgb >> 8));
  EXPECT_EQ(color.blueByte(), OdUInt8(rgb));
  // An index colour has components to read from the palette but none to set. The refusal leaves
  // the word at index 30, which is 0x1E.
  EXPECT_EQ(codeOf([&] { color.setRedByte(9); }), eNotApplicable);
  EXPECT_EQ(codeOf([&] { color.setBlueByte(9); }), eNotApplicable);
  EXPECT_EQ(color.rawValue(), 0xC300001Eu);

  OdCmColor byLayer;
  EXPECT_EQ(byLayer.redByte(), 0);
  EXPECT_EQ(narrow(byLayer.displayText()), "BYLAYER");
}

TEST_F(CmColorTest, NamesAndTheirText) {
  const struct {
    const char16_t* name;
    const char16_t* book;
    // What setNames returns; false stands for a book given without a name.
    bool answer;
    const char* storedBook;
    const char* joined;
  } cases[] = {
      {u"N", u"B", true, "B", "B$N"},
      {u"N", u"", true, "", "UNNAMED$N"},
      {u"", u"", true, "", ""},
      {u"", u"B", false, "", ""},
  };
  for (const auto& c : cases) {
    OdCmColor color;
    // Old names go in first to show what a refusal does: a book without a name clears both names,
    // it does not leave the old ones in place.
    color.setNames(OdString(OD_T("old")), OdString(OD_T("oldbook")));
    EXPECT_EQ(color.setNames(OdString(c.name), OdString(c.book)), c.answer) << c.joined;
    EXPECT_EQ(narrow(color.bookName()), c.storedBook);
    EXPECT_EQ(narrow(color.bookAndColorName()), c.joined);
  }

  OdCmColor color;
  // UNNAMED in the place of the book stands for no book, the reverse of what bookAndColorName
  // writes.
  EXPECT_TRUE(color.setNamesFromBookText(OdString(OD_T("UNNAMED$Sky"))));
  EXPECT_EQ(narrow(color.colorName()), "Sky");
  EXPECT_EQ(narrow(color.bookName()), "");
  // The name wins over the text of the method; without it this colour would read BYLAYER.
  EXPECT_EQ(narrow(color.displayText()), "Sky");
  // The split is at the first dollar sign, so the colour name keeps the second one.
  EXPECT_TRUE(color.setNamesFromBookText(OdString(OD_T("Pantone$Red$1"))));
  EXPECT_EQ(narrow(color.bookName()), "Pantone");
  EXPECT_EQ(narrow(color.colorName()), "Red$1");
  // Text without a dollar sign is refused with the names left as they were, while a refusal by
  // setNames clears them.
  EXPECT_FALSE(color.setNamesFromBookText(OdString(OD_T("no dollar"))));
  EXPECT_EQ(narrow(color.colorName()), "Red$1");

  OdCmColor a, b;
  a.setColorIndexValue(5);
  b.setColorIndexValue(5);
  EXPECT_TRUE(a == b);
  // The raw words are still equal, so the difference comes from the name alone.
  b.setNames(OdString(OD_T("x")), OdString());
  EXPECT_TRUE(a.differsFrom(b));
}

// Copying through the colour interface takes the raw word and both names, as the plain copy does;
// a colour given itself stays as it is.
TEST_F(CmColorTest, CopyThroughTheInterfaceTakesRawWordAndNames) {
  OdCmColor named;
  named.setTrueColorRgb(10, 20, 30);
  named.setNames(OdString(OD_T("Sky")), OdString(OD_T("Book")));
  OdCmColor index;
  index.setColorIndexValue(7);
  OdCmColor byLayer;
  const OdCmColor* sources[] = {&named, &index, &byLayer};
  for (const OdCmColor* source : sources) {
    SCOPED_TRACE(narrow(source->displayText()));
    OdCmColor target;
    // The target starts with its own components and both names, so anything left over shows, above
    // all for sources that have no names.
    target.setTrueColorRgb(1, 2, 3);
    target.setNames(OdString(OD_T("old")), OdString(OD_T("oldbook")));
    const OdCmColorBase& base = *source;
    target.assignFromBase(base);
    EXPECT_EQ(target.rawValue(), source->rawValue());
    EXPECT_EQ(narrow(target.colorName()), narrow(source->colorName()));
    EXPECT_EQ(narrow(target.bookName()), narrow(source->bookName()));
    EXPECT_TRUE(target == *source);
  }
  // The names would be lost here if the target were cleared before the source is read, because
  // both are the same object.
  named.assignFromBase(static_cast<const OdCmColorBase&>(named));
  EXPECT_EQ(narrow(named.bookAndColorName()), "Book$Sky");
}

TEST_F(CmColorTest, DwgRecordWritesNamesOnlyForTrueColours) {
  OdCmColor named;
  named.setTrueColorRgb(10, 20, 30);
  named.setNames(OdString(OD_T("N")), OdString(OD_T("B")));
  auto filer = OdDbRecordingDwgFiler::createObject();
  named.writeDwg(filer);
  // The record is a zero index, the raw word as a signed integer, a byte telling which names
  // follow, and then the names. Here the byte is 3 and both texts follow.
  EXPECT_EQ(filer->dump(), "wrInt16 0\nwrInt32 " + std::to_string(OdInt32(0xC20A141E)) +
                               "\nwrUInt8 3\nwrString \"N\"\nwrString \"B\"\n");
  filer->rewind();
  OdCmColor read;
  read.readDwg(filer);
  EXPECT_TRUE(read == named);

  OdCmColor index;
  index.setColorIndexValue(3);
  index.setNames(OdString(OD_T("N")), OdString());
  auto second = OdDbRecordingDwgFiler::createObject();
  index.writeDwg(second);
  // The name of an index colour is dropped: the byte is 0 and no text follows, although setNames
  // was given one.
  EXPECT_EQ(second->dump(), "wrInt16 0\nwrInt32 " + std::to_string(OdInt32(0xC3000003)) + "\nwrUInt8 0\n");
  // Without name flags the names read stay as they were.
  second->rewind();
  OdCmColor kept;
  kept.setNames(OdString(OD_T("keep")), OdString());
  kept.readDwg(second);
  EXPECT_EQ(narrow(kept.colorName()), "keep");
}

// A controller that only carries the audit information of a recovery.
class AuditingController : public OdDbFilerController {
 public:
  // Answers null because the test reads only colour values and asks for no object.
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

TEST_F(CmColorTest, BadIndexesFromFilesBecomeByLayer) {
  for (OdInt16 bad : {OdInt16(300), OdInt16(-1), OdInt16(258)}) {
    auto dxf = OdDbRecordingDxfFiler::createObject();
    dxf->writeInt16(62, bad);
    // A foreign group behind the 62 gives the read something to stop at while it looks for the
    // optional colour groups.
    dxf->writeString(0, OdString(OD_T("ENDSEC")));
    dxf->rewind();
    OdCmColor color;
    // A true colour beforehand makes sure that by layer comes from the repair and not from the
    // default.
    color.setTrueColorRgb(1, 2, 3);
    color.readDxfGroup(dxf);
    EXPECT_TRUE(color.isByLayerColor()) << bad;
  }
  // With the audit information of a recovery the repair is counted.
  OdStaticRxObject<AuditingController> controller;
  OdDbAuditInfo audit(true);
  controller.useAuditInfo(&audit);
  auto old = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  old->attachController(&controller);
  // At R2000 a colour is one 16-bit index, so these are two whole colours, a bad one and a good
  // one.
  old->writeInt16(300);
  old->writeInt16(7);
  old->rewind();
  OdCmColor color;
  color.readDwg(old);
  EXPECT_TRUE(color.isByLayerColor());
  color.readDwg(old);
  EXPECT_EQ(color.colorIndexValue(), 7);
  // One found and one fixed for two reads: 300 is counted once, and the valid 7 adds nothing.
  EXPECT_EQ(audit.foundErrorTotal(), 1);
  EXPECT_EQ(audit.fixedErrorTotal(), 1);
}

TEST_F(CmColorTest, DxfGroupsByVersion) {
  OdCmColor named;
  named.setTrueColorRgb(255, 128, 0);
  named.setNames(OdString(OD_T("N")), OdString());
  const std::string nearest = std::to_string(int(OdCmRawColor::nearestColorIndex(255, 128, 0)));

  auto r2000 = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000);
  named.writeDxfGroups(r2000);
  // Before true colours, the nearest index in group 62 is all that is written; the components and
  // the name are lost.
  EXPECT_EQ(r2000->dump(), "wrInt16 62 " + nearest + "\n");

  auto current = OdDbRecordingDxfFiler::createObject();
  named.writeDxfGroups(current, 100);
  // The offset is added to every group code: 62, 420 and 430 become 162, 520 and 530. The value
  // 16744448 is 0xFF8000, the components without the method byte.
  EXPECT_EQ(current->dump(), "wrInt16 162 " + nearest + "\nwrInt32 520 16744448\nwrString 530 \"UNNAMED$N\"\n");
  current->writeString(0, OdString(OD_T("ENDSEC")));
  current->rewind();
  OdCmColor read;
  // The offset must be the one used for writing, or the groups would not be recognised as a
  // colour.
  read.readDxfGroup(current, 100);
  EXPECT_EQ(read.rawValue(), 0xC2FF8000u);
  EXPECT_EQ(narrow(read.colorName()), "N");
  EXPECT_EQ(narrow(read.bookName()), "");

  // Stray high bits of a 420 value do not make an invalid method; a missing 430 clears the names.
  auto stray = OdDbRecordingDxfFiler::createObject();
  stray->writeInt16(62, 5);
  // Only the low 24 bits count, and the method becomes 0xC2 whatever the top byte holds. The
  // colour read into still bears the name N from above, so the clearing can be seen.
  stray->writeInt32(420, OdInt32(0xFF010203));
  stray->writeInt16(70, 1);
  stray->rewind();
  read.readDxfGroup(stray);
  EXPECT_EQ(read.rawValue(), 0xC2010203u);
  EXPECT_EQ(narrow(read.colorName()), "");
  // The group that ended the colour is still there for the next reader.
  EXPECT_EQ(stray->nextGroupCode(), 70);
}

}  // namespace

}  // namespace database_color_test
