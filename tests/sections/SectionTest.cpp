// Section planes, their settings and manager: what they read and write, how they draw, which one
// is live, and what damaged records do.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "layouts/OdDbLayout.h"
#include "sections/OdDbSection.h"
#include "sections/OdDbSectionManager.h"
#include "sections/OdDbSectionSettings.h"

namespace xref_SectionTest {

// What a section drew: its polylines (two points each) and shells, with the layer and marker of each.
struct Drawn {
  std::vector<std::vector<OdGePoint3d>> polylines;
  // Filled in step with polylines, so index i of the three lists describes one call. Shells are
  // merely counted and add no layer or marker.
  std::vector<OdDbIdStub*> layers;
  std::vector<OdInt32> markers;
  int shells = 0;
};

// Writes into a Drawn through pointers that Draw sets up. They are null before that, so this class
// works as a part of Draw and not on its own.
class Geometry : public OdGiWorldGeometry {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void drawPolylinePoints(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, OdInt32) override {
    // The points are copied, and layer and marker are read at the moment of the call. A trait set
    // after a segment therefore does not change what was recorded for it.
    drawn->polylines.emplace_back(points, points + count);
    drawn->layers.push_back(*layer);
    drawn->markers.push_back(*marker);
  }
  void drawShellFaces(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                      const OdGiVertexData*) override {
    ++drawn->shells;
  }
  Drawn* drawn = nullptr;
  OdDbIdStub** layer = nullptr;
  OdInt32* marker = nullptr;
};

// Keeps just the last layer and marker assigned, as the state for the next segment. A null layer
// means that the section has assigned none.
class Traits : public OdGiSubEntityTraits {
 public:
  void addReference() override {}
  void releaseReference() override {}
  void assignLayer(OdDbIdStub* id) override { layer = id; }
  void assignSelectionMarker(OdInt32 value) override { marker = value; }
  OdDbIdStub* layer = nullptr;
  OdInt32 marker = 0;
};

class Draw : public OdGiWorldDraw {
 public:
  // The geometry points at members of this same object. A copied Draw would go on recording into
  // the one it was copied from, so make a new one for a new drawing pass.
  explicit Draw(OdInt32 regen) : kind(regen) {
    geometry.drawn = &drawn;
    geometry.layer = &traits.layer;
    geometry.marker = &traits.marker;
  }
  void addReference() override {}
  void releaseReference() override {}
  OdGiWorldGeometry* worldGeometry() const override { return &geometry; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  OdInt32 regenerationKind() const override { return kind; }
  OdInt32 kind;
  Drawn drawn;
  mutable Geometry geometry;
  mutable Traits traits;
};

std::vector<OdInt32> asVector(const OdArray<OdInt32>& values) {
  return std::vector<OdInt32>(values.begin(), values.end());
}

OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray out;
  for (const OdGePoint3d& p : list) out.append(p);
  return out;
}

// A section standing on the line (0,0)-(10,0), upright.
OdDbSectionPtr uprightSection(OdInt32 state, OdGePoint3dArray vertices, OdInt32 lineCount) {
  // The first lineCount vertices form the section line and the rest the back line. The section
  // belongs to no database yet; tests that need one add it with addToModelSpace.
  OdDbSectionPtr section = OdDbSection::newInstance();
  section->setState(state);
  section->setVerticalDirection(OdGeVector3d(0, 0, 1));
  section->setVertices(vertices, lineCount);
  section->setHeights(2.0, 3.0);
  return section;
}

template <class Object>
OdSmartPtr<OdDbRecordingDxfFiler> dxfOf(const Object* object, OdDb::DwgVersion version = OdDb::kDwgVersionR2010) {
  // The rewind puts the reading position back at the first group, so the result can go straight
  // into readDxfFields(). The version decides which groups are written: for R14 the lineweights
  // are left out.
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, version);
  object->writeDxfFields(filer.get());
  filer->rewind();
  return filer;
}

template <class Object>
OdResult dwgCopy(const Object* source, Object* target, OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler) {
  // Writes source and reads it into target through one filer. The result is that of the reading;
  // an error raised as an exception passes through to the test.
  auto filer = OdDbRecordingDwgFiler::createObject(kind, OdDb::kDwgVersionR2010);
  source->writeDwgFields(filer.get());
  filer->rewind();
  return target->readDwgFields(filer.get());
}

class Sections : public NewDatabaseFixture {
 protected:
  // The block table record is let go on return, while the entity stays open as long as the caller
  // holds its pointer. Tests set that pointer to null to bring about the closing they look at.
  OdDbObjectId addToModelSpace(OdDbEntity* entity) {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    return space->addEntity(entity);
  }
  OdDbSectionPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdDbSectionPtr::cast(id.fetchObject(mode).get());
  }
};

