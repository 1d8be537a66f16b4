// Surfaces: their classes, isoline counts, the recipes of the made surfaces through DWG and DXF,
// the lenient and strict matrix readers, the NURBS record, the curve records of the profiles, the
// SAT wires of 3D polylines, and the polylines rebuilt from the wires a model draws.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDb3dPolylineImpl.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/polylines/OdDbVertex.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSurface.h"
#include "solid/OdDbSurfaceImpl.h"
#include "solid/OdModelerService.h"
#include "solid/OdSolidModelEdges.h"
#include "solid/OdSurfaceProfiles.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_surface_test {

namespace {

// Tests for surfaces and the curve records they keep, run against a database environment set up by
// the fixtures. Most tests follow one path: build an entity, write it into a recording filer or a
// drawing, rewind, read into a fresh object, and compare what came back. A recording filer is
// writer and reader in one, so rewind must stand between the two. Models are SAT text held by a
// dummy modeler that stores bytes without interpreting them, so byte lengths and edge counts stand
// in for geometry checks. Others rebuild polylines from the pieces a model draws, or feed records
// with broken groups, counts and sizes.
class SurfaceTest : public DatabaseModuleFixture {};

constexpr double kPi = 3.141592653589793;

// Characters beyond ASCII become '?', so a wrong character in a class name shows up as a mismatch
// and is not cut down to a byte that happens to match.
std::string narrow(const OdString& text) {
  std::string out;
  for (int i = 0; i < text.getLength(); ++i) out += text[i] < 128 ? char(text[i]) : '?';
  return out;
}

// The version belongs to the filer, not to the entity. It has to be set before the write, since
// what a surface writes depends on it, and it stays the same for the read that follows on the same
// filer.
OdSmartPtr<OdDbRecordingDwgFiler> dwgFiler(OdDb::DwgVersion version = OdDb::kDwgVersionR2007) {
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setVersion(version);
  return filer;
}

OdSmartPtr<OdDbRecordingDxfFiler> dxfFiler(OdDb::DwgVersion version = OdDb::kDwgVersionR2007) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject();
  filer->setVersion(version);
  return filer;
}

OdDbLinePtr line(const OdGePoint3d& a, const OdGePoint3d& b) {
  OdDbLinePtr l = OdDbLine::createObject();
  l->assignStartPoint(a);
  l->assignEndPoint(b);
  return l;
}

// The vertex type goes on each vertex, not on the polyline. The closed flag adds no vertex, so
// three points with closed set still hold three vertices and the closing segment is implied.
OdDb3dPolylinePtr polyline3d(std::initializer_list<OdGePoint3d> points, int vertexType = 0, bool closed = false) {
  OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& q : points) {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
    v->assignPosition(q);
    v->assignVertexType(vertexType);
    p->appendVertexEntity(v.get());
  }
  if (closed) p->setPolylineClosed();
  return p;
}

// A stored model of the SAT text (a dummy keeps the bytes and draws its edges without a modeler).
OdMemoryStreamPtr satStream(const std::string& text) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  stream->writeBytes(text.data(), static_cast<OdUInt32>(text.size()));
  // After the write the stream stands at its end. Without going back to the start a reader would
  // find no bytes.
  stream->rewind();
  return stream;
}

// An open path of three corners, so its wire has exactly two edges. The last test counts on that
// number, and others use the length of this text to tell that a model came through.
std::string wireText() { return polylineSatText(polyline3d({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}).get()); }

// Reads the vertices in their stored order through the implementation object, so a closed polyline
// that repeats its first corner shows the repeat here.
std::vector<OdGePoint3d> verticesOf(const OdDb3dPolyline* p) {
  std::vector<OdGePoint3d> out;
  for (const OdDbObjectPtr& object : OdDb3dPolylineImpl::getImpl(p)->openVertices())
    out.push_back(OdDb3dPolylineVertexPtr::cast(object)->fetchPosition());
  return out;
}

// The number of edges the model shows without a modeler.
std::size_t edgesOf(const OdModelerGeometry* model) {
  const OdSmartPtr<OdDummyModelerGeometry> stored = OdSmartPtr<OdDummyModelerGeometry>::cast(model);
  wrWireArray wires;
  // A model of another class and data that yields no wires both count as 0 edges, so a test that
  // expects an exact number above zero also covers these failures.
  if (!stored || !modelEdgeWires(stored->storedData(), true, wires)) return 0;
  return wires.size();
}

// The surface's DXF record up to and with the subclass marker, for hand-made groups to follow.
OdSmartPtr<OdDbRecordingDxfFiler> recordUpTo(const OdDbSurface* surface, const char* subclass) {
  OdSmartPtr<OdDbRecordingDxfFiler> whole = dxfFiler();
  surface->writeDxfFields(whole.get());
  whole->rewind();
  OdSmartPtr<OdDbRecordingDxfFiler> part = dxfFiler();
  while (!whole->atEnd()) {
    // The marker is tested before the next group code is taken. It is therefore not yet copied
    // when found, which is why it is written by hand here.
    if (whole->isAtSubclassMarker(OdString(subclass))) {
      part->writeString(100, OdString(subclass));
      return part;
    }
    whole->nextGroupCode();
    whole->copyItemTo(part.get());
  }
  // ADD_FAILURE marks the test as failed without leaving the function, so callers still get a
  // usable filer, holding the record without the marker.
  ADD_FAILURE() << "no subclass " << subclass;
  return part;
}

// A model that draws the given pieces as its edges.
class DrawnWire : public OdModelerGeometry {
 public:
  bool fillBrep(OdBrBrep&) const override { return false; }
  // Lines are drawn before curves, each in the order of its vector, so a test decides in which
  // order the pieces arrive. The downcast is unchecked: the caller has to draw with an
  // OdGiWorldDraw.
  bool drawWithFlags(OdGiCommonDraw* draw, OdUInt32, const OdUInt32*) override {
    auto* world = static_cast<OdGiWorldDraw*>(draw);
    for (const auto& piece : lines) world->worldGeometry()->drawPolylinePoints(2, piece.data(), nullptr, -1);
    for (const OdGeNurbCurve3d& curve : curves) world->worldGeometry()->drawNurbsCurve(curve);
    return true;
  }
  std::vector<std::array<OdGePoint3d, 2>> lines;
  std::vector<OdGeNurbCurve3d> curves;
};

// A model whose edges are drawn by the given calls.
class DrawnBy : public OdModelerGeometry {
 public:
  bool fillBrep(OdBrBrep&) const override { return false; }
  bool drawWithFlags(OdGiCommonDraw* draw, OdUInt32, const OdUInt32*) override {
    // The base geometry is enough here and works for draws other than a world draw. The function
    // in edges must be set before drawing, because calling an empty std::function throws.
    if (OdGiGeometry* geometry = draw->baseGeometry()) edges(*geometry);
    return true;
  }
  std::function<void(OdGiGeometry&)> edges;
};

}  // namespace

// Every surface kind loads under its record name as its own class below the surface.
TEST_F(SurfaceTest, EverySurfaceRecordNameMakesItsClass) {
  struct Case {
    OdRxClass* cls;
    const char* className;
    const char* dxfName;
    OdUInt32 proxyFlags;
  };
  const Case cases[] = {
      {OdDbSurface::desc(), "AcDbSurface", "SURFACE", 0xFFF},
      {OdDbNurbSurface::desc(), "AcDbNurbSurface", "NURBSURFACE", 0},
      {OdDbLoftedSurface::desc(), "AcDbLoftedSurface", "LOFTEDSURFACE", 0xFFD},
      {OdDbExtrudedSurface::desc(), "AcDbExtrudedSurface", "EXTRUDEDSURFACE", 0xFFD},
      {OdDbRevolvedSurface::desc(), "AcDbRevolvedSurface", "REVOLVEDSURFACE", 0xFFD},
      {OdDbPlaneSurface::desc(), "AcDbPlaneSurface", "PLANESURFACE", 0xFFF},
      {OdDbSweptSurface::desc(), "AcDbSweptSurface", "SWEPTSURFACE", 0xFFD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dxfName);
    ASSERT_NE(c.cls, nullptr);
    EXPECT_EQ(narrow(c.cls->className()), c.className);
    EXPECT_EQ(narrow(c.cls->dxfName()), c.dxfName);
    EXPECT_EQ(c.cls->proxyFlags(), c.proxyFlags);
    EXPECT_TRUE(c.cls->isDerivedFromClass(OdDbSurface::desc()));
    // The instance is made through the class descriptor, the way a loader does it from a record
    // name, and not through the typed createObject.
    OdDbSurfacePtr made = OdDbSurfacePtr::cast(c.cls->createInstance());
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->classDescriptor(), c.cls);
    EXPECT_EQ(made->uIsolineCount(), 6);
    EXPECT_EQ(made->vIsolineCount(), 6);
  }
  // The descriptor exists by now, as the loop above used it. A second registration must throw and
  // not replace it.
  EXPECT_THROW(OdDbSurface::rxInit(), OdError);
}

