// Modelling through the 3D solid with the modeler loaded: the primitives make bodies of the sizes
// asked, each change is counted, a surface's wire profile comes back from the modeler's drawing,
// and the operations the modeler does not do answer so.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/OdEngineModules.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/polylines/OdDbVertex.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSolidModelImpl.h"
#include "gi/interfaces/OdGiMapper.h"
#include "solid/OdDbSurface.h"
#include "solid/OdDbSurfaceImpl.h"
#include "solid/OdModelerService.h"
#include "solid/OdSatFiling.h"
#include "solid/OdSurfaceProfiles.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "modeler/OdModelerModule.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/modeler/ModelerTestSupport.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/SharedDrawings.h"

namespace modeler_solid_operations_test {

namespace {

// Names the test asks the dynamic linker for, each paired with the function that creates the
// module. The row of two null pointers ends the table, so new modules go above it.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

// Each test gets a freshly started object runtime and database module, so nothing registered by
// one test is left for the next.
class SolidOperationsTest : public ::testing::Test {
 protected:
  // The table is registered before the database module is looked up by name, because that lookup
  // is what it serves. A failed ASSERT here makes gtest skip the test body but still run TearDown,
  // so TearDown has to cope with a null m_database.
  void SetUp() override {
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_database = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_database.isNull());
  }
  // Undoes SetUp backwards. The smart pointer is released before its module is dropped, the
  // modules go while the runtime still runs, and the table is unregistered last. ModelerGeometry
  // is dropped here although SetUp loads only the database module by name.
  void TearDown() override {
    m_database = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_database;
};

// The cast is unchecked: it relies on a region's implementation object deriving from
// OdDbSolidModelImpl. The region must not be null and keeps ownership of what is returned.
OdDbSolidModelImpl* modelImplOfRegion(OdDbRegion* region) {
  return static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(region));
}

}  // namespace

// Each primitive's edges add up to what its sizes give.
TEST_F(SolidOperationsTest, PrimitivesMakeBodiesOfTheirSizes) {
  const double pi = 3.14159265358979323846;
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything and get the
    // solid as their argument.
    void (*make)(OdDb3dSolid*);
    double edgeLength;
    double tolerance;  // relative
  };
  // A box has four edges along each direction, so 1 by 2 by 3 gives 4 * 6 = 24. The cylinder's
  // edges are its two end circles of radius 2, 2 * (2 * pi * 2), about 25.13; its side adds no
  // edge of its own.
  const Case cases[] = {
      {"box", [](OdDb3dSolid* s) { s->makeBox(1, 2, 3); }, 4.0 * (1 + 2 + 3), 1e-9},
      // Curved edges measure their true length.
      {"cylinder", [](OdDb3dSolid* s) { s->makeFrustum(5, 2, 2, 2); }, 2 * 2 * pi * 2, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    const OdInt32 before = solid->currentModificationCount();
    c.make(solid.get());
    // Building a primitive counts as exactly one change, however many faces and edges it makes.
    EXPECT_EQ(solid->currentModificationCount(), before + 1);
    double length = 0.0;
    ASSERT_EQ(solid->edgeLengthSum(length), eOk);
    // The tolerance is relative, so it is scaled by the expected length: for the box 1e-9 * 24.
    EXPECT_NEAR(length, c.edgeLength, c.tolerance * c.edgeLength);
  }
  OdDb3dSolidPtr a = OdDb3dSolid::createObject();
  OdDb3dSolidPtr b = OdDb3dSolid::createObject();
  a->makeSphere(1);
  b->makeTorus(3, 1);
  // A missing operand and an operation code outside the known ones are refused as invalid input.
  // Code 0 with two real bodies passes those checks and gets the modeler's own answer, so the
  // different result codes show how far the call went.
  EXPECT_EQ(a->booleanOperation(0, nullptr), eInvalidInput);
  EXPECT_EQ(a->booleanOperation(7, b.get()), eInvalidInput);
  EXPECT_EQ(a->booleanOperation(0, b.get()), eNotImplementedYet);
}