// --- The entity ------------------------------------------------------------------------------------

TEST_F(Sections, DxfCountBeyondItsVerticesIsKeptButWrittenClamped) {
  OdDbSectionPtr blank = OdDbSection::newInstance();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  // The qualified call passes by the section's own override and writes the base part alone. The
  // section's groups then follow by hand, which allows records that the writer itself would not
  // produce.
  blank->OdDbEntity::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbSection"));
  filer->writeInt32(90, 1);
  // The record claims 1000 line vertices and brings two. The reader keeps both facts: the count
  // answers 1000 and the array holds 2.
  filer->writeInt32(92, 1000);
  filer->writePoint3d(11, OdGePoint3d(0, 0, 0));
  filer->writePoint3d(11, OdGePoint3d(10, 0, 0));
  filer->writeInt32(93, 5);  // promises back-line points that never come
  filer->writeDouble(40, 7.0);
  filer->rewind();
  OdDbSectionPtr read = OdDbSection::newInstance();
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(read->sectionLineVertexCount(), 1000);
  EXPECT_EQ(read->vertices().size(), 2u);
  EXPECT_DOUBLE_EQ(read->topHeight(), 7.0);
  // The stored count reaches past the vertices: no index beyond them answers.
  OdGePoint3d p(-1, -1, -1);
  EXPECT_EQ(read->vertexAt(1, p), eOk);
  // Index 2 lies below the stored count of 1000 but past the two vertices present. The refused
  // call leaves p at the point that index 1 gave.
  EXPECT_EQ(read->vertexAt(2, p), eInvalidInput);
  EXPECT_EQ(p, OdGePoint3d(10, 0, 0));

  // Both writers give the clamped count, and what they wrote reads back whole.
  OdDbSectionPtr again = OdDbSection::newInstance();
  ASSERT_EQ(again->readDxfFields(dxfOf(read.get()).get()), eOk);
  // Writing takes the smaller of the stored count and the number of vertices, here 2 out of 1000
  // and 2.
  EXPECT_EQ(again->sectionLineVertexCount(), 2);
  OdDbSectionPtr copy = OdDbSection::newInstance();
  ASSERT_EQ(dwgCopy(read.get(), copy.get()), eOk);
  EXPECT_EQ(copy->sectionLineVertexCount(), 2);
  EXPECT_EQ(copy->vertices().size(), 2u);
  EXPECT_DOUBLE_EQ(copy->topHeight(), 7.0);
}

// The indicator colour is 9 until a record gives another; the getter answers a copy.
TEST_F(Sections, IndicatorColourComesFromTheRecord) {
  OdDbSectionPtr blank = OdDbSection::newInstance();
  EXPECT_EQ(blank->indicatorFillColor().colorIndexValue(), 9);
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  blank->OdDbEntity::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbSection"));
  filer->writeInt32(90, 1);
  filer->writeInt16(62, 3);
  filer->rewind();
  OdDbSectionPtr read = OdDbSection::newInstance();
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  OdCmColor colour = read->indicatorFillColor();
  EXPECT_EQ(colour.colorIndexValue(), 3);
  colour.setColorIndexValue(5);
  EXPECT_EQ(read->indicatorFillColor().colorIndexValue(), 3);
  OdDbSectionPtr copy = OdDbSection::newInstance();
  ASSERT_EQ(dwgCopy(read.get(), copy.get()), eOk);
  EXPECT_EQ(copy->indicatorFillColor().colorIndexValue(), 3);
}

TEST_F(Sections, DwgCountLargerThanTheRecordIsRefused) {
  OdDbSectionPtr source = uprightSection(OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}}), 2);
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  source->writeDwgFields(filer.get());
  filer->rewind();
  // The recording filer runs out of entries where a bit stream would: the read fails, it does not run on.
  OdDbSectionPtr read = OdDbSection::newInstance();
  auto shortFiler = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  source->OdDbEntity::writeDwgFields(shortFiler.get());
  // A DWG record has no group codes, so these values must come in the order in which the section
  // reads them. A swapped pair would make the read fail for another reason than the one tested.
  shortFiler->writeInt32(1);
  shortFiler->writeInt32(4);
  shortFiler->writeString(OdString("x"));
  shortFiler->writeVector3d(OdGeVector3d(0, 0, 1));
  shortFiler->writeDouble(1.0);
  shortFiler->writeDouble(1.0);
  shortFiler->writeInt16(70);
  OdCmColor().writeDwg(shortFiler.get());
  shortFiler->writeInt32(-3);
  shortFiler->rewind();
  // Running out of data is raised as an OdError here, unlike a bad group order in the DXF of the
  // settings, which comes back as a result code.
  EXPECT_THROW(read->readDwgFields(shortFiler.get()), OdError);
}

