// Multileaders read from small DXF files and drawn as the converter draws them: the pixels of
// their leader lines, arrowheads, landings and content. With RASTOVA_PICTURE_DIR set, each picture
// is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbScale.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeader.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "text/attributes/OdDbAttribute.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DxfTestSupport.h"

namespace entities_mleader_picture_test {

namespace {

constexpr int kSize = 200;

// One multileader: text at (20,0) with a root at (16,0) pointing right, landing 4 long, and one
// straight leader from (0,-20) (the arrow end) to the root. The world window is fixed at
// -30..30 by a frame of points at its corners.
std::string drawing(const char* lineType, const char* arrowSize, const char* dogleg, const char* contents,
                    const char* vertices = "10\n0\n20\n-20\n30\n0\n") {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
  for (const char* corner : {"-30\n20\n-30", "30\n20\n30"})
    s += std::string("0\nPOINT\n8\n0\n10\n") + corner + "\n30\n0\n";
  s += "0\nMULTILEADER\n8\n0\n100\nAcDbMLeader\n270\n2\n300\nCONTEXT_DATA{\n40\n1.0\n10\n20\n20\n0\n30\n0\n"
       "41\n4.0\n140\n";
  s += arrowSize;
  s += "\n145\n0.0\n174\n1\n175\n1\n176\n0\n177\n0\n290\n1\n304\n";
  s += contents;
  s += "\n11\n0\n21\n0\n31\n1\n12\n20\n22\n2\n32\n0\n13\n1\n23\n0\n33\n0\n42\n0\n43\n0\n44\n0\n45\n1\n170\n1\n"
       "90\n-1056964608\n171\n1\n172\n5\n91\n-1073741824\n141\n0\n92\n0\n291\n0\n292\n0\n173\n0\n293\n0\n142\n0\n"
       "143\n0\n294\n0\n295\n0\n296\n0\n110\n0\n120\n0\n130\n0\n111\n1\n121\n0\n131\n0\n112\n0\n122\n1\n132\n0\n"
       "297\n0\n302\nLEADER{\n290\n1\n291\n1\n10\n16\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n90\n0\n40\n4\n"
       "304\nLEADER_LINE{\n";
  s += vertices;
  s += "91\n0\n305\n}\n271\n0\n303\n}\n272\n9\n273\n9\n301\n}\n340\n0\n90\n0\n170\n";
  s += lineType;
  s += "\n91\n-1056964608\n171\n-2\n290\n1\n291\n";
  s += dogleg;
  s += "\n41\n4\n172\n2\n173\n1\n95\n1\n174\n1\n175\n0\n92\n-1056964608\n292\n0\n93\n-1056964608\n10\n1\n20\n1\n"
       "30\n1\n43\n0\n176\n0\n293\n0\n294\n0\n178\n0\n179\n1\n45\n1\n271\n0\n272\n9\n273\n9\n0\nENDSEC\n0\nEOF\n";
  return s;
}

struct Picture {
  testpicture::Picture shown;
  // Drawn pixels within a pixel of the world point.
  bool drawnAt(double x, double y) const { return shown.drawnNear(x, y); }
  // Any drawn pixel in the world rectangle.
  bool drawnIn(double x0, double y0, double x1, double y1) const {
    for (double x = x0; x <= x1; x += 0.25)
      for (double y = y0; y <= y1; y += 0.25)
        if (drawnAt(x, y)) return true;
    return false;
  }
};

class MLeaderPictureTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_entities.clear();
    m_context = nullptr;
    m_db = nullptr;
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    DatabaseModuleFixture::TearDown();
  }

  // The change runs on the loaded multileader (opened for write) before anything is drawn.
  using Change = std::function<void(OdDbDatabase*, OdDbMLeaderImpl*)>;

