// Finding fonts for text styles: the search, the cache, substitution messages, the font map,
// family names of font files and the root module's lifetime.

#include <cstdio>
#include <fstream>

#include "TextTestSupport.h"
#include "database/core/OdDbHostAppServices.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFontServices.h"
#include "runtime/rx/OdRxDictionary.h"
#include "text/fonts/OdShxBigFont.h"
#include "text/services/OdDbFontServices.h"
#include "text/services/OdDbRootModule.h"
#include "text/services/OdFontMapper.h"
#include "text/services/OdFontTable.h"
#include "text/ttf/OdTrueTypeFont.h"

namespace text_font_services_test {

using namespace texttest;

namespace {

// System services that keep the texts shown to the user.
class RecordingServices : public ExSystemServices {
 public:
  // Messages are kept in the order they were shown, so a test can check both how many there were
  // and the wording of each one.
  std::vector<std::pair<std::u16string, std::u16string>> shown;
  void showText(const OdString& prefix, const OdString& text) override {
    shown.emplace_back(std::u16string(prefix.c_str()), std::u16string(text.c_str()));
  }
};

// Each test gets a new fixture object, so the recorded messages start out empty. The root module
// is acquired once per test, and a test that releases it midway must acquire it again to keep the
// count even for TearDown.
class FontServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&m_services));
    acquireRootModule();
  }
  void TearDown() override {
    // The reverse of SetUp: the module goes while the object runtime it was acquired under is
    // still running.
    releaseRootModule();
    stopObjectRuntime();
  }
  // Looks the service up in the registry on each call instead of keeping it, so a test that swaps
  // the registry entry sees the change. The pointer returned carries no reference of its own and
  // must not be kept past the life of the entry.
  OdFontServices* services() {
    OdRxObjectPtr service = systemRegistry()->itemByKey(OdString(OD_T("OdDbFontServices")));
    // The system registry keeps the service.
    return OdFontServicesPtr::cast(service).heldObject();
  }
  OdStaticRxObject<RecordingServices> m_services;
};

