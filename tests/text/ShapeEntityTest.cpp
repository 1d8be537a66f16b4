// The shape entity over a small shape font written for the test: its name and number found in the
// fonts of the text style records, the shape code and style it hands to the drawing context, its
// transformation, its DXF groups and its audit.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "TextTestSupport.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/shape/OdDbShape.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace text_shape_entity_test {

namespace {

// The tests build a shape entity in a new database, give it a style whose font is a file written
// here, and watch what leaves it. Drawing goes through ShapeDraw, whose geometry keeps a matrix
// stack and updates the matrix held by the context, so each recorded shape call carries the
// transformation in force at that moment. DXF output is checked as the text dump of a recording
// filer, and audits through collected findings. Before those two steps the entity is mostly closed
// and reopened by its id, which requires it to be in the database.
constexpr double kPi = 3.14159265358979323846;

// A shape font of two named shapes, written once to the temporary folder.
std::string shapeFontPath() {
  // The initializer runs on the first call only; later calls in the same process return the stored
  // path without writing again.
  static const std::string path = [] {
    const std::vector<OdUInt8> bytes =
        texttest::shapeFontFile({{130, "BOX", {1, 0x10, 0x14, 0x18, 0x1C}}, {131, "DIODE", {1, 0x20}}});
    const std::string file = ::testing::TempDir() + "shape_entity_test.shx";
    // The temporary stream closes at the end of this statement, so the font is complete before any
    // style can load it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }();
  return path;
}

// What the shape hands to the context.
struct ShapeCall {
  int code;
  OdGiTextStyle style;
  // A copy taken at the call, because the context's matrix is put back once the shape takes its
  // own off the stack.
  OdGeMatrix3d matrix;
};

class ShapeContext : public DummyContext {
 public:
  OdRxObject* drawingDatabase() const override { return database; }
  // The method is const in the interface, hence the mutable list of calls. The style is copied, so
  // the record does not depend on the caller's object lasting; a null style is recorded as a
  // default one.
  void drawShapeCode(OdGiCommonDraw*, OdGePoint3d&, int code, const OdGiTextStyle* style) const override {
    calls.push_back({code, style ? *style : OdGiTextStyle(), matrix});
  }
  // Not owned. It must be set before drawing, as drawn() does, or the context reports no database.
  OdRxObject* database = nullptr;
  mutable std::vector<ShapeCall> calls;
  OdGeMatrix3d matrix;
  int depth = 0;
};

class MatrixGeometry : public OdGiWorldGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
  // The new matrix is multiplied on the right, so a point goes through m first and then through
  // the matrices stacked before it. The previous matrix is saved whole, and taking one off needs
  // no inverse.
  void stackMatrix(const OdGeMatrix3d& m) override {
    kept.push_back(context->matrix);
    context->matrix = context->matrix * m;
  }
  // Needs a matching stackMatrix before it, since the last saved matrix is read without a check
  // for an empty stack.
  void unstackMatrix() override {
    context->matrix = kept.back();
    kept.pop_back();
  }
  // Points into the ShapeDraw that holds both objects, so it is valid only as long as that draw.
  ShapeContext* context = nullptr;
  std::vector<OdGeMatrix3d> kept;
};

class ShapeDraw : public OdGiWorldDraw {
 public:
  // Joins the geometry to the context of the same draw; without this the first stacked matrix
  // would go through a null pointer.
  ShapeDraw() { geometry.context = &context; }
  void addReference() override {}
  void releaseReference() override {}
  OdGiWorldGeometry* worldGeometry() const override { return &geometry; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
  OdGiContext* drawContext() const override { return &context; }
  // Mutable because the const accessors hand out plain pointers to these members.
  mutable ShapeContext context;
  mutable MatrixGeometry geometry;
  mutable texttest::RecordingTraits traits;
};

class ShapeEntity : public NewDatabaseFixture {
 protected:
  // A text style record of the file; a shape file unless told otherwise.
  OdDbObjectId addStyle(const char* name, const std::string& file, bool shapeFile = true) {
    // Opened for writing because a record is added to it.
    OdDbTextStyleTablePtr table =
        OdDbTextStyleTablePtr::cast(m_db->idOfTextStyleTable().fetchObject(OdDb::kForWrite).get());
    OdDbTextStyleTableRecordPtr record = OdDbTextStyleTableRecord::newInstance();
    record->setRecordName(texttest::wide(name));
    record->setFontFileName(texttest::wide(file));
    record->setIsShapeFile(shapeFile);
    return table->addRecord(record);
  }
  // Adding the shape to the database gives it the id by which reopened() finds it again. Model
  // space is named as its owner.
  OdDbShapePtr resident() {
    OdDbShapePtr shape = OdDbShape::createObject();
    m_db->addObjectToDatabase(shape.get(), m_db->idOfModelSpace());
    return shape;
  }
  // The shape closed and opened again, as files are written and audits run.
  OdDbShapePtr reopened(OdDbShapePtr& shape, OdDb::OpenMode mode) {
    const OdDbObjectId id = shape->ownId();
    // The parameter is a reference so that the caller's own pointer is let go here; a copy would
    // leave the object held while it is opened again.
    shape = nullptr;
    return OdDbShapePtr(id.fetchObjectOrThrow(mode));
  }
  // Success is expected even from a shape with nothing to draw, so such cases show as an empty
  // list and not as a failed call. The matrix stack must be level again in every case.
  std::vector<ShapeCall> drawn(const OdDbShape* shape) {
    ShapeDraw draw;
    draw.context.database = m_db.get();
    EXPECT_TRUE(shape->produceWorldGeometry(&draw));
    EXPECT_TRUE(draw.geometry.kept.empty()) << "the matrix was not taken off again";
    return draw.context.calls;
  }
};

}  // namespace

TEST_F(ShapeEntity, NameAndNumberAreFoundInTheFontsOfTheStyleTable) {
  // The first style's file is missing: the table walk goes on to the second.
  addStyle("Missing", ::testing::TempDir() + "no_such_font.shx");
  const OdDbObjectId shapes = addStyle("Shapes", shapeFontPath());
  OdDbShapePtr shape = resident();
  // The name is found ignoring case, and finding it sets both the style and the number.
  EXPECT_EQ(shape->assignShapeName(OD_T("diode")), eOk);
  EXPECT_EQ(shape->styleId(), shapes);
  EXPECT_EQ(shape->shapeNumber(), 131);
  EXPECT_EQ(shape->shapeName(), OdString(OD_T("DIODE"))) << "the name as the font stores it";

  // A new number empties the cached name, which the font then gives again.
  shape->assignShapeNumber(130);
  EXPECT_EQ(shape->shapeName(), OdString(OD_T("BOX")));
  // The font has only 130 and 131, so 99 yields an empty name, not the earlier "BOX".
  shape->assignShapeNumber(99);
  EXPECT_TRUE(shape->shapeName().isEmpty());

  // A name no font knows leaves the number 0.
  OdDbShapePtr unknown = resident();
  // A failed search leaves the style null as well, so no style of a searched font stays behind.
  EXPECT_EQ(unknown->assignShapeName(OD_T("RESISTOR")), eRecordNotInTable);
  EXPECT_EQ(unknown->shapeNumber(), 0);
  EXPECT_TRUE(unknown->styleId().isNull());
}

TEST_F(ShapeEntity, DrawingHandsTheCodeAndAStyleOfSizeWidthAndSlant) {
  const OdDbObjectId shapes = addStyle("Shapes", shapeFontPath());
  struct Case {
    const char* name;
    double width, oblique;
    double drawnWidth, drawnSlant;
    bool mirrored;
  };
  // A width factor of -0.5 reaches the style as 0.5 with the mirror carried by a flag, so the sign
  // must not be looked for in the style's width.
  const Case cases[] = {
      {"plain", 1.0, 0.0, 1.0, 0.0, false},
      {"mirrored in its own x", -0.5, 0.0, 0.5, 0.0, true},
      {"slanted", 1.0, 10 * kPi / 180, 1.0, 10 * kPi / 180, false},
      // Beyond 85 degrees a slant is dropped.
      {"slanted too far", 1.0, 86 * kPi / 180, 1.0, 0.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbShapePtr shape = resident();
    shape->assignStyleId(shapes);
    shape->assignShapeNumber(130);
    shape->assignSize(2.5);
    shape->assignWidthFactor(c.width);
    shape->assignOblique(c.oblique);
    shape->assignPosition(OdGePoint3d(3, 4, 0));
    // A quarter turn makes a swapped order of move and turn visible: turned after the move, the
    // origin would land at (-4, 3) and not at (3, 4).
    shape->assignRotation(kPi / 2);
    const std::vector<ShapeCall> calls = drawn(shape.get());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 130);
    EXPECT_DOUBLE_EQ(calls[0].style.textHeight(), 2.5);
    EXPECT_DOUBLE_EQ(calls[0].style.widthFactor(), c.drawnWidth);
    EXPECT_NEAR(calls[0].style.slantAngle(), c.drawnSlant, 1e-12);
    EXPECT_EQ((calls[0].style.flags() & 0x80) != 0, c.mirrored);
    // Position, then the turn about z: the shape's x axis runs along world y.
    const OdGePoint3d origin = OdGePoint3d(0, 0, 0).transformBy(calls[0].matrix);
    const OdGeVector3d x = OdGeVector3d(1, 0, 0).transformBy(calls[0].matrix);
    EXPECT_TRUE(origin.isEqualTo(OdGePoint3d(3, 4, 0)));
    EXPECT_TRUE(x.isEqualTo(OdGeVector3d(0, 1, 0)));
  }

  // Without its font file, without a shape file or without a style nothing is drawn.
  const OdDbObjectId missing = addStyle("Missing", ::testing::TempDir() + "no_such_font.shx");
  // The first style exists but its font file does not; the second id is null. Both shapes still
  // have a valid number, so only the style can stop the drawing.
  for (const OdDbObjectId& style : {missing, OdDbObjectId()}) {
    OdDbShapePtr shape = resident();
    shape->assignStyleId(style);
    shape->assignShapeNumber(130);
    EXPECT_TRUE(drawn(shape.get()).empty());
  }
}

TEST_F(ShapeEntity, TransformationKeepsTheShapesOwnDirectionAndMirror) {
  struct Case {
    const char* name;
    OdGeMatrix3d xform;
    double size, width, rotation;
  };
  // The size doubles from 2 to 4 under the scale and stays 2 under the turn, which adds to the
  // rotation: 30 + 90 = 120 degrees.
  const Case cases[] = {
      {"uniform scale", OdGeMatrix3d::makeUniformScaling(2.0), 4.0, -0.5, kPi / 6},
      {"quarter turn", OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 1)), 2.0, -0.5, kPi / 6 + kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No database is needed here, since only the shape's own geometry is read back.
    OdDbShapePtr shape = OdDbShape::createObject();
    shape->assignSize(2.0);
    shape->assignWidthFactor(-0.5);
    shape->assignRotation(kPi / 6);
    shape->assignPosition(OdGePoint3d(1, 0, 0));
    ASSERT_EQ(shape->applyTransform(c.xform), eOk);
    EXPECT_NEAR(shape->fetchSize(), c.size, 1e-9);
    EXPECT_NEAR(shape->fetchWidthFactor(), c.width, 1e-9) << "the width factor keeps its sign";
    EXPECT_NEAR(shape->fetchRotation(), c.rotation, 1e-9);
    // Neither a uniform scale nor a turn skews anything, so a slant here would mean that the
    // negative width had been recast as one.
    EXPECT_NEAR(shape->fetchOblique(), 0.0, 1e-9);
  }
}

