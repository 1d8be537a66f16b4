// The drawing-view entities: drawn only in the viewport whose id they hold unless paper space owns
// them, their arcs' sweeps, explode to nothing, the complex entity's two groups through DWG, and
// the bookkeeping objects' records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "entities/viewobj/OdIdViewObjects.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_view_object_test {

namespace {

constexpr double kPi = 3.14159265358979323846;

// What was drawn, in order. Only arcs add to sweeps and startVectors, so index 0 there is the
// first arc, not the first call.
struct Calls {
  std::vector<std::string> kinds;
  std::vector<double> sweeps;
  std::vector<OdGeVector3d> startVectors;
};

// World and viewport geometry share these three drawing calls, so one template records for both
// and the tests can compare them alike.
template <class Base>
class Geometry : public Base {
 public:
  explicit Geometry(Calls& calls) : m_calls(calls) {}
  // Reference counting does nothing, because the object is a member of its draw context and must
  // not be deleted through a pointer.
  void addReference() override {}
  void releaseReference() override {}
  void drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override {
    m_calls.kinds.push_back("polyline");
  }
  void drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) override {
    m_calls.kinds.push_back("circle");
  }
  void drawArcByCenter(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d& start, double sweep,
                       OdInt32) override {
    m_calls.kinds.push_back("arc");
    m_calls.sweeps.push_back(sweep);
    m_calls.startVectors.push_back(start);
  }

 private:
  // Refers to the list of the draw context that owns this geometry, so the two must live equally
  // long.
  Calls& m_calls;
};

class WorldDraw : public OdGiWorldDraw {
 public:
  Calls calls;
  // Mutable because worldGeometry is const but hands out a pointer that can be changed. It is
  // declared after calls, which it is bound to.
  mutable Geometry<OdGiWorldGeometry> geometry{calls};
  void addReference() override {}
  void releaseReference() override {}
  OdGiWorldGeometry* worldGeometry() const override { return &geometry; }
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
};

class ViewportDraw : public OdGiViewportDraw {
 public:
  Calls calls;
  mutable Geometry<OdGiViewportGeometry> geometry{calls};
  // Null unless a test sets it, which stands for drawing in no particular viewport.
  OdDbObjectId drawn;
  void addReference() override {}
  void releaseReference() override {}
  OdGiViewportGeometry* viewportGeometry() const override { return &geometry; }
  OdDbIdStub* drawnViewportRef() const override { return drawn.stub(); }
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
};

class ViewObjects : public NewDatabaseFixture {
 protected:
  template <class T>
  OdSmartPtr<T> added(const OdDbObjectId& space) {
    // Created through the class description, the way a drawing loader makes objects, and cast to
    // the wanted type. The entity is returned still open, so a test can set its fields.
    OdSmartPtr<T> entity = OdSmartPtr<T>::cast(T::desc()->createInstance());
    EXPECT_FALSE(entity.isNull());
    // The block record is opened for writing because adding an entity changes it. It closes when
    // the function returns.
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(space.fetchObject(OdDb::kForWrite));
    record->addEntity(entity.get());
    return entity;
  }
};

// In model space a view line leaves world drawing to the viewport pass and compares ids there. In
// paper space it is drawn in the world pass, whatever the viewport.
TEST_F(ViewObjects, ViewLinesDrawOnlyInTheirViewportUnlessPaperSpaceOwnsThem) {
  OdSmartPtr<OdIdViewLine> line = added<OdIdViewLine>(m_db->idOfModelSpace());
  line->assignEndPoint(OdGePoint3d(1, 1, 0));
  // Any object id stands for the viewport here.
  const OdDbObjectId mine = m_db->idOfLayerTable(), other = m_db->idOfLinetypeTable();
  line->assignViewportId(mine);
  struct Case {
    const char* name;
    OdDbObjectId drawn;
    std::size_t calls;
  };
  for (const Case& c : {Case{"its viewport", mine, 1}, Case{"another viewport", other, 0}, Case{"none", {}, 0}}) {
    SCOPED_TRACE(c.name);
    WorldDraw world;
    // False asks for a viewport pass. Nothing may have been drawn yet, or the line would show in
    // every viewport.
    EXPECT_FALSE(line->produceWorldGeometry(&world));
    EXPECT_TRUE(world.calls.kinds.empty());
    ViewportDraw viewport;
    viewport.drawn = c.drawn;
    // The line appears only if the drawn viewport's id equals its own. A null id matches nothing
    // here, so the case "none" draws nothing.
    line->produceViewportGeometry(&viewport);
    EXPECT_EQ(viewport.calls.kinds.size(), c.calls);
  }
  // No viewport id is assigned, so being owned by paper space is enough for the line to be drawn.
  OdSmartPtr<OdIdViewLine> paper = added<OdIdViewLine>(m_db->idOfPaperSpace());
  paper->assignEndPoint(OdGePoint3d(1, 1, 0));
  WorldDraw world;
  EXPECT_TRUE(paper->produceWorldGeometry(&world));
  EXPECT_FALSE(world.calls.kinds.empty());
  OdRxObjectPtrArray exploded;
  // Exploding succeeds but adds no pieces, so a caller can't take eOk as proof of a result.
  EXPECT_EQ(paper->explodeToList(exploded), eOk);
  EXPECT_TRUE(exploded.isEmpty());
}