TEST_F(SurfaceTest, IsolineCountsKeepTheirLowSixteenBits) {
  OdDbSurfacePtr s = OdDbSurface::createObject();
  // 70000 - 65536 = 4464. The cast has already dropped the high bits, so this part shows that 4464
  // is kept as it is and not taken as a signed or limited count.
  s->setUIsolineCount(static_cast<OdUInt16>(70000));
  EXPECT_EQ(s->uIsolineCount(), 4464);
  // A stored value beyond 16 bits is answered and filed by its low bits; the pair drives drawing.
  auto* impl = static_cast<OdDbSurfaceImpl*>(OdDbObjectImpl::getImpl(s.get()));
  // The field is wider than the count it answers. 0x10003 & 0xFFFF = 3, so the getter gives 3
  // while the field, checked below through isolineCounts, keeps its full value.
  impl->m_isolines[1] = 0x10003;
  EXPECT_EQ(s->vIsolineCount(), 3);
  EXPECT_EQ(impl->drawFlags(), kModelDrawIsolines);
  EXPECT_EQ(impl->isolineCounts(), impl->m_isolines);

  OdSmartPtr<OdDbRecordingDxfFiler> dxf = dxfFiler();
  s->writeDxfFields(dxf.get());
  const std::string text = dxf->dump();
  EXPECT_NE(text.find("71"), std::string::npos);
  dxf->rewind();
  // This one object serves all the reads below. What the previous read left in it differs from
  // what the next one must give, so a group that is not read shows up.
  OdDbSurfacePtr back = OdDbSurface::createObject();
  ASSERT_EQ(back->readDxfFields(dxf.get()), eOk);
  EXPECT_EQ(back->uIsolineCount(), 4464);
  EXPECT_EQ(back->vIsolineCount(), 3);

  // Zero counts read back as zero through DWG.
  OdDbSurfacePtr zeros = OdDbSurface::createObject();
  // Before this read the target holds 4464 and 3. Zeros afterwards prove that zero is stored as a
  // count and not skipped or replaced by the default of 6.
  zeros->setUIsolineCount(0);
  zeros->setVIsolineCount(0);
  OdSmartPtr<OdDbRecordingDwgFiler> dwg = dwgFiler();
  zeros->writeDwgFields(dwg.get());
  dwg->rewind();
  ASSERT_EQ(back->readDwgFields(dwg.get()), eOk);
  EXPECT_EQ(back->uIsolineCount(), 0);
  EXPECT_EQ(back->vIsolineCount(), 0);

  // The groups may come in any order, and others are skipped.
  OdSmartPtr<OdDbRecordingDxfFiler> groups = recordUpTo(s.get(), "AcDbSurface");
  // The surface's own 71 and 72 were cut off with the rest of its record, so these are the only
  // counts. Group 72 gives V = 11, group 71 gives U = 12, and 73 must change neither.
  groups->writeInt16(72, 11);
  groups->writeInt16(73, 9);
  groups->writeInt16(71, 12);
  groups->rewind();
  ASSERT_EQ(back->readDxfFields(groups.get()), eOk);
  EXPECT_EQ(back->uIsolineCount(), 12);
  EXPECT_EQ(back->vIsolineCount(), 11);
}

// The recipe of each made surface comes back through DWG and DXF, profiles included.
TEST_F(SurfaceTest, RecipesSurviveDwgAndDxf) {
  OdDbSweepParams sweep;
  sweep.sweepReal42 = 0.25;
  sweep.sweepMode71 = 3;
  sweep.sweepFlag295 = true;
  sweep.sweepVector11 = OdGeVector3d(0, 1, 0);
  // A translation by (1, 2, 3) sits in the last column of the matrix, so the entry in row 1,
  // column 3 is the Y part, 2. The check on sweepMatrix47 below reads that entry.
  sweep.sweepMatrix47.makeTranslation(OdGeVector3d(1, 2, 3));

  OdDbLoftParams loft;
  loft.angle2 = 0.5;
  loft.normalMode = 4;
  loft.loftFlagE = true;

  OdDbRevolveParams revolve;
  revolve.revolveReal46 = 2.5;
  revolve.revolveFlag291 = true;

  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(1, 1, 0));
  circle->assignRadius(2);

  const std::string sat = wireText();
  OdDbExtrudedSurfacePtr extruded = OdDbExtrudedSurface::createObject();
  ASSERT_EQ(extruded->createExtrudedSurface(circle.get(), OdGeVector3d(0, 0, 5), sweep, satStream(sat).get()), eOk);
  OdDbLoftedSurfacePtr lofted = OdDbLoftedSurface::createObject();
  OdDbEntityPtrArray sections;
  sections.push_back(OdDbEntityPtr(line({0, 0, 0}, {1, 0, 0}).get()));
  // An empty section between two lines. It is dropped when the surface is created, so the count is
  // 2 and not 3, and index 1 then means the line at height 1.
  sections.push_back(OdDbEntityPtr());
  sections.push_back(OdDbEntityPtr(line({0, 0, 1}, {1, 0, 1}).get()));
  ASSERT_EQ(lofted->createLoftedSurface(sections, OdDbEntityPtrArray(), nullptr, loft, satStream(sat).get()), eOk);
  EXPECT_EQ(lofted->crossSectionCount(), 2u);
  OdDbRevolvedSurfacePtr revolved = OdDbRevolvedSurface::createObject();
  ASSERT_EQ(revolved->createRevolvedSurface(line({2, 0, 0}, {2, 0, 3}).get(), OdGePoint3d(0, 0, 0),
                                            OdGeVector3d(0, 0, 1), 0.0, 3.0, revolve, satStream(sat).get()),
            eOk);
  OdDbSweptSurfacePtr swept = OdDbSweptSurface::createObject();
  ASSERT_EQ(swept->createSweptSurface(circle.get(), polyline3d({{0, 0, 0}, {0, 0, 4}, {3, 0, 6}}).get(), sweep,
                                      satStream(sat).get()),
            eOk);

  // The checks are shared by both formats. An ASSERT inside a lambda leaves only the lambda, so
  // after a failed one the test goes on with the next surface.
  auto checkExtruded = [&](OdDbExtrudedSurface* s) {
    EXPECT_EQ(s->extrudeDirection(), OdGeVector3d(0, 0, 5));
    EXPECT_EQ(s->sweepParams().sweepReal42, 0.25);
    EXPECT_EQ(s->sweepParams().sweepMode71, 3);
    EXPECT_TRUE(s->sweepParams().sweepFlag295);
    EXPECT_EQ(s->sweepParams().sweepVector11, OdGeVector3d(0, 1, 0));
    EXPECT_EQ(s->sweepParams().sweepMatrix47(1, 3), 2.0);
    OdDbCirclePtr kept = OdDbCirclePtr::cast(s->profile());
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept->fetchCenter(), OdGePoint3d(1, 1, 0));
    EXPECT_EQ(kept->fetchRadius(), 2.0);
  };
  auto checkLofted = [&](OdDbLoftedSurface* s) {
    ASSERT_EQ(s->crossSectionCount(), 2u);
    EXPECT_EQ(s->guideCount(), 0u);
    EXPECT_TRUE(s->pathCurve().isNull());
    EXPECT_EQ(OdDbLinePtr::cast(s->crossSectionAt(1))->fetchEndPoint(), OdGePoint3d(1, 0, 1));
    EXPECT_EQ(s->loftParams().angle2, 0.5);
    // angle1 and loftFlagG were not set above. These are the defaults of the parameters, pi / 2
    // and true, and they must travel like the values that were set.
    EXPECT_EQ(s->loftParams().angle1, 1.5707963267948966);
    EXPECT_EQ(s->loftParams().normalMode, 4);
    EXPECT_TRUE(s->loftParams().loftFlagE);
    EXPECT_TRUE(s->loftParams().loftFlagG);
  };
  auto checkRevolved = [&](OdDbRevolvedSurface* s) {
    EXPECT_EQ(s->axisDirection(), OdGeVector3d(0, 0, 1));
    EXPECT_EQ(s->revolveParams().revolveReal46, 2.5);
    EXPECT_TRUE(s->revolveParams().revolveFlag291);
    EXPECT_EQ(OdDbLinePtr::cast(s->profile())->fetchStartPoint(), OdGePoint3d(2, 0, 0));
  };
  auto checkSwept = [&](OdDbSweptSurface* s) {
    EXPECT_FALSE(OdDbCirclePtr::cast(s->profile()).isNull());
    // The path travels as a wire and comes back as a 3D polyline of the same corners.
    OdDb3dPolylinePtr path = OdDb3dPolylinePtr::cast(s->path());
    ASSERT_FALSE(path.isNull());
    const std::vector<OdGePoint3d> corners = verticesOf(path.get());
    // Three corners and no more: the bend at (0, 0, 4) must survive, and no edge of the wire may
    // add a vertex of its own.
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_TRUE(corners[2].isEqualTo(OdGePoint3d(3, 0, 6), OdGeTolerance{1e-9, 1e-9}));
  };

  for (const bool viaDxf : {false, true}) {
    SCOPED_TRACE(viaDxf ? "DXF" : "DWG");
    // The source is written and read back through one filer into a target made empty by the
    // caller, so nothing seen in the target can come from the source object itself.
    auto roundTrip = [&](OdDbSurface* source, OdDbSurface* target) {
      if (viaDxf) {
        OdSmartPtr<OdDbRecordingDxfFiler> f = dxfFiler();
        source->writeDxfFields(f.get());
        f->rewind();
        EXPECT_EQ(target->readDxfFields(f.get()), eOk);
        // Being at the end shows that the reader took exactly what the writer wrote. A field read
        // too few would leave groups behind even where the values checked below are right.
        EXPECT_TRUE(f->atEnd());
      } else {
        OdSmartPtr<OdDbRecordingDwgFiler> f = dwgFiler();
        source->writeDwgFields(f.get());
        f->rewind();
        EXPECT_EQ(target->readDwgFields(f.get()), eOk);
        // DWG data carries no group codes, so one field skipped or read twice would shift all that
        // follow. The end check catches a shift even in the last fields.
        EXPECT_TRUE(f->atEnd());
      }
    };
    OdDbExtrudedSurfacePtr e = OdDbExtrudedSurface::createObject();
    roundTrip(extruded.get(), e.get());
    checkExtruded(e.get());
    OdDbLoftedSurfacePtr l = OdDbLoftedSurface::createObject();
    roundTrip(lofted.get(), l.get());
    checkLofted(l.get());
    OdDbRevolvedSurfacePtr r = OdDbRevolvedSurface::createObject();
    roundTrip(revolved.get(), r.get());
    checkRevolved(r.get());
    OdDbSweptSurfacePtr w = OdDbSweptSurface::createObject();
    roundTrip(swept.get(), w.get());
    checkSwept(w.get());
    // The model travels with them.
    const OdSmartPtr<OdDummyModelerGeometry> model = OdSmartPtr<OdDummyModelerGeometry>::cast(e->modelerGeometry());
    ASSERT_NE(model, nullptr);
    // The dummy model keeps the SAT bytes unparsed, so an equal length tells that the text passed
    // through both formats whole.
    EXPECT_EQ(model->storedLength(), sat.size());
  }
}

