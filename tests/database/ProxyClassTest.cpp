// The descriptor of a class a drawing names that the engine lacks: what it answers, what it makes,
// and what it copies from another class.

#include <gtest/gtest.h>

#include "database/entity/OdDbEntity.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbZombie.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/proxies/OdProxyClass.h"
#include "entities/curves/OdDbLine.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace database_proxy_class_test {

namespace {

std::string narrow(const OdString& s) { return dbtest::narrow(s); }

// The DXF name, application name and the versions 27 and 105 are fixed, so tests vary only the
// name, the flags and whether the class is an entity. The cast gives null if the stored class is
// not an OdProxyClass.
OdSmartPtr<OdProxyClass> proxyClass(const char* name, bool entity, OdUInt32 flags = 0) {
  OdRxClassPtr cls =
      odDbNewStoredClass(OdString(name), OdString("SOMEDXF"), OdString("Maker App"), flags, entity, 27, 105);
  return OdSmartPtr<OdProxyClass>::cast(cls);
}

}  // namespace

class ProxyClassTest : public DatabaseModuleFixture {};

TEST_F(ProxyClassTest, AnswersTheRecordItWasMadeFrom) {
  OdSmartPtr<OdProxyClass> cls = proxyClass("CustomShape", true, 0x83);
  ASSERT_FALSE(cls.isNull()) << "a stored class is a proxy class";
  ASSERT_NE(OdProxyClass::desc(), nullptr);
  // Two levels are checked here. The descriptor of cls is the class OdProxyClass itself, whereas
  // className below is the name from the record, CustomShape.
  EXPECT_EQ(cls->classDescriptor(), OdProxyClass::desc());
  EXPECT_EQ(narrow(OdProxyClass::desc()->className()), "OdProxyClass");
  EXPECT_EQ(OdProxyClass::desc()->parentClass(), OdRxClass::desc());
  EXPECT_EQ(narrow(cls->className()), "CustomShape");
  EXPECT_EQ(narrow(cls->dxfName()), "SOMEDXF");
  EXPECT_EQ(narrow(cls->applicationName()), "Maker App");
  EXPECT_EQ(cls->proxyFlags(), 0x83u);
  int maintenance = 0;
  // The main version is the return value and the maintenance version comes back through the
  // pointer, so 27 and 105 must not be swapped.
  EXPECT_EQ(cls->classVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 105);
  EXPECT_TRUE(cls->wasAZombie()) << "a new class record was a zombie";
  EXPECT_TRUE(cls->isEntity());
  // Ancestry follows from the entity flag: an entity class derives from OdDbEntity and OdDbObject,
  // a non-entity class from OdDbObject only. It does not derive from OdDbProxyEntity, although its
  // instances may be of that type.
  EXPECT_TRUE(cls->isDerivedFromClass(OdDbEntity::desc()));
  EXPECT_TRUE(cls->isDerivedFromClass(OdDbObject::desc()));
  EXPECT_FALSE(cls->isDerivedFromClass(OdDbProxyEntity::desc()));
  // There is no constructor function to call, so instances have to come from createInstance on the
  // descriptor.
  EXPECT_EQ(cls->constructorFunction(), nullptr);
  EXPECT_EQ(cls->owningModule(), nullptr);
  EXPECT_EQ(cls->customFlags(), 0u);
  OdSmartPtr<OdProxyClass> object = proxyClass("CustomThing", false);
  EXPECT_FALSE(object->isDerivedFromClass(OdDbEntity::desc()));
  EXPECT_TRUE(object->isDerivedFromClass(OdDbObject::desc()));
}

TEST_F(ProxyClassTest, TakesNoProtocolExtensions) {
  OdSmartPtr<OdProxyClass> cls = proxyClass("CustomThing", false);
  OdDbXrecordPtr extension = OdDbXrecord::createObject();
  // Gives the code of a thrown OdError, or 0 if the call returns normally, so an extension call
  // that is silently accepted does not pass as eNotApplicable.
  const auto codeOf = [](auto&& call) {
    try {
      call();
    } catch (const OdError& error) {
      return int(error.code());
    }
    return 0;
  };
  EXPECT_EQ(codeOf([&] { cls->addExtension(OdDbXrecord::desc(), extension.get()); }), int(eNotApplicable));
  EXPECT_EQ(codeOf([&] { cls->extensionFor(OdDbXrecord::desc()); }), int(eNotApplicable));
  EXPECT_EQ(codeOf([&] { cls->removeExtension(OdDbXrecord::desc()); }), int(eNotApplicable));
}