// Writes the bytes to a file in the test directory and returns its path. A file of the same name
// is overwritten, which the shared map test relies on to change its map. The stream closes on
// return, so the bytes are in the file before the caller opens it. The caller removes the file.
std::string writeTemp(const char* name, const std::vector<OdUInt8>& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST_F(FontServicesTest, ArialIsFoundThroughItsAlias) {
  OdGiTextStyle style;
  // The 34 given here comes back as the last digits of the cache key checked at the end of the
  // test.
  style.assignTrueTypeDescriptor(OdString(OD_T("Arial")), false, false, 0, 34);
  style.loadFonts(nullptr);
  ASSERT_NE(style.font(), nullptr);
  EXPECT_FALSE(style.font()->isShapeFont());
  EXPECT_FALSE(style.isShapeFont());
  OdFontDescription described;
  style.font()->describeFont(described);
  // The font describes itself by the face that was really found, while the cache key below keeps
  // the name that was asked for. The check needs the Liberation fonts on the machine.
  EXPECT_TRUE(described.typeface == OdString(OD_T("Liberation Sans")));
  EXPECT_GE(style.resolvedFontPath().indexOfText(OD_T("LiberationSans")), 0);
  // An alias is not reported as a substitution.
  EXPECT_TRUE(m_services.shown.empty());
  EXPECT_TRUE(fontTable()->isCached(OdString(OD_T("Arial_Font00000034"))));
}

TEST_F(FontServicesTest, AMissingFontIsReplacedOnceWithOneMessagePerName) {
  // Each call builds a new style, so whatever the second load of a name remembers lies outside the
  // style.
  auto load = [](const char* name) {
    OdGiTextStyle style;
    style.assignFontName(wide(name));
    style.loadFonts(nullptr);
    return style;
  };
  OdGiTextStyle first = load("nowhere.shx");
  // Pointers are compared: the replacement is the table's own default font, not an equal copy.
  EXPECT_EQ(first.font(), fontTable()->defaultTextFont().get());
  ASSERT_EQ(m_services.shown.size(), 1u);
  EXPECT_EQ(m_services.shown[0].first, u"FNTSUBST");
  EXPECT_EQ(m_services.shown[0].second, u"Substituting font \"nowhere.shx\" by default font.");
  OdGiTextStyle again = load("nowhere.shx");
  EXPECT_EQ(again.font(), first.font());
  // The count stays at 1, since this name has already been reported.
  EXPECT_EQ(m_services.shown.size(), 1u);
  OdGiTextStyle gdt = load("GDT.SHX");
  EXPECT_EQ(gdt.font(), fontTable()->defaultGdtFont().get());
  ASSERT_EQ(m_services.shown.size(), 2u);
  EXPECT_EQ(m_services.shown[1].second, u"Substituting font \"GDT.SHX\" by default gdt font.");
  // A name not seen before is reported again, here one without an extension, so the count goes
  // from 2 to 3.
  OdGiTextStyle other = load("elsewhere");
  EXPECT_EQ(m_services.shown.size(), 3u);
}

TEST_F(FontServicesTest, ShxFilesBigFontsAndShapeFiles) {
  const std::string mainPath = writeTemp("main_font.shx", shapeFontFile({{65, "A", {1, 0x10}}}, 10));
  const std::string bigPath =
      writeTemp("big_font.shx", bigFontFile({{0x8140, "k", {7, 65}}}, {{0x81, 0x9F}}, {20, 0, 0, 0, 0}));
  OdGiTextStyle style;
  style.assignFontName(wide(mainPath));
  style.assignBigFontName(wide(bigPath));
  style.loadFonts(nullptr);
  ASSERT_NE(style.font(), nullptr);
  EXPECT_TRUE(style.isShapeFont());
  EXPECT_TRUE(style.font()->definesCharacter(65));
  OdShxBigFontPtr big = queryShxBigFont(style.bigFont());
  ASSERT_FALSE(big.isNull());
  // The big font is tied to the very font object the style holds, not to a second load of the main
  // file.
  EXPECT_EQ(big->companionFont(), style.font());
  EXPECT_TRUE(style.resolvedBigFontPath() == wide(bigPath));
  // A style whose font file is a big font takes it as its big font beside the default text font.
  const std::string bigAlone =
      writeTemp("big_alone.shx", bigFontFile({{0x8140, "k", {7, 65}}}, {{0x81, 0x9F}}, {20, 0, 0, 0, 0}));
  OdGiTextStyle bigOnly;
  // Only the font file name is set here. The big font must come from what the file holds, as the
  // style names none.
  bigOnly.assignFontName(wide(bigAlone));
  bigOnly.loadFonts(nullptr);
  EXPECT_EQ(bigOnly.font(), fontTable()->defaultTextFont().get());
  EXPECT_FALSE(queryShxBigFont(bigOnly.bigFont()).isNull());
  // The main font is a default one here too, but no message is shown, because the file named was
  // found and used.
  EXPECT_TRUE(m_services.shown.empty());
  // A shape file that is nowhere takes the built-in shape font, with no message.
  OdGiTextStyle shapes;
  // This switch decides the outcome. Without it a missing .shx name gives the default text font
  // and a message, as in the test of missing fonts.
  shapes.switchShapeFile(true);
  shapes.assignFontName(OdString(OD_T("no_shapes_here.shx")));
  shapes.loadFonts(nullptr);
  EXPECT_EQ(shapes.font(), fontTable()->defaultShapeFont().get());
  EXPECT_TRUE(m_services.shown.empty());
  std::remove(mainPath.c_str());
  std::remove(bigPath.c_str());
  std::remove(bigAlone.c_str());
}

TEST_F(FontServicesTest, CacheKeysAndTheTable) {
  OdFontDescription d;
  d.typeface = OdString(OD_T("Arial"));
  // In the key below, bold shows as the leading 1 of the eight digits and the flags 34 as the last
  // two, giving 10000034.
  d.setBold(true);
  d.flags |= 34;
  EXPECT_TRUE(fontCacheKey(d) == OdString(OD_T("Arial_Font10000034")));
  OdFontDescription shx;
  // With a file name and no typeface the key is built from the file name with the _File mark, and
  // its digits are all zero.
  shx.fileName = OdString(OD_T("txt.shx"));
  EXPECT_TRUE(fontCacheKey(shx) == OdString(OD_T("txt.shx_File00000000")));
  OdFontTable* table = fontTable();
  table->addFont(OdString(OD_T("k")), table->defaultGdtFont().get(), OdString(OD_T("first")));
  // The same key is added twice with another font and path. The first entry must win in both, as
  // the lookup below shows.
  table->addFont(OdString(OD_T("k")), table->defaultTextFont().get(), OdString(OD_T("second")));
  OdString path;
  EXPECT_EQ(table->findFont(OdString(OD_T("k")), path).get(), table->defaultGdtFont().get());
  EXPECT_TRUE(path == OdString(OD_T("first")));
  // A missing SHX file gives the default text font, whose shape 0 names it.
  OdFontPtr missing = table->loadFontFile(OdString(OD_T("/nowhere/at/all.SHX")));
  EXPECT_EQ(missing.get(), table->defaultTextFont().get());
  OdString name;
  OdShxFontPtr::cast(missing)->shapeNameByNumber(name, 0);
  EXPECT_TRUE(name == OdString(OD_T("romansmr font")));
  // After the module is released and acquired again the cache starts empty.
  releaseRootModule();
  // The second acquire replaces the one made in SetUp, so the release in TearDown still has its
  // partner.
  acquireRootModule();
  // The table is asked for again, since the pointer taken above dates from before the release.
  EXPECT_FALSE(fontTable()->isCached(OdString(OD_T("k"))));
}

TEST_F(FontServicesTest, BuiltInFontsDrawTheirCharacters) {
  OdFontTable* table = fontTable();
  OdFontPtr text = table->defaultTextFont();
  EXPECT_EQ(text->kindFlags(), 8);
  EXPECT_DOUBLE_EQ(text->ascentHeight(), 21.0);
  EXPECT_DOUBLE_EQ(text->descentDepth(), 6.0);
  OdArray<OdUInt16> codes;
  // The printable ASCII characters, the three signs at 127 to 129 and at 256 to 258, and the
  // line feed.
  EXPECT_EQ(text->definedCodes(codes), 103);
  OdFontPtr txt = table->defaultTxtFont();
  EXPECT_EQ(txt->definedCodes(codes), 103);
  for (OdFont* font : {text.get(), txt.get()}) {
    RecordingGeometry geometry;
    // The loop starts after the space at 32, as each character here must leave lines behind, and
    // it runs on to take in the three signs at 127 to 129.
    for (OdUInt16 code = 33; code <= 129; ++code) {
      OdGeFlatVector advance;
      ASSERT_EQ(drawInto(*font, code, geometry, advance), eOk);
      EXPECT_GT(advance.x, 0.0) << code;
      EXPECT_FALSE(geometry.rec.polylines.empty()) << code;
    }
  }
  EXPECT_EQ(table->defaultGdtFont()->definedCodes(codes), 106);
  EXPECT_TRUE(table->defaultGdtFont()->definesCharacter(131));
  // Together with the next check this fixes the whole content of the shape font: its one code is
  // 32.
  EXPECT_EQ(table->defaultShapeFont()->definedCodes(codes), 1);
  EXPECT_TRUE(table->defaultShapeFont()->definesCharacter(32));
}

TEST_F(FontServicesTest, FamilyNamesOfFontFiles) {
  struct Case {
    const char* path;
    const char* contains;
    bool bold, italic;
  } cases[] = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "DejaVu Sans", true, false},
      {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf", "Liberation Serif", false, true},
      {"/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf", "Cantarell", false, false},
      {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", "WenQuanYi Zen Hei & ", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OdFontDescription d;
    // The flag starts as the opposite of the expected answer, so the call has to write it both
    // ways: clear it for DejaVu Sans Bold and set it for Liberation Serif Italic.
    d.setItalic(!c.italic);
    ASSERT_TRUE(services()->readFontFamilyName(wide(c.path), d));
    // Only a part of the name is looked for. For the .ttc collection that part ends in " & ",
    // which shows that the names of several fonts are joined into one typeface.
    EXPECT_GE(d.typeface.indexOfText(wide(c.contains).c_str()), 0);
    EXPECT_EQ(d.isBold(), c.bold);
    EXPECT_EQ(d.isItalic(), c.italic);
  }
  // A collection that claims more fonts than its file can hold stops at the file's end.
  std::vector<OdUInt8> ttc = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 12, 0, 0, 0, 0};
  const std::string path = writeTemp("huge_count.ttc", ttc);
  OdFontDescription d;
  d.typeface = OdString(OD_T("kept"));
  EXPECT_FALSE(services()->readFontFamilyName(wide(path), d));
  // A failed read leaves the typeface the caller had.
  EXPECT_TRUE(d.typeface == OdString(OD_T("kept")));
  EXPECT_FALSE(services()->readFontFamilyName(OdString(OD_T("/no/such/font.ttf")), d));
  std::remove(path.c_str());
}

