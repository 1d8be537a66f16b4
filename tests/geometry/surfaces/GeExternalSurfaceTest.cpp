/*
 * Checks two wrappers that present another surface object as a geometry surface: a native library
 * surface, an interface object or a raw pointer of another modeller. The View classes play the
 * interface object and forward geometry questions to a real surface, so a wrapper's answer can be
 * compared with that surface's own. Ownership is followed through liveObjects, which make and
 * clone raise and the View destructor lowers. Ownership tests read the count after making their
 * view, let the wrappers die in an inner scope and expect the same count again.
 */
#include <memory>

#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeEllipCone.h"
#include "geometry/surfaces/OdGeEllipCylinder.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeExternalSurface.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointOnSurface.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_external_surface_test {

namespace {
// Only make and clone add to this count; the constructors do not, while ~View always subtracts. A
// view created in another way would leave the count one too low once it dies.
int liveObjects = 0;

// A modeller object over a geometry-library surface, as a solid-model reader would provide it.
// Base is OdIGeExternalSurface or OdIGeExternalBoundedSurface; kind is the entity kind it answers. The
// views below make their own copies.
template <class Base, OdUInt32 Kind>
class View : public Base {
 public:
  // The defaults of m_surface and m_owner are in place before this body runs, so set finds m_owner
  // false and deletes nothing. With owner false the caller's own pointer is kept, and that surface
  // must outlive the view.
  View(const OdGeSurface* surface, bool owner) { set(const_cast<OdGeSurface*>(surface), 0, owner); }
  // Copies the ownership along with the surface: a copy of an owning view gets a surface of its
  // own through set, a copy of a sharing view points to the same one. Two owning views thus never
  // delete the same surface. contours is not copied and starts at 0 again.
  View(const View& other) : Base() { set(other.m_surface, 0, other.m_owner); }
  ~View() override {
    // A sharing view leaves the surface to its caller.
    if (m_owner) delete m_surface;
    --liveObjects;
  }
  const OdGeSurface* held() const { return m_surface; }
  int contours = 0;

  int externalKind() const override { return 0; }
  // The type tests compare the exact entity kind of the held surface, so at most one of the seven
  // is true.
  bool isPlane() const override { return m_surface->entityKind() == OdGe::kPlane; }
  bool isSphere() const override { return m_surface->entityKind() == OdGe::kSphere; }
  bool isCylinder() const override { return m_surface->entityKind() == OdGe::kCylinder; }
  bool isCone() const override { return m_surface->entityKind() == OdGe::kCone; }
  bool isEllipCylinder() const override { return m_surface->entityKind() == OdGe::kEllipCylinder; }
  bool isEllipCone() const override { return m_surface->entityKind() == OdGe::kEllipCone; }
  bool isTorus() const override { return m_surface->entityKind() == OdGe::kTorus; }
  bool isOwnerOfSurface() const override { return m_owner; }
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override { m_surface->getEnvelope(u, v); }
  bool isClosedInU(const OdGeTolerance& tol) const override { return m_surface->isClosedInU(tol); }
  bool isClosedInV(const OdGeTolerance& tol) const override { return m_surface->isClosedInV(tol); }
  OdGePoint3d evalPoint(const OdGeFlatPoint& p, int n, OdGeVector3dArray& d, OdGeVector3d& normal) const override {
    return m_surface->evalPoint(p, n, d, normal);
  }
  OdGePoint3d evalPoint(const OdGeFlatPoint& p, int n, OdGeVector3dArray& d) const override {
    return m_surface->evalPoint(p, n, d);
  }
  OdGePoint3d evalPoint(const OdGeFlatPoint& p) const override { return m_surface->evalPoint(p); }
  OdGeFlatPoint paramOf(const OdGePoint3d& p, const OdGeTolerance& tol) const override {
    return m_surface->paramOf(p, tol);
  }
  bool normalIsReversed() const override { return m_surface->normalIsReversed(); }
  bool isOn(const OdGePoint3d& p, OdGeFlatPoint& param, const OdGeTolerance& tol) const override {
    return m_surface->isOn(p, param, tol);
  }
  OdGePoint3d closestPointTo(const OdGePoint3d& p, const OdGeTolerance& tol) const override {
    return m_surface->closestPointTo(p, tol);
  }
  double distanceTo(const OdGePoint3d& p, const OdGeTolerance& tol) const override {
    return m_surface->distanceTo(p, tol);
  }
  // Turns the held surface itself, so on a sharing view the flip reaches the caller's surface.
  void flipNormal() override { m_surface->flipNormal(); }
  void getClosestPointTo(const OdGePoint3d& p, OdGePointOnSurface& r, const OdGeTolerance& tol) const override {
    m_surface->getClosestPointTo(p, r, tol);
  }
  OdUInt32 entityKind() const override { return Kind; }
  // Says yes to exactly one kind. A BoundedView denies kExternalSurface even though it can be used
  // through OdIGeExternalSurface, so the answer tells the two kinds of view apart.
  bool matchesKind(OdUInt32 kind) const override { return kind == Kind; }
  bool isNurbs() const override { return false; }
  bool isDefined() const override { return m_surface != nullptr; }
  // Hands out a fresh copy that the caller must delete; the held surface stays with the view.
  bool getSurface(OdGeSurface*& surface) const override {
    surface = static_cast<OdGeSurface*>(m_surface->copy());
    return true;
  }
  OdIGeExternalSurface& operator=(const OdIGeExternalSurface& other) override {
    // The cast is unchecked: other must be a view with the same base and kind.
    const View& o = static_cast<const View&>(other);
    set(o.m_surface, 0, o.m_owner);
    return *this;
  }
  // Drops the old surface if it was owned, then keeps a copy for an owner or the bare pointer
  // otherwise. m_owner still describes the old surface at the delete, so it is updated last.
  void set(OdGeSurface* surface, int, bool owner) override {
    if (m_owner) delete m_surface;
    m_surface = owner ? static_cast<OdGeSurface*>(surface->copy()) : surface;
    m_owner = owner;
  }
  void makeOwner() override {
    // Copies a shared surface once. Without the check, set would delete the surface of a view that
    // already owns it and then copy from the deleted object.
    if (!m_owner) set(m_surface, 0, true);
  }

