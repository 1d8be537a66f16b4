// Old-format (R12 and older) DXF groups of lines, points, 3D faces, circles and arcs: reading single
// coordinate groups with elevation and extrusion, the forms written for versions below 12, round
// trips, and the entities of a real R12 drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/planar/OdDbFace.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/support/SharedDrawings.h"

namespace entities_simple_entity_r12_dxf_test {

namespace {

using brtest::kPi;
using brtest::near;

using RecordingDxf = OdSmartPtr<OdDbRecordingDxfFiler>;

// One group of an old-format record as a file delivers it: a code and a single real.
struct Group {
  int code;
  // Holds integer groups too: the value of a 70 is narrowed to 16 bits when it is recorded.
  double value;
};

// An R12 file filer holding the groups; a 1001 group and a stray 10 after them check that the
// readers stop at the extended data.
RecordingDxf r12Groups(std::initializer_list<Group> groups) {
  RecordingDxf filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
  for (const Group& g : groups) {
    // A group is recorded with the writer that suits its code: angles for 50 and 51, a 16-bit
    // integer for 70, and a plain real for the rest. A test that needs another integer or angle
    // code must extend this choice.
    if (g.code == 50 || g.code == 51)
      filer->writeAngle(g.code, g.value);
    else if (g.code == 70)
      filer->writeInt16(g.code, static_cast<OdInt16>(g.value));
    else
      filer->writeDouble(g.code, g.value);
  }
  filer->writeString(1001, OdString(OD_T("APP")));
  // A reader that ran past the 1001 would take this as an x coordinate, and the 999 would then
  // show in the compared geometry.
  filer->writeDouble(10, 999.0);
  // Reading starts from the current position, so the log goes back to its first group before it is
  // handed out.
  filer->rewind();
  return filer;
}

// Checks the position as well as the values: the reader must leave the filer standing on the 1001
// group, neither short of it nor beyond it.
void expectStoppedAtXdata(OdDbRecordingDxfFiler* filer) { EXPECT_TRUE(filer->atXdataStart()); }

// The dump without the common entity groups (handle, space, layer, linetype, colour).
std::string ownGroups(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, out;
  while (std::getline(in, line)) {
    bool common = false;
    // The trailing space ends the group code, so "wrInt16 62 " cannot match a longer code that
    // begins with 62. The search is tied to position 0, which makes it a test of how the line
    // starts, and a 70 group of the entity itself stays in.
    for (const char* prefix : {"wrHandle 5 ", "wrInt16 67 ", "wrName 8 ", "wrName 6 ", "wrInt16 62 "})
      common = common || line.rfind(prefix, 0) == 0;
    if (!common) out += line + "\n";
  }
  return out;
}

// Records what the entity writes for the given version code and returns its own groups as text.
// The filer is given no database here, and the entities passed in need not belong to one.
std::string writtenR12(const OdDbObject* entity, int version) {
  RecordingDxf filer =
      OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, static_cast<OdDb::DwgVersion>(version));
  entity->writeDxfFieldsR12(filer.get());
  return ownGroups(filer->dump());
}

class SimpleEntityR12Dxf : public BlockFixture {
 protected:
  // Written at R12 by a file filer and read back through the same log as a bag, which hands each
  // point over as one value under its x code.
  void writeThenRead(OdDbEntity* source, OdDbEntity* target) {
    // Source and target join the database that the filer is given below, so what the source
    // records about its handle, layer or linetype belongs to the same drawing the target reads it
    // into.
    m_db->addObjectToDatabase(source, modelSpaceId());
    m_db->addObjectToDatabase(target, modelSpaceId());
    RecordingDxf filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR12);
    filer->setDatabase(m_db.get());
    source->writeDxfFieldsR12(filer.get());
    // The log keeps its content while the kind of filer changes. The switch comes after the
    // writing and before the reading, since the file form is what gets written and the bag form is
    // what gets read.
    filer->setFilerKind(OdDbFiler::kBagFiler);
    filer->rewind();
    // A fatal failure here leaves this helper but not the calling test, which still goes on to its
    // comparisons.
    ASSERT_EQ(target->readDxfFieldsR12(filer.get()), eOk);
    // No 1001 group follows in this log, so the reader has to consume all that was written. A
    // group the writer emits and the reader does not know would leave it short of the end.
    EXPECT_TRUE(filer->atEnd());
  }
};

