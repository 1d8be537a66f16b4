// Wipeouts, meshes, helices, OLE frames, shapes and arc-aligned text drawn as the converter draws
// them into small pictures, checked on pixels: what a wipeout hides in draw order and its frame
// by WIPEOUTFRAME, a mesh's grid and a polyface's hidden edges, a helix seen along its axis, an OLE
// frame without a presentation, an image clipped inside or outside its boundary, the characters
// of shapes and arc-aligned text, and dashes inside scaled block references.
// With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/frames/OdDbOle2Frame.h"
#include "entities/helix/OdDbHelix.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "devices/gdi/OdGiSnapshotImageImpl.h"
#include "entities/shape/OdDbShape.h"
#include "entities/wipeout/OdDbWipeout.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/context/GraphicsModules.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/support/ConverterPicture.h"
#include "text/arctext/OdDbArcAlignedText.h"

namespace entities_picture_test {

namespace {

constexpr int kSize = 200;
constexpr double kPi = 3.14159265358979323846;

using testpicture::Picture;

std::string sharedFont(const char* name) {
  const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/fonts/" + name;
  return std::ifstream(path).good() ? path : std::string();
}

class EntityPictures : public BlockFixture {
 protected:
  void SetUp() override {
    BlockFixture::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
    ASSERT_FALSE(m_gi.isNull());
  }
  void TearDown() override {
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    BlockFixture::TearDown();
  }

  // The drawing as the converter renders it.
  Picture draw(const std::string& name) { return testpicture::drawActiveLayout(*m_db, "entity_" + name, kSize, kSize); }

  OdDbObjectId addSolid(double x0, double y0, double x1, double y1) {
    OdDbSolidPtr solid = OdDbSolid::createObject();
    solid->assignPointAt(0, OdGePoint3d(x0, y0, 0));
    solid->assignPointAt(1, OdGePoint3d(x1, y0, 0));
    solid->assignPointAt(2, OdGePoint3d(x0, y1, 0));
    solid->assignPointAt(3, OdGePoint3d(x1, y1, 0));
    return append(modelSpaceId(), solid.get());
  }

  OdDbObjectId addWipeout(double x0, double y0, double x1, double y1) {
    OdDbWipeoutPtr w = OdDbWipeout::createObject();
    EXPECT_TRUE(w->assignOrientation(OdGePoint3d(x0, y0, 0), OdGeVector3d(x1 - x0, 0, 0), OdGeVector3d(0, y1 - y0, 0)));
    OdArray<OdGeFlatPoint> clip;
    for (const OdGeFlatPoint& p :
         {OdGeFlatPoint{0, 0}, OdGeFlatPoint{1, 0}, OdGeFlatPoint{1, 1}, OdGeFlatPoint{0, 1}, OdGeFlatPoint{0, 0}})
      clip.push_back(p);
    w->assignClipBoundary(clip);
    return append(modelSpaceId(), w.get());
  }

  OdDbObjectId addStyle(const char* name, const std::string& file, bool shapeFile) {
    OdDbTextStyleTablePtr table =
        OdDbTextStyleTablePtr::cast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    record->setRecordName(OdString(name));
    record->setFontFileName(OdString(file.c_str()));
    record->setIsShapeFile(shapeFile);
    return table->addRecord(record);
  }

