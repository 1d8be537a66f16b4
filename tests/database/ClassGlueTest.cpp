// The paired object of database classes: one block, one reference, its destruction, allocation
// and construction failures, and the interface query up the class chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ClassGlueFixture.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Named, not anonymous: the glue defines more members than each probe uses.
namespace glue_test {

// Allocation hooks that count blocks and can fail once.
struct CountingMemory {
  static inline int allocated = 0;
  static inline int released = 0;
  static inline bool failNext = false;
  static void reset() {
    allocated = released = 0;
    failNext = false;
  }
  static void* allocate(std::size_t bytes) noexcept {
    if (failNext) {
      failNext = false;
      return nullptr;
    }
    ++allocated;
    return allocateMemory(bytes);
  }
  static void release(void* block) noexcept {
    ++released;
    freeMemory(block);
  }
};

class ProbeImpl : public OdDbObjectImpl {
 public:
  static inline int live = 0;
  static inline bool failToBuild = false;
  ProbeImpl() {
    if (failToBuild) throw OdError(eInvalidInput);
    ++live;
  }
  ~ProbeImpl() override { --live; }
};

// An implementation whose object part is not its first base, as for symbol tables.
struct NameIndexPart {
  virtual ~NameIndexPart() = default;
  long long sortedFlag = 7;
};
class TableLikeImpl : public NameIndexPart, public ProbeImpl {};

class CurveProbe : public OdDbCurve {
  ODDB_DECLARE_MEMBERS(CurveProbe);
};
ODDB_DEFINE_MEMBERS(CurveProbe, ProbeImpl, OdDbCurve, OdDbCurve)

class TableProbe : public OdDbObject {
  ODDB_DECLARE_MEMBERS(TableProbe);
};
ODDB_DEFINE_MEMBERS(TableProbe, TableLikeImpl, OdDbObject, OdDbObject)
using CountedCurve = OdObjectWithImpl<CurveProbe, ProbeImpl, CountingMemory>;
using CountedTable = OdObjectWithImpl<TableProbe, TableLikeImpl, CountingMemory>;

// Built without the wrapper: owns a separate implementation object.
class StandaloneProbe : public OdDbObject {
 public:
  StandaloneProbe() : OdDbObject(newSeparateImpl<ProbeImpl>()) {}
  ~StandaloneProbe() override = default;
};

class GlueProtocol : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(GlueProtocol);
};
ODRX_DEFINE_RTTI(GlueProtocol, OdRxObject, OD_T("GlueProtocol"))

class GlueUnrelated : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(GlueUnrelated);
};
ODRX_DEFINE_RTTI(GlueUnrelated, OdRxObject, OD_T("GlueUnrelated"))

bool within(const void* p, const void* block, std::size_t size) {
  auto* b = static_cast<const unsigned char*>(block);
  auto* q = static_cast<const unsigned char*>(p);
  return q >= b && q < b + size;
}

class ClassGlueTest : public RegisteredClassesFixture {
 protected:
  void SetUp() override {
    RegisteredClassesFixture::SetUp();
    CountingMemory::reset();
    ProbeImpl::live = 0;
    ProbeImpl::failToBuild = false;
    CurveProbe::g_classDesc =
        createClassDescriptor(OD_T("GlueCurveProbe"), OdDbCurve::desc(), CurveProbe::newPairedObject, 19, 0, 0,
                              OD_T("GLUEPROBE"), OD_T(""), 0);
    GlueProtocol::rxInit();
    GlueUnrelated::rxInit();
  }
  void TearDown() override {
    GlueUnrelated::rxUninit();
    GlueProtocol::rxUninit();
    retireClassDescriptor(CurveProbe::g_classDesc);
    CurveProbe::g_classDesc = nullptr;
    EXPECT_EQ(ProbeImpl::live, 0);
    EXPECT_EQ(CountingMemory::allocated, CountingMemory::released);
    RegisteredClassesFixture::TearDown();
  }
};

TEST_F(ClassGlueTest, CreatedByNameAsOneBlockWithOneReference) {
  OdRxClassPtr placeHolderClass = OdRxClassPtr::cast(classDictionary()->itemByKey(OdString(OD_T("AcDbPlaceHolder"))));
  ASSERT_FALSE(placeHolderClass.isNull());
  OdRxObjectPtr made = placeHolderClass->createInstance();
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->referenceCount(), 1);
  EXPECT_EQ(made->classDescriptor(), OdDbPlaceHolder::desc());
  auto* object = static_cast<OdDbObject*>(made.heldObject());
  EXPECT_TRUE(
      within(OdDbObjectImpl::getImpl(object), object, sizeof(OdObjectWithImpl<OdDbPlaceHolder, OdDbObjectImpl>)));
  made->addReference();
  EXPECT_EQ(made->referenceCount(), 2);
  made->releaseReference();
  EXPECT_EQ(made->referenceCount(), 1);
  // The last release frees the block (the sanitizer checks that nothing is left).
}