TEST_F(SimpleEntityR12Dxf, LineGroupsElevationAndExtrusion) {
  struct Case {
    const char* name;
    // The list refers to an array that lives as long as the table of cases, so a copy of a case
    // must not outlive that table.
    std::initializer_list<Group> groups;
    OdGePoint3d start, end;
    OdGeVector3d normal;
    double thickness;
  };
  // The elevation fills in z only when neither 30 nor 31 came. With 30 = 7 and 38 = 5 the start
  // gets z 7, and the end gets 0 and not 5. An extrusion of (0, 3, 4), its 210 left out, is
  // divided by its length 5. The points stay as read, unlike the centre of a circle, which is
  // taken through the frame of the normal.
  const Case cases[] = {
      {"elevation without 30 or 31", {{10, 1}, {20, 2}, {11, 3}, {21, 4}, {38, 5}}, {1, 2, 5}, {3, 4, 5}, {0, 0, 1}, 0},
      {"30 present: elevation ignored for both",
       {{10, 1}, {20, 2}, {30, 7}, {11, 3}, {21, 4}, {38, 5}},
       {1, 2, 7},
       {3, 4, 0},
       {0, 0, 1},
       0},
      {"31 present: elevation ignored for both",
       {{10, 1}, {20, 2}, {11, 3}, {21, 4}, {31, 6}, {38, 5}},
       {1, 2, 0},
       {3, 4, 6},
       {0, 0, 1},
       0},
      {"elevation within 1e-10 is none",
       {{10, 1}, {20, 2}, {11, 3}, {21, 4}, {38, 1e-12}},
       {1, 2, 0},
       {3, 4, 0},
       {0, 0, 1},
       0},
      {"extrusion made unit, points stay world",
       {{10, 1}, {20, 2}, {30, 3}, {11, 4}, {21, 5}, {31, 6}, {220, 3}, {230, 4}},
       {1, 2, 3},
       {4, 5, 6},
       {0, 0.6, 0.8},
       0},
      {"zero extrusion keeps the normal",
       {{10, 1}, {11, 2}, {210, 0}, {220, 0}, {230, 0}},
       {1, 0, 0},
       {2, 0, 0},
       {0, 0, 1},
       0},
      {"39 is the thickness", {{39, 2.5}, {10, 1}, {11, 2}}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDxf filer = r12Groups(c.groups);
    // A new line for each case, so fields whose groups are missing show their defaults: zero
    // coordinates, the z axis as normal and no thickness.
    OdDbLinePtr line = OdDbLine::createObject();
    ASSERT_EQ(line->readDxfFieldsR12(filer.get()), eOk);
    expectStoppedAtXdata(filer.get());
    EXPECT_TRUE(near(line->fetchStartPoint(), c.start));
    EXPECT_TRUE(near(line->fetchEndPoint(), c.end));
    EXPECT_TRUE(near(line->fetchNormal(), c.normal));
    EXPECT_EQ(line->fetchThickness(), c.thickness);
  }
}

TEST_F(SimpleEntityR12Dxf, PointAndFaceGroups) {
  struct PointCase {
    const char* name;
    std::initializer_list<Group> groups;
    OdGePoint3d position;
    OdGeVector3d normal;
    double angle;
  };
  // The point follows the line's rule with its single z: 38 = -4 counts without a 30 and is
  // ignored beside 30 = 3. The extrusion (-2, 0, 0) is made unit, and the angle is kept as read.
  const PointCase points[] = {
      {"elevation without 30", {{10, 1}, {20, 2}, {38, -4}}, {1, 2, -4}, {0, 0, 1}, 0},
      {"30 present", {{10, 1}, {20, 2}, {30, 3}, {38, -4}}, {1, 2, 3}, {0, 0, 1}, 0},
      {"angle and extrusion", {{10, 1}, {50, 0.75}, {210, -2}, {220, 0}, {230, 0}}, {1, 0, 0}, {-1, 0, 0}, 0.75},
  };
  for (const PointCase& c : points) {
    SCOPED_TRACE(c.name);
    RecordingDxf filer = r12Groups(c.groups);
    OdDbPointPtr point = OdDbPoint::createObject();
    ASSERT_EQ(point->readDxfFieldsR12(filer.get()), eOk);
    expectStoppedAtXdata(filer.get());
    EXPECT_TRUE(near(point->fetchPosition(), c.position));
    EXPECT_TRUE(near(point->fetchNormal(), c.normal));
    EXPECT_EQ(point->fetchXAxisAngle(), c.angle);
  }

  // Each corner from its own three codes; only the low 8 bits of 70 are kept; no elevation.
  RecordingDxf filer = r12Groups({{10, 1},
                                  {20, 2},
                                  {30, 3},
                                  {11, 4},
                                  {21, 5},
                                  {31, 6},
                                  {12, 7},
                                  {22, 8},
                                  {13, 10},
                                  {23, 11},
                                  {33, 12},
                                  {38, 9},
                                  {70, 0x105}});
  OdDbFacePtr face = OdDbFace::createObject();
  // The third corner has no 32 group, so its z stays 0 although the record carries an elevation of
  // 9.
  ASSERT_EQ(face->readDxfFieldsR12(filer.get()), eOk);
  expectStoppedAtXdata(filer.get());
  const OdGePoint3d expected[] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 0}, {10, 11, 12}};
  for (OdUInt16 i = 0; i < 4; ++i) {
    OdGePoint3d corner;
    face->fetchVertexAt(i, corner);
    EXPECT_TRUE(near(corner, expected[i])) << i;
  }
  // 0x105 keeps 0x05 once the high bits are dropped, which is binary 0101. A set bit hides its
  // edge, so edges 0 and 2 are hidden and 1 and 3 are visible.
  EXPECT_FALSE(face->isEdgeVisibleAt(0));
  EXPECT_TRUE(face->isEdgeVisibleAt(1));
  EXPECT_FALSE(face->isEdgeVisibleAt(2));
  EXPECT_TRUE(face->isEdgeVisibleAt(3));
}

