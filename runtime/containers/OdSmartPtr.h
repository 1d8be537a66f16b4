#pragma once
// Smart pointer that owns exactly one reference to an engine object.

#include <cstddef>
#include <type_traits>

#include "runtime/base/OdLifetimeBound.h"
#include "runtime/rx/OdRxObject.h"

// Tag for constructors that take over a reference the caller already owns.
enum OdAdoptRef { kOdAdopt };

// Out of line so that this header stays light: the throw of a failed typed conversion.
[[noreturn]] void throwNotThatKindOfClass(const OdRxObject* object, const OdRxClass* required);
// The same for an adopted object: the caller's reference is released first.
[[noreturn]] void releaseAndThrowNotThatKindOfClass(OdRxObject* object, const OdRxClass* required);
// Release shared by every pointer type.
void odReleaseHeld(OdRxObject*& object) noexcept;

template <class T>
class OdSmartPtr {
  template <class U>
  friend class OdSmartPtr;

  template <class U>
  static constexpr bool kUpcast = std::is_convertible_v<U*, T*>;

  // A new reference of type T to the object, or null when it has no such interface.
  template <class U>
  static T* query(U* object) {
    if (!object) return nullptr;
    if constexpr (kUpcast<U>) {
      T* p = object;
      static_cast<OdRxObject*>(const_cast<std::remove_const_t<T>*>(p))->addReference();
      return p;
    } else {
      return static_cast<T*>(static_cast<const OdRxObject*>(object)->queryInterface(T::desc()));
    }
  }
  template <class U>
  static T* queryOrThrow(U* object) {
    T* p = query(object);
    if (object && !p) throwNotThatKindOfClass(object, T::desc());
    return p;
  }
  static OdRxObject* base(T* p) noexcept { return static_cast<OdRxObject*>(const_cast<std::remove_const_t<T>*>(p)); }
  void take(T* fresh) noexcept {
    // Release only after the new reference is in hand, so self-assignment is harmless.
    T* old = m_object;
    m_object = fresh;
    if (old) base(old)->releaseReference();
  }

 public:
  OdSmartPtr() noexcept : m_object(nullptr) {}
  OdSmartPtr(std::nullptr_t) noexcept : m_object(nullptr) {}
  ~OdSmartPtr() { releaseHeld(); }

  // From a raw pointer: adds a reference; another static type converts through queryInterface
  // and throws OdError_NotThatKindOfClass when the object is not a T.
  template <class U>
  requires std::is_convertible_v<U*, const OdRxObject*> OdSmartPtr(U* object) : m_object(queryOrThrow(object)) {}
  // Takes over the caller's reference without adding one.
  template <class U>
  requires std::is_convertible_v<U*, const OdRxObject*> OdSmartPtr(U* object, OdAdoptRef) : m_object(nullptr) {
    adopt(object);
  }

  OdSmartPtr(const OdSmartPtr& other) : m_object(query(other.m_object)) {}
  OdSmartPtr(OdSmartPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  template <class U>
  OdSmartPtr(const OdSmartPtr<U>& other) : m_object(queryOrThrow(other.m_object)) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> OdSmartPtr(OdSmartPtr<U>&& other)
  noexcept : m_object(other.m_object) { other.m_object = nullptr; }

  OdSmartPtr& operator=(const OdSmartPtr& other) {
    replaceWith(other.m_object);
    return *this;
  }
  OdSmartPtr& operator=(OdSmartPtr&& other) noexcept {
    if (this != &other) {
      T* p = other.m_object;
      other.m_object = nullptr;
      take(p);
    }
    return *this;
  }
  template <class U>
  OdSmartPtr& operator=(const OdSmartPtr<U>& other) {
    replaceWith(other.m_object);
    return *this;
  }
  template <class U>
  requires std::is_convertible_v<U*, const OdRxObject*> OdSmartPtr& operator=(U* object) {
    replaceWith(object);
    return *this;
  }
  OdSmartPtr& operator=(std::nullptr_t) noexcept {
    releaseHeld();
    return *this;
  }

  // Does nothing when the object is the one already held; otherwise holds a reference to it.
  template <class U>
  void replaceWith(U* object) {
    if (static_cast<const void*>(object) == static_cast<const void*>(m_object)) return;
    take(queryOrThrow(object));
  }
  // Takes over a reference the caller owns (a createInstance or queryInterface result).
  // Another static type is converted and the caller's reference to the original is released.
  template <class U>
  void adopt(U* object) {
    if constexpr (kUpcast<U>) {
      take(object);
    } else {
      T* p = nullptr;
      if (object) {
        p = query(object);
        OdRxObject* original = static_cast<OdRxObject*>(const_cast<std::remove_const_t<U>*>(object));
        if (!p) releaseAndThrowNotThatKindOfClass(original, T::desc());
        original->releaseReference();
      }
      take(p);
    }
  }

  // Non-throwing typed conversion: null when the object is not a T.
  template <class U>
  static OdSmartPtr cast(U* object) {
    OdSmartPtr result;
    result.m_object = query(object);
    return result;
  }
  template <class U>
  static OdSmartPtr cast(const OdSmartPtr<U>& other) {
    return cast(other.m_object);
  }

  void releaseHeld() noexcept {
    if (m_object) {
      OdRxObject* p = base(m_object);
      m_object = nullptr;
      odReleaseHeld(p);
    }
  }
  // The held pointer. clang warns where get() outlives a temporary smart pointer (-Wdangling);
  // heldObject() is the same pointer unchecked, for one handed on past this smart pointer because
  // another owner keeps the object: the call says which.
  T* get() const noexcept OD_LIFETIMEBOUND { return m_object; }
  T* heldObject() const noexcept { return m_object; }
  // Hands the reference to the caller and leaves this pointer null.
  T* surrender() noexcept {
    T* p = m_object;
    m_object = nullptr;
    return p;
  }

  bool isNull() const noexcept { return m_object == nullptr; }
  explicit operator bool() const noexcept { return m_object != nullptr; }
  T* operator->() const noexcept { return m_object; }
  T& operator*() const noexcept { return *m_object; }
  operator T*() const noexcept { return m_object; }

 private:
  T* m_object;
};

template <class T, class U>
inline bool operator==(const OdSmartPtr<T>& a, const OdSmartPtr<U>& b) noexcept {
  return static_cast<const void*>(a.heldObject()) == static_cast<const void*>(b.heldObject());
}
template <class T>
inline bool operator==(const OdSmartPtr<T>& a, std::nullptr_t) noexcept {
  return a.heldObject() == nullptr;
}
