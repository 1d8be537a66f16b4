/*
 * Answers surface queries for another modeller's object, held as an untyped pointer with a kind.
 * Queries go through asked(), which offers an interface object first as a bounded, then as a plain
 * external surface. When that yields null, the method and m_kind decide between the base class, a
 * geometry-library surface, a default value and a not-implemented error. set changes object, kind
 * and owner together; the constructor, copy and makeOwner go through it, so an owned object is a
 * clone. The public handle at the end forwards here.
 */
#include "geometry/surfaces/OdGeExternalBoundedSurfaceImpl.h"

#include <memory>
#include <string>

#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeExternalSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Throws without naming the method, unlike notImplementedHere; the two point evaluations without
// an interface object and the foot point use it.
[[noreturn]] void notImplementedYet() { throw OdError(eNotImplementedYet); }
}  // namespace

// The members start as null, no entity and not owner, so set finds nothing to delete. set is
// virtual, but called from a constructor it runs this class's version.
OdGeExternalBoundedSurfaceImpl::OdGeExternalBoundedSurfaceImpl(void* object, int kind, bool owner) {
  set(object, kind, owner);
}

OdGeExternalBoundedSurfaceImpl::~OdGeExternalBoundedSurfaceImpl() {
  // A borrowed object belongs to the caller and is left alone. The kind is tested before the cast,
  // because the pointer has this type for an interface object alone.
  if (m_owner && isInterface() && m_object) delete object();
}

void OdGeExternalBoundedSurfaceImpl::notImplementedHere(const char* method) const {
  // The joined string lives until the call ends, which is long enough for the pointer passed to
  // it.
  notImplemented((std::string("OdGeExternalBoundedSurfaceImpl::") + method).c_str());
}

OdIGeExternalBoundedSurface* OdGeExternalBoundedSurfaceImpl::bounded() const {
  // The order matters: the kind shows that the pointer may be cast, the null test that it may be
  // called, and only then is the object asked what it is.
  if (!isInterface() || !m_object || !object()->matchesKind(OdGe::kExternalBoundedSurface)) return nullptr;
  return static_cast<OdIGeExternalBoundedSurface*>(object());
}
OdIGeExternalSurface* OdGeExternalBoundedSurfaceImpl::externalOnly() const {
  // Leaves out bounded surfaces, so at most one of bounded() and externalOnly() is non-null.
  // numContours, getContours and isExternalSurface depend on that split.
  if (!isInterface() || !m_object || bounded() || !object()->matchesKind(OdGe::kExternalSurface)) return nullptr;
  return static_cast<OdIGeExternalSurface*>(object());
}
OdIGeExternalSurface* OdGeExternalBoundedSurfaceImpl::asked() const {
  // A bounded surface is also an external surface, so one pointer type serves the shared queries.
  // Null means a kind other than interface, no object, or an object of neither type.
  if (OdIGeExternalBoundedSurface* b = bounded()) return b;
  return externalOnly();
}

bool OdGeExternalBoundedSurfaceImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kExternalBoundedSurface || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeExternalBoundedSurfaceImpl::entityKind() const { return OdGe::kExternalBoundedSurface; }

// Goes through set instead of copying fields: an owned object is cloned, while a borrowed one is
// shared by both copies. Copying an owned pointer as it stands would have both destructors delete
// it. The unique_ptr frees the duplicate if set throws.
OdGeEntity3dImpl* OdGeExternalBoundedSurfaceImpl::copy() const {
  std::unique_ptr<OdGeExternalBoundedSurfaceImpl> duplicate(new OdGeExternalBoundedSurfaceImpl());
  duplicate->m_normalReversed = m_normalReversed;
  duplicate->set(m_object, m_kind, m_owner);
  return duplicate.release();
}

void OdGeExternalBoundedSurfaceImpl::set(void* given, int kind, bool owner) {
  // The clone is made before the old object goes, so that setting the held object again is safe.
  void* held = nullptr;
  bool refused = false;
  // With no entity the given pointer is ignored and ownership is dropped, whatever the caller
  // passed.
  if (kind == OdGe::kNoExternalEntity) {
    owner = false;
  } else if (!owner) {
    held = given;
  } else if (kind != OdGe::kExternalInterface) {
    // Only interface objects can be cloned here, so owning another kind is refused. The error
    // waits until the fields are written.
    refused = true;
  } else if (given) {
    // The clone is cast back to OdIGeExtSurface before it becomes void*, because object() casts
    // the void* to that type and the two must agree. clone is reached through
    // OdIGeExternalSurface, so an object of neither kind is not cloned and held stays null.
    OdIGeExtSurface* source = static_cast<OdIGeExtSurface*>(given);
    if (source->matchesKind(OdGe::kExternalBoundedSurface) || source->matchesKind(OdGe::kExternalSurface))
      held = static_cast<OdIGeExtSurface*>(static_cast<OdIGeExternalSurface*>(source)->clone());
  }
  // Must run before the three assignments, since it reads the old owner, kind and object.
  if (m_owner && isInterface() && m_object) delete object();
  m_object = held;
  m_kind = kind;
  m_owner = owner;
  // By now the previous object is gone and the fields hold a null object with the requested kind
  // and owner.
  if (refused) notImplementedHere("set");
}