TEST_F(SimpleEntityR12Dxf, CircleAndArcGroups) {
  struct Case {
    const char* name;
    bool arc;
    std::initializer_list<Group> groups;
    OdGePoint3d center;
    OdGeVector3d normal;
    // The two angles are compared for arcs alone; the circle rows fill them with zeros.
    double radius, start, end;
  };
  // The centre is read in the frame of the normal and turned to world once the groups are in. An
  // elevation takes the place of the missing z before that step, so 38 = 3 under -z ends up as
  // world z -3. The angles stay in that frame: under -z 0.5 and 0.25 come back unchanged, with the
  // end still smaller than the start.
  const Case cases[] = {
      {"elevation without 30", false, {{10, 1}, {20, 2}, {40, 3}, {38, 4}}, {1, 2, 4}, {0, 0, 1}, 3, 0, 0},
      {"30 present", false, {{10, 1}, {20, 2}, {30, 5}, {40, 3}, {38, 4}}, {1, 2, 5}, {0, 0, 1}, 3, 0, 0},
      // The frame of -z has x axis (-1, 0, 0): OCS (1, 2, 3) is world (-1, 2, -3).
      {"normal -z maps the centre to world",
       false,
       {{10, 1}, {20, 2}, {30, 3}, {40, 1}, {230, -5}},
       {-1, 2, -3},
       {0, 0, -1},
       1,
       0,
       0},
      {"the elevation is an OCS z",
       false,
       {{10, 1}, {20, 2}, {38, 3}, {40, 1}, {230, -1}},
       {-1, 2, -3},
       {0, 0, -1},
       1,
       0,
       0},
      {"arc angles", true, {{10, 1}, {20, 2}, {40, 3}, {50, 1.0}, {51, 4.0}}, {1, 2, 0}, {0, 0, 1}, 3, 1.0, 4.0},
      {"arc under -z",
       true,
       {{10, 1}, {20, 2}, {30, 3}, {40, 2}, {50, 0.5}, {51, 0.25}, {230, -1}},
       {-1, 2, -3},
       {0, 0, -1},
       2,
       0.5,
       0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingDxf filer = r12Groups(c.groups);
    if (c.arc) {
      OdDbArcPtr arc = OdDbArc::createObject();
      ASSERT_EQ(arc->readDxfFieldsR12(filer.get()), eOk);
      EXPECT_TRUE(near(arc->fetchCenter(), c.center));
      EXPECT_TRUE(near(arc->fetchNormal(), c.normal));
      EXPECT_EQ(arc->fetchRadius(), c.radius);
      EXPECT_EQ(arc->fetchStartAngle(), c.start);
      EXPECT_EQ(arc->fetchEndAngle(), c.end);
    } else {
      OdDbCirclePtr circle = OdDbCircle::createObject();
      ASSERT_EQ(circle->readDxfFieldsR12(filer.get()), eOk);
      EXPECT_TRUE(near(circle->fetchCenter(), c.center));
      EXPECT_TRUE(near(circle->fetchNormal(), c.normal));
      EXPECT_EQ(circle->fetchRadius(), c.radius);
    }
    // Both branches share this check, as the arc and the circle reader must each stop at the
    // extended data.
    expectStoppedAtXdata(filer.get());
  }
}

TEST_F(SimpleEntityR12Dxf, WrittenGroupsByVersion) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(1, 2, 3));
  line->assignEndPoint(OdGePoint3d(4, 5, 6));
  line->assignThickness(2);
  // The points of a line are world points, so the reversed normal leaves 10 and 11 as they were
  // set. It shows only as the 210 group, which the form below 12 lacks.
  line->assign2dNormal(OdGeVector3d(0, 0, -1));
  // Just the end point is set: a zero thickness and a z axis normal must leave no 39 and no 210
  // group behind.
  OdDbLinePtr plainLine = OdDbLine::createObject();
  plainLine->assignEndPoint(OdGePoint3d(1, 0, 0));
  OdDbPointPtr point = OdDbPoint::createObject();
  point->assignPosition(OdGePoint3d(1, 2, 3));
  point->assignXAxisAngle(0.5);
  point->assign2dNormal(OdGeVector3d(0, 0, -1));
  OdDbFacePtr face = OdDbFace::createObject();
  // Corner i is (i, i + 1, i + 2), so no two corners are alike and a corner written under the
  // wrong code changes the text.
  for (OdUInt16 i = 0; i < 4; ++i) face->assignVertexAt(i, OdGePoint3d(i, i + 1, i + 2));
  // Hiding edges 0 and 2 sets bits 1 and 4, hence the "wrInt16 70 5" at R12. Below 12 the flags
  // are not written at all.
  face->makeEdgeInvisibleAt(0);
  face->makeEdgeInvisibleAt(2);
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assign2dNormal(OdGeVector3d(0, 0, -1));
  // The centre is given in world coordinates. Under the normal -z it is written as (-1, 2, -3),
  // and below 12 as (-1, 2) without its z.
  circle->assignCenter(OdGePoint3d(1, 2, 3));
  circle->assignRadius(2);
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignCenter(OdGePoint3d(1, 2, 0));
  arc->assignRadius(3);
  arc->assignStartAngle(0.5);
  arc->assignEndAngle(2);
  arc->assignThickness(1.5);

  struct Case {
    const char* name;
    // A borrowed pointer: the smart pointers above keep the entities alive until the loop has
    // ended.
    const OdDbObject* entity;
    int version;
    const char* expected;
  };
  // The text is compared whole, so the order of the groups, the choice between 2D and 3D points
  // and the precision note all count. A point differs from the other entities: even for version 11
  // it keeps its z and its extrusion.
  const Case cases[] = {
      {"line below 12", line.get(), 11, "wrDouble 39 2\nwrPoint2d 10 (1, 2)\nwrPoint2d 11 (4, 5)\n"},
      {"line R12", line.get(), 16,
       "wrDouble 39 2\nwrPoint3d 10 (1, 2, 3)\nwrPoint3d 11 (4, 5, 6)\nwrVector3d 210 (0, 0, -1) precision 16\n"},
      {"line with defaults", plainLine.get(), 16, "wrPoint3d 10 (0, 0, 0)\nwrPoint3d 11 (1, 0, 0)\n"},
      {"point below 12", point.get(), 11,
       "wrPoint3d 10 (1, 2, 3)\nwrAngle 50 0.5\nwrVector3d 210 (0, 0, -1) precision 16\n"},
      {"face below 12", face.get(), 11,
       "wrPoint2d 10 (0, 1)\nwrPoint2d 11 (1, 2)\nwrPoint2d 12 (2, 3)\nwrPoint2d 13 (3, 4)\n"},
      {"face R12", face.get(), 16,
       "wrPoint3d 10 (0, 1, 2)\nwrPoint3d 11 (1, 2, 3)\nwrPoint3d 12 (2, 3, 4)\nwrPoint3d 13 (3, 4, 5)\nwrInt16 70 "
       "5\n"},
      {"circle below 12", circle.get(), 11, "wrPoint2d 10 (-1, 2)\nwrDouble 40 2 precision 16\n"},
      {"circle R12", circle.get(), 16,
       "wrPoint3d 10 (-1, 2, -3)\nwrDouble 40 2 precision 16\nwrVector3d 210 (0, 0, -1) precision 16\n"},
      {"arc below 12", arc.get(), 11,
       "wrDouble 39 1.5\nwrPoint2d 10 (1, 2)\nwrDouble 40 3 precision 16\nwrAngle 50 0.5\nwrAngle 51 2\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(writtenR12(c.entity, c.version), c.expected) << c.name;
  }
}

