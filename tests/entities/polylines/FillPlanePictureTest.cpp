// A wide polyline and a SOLID beside it, drawn as the converter draws them: both are filled in a
// plan view and both are drawn as their outlines in a view that looks at their plane obliquely,
// directly and through a graphics model's recordings. Before, the polyline stayed filled in the
// oblique view. With RASTOVA_PICTURE_DIR set, each picture is also written there as PNG for a
// look.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entities/blocks/OdDbBlockReference.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "tests/support/ConverterPicture.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/PictureFixture.h"

namespace entities_fill_plane_picture_test {

namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The drawing: a polyline 3 wide from (0, 0) to (20, 0) to (20, 10), a SOLID over (30, 0) to
// (40, 10) and a thin line under both, with a saved view from (1, -1, 1).
const std::string kDrawing = std::string(RASTOVA_FIXTURE_DIR) + "/entities/wide_polyline_oblique_view.dxf";

// Points inside each figure, off its centre line and away from its edges, where only a fill
// draws.
std::vector<OdGePoint3d> polylineInterior() {
  std::vector<OdGePoint3d> points;
  for (double t = 3.0; t <= 17.0; t += 1.0) {
    points.push_back(OdGePoint3d(t, 0.75, 0.0));
    points.push_back(OdGePoint3d(t, -0.75, 0.0));
  }
  for (double t = 3.0; t <= 7.0; t += 1.0) {
    points.push_back(OdGePoint3d(19.25, t, 0.0));
    points.push_back(OdGePoint3d(20.75, t, 0.0));
  }
  return points;
}
std::vector<OdGePoint3d> solidInterior() {
  std::vector<OdGePoint3d> points;
  for (double x = 32.0; x <= 38.0; x += 1.5)
    for (double y = 2.0; y <= 8.0; y += 1.5) points.push_back(OdGePoint3d(x, y, 0.0));
  return points;
}

// How many of the points land on a drawn pixel.
int drawnAt(const testpicture::Picture& p, const std::vector<OdGePoint3d>& points) {
  int drawn = 0;
  for (const OdGePoint3d& q : points) {
    OdGePoint3d at = q;
    at.transformBy(p.toDevice);
    const long column = long(at.x + 0.5), row = long(p.height() - at.y + 0.5);
    drawn += p.rgb(column, row) != 0;
  }
  return drawn;
}

// A drawing in DXF text, each of its lines one group code and one value.
struct DxfText {
  std::string text;
  DxfText& operator()(int code, const std::string& value) {
    text += std::to_string(code) + "\n" + value + "\n";
    return *this;
  }
  DxfText& operator()(int code, double value) {
    std::ostringstream number;
    number.precision(17);
    number << value;
    return (*this)(code, number.str());
  }
  DxfText& normal(int code, const OdGeVector3d& v) { return (*this)(code, v.x)(code + 10, v.y)(code + 20, v.z); }
};

// A reference of a block: where, turned how far about its normal, scaled how, and its normal.
struct Placement {
  const char* block;
  OdGeVector3d scale{1, 1, 1};
  double rotation = 0.0;  // degrees
  OdGeVector3d normal{0, 0, 1};
};

void reference(DxfText& dxf, const Placement& at) {
  dxf(0, "INSERT")(8, "0")(2, at.block)(10, 0.0)(20, 0.0)(30, 0.0)(41, at.scale.x)(42, at.scale.y)(43, at.scale.z);
  dxf(50, at.rotation).normal(210, at.normal);
}

// A SOLID over (0, 0) to (4, 4) and a polyline 2 wide from (6, 2) to (12, 2), both in the plane of
// the normal (their own coordinates).
void figures(DxfText& dxf, const OdGeVector3d& normal) {
  dxf(0, "SOLID")(8, "0");
  const double corners[4][2] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
  for (int i = 0; i < 4; ++i) dxf(10 + i, corners[i][0])(20 + i, corners[i][1])(30 + i, 0.0);
  dxf.normal(210, normal);
  dxf(0, "LWPOLYLINE")(8, "0")(90, "2")(70, "0")(43, 2.0)(10, 6.0)(20, 2.0)(10, 12.0)(20, 2.0).normal(210, normal);
}

// Points inside the figures, in their own coordinates: only a fill draws there.
std::vector<OdGePoint3d> interiorOf(bool solid) {
  std::vector<OdGePoint3d> points;
  if (solid) {
    for (double x = 1.0; x <= 3.0; x += 1.0)
      for (double y = 1.0; y <= 3.0; y += 1.0) points.push_back(OdGePoint3d(x, y, 0));
  } else {
    for (double x = 7.0; x <= 11.0; x += 1.0)
      for (double y : {1.5, 2.5}) points.push_back(OdGePoint3d(x, y, 0));
  }
  return points;
}

class FillPlanePicture : public PictureFixture {};

}  // namespace