// The normal is the vertical crossed with the segment: (0,0,1) x (1,0,0) gives (0,1,0). A segment
// parallel to the vertical has no such product, and one of length 1e-12 is taken as having no
// direction; both answer the zero vector instead of an error.
TEST_F(Sections, NormalAndViewingDirection) {
  struct Case {
    const char* what;
    OdGePoint3d a, b;
    bool along;
    OdGeVector3d normal, viewing;
  } cases[] = {
      {"along x", {0, 0, 0}, {10, 0, 0}, true, {0, 1, 0}, {0, 1, 0}},
      {"orientation flipped", {0, 0, 0}, {10, 0, 0}, false, {0, 1, 0}, {0, -1, 0}},
      {"segment along the vertical", {0, 0, 0}, {0, 0, 5}, true, {0, 0, 0}, {0, 0, 0}},
      {"segment too short", {0, 0, 0}, {1e-12, 0, 0}, true, {0, 0, 0}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    OdDbSectionPtr section = uprightSection(OdDbSection::kPlane, points({c.a, c.b}), 2);
    // The flag turns the viewing direction around and leaves the normal alone, which is why the
    // second row expects +y for one and -y for the other.
    section->setFacesAlongNormal(c.along);
    EXPECT_TRUE(section->planeNormal().isEqualTo(c.normal)) << c.what;
    EXPECT_TRUE(section->viewingDirection().isEqualTo(c.viewing)) << c.what;
  }
  OdDbSectionPtr single = uprightSection(OdDbSection::kPlane, points({{1, 1, 1}}), 1);
  EXPECT_TRUE(single->planeNormal().isEqualTo(OdGeVector3d()));
}

TEST_F(Sections, BoxesAreClassifiedAgainstThePlane) {
  OdDbSectionPtr section = uprightSection(OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}}), 2);
  // The viewing direction is +y: boxes wholly at negative y lie behind (+1).
  struct Case {
    OdGePoint3d min, max;
    OdInt32 side;
  } cases[] = {
      {{0, -5, 0}, {1, -1, 1}, 1},
      {{0, 1, 0}, {1, 5, 1}, -1},
      {{0, -1, 0}, {1, 1, 1}, 0},
      {{0, 0, 0}, {1, 1, 1}, 0},  // touching
  };
  // A box has to lie strictly on one side to be put there. From y -5 to -1 it is behind the +y
  // viewing direction and gives 1, while a box with a face on y = 0 gives 0, like one that the
  // plane cuts.
  for (const Case& c : cases) EXPECT_EQ(section->classifyExtents(c.min, c.max), c.side);
  section->setState(OdDbSection::kBoundary);
  // A boundary is not classified by a plane: the same box that gave 1 above now gives -2, a value
  // apart from the three plane answers.
  EXPECT_EQ(section->classifyExtents({0, -5, 0}, {1, -1, 1}), -2);
}

// The counts follow from the vertices. Three plane vertices make two segments with one face each.
// The boundary has one line segment, two sides and one back segment, 4 in all, with a single face.
// The volume adds two outlines of 4 and two uprights: 4 + 4 + 4 + 2 = 14.
TEST_F(Sections, DrawsItsLinesOutlinesAndFaces) {
  struct Case {
    const char* what;
    OdInt32 state;
    OdGePoint3dArray vertices;
    OdInt32 lineCount;
    size_t polylines;
    int shellsForExtents;
  } cases[] = {
      {"plane of three vertices", OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), 3, 2, 2},
      {"boundary: two line, two back-line vertices", OdDbSection::kBoundary,
       points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 2, 1 + 2 + 1, 1},
      {"volume: its two outlines and two uprights too", OdDbSection::kVolume,
       points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 2, 4 + 4 + 4 + 2, 1},
      {"boundary without vertices draws nothing", OdDbSection::kBoundary, OdGePoint3dArray(), 0, 0, 0},
      {"volume of one vertex stops short of a missing one", OdDbSection::kVolume, points({{0, 0, 0}}), 1, 1, 0},
  };
  for (const Case& c : cases) {
    OdDbSectionPtr section = uprightSection(c.state, c.vertices, c.lineCount);
    // Display and extents get a Draw of their own, so the shells counted below come from the
    // extents pass alone.
    Draw display(kGiRegenStandardDisplay);
    EXPECT_TRUE(section->produceWorldGeometryImpl(&display)) << c.what;
    EXPECT_EQ(display.drawn.polylines.size(), c.polylines) << c.what;
    Draw extents(kGiRegenForExtents);
    section->produceWorldGeometryImpl(&extents);
    // The faces are part of the extents even where the view is wireframe.
    EXPECT_EQ(extents.drawn.shells, c.shellsForExtents) << c.what;
  }
}

