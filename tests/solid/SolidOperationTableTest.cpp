// The modeler's own operations on 3D solids, regions, bodies and surfaces: each checks the open
// state it needs, reaches its modeler operation with the caller's arguments, drops the caches and
// counts a success when it changes the model, answers the modeler's result unchanged, and answers
// neutrally without a modeler. Objects handed in are held for the call; missing objects, empty
// regions and sub-entities of the wrong kind answer 5.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbMaterialMapping.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "solid/OdDb3dSolid.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSolidModelImpl.h"
#include "solid/OdDbSurface.h"
#include "gi/interfaces/OdGiMapper.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_operation_table_test {

namespace {

// Differs from every other code these tests expect (0, 3, 5, 61, 62 and the rest by name), so an
// operation that answers it can only have passed the modeler's own answer through.
constexpr OdResult kModelerAnswer = static_cast<OdResult>(77);

// Logs the operations it is asked for and answers `answer`; the object argument's reference
// count during the call and the surfaces' class flag are kept.
class LoggingModel : public OdModelerGeometry {
 public:
  // The modeler test double has no boundary representation to give. BareModel below gets by with
  // this override alone, so the operations overridden from here on replace bodies that the base
  // class already has.
  bool fillBrep(OdBrBrep&) const override { return false; }

  // Returned by each override that ends in `return note(...)`, so a test sets it before the call.
  // The void makers and droppers discard it, and resultRecordQuery gives `record` instead.
  OdResult answer = eOk;
  // Mutable because const queries write to it as well. Each entry ends in ';', so comparing the
  // whole string checks which operations ran, in what order and how often: two calls give "a;b;",
  // a repeated one "a;a;".
  mutable std::string log;
  // Holds the count from the latest call that passed an object. A call without one leaves the old
  // number standing, so a test that checks two operations on one model sets it back to 0 in
  // between.
  mutable OdInt32 heldReferences = 0;
  // Starts at -1, which is neither of the two flags a surface can send (0 or 1), so a test can
  // tell "not reached" from "reached with flag 0".
  OdModelerArg classFlag = -1;
  // Two different non-zero halves: swapped halves or the neutral zero record would both show up in
  // a comparison.
  OdModelerResultRecord record{11, 22};
  // What the profile operations were given.
  OdRxObject* profile = nullptr;
  // Copied by value, so it can be read after the caller's vector is gone. The sweep takes no
  // direction and leaves here whatever an earlier extrusion or revolution stored.
  OdGeVector3d direction;
  // Kept as a bare address and never read through. Tests compare it with the address of their own
  // parameter object, which shows that the caller's object itself arrived and not a copy.
  const void* options = nullptr;
  // The face entity subentityToEntity makes (kind 1 only); none when null.
  OdRxObjectPtr face;
  // What entitiesFromModel gives.
  OdRxObjectPtrArray pieces;

  // The shared tail of the overrides: it writes the log entry, samples the object's reference
  // count while the entity's method is still running, and hands back `answer`. Sampling here
  // matters, because once the call returns a temporary hold has already been dropped.
  OdResult note(const char* name, const OdRxObject* object = nullptr) const {
    log += name;
    log += ';';
    if (object) heldReferences = object->referenceCount();
    return answer;
  }