TEST_F(ClassGlueTest, PairedObjectLivesAndDiesInOneBlock) {
  CurveProbe* probe = CountedCurve::allocatePairedObject();
  EXPECT_EQ(CountingMemory::allocated, 1);
  EXPECT_EQ(ProbeImpl::live, 1);
  EXPECT_EQ(probe->referenceCount(), 1);
  auto* paired = static_cast<CountedCurve*>(probe);
  EXPECT_EQ(OdDbObjectImpl::getImpl(probe), paired->embeddedImpl());
  EXPECT_TRUE(within(paired->embeddedImpl(), probe, sizeof(CountedCurve)));
  probe->releaseReference();
  EXPECT_EQ(CountingMemory::released, 1);
  EXPECT_EQ(ProbeImpl::live, 0);
}

// The public part points at the object part of the implementation, wherever it lies in it.
TEST_F(ClassGlueTest, ImplementationPointerDesignatesItsObjectPart) {
  TableProbe* probe = CountedTable::allocatePairedObject();
  TableLikeImpl* impl = static_cast<CountedTable*>(probe)->embeddedImpl();
  OdDbObjectImpl* objectPart = impl;
  EXPECT_EQ(OdDbObjectImpl::getImpl(probe), objectPart);
  EXPECT_NE(static_cast<void*>(objectPart), static_cast<void*>(impl));
  EXPECT_EQ(impl->sortedFlag, 7);
  EXPECT_EQ(probe->referenceCount(), 1);
  probe->releaseReference();
  EXPECT_EQ(CountingMemory::released, 1);
}

