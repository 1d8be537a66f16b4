// Geometry metafiles: recording through the metafiler and playing back, the merging of polylines and
// shells, traits records, raster images, and the small-shell quadrilateral.
#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>
#include <typeinfo>
#include <vector>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiMetafile.h"
#include "gi/metafile/OdGiGeometryMetafile.h"
#include "gi/metafile/OdGiMetafiler.h"
#include "gi/metafile/OdGiMetafilerImpl.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/PipelineTestSupport.h"

namespace gi_metafile_test {
namespace {

using gitest::Primitive;
using pipetest::StampingGeometry;
using pipetest::TraitsContext;

// The kinds of the records of a metafile, in list order; per-trait records by their bit, "TM"
// when they close a group.
std::vector<std::string> recordKinds(const OdGiGeometryMetafile& metafile) {
  // Walks the linked list from the first record. The tests compare the resulting strings, so a
  // wrong merge, a missing traits record or a changed order shows up as a different list.
  std::vector<std::string> kinds;
  for (const OdGiGeometryMetafile::Record* r = metafile.firstRecord(); r; r = r->nextRecord()) {
    // Per-trait records share one class, so the type name could not tell them apart. The bit is
    // written in decimal: bit 16 that closes its group becomes "Sub16TM", bit 1 inside a group
    // "Sub1".
    if (auto* t = dynamic_cast<const RecTraitsSub*>(r)) {
      kinds.push_back("Sub" + std::to_string(t->traitBit) + (t->notifies ? "TM" : ""));
      continue;
    }
    // Dereferencing the pointer makes typeid answer the record's dynamic type, not the base type
    // Record.
    const std::string name = typeid(*r).name();
    // Itanium names: the length, then the name.
    std::size_t i = 0;
    while (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) ++i;
    // Drops the leading length: "9RecCircle" becomes "RecCircle".
    kinds.push_back(name.substr(i));
  }
  return kinds;
}

// A metafiler recording into a metafile, with a context whose notices set the pending traits as a
// view does.
class MetafileTest : public gitest::GiModuleTest {
 protected:
  // The base class goes first, before any stage is created. The context is bound and its notice
  // handler set before the metafile is attached, so the first notice of a test already reaches the
  // metafiler.
  void SetUp() override {
    gitest::GiModuleTest::SetUp();
    metafiler = odGiCreateStage<OdGiMetafiler>();
    // A second, non-owning view of the object that metafiler holds. It gives the tests the receive
    // calls and is valid only until TearDown releases metafiler.
    impl = static_cast<OdGiMetafilerImpl*>(metafiler.get());
    metafile = odGiCreateStage<OdGiGeometryMetafile>();
    metafiler->bindConveyorContext(&context);
    // A notice only hands over the address of the context's traits data. Nothing is recorded at
    // that moment; the metafiler compares and writes when a primitive or a forced flush asks for
    // it.
    context.onNotice = [this] { metafiler->setPendingTraits(&context.traits.data(), nullptr); };
    metafiler->setMetafile(metafile.get());
  }
  void TearDown() override {
    // Detaches before either object is released. Many tests have detached already, so this is
    // often the second call with null.
    metafiler->setMetafile(nullptr);
    metafile = nullptr;
    metafiler = nullptr;
    gitest::GiModuleTest::TearDown();
  }
  // Ends the recording and replays into a fresh context.
  void playBack(StampingGeometry& out, TraitsContext& replay) {
    // Detaching writes out the polylines or shells still waiting in a buffer. Playing before this
    // step could miss the last primitives drawn.
    metafiler->setMetafile(nullptr);
    metafile->play(out, &replay);
  }