  // Samples the region's own reference count, unlike regionOperationB, which samples the object
  // that comes with the region.
  OdResult regionOperationA(OdRxObject* r, OdModelerArg, OdModelerArg, double, bool) override {
    return note("regionOperationA", r);
  }
  // The region argument is ignored. The count kept is that of the second object, so a test
  // compares it with the count of the line it passed, not with that of the region.
  OdResult regionOperationB(OdRxObject*, OdRxObject* o, double, bool) override { return note("regionOperationB", o); }
  OdResult modifyWithObject(OdRxObject* o) override { return note("modifyWithObject", o); }
  OdResult modelOperationA(OdModelerArg, OdModelerArg, OdModelerArg, double) override {
    return note("modelOperationA");
  }
  OdResult modelOperationB(OdModelerArg) override { return note("modelOperationB"); }
  OdResult modelOperationC(OdModelerArg, double) override { return note("modelOperationC"); }
  OdResult modelOperationD(OdModelerArg, double) override { return note("modelOperationD"); }
  OdResult modelOperationE(OdModelerArg, OdModelerArg) override { return note("modelOperationE"); }
  OdResult modelOperationF(OdModelerArg) override { return note("modelOperationF"); }
  OdResult modelOperationG(OdModelerArg, double, double) override { return note("modelOperationG"); }
  OdResult modelOperationH(OdModelerArg, OdModelerArg) override { return note("modelOperationH"); }
  OdResult twoRealOperationA(OdModelerArg, OdModelerArg, double, double) override { return note("twoRealOperationA"); }
  OdResult twoRealOperationB(OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg) override {
    return note("twoRealOperationB");
  }
  // Logs the call but drops the code that note() answers, since this query has a record as its
  // result and no way to report an error.
  OdModelerResultRecord resultRecordQuery(OdModelerArg) const override {
    note("resultRecordQuery");
    return record;
  }
  OdResult readOnlyModelerQuery(OdModelerArg) const override { return note("readOnlyModelerQuery"); }
  OdResult readOnlyModelerQueryB(OdModelerArg, OdModelerArg) const override { return note("readOnlyModelerQueryB"); }
  OdResult solidQueryA(OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg) const override {
    return note("solidQueryA");
  }
  OdResult solidQueryB(OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg,
                       OdModelerArg) const override {
    return note("solidQueryB");
  }
  OdResult solidQueryC(OdModelerArg, OdModelerArg) const override { return note("solidQueryC"); }
  OdResult solidOperationA(OdModelerArg, OdModelerArg, OdModelerArg) override { return note("solidOperationA"); }
  OdResult solidOperationB(OdModelerArg, OdModelerArg, OdModelerArg) override { return note("solidOperationB"); }
  OdResult solidOperationC() override { return note("solidOperationC"); }
  OdResult solidOperationD(double) override { return note("solidOperationD"); }
  OdResult solidOperationE(OdModelerArg) override { return note("solidOperationE"); }
  OdResult solidOperationF(double, OdModelerArg, double, double) override { return note("solidOperationF"); }
  OdResult regionQueryA(OdModelerArg) const override { return note("regionQueryA"); }
  OdResult surfaceOperationA(OdModelerArg) const override { return note("surfaceOperationA"); }
  OdResult surfaceOperationB(double, OdModelerArg, OdModelerArg) const override { return note("surfaceOperationB"); }
  // The public queryWithClassFlag takes three arguments and this takes four: the last one is added
  // by the surface according to its own class, and that is the value kept for SurfaceClassFlag.
  OdResult surfaceOperationC(OdModelerArg, OdModelerArg, OdModelerArg, OdModelerArg flag) override {
    classFlag = flag;
    return note("surfaceOperationC");
  }
  OdResult surfaceOperationD(OdRxObject* o, OdModelerArg, OdModelerArg, OdModelerArg flag) override {
    classFlag = flag;
    return note("surfaceOperationD", o);
  }
  OdResult surfaceOperationE(OdModelerArg) override { return note("surfaceOperationE"); }
  OdResult surfaceOperationF(OdModelerArg) const override { return note("surfaceOperationF"); }
  // Without a face it answers 5 for any kind and logs nothing. With a face, kind 1 hands it out,
  // while another kind is logged and answers `answer` with `entity` untouched. So a caller asking
  // for kind 2 can get eOk and still have no entity.
  OdResult subentityToEntity(OdInt32 kind, OdInt32, OdRxObjectPtr& entity) const override {
    if (kind == 1) entity = face;
    return face.isNull() ? eInvalidInput : note("subentityToEntity");
  }
  // Stores the raw pointers without taking hold of them, so they may be compared after the call
  // but are valid to follow only while the test keeps the objects alive.
  OdResult extrudeProfile(OdRxObject* p, const OdGeVector3d& d, const void* o, bool) override {
    profile = p, direction = d, options = o;
    return note("extrudeProfile");
  }
  // The vector kept as `direction` is the axis of revolution here. The axis point and the two
  // reals are dropped, so no test can check them through this model.
  OdResult revolveProfile(OdRxObject* p, const OdGePoint3d&, const OdGeVector3d& d, double, double, const void* o,
                          bool) override {
    profile = p, direction = d, options = o;
    return note("revolveProfile");
  }
  // The path object is neither kept nor sampled, so tests see only the profile and the options of
  // a sweep.
  OdResult sweepProfile(OdRxObject* p, OdRxObject*, const void* o, bool) override {
    profile = p, options = o;
    return note("sweepProfile");
  }
  // Builds one path straight from the arguments, which lets a test see what the entity passed on:
  // marker 42 comes back as index 42, and the ids are the ones the entity supplied. The path is
  // appended, so entries already in the array stay.
  OdResult subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d&, const OdGeMatrix3d&,
                               OdDbFullSubentPathArray& paths, const OdArray<OdDbObjectId>& idPath) const override {
    OdDbFullSubentPath path;
    path.ids = idPath;
    path.kind = subentType;
    path.index = gsMarker;
    paths.push_back(path);
    return note("subentPathsAtMarker");
  }
  // The factor ten makes the marker differ from the index it came from: a path with index 42 gives
  // 420, so an entity that just returned the index would be noticed.
  OdResult subentityGeometryAt(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const override {
    markers.push_back(path.index * 10);
    return note("subentityGeometryAt");
  }
  OdResult objectQueryA(OdModelerArg, OdRxObject* o, OdModelerArg) const override { return note("objectQueryA", o); }
  OdResult modelQueryA(OdModelerArg) const override { return note("modelQueryA"); }
  OdResult modelQueryB(OdModelerArg) const override { return note("modelQueryB"); }
  OdResult modelQueryC(OdModelerArg) const override { return note("modelQueryC"); }
  OdResult modelQueryD(OdModelerArg) const override { return note("modelQueryD"); }
  OdResult modelQueryE(OdModelerArg) const override { return note("modelQueryE"); }
  OdResult modelQueryF(OdModelerArg) const override { return note("modelQueryF"); }
  OdResult modelQueryG(OdModelerArg) const override { return note("modelQueryG"); }
  OdResult modelQueryH(OdModelerArg) const override { return note("modelQueryH"); }
  // This maker and the next, like the three droppers below, return nothing, so `answer` has no
  // effect on them and the log entry is their only trace.
  void makeBox(double, double, double) override { note("makeBox"); }
  void makeWedge(double, double, double) override { note("makeWedge"); }
  void dropColorAttributes() override { note("dropColorAttributes"); }
  void dropMaterialAttributes() override { note("dropMaterialAttributes"); }
  void dropMapperAttributes() override { note("dropMapperAttributes"); }
  // Appends copies of the smart pointers after whatever the array holds and reports success even
  // with no pieces. It writes no log entry, so explode tests judge by the array and the result
  // code.
  bool entitiesFromModel(OdRxObjectPtrArray& entities) override {
    for (const OdRxObjectPtr& piece : pieces) entities.push_back(piece);
    return true;
  }
};

using LoggingModelPtr = OdSmartPtr<LoggingModel>;

// A modeler that does none of the operations.
class BareModel : public OdModelerGeometry {
 public:
  // The one override needed to make the class usable. Everything else runs the base class's
  // default, which is what the tests on this type look at.
  bool fillBrep(OdBrBrep&) const override { return false; }
};

// Goes through OdRxObjectImpl because LoggingModel itself does not implement reference counting.
// The smart pointer returned keeps the model alive, so a test can read the log after the entity
// has let go of it.
LoggingModelPtr newModel() { return OdRxObjectImpl<LoggingModel>::createObject(); }

// The cast is unchecked: it holds for the four entity kinds newEntity makes, whose implementations
// are solid-model ones. The line in m_object must not be passed here. A const entity still yields
// a writable implementation.
OdDbSolidModelImpl* implOf(const OdDbEntity* entity) {
  return static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(entity));
}

// The open state an operation demands once its entity is in a drawing. kRead is refused on a
// closed entity, kWrite also on one open for read, and kNone runs in both states.
enum class Check { kRead, kWrite, kNone };
// What a call leaves behind. kQuery touches neither caches nor count; kChange drops the caches and
// adds one to the count when the answer is eOk; kUncountedChange drops the caches but leaves the
// count alone even on success.
enum class Kind { kQuery, kChange, kUncountedChange };
// Selects the class newEntity makes. A case's `run` casts to that class without a check, so the
// two must agree.
enum class Owner { kSolid, kRegion, kBody, kSurface };

// One row of the operation table. The three table-driven tests derive their expectations from
// `check`, `kind` and `call`, so a new operation needs just a row in cases() to be covered by all
// of them.
struct Case {
  const char* name;
  Owner owner;
  Check check;
  Kind kind;
  // Often the same name as the entity's method, but not in each row: modelerQueryF, for instance,
  // reaches surfaceOperationF, and the surface's deriveWithReal reaches surfaceOperationB.
  const char* call;  // the modeler operation reached
  std::function<OdResult(OdDbEntity*)> run;
};

// Each createObject() returns a temporary smart pointer to the derived class. Wrapping its raw
// pointer in an OdDbEntityPtr takes a further reference before the temporary goes, so the object
// survives the statement.
OdDbEntityPtr newEntity(Owner owner) {
  switch (owner) {
    case Owner::kSolid: return OdDbEntityPtr(OdDb3dSolid::createObject().get());
    case Owner::kRegion: return OdDbEntityPtr(OdDbRegion::createObject().get());
    case Owner::kBody: return OdDbEntityPtr(OdDbBody::createObject().get());
    case Owner::kSurface: return OdDbEntityPtr(OdDbSurface::createObject().get());
  }
  // Reached only with a value outside the enumeration. The switch has no default, so a compiler
  // can warn when an owner is added without its case.
  return OdDbEntityPtr();
}

// These four casts are unchecked, to keep the table rows short. They rest on newEntity having made
// the entity for the matching Owner.
OdDb3dSolid* solid(OdDbEntity* e) { return static_cast<OdDb3dSolid*>(e); }
OdDbRegion* region(OdDbEntity* e) { return static_cast<OdDbRegion*>(e); }
OdDbBody* body(OdDbEntity* e) { return static_cast<OdDbBody*>(e); }
OdDbSurface* surface(OdDbEntity* e) { return static_cast<OdDbSurface*>(e); }

