// Class descriptors: registration, derivation, constructors, extensions, the class dictionary.

#include <gtest/gtest.h>

#include <initializer_list>

#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace runtime_rx_class_test {

namespace {

// Of the five classes here this one alone is registered with a constructor function, makeBase.
// ODRX_DEFINE_RTTI passes none for the others, so createInstance and createObjectByClassName are
// tested with this class.
class RxcBase : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(RxcBase);
};
OdRxObjectPtr makeBase() { return OdRxObjectImpl<RxcBase, OdRxObject>::createObject(); }
// The numbers all differ, so a mix-up of fields would show: 27 is read back as the class version,
// 3 as the maintenance version, 0x10 as the proxy flags and 0x23 as the custom flags.
ODRX_DEFINE_MEMBERS(RxcBase, OdRxObject, OD_T("RxcBase"), makeBase, 27, 3, 0x10, OD_T("RXCBASE"), OD_T("RxcApp"), 0x23)

class RxcDerived : public RxcBase {
 public:
  ODRX_DECLARE_MEMBERS(RxcDerived);
};
ODRX_DEFINE_RTTI(RxcDerived, RxcBase, OD_T("RxcDerived"))

class RxcSibling : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(RxcSibling);
};
ODRX_DEFINE_RTTI(RxcSibling, OdRxObject, OD_T("RxcSibling"))

// Registered under a name that differs from RxcSibling's only in case.
class RxcSiblingUpper : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(RxcSiblingUpper);
};
ODRX_DEFINE_RTTI(RxcSiblingUpper, OdRxObject, OD_T("RXCSIBLING"))

class RxcProtocol : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(RxcProtocol);
};
ODRX_DEFINE_RTTI(RxcProtocol, OdRxObject, OD_T("RxcProtocol"))

OdRxObjectPtr newExtension() { return OdRxObjectImpl<RxcProtocol, OdRxObject>::createObject(); }

using dbtest::narrow;

// These tests don't start the run time, so they reach the descriptors through desc() and not by
// name. A test may retire a class, but must register it again before it ends, because TearDown
// retires all four.
class RxClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RxcBase comes before RxcDerived, whose descriptor takes it as parent. RxcSiblingUpper is
    // left out because its name matters only to the dictionary test, which registers it itself.
    for (auto init : {RxcBase::rxInit, RxcDerived::rxInit, RxcSibling::rxInit, RxcProtocol::rxInit}) init();
  }
  void TearDown() override {
    // The reverse of SetUp, so that the derived class goes before its parent.
    for (auto uninit : {RxcProtocol::rxUninit, RxcSibling::rxUninit, RxcDerived::rxUninit, RxcBase::rxUninit}) uninit();
  }
};

TEST_F(RxClassTest, DescriptorKeepsWhatWasRegistered) {
  OdRxClass* c = RxcBase::desc();
  EXPECT_EQ(narrow(c->className()), "RxcBase");
  EXPECT_EQ(narrow(c->dxfName()), "RXCBASE");
  EXPECT_EQ(narrow(c->applicationName()), "RxcApp");
  // Starts at a value that was not registered, so a classVersion that failed to write it would be
  // noticed.
  int maintenance = -1;
  EXPECT_EQ(c->classVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 3);
  EXPECT_EQ(c->proxyFlags(), 0x10u);
  EXPECT_EQ(c->customFlags(), 0x23u);
  EXPECT_EQ(c->parentClass(), OdRxObject::desc());
  // Null because rxInit was called directly here; a class registered while a module initializes
  // has that module as its owner.
  EXPECT_EQ(c->owningModule(), nullptr);
  EXPECT_EQ(c->classDescriptor(), OdRxClass::desc());
}