TEST_F(FontServicesTest, TheFontMapFollowsValuesAndStopsAtCycles) {
  // The lines mix both kinds of line end, and include a line with no semicolon, one with extra
  // semicolons and a last line with no line end.
  const std::string text =
      "romans.shx;txt.shx\r\nromans;simplex.shx\r\nsimplex.shx;my.ttf\nnokey\nab.shx;cd.shx;;\n"
      "a.shx;b.shx\nb.shx;a.shx\nlast.shx;final.shx";
  std::vector<OdUInt8> bytes(text.begin(), text.end());
  OdFontMapperPtr map = newFontMapper();
  map->readFontMap(streamOver(bytes).get());
  // Lookups ignore case and the directory. The name simplex has no line of its own but reaches
  // my.ttf through simplex.shx, the one line that leads there. A name with no mapping gives an
  // empty string.
  const struct {
    const char* name;
    const char* mapped;
  } cases[] = {
      {"romans.shx", "txt.shx"}, {"ROMANS.SHX", "txt.shx"}, {"c:\\fonts\\romans.shx", "txt.shx"},
      {"romans_.shx", "my.ttf"}, {"simplex", "my.ttf"},     {"nokey", ""},
      {"ab.shx", "cd.shx"},      {"last.shx", "final.shx"}, {"unknown.shx", ""},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(map->mapFontName(wide(c.name)) == wide(c.mapped)) << c.name;
  }
  // A cycle answers instead of recursing for ever.
  const OdString cyclic = map->mapFontName(OdString(OD_T("a.shx")));
  // Either name of the pair is accepted; what matters is that the call returns.
  EXPECT_TRUE(cyclic == OdString(OD_T("b.shx")) || cyclic == OdString(OD_T("a.shx")));
  // A lookup takes a single step: romans gives simplex.shx, while mapping would go on from there
  // to my.ttf.
  EXPECT_TRUE(map->lookupFontName(OdString(OD_T("Romans"))) == OdString(OD_T("simplex.shx")));
  // Releasing the process-wide mapper twice is harmless.
  releaseFontMapper();
  releaseFontMapper();
  // The map read above knows romans.shx, yet the answer is empty: the process-wide mapper shares
  // nothing with the local one.
  EXPECT_TRUE(mappedFontNameFromMap(OdString(OD_T("romans.shx")), hostServicesOf(nullptr), true).isEmpty());
}

