#pragma once
// Root of every engine object: reference counting, interface queries, cloning.

#include "runtime/base/OdTypes.h"

class OdRxClass;
class OdRxObject;
template <class T>
class OdSmartPtr;
using OdRxObjectPtr = OdSmartPtr<OdRxObject>;

namespace OdRx {
// Answers of OdRxObject::compareOrder.
enum Ordering : int { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };
}  // namespace OdRx

class OdRxObject {
 public:
  OdRxObject() = default;
  OdRxObject(const OdRxObject&) = default;
  OdRxObject& operator=(const OdRxObject&) = default;

  // Virtual operations in their fixed order; later interfaces append after isSameAs.
  // Runs the destructors, then gives the block back to the free hook when freeBlock is set.
  virtual void destroyAndFree(bool freeBlock);
  // The result carries one reference for the caller, or is null.
  virtual OdRxObject* queryInterface(const OdRxClass* asked) const;
  // Like queryInterface but never null: throws OdError 5 for a null class and
  // OdError_NotThatKindOfClass when the object has no such interface.
  virtual OdRxObject* requireInterface(const OdRxClass* asked) const;
  // No reference is added: descriptors live from registration to retirement.
  virtual OdRxClass* classDescriptor() const;
  virtual void addReference() = 0;
  virtual void releaseReference() = 0;
  virtual OdInt32 referenceCount() const;
  // A new object of the same class holding its first reference, with this object's contents.
  virtual OdRxObjectPtr cloneObject() const;
  // Throws OdError 4 unless a class overrides it.
  virtual void copyContentsFrom(const OdRxObject* source);
  virtual OdRx::Ordering compareOrder(const OdRxObject* other) const;
  virtual bool isSameAs(const OdRxObject* other) const;

  // The descriptor of OdRxObject itself.
  static OdRxClass* desc();
  // True when queryInterface answers for the class; the temporary reference is released.
  bool supportsInterface(const OdRxClass* asked) const;

 protected:
  // Objects are destroyed through destroyAndFree (or their wrapper), never by plain delete.
  virtual ~OdRxObject() = default;
  // Destructor body of derived classes that add nothing.
  void destroyEmptyDerived() {}
};

// Deletes an owned object through destroyAndFree with freeing; null does nothing.
void deleteOwnedObject(OdRxObject* object);

// Accessor that returns the object itself.
template <class T>
inline T* returnSelf(T* object) {
  return object;
}

#include "runtime/containers/OdSmartPtr.h"
