// RText: what it shows (an expression's value or a file's text, with the file errors), its drawing
// as MText, its long strings in DXF chunks, and its transformation.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectIterator.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"
#include "text/rtext/RText.h"

namespace text_rtext_test {

namespace {

// Each test puts a fresh RText into a new database, or reads one back from a recording, and checks
// either its resolved text or what it hands to a recording geometry. Temporary files stand in for
// the files an RText names, and the fixture deletes them at teardown. The recorder keeps drawn
// text and declared boxes apart, so one class serves both the display and the extents passes. The
// last tests check the stored values themselves: position, height and rotation under
// transformation, and the string through a DXF recording.
constexpr double kPi = 3.14159265358979323846;

class Recorder : public OdGiWorldGeometry {
 public:
  // Grows with every text call, so a text drawn in several pieces is compared as one string. The
  // height and position beside it keep only the last call's values.
  OdString shown;
  double textHeight = 0.0;
  OdGePoint3d at;
  int boxes = 0;
  OdGePoint3d boxMin, boxMax;
  void addReference() override {}
  void releaseReference() override {}
  void drawTextStyled(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d&, const OdChar* text,
                      OdInt32 length, bool, const OdGiTextStyle* style) override {
    // A negative length means the text runs to its terminating zero; otherwise exactly that many
    // characters are taken.
    shown += length < 0 ? OdString(text) : OdString(text, length);
    if (style) textHeight = style->textHeight();
    at = position;
  }
  void declareDrawableBox(const OdGePoint3d& low, const OdGePoint3d& high) override {
    ++boxes;
    boxMin = low;
    boxMax = high;
  }
};
using RecordingDraw = texttest::WorldDrawOver<Recorder>;

class RTextTest : public NewDatabaseFixture {
 protected:
  void TearDown() override {
    for (const std::string& path : m_files) std::remove(path.c_str());
    NewDatabaseFixture::TearDown();
  }
  std::string tempFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + "rtext_" + name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the path is returned. Binary mode keeps "\r\n" as written on every platform. A name
    // used twice overwrites the earlier file.
    std::ofstream(path, std::ios::binary) << bytes;
    m_files.push_back(path);
    return path;
  }
  // The values are set after the text has joined model space. Its position is left alone, and a
  // test that needs another height than 2.5 sets it afterwards.
  RTextPtr newRText(const OdString& value, OdInt16 flags) {
    RTextPtr text = RText::createObject();
    text->applyDatabaseDefaults(m_db.get());
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    space->addEntity(text.get());
    text->assignStringValue(value);
    text->assignFlags(flags);
    text->assignHeight(2.5);
    return text;
  }
  std::vector<std::string> m_files;
};

TEST_F(RTextTest, ShownTextComesFromTheExpressionOrTheFile) {
  struct Case {
    const char* name;
    std::string file;  // written to a temporary file named by the RText when not "-"
    const char16_t* expression;
    const char16_t* shown;
  };
  // One byte over the limit, so the case fails on size alone although the file exists and can be
  // read.
  const std::string big(kRTextFileLimit + 1, 'x');
  // The length 10 given for the zero byte case counts the zero itself (5 + 1 + 4); without it the
  // string would end at "up to" and the case would test nothing.
  const Case cases[] = {
      {"expression", "-", u"$(+,1,2)", u"3"},
      {"file", "first line\r\nsecond", nullptr, u"first line\r\nsecond"},
      {"empty file", "", nullptr, u""},
      {"zero byte ends the text", std::string("up to\0here", 10), nullptr, u"up to"},
      {"too large a file", big, nullptr, u"RTEXT: file open error"},
      {"missing file", "-", u"/no/such/folder/file.txt", u"RTEXT: file open error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdString value;
    OdInt16 flags = 0;
    if (c.file != "-") {
      // Only "too large a file" starts with 't' and gets a file of its own. The other file cases
      // share shown.txt, which each rewrites before its RText is made.
      value = OdString(tempFile(c.name[0] == 't' ? "big.txt" : "shown.txt", c.file).c_str());
    } else {
      value = OdString(c.expression);
      // Only "expression" and "missing file" reach this branch, so the letter 'e' picks the
      // expression alone. With flags 0 the value is taken as a file path.
      flags = c.name[0] == 'e' ? RText::kDiesel : 0;
    }
    RTextPtr text = newRText(value, flags);
    EXPECT_EQ(text->contentText(), OdString(c.shown));
  }
}

TEST_F(RTextTest, DrawsAsMTextLiterallyWhenAskedAndDeclaresItsBox) {
  // The file holds an MText colour code around "Red". Read as MText the code and braces vanish
  // from the drawn text; with the literal flag all of its characters are drawn.
  const std::string path = tempFile("codes.txt", "{\\C1;Red}");
  struct Case {
    OdInt16 flags;
    const char16_t* shown;
  };
  for (const Case& c : {Case{0, u"Red"}, Case{RText::kLiteralText, u"{\\C1;Red}"}}) {
    SCOPED_TRACE(c.flags);
    RTextPtr text = newRText(OdString(path.c_str()), c.flags);
    RecordingDraw draw;
    ASSERT_TRUE(text->produceWorldGeometryImpl(&draw));
    EXPECT_EQ(draw.geometry.shown, OdString(c.shown));
    RecordingDraw extents;
    // The same entity in an extents pass must declare one box and draw no text.
    extents.kind = kGiRegenForExtents;
    ASSERT_TRUE(text->produceWorldGeometryImpl(&extents));
    EXPECT_EQ(extents.geometry.boxes, 1);
    EXPECT_TRUE(extents.geometry.shown.isEmpty());
    // Hanging right and down from the position.
    EXPECT_LE(extents.geometry.boxMax.y, 2.5 + 1e-9);
    EXPECT_GT(extents.geometry.boxMax.x, 0.0);
  }
}

// Its class carries the graphics extension of entities with recorded graphics, yet it keeps none:
// it is measured as it draws.
using RTextExtents = PictureFixture;
TEST_F(RTextExtents, AreThoseOfWhatItDraws) {
  // This fixture lacks the newRText helper, so the test makes its own database and repeats those
  // steps.
  m_db = dbtest::newDatabase();
  m_db->createInitialContents(0);
  RTextPtr text = RText::createObject();
  text->applyDatabaseDefaults(m_db.get());
  OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject(OdDb::kForWrite))->addEntity(text.get());
  text->assignStringValue(OdString(u"$(+,100,23)"));
  text->assignFlags(RText::kDiesel);
  text->assignHeight(2.5);
  text->assignPosition(OdGePoint3d(10.0, 20.0, 0.0));
  OdGeExtents3d box;
  ASSERT_EQ(text->geometricExtents(box), eOk);
  // The text "123" hangs from its position (10, 20): its left edge is near 10, its top at 20 and
  // its bottom near 20 - 2.5 = 17.5. The looser tolerances leave room for the shape of the glyphs.
  EXPECT_NEAR(box.minPoint().x, 10.0, 0.5);
  EXPECT_GT(box.maxPoint().x, 12.0);
  EXPECT_NEAR(box.maxPoint().y, 20.0, 1e-6);
  EXPECT_NEAR(box.minPoint().y, 17.5, 0.5);
}

// The text is drawn at its own height, a negative one as it is; a height of 0 takes the style's.
TEST_F(RTextTest, ItsHeightIsTheMTextsEvenWhenNegative) {
  struct Case {
    double height;
    double drawn;
  };
  for (const Case& c : {Case{2.5, 2.5}, Case{-2.5, -2.5}, Case{-1.0, -1.0}}) {
    SCOPED_TRACE(c.height);
    RTextPtr text = newRText(OdString(u"$(+,1,2)"), RText::kDiesel);
    text->assignHeight(c.height);
    RecordingDraw draw;
    ASSERT_TRUE(text->produceWorldGeometryImpl(&draw));
    EXPECT_EQ(draw.geometry.shown, OdString(u"3"));
    EXPECT_DOUBLE_EQ(draw.geometry.textHeight, c.drawn);
    // A text turned about its position stands above it, where an upright one hangs below.
    if (c.height < 0.0) {
      EXPECT_GE(draw.geometry.at.y, -1e-9);
    } else {
      EXPECT_LT(draw.geometry.at.y, 0.0);
    }
  }
}

TEST_F(RTextTest, TransformMovesAndScalesButKeepsTheRotation) {
  RTextPtr text = newRText(OdString(u"$(+,1,2)"), RText::kDiesel);
  text->assignPosition(OdGePoint3d(10, 0, 0));
  text->assignRotation(0.25);
  // A quarter turn about z carries (10, 0, 0) to (0, 10, 0), while the stored rotation stays 0.25.
  ASSERT_EQ(text->applyTransform(OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1))), eOk);
  EXPECT_TRUE(text->position().isEqualTo(OdGePoint3d(0, 10, 0)));
  EXPECT_DOUBLE_EQ(text->rotation(), 0.25);
  ASSERT_EQ(text->applyTransform(OdGeMatrix3d::makeUniformScaling(2)), eOk);
  EXPECT_DOUBLE_EQ(text->height(), 5);
  OdDbEntityPtr copy;
  // Scaling x by 2 and y by 1 has no single factor for the height, so the copy is refused with an
  // error.
  EXPECT_EQ(text->transformedCopy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)), copy),
            eCannotTransformByNonUniformScalingMatrix);
}