 private:
  OdGeSurface* m_surface = nullptr;
  // Must start false: the first call of set, made from the constructors, reads it to decide on a
  // delete.
  bool m_owner = false;
};

class ExternalView : public View<OdIGeExternalSurface, OdGe::kExternalSurface> {
 public:
  using View::View;
  OdIGeExternalSurface* clone() const override {
    // Counted here because the copy constructor does not count. The clone also takes over the
    // owner flag, so clones of a sharing view all point to the same native surface.
    ++liveObjects;
    return new ExternalView(*this);
  }
};

class BoundedView : public View<OdIGeExternalBoundedSurface, OdGe::kExternalBoundedSurface> {
 public:
  using View::View;
  // Only the bounded view answers these.
  bool isExternalSurface() const override { return true; }
  int numContours() const override { return contours; }
  void getContours(int& count, OdGeContourArray& list) const override {
    count = contours;
    // Keeps the list as long as the count; the entries carry no real contours.
    list.resize(static_cast<unsigned>(contours));
  }
  OdIGeExternalSurface* clone() const override {
    ++liveObjects;
    return new BoundedView(*this);
  }
};

// An interface object that answers neither external kind.
class Stranger : public ExternalView {
 public:
  using ExternalView::ExternalView;
  // With both kinds denied, the bounded wrapper has no interface it may ask, although the object
  // itself could answer.
  bool matchesKind(OdUInt32) const override { return false; }
};

template <class T>
T* make(const OdGeSurface& surface, bool owner) {
  // Balances the decrement in ~View. The caller must delete the result.
  ++liveObjects;
  return new T(&surface, owner);
}

// The wrappers take and return void*, so the pointer is converted to the OdIGeExtSurface base
// first. Passing a derived pointer straight to void* could give another address if that base does
// not start the object, and the address comparisons in the tests would lose their meaning.
void* asObject(OdIGeExtSurface* object) { return object; }

// Radius 1 about z, height from 0 to 2, and a full turn measured from the x axis. The height is
// the first parameter and the angle the second, so (1, 0) is the point (1, 0, 1).
OdGeCylinder unitCylinder() {
  return OdGeCylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                      OdGeParamInterval(0.0, 2.0, 1e-12), 0.0, 6.283185307179586);
}

