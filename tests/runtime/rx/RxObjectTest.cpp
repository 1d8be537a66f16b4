/*
 * Exercises the life of OdRxObject instances: reference counts on heap and static objects, class
 * queries, smart pointer conversions and cloning. A small class tree, with Dog under Animal and
 * Stone and Barker apart from it, supplies matching and failing cases. The descriptors are
 * registered once for the whole suite and shared by its tests, so a test that changes one must
 * undo the change. Ownership is checked from two sides: the reference count of a living object,
 * and g_destroyed, a count of destructor runs that is set to zero before each test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"

namespace runtime_rx_object_test {

namespace {

// Raised by the destructors of Animal and Stone, and for a Dog through its Animal base. Barker
// objects are not counted.
int g_destroyed = 0;  // destructor runs of Tracked objects

class Animal : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(Animal);
  ~Animal() override { ++g_destroyed; }
  int value = 0;
};

class Dog : public Animal {
 public:
  ODRX_DECLARE_MEMBERS(Dog);
  // The const_cast is needed because the smart pointer changes the source's reference count while
  // it holds it; the source's value is only read.
  void copyContentsFrom(const OdRxObject* source) override {
    OdSmartPtr<Dog> other(const_cast<OdRxObject*>(source));
    value = other->value;
  }
};

// Has a constructor function but no copy: cloning must fail after the instance was made.
class Stone : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(Stone);
  ~Stone() override { ++g_destroyed; }
};

// Never derived from by the others; also serves as a protocol class.
class Barker : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(Barker);
};

// Registered below as the constructor functions of Dog and Stone. Cloning makes its new instance
// through them, so the clone tests depend on both.
OdRxObjectPtr makeDog() { return OdRxObjectImpl<Dog>::createObject(); }
OdRxObjectPtr makeStone() { return OdRxObjectImpl<Stone>::createObject(); }

ODRX_DEFINE_RTTI(Animal, OdRxObject, OD_T("Animal"))
ODRX_DEFINE_MEMBERS(Dog, Animal, OD_T("Dog"), makeDog, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(Stone, OdRxObject, OD_T("Stone"), makeStone, 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_RTTI(Barker, OdRxObject, OD_T("Barker"))

std::u16string text(const OdString& s) { return s.c_str(); }

class RxObjectTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Animal must be registered before Dog, which names it as parent; the teardown runs in the
    // opposite order.
    Animal::rxInit();
    Dog::rxInit();
    Stone::rxInit();
    Barker::rxInit();
  }
  static void TearDownTestSuite() {
    Barker::rxUninit();
    Stone::rxUninit();
    Dog::rxUninit();
    Animal::rxUninit();
  }
  void SetUp() override { g_destroyed = 0; }
};

TEST_F(RxObjectTest, HeapObjectStartsAtOneAndIsDestroyedOnceAtZero) {
  // surrender hands over the pointer together with its reference, so the test must release it by
  // hand. The count goes 1, 2, 1, 0, and the object is destroyed at the last step.
  Dog* dog = OdRxObjectImpl<Dog>::createObject().surrender();
  EXPECT_EQ(dog->referenceCount(), 1);
  dog->addReference();
  EXPECT_EQ(dog->referenceCount(), 2);
  dog->releaseReference();
  EXPECT_EQ(g_destroyed, 0);
  dog->releaseReference();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RxObjectTest, CountsAreAtomicAcrossThreads) {
  OdSmartPtr<Dog> dog = OdRxObjectImpl<Dog>::createObject();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each pass adds a reference and drops it when copy leaves scope, 80000 pairs over four
    // threads. A lost update would leave a count other than 1 or destroy the object early. The
    // threads use dog by reference, so they must be joined before it goes.
    threads.emplace_back([&dog] {
      for (int i = 0; i < 20000; ++i) {
        OdRxObjectPtr copy(dog);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(dog->referenceCount(), 1);
  EXPECT_EQ(g_destroyed, 0);
}

TEST_F(RxObjectTest, StaticObjectIsNeverFreedByCounting) {
  {
    OdStaticRxObject<Dog> dog;
    for (int i = 0; i < 3; ++i) dog.addReference();
    // Three adds and five releases would take an ordinary count from 1 through zero to -1 and
    // destroy the object on the way; here it stays at 1.
    for (int i = 0; i < 5; ++i) dog.releaseReference();
    EXPECT_EQ(dog.referenceCount(), 1);
    {
      // Smart pointers may therefore hold a stack object without freeing it, as long as they are
      // gone before its scope ends.
      OdRxObjectPtr held(&dog);
      OdSmartPtr<Animal> typed = held;
      EXPECT_EQ(dog.referenceCount(), 1);
    }
    EXPECT_EQ(g_destroyed, 0);
  }
  EXPECT_EQ(g_destroyed, 1);  // only its own destructor at the end of its scope
}

TEST_F(RxObjectTest, DeleteOwnedObjectFreesAndIgnoresNull) {
  deleteOwnedObject(nullptr);
  deleteOwnedObject(OdRxObjectImpl<Dog>::createObject().surrender());
  EXPECT_EQ(g_destroyed, 1);
}

struct QueryCase {
  const char* name;
  OdRxClass* (*asked)();
  bool answersSelf;
};

TEST_F(RxObjectTest, QueryInterfaceFindsEveryClassOfTheParentChain) {
  const QueryCase cases[] = {
      {"own class", &Dog::desc, true},     {"parent", &Animal::desc, true},  {"root", &OdRxObject::desc, true},
      {"unrelated", &Barker::desc, false}, {"sibling", &Stone::desc, false},
  };
  OdSmartPtr<Dog> dog = OdRxObjectImpl<Dog>::createObject();
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful query adds a reference that the caller must release, hence 2 and then 1 again.
    // supportsInterface leaves no reference behind, and a failed query changes nothing.
    OdRxObject* found = dog->queryInterface(c.asked());
    if (c.answersSelf) {
      EXPECT_EQ(found, dog.heldObject());
      EXPECT_EQ(dog->referenceCount(), 2);
      EXPECT_TRUE(dog->supportsInterface(c.asked()));
      found->releaseReference();
    } else {
      EXPECT_EQ(found, nullptr);
      EXPECT_FALSE(dog->supportsInterface(c.asked()));
    }
    EXPECT_EQ(dog->referenceCount(), 1);
  }
  EXPECT_EQ(dog->queryInterface(nullptr), nullptr);
}

TEST_F(RxObjectTest, QueryInterfaceFindsExtensionOnParentClass) {
  OdSmartPtr<Barker> extension = OdRxObjectImpl<Barker>::createObject();
  // The extension is put on Animal but asked of a Dog, so the lookup has to climb to the parent
  // class.
  Animal::desc()->addExtension(Barker::desc(), extension);
  OdSmartPtr<Dog> dog = OdRxObjectImpl<Dog>::createObject();
  OdRxObject* found = dog->queryInterface(Barker::desc());
  EXPECT_EQ(found, extension.heldObject());
  if (found) found->releaseReference();
  // A typed pointer converts to the extension too.
  OdSmartPtr<Barker> typed = OdRxObjectPtr(dog);
  EXPECT_EQ(typed.heldObject(), extension.heldObject());
  typed.releaseHeld();
  // The descriptor is shared by the suite, so the extension must not stay behind. The returned
  // pointer is dropped at once, which leaves the test as the only holder.
  Animal::desc()->removeExtension(Barker::desc());
  EXPECT_EQ(dog->queryInterface(Barker::desc()), nullptr);
  EXPECT_EQ(extension->referenceCount(), 1);
}

TEST_F(RxObjectTest, RequireInterfaceRules) {
  OdSmartPtr<Dog> dog = OdRxObjectImpl<Dog>::createObject();
  try {
    // A null class is an error here, while queryInterface answers it with null.
    dog->requireInterface(nullptr);
    FAIL() << "no throw";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  try {
    dog->requireInterface(Barker::desc());
    FAIL() << "no throw";
  } catch (const OdError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    EXPECT_EQ(text(e.fullDescription()), u"Object of class Dog can't be cast to Barker.");
  }
  OdRxObject* found = dog->requireInterface(Animal::desc());
  EXPECT_EQ(found, dog.heldObject());
  found->releaseReference();
  EXPECT_EQ(dog->referenceCount(), 1);
}

TEST_F(RxObjectTest, SmartPointerSelfAssignmentChangesNoCount) {
  OdSmartPtr<Dog> dog = OdRxObjectImpl<Dog>::createObject();
  // The only holder: releasing before re-adding would destroy the object.
  OdSmartPtr<Dog>& self = dog;
  dog = self;
  dog.replaceWith(dog.heldObject());
  OdRxObjectPtr untyped = dog;
  untyped.releaseHeld();
  // Assigning the raw pointer already held must also keep the count at 1.
  dog = dog.heldObject();
  EXPECT_EQ(dog->referenceCount(), 1);
  EXPECT_EQ(g_destroyed, 0);

  OdSmartPtr<Dog> same = dog;
  EXPECT_EQ(dog->referenceCount(), 2);
  OdSmartPtr<Dog>& alias = dog;
  dog = same;
  dog.replaceWith(same.heldObject());
  OdSmartPtr<Animal> base = dog;  // another static type holding the same object
  EXPECT_EQ(dog->referenceCount(), 3);
  base = dog;
  // The temporary raises the count to 4 for the length of this statement, after which it is 3
  // again: dog, same and base.
  base = OdRxObjectPtr(dog).heldObject();
  EXPECT_EQ(dog->referenceCount(), 3);
  // alias refers to dog itself, so a move that emptied its source without checking would lose the
  // object.
  dog = std::move(alias);
  EXPECT_EQ(dog->referenceCount(), 3);
  EXPECT_EQ(g_destroyed, 0);
}

TEST_F(RxObjectTest, SmartPointerOwnsExactlyOneReference) {
  Dog* raw = OdRxObjectImpl<Dog>::createObject().surrender();
  {
    // Adopting takes over the reference raw already has, so the count stays 1; the plain
    // constructor below adds its own and makes it 2.
    OdSmartPtr<Dog> adopted(raw, kOdAdopt);
    EXPECT_EQ(raw->referenceCount(), 1);
    OdSmartPtr<Dog> added(raw);
    EXPECT_EQ(raw->referenceCount(), 2);
    // surrender empties the pointer without lowering the count, so that reference has to be
    // released separately.
    Dog* surrendered = added.surrender();
    EXPECT_TRUE(added.isNull());
    EXPECT_EQ(raw->referenceCount(), 2);
    surrendered->releaseReference();
    // A move to another pointer type passes the reference on: the source becomes null and the
    // count stays at 1.
    OdRxObjectPtr moved = std::move(adopted);
    EXPECT_TRUE(adopted.isNull());
    EXPECT_EQ(raw->referenceCount(), 1);
    moved.releaseHeld();
    EXPECT_TRUE(moved.isNull());
  }
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RxObjectTest, TypedConversionThrowsForWrongClass) {
  OdRxObjectPtr stone = OdRxObjectImpl<Stone>::createObject();
  try {
    // The failed conversion must not keep a reference, which the count of 1 after the catch
    // confirms.
    OdSmartPtr<Dog> dog = stone;
    FAIL() << "no throw";
  } catch (const OdError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    EXPECT_EQ(text(e.fullDescription()), u"Object of class Stone can't be cast to Dog.");
  }
  EXPECT_EQ(stone->referenceCount(), 1);
  // The non-throwing form answers null and leaves the count alone.
  EXPECT_TRUE(OdSmartPtr<Dog>::cast(stone).isNull());
  EXPECT_EQ(stone->referenceCount(), 1);
  // Null converts to null.
  OdRxObjectPtr none;
  OdSmartPtr<Dog> fromNull = none;
  EXPECT_TRUE(fromNull.isNull());
}

TEST_F(RxObjectTest, AdoptingWrongClassReleasesTheReference) {
  Stone* stone = OdRxObjectImpl<Stone>::createObject().surrender();
  OdSmartPtr<Dog> dog;
  // adopt takes the reference even when it throws. It was the only one, so the Stone is destroyed
  // and the caller must not use or release the raw pointer afterwards.
  EXPECT_THROW(dog.adopt(static_cast<OdRxObject*>(stone)), OdError_NotThatKindOfClass);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_TRUE(dog.isNull());
}

TEST_F(RxObjectTest, OrderAndSameness) {
  OdSmartPtr<Dog> a = OdRxObjectImpl<Dog>::createObject();
  OdSmartPtr<Dog> b = OdRxObjectImpl<Dog>::createObject();
  EXPECT_EQ(a->compareOrder(b), OdRx::kNotOrderable);
  EXPECT_EQ(static_cast<int>(a->compareOrder(a)), 2);
  EXPECT_TRUE(a->isSameAs(a));
  // Both dogs have the value 0, yet they are not the same: the comparison goes by identity, not by
  // contents.
  EXPECT_FALSE(a->isSameAs(b));
  EXPECT_FALSE(a->isSameAs(nullptr));
}

TEST_F(RxObjectTest, CloneCopiesThroughTheClass) {
  OdSmartPtr<Dog> dog = OdRxObjectImpl<Dog>::createObject();
  dog->value = 42;
  // The clone is a new Dog from makeDog, filled by copyContentsFrom, and the pointer here is its
  // single holder.
  OdSmartPtr<Dog> copy = dog->cloneObject();
  ASSERT_FALSE(copy.isNull());
  EXPECT_NE(copy.heldObject(), dog.heldObject());
  EXPECT_EQ(copy->value, 42);
  EXPECT_EQ(copy->referenceCount(), 1);
}

TEST_F(RxObjectTest, CloneWithoutCopyReleasesTheNewInstance) {
  OdSmartPtr<Stone> stone = OdRxObjectImpl<Stone>::createObject();
  try {
    // makeStone succeeds, then the inherited copyContentsFrom throws. The half-made instance must
    // be released on the way out or it would leak.
    stone->cloneObject();
    FAIL() << "no throw";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  EXPECT_EQ(g_destroyed, 1);  // the instance made for the clone, not the original
  EXPECT_EQ(stone->referenceCount(), 1);
}

TEST_F(RxObjectTest, PlainObjectReportsRootDescriptor) {
  // Declares no class members of its own, so it inherits the root's descriptor, and the root's
  // copyContentsFrom throws even when the source is the object itself.
  struct Plain : OdRxObject {};
  OdSmartPtr<Plain> plain = OdRxObjectImpl<Plain>::createObject();
  EXPECT_EQ(plain->classDescriptor(), OdRxObject::desc());
  EXPECT_THROW(plain->copyContentsFrom(plain), OdError);
}

}  // namespace

}  // namespace runtime_rx_object_test