TEST_F(SimpleEntityR12Dxf, WriteThenReadKeepsTheGeometry) {
  // The length is the root of 0.5, about 0.707, which gives roughly (0.424, -0.566, 0.707). It has
  // to be unit, because the readers return unit normals. With no axis-aligned part, it also makes
  // the change to the entity's frame and back a real one for arcs and circles.
  const OdGeVector3d tilted = OdGeVector3d(0.3, -0.4, 0.5) / OdGeVector3d(0.3, -0.4, 0.5).length();
  {
    OdDbLinePtr line = OdDbLine::createObject(), back = OdDbLine::createObject();
    line->assignStartPoint(OdGePoint3d(1, 2, 3));
    line->assignEndPoint(OdGePoint3d(-4, 5, 6));
    line->assignThickness(2);
    line->assign2dNormal(tilted);
    writeThenRead(line.get(), back.get());
    EXPECT_TRUE(near(back->fetchStartPoint(), line->fetchStartPoint()));
    EXPECT_TRUE(near(back->fetchEndPoint(), line->fetchEndPoint()));
    EXPECT_TRUE(near(back->fetchNormal(), tilted));
    EXPECT_EQ(back->fetchThickness(), 2.0);
  }
  {
    OdDbPointPtr point = OdDbPoint::createObject(), back = OdDbPoint::createObject();
    point->assignPosition(OdGePoint3d(7, 8, 9));
    point->assignXAxisAngle(1.25);
    point->assign2dNormal(tilted);
    // A negative thickness has to come back with its sign.
    point->assignThickness(-1);
    writeThenRead(point.get(), back.get());
    EXPECT_TRUE(near(back->fetchPosition(), point->fetchPosition()));
    EXPECT_EQ(back->fetchXAxisAngle(), 1.25);
    EXPECT_TRUE(near(back->fetchNormal(), tilted));
    EXPECT_EQ(back->fetchThickness(), -1.0);
  }
  {
    OdDbFacePtr face = OdDbFace::createObject(), back = OdDbFace::createObject();
    for (OdUInt16 i = 0; i < 4; ++i) face->assignVertexAt(i, OdGePoint3d(i * 2.0, -1.0 * i, i + 0.5));
    face->makeEdgeInvisibleAt(3);
    writeThenRead(face.get(), back.get());
    for (OdUInt16 i = 0; i < 4; ++i) {
      OdGePoint3d a, b;
      face->fetchVertexAt(i, a);
      back->fetchVertexAt(i, b);
      EXPECT_TRUE(near(a, b)) << i;
      // Hiding edge 3 alone sets the highest of the four flags, 8, so a reader that mixed up the
      // order of the bits would fail.
      EXPECT_EQ(back->isEdgeVisibleAt(i), i != 3) << i;
    }
  }
  for (const bool isArc : {false, true}) {
    SCOPED_TRACE(isArc ? "arc" : "circle");
    if (isArc) {
      OdDbArcPtr arc = OdDbArc::createObject(), back = OdDbArc::createObject();
      arc->assign2dNormal(tilted);
      // World to entity frame on writing and back on reading costs some rounding, so the centre is
      // compared with a tolerance. Radius and angles pass through no frame and are compared
      // exactly.
      arc->assignCenter(OdGePoint3d(3, -2, 1));
      arc->assignRadius(4);
      // The arc runs through angle zero, from 5.5 to 0.5. The end must come back as 0.5, without a
      // full turn added.
      arc->assignStartAngle(5.5);
      arc->assignEndAngle(0.5);
      writeThenRead(arc.get(), back.get());
      EXPECT_TRUE(near(back->fetchCenter(), arc->fetchCenter()));
      EXPECT_TRUE(near(back->fetchNormal(), tilted));
      EXPECT_EQ(back->fetchRadius(), 4.0);
      EXPECT_EQ(back->fetchStartAngle(), 5.5);
      EXPECT_EQ(back->fetchEndAngle(), 0.5);
    } else {
      OdDbCirclePtr circle = OdDbCircle::createObject(), back = OdDbCircle::createObject();
      circle->assign2dNormal(tilted);
      circle->assignCenter(OdGePoint3d(3, -2, 1));
      circle->assignRadius(4);
      circle->assignThickness(0.5);
      writeThenRead(circle.get(), back.get());
      EXPECT_TRUE(near(back->fetchCenter(), circle->fetchCenter()));
      EXPECT_TRUE(near(back->fetchNormal(), tilted));
      EXPECT_EQ(back->fetchRadius(), 4.0);
      EXPECT_EQ(back->fetchThickness(), 0.5);
    }
  }
}