TEST_F(SurfaceTest, CreationWithoutAModelOrWithABadAxisChangesNothing) {
  OdDbExtrudedSurfacePtr e = OdDbExtrudedSurface::createObject();
  // The arguments are good except for the missing model. The refusal comes as a result code, and
  // the profile given with the call must not have been stored.
  EXPECT_EQ(
      e->createExtrudedSurface(line({0, 0, 0}, {1, 0, 0}).get(), OdGeVector3d(0, 0, 1), OdDbSweepParams(), nullptr),
      eNotImplementedYet);
  EXPECT_TRUE(e->profile().isNull());
  OdDbRevolvedSurfacePtr r = OdDbRevolvedSurface::createObject();
  // A missing profile throws, unlike the missing model above, which is answered with a result
  // code. Callers have to be ready for both ways of failing.
  EXPECT_THROW(r->createRevolvedSurface(nullptr, OdGePoint3d(), OdGeVector3d(0, 0, 1), 0, 1, OdDbRevolveParams(),
                                        satStream(wireText()).get()),
               OdError);
  // A zero vector gives no axis to revolve about. The profile is valid here, so the null profile
  // checked below shows that the axis is tested before anything is kept.
  EXPECT_THROW(r->createRevolvedSurface(line({0, 0, 0}, {1, 0, 0}).get(), OdGePoint3d(), OdGeVector3d(), 0, 1,
                                        OdDbRevolveParams(), satStream(wireText()).get()),
               OdError);
  EXPECT_TRUE(r->profile().isNull());
}

// A matrix broken off by a foreign group: the extruded reader keeps what came and reads on, the
// lofted one refuses the record, the revolved one takes sixteen values whatever their codes.
TEST_F(SurfaceTest, MatrixSequencesByReader) {
  // The fields give the group code of the matrix values, how many of them are written, and the
  // code that breaks the run. The count is used for the rows with code 40; the revolved row writes
  // its sixteen values in a loop of its own.
  struct Case {
    const char* name;
    OdDbSurfacePtr surface;
    const char* subclass;
    int code;
    int given;
    int foreign;
    OdResult result;
  };
  const Case cases[] = {
      {"extruded", OdDbSurfacePtr(OdDbExtrudedSurface::createObject().get()), "AcDbExtrudedSurface", 40, 5, 10, eOk},
      {"lofted", OdDbSurfacePtr(OdDbLoftedSurface::createObject().get()), "AcDbLoftedSurface", 40, 5, 10,
       eBadDxfSequence},
      {"revolved", OdDbSurfacePtr(OdDbRevolvedSurface::createObject().get()), "AcDbRevolvedSurface", 42, 16, 40, eOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDxfFiler> g = recordUpTo(c.surface.get(), c.subclass);
    if (c.code == 42) {
      // Revolved: the matrix's first group is a 42, the rest carry another code.
      g->writeDouble(42, 7.0);
      for (int i = 1; i < 16; ++i) g->writeDouble(c.foreign, 7.0);
    } else {
      for (int i = 0; i < c.given; ++i) g->writeDouble(c.code, 7.0);
      // A vector under code 10 ends the run of 40s after five of sixteen values. It is not zero,
      // so a reader that took it as the extrusion direction would be noticed below.
      g->writeVector3d(c.foreign, OdGeVector3d(9, 9, 9));
    }
    g->rewind();
    EXPECT_EQ(c.surface->readDxfFields(g.get()), c.result);
    // After a refused record there is no promise about the matrix, so the entries are checked only
    // where the read succeeded.
    if (c.result != eOk) continue;
    OdGeMatrix3d m;
    if (c.code == 42) {
      m = OdDbRevolvedSurfacePtr::cast(c.surface)->revolveMatrix();
      // Entry (3, 3) is the sixteenth value and came under the foreign code 40. Its being 7 shows
      // that the fifteen groups after the first were all taken by position.
      EXPECT_EQ(m(3, 3), 7.0);
      // The codes 40 of the matrix were not taken as the angle.
    } else {
      OdDbExtrudedSurfacePtr e = OdDbExtrudedSurfacePtr::cast(c.surface);
      m = e->extrudeMatrix();
      // The values fill the matrix row by row: the first four make row 0 and the fifth is entry
      // (1, 0). So five values end here, and (1, 1) is the first entry left at its identity value.
      EXPECT_EQ(m(1, 0), 7.0);
      EXPECT_EQ(m(1, 1), 1.0);  // the sixth entry kept its former value
      EXPECT_EQ(m(3, 3), 1.0);
      EXPECT_EQ(e->extrudeDirection(), OdGeVector3d());  // the group 10 that ended it is dropped
    }
    EXPECT_EQ(m(0, 0), 7.0);
  }
}

TEST_F(SurfaceTest, NurbsRecordOnlyInTheNewestVersions) {
  OdDbNurbSurfacePtr source = OdDbNurbSurface::createObject();
  auto* impl = static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(source.get()));
  // These values differ from the zero, false and null vector of an empty record, so the two
  // expected outcomes, kept and not kept, cannot be mistaken for each other.
  impl->m_nurbsShortValue = -7;
  impl->m_nurbsFlag = true;
  impl->m_nurbsVectors[3] = OdGeVector3d(1, 2, 3);
  struct Case {
    const char* name;
    OdDb::DwgVersion version;
    bool kept;
  };
  for (const Case& c : {Case{"2013", OdDb::kDwgVersionR2013, true}, Case{"2010", OdDb::kDwgVersionR2010, false}}) {
    SCOPED_TRACE(c.name);
    {
      OdSmartPtr<OdDbRecordingDwgFiler> f = dwgFiler(c.version);
      source->writeDwgFields(f.get());
      f->rewind();
      OdDbNurbSurfacePtr back = OdDbNurbSurface::createObject();
      auto* b = static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(back.get()));
      // Set beforehand to a value that neither outcome gives. For the older version the read must
      // bring it to 0, which shows that a missing record clears the field and does not leave the
      // old value.
      b->m_nurbsShortValue = 99;
      EXPECT_EQ(back->readDwgFields(f.get()), eOk);
      // The older version must leave no trace of the record in the stream: reader and writer have
      // to agree by version on whether it is there.
      EXPECT_TRUE(f->atEnd());
      EXPECT_EQ(b->m_nurbsShortValue, c.kept ? -7 : 0);
      EXPECT_EQ(b->m_nurbsFlag, c.kept);
      EXPECT_EQ(b->m_nurbsVectors[3], c.kept ? OdGeVector3d(1, 2, 3) : OdGeVector3d());
    }
    {
      OdSmartPtr<OdDbRecordingDxfFiler> f = dxfFiler(c.version);
      source->writeDxfFields(f.get());
      f->rewind();
      OdDbNurbSurfacePtr back = OdDbNurbSurface::createObject();
      auto* b = static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(back.get()));
      EXPECT_EQ(back->readDxfFields(f.get()), eOk);
      // Here the target is fresh, so for the older version this shows only that nothing was filled
      // in, while the DWG part above also shows the reset.
      EXPECT_EQ(b->m_nurbsShortValue, c.kept ? -7 : 0);
      EXPECT_EQ(b->m_nurbsVectors[3], c.kept ? OdGeVector3d(1, 2, 3) : OdGeVector3d());
    }
  }
}

