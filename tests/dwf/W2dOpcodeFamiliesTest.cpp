// The binary W2D opcodes that pages of real packages use for arcs, ellipses, fonts and text, and
// the page attributes around them, each imported from a small stream of its own.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "database/nongraphical/OdDbDatabaseSummaryInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/nongraphical/OdDbSpatialFilter.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "text/mtext/OdDbMText.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace w2d_opcode_families_test {

using dwftest::i32;
using dwftest::u16;

constexpr double kPi = 3.14159265358979323846;

// A string of a binary opcode in its 16-bit form.
std::string wideString(const std::u16string& text) {
  std::string out(1, '{');
  out += i32(std::int64_t(text.size()));
  for (char16_t c : text) out += u16(c);
  return out + "}";
}

// A binary font: the fields' mask, then the fields it names.
std::string binaryFont(const std::string& name, int height, unsigned rotation, unsigned flags) {
  return "\x06" + u16(0x0001 | 0x0020 | 0x0040 | 0x0400) + "'" + name + "'" + i32(height) + u16(rotation) + i32(flags);
}

class W2dOpcodeFamiliesTest : public dwftest::DwfImportFixture {
 protected:
  // The entities of the model space of the last import.
  std::vector<OdDbObjectPtr> modelEntities() {
    std::vector<OdDbObjectPtr> found;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
      if (block == "*MODEL_SPACE") found.push_back(entity);
    });
    return found;
  }
};

TEST_F(W2dOpcodeFamiliesTest, ArcsAndEllipsesOfTheBinaryForms) {
  // A line first gives the page its extents; the shape's angles are what is checked.
  const std::string frame = "L 0,0 10000,10000 ";
  struct Case {
    const char* what;
    std::string opcodes;
    const char* kind;
    double startAngle, endAngle;  // for arcs
  };
  const std::vector<Case> cases = {
      // Centre, radius, start and end; equal angles are the full circle.
      {"a full circular arc is a circle", "\x92" + i32(5000) + i32(5000) + i32(1000) + u16(16384) + u16(16384),
       "AcDbCircle", 0, 0},
      {"a quarter arc keeps its angles", "\x92" + i32(5000) + i32(5000) + i32(1000) + u16(16384) + u16(32768),
       "AcDbArc", kPi / 2, kPi},
      // Centre, radii, start, end and tilt: a full ellipse turned by a quarter.
      {"a tilted full ellipse", "e" + i32(5000) + i32(5000) + i32(2000) + i32(1000) + u16(0) + u16(0) + u16(16384),
       "AcDbEllipse", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(frame + c.opcodes)), 0u);
    int shapes = 0;
    for (const OdDbObjectPtr& object : modelEntities()) {
      if (dwftest::narrow(object->classDescriptor()->dxfName()) == "LWPOLYLINE") continue;
      ++shapes;
      EXPECT_EQ(dwftest::narrow(object->classDescriptor()->className()), c.kind);
      if (OdDbArcPtr arc = OdDbArcPtr::cast(object.get()); !arc.isNull()) {
        EXPECT_NEAR(arc->fetchStartAngle(), c.startAngle, 1e-6);
        EXPECT_NEAR(arc->fetchEndAngle(), c.endAngle, 1e-6);
      }
      if (OdDbEllipsePtr ellipse = OdDbEllipsePtr::cast(object.get()); !ellipse.isNull()) {
        OdGePoint3d centre;
        OdGeVector3d normal, major;
        double ratio = 0, start = 0, end = 0;
        ellipse->fetchDefinition(centre, normal, major, ratio, start, end);
        // The tilt turns the major axis onto y.
        EXPECT_NEAR(major.x, 0.0, 1e-6 * major.length());  // the tilt is turned in single precision
        EXPECT_NEAR(ratio, 0.5, 1e-9);
        EXPECT_NEAR(end - start, 2 * kPi, 1e-9);
      }
    }
    EXPECT_EQ(shapes, 1);
  }
}