// Supplies the two arguments that the table's operations need besides the entity: a region that
// passes the empty-region check and an object that can be counted. GoogleTest makes a new fixture
// for each test, so changes to either do not carry over.
class SolidOperationTableTest : public NewDatabaseFixture {
 protected:
  // A region holding a model, and a plain object for the operations that take one.
  void SetUp() override {
    // A fatal assertion in the base class ends only the base's function, not this one. Hence the
    // check that follows, which stops before objects are made on top of a failed set-up.
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    m_region = OdDbRegion::createObject();
    // The model is what makes the region acceptable: regionOperationA and regionOperationB refuse
    // a region without one with 5, and their rows would then never reach the modeler.
    m_region->assignModelerGeometry(newModel().get());
    m_object = OdDbLine::createObject();
  }
  void TearDown() override {
    // Both objects are released before the base class takes down its environment, the reverse of
    // the order in SetUp.
    m_region = nullptr;
    m_object = nullptr;
    NewDatabaseFixture::TearDown();
  }

  // Builds the table anew at each call. The rows capture the region and the line as raw pointers,
  // so the table must not outlive the fixture members that own them.
  std::vector<Case> cases() {
    const OdDbRegion* r = m_region.get();
    OdRxObject* o = m_object.get();
    using S = Owner;
    using C = Check;
    using K = Kind;
    // The numbers passed are mostly arbitrary, because the logging model does not look at them.
    // One matters: the first real of modelOperationG has to be other than zero, since a zero is
    // refused with 5 before the modeler is asked.
    return {
        {"solid regionOperationA", S::kSolid, C::kWrite, K::kChange, "regionOperationA",
         [=](OdDbEntity* e) { return solid(e)->regionOperationA(r, 1, 2, 0.5); }},
        {"solid regionOperationB", S::kSolid, C::kWrite, K::kChange, "regionOperationB",
         [=](OdDbEntity* e) { return solid(e)->regionOperationB(r, o, 0.5); }},
        {"solid modifyWithObject", S::kSolid, C::kWrite, K::kChange, "modifyWithObject",
         [=](OdDbEntity* e) { return solid(e)->modifyWithObject(o); }},
        {"solid readOnlyModelerQuery", S::kSolid, C::kRead, K::kQuery, "readOnlyModelerQuery",
         [](OdDbEntity* e) { return solid(e)->readOnlyModelerQuery(1); }},
        {"solid solidQueryA", S::kSolid, C::kRead, K::kQuery, "solidQueryA",
         [](OdDbEntity* e) { return solid(e)->solidQueryA(1, 2, 3, 4); }},
        {"solid solidQueryB", S::kSolid, C::kRead, K::kQuery, "solidQueryB",
         [](OdDbEntity* e) { return solid(e)->solidQueryB(1, 2, 3, 4, 5, 6, 7, 8); }},
        {"solid solidQueryC", S::kSolid, C::kRead, K::kQuery, "solidQueryC",
         [](OdDbEntity* e) { return solid(e)->solidQueryC(1, 2); }},
        {"solid solidOperationA", S::kSolid, C::kWrite, K::kChange, "solidOperationA",
         [](OdDbEntity* e) { return solid(e)->solidOperationA(1, 2, 3); }},
        {"solid solidOperationB", S::kSolid, C::kWrite, K::kChange, "solidOperationB",
         [](OdDbEntity* e) { return solid(e)->solidOperationB(1, 2, 3); }},
        {"solid solidOperationC", S::kSolid, C::kWrite, K::kChange, "solidOperationC",
         [](OdDbEntity* e) { return solid(e)->solidOperationC(); }},
        {"solid solidOperationD", S::kSolid, C::kWrite, K::kChange, "solidOperationD",
         [](OdDbEntity* e) { return solid(e)->solidOperationD(0.25); }},
        {"solid solidOperationE", S::kSolid, C::kWrite, K::kChange, "solidOperationE",
         [](OdDbEntity* e) { return solid(e)->solidOperationE(1); }},
        {"solid solidOperationF", S::kSolid, C::kWrite, K::kChange, "solidOperationF",
         [](OdDbEntity* e) { return solid(e)->solidOperationF(1.0, 2, 3.0, 4.0); }},
        {"solid modelerQueryF", S::kSolid, C::kRead, K::kQuery, "surfaceOperationF",
         [](OdDbEntity* e) { return solid(e)->modelerQueryF(1); }},
        {"solid modelOperationG", S::kSolid, C::kWrite, K::kChange, "modelOperationG",
         [](OdDbEntity* e) { return solid(e)->modelOperationG(1, 1.0, 2.0); }},
        {"solid modelOperationH", S::kSolid, C::kWrite, K::kChange, "modelOperationH",
         [](OdDbEntity* e) { return solid(e)->modelOperationH(1, 2); }},
        {"solid modelOperationA", S::kSolid, C::kWrite, K::kChange, "modelOperationA",
         [](OdDbEntity* e) { return solid(e)->modelOperationA(1, 2, 3, 4.0); }},
        {"solid modelOperationE", S::kSolid, C::kWrite, K::kChange, "modelOperationE",
         [](OdDbEntity* e) { return solid(e)->modelOperationE(1, 2); }},
        {"solid modelOperationB", S::kSolid, C::kWrite, K::kChange, "modelOperationB",
         [](OdDbEntity* e) { return solid(e)->modelOperationB(1); }},
        {"solid modelOperationC", S::kSolid, C::kWrite, K::kChange, "modelOperationC",
         [](OdDbEntity* e) { return solid(e)->modelOperationC(1, 2.0); }},
        {"solid modelOperationD", S::kSolid, C::kWrite, K::kChange, "modelOperationD",
         [](OdDbEntity* e) { return solid(e)->modelOperationD(1, 2.0); }},
        {"solid twoRealOperationA", S::kSolid, C::kWrite, K::kChange, "twoRealOperationA",
         [](OdDbEntity* e) { return solid(e)->twoRealOperationA(1, 2, 3.0, 4.0); }},
        {"solid twoRealOperationB", S::kSolid, C::kWrite, K::kChange, "twoRealOperationB",
         [](OdDbEntity* e) { return solid(e)->twoRealOperationB(1, 2, 3, 4); }},
        {"solid modelOperationF", S::kSolid, C::kWrite, K::kChange, "modelOperationF",
         [](OdDbEntity* e) { return solid(e)->modelOperationF(1); }},
        {"region readOnlyModelerQuery", S::kRegion, C::kRead, K::kQuery, "readOnlyModelerQuery",
         [](OdDbEntity* e) { return region(e)->readOnlyModelerQuery(1); }},
        {"region regionQueryA", S::kRegion, C::kRead, K::kQuery, "regionQueryA",
         [](OdDbEntity* e) { return region(e)->regionQueryA(1); }},
        {"region modelerQueryF", S::kRegion, C::kRead, K::kQuery, "surfaceOperationF",
         [](OdDbEntity* e) { return region(e)->modelerQueryF(1); }},
        {"body modelerQueryF", S::kBody, C::kRead, K::kQuery, "surfaceOperationF",
         [](OdDbEntity* e) { return body(e)->modelerQueryF(1); }},
        {"surface readOnlyQueryA", S::kSurface, C::kRead, K::kQuery, "surfaceOperationA",
         [](OdDbEntity* e) { return surface(e)->readOnlyQueryA(1); }},
        {"surface deriveWithReal", S::kSurface, C::kRead, K::kQuery, "surfaceOperationB",
         [](OdDbEntity* e) { return surface(e)->deriveWithReal(0.5, 1, 2); }},
        {"surface readOnlyModelerQuery", S::kSurface, C::kRead, K::kQuery, "readOnlyModelerQuery",
         [](OdDbEntity* e) { return surface(e)->readOnlyModelerQuery(1); }},
        {"surface modelerQueryF", S::kSurface, C::kNone, K::kQuery, "surfaceOperationF",
         [](OdDbEntity* e) { return surface(e)->modelerQueryF(1); }},
        {"surface modifyWithObject", S::kSurface, C::kWrite, K::kChange, "modifyWithObject",
         [=](OdDbEntity* e) { return surface(e)->modifyWithObject(o); }},
        {"surface readOnlyModelerQueryB", S::kSurface, C::kRead, K::kQuery, "readOnlyModelerQueryB",
         [](OdDbEntity* e) { return surface(e)->readOnlyModelerQueryB(1, 2); }},
        {"surface queryWithClassFlag", S::kSurface, C::kWrite, K::kUncountedChange, "surfaceOperationC",
         [](OdDbEntity* e) { return surface(e)->queryWithClassFlag(1, 2, 3); }},
        {"surface queryObjectWithClassFlag", S::kSurface, C::kWrite, K::kUncountedChange, "surfaceOperationD",
         [=](OdDbEntity* e) { return surface(e)->queryObjectWithClassFlag(o, 1, 2); }},
        {"surface twoRealOperationA", S::kSurface, C::kWrite, K::kChange, "twoRealOperationA",
         [](OdDbEntity* e) { return surface(e)->twoRealOperationA(1, 2, 3.0, 4.0); }},
        {"surface twoRealOperationB", S::kSurface, C::kWrite, K::kChange, "twoRealOperationB",
         [](OdDbEntity* e) { return surface(e)->twoRealOperationB(1, 2, 3, 4); }},
        {"surface modelerQueryWithValue", S::kSurface, C::kWrite, K::kChange, "surfaceOperationE",
         [](OdDbEntity* e) { return surface(e)->modelerQueryWithValue(1); }},
        // The implementation's own queries, which check nothing.
        {"solid objectQueryA", S::kSolid, C::kNone, K::kQuery, "objectQueryA",
         [=](OdDbEntity* e) { return implOf(e)->objectQueryA(1, o, 2); }},
        {"solid modelQueryA", S::kSolid, C::kNone, K::kQuery, "modelQueryA",
         [](OdDbEntity* e) { return implOf(e)->modelQueryA(1); }},
        {"region modelQueryB", S::kRegion, C::kNone, K::kQuery, "modelQueryB",
         [](OdDbEntity* e) { return implOf(e)->modelQueryB(1); }},
        {"body modelQueryC", S::kBody, C::kNone, K::kQuery, "modelQueryC",
         [](OdDbEntity* e) { return implOf(e)->modelQueryC(1); }},
        {"surface modelQueryD", S::kSurface, C::kNone, K::kQuery, "modelQueryD",
         [](OdDbEntity* e) { return implOf(e)->modelQueryD(1); }},
        {"solid modelQueryE", S::kSolid, C::kNone, K::kQuery, "modelQueryE",
         [](OdDbEntity* e) { return implOf(e)->modelQueryE(1); }},
        {"solid modelQueryF", S::kSolid, C::kNone, K::kQuery, "modelQueryF",
         [](OdDbEntity* e) { return implOf(e)->modelQueryF(1); }},
        {"solid modelQueryG", S::kSolid, C::kNone, K::kQuery, "modelQueryG",
         [](OdDbEntity* e) { return implOf(e)->modelQueryG(1); }},
        {"solid modelQueryH", S::kSolid, C::kNone, K::kQuery, "modelQueryH",
         [](OdDbEntity* e) { return implOf(e)->modelQueryH(1); }},
    };
  }