TEST_F(RxClassTest, RootDescriptor) {
  OdRxClass* root = OdRxObject::desc();
  EXPECT_EQ(narrow(root->className()), "OdRxObject");
  EXPECT_EQ(root->parentClass(), nullptr);
  EXPECT_EQ(root->referenceCount(), 1);
  // Adding a reference leaves the root's count at 1, so no release is needed to balance this call.
  root->addReference();
  EXPECT_EQ(root->referenceCount(), 1);
  try {
    root->setConstructorFunction(nullConstructor);
    ADD_FAILURE() << "the root has no constructor to set";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
}

TEST_F(RxClassTest, DerivationFollowsTheParentChain) {
  // The cases hold the desc functions and call them in the loop. The walk only goes upwards:
  // RxcDerived reaches OdRxObject in two steps through RxcBase, while RxcBase asked about
  // RxcDerived gives false.
  struct Case {
    OdRxClass* (*of)();
    OdRxClass* (*asked)();
    bool derived;
  };
  const Case cases[] = {{RxcDerived::desc, RxcDerived::desc, true},
                        {RxcDerived::desc, RxcBase::desc, true},
                        {RxcDerived::desc, OdRxObject::desc, true},
                        {RxcBase::desc, RxcDerived::desc, false},
                        {RxcDerived::desc, RxcSibling::desc, false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.of()->isDerivedFromClass(c.asked()), c.derived)
        << narrow(c.of()->className()) << " / " << narrow(c.asked()->className());
}

TEST_F(RxClassTest, RegisteringTwiceAndRetiringTwiceFail) {
  try {
    // The refused second registration must leave the first one intact, since TearDown still
    // retires RxcBase once.
    RxcBase::rxInit();
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }
  RxcSibling::rxUninit();
  try {
    RxcSibling::rxUninit();
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // Without this, TearDown would retire RxcSibling again and fail with eNotInitializedYet, as just
  // shown.
  RxcSibling::rxInit();
}

TEST_F(RxClassTest, CreateInstanceWithAndWithoutConstructor) {
  OdRxObjectPtr made = RxcBase::desc()->createInstance();
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->classDescriptor(), RxcBase::desc());
  try {
    // A class registered without a constructor throws, whereas one whose constructor was set to
    // nullptr, as below, gives back a null pointer. Callers have to expect both outcomes.
    RxcDerived::desc()->createInstance();
    ADD_FAILURE() << "no constructor";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  RxcDerived::desc()->setConstructorFunction(nullptr);
  EXPECT_TRUE(RxcDerived::desc()->createInstance().isNull());
}

TEST_F(RxClassTest, ExtensionsAddReplaceAndRemove) {
  OdRxClass* c = RxcBase::desc();
  OdRxObjectPtr first = newExtension();
  OdRxObjectPtr second = newExtension();
  // addExtension returns the extension it displaces: null the first time, then first when second
  // takes its place.
  EXPECT_TRUE(c->addExtension(RxcProtocol::desc(), first).isNull());
  EXPECT_EQ(c->addExtension(RxcProtocol::desc(), second), first);
  EXPECT_EQ(first->referenceCount(), 1);  // the class let go of it
  EXPECT_EQ(c->extensionFor(RxcProtocol::desc()), second);
  EXPECT_TRUE(c->extensionFor(RxcSibling::desc()).isNull());

  // The query finds it for objects of the class and of derived classes.
  OdRxObjectPtr object = OdRxObjectImpl<RxcDerived, OdRxObject>::createObject();
  // queryInterface returns a pointer that already carries a reference. kOdAdopt takes that over;
  // adding another would leave second's final count above 1.
  OdRxObjectPtr found(object->queryInterface(RxcProtocol::desc()), kOdAdopt);
  EXPECT_EQ(found, second);
  EXPECT_EQ(OdRxObjectPtr(object->queryInterface(RxcSibling::desc()), kOdAdopt), nullptr);

  // A null extension removes.
  EXPECT_EQ(c->addExtension(RxcProtocol::desc(), nullptr), second);
  EXPECT_TRUE(c->extensionFor(RxcProtocol::desc()).isNull());
  EXPECT_TRUE(c->removeExtension(RxcProtocol::desc()).isNull());
  // found still holds a reference to second; once it is dropped, the test's own pointer is the
  // last holder and the count is 1.
  found = nullptr;
  EXPECT_EQ(second->referenceCount(), 1);
}

TEST_F(RxClassTest, WrongClassConversionNamesBothClasses) {
  OdRxObjectPtr object = OdRxObjectImpl<RxcBase, OdRxObject>::createObject();
  try {
    object->requireInterface(RxcSibling::desc());
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
}

// With the run time up, descriptors are entered in the class dictionary.
class RxClassDictionaryTest : public ::testing::Test {
 protected:
  // A function-local static, so the same services object serves each start of the run time and
  // outlives it.
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  // The result is true for a first start and false for a nested one, so this also catches a run
  // time left up by an earlier test.
  void SetUp() override { ASSERT_TRUE(startObjectRuntime(&services())); }
  void TearDown() override { stopObjectRuntime(); }
};

TEST_F(RxClassDictionaryTest, NamesDifferingInCaseLeaveTheLaterClass) {
  RxcSibling::rxInit();
  // The dictionary ignores case, so this registration takes over the entry that RxcSibling made,
  // and both spellings now lead to the later class.
  RxcSiblingUpper::rxInit();
  OdRxDictionaryPtr classes = classDictionary();
  EXPECT_EQ(classes->itemByKey(OdString(OD_T("RxcSibling"))).heldObject(),
            static_cast<OdRxObject*>(RxcSiblingUpper::desc()));
  // Retiring the replaced class must not remove the later class's entry.
  RxcSibling::rxUninit();
  EXPECT_EQ(classes->itemByKey(OdString(OD_T("rxcsibling"))).heldObject(),
            static_cast<OdRxObject*>(RxcSiblingUpper::desc()));
  RxcSiblingUpper::rxUninit();
  // RxcSibling was retired while its entry belonged to the other class, so nothing comes back when
  // that entry goes.
  EXPECT_FALSE(classes->hasKey(OdString(OD_T("RxcSibling"))));
}

TEST_F(RxClassDictionaryTest, CreateObjectByClassName) {
  RxcBase::rxInit();
  OdRxObjectPtr made = createObjectByClassName(OdString(OD_T("RxcBase")));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->classDescriptor(), RxcBase::desc());
  EXPECT_TRUE(createObjectByClassName(OdString(OD_T("NoSuchClass"))).isNull());
  // Registered as "AcGiDrawable", so the class's own name finds nothing.
  EXPECT_TRUE(createObjectByClassName(OdString(OD_T("OdGiDrawable"))).isNull());
  // Drops the object first, so that no instance outlives its class descriptor.
  made = nullptr;
  RxcBase::rxUninit();
}

// The class of a DXF name: the first in the dictionary's key order among those that give it, the
// name compared as it is, and the answer following every registration and retirement.
TEST_F(RxClassDictionaryTest, ClassOfDxfNameFollowsTheDictionary) {
  RxcBase::rxInit();
  // Made without a C++ class behind it, so there is no rxUninit for it and retireClassDescriptor
  // has to be called by hand.
  OdRxClass* later = createClassDescriptor(OD_T("RxcShareB"), OdRxObject::desc(), nullptr, 0, 0, 0, OD_T("RXCSHARED"),
                                           OD_T("RxcApp"), 0);
  struct Case {
    const OdChar* name;
    OdRxClass* expected;
  };
  const auto check = [](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(rxClassOfDxfName(OdString(c.name)), c.expected) << narrow(OdString(c.name));
  };
  // Unlike class names in the dictionary, DXF names must match in case and in full: neither the
  // lower-case spelling nor the shortened RXCBAS finds RxcBase.
  check({{OD_T("RXCBASE"), RxcBase::desc()},
         {OD_T("rxcbase"), nullptr},
         {OD_T("RXCBAS"), nullptr},
         {OD_T(""), nullptr},
         {OD_T("RXCSHARED"), later}});
  // Registered after it, but first in key order.
  OdRxClass* earlier = createClassDescriptor(OD_T("RxcShareA"), OdRxObject::desc(), nullptr, 0, 0, 0, OD_T("RXCSHARED"),
                                             OD_T("RxcApp"), 0);
  // RxcShareA sorts before RxcShareB, so the answer moves to the newer class, and it moves back
  // once that class is retired. An answer remembered from the first check would be wrong at both
  // points.
  check({{OD_T("RXCSHARED"), earlier}, {OD_T("RXCBASE"), RxcBase::desc()}});
  retireClassDescriptor(earlier);
  check({{OD_T("RXCSHARED"), later}});
  retireClassDescriptor(later);
  RxcBase::rxUninit();
  check({{OD_T("RXCSHARED"), nullptr}, {OD_T("RXCBASE"), nullptr}});
}

}  // namespace

}  // namespace runtime_rx_class_test