  Picture draw(std::string bytes, const std::string& name, const Change& change = {}) {
    m_entities.clear();
    m_context = nullptr;
    m_db = dbtest::newDatabase();
    m_db->readDrawingStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get(), false, nullptr, OdString());
    if (change) {
      OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject());
      for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
        OdDbMLeaderPtr leader = OdDbMLeader::tryCast(it->openCurrent(OdDb::kForWrite).get());
        m_changing = leader.get();
        if (!leader.isNull()) change(m_db.get(), OdDbMLeaderImpl::getImpl(leader.get()));
        m_changing = nullptr;
      }
    }
    m_context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    m_context->bindDatabase(m_db.get(), true);
    std::vector<OdGiDrawable*> drawables;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(m_db->idOfModelSpace().fetchObject());
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent();
      if (!OdDbMLeader::tryCast(entity.get()).isNull()) ++m_leaders;
      drawables.push_back(entity.get());
      m_entities.push_back(entity);
    }
    testpicture::Frame frame;
    frame.width = frame.height = kSize;
    frame.fieldWidth = frame.fieldHeight = 60;
    return Picture{testpicture::draw(*m_context, drawables, "mleader_" + name, frame)};
  }

  OdRxModulePtr m_gi;
  OdDbDatabasePtr m_db;
  OdSmartPtr<OdGiContextForDbDatabase> m_context;
  std::vector<OdDbObjectPtr> m_entities;
  int m_leaders = 0;
  OdDbMLeader* m_changing = nullptr;  // the multileader a change runs on
};