// ---- external surface

TEST(GeExternalSurface, NewWrapperHoldsNothingAndRefusesGeometry) {
  OdGeExternalSurface s;
  EXPECT_EQ(s.entityKind(), static_cast<OdUInt32>(OdGe::kExternalSurface));
  EXPECT_FALSE(s.isDefined());
  // The tests meet four answers: 0 for an interface object, 1 for another modeller's object, 2 for
  // a native surface and 3 for a wrapper that was given nothing.
  EXPECT_EQ(s.externalKind(), 3);
  EXPECT_FALSE(s.isPlane());
  EXPECT_FALSE(s.isNurbs());
  EXPECT_FALSE(s.isOwnerOfSurface());
  OdGeSurface* given = nullptr;
  // Asking for the surface reports failure through the return value, whereas the geometry queries
  // below raise an error.
  EXPECT_FALSE(s.getSurface(given));
  OdGeParamInterval u, v;
  EXPECT_EQ(geErrorCodeOf([&] { s.evalPoint(OdGeFlatPoint()); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { s.paramOf(OdGePoint3d()); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { s.getEnvelope(u, v); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { s.isClosedInU(); }), eNotImplementedYet);
  // The text names the general surface implementation as the place of the refusal, but the kind is
  // that of the wrapper.
  EXPECT_EQ(geNotImplementedTextOf([&] { s.closestPointTo(OdGePoint3d()); }),
            geNotImplementedText(u"OdGeSurfaceImpl::closestPointTo", u"kExternalSurface"));
  // The orientation is the wrapper's own.
  s.flipNormal();
  EXPECT_TRUE(s.normalIsReversed());
}

TEST(GeExternalSurface, NativeSurfaceIsCopiedWhenOwnedAndHandedOutItself) {
  OdGeCylinder cylinder = unitCylinder();
  // The third argument decides the ownership: true makes the wrapper copy the cylinder, false
  // makes it keep the address of this one.
  OdGeExternalSurface owning(&cylinder, OdGe::kGeSurface, true);
  OdGeExternalSurface sharing(&cylinder, OdGe::kGeSurface, false);
  EXPECT_EQ(owning.externalKind(), 2);
  EXPECT_FALSE(owning.isCylinder());  // the type tests belong to interface objects
  const OdGeFlatPoint uv(1.0, 0.5);
  // Tolerance 0 is meant: the wrapper has to pass on the surface's result bit for bit.
  expectNear(owning.evalPoint(uv), cylinder.evalPoint(uv), 0);
  expectNear(sharing.evalPoint(uv), cylinder.evalPoint(uv), 0);
  EXPECT_TRUE(owning.isClosedInV());
  // The point (0, 1, 1) lies a quarter turn from the x axis, so its second parameter is pi / 2.
  EXPECT_NEAR(owning.paramOf(OdGePoint3d(0, 1, 1)).y, 1.5707963267948966, 1e-12);

  OdGeSurface* held = nullptr;
  EXPECT_TRUE(owning.getSurface(held));
  EXPECT_NE(held, &cylinder);
  OdGeSurface* again = nullptr;
  owning.getSurface(again);
  EXPECT_EQ(again, held);  // the held copy itself, not a new one
  sharing.getSurface(held);
  EXPECT_EQ(held, &cylinder);

  // Flipping toggles the wrapper's flag, never the caller's surface.
  owning.flipNormal();
  // The sharing wrapper is the telling case, since it holds the address of cylinder itself and
  // could have turned it.
  sharing.flipNormal();
  EXPECT_TRUE(owning.normalIsReversed());
  EXPECT_FALSE(cylinder.normalIsReversed());

  // Taking ownership of a shared surface makes a copy.
  sharing.makeOwner();
  EXPECT_TRUE(sharing.isOwnerOfSurface());
  sharing.getSurface(held);
  EXPECT_NE(held, &cylinder);
  // The new copy has another address but the same geometry.
  EXPECT_TRUE(held->isEqualTo(cylinder));
}

TEST(GeExternalSurface, InterfaceObjectsAreSharedOrClonedByTheOwnerFlag) {
  // Origin at z = 2 with u along x and v along y, so parameters (1, 2) give the point (1, 2, 2).
  const OdGePlane plane(OdGePoint3d(0, 0, 2), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0));
  ExternalView* view = make<ExternalView>(plane, false);
  // Read after make, so the view itself is already counted and the numbers below count clones
  // only.
  const int before = liveObjects;
  {
    OdGeExternalSurface sharing(asObject(view), OdGe::kExternalInterface, false);
    EXPECT_TRUE(sharing.isPlane());
    EXPECT_TRUE(sharing.isDefined());
    EXPECT_EQ(sharing.externalKind(), 0);
    expectNear(sharing.evalPoint(OdGeFlatPoint(1, 2)), OdGePoint3d(1, 2, 2), 0);
    // The point (3, 4, 7) is 5 above the plane; the projection drops that height and leaves (3,
    // 4).
    const OdGeFlatPoint uv = sharing.paramOf(OdGePoint3d(3, 4, 7));
    EXPECT_NEAR(uv.x, 3.0, 1e-12);
    EXPECT_NEAR(uv.y, 4.0, 1e-12);
    OdGeExternalSurface copy(sharing);
    void* object = nullptr;
    copy.getExternalSurface(object);
    EXPECT_EQ(object, asObject(view));  // a non-owning copy shares the object
    EXPECT_EQ(liveObjects, before);

    // An owning wrapper clones the view when it is built, and copying that wrapper clones again.
    // That makes two clones, and three distinct objects with the caller's view.
    OdGeExternalSurface owning(asObject(view), OdGe::kExternalInterface, true);
    OdGeExternalSurface ownedCopy(owning);
    void* first = nullptr;
    void* second = nullptr;
    owning.getExternalSurface(first);
    ownedCopy.getExternalSurface(second);
    EXPECT_NE(first, asObject(view));
    EXPECT_NE(first, second);
    EXPECT_EQ(liveObjects, before + 2);

    // Turning the sharing wrapper into an owner adds the third clone. The earlier non-owning copy
    // keeps pointing to the caller's view.
    sharing.makeOwner();
    sharing.getExternalSurface(object);
    EXPECT_NE(object, asObject(view));
    EXPECT_TRUE(sharing.isOwnerOfSurface());
    EXPECT_EQ(liveObjects, before + 3);
  }
  // The wrappers deleted their clones and left the caller's object alive.
  EXPECT_EQ(liveObjects, before);
  // The view still holds the plane by address, as it was made with owner false.
  EXPECT_EQ(view->held(), &plane);
  delete view;
}

TEST(GeExternalSurface, OwningAnotherModellersObjectIsNotImplemented) {
  OdGeExternalSurface s;
  // An int stands in for the foreign object, so the test counts on the wrapper not reading through
  // the pointer.
  int dummy = 0;
  EXPECT_EQ(geErrorCodeOf([&] { s.set(&dummy, OdGe::kOtherModeller, true); }), eNotImplementedYet);
  EXPECT_FALSE(s.isDefined());
  // The refused call has already recorded the kind of object, although it holds none: externalKind
  // changed from 3 to 1 while isDefined stays false.
  EXPECT_EQ(s.externalKind(), 1);
  s.set(&dummy, OdGe::kOtherModeller, false);
  EXPECT_TRUE(s.isDefined());
  // Being defined is not enough here: the wrapper keeps the pointer but has no interface through
  // which to evaluate it.
  EXPECT_EQ(geErrorCodeOf([&] { s.evalPoint(OdGeFlatPoint()); }), eNotImplementedYet);
}

// ---- external bounded surface

TEST(GeExternalBoundedSurface, EmptyWrapperNamesItselfInNotImplementedErrors) {
  OdGeExternalBoundedSurface s;
  EXPECT_EQ(s.entityKind(), static_cast<OdUInt32>(OdGe::kExternalBoundedSurface));
  EXPECT_EQ(s.externalKind(), 3);
  EXPECT_FALSE(s.isDefined());
  EXPECT_FALSE(s.isPlane());
  EXPECT_FALSE(s.isExternalSurface());
  // An empty wrapper answers 0 contours; one that holds an object without the bounded interface
  // raises an error instead, as the case table in the next test shows.
  EXPECT_EQ(s.numContours(), 0);
  EXPECT_FALSE(s.isOwnerOfSurface());
  OdGeParamInterval u, v;
  void* object = nullptr;
  OdGeSurface* base = nullptr;
  // Every message must carry this kind, also where the refusal comes from the general
  // implementation, as with paramOf below.
  const char16_t* kind = u"kExternalBoundedSurface";
  EXPECT_EQ(geNotImplementedTextOf([&] { s.getEnvelope(u, v); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::getEnvelope", kind));
  EXPECT_EQ(geNotImplementedTextOf([&] { s.isClosedInV(); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::isClosedInV", kind));
  EXPECT_EQ(geNotImplementedTextOf([&] { s.getExternalSurface(object); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::getExternalSurface", kind));
  EXPECT_EQ(geNotImplementedTextOf([&] { s.getBaseSurface(base); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::getBaseSurface", kind));
  EXPECT_EQ(geNotImplementedTextOf([&] { s.paramOf(OdGePoint3d()); }),
            geNotImplementedText(u"OdGeSurfaceImpl::paramOf", kind));
  EXPECT_EQ(geErrorCodeOf([&] { s.evalPoint(OdGeFlatPoint()); }), eNotImplementedYet);
  OdGePoint3d foot;
  EXPECT_EQ(geErrorCodeOf([&] { s.footPointOf(OdGePoint3d(), foot); }), eNotImplementedYet);

  // Only interface objects can be owned, unlike with the external surface.
  OdGeCylinder cylinder = unitCylinder();
  // The refused set must leave the wrapper empty and still usable, since the same object is given
  // a shared surface further down.
  EXPECT_EQ(geNotImplementedTextOf([&] { s.set(&cylinder, OdGe::kGeSurface, true); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::set", kind));
  EXPECT_FALSE(s.isDefined());
  // The same arguments are accepted by the unbounded wrapper, which makes a copy.
  OdGeExternalSurface accepting(&cylinder, OdGe::kGeSurface, true);
  EXPECT_TRUE(accepting.isDefined());

  // A shared native surface evaluates and finds foot points.
  s.set(&cylinder, OdGe::kGeSurface, false);
  expectNear(s.evalPoint(OdGeFlatPoint(1, 0)), OdGePoint3d(1, 0, 1), 1e-15);
  // The point (3, 0, 1) lies on the radial line through (1, 0, 1), so its foot keeps the height 1
  // and moves in to radius 1.
  EXPECT_TRUE(s.footPointOf(OdGePoint3d(3, 0, 1), foot));
  expectNear(foot, OdGePoint3d(1, 0, 1), 1e-12);
}

TEST(GeExternalBoundedSurface, AsksTheObjectWhichInterfaceItOffers) {
  const OdGeCylinder cylinder = unitCylinder();
  const OdGeSphere sphere(2.0, OdGePoint3d());
  // bounded picks the class of view; isCylinder and isExternal are the answers expected from the
  // wrapper around it.
  struct Case {
    const char* name;
    bool bounded;
    const OdGeSurface* surface;
    bool isCylinder;
    bool isExternal;
  };
  const Case cases[] = {
      {"external surface over a cylinder", false, &cylinder, true, false},
      {"external surface over a sphere", false, &sphere, false, false},
      {"bounded surface answers itself", true, &cylinder, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds either view through the common base, whose destructor is virtual, so ~View still runs
    // and lowers the count. It is declared before the wrapper and therefore outlives it.
    std::unique_ptr<OdIGeExternalSurface> view;
    if (c.bounded) {
      BoundedView* b = make<BoundedView>(*c.surface, true);
      // Set on the view itself. The wrapper below shares this object, so it sees the 2; a clone
      // would have started at 0.
      b->contours = 2;
      view.reset(b);
    } else {
      view.reset(make<ExternalView>(*c.surface, true));
    }
    // The wrapper does not own the view, while each view owns a copy of its surface. The two flags
    // differ on purpose, so the ownership check below shows which one is answered.
    OdGeExternalBoundedSurface s(asObject(view.get()), OdGe::kExternalInterface, false);
    EXPECT_EQ(s.isCylinder(), c.isCylinder);
    EXPECT_EQ(s.isExternalSurface(), c.isExternal);
    EXPECT_TRUE(s.isDefined());
    EXPECT_EQ(s.externalKind(), 0);
    // The object's own owner flag, not the wrapper's.
    EXPECT_TRUE(s.isOwnerOfSurface());
    expectNear(s.evalPoint(OdGeFlatPoint(0.5, 0.5)), c.surface->evalPoint(OdGeFlatPoint(0.5, 0.5)), 0);
    OdGePoint3d foot;
    EXPECT_FALSE(s.footPointOf(OdGePoint3d(), foot));  // the object does not provide it
    if (c.bounded) {
      EXPECT_EQ(s.numContours(), 2);
      int count = 0;
      OdGeContourArray contours;
      s.getContours(count, contours);
      EXPECT_EQ(count, 2);
    } else {
      // A view of the plain external kind has no contour query, and the wrapper raises an error
      // rather than answering 0.
      EXPECT_EQ(geNotImplementedTextOf([&] { s.numContours(); }),
                geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::numContours", u"kExternalBoundedSurface"));
    }
    // The base surface is the object's native copy.
    OdGeSurface* base = nullptr;
    // The result comes from the view's getSurface, which copies, so the test has to delete it.
    // Native surfaces are not part of liveObjects.
    s.getBaseSurface(base);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->entityKind(), c.surface->entityKind());
    delete base;
    // Or an external surface owning a clone.
    const int before = liveObjects;
    {
      OdGeExternalSurface external;
      // This overload fills a wrapper instead of a pointer. The clone lives as long as external
      // does, hence the inner scope before the count is checked again.
      s.getBaseSurface(external);
      EXPECT_TRUE(external.isOwnerOfSurface());
      EXPECT_EQ(liveObjects, before + 1);
    }
    EXPECT_EQ(liveObjects, before);
  }
}

TEST(GeExternalBoundedSurface, CopiesCloneOwnedObjectsAndShareOthers) {
  const OdGeCylinder cylinder = unitCylinder();
  ExternalView* view = make<ExternalView>(cylinder, false);
  const int before = liveObjects;
  {
    OdGeExternalBoundedSurface sharing(asObject(view), OdGe::kExternalInterface, false);
    OdGeExternalBoundedSurface sharedCopy(sharing);
    void* a = nullptr;
    void* b = nullptr;
    sharing.getExternalSurface(a);
    sharedCopy.getExternalSurface(b);
    EXPECT_EQ(a, asObject(view));
    // Copying a sharing wrapper adds no object: both copies give the caller's address.
    EXPECT_EQ(b, a);

    OdGeExternalBoundedSurface owning(asObject(view), OdGe::kExternalInterface, true);
    OdGeExternalBoundedSurface ownedCopy(owning);
    owning.getExternalSurface(a);
    ownedCopy.getExternalSurface(b);
    EXPECT_NE(a, asObject(view));
    EXPECT_NE(a, b);
    // One clone for the owning wrapper and one for its copy; the two sharing wrappers add nothing.
    EXPECT_EQ(liveObjects, before + 2);
    // Making an owner of an owning wrapper changes nothing.
    owning.makeOwner();
    EXPECT_EQ(liveObjects, before + 2);
  }
  EXPECT_EQ(liveObjects, before);
  delete view;
}

TEST(GeExternalBoundedSurface, ObjectOfNeitherKindIsNotAsked) {
  const OdGeCylinder cylinder = unitCylinder();
  std::unique_ptr<Stranger> stranger(make<Stranger>(cylinder, false));
  OdGeExternalBoundedSurface s(asObject(stranger.get()), OdGe::kExternalInterface, false);
  const char16_t* kind = u"kExternalBoundedSurface";
  // The kind of storage is recorded even though the object offers no usable interface, so
  // externalKind and isDefined disagree here.
  EXPECT_EQ(s.externalKind(), 0);
  EXPECT_FALSE(s.isDefined());
  EXPECT_EQ(geNotImplementedTextOf([&] { s.isCylinder(); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::isCylinder", kind));
  EXPECT_EQ(geNotImplementedTextOf([&] { s.isOwnerOfSurface(); }),
            geNotImplementedText(u"OdGeExternalBoundedSurfaceImpl::isOwnerOfSurface", kind));
  EXPECT_EQ(geErrorCodeOf([&] { s.evalPoint(OdGeFlatPoint()); }), eNotImplementedYet);
  // Queries without an answer for such objects do nothing.
  OdGeParamInterval u(0.0, 1.0, 1e-12), v(0.0, 1.0, 1e-12);
  s.getEnvelope(u, v);
  EXPECT_TRUE(u.hasBothBounds());
  // Without an object that can answer, the flip is lost. The unbounded wrapper differs: it keeps
  // an orientation of its own even when empty.
  s.flipNormal();
  EXPECT_FALSE(s.normalIsReversed());
  // An owning wrapper cannot clone it and holds nothing.
  OdGeExternalBoundedSurface owning(asObject(stranger.get()), OdGe::kExternalInterface, true);
  // Starts as a non-null address, so the null found afterwards must have been written by the call.
  void* object = &s;
  owning.getExternalSurface(object);
  EXPECT_EQ(object, nullptr);
}

// Both wrappers pass every type question to the interface object they hold.
TEST(GeExternalSurface, TypeQuestionsAreTheObjectsAnswers) {
  // The height range shared by the cones and the elliptical cylinder. All surfaces here are
  // declared before the loop because the views keep only their addresses.
  const OdGeParamInterval height(0.0, 1.0, 1e-12);
  const OdGePlane plane;
  const OdGeSphere sphere(1.0, OdGePoint3d());
  const OdGeCylinder cylinder = unitCylinder();
  // The squares of 0.8 and 0.6 add up to 1, as the sine and cosine of one angle must.
  const OdGeCone cone(0.8, 0.6, OdGePoint3d(), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), height, 0.0, 1.0);
  const OdGeEllipCylinder ellipCylinder(1.0, 2.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), height,
                                        0.0, 1.0);
  const OdGeEllipCone ellipCone(0.8, 0.6, OdGePoint3d(), 1.0, 2.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), height,
                                0.0, 1.0);
  const OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  struct Case {
    const char* name;
    const OdGeSurface* surface;
    OdGe::EntityId kind;
  } const cases[] = {
      {"plane", &plane, OdGe::kPlane},
      {"sphere", &sphere, OdGe::kSphere},
      {"cylinder", &cylinder, OdGe::kCylinder},
      {"cone", &cone, OdGe::kCone},
      {"elliptical cylinder", &ellipCylinder, OdGe::kEllipCylinder},
      {"elliptical cone", &ellipCone, OdGe::kEllipCone},
      {"torus", &torus, OdGe::kTorus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ExternalView> view(make<ExternalView>(*c.surface, false));
    std::unique_ptr<BoundedView> boundedView(make<BoundedView>(*c.surface, false));
    const OdGeExternalSurface s(asObject(view.get()), OdGe::kExternalInterface, false);
    const OdGeExternalBoundedSurface b(asObject(boundedView.get()), OdGe::kExternalInterface, false);
    // The three arrays must list the types in the same order, since they are compared index by
    // index. Exactly one entry of expected is true in each case, so a question passed to the wrong
    // method shows up as two mismatches.
    const bool expected[] = {c.kind == OdGe::kPlane, c.kind == OdGe::kSphere,        c.kind == OdGe::kCylinder,
                             c.kind == OdGe::kCone,  c.kind == OdGe::kEllipCylinder, c.kind == OdGe::kEllipCone,
                             c.kind == OdGe::kTorus};
    const bool external[] = {s.isPlane(),         s.isSphere(),    s.isCylinder(), s.isCone(),
                             s.isEllipCylinder(), s.isEllipCone(), s.isTorus()};
    const bool bounded[] = {b.isPlane(),         b.isSphere(),    b.isCylinder(), b.isCone(),
                            b.isEllipCylinder(), b.isEllipCone(), b.isTorus()};
    for (size_t i = 0; i < std::size(expected); ++i) {
      // The index is printed on failure and tells which type question went wrong.
      EXPECT_EQ(external[i], expected[i]) << i;
      EXPECT_EQ(bounded[i], expected[i]) << i;
    }
    EXPECT_FALSE(s.isNurbs());
    EXPECT_FALSE(b.isNurbs());
  }
}
}  // namespace

}  // namespace geometry_ge_external_surface_test