// ----- A real R12 drawing -------------------------------------------------------------------

std::string drawingPath(const char* name) { return corpus::drawingPath(name); }
std::string r12DrawingPath() { return drawingPath("example_r12.dxf"); }

// Walks the entities of one block and hands each to the visitor. A block that cannot be opened
// throws, and an entity that cannot be opened is skipped. The pointer is held for the length of
// the call, so a visitor must not keep it.
void forEachEntityOf(const OdDbObjectId& blockId, const std::function<void(OdDbObject*)>& visit) {
  OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow().get());
  for (OdDbObjectIteratorPtr it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    if (!entity.isNull()) visit(entity.get());
  }
}

OdDbObjectId blockNamed(OdDbDatabase* db, const char* name) {
  OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::castOrThrow(db->idOfBlockTable().fetchObjectOrThrow().get());
  // Widens the name one char to one UTF-16 unit, which is right for ASCII names alone.
  return blocks->lookupId(OdString(std::u16string(name, name + std::char_traits<char>::length(name)).c_str()));
}

// Relative to the expected value b, with a floor of 1e-9 near zero. For 11789.65 the allowance is
// about 1.2e-5, for an expected 0 it is 1e-9. Keep the expected value second, since the measure
// comes from it.
bool close(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }
bool close(const OdGePoint3d& a, const OdGePoint3d& b) { return close(a.x, b.x) && close(a.y, b.y) && close(a.z, b.z); }
// The expected angles are in degrees, as in the file's text, while the entities hold radians.
double degrees(double radians) { return radians * 180.0 / kPi; }

