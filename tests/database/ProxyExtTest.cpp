// The protocol extension of proxies: both proxy classes answer it, each with its own extension,
// and it reports what the proxy keeps of the class it stands for.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbProxyExt.h"
#include "database/proxies/OdDbProxyEntity.h"
#include "database/proxies/OdDbProxyObject.h"
#include "database/nongraphical/OdDbXrecord.h"

namespace database_proxy_ext_test {

namespace {

// The extension is looked up on the class descriptor, so no proxy instance is needed to get it.
// Tests assert that the result is not null before they call through it.
OdSmartPtr<OdDbProxyExt> extensionOf(const OdRxClass* cls) {
  OdRxObjectPtr found = cls->extensionFor(OdDbProxyExt::desc());
  return OdSmartPtr<OdDbProxyExt>::cast(found);
}

std::string narrow(const OdString& s) { return dbtest::narrow(s); }

}  // namespace

class ProxyExtTest : public DatabaseModuleFixture {};

TEST_F(ProxyExtTest, EachProxyKindAnswersWhatItsClassKeeps) {
  struct Case {
    bool entity;
    const char* className;
    const char* dxfName;
    // The two flag values differ, so an extension that gave one fixed answer would fail in at
    // least one case.
    OdUInt32 flags;
  } cases[] = {{false, "CustomThing", "CUSTOMTHING", 0x81}, {true, "CustomShape", "CUSTOMSHAPE", 0x3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    OdRxClassPtr cls =
        odDbNewStoredClass(OdString(c.className), OdString(c.dxfName), OdString("Maker App"), c.flags, c.entity);
    OdDbObjectPtr proxy = odDbNewProxyFor(cls.get(), 0);
    ASSERT_FALSE(proxy.isNull());
    // The entity flag handed to odDbNewStoredClass also decides the kind of proxy: CustomThing
    // must come out as an OdDbProxyObject, CustomShape as an OdDbProxyEntity.
    const OdRxClass* proxyClass = c.entity ? OdDbProxyEntity::desc() : OdDbProxyObject::desc();
    ASSERT_TRUE(proxy->classDescriptor()->isDerivedFromClass(proxyClass));
    OdSmartPtr<OdDbProxyExt> ext = extensionOf(proxyClass);
    ASSERT_FALSE(ext.isNull());
    EXPECT_NE(ext.get(), extensionOf(c.entity ? OdDbProxyObject::desc() : OdDbProxyEntity::desc()).get())
        << "objects and entities have extensions of their own";

    EXPECT_EQ(static_cast<OdUInt32>(ext->proxyFlags(proxy.get())), c.flags);
    // One string serves all three queries, so each call has to replace what the call before it
    // left there.
    OdString name;
    ext->originalClassName(proxy.get(), name);
    EXPECT_EQ(narrow(name), c.className);
    ext->originalDxfName(proxy.get(), name);
    EXPECT_EQ(narrow(name), c.dxfName);
    ext->applicationDescription(proxy.get(), name);
    EXPECT_EQ(narrow(name), "Maker App");
    // This proxy was made from a class alone and has read no object data, so it has no references
    // to report.
    EXPECT_EQ(ext->references(proxy.get()).length(), 0u);
  }
}

TEST_F(ProxyExtTest, OtherObjectsAreRefused) {
  OdSmartPtr<OdDbProxyExt> objectExt = extensionOf(OdDbProxyObject::desc());
  OdSmartPtr<OdDbProxyExt> entityExt = extensionOf(OdDbProxyEntity::desc());
  ASSERT_FALSE(objectExt.isNull());
  ASSERT_FALSE(entityExt.isNull());
  OdDbXrecordPtr plain = OdDbXrecord::createObject();
  // An xrecord is no proxy of either kind.
  EXPECT_THROW(objectExt->proxyFlags(plain.get()), OdError_NotThatKindOfClass);
  OdRxClassPtr cls = odDbNewStoredClass(OdString("CustomThing"), OdString("CUSTOMTHING"), OdString(), 0, false);
  OdDbObjectPtr proxyObject = odDbNewProxyFor(cls.get(), 0);
  // Being a proxy is not enough: the class was stored with entity set to false, so its proxy is an
  // object proxy and the entity extension must refuse it.
  EXPECT_THROW(entityExt->proxyFlags(proxyObject.get()), OdError_NotThatKindOfClass);
  // For null only the base error type is required, not a particular error class.
  EXPECT_THROW(objectExt->proxyFlags(nullptr), OdError);
}

}  // namespace database_proxy_ext_test