// The curve records: each kind comes back as itself; the block is whole 16-bit words.
TEST_F(SurfaceTest, CurveRecordsCarryEachKind) {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignCenter(OdGePoint3d(1, 2, 3));
  arc->assignRadius(4);
  arc->assignStartAngle(0.5);
  arc->assignEndAngle(2.0);
  OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
  ellipse->setFromCenterAxesRatio(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(3, 0, 0), 0.5, 0.0, 1.0);
  OdDbPolylinePtr bulged = OdDbPolyline::createObject();
  // A bulge is the tangent of a quarter of the arc's angle, so 1 means a half circle: tan(180 / 4
  // degrees) = 1. The first segment is thus an arc and the other two are straight.
  bulged->insertVertexAt(0, OdGeFlatPoint(0, 0), 1.0);
  bulged->insertVertexAt(1, OdGeFlatPoint(2, 0), 0.0);
  bulged->insertVertexAt(2, OdGeFlatPoint(2, 2), 0.0);
  bulged->assignClosed(true);
  bulged->assignElevation(5);
  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray fit;
  // The points follow y = x * x: (0, 0), (1, 1), (2, 4), (3, 9), (4, 16). The spline is defined by
  // fit points, not by control points.
  for (int i = 0; i < 5; ++i) fit.push_back(OdGePoint3d(i, i * i, 0));
  spline->assignFitData(fit, 3, 0.0, OdGeVector3d(), OdGeVector3d());
  OdDbPointPtr point = OdDbPoint::createObject();

  struct Case {
    const char* name;
    OdDbEntityPtr entity;
    OdInt32 code;
  };
  const Case cases[] = {
      {"line", OdDbEntityPtr(line({0, 0, 0}, {1, 0, 0}).get()), 19},
      {"arc", OdDbEntityPtr(arc.get()), 17},
      {"ellipse", OdDbEntityPtr(ellipse.get()), 35},
      {"polyline", OdDbEntityPtr(bulged.get()), 77},
      {"spline", OdDbEntityPtr(spline.get()), 36},
      {"point", OdDbEntityPtr(point.get()), 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(profileTypeCode(c.entity.get()), c.code);
    OdArray<OdUInt8> bytes;
    // Each record is written, read into an empty entity of its code and written again. Equal bytes
    // then compare every recorded field at once, without getters for each kind.
    writeCurveRecord(c.entity.get(), c.code, bytes, OdDb::kDwgVersionR2013);
    EXPECT_EQ(bytes.size() % 2, 0u);
    OdDbEntityPtr back = createProfileEntity(c.code);
    readCurveRecord(back.get(), c.code, bytes, OdDb::kDwgVersionR2013);
    OdArray<OdUInt8> again;
    writeCurveRecord(back.get(), c.code, again, OdDb::kDwgVersionR2013);
    EXPECT_EQ(std::vector<OdUInt8>(again.begin(), again.end()), std::vector<OdUInt8>(bytes.begin(), bytes.end()));
    // A point has a type code but no data of its own here. Its record is empty, which also
    // satisfies the test for whole words, and reading it back must not fail.
    if (c.code == 27) {
      EXPECT_TRUE(bytes.isEmpty());
    }
  }
  // A line's nine doubles (bit-coded) end in 0xCC padding up to the word.
  OdArray<OdUInt8> lineBytes;
  writeCurveRecord(line({0, 0, 0}, {1, 0, 0}).get(), 19, lineBytes, OdDb::kDwgVersionR2013);
  EXPECT_EQ(lineBytes[lineBytes.size() - 1], 0xCC);
  // Comparing bytes cannot notice a field that both writes leave out or both misplace in the same
  // way. So the arc and the polyline are also checked by their values.
  OdDbArcPtr arcBack = OdDbArc::createObject();
  OdArray<OdUInt8> arcBytes;
  writeCurveRecord(arc.get(), 17, arcBytes, OdDb::kDwgVersionR2013);
  readCurveRecord(arcBack.get(), 17, arcBytes, OdDb::kDwgVersionR2013);
  EXPECT_EQ(arcBack->fetchCenter(), OdGePoint3d(1, 2, 3));
  EXPECT_DOUBLE_EQ(arcBack->fetchEndAngle(), 2.0);
  // The polyline's flags: bulges without widths, closed; its vertex count twice.
  OdDbPolylinePtr plBack = OdDbPolyline::createObject();
  OdArray<OdUInt8> plBytes;
  writeCurveRecord(bulged.get(), 77, plBytes, OdDb::kDwgVersionR2013);
  readCurveRecord(plBack.get(), 77, plBytes, OdDb::kDwgVersionR2013);
  EXPECT_EQ(plBack->fetchVertexCount(), 3u);
  EXPECT_EQ(plBack->fetchBulgeAt(0), 1.0);
  EXPECT_TRUE(plBack->isClosedCurve());
  EXPECT_EQ(plBack->fetchElevation(), 5.0);
  // No width was ever given, so none may appear. The record marks widths and bulges separately,
  // and the bulge kept above must not bring widths with it.
  EXPECT_FALSE(plBack->hasWidth());
  // A kind no class makes is refused.
  EXPECT_THROW(createProfileEntity(0), OdError);
  EXPECT_THROW(createProfileEntity(4000), OdError);
}

// Long curve records go to DXF as chunks of at most 127 bytes; a record without its size group is
// refused.
TEST_F(SurfaceTest, DxfCurveRecordsInChunks) {
  OdDbPolylinePtr long_ = OdDbPolyline::createObject();
  // Twenty vertices make the record long enough to need more than one chunk, which the ASSERT_GE
  // below confirms before the chunk sizes are judged.
  for (OdUInt32 i = 0; i < 20; ++i) long_->insertVertexAt(i, OdGeFlatPoint(i * 1.25, 0.5 + i));
  OdSmartPtr<OdDbRecordingDxfFiler> f = dxfFiler();
  // 91 is the group for the type code and 90 the group for the size. The caller chooses both,
  // since several profiles can stand in one record under different codes.
  writeProfileDxf(f.get(), 91, long_.get(), 90);
  std::vector<OdUInt32> chunks;
  // The sizes are taken from the log of what was written, not through the reader, which joins the
  // chunks again and would hide how they were cut.
  for (const OdDbFilerLog::Entry& e : f->log().entries())
    if (e.groupCode == 310) chunks.push_back(e.bytes.size());
  ASSERT_GE(chunks.size(), 2u);
  // All chunks but the last must be full. Writing the bound as i + 1 < size avoids size - 1, which
  // would wrap around for an empty list of this unsigned type.
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i], 127u);
  EXPECT_LE(chunks.back(), 127u);
  f->rewind();
  // The caller has to step onto the type group itself. readProfileDxf starts from there, takes the
  // type code and then looks for the size group it was told to expect.
  ASSERT_EQ(f->nextGroupCode(), 91);
  OdDbEntityPtr slot;
  ASSERT_EQ(readProfileDxf(f.get(), slot, 90), eOk);
  OdDbPolylinePtr back = OdDbPolylinePtr::cast(slot);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back->fetchVertexCount(), 20u);

  OdSmartPtr<OdDbRecordingDxfFiler> bad = dxfFiler();
  // 19 is a line, a valid type code, so the type alone gives no reason to refuse. The fault is in
  // the next group: the reader is told to find the size under 90 and meets 93.
  bad->writeInt32(90, 19);
  bad->writeInt32(93, 64);
  bad->rewind();
  bad->nextGroupCode();
  OdDbEntityPtr kept(line({0, 0, 0}, {1, 1, 1}).get());
  EXPECT_EQ(readProfileDxf(bad.get(), kept, 90), eBadDxfSequence);
  // The slot held an entity before the failed read and must still hold one, so a broken record
  // does not leave the owner without a profile.
  EXPECT_FALSE(kept.isNull());
}