void OdGeExternalBoundedSurfaceImpl::makeOwner() {
  // set sees m_owner still false, so the borrowed original is not deleted; for an interface object
  // the clone takes its place and the caller keeps the original. An object that is already owned
  // is not cloned again.
  if (!m_owner) set(m_object, m_kind, true);
}

// ---- surface queries

bool OdGeExternalBoundedSurfaceImpl::isOn(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  // The caller does not want the parameters, so they go into a local that is dropped.
  OdGeFlatPoint param;
  return isOn(point, param, tol);
}

OdGeFlatPoint OdGeExternalBoundedSurfaceImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  // The pattern of the queries below: the wrapped object answers if it can, otherwise the base
  // class does.
  if (OdIGeExternalSurface* s = asked()) return s->paramOf(point, tol);
  return OdGeSurfaceImpl::paramOf(point, tol);
}

bool OdGeExternalBoundedSurfaceImpl::isOn(const OdGePoint3d& point, OdGeFlatPoint& param,
                                          const OdGeTolerance& tol) const {
  if (OdIGeExternalSurface* s = asked()) return s->isOn(point, param, tol);
  return OdGeSurfaceImpl::isOn(point, param, tol);
}

OdGePoint3d OdGeExternalBoundedSurfaceImpl::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  if (OdIGeExternalSurface* s = asked()) return s->closestPointTo(point, tol);
  return OdGeSurfaceImpl::closestPointTo(point, tol);
}

void OdGeExternalBoundedSurfaceImpl::getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                                       const OdGeTolerance& tol) const {
  // An interface object that asked() cannot place falls through both branches, and result stays as
  // the caller passed it.
  if (OdIGeExternalSurface* s = asked())
    s->getClosestPointTo(point, result, tol);
  else if (!isInterface())
    OdGeSurfaceImpl::getClosestPointTo(point, result, tol);
}

double OdGeExternalBoundedSurfaceImpl::distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  if (OdIGeExternalSurface* s = asked()) return s->distanceTo(point, tol);
  return OdGeSurfaceImpl::distanceTo(point, tol);
}

bool OdGeExternalBoundedSurfaceImpl::normalIsReversed() const {
  // The wrapped object keeps its own orientation; m_normalReversed counts only when there is no
  // such object to ask.
  if (OdIGeExternalSurface* s = asked()) return s->normalIsReversed();
  return m_normalReversed;
}

OdGeSurfaceImpl& OdGeExternalBoundedSurfaceImpl::flipNormal() {
  // Flips the wrapped object itself, so with a borrowed object the caller and other wrappers of it
  // see the change too. m_normalReversed is then left alone, which matches where normalIsReversed
  // reads.
  if (OdIGeExternalSurface* s = asked())
    s->flipNormal();
  else if (!isInterface())
    m_normalReversed = !m_normalReversed;
  return *this;
}

void OdGeExternalBoundedSurfaceImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  // The error is for the other kinds; an interface object that cannot be asked leaves u and v
  // unchanged.
  if (OdIGeExternalSurface* s = asked())
    s->getEnvelope(u, v);
  else if (!isInterface())
    notImplementedHere("getEnvelope");
}

bool OdGeExternalBoundedSurfaceImpl::isClosedInU(const OdGeTolerance& tol) const {
  if (OdIGeExternalSurface* s = asked()) return s->isClosedInU(tol);
  // Reached by every kind without an object to ask, including an interface one, unlike in
  // getEnvelope.
  notImplementedHere("isClosedInU");
  return false;
}

bool OdGeExternalBoundedSurfaceImpl::isClosedInV(const OdGeTolerance& tol) const {
  if (OdIGeExternalSurface* s = asked()) return s->isClosedInV(tol);
  notImplementedHere("isClosedInV");
  return false;
}

OdGePoint3d OdGeExternalBoundedSurfaceImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                                      OdGeVector3dArray& derivatives, OdGeVector3d& normal) const {
  if (OdIGeExternalSurface* s = asked()) return s->evalPoint(param, derivOrder, derivatives, normal);
  return OdGeSurfaceImpl::evalPoint(param, derivOrder, derivatives, normal);
}