TEST_F(Sections, BoundaryOutlineGoesOnDefpointsWhenTheDrawingHasIt) {
  OdDbSectionPtr section =
      uprightSection(OdDbSection::kBoundary, points({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}), 2);
  addToModelSpace(section.get());
  Draw before(kGiRegenStandardDisplay);
  section->produceWorldGeometryImpl(&before);
  for (OdDbIdStub* layer : before.drawn.layers) EXPECT_EQ(layer, nullptr);

  OdDbSymbolTablePtr layers =
      OdDbSymbolTable::castOrThrow(m_db->idOfLayerTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbLayerTableRecordPtr defpoints = OdDbLayerTableRecord::newInstance();
  defpoints->setRecordName(OdString("Defpoints"));
  const OdDbObjectId defpointsId = layers->addRecord(defpoints.get());
  layers = nullptr;
  defpoints = nullptr;
  Draw after(kGiRegenStandardDisplay);
  section->produceWorldGeometryImpl(&after);
  ASSERT_EQ(after.drawn.polylines.size(), 4u);
  EXPECT_EQ(after.drawn.layers[0], nullptr);  // the section line keeps the entity's layer
  // Segments 1 to 3 are the rest of the outline: the two sides and the back line.
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(after.drawn.layers[i], defpointsId.stub());
  // Each segment has its marker but the closing one, which shares the last.
  EXPECT_EQ(after.drawn.markers, (std::vector<OdInt32>{2, 3, 4, 4}));
}

TEST_F(Sections, TransformMovesVerticesAndTurnsTheVertical) {
  OdDbSectionPtr section = uprightSection(OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}}), 2);
  OdGeMatrix3d move = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 0));
  ASSERT_EQ(section->applyTransformDefault(move), eOk);
  EXPECT_EQ(section->vertices()[0], OdGePoint3d(5, 0, 0));
  EXPECT_TRUE(section->verticalDirection().isEqualTo(OdGeVector3d(0, 0, 1)));
  // A zero scale along z sends the vertical (0,0,1) to the null vector. The call must still
  // succeed, and the vertices, lying at z 0, stay where they are.
  const OdGeMatrix3d flat = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 1, 0));
  ASSERT_EQ(section->applyTransformDefault(flat), eOk);
  EXPECT_EQ(section->vertices()[0], OdGePoint3d(5, 0, 0));
}

// --- Settings --------------------------------------------------------------------------------------