// The SAT text of 3D polylines: the straight form counts its records, the spline form gives its
// knots; the text parses as a wire whose edges are the polyline's.
TEST_F(SurfaceTest, PolylinesBecomeSatWires) {
  const std::string closed =
      polylineSatText(polyline3d({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, OdDb3dPolylineVertex::kVertex, true).get());
  // rfind with position 0 can match only at the start, so this tests for a prefix. The second
  // number, 21, is the count of records for this closed polyline of three corners.
  EXPECT_EQ(closed.rfind("400 21 1 0 \n", 0), 0u);
  EXPECT_NE(closed.find("straight-curve"), std::string::npos);
  const std::string cubic = polylineSatText([] {
    OdDb3dPolylinePtr p = polyline3d({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}, {5, 1, 0}},
                                     OdDb3dPolylineVertex::kControlVertex);
    p->convertToPolyType(2);
    return p;
  }()
                                                .get());
  if (!cubic.empty()) {
    // Degree 3, then four different knots as pairs of value and multiplicity: 0 three times, 1 and
    // 2 once, 3 three times, which makes 8. Six control points need 6 + 3 + 1 = 10 knots; SAT
    // leaves out one at each end.
    EXPECT_NE(cubic.find("exactcur nubs 3 open 4 \n0 3 1 1 2 1 3 3\n"), std::string::npos);
    EXPECT_NE(cubic.find("0\n2 1 2 \n"), std::string::npos);
  }
  EXPECT_EQ(polylineSatText(OdDb3dPolyline::createObject().get()), "");
  OdModelerGeometryPtr model = createDummyModeler();
  // A polyline without vertices has no SAT text, and that empty text is answered as invalid input.
  // The model is untouched and serves the read below.
  EXPECT_EQ(polylineToSatWire(OdDb3dPolyline::createObject().get(), model.get()), eInvalidInput);

  // The wire comes back, with no modeler, from its edges: a closed polyline of four corners.
  ASSERT_EQ(model->readModel(satStream(closed).get(), nullptr, true), eOk);
  // The code says what kind is wanted: 16 asks for a 3D polyline, 15 for a 2D one. The same stored
  // wire serves both calls.
  OdDb3dPolylinePtr back = OdDb3dPolylinePtr::cast(rebuildCurveFromSat(model.get(), 16));
  ASSERT_FALSE(back.isNull());
  EXPECT_TRUE(back->isClosedCurve());
  // Four vertices, the last on the first, and the closed flag.
  const std::vector<OdGePoint3d> corners = verticesOf(back.get());
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_TRUE(corners[1].isEqualTo(OdGePoint3d(1, 0, 0), OdGeTolerance{1e-9, 1e-9}));
  EXPECT_TRUE(corners[3].isEqualTo(corners[0], OdGeTolerance{1e-9, 1e-9}));
  // As a 2D polyline record it comes back lightweight.
  OdDbPolylinePtr light = OdDbPolylinePtr::cast(rebuildCurveFromSat(model.get(), 15));
  ASSERT_FALSE(light.isNull());
  EXPECT_TRUE(light->isClosedCurve());
}

// Drawn pieces are put in chain order before a polyline is made of them.
TEST_F(SurfaceTest, DrawnPiecesAreChained) {
  using Seg = std::array<OdGePoint3d, 2>;
  struct Case {
    const char* name;
    std::vector<Seg> lines;
    bool rebuilt;
    bool closed;
    OdUInt32 vertices;
  };
  const OdGePoint3d p0(0, 0, 0), p1(1, 0, 0), p2(1, 1, 0), p3(0, 1, 0), far(5, 5, 0), farther(6, 5, 0);
  // The square has to give 5 vertices, its four corners and the return to the first. In the
  // reversed row {p2, p1} must be turned round to continue from p1, giving p0, p1, p2. Pieces that
  // share no end give no curve at all.
  const Case cases[] = {
      {"one line", {{p0, p1}}, true, false, 2},
      {"square out of order", {{p0, p1}, {p2, p3}, {p1, p2}, {p3, p0}}, true, true, 5},
      {"reversed piece", {{p0, p1}, {p2, p1}}, true, false, 3},
      {"apart", {{p0, p1}, {far, farther}}, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The model lives on the stack although its class is counted by reference. The wrapper keeps a
    // smart pointer that lets go of it from deleting it.
    OdStaticRxObject<DrawnWire> model;
    model.lines = c.lines;
    OdDbEntityPtr made = rebuildCurveFromSat(&model, 16);
    ASSERT_EQ(!made.isNull(), c.rebuilt);
    if (!c.rebuilt) continue;
    OdDb3dPolylinePtr p = OdDb3dPolylinePtr::cast(made);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p->isClosedCurve(), c.closed);
    const std::vector<OdGePoint3d> v = verticesOf(p.get());
    EXPECT_EQ(v.size(), c.vertices);
  }
  // A drawn NURBS curve makes a spline.
  OdStaticRxObject<DrawnWire> curved;
  OdGePoint3dArray points;
  for (int i = 0; i < 4; ++i) points.push_back(OdGePoint3d(i, i % 2, 0));
  OdGeKnotSequence knots;
  // Eight knots fit four control points of degree 3: 4 + 3 + 1 = 8. With 0 and 1 four times each
  // the curve is a single Bezier piece.
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0}) knots.append(k);
  curved.curves.push_back(OdGeNurbCurve3d(3, knots, points, OdGeDoubleArray()));
  // A 2D polyline was asked for by code 15, yet a spline comes back: for a drawn NURBS curve the
  // shape decides, not the code.
  EXPECT_FALSE(OdDbSplinePtr::cast(rebuildCurveFromSat(&curved, 15)).isNull());
}