// A boolean first moves each solid's colour into its faces and leaves the solid by layer; the
// modeler then answers (it does no real booleans). Empty operands are settled without it.
TEST_F(SolidOperationsTest, BooleansKeepTheColoursPerFaceAndSettleEmptyOperands) {
  OdDb3dSolidPtr a = OdDb3dSolid::createObject();
  OdDb3dSolidPtr b = OdDb3dSolid::createObject();
  a->makeBox(1, 1, 1);
  b->makeBox(2, 2, 2);
  // Colours the faces may carry are removed first, so what they answer after the boolean comes
  // from the colours set on the solids below.
  a->modelerGeometry()->dropColorAttributes();
  b->modelerGeometry()->dropColorAttributes();
  OdCmColor red, blue;
  // One colour is set by index and the other by raw value, so both forms must survive the move
  // from the solid to its faces. Each is read back in the form it was set.
  red.setColorIndexValue(1);
  blue.setRawValue(0xC20000FFu);
  ASSERT_EQ(a->setColorFrom(red), eOk);
  ASSERT_EQ(b->setColorFrom(blue), eOk);
  // The operation fails, yet the colours have already been moved by then: the checks below read
  // them from face 1 of each solid. A caller can't take a failed boolean to mean that the operands
  // are untouched.
  EXPECT_EQ(a->booleanOperation(0, b.get()), eNotImplementedYet);
  OdCmColor faceA, faceB;
  ASSERT_EQ(a->subentityColor(1, 1, faceA), eOk);
  EXPECT_EQ(faceA.colorIndexValue(), 1);
  ASSERT_EQ(b->subentityColor(1, 1, faceB), eOk);
  EXPECT_EQ(faceB.rawValue(), 0xC20000FFu);
  EXPECT_TRUE(a->colorObject().colorMethod() == OdCmRawColor::kByLayer);
  // The other solid keeps its own colour.
  EXPECT_EQ(b->colorObject().rawValue(), 0xC20000FFu);

  // The codes used below are 0 for union, 1 for intersection and 2 for subtraction. An empty solid
  // is one on which no primitive was made.
  struct Case {
    const char* name;
    int operation;
    bool firstEmpty, secondEmpty;
    double firstLength, secondLength;  // edge lengths after
  };
  // The unit box has edges of 12 in all and the box of side 2 has 24, so the length tells which
  // body a solid ends up with. In the first row the 24 moves to the first solid and the second is
  // left with 0: the body is handed over, not shared. Subtraction from an empty solid empties the
  // second operand too.
  const Case cases[] = {
      {"union into an empty solid takes the other's body", 0, true, false, 24.0, 0.0},
      {"subtraction from an empty solid stays empty", 2, true, false, 0.0, 0.0},
      {"intersection with an empty solid empties this one", 1, false, true, 0.0, 0.0},
      {"union with an empty solid changes nothing", 0, false, true, 12.0, 0.0},
  };
  for (const Case& c : cases) {
    OdDb3dSolidPtr first = OdDb3dSolid::createObject();
    OdDb3dSolidPtr second = OdDb3dSolid::createObject();
    if (!c.firstEmpty) first->makeBox(1, 1, 1);
    if (!c.secondEmpty) second->makeBox(2, 2, 2);
    EXPECT_EQ(first->booleanOperation(c.operation, second.get()), eOk) << c.name;
    // Starts at -1 so that a call which left the value unset couldn't pass for the expected length
    // 0.
    double length = -1.0;
    ASSERT_EQ(first->edgeLengthSum(length), eOk) << c.name;
    EXPECT_NEAR(length, c.firstLength, 1e-9) << c.name;
    ASSERT_EQ(second->edgeLengthSum(length), eOk) << c.name;
    EXPECT_NEAR(length, c.secondLength, 1e-9) << c.name;
  }
}

// Sub-entity colours, materials and mappers through the solid: kinds checked first, values read
// back, each change counted.
TEST_F(SolidOperationsTest, SubentityAttributesThroughTheSolid) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeBox(1, 1, 1);
  OdCmColor green;
  green.setColorIndexValue(3);
  // Values that are easy to tell apart, so that a mix-up between the mapper's fields shows when it
  // is read back.
  OdGiMapper mapper;
  mapper.projection = 2;
  mapper.uTiling = 3;
  mapper.autoTransform = 4;
  mapper.transform.setTranslation(OdGeVector3d(0, 0, 5));
  struct KindCase {
    OdInt32 kind;
    OdResult color, material;
  };
  // Kind 1 is a face and kind 2 an edge. An edge takes a colour but no mapper, and kinds 0 and 3
  // take neither. The last column holds the result expected from setSubentityMapper.
  const KindCase kinds[] = {
      {0, eInvalidInput, eInvalidInput}, {1, eOk, eOk}, {2, eOk, eInvalidInput}, {3, eInvalidInput, eInvalidInput}};
  for (const KindCase& k : kinds) {
    const OdInt32 before = solid->currentModificationCount();
    EXPECT_EQ(solid->setSubentityColor(k.kind, 1, green), k.color) << k.kind;
    EXPECT_EQ(solid->setSubentityMapper(k.kind, 1, mapper), k.material) << k.kind;
    // Each comparison adds 1 when true: a face gives two changes, an edge one, and the refused
    // kinds none. A refused call must leave the count alone.
    const int changes = (k.color == eOk) + (k.material == eOk);
    EXPECT_EQ(solid->currentModificationCount(), before + changes) << k.kind;
  }
  OdCmColor back;
  ASSERT_EQ(solid->subentityColor(2, 1, back), eOk);
  EXPECT_EQ(back.colorIndexValue(), 3);
  OdGiMapper read;
  // The loop gave face 1 its mapper, while the colour read above was that of edge 1. The two kinds
  // are numbered separately, so index 1 names a different thing in each.
  ASSERT_EQ(solid->subentityMapper(1, 1, read), eOk);
  EXPECT_EQ(read.projection, 2);
  EXPECT_EQ(read.uTiling, 3);
  // vTiling was not set on the mapper that was written; 3 is the value given to uTiling.
  EXPECT_EQ(read.vTiling, 3);
  EXPECT_EQ(read.autoTransform, 4);
  EXPECT_NEAR(read.transform.translation().z, 5.0, 1e-12);
  // Face 2 exists but was never given a mapper. eDeletedEntry is the answer for an attribute that
  // isn't there, as opposed to eInvalidInput for a bad request.
  EXPECT_EQ(solid->subentityMapper(1, 2, read), eDeletedEntry);
  OdDbObjectId material;
  // Outside a database a material handle names nothing.
  EXPECT_EQ(solid->subentityMaterial(1, 1, material), eInvalidInput);
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  db->createDefaultContents(0);
  OdDbBlockTableRecordPtr modelSpace(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  // From here on the solid belongs to a database, which changes the answer for a face without a
  // material from eInvalidInput to eDeletedEntry.
  modelSpace->addEntity(solid.get());
  EXPECT_EQ(solid->subentityMaterial(1, 1, material), eDeletedEntry);
  // The test needs only an id that exists in this drawing, so the material dictionary itself
  // stands in for a material. The setter accepts it and the same id comes back.
  const OdDbObjectId dictionary = db->idOfMaterialDictionary(true);
  ASSERT_EQ(solid->setSubentityMaterial(1, 1, dictionary), eOk);
  EXPECT_EQ(solid->subentityMaterial(1, 1, material), eOk);
  EXPECT_EQ(material, dictionary);
  // A box has six faces, so the kind is valid here and the index 99 is what gets refused.
  EXPECT_EQ(solid->setSubentityColor(1, 99, green), eInvalidInput);
}