TEST_F(W2dOpcodeFamiliesTest, TextOfTheBinaryFormsWithItsFont) {
  struct Case {
    const char* what;
    std::string opcodes;
    std::u16string contents;
    double angle;
  };
  const std::string frame = "L 0,0 10000,10000 ";
  // The box of a text with options, corner after corner: 800 wide, 300 high, 60 below the
  // position; the font's flag 0x2000 lets the box place the text.
  const std::string box = i32(0) + i32(-60) + i32(800) + i32(0) + i32(0) + i32(300) + i32(-800) + i32(0);
  const std::vector<Case> cases = {
      {"a plain text at its position", binaryFont("Arial", 250, 0, 0) + "x" + i32(1000) + i32(1000) + "'Verandah'",
       u"Verandah", 0.0},
      {"a text of 16-bit characters",
       binaryFont("Arial", 250, 0, 0) + "x" + i32(1000) + i32(1000) + wideString(u"模型"), u"模型", 0.0},
      {"the font's rotation turns a text without a box",
       binaryFont("Arial", 250, 16384, 0) + "x" + i32(1000) + i32(1000) + "'Up'", u"Up", kPi / 2},
      {"a boxed text follows its box, not the font's rotation",
       binaryFont("Arial", 250, 16384, 0x2000) + "\x18" + i32(1000) + i32(1000) + "'Box'" + "\x01\x01" + box + "\x01",
       u"Box", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(frame + c.opcodes + " L 0,0 10,10")), 0u);
    int texts = 0;
    for (const OdDbObjectPtr& object : modelEntities()) {
      OdDbMTextPtr text = OdDbMTextPtr::cast(object.get());
      if (text.isNull()) continue;
      ++texts;
      const OdString raw = text->rawContents();
      // The plain string ends the contents; codes may stand in front of it.
      const OdString expected(c.contents.c_str());
      ASSERT_GE(raw.getLength(), expected.getLength());
      EXPECT_TRUE(raw.trailing(expected.getLength()) == expected) << dwftest::narrow(raw);
      EXPECT_NEAR(text->angleInPlane(), c.angle, 1e-6);
      EXPECT_GT(text->charHeight(), 0.0);
      OdDbTextStyleTableRecordPtr style =
          OdDbTextStyleTableRecordPtr::cast(text->textEntityStyle().fetchObject(OdDb::kForRead).get());
      ASSERT_FALSE(style.isNull());
    }
    EXPECT_EQ(texts, 1);
  }
}