class SimpleEntityR12Drawing : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    // A skip here ends SetUp, and the test body is then not run. TearDown still is, and it finds
    // m_db null.
    if (!std::ifstream(r12DrawingPath()).good()) GTEST_SKIP() << "no R12 test drawing at " << r12DrawingPath();
    m_db = dbtest::loadDrawingFile(r12DrawingPath());
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    // The database is released before the base class takes down what was set up ahead of it.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
};

// The values compared are read from the file's own text.
TEST_F(SimpleEntityR12Drawing, GeometryLiesWhereTheFileSays) {
  int lines = 0, arcs = 0;
  // The flags gather over the whole walk, so the test does not depend on the order of the
  // entities. It asks that one entity of a kind matches in all its values at once.
  bool sawLine = false, sawArc = false, sawPoint = false, sawTallFace = false;
  forEachEntityOf(m_db->idOfModelSpace(), [&](OdDbObject* object) {
    if (OdDbLine* line = dynamic_cast<OdDbLine*>(object)) {
      ++lines;
      const OdGePoint3d origin;
      // A line with both ends at the origin is what a reader that missed the coordinate groups
      // would leave behind.
      EXPECT_FALSE(line->fetchStartPoint() == origin && line->fetchEndPoint() == origin);
      sawLine = sawLine || (close(line->fetchStartPoint(), OdGePoint3d(370.858611653430728, 730.6303035220437323, 0)) &&
                            close(line->fetchEndPoint(), OdGePoint3d(450.0397564202602894, 619.2192730768989577, 0)));
    } else if (OdDbArc* arc = dynamic_cast<OdDbArc*>(object)) {
      ++arcs;
      EXPECT_GT(arc->fetchRadius(), 0.0);
      sawArc = sawArc || (close(arc->fetchCenter(), OdGePoint3d(1061.0494891677419673, 1142.3695130543769665, 0)) &&
                          close(arc->fetchRadius(), 830.6389483702103007) &&
                          close(degrees(arc->fetchStartAngle()), 264.9225334366025777) &&
                          close(degrees(arc->fetchEndAngle()), 117.2958904559564957));
    } else if (OdDbPoint* point = dynamic_cast<OdDbPoint*>(object)) {
      sawPoint =
          sawPoint || close(point->fetchPosition(), OdGePoint3d(3385.3923832917498657, 3206.0714527700838516, 0));
    } else if (OdDbFace* face = dynamic_cast<OdDbFace*>(object)) {
      OdGePoint3d first, last;
      face->fetchVertexAt(0, first);
      face->fetchVertexAt(3, last);
      // The first and the fourth corner are the same point here, so corner 3 must be read from its
      // own groups and must not stay at zero.
      sawTallFace = sawTallFace || (close(first, OdGePoint3d(-54.0547453292674618, 11789.6490908330797538, 1)) &&
                                    close(last, OdGePoint3d(-54.0547453292674618, 11789.6490908330797538, 1)));
    }
  });
  EXPECT_EQ(lines, 10);
  EXPECT_EQ(arcs, 2);
  EXPECT_TRUE(sawLine);
  EXPECT_TRUE(sawArc);
  EXPECT_TRUE(sawPoint);
  EXPECT_TRUE(sawTallFace);

  // The one circle sits in a block; lines of another block carry an extrusion.
  const OdDbObjectId circleBlock = blockNamed(m_db.get(), "CIRKLO_PUNKTOJ");
  // Fatal, because opening the block through a null id would throw instead of giving a plain
  // message.
  ASSERT_FALSE(circleBlock.isNull());
  int circles = 0;
  forEachEntityOf(circleBlock, [&](OdDbObject* object) {
    if (OdDbCircle* circle = dynamic_cast<OdDbCircle*>(object)) {
      ++circles;
      EXPECT_TRUE(close(circle->fetchRadius(), 130.0490046078757871));
      EXPECT_TRUE(close(circle->fetchCenter(), OdGePoint3d(0, 0, 0)));
    }
  });
  EXPECT_EQ(circles, 1);
  // One edge of a box is drawn twice, with the extrusions of its two sides. Anonymous blocks are
  // renumbered by the load, so every block is searched.
  bool sawTilted = false, sawFront = false;
  OdSmartPtr<OdDbSymbolTable> blocks = OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow().get());
  for (OdDbSymbolTableIteratorPtr it = blocks->makeIterator(); !it->isDone(); it->advance()) {
    forEachEntityOf(it->currentId(), [&](OdDbObject* object) {
      OdDbLine* line = dynamic_cast<OdDbLine*>(object);
      // A vertical edge 4 units high. The two x values differ by about 3e-12, far below the
      // tolerance of about 4e-6. The return leaves this visit alone, and the walk goes on with the
      // next entity.
      if (!line || !close(line->fetchStartPoint(), OdGePoint3d(4235.4067607968472657, 14168.8372068135704467, 0)) ||
          !close(line->fetchEndPoint(), OdGePoint3d(4235.4067607968499942, 14168.8372068135704467, 4.0000000000000018)))
        return;
      const OdGeVector3d normal = line->fetchNormal();
      // Both normals are looked for separately, because the two copies of the edge have the same
      // end points and differ in their extrusion.
      sawTilted = sawTilted || near(normal, OdGeVector3d(-0.2893438617596663, 0.9572252241045486, 0), 1e-9);
      sawFront = sawFront || near(normal, OdGeVector3d(0, -1, 0), 1e-12);
    });
  }
  EXPECT_TRUE(sawTilted);
  EXPECT_TRUE(sawFront);
}