// Circles and circular arcs drawn as such come back as runs of line pieces on them; an
// elliptical arc keeps its bulge; geometry drawn under a model transform comes back where the
// transform puts it.
TEST_F(SurfaceTest, CircularPiecesComeBackAsLinePieces) {
  using Edges = std::function<void(OdGiGeometry&)>;
  const OdGeVector3d z(0, 0, 1);
  struct Case {
    const char* name;
    Edges edges;
    OdInt32 code;
    bool closed;
    OdGePoint3d first, last;
    // The distance of a point from the path drawn.
    std::function<double(const OdGePoint3d&)> offPath;
    bool bulged;  // one arc vertex of bulge 1, else only straight vertices
    // Only a lower bound, since the number of pieces on a circle is not fixed by the test. A
    // closed run of n pieces has n + 1 vertices, so 9 asks for at least eight pieces.
    OdUInt32 leastVertices;
  };
  // The centre and radius are captured by value. The returned function is called in the loop far
  // below, when the parameters of this helper are long gone.
  auto fromCircle = [](OdGePoint3d centre, double radius) {
    return [=](const OdGePoint3d& p) { return std::fabs(p.distanceTo(centre) - radius); };
  };
  auto segment = [](const OdGePoint3d& a, const OdGePoint3d& b) {
    return [=](const OdGePoint3d& p) { return OdGeLineSeg3d(a, b).distanceTo(p); };
  };
  auto nearest = [](std::vector<std::function<double(const OdGePoint3d&)>> parts) {
    return [=](const OdGePoint3d& p) {
      // Starts larger than any distance in these cases, so the first part replaces it. The point
      // then counts as on the path if it lies on at least one of the parts.
      double d = 1e300;
      for (const auto& part : parts) d = std::min(d, part(p));
      return d;
    };
  };
  const OdGePoint3d o(0, 0, 0);
  const Case cases[] = {
      {"circle by centre as a 3D polyline",
       [&](OdGiGeometry& g) { g.drawCircleByCenter(o, 2.0, z); },
       16,
       true,
       {2, 0, 0},
       {2, 0, 0},
       fromCircle(o, 2.0),
       false,
       9},
      {"circle through three points",
       [&](OdGiGeometry& g) {
         g.drawCircleBy3Points({1, 0, 0}, {0, 1, 0}, {-1, 0, 0});
       },
       15,
       true,
       {1, 0, 0},
       {1, 0, 0},
       fromCircle(o, 1.0),
       false,
       9},
      {"line, arc through three points, line",
       [&](OdGiGeometry& g) {
         // The lines stop where the arc begins and go on where it ends, at (2, 0) and (2, 2). The
         // arc's three points all lie at distance 1 from (2, 1), which is the circle used to check
         // it. With two straight ends, 6 vertices leave at least three pieces for the arc.
         const OdGePoint3d a[2] = {{0, 0, 0}, {2, 0, 0}}, b[2] = {{2, 2, 0}, {0, 2, 0}};
         g.drawPolylinePoints(2, a, nullptr, -1);
         g.drawArcBy3Points({2, 0, 0}, {3, 1, 0}, {2, 2, 0}, kGiArcOpen);
         g.drawPolylinePoints(2, b, nullptr, -1);
       },
       15,
       false,
       {0, 0, 0},
       {0, 2, 0},
       nearest({segment({0, 0, 0}, {2, 0, 0}), fromCircle({2, 1, 0}, 1.0), segment({2, 2, 0}, {0, 2, 0})}),
       false,
       6},
      {"quarter disc from an arc by centre",
       [&](OdGiGeometry& g) {
         // The arc runs from (1, 0) through a quarter turn to (0, 1), and this polyline leads from
         // there over the centre back to (1, 0). Together they close, so first and last vertex are
         // the same point.
         const OdGePoint3d a[3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
         g.drawArcByCenter(o, 1.0, z, OdGeVector3d(1, 0, 0), kPi / 2, kGiArcOpen);
         g.drawPolylinePoints(3, a, nullptr, -1);
       },
       16,
       true,
       {1, 0, 0},
       {1, 0, 0},
       nearest({fromCircle(o, 1.0), segment(o, {0, 1, 0}), segment(o, {1, 0, 0})}),
       false,
       6},
      {"elliptical half circle",
       [&](OdGiGeometry& g) {
         // Both radii are 1, so the shape is a half circle although it is drawn as an elliptical
         // arc. It must come back as one segment with a bulge, not as a run of lines.
         g.drawEllipticalArc(OdGeEllipArc3d(o, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1, 1, 0, kPi), nullptr, 0);
       },
       15,
       false,
       {1, 0, 0},
       {-1, 0, 0},
       fromCircle(o, 1.0),
       true,
       2},
      {"lines under a model transform",
       [&](OdGiGeometry& g) {
         const OdGePoint3d a[3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
         // The points are given in model coordinates. Moved by (5, 0, 1), (0, 0, 0) becomes (5, 0,
         // 1) and (1, 1, 0) becomes (6, 1, 1), the ends expected below. Each stacked matrix has to
         // be taken off again after drawing.
         g.stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 0, 1)));
         g.drawPolylinePoints(3, a, nullptr, -1);
         g.unstackMatrix();
       },
       16,
       false,
       {5, 0, 1},
       {6, 1, 1},
       nearest({segment({5, 0, 1}, {6, 0, 1}), segment({6, 0, 1}, {6, 1, 1})}),
       false,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdStaticRxObject<DrawnBy> model;
    model.edges = c.edges;
    OdDbEntityPtr made = rebuildCurveFromSat(&model, c.code);
    // EXPECT with a continue, not an ASSERT, so that a case that fails does not keep the remaining
    // ones from running.
    EXPECT_FALSE(made.isNull());
    if (made.isNull()) continue;
    std::vector<OdGePoint3d> v;
    std::vector<double> bulges;
    // 3D polylines have no bulges, so for them the list stays empty and the test for straight
    // vertices below has nothing to go through.
    if (c.code == 16) {
      OdDb3dPolylinePtr p = OdDb3dPolylinePtr::cast(made);
      EXPECT_FALSE(p.isNull());
      if (p.isNull()) continue;
      EXPECT_EQ(p->isClosedCurve(), c.closed);
      v = verticesOf(p.get());
    } else {
      OdDbPolylinePtr p = OdDbPolylinePtr::cast(made);
      EXPECT_FALSE(p.isNull());
      if (p.isNull()) continue;
      EXPECT_EQ(p->isClosedCurve(), c.closed);
      for (OdUInt32 i = 0; i < p->fetchVertexCount(); ++i) {
        OdGePoint3d q;
        p->fetchPoint3dAt(i, q);
        v.push_back(q);
        bulges.push_back(p->fetchBulgeAt(i));
      }
    }
    EXPECT_GE(v.size(), c.leastVertices);
    if (v.size() < 2) continue;
    const OdGeTolerance tol{1e-9, 1e-9};
    EXPECT_TRUE(v.front().isEqualTo(c.first, tol)) << v.front().x << " " << v.front().y << " " << v.front().z;
    EXPECT_TRUE(v.back().isEqualTo(c.last, tol)) << v.back().x << " " << v.back().y << " " << v.back().z;
    // Only the vertices have to lie on the drawn path. The straight pieces between them are chords
    // and may cut across the inside of an arc.
    for (const OdGePoint3d& q : v) EXPECT_LT(c.offPath(q), 1e-9) << q.x << " " << q.y << " " << q.z;
    if (c.bulged) {
      EXPECT_EQ(bulges.size(), 2u);
      if (!bulges.empty()) {
        // The bulge of a vertex describes the segment that starts there, so the first one carries
        // the half circle: tan(pi / 4) = 1. It is computed, hence the small tolerance.
        EXPECT_NEAR(bulges[0], 1.0, 1e-12);
      }
    } else {
      for (double b : bulges) EXPECT_EQ(b, 0.0);
    }
  }
}

