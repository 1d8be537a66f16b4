/*
 * Wraps a surface given as an untyped pointer and a kind, and routes each query by that kind.
 * Interface objects are called directly, geometry-library surfaces go through native() in some
 * queries and through the base class in others, and what remains falls to the base class, a
 * default or a not-implemented error. set replaces object, kind and owner together, duplicating an
 * object that is to be owned, and release deletes it by its real type. The public handle at the
 * end forwards here.
 */
#include "geometry/surfaces/OdGeExternalSurfaceImpl.h"

#include <memory>

#include "geometry/surfaces/OdGeExternalSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Being noreturn, it lets paramOf end on this call without a return value.
[[noreturn]] void surfaceNotImplementedYet() { throw OdError(eNotImplementedYet); }

// The extended interface of a kind-0 object, or null when the object does not offer it.
OdIGeExternalSurface* extendedOf(OdIGeExtSurface* object) {
  // Accepts null, so callers need not test first. The object is asked for its kind before the
  // downcast, which would be invalid for an object that has the basic interface alone.
  if (object && (object->matchesKind(OdGe::kExternalBoundedSurface) || object->matchesKind(OdGe::kExternalSurface)))
    return static_cast<OdIGeExternalSurface*>(object);
  return nullptr;
}
}  // namespace

OdGeExternalSurfaceImpl::~OdGeExternalSurfaceImpl() { release(); }

OdIGeExternalSurface* OdGeExternalSurfaceImpl::external() const {
  // Null for the other kinds as well, so the pointer is never cast to a type it does not have.
  return m_kind == OdGe::kExternalInterface ? extendedOf(static_cast<OdIGeExtSurface*>(m_object)) : nullptr;
}
OdGeSurface* OdGeExternalSurfaceImpl::native() const {
  // Null means either another kind or a geometry-library kind with nothing held; callers that must
  // tell the two apart test m_kind first.
  return m_kind == OdGe::kGeSurface ? static_cast<OdGeSurface*>(m_object) : nullptr;
}

void OdGeExternalSurfaceImpl::release() {
  // A borrowed object returns here with its pointer still in place.
  if (!m_owner || !m_object) return;
  // A void pointer cannot be deleted with its destructor, so m_kind picks the type. That is why
  // set must call release before it changes m_kind.
  if (m_kind == OdGe::kExternalInterface)
    delete static_cast<OdIGeExtSurface*>(m_object);
  else if (m_kind == OdGe::kGeSurface)
    delete static_cast<OdGeSurface*>(m_object);
  // Clearing the pointer makes a second release do nothing.
  m_object = nullptr;
}

bool OdGeExternalSurfaceImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kExternalSurface || OdGeSurfaceImpl::matchesKind(kind);
}
OdUInt32 OdGeExternalSurfaceImpl::entityKind() const { return OdGe::kExternalSurface; }

// set duplicates an owned object and shares a borrowed one, so two wrappers never delete the same
// object. The reversal flag is not among set's arguments and is carried over by hand. The
// unique_ptr frees the duplicate if set throws.
OdGeEntity3dImpl* OdGeExternalSurfaceImpl::copy() const {
  std::unique_ptr<OdGeExternalSurfaceImpl> duplicate(new OdGeExternalSurfaceImpl());
  duplicate->m_normalReversed = m_normalReversed;
  duplicate->set(m_object, m_kind, m_owner);
  return duplicate.release();
}

void OdGeExternalSurfaceImpl::set(void* object, int kind, bool owner) {
  // The new object is made before the old one goes, so that setting the held object again is safe.
  void* held = nullptr;
  bool refused = false;
  // The given pointer is dropped and ownership cleared, since there is nothing to hold.
  if (kind == OdGe::kNoExternalEntity) {
    owner = false;
  } else if (!owner) {
    held = object;
  } else if (kind == OdGe::kGeSurface) {
    // A null surface is allowed: held stays null while kind and owner are still taken over.
    if (object) held = static_cast<OdGeSurface*>(object)->copy();
  } else if (kind == OdGe::kExternalInterface) {
    // Cloning needs the extended interface, and an object without it leaves held null. The clone
    // is stored as OdIGeExtSurface because the void pointer is later cast back to that type.
    if (OdIGeExternalSurface* source = extendedOf(static_cast<OdIGeExtSurface*>(object)))
      held = static_cast<OdIGeExtSurface*>(source->clone());
  } else {
    // No way to duplicate other kinds exists here, so they can be borrowed but not owned.
    refused = true;
  }
  // Reads the old kind and owner, so it has to come before the assignments.
  release();
  m_object = held;
  m_kind = kind;
  m_owner = owner;
  // Thrown last, when the fields are already consistent: a null object under the requested kind
  // and owner.
  if (refused) surfaceNotImplementedYet();
}