// A host that names a font map file.
class MapHost : public OdDbHostAppServices {
 public:
  OdString path;
  OdString fontMapFilePath() override { return path; }
};

TEST_F(FontServicesTest, TheSharedMapIsReadAgainAfterARelease) {
  OdStaticRxObject<MapHost> host;
  const std::string text = "romans.shx;first.shx\n";
  const std::string path = writeTemp("fonts.fmp", std::vector<OdUInt8>(text.begin(), text.end()));
  host.path = wide(path);
  EXPECT_TRUE(mappedFontNameFromMap(OdString(OD_T("romans.shx")), &host, true) == OdString(OD_T("first.shx")));
  const std::string changed = "romans.shx;second.shx\n";
  // Same name, so the same path: the file changes under a map that is already loaded.
  writeTemp("fonts.fmp", std::vector<OdUInt8>(changed.begin(), changed.end()));
  // The loaded map stays until it is released; then the file is read afresh.
  EXPECT_TRUE(mappedFontNameFromMap(OdString(OD_T("romans.shx")), &host, true) == OdString(OD_T("first.shx")));
  releaseFontMapper();
  EXPECT_TRUE(mappedFontNameFromMap(OdString(OD_T("romans.shx")), &host, true) == OdString(OD_T("second.shx")));
  EXPECT_TRUE(mappedFontNameFromMap(OdString(OD_T("ROMANS.SHX")), &host, false) == OdString(OD_T("second.shx")));
  // The mapper is process-wide, so its map is dropped before the file and the host it came from
  // are gone.
  releaseFontMapper();
  std::remove(path.c_str());
}

TEST_F(FontServicesTest, TheEngineAndServicesAreRegistered) {
  // The test registers nothing itself, so the entries and class descriptions must come from SetUp.
  EXPECT_FALSE(systemRegistry()->itemByKey(OdString(OD_T("TT_FONT_ENGINE"))).isNull());
  ASSERT_NE(services(), nullptr);
  EXPECT_EQ(services()->defaultFont().get(), fontTable()->defaultTextFont().get());
  EXPECT_NE(OdShxFont::desc(), nullptr);
  EXPECT_NE(OdTrueTypeFontWin::desc(), nullptr);
}

TEST_F(FontServicesTest, ANewTextStyleHoldsTheDefaultFontAndAStrangeServiceIsRefused) {
  const OdGiTextStyle style;
  // No loadFonts call is needed before asking for the font.
  EXPECT_EQ(style.font(), services()->defaultFont().get());
  EXPECT_EQ(style.textHeight(), 0.2);

  // An entry under the services' name that is no font services object.
  OdRxObjectPtr kept = systemRegistry()->itemByKey(fontServicesServiceName);
  // The smart pointer kept holds a reference, so the service outlives its replacement in the
  // registry. The dictionary is a real object of the wrong class.
  systemRegistry()->storeByKey(fontServicesServiceName, newRegistryDictionary().get());
  EXPECT_THROW(OdGiTextStyle().font(), OdError_NotThatKindOfClass);
  // The service goes back before the next line, which looks it up under this name.
  systemRegistry()->storeByKey(fontServicesServiceName, kept.get());
  EXPECT_EQ(OdGiTextStyle().font(), services()->defaultFont().get());
}

}  // namespace

}  // namespace text_font_services_test