TEST_F(Sections, NewSettingsHoldTheDefaultTable) {
  OdDbSectionSettingsPtr settings = OdDbSectionSettings::newInstance();
  // Types and kinds in the default table are powers of two, and the table has no record for some
  // pairs: type 2 starts without kind 1.
  EXPECT_EQ(settings->currentSectionType(), 2);
  EXPECT_EQ(asVector(settings->storedTypes()), (std::vector<OdInt32>{1, 2, 4}));
  EXPECT_EQ(asVector(settings->storedKinds(2)), (std::vector<OdInt32>{2, 4, 8, 16}));
  struct Cell {
    OdInt32 type, kind;
    OdInt16 colorIndex;
    const char* layer;
    const char* linetype;
    OdInt32 lineweight, transparency, flags, patternType;
    const char* pattern;
  } cells[] = {
      {1, 1, 8, "", "Continuous", -3, 0, 0, 0, ""},       {1, 2, 8, "", "Continuous", -3, 0, 3, 1, "SOLID"},
      {1, 4, 8, "0", "Continuous", -1, 0, 0, 0, "SOLID"}, {1, 8, 1, "", "DASHED", -3, 50, 0, 0, ""},
      {2, 2, 8, "0", "Continuous", -1, 0, 3, 1, "SOLID"}, {2, 4, 256, "0", "Continuous", -1, 0, 5, 0, ""},
      {2, 16, 1, "0", "DASHED", -1, 0, 1, 0, ""},         {4, 1, 256, "0", "Continuous", -1, 0, 1, 0, ""},
      {4, 8, 1, "0", "DASHED", -1, 0, 0, 0, ""},
  };
  for (const Cell& c : cells) {
    const std::string at = std::to_string(c.type) + "/" + std::to_string(c.kind);
    EXPECT_EQ(settings->color(c.type, c.kind).colorIndexValue(), c.colorIndex) << at;
    EXPECT_EQ(settings->layer(c.type, c.kind), OdString(c.layer)) << at;
    EXPECT_EQ(settings->linetype(c.type, c.kind), OdString(c.linetype)) << at;
    EXPECT_EQ(settings->lineweight(c.type, c.kind), c.lineweight) << at;
    EXPECT_EQ(settings->firstTransparency(c.type, c.kind), c.transparency) << at;
    EXPECT_EQ(settings->secondTransparency(c.type, c.kind), c.transparency) << at;
    EXPECT_EQ(settings->flagWord(c.type, c.kind), c.flags) << at;
    EXPECT_EQ(settings->patternType(c.type, c.kind), c.patternType) << at;
    EXPECT_EQ(settings->patternName(c.type, c.kind), OdString(c.pattern)) << at;
    EXPECT_DOUBLE_EQ(settings->linetypeScale(c.type, c.kind), 1.0) << at;
    EXPECT_EQ(settings->plotStyleName(c.type, c.kind), OdString("ByColor")) << at;
  }
  // A kind the table lacks comes into being as a fresh record when asked.
  EXPECT_TRUE(settings->color(2, 1).isByLayerColor());
  EXPECT_EQ(settings->flagWord(2, 1), 8);
  // The getters above have added the missing record, which is why this list has 1 in front where
  // the check at the top had none. They must stay behind that check.
  EXPECT_EQ(asVector(settings->storedKinds(2)), (std::vector<OdInt32>{1, 2, 4, 8, 16}));
}

TEST_F(Sections, SettingsReadBackTheSameTableFromBothFileKinds) {
  OdDbSectionSettingsPtr source = OdDbSectionSettings::newInstance();
  source->setCurrentSectionType(4);
  // Called for its side effect: asking for the colour creates record 16/32, which both file kinds
  // must then carry.
  source->color(16, 32);  // an odd type and kind, added on demand
  // Goes through the stored types and kinds alone, since asking for another pair would add a
  // record to the very object being described.
  auto describe = [](const OdDbSectionSettings* s) {
    std::string out = std::to_string(s->currentSectionType());
    for (OdInt32 type : s->storedTypes())
      for (OdInt32 kind : s->storedKinds(type))
        out += ' ' + std::to_string(type) + "/" + std::to_string(kind) + ":" +
               std::to_string(s->color(type, kind).colorIndexValue()) + "," + dbtest::narrow(s->layer(type, kind)) +
               "," + dbtest::narrow(s->linetype(type, kind)) + "," + std::to_string(s->lineweight(type, kind)) + "," +
               std::to_string(s->flagWord(type, kind)) + "," + dbtest::narrow(s->patternName(type, kind)) + "," +
               std::to_string(s->firstTransparency(type, kind));
    return out;
  };
  const std::string expected = describe(source.get());
  OdDbSectionSettingsPtr fromDwg = OdDbSectionSettings::newInstance();
  ASSERT_EQ(dwgCopy(source.get(), fromDwg.get()), eOk);
  EXPECT_EQ(describe(fromDwg.get()), expected);
  OdDbSectionSettingsPtr fromDxf = OdDbSectionSettings::newInstance();
  ASSERT_EQ(fromDxf->readDxfFields(dxfOf(source.get()).get()), eOk);
  EXPECT_EQ(describe(fromDxf.get()), expected);
  // Without the 370 group of newer files a record read keeps the lineweight of a fresh record.
  OdDbSectionSettingsPtr old = OdDbSectionSettings::newInstance();
  ASSERT_EQ(old->readDxfFields(dxfOf(source.get(), OdDb::kDwgVersionR14).get()), eOk);
  // The source and the default table both have -3 for 1/1. The -1 therefore shows that the reader
  // starts from a fresh record, not from the table, when it meets this pair. The colour does not
  // depend on the newer group and still reads as 8.
  EXPECT_EQ(old->lineweight(1, 1), -1);
  EXPECT_EQ(old->color(1, 1).colorIndexValue(), 8);
}