namespace {

// The marker and path queries of a solid agree with one another: a face's markers are its own and
// its edges', each edge's marker picks the edge and, asked for faces, the face among them.
void checkMarkersAndPaths(const OdDb3dSolid* solid, OdInt64 faceIndex) {
  // The ASSERT macros return from this helper only, not from the test that called it, so the
  // caller goes on with its next face after a failure.
  OdDbFullSubentPathArray faces;
  // Markers pack the index and the kind into one number: face i has 4 * i + 1 and edge i has 4 * i
  // + 2. Face 3 is thus marker 13 and edge 5 marker 22.
  ASSERT_EQ(solid->subentPathsAtMarker(1, 4 * faceIndex + 1, OdGePoint3d(), OdGeMatrix3d(), faces, nullptr), eOk);
  ASSERT_EQ(faces.size(), 1u);
  // The solid is not nested in a block reference here, so the path consists of the solid's own id
  // alone.
  ASSERT_EQ(faces[0].ids.size(), 1u);
  EXPECT_EQ(faces[0].ids[0], solid->ownId());
  EXPECT_EQ(faces[0].kind, 1);
  EXPECT_EQ(faces[0].index, faceIndex);
  OdArray<OdInt64> markers;
  ASSERT_EQ(solid->markersAtSubentPath(faces[0], markers), eOk);
  // The face's own marker comes first and at least one edge must follow, or the loop below would
  // check nothing.
  ASSERT_GE(markers.size(), 2u);
  EXPECT_EQ(markers[0], 4 * faceIndex + 1);
  for (unsigned i = 1; i < markers.size(); ++i) {
    SCOPED_TRACE(markers[i]);
    // Checked before the index is worked out: (22 - 2) / 4 = 5 is an edge number only if the
    // marker has the edge form.
    ASSERT_EQ(markers[i] % 4, 2);
    OdDbFullSubentPathArray edge, around;
    ASSERT_EQ(solid->subentPathsAtMarker(2, markers[i], OdGePoint3d(), OdGeMatrix3d(), edge, nullptr), eOk);
    ASSERT_EQ(edge.size(), 1u);
    EXPECT_EQ(edge[0].index, (markers[i] - 2) / 4);
    OdArray<OdInt64> own;
    // Unlike a face's path, which also yields the markers of its edges, an edge's path yields just
    // its own.
    ASSERT_EQ(solid->markersAtSubentPath(edge[0], own), eOk);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0], markers[i]);
    // The same edge marker, now asked for kind 1, gives the faces that meet at the edge. Only the
    // presence of the starting face is checked, not how many faces come back or in which order.
    ASSERT_EQ(solid->subentPathsAtMarker(1, markers[i], OdGePoint3d(), OdGeMatrix3d(), around, nullptr), eOk);
    bool found = false;
    for (const OdDbFullSubentPath& f : around) found = found || f.index == faceIndex;
    EXPECT_TRUE(found);
  }
}

}  // namespace

// With the modeler loaded the marker and path queries of a solid answer from its model: a box in
// a drawing, and the first solid of a shared drawing.
TEST_F(SolidOperationsTest, MarkerAndPathQueriesAnswerFromTheModel) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  db->createDefaultContents(0);
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(1, 2, 3);
  OdDbBlockTableRecordPtr modelSpace(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForWrite));
  modelSpace->addEntity(box.get());
  // Faces are numbered from 1, and a box has six.
  for (OdInt64 face = 1; face <= 6; ++face) {
    SCOPED_TRACE(face);
    checkMarkersAndPaths(box.get(), face);
  }
  OdDbFullSubentPathArray none;
  // Marker 29 names face 7, which the box doesn't have. The marker query still succeeds with one
  // path, since it takes the index from the number; the index is refused only when that path is
  // turned back into markers.
  EXPECT_EQ(box->subentPathsAtMarker(1, 4 * 7 + 1, OdGePoint3d(), OdGeMatrix3d(), none, nullptr), eOk);
  OdArray<OdInt64> markers;
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(box->markersAtSubentPath(none[0], markers), eInvalidIndex);
  // Marker 10 is well formed, as it names edge 2, so it is kind 3 that is refused here.
  EXPECT_EQ(box->subentPathsAtMarker(3, 10, OdGePoint3d(), OdGeMatrix3d(), none, nullptr), eWrongSubentityType);

  const std::string path = corpus::drawingPath("example_2000.dwg");
  OdDbDatabasePtr shared;
  // Loading can fail by an exception or by a null result, and both lead to a skip. The checks on
  // the box have run by then, so their failures are still reported.
  try {
    shared = dbtest::loadDrawingFile(path);
  } catch (const OdError&) {
    GTEST_SKIP() << "the shared drawings are not here";
  }
  if (shared.isNull()) GTEST_SKIP() << "the shared drawings are not here";
  int solids = 0;
  dbtest::forEachBlockEntity(shared.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    OdDb3dSolidPtr solid = OdDb3dSolidPtr::cast(entity);
    // The count rises only for solids, because the null test comes first. The first solid sees 0
    // and is checked; later ones are counted and passed over.
    if (solid.isNull() || solids++ > 0) return;
    SCOPED_TRACE("the first solid of example_2000.dwg");
    checkMarkersAndPaths(solid.get(), 1);
  });
  // Without this, a drawing with no solid in it would pass without a single check having run.
  EXPECT_GT(solids, 0);
}