  OdDbRegionPtr m_region;
  // Never added to the drawing. Besides being the object argument, it serves as a non-solid where
  // a solid is expected, as the path of a sweep, and as the entry already in the array when a body
  // is exploded.
  OdDbLinePtr m_object;
};

// Turns a thrown OdError into its code, so a refusal can be compared in the same way whether it is
// returned or thrown. Another kind of exception passes through and fails the test.
OdResult codeOf(const std::function<OdResult(OdDbEntity*)>& run, OdDbEntity* entity) {
  try {
    return run(entity);
  } catch (const OdError& error) {
    return error.code();
  }
}

}  // namespace

// With a body that answers 0 and then another code: the operation reaches its modeler operation,
// a change drops the caches and counts its success only, a query leaves both, and the answer is
// the modeler's.
TEST_F(SolidOperationTableTest, EachOperationReachesItsModelerOperation) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // The second answer is the one that separates "the operation ran" from "the operation
    // succeeded": with 77 the caches of a change are still dropped, but its count stays.
    for (const OdResult answer : {eOk, kModelerAnswer}) {
      // A new entity and model for each answer, so neither the log nor the count of the first
      // round can satisfy the second. The entity is not put in a drawing, so the open checks let
      // reads and writes alike through.
      OdDbEntityPtr entity = newEntity(c.owner);
      LoggingModelPtr model = newModel();
      model->answer = answer;
      implOf(entity.get())->setModelerGeometry(model.get());
      // Serves as the marker for the caches: an operation that drops them clears it. It is set
      // after the model is installed, and the count is read after both, so the comparison covers
      // the operation alone.
      implOf(entity.get())->m_hasWirePoint = true;
      const OdInt32 before = implOf(entity.get())->currentModificationCount();
      EXPECT_EQ(c.run(entity.get()), answer);
      // Equality of the whole log also rules out a second call and a detour through another
      // modeler operation.
      EXPECT_EQ(model->log, std::string(c.call) + ";");
      // Worked through: kChange with eOk expects before + 1, kChange with 77 expects before, and
      // kUncountedChange or kQuery expects before with either answer.
      const bool counts = c.kind == Kind::kChange && answer == eOk;
      EXPECT_EQ(implOf(entity.get())->currentModificationCount(), before + (counts ? 1 : 0));
      // Depends on the kind and not on the answer: a change that the modeler turned down must have
      // dropped the caches too.
      EXPECT_EQ(implOf(entity.get())->m_hasWirePoint, c.kind == Kind::kQuery);
    }
  }
}

// Without a modeler the entity's own body keeps its bytes and answers every one with 3 and a
// zero record. A modeler that does none of them answers 3 too, except the query with nothing to
// report, which succeeds.
TEST_F(SolidOperationTableTest, WithoutAModelerTheAnswersAreNeutral) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr entity = newEntity(c.owner);
    const OdInt32 before = implOf(entity.get())->currentModificationCount();
    // Holds for changes, queries and the unchecked implementation queries alike. No model is
    // assigned, so the code comes from the body the entity falls back on.
    EXPECT_EQ(c.run(entity.get()), eNotImplementedYet);
    EXPECT_EQ(implOf(entity.get())->currentModificationCount(), before);
  }
  const OdModelerResultRecord zero = OdDb3dSolid::createObject()->resultRecordQuery(1);
  EXPECT_EQ(zero.first, 0u);
  EXPECT_EQ(zero.second, 0u);
  // Lives on the stack. OdStaticRxObject provides the reference-counting methods without letting
  // them delete the object, which plain scope ends.
  OdStaticRxObject<BareModel> bare;
  EXPECT_EQ(bare.modelOperationA(1, 2, 3, 4.0), eNotImplementedYet);
  EXPECT_EQ(bare.solidQueryC(1, 2), eNotImplementedYet);
  EXPECT_EQ(bare.surfaceOperationE(1), eNotImplementedYet);
  // The exception among the defaults. The entity's modelerQueryF reaches this same operation, yet
  // in the loop above it answers 3, because there a fallback body is asked and not a BareModel.
  EXPECT_EQ(bare.surfaceOperationF(1), eOk);
  EXPECT_EQ(bare.resultRecordQuery(1).first, 0u);
}