TEST_F(Sections, SettingsDxfRulesAndBadSequences) {
  OdDbSectionSettingsPtr blank = OdDbSectionSettings::newInstance();
  // Leaves the filer at its end, with the base part and the subclass marker written. The caller
  // adds the rest of the record and must rewind before reading.
  auto start = [&] {
    auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
    blank->OdDbObject::writeDxfFields(filer.get());
    filer->writeString(100, OdString("AcDbSectionSettings"));
    return filer;
  };
  // A solid pattern without its name reads as "SOLID".
  auto filer = start();
  filer->writeInt32(91, 1);
  filer->writeString(1, OdString("SectionTypeSettings"));
  filer->writeInt32(90, 4);
  filer->writeInt32(93, 1);
  filer->writeString(2, OdString("SectionGeometrySettings"));
  // Inside a geometry record group 91 is the kind, while at the top it introduced the type list.
  // Type 4 from group 90 and kind 4 from here make up the 4/4 checked below.
  filer->writeInt32(91, 4);
  // A pattern type of 1 with no pattern name after it: the reader has to supply SOLID.
  filer->writeInt16(72, 1);
  filer->writeString(8, OdString("CUT"));
  filer->writeString(3, OdString("SectionGeometrySettingsEnd"));
  filer->writeString(3, OdString("SectionTypeSettingsEnd"));
  filer->rewind();
  OdDbSectionSettingsPtr read = OdDbSectionSettings::newInstance();
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  EXPECT_EQ(read->patternName(4, 4), OdString("SOLID"));
  EXPECT_EQ(read->layer(4, 4), OdString("CUT"));
  // The record read holds 4/4 alone, so 4/8 comes from the default table. Reading replaces single
  // records and does not empty the table first.
  EXPECT_EQ(read->linetype(4, 8), OdString("DASHED"));  // untouched records keep their defaults

  struct Bad {
    const char* what;
    int code;
  } bad[] = {{"type list not continuing with group 1", 90}, {"geometry list not continuing with group 2", 1}};
  for (const Bad& b : bad) {
    auto f = start();
    f->writeInt32(91, 1);
    if (b.code == 90) {
      f->writeInt32(90, 7);
    } else {
      f->writeString(1, OdString("SectionTypeSettings"));
      f->writeInt32(90, 1);
      f->writeInt32(93, 2);
      // Two geometry records are announced, and the first does not open with group 2.
      f->writeString(1, OdString("stray"));
    }
    f->rewind();
    OdDbSectionSettingsPtr target = OdDbSectionSettings::newInstance();
    EXPECT_EQ(target->readDxfFields(f.get()), eBadDxfSequence) << b.what;
  }
}

// --- The manager and the live section -----------------------------------------------------------

TEST_F(Sections, ClosingSectionsFilesThemAndKeepsOneLive) {
  EXPECT_TRUE(m_db->idOfSectionManager().isNull());
  OdDbSectionPtr first = uprightSection(OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}}), 2);
  first->enableLiveSection(true);
  const OdDbObjectId firstId = addToModelSpace(first.get());
  // Releasing the pointer closes the section. That closing files it with the manager and creates
  // the manager if need be, so the manager's id is read after this line.
  first = nullptr;
  const OdDbObjectId managerId = m_db->idOfSectionManager();
  ASSERT_FALSE(managerId.isNull());
  {
    // The block lets go of the manager before the second section closes, as that closing changes
    // the same object.
    OdDbSectionManagerPtr manager = OdDbSectionManagerPtr::cast(managerId.fetchObject().get());
    ASSERT_FALSE(manager.isNull());
    EXPECT_EQ(manager->liveSectionId(), firstId);
    EXPECT_EQ(manager->sectionIds().size(), 1u);
  }
  // The closing also made its settings, owned by the section.
  {
    OdDbSectionPtr reopened = open(firstId);
    EXPECT_FALSE(reopened->settingsId().isNull());
    EXPECT_FALSE(reopened->openSettings(OdDb::kForRead).isNull());
  }

  OdDbSectionPtr second = uprightSection(OdDbSection::kPlane, points({{0, 5, 0}, {10, 5, 0}}), 2);
  second->enableLiveSection(true);
  const OdDbObjectId secondId = addToModelSpace(second.get());
  second = nullptr;
  // One section is live at a time: closing the second with its flag set clears the flag on the
  // first, while both stay in the manager's list.
  EXPECT_FALSE(open(firstId)->isLiveSectionEnabled());
  EXPECT_TRUE(open(secondId)->isLiveSectionEnabled());
  OdDbSectionManagerPtr manager = OdDbSectionManagerPtr::cast(managerId.fetchObject().get());
  EXPECT_EQ(manager->liveSectionId(), secondId);
  EXPECT_EQ(manager->sectionIds().size(), 2u);
}

