// Texts of styles with a big font in drawings of the versions before Unicode: their bytes are of
// the big font's code page, not of the drawing's, and they keep their characters through the
// versions a drawing is written in.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbObjectIterator.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

namespace text_big_font_text_test {

namespace {

std::string fixture(const std::string& name) { return dbtest::fixtureBytes("text/" + name); }

struct Texts {
  std::vector<OdString> texts;  // single-line texts in the order of the model space
  std::vector<OdString> mtexts;
};

Texts textsOf(OdDbDatabase* db) {
  Texts found;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  if (space.isNull()) return found;
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    if (OdDbTextPtr text = OdDbTextPtr::cast(object); !text.isNull()) found.texts.push_back(text->plainString());
    if (OdDbMTextPtr m = OdDbMTextPtr::cast(object); !m.isNull()) found.mtexts.push_back(m->rawContents());
  }
  return found;
}

std::string unitsOf(const OdString& s) {
  std::string out;
  char hex[8];
  for (int i = 0; i < s.getLength(); ++i) {
    std::snprintf(hex, sizeof hex, " %04X", unsigned(s.codeUnitAt(i)));
    out += hex;
  }
  return out;
}

using BigFontText = NewDatabaseFixture;

}  // namespace

// A drawing of code page 1252 whose style "CHS" names the big font gbcbig.shx (code page 936):
// the bytes CC EC of its text are "天", whether the big font is there or not; the same bytes in a
// style without a big font stay two characters of the drawing's page.
TEST_F(BigFontText, BytesOfABigFontsPageAreItsCharacters) {
  std::string bytes = fixture("big_font_texts_r2000.dxf");
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(db.isNull());
  const Texts loaded = textsOf(db.get());
  ASSERT_EQ(loaded.texts.size(), 2u);
  EXPECT_TRUE(loaded.texts[0] == OdString(u"TIAN\u5929")) << unitsOf(loaded.texts[0]);
  EXPECT_TRUE(loaded.texts[1] == OdString(u"\u00CC\u00EC")) << unitsOf(loaded.texts[1]);
}

// Written in the versions before Unicode, the text of the style with the big font, and an inline
// font code with a big font, are bytes of the big font's page: read back they are the same
// characters again. A DXF of those versions keeps an MText's bytes as the drawing's page; its
// drawing decodes them.
TEST_F(BigFontText, CharactersOfBigFontTextsSurviveEveryVersion) {
  std::string bytes = fixture("big_font_texts_r2000.dxf");
  ASSERT_FALSE(bytes.empty()) << "fixture missing";
  OdDbDatabasePtr db = dbtest::loadDrawingBytes(bytes);
  ASSERT_FALSE(db.isNull());
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  ASSERT_FALSE(space.isNull());
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbMTextPtr m = OdDbMTextPtr::cast(it->openCurrent());
    if (m.isNull()) continue;
    m->upgradeToWrite();
    m->setRawContents(OdString(u"A{\\Ftxt,gbcbig;\u5929}"));
  }
  const Texts before = textsOf(db.get());
  ASSERT_EQ(before.mtexts.size(), 1u);
  struct Case {
    const char* name;
    int kind;
    int version;
  };
  const Case cases[] = {
      {"DWG 2000", 0, OdDb::kDwgVersionR2000}, {"DWG 2004", 0, OdDb::kDwgVersionR2004},
      {"DWG 2013", 0, OdDb::kDwgVersionR2013}, {"DXF 2000", 1, OdDb::kDwgVersionR2000},
      {"DXF 2013", 1, OdDb::kDwgVersionR2013},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string written = dbtest::writeDrawingBytes(db.get(), c.kind, c.version);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(written);
    ASSERT_FALSE(again.isNull());
    const Texts read = textsOf(again.get());
    ASSERT_EQ(read.texts.size(), 2u);
    EXPECT_TRUE(read.texts[0] == before.texts[0]) << unitsOf(read.texts[0]);
    EXPECT_TRUE(read.texts[1] == before.texts[1]) << unitsOf(read.texts[1]);
    ASSERT_EQ(read.mtexts.size(), 1u);
    if (c.kind == 0 || c.version >= OdDb::kDwgVersionR2007) {
      EXPECT_TRUE(read.mtexts[0] == before.mtexts[0]) << unitsOf(read.mtexts[0]);
    }
  }
}

}  // namespace text_big_font_text_test