OdGePoint3d OdGeExternalBoundedSurfaceImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                                      OdGeVector3dArray& derivatives) const {
  if (OdIGeExternalSurface* s = asked()) return s->evalPoint(param, derivOrder, derivatives);
  return OdGeSurfaceImpl::evalPoint(param, derivOrder, derivatives);
}

OdGePoint3d OdGeExternalBoundedSurfaceImpl::evalPoint(const OdGeFlatPoint& param) const {
  if (OdIGeExternalSurface* s = asked()) return s->evalPoint(param);
  // Past this test the pointer is an OdGeSurface or null. An interface object that asked() turned
  // down ends here as well, with the error.
  if (m_kind != OdGe::kGeSurface) notImplementedYet();
  // A null surface handle gives a default-constructed point instead of an error.
  return m_object ? static_cast<OdGeSurface*>(m_object)->evalPoint(param) : OdGePoint3d();
}

bool OdGeExternalBoundedSurfaceImpl::footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                                                 const OdGeTolerance& tol) const {
  if (OdIGeExternalSurface* s = asked()) return s->footPointOf(point, result, tol);
  if (m_kind != OdGe::kGeSurface) notImplementedYet();
  // Without a surface there is no foot point: the answer is false and result is not written.
  return m_object && static_cast<OdGeSurface*>(m_object)->footPointOf(point, result, tol);
}

// ---- external queries

int OdGeExternalBoundedSurfaceImpl::externalKind() const {
  // The object reports its own kind, which may differ from m_kind, the kind of the wrapping.
  if (OdIGeExternalSurface* s = asked()) return s->externalKind();
  return isInterface() ? 0 : m_kind;
}

bool OdGeExternalBoundedSurfaceImpl::isDefined() const {
  OdIGeExternalSurface* s = asked();
  // Looks at interface objects alone, so a geometry-library surface gives false even when a
  // pointer is held.
  return s && s->isDefined();
}

void OdGeExternalBoundedSurfaceImpl::getExternalSurface(void*& surface) const {
  // Passes on a null pointer too, since the object is not asked first.
  if (isInterface())
    surface = m_object;
  else
    notImplementedHere("getExternalSurface");
}

void OdGeExternalBoundedSurfaceImpl::getBaseSurface(OdGeExternalSurface& surface) const {
  // Passing owner as true makes the target clone the object, so the two surfaces do not share it.
  // asked() has already shown that the object is of a kind the target can clone.
  if (asked())
    surface.set(m_object, OdGe::kExternalInterface, true);
  else if (!isInterface())
    notImplementedHere("getBaseSurface");
}

void OdGeExternalBoundedSurfaceImpl::getBaseSurface(OdGeSurface*& surface) const {
  if (OdIGeExternalSurface* s = asked()) {
    // Starts as null so that a getSurface that returns true without giving a surface is noticed,
    // and the new external surface with its own clone is made instead.
    OdGeSurface* given = nullptr;
    if (s->getSurface(given) && given)
      surface = given;
    else
      surface = new OdGeExternalSurface(m_object, m_kind, true);
  } else if (!isInterface()) {
    notImplementedHere("getBaseSurface");
  }
}