TEST_F(FillPlanePicture, FillsAreDrawnInAPlanViewAndOutlinedInAnObliqueOne) {
  ASSERT_TRUE(loadBytes(fileBytes(kDrawing))) << "fixture missing: " << kDrawing;
  const std::vector<OdGePoint3d> polyline = polylineInterior(), solid = solidInterior();
  const struct {
    const char* name;
    OdGeVector3d direction;
    OdGeVector3d up;
    bool cached;
    bool filled;
  } cases[] = {
      {"plan", OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), false, true},
      {"plan_cached", OdGeVector3d(0, 0, 1), OdGeVector3d(0, 1, 0), true, true},
      {"oblique", OdGeVector3d(1, -1, 1), OdGeVector3d(0, 0, 1), false, false},
      {"oblique_cached", OdGeVector3d(1, -1, 1), OdGeVector3d(0, 0, 1), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testpicture::Frame frame;
    frame.target = OdGePoint3d(20, 5, 0);
    frame.direction = c.direction * 50.0;
    frame.up = c.up;
    frame.fieldWidth = frame.fieldHeight = 50.0;
    frame.cached = c.cached;
    const testpicture::Picture p = testpicture::drawModelSpace(*m_db, std::string("fill_plane_") + c.name, frame);
    if (c.filled) {
      EXPECT_EQ(drawnAt(p, polyline), int(polyline.size()));
      EXPECT_EQ(drawnAt(p, solid), int(solid.size()));
    } else {
      EXPECT_EQ(drawnAt(p, polyline), 0);
      EXPECT_EQ(drawnAt(p, solid), 0);
    }
  }
}

// The drawing as the converter renders it, in its saved oblique view: neither figure is filled,
// while their outlines and the line under them are drawn.
TEST_F(FillPlanePicture, TheSavedObliqueViewOutlinesBothFigures) {
  ASSERT_TRUE(loadBytes(fileBytes(kDrawing))) << "fixture missing: " << kDrawing;
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "fill_plane_saved_view", 400, 300);
  EXPECT_EQ(drawnAt(p, polylineInterior()), 0);
  EXPECT_EQ(drawnAt(p, solidInterior()), 0);
  EXPECT_TRUE(p.drawnNear(10.0, 1.5, 1));  // the polyline's edge
  EXPECT_TRUE(p.drawnNear(35.0, 0.0, 1));  // the SOLID's
  EXPECT_TRUE(p.drawnNear(20.0, -5.0, 1));  // the line
}