  // Declared before the metafiler that is bound to it, and so destroyed after it.
  TraitsContext context;
  OdGiMetafilerPtr metafiler;
  OdGiMetafilerImpl* impl = nullptr;
  OdGiGeometryMetafilePtr metafile;
};

const OdGePoint3d kSquare[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)};
// A face is its vertex count followed by that many indices, so these five numbers describe one
// face with four corners, using the points of kSquare in order.
const OdInt32 kSquareFace[5] = {4, 0, 1, 2, 3};

// Every primitive kind the metafile keeps, drawn between traits changes, comes back in the same
// order with the same arguments and under the same traits.
TEST_F(MetafileTest, PlaybackGivesTheDrawnStreamWithItsTraits) {
  const OdGeVector3d z(0, 0, 1), e(0, 0, 2);
  const OdGePoint3d line[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(5, 0, 0), OdGePoint3d(5, 5, 0)};
  const OdGePoint3d grid[6] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0),
                               OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(2, 1, 0)};
  // One entry per face, and the square has a single face. The edge array below has one entry for
  // each of its four edges, with the second set to 0 so that a lost or shifted array is noticed.
  const OdUInt16 faceColors[1] = {3};
  OdGiFaceData faceData;
  faceData.colors = faceColors;
  const OdUInt8 edgeVisibility[4] = {1, 0, 1, 1};
  OdGiEdgeData edgeData;
  edgeData.visibilities = edgeVisibility;
  const OdGeEllipArc3d ellipse(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 4.0, 2.0, 0.5, 2.5);
  const OdGePoint3d ends[2] = {OdGePoint3d(9, 9, 9), OdGePoint3d(8, 8, 8)};
  const OdGiRasterImagePtr image = pipetest::SizedImage::create(10, 20, 24);
  const OdGeFlatPoint boundary[3] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(5, 0), OdGeFlatPoint(0, 5)};
  // A nested metafile that is not copied: the record holds it.
  class HeldMetafile : public OdGiMetafile {
   public:
    OdRxObjectPtr cloneObject() const override { return OdRxObjectPtr(); }
  };
  const OdGiMetafilePtr nested = OdRxObjectImpl<HeldMetafile>::createObject();

  struct Step {
    const char* name;
    std::function<void(OdGiConveyorGeometry&)> draw;
  };
  // The lambdas refer to the arrays above by reference, so the list is usable only inside this
  // test. The same list drives both the direct drawing and the recording, which keeps the two
  // streams comparable.
  const std::vector<Step> steps = {
      {"polyline", [&](OdGiConveyorGeometry& g) { g.receivePolyline(3, line, &z, nullptr, 7); }},
      {"polyline extruded", [&](OdGiConveyorGeometry& g) { g.receivePolyline(2, line, nullptr, &e, -1); }},
      {"polygon", [&](OdGiConveyorGeometry& g) { g.receivePolygon(4, kSquare, &z, &e); }},
      {"circle", [&](OdGiConveyorGeometry& g) { g.receiveCircle(OdGePoint3d(1, 1, 0), 2.0, z, nullptr); }},
      {"circle3p", [&](OdGiConveyorGeometry& g) { g.receiveCircleBy3Points(line[0], line[1], line[2], &e); }},
      {"arc", [&](OdGiConveyorGeometry& g) { g.receiveArc(line[0], 3.0, z, OdGeVector3d(1, 0, 0), 1.5, 1, &e); }},
      {"arc3p", [&](OdGiConveyorGeometry& g) { g.receiveArcBy3Points(line[0], line[1], line[2], 2, nullptr); }},
      {"ellipse", [&](OdGiConveyorGeometry& g) { g.receiveEllipticalArc(ellipse, ends, 0, &e); }},
      {"mesh", [&](OdGiConveyorGeometry& g) { g.receiveMesh(2, 3, grid, nullptr, nullptr, nullptr); }},
      {"shell",
       [&](OdGiConveyorGeometry& g) { g.receiveShell(4, kSquare, 5, kSquareFace, nullptr, nullptr, nullptr); }},
      {"shell with attributes",
       [&](OdGiConveyorGeometry& g) { g.receiveShell(4, kSquare, 5, kSquareFace, &edgeData, &faceData, nullptr); }},
      {"image",
       [&](OdGiConveyorGeometry& g) {
         // With 50, 50 and 0 the image needs no adjusting, so this step works without a raster
         // converter being registered.
         g.receiveRasterImage(line[1], z, e, image.get(), boundary, 3, true, 50.0, 50.0, 0.0);
       }},
      {"metafile", [&](OdGiConveyorGeometry& g) { g.receiveMetafile(line[2], z, e, nested.get(), true, false); }},
  };

  // The drawable: each primitive under its own colour and lineweight.
  const auto draw = [&](OdGiConveyorGeometry& g, TraitsContext& c) {
    // The colour k % 3 differs between neighbouring steps, so each primitive has a traits change
    // before it. Lineweight changes at odd steps only: step 1 sets 1, step 2 keeps it, step 3 sets
    // 3. Both single and combined changes are therefore recorded.
    int k = 0;
    for (const Step& step : steps) {
      c.traits.assignTrueColor(OdCmRawColor(0xC2000000u | OdUInt32(k % 3)));
      if (k % 2) c.traits.assignLineWeight(k);
      c.traitsChangedNotice();
      step.draw(g);
      ++k;
    }
  };
  // The expected stream comes from drawing straight into the stamping geometry, with no metafile
  // between. The second call draws the same steps through the metafiler with the fixture's
  // context.
  TraitsContext direct;
  StampingGeometry expected(&direct);
  draw(expected, direct);
  draw(*impl, context);

  TraitsContext replay;
  StampingGeometry actual(&replay);
  playBack(actual, replay);
  // This must stop the test on a mismatch, because the loop below indexes both logs by the length
  // of the expected one.
  ASSERT_EQ(actual.kinds(), expected.kinds());
  for (std::size_t i = 0; i < expected.log.size(); ++i) {
    SCOPED_TRACE(expected.log[i].kind + " #" + std::to_string(i));
    const Primitive& a = actual.log[i];
    const Primitive& b = expected.log[i];
    ASSERT_EQ(a.points.size(), b.points.size());
    for (std::size_t k = 0; k < a.points.size(); ++k) {
      EXPECT_TRUE(a.points[k].isEqualTo(b.points[k]));
    }
    EXPECT_EQ(a.faceList, b.faceList);
    EXPECT_EQ(a.edgeVisibility, b.edgeVisibility);
    EXPECT_EQ(a.hasNormal, b.hasNormal);
    EXPECT_EQ(a.hasExtrusion, b.hasExtrusion);
    EXPECT_EQ(a.marker, b.marker);
    EXPECT_EQ(a.arcKind, b.arcKind);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.sweep, b.sweep);
    EXPECT_EQ(a.hasEnds, b.hasEnds);
    // A stamp holds the traits in force when the primitive arrived. Comparing stamps catches a
    // traits record replayed too late, too early or with the wrong value, even where the geometry
    // is right.
    EXPECT_EQ(actual.stamps[i], expected.stamps[i]);
  }
}