  OdRxModulePtr m_gi;
};

}  // namespace

TEST_F(EntityPictures, WipeoutHidesWhatComesBeforeItAndShowsItsFrameBySetting) {
  // A solid 0..100 x 0..100; a wipeout 50..150 x 25..75 half over it, half beside it. A line above
  // them keeps the picture's extents the same with and without the frame.
  struct Case {
    const char* name;
    bool wipeoutFirst;
    OdInt16 frameSetting;
    bool coveredShown;  // the solid under the wipeout
    bool frameShown;  // the wipeout's outline beside the solid
  };
  const Case cases[] = {
      {"over, no frame", false, 0, false, false},
      {"over, frame", false, 1, false, true},
      {"over, frame on screen only", false, 2, false, true},
      {"under", true, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_db->setWIPEOUTFRAME(c.frameSetting);
    std::vector<OdDbObjectId> made;
    if (c.wipeoutFirst) made.push_back(addWipeout(50, 25, 150, 75));
    made.push_back(addSolid(0, 0, 100, 100));
    if (!c.wipeoutFirst) made.push_back(addWipeout(50, 25, 150, 75));
    made.push_back(addLine(modelSpaceId(), OdGePoint3d(-20, 120, 0), OdGePoint3d(170, 120, 0)));
    const Picture p = draw(std::string("wipeout_") + std::to_string(&c - cases));
    EXPECT_TRUE(p.drawnAt(20, 50)) << "the solid beside the wipeout";
    EXPECT_EQ(p.drawnAt(75, 50), c.coveredShown);
    EXPECT_FALSE(p.drawnAt(125, 60)) << "inside the wipeout, beside the solid";
    EXPECT_EQ(p.drawnNear(150, 60), c.frameShown);
    EXPECT_EQ(p.drawnNear(125, 75), c.frameShown);
    for (const OdDbObjectId& id : made) open<OdDbEntity>(id)->setErasedState(true);
  }
}

TEST_F(EntityPictures, MeshesDrawTheirGridAndKeepHiddenEdgesOut) {
  // A 3 x 3 polygon mesh over 0..100: its grid lines, not the middle of its cells.
  OdDbPolygonMeshPtr mesh = OdDbPolygonMesh::createObject();
  mesh->assignMVertexCount(3);
  mesh->assignNVertexCount(3);
  append(modelSpaceId(), mesh.get());
  for (int k = 0; k < 9; ++k) {
    OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
    vertex->assignPosition(OdGePoint3d(50.0 * (k % 3), 50.0 * (k / 3), 0));
    mesh->appendMeshVertex(vertex.get());
  }
  // A polyface beside it: two triangles over 150..250 whose shared diagonal is hidden (negative
  // index) in both face records.
  OdDbPolyFaceMeshPtr face = OdDbPolyFaceMesh::createObject();
  append(modelSpaceId(), face.get());
  for (const OdGePoint3d& corner :
       {OdGePoint3d(150, 0, 0), OdGePoint3d(250, 0, 0), OdGePoint3d(250, 100, 0), OdGePoint3d(150, 100, 0)}) {
    OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
    vertex->assignPosition(corner);
    face->appendPolyFaceVertex(vertex.get());
  }
  for (const std::vector<OdInt16>& indices : {std::vector<OdInt16>{1, 2, -3}, std::vector<OdInt16>{3, 4, -1}}) {
    OdDbFaceRecordPtr record = OdDbFaceRecord::createObject();
    for (OdUInt16 i = 0; i < indices.size(); ++i) record->assignVertexIndexAt(i, indices[i]);
    face->appendFaceRecord(record.get());
  }
  mesh = nullptr;
  face = nullptr;
  const Picture p = draw("meshes");
  for (double at : {0.0, 50.0, 100.0}) {
    SCOPED_TRACE(at);
    EXPECT_TRUE(p.drawnNear(at, 25)) << "a column line";
    EXPECT_TRUE(p.drawnNear(25, at)) << "a row line";
  }
  EXPECT_FALSE(p.drawnAt(25, 25));
  EXPECT_FALSE(p.drawnAt(75, 75));
  EXPECT_TRUE(p.drawnNear(200, 0)) << "the polyface's outer edge";
  EXPECT_TRUE(p.drawnNear(250, 50));
  EXPECT_FALSE(p.drawnNear(200, 50)) << "the hidden diagonal";
}

TEST_F(EntityPictures, HelixSeenAlongItsAxisIsItsCircle) {
  OdDbHelixPtr helix = OdDbHelix::createObject();
  helix->assignStartPoint(OdGePoint3d(50, 0, 0));
  helix->assignRadius(50);
  helix->assignTurns(3);
  helix->assignTurnHeight(10);
  helix->regenerateCurve();
  append(modelSpaceId(), helix.get());
  helix = nullptr;
  const Picture p = draw("helix");
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    const double a = k * kPi / 4;
    EXPECT_TRUE(p.drawnNear(50 * std::cos(a), 50 * std::sin(a)));
  }
  EXPECT_EQ(p.drawnIn(-30, -30, 30, 30), 0) << "nothing inside the turns";
}

TEST_F(EntityPictures, OleFrameWithoutAPresentationDrawsItsFrame) {
  OdDbOle2FramePtr frame = OdDbOle2Frame::createObject();
  frame->assignFrameCorners({{0, 60, 0}, {100, 60, 0}, {0, 0, 0}, {100, 0, 0}});
  append(modelSpaceId(), frame.get());
  frame = nullptr;
  const Picture p = draw("ole");
  EXPECT_TRUE(p.drawnNear(50, 0));
  EXPECT_TRUE(p.drawnNear(50, 60));
  EXPECT_TRUE(p.drawnNear(0, 30));
  EXPECT_TRUE(p.drawnNear(100, 30));
  EXPECT_EQ(p.drawnIn(10, 10, 90, 50), 0);
}

TEST_F(EntityPictures, ImageClipKeepsTheInsideOrWhenInvertedTheOutside) {
  // A white picture of 100 x 80 pixels, one unit a pixel, clipped by the pixel rectangle
  // (20, 30)-(60, 50), which lies at the same height counted from the top or the bottom.
  OdSmartPtr<OdGiSnapshotImageImpl> white = OdRxObjectImpl<OdGiSnapshotImageImpl>::createObject();
  white->imageWidth = 100;
  white->imageHeight = 80;
  white->imagePixelFormat.redShift = 16;
  white->imagePixelFormat.redBits = 8;
  white->imagePixelFormat.greenShift = 8;
  white->imagePixelFormat.greenBits = 8;
  white->imagePixelFormat.blueBits = 8;
  white->imagePixelFormat.bitsPerEntry = 24;
  white->pixelData.assign(std::size_t(white->rowByteSize()) * 80, 0xFF);
  OdDbRasterImageDefPtr definition = OdDbRasterImageDef::createObject();
  m_db->addObjectToDatabase(definition.get(), m_db->idOfNamedObjectsDictionary());
  definition->assignImage(white.get(), true);
  OdDbRasterImagePtr image = OdDbRasterImage::createObject();
  const OdDbObjectId id = append(modelSpaceId(), image.get());
  image->assignDefinitionId(definition->ownId());
  ASSERT_TRUE(image->assignOrientation(OdGePoint3d(0, 0, 0), OdGeVector3d(100, 0, 0), OdGeVector3d(0, 80, 0)));
  image->assignDisplayOption(OdDbRasterImage::kShow, true);
  image->assignDisplayOption(OdDbRasterImage::kClip, true);
  OdArray<OdGeFlatPoint> clip;
  clip.push_back({20, 30});
  clip.push_back({60, 50});
  image->assignClipBoundary(clip);
  image = nullptr;
  definition = nullptr;
  // Two dots beyond the corners fix the picture's extents whatever the clip.
  addLine(modelSpaceId(), OdGePoint3d(-5, -5, 0), OdGePoint3d(-4, -4, 0));
  addLine(modelSpaceId(), OdGePoint3d(104, 84, 0), OdGePoint3d(105, 85, 0));
  for (const bool inverted : {false, true}) {
    SCOPED_TRACE(inverted ? "inverted" : "plain");
    open<OdDbRasterImage>(id)->assignClipInverted(inverted);
    const Picture p = draw(inverted ? "image_inverted" : "image_plain");
    EXPECT_EQ(p.drawnAt(40, 40), !inverted) << "inside the boundary";
    EXPECT_EQ(p.drawnAt(10, 40), inverted) << "left of it";
    EXPECT_EQ(p.drawnAt(80, 70), inverted) << "above and right of it";
    EXPECT_EQ(p.drawnAt(40, 10), inverted) << "below it";
  }
}

TEST_F(EntityPictures, ShapesAndArcAlignedTextDrawTheirCharacters) {
  const std::string font = sharedFont("iso3098.shx");
  if (font.empty()) GTEST_SKIP() << "the shared fonts are absent";
  // The shape of the letter's code in the font, 40 high at (0, 0), drawn beside nothing else.
  const OdDbObjectId shapes = addStyle("SHAPES", font, true);
  OdDbShapePtr shape = OdDbShape::createObject();
  shape->assignStyleId(shapes);
  shape->assignShapeNumber('H');
  shape->assignSize(40);
  append(modelSpaceId(), shape.get());
  shape = nullptr;
  // Text along the upper half of a circle of radius 100 about (200, 0), characters 20 high.
  const OdDbObjectId letters = addStyle("LETTERS", font, false);
  OdDbArcAlignedTextPtr text = OdDbArcAlignedText::createObject();
  text->assignTextStyleId(letters);
  text->assignTextString(OdString(OD_T("HHHHHHH")));
  text->assignCenter(OdGePoint3d(200, 0, 0));
  text->assignRadius(100);
  text->assignStartAngle(0);
  text->assignEndAngle(kPi);
  text->assignTextHeight(20);
  append(modelSpaceId(), text.get());
  text = nullptr;
  const Picture p = draw("shape_arctext");
  EXPECT_GT(p.drawnIn(0, 0, 40, 40), 0) << "the shape";
  // Drawn pixels on the convex side of the arc, in each of seven sectors; none well inside it.
  const auto sectorDrawn = [&](double from, double to, double r0, double r1) {
    for (double a = from; a <= to; a += kPi / 360)
      for (double r = r0; r <= r1; r += 1.0)
        if (p.drawnAt(200 + r * std::cos(a), r * std::sin(a))) return true;
    return false;
  };
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(sectorDrawn(k * kPi / 7, (k + 1) * kPi / 7, 100, 122)) << "a character in the sector";
  }
  EXPECT_FALSE(sectorDrawn(0, kPi, 5, 95)) << "inside the arc";
  EXPECT_FALSE(sectorDrawn(0, kPi, 128, 135)) << "beyond the characters' height";
}