TEST_F(ClassGlueTest, AllocationFailureThrowsBadAllocationAndBuildsNothing) {
  CountingMemory::failNext = true;
  try {
    CountedCurve::allocatePairedObject();
    ADD_FAILURE() << "no exception";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  EXPECT_EQ(ProbeImpl::live, 0);

  CountingMemory::failNext = true;
  try {
    newSeparateImpl<ProbeImpl, CountingMemory>();
    ADD_FAILURE() << "no exception";
  } catch (const OdBadAllocation& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  EXPECT_EQ(ProbeImpl::live, 0);
}

// A throwing implementation constructor: the block goes back, the exception passes, and the
// public part's destructor leaves the never-built implementation alone.
TEST_F(ClassGlueTest, ImplementationConstructorFailurePassesOnAndFreesTheBlock) {
  ProbeImpl::failToBuild = true;
  struct Case {
    const char* what;
    void (*build)();
  };
  const Case cases[] = {
      {"paired object", [] { CountedCurve::allocatePairedObject(); }},
      {"paired object, object part not first", [] { CountedTable::allocatePairedObject(); }},
      {"separate implementation", [] { newSeparateImpl<ProbeImpl, CountingMemory>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountingMemory::reset();
    try {
      c.build();
      ADD_FAILURE() << "no exception";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    EXPECT_EQ(CountingMemory::allocated, 1);
    EXPECT_EQ(CountingMemory::released, 1);
    EXPECT_EQ(ProbeImpl::live, 0);
  }
  ProbeImpl::failToBuild = false;
}

// Built without the wrapper and never counted: destroying it frees the separate implementation.
TEST_F(ClassGlueTest, StandaloneObjectFreesItsSeparateImplementation) {
  {
    StandaloneProbe probe;
    EXPECT_EQ(ProbeImpl::live, 1);
    EXPECT_EQ(probe.referenceCount(), 1);
  }
  EXPECT_EQ(ProbeImpl::live, 0);
}

TEST_F(ClassGlueTest, QueryWalksUpTheClassChain) {
  OdRxObjectPtr made = CurveProbe::desc()->createInstance();
  ASSERT_FALSE(made.isNull());
  ASSERT_EQ(made->referenceCount(), 1);
  struct Case {
    const char* name;
    OdRxClass* asked;
    bool answers;
  };
  const Case cases[] = {
      {"own class", CurveProbe::desc(), true},
      {"curve", OdDbCurve::desc(), true},
      {"entity", OdDbEntity::desc(), true},
      {"object", OdDbObject::desc(), true},
      {"drawable", OdGiDrawable::desc(), true},
      {"run-time root", OdRxObject::desc(), true},
      {"another database class", OdDbPlaceHolder::desc(), false},
      {"plot settings", OdDbPlotSettings::desc(), false},
      {"unrelated class", GlueUnrelated::desc(), false},
      {"no class", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObject* answer = made->queryInterface(c.asked);
    if (c.answers) {
      EXPECT_EQ(answer, made.heldObject());
      EXPECT_EQ(made->referenceCount(), 2);
    } else {
      EXPECT_EQ(answer, nullptr);
    }
    if (answer) answer->releaseReference();
  }
  EXPECT_EQ(made->referenceCount(), 1);
}

// An extension on a base class is found from the derived object; one on the object's own class
// wins over it.
TEST_F(ClassGlueTest, ExtensionOnTheNearestClassWins) {
  OdRxObjectPtr onCurve = OdRxObjectImpl<GlueProtocol, OdRxObject>::createObject();
  OdRxObjectPtr onProbe = OdRxObjectImpl<GlueProtocol, OdRxObject>::createObject();
  OdDbCurve::desc()->addExtension(GlueProtocol::desc(), onCurve);
  OdRxObjectPtr made = CurveProbe::desc()->createInstance();
  ASSERT_FALSE(made.isNull());

  OdRxObjectPtr found(made->queryInterface(GlueProtocol::desc()), kOdAdopt);
  EXPECT_EQ(found.heldObject(), onCurve.heldObject());

  CurveProbe::desc()->addExtension(GlueProtocol::desc(), onProbe);
  found = OdRxObjectPtr(made->queryInterface(GlueProtocol::desc()), kOdAdopt);
  EXPECT_EQ(found.heldObject(), onProbe.heldObject());

  // The placeholder's chain does not pass through the curve.
  OdRxObjectPtr holder = OdDbPlaceHolder::desc()->createInstance();
  EXPECT_EQ(holder->queryInterface(GlueProtocol::desc()), nullptr);

  CurveProbe::desc()->removeExtension(GlueProtocol::desc());
  found = OdRxObjectPtr(made->queryInterface(GlueProtocol::desc()), kOdAdopt);
  EXPECT_EQ(found.heldObject(), onCurve.heldObject());
  found = nullptr;
  OdDbCurve::desc()->removeExtension(GlueProtocol::desc());
  EXPECT_EQ(onCurve->referenceCount(), 1);
}

// Registered built-in classes are created with the descriptor they were registered with; the
// typed pointers convert through the query.
TEST_F(ClassGlueTest, TypedPointersConvertThroughTheQuery) {
  OdRxObjectPtr made = OdDbPlaceHolder::desc()->createInstance();
  OdDbPlaceHolderPtr holder = OdDbPlaceHolderPtr::cast(made);
  ASSERT_FALSE(holder.isNull());
  EXPECT_EQ(holder.heldObject(), made.heldObject());
  EXPECT_TRUE(OdDbEntityPtr::cast(made).isNull());
  EXPECT_EQ(made->referenceCount(), 2);
}

// Paired objects made while a load's scope lives share blocks; each is freed on its own, in any
// order, on any thread, before or after the scope ends, and none overlaps another (the sanitizer
// checks that every block goes back and that no freed object is touched).
TEST_F(ClassGlueTest, PairedObjectsOfALoadShareBlocksAndAreFreedOneByOne) {
  using PairedCurve = OdObjectWithImpl<CurveProbe, ProbeImpl>;
  enum Order { kForward, kBackward, kOddsFirst, kOnAnotherThread };
  struct Case {
    const char* what;
    std::size_t bytes;
    int count;
    Order order;
    int freedInScope;  // freed before the scope ends
  };
  const Case cases[] = {
      {"small, freed after the load", 48, 300, kForward, 0},
      {"small, freed newest first, some during the load", 48, 300, kBackward, 120},
      {"one size less than shared, interleaved", 1008, 70, kOddsFirst, 35},
      {"too large to share", 1009, 10, kForward, 5},
      {"an object's size, freed on another thread", sizeof(PairedCurve), 200, kOnAnotherThread, 0},
      {"a single object", 16, 1, kForward, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char*> blocks;
    {
      const OdDbPairedMemoryScope load;
      const OdDbPairedMemoryScope nested;  // an inner load shares the outer's blocks
      for (int i = 0; i < c.count; ++i) {
        auto* block = static_cast<unsigned char*>(OdDbPairedMemory::allocate(c.bytes));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, i & 0xFF, c.bytes);
        blocks.push_back(block);
      }
      for (int i = 0; i < c.count; ++i) {
        for (std::size_t at : {std::size_t(0), c.bytes - 1}) EXPECT_EQ(blocks[i][at], i & 0xFF) << i;
      }
      if (c.order == kBackward) std::reverse(blocks.begin(), blocks.end());
      if (c.order == kOddsFirst) {
        std::vector<unsigned char*> order;
        for (int start : {1, 0})
          for (int i = start; i < c.count; i += 2) order.push_back(blocks[i]);
        blocks = order;
      }
      for (int i = 0; i < c.freedInScope; ++i) OdDbPairedMemory::release(blocks[i]);
      blocks.erase(blocks.begin(), blocks.begin() + c.freedInScope);
    }
    if (c.order == kOnAnotherThread) {
      std::thread([&] {
        for (unsigned char* b : blocks) OdDbPairedMemory::release(b);
      }).join();
    } else {
      for (unsigned char* b : blocks) OdDbPairedMemory::release(b);
    }
  }

  // A paired object of a load outlives the load, and one made after it has a block of its own.
  CurveProbe* loaded = nullptr;
  {
    const OdDbPairedMemoryScope load;
    loaded = PairedCurve::allocatePairedObject();
  }
  CurveProbe* later = PairedCurve::allocatePairedObject();
  EXPECT_EQ(ProbeImpl::live, 2);
  loaded->releaseReference();
  later->releaseReference();
  EXPECT_EQ(ProbeImpl::live, 0);
  OdDbPairedMemory::release(nullptr);
}

}  // namespace glue_test