TEST_F(MetafileTest, PolylinesMergeUntilNormalExtrusionOrMarkerDiffer) {
  const OdGeVector3d z(0, 0, 1);
  const OdGePoint3d a[3] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(2, 0, 0)};
  // These three calls agree in normal, extrusion and marker, so they share one record with point
  // counts 3, 2 and 2. The third starts at a[1], which lets the replay check that the merged
  // points are split at the right place.
  impl->receivePolyline(3, a, &z, nullptr, -1);
  impl->receivePolyline(2, a, &z, nullptr, -1);
  impl->receivePolyline(2, a + 1, &z, nullptr, -1);
  impl->receivePolyline(2, a, &z, nullptr, 5);  // another marker closes the buffer
  impl->receivePolyline(0, a, &z, nullptr, 5);  // ignored, flushes nothing
  impl->receiveCircle(a[0], 1.0, z, nullptr);
  // Same marker as the polyline before the circle, yet it gets a record of its own: the circle
  // closed the buffer, since merging across it would change the drawing order.
  impl->receivePolyline(2, a, &z, nullptr, 5);
  // Lines and rays without an end leave no record; the expected list below ends with the last
  // polyline.
  impl->receiveInfiniteLine(a[0], a[1]);
  impl->receiveRay(a[0], a[1]);
  impl->receiveRayByDirection(a[0], z);
  metafiler->setMetafile(nullptr);
  EXPECT_EQ(recordKinds(*metafile),
            (std::vector<std::string>{"RecPolylineArray", "RecPolylineArray", "RecCircle", "RecPolylineArray"}));
  const auto* first = static_cast<const RecPolylineArray*>(metafile->firstRecord());
  // A merged record has a counts array, and count is then the number of polylines. For a single
  // polyline counts is null and count is the number of points, as the second record shows with 2.
  ASSERT_NE(first->counts, nullptr);
  EXPECT_EQ(first->count, 3);
  EXPECT_EQ(std::vector<OdInt32>(first->counts, first->counts + 3), (std::vector<OdInt32>{3, 2, 2}));
  const auto* second = static_cast<const RecPolylineArray*>(first->nextRecord());
  EXPECT_EQ(second->counts, nullptr);
  EXPECT_EQ(second->count, 2);
  EXPECT_EQ(second->selectionMarker, 5);

  // Playing splits the merged polylines again, every one with the shared marker.
  gitest::RecordingGeometry out;
  metafile->play(out, nullptr);
  // Three polylines from the first record, one from the second, the circle, and the last polyline
  // make six. Index 3 is therefore the first one with marker 5.
  ASSERT_EQ(out.log.size(), 6u);
  EXPECT_EQ(out.log[1].points.size(), 2u);
  EXPECT_TRUE(out.log[2].points[0].isEqualTo(a[1]));
  EXPECT_EQ(out.log[3].marker, 5);
}