// The settings a section keeps, as it files them: null until made.
OdDbObjectId storedSettingsId(const OdDbSection* section) {
  // Looks for group 360 in the section's own DXF output and not through settingsId(), so the
  // answer is what the section files at this moment.
  auto filer = dxfOf(section);
  for (const OdDbFilerLog::Entry& entry : filer->log().entries())
    if (entry.groupCode == 360) return entry.id;
  return OdDbObjectId();
}

// The indicator style of the section in the drawing's visual styles, without making one.
OdDbObjectId indicatorStyleOf(OdDbDatabase* db, const OdDbSection* section) {
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(db->idOfVisualStyleDictionary(false).fetchObject().get());
  if (styles.isNull()) return OdDbObjectId();
  char name[32];
  // The style is named after the section's handle in upper-case hex: handle 2A gives AcSection2A.
  // The prefix takes 9 characters and a 64-bit handle at most 16, so with the closing zero 26 of
  // the 32 are used.
  std::snprintf(name, sizeof name, "AcSection%llX", static_cast<unsigned long long>(section->ownId().handleValue()));
  return styles->entryId(OdString(name));
}

// A section just added gets its settings and indicator style when it is first closed; a section
// read from a file and changed later gets neither from the closing, and drawing it makes them.
TEST_F(Sections, OnlyAnAddedSectionMakesItsSettingsWhenClosed) {
  OdDbSectionPtr added = uprightSection(OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}}), 2);
  const OdDbObjectId addedId = addToModelSpace(added.get());
  added = nullptr;
  {
    OdDbSectionPtr section = open(addedId);
    EXPECT_FALSE(storedSettingsId(section.get()).isNull());
    EXPECT_FALSE(indicatorStyleOf(m_db.get(), section.get()).isNull());
  }

  OdDbDatabasePtr db =
      dbtest::loadDrawingFile((std::filesystem::path(RASTOVA_FIXTURE_DIR) / "xref" / "sections.dxf").string());
  ASSERT_FALSE(db.isNull());
  // The id is kept and not the pointer, so that no pointer from the search is still held when the
  // section is opened for writing next.
  OdDbObjectId planeId;
  {
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbSectionPtr section = OdDbSectionPtr::cast(it->openCurrent().get());
      if (!section.isNull() && section->sectionName() == OdString("Plane")) planeId = it->currentId();
    }
  }
  ASSERT_FALSE(planeId.isNull());
  {
    // Opens the section, changes it and closes it at the end of the block. This is the closing
    // that must leave settings and style unmade.
    OdDbSectionPtr section = OdDbSectionPtr::cast(planeId.fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(section.isNull());
    section->setHeights(4.0, 5.0);
  }
  OdDbSectionPtr section = OdDbSectionPtr::cast(planeId.fetchObject().get());
  // Checked before anything is drawn, since the drawing further down makes both.
  EXPECT_TRUE(storedSettingsId(section.get()).isNull());
  EXPECT_TRUE(indicatorStyleOf(db.get(), section.get()).isNull());
  // Drawn for display in a shaded view, it makes its indicator style; the live section's lookup
  // makes the settings.
  {
    OdDbLayoutPtr layout = OdDbLayout::tryCast(db->layoutIdOfCurrentSpace().fetchObject().get());
    ASSERT_FALSE(layout.isNull());
    OdDbAbstractViewTableRecordPtr view =
        OdDbAbstractViewTableRecordPtr::cast(layout->currentViewportId().fetchObject(OdDb::kForWrite).get());
    ASSERT_FALSE(view.isNull());
    // The view belongs to the current layout's viewport and is let go at the end of the block, so
    // the change is complete before the section is drawn and looks at the render mode.
    view->setRenderModeValue(2);
  }
  Draw display(kGiRegenStandardDisplay);
  EXPECT_TRUE(section->produceWorldGeometryImpl(&display));
  EXPECT_FALSE(indicatorStyleOf(db.get(), section.get()).isNull());
  EXPECT_FALSE(section->settingsId().isNull());
  EXPECT_FALSE(storedSettingsId(section.get()).isNull());
  EXPECT_FALSE(section->openSettings(OdDb::kForRead).isNull());
}