TEST_F(MLeaderPictureTest, LeaderLinesArrowheadsLandingAndTextAreDrawn) {
  struct Probe {
    double x, y;
    bool drawn;
  };
  struct Case {
    const char* name;
    std::string dxf;
    std::vector<Probe> probes;
    bool text;
  } cases[] = {
      // Straight leader from the arrow tip (0,-20) to the landing start (12,0) (root 16 minus the
      // landing, taken back along the root direction); landing from 16 to 20.
      {"straight",
       drawing("1", "3", "1", "HELLO"),
       {{8, -10, true}, {18, 0, true}, {-20, 10, false}, {10, 10, false}},
       true},
      // No leader line at all: only the text stays.
      {"invisible leader", drawing("0", "3", "1", "HELLO"), {{8, -10, false}, {18, 0, false}}, true},
      // Without the dog-leg the leader runs straight to the landing's end and no landing is drawn.
      {"no dogleg", drawing("1", "3", "0", "HELLO"), {{10, -10, true}, {18, 0, false}, {-20, 10, false}}, true},
      // A spline through a bend stays near its fit points.
      {"spline",
       drawing("2", "3", "1", "HELLO", "10\n0\n20\n-20\n30\n0\n10\n-10\n20\n-10\n30\n0\n"),
       {{-10, -10, true}, {-20, 10, false}},
       true},
      // No content: the leader alone.
      {"empty text", drawing("1", "3", "1", ""), {{8, -10, true}}, false},
      // Two leader lines on the root, one from below and one from above, both drawn to it.
      {"two lines",
       drawing("1", "3", "1", "HELLO",
               "10\n0\n20\n-20\n30\n0\n91\n0\n305\n}\n304\nLEADER_LINE{\n10\n0\n20\n20\n30\n0\n91\n1\n"),
       {{8, -10, true}, {8, 10, true}, {18, 0, true}, {-20, 10, false}},
       true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_leaders = 0;
    Picture picture = draw(c.dxf, c.name);
    ASSERT_EQ(m_leaders, 1);
    for (const Probe& p : c.probes) EXPECT_EQ(picture.drawnAt(p.x, p.y), p.drawn) << "at " << p.x << "," << p.y;
    // The text hangs from its top left corner at (20,2), 4 high.
    EXPECT_EQ(picture.drawnIn(21.5, -1.5, 29, 1.5), c.text);
  }
}

// The text record's two background flags, as the MText gives them: group 291 says the mask takes the
// drawing's background, group 292 that there is a mask. Only 292 puts a mask behind the text; with
// 291 too it is the background's colour, else the record's (red here).
TEST_F(MLeaderPictureTest, TheTextMaskFollowsItsFillFlagInTheRecordsColour) {
  struct Case {
    const char* name;
    const char* useBackground;  // 291
    const char* filled;  // 292
    bool red;
  } cases[] = {
      {"no mask", "0", "0", false},
      {"background flag alone", "1", "0", false},
      {"mask in its colour", "0", "1", true},
      {"mask in the background", "1", "1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dxf = drawing("1", "3", "1", "HELLO");
    const std::string flags = "91\n-1073741824\n141\n0\n92\n0\n291\n0\n292\n0\n";
    const std::size_t at = dxf.find(flags);
    ASSERT_NE(at, std::string::npos);
    dxf.replace(at, flags.size(),
                std::string("91\n-1023410175\n141\n1.5\n92\n0\n291\n") + c.useBackground + "\n292\n" + c.filled + "\n");
    m_leaders = 0;
    Picture picture = draw(dxf, std::string("mask_") + c.name);
    ASSERT_EQ(m_leaders, 1);
    int red = 0;
    for (long row = 0; row < picture.shown.height(); ++row)
      for (long x = 0; x < picture.shown.width(); ++x) {
        const OdUInt32 rgb = picture.shown.rgb(x, row);
        if ((rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) < 0x40 && (rgb & 0xFF) < 0x40) ++red;
      }
    EXPECT_EQ(red > 100, c.red) << red << " red pixels";
  }
}

// A style id that names nothing: the multileader is drawn with the values of a new style. One that
// names an object of another class cannot be drawn (the rest of the drawing is); the audit gives it
// the drawing's current style, and then it is drawn.
TEST_F(MLeaderPictureTest, AStyleThatIsNoStyleIsReportedAndMended) {
  for (const char* handle : {"FFFFF", "0"}) {
    SCOPED_TRACE(handle);
    std::string dxf = drawing("1", "3", "1", "HELLO");
    const std::string styleGroup = "340\n0\n90\n0\n170\n";
    const std::size_t at = dxf.find(styleGroup);
    ASSERT_NE(at, std::string::npos);
    dxf.replace(at, styleGroup.size(), std::string("340\n") + handle + "\n90\n0\n170\n");
    m_leaders = 0;
    Picture picture = draw(dxf, std::string("style_") + handle);
    ASSERT_EQ(m_leaders, 1);
    EXPECT_TRUE(picture.drawnAt(8, -10));
    EXPECT_TRUE(picture.drawnIn(21.5, -1.5, 29, 1.5));
  }
  for (bool audited : {false, true}) {
    SCOPED_TRACE(audited ? "audited" : "as loaded");
    m_leaders = 0;
    bool mended = false;
    Picture picture = draw(drawing("1", "3", "1", "HELLO"), audited ? "style_layers_audited" : "style_layers",
                           [&](OdDbDatabase* db, OdDbMLeaderImpl* self) {
                             self->m_styleId = db->idOfLayerTable();
                             if (!audited) return;
                             OdDbAuditInfo audit(true);
                             m_changing->auditObject(&audit);
                             mended = self->m_styleId != db->idOfLayerTable();
                           });
    ASSERT_EQ(m_leaders, 1);
    EXPECT_EQ(mended, audited);
    EXPECT_EQ(picture.drawnAt(8, -10), audited);
    EXPECT_EQ(picture.drawnIn(21.5, -1.5, 29, 1.5), audited);
  }
}

// Text left of its leader: on closing, the root moves to the text's right side and points back at
// it; the leader, the landing and the text are drawn there.
TEST_F(MLeaderPictureTest, ALeaderFromTheRightAttachesToTheRightSide) {
  Picture picture = draw(drawing("1", "3", "1", "HI"), "right side", [this](OdDbDatabase*, OdDbMLeaderImpl* self) {
    self->m_context.textContent()->m_location = OdGePoint3d(-25, 0, 0);
    ASSERT_EQ(m_changing->assignVertex(0, 0, OdGePoint3d(10, -20, 0)), eOk);
  });
  const OdDbMLeaderImpl* self = nullptr;
  for (const OdDbObjectPtr& entity : m_entities)
    if (OdDbMLeaderPtr leader = OdDbMLeader::tryCast(entity.get()); !leader.isNull())
      self = OdDbMLeaderImpl::getImpl(leader.get());
  ASSERT_NE(self, nullptr);
  ASSERT_EQ(self->m_context.m_roots.length(), 1u);
  const MLeaderRoot& root = self->m_context.m_roots[0];
  EXPECT_LT(root.direction.x, -0.99);
  EXPECT_GT(root.connectionPoint.x, -25.0);
  // The landing runs from the connection point towards the text; the leader comes from (10,-20).
  const OdGePoint3d landingEnd = root.connectionPoint + root.direction * root.landingDistance;
  const OdGePoint3d landingMiddle = root.connectionPoint + root.direction * (root.landingDistance / 2);
  EXPECT_TRUE(picture.drawnAt(landingMiddle.x, landingMiddle.y));
  const OdGePoint3d leaderMiddle(5 + root.connectionPoint.x / 2, -10 + root.connectionPoint.y / 2, 0);
  EXPECT_TRUE(picture.drawnAt(leaderMiddle.x, leaderMiddle.y));
  EXPECT_TRUE(picture.drawnIn(-24, -1.5, landingEnd.x - 1, 1.5));
  EXPECT_FALSE(picture.drawnIn(landingEnd.x + 1, 5, 29, 15));
}

TEST_F(MLeaderPictureTest, ArrowheadNeedsAFirstSegmentOfTwiceItsSize) {
  // The first segment is 20 long: an arrow of 6 is drawn as a filled triangle about the line, one
  // of 12 is not drawn at all.
  {
    Picture small = draw(drawing("1", "6", "1", "X", "10\n0\n20\n-20\n30\n0\n10\n0\n20\n0\n30\n0\n"), "arrow6");
    // Three quarters of a unit off the line, 5 behind the tip, where the arrow is 5/6 wide.
    EXPECT_TRUE(small.drawnAt(0.75, -15));
    EXPECT_TRUE(small.drawnAt(-0.75, -15));
  }
  Picture large = draw(drawing("1", "12", "1", "X", "10\n0\n20\n-20\n30\n0\n10\n0\n20\n0\n30\n0\n"), "arrow12");
  EXPECT_FALSE(large.drawnAt(0.75, -15));
  EXPECT_TRUE(large.drawnAt(0, -19));
  // An arrow size of 0: the line alone, up to its tip.
  Picture none = draw(drawing("1", "0", "1", "X", "10\n0\n20\n-20\n30\n0\n10\n0\n20\n0\n30\n0\n"), "arrow0");
  EXPECT_FALSE(none.drawnAt(0.75, -15));
  EXPECT_FALSE(none.drawnAt(-0.75, -15));
  EXPECT_TRUE(none.drawnAt(0, -19));
}

// A block "BAL" holding only an attribute definition at its origin, 3 high: the block alone
// draws nothing, so whatever shows is the attribute value the multileader gives it.
OdDbObjectId balloonBlock(OdDbDatabase* db, OdDbObjectId& definitionId) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString("BAL"));
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(db->idOfBlockTable().fetchObject(OdDb::kForWrite).get());
  const OdDbObjectId blockId = table->addRecord(block.get());
  table = nullptr;
  OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinition::createObject();
  definition->applyDatabaseDefaults(db);
  definition->setTag(OdString("N"));
  definition->setCharHeight(3.0);
  definition->setPlainString(OdString("?"));
  definitionId = block->addEntity(definition.get());
  return blockId;
}