TEST_F(MetafileTest, PlainShellsMergeAndShellsWithAttributesGetTheirTraitsFirst) {
  impl->receiveShell(4, kSquare, 5, kSquareFace, nullptr, nullptr, nullptr);
  impl->receiveShell(4, kSquare, 5, kSquareFace, nullptr, nullptr, nullptr);
  // Closes the shell buffer while recording goes on, so the merged pair can be checked before the
  // next shell arrives.
  metafiler->flushBuffers(false);
  EXPECT_EQ(recordKinds(*metafile), (std::vector<std::string>{"RecShellArray"}));
  EXPECT_EQ(static_cast<const RecShellArray*>(metafile->firstRecord())->entryCount, 2);

  const OdUInt16 colors[1] = {5};
  OdGiFaceData faces;
  faces.colors = colors;
  // No traits notice was sent in this test, and the two plain shells were recorded without traits.
  // The face colours make the difference: RecTraits and RecByLayerTraits are written ahead of this
  // shell, which also stays out of the merged array.
  impl->receiveShell(4, kSquare, 5, kSquareFace, nullptr, &faces, nullptr);
  metafiler->setMetafile(nullptr);
  // The by-block traits in force are recorded with them.
  EXPECT_EQ(recordKinds(*metafile),
            (std::vector<std::string>{"RecShellArray", "RecTraits", "RecByLayerTraits", "RecShell"}));
}

TEST_F(MetafileTest, PendingTraitsWaitForAPrimitiveOrAForcedFlush) {
  context.traitsChangedNotice();
  // Without force, flushing leaves pending traits pending, so the metafile stays empty. With true,
  // the same traits are written although nothing was drawn.
  metafiler->flushBuffers(false);
  EXPECT_TRUE(metafile->isEmpty());
  metafiler->flushBuffers(true);
  EXPECT_EQ(recordKinds(*metafile), (std::vector<std::string>{"RecTraits"}));
  // A traits call that no primitive follows leaves nothing.
  context.traits.assignLineWeight(30);
  // The new lineweight is pending when the metafile is detached. Detaching flushes primitives but
  // drops such traits, so the list still has the one record from the forced flush.
  context.traitsChangedNotice();
  metafiler->setMetafile(nullptr);
  EXPECT_EQ(recordKinds(*metafile), (std::vector<std::string>{"RecTraits"}));
}