// Curves given to a surface are kept as copies; 2D polylines as lightweight ones or splines.
TEST_F(SurfaceTest, GivenCurvesAreKeptAsCopies) {
  EXPECT_TRUE(copyProfileEntity(nullptr).isNull());
  OdDbLinePtr given = line({0, 0, 0}, {1, 0, 0});
  OdDbEntityPtr kept = copyProfileEntity(given.get());
  ASSERT_FALSE(kept.isNull());
  EXPECT_NE(kept.get(), given.get());
  // Changing the copy and finding the original unchanged shows that the two share no data, which
  // different addresses alone would not prove.
  OdDbLinePtr::cast(kept)->assignEndPoint(OdGePoint3d(9, 9, 9));
  EXPECT_EQ(given->fetchEndPoint(), OdGePoint3d(1, 0, 0));

  auto heavy = [](std::initializer_list<std::pair<OdGePoint3d, OdUInt8>> vertices, int kind) {
    OdDb2dPolylinePtr p = OdDb2dPolyline::createObject();
    for (const auto& [at, flags] : vertices) {
      OdDb2dVertexPtr v = OdDb2dVertex::createObject();
      v->assignPosition(at);
      v->assignFlags(flags);
      p->appendVertexEntity(v.get());
    }
    // The kind is assigned after the vertices have been added. It decides what the copy becomes: a
    // simple polyline turns lightweight and a cubic one turns into a spline.
    p->assignPolyKind(kind);
    return p;
  };
  OdDb2dPolylinePtr simple = heavy({{{0, 0, 0}, 0}, {{2, 0, 0}, 0}, {{2, 2, 0}, 0}}, OdDb2dPolyline::kSimplePoly);
  OdDbPolylinePtr light = OdDbPolylinePtr::cast(copyProfileEntity(simple.get()));
  ASSERT_FALSE(light.isNull());
  EXPECT_EQ(light->fetchVertexCount(), 3u);

  OdDb2dPolylinePtr cubic =
      heavy({{{0, 0, 0}, 0x10}, {{1, 1, 0}, 0x10}, {{2, 0, 0}, 0x10}, {{3, 1, 0}, 0x10}, {{4, 0, 0}, 0x10}},
            OdDb2dPolyline::kCubicSplinePoly);
  OdDbSplinePtr spline = OdDbSplinePtr::cast(copyProfileEntity(cubic.get()));
  ASSERT_FALSE(spline.isNull());
  EXPECT_EQ(spline->curve().degree(), 3);
  const OdGeKnotSequence* k = spline->curve().knots();
  ASSERT_NE(k, nullptr);
  std::vector<double> values;
  for (int i = 0; i < k->length(); ++i) values.push_back(k->knotAt(i));
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The ends are repeated four times so
  // that the curve meets its end points, and one inner knot remains at 1.
  EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 0, 1, 2, 2, 2, 2}));
}

// Transforming a made surface carries its recipe along: a move leaves a direction alone.
TEST_F(SurfaceTest, TransformationMovesTheRecipe) {
  OdDbExtrudedSurfacePtr e = OdDbExtrudedSurface::createObject();
  ASSERT_EQ(e->createExtrudedSurface(line({0, 0, 0}, {1, 0, 0}).get(), OdGeVector3d(0, 0, 2), OdDbSweepParams(),
                                     satStream(wireText()).get()),
            eOk);
  OdGeMatrix3d move;
  move.makeTranslation(OdGeVector3d(10, 0, 0));
  EXPECT_EQ(e->applyTransformDefault(move), eOk);
  // A direction is a vector, so a translation must not touch it. Moving it like a point would give
  // (10, 0, 2).
  EXPECT_EQ(e->extrudeDirection(), OdGeVector3d(0, 0, 2));
  EXPECT_EQ(OdDbLinePtr::cast(e->profile())->fetchStartPoint(), OdGePoint3d(10, 0, 0));
  // The recipe's own matrix takes the move as well: its X translation, row 0, column 3, goes from
  // 0 to 10. The matrix, the profile and the model must move together, or the recipe no longer
  // describes the surface.
  EXPECT_EQ(e->extrudeMatrix()(0, 3), 10.0);
}

// A plane surface comes from a region and explodes into one region of the same model.
TEST_F(SurfaceTest, PlaneSurfaceAndRegionShareTheirModel) {
  const std::string sat = wireText();
  OdDbRegionPtr region = OdDbRegion::createObject();
  // The region's model is filled straight from the stream, as there are no curves to build it
  // from. This has to happen before the surface is made from the region.
  ASSERT_EQ(region->modelerGeometry()->readModel(satStream(sat).get(), nullptr, true), eOk);
  OdDbPlaneSurfacePtr plane = OdDbPlaneSurface::createObject();
  ASSERT_EQ(plane->createFromRegion(region.get()), eOk);
  OdRxObjectPtrArray parts;
  ASSERT_EQ(plane->explodeDefault(parts), eOk);
  ASSERT_EQ(parts.size(), 1u);
  OdDbRegionPtr back = OdDbRegionPtr::cast(parts[0]);
  ASSERT_FALSE(back.isNull());
  const OdSmartPtr<OdDummyModelerGeometry> stored = OdSmartPtr<OdDummyModelerGeometry>::cast(back->modelerGeometry());
  ASSERT_NE(stored, nullptr);
  // The text went from the region to the surface and on to the exploded region. An equal length
  // shows that the stored bytes were passed on whole both times.
  EXPECT_EQ(stored->storedLength(), sat.size());
}

// Forged counts and sizes end the read of the record, not the memory.
TEST_F(SurfaceTest, ForgedRecordsAreBounded) {
  // Each row gives a number of sections and the type code and size of the single profile that
  // follows. One of the three is wrong in each row, or the count is larger than what is there.
  struct Case {
    const char* name;
    OdInt32 sections;
    OdInt32 profileCode;
    OdInt32 bits;
  };
  const Case cases[] = {
      {"huge section count", 0x3FFFFFFF, 19, 0},  {"negative section count", -4, 19, 0},
      {"sections past the record", 1000, 19, 64}, {"curve record larger than any", 1, 19, 0x7FFFFFF0},
      {"negative curve record", 1, 19, -8},       {"unknown profile kind", 1, 4000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLoftedSurfacePtr source = OdDbLoftedSurface::createObject();
    OdSmartPtr<OdDbRecordingDwgFiler> f = dwgFiler();
    // The entity and surface parts as written, then the forged lofted part.
    source->OdDbSurface::writeDwgFields(f.get());
    writeMatrixDwg(f.get(), OdGeMatrix3d());
    f->writeInt32(c.sections);
    f->writeInt32(0);
    f->writeBool(false);
    for (int i = 0; i < 4; ++i) f->writeDouble(0.0);
    for (int i = 0; i < 8; ++i) f->writeBool(false);
    f->writeInt16(0);
    f->writeInt32(c.profileCode);
    // Nothing is written after this size, so even the modest claims, 64 bits of curve data or 1000
    // sections, go beyond the end of the record.
    f->writeInt32(c.bits);
    f->rewind();
    OdDbLoftedSurfacePtr read = OdDbLoftedSurface::createObject();
    EXPECT_THROW(read->readDwgFields(f.get()), OdError);
  }
  // A lightweight polyline record claiming more vertices than its bits hold.
  OdDbPolylinePtr pl = OdDbPolyline::createObject();
  pl->insertVertexAt(0, OdGeFlatPoint(0, 0));
  pl->insertVertexAt(1, OdGeFlatPoint(1, 0));
  OdArray<OdUInt8> bytes;
  writeCurveRecord(pl.get(), 77, bytes, OdDb::kDwgVersionR2013);
  // The cut record is still a whole number of 16-bit words, so its length looks regular. What is
  // gone is the vertex data that its count announces.
  bytes.resize(4);
  OdDbPolylinePtr back = OdDbPolyline::createObject();
  EXPECT_THROW(readCurveRecord(back.get(), 77, bytes, OdDb::kDwgVersionR2013), OdError);
}

// Surfaces saved into drawings come back as themselves; a NURBS surface saved to a version that
// does not know it travels as a plain surface with its round-trip record and is one again on
// loading.
class SurfaceDrawingTest : public NewDatabaseFixture {};

TEST_F(SurfaceDrawingTest, SurfacesTravelThroughDrawingFiles) {
  const std::string sat = wireText();
  // Each save gets a drawing of its own: saving to an older version leaves the drawing holding
  // the plain surface that went into the file.
  auto fill = [&](OdDbDatabase* db) {
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite));
    // An ASSERT in this lambda leaves only the lambda. That is why callers look at HasFatalFailure
    // after fill, before they save a drawing that may be half filled.
    ASSERT_FALSE(space.isNull());
    OdDbExtrudedSurfacePtr extruded = OdDbExtrudedSurface::createObject();
    extruded->applyDatabaseDefaults(db);
    ASSERT_EQ(extruded->createExtrudedSurface(line({0, 0, 0}, {3, 0, 0}).get(), OdGeVector3d(0, 0, 7),
                                              OdDbSweepParams(), satStream(sat).get()),
              eOk);
    extruded->setUIsolineCount(9);
    space->addEntity(extruded.get());
    OdDbNurbSurfacePtr nurbs = OdDbNurbSurface::createObject();
    nurbs->applyDatabaseDefaults(db);
    ASSERT_EQ(nurbs->readModelFromStream(satStream(sat).get()), eOk);
    space->addEntity(nurbs.get());
  };
  struct Case {
    const char* name;
    // The kind of file to write, as the rows show: 0 for DWG, 1 for text DXF and 2 for binary DXF.
    int kind;
    OdDb::DwgVersion version;
  };
  const Case cases[] = {
      {"DWG 2000", 0, OdDb::kDwgVersionR2000}, {"DWG 2010", 0, OdDb::kDwgVersionR2010},
      {"DWG 2013", 0, OdDb::kDwgVersionR2013}, {"DXF 2004", 1, OdDb::kDwgVersionR2004},
      {"DXF 2013", 1, OdDb::kDwgVersionR2013}, {"binary DXF 2013", 2, OdDb::kDwgVersionR2013},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr source = dbtest::newDatabase();
    ASSERT_FALSE(source.isNull());
    // The new drawing needs its basic contents first, because fill looks up the model space record
    // and adds the surfaces to it.
    source->createInitialContents(0);
    fill(source.get());
    if (HasFatalFailure()) return;
    std::string bytes;
    OdDbDatabasePtr again;
    // Saving and loading report errors by throwing. Catching them here puts the error code into
    // the failure message.
    try {
      bytes = dbtest::writeDrawingBytes(source.get(), c.kind, c.version);
      again = dbtest::loadDrawingBytes(bytes);
    } catch (const OdError& error) {
      FAIL() << "error " << error.code();
    }
    int extruded = 0, nurbs = 0;
    dbtest::forEachBlockEntity(again.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
      // The callback runs for the entities of each block, and the counts below are meant for model
      // space, where fill put the surfaces.
      if (block != "*MODEL_SPACE") return;
      if (OdDbExtrudedSurfacePtr e = OdDbExtrudedSurfacePtr::cast(entity); !e.isNull()) {
        ++extruded;
        EXPECT_EQ(e->extrudeDirection(), OdGeVector3d(0, 0, 7));
        EXPECT_EQ(e->uIsolineCount(), 9);
        EXPECT_FALSE(OdDbLinePtr::cast(e->profile()).isNull());
        const OdSmartPtr<OdDummyModelerGeometry> model = OdSmartPtr<OdDummyModelerGeometry>::cast(e->modelerGeometry());
        ASSERT_NE(model, nullptr);
        // The newest files hold SAB, which SAT text becomes only through a modeler (none here).
        if (c.version < OdDb::kDwgVersionR2013) {
          EXPECT_EQ(model->storedLength(), sat.size());
        }
      }
      // A plain surface does not pass this cast. For the older versions the count therefore shows
      // that the round-trip record turned the surface back into its own class.
      if (!OdDbNurbSurfacePtr::cast(entity).isNull()) ++nurbs;
    });
    EXPECT_EQ(extruded, 1);
    EXPECT_EQ(nurbs, 1);
  }

  // Saved to an older version and then to the newest, the drawing still brings the NURBS surface
  // back: the plain surface it now holds carries the record.
  OdDbDatabasePtr twice = dbtest::newDatabase();
  ASSERT_FALSE(twice.isNull());
  twice->createInitialContents(0);
  fill(twice.get());
  if (HasFatalFailure()) return;
  int nurbs = 0;
  try {
    // The bytes of this first save are not used. It is made for what it does to the drawing, which
    // afterwards holds the plain surface that the second save has to write.
    dbtest::writeDrawingBytes(twice.get(), 0, OdDb::kDwgVersionR2000);
    std::string bytes = dbtest::writeDrawingBytes(twice.get(), 0, OdDb::kDwgVersionR2013);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(bytes);
    dbtest::forEachBlockEntity(again.get(), [&](const std::string& block, const OdDbObjectPtr& entity) {
      if (block == "*MODEL_SPACE" && !OdDbNurbSurfacePtr::cast(entity).isNull()) ++nurbs;
    });
  } catch (const OdError& error) {
    FAIL() << "error " << error.code();
  }
  EXPECT_EQ(nurbs, 1);
}