// In the drawing: an entity open for read refuses the changes with 62; a closed one refuses the
// queries with 61 too. The two surface operations without a check run in both.
TEST_F(SolidOperationTableTest, OpenStateComesFirst) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    OdDbEntityPtr entity = newEntity(c.owner);
    // Kept in its own smart pointer so the log stays readable however the entity is opened and
    // closed below.
    LoggingModelPtr model = newModel();
    implOf(entity.get())->setModelerGeometry(model.get());
    // A new object put in a drawing remains open until its last smart pointer goes. The id is what
    // allows it to be opened again for reading.
    const OdDbObjectId id = m_db->addObjectToDatabase(entity.get(), m_db->idOfBlockTable());
    ASSERT_FALSE(id.isNull());
    // The raw pointer is taken first, then the smart pointer is cleared, which closes the entity.
    // The drawing still owns it, so `closed` remains valid and can be called in its closed state.
    OdDbEntity* closed = entity.get();
    entity = nullptr;
    // A write operation on a closed entity reports 62, the same as on one open for read, and not
    // 61. An operation without a check runs even here and answers the model's eOk.
    const OdResult closedAnswer = c.check == Check::kNone   ? eOk
                                  : c.check == Check::kRead ? eNotOpenedForRead
                                                            : eNotOpenedForWrite;
    EXPECT_EQ(codeOf(c.run, closed), closedAnswer);
    OdDbObjectPtr reading = id.fetchObjectOrThrow(OdDb::kForRead);
    EXPECT_EQ(codeOf(c.run, static_cast<OdDbEntity*>(reading.get())),
              c.check == Check::kWrite ? eNotOpenedForWrite : eOk);
    const bool reached = c.check != Check::kWrite;
    // Both calls share one log. A read operation was refused while closed and ran once, giving
    // "call;". An unchecked one ran in both states, giving "call;call;". A write operation was
    // refused twice and leaves the log empty.
    EXPECT_EQ(model->log, reached
                              ? std::string(c.call) + ";" + (c.check == Check::kNone ? c.call + std::string(";") : "")
                              : std::string());
  }
}

// Objects handed in are held for the call and let go after it; the result record is the modeler's.
TEST_F(SolidOperationTableTest, ObjectsAreHeldForTheCall) {
  // One solid and one surface, because both classes have methods that take an object. The cast in
  // the loop yields null for the surface and so picks the branch.
  OdDbEntityPtr kinds[] = {newEntity(Owner::kSolid), newEntity(Owner::kSurface)};
  for (OdDbEntityPtr& entity : kinds) {
    LoggingModelPtr model = newModel();
    implOf(entity.get())->setModelerGeometry(model.get());
    // The count at rest. During a call it must be higher, which shows that the method took a hold
    // of its own, and afterwards it must be back at this number.
    const OdInt32 before = m_object->referenceCount();
    if (OdDb3dSolidPtr s = OdDb3dSolidPtr::cast(entity.get()); !s.isNull()) {
      EXPECT_EQ(s->modifyWithObject(m_object.get()), eOk);
      EXPECT_GT(model->heldReferences, before);
      // Without the reset the number from modifyWithObject would still stand, and the check after
      // the branches would pass even if the next operation held nothing.
      model->heldReferences = 0;
      EXPECT_EQ(s->regionOperationB(m_region.get(), m_object.get(), 1.0), eOk);
      const OdModelerResultRecord record = s->resultRecordQuery(1);
      EXPECT_EQ(record.first, 11u);
      EXPECT_EQ(record.second, 22u);
    } else {
      OdDbSurface* f = surface(entity.get());
      EXPECT_EQ(f->queryObjectWithClassFlag(m_object.get(), 1, 2), eOk);
      EXPECT_GT(model->heldReferences, before);
      model->heldReferences = 0;
      EXPECT_EQ(f->modifyWithObject(m_object.get()), eOk);
      EXPECT_EQ(f->resultRecordQuery(1).second, 22u);
    }
    // Covers the second operation of either branch: regionOperationB for the solid and
    // modifyWithObject for the surface. The result-record query in between passes no object to
    // note(), so it does not disturb the sample.
    EXPECT_GT(model->heldReferences, before);
    EXPECT_EQ(m_object->referenceCount(), before);
  }
}

// Regions and bodies answer the modeler's result record and their own count of changes; a
// primitive replaces the model and counts as one change.
TEST_F(SolidOperationTableTest, RecordsCountsAndPrimitives) {
  for (const Owner owner : {Owner::kRegion, Owner::kBody}) {
    SCOPED_TRACE(static_cast<int>(owner));
    OdDbEntityPtr entity = newEntity(owner);
    LoggingModelPtr model = newModel();
    implOf(entity.get())->setModelerGeometry(model.get());
    const OdModelerResultRecord record =
        owner == Owner::kRegion ? region(entity.get())->resultRecordQuery(1) : body(entity.get())->resultRecordQuery(1);
    EXPECT_EQ(record.first, 11u);
    EXPECT_EQ(record.second, 22u);
    // The count kept in the implementation is the reference value; the public method of the region
    // or body must report the same number.
    const OdInt32 own = implOf(entity.get())->currentModificationCount();
    EXPECT_EQ(owner == Owner::kRegion ? region(entity.get())->currentModificationCount()
                                      : body(entity.get())->currentModificationCount(),
              own);
  }
  struct Primitive {
    const char* call;
    std::function<void(OdDb3dSolid*)> make;
  };
  const Primitive primitives[] = {{"makeBox", [](OdDb3dSolid* s) { s->makeBox(1, 2, 3); }},
                                  {"makeWedge", [](OdDb3dSolid* s) { s->makeWedge(1, 2, 3); }}};
  for (const Primitive& p : primitives) {
    SCOPED_TRACE(p.call);
    OdDb3dSolidPtr s = OdDb3dSolid::createObject();
    LoggingModelPtr model = newModel();
    s->assignModelerGeometry(model.get());
    const OdInt32 before = s->currentModificationCount();
    p.make(s.get());
    // The entry lands in the model assigned beforehand, so a primitive is built by asking the
    // modeler already held to remake itself.
    EXPECT_EQ(model->log, std::string(p.call) + ";");
    EXPECT_EQ(s->currentModificationCount(), before + 1);
  }
}