TEST_F(MetafileTest, AnUnchangedTraitsCallWithDrawFlag2KeepsThePolylineBufferOpen) {
  const OdGePoint3d a[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
  context.traits.assignDrawFlags(0x2);
  context.traitsChangedNotice();
  impl->receivePolyline(2, a, nullptr, nullptr, -1);
  // The second notice brings the same traits with flag 0x2 set, so the next polyline still joins
  // the first and the two share one RecPolylineArray. Setting the flags to 0 is a real change: it
  // closes the buffer and is recorded as bit 1024.
  context.traitsChangedNotice();
  impl->receivePolyline(2, a, nullptr, nullptr, -1);
  context.traits.assignDrawFlags(0);
  context.traitsChangedNotice();
  impl->receivePolyline(2, a, nullptr, nullptr, -1);
  metafiler->setMetafile(nullptr);
  EXPECT_EQ(recordKinds(*metafile),
            (std::vector<std::string>{"RecTraits", "RecPolylineArray", "Sub1024TM", "RecPolylineArray"}));
}

TEST_F(MetafileTest, TraitsRecordsCarryOnlyWhatChanged) {
  const OdGePoint3d p[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
  // An invented address that serves as a layer id. The test compares it as a pointer value and
  // does not read through it.
  OdDbIdStub* const layer = reinterpret_cast<OdDbIdStub*>(0x1000);
  // Each step changes the traits, sends the notice and draws a polygon. The polygon is what makes
  // the metafiler write the pending traits; polygons are also not merged, so every step leaves one
  // RecPolygon.
  const auto step = [&](const std::function<void(OdGiSubEntityTraitsForData&)>& change) {
    change(context.traits);
    context.traitsChangedNotice();
    impl->receivePolygon(2, p, nullptr, nullptr);
  };
  step([](OdGiSubEntityTraitsForData&) {});  // first: everything
  step([](OdGiSubEntityTraitsForData& t) { t.assignLineWeight(25); });  // one trait: its TM record
  // Two traits give two records in one group. Only the last carries the notice, hence "Sub1"
  // followed by "Sub16TM", and the replay does not announce a half-changed state.
  step([](OdGiSubEntityTraitsForData& t) {
    t.assignTrueColor(OdCmRawColor(0xC2010203u));
    t.assignLineWeight(50);
  });
  step([&](OdGiSubEntityTraitsForData& t) {  // layer and colour: one layer record carries both
    t.assignLayer(layer);
    t.assignTrueColor(OdCmRawColor(0xC2040506u));
  });
  step([](OdGiSubEntityTraitsForData&) {});  // nothing changed: nothing recorded
  step([](OdGiSubEntityTraitsForData& t) {  // a scale that differs in its last bit changed
    // The next double above 1.0 is the smallest possible change upward. A comparison with a
    // tolerance would take it for equal and lose the record.
    t.assignLinetypeScale(std::nextafter(1.0, 2.0));
  });
  // With this many changes the recorder stops writing single records and repeats the complete set
  // as a second RecTraits.
  step([](OdGiSubEntityTraitsForData& t) {  // eight traits: one full record
    t.assignFillMode(1);
    t.assignLineWeight(70);
    t.assignPlotStyle(1, nullptr);
    t.assignTransparency(0x02000080u);
    t.assignDrawFlags(0x4);
    t.assignShadowMode(2);
    t.assignSelectionFlags(3);
    t.assignTrueColor(OdCmRawColor(0xC3000001u));
  });
  metafiler->setMetafile(nullptr);
  EXPECT_EQ(recordKinds(*metafile),
            (std::vector<std::string>{"RecTraits", "RecPolygon", "Sub16TM", "RecPolygon", "Sub1", "Sub16TM",
                                      "RecPolygon", "Sub4TM", "RecPolygon", "RecPolygon", "Sub8TM", "RecPolygon",
                                      "RecTraits", "RecPolygon"}));

  // Replaying sets the traits and sends one notice per group.
  TraitsContext replay;
  StampingGeometry out(&replay);
  metafile->play(out, &replay);
  // Groups in the list: the first RecTraits, Sub16TM, Sub1 with Sub16TM, Sub4TM, Sub8TM and the
  // last RecTraits. The step without a change adds none, which makes six.
  EXPECT_EQ(replay.notices, 6);
  // Index 3 is the polygon of the layer step. Its colour is the new one although no Sub1 record
  // precedes it, so the value came out of the layer record.
  EXPECT_EQ(out.stamps[3].layer, layer);
  EXPECT_EQ(out.stamps[3].color, 0xC2040506u);
  EXPECT_EQ(replay.traits.data().lineweight, 70);
}

TEST_F(MetafileTest, MappersAndForcedBitsAreRecordedAgainAndSecondaryColoursNeedTheirFlag) {
  // The recorder is called directly here, without notices or primitives, so each call's answer
  // tells whether it wrote something. It remembers the traits of the previous call, and the
  // second, identical call returns false.
  OdStaticRxObject<OdGiTraitsRecorderForSubEntityTraits> recorder;
  OdStaticRxObject<OdGiSubEntityTraitsForData> object;
  OdGiEffectiveTraitsData traits;
  EXPECT_TRUE(recorder.record(*metafiler, traits, &object));
  EXPECT_FALSE(recorder.record(*metafiler, traits, &object));
  traits.mapperPresent = 1;
  EXPECT_TRUE(recorder.record(*metafiler, traits, &object));
  EXPECT_TRUE(recorder.record(*metafiler, traits, &object));  // a mapper is always recorded again
  traits.mapperPresent = 0;
  // The mapper going away is a change too and gives the third Sub128TM.
  EXPECT_TRUE(recorder.record(*metafiler, traits, &object));
  // Forces bit 1 to be written although the colour is the same as before. The force lasts for one
  // recording: the next call, at the end of the list, writes no Sub1 again.
  recorder.setForcedMask(0x1);
  EXPECT_TRUE(recorder.record(*metafiler, traits, &object));
  // With draw flag 0x8000 the secondary colour counts, as the last of its group without a notice.
  traits.drawFlags = 0x8000;
  // Two records, Sub1024 for the draw flags and Sub65536 for the secondary colour. Neither ends in
  // "TM", so this group closes without a notice.
  EXPECT_TRUE(recorder.record(*metafiler, traits, &object));
  metafiler->setMetafile(nullptr);
  EXPECT_EQ(recordKinds(*metafile), (std::vector<std::string>{"RecTraits", "Sub128TM", "Sub128TM", "Sub128TM", "Sub1TM",
                                                              "Sub1024", "Sub65536"}));
}

TEST_F(MetafileTest, TheFirstRecordingCarriesSecondaryColourAndFillPlaneFirst) {
  // Answers true with a normal, so that the recorder finds a fill plane to write; it becomes the
  // Sub32768 record.
  struct PlaneTraits : OdStaticRxObject<OdGiSubEntityTraitsForData> {
    bool currentFillPlane(OdGeVector3d& n) const override {
      n = OdGeVector3d(0, 0, 1);
      return true;
    }
  };
  PlaneTraits object;
  OdGiEffectiveTraitsData traits;
  traits.drawFlags = 0x8000;
  OdStaticRxObject<OdGiTraitsRecorderForSubEntityTraits> recorder;
  recorder.record(*metafiler, traits, &object);
  metafiler->setMetafile(nullptr);
  // The two single records come without a notice and the full record follows them. Since replaying
  // a full record sends the notice, the secondary colour and the fill plane are already set when
  // it is sent.
  EXPECT_EQ(recordKinds(*metafile), (std::vector<std::string>{"Sub65536", "Sub32768", "RecTraits"}));
}

// Stands in for the raster module's conversion: notes what it was asked and answers a 24-bit image.
class NotingConverter : public OdRasterConvertPE {
 public:
  int calls = 0;
  double fade = 0.0;
  OdUInt32 color = 0;
  OdUInt32 targetBits = 0, targetWidth = 0, targetHeight = 0;
  OdGiRasterImagePtr convertImage(const OdGiRasterImage* image, bool, double, double, double f, OdUInt32 c, bool, bool,
                                  bool, const OdGiRasterImageDesc* target, bool) override {
    ++calls, fade = f, color = c;
    targetBits = target->bitsPerPixel(), targetWidth = target->widthInPixels(), targetHeight = target->heightInPixels();
    // The answer is 24-bit whatever depth was asked for. That makes a converted image easy to tell
    // from a plain copy of the 8-bit source.
    return pipetest::SizedImage::create(image->widthInPixels(), image->heightInPixels(), 24);
  }
};

TEST_F(MetafileTest, RasterImagesAreCopiedOrAdjustedWithAFourPointBoundary) {
  const OdGeVector3d u(1, 0, 0), v(0, 1, 0);
  // The converter lives on the stack while the extension is registered on the image class itself,
  // so it has to be removed again before this test ends.
  OdStaticRxObject<NotingConverter> converter;
  struct Backdrop : DummyContext {
    OdUInt32 paletteBackgroundColor() const override { return 0x00336699; }
  };
  Backdrop backdrop;
  context.giContext = &backdrop;
  OdGiRasterImage::desc()->addExtension(OdRasterConvertPE::desc(), &converter);
  const OdGiRasterImagePtr color = pipetest::SizedImage::create(10, 20, 8);
  const OdGiRasterImagePtr mono = pipetest::SizedImage::create(10, 20, 1);
  // Two opposite corners, which the metafiler expands to a rectangle of four points: (1,2) and
  // (3,4) become (1,2), (1,4), (3,4), (3,2).
  const OdGeFlatPoint corners[2] = {OdGeFlatPoint(1, 2), OdGeFlatPoint(3, 4)};
  // Three ways through the metafiler: neutral values, so a plain copy; fade 30 on an 8-bit image,
  // so a conversion; fade 30 on a 1-bit image, which is copied as it is. That is why the converter
  // counts one call.
  impl->receiveRasterImage(OdGePoint3d(), u, v, color.get(), nullptr, 0, false, 50.0, 50.0, 0.0);
  impl->receiveRasterImage(OdGePoint3d(), u, v, color.get(), corners, 2, false, 50.0, 50.0, 30.0);
  impl->receiveRasterImage(OdGePoint3d(), u, v, mono.get(), corners, 1, true, 50.0, 50.0, 30.0);
  OdGiRasterImage::desc()->removeExtension(OdRasterConvertPE::desc());
  // Only the adjusted 8-bit image was converted, to its own size and depth.
  EXPECT_EQ(converter.calls, 1);
  EXPECT_EQ(converter.fade, 30.0);
  // The colour passed to the converter is the palette background of the context bound to the
  // metafiler, here the one Backdrop answers.
  EXPECT_EQ(converter.color, 0x00336699u);
  EXPECT_EQ(converter.targetBits, 8u);
  EXPECT_EQ(converter.targetWidth, 10u);
  EXPECT_EQ(converter.targetHeight, 20u);
  // Without the raster module adjusting fails as a class mismatch.
  EXPECT_THROW(impl->receiveRasterImage(OdGePoint3d(), u, v, color.get(), nullptr, 0, false, 60.0, 50.0, 0.0),
               OdError_NotThatKindOfClass);

  std::vector<std::vector<OdGeFlatPoint>> outlines;
  std::vector<const OdGiRasterImage*> held;
  for (const OdGiGeometryMetafile::Record* r = metafile->firstRecord(); r; r = r->nextRecord()) {
    const auto* image = dynamic_cast<const RecRasterImage*>(r);
    if (!image) continue;
    outlines.emplace_back(image->boundary.begin(), image->boundary.end());
    // Plain pointers are enough, as the records in the metafile keep the images alive for the rest
    // of the test.
    held.push_back(image->image.get());
  }
  // Three and not four: the call that threw left no record behind.
  ASSERT_EQ(outlines.size(), 3u);
  const auto flat = [](const std::vector<OdGeFlatPoint>& o) {
    std::string s;
    for (const OdGeFlatPoint& p : o) s += '(' + gitest::num(p.x) + "," + gitest::num(p.y) + ")";
    return s;
  };
  // Pixel centres lie on whole numbers, so the outline reaches half a pixel beyond them. A width
  // of 10 runs from -0.5 to 9.5 and a height of 20 from -0.5 to 19.5.
  EXPECT_EQ(flat(outlines[0]), "(-0.5,-0.5)(-0.5,19.5)(9.5,19.5)(9.5,-0.5)");
  EXPECT_EQ(flat(outlines[1]), "(1,2)(1,4)(3,4)(3,2)");
  // A lone boundary point bounds nothing: the whole image.
  EXPECT_EQ(flat(outlines[2]), "(-0.5,-0.5)(-0.5,19.5)(9.5,19.5)(9.5,-0.5)");
  // Every record holds its own copy; the 1-bit image is not adjusted.
  EXPECT_NE(held[0], color.get());
  EXPECT_EQ(held[1]->bitsPerPixel(), 24u);
  EXPECT_EQ(held[2]->bitsPerPixel(), 1u);

  // Replay passes the neutral adjustments.
  TraitsContext replay;
  StampingGeometry out(&replay);
  metafiler->setMetafile(nullptr);
  metafile->play(out, &replay);
  ASSERT_EQ(out.log.size(), 3u);
  EXPECT_EQ(out.log[1].radius, 50.0);
  // This image was drawn with fade 30, which the converter has already been given. Replaying 0
  // keeps the fade from being applied a second time.
  EXPECT_EQ(out.log[1].sweep, 0.0);
}

// The view query answers a fixed world-to-device scale.
double g_deviceScale = 1.0;
// Ignores the view and reads the scale from the global, so a case can change the scale without
// registering another function.
bool scaledView(const OdGsView&, OdGeMatrix3d& m) {
  m = OdGeMatrix3d::makeUniformScaling(g_deviceScale);
  return true;
}

TEST_F(MetafileTest, MergedShellsSmallerThanFourDeviceUnitsReplayAsOneQuadrilateral) {
  // With the unit square inside it, this shell sets the merged extent of 3 by 5. At scale 1 the
  // side of 3 is below four device units and is enough for the quadrilateral, although the other
  // side is 5. At scale 2 the extent is 6 by 10 and both shells are drawn.
  const OdGePoint3d small[4] = {OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0), OdGePoint3d(3, 5, 0), OdGePoint3d(0, 5, 0)};
  metafiler->setGeometrySpaceKind(kGiSpaceWorld);
  impl->receiveShell(4, small, 5, kSquareFace, nullptr, nullptr, nullptr);
  impl->receiveShell(4, kSquare, 5, kSquareFace, nullptr, nullptr, nullptr);
  metafiler->setMetafile(nullptr);

  setViewTransformQuery(scaledView);
  // Just a non-null pointer to stand for a view; scaledView does not look at it.
  OdGsView* const view = reinterpret_cast<OdGsView*>(&g_deviceScale);
  struct Case {
    double scale;
    bool hasView;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {1.0, true, {"shell"}},  // 3 units wide: one quadrilateral
      {2.0, true, {"shell", "shell"}},  // 6 units wide: every shell
      {1.0, false, {"shell", "shell"}},  // no view: no size test
  };
  for (const Case& c : cases) {
    g_deviceScale = c.scale;
    TraitsContext replay;
    replay.view = c.hasView ? view : nullptr;
    gitest::RecordingGeometry out;
    metafile->play(out, &replay);
    EXPECT_EQ(out.kinds(), c.expected) << c.scale;
    if (out.log.size() == 1) {
      // One face over the four corners of the extent, with (3,5,0) opposite the origin.
      EXPECT_EQ(out.log[0].faceList, (std::vector<OdInt32>{4, 0, 1, 2, 3}));
      EXPECT_TRUE(out.log[0].points[2].isEqualTo(OdGePoint3d(3, 5, 0)));
    }
  }
  // The query is set for the whole program and not for this fixture, so it is taken back before
  // other tests run.
  setViewTransformQuery(nullptr);
}

TEST_F(MetafileTest, ClearingLeavesNothingOfTheEarlierRecording) {
  impl->receiveCircle(OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), nullptr);
  metafiler->setMetafile(nullptr);
  // Cleared while no metafiler is attached. The same object is then attached again, and the replay
  // must give the arc alone, without the circle recorded before.
  metafile->clear();
  gitest::RecordingGeometry none;
  metafile->play(none, nullptr);
  EXPECT_TRUE(none.log.empty());
  metafiler->setMetafile(metafile.get());
  impl->receiveArcBy3Points(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(2, 0, 0), 0, nullptr);
  metafiler->setMetafile(nullptr);
  gitest::RecordingGeometry out;
  metafile->play(out, nullptr);
  EXPECT_EQ(out.kinds(), (std::vector<std::string>{"arc3p"}));
}