// A NURBS surface whose model is one spline face answers its NURBS queries from the modeler,
// through the bytes it keeps until then; changes the modeler does not do answer 3, uncounted.
TEST_F(SolidOperationsTest, NurbsSurfacesAskTheModelerForTheirNet) {
  const std::string sat = modelertest::fixtureText("spline-face.sat");
  ASSERT_FALSE(sat.empty());
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  stream->writeBytes(sat.data(), static_cast<OdUInt32>(sat.size()));
  // Writing leaves the stream's position at the end, so reading has to start with a rewind.
  stream->rewind();
  OdDbNurbSurfacePtr nurbs = OdDbNurbSurface::createObject();
  ASSERT_EQ(nurbs->readModelFromStream(stream.get()), eOk);
  auto* impl = static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(nurbs.get()));
  int count = 0, degree = 0, countU = 0, countV = 0;
  EXPECT_EQ(impl->nurbsQueryA(count), eOk);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(impl->nurbsQueryH(degree), eOk);
  EXPECT_EQ(degree, 1);
  OdGePoint3dArray points;
  ASSERT_EQ(impl->surfaceTriple(points, countU, countV), eOk);
  EXPECT_EQ(points.size(), 6u);
  OdGePoint3d point;
  double weight = -1;
  bool flag = true;
  // With a net of 3 by 2 points, (2, 1) is the last one whichever index runs faster: 2 * 2 + 1 = 5
  // and 1 * 3 + 2 = 5. The check therefore doesn't settle the order of the array.
  ASSERT_EQ(impl->controlPointAt(2, 1, point, weight, flag), eOk);
  EXPECT_EQ(point, points[5]);
  // Taken just before the operation, so that the comparison after it shows a failed change leaves
  // the count as it was.
  const OdInt32 before = impl->currentModificationCount();
  EXPECT_EQ(impl->nurbsOperationA(1), eNotImplementedYet);
  EXPECT_EQ(impl->currentModificationCount(), before);

  OdDbNurbSurfacePtr box = OdDbNurbSurface::createObject();
  OdSmartPtr<OdModelerGeometryImpl> body = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
  body->makeBox(1, 1, 1);
  auto* boxImpl = static_cast<OdDbNurbSurfaceImpl*>(OdDbObjectImpl::getImpl(box.get()));
  // This body is set directly, without going through a stream. It has six faces, so it isn't a
  // single spline face and the NURBS query refuses it.
  boxImpl->setModelerGeometry(body.get());
  EXPECT_EQ(boxImpl->nurbsQueryA(count), eInvalidInput);
}

// A body that keeps its model's bytes until needed (as a loaded solid holds) answers sub-entity
// colours and materials through the real body it becomes.
TEST_F(SolidOperationsTest, BodiesKeptAsBytesAnswerSubentityAttributes) {
  OdSmartPtr<OdModelerGeometryImpl> source = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
  source->makeBox(1, 1, 1);
  // The bytes are to hold no face colours, so that the first query below finds none and the colour
  // found later can only be the default set here.
  source->dropColorAttributes();
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  ASSERT_EQ(source->writeModel(stream.get(), 0, true), eOk);
  stream->seekTo(0, OdStreamBuf::kSeekFromStart);
  OdModelerGeometryPtr holder;
  // The on-demand modeler is given the address of the very pointer that will hold it, which lets
  // it put the real body there. That variable must therefore stay where it is for as long as the
  // modeler may use the address.
  holder = createOnDemandModeler(&holder);
  ASSERT_FALSE(holder.isNull());
  ASSERT_EQ(holder->readModel(stream.get(), nullptr, true), eOk);
  // A second reference keeps the on-demand object alive even when holder is given another body.
  // The calls below go through both pointers and must agree.
  OdModelerGeometryPtr kept = holder;
  OdCmColor color;
  EXPECT_EQ(kept->subentityColor(1, 1, color), eNotApplicable);
  color.setColorIndexValue(6);
  // Face 1 has no colour of its own, so setting the default gives it index 6. The call is made
  // through kept and the result read through holder.
  EXPECT_EQ(kept->setDefaultColor(color), eOk);
  OdCmColor back;
  EXPECT_EQ(holder->subentityColor(1, 1, back), eOk);
  EXPECT_EQ(back.colorIndexValue(), 6);
  OdUInt64 handle = 0;
  EXPECT_EQ(holder->faceMaterial(1, 1, handle), eDeletedEntry);
}