// The view curves write their viewport after their base's fields and read it back.
TEST_F(ViewObjects, ViewCurvesFileTheirViewport) {
  const OdDbObjectId mine = m_db->idOfLayerTable();
  struct Case {
    const char* name;
    std::function<OdDbEntityPtr()> make;
  };
  // The argument is a null pointer that is never followed. It only carries the class, which the
  // lambda takes from its type to build a maker for each curve.
  const auto kind = [mine](auto* tag) {
    using T = std::remove_pointer_t<decltype(tag)>;
    return [mine] {
      OdSmartPtr<T> entity = OdSmartPtr<T>::cast(T::desc()->createInstance());
      entity->assignViewportId(mine);
      return OdDbEntityPtr(entity.get());
    };
  };
  const Case cases[] = {{"line", kind(static_cast<OdIdViewLine*>(nullptr))},
                        {"circle", kind(static_cast<OdIdViewCircle*>(nullptr))},
                        {"arc", kind(static_cast<OdIdViewArc*>(nullptr))},
                        {"ellipse", kind(static_cast<OdIdViewEllipse*>(nullptr))},
                        {"spline", kind(static_cast<OdIdViewSpline*>(nullptr))}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr entity = c.make();
    auto written = OdDbRecordingDwgFiler::createObject();
    entity->writeDwgFields(written.get());
    // Guards the call to back() below, which needs at least one entry.
    ASSERT_GT(written->log().size(), 0u);
    // The viewport id is the last entry, after everything the base curve writes. A reader that
    // took it earlier would misread the base's fields.
    EXPECT_EQ(written->log().entries().back().id, mine);
    written->rewind();
    // Made from the class of the original at run time, so the same loop serves all five curves.
    OdDbEntityPtr copy = OdDbEntityPtr::cast(entity->classDescriptor()->createInstance());
    ASSERT_EQ(copy->readDwgFields(written.get()), eOk);
    auto again = OdDbRecordingDwgFiler::createObject();
    // The copy is held as a plain entity, which gives no direct way to its viewport here. Writing
    // it again shows the id as the last entry.
    copy->writeDwgFields(again.get());
    EXPECT_EQ(again->log().entries().back().id, mine);
  }
}