// clang-format off
#define ODGE_BOUNDED_TYPE_TEST(name)                                  \
  bool OdGeExternalBoundedSurfaceImpl::name() const {                \
    if (OdIGeExternalSurface* s = asked()) return s->name();         \
    if (isInterface()) notImplementedHere(#name);                    \
    return false;                                                    \
  }
// clang-format on
ODGE_BOUNDED_TYPE_TEST(isPlane)
ODGE_BOUNDED_TYPE_TEST(isSphere)
ODGE_BOUNDED_TYPE_TEST(isCylinder)
ODGE_BOUNDED_TYPE_TEST(isCone)
ODGE_BOUNDED_TYPE_TEST(isEllipCylinder)
ODGE_BOUNDED_TYPE_TEST(isEllipCone)
ODGE_BOUNDED_TYPE_TEST(isTorus)
ODGE_BOUNDED_TYPE_TEST(isNurbs)
#undef ODGE_BOUNDED_TYPE_TEST

bool OdGeExternalBoundedSurfaceImpl::isExternalSurface() const {
  // A bounded surface answers for itself; for a plain one the answer is worked out by ruling out
  // the eight known types, so a torus gives false and a shape that none of the tests claims gives
  // true.
  if (OdIGeExternalBoundedSurface* b = bounded()) return b->isExternalSurface();
  if (OdIGeExternalSurface* s = externalOnly())
    return !(s->isNurbs() || s->isTorus() || s->isSphere() || s->isCone() || s->isEllipCone() || s->isPlane() ||
             s->isCylinder() || s->isEllipCylinder());
  if (isInterface()) notImplementedHere("isExternalSurface");
  return false;
}

int OdGeExternalBoundedSurfaceImpl::numContours() const {
  if (OdIGeExternalBoundedSurface* b = bounded()) return b->numContours();
  // Contours belong to bounded surfaces, so a plain external surface gets the error here. Kinds
  // other than interface return 0 without one.
  if (isInterface()) notImplementedHere("numContours");
  return 0;
}

void OdGeExternalBoundedSurfaceImpl::getContours(int& count, OdGeContourArray& contours) const {
  if (OdIGeExternalBoundedSurface* b = bounded())
    b->getContours(count, contours);
  else if (externalOnly() || !isInterface())
    notImplementedHere("getContours");
}

bool OdGeExternalBoundedSurfaceImpl::isOwnerOfSurface() const {
  // Asks the wrapped object about its own ownership; m_owner, which tells whether this wrapper
  // deletes the object, is the answer for the other kinds.
  if (OdIGeExternalSurface* s = asked()) return s->isOwnerOfSurface();
  if (isInterface()) notImplementedHere("isOwnerOfSurface");
  return m_owner;
}

// ---- handle

OdGeExternalBoundedSurfaceImpl* OdGeExternalBoundedSurface::boundedImpl() const {
  // The cast is unchecked and relies on both constructors attaching this implementation type.
  return static_cast<OdGeExternalBoundedSurfaceImpl*>(impl());
}
OdGeExternalBoundedSurface::OdGeExternalBoundedSurface(void* object, int kind, bool owner) {
  attachImpl(new OdGeExternalBoundedSurfaceImpl(object, kind, owner));
}
OdGeExternalBoundedSurface::OdGeExternalBoundedSurface(const OdGeExternalBoundedSurface& other) : OdGeSurface() {
  // Uses copy because the implementation's copy constructor is deleted; the base starts empty and
  // then receives the duplicate.
  attachImpl(other.boundedImpl()->copy());
}
OdGeExternalBoundedSurface& OdGeExternalBoundedSurface::set(void* object, int kind, bool owner) {
  boundedImpl()->set(object, kind, owner);
  return *this;
}
int OdGeExternalBoundedSurface::externalKind() const { return boundedImpl()->externalKind(); }
bool OdGeExternalBoundedSurface::isDefined() const { return boundedImpl()->isDefined(); }
void OdGeExternalBoundedSurface::getExternalSurface(void*& object) const { boundedImpl()->getExternalSurface(object); }
// The argument's previous content is replaced, and what it held is deleted if it owned it.
void OdGeExternalBoundedSurface::getBaseSurface(OdGeExternalSurface& surface) const {
  boundedImpl()->getBaseSurface(surface);
}
void OdGeExternalBoundedSurface::getBaseSurface(OdGeSurface*& surface) const { boundedImpl()->getBaseSurface(surface); }
bool OdGeExternalBoundedSurface::isPlane() const { return boundedImpl()->isPlane(); }
bool OdGeExternalBoundedSurface::isSphere() const { return boundedImpl()->isSphere(); }
bool OdGeExternalBoundedSurface::isCylinder() const { return boundedImpl()->isCylinder(); }
bool OdGeExternalBoundedSurface::isCone() const { return boundedImpl()->isCone(); }
bool OdGeExternalBoundedSurface::isEllipCylinder() const { return boundedImpl()->isEllipCylinder(); }
bool OdGeExternalBoundedSurface::isEllipCone() const { return boundedImpl()->isEllipCone(); }
bool OdGeExternalBoundedSurface::isTorus() const { return boundedImpl()->isTorus(); }
bool OdGeExternalBoundedSurface::isNurbs() const { return boundedImpl()->isNurbs(); }
bool OdGeExternalBoundedSurface::isExternalSurface() const { return boundedImpl()->isExternalSurface(); }
int OdGeExternalBoundedSurface::numContours() const { return boundedImpl()->numContours(); }
void OdGeExternalBoundedSurface::getContours(int& count, OdGeContourArray& contours) const {
  boundedImpl()->getContours(count, contours);
}
bool OdGeExternalBoundedSurface::isOwnerOfSurface() const { return boundedImpl()->isOwnerOfSurface(); }
// For an interface object that was borrowed, later calls reach the clone, so changes to the
// original no longer show here.
OdGeExternalBoundedSurface& OdGeExternalBoundedSurface::makeOwner() {
  boundedImpl()->makeOwner();
  return *this;
}