TEST_F(ShapeEntity, DxfGroupsNameTheShapeOrLeaveItOut) {
  const OdDbObjectId shapes = addStyle("Shapes", shapeFontPath());
  // Named: group 2 and no 70; nameless, a file gets no record while a bag keeps the number.
  struct Case {
    const char* name;
    OdInt16 number;
    OdDbFiler::FilerKind kind;
    const char* expected;  // present in the dump; empty: nothing written
    const char* absent;
  };
  // Number 99 has no name in the font, which makes the shape nameless although its style is valid.
  const Case cases[] = {
      {"named", 131, OdDbFiler::kFileFiler, "wrString 2 \"DIODE\"\n", "wrInt16 70 "},
      {"nameless to a file", 99, OdDbFiler::kFileFiler, "", ""},
      {"nameless to a bag", 99, OdDbFiler::kBagFiler, "wrInt16 70 99\n", "wrString 2 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbShapePtr shape = resident();
    shape->assignStyleId(shapes);
    shape->assignShapeNumber(c.number);
    shape = reopened(shape, OdDb::kForRead);
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(c.kind, OdDb::kDwgVersionR2000);
    filer->setDatabase(m_db.get());
    shape->writeDxf(filer.get());
    const std::string dump = filer->dump();
    // An empty expectation asks for an empty dump. The checks below cannot serve, because
    // searching for an empty string finds it at position 0 and the absent check would fail.
    if (*c.expected == 0) {
      EXPECT_TRUE(dump.empty()) << dump;
      continue;
    }
    EXPECT_NE(dump.find(c.expected), std::string::npos) << dump;
    EXPECT_EQ(dump.find(c.absent), std::string::npos) << dump;
  }

  // Old R12 files take the position as a 2D point and no normal.
  OdDbShapePtr shape = resident();
  shape->assignStyleId(shapes);
  shape->assignShapeNumber(130);
  // A normal off the z axis makes the presence or lack of group 210 meaningful.
  shape->assignNormal(OdGeVector3d(0, 1, 0));
  // The same method is called for both versions, so the choice rests on the filer's version: 11
  // gives a 2D point without group 210, and 16 gives group 210 without a 2D point.
  for (int version : {11, 16}) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer =
        OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, static_cast<OdDb::DwgVersion>(version));
    filer->setDatabase(m_db.get());
    shape->writeDxfFieldsR12(filer.get());
    const std::string dump = filer->dump();
    SCOPED_TRACE(dump);
    EXPECT_EQ(dump.find(" 210 ") != std::string::npos, version > 11);
    EXPECT_EQ(dump.find("wrPoint2d 10 ") != std::string::npos, version <= 11);
  }
}