// Missing objects, regions without a model, sub-entities of the wrong kind and a first real of 0
// answer 5 before the modeler is asked; the last even before the open check.
TEST_F(SolidOperationTableTest, ArgumentChecksAnswerInvalidInput) {
  OdDb3dSolidPtr s = OdDb3dSolid::createObject();
  OdDbSurfacePtr f = OdDbSurface::createObject();
  // Separate models for the solid and the surface, so the empty logs checked below cover both
  // classes on their own.
  LoggingModelPtr model = newModel();
  LoggingModelPtr surfaceModel = newModel();
  s->assignModelerGeometry(model.get());
  f->assignModelerGeometry(surfaceModel.get());
  // Gets no model on purpose: a region that exists but is empty must be refused just like a
  // missing one.
  OdDbRegionPtr empty = OdDbRegion::createObject();
  OdRxObjectPtr out;
  OdCmColor colour;
  OdDbObjectId material;
  OdGiMapper mapper;
  struct ArgumentCase {
    const char* name;
    std::function<OdResult()> run;
  };
  // The rows capture by reference, so the entities, the outputs and the empty region above must
  // stay in scope until the loop has run. The two rows for modelOperationG show that the zero test
  // uses a tolerance on the magnitude: -1e-11 is refused like 0.0.
  const ArgumentCase cases[] = {
      {"no object", [&] { return s->modifyWithObject(nullptr); }},
      {"no region", [&] { return s->regionOperationA(nullptr, 1, 2, 0.5); }},
      {"empty region", [&] { return s->regionOperationA(empty.get(), 1, 2, 0.5); }},
      {"empty region B", [&] { return s->regionOperationB(empty.get(), m_object.get(), 0.5); }},
      {"region B without object", [&] { return s->regionOperationB(m_region.get(), nullptr, 0.5); }},
      {"surface without object", [&] { return f->modifyWithObject(nullptr); }},
      {"face of edge kind", [&] { return s->faceToEntity(2, 1, out); }},
      {"edge of face kind", [&] { return s->edgeToEntity(1, 1, out); }},
      {"zero first real", [&] { return s->modelOperationG(1, 0.0, 2.0); }},
      {"tiny first real", [&] { return s->modelOperationG(1, -1e-11, 2.0); }},
      // Colours are of faces (1) and edges (2); materials and mappers of faces only.
      {"solid colour of a vertex", [&] { return s->setSubentityColor(3, 1, colour); }},
      {"solid colour read of kind 0", [&] { return s->subentityColor(0, 1, colour); }},
      {"solid material of an edge", [&] { return s->setSubentityMaterial(2, 1, OdDbObjectId()); }},
      {"solid material read of an edge", [&] { return s->subentityMaterial(2, 1, material); }},
      {"solid mapper of an edge", [&] { return s->setSubentityMapper(2, 1, mapper); }},
      {"solid mapper read of an edge", [&] { return s->subentityMapper(2, 1, mapper); }},
      {"surface colour of a vertex", [&] { return f->setSubentityColor(3, 1, colour); }},
      {"surface colour read of kind 0", [&] { return f->subentityColor(0, 1, colour); }},
      {"surface material of an edge", [&] { return f->setSubentityMaterial(2, 1, OdDbObjectId()); }},
      {"surface material read of an edge", [&] { return f->subentityMaterial(2, 1, material); }},
      {"surface mapper of an edge", [&] { return f->setSubentityMapper(2, 1, mapper); }},
      {"surface mapper read of an edge", [&] { return f->subentityMapper(2, 1, mapper); }},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.run(), eInvalidInput);
  }
  // A code of 5 alone would not prove that the entity refused, as a modeler could give it too. The
  // empty logs show that neither model was asked.
  EXPECT_EQ(model->log, "");
  EXPECT_EQ(surfaceModel->log, "");
  // The counterpart to the refused -1e-11: 1e-9 is accepted, so the tolerance lies between those
  // two magnitudes. It stands after the log checks because it does reach the model.
  EXPECT_EQ(s->modelOperationG(1, 1e-9, 2.0), eOk);
  // The zero check comes before the open check.
  const OdDbObjectId id = m_db->addObjectToDatabase(s.get(), m_db->idOfBlockTable());
  // Releasing the last pointer closes the solid, which has to happen before it can be opened for
  // read on the next line.
  s = nullptr;
  OdDb3dSolidPtr reading = OdDb3dSolidPtr::cast(id.fetchObjectOrThrow(OdDb::kForRead).get());
  // The solid is open for read, so a write check made first would have reported 62. Getting 5
  // fixes the order of the two checks; the same call with 1.0 then runs into the open check.
  EXPECT_EQ(reading->modelOperationG(1, 0.0, 2.0), eInvalidInput);
  EXPECT_EQ(codeOf([](OdDbEntity* e) { return solid(e)->modelOperationG(1, 1.0, 2.0); }, reading.get()),
            eNotOpenedForWrite);
  // Reading checks only the open state.
  EXPECT_NO_THROW(reading->readOnlyCheck(1, 2));
  EXPECT_FALSE(reading->reservedQueryA());
  EXPECT_FALSE(reading->reservedQueryB());
  // Answers 3 although a model is assigned, and raises no open-state refusal although the solid is
  // open for read only.
  EXPECT_EQ(reading->reservedOperationC(1), eNotImplementedYet);
}

// The class flag of the two surface operations: 1 for a plain and a plane surface only.
TEST_F(SolidOperationTableTest, SurfaceClassFlag) {
  struct FlagCase {
    const char* name;
    OdDbSurfacePtr surface;
    OdModelerArg flag;
  };
  // The derived surfaces are rewrapped as base pointers, so both calls go through OdDbSurface and
  // the flag has to come from the object's actual class. A plane surface gets 1 like the base,
  // while extruded and NURBS surfaces get 0.
  const FlagCase cases[] = {
      {"surface", OdDbSurface::createObject(), 1},
      {"plane", OdDbSurfacePtr(OdDbPlaneSurface::createObject().get()), 1},
      {"extruded", OdDbSurfacePtr(OdDbExtrudedSurface::createObject().get()), 0},
      {"nurbs", OdDbSurfacePtr(OdDbNurbSurface::createObject().get()), 0},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingModelPtr model = newModel();
    c.surface->assignModelerGeometry(model.get());
    ASSERT_EQ(c.surface->queryWithClassFlag(1, 2, 3), eOk);
    EXPECT_EQ(model->classFlag, c.flag);
    // Set back so that the second operation cannot pass on the flag left by the first.
    model->classFlag = -1;
    ASSERT_EQ(c.surface->queryObjectWithClassFlag(m_object.get(), 1, 2), eOk);
    EXPECT_EQ(model->classFlag, c.flag);
  }
}