namespace {

// Seventeen significant digits are enough for a double to be read back as exactly the same value,
// so the comparisons after loading can use equality.
std::string realText(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

// The groups a record wrote, as the text of a DXF file.
std::string dxfText(const OdDbFilerLog& log) {
  std::string out;
  for (const OdDbFilerLog::Entry& e : log.entries()) {
    // A group in a text DXF file is two lines, the code and then the value. The function appends
    // to the text above, so groups keep the order of the log.
    auto group = [&out](int code, const std::string& value) { out += std::to_string(code) + "\n" + value + "\n"; };
    switch (e.type) {
      case OdDbFilerLog::kBool:
      case OdDbFilerLog::kInt8:
      case OdDbFilerLog::kInt16:
      case OdDbFilerLog::kInt32:
      case OdDbFilerLog::kInt64:
      case OdDbFilerLog::kUInt8:
      case OdDbFilerLog::kUInt16:
      case OdDbFilerLog::kUInt32:
      case OdDbFilerLog::kUInt64: group(e.groupCode, std::to_string(e.integer)); break;
      case OdDbFilerLog::kString:
      case OdDbFilerLog::kName: {
        std::string text;
        for (int i = 0; i < e.text.getLength(); ++i) text += static_cast<char>(e.text[i] & 0xFF);
        group(e.groupCode, text);
        break;
      }
      case OdDbFilerLog::kDouble:
      case OdDbFilerLog::kAngle: group(e.groupCode, realText(e.real[0])); break;
      case OdDbFilerLog::kPoint3d:
      case OdDbFilerLog::kVector3d:
        // A point is one entry in the log but three groups in the file, with Y at the code plus 10
        // and Z at the code plus 20. A vector logged under 11 thus becomes the groups 11, 21 and
        // 31.
        group(e.groupCode, realText(e.real[0]));
        group(e.groupCode + 10, realText(e.real[1]));
        group(e.groupCode + 20, realText(e.real[2]));
        break;
      case OdDbFilerLog::kBinaryChunk: {
        std::string hex;
        for (OdUInt32 i = 0; i < e.bytes.length(); ++i) {
          static const char kDigits[] = "0123456789ABCDEF";
          // Two hex digits for each byte, the high half first: 0xCC becomes "CC". A full chunk of
          // 127 bytes makes a line of 254 digits.
          hex += kDigits[e.bytes[i] >> 4];
          hex += kDigits[e.bytes[i] & 15];
        }
        group(e.groupCode, hex);
        break;
      }
      default: break;
    }
  }
  return out;
}

}  // namespace

// A DXF file holding a made surface, as the drawing program writes one, loads it as itself.
TEST_F(SurfaceDrawingTest, DxfSurfacesLoadAsThemselves) {
  const std::string sat = wireText();
  OdDbRevolvedSurfacePtr revolved = OdDbRevolvedSurface::createObject();
  revolved->applyDatabaseDefaults(m_db.get());
  ASSERT_EQ(
      revolved->createRevolvedSurface(line({2, 0, 0}, {2, 0, 3}).get(), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1),
                                      0.0, 6.25, OdDbRevolveParams(), satStream(sat).get()),
      eOk);
  // Made as a file filer, unlike those from dxfFiler, because its log is about to be turned into
  // the text of a real file.
  OdSmartPtr<OdDbRecordingDxfFiler> record = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler);
  record->setVersion(OdDb::kDwgVersionR2007);
  revolved->writeDxfFields(record.get());
  // The log holds only the fields of the surface, so the sections, the entity's name and its
  // handle are added by hand. The header's AC1021 stands for release 2007 and must match the
  // version the record was written with.
  std::string text =
      "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1021\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nREVOLVEDSURFACE\n5\n1F0\n";
  text += dxfText(record->log());
  text += "0\nENDSEC\n0\nEOF\n";
  OdDbDatabasePtr loaded;
  try {
    loaded = dbtest::loadDrawingBytes(text);
  } catch (const OdError& error) {
    FAIL() << "error " << error.code();
  }
  int found = 0;
  dbtest::forEachBlockEntity(loaded.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    OdDbRevolvedSurfacePtr r = OdDbRevolvedSurfacePtr::cast(entity);
    if (r.isNull()) return;
    ++found;
    EXPECT_EQ(r->axisDirection(), OdGeVector3d(0, 0, 1));
    EXPECT_FALSE(OdDbLinePtr::cast(r->profile()).isNull());
    // The model's text comes back as the file holds it (its lines without their trailing blanks).
    EXPECT_EQ(edgesOf(r->modelerGeometry()), 2u);
  });
  // The checks above run only for a revolved surface that was found, so without this count a file
  // that loads with no surface would pass.
  EXPECT_EQ(found, 1);
}

}  // namespace entities_solid_surface_test