TEST_F(EntityPictures, AReferenceOnAnOffLayerHidesOnlyWhatTakesItsLayer) {
  // A block of a line on layer "0" (it takes the reference's layer) at y 0 and one on a layer of
  // its own, always on, at y 100. The reference's layer off hides the first only; frozen, both.
  struct Case {
    const char* name;
    bool off;
    bool frozen;
    bool onZeroShown;
    bool onOwnLayerShown;
  };
  const Case cases[] = {
      {"on", false, false, true, true},
      {"off", true, false, false, true},
      {"frozen", false, true, false, false},
  };
  OdSmartPtr<OdDbSymbolTable> layers = open<OdDbSymbolTable>(m_db->idOfLayerTable());
  OdDbLayerTableRecordPtr own = OdDbLayerTableRecord::newInstance();
  own->setRecordName(OdString(OD_T("CONTENT")));
  const OdDbObjectId ownLayer = layers->addRecord(own.get());
  OdDbLayerTableRecordPtr placed = OdDbLayerTableRecord::newInstance();
  placed->setRecordName(OdString(OD_T("PLACED")));
  const OdDbObjectId placedLayer = layers->addRecord(placed.get());
  own = nullptr;
  placed = nullptr;
  layers = nullptr;
  const OdDbObjectId block = makeBlock(OdString(OD_T("TWO")));
  addLine(block, OdGePoint3d(0, 0, 0), OdGePoint3d(200, 0, 0));
  const OdDbObjectId onOwn = addLine(block, OdGePoint3d(0, 100, 0), OdGePoint3d(200, 100, 0));
  open<OdDbEntity>(onOwn)->setLayerById(ownLayer);
  const OdDbObjectId reference = addReference(modelSpaceId(), block);
  open<OdDbEntity>(reference)->setLayerById(placedLayer);
  // Keeps the picture's extents whatever the reference shows.
  addLine(modelSpaceId(), OdGePoint3d(-10, -10, 0), OdGePoint3d(-10, 110, 0));
  for (const Case& c : cases) {
    {
      OdDbLayerTableRecordPtr layer = open<OdDbLayerTableRecord>(placedLayer);
      layer->setIsOff(c.off);
      layer->setIsFrozen(c.frozen);
    }
    // Straight to the device, through a graphics model's node cache, and as the converter renders
    // the drawing.
    for (const char* road : {"direct", "cached", "converter"}) {
      SCOPED_TRACE(std::string(c.name) + ", " + road);
      const std::string name = std::string("entity_off_layer_reference_") + c.name + "_" + road;
      testpicture::Frame frame;
      frame.width = frame.height = kSize;
      frame.cached = std::string(road) == "cached";
      const Picture p = std::string(road) == "converter" ? testpicture::drawActiveLayout(*m_db, name, kSize, kSize)
                                                         : testpicture::drawModelSpace(*m_db, name, frame);
      EXPECT_TRUE(p.drawnNear(-10, 50)) << "the line beside the reference";
      EXPECT_EQ(p.drawnNear(100, 0), c.onZeroShown);
      EXPECT_EQ(p.drawnNear(100, 100), c.onOwnLayerShown);
    }
  }
}