// The profile operations check what they are given before the modeler, which builds none of these
// solids and says so; nothing is counted then.
TEST_F(SolidOperationsTest, ProfileOperationsCheckTheirArguments) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeBox(1, 1, 1);
  // Any entity that isn't null will do as a profile, since the modeler builds nothing from it. A
  // box is simply at hand.
  OdDb3dSolidPtr profile = OdDb3dSolid::createObject();
  profile->makeBox(1, 1, 1);
  OdDbSweepParams sweep;
  OdDbRevolveParams revolve;
  OdDbLoftParams loft;
  const OdInt32 before = solid->currentModificationCount();
  struct Case {
    const char* name;
    // Plain function pointers can't capture, so each case gets the solid, the profile and all
    // three parameter objects, and uses those it needs.
    OdResult (*run)(OdDb3dSolid*, OdDbEntity*, OdDbSweepParams&, OdDbRevolveParams&, OdDbLoftParams&);
    OdResult expected;
  };
  // The rows without an operand expect eInvalidInput, from the check made before the modeler. The
  // complete ones expect eNotImplementedYet, which proves that the check let them through.
  const Case cases[] = {
      {"extrude without region",
       [](OdDb3dSolid* s, OdDbEntity*, OdDbSweepParams&, OdDbRevolveParams&, OdDbLoftParams&) {
         return s->extrudeRegion(nullptr, 1.0, 0.0);
       },
       eInvalidInput},
      {"extrude without profile",
       [](OdDb3dSolid* s, OdDbEntity*, OdDbSweepParams& o, OdDbRevolveParams&, OdDbLoftParams&) {
         return s->extrudeProfile(nullptr, OdGeVector3d(0, 0, 1), o);
       },
       eInvalidInput},
      {"extrude",
       [](OdDb3dSolid* s, OdDbEntity* p, OdDbSweepParams& o, OdDbRevolveParams&, OdDbLoftParams&) {
         return s->extrudeProfile(p, OdGeVector3d(0, 0, 1), o);
       },
       eNotImplementedYet},
      {"revolve",
       [](OdDb3dSolid* s, OdDbEntity* p, OdDbSweepParams&, OdDbRevolveParams& o, OdDbLoftParams&) {
         return s->revolveProfile(p, OdGePoint3d(), OdGeVector3d(0, 1, 0), 1.0, 0.0, o);
       },
       eNotImplementedYet},
      {"sweep without path",
       [](OdDb3dSolid* s, OdDbEntity* p, OdDbSweepParams& o, OdDbRevolveParams&, OdDbLoftParams&) {
         return s->sweepProfile(p, nullptr, o);
       },
       eInvalidInput},
      {"sweep",
       [](OdDb3dSolid* s, OdDbEntity* p, OdDbSweepParams& o, OdDbRevolveParams&, OdDbLoftParams&) {
         // The same entity serves as profile and path: the argument check asks only that both are
         // there.
         return s->sweepProfile(p, p, o);
       },
       eNotImplementedYet},
      {"loft without sections",
       [](OdDb3dSolid* s, OdDbEntity*, OdDbSweepParams&, OdDbRevolveParams&, OdDbLoftParams& o) {
         return s->loftProfiles(OdRxObjectPtrArray(), OdRxObjectPtrArray(), nullptr, o);
       },
       eInvalidInput},
  };
  // All cases run on one solid, so the single comparison of the count at the end covers every one
  // of them.
  for (const Case& c : cases) EXPECT_EQ(c.run(solid.get(), profile.get(), sweep, revolve, loft), c.expected) << c.name;
  EXPECT_TRUE(sweep.sweepFlag290);
  EXPECT_EQ(solid->currentModificationCount(), before);
}

// Region extrusions: a region that holds no body, a height within 1e-6 of zero and a taper of a
// right angle or more are refused before the modeler.
TEST_F(SolidOperationsTest, RegionExtrusionsCheckHeightAndTaper) {
  OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
  solid->makeBox(1, 1, 1);
  // Height and taper are acceptable in this call, so the refusal comes from the region having no
  // body.
  OdDbRegionPtr empty = OdDbRegion::createObject();
  EXPECT_EQ(solid->extrudeRegion(empty.get(), 1.0, 0.0), eInvalidInput);
  OdDbRegionPtr region = OdDbRegion::createObject();
  // The smart pointer owns the body; geometry is a bare pointer to the same object and is valid
  // only while something holds a reference to it.
  OdRxObjectPtr body = OdRxObjectImpl<OdModelerGeometryImpl>::createObject();
  OdModelerGeometryImpl* geometry = static_cast<OdModelerGeometryImpl*>(body.get());
  geometry->makeBox(1, 1, 1);
  ASSERT_EQ(modelImplOfRegion(region.get())->setModelerGeometry(geometry), eOk);
  struct Case {
    double height, taper;
    OdResult expected;
  };
  // 1.5707963 is about 2.7e-8 short of half pi and is refused all the same, so the limit has some
  // slack. NaN must be refused too, and a plain "taper >= limit" would let it through because
  // comparisons with NaN are false. The last row shows that a negative height is allowed and
  // reaches the modeler.
  const Case cases[] = {{1e-7, 0.0, eOutOfRange}, {-1e-7, 0.0, eOutOfRange},        {2.0, 1.5707963, eOutOfRange},
                        {2.0, -1.6, eOutOfRange}, {2.0, std::nan(""), eOutOfRange}, {-2.0, 0.5, eNotImplementedYet}};
  for (const Case& c : cases)
    EXPECT_EQ(solid->extrudeRegion(region.get(), c.height, c.taper), c.expected) << c.height << " " << c.taper;
}

// With the modeler loaded, a 3D polyline profile travels as a wire body and comes back from the
// modeler's drawing of its edges.
TEST_F(SolidOperationsTest, WireProfilesComeBackThroughTheModeler) {
  OdDb3dPolylinePtr p = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& q : {OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0), OdGePoint3d(2, 2, 1)}) {
    OdDb3dPolylineVertexPtr v = OdDb3dPolylineVertex::createObject();
    v->assignPosition(q);
    p->appendVertexEntity(v.get());
  }
  OdMemoryStreamPtr text = OdMemoryStream::createWithPageSize(1024);
  const std::string sat = polylineSatText(p.get());
  text->writeBytes(sat.data(), static_cast<OdUInt32>(sat.size()));
  text->rewind();
  OdModelerGeometryPtr model = createModelerFromStream(text.get(), true);
  ASSERT_FALSE(model.isNull());
  // The cast gives null for any other class, so a null result means that the modeler was really
  // loaded and the body isn't the dummy.
  EXPECT_TRUE(OdSmartPtr<OdDummyModelerGeometry>::cast(model).isNull()) << "the modeler's own body";
  OdDb3dPolylinePtr back = OdDb3dPolylinePtr::cast(rebuildCurveFromSat(model.get(), 16));
  ASSERT_FALSE(back.isNull());
  EXPECT_FALSE(back->isClosedCurve());
  double length = 0.0;
  // Parameters run from 0 at the first vertex to 2 at the third, so this is the whole length: 2
  // along x, then sqrt(0 + 4 + 1) for the step to (2, 2, 1).
  ASSERT_EQ(back->distanceForParam(2.0, length), eOk);
  EXPECT_NEAR(length, 2.0 + std::sqrt(5.0), 1e-9);
}