void OdGeExternalSurfaceImpl::makeOwner() {
  // The held pointer is still marked as borrowed when set runs, so release leaves the original to
  // the caller and the duplicate takes its place.
  if (!m_owner) set(m_object, m_kind, true);
}

// ---- surface queries

OdGeFlatPoint OdGeExternalSurfaceImpl::paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  // Interface calls go through m_object without a null test, here and in the queries below, so
  // this kind needs an object.
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->paramOf(point, tol);
  if (m_kind == OdGe::kGeSurface) {
    if (native()) return native()->paramOf(point, tol);
    // A geometry-library kind with nothing held falls back to the base class; kinds that are
    // neither of the two reach the error below.
    return OdGeSurfaceImpl::paramOf(point, tol);
  }
  surfaceNotImplementedYet();
}

bool OdGeExternalSurfaceImpl::isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->isOn(point, param, tol);
  // A geometry-library surface is not asked here; the base class answers for it, as it does in the
  // closest-point and distance queries.
  return OdGeSurfaceImpl::isOn(point, param, tol);
}

OdGePoint3d OdGeExternalSurfaceImpl::closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->closestPointTo(point, tol);
  return OdGeSurfaceImpl::closestPointTo(point, tol);
}

void OdGeExternalSurfaceImpl::getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                                                const OdGeTolerance& tol) const {
  if (m_kind == OdGe::kExternalInterface)
    static_cast<OdIGeExtSurface*>(m_object)->getClosestPointTo(point, result, tol);
  else
    OdGeSurfaceImpl::getClosestPointTo(point, result, tol);
}

double OdGeExternalSurfaceImpl::distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->distanceTo(point, tol);
  return OdGeSurfaceImpl::distanceTo(point, tol);
}

bool OdGeExternalSurfaceImpl::normalIsReversed() const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->normalIsReversed();
  // For a geometry-library surface this is the wrapper's flag, not the orientation of the wrapped
  // surface.
  return m_normalReversed;
}

OdGeSurfaceImpl& OdGeExternalSurfaceImpl::flipNormal() {
  // An interface object is changed itself, which others sharing it will see. For other kinds the
  // wrapper's flag changes and the wrapped surface does not, in step with normalIsReversed.
  if (m_kind == OdGe::kExternalInterface)
    static_cast<OdIGeExtSurface*>(m_object)->flipNormal();
  else
    m_normalReversed = !m_normalReversed;
  return *this;
}

void OdGeExternalSurfaceImpl::getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->getEnvelope(u, v);
  if (m_kind != OdGe::kGeSurface) surfaceNotImplementedYet();
  // With no surface held, u and v keep the caller's values.
  if (native()) native()->getEnvelope(u, v);
}

bool OdGeExternalSurfaceImpl::isClosedInU(const OdGeTolerance& tol) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->isClosedInU(tol);
  if (m_kind != OdGe::kGeSurface) surfaceNotImplementedYet();
  // Without a surface the answer is false rather than an error.
  return native() && native()->isClosedInU(tol);
}

bool OdGeExternalSurfaceImpl::isClosedInV(const OdGeTolerance& tol) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->isClosedInV(tol);
  if (m_kind != OdGe::kGeSurface) surfaceNotImplementedYet();
  return native() && native()->isClosedInV(tol);
}

OdGePoint3d OdGeExternalSurfaceImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                               OdGeVector3dArray& derivatives, OdGeVector3d& normal) const {
  if (m_kind == OdGe::kExternalInterface)
    return static_cast<OdIGeExtSurface*>(m_object)->evalPoint(param, derivOrder, derivatives, normal);
  // After this test native() is null only because nothing is held, and the base class then
  // evaluates.
  if (m_kind != OdGe::kGeSurface) surfaceNotImplementedYet();
  if (native()) return native()->evalPoint(param, derivOrder, derivatives, normal);
  return OdGeSurfaceImpl::evalPoint(param, derivOrder, derivatives, normal);
}

OdGePoint3d OdGeExternalSurfaceImpl::evalPoint(const OdGeFlatPoint& param, int derivOrder,
                                               OdGeVector3dArray& derivatives) const {
  if (m_kind == OdGe::kExternalInterface)
    return static_cast<OdIGeExtSurface*>(m_object)->evalPoint(param, derivOrder, derivatives);
  if (m_kind != OdGe::kGeSurface) surfaceNotImplementedYet();
  if (native()) return native()->evalPoint(param, derivOrder, derivatives);
  return OdGeSurfaceImpl::evalPoint(param, derivOrder, derivatives);
}

OdGePoint3d OdGeExternalSurfaceImpl::evalPoint(const OdGeFlatPoint& param) const {
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->evalPoint(param);
  if (m_kind != OdGe::kGeSurface) surfaceNotImplementedYet();
  // Gives a default-constructed point when no surface is held, where the overloads with
  // derivatives turn to the base class.
  return native() ? native()->evalPoint(param) : OdGePoint3d();
}

