/*
 * Exercises geometry handles and the implementation objects behind them: the kind they report, the
 * error an unimplemented operation raises, and the pools that recycle implementation blocks. The
 * pools outlive a single test, so most pool tests read the used and free counts first and compare
 * later counts with those. Tests that depend on exact numbers declare an implementation class of
 * their own, whose objects no other test here creates. The thread tests hold their threads at
 * latches or join them before reading a count, because a count means nothing while blocks are
 * still moving.
 */
#include <cmath>
#include <numbers>
#include <string>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePlaneImpl.h"
#include "geometry/curves/OdGePolyline3dImpl.h"
#include "geometry/math/OdGePosition3d.h"
#include "geometry/entity/OdGeStaticImpl.h"
#include "runtime/strings/OdString.h"
#include "tests/geometry/GeTestSupport.h"
#include "geometry/entity/OdGeEntity2d.h"
#include "geometry/entity/OdGeEntity2dImpl.h"
#include <algorithm>
#include <latch>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace geometry_ge_entity_base_test {

namespace {

std::u16string textOf(const OdString& s) { return std::u16string(s.wideChars(), s.characterCount()); }

// The description of the error the statement raises, or "none".
template <class F>
std::u16string notImplementedText(F&& f) {
  try {
    f();
  } catch (const OdError_GeNotImplemted& e) {
    // The not-implemented error is handled ahead of OdError so that its text comes back bare.
    // Another OdError gets a prefix and so cannot match an expected text by accident.
    EXPECT_EQ(e.code(), eNotImplementedYet);
    return textOf(e.fullDescription());
  } catch (const OdError& e) {
    return u"other error " + textOf(e.fullDescription());
  }
  return u"none";
}

std::u16string expectedText(const char16_t* method, const char16_t* kind) {
  return std::u16string(u"Not implemented yet method ") + method + u" for Ge type " + kind;
}

TEST(GeEntityKindTest, NamesAndTolerances) {
  EXPECT_EQ(textOf(OdGeEntityKindNames(0)), u"kEntity2d");
  EXPECT_EQ(textOf(OdGeEntityKindNames(42)), u"kNurbCurve3d");
  EXPECT_EQ(textOf(OdGeEntityKindNames(81)), u"kSpunSurface");
  EXPECT_EQ(textOf(OdGeEntityKindNames(82)), u"???");
  // A difference equal to the tolerance counts as equal: 1 is below 2 by exactly 1 and is not
  // less, while 0.5 is below by 1.5 and is. Likewise 3 passes as not greater than 2, but 3.5 does
  // not.
  EXPECT_FALSE(toleranceLess(1, 2, 1));
  EXPECT_TRUE(toleranceLess(0.5, 2, 1));
  EXPECT_TRUE(toleranceNotGreater(3, 2, 1));
  EXPECT_FALSE(toleranceNotGreater(3.5, 2, 1));
  // The inputs differ by exactly 0.5, which binary floating point holds without rounding, so this
  // really tests the boundary. The next two differ by 0.6 and give the sign of the difference.
  EXPECT_EQ(compareWithTolerance(1.0, 0.5, 0.5), 0);
  EXPECT_EQ(compareWithTolerance(1.0, 0.4, 0.5), 1);
  EXPECT_EQ(compareWithTolerance(0.4, 1.0, 0.5), -1);
}

TEST(GeNotImplementedTest, TextNamesMethodOfDefaultAndKindOfObject) {
  OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  OdGePosition3d position(OdGePoint3d(1, 2, 3));
  OdGePolyline3dImpl polyline;
  // The lambdas run while this table is being built, so each text is already captured when the
  // loop below compares it.
  const struct {
    const char* name;
    std::u16string actual;
    std::u16string expected;
  } cases[] = {
      {"line falls back on the curve base", notImplementedText([&] { line.reverseParam(); }),
       expectedText(u"OdGeCurve3dImpl::reverseParam", u"kLine3d")},
      {"position cannot be transformed", notImplementedText([&] { position.transformBy(OdGeMatrix3d()); }),
       expectedText(u"OdGeEntity3dImpl::transformBy", u"kPosition3d")},
      {"rotation ends in transformBy", notImplementedText([&] { position.rotateAbout(1.0, geAxisZ); }),
       expectedText(u"OdGeEntity3dImpl::transformBy", u"kPosition3d")},
      {"isOn of a position", notImplementedText([&] { position.isOn(OdGePoint3d()); }),
       expectedText(u"OdGeEntity3dImpl::isOn", u"kPosition3d")},
      {"spline query of a polyline", notImplementedText([&] { polyline.degree(); }),
       expectedText(u"OdGeSplineEnt3dImpl::degree", u"kPolyline3d")},
      {"implemented operation", notImplementedText([&] { line.isOn(OdGePoint3d(5, 0, 0)); }), u"none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.name;
  }
  // Other codes from a derived transform pass through unchanged.
  OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  EXPECT_EQ(geErrorCodeOf([&] { seg.rotateAbout(2e10, geAxisZ); }), eInvalidInput);
}

TEST(GeEntityKindTest, KindChains) {
  OdGeLineSeg3d seg;
  const OdUInt32 matching[] = {OdGe::kLineSeg3d, OdGe::kLinearEnt3d, OdGe::kCurve3d, OdGe::kEntity3d};
  for (OdUInt32 k : matching) {
    EXPECT_TRUE(seg.matchesKind(k)) << k;
  }
  EXPECT_FALSE(seg.matchesKind(OdGe::kLine3d));
  EXPECT_FALSE(seg.matchesKind(OdGe::kPlane));
  OdGePosition3d position;
  EXPECT_TRUE(position.matchesKind(OdGe::kPointEnt3d));
  EXPECT_FALSE(position.matchesKind(OdGe::kPointOnCurve3d));
  OdGePolyline3dImpl polyline;
  for (OdUInt32 k : {40u, 39u, 15u, 1u}) {
    EXPECT_TRUE(polyline.matchesKind(k)) << k;
  }
  // Different kinds are unequal without asking the implementations.
  OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  // The segment lies on the line and starts at the same point, so only the kind sets the two
  // apart.
  OdGeLineSeg3d same(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  EXPECT_FALSE(line.isEqualTo(same));
}

TEST(GeImplPoolTest, BlocksAreReused) {
  OdGeImplPool& pool = OdGePlaneImpl::pool();
  { OdGePlane warm; }
  // The plane made and dropped above leaves at least one free block. Without it the first plane in
  // the loop could add a block to the pool, and the free count would end one higher than it began.
  const OdUInt32 used = pool.usedCount(), freeBlocks = pool.freeCount();
  for (int i = 0; i < 3; ++i) {
    OdGePlane p;
    EXPECT_EQ(pool.usedCount(), used + 1);
  }
  EXPECT_EQ(pool.usedCount(), used);
  EXPECT_EQ(pool.freeCount(), freeBlocks);
  {
    // Three planes alive together need three separate blocks, and dropping them puts all three on
    // the free list, hence the lower limit of 3 below.
    OdGePlane a, b, c;
    EXPECT_EQ(pool.usedCount(), used + 3);
  }
  EXPECT_GE(pool.freeCount(), 3u);
  // Copies of a handle live in their own blocks.
  OdGePlane x(OdGePoint3d(0, 0, 1), geAxisZ);
  // The caller owns the copy. Until it is deleted, x and the copy hold one block each, which makes
  // two above the starting count.
  OdGeEntity3d* copy = x.copy();
  EXPECT_EQ(pool.usedCount(), used + 2);
  EXPECT_TRUE(copy->isEqualTo(x));
  delete copy;
  EXPECT_EQ(pool.usedCount(), used + 1);
}

struct ThrowingPlaneImpl : OdGePlaneImpl {
  ODGE_POOLED_IMPL(ThrowingPlaneImpl)
 public:
  ThrowingPlaneImpl() { throw OdError(eInvalidInput); }
};

TEST(GeImplPoolTest, ThrowingConstructorReturnsItsBlock) {
  { delete new OdGePlaneImpl(); }
  OdGeImplPool& pool = ThrowingPlaneImpl::pool();
  // When a constructor throws inside a new expression, C++ passes the storage to the matching
  // operator delete, and that is how the block gets back to the pool.
  EXPECT_THROW(new ThrowingPlaneImpl(), OdError);
  const OdUInt32 used = pool.usedCount();
  const OdUInt32 freeBlocks = pool.freeCount();
  EXPECT_EQ(used, 0u);
  EXPECT_EQ(freeBlocks, 1u);
  EXPECT_THROW(new ThrowingPlaneImpl(), OdError);
  // The second attempt reuses the block the first one returned. A leak would leave 0 here, and a
  // fresh block each time would leave 2.
  EXPECT_EQ(pool.freeCount(), 1u);
}

TEST(GeImplPoolTest, AssignmentInPlaceOrByCopy) {
  OdGePlane a(OdGePoint3d(0, 0, 1), geAxisZ);
  const OdGePlane b(OdGePoint3d(0, 0, 7), geAxisX);
  const OdGeEntity3dImpl* before = a.implOrNull();
  a = b;
  // Both handles hold planes, so the assignment overwrites the existing implementation and its
  // address stays the same.
  EXPECT_EQ(a.implOrNull(), before);
  EXPECT_TRUE(a.isEqualTo(b));

  OdGeLine3d line;
  OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // The cast selects the assignment of the base handle, which accepts another kind. Afterwards the
  // line handle holds a segment implementation, so the static type of a handle does not prove its
  // kind.
  static_cast<OdGeEntity3d&>(line) = seg;
  EXPECT_EQ(line.entityKind(), OdGe::kLineSeg3d);
}

TEST(GeImplPoolTest, ConstantsAndStaticImplsFreeNothing) {
  EXPECT_EQ(planeXYConstant.entityKind(), OdGe::kPlane);
  expectNear(planeYZConstant.normal(), geAxisX);
  expectNear(lineZAxisConstant.direction(), geAxisZ);
  // A static implementation released through a handle neither frees nor pools its storage.
  alignas(OdGeStaticImpl<OdGePlaneImpl>) unsigned char storage[sizeof(OdGeStaticImpl<OdGePlaneImpl>)];
  // The handle lives in an inner scope so that its destructor has run before the second count. Had
  // it pooled the local buffer, the free count would have risen by one.
  const OdUInt32 freeBlocks = OdGePlaneImpl::pool().freeCount();
  {
    OdGePlane handle(OdGePlane::ConstantTag{}, makeStaticImpl<OdGePlaneImpl>(storage));
    EXPECT_EQ(handle.entityKind(), OdGe::kPlane);
  }
  EXPECT_EQ(OdGePlaneImpl::pool().freeCount(), freeBlocks);
}

// A handle with no implementation must not be dereferenced by its forwarders.
struct EmptyCurve : OdGeCurve3d {};

TEST(GeHandleTest, ForwardersRefuseMissingImplementation) {
  EmptyCurve empty;
  EXPECT_EQ(geErrorCodeOf([&] { empty.entityKind(); }), eNullObjectPointer);
  EXPECT_EQ(geErrorCodeOf([&] { empty.evalPoint(0.0); }), eNullObjectPointer);
  EXPECT_EQ(geErrorCodeOf([&] { empty.copy(); }), eNullObjectPointer);
  // Adopting a null implementation gives a null entity and raises nothing, unlike the calls
  // through an empty handle above.
  EXPECT_EQ(OdGeEntity3d::adoptImpl(nullptr), nullptr);
}

}  // namespace

namespace {
// A 2d class with no operations of its own: everything is the root's.
struct Bare2dImpl : OdGeEntity2dImpl {};
struct Bare2d : OdGeEntity2d {
  // Gives the handle an implementation, so that its calls reach the root's defaults.
  Bare2d() { attachImpl(new Bare2dImpl()); }
};

TEST(GeEntity2dTest, RootBehaviour) {
  Bare2d a, b;
  EXPECT_TRUE(a.matchesKind(OdGe::kEntity2d));
  EXPECT_FALSE(a.matchesKind(OdGe::kEntity3d));
  EXPECT_FALSE(a.isEqualTo(b));  // no report
  // The error names transformBy, not rotateAbout, because the root's rotation ends in the
  // transform.
  EXPECT_EQ(notImplementedText([&] { a.rotateAbout(1.0); }),
            expectedText(u"OdGeEntity2dImpl::transformBy", u"kEntity2d"));
  EXPECT_EQ(notImplementedText([&] { a.copy(); }), expectedText(u"OdGeEntity2dImpl::copy", u"kEntity2d"));
  EXPECT_EQ(notImplementedText([&] { a.isOn(OdGeFlatPoint()); }),
            expectedText(u"OdGeEntity2dImpl::isOn", u"kEntity2d"));
}
}  // namespace

namespace {
template <int N>
struct PoolTag {
  // Two doubles make 16 bytes, the size touchPools asks for. Each N is a distinct type and
  // therefore gets a distinct pool.
  double payload[2];
};

template <int... N>
void touchPools(std::integer_sequence<int, N...>) {
  (OdGeImplPool::instanceFor<PoolTag<N>>().release(OdGeImplPool::instanceFor<PoolTag<N>>().takeBlock(16)), ...);
}

TEST(GeImplPoolTest, RegistryHoldsManyPoolsAndExitReleaseEmptiesFreeLists) {
  // Far more pooled classes than a fixed table of 128 would hold.
  touchPools(std::make_integer_sequence<int, 200>());
  // Tag 199 is the last of the sequence 0 to 199. Its pool took one block and got it back, so one
  // is free.
  EXPECT_EQ(OdGeImplPool::instanceFor<PoolTag<199>>().freeCount(), 1u);
  { OdGePlane p; }
  EXPECT_GE(OdGePlaneImpl::pool().freeCount(), 1u);
  releaseAllImplPools();
  EXPECT_EQ(OdGeImplPool::instanceFor<PoolTag<199>>().freeCount(), 0u);
  EXPECT_EQ(OdGePlaneImpl::pool().freeCount(), 0u);
  OdGePlane again;  // pools keep working afterwards
  EXPECT_EQ(again.entityKind(), OdGe::kPlane);
  // This pool served 16 bytes above. A request for 64 is refused instead of being answered with a
  // block that is too small.
  EXPECT_THROW(OdGeImplPool::instanceFor<PoolTag<0>>().takeBlock(64), std::bad_alloc);
}
}  // namespace

namespace {
struct CrossThreadImpl {
  ODGE_POOLED_IMPL(CrossThreadImpl)
 public:
  double payload[3] = {};
};

// Takes every free block of the pool and more; true when all of `expected` are among them.
template <class T>
bool takesBackAll(const std::set<void*>& expected, std::vector<T*>& taken) {
  // The count is read once, before the loop, because each new lowers it. Read again in the loop
  // condition, it would stop the loop about half-way.
  const OdUInt32 freeBlocks = T::pool().freeCount();
  for (OdUInt32 i = 0; i < freeBlocks; ++i) taken.push_back(new T());
  const std::set<void*> got(taken.begin(), taken.end());
  // std::includes needs both ranges sorted alike, which the sets provide. The caller still has to
  // delete the objects left in taken.
  return std::includes(got.begin(), got.end(), expected.begin(), expected.end());
}

TEST(GeImplPoolTest, BlocksReleasedOnOtherThreadsKeepCountsExact) {
  OdGeImplPool& pool = CrossThreadImpl::pool();
  const OdUInt32 used = pool.usedCount(), freeBlocks = pool.freeCount();
  constexpr OdUInt32 kThreads = 4, kEach = 150;  // more than a thread's own list holds
  std::vector<std::vector<CrossThreadImpl*>> taken(kThreads);
  // The latches split the run into phases: all objects taken, counts checked, all objects
  // released, counts checked again. The last one keeps the threads alive during the second check,
  // so that blocks still in their own lists are counted.
  std::latch tookAll(kThreads), counted(1), releasedAll(kThreads), finish(1);
  std::vector<std::thread> threads;
  for (OdUInt32 t = 0; t < kThreads; ++t) {
    // The index is captured by value because the loop goes on changing it. Each thread appends
    // only to its own inner vector, and the outer one already has its full size.
    threads.emplace_back([&, t] {
      for (OdUInt32 i = 0; i < kEach; ++i) taken[t].push_back(new CrossThreadImpl());
      tookAll.count_down();
      counted.wait();
      // Thread 0 deletes what thread 1 took, and thread 3 wraps round to thread 0's. The two
      // latches above ensure that the neighbour has finished filling its vector.
      for (CrossThreadImpl* object : taken[(t + 1) % kThreads]) delete object;  // another's blocks
      releasedAll.count_down();
      finish.wait();
    });
  }
  tookAll.wait();
  EXPECT_EQ(pool.usedCount(), used + kThreads * kEach);
  counted.count_down();
  releasedAll.wait();
  // Live threads' own lists are part of the counts, ...
  EXPECT_EQ(pool.usedCount(), used);
  // Four threads with 150 objects each put 600 blocks on the free side.
  EXPECT_EQ(pool.freeCount(), freeBlocks + kThreads * kEach);
  finish.count_down();
  for (std::thread& thread : threads) thread.join();
  // ... and what ended threads held is folded in.
  EXPECT_EQ(pool.usedCount(), used);
  EXPECT_EQ(pool.freeCount(), freeBlocks + kThreads * kEach);

  std::set<void*> released;
  // The objects are already deleted, so from here on the pointers serve only as addresses to
  // compare.
  for (const auto& list : taken) released.insert(list.begin(), list.end());
  std::vector<CrossThreadImpl*> again;
  EXPECT_TRUE(takesBackAll(released, again));
  EXPECT_EQ(pool.freeCount(), 0u);
  EXPECT_EQ(pool.usedCount(), used + freeBlocks + kThreads * kEach);
  for (CrossThreadImpl* object : again) delete object;
  EXPECT_EQ(pool.usedCount(), used);
}

struct EndingThreadImpl {
  ODGE_POOLED_IMPL(EndingThreadImpl)
 public:
  double payload[5] = {};
};

// Constructed before the thread first uses a pool, so destroyed after its lists went back.
struct LateRelease {
  EndingThreadImpl* object = nullptr;
  void** lateBlock = nullptr;
  ~LateRelease() {
    // This block was taken while the thread's own list still existed but is released after that
    // list has gone back.
    delete object;
    EndingThreadImpl* late = new EndingThreadImpl();
    *lateBlock = late;
    delete late;
  }
};

TEST(GeImplPoolTest, EndingThreadGivesItsBlocksBack) {
  OdGeImplPool& pool = EndingThreadImpl::pool();
  const OdUInt32 used = pool.usedCount(), freeBlocks = pool.freeCount();
  std::vector<EndingThreadImpl*> objects;
  void* lateBlock = nullptr;
  std::thread([&] {
    // Thread-local objects are destroyed in reverse order of construction, so this line must stay
    // ahead of the first new. Placed after it, the destructor would run while the thread's list
    // still existed.
    thread_local LateRelease late;
    late.lateBlock = &lateBlock;
    late.object = new EndingThreadImpl();
    for (int i = 0; i < 64; ++i) objects.push_back(new EndingThreadImpl());  // fills its own list
    for (EndingThreadImpl* object : objects) delete object;
    objects.push_back(late.object);
  }).join();
  EXPECT_EQ(pool.usedCount(), used);
  // The 65 are the 64 objects of the loop and the one held by late. The block taken in the
  // destructor adds none, as it comes from those already returned. join returns only after
  // thread-local destructors have run.
  EXPECT_EQ(pool.freeCount(), freeBlocks + 65);
  // Taken and released after the thread's lists went back: from and to the shared list.
  EXPECT_NE(lateBlock, nullptr);

  std::vector<EndingThreadImpl*> again;
  EXPECT_TRUE(takesBackAll(std::set<void*>(objects.begin(), objects.end()), again));
  EXPECT_EQ(pool.freeCount(), 0u);
  for (EndingThreadImpl* object : again) delete object;
  EXPECT_EQ(pool.usedCount(), used);
}
}  // namespace

}  // namespace geometry_ge_entity_base_test