// The converter's road lends the batch's scratch metafile to the device, which keeps its GDI state
// there while the views draw: one copy of its back buffer into it per conversion.
TEST_F(EntityPictures, TheConverterLendsItsScratchContext) {
  addLine(modelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(100, 100, 0));
  const Picture p = draw("scratch_context");
  EXPECT_EQ(p.scratchCopies, 1);
  EXPECT_TRUE(p.drawnNear(50, 50));
}

TEST_F(EntityPictures, DashesInsideAScaledReferenceFollowItsScale) {
  // A dashed line of 10 dashes, drawn as a block reference that scales it to the same world
  // length as the control drawn in model space: both show the same dashes, each about 10 pixels
  // long. Whether a pattern is too fine to lay is decided on the screen, not in the block's units.
  struct Case {
    const char* name;
    double scale;
  };
  const Case cases[] = {{"in_model_space", 0.0}, {"scaled_40", 40.0}, {"scaled_4", 4.0}};
  OdSmartPtr<OdDbSymbolTable> linetypes = open<OdDbSymbolTable>(m_db->idOfLinetypeTable());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pattern and line in the units they are drawn in: a 2000-unit line in the world.
    const double unit = c.scale > 0.0 ? 1.0 / c.scale : 1.0;
    OdDbLinetypeTableRecordPtr dashed = OdDbLinetypeTableRecord::newInstance();
    dashed->setRecordName(OdString((std::string("HALVES_") + c.name).c_str()));
    dashed->setNumDashes(2);
    dashed->setDashLengthAt(0, 100.0 * unit);
    dashed->setDashLengthAt(1, -100.0 * unit);
    dashed->setPatternLength(200.0 * unit);
    const OdDbObjectId linetype = linetypes->addRecord(dashed.get());
    dashed = nullptr;

    OdDbObjectId line;
    OdDbObjectId reference;
    if (c.scale > 0.0) {
      const OdDbObjectId block = makeBlock(OdString((std::string("DASHED_") + c.name).c_str()));
      line = addLine(block, OdGePoint3d(0, 0, 0), OdGePoint3d(2000.0 * unit, 0, 0));
      reference = addReference(modelSpaceId(), block, OdGePoint3d(), OdGeScale3d(c.scale, c.scale, c.scale));
    } else {
      line = addLine(modelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(2000, 0, 0));
    }
    open<OdDbEntity>(line)->setLinetypeById(linetype);
    // Keeps the frame square around the line.
    const OdDbObjectId frameLine = addLine(modelSpaceId(), OdGePoint3d(0, -1000, 0), OdGePoint3d(0, 1000, 0));

    // Straight to the device, and through a graphics model's node cache.
    for (const bool cached : {false, true}) {
      SCOPED_TRACE(cached ? "cached" : "direct");
      testpicture::Frame frame;
      frame.width = frame.height = kSize;
      frame.cached = cached;
      const Picture p = testpicture::drawModelSpace(
          *m_db, std::string("entity_dashes_in_reference_") + c.name + (cached ? "_cached" : ""), frame);
      int drawn = 0, gaps = 0;
      bool inGap = false;
      for (double x = 50.0; x < 1950.0; x += 5.0) {
        const bool ink = p.drawnNear(x, 0, 0);
        drawn += ink ? 1 : 0;
        if (!ink && !inGap) ++gaps;
        inGap = !ink;
      }
      EXPECT_GE(gaps, 8) << "the gaps between the dashes";
      EXPECT_GT(drawn, 120) << "the dashes";
      EXPECT_LT(drawn, 260) << "half of the line is gap";
    }

    open<OdDbEntity>(line)->setErasedState(true);
    open<OdDbEntity>(frameLine)->setErasedState(true);
    if (!reference.isNull()) open<OdDbEntity>(reference)->setErasedState(true);
  }
}

}  // namespace entities_picture_test