// The font's look beyond its face and height comes as codes in front of the string; the text
// stands on its lowest point, so that its base line is where the page puts it.
TEST_F(W2dOpcodeFamiliesTest, TextsCarryTheirFontAsCodesAndStandOnTheirBaseLine) {
  const std::string frame = "L 0,0 10000,10000 ";
  struct Case {
    const char* what;
    std::string font;
    std::string contents;
  };
  const std::vector<Case> cases = {
      {"a plain font", "(Font 'Arial' (Height 250))", "abc"},
      {"underscore, spacing, oblique and width",
       "(Font 'Arial' (Height 250) (Flags 8) (Spacing 1536) (Oblique 5461) (WidthScale 768))",
       "\\W0.75;\\Q29;\\T1.5;\\Labc"},
      {"spacing above four is four", "(Font 'Arial' (Height 250) (Spacing 5120))", "\\T4;abc"},
      {"spacing below three quarters is three quarters", "(Font 'Arial' (Height 250) (Spacing 512))", "\\T0.75;abc"},
      {"an oblique of 62805 is 344 degrees", "(Font 'Arial' (Height 250) (Oblique 62805))", "\\Q344;abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(frame + c.font + "(Text 1000,1000 'abc')")), 0u);
    std::vector<std::string> contents;
    for (const OdDbObjectPtr& object : modelEntities())
      if (OdDbMTextPtr text = OdDbMTextPtr::cast(object.get()); !text.isNull())
        contents.push_back(dwftest::narrow(text->rawContents()));
    EXPECT_EQ(contents, std::vector<std::string>{c.contents});
  }

  // Two texts at one position: one that goes below its base line stands lower by as much.
  TearDown();
  SetUp();
  ASSERT_EQ(importBytes(dwftest::w2dStream(frame + "(Font 'Arial' (Height 1000))(Text 1000,1000 'xxx')"
                                                   "(Text 1000,1000 'gjp')")),
            0u);
  std::vector<OdDbMTextPtr> texts;
  for (const OdDbObjectPtr& object : modelEntities())
    if (OdDbMTextPtr text = OdDbMTextPtr::cast(object.get()); !text.isNull()) texts.push_back(text);
  ASSERT_EQ(texts.size(), 2u);
  const double plain = texts[0]->insertionPoint().y, deep = texts[1]->insertionPoint().y;
  EXPECT_LT(deep, plain - 0.1 * texts[0]->charHeight());
  // Each text's lowest point: the plain one's is about its base line.
  for (const OdDbMTextPtr& text : texts)
    EXPECT_NEAR(text->lastLineDescent(), text == texts[0] ? 0.0 : plain - deep, 0.02 * text->charHeight());
}

// A font of height 0 gives no size: a text after it keeps the height the stream last gave (it
// was drawn in a default height across much of its plan), and one whose stream never gave a
// height shows nothing.
TEST_F(W2dOpcodeFamiliesTest, TextsOfNoHeightKeepTheLastHeightOrShowNothing) {
  struct Case {
    const char* what;
    std::string opcodes;
    std::vector<bool> visible;  // by text, in stream order
  };
  const std::string frame = "L 0,0 10000,10000 ";
  const std::vector<Case> cases = {
      {"binary fonts",
       binaryFont("Arial", 10, 0, 0) + "x" + i32(1000) + i32(1000) + "'Ten'" + binaryFont("Arial", 0, 0, 0) + "x" +
           i32(1000) + i32(1000) + "'None'",
       {true, true}},
      {"text-format fonts",
       "(Font 'Arial' (Height 10))(Text 1000,1000 'Ten')(Font 'Arial' (Height 0))(Text 2000,2000 'None')",
       {true, true}},
      {"no height ever given", binaryFont("Arial", 0, 0, 0) + "x" + i32(1000) + i32(1000) + "'None'", {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(frame + c.opcodes + " L 0,0 10,10")), 0u);
    std::vector<OdDbMTextPtr> texts;
    for (const OdDbObjectPtr& object : modelEntities())
      if (OdDbMTextPtr text = OdDbMTextPtr::cast(object.get()); !text.isNull()) texts.push_back(text);
    ASSERT_EQ(texts.size(), c.visible.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i]->effectiveVisibility() == 0, c.visible[i]) << i;
      EXPECT_NEAR(texts[i]->charHeight(), texts[0]->charHeight(), 1e-12) << i;
    }
  }
}