// Its objects are proxies of the kind of the class, standing for it, until a class of its name is
// registered: then they are objects of that class.
TEST_F(ProxyClassTest, MakesProxiesOrTheRegisteredClass) {
  // The field made is the expected descriptor of the new object, and proxy tells whether it should
  // carry a proxy data block.
  struct Case {
    const char* name;
    bool entity;
    const OdRxClass* made;
    bool proxy;
  } cases[] = {
      {"CustomThing", false, OdDbProxyObject::desc(), true},
      {"CustomShape", true, OdDbProxyEntity::desc(), true},
      {"AcDbXrecord", false, OdDbXrecord::desc(), false},
      {"AcDbLine", true, OdDbLine::desc(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdProxyClass> cls = proxyClass(c.name, c.entity);
    OdRxObjectPtr made = cls->createInstance();
    ASSERT_FALSE(made.isNull());
    EXPECT_EQ(made->classDescriptor(), c.made);
    // A real object has no proxy block and gives null here. For a proxy, m_realClass must be this
    // very descriptor, not an equal copy.
    OdProxyStuff* stuff = odDbProxyStuffOf(OdDbObject::castFromRx(made.get()).get());
    EXPECT_EQ(stuff != nullptr, c.proxy);
    if (stuff) {
      EXPECT_EQ(stuff->m_realClass.get(), cls.get()) << "the proxy stands for this class";
    }
    // Even the call that asks for a proxy gives the real class when the name is registered, so
    // AcDbLine yields a line here too.
    EXPECT_EQ(cls->createProxyInstance()->classDescriptor(), c.made);
  }
}

TEST_F(ProxyClassTest, CopiesAnotherClass) {
  // The target starts as a non-entity class with other names and flags, so the copy has to replace
  // these values, turn isEntity to true and change the ancestry with it.
  OdSmartPtr<OdProxyClass> cls = proxyClass("CustomThing", false, 0x1);
  cls->copyFromClass(OdDbLine::desc());
  EXPECT_EQ(narrow(cls->className()), narrow(OdDbLine::desc()->className()));
  EXPECT_EQ(narrow(cls->dxfName()), narrow(OdDbLine::desc()->dxfName()));
  EXPECT_EQ(narrow(cls->applicationName()), narrow(OdDbLine::desc()->applicationName()));
  EXPECT_EQ(cls->proxyFlags(), OdDbLine::desc()->proxyFlags());
  // The two start values differ, so the comparison cannot pass if neither call writes its
  // maintenance version.
  int maintenance = -1, expectedMaintenance = -2;
  EXPECT_EQ(cls->classVersion(&maintenance), OdDbLine::desc()->classVersion(&expectedMaintenance));
  EXPECT_EQ(maintenance, expectedMaintenance);
  EXPECT_TRUE(cls->isEntity());
  EXPECT_TRUE(cls->isDerivedFromClass(OdDbEntity::desc()));

  // From another proxy class, whose texts it keeps after that one is gone.
  OdSmartPtr<OdProxyClass> copy = proxyClass("Other", true);
  {
    // The source is released at the end of this block. The copy must own its texts, since names
    // still pointing into the source would dangle when read below.
    OdSmartPtr<OdProxyClass> source = proxyClass("CustomThing", false, 0x81);
    copy->copyContentsFrom(source.get());
  }
  EXPECT_EQ(narrow(copy->className()), "CustomThing");
  EXPECT_EQ(narrow(OdString(copy->classNameText())), "CustomThing");
  EXPECT_EQ(copy->proxyFlags(), 0x81u);
  EXPECT_FALSE(copy->isEntity());
  // The copied entity flag also decides what is made: the target began as an entity class but now
  // creates proxy objects.
  EXPECT_EQ(copy->createInstance()->classDescriptor(), OdDbProxyObject::desc());

  OdDbXrecordPtr notAClass = OdDbXrecord::createObject();
  try {
    // The argument may be any runtime object, so its type is checked at run time. A record that is
    // not a class gives eObjectHasWrongType, and null throws as well.
    cls->copyFromClass(notAClass.get());
    ADD_FAILURE() << "an object that is not a class was copied";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eObjectHasWrongType);
  }
  EXPECT_THROW(cls->copyFromClass(nullptr), OdError);
}

}  // namespace database_proxy_class_test