TEST_F(MetafileTest, CurvesWithoutARecordOfTheirOwnArriveTessellated) {
  OdGeKnotSequence knots(1e-9);
  // A quadratic curve with three control points needs 3 + 2 + 1 = 6 knots. The triple values at
  // both ends make the curve start and end on its outer control points.
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  OdGePoint3dArray controls;
  controls.append(OdGePoint3d(0, 0, 0));
  controls.append(OdGePoint3d(1, 2, 0));
  controls.append(OdGePoint3d(2, 0, 0));
  const OdGeNurbCurve3d curve(2, knots, controls, OdGeDoubleArray());
  // The metafile has no record for such a curve, so it arrives as one polyline. The test checks
  // the kind of the record and not how many points the tessellation chose.
  impl->receiveNurbsCurve(curve);
  metafiler->setMetafile(nullptr);
  EXPECT_EQ(recordKinds(*metafile), (std::vector<std::string>{"RecPolylineArray"}));
}

TEST_F(MetafileTest, RegisteringTwiceAndRemovingTwiceFail) {
  try {
    // The fixture has both classes registered already, so this is the second registration.
    registerOdGiMetafiler();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  try {
    registerOdGiGeometryMetafile();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  unregisterOdGiGeometryMetafile();
  try {
    unregisterOdGiGeometryMetafile();
    FAIL();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // Puts the class back, because later tests create their metafiles through it.
  registerOdGiGeometryMetafile();
}

// The creation functions of both classes, and the metafiler's class leaving and coming back.
TEST_F(MetafileTest, CreationFunctionsAndTheMetafilersClass) {
  const OdRxObjectPtr geometry = createOdGiGeometryMetafile();
  ASSERT_FALSE(geometry.isNull());
  EXPECT_TRUE(geometry->classDescriptor()->isDerivedFromClass(OdGiGeometryMetafile::desc()));
  // This local hides the fixture's member of the same name; the calls below work on the newly
  // created object.
  const OdRxObjectPtr metafiler = createOdGiMetafiler();
  ASSERT_FALSE(metafiler.isNull());
  EXPECT_TRUE(metafiler->classDescriptor()->isDerivedFromClass(OdGiMetafiler::desc()));

  unregisterOdGiMetafiler();
  // The class descriptor is null between removal and registration, so code that asks for it in
  // that time gets no class. Registering again must restore it for the tests that follow.
  EXPECT_EQ(OdGiMetafiler::desc(), nullptr);
  EXPECT_THROW(unregisterOdGiMetafiler(), OdError);
  registerOdGiMetafiler();
  EXPECT_NE(OdGiMetafiler::desc(), nullptr);
  EXPECT_THROW(registerOdGiMetafiler(), OdError);
}

}  // namespace
}  // namespace gi_metafile_test