// A 2D polyline profile of a straight piece and a half circle travels as a wire whose arc edge
// is an ellipse curve; read from its DXF profile record it comes back, through the modeler's
// drawing, as a closed lightweight polyline whose arc keeps its bulge, where the body's transform
// puts it.
TEST_F(SolidOperationsTest, WireProfileArcsComeBackAsBulges) {
  struct Case {
    const char* name;
    const char* transform;  // the body's transform record, or none
    OdGeVector3d moved;
  };
  // The translation in the transform record, 5 2 3, and the vector beside it must be kept the
  // same. The checks add the vector to the corners of the untransformed profile, so (-1, 0, 0) is
  // expected at (4, 2, 3).
  const Case cases[] = {
      {"in place", nullptr, OdGeVector3d()},
      {"moved by the body's transform", "-14 transform $-1 1 0 0 0 1 0 0 0 1 5 2 3 1 no_rotate no_reflect no_shear #\n",
       OdGeVector3d(5, 2, 3)},
  };
  // In the text below a $ number refers to the record of that number, and $-1 to none. The body's
  // reference $14 and the record -14 depend on the same pointer, so that no reference is left
  // without its record. Coedges 7 and 12 name each other as next and previous, which is what
  // closes the wire.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // (-1,0) to (1,0) straight, then counter-clockwise about +Z back to (-1,0).
    std::string sat =
        std::string("400 16 1 0 \n20 Halvern ACIS Builder 12 ACIS 4.00 NT 24 Thu Sep 27 10:12:43 2007 \n") +
        "1 9.9999999999999995e-007 1e-010 \n" + "-0 body $-1 $1 $-1 " + (c.transform ? "$14" : "$-1") +
        " #\n-1 lump $-1 $-1 $2 $0 #\n-2 shell $-1 $-1 $-1 $-1 $3 $1 #\n" + "-3 wire $-1 $-1 $7 $2 $-1 out #\n" +
        "-4 point $-1 -1 0 0 #\n-5 vertex $-1 $6 $4 #\n-6 edge $-1 $5 $10 $7 $8 forward #\n" +
        "-7 coedge $-1 $12 $12 $-1 $6 forward $3 $-1 #\n-8 straight-curve $-1 -1 0 0 2 0 0 I I #\n" +
        "-9 point $-1 1 0 0 #\n-10 vertex $-1 $6 $9 #\n-11 edge $-1 $10 $5 $12 $13 forward #\n" +
        "-12 coedge $-1 $7 $7 $-1 $11 forward $3 $-1 #\n" + "-13 ellipse-curve $-1 0 0 0 0 0 1 1 0 0 1 I I #\n" +
        (c.transform ? c.transform : "") + "End-of-ACIS-data #\n";
    OdMemoryStreamPtr text = OdMemoryStream::createWithPageSize(1024);
    text->writeBytes(sat.data(), static_cast<OdUInt32>(sat.size()));
    text->rewind();
    OdModelerGeometryPtr model = createModelerFromStream(text.get(), true);
    ASSERT_FALSE(model.isNull());
    ASSERT_TRUE(OdSmartPtr<OdDummyModelerGeometry>::cast(model).isNull()) << "the modeler's own body";

    OdSmartPtr<OdDbRecordingDxfFiler> record = OdDbRecordingDxfFiler::createObject();
    record->setVersion(OdDb::kDwgVersionR2007);
    // The profile record starts with a group 90, and the model's data follows it. After the rewind
    // nextGroupCode steps onto that 90, and readProfileDxf is called with the code that has
    // already been read.
    record->writeInt32(90, 15);
    writeModelerDataDxf(record.get(), model.get());
    record->rewind();
    ASSERT_EQ(record->nextGroupCode(), 90);
    OdDbEntityPtr slot;
    ASSERT_EQ(readProfileDxf(record.get(), slot, 90), eOk);
    OdDbPolylinePtr back = OdDbPolylinePtr::cast(slot);
    ASSERT_FALSE(back.isNull());
    EXPECT_TRUE(back->isClosedCurve());
    // The polyline is marked closed and still repeats its first corner as a third vertex, whose
    // bulge is 0.
    ASSERT_EQ(back->fetchVertexCount(), 3u);
    const OdGePoint3d corners[3] = {{-1, 0, 0}, {1, 0, 0}, {-1, 0, 0}};
    // A bulge is the tangent of a quarter of the arc's angle, positive when counter-clockwise, and
    // belongs to the vertex where the piece starts. The half circle from (1, 0) gives tan(180 / 4
    // degrees) = 1; the straight piece gives 0.
    const double bulges[3] = {0.0, 1.0, 0.0};
    for (OdUInt32 i = 0; i < 3; ++i) {
      OdGePoint3d at;
      back->fetchPoint3dAt(i, at);
      EXPECT_TRUE(at.isEqualTo(corners[i] + c.moved, OdGeTolerance{1e-9, 1e-9}))
          << i << ": " << at.x << " " << at.y << " " << at.z;
      EXPECT_NEAR(back->fetchBulgeAt(i), bulges[i], 1e-9) << i;
    }
    double area = 0.0;
    ASSERT_EQ(back->fetchArea(area), eOk);
    // Half a disc of radius 1. Moving the body doesn't change the area, so both cases expect the
    // same value.
    EXPECT_NEAR(area, 3.141592653589793 / 2, 1e-9);
  }
}