void useBlockContent(OdDbDatabase* db, OdDbMLeaderImpl* self, const char* value) {
  OdDbObjectId definitionId;
  const OdDbObjectId blockId = balloonBlock(db, definitionId);
  auto* content = static_cast<MLContent_Block*>(self->m_context.setContentKind(kMLeaderBlockContent));
  content->m_blockId = blockId;
  content->m_location = OdGePoint3d(20, 0, 0);
  content->m_scale = OdGeScale3d(1, 1, 1);
  self->m_contentType = 1;
  self->m_overrideFlags |= kOverrideBlockColor | kOverrideBlockRotation;
  content->m_color.setColorIndexValue(7);
  self->m_blockAttributes.clear();
  if (!value) return;
  MLeaderBlockAttribute attribute;
  attribute.attributeDefinitionId = definitionId;
  attribute.text = OdString(value);
  attribute.uiIndex = 1;
  self->m_blockAttributes.append(attribute);
}

TEST_F(MLeaderPictureTest, BlockContentShowsItsAttributeValues) {
  struct Case {
    const char* name;
    const char* value;
    bool shown;
  } cases[] = {
      {"block with value", "XYZ", true},
      {"block without values", nullptr, false},
      {"block with empty value", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture = draw(drawing("1", "3", "1", "HELLO"), c.name,
                           [&](OdDbDatabase* db, OdDbMLeaderImpl* self) { useBlockContent(db, self, c.value); });
    // The value sits on the block's origin at (20,0), 3 high; the leader still reaches the root.
    EXPECT_EQ(picture.drawnIn(20.5, 0.5, 26, 2.5), c.shown);
    EXPECT_TRUE(picture.drawnAt(8, -10));
  }
  // A value naming an object that is not an attribute definition is refused, not drawn as text.
  try {
    Picture picture =
        draw(drawing("1", "3", "1", "HELLO"), "block value of a layer", [](OdDbDatabase* db, OdDbMLeaderImpl* self) {
          useBlockContent(db, self, "XYZ");
          self->m_blockAttributes[0].attributeDefinitionId = db->idOfLayerTable();
        });
    EXPECT_FALSE(picture.drawnIn(20.5, 0.5, 26, 2.5));
  } catch (const OdError&) {
  }
}

// Block content naming a block that does not open, or the space that holds the multileader
// itself: the leader is still drawn and the drawing ends.
TEST_F(MLeaderPictureTest, BlockContentThatIsMissingOrHoldsTheMultileaderEnds) {
  struct Case {
    const char* name;
    std::function<OdDbObjectId(OdDbDatabase*)> block;
  } cases[] = {
      {"block that is missing", [](OdDbDatabase*) { return OdDbObjectId(); }},
      {"block holding the multileader", [](OdDbDatabase* db) { return db->idOfModelSpace(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture = draw(drawing("1", "3", "1", "HELLO"), c.name, [&](OdDbDatabase* db, OdDbMLeaderImpl* self) {
      useBlockContent(db, self, nullptr);
      self->m_context.blockContent()->m_blockId = c.block(db);
    });
    EXPECT_TRUE(picture.drawnAt(8, -10));
    OdGeExtents3d extents;
    for (const OdDbObjectPtr& entity : m_entities) {
      if (OdDbMLeaderPtr leader = OdDbMLeader::tryCast(entity.get()); !leader.isNull()) {
        EXPECT_EQ(leader->geometricExtents(extents), eOk);
      }
    }
  }
}

// An annotative multileader with records for 1:1 and 1:2, whose 1:2 leader comes from above:
// the drawing's current scale chooses the leader drawn. At a scale it has no record for it shows
// (with its default 1:1 record) only when the drawing shows every scale's annotation.
TEST_F(MLeaderPictureTest, AnnotativeMultileaderDrawsTheRecordOfTheCurrentScale) {
  struct Case {
    const char* name;
    const char16_t* current;
    bool below, above;
    bool allVisible = true;
  } cases[] = {
      {"current scale 1:1", u"1:1", true, false},
      {"current scale 1:2", u"1:2", false, true},
      {"current scale 1:2, only that scale shown", u"1:2", false, true, false},
      {"current scale 1:5, every scale shown", u"1:5", true, false, true},
      {"current scale 1:5, only that scale shown", u"1:5", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture = draw(drawing("1", "3", "1", "HELLO"), c.name, [&](OdDbDatabase* db, OdDbMLeaderImpl* self) {
      auto scaleNamed = [db](const char16_t* name, double drawingUnits) {
        const OdDbObjectId existing = odDbScaleListEntryNamed(db, OdString(name));
        if (!existing.isNull()) return odDbAnnotationScaleOf(existing);
        OdDbDictionaryPtr list =
            OdDbDictionaryPtr::cast(db->idOfScaleListDictionary(true).fetchObject(OdDb::kForWrite).get());
        OdDbScalePtr object = OdDbScale::newInstance();
        object->setScaleName(OdString(name));
        object->setPaperUnits(1.0);
        object->setDrawingUnits(drawingUnits);
        return odDbAnnotationScaleOf(list->putEntry(OdString(name), object.get()));
      };
      const OdDbAnnotationScalePtr one = scaleNamed(u"1:1", 1.0), half = scaleNamed(u"1:2", 2.0);
      db->setCANNOSCALE(OdRxObjectPtr(one.get()));
      m_changing->applyAnnotativeFlag(true);
      OdDbObjectContexts::addContext(m_changing, half.get());
      const OdDbObjectContextDataPtr data = OdDbObjectContexts::contextDataFor(m_changing, half.get());
      auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
      ASSERT_NE(record, nullptr);
      record->context().m_roots[0].lines[0].vertices[0] = OdGePoint3d(0, 20, 0);
      const OdDbAnnotationScalePtr fifth = scaleNamed(u"1:5", 5.0);
      const std::u16string current(c.current);
      db->setCANNOSCALE(OdRxObjectPtr((current == u"1:1" ? one : current == u"1:2" ? half : fifth).get()));
      db->setANNOALLVISIBLE(c.allVisible);
      (void)self;
    });
    EXPECT_EQ(picture.drawnAt(8, -10), c.below);
    EXPECT_EQ(picture.drawnAt(8, 10), c.above);
  }
}

TEST_F(MLeaderPictureTest, UnderlinesAndFrameEdgesFollowTheAttachment) {
  struct Case {
    const char* name;
    Change change;
    double x, y;
    bool drawn;
  } cases[] = {
      // The root moved below the text: an underline attachment draws from the landing's end
      // along the text; another attachment draws nothing there.
      {"underline",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         self->m_context.m_roots[0].connectionPoint = OdGePoint3d(16, -5, 0);
         self->m_context.m_textLeftAttachment = 8;
       },
       24, -5, true},
      {"underline of the middle line",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         self->m_context.m_roots[0].connectionPoint = OdGePoint3d(16, -5, 0);
         self->m_context.m_textLeftAttachment = 5;
       },
       24, -5, true},
      {"no underline",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         self->m_context.m_roots[0].connectionPoint = OdGePoint3d(16, -5, 0);
         self->m_context.m_textLeftAttachment = 1;
       },
       24, -5, false},
      // With the frame on, the whole frame is drawn in place of the underline.
      {"frame over underline",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         self->m_context.m_roots[0].connectionPoint = OdGePoint3d(16, -5, 0);
         self->m_context.m_textLeftAttachment = 8;
         self->m_enableFrameText = true;
       },
       24, -5, false},
      // A vertical root at the top with top attachment 10 draws the frame's top edge, out by
      // the landing gap; its bottom edge stays away.
      {"top edge",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         MLeaderRoot& root = self->m_context.m_roots[0];
         root.attachmentDirection = 1;
         root.connectionPoint = OdGePoint3d(24, 3, 0);
         self->m_context.m_topAttachment = 10;
         self->m_context.m_landingGap = 2.0;
       },
       23, 4, true},
      {"no top edge",
       [](OdDbDatabase*, OdDbMLeaderImpl* self) {
         MLeaderRoot& root = self->m_context.m_roots[0];
         root.attachmentDirection = 1;
         root.connectionPoint = OdGePoint3d(24, 3, 0);
         self->m_context.m_topAttachment = 9;
         self->m_context.m_landingGap = 2.0;
       },
       23, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Picture picture = draw(drawing("1", "3", "1", "HELLO"), c.name, c.change);
    EXPECT_EQ(picture.drawnAt(c.x, c.y), c.drawn);
  }
}

}  // namespace

}  // namespace entities_mleader_picture_test