// A face of another solid becomes the profile: extruded along its plane's normal by the distance,
// or along the direction given, revolved or swept. Without a face entity the answer is 5.
TEST_F(SolidOperationTableTest, FaceProfilesComeFromTheFaceEntity) {
  // Two solids with a model each: `source` hands out the face and `target` is the one changed.
  // Only the target's log is compared below, so fetching the face from the source does not appear
  // in it.
  OdDb3dSolidPtr source = OdDb3dSolid::createObject();
  LoggingModelPtr sourceModel = newModel();
  OdDbCirclePtr face = OdDbCircle::createObject();
  face->assignRadius(1.0);
  // A normal along Y rather than the usual Z, so a profile direction that ignored the circle's
  // plane would fail the comparison.
  face->assign2dNormal(OdGeVector3d(0, 1, 0));
  // The model hands out this very circle, which allows the profile to be checked by pointer.
  sourceModel->face = OdRxObjectPtr(face.get());
  source->assignModelerGeometry(sourceModel.get());
  OdDb3dSolidPtr target = OdDb3dSolid::createObject();
  LoggingModelPtr model = newModel();
  target->assignModelerGeometry(model.get());
  OdDbSweepParams sweep;
  OdDbRevolveParams revolve;

  ASSERT_EQ(target->extrudeSolidFace(source.get(), 1, 3, 2.5, sweep), eOk);
  EXPECT_EQ(model->profile, face.get());
  // The unit normal (0, 1, 0) times the distance 2.5 gives (0, 2.5, 0).
  EXPECT_TRUE(model->direction.isEqualTo(OdGeVector3d(0, 2.5, 0)))
      << model->direction.x << " " << model->direction.y << " " << model->direction.z;
  EXPECT_EQ(model->options, &sweep);
  ASSERT_EQ(target->extrudeFaceProfile(source.get(), 1, 3, OdGeVector3d(1, 2, 3), sweep), eOk);
  EXPECT_TRUE(model->direction.isEqualTo(OdGeVector3d(1, 2, 3)));
  ASSERT_EQ(target->revolveFaceProfile(source.get(), 1, 3, OdGePoint3d(), OdGeVector3d(0, 0, 1), 1.0, 0.0, revolve),
            eOk);
  EXPECT_EQ(model->options, &revolve);
  // Cleared first so the check after the call proves that sweepFaceProfile sets it. The flag
  // changes in the caller's own parameter object, so that object is not left as it was passed.
  sweep.sweepFlag290 = false;
  ASSERT_EQ(target->sweepFaceProfile(source.get(), 1, 3, m_object.get(), sweep), eOk);
  EXPECT_TRUE(sweep.sweepFlag290);
  EXPECT_EQ(model->log, "extrudeProfile;extrudeProfile;revolveProfile;sweepProfile;");
  // One for each of the four operations, starting from 0: assigning the model did not count.
  EXPECT_EQ(target->currentModificationCount(), 4);

  model->log.clear();
  // Has no model, so it is a real solid that cannot produce a face.
  OdDb3dSolidPtr faceless = OdDb3dSolid::createObject();
  struct NoFace {
    const char* name;
    OdDbEntity* solid;
    OdInt32 kind;
  };
  // The edge row is the subtle one: asked for kind 2, the source's model would answer eOk and
  // leave the entity empty, so success of the fetch alone must not count as having a profile.
  for (const NoFace c : {NoFace{"edge kind", source.get(), 2}, NoFace{"not a solid", m_object.get(), 1},
                         NoFace{"no solid", nullptr, 1}, NoFace{"no face made", faceless.get(), 1}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(target->extrudeSolidFace(c.solid, c.kind, 3, 1.0, sweep), eInvalidInput);
    EXPECT_EQ(target->extrudeFaceProfile(c.solid, c.kind, 3, OdGeVector3d(0, 0, 1), sweep), eInvalidInput);
    EXPECT_EQ(target->revolveFaceProfile(c.solid, c.kind, 3, OdGePoint3d(), OdGeVector3d(0, 0, 1), 1, 0, revolve),
              eInvalidInput);
    EXPECT_EQ(target->sweepFaceProfile(c.solid, c.kind, 3, m_object.get(), sweep), eInvalidInput);
  }
  EXPECT_EQ(model->log, "");
}

// A body that breaks into one body cannot be exploded; into anything else it can.
TEST_F(SolidOperationTableTest, BodyExplodesUnlessIntoOneBody) {
  struct ExplodeCase {
    const char* name;
    std::vector<OdRxObjectPtr> pieces;
    OdResult result;
    unsigned added;
  };
  // The single region is there to separate two conditions: one piece is not a reason to refuse,
  // one piece that is a body is.
  const ExplodeCase cases[] = {
      {"one body", {OdRxObjectPtr(OdDbBody::createObject().get())}, eNotApplicable, 0},
      {"one region", {OdRxObjectPtr(OdDbRegion::createObject().get())}, eOk, 1},
      {"two bodies",
       {OdRxObjectPtr(OdDbBody::createObject().get()), OdRxObjectPtr(OdDbBody::createObject().get())},
       eOk,
       2},
  };
  for (const ExplodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbBodyPtr b = OdDbBody::createObject();
    LoggingModelPtr model = newModel();
    for (const OdRxObjectPtr& piece : c.pieces) model->pieces.push_back(piece);
    b->assignModelerGeometry(model.get());
    OdRxObjectPtrArray entities;
    // The array starts with an entry so the test can see that pieces are appended and that the
    // earlier entry stays first, also when the explosion is refused. Two bodies thus give a size
    // of 3, a refusal leaves 1.
    entities.push_back(OdRxObjectPtr(m_object.get()));
    EXPECT_EQ(b->explodeDefault(entities), c.result);
    ASSERT_EQ(entities.size(), 1u + c.added);
    EXPECT_EQ(entities[0].get(), m_object.get());
  }
}

namespace {

// Remembers the last value it was told. It starts as false, so `true` can only come from the
// entity setting its traits.
class SectionableLog : public OdGiSubEntityTraits {
 public:
  // The parameter hides the member of the same name, hence the explicit `this->`.
  void assignSectionable(bool sectionable) override { this->sectionable = sectionable; }
  bool sectionable = false;
};

}  // namespace

// A new colour for the whole entity drops the model's own colours and recolours the cached wires
// in place (the cache is not made again); each change counts once.
TEST_F(SolidOperationTableTest, EntityColourRecoloursTheCachedWires) {
  struct ColourCase {
    const char* name;
    std::function<void(OdDbEntity*)> set;
    // The raw colour the cached wires must carry afterwards. For the index row it is worked out
    // through OdCmRawColor from the same index 5, so the test does not spell out how an index is
    // encoded.
    OdUInt32 raw;
  };
  OdCmColor blue;
  blue.setRawValue(0xC20000FFu);
  OdCmRawColor five;
  five.setColorIndex(5);
  const ColourCase cases[] = {
      {"index", [](OdDbEntity* e) { e->setColorIndexValue(5); }, five.rawValue()},
      {"colour", [&](OdDbEntity* e) { e->setColorFrom(blue); }, 0xC20000FFu},
  };
  for (const ColourCase& c : cases) {
    for (const Owner owner : {Owner::kSolid, Owner::kSurface}) {
      SCOPED_TRACE(c.name);
      OdDbEntityPtr entity = newEntity(owner);
      LoggingModelPtr model = newModel();
      OdDbSolidModelImpl* impl = implOf(entity.get());
      impl->setModelerGeometry(model.get());
      // The cache is filled by hand with two wires coloured 1, a value that neither row sets.
      // Recolouring must leave the number of isolines and wires alone and replace just the
      // colours.
      impl->m_isolineCache.isolineCount = 4;
      impl->m_isolineCache.wires.resize(2);
      for (wrWire& w : impl->m_isolineCache.wires) w.color = 1;
      const OdInt32 before = impl->currentModificationCount();
      c.set(entity.get());
      // The model's own colours have to go, as they would otherwise still apply to its faces and
      // edges in place of the entity's new colour. One entry also shows that the drop is done
      // once.
      EXPECT_EQ(model->log, "dropColorAttributes;");
      EXPECT_EQ(impl->m_isolineCache.isolineCount, 4);
      ASSERT_EQ(impl->m_isolineCache.wires.size(), 2u);
      for (const wrWire& w : impl->m_isolineCache.wires) EXPECT_EQ(w.color, c.raw);
      // The cache has to count as valid after recolouring, or the wires would be made again at the
      // next use.
      EXPECT_TRUE(impl->m_isolineCache.validated);
      EXPECT_EQ(impl->currentModificationCount(), before + 1);
    }
  }
}

// A material change makes no body for an entity that has none and is not counted there; with a
// body it drops the model's materials and counts. A mapper change always reaches the model.
TEST_F(SolidOperationTableTest, MaterialAndMapperReachTheModel) {
  OdDb3dSolidPtr bare = OdDb3dSolid::createObject();
  ASSERT_EQ(bare->setMaterialById(m_db->idOfByLayerMaterial()), eOk);
  // Shows that setting a material does not create a body as a side effect; the material itself is
  // still stored in the implementation, as the last check of this part shows.
  EXPECT_FALSE(implOf(bare.get())->holdsModelerGeometry());
  EXPECT_EQ(bare->currentModificationCount(), 0);
  EXPECT_EQ(implOf(bare.get())->m_materialId, m_db->idOfByLayerMaterial());

  OdDb3dSolidPtr held = OdDb3dSolid::createObject();
  LoggingModelPtr model = newModel();
  held->assignModelerGeometry(model.get());
  ASSERT_EQ(held->setMaterialById(m_db->idOfByLayerMaterial()), eOk);
  EXPECT_EQ(held->currentModificationCount(), 1);
  OdSmartPtr<OdDbMaterialMapping> mapper = OdDbMaterialMapping::createObject();
  held->setMaterialMapping(mapper.get());
  EXPECT_EQ(held->currentModificationCount(), 2);
  // One entry for each setter, in the order of the calls: the material change does not touch the
  // mappers, and the mapper change does not drop the materials again.
  EXPECT_EQ(model->log, "dropMaterialAttributes;dropMapperAttributes;");
}

// The pieces of an exploded model show as the entity did; the traits of every solid-model entity
// are sectionable.
TEST_F(SolidOperationTableTest, ExplodedPiecesTakeTheEntityProperties) {
  OdDbBodyPtr b = OdDbBody::createObject();
  LoggingModelPtr model = newModel();
  OdDbRegionPtr piece = OdDbRegion::createObject();
  model->pieces.push_back(OdRxObjectPtr(piece.get()));
  // A line beside the region shows that properties pass on to plain curves as well as to
  // solid-model pieces. With two pieces, the refusal for a single body does not come into play.
  model->pieces.push_back(OdRxObjectPtr(OdDbLine::createObject().get()));
  b->assignModelerGeometry(model.get());
  // Has to come before the explosion, since the pieces take the colour the body has at that
  // moment.
  b->setColorIndexValue(3);
  OdRxObjectPtrArray entities;
  ASSERT_EQ(b->explodeDefault(entities), eOk);
  ASSERT_EQ(entities.size(), 2u);
  for (const OdRxObjectPtr& e : entities) EXPECT_EQ(OdDbEntityPtr::cast(e.get())->colorObject().colorIndex(), 3);

  for (const Owner owner : {Owner::kSolid, Owner::kRegion, Owner::kBody, Owner::kSurface}) {
    OdDbEntityPtr entity = newEntity(owner);
    OdStaticRxObject<SectionableLog> traits;
    entity->setDrawTraitsImpl(&traits);
    EXPECT_TRUE(traits.sectionable) << static_cast<int>(owner);
  }
}

// Sub-entity paths at a marker carry the entity's own id; markers and sub-entity entities come from
// the model; a path index beyond 32 bits makes no entity.
TEST_F(SolidOperationTableTest, SubentitiesThroughTheModel) {
  for (const Owner owner : {Owner::kSolid, Owner::kRegion, Owner::kBody, Owner::kSurface}) {
    SCOPED_TRACE(static_cast<int>(owner));
    OdDbEntityPtr entity = newEntity(owner);
    LoggingModelPtr model = newModel();
    OdDbCirclePtr face = OdDbCircle::createObject();
    model->face = OdRxObjectPtr(face.get());
    implOf(entity.get())->setModelerGeometry(model.get());
    const OdDbObjectId id = m_db->addObjectToDatabase(entity.get(), m_db->idOfBlockTable());
    OdDbFullSubentPathArray paths;
    // The last argument is null, so there is no enclosing path and the ids consist of just the
    // entity's own, taken from the drawing it was added to.
    ASSERT_EQ(entity->subentPathsAtMarker(1, 42, OdGePoint3d(), OdGeMatrix3d(), paths, nullptr), eOk);
    ASSERT_EQ(paths.size(), 1u);
    ASSERT_EQ(paths[0].ids.size(), 1u);
    EXPECT_EQ(paths[0].ids[0], id);
    EXPECT_EQ(paths[0].index, 42);
    OdArray<OdInt64> markers;
    // Feeds the path from the previous call back in: its index 42 becomes marker 420 through the
    // model's factor of ten.
    ASSERT_EQ(entity->markersAtSubentPath(paths[0], markers), eOk);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0], 420);
    OdDbFullSubentPath facePath;
    facePath.kind = 1;
    facePath.index = 2;
    EXPECT_EQ(entity->subentEntity(facePath).get(), face.get());
    // Cut to 32 bits this would be 2, the index that just produced a face. An empty result
    // therefore shows that the index is refused and not silently shortened.
    facePath.index = 0x100000002LL;
    EXPECT_TRUE(entity->subentEntity(facePath).isNull());
    // subentityToEntity appears once although two entities were asked for, so the oversized index
    // was turned away before the model was reached.
    EXPECT_EQ(model->log, "subentPathsAtMarker;subentityGeometryAt;subentityToEntity;");
  }
}