namespace {

// What a drawing shows: curve pieces of every kind, counted.
class CurveCount : public OdGiWorldGeometry {
 public:
  // All the overrides raise the same counter and ignore what they are given, since the test
  // compares totals only. Geometry drawn through other calls is not counted.
  void drawPolylinePoints(OdInt32, const OdGePoint3d*, const OdGeVector3d*, OdInt32) override { ++pieces; }
  void drawEllipticalArc(const OdGeEllipArc3d&, const OdGePoint3d*, OdInt32) override { ++pieces; }
  void drawNurbsCurve(const OdGeNurbCurve3d&) override { ++pieces; }
  void drawCircleByCenter(const OdGePoint3d&, double, const OdGeVector3d&) override { ++pieces; }
  int pieces = 0;
};

// Hands out the counter as both the world and the base geometry, so that curves are counted
// whichever of the two the drawing code asks for.
class CountingDraw : public OdGiWorldDraw {
 public:
  OdGiWorldGeometry* worldGeometry() const override { return const_cast<OdStaticRxObject<CurveCount>*>(&geometry); }
  OdGiGeometry* baseGeometry() const override { return worldGeometry(); }
  OdGiSubEntityTraits* entityTraits() const override {
    return const_cast<OdStaticRxObject<modelertest::RecordingTraits>*>(&traits);
  }
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
  mutable OdStaticRxObject<CurveCount> geometry;
  // Must stay declared before traits: members are built in the order of declaration, and traits is
  // constructed from this one.
  modelertest::Drawn drawn;
  OdStaticRxObject<modelertest::RecordingTraits> traits{drawn};
};

}  // namespace

// A surface draws its model's edges with its own pair of isoline counts.
TEST_F(SolidOperationsTest, SurfacesDrawTheirIsolinePair) {
  OdDb3dSolidPtr ball = OdDb3dSolid::createObject();
  // A body with a curved side is needed, because flat faces have no isolines and the counts would
  // make no difference.
  ball->makeFrustum(4, 2, 2, 1);
  OdMemoryStreamPtr model = OdMemoryStream::createWithPageSize(2048);
  ASSERT_EQ(ball->modelerGeometry()->writeModel(model.get(), 0, true), eOk);
  // Each call reads the same bytes into a new surface, so no wires or counts from an earlier call
  // can affect the result. The stream is rewound first because the previous read or write moved
  // its position.
  auto drawnWith = [&](OdUInt16 u, OdUInt16 v) {
    model->rewind();
    OdDbSurfacePtr surface = OdDbSurface::createObject();
    EXPECT_EQ(surface->readModelFromStream(model.get()), eOk);
    surface->setUIsolineCount(u);
    surface->setVIsolineCount(v);
    OdStaticRxObject<CountingDraw> draw;
    surface->produceWorldGeometryImpl(&draw);
    return draw.geometry.pieces;
  };
  // With no isolines asked for, the edges alone are left, so the count must still be above zero.
  // The second call adds isolines on top of the same edges.
  const int bare = drawnWith(0, 0);
  const int dense = drawnWith(12, 12);
  EXPECT_GT(bare, 0);
  EXPECT_GT(dense, bare);
}

// A surface answers face and edge colours, face materials and mappers like a solid; a face's
// material is read back only while the surface is in a database.
TEST_F(SolidOperationsTest, SurfacesCarrySubentityAttributes) {
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(1, 1, 1);
  OdMemoryStreamPtr model = OdMemoryStream::createWithPageSize(2048);
  ASSERT_EQ(box->modelerGeometry()->writeModel(model.get(), 0, true), eOk);
  model->rewind();
  OdDbSurfacePtr surface = OdDbSurface::createObject();
  ASSERT_EQ(surface->readModelFromStream(model.get()), eOk);
  OdCmColor green;
  green.setColorIndexValue(3);
  OdGiMapper mapper;
  mapper.projection = 2;
  mapper.uTiling = 3;
  struct KindCase {
    OdInt32 kind;
    OdResult color, face;
  };
  // The same rules as for a solid: a face takes both, an edge only a colour. Reading must give the
  // same result code as setting, also for the kinds that are refused.
  const KindCase kinds[] = {
      {0, eInvalidInput, eInvalidInput}, {1, eOk, eOk}, {2, eOk, eInvalidInput}, {3, eInvalidInput, eInvalidInput}};
  for (const KindCase& k : kinds) {
    EXPECT_EQ(surface->setSubentityColor(k.kind, 2, green), k.color) << k.kind;
    OdCmColor back;
    EXPECT_EQ(surface->subentityColor(k.kind, 2, back), k.color) << k.kind;
    if (k.color == eOk) {
      EXPECT_EQ(back.colorIndexValue(), 3) << k.kind;
    }
    EXPECT_EQ(surface->setSubentityMapper(k.kind, 2, mapper), k.face) << k.kind;
    OdGiMapper read;
    EXPECT_EQ(surface->subentityMapper(k.kind, 2, read), k.face) << k.kind;
    if (k.face == eOk) {
      EXPECT_EQ(read.projection, 2) << k.kind;
    }
  }
  EXPECT_EQ(surface->setSubentityColor(1, 99, green), eInvalidInput);
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  db->createDefaultContents(0);
  const OdDbObjectId material = db->idOfMaterialDictionary(true);
  ASSERT_FALSE(material.isNull());
  // Setting works before the surface is in a database, but reading back then answers
  // eInvalidInput, because the stored handle can't be resolved to an object. Once the surface is
  // added to the model space, the same stored value gives the id.
  ASSERT_EQ(surface->setSubentityMaterial(1, 2, material), eOk);
  EXPECT_EQ(surface->setSubentityMaterial(2, 2, material), eInvalidInput);
  OdDbObjectId found;
  EXPECT_EQ(surface->subentityMaterial(1, 2, found), eInvalidInput);
  OdDbBlockTableRecordPtr modelSpace(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow(OdDb::kForWrite));
  modelSpace->addEntity(surface.get());
  EXPECT_EQ(surface->subentityMaterial(1, 2, found), eOk);
  EXPECT_EQ(found, material);
  // Face 3 was never given a material, so it answers eDeletedEntry, while an edge is refused for
  // its kind in the next check.
  EXPECT_EQ(surface->subentityMaterial(1, 3, found), eDeletedEntry);
  EXPECT_EQ(surface->subentityMaterial(2, 2, found), eInvalidInput);
}

