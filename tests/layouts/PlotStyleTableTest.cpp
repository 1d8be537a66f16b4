/*
 * Checks plot style tables at three levels: the compressed file, the body text inside it, and the
 * table object in memory. The file tests build a table, save it to a memory stream, load the bytes
 * again and compare, or damage the bytes first and expect a null table. The text tests skip the
 * file layer and hand short bodies straight to the parser, so a failure there points to the text
 * rules and not to compression. Helpers at the top carry the save, load and compare steps, and the
 * tests share one services instance but build their own tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "layouts/OdPsPlotStyleServicesImpl.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"

namespace layouts_plot_style_table_test {

namespace {

OdPsPlotStyleServicesImpl& services() { return OdPsPlotStyleServicesImpl::instance(); }

// The buffer is sized from the stream's length after the save, then filled in one read. The seek
// back to the start matters, because otherwise the read would begin where the save stopped.
std::vector<OdUInt8> saveToBytes(const OdPsPlotStyleTable& table) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  services().savePlotStyleTable(stream.get(), &table);
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(stream->streamLength()));
  stream->seekTo(0, 0);
  stream->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

// The vector is taken by value, so this call owns the buffer that the stream reads and a caller's
// copy stays untouched. The buffer dies on return, so loading has to be finished by then.
OdPsPlotStyleTableImplPtr loadFromBytes(std::vector<OdUInt8> bytes) {
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  return services().loadPlotStyleTable(stream.get());
}

// Writes the low byte first, so 0xFFFFFFF0 is stored as F0 FF FF FF. There is no range check: the
// vector must already hold at least at + 4 bytes.
void putUInt32(std::vector<OdUInt8>& bytes, std::size_t at, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = OdUInt8(v >> (8 * i));
}

OdUInt32 getUInt32(const std::vector<OdUInt8>& bytes, std::size_t at) {
  OdUInt32 v = 0;
  for (int i = 0; i < 4; ++i) v |= OdUInt32(bytes[at + i]) << (8 * i);
  return v;
}

// Uses EXPECT throughout, so one run reports every field that differs. The values are fetched into
// plain structs first because they are compared field by field.
void expectSameValues(const OdPsPlotStyle& a, const OdPsPlotStyle& b) {
  EXPECT_EQ(a.name(), b.name());
  EXPECT_EQ(a.localizedName(), b.localizedName());
  EXPECT_EQ(a.description(), b.description());
  OdPsPlotStyleValues va, vb;
  a.fetchValues(va);
  b.fetchValues(vb);
  EXPECT_EQ(va.m_color, vb.m_color);
  EXPECT_EQ(va.m_colorPolicy, vb.m_colorPolicy);
  EXPECT_EQ(va.m_adaptiveLinetype, vb.m_adaptiveLinetype);
  EXPECT_EQ(va.m_screen, vb.m_screen);
  EXPECT_EQ(va.m_physicalPenNumber, vb.m_physicalPenNumber);
  EXPECT_EQ(va.m_virtualPenNumber, vb.m_virtualPenNumber);
  EXPECT_EQ(va.m_linetype, vb.m_linetype);
  EXPECT_EQ(va.m_fillStyle, vb.m_fillStyle);
  EXPECT_EQ(va.m_endStyle, vb.m_endStyle);
  EXPECT_EQ(va.m_joinStyle, vb.m_joinStyle);
  EXPECT_DOUBLE_EQ(va.m_linepatternSize, vb.m_linepatternSize);
  EXPECT_DOUBLE_EQ(va.m_lineweight, vb.m_lineweight);
}

void expectSameTables(const OdPsPlotStyleTableImpl& a, const OdPsPlotStyleTableImpl& b) {
  EXPECT_EQ(a.description(), b.description());
  EXPECT_EQ(a.isAciTableAvailable(), b.isAciTableAvailable());
  EXPECT_EQ(a.isApplyFactor(), b.isApplyFactor());
  EXPECT_EQ(a.isDisplayCustomLineweightUnits(), b.isDisplayCustomLineweightUnits());
  EXPECT_DOUBLE_EQ(a.scaleFactor(), b.scaleFactor());
  // The count checks are ASSERTs because the loops below index both tables by a's count. A failure
  // leaves only this helper, and the calling test goes on.
  ASSERT_EQ(a.customLineweightCount(), b.customLineweightCount());
  for (unsigned int i = 0; i < a.customLineweightCount(); ++i)
    EXPECT_DOUBLE_EQ(a.customLineweightAt(i), b.customLineweightAt(i)) << i;
  ASSERT_EQ(a.plotStyleCount(), b.plotStyleCount());
  for (unsigned int i = 0; i < a.plotStyleCount(); ++i)
    expectSameValues(*a.plotStyleAt(int(i)), *b.plotStyleAt(int(i)));
}

// A colour-dependent table: 255 styles named "Color_1" ... with varied values.
OdPsPlotStyleTableImplPtr makeColorTable() {
  OdPsPlotStyleTableImplPtr table = services().createPlotStyleTable();
  table->setDescription(OD_T("Pens for the plotter"));
  table->setAciTableAvailable(true);
  table->setApplyFactor(true);
  table->setScaleFactor(2.0);
  // The value comes first and the index second: this puts 0.33 in slot 3.
  table->setCustomLineweightAt(0.33, 3);
  for (int i = 0; i < 255; ++i) {
    OdString name;
    name.printFormatted(OD_T("Color_%d"), i + 1);
    OdPsPlotStylePtr style = table->createPlotStyle(name);
    // A fresh struct for each style, so fields not set below, such as the virtual pen number, keep
    // their initial values.
    OdPsPlotStyleValues v;
    // The multipliers make red and green change from style to style, wrapping at 256. For i = 40
    // red is 280 % 256 = 24 and green is 120, which gives 0xC2187811.
    v.m_color = (0xC2u << 24) | OdUInt32(i * 7 % 256) << 16 | OdUInt32(i * 3 % 256) << 8 | 17u;
    v.m_colorPolicy = 5;
    // The remainders keep each field in a fixed range while neighbouring styles differ: screen 0
    // to 100, pen 0 to 31, linetype 0 to 30, lineweight 0 to 26. A style loaded into the wrong
    // position therefore shows up in the comparison.
    v.m_screen = OdInt16(i % 101);
    v.m_physicalPenNumber = OdInt16(i % 32);
    v.m_linetype = OdInt16(i % 31);
    v.m_lineweight = double(i % 27);
    v.m_linepatternSize = 0.5;
    v.m_adaptiveLinetype = (i % 2) != 0;
    style->assignValues(v);
    style->setDescription(OD_T("pen"));
  }
  return table;
}

// Leaves the ACI flag unset, which the round trip test relies on to get the STB header. "Normal"
// keeps the values it was created with, while "Heavy" sets several others, so both kinds pass
// through the file.
OdPsPlotStyleTableImplPtr makeNamedTable() {
  OdPsPlotStyleTableImplPtr table = services().createPlotStyleTable();
  table->setDescription(OD_T("Named styles"));
  table->setDisplayCustomLineweightUnits(true);
  table->createPlotStyle(OD_T("Normal"));
  OdPsPlotStylePtr heavy = table->createPlotStyle(OD_T("Heavy"));
  OdPsPlotStyleValues v;
  v.m_lineweight = 12;
  v.m_endStyle = 0;
  v.m_joinStyle = 1;
  v.m_fillStyle = 64;
  v.m_virtualPenNumber = 3;
  heavy->assignValues(v);
  return table;
}

TEST(PlotStyleTableFile, ColorDependentAndNamedTablesRoundTrip) {
  struct Case {
    const char* what;
    OdPsPlotStyleTableImplPtr table;
    const char* header;
  };
  const Case cases[] = {{"ctb", makeColorTable(), "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec"},
                        {"stb", makeNamedTable(), "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<OdUInt8> bytes = saveToBytes(*c.table);
    // Stops the test before the reads below, which touch bytes up to offset 59.
    ASSERT_GT(bytes.size(), 60u);
    // The header text is exactly 48 bytes. Three 32-bit numbers follow at offsets 48, 52 and 56,
    // and the compressed body starts at 60.
    EXPECT_EQ(0, std::memcmp(bytes.data(), c.header, 48));
    // The compressed length must cover the rest of the file exactly, with nothing after the body.
    EXPECT_EQ(getUInt32(bytes, 56), bytes.size() - 60);
    OdPsPlotStyleTableImplPtr loaded = loadFromBytes(bytes);
    ASSERT_FALSE(loaded.isNull());
    expectSameTables(*c.table, *loaded);
    // A second save of what was read gives the same file.
    EXPECT_EQ(bytes, saveToBytes(*loaded));
  }
}

TEST(PlotStyleTableFile, NewTableRoundTripsAndScaleFactorKeepsOneDecimal) {
  OdPsPlotStyleTableImplPtr table = services().createPlotStyleTable();
  OdPsPlotStyleTableImplPtr loaded = loadFromBytes(saveToBytes(*table));
  ASSERT_FALSE(loaded.isNull());
  expectSameTables(*table, *loaded);
  // A new table already has 27 custom lineweights, at indexes 0 to 26.
  EXPECT_EQ(27u, loaded->customLineweightCount());
  EXPECT_DOUBLE_EQ(2.11, loaded->customLineweightAt(26));

  table->setScaleFactor(0.25);
  loaded = loadFromBytes(saveToBytes(*table));
  ASSERT_FALSE(loaded.isNull());
  // 0.25 lies midway between 0.2 and 0.3, and the tolerance accepts either, with a little extra
  // for floating point error. The check after it proves that the second decimal was dropped.
  EXPECT_NEAR(0.2, loaded->scaleFactor(), 0.1000001);
  EXPECT_NE(0.25, loaded->scaleFactor());
}

// Damaged files: each gives no table, never a crash or a partial table.
TEST(PlotStyleTableFile, DamagedFilesLoadAsNull) {
  // Saved once and copied for each case, so damage from one case never reaches the next.
  const std::vector<OdUInt8> good = saveToBytes(*makeColorTable());
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*damage)(std::vector<OdUInt8>&);
  };
  const Case cases[] = {
      {"wrong header", [](std::vector<OdUInt8>& b) { b[19] = 'X'; }},
      {"header only", [](std::vector<OdUInt8>& b) { b.resize(48); }},
      {"uncompressed length 0", [](std::vector<OdUInt8>& b) { putUInt32(b, 52, 0); }},
      {"compressed length 0", [](std::vector<OdUInt8>& b) { putUInt32(b, 56, 0); }},
      {"uncompressed length too small", [](std::vector<OdUInt8>& b) { putUInt32(b, 52, getUInt32(b, 52) - 1); }},
      {"uncompressed length too large", [](std::vector<OdUInt8>& b) { putUInt32(b, 52, getUInt32(b, 52) + 1); }},
      {"uncompressed length huge", [](std::vector<OdUInt8>& b) { putUInt32(b, 52, 0xFFFFFFF0u); }},
      {"compressed length past the end", [](std::vector<OdUInt8>& b) { putUInt32(b, 56, getUInt32(b, 56) + 1); }},
      {"compressed length huge", [](std::vector<OdUInt8>& b) { putUInt32(b, 56, 0xFFFFFFF0u); }},
      {"truncated body",
       [](std::vector<OdUInt8>& b) {
         // The stored length is rewritten to match the shorter file. The length check then passes,
         // and the load has to fail on the incomplete body itself.
         b.resize(b.size() - 20);
         putUInt32(b, 56, OdUInt32(b.size() - 60));
       }},
      {"checksum wrong", [](std::vector<OdUInt8>& b) { putUInt32(b, 48, getUInt32(b, 48) ^ 1u); }},
      {"body bytes damaged",
       [](std::vector<OdUInt8>& b) {
         // XOR with a nonzero value changes each of these 20 bytes, whatever it held. The lengths
         // and the checksum field stay as saved.
         for (std::size_t i = 70; i < 90; ++i) b[i] ^= 0x5A;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdUInt8> bytes = good;
    c.damage(bytes);
    EXPECT_TRUE(loadFromBytes(bytes).isNull());
  }
}

// Body texts parsed directly, for the rules of the text itself.
OdPsPlotStyleTableImplPtr parse(const std::string& text) {
  return parsePlotStyleText(text.data(), OdUInt32(text.size()));
}

// A string value opens with a quote and ends at the line break, so the missing closing quotes are
// normal here. What is wrong is the nesting: the texts end inside aci_table, inside a style entry,
// and after that entry but before plot_style closes.
TEST(PlotStyleTableText, BlocksThatNeverCloseGiveNoTable) {
  const char* texts[] = {
      "description=\"x\naci_table{\n 0=\"a\n",
      "description=\"x\nplot_style{\n 0{\n  name=\"a\n",
      "description=\"x\nplot_style{\n 0{\n  name=\"a\n }\n",
  };
  for (const char* t : texts) {
    EXPECT_TRUE(parse(t).isNull()) << t;
  }
}

TEST(PlotStyleTableText, NormalStyleMakesANamedTable) {
  // The text claims an ACI table and even supplies the block, but its first style is "Normal".
  // That name wins: the flag reads false, the file gets the STB header and the block is not
  // written back.
  OdPsPlotStyleTableImplPtr table = parse(
      "description=\"d\naci_table_available=TRUE\naci_table{\n 0=\"Normal\n}\nplot_style{\n"
      " 0{\n  name=\"Normal\n  localized_name=\"Normal\n }\n}\ncustom_lineweight_table{\n}\n");
  ASSERT_FALSE(table.isNull());
  EXPECT_FALSE(table->isAciTableAvailable());
  const std::vector<OdUInt8> bytes = saveToBytes(*table);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "PIAFILEVERSION_2.0,STBVER1", 26));
  std::string text;
  buildPlotStyleText(*table, text);
  // The brace is part of the search so that a line starting with aci_table_available does not
  // match.
  EXPECT_EQ(std::string::npos, text.find("aci_table{"));
}

// The two blocks list the same names in opposite orders: ACI slot 0 names S254, while plot_style
// entry 0 is S0. Finding S254 at index 0 shows that the ACI block decides the order.
TEST(PlotStyleTableText, AciBlockOrdersTheStyles) {
  std::string text = "aci_table_available=TRUE\naci_table{\n";
  for (int i = 0; i < 255; ++i) text += ' ' + std::to_string(i) + "=\"S" + std::to_string(254 - i) + "\n";
  text += "}\nplot_style{\n";
  for (int i = 0; i < 255; ++i)
    text += ' ' + std::to_string(i) + "{\n  name=\"S" + std::to_string(i) + "\n  localized_name=\"S" +
            std::to_string(i) + "\n }\n";
  text += "}\n";
  OdPsPlotStyleTableImplPtr table = parse(text);
  ASSERT_FALSE(table.isNull());
  EXPECT_TRUE(table->isAciTableAvailable());
  ASSERT_EQ(255u, table->plotStyleCount());
  EXPECT_EQ(OdString(OD_T("S254")), table->plotStyleAt(0)->localizedName());
  EXPECT_EQ(OdString(OD_T("S0")), table->plotStyleAt(254)->localizedName());
}

// Colours are stored as signed decimals, so -1023410177 is 0xC2FFFFFF. Lines take effect in order:
// with policy 7 first, white then clears bit 4 and leaves 3, but a policy line after the colour
// overwrites that result. A 0xC3 colour whose RGB matches index 1 becomes that index, while
// 0x010203 keeps its RGB and gets 0xC2 on top.
TEST(PlotStyleTableText, ColoursFromTheFile) {
  const OdUInt32 red = OdCmRawColor::rgbOfColorIndex(1);
  struct Case {
    std::string lines;
    OdUInt32 color;
    OdInt16 policy;
  };
  const Case cases[] = {
      {"  color=-1023410177\n", 0xC2FFFFFFu, 0},  // white
      {"  color_policy=7\n  color=-1023410177\n", 0xC2FFFFFFu, 3},  // white clears bit 4
      {"  color=-1023410177\n  color_policy=7\n", 0xC2FFFFFFu, 7},  // a later policy line holds
      {"  color=" + std::to_string(OdInt32((0xC3u << 24) | red)) + "\n", 0xC3000001u, 4},  // index 1's RGB
      {"  color=" + std::to_string(OdInt32((0xC3u << 24) | 0x010203u)) + "\n", 0xC2010203u, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    OdPsPlotStyleTableImplPtr table =
        parse("plot_style{\n 0{\n  name=\"A\n  localized_name=\"A\n" + c.lines + " }\n}\n");
    ASSERT_FALSE(table.isNull());
    ASSERT_EQ(1u, table->plotStyleCount());
    OdPsPlotStyleValues v;
    table->plotStyleAt(0)->fetchValues(v);
    EXPECT_EQ(c.color, v.m_color);
    EXPECT_EQ(c.policy, v.m_colorPolicy);
  }
}

TEST(PlotStyleTableText, HeaderNumbersAndCustomLineweights) {
  // Blanks and tabs after the equals sign are skipped, and both TRUE and 1 switch a flag on.
  // Entries 27 and 99 lie past the last slot and are dropped without failing the load, so the
  // count stays 27.
  OdPsPlotStyleTableImplPtr table = parse(
      "scale_factor= \t1.5\napply_factor=TRUE\ncustom_lineweight_display_units=1\nplot_style{\n}\n"
      "custom_lineweight_table{\n  0= 0.7\n  26=3.5\n  27=9.0\n  99=9.0\n}\n");
  ASSERT_FALSE(table.isNull());
  EXPECT_DOUBLE_EQ(1.5, table->scaleFactor());
  EXPECT_TRUE(table->isApplyFactor());
  EXPECT_TRUE(table->isDisplayCustomLineweightUnits());
  EXPECT_EQ(27u, table->customLineweightCount());
  EXPECT_DOUBLE_EQ(0.7, table->customLineweightAt(0));
  EXPECT_DOUBLE_EQ(3.5, table->customLineweightAt(26));

  // A negative index is not dropped but raises OdError, so code that calls the parser can meet an
  // exception as well as a null table.
  EXPECT_THROW(parse("plot_style{\n}\ncustom_lineweight_table{\n  -1=0.5\n}\n"), OdError);
}

TEST(PlotStyleTableObject, IndexErrorsAndRemoval) {
  OdPsPlotStyleTableImplPtr table = services().createPlotStyleTable();
  EXPECT_THROW(table->customLineweightAt(27), OdError);
  EXPECT_THROW(table->plotStyleAt(0), OdError);
  EXPECT_THROW(table->setCustomLineweightAt(1.0, 27), OdError);
  EXPECT_THROW(table->setCustomLineweightAt(1.0, 28), OdError);

  // An empty name is replaced by one made from a number, here "Style 0".
  OdPsPlotStylePtr a = table->createPlotStyle(OdString());
  OdPsPlotStylePtr b = table->createPlotStyle(OD_T("B"));
  // Names match without regard to case, so "b" repeats "B". The style is still created and
  // counted, but lookup by name keeps returning the earlier one.
  OdPsPlotStylePtr dup = table->createPlotStyle(OD_T("b"));
  EXPECT_EQ(OdString(OD_T("Style 0")), a->localizedName());
  EXPECT_EQ(b.get(), table->findPlotStyle(OD_T("b")).get());  // the first of a name is kept
  EXPECT_EQ(3u, table->plotStyleCount());

  // Removal hands back the style before the removed one, here a. The name goes too, so the lookup
  // below finds nothing although dup is still in the table, and removing b a second time throws.
  EXPECT_EQ(a.get(), table->removePlotStyle(b.get()).get());
  EXPECT_TRUE(table->findPlotStyle(OD_T("B")).isNull());
  EXPECT_THROW(table->removePlotStyle(b.get()), OdError);
}

// A caller that holds a loaded table as a plot style table (as a drawing context holds the table it
// loaded) reads and changes it and its styles through their own interfaces.
TEST(PlotStyleTableObject, ATableIsUsedThroughItsInterface) {
  // The temporary smart pointer lets go at the end of this statement, so the new pointer must hold
  // a reference of its own for the table to live on.
  OdPsPlotStyleTablePtr made(services().createPlotStyleTable().get());
  OdPsPlotStylePtr style = made->createPlotStyle(OD_T("Heavy"));
  OdPsPlotStyleValues values;
  // Fetching first matters because assignValues takes the whole set. Only the lineweight changes,
  // and the rest go back as they were.
  style->fetchValues(values);
  values.m_lineweight = 0.7;
  style->assignValues(values);
  style->setDescription(OD_T("heavy lines"));
  made->setDescription(OD_T("a named table"));
  made->setScaleFactor(2.0);
  made->setCustomLineweightAt(0.3, 1);

  OdPsPlotStyleTablePtr table(loadFromBytes(saveToBytes(*made)).get());
  ASSERT_FALSE(table.isNull());
  EXPECT_EQ(OdString(OD_T("a named table")), table->description());
  EXPECT_DOUBLE_EQ(2.0, table->scaleFactor());
  EXPECT_DOUBLE_EQ(0.3, table->customLineweightAt(1));
  EXPECT_EQ(1u, table->plotStyleCount());
  OdPsPlotStylePtr read = table->findPlotStyle(OD_T("HEAVY"));
  ASSERT_FALSE(read.isNull());
  EXPECT_EQ(read.get(), table->plotStyleAt(0).get());
  EXPECT_EQ(OdString(OD_T("heavy lines")), read->description());
  OdPsPlotStyleValues readValues;
  read->fetchValues(readValues);
  // The screen value was never set here, so this checks that an untouched field survives the save
  // and load.
  EXPECT_EQ(values.m_screen, readValues.m_screen);
  // The list and the name map must both hold the one style that was loaded.
  EXPECT_EQ(1u, table->plotStyleList().size());
  EXPECT_EQ(1u, table->plotStyleMap().size());
  // With no other style left there is nothing to hand back, so the result is null.
  EXPECT_TRUE(table->removePlotStyle(read.get()).isNull());
  EXPECT_EQ(0u, table->plotStyleCount());
}

}  // namespace

}  // namespace layouts_plot_style_table_test