TEST_F(ViewObjects, ViewArcsSweepWithinOneTurn) {
  struct Case {
    double radius, start, end, sweep;
  };
  // An arc from 6.0 to 0.5 passes through zero: 0.5 - 6.0 + 2 pi is about 0.78. From 0 to 10 is
  // more than a full turn, about 6.28, and is cut to that.
  const Case cases[] = {
      {2, 6.0, 0.5, 0.5 - 6.0 + 2 * kPi},
      {2, 0.0, 10.0, 2 * kPi},
      {0, 0.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    OdSmartPtr<OdIdViewArc> arc = added<OdIdViewArc>(m_db->idOfModelSpace());
    arc->assignRadius(c.radius);
    arc->assignStartAngle(c.start);
    arc->assignEndAngle(c.end);
    arc->assignViewportId(m_db->idOfLayerTable());
    ViewportDraw viewport;
    // The same id as the arc's own viewport, without which the arc would not be drawn and there
    // would be no sweep to check.
    viewport.drawn = m_db->idOfLayerTable();
    arc->produceViewportGeometry(&viewport);
    ASSERT_EQ(viewport.calls.sweeps.size(), 1u);
    // Angles may be stored reduced to one turn: compare the sweep the arc itself answers to.
    double expected = arc->fetchEndAngle() - arc->fetchStartAngle();
    if (expected < 0) expected += 2 * kPi;
    if (expected > 2 * kPi) expected = 2 * kPi;
    // Stored as given, the sweep is the case's.
    if (arc->fetchEndAngle() == c.end && arc->fetchStartAngle() == c.start) {
      EXPECT_NEAR(expected, c.sweep, 1e-12);
    }
    EXPECT_NEAR(viewport.calls.sweeps[0], expected, 1e-9);
    EXPECT_LE(viewport.calls.sweeps[0], 2 * kPi);
    // With radius 0 the arc is still drawn, with its sweep, but its start vector has no length. It
    // must not fail on a direction that can't be normalized.
    if (c.radius == 0) {
      EXPECT_DOUBLE_EQ(viewport.calls.startVectors[0].length(), 0.0);
    }
  }
}

// Each list holds two groups in a row, and a number tells how many of its items belong to the
// first. Both groups are filed, but only items from that number on are drawn.
TEST_F(ViewObjects, ComplexEntityFilesBothGroupsAndDrawsTheSecond) {
  OdSmartPtr<OdIdComplexEntity> source = added<OdIdComplexEntity>(m_db->idOfModelSpace());
  for (int i = 0; i < 5; ++i) source->m_lines.append({OdGePoint3d(i, 0, 0), OdGePoint3d(i, 1, 0), OdDbObjectId()});
  source->m_firstLines = 2;
  source->m_circles.append({OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 1.0});
  source->m_firstCircles = 0;
  source->m_arcs.append({OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 1.0, OdGeVector3d(1, 0, 0), 1.0});
  // The only arc belongs to the first group, so it must come back from the file and yet not be
  // drawn.
  source->m_firstArcs = 1;
  auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  filer->setDatabase(m_db.get());
  source->writeDwgFields(filer.get());
  filer->rewind();
  OdSmartPtr<OdIdComplexEntity> read = added<OdIdComplexEntity>(m_db->idOfModelSpace());
  ASSERT_EQ(read->readDwgFields(filer.get()), eOk);
  EXPECT_EQ(read->m_lines.length(), 5u);
  EXPECT_EQ(read->m_firstLines, 2);
  EXPECT_EQ(read->m_circles.length(), 1u);
  EXPECT_EQ(read->m_firstCircles, 0);
  EXPECT_EQ(read->m_arcs.length(), 1u);
  EXPECT_EQ(read->m_firstArcs, 1);
  // The last line is checked by value: if any field before it were read in the wrong order, this
  // point would be off.
  EXPECT_TRUE(read->m_lines[4].end.isEqualTo(OdGePoint3d(4, 1, 0)));
  WorldDraw world;
  EXPECT_TRUE(read->produceWorldGeometry(&world));
  // 5 - 2 = 3 lines and 1 - 0 = 1 circle are drawn, lines first. The arcs give 1 - 1 = 0.
  const std::vector<std::string> expected = {"polyline", "polyline", "polyline", "circle"};
  EXPECT_EQ(world.calls.kinds, expected);
  // All first group: nothing drawn.
  read->m_firstLines = 5;
  read->m_firstCircles = 1;
  WorldDraw none;
  read->produceWorldGeometry(&none);
  EXPECT_TRUE(none.calls.kinds.empty());
}

// The list of objects to notify is written to files but left out of copies. The version object
// writes its own number, not the one it read.
TEST_F(ViewObjects, BookkeepingObjectsKeepTheirListOnlyInFiles) {
  OdSmartPtr<OdIdObjectToNotify> notify =
      OdSmartPtr<OdIdObjectToNotify>::cast(OdIdObjectToNotify::desc()->createInstance());
  m_db->addObjectToDatabase(notify.get(), OdDbObjectId());
  notify->m_entries.append({m_db->idOfModelSpace(), 7});
  // The same object is written through both kinds of filer, so only the kind can explain the
  // difference in the result.
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kCopyFiler}) {
    auto filer = OdDbRecordingDwgFiler::createObject(kind);
    filer->setDatabase(m_db.get());
    notify->writeDwgFields(filer.get());
    filer->rewind();
    OdSmartPtr<OdIdObjectToNotify> copy =
        OdSmartPtr<OdIdObjectToNotify>::cast(OdIdObjectToNotify::desc()->createInstance());
    ASSERT_EQ(copy->readDwgFields(filer.get()), eOk);
    // The one entry added above comes back from the file filer, while the copy filer gives an
    // empty list.
    EXPECT_EQ(copy->m_entries.length(), kind == OdDbFiler::kFileFiler ? 1u : 0u);
  }
  OdSmartPtr<OdIdVersion> version = OdSmartPtr<OdIdVersion>::cast(OdIdVersion::desc()->createInstance());
  auto in = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  // Calls the base version on purpose, so that the 42 below takes the place of the object's own
  // number.
  version->OdDbObject::writeDwgFields(in.get());
  in->writeInt32(42);
  in->rewind();
  ASSERT_EQ(version->readDwgFields(in.get()), eOk);
  auto out = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler);
  version->writeDwgFields(out.get());
  out->rewind();
  // Reads only the base fields, which moves the filer on to the version number.
  version->OdDbObject::readDwgFields(out.get());
  // The 42 that was read is not kept for writing: the object writes 1.
  EXPECT_EQ(out->readInt32(), 1);
}

}  // namespace

}  // namespace entities_view_object_test