TEST_F(ShapeEntity, AuditReportsAMissingStyleOrNumberAndFixingErasesTheShape) {
  const OdDbObjectId shapes = addStyle("Shapes", shapeFontPath());
  struct Case {
    const char* name;
    bool style;
    OdInt16 number;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"sound", true, 130, {}},
      {"no style", false, 130, {"Shape Style (font file) is not set"}},
      {"no number", true, 0, {"Shape number is not set"}},
  };
  // Both passes expect the same messages; only the fate of the shape differs. Each case makes a
  // new shape, since fixing may erase it.
  for (bool fixing : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fixing ? ", fixing" : ""));
      OdDbShapePtr shape = resident();
      if (c.style) shape->assignStyleId(shapes);
      shape->assignShapeNumber(c.number);
      // Opened for writing because a fixing audit erases the object.
      shape = reopened(shape, OdDb::kForWrite);
      m_db->finishUndoStep();  // an erased shape then stays resident, to be asked
      AuditFindings findings;
      findings.assignFixMode(fixing);
      shape->auditObject(&findings);
      // Stops the test on a wrong count, so the loop below never indexes past the findings.
      ASSERT_EQ(findings.lines.size(), c.messages.size()) << findings.all();
      for (std::size_t i = 0; i < c.messages.size(); ++i)
        EXPECT_NE(findings.lines[i].find(c.messages[i] + "|Invalid|Removed"), std::string::npos) << findings.all();
      // The sound shape survives a fixing audit, and a faulty one survives an audit that only
      // reports.
      EXPECT_EQ(shape->isErasedChecked(), fixing && !c.messages.empty());
    }
  }
}

}  // namespace text_shape_entity_test