// ---- external queries

void OdGeExternalSurfaceImpl::getExternalSurface(void*& object) const { object = m_object; }

int OdGeExternalSurfaceImpl::externalKind() const {
  // The object names its own kind, so the result can differ from the kind passed to set.
  if (m_kind == OdGe::kExternalInterface) return static_cast<OdIGeExtSurface*>(m_object)->externalKind();
  return m_kind;
}

// clang-format off
#define ODGE_EXTERNAL_TYPE_TEST(name)                                                                  \
  bool OdGeExternalSurfaceImpl::name() const {                                                        \
    return m_kind == OdGe::kExternalInterface && static_cast<OdIGeExtSurface*>(m_object)->name();     \
  }
// clang-format on
ODGE_EXTERNAL_TYPE_TEST(isPlane)
ODGE_EXTERNAL_TYPE_TEST(isSphere)
ODGE_EXTERNAL_TYPE_TEST(isCylinder)
ODGE_EXTERNAL_TYPE_TEST(isCone)
ODGE_EXTERNAL_TYPE_TEST(isEllipCylinder)
ODGE_EXTERNAL_TYPE_TEST(isEllipCone)
ODGE_EXTERNAL_TYPE_TEST(isTorus)
#undef ODGE_EXTERNAL_TYPE_TEST

bool OdGeExternalSurfaceImpl::isNurbs() const { return external() && external()->isNurbs(); }
// Tests the pointer alone; the object is not asked whether it is itself defined, as the bounded
// wrapper does.
bool OdGeExternalSurfaceImpl::isDefined() const { return m_object != nullptr; }

bool OdGeExternalSurfaceImpl::getSurface(OdGeSurface*& surface) const {
  // Only the extended interface can give a geometry-library form, so a basic object returns false
  // and surface is not written.
  if (m_kind == OdGe::kExternalInterface) return external() && external()->getSurface(surface);
  if (m_kind == OdGe::kGeSurface) {
    // This is the held surface, not a copy: an owned one is deleted by release, so the caller must
    // not delete it. It can be null while the result is true, so callers need to test both.
    surface = native();
    return true;
  }
  return false;
}

bool OdGeExternalSurfaceImpl::isOwnerOfSurface() const { return m_owner; }

// ---- handle

OdGeExternalSurfaceImpl* OdGeExternalSurface::externalImpl() const {
  // Unchecked cast that relies on the constructors attaching this type.
  return static_cast<OdGeExternalSurfaceImpl*>(impl());
}
OdGeExternalSurface::OdGeExternalSurface(void* object, int kind, bool owner) {
  attachImpl(new OdGeExternalSurfaceImpl());
  // set runs on an implementation that is already attached, so the handle's base holds it even if
  // set throws.
  externalImpl()->set(object, kind, owner);
}
OdGeExternalSurface::OdGeExternalSurface(const OdGeExternalSurface& other) : OdGeSurface() {
  attachImpl(other.externalImpl()->copy());
}
OdGeExternalSurface& OdGeExternalSurface::set(void* object, int kind, bool owner) {
  externalImpl()->set(object, kind, owner);
  return *this;
}
void OdGeExternalSurface::getExternalSurface(void*& object) const { externalImpl()->getExternalSurface(object); }
int OdGeExternalSurface::externalKind() const { return externalImpl()->externalKind(); }
// The shape tests ask interface objects alone; a geometry-library surface gives false whatever its
// shape.
bool OdGeExternalSurface::isPlane() const { return externalImpl()->isPlane(); }
bool OdGeExternalSurface::isSphere() const { return externalImpl()->isSphere(); }
bool OdGeExternalSurface::isCylinder() const { return externalImpl()->isCylinder(); }
bool OdGeExternalSurface::isCone() const { return externalImpl()->isCone(); }
bool OdGeExternalSurface::isEllipCylinder() const { return externalImpl()->isEllipCylinder(); }
bool OdGeExternalSurface::isEllipCone() const { return externalImpl()->isEllipCone(); }
bool OdGeExternalSurface::isTorus() const { return externalImpl()->isTorus(); }
bool OdGeExternalSurface::isNurbs() const { return externalImpl()->isNurbs(); }
bool OdGeExternalSurface::isDefined() const { return externalImpl()->isDefined(); }
bool OdGeExternalSurface::getSurface(OdGeSurface*& surface) const { return externalImpl()->getSurface(surface); }
bool OdGeExternalSurface::isOwnerOfSurface() const { return externalImpl()->isOwnerOfSurface(); }
// Has no effect when the object is already owned, so calling it twice makes one duplicate.
OdGeExternalSurface& OdGeExternalSurface::makeOwner() {
  externalImpl()->makeOwner();
  return *this;
}