TEST_F(W2dOpcodeFamiliesTest, ViewportsClipAndNamedViewsAreMarked) {
  const std::string opcodes =
      "L 0,0 10000,10000 "
      "(NamedView 0,0 10000,10000 'INITIAL')"
      // The second half of the page is seen through a clipped viewport.
      "(Viewport '' (Contour 1 5 5000,0 10000,0 10000,10000 5000,10000 5000,0))"
      "L 6000,1000 9000,9000 "
      "(Viewport '')"
      "L 1000,1000 2000,2000 ";
  ASSERT_EQ(importBytes(dwftest::w2dStream(opcodes)), 0u);
  std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
  EXPECT_EQ(blocks["VIEWPORT1"], std::vector<std::string>{"AcDbPolyline"});
  const std::vector<std::string> model = blocks["*MODEL_SPACE"];
  EXPECT_EQ(std::count(model.begin(), model.end(), "AcDbBlockReference"), 1);
  EXPECT_EQ(std::count(model.begin(), model.end(), "AcDbPolyline"), 2);
  // The viewport's block is inserted once in colour 7, clipped by the contour without its
  // repeated last point, through the reference's filter of key "SPATIAL".
  for (const OdDbObjectPtr& entity : modelEntities()) {
    OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(entity.get());
    if (reference.isNull()) continue;
    EXPECT_EQ(reference->fetchColorIndex(), 7);
    OdDbDictionaryPtr extension =
        OdDbDictionaryPtr::cast(reference->extensionDictionaryId().fetchObjectOrThrow(OdDb::kForRead).get());
    ASSERT_FALSE(extension.isNull());
    OdDbDictionaryPtr filters = OdDbDictionaryPtr::cast(extension->openEntry(OdString(OD_T("ACAD_FILTER"))).get());
    ASSERT_FALSE(filters.isNull());
    OdDbSpatialFilterPtr filter = OdDbSpatialFilterPtr::cast(filters->openEntry(OdString(OD_T("SPATIAL"))).get());
    ASSERT_FALSE(filter.isNull());
    OdGeFlatPointArray points;
    OdGeVector3d normal;
    double elevation = 0, front = 0, back = 0;
    bool enabled = false;
    filter->getDefinition(points, normal, elevation, front, back, enabled);
    EXPECT_EQ(points.size(), 4u);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(front, 1e300);
    // The filters are the dictionary's own: they go with the reference.
    EXPECT_TRUE(OdDbDictionaryImpl::getImpl(filters.get())->isHardOwner());
  }

  OdSmartPtr<OdDbSymbolTable> views =
      OdDbSymbolTable::castOrThrow(m_db->idOfViewTable().fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbViewTableRecordPtr view =
      OdDbViewTableRecordPtr::cast(views->lookupId(OdString(OD_T("INITIAL"))).fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(view.isNull());
  EXPECT_EQ(OdDbSymbolTableRecordImpl::getImpl(view.get())->flagsValue() & 1, 1);
}

// A binary contour set of 32-bit points: the contours' point counts, then all points as steps.
std::string contourSet(const std::vector<std::vector<std::pair<int, int>>>& contours) {
  std::string out = "k";
  out += char(contours.size());
  for (const auto& c : contours) out += char(c.size());
  int x = 0, y = 0;
  for (const auto& c : contours)
    for (const auto& [px, py] : c) {
      out += i32(px - x) + i32(py - y);
      x = px, y = py;
    }
  return out;
}

TEST_F(W2dOpcodeFamiliesTest, ShapesBecomeTheirEntities) {
  const std::string frame = "L 0,0 10000,10000 ";
  struct Case {
    const char* what;
    std::string opcodes;
    std::vector<std::string> added;  // beside the frame's polyline
  };
  const std::vector<Case> cases = {
      {"a contour set with a hole is one hatch",
       contourSet(
           {{{1000, 1000}, {9000, 1000}, {9000, 9000}, {1000, 9000}}, {{3000, 3000}, {6000, 3000}, {6000, 6000}}}),
       {"AcDbHatch"}},
      {"a polymarker gives a point a mark", "M 2 100,100 200,200", {"AcDbPoint", "AcDbPoint"}},
      {"an outline circle is a circle", "(Fill off)R 5000,5000 1000", {"AcDbCircle"}},
      {"a flat ellipse is a line along its major axis",
       "e" + i32(5000) + i32(5000) + i32(2000) + i32(0) + u16(0) + u16(0) + u16(0),
       {"AcDbPolyline"}},
      {"a filled ellipse is a hatch",
       "(Fill on)e" + i32(5000) + i32(5000) + i32(2000) + i32(1000) + u16(0) + u16(0) + u16(0),
       {"AcDbHatch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(frame + c.opcodes)), 0u);
    std::vector<std::string> model = entitiesByBlock()["*MODEL_SPACE"];
    ASSERT_FALSE(model.empty());
    EXPECT_EQ(model.front(), "AcDbPolyline");
    EXPECT_EQ(std::vector<std::string>(model.begin() + 1, model.end()), c.added);
  }
}

TEST_F(W2dOpcodeFamiliesTest, PageAttributesReachTheDrawing) {
  const std::string opcodes =
      "(Author 'Ann')(Title 'Plan')(Description 'ground floor')"
      "(Units 'Millimeters' ((1 0 0 0)(0 1 0 0)(0 0 1 0)(0 0 0 1)))"
      "(Layer 3 'A/B')(Node 7 '')L 0,0 10000,10000 (Node 8 '')L 0,10000 10000,0 (Node -1)L 0,0 10,10 ";
  ASSERT_EQ(importBytes(dwftest::w2dStream(opcodes)), 0u);
  // The layer's name loses what a record name may not hold; the lines lie on it.
  const std::vector<std::string> layers = recordNames(m_db->idOfLayerTable());
  EXPECT_NE(std::find(layers.begin(), layers.end(), "A_B"), layers.end());
  int onLayer = 0;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(object.get());
    OdDbLayerTableRecordPtr layer =
        OdDbLayerTableRecordPtr::cast(entity->fetchLayerId().fetchObject(OdDb::kForRead).get());
    if (!layer.isNull() && dwftest::narrow(layer->recordName()) == "A_B") ++onLayer;
  });
  EXPECT_EQ(onLayer, 3);
  // Each object node is a group of what was drawn under it; node -1 ends grouping.
  std::vector<std::string> groups;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(m_db->idOfGroupDictionary().fetchObject(OdDb::kForRead).get());
  ASSERT_FALSE(dictionary.isNull());
  for (OdDbDictionaryIteratorPtr it = dictionary->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    groups.push_back(dwftest::narrow(it->entryName()));
  EXPECT_EQ(groups, (std::vector<std::string>{"Node7", "Node8"}));
  // The units name sets the drawing's units; the document texts its summary.
  EXPECT_EQ(m_db->getINSUNITS(), 4);
  OdDbDatabaseSummaryInfoPtr info = fetchSummaryInfo(m_db.get());
  EXPECT_EQ(dwftest::narrow(info->author()), "Ann");
  EXPECT_EQ(dwftest::narrow(info->title()), "Plan");
  OdString description;
  EXPECT_TRUE(info->customValue(OdString(OD_T("Description")), description));
  EXPECT_EQ(dwftest::narrow(description), "ground floor");
}

// The reader holds only what the next object needs: a page far longer than its buffer, with an
// object larger than the buffer among many small ones, imports whole.
TEST_F(W2dOpcodeFamiliesTest, PagesLongerThanTheReadersBufferImportWhole) {
  std::string opcodes;
  for (int i = 0; i < 3000; ++i) opcodes += "L " + std::to_string(i * 3) + ",0 " + std::to_string(i * 3) + ",5000 ";
  // A polyline of 20000 points, 160 KB: a count of 0 says a 16-bit count (plus 256) follows.
  opcodes += "p" + std::string(1, '\0') + u16(20000 - 256);
  for (int i = 0; i < 20000; ++i) opcodes += i32(i % 2 ? 1 : -1) + i32(1);
  opcodes += "L 0,0 9000,9000 ";
  ASSERT_EQ(importBytes(dwftest::w2dStream(opcodes)), 0u);
  const std::vector<std::string> model = entitiesByBlock()["*MODEL_SPACE"];
  EXPECT_EQ(model.size(), 3002u);
  EXPECT_EQ(std::count(model.begin(), model.end(), "AcDbPolyline"), 3002);
}

}  // namespace w2d_opcode_families_test