// A SOLID and a wide polyline beside it in a block, its references turned out of the plan, mirrored,
// scaled unevenly with the figures' plane tilted in the block, and nested: seen along the normal
// their plane has in the world both are filled, seen obliquely both are outlines, as the converter
// draws them. Before, the SOLID compared its normal in the block with the world's view direction:
// turned out of the plan, it was an outline where the polyline beside it was filled.
TEST_F(FillPlanePicture, ASolidAndAWidePolylineInABlockAreFilledAlike) {
  const OdGeVector3d plan(0, 0, 1), tilted(0, 1, 1);
  const struct {
    const char* name;
    Placement outer;
    Placement inner;  // what block "N" holds of "B"
    OdGeVector3d planeInWorld;
  } cases[] = {
      {"turned to the front", {"B", {1, 1, 1}, 0, {0, -1, 0}}, {"B"}, {0, -1, 0}},
      {"turned to the side and about it", {"B", {1, 1, 1}, 30, {1, 0, 0}}, {"B"}, {1, 0, 0}},
      {"mirrored, turned to the front", {"B", {-1, 1, 1}, 0, {0, -1, 0}}, {"B"}, {0, -1, 0}},
      // The plane of (1, 0, 0) and (0, 1, -1) scaled to (1, 0, 0) and (0, 3, -1): normal (0, 1, 3),
      // where the block's normal scaled would be (0, 3, 1).
      {"scaled unevenly, tilted in its block", {"T", {1, 3, 1}, 0, plan}, {"B"}, {0, 1, 3}},
      // B turned to the front inside N, N turned a quarter about z: B faces x.
      {"nested", {"N", {1, 1, 1}, 90, plan}, {"B", {1, 1, 1}, 0, {0, -1, 0}}, {1, 0, 0}},
      {"nested, the inner mirrored", {"N", {2, 2, 2}, 90, plan}, {"B", {1, -1, 1}, 0, {0, -1, 0}}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DxfText dxf;
    dxf(0, "SECTION")(2, "HEADER")(9, "$ACADVER")(1, "AC1015")(0, "ENDSEC");
    dxf(0, "SECTION")(2, "BLOCKS");
    dxf(0, "BLOCK")(8, "0")(2, "B")(70, "0")(10, 0.0)(20, 0.0)(30, 0.0)(3, "B");
    figures(dxf, plan);
    dxf(0, "ENDBLK")(8, "0");
    dxf(0, "BLOCK")(8, "0")(2, "T")(70, "0")(10, 0.0)(20, 0.0)(30, 0.0)(3, "T");
    figures(dxf, tilted);
    dxf(0, "ENDBLK")(8, "0");
    dxf(0, "BLOCK")(8, "0")(2, "N")(70, "0")(10, 0.0)(20, 0.0)(30, 0.0)(3, "N");
    reference(dxf, c.inner);
    dxf(0, "ENDBLK")(8, "0")(0, "ENDSEC");
    dxf(0, "SECTION")(2, "ENTITIES");
    reference(dxf, c.outer);
    dxf(0, "ENDSEC")(0, "EOF");
    ASSERT_TRUE(loadBytes(dxf.text));

    // The figures' own coordinates to the world's, through the references.
    OdGeMatrix3d outer, inner;
    int references = 0;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string& block, const OdDbObjectPtr& object) {
      const OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(object);
      if (reference.isNull()) return;
      ++references;
      (block == "N" ? inner : outer) = reference->blockTransform();
    });
    ASSERT_EQ(references, 2);
    OdGeMatrix3d toWorld = std::string(c.outer.block) == "N" ? outer * inner : outer;
    const OdGeVector3d own = std::string(c.outer.block) == "T" ? tilted : plan;
    toWorld = toWorld * OdGeMatrix3d::normalFrameToWorld(own);
    std::vector<OdGePoint3d> solid = interiorOf(true), polyline = interiorOf(false);
    OdGeExtents3d box;
    for (std::vector<OdGePoint3d>* points : {&solid, &polyline})
      for (OdGePoint3d& q : *points) box.includePoint(q.transformBy(toWorld));

    const OdGeVector3d along = c.planeInWorld.normal();
    const OdGeVector3d aside = along.perpendicular().normal();
    const struct {
      const char* name;
      OdGeVector3d direction;
      bool filled;
    } views[] = {
        {"along the plane's normal", along, true},
        {"from the other side", -along, true},
        {"obliquely", along * 0.5 + aside * 0.866, false},
    };
    for (const auto& view : views) {
      SCOPED_TRACE(view.name);
      testpicture::Frame frame;
      frame.target = box.minPoint() + (box.maxPoint() - box.minPoint()) / 2.0;
      frame.direction = view.direction * 50.0;
      frame.up = view.direction.perpendicular();
      frame.fieldWidth = frame.fieldHeight = 40.0;
      const testpicture::Picture p =
          testpicture::drawModelSpace(*m_db, std::string("fill_in_block_") + c.name + "_" + view.name, frame);
      EXPECT_EQ(drawnAt(p, solid), view.filled ? int(solid.size()) : 0);
      EXPECT_EQ(drawnAt(p, polyline), view.filled ? int(polyline.size()) : 0);
    }
  }
}

// The SOLID of extrusion (0, -1, 0) drawn directly and the same SOLID in a block inserted with that
// extrusion, in the saved view along it: both are filled.
TEST_F(FillPlanePicture, ASolidInATurnedBlockIsFilledAsTheSameSolidDrawnDirectly) {
  const std::string drawing = std::string(RASTOVA_FIXTURE_DIR) + "/entities/solid_block_turned_front.dxf";
  ASSERT_TRUE(loadBytes(fileBytes(drawing))) << "fixture missing: " << drawing;
  const testpicture::Picture p = testpicture::drawActiveLayout(*m_db, "solid_block_turned_front", 400, 300);
  // The SOLIDs span x from 0 to 20 and from 30 to 50, z from -3 to 3, in the plane y = 0.
  std::vector<OdGePoint3d> inside;
  for (const double x : {3.0, 10.0, 17.0, 33.0, 40.0, 47.0})
    for (const double z : {-1.5, 0.0, 1.5}) inside.push_back(OdGePoint3d(x, 0, z));
  EXPECT_EQ(drawnAt(p, inside), int(inside.size()));
}

}  // namespace entities_fill_plane_picture_test