TEST_F(Sections, ManagerRebuildsAnUntrustedListBeforeAnswering) {
  OdDbSectionPtr section = uprightSection(OdDbSection::kPlane, points({{0, 0, 0}, {10, 0, 0}}), 2);
  section->enableLiveSection(true);
  const OdDbObjectId sectionId = addToModelSpace(section.get());
  section = nullptr;
  OdDbSectionManagerPtr filed = OdDbSectionManagerPtr::cast(m_db->idOfSectionManager().fetchObject().get());

  // A DXF record with the rebuild flag set and an empty list still finds the section.
  OdDbSectionManagerPtr blank = OdDbSectionManager::newInstance();
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  blank->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbSectionManager"));
  // Group 70 is the rebuild flag. With it set, the list in the record is not relied on; here it is
  // empty although the drawing has one section.
  filer->writeInt16(70, 1);
  filer->writeInt32(90, 0x7FFFFFFF);  // a count that only sizes a capped reservation
  filer->rewind();
  OdDbSectionManagerPtr read = OdDbSectionManager::newInstance();
  // A rebuild searches the drawing for sections, so the object has to belong to a database before
  // its list is asked for.
  m_db->addObjectToDatabase(read.get(), m_db->idOfNamedObjectsDictionary());
  ASSERT_EQ(read->readDxfFields(filer.get()), eOk);
  EXPECT_TRUE(read->needsRebuild());
  // DXF output writes the list and flag as they are; DWG output rebuilds first.
  auto dxf = dxfOf(read.get());
  OdDbSectionManagerPtr dxfCopy = OdDbSectionManager::newInstance();
  ASSERT_EQ(dxfCopy->readDxfFields(dxf.get()), eOk);
  EXPECT_TRUE(dxfCopy->needsRebuild());
  EXPECT_TRUE(dxfCopy->sectionIds().isEmpty());
  OdDbSectionManagerPtr dwgRead = OdDbSectionManager::newInstance();
  // Writing rebuilds the list of read itself before filling dwgRead, so it has to come after the
  // DXF copy, which needs the flag still set.
  ASSERT_EQ(dwgCopy(read.get(), dwgRead.get()), eOk);
  EXPECT_FALSE(dwgRead->needsRebuild());
  EXPECT_EQ(dwgRead->sectionIds().size(), 1u);
  EXPECT_EQ(read->liveSectionId(), sectionId);
  (void)filed;
}

TEST_F(Sections, ManagerEntryOfAnotherClassIsRefused) {
  OdDbSectionManagerPtr manager = OdDbSectionManager::newInstance();
  m_db->addObjectToDatabase(manager.get(), m_db->idOfNamedObjectsDictionary());
  auto filer = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2010);
  manager->OdDbObject::writeDxfFields(filer.get());
  filer->writeString(100, OdString("AcDbSectionManager"));
  // With the flag clear no rebuild replaces the list. The layer table's id stays in it, the
  // reading itself succeeds, and the wrong class comes to light when liveSectionId() goes through
  // the entries.
  filer->writeInt16(70, 0);
  filer->writeObjectId(330, m_db->idOfLayerTable());
  filer->rewind();
  ASSERT_EQ(manager->readDxfFields(filer.get()), eOk);
  EXPECT_THROW(manager->liveSectionId(), OdError);
}

}  // namespace xref_SectionTest

namespace xref_SectionTest {

// The fixture drawing: a room cut by a live plane, a boundary and a volume, and one damaged record.
TEST_F(Sections, SectionsOfADrawingLoadAsThemselves) {
  OdDbDatabasePtr db =
      dbtest::loadDrawingFile((std::filesystem::path(RASTOVA_FIXTURE_DIR) / "xref" / "sections.dxf").string());
  ASSERT_FALSE(db.isNull());
  std::map<std::string, OdDbSectionPtr> byName;
  OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbSectionPtr section = OdDbSectionPtr::cast(it->openCurrent().get());
    if (!section.isNull()) byName[dbtest::narrow(section->sectionName())] = section;
  }
  ASSERT_EQ(byName.size(), 4u);
  EXPECT_TRUE(byName["Plane"]->isLiveSectionEnabled());
  EXPECT_EQ(byName["Boundary"]->boundaryVertexCount(), 4);
  EXPECT_EQ(byName["Volume"]->state(), OdDbSection::kVolume);
  // The damaged record: a count of 1000 with two vertices, kept as read, just as in the record
  // written by hand further up.
  EXPECT_EQ(byName["Short"]->sectionLineVertexCount(), 1000);
  EXPECT_EQ(byName["Short"]->vertices().size(), 2u);
  // The file has no manager: nothing was filed while it loaded.
  EXPECT_TRUE(db->idOfSectionManager().isNull());
  for (const auto& [name, section] : byName) {
    Draw extents(kGiRegenForExtents);
    // The damaged section is drawn as well. It has to stop at the two vertices it has, whatever
    // its count says, and one polyline is enough for the check below.
    EXPECT_TRUE(section->produceWorldGeometryImpl(&extents)) << name;
    EXPECT_FALSE(extents.drawn.polylines.empty()) << name;
  }
}

}  // namespace xref_SectionTest