// A transformation that takes moves the extended data's points along; a refused one leaves them.
TEST_F(SolidOperationTableTest, TransformationsCarryTheExtendedData) {
  const OdString app(OD_T("SOLIDTEST"));
  // The application name is registered in the drawing before extended data is stored under it.
  OdXDataLookups::registerApp(m_db.get(), app);
  OdGeMatrix3d move;
  move.makeTranslation(OdGeVector3d(0, 0, 5));
  OdGeMatrix3d stretch;
  // Doubles Y alone, so it is not a uniform scaling and solid-model entities have to refuse it.
  stretch.setToScalingAbout(OdGeVector3d(1, 2, 1));
  for (const Owner owner : {Owner::kSolid, Owner::kRegion, Owner::kBody, Owner::kSurface}) {
    SCOPED_TRACE(static_cast<int>(owner));
    OdDbEntityPtr entity = newEntity(owner);
    implOf(entity.get())->setModelerGeometry(newModel().get());
    m_db->addObjectToDatabase(entity.get(), m_db->idOfBlockTable());
    OdResBufPtr head = OdResBuf::newWithString(1001, app);
    // Group 1011 is a position in world coordinates, the kind of extended-data point that moves
    // with its entity; a plain 1010 point would stay put. The 1001 item in front names the
    // application that owns the data.
    head->linkNext(OdResBuf::newWithPoint3d(1011, OdGePoint3d(1, 2, 3)).get());
    entity->replaceXData(head.get());
    // Reads the data from the entity afresh at each use, so it sees the state after the latest
    // transformation. next() steps over the application name to the point.
    auto point = [&] { return entity->xDataFor(app)->next()->pointValue(); };
    // The refused transformation comes first. Had it touched the point, Y would be 4 instead of 2;
    // the move afterwards then takes Z from 3 to 3 + 5 = 8.
    EXPECT_EQ(entity->applyTransform(stretch), eCannotTransformByNonUniformScalingMatrix);
    EXPECT_EQ(point(), OdGePoint3d(1, 2, 3));
    EXPECT_EQ(entity->applyTransform(move), eOk);
    EXPECT_EQ(point(), OdGePoint3d(1, 2, 8));
  }
}

// Before the database module registers the classes there is nothing to make them through.
TEST(SolidClassesTest, NewInstanceNeedsTheRegisteredClass) {
  // Uses no fixture, because the fixture's set-up would bring in the environment whose absence is
  // tested. The test depends on the classes not being registered in the process at the time it
  // runs.
  const std::function<void()> makers[] = {[] { OdDbRegion::newInstance(); }, [] { OdDb3dSolid::newInstance(); },
                                          [] { OdDbSurface::newInstance(); }, [] { OdDbBody::newInstance(); }};
  for (const auto& make : makers) {
    try {
      make();
      // Reached only when a maker does not throw. The failure is not fatal, so the remaining
      // makers are still tried.
      ADD_FAILURE() << "made without its class";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotInitializedYet);
    }
  }
}

}  // namespace entities_solid_operation_table_test