// A file older than version code 12 has plain 2D records without z groups.
class SimpleEntityR12OlderDrawing : public DatabaseModuleFixture {};

TEST_F(SimpleEntityR12OlderDrawing, FlatRecordsKeepTheirGeometry) {
  const std::string path = drawingPath("r9_entities.dxf");
  // This fixture loads nothing itself, so the missing file is handled in the test, before the
  // load.
  if (!std::ifstream(path).good()) GTEST_SKIP() << "no test drawing at " << path;
  OdDbDatabasePtr db = dbtest::loadDrawingFile(path);
  bool sawLine = false, sawArc = false, sawCircle = false, sawPoint = false, sawFace = false;
  forEachEntityOf(db->idOfModelSpace(), [&](OdDbObject* object) {
    if (OdDbLine* line = dynamic_cast<OdDbLine*>(object)) {
      sawLine = sawLine || (close(line->fetchStartPoint(), OdGePoint3d(2, 3, 0)) &&
                            close(line->fetchEndPoint(), OdGePoint3d(3, 4, 0)));
    } else if (OdDbArc* arc = dynamic_cast<OdDbArc*>(object)) {
      // The start is compared in degrees and the end directly in radians, as 0 is the same in
      // both. An end angle stored as a full turn would not match.
      sawArc = sawArc || (close(arc->fetchCenter(), OdGePoint3d(5, 5, 0)) && close(arc->fetchRadius(), 1) &&
                          close(degrees(arc->fetchStartAngle()), 270) && close(arc->fetchEndAngle(), 0));
    } else if (OdDbCircle* circle = dynamic_cast<OdDbCircle*>(object)) {
      sawCircle = sawCircle || (close(circle->fetchCenter(), OdGePoint3d(3, 1, 0)) && close(circle->fetchRadius(), 1));
    } else if (OdDbPoint* point = dynamic_cast<OdDbPoint*>(object)) {
      sawPoint = sawPoint || (close(point->fetchPosition(), OdGePoint3d(1, 2, 0)));
    } else if (OdDbFace* face = dynamic_cast<OdDbFace*>(object)) {
      OdGePoint3d second, fourth;
      face->fetchVertexAt(1, second);
      face->fetchVertexAt(3, fourth);
      // The second and the fourth corner are neighbours of the first on either side, so swapping
      // the order of the corners would be noticed.
      sawFace = sawFace || (close(second, OdGePoint3d(4, 8, 0)) && close(fourth, OdGePoint3d(2, 8, 0)));
    }
  });
  EXPECT_TRUE(sawLine);
  EXPECT_TRUE(sawArc);
  EXPECT_TRUE(sawCircle);
  EXPECT_TRUE(sawPoint);
  EXPECT_TRUE(sawFace);
}

}  // namespace

}  // namespace entities_simple_entity_r12_dxf_test