TEST_F(RTextTest, LongStringsTravelInDxfChunksAndComeBackWhole) {
  struct Case {
    int length;
    int chunks;  // groups 3 before the final group 1
  };
  // A chunk holds 250 characters: 250 still fit the final group 1 alone, 251 give one group 3 and
  // a rest of 1, and 600 give two groups 3 and a rest of 100.
  const Case cases[] = {{249, 0}, {250, 0}, {251, 1}, {600, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    std::u16string value;
    // The alphabet does not divide 250 evenly, so the chunks of the longest string begin with 'a',
    // 'q' and 'g'. Swapped or repeated chunks would therefore fail the comparison.
    for (int i = 0; i < c.length; ++i) value += char16_t(u'a' + i % 26);
    RTextPtr text = newRText(OdString(value.c_str()), 0);
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
    filer->setDatabase(m_db.get());
    text->writeDxfFields(filer.get());
    const std::string dump = filer->dump();
    const std::size_t at = dump.find("wrString 100 \"RText\"");
    ASSERT_NE(at, std::string::npos);
    int threes = 0;
    // The search starts at the RText marker, past the groups of its base classes. The leading
    // newline and the trailing space keep the match to whole lines of group 3.
    for (std::size_t p = dump.find("\nwrString 3 ", at); p != std::string::npos; p = dump.find("\nwrString 3 ", p + 1))
      ++threes;
    EXPECT_EQ(threes, c.chunks);
    EXPECT_NE(dump.find("\nwrString 1 ", at), std::string::npos);
    // The reader takes the same recording from its start, into an instance that has none of the
    // original's values.
    filer->rewind();
    RTextPtr back = RTextPtr::cast(RText::desc()->createInstance());
    ASSERT_EQ(back->readDxfFields(filer.get()), eOk);
    EXPECT_EQ(back->stringValue(), OdString(value.c_str()));
    EXPECT_DOUBLE_EQ(back->height(), text->height());
  }
}

}  // namespace

}  // namespace text_rtext_test
