#include "runtime/rx/OdRxObject.h"

#include "runtime/memory/OdAlloc.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"

void OdRxObject::destroyAndFree(bool freeBlock) {
  // The block starts at the most derived object, not necessarily at this base.
  void* block = dynamic_cast<void*>(this);
  this->~OdRxObject();
  if (freeBlock) kitOperatorDelete(block);
}

OdRxObject* OdRxObject::queryInterface(const OdRxClass* asked) const {
  return rxQueryOwnOrExtension(this, desc(), asked);
}

OdRxObject* OdRxObject::requireInterface(const OdRxClass* asked) const {
  if (!asked) throw OdError(eInvalidInput);
  if (OdRxObject* found = queryInterface(asked)) return found;
  throw OdError_NotThatKindOfClass(classDescriptor(), asked);
}

OdRxClass* OdRxObject::classDescriptor() const { return desc(); }

OdInt32 OdRxObject::referenceCount() const { return 1; }

OdRxObjectPtr OdRxObject::cloneObject() const {
  OdRxObjectPtr copy = classDescriptor()->createInstance();
  // A throwing copy leaves the new instance to the smart pointer, which releases it.
  if (copy) copy->copyContentsFrom(this);
  return copy;
}

void OdRxObject::copyContentsFrom(const OdRxObject*) { throw OdError(eNotApplicable); }

OdRx::Ordering OdRxObject::compareOrder(const OdRxObject*) const { return OdRx::kNotOrderable; }

bool OdRxObject::isSameAs(const OdRxObject* other) const { return other == this; }

OdRxClass* OdRxObject::desc() { return rxObjectClassDescriptor(); }

bool OdRxObject::supportsInterface(const OdRxClass* asked) const {
  OdRxObject* found = queryInterface(asked);
  if (!found) return false;
  found->releaseReference();
  return true;
}

void deleteOwnedObject(OdRxObject* object) {
  if (object) object->destroyAndFree(true);
}

void odReleaseHeld(OdRxObject*& object) noexcept {
  if (object) {
    OdRxObject* p = object;
    object = nullptr;
    p->releaseReference();
  }
}

[[noreturn]] void throwNotThatKindOfClass(const OdRxObject* object, const OdRxClass* required) {
  throw OdError_NotThatKindOfClass(object->classDescriptor(), required);
}

[[noreturn]] void releaseAndThrowNotThatKindOfClass(OdRxObject* object, const OdRxClass* required) {
  // The error names the class, so it is made before the object may go.
  OdError_NotThatKindOfClass error(object->classDescriptor(), required);
  object->releaseReference();
  throw error;
}