// Combinations of a surface with another entity's model check the operand: none, one of another
// class or one without a model answers 5; with a model the modeler answers 3 and hands out nothing.
TEST_F(SolidOperationsTest, SurfaceCombinationsCheckTheirOperand) {
  OdDb3dSolidPtr box = OdDb3dSolid::createObject();
  box->makeBox(1, 1, 1);
  OdMemoryStreamPtr model = OdMemoryStream::createWithPageSize(2048);
  ASSERT_EQ(box->modelerGeometry()->writeModel(model.get(), 0, true), eOk);
  model->rewind();
  OdDbSurfacePtr self = OdDbSurface::createObject();
  ASSERT_EQ(self->readModelFromStream(model.get()), eOk);
  // Rewound so that the second surface reads the same bytes. It gets a model of its own and shares
  // none with the first.
  model->rewind();
  OdDbSurfacePtr modelled = OdDbSurface::createObject();
  ASSERT_EQ(modelled->readModelFromStream(model.get()), eOk);
  // These two are of accepted classes but have no model, and the polyline is of a class that is
  // not accepted. Together with null they cover the ways an operand can be unsuitable.
  OdDbSurfacePtr emptySurface = OdDbSurface::createObject();
  OdDb3dSolidPtr emptySolid = OdDb3dSolid::createObject();
  OdDb3dPolylinePtr line = OdDb3dPolyline::createObject();
  struct Case {
    const char* name;
    // std::function because these lambdas capture the operands by reference. Each case uses just
    // one of the two outputs, depending on whether the method hands back one surface or an array.
    std::function<OdResult(OdDbSurfacePtr&, OdRxObjectPtrArray&)> run;
    OdResult expected;
  };
  const Case cases[] = {
      {"entity none", [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineWithModelEntity(r, nullptr); },
       eInvalidInput},
      {"entity polyline",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineWithModelEntity(r, line.get()); },
       eInvalidInput},
      {"entity empty solid",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineWithModelEntity(r, emptySolid.get()); },
       eInvalidInput},
      {"entity solid",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineWithModelEntity(r, box.get()); },
       eNotImplementedYet},
      {"entity surface",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineWithModelEntity(r, modelled.get()); },
       eNotImplementedYet},
      {"union none", [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSurfaceZero(nullptr, out); },
       eInvalidInput},
      {"union empty",
       [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSurfaceZero(emptySurface.get(), out); },
       eInvalidInput},
      {"union", [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSurfaceZero(modelled.get(), out); },
       eNotImplementedYet},
      {"minus empty solid",
       [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSolidTwo(emptySolid.get(), out); },
       eInvalidInput},
      {"minus solid", [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSolidTwo(box.get(), out); },
       eNotImplementedYet},
      {"minus empty surface",
       [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSurfaceTwo(emptySurface.get(), out); },
       eInvalidInput},
      {"minus surface",
       [&](OdDbSurfacePtr& out, OdRxObjectPtrArray&) { return self->combineSurfaceTwo(modelled.get(), out); },
       eNotImplementedYet},
      {"common none", [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineSolidOne(nullptr, r); },
       eInvalidInput},
      {"common empty solid",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineSolidOne(emptySolid.get(), r); },
       eInvalidInput},
      {"common solid", [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineSolidOne(box.get(), r); },
       eNotImplementedYet},
      {"common empty surface",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineSurfaceOne(emptySurface.get(), r); },
       eInvalidInput},
      {"common surface",
       [&](OdDbSurfacePtr&, OdRxObjectPtrArray& r) { return self->combineSurfaceOne(modelled.get(), r); },
       eNotImplementedYet},
  };
  for (const Case& c : cases) {
    // Fresh outputs for each case, so that something handed out by one can't be mistaken for the
    // result of another.
    OdDbSurfacePtr out;
    OdRxObjectPtrArray results;
    EXPECT_EQ(c.run(out, results), c.expected) << c.name;
    EXPECT_TRUE(out.isNull()) << c.name;
    EXPECT_TRUE(results.isEmpty()) << c.name;
  }
  // The operands keep their models.
  double length = 0;
  ASSERT_EQ(box->modelerGeometry()->edgeLengthSum(length), eOk);
  EXPECT_NEAR(length, 12.0, 1e-9);
}

}  // namespace modeler_solid_operations_test
