/*
 * Checks a variant that keeps a value, an array or a pointer to a caller's variable in one storage
 * area, together with a type code that decides which getters answer. The cases set a value,
 * compare the code and read it back, often through every other getter as well, since a wrong
 * getter has to raise instead of reinterpreting the bytes. Block addresses and reference counts
 * show that strings, arrays and objects are shared and released correctly when the variant is
 * copied or changes its kind. The last case covers the reference-counted form reached through a
 * smart pointer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/containers/OdVariant.h"

namespace runtime_variant_test {

namespace {

// True only for the dedicated exception type with the code eInvalidResBuf. False covers both no
// exception and an exception of another type, so a caller that expects success also compares
// values where they matter.
bool raisesInvalidVariantType(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const OdError_InvalidVariantType& e) {
    return e.code() == eInvalidResBuf;
  } catch (...) {
    return false;
  }
  return false;
}

// Adds nothing to the base class; it serves as an object whose reference count can be watched.
class Thing : public OdRxObject {};
// The returned pointer is the only holder, so the counts in the tests start at 1.
OdSmartPtr<Thing> newThing() { return OdRxObjectImpl<Thing>::createObject(); }

// Every value getter, by name.
struct Getter {
  // Also the key looked up in the accepted lists of GettersAcceptOnlyTheirCodes, so a renamed
  // getter must be renamed there too.
  const char* name;
  std::function<void(const OdVariant&)> read;
};
// The results are thrown away, because only raising or not raising counts. The list takes in the
// plain kinds and a few array and reference getters; the remaining reference getters are checked
// against each other in ReferencesPointAtTheCallersValues.
const std::vector<Getter>& valueGetters() {
  static const std::vector<Getter> getters = {
      {"string", [](const OdVariant& v) { v.stringValue(); }},
      {"bool", [](const OdVariant& v) { v.boolValue(); }},
      {"int8", [](const OdVariant& v) { v.int8Value(); }},
      {"int16", [](const OdVariant& v) { v.int16Value(); }},
      {"int32", [](const OdVariant& v) { v.int32Value(); }},
      {"int64", [](const OdVariant& v) { v.int64Value(); }},
      {"double", [](const OdVariant& v) { v.doubleValue(); }},
      {"ansi", [](const OdVariant& v) { v.ansiStringValue(); }},
      {"object", [](const OdVariant& v) { v.objectValue(); }},
      {"doubleArray", [](const OdVariant& v) { v.doubleArray(); }},
      {"int32Reference", [](const OdVariant& v) { v.int32Reference(); }},
      {"stringArrayReference", [](const OdVariant& v) { v.stringArrayReference(); }},
  };
  return getters;
}

TEST(Variant, GettersAcceptOnlyTheirCodes) {
  // These two variables are targets of reference rows and are declared before the table, because
  // the lambdas capture them by reference.
  OdInt32 number = 0;
  OdStringArray strings;
  struct Case {
    const char* what;
    std::function<void(OdVariant&)> set;
    OdInt32 code;
    std::string accepted;  // names of the getters that must answer, each followed by a space
  };
  // Plain kinds have codes 1 to 9; an array adds 128 and a reference adds 64, so a double array is
  // 128 + 7 = 135 and a reference to a string array 128 + 64 + 1 = 193. Integers can be read at
  // their own width or wider, never narrower: int16 answers as int16, int32 and int64. A bool also
  // reads as an integer, but an integer does not read as a bool.
  const Case cases[] = {
      {"new", [](OdVariant&) {}, 0, ""},
      {"string", [](OdVariant& v) { v.setString(OdString(u"a")); }, 1, "string "},
      {"bool", [](OdVariant& v) { v.setBool(true); }, 2, "bool int8 int16 int32 int64 "},
      {"int8", [](OdVariant& v) { v.setInt8(1); }, 3, "int8 int16 int32 int64 "},
      {"int16", [](OdVariant& v) { v.setInt16(1); }, 4, "int16 int32 int64 "},
      {"int32", [](OdVariant& v) { v.setInt32(1); }, 5, "int32 int64 "},
      {"int64", [](OdVariant& v) { v.setInt64(1); }, 6, "int64 "},
      {"double", [](OdVariant& v) { v.assignDouble(1.5); }, 7, "double "},
      {"ansi", [](OdVariant& v) { v.setAnsiString(OdAnsiString("a")); }, 8, "ansi "},
      {"object", [](OdVariant& v) { v.setObject(nullptr); }, 9, "object "},
      {"double array", [](OdVariant& v) { v.setArray(OdDoubleArray()); }, 135, "doubleArray "},
      {"int32 reference", [&](OdVariant& v) { v.setReference(&number); }, 69, "int32Reference "},
      {"string array reference", [&](OdVariant& v) { v.setArrayReference(&strings); }, 193, "stringArrayReference "},
  };
  for (const Case& c : cases) {
    OdVariant v;
    c.set(v);
    EXPECT_EQ(v.typeCode(), c.code) << c.what;
    for (const Getter& g : valueGetters()) {
      // Spaces on both sides make this a whole-word search. Without them "int32" would be found
      // inside "int32Reference" and "string" inside "stringArrayReference".
      const bool accepted = (' ' + c.accepted).find(' ' + std::string(g.name) + " ") != std::string::npos;
      EXPECT_EQ(!raisesInvalidVariantType([&] { g.read(v); }), accepted) << c.what << " read as " << g.name;
    }
  }
}

TEST(Variant, NarrowValuesReadWiderWithoutSignExtension) {
  OdVariant v;
  // One byte 0xFF is stored and the rest of the area is zero, so the 16-bit getter sees 0x00FF,
  // which is 255. In the same way the 32-bit -1 reads as 0xFFFFFFFF, or 4294967295, through the
  // 64-bit getter.
  v.setInt8(-1);
  EXPECT_EQ(v.int8Value(), -1);
  EXPECT_EQ(v.int16Value(), 255);
  v.setInt32(-1);
  EXPECT_EQ(v.int64Value(), 4294967295LL);
  v.setBool(true);
  EXPECT_EQ(v.int32Value(), 1);
  EXPECT_TRUE(v.boolValue());
  // A change of factory zeroes the whole area first.
  v.setInt64(-1);
  // Writes two bytes only. Had the other six kept the ones from the value before, the 64-bit read
  // would give -65534 instead of 2.
  v.setInt16(2);
  EXPECT_EQ(v.int64Value(), 2);
  v.setInt64(-1);
  // Goes through a double so that the bytes of 0.5 lie in the area; they too must be gone before
  // the single byte of the int8 is read as 64 bits.
  v.assignDouble(0.5);
  v.setInt8(3);
  EXPECT_EQ(v.int64Value(), 3);
}

TEST(Variant, StringsAreShared) {
  const OdString text(u"shared text");
  OdVariant v;
  // Starts from a number so that setString has to change the kind of the storage, not just replace
  // one string by another.
  v.setInt32(7);
  v.setString(text);
  // Equal block addresses prove sharing, where equal text would also be true of a copy.
  EXPECT_EQ(v.stringValue().stringBlock(), text.stringBlock());
  OdVariant copy(v);
  EXPECT_EQ(copy.stringValue().stringBlock(), text.stringBlock());
  // Back to a number: the area is zeroed, the string released.
  v.setInt16(5);
  // Reading all 64 bits would show remains of the string's pointer if the area had not been
  // cleared. The copy keeps its own hold on the text and must outlast this change.
  EXPECT_EQ(v.int64Value(), 5);
  EXPECT_EQ(copy.stringValue().compareWith(u"shared text"), 0);

  const OdAnsiString narrow("narrow");
  v.setAnsiString(narrow);
  EXPECT_STREQ(v.ansiStringValue().chars(), "narrow");
  // The narrow string is shared as well: the variant returns the same character address as the
  // original.
  EXPECT_EQ(v.ansiStringValue().chars(), narrow.chars());
}

TEST(Variant, ArraysAreSharedUntilChanged) {
  OdDoubleArray values;
  values.append(1.0);
  values.append(2.0);
  OdVariant v;
  v.setArray(values);
  EXPECT_EQ(v.doubleArray().getPtr(), values.getPtr());
  OdVariant copy;
  copy = v;
  EXPECT_EQ(copy.typeCode(), 135);
  // The const view reads the array without separating it. Indexing the non-const getter's result
  // counts as a write, which is why the later reads use a const view or a cast.
  const OdVariant& constCopy = copy;
  EXPECT_EQ(constCopy.doubleArray().getPtr(), values.getPtr());
  // Changing the copy's array through its getter copies the block first.
  copy.doubleArray()[0] = 9.0;
  EXPECT_NE(constCopy.doubleArray().getPtr(), values.getPtr());
  EXPECT_EQ(static_cast<const OdVariant&>(v).doubleArray()[0], 1.0);
  EXPECT_EQ(constCopy.doubleArray()[0], 9.0);
}

// One variant goes through the array kinds in turn, so each setArray must destroy the previous
// array and its elements before the storage is used for another element type. The codes are 128
// plus the code of the element kind.
TEST(Variant, EveryArrayKindKeepsItsElements) {
  OdVariant v;
  OdStringArray s;
  s.append(OdString(u"x"));
  v.setArray(s);
  EXPECT_EQ(v.typeCode(), 129);
  EXPECT_EQ(v.stringArray()[0].compareWith(u"x"), 0);
  OdBoolArray b;
  b.append(true);
  v.setArray(b);
  EXPECT_EQ(v.typeCode(), 130);
  EXPECT_TRUE(v.boolArray()[0]);
  OdInt8Array i8;
  i8.append(-8);
  v.setArray(i8);
  EXPECT_EQ(v.typeCode(), 131);
  EXPECT_EQ(v.int8Array()[0], -8);
  OdInt16Array i16;
  i16.append(-16);
  v.setArray(i16);
  EXPECT_EQ(v.typeCode(), 132);
  EXPECT_EQ(v.int16Array()[0], -16);
  OdInt32Array i32;
  i32.append(-32);
  v.setArray(i32);
  EXPECT_EQ(v.typeCode(), 133);
  EXPECT_EQ(v.int32Array()[0], -32);
  OdInt64Array i64;
  i64.append(-64);
  v.setArray(i64);
  EXPECT_EQ(v.typeCode(), 134);
  EXPECT_EQ(v.int64Array()[0], -64);
  OdAnsiStringArray a;
  a.append(OdAnsiString("y"));
  v.setArray(a);
  EXPECT_EQ(v.typeCode(), 136);
  EXPECT_STREQ(v.ansiStringArray()[0].chars(), "y");
  OdSmartPtr<Thing> thing = newThing();
  OdRxObjectPtrArray o;
  // The pointer built from the raw address adds its own reference, so the object is now held by
  // the local variable and by the array element.
  o.append(OdRxObjectPtr(thing.heldObject()));
  v.setArray(o);
  EXPECT_EQ(v.typeCode(), 137);
  EXPECT_EQ(v.objectArray()[0].heldObject(), thing.heldObject());
  // The local array has to go before the count is checked: indexing the variant's array above can
  // separate the blocks, and each block would then hold its own reference.
  o = OdRxObjectPtrArray();
  EXPECT_EQ(thing->referenceCount(), 2);  // this pointer and the variant's array
  // Changing to a number destroys the array, and with it the element's reference, which leaves the
  // local pointer alone.
  v.setInt32(0);
  EXPECT_EQ(thing->referenceCount(), 1);
}

TEST(Variant, ObjectsAreCounted) {
  OdSmartPtr<Thing> thing = newThing();
  {
    OdVariant v;
    v.setObject(thing);
    EXPECT_EQ(thing->referenceCount(), 2);
    // Taking the new reference and dropping the old one must cancel out.
    v.setObject(thing);  // the same object again
    EXPECT_EQ(thing->referenceCount(), 2);
    OdVariant copy(v);
    EXPECT_EQ(thing->referenceCount(), 3);
    EXPECT_EQ(copy.objectValue().heldObject(), thing.heldObject());
    OdSmartPtr<Thing> other = newThing();
    // Replacing the object in the copy gives back one reference to the first, 3 to 2, and adds one
    // to the second. Leaving the scope then releases what v holds, which brings the first object
    // down to 1.
    copy.setObject(other);
    EXPECT_EQ(thing->referenceCount(), 2);
    EXPECT_EQ(other->referenceCount(), 2);
  }
  EXPECT_EQ(thing->referenceCount(), 1);
}

// A reference variant stores only the address of the caller's variable, so the variables are
// declared first and outlive the variants that point at them.
TEST(Variant, ReferencesPointAtTheCallersValues) {
  OdString s(u"s");
  bool b = false;
  OdInt8 i8 = 0;
  OdInt16 i16 = 0;
  OdInt32 i32 = 0;
  OdInt64 i64 = 0;
  double d = 0;
  OdAnsiString a;
  OdRxObjectPtr o;
  OdStringArray sa;
  OdBoolArray ba;
  OdInt8Array i8a;
  OdInt16Array i16a;
  OdInt32Array i32a;
  OdInt64Array i64a;
  OdDoubleArray da;
  OdAnsiStringArray aa;
  OdRxObjectPtrArray oa;
  struct Case {
    std::function<void(OdVariant&)> set;
    OdInt32 code;
    // Returns every pointer as const void*, so that one table can compare addresses of eighteen
    // different types.
    std::function<const void*(const OdVariant&)> get;
    const void* target;
  };
  // Single values use 64 plus the kind, 65 to 73, and arrays use 192 plus the kind, 193 to 201.
  // The getter lambdas capture nothing; the address they return can come only from the variant.
  const Case cases[] = {
      {[&](OdVariant& v) { v.setReference(&s); }, 65,
       [](const OdVariant& v) -> const void* { return v.stringReference(); }, &s},
      {[&](OdVariant& v) { v.setReference(&b); }, 66,
       [](const OdVariant& v) -> const void* { return v.boolReference(); }, &b},
      {[&](OdVariant& v) { v.setReference(&i8); }, 67,
       [](const OdVariant& v) -> const void* { return v.int8Reference(); }, &i8},
      {[&](OdVariant& v) { v.setReference(&i16); }, 68,
       [](const OdVariant& v) -> const void* { return v.int16Reference(); }, &i16},
      {[&](OdVariant& v) { v.setReference(&i32); }, 69,
       [](const OdVariant& v) -> const void* { return v.int32Reference(); }, &i32},
      {[&](OdVariant& v) { v.setReference(&i64); }, 70,
       [](const OdVariant& v) -> const void* { return v.int64Reference(); }, &i64},
      {[&](OdVariant& v) { v.setReference(&d); }, 71,
       [](const OdVariant& v) -> const void* { return v.doubleReference(); }, &d},
      {[&](OdVariant& v) { v.setReference(&a); }, 72,
       [](const OdVariant& v) -> const void* { return v.ansiStringReference(); }, &a},
      {[&](OdVariant& v) { v.setReference(&o); }, 73,
       [](const OdVariant& v) -> const void* { return v.objectReference(); }, &o},
      {[&](OdVariant& v) { v.setArrayReference(&sa); }, 193,
       [](const OdVariant& v) -> const void* { return v.stringArrayReference(); }, &sa},
      {[&](OdVariant& v) { v.setArrayReference(&ba); }, 194,
       [](const OdVariant& v) -> const void* { return v.boolArrayReference(); }, &ba},
      {[&](OdVariant& v) { v.setArrayReference(&i8a); }, 195,
       [](const OdVariant& v) -> const void* { return v.int8ArrayReference(); }, &i8a},
      {[&](OdVariant& v) { v.setArrayReference(&i16a); }, 196,
       [](const OdVariant& v) -> const void* { return v.int16ArrayReference(); }, &i16a},
      {[&](OdVariant& v) { v.setArrayReference(&i32a); }, 197,
       [](const OdVariant& v) -> const void* { return v.int32ArrayReference(); }, &i32a},
      {[&](OdVariant& v) { v.setArrayReference(&i64a); }, 198,
       [](const OdVariant& v) -> const void* { return v.int64ArrayReference(); }, &i64a},
      {[&](OdVariant& v) { v.setArrayReference(&da); }, 199,
       [](const OdVariant& v) -> const void* { return v.doubleArrayReference(); }, &da},
      {[&](OdVariant& v) { v.setArrayReference(&aa); }, 200,
       [](const OdVariant& v) -> const void* { return v.ansiStringArrayReference(); }, &aa},
      {[&](OdVariant& v) { v.setArrayReference(&oa); }, 201,
       [](const OdVariant& v) -> const void* { return v.objectArrayReference(); }, &oa},
  };
  for (const Case& c : cases) {
    OdVariant v;
    v.setString(OdString(u"replaced"));  // a reference replaces an owned value
    c.set(v);
    EXPECT_EQ(v.typeCode(), c.code);
    EXPECT_EQ(c.get(v), c.target) << c.code;
    OdVariant copy(v);  // the pointer is copied, nothing is owned
    EXPECT_EQ(copy.typeCode(), c.code);
    EXPECT_EQ(c.get(copy), c.target) << c.code;
    // Every other reference getter refuses.
    for (const Case& other : cases) {
      if (other.code != c.code) {
        EXPECT_TRUE(raisesInvalidVariantType([&] { other.get(v); })) << c.code << " as " << other.code;
      }
    }
  }
  OdVariant v;
  // The write after this goes through the stored pointer and has to appear in the caller's
  // variable.
  v.setReference(&i32);
  *v.int32Reference() = 41;
  EXPECT_EQ(i32, 41);
}

TEST(Variant, CopiesOfEveryKind) {
  OdSmartPtr<Thing> thing = newThing();
  // The integers are chosen too large for the next narrower type: -300 does not fit in 8 bits,
  // -70000 not in 16 and -(1 << 40) not in 32. A copy that cut the value short would show up.
  const std::function<void(OdVariant&)> setters[] = {
      [](OdVariant&) {},
      [](OdVariant& v) { v.setString(OdString(u"text")); },
      [](OdVariant& v) { v.setBool(true); },
      [](OdVariant& v) { v.setInt8(-3); },
      [](OdVariant& v) { v.setInt16(-300); },
      [](OdVariant& v) { v.setInt32(-70000); },
      [](OdVariant& v) { v.setInt64(-(OdInt64(1) << 40)); },
      [](OdVariant& v) { v.assignDouble(2.25); },
      [](OdVariant& v) { v.setAnsiString(OdAnsiString("bytes")); },
      [&](OdVariant& v) { v.setObject(thing); },
  };
  for (const auto& set : setters) {
    OdVariant v;
    set(v);
    OdVariant copy;
    // Gives the copy a value of its own first, so assignFrom has to replace something even when
    // the source is a new, empty variant.
    copy.setInt64(99);
    copy.assignFrom(v);
    EXPECT_EQ(copy.typeCode(), v.typeCode());
    switch (v.typeCode()) {
      case 1: EXPECT_EQ(copy.stringValue().compareWith(u"text"), 0); break;
      case 2: EXPECT_TRUE(copy.boolValue()); break;
      case 3: EXPECT_EQ(copy.int8Value(), -3); break;
      case 4: EXPECT_EQ(copy.int16Value(), -300); break;
      case 5: EXPECT_EQ(copy.int32Value(), -70000); break;
      case 6: EXPECT_EQ(copy.int64Value(), -(OdInt64(1) << 40)); break;
      case 7: EXPECT_EQ(copy.doubleValue(), 2.25); break;
      case 8: EXPECT_STREQ(copy.ansiStringValue().chars(), "bytes"); break;
      case 9: EXPECT_EQ(copy.objectValue().heldObject(), thing.heldObject()); break;
      // Code 0 comes from the untouched variant in the first row, which has no value to read; the
      // comparison of codes is all there is to check.
      default: break;
    }
    // For strings and objects the source and the target are the same holder, so releasing the old
    // value before taking the new one would lose it.
    copy.assignFrom(copy);  // assigning to itself keeps the value
    EXPECT_EQ(copy.typeCode(), v.typeCode());
  }
  // The variants of each round are gone and the setter captured the pointer by reference, so only
  // the local holder remains.
  EXPECT_EQ(thing->referenceCount(), 1);
}

TEST(Variant, ValuesTakenFromTheVariantItself) {
  // The new value lives inside what the variant holds now.
  OdVariant v;
  OdStringArray strings;
  strings.append(OdString(u"first"));
  v.setArray(strings);
  // Leaves the variant as the only holder of the array. The string passed to setString then lives
  // in storage that the same call destroys, so it must be taken over before the array is released.
  strings = OdStringArray();
  v.setString(v.stringArray()[0]);
  EXPECT_EQ(v.stringValue().compareWith(u"first"), 0);

  OdRxObjectPtrArray objects;
  // The temporary from newThing ends with this statement, after the array element has taken its
  // own reference.
  objects.append(OdRxObjectPtr(newThing().heldObject()));
  v.setArray(objects);
  // From here the variant's array alone keeps the object alive. setObject gets a raw pointer and
  // must add its reference before the array goes; in the other order the count would reach zero
  // and the object would be deleted. The final count of 1 is the variant itself.
  objects = OdRxObjectPtrArray();
  OdRxObject* only = v.objectArray()[0].heldObject();
  v.setObject(only);
  EXPECT_EQ(v.objectValue().heldObject(), only);
  EXPECT_EQ(only->referenceCount(), 1);
}

TEST(Variant, TypeCodesWithoutAFactory) {
  // The values lie just outside the valid ranges 1 to 9, 65 to 73, 129 to 137 and 193 to 201, with
  // 255 and -1 as far ends.
  for (OdInt32 code : {10, 63, 64, 74, 128, 138, 192, 202, 255, -1}) {
    EXPECT_EQ(OdVariant::typeFactory(code), nullptr) << code;
    OdVariant v;
    v.setInt32(5);
    // changeType has to look for the factory before it touches the storage, or the 5 would be lost
    // when the call raises.
    EXPECT_TRUE(raisesInvalidVariantType([&] { v.changeType(code); })) << code;
    EXPECT_EQ(v.int32Value(), 5);  // unchanged
  }
  // The 64-bit integer and every reference share one factory: their bytes survive a change.
  EXPECT_EQ(OdVariant::typeFactory(6), OdVariant::typeFactory(69));
  EXPECT_EQ(OdVariant::typeFactory(6), OdVariant::typeFactory(201));
  // The 32-bit and 64-bit integers have different factories, so a change between them clears the
  // area.
  EXPECT_NE(OdVariant::typeFactory(5), OdVariant::typeFactory(6));
  OdVariant v;
  v.setInt64(0x1234);
  // Code 70 is a reference to a 64-bit integer. The number stays in place and reads back as an
  // address, which is compared but never dereferenced.
  v.changeType(70);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(v.int64Reference()), 0x1234);
}

TEST(RxVariant, CreationFunctions) {
  OdRxVariantPtr p;
  p.initInt32(5);
  EXPECT_EQ(p->referenceCount(), 1);
  EXPECT_EQ(p->typeCode(), 5);
  EXPECT_EQ(p->int32Value(), 5);
  // A second holder through the base class raises the count to 2. It is released again before the
  // next init call, so the final check of 1 counts p alone.
  OdRxObjectPtr asObject(p.heldObject());
  EXPECT_EQ(p->referenceCount(), 2);
  asObject = nullptr;
  p.initBool(true);
  EXPECT_TRUE(p->boolValue());
  p.initDouble(0.25);
  EXPECT_EQ(p->doubleValue(), 0.25);
  p.initString(OdString(u"DwfPath"));
  EXPECT_EQ(p->stringValue().compareWith(u"DwfPath"), 0);
  EXPECT_EQ(p->referenceCount(), 1);
  // After initString only the string getter may answer; the number set at the start must not be
  // readable any more.
  EXPECT_TRUE(raisesInvalidVariantType([&] { p->int32Value(); }));
}

}  // namespace

}  // namespace runtime_variant_test
