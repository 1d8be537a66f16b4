/*
 * Checks a growable array whose copies share one block until one of them is written, through gtest
 * cases for growth, sharing, index errors, removal and insertion. Many cases are table rows: a
 * lambda acts on a freshly built array, and the loop after the table compares the contents with a
 * std::vector, so the expected result does not depend on the array itself. Plain ints show values
 * and block addresses, while a counting element type shows whether constructions and destructions
 * pair up. Addresses are taken with getPtr, which leaves a shared block shared, so looking at a
 * block does not disturb what is measured.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdError.h"

namespace runtime_array_test {

namespace {

using IntArray = OdArray<int, OdMemoryAllocator<int>>;

// An element with a constructor and a destructor that counts the live objects.
struct Tracked {
  // One count for the whole process, so it carries over from test to test; the ArrayOfObjects
  // fixture sets it back to zero.
  static int live;
  int v;
  Tracked() : v(0) { ++live; }
  Tracked(int x) : v(x) { ++live; }  // NOLINT: built from ints in the tests
  // Declaring the copy constructor and the destructor suppresses the implicit moves, so moving a
  // Tracked also lands here and is counted.
  Tracked(const Tracked& o) : v(o.v) { ++live; }
  // The target is already counted, so live stays as it is. An array that assigned into storage
  // where no element was built would end with a count that is too low.
  Tracked& operator=(const Tracked& o) {
    v = o.v;
    return *this;
  }
  ~Tracked() {
    --live;
    v = -999;  // a destroyed element read later shows up as a wrong value
  }
};
int Tracked::live = 0;

using TrackedArray = OdArray<Tracked>;

// Takes the array by const reference, so a[i] is a read and cannot separate a shared block in the
// middle of a test. Works for element types with a member v convertible to int.
template <class Array>
std::vector<int> values(const Array& a) {
  std::vector<int> out;
  for (unsigned i = 0; i < a.length(); ++i) out.push_back(static_cast<int>(a[i].v));
  return out;
}
// The non-template overload wins for IntArray, whose elements are plain ints without a member v.
std::vector<int> values(const IntArray& a) { return std::vector<int>(a.begin(), a.end()); }

// Appends one by one, so the block is usually larger than the list: four values take the capacity
// through 1 and 3 to 9. Tests that need a full block must cut the capacity themselves.
IntArray ints(std::initializer_list<int> list) {
  IntArray a;
  for (int v : list) a.append(v);
  return a;
}
// The temporary dies at the end of each append statement, so on return live has grown only by the
// elements the array holds.
TrackedArray tracked(std::initializer_list<int> list) {
  TrackedArray a;
  for (int v : list) a.append(Tracked(v));
  return a;
}

// Tests using Tracked elements need this fixture: it starts the count at zero and checks the
// balance once the arrays local to the test body are gone.
class ArrayOfObjects : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = 0; }
  // A positive count means an element was never destroyed, a negative one that some element was
  // destroyed twice or never built.
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "every element destroyed exactly once"; }
};

TEST(ArrayEmpty, DefaultAndCapacityZeroHaveNoStorage) {
  IntArray a;
  EXPECT_EQ(a.length(), 0u);
  EXPECT_EQ(a.physicalLength(), 0u);
  EXPECT_EQ(a.growLength(), -200);
  EXPECT_EQ(a.dataOrNull(), nullptr);
  EXPECT_EQ(a.getPtr(), nullptr);

  IntArray b = ints({1, 2, 3});
  // Capacity zero cuts the length to zero as well and gives the block up, which brings the array
  // back to the state of a default-constructed one.
  b.changeCapacity(0);
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(b.physicalLength(), 0u);
  EXPECT_EQ(b.dataOrNull(), nullptr);
  EXPECT_EQ(b.begin(), b.end());
}

// A negative growth step is a percentage of the current length, a positive one a granularity. With
// -200 a full array of 10 becomes 10 + 20 = 30, with -50 a full array of 4 becomes 4 + 2 = 6, and
// with step 8 a ninth element leads to 16.
TEST(ArrayGrowth, CapacityAfterAppends) {
  struct Case {
    const char* name;
    int growStep;  // 1 means: a default-constructed array
    unsigned physical;  // constructor capacity
    int appends;
    unsigned capacity;  // after the appends
  };
  // The default array has step -200, but 200 percent of an empty array is nothing, so the first
  // append takes the one slot it needs. From there the capacity goes 1, 3, 9.
  const Case cases[] = {
      {"first append to an empty array takes exactly one", 1, 0, 1, 1},
      {"second append triples the length", 1, 0, 2, 3},
      {"fourth append", 1, 0, 4, 9},
      {"full array of 10 with -200 grows to 30", -200, 10, 11, 30},
      {"full array of 10 with -200 still 10", -200, 10, 10, 10},
      {"-50 grows by half the length", -50, 4, 5, 6},
      {"step 8, full at 8", 8, 8, 8, 8},
      {"step 8 grows to 16", 8, 8, 9, 16},
      {"step 0 becomes 8", 0, 0, 1, 8},
      {"step 5 rounds up to a multiple", 5, 0, 6, 10},
  };
  for (const Case& c : cases) {
    // For the marker value 1 the physical field is not used. The marker keeps the default
    // constructor under test along with the two-argument one.
    IntArray a = c.growStep == 1 ? IntArray() : IntArray(c.physical, c.growStep);
    for (int i = 0; i < c.appends; ++i) {
      // append returns the index of the new element, which equals the length before the call.
      EXPECT_EQ(a.append(i), static_cast<unsigned>(i)) << c.name;
    }
    EXPECT_EQ(a.physicalLength(), c.capacity) << c.name;
    EXPECT_EQ(a.length(), static_cast<unsigned>(c.appends)) << c.name;
    std::vector<int> expected;
    for (int i = 0; i < c.appends; ++i) expected.push_back(i);
    EXPECT_EQ(values(a), expected) << c.name;
  }
}

TEST(ArrayGrowth, CapacityOperations) {
  IntArray a(4, 8);
  a.reserve(3);
  EXPECT_EQ(a.physicalLength(), 4u) << "reserve never shrinks";
  // The array has step 8, which would give 16 for an append; an explicit reserve ignores the step
  // and gives 13.
  a.reserve(13);
  EXPECT_EQ(a.physicalLength(), 13u) << "reserve is exact";
  a = ints({1, 2, 3, 4, 5});
  a.changeCapacity(2);
  EXPECT_EQ(a.physicalLength(), 2u);
  EXPECT_EQ(values(a), (std::vector<int>{1, 2})) << "capacity below the length cuts it";
  // Needs more than the capacity of 2, so the block grows here. The checks of capacity further
  // down rely on this growth to at least 5.
  a.changeLength(5);
  EXPECT_EQ(values(a), (std::vector<int>{1, 2, 0, 0, 0})) << "new plain elements are zero";
  a.changeLength(1);
  EXPECT_EQ(values(a), (std::vector<int>{1}));
  IntArray unset;
  // Only length and storage are checked, since the three elements have no defined value until
  // someone writes them.
  unset.resizeForOverwrite(3);
  EXPECT_EQ(unset.length(), 3u) << "an array without storage gets a block of its own";
  EXPECT_NE(unset.dataOrNull(), nullptr);
  EXPECT_GE(a.physicalLength(), 5u) << "shrinking an unshared block keeps its capacity";
  a.eraseAll();
  EXPECT_EQ(a.length(), 0u);
  EXPECT_GE(a.physicalLength(), 5u) << "erasing keeps the capacity";
}

// The byte size of each request does not fit in 32 bits: 0x50000000 ints take 0x140000000 bytes,
// which would wrap to 0x40000000. The size has to be refused before anything is allocated, moved
// or released.
TEST(ArrayGrowth, OversizedRequestsRaiseOutOfMemoryAndKeepContents) {
  const std::vector<std::function<void(IntArray&)>> ops = {
      [](IntArray& a) { a.changeLength(0x7FFFFFFFu); },
      [](IntArray& a) { a.resizeFilled(0x50000000u, 7); },
      [](IntArray& a) { a.reserve(0xFFFFFFF0u); },
      [](IntArray& a) { a.insert(a.begin(), 0xFFFFFFF0u, 1); },
  };
  for (size_t i = 0; i < ops.size(); ++i) {
    IntArray a = ints({1, 2});
    // Keeps the address to show that the failed call left the array on its old block, not on an
    // equal copy.
    const int* before = a.getPtr();
    try {
      ops[i](a);
      ADD_FAILURE() << "op " << i << " did not raise";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eOutOfMemory) << "op " << i;
    }
    EXPECT_EQ(values(a), (std::vector<int>{1, 2})) << "op " << i;
    EXPECT_EQ(a.getPtr(), before) << "op " << i;
  }
}

TEST(ArrayCopyOnWrite, CopiesShareUntilWritten) {
  IntArray a = ints({1, 2, 3});
  const IntArray b = a;
  EXPECT_EQ(a.getPtr(), b.getPtr()) << "a copy shares the block";
  // Indexing through a const reference picks the reading operator. The same index on the non-const
  // array counts as a write and would separate the block.
  const IntArray& ca = a;
  EXPECT_EQ(ca[1], 2);
  EXPECT_EQ(ca.getPtr(), b.getPtr()) << "reading does not copy";

  a.elementForWrite(1) = 20;
  EXPECT_NE(a.getPtr(), b.getPtr()) << "writing a shared block copies it first";
  EXPECT_EQ(values(a), (std::vector<int>{1, 20, 3}));
  EXPECT_EQ(values(b), (std::vector<int>{1, 2, 3}));

  // Both blocks are unshared now: further writes stay in place.
  const int* pa = a.getPtr();
  const int* pb = b.getPtr();
  a[0] = 10;
  EXPECT_EQ(a.getPtr(), pa);
  // Block shared by b and b2, so an assignment that released its own share and then took a new one
  // could still be caught by a changed address.
  IntArray b2 = b;
  const IntArray& same = b2;
  b2 = same;  // self-assignment keeps the block
  EXPECT_EQ(b2.getPtr(), pb);
}

TEST(ArrayCopyOnWrite, EveryWriteLeavesTheOtherHolderUntouched) {
  struct Case {
    const char* name;
    std::function<void(IntArray&)> op;
    std::vector<int> result;
  };
  // Each row runs on {1, 2, 3, 4} while a second array holds the same block. removeRange(1, 2)
  // takes both ends as inclusive indices and leaves {1, 4}; erase takes a half-open pointer range,
  // so +1 to +3 removes the same two elements.
  const Case cases[] = {
      {"elementForWrite", [](IntArray& a) { a.elementForWrite(0) = 9; }, {9, 2, 3, 4}},
      {"setAt", [](IntArray& a) { a.setAt(3, 9); }, {1, 2, 3, 9}},
      {"last for write", [](IntArray& a) { a.last() = 9; }, {1, 2, 3, 9}},
      {"dataOrNull", [](IntArray& a) { a.dataOrNull()[1] = 9; }, {1, 9, 3, 4}},
      {"removeAt first", [](IntArray& a) { a.removeAt(0); }, {2, 3, 4}},
      {"removeAt last", [](IntArray& a) { a.removeAt(3); }, {1, 2, 3}},
      {"removeRange", [](IntArray& a) { a.removeRange(1, 2); }, {1, 4}},
      {"insertElementAt", [](IntArray& a) { a.insertElementAt(1, 9); }, {1, 9, 2, 3, 4}},
      {"append", [](IntArray& a) { a.append(9); }, {1, 2, 3, 4, 9}},
      {"changeLength shorter", [](IntArray& a) { a.changeLength(2); }, {1, 2}},
      {"resizeFilled longer", [](IntArray& a) { a.resizeFilled(6, 7); }, {1, 2, 3, 4, 7, 7}},
      {"resizeForOverwrite longer",
       [](IntArray& a) {
         // The two new slots have no defined value, so both are written before the contents are
         // compared. The first four must still be carried over into the private block.
         int* p = a.resizeForOverwrite(6).dataOrNull();
         p[4] = 7;
         p[5] = 8;
       },
       {1, 2, 3, 4, 7, 8}},
      {"resizeForOverwrite shorter", [](IntArray& a) { a.resizeForOverwrite(2); }, {1, 2}},
      {"eraseAll", [](IntArray& a) { a.eraseAll(); }, {}},
      {"changeCapacity", [](IntArray& a) { a.changeCapacity(2); }, {1, 2}},
      {"erase by pointers", [](IntArray& a) { a.erase(a.getPtr() + 1, a.getPtr() + 3); }, {1, 4}},
      {"insert a range",
       [](IntArray& a) {
         // The position points into the block still shared with the other array. insert has to
         // turn it into an index before it separates the blocks, or it would point into the wrong
         // one.
         const int more[] = {8, 9};
         a.insert(a.getPtr() + 4, more, more + 2);
       },
       {1, 2, 3, 4, 8, 9}},
  };
  for (const Case& c : cases) {
    IntArray a = ints({1, 2, 3, 4});
    const IntArray other = a;
    const int* shared = other.getPtr();
    c.op(a);
    EXPECT_EQ(values(a), c.result) << c.name;
    EXPECT_EQ(values(other), (std::vector<int>{1, 2, 3, 4})) << c.name;
    EXPECT_EQ(other.getPtr(), shared) << c.name;
    // An emptied array is left out because this test promises nothing about its block address; the
    // eraseAll row is the one that gets here empty.
    if (!a.isEmpty()) {
      EXPECT_NE(a.getPtr(), shared) << c.name;
    }
  }
}

// Both exceptions carry eInvalidIndex and differ only in type, so the code alone cannot tell them
// apart.
enum class Raised { nothing, invalidIndex, plainCode28 };

// The derived exception must be caught first, since the handler for OdError would take it too.
// Other exception types pass through and fail the test in gtest.
Raised raisedBy(const std::function<void()>& op) {
  try {
    op();
  } catch (const OdError_InvalidIndex& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
    return Raised::invalidIndex;
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidIndex);
    return Raised::plainCode28;
  }
  return Raised::nothing;
}

TEST(ArrayIndexErrors, TwoFormsOfCode28AndNothingChanges) {
  struct Case {
    const char* name;
    std::function<void(IntArray&)> op;
    Raised raised;
  };
  // The length is 3, so valid indices are 0 to 2. Insertion also accepts 3, which appends, and
  // refuses 4. removeRange has an inclusive end, so (1, 3) already reaches past the last element.
  const Case cases[] = {
      {"read at the length", [](IntArray& a) { (void)static_cast<const IntArray&>(a)[3]; }, Raised::invalidIndex},
      {"read at -1", [](IntArray& a) { (void)static_cast<const IntArray&>(a).at(-1); }, Raised::invalidIndex},
      {"elementForWrite at the length", [](IntArray& a) { a.elementForWrite(3) = 1; }, Raised::invalidIndex},
      {"setAt -1", [](IntArray& a) { a.setAt(-1, 1); }, Raised::invalidIndex},
      {"removeAt the length", [](IntArray& a) { a.removeAt(3); }, Raised::invalidIndex},
      {"removeAt -1", [](IntArray& a) { a.removeAt(-1); }, Raised::invalidIndex},
      {"insertElementAt length + 1", [](IntArray& a) { a.insertElementAt(4, 9); }, Raised::plainCode28},
      {"removeRange start at the length", [](IntArray& a) { a.removeRange(3, 3); }, Raised::plainCode28},
      {"removeRange end before start", [](IntArray& a) { a.removeRange(2, 1); }, Raised::plainCode28},
      {"removeRange end past the length", [](IntArray& a) { a.removeRange(1, 3); }, Raised::plainCode28},
      {"insert at a position of another array",
       [](IntArray& a) {
         // The position lies in a separate block, so it is not between the start and the end of
         // the target array.
         const IntArray other = ints({5, 6});
         a.insert(other.getPtr() + 1, 1u, 9);
       },
       Raised::plainCode28},
      {"insertElementAt the length appends", [](IntArray& a) { a.insertElementAt(3, 9); }, Raised::nothing},
  };
  for (const Case& c : cases) {
    IntArray a = ints({1, 2, 3});
    // A second holder makes an early copy visible: if an operation separated the block before
    // checking its index, the address compared below would differ.
    const IntArray shared = a;
    EXPECT_EQ(raisedBy([&] { c.op(a); }), c.raised) << c.name;
    if (c.raised != Raised::nothing) {
      EXPECT_EQ(values(a), (std::vector<int>{1, 2, 3})) << c.name;
      EXPECT_EQ(a.getPtr(), shared.getPtr()) << c.name << ": refused before copying";
    }
  }
}

// Length zero has no valid index, so the const and the writing forms must both raise instead of
// handing out a reference.
TEST(ArrayIndexErrors, FirstAndLastOfAnEmptyArray) {
  IntArray a;
  const IntArray& ca = a;
  EXPECT_EQ(raisedBy([&] { (void)ca.first(); }), Raised::invalidIndex);
  EXPECT_EQ(raisedBy([&] { (void)ca.last(); }), Raised::invalidIndex);
  EXPECT_EQ(raisedBy([&] { a.first() = 1; }), Raised::invalidIndex);
  EXPECT_EQ(raisedBy([&] { a.last() = 1; }), Raised::invalidIndex);
}

TEST(ArrayRemove, RangesAndPointers) {
  IntArray a = ints({0, 1, 2, 3, 4, 5});
  a.removeRange(2, 2);
  EXPECT_EQ(values(a), (std::vector<int>{0, 1, 3, 4, 5})) << "(2, 2) removes one element";
  // The array is {0, 1, 3, 4, 5} here, so the half-open range covers indices 1 and 2, the values 1
  // and 3. The result points at the element that followed them.
  int* next = a.erase(a.begin() + 1, a.begin() + 3);
  EXPECT_EQ(values(a), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(next, a.begin() + 1);
  EXPECT_EQ(*next, 4);
  next = a.erase(a.begin(), a.begin());
  EXPECT_EQ(values(a), (std::vector<int>{0, 4, 5})) << "an empty pointer range removes nothing";
  a.removeAt(1);
  EXPECT_EQ(values(a), (std::vector<int>{0, 5}));
}

// Inserting a value or range taken from the array itself inserts it as it was before the call,
// both when the block must grow and when it has room.
TEST_F(ArrayOfObjects, InsertingFromTheArrayItself) {
  struct Case {
    const char* name;
    bool room;  // capacity to spare before the call
    std::function<void(TrackedArray&)> op;
    std::vector<int> result;
  };
  // With room, making the gap moves the source: in {1, 2, 3, 4} shifted right by one, slot 2 holds
  // 2 and no longer 3. Without room the old block is replaced while the argument still refers to
  // it. The straddling range {2, 3, 4} inserted at 2 has one element before the gap and two that
  // move three slots on.
  const Case cases[] = {
      {"value after the index", false, [](TrackedArray& a) { a.insertElementAt(0, a.getPtr()[2]); }, {3, 1, 2, 3, 4}},
      {"value after the index", true, [](TrackedArray& a) { a.insertElementAt(0, a.getPtr()[2]); }, {3, 1, 2, 3, 4}},
      {"value at the index", true, [](TrackedArray& a) { a.insertElementAt(1, a.getPtr()[1]); }, {1, 2, 2, 3, 4}},
      {"value before the index", true, [](TrackedArray& a) { a.insertElementAt(3, a.getPtr()[0]); }, {1, 2, 3, 1, 4}},
      {"append own last", false, [](TrackedArray& a) { a.append(a.getPtr()[3]); }, {1, 2, 3, 4, 4}},
      {"resizeFilled with own first",
       false,
       [](TrackedArray& a) { a.resizeFilled(6, a.getPtr()[0]); },
       {1, 2, 3, 4, 1, 1}},
      {"copies of own value",
       true,
       [](TrackedArray& a) { a.insert(a.getPtr() + 1, 2u, a.getPtr()[3]); },
       {1, 4, 4, 2, 3, 4}},
      {"copies of own value",
       false,
       [](TrackedArray& a) { a.insert(a.getPtr() + 1, 2u, a.getPtr()[3]); },
       {1, 4, 4, 2, 3, 4}},
      {"own range straddling the index",
       true,
       [](TrackedArray& a) { a.insert(a.getPtr() + 2, a.getPtr() + 1, a.getPtr() + 4); },
       {1, 2, 2, 3, 4, 3, 4}},
      {"own range straddling the index",
       false,
       [](TrackedArray& a) { a.insert(a.getPtr() + 2, a.getPtr() + 1, a.getPtr() + 4); },
       {1, 2, 2, 3, 4, 3, 4}},
      {"own range after the index",
       true,
       [](TrackedArray& a) { a.insert(a.getPtr(), a.getPtr() + 2, a.getPtr() + 4); },
       {3, 4, 1, 2, 3, 4}},
      {"append itself", false, [](TrackedArray& a) { a.appendArray(a); }, {1, 2, 3, 4, 1, 2, 3, 4}},
      {"append itself", true, [](TrackedArray& a) { a.appendArray(a); }, {1, 2, 3, 4, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    TrackedArray a = tracked({1, 2, 3, 4});
    // The helper leaves spare capacity, so the growing case must cut the block to exactly 4 to be
    // full.
    if (c.room)
      a.reserve(16);
    else
      a.changeCapacity(4);
    c.op(a);
    EXPECT_EQ(values(a), c.result) << c.name << (c.room ? " (room)" : " (grows)");
    // Matches only if temporaries, shifted elements and those of a replaced block have all been
    // destroyed.
    EXPECT_EQ(Tracked::live, static_cast<int>(a.length())) << c.name;
  }
}

TEST(ArrayInsert, PlainValuesFromTheArrayItself) {
  for (bool room : {false, true}) {
    IntArray a = ints({1, 2, 3, 4});
    if (room)
      a.reserve(16);
    else
      a.changeCapacity(4);
    // Gives {4, 1, 2, 3, 4}. The pointers in the next call are fetched anew, because this
    // insertion may have replaced the block; that call then adds the first two values, 4 and 1, at
    // the end.
    a.insertElementAt(0, a.getPtr()[3]);
    a.insert(a.getPtr() + 5, a.getPtr(), a.getPtr() + 2);
    EXPECT_EQ(values(a), (std::vector<int>{4, 1, 2, 3, 4, 4, 1})) << room;
  }
}

TEST(ArrayInsert, PositionsOfAnEmptyArray) {
  IntArray a;
  // Without storage, begin and end are equal and are still a valid position. The returned pointer
  // refers to the first inserted element in the newly made block, not to the position passed in.
  int* at = a.insert(a.begin(), 2u, 5);
  EXPECT_EQ(values(a), (std::vector<int>{5, 5}));
  EXPECT_EQ(at, a.begin());
  const int more[] = {7, 8};
  IntArray b;
  b.insert(b.end(), more, more + 2);
  EXPECT_EQ(values(b), (std::vector<int>{7, 8}));
}

// Follows the live count: 3 when shared, 3 + 3 after the first write, 3 + 5 after lengthening, 3 +
// 3 after removing two, 3 after b is erased and 0 once a gives up its block. The inner scope ends
// the arrays before TearDown looks at the count.
TEST_F(ArrayOfObjects, ObjectsAreBuiltAndDestroyedByTheirOwnOperations) {
  {
    TrackedArray a = tracked({1, 2, 3});
    EXPECT_EQ(Tracked::live, 3);
    TrackedArray b = a;
    EXPECT_EQ(Tracked::live, 3) << "sharing copies no element";
    b.elementForWrite(0).v = 5;
    EXPECT_EQ(Tracked::live, 6) << "the private copy has its own elements";
    b.changeLength(5);
    EXPECT_EQ(values(b), (std::vector<int>{5, 2, 3, 0, 0})) << "default-constructed";
    b.removeRange(0, 1);
    EXPECT_EQ(values(b), (std::vector<int>{3, 0, 0}));
    EXPECT_EQ(Tracked::live, 6);
    b.eraseAll();
    EXPECT_EQ(Tracked::live, 3);
    a.changeCapacity(0);
    EXPECT_EQ(Tracked::live, 0);
    b = tracked({7});
    a = b;
    // Length 1 goes to 0 while b still holds the block, so the element must not be destroyed in
    // place.
    a.removeAt(0);
    EXPECT_EQ(values(b), (std::vector<int>{7})) << "removing the last of a shared array copies";
  }
}

}  // namespace

}  // namespace runtime_array_test
