// Visual style values, properties, presets and the data container: kinds refused without change,
// the flag properties, the typed setters' colour rounding, the preset table over the standard
// style types, and copy and comparison.
#include <gtest/gtest.h>

#include <variant>

#include "gi/interfaces/OdGiVisualStyleColor.h"
#include "gi/render/OdGiVisualStyleDataContainer.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_visual_style_test {

namespace {

using VisualStyleTest = gitest::GiModuleTest;
using Style = OdStaticRxObject<OdGiVisualStyleDataContainer>;

TEST_F(VisualStyleTest, VariantKindsCopiesAndTables) {
  OdGiVariantPtr a = OdGiVariant::createObject();
  OdGiVariantPtr b = OdGiVariant::createObject();
  EXPECT_EQ(a->type(), OdGiVariant::kUndefined);
  EXPECT_TRUE(a->isEqualTo(*b));
  a->setIntegerValue(4);
  EXPECT_THROW(a->doubleValue(), OdError_InvalidVariantType);
  EXPECT_THROW(a->tableSize(), OdError_InvalidVariantType);

  // A copied colour keeps its own container when the source changes in place.
  a->setColorValue(OdCmRawColor(0xC2010203u));
  b->assignFrom(*a);
  a->colorValue() = OdCmRawColor(0xC2FFFFFFu);
  EXPECT_EQ(b->colorValue().rawValue(), 0xC2010203u);

  // Tables compare by name, not order; a set on an integer turns it into a table.
  OdGiVariantPtr one = OdGiVariant::createObject(), two = OdGiVariant::createObject();
  one->setDoubleValue(1.5);
  two->setStringValue(OdString(OD_T("x")));
  OdGiVariantPtr t1 = OdGiVariant::createObject(), t2 = OdGiVariant::createObject();
  t1->setIntegerValue(9);
  t1->setTableElement(OdString(OD_T("one")), *one);
  t1->setTableElement(OdString(OD_T("two")), *two);
  t2->setTableElement(OdString(OD_T("two")), *two);
  t2->setTableElement(OdString(OD_T("one")), *one);
  EXPECT_EQ(t1->tableSize(), 2);
  EXPECT_TRUE(t1->isEqualTo(*t2));
  OdString name;
  EXPECT_EQ(t1->tableElementAt(2, name), nullptr);
  EXPECT_EQ(t1->tableElementNamed(OdString(OD_T("ONE"))), nullptr);
  t2->setTableElement(OdString(OD_T("three")), *one);
  EXPECT_FALSE(t1->isEqualTo(*t2));
  // A table given itself is copied before it grows.
  t1->setTableElement(OdString(OD_T("self")), *t1);
  EXPECT_EQ(t1->tableSize(), 3);
  EXPECT_EQ(t1->tableElementNamed(OdString(OD_T("self")))->tableSize(), 2);

  // An undefined source gives type 0 which still refuses booleanValue; an empty table copies as undefined.
  OdGiVariantPtr undefined = OdGiVariant::createObject();
  b->assignFrom(*undefined);
  EXPECT_EQ(b->type(), OdGiVariant::kUndefined);
  EXPECT_THROW(b->booleanValue(), OdError_InvalidVariantType);

  EXPECT_THROW(a->copyContentsFrom(nullptr), OdError);
}

TEST_F(VisualStyleTest, PropertiesRefuseOtherKindsAndOnlyFlagPropertiesTakeFlags) {
  Style s;
  EXPECT_EQ(s.styleType(), 10);
  EXPECT_EQ(s.value(54).stringValue(), OdString(OD_T("strokes_ogs.tif")));
  s.setPropertyOperation(54, 0);
  EXPECT_FALSE(s.setProperty(54, true, 1));
  EXPECT_EQ(s.value(54).stringValue(), OdString(OD_T("strokes_ogs.tif")));
  EXPECT_EQ(s.propertyOperation(54), 0);

  EXPECT_FALSE(s.setPropertyFlag(4, 1, true));  // a double
  EXPECT_FALSE(s.setPropertyFlag(37, 1, true));  // an integer, not a flag property
  EXPECT_THROW(s.setPropertyFlag(58, 1, true), OdError);
  EXPECT_THROW(OdGiVisualStyle::propertyValueType(58), OdError);
  EXPECT_TRUE(s.setPropertyFlag(14, 4, true));
  EXPECT_EQ(s.value(14).integerValue(), 12);
  EXPECT_TRUE(s.setPropertyFlag(14, 4, false));
  EXPECT_EQ(s.value(14).integerValue(), 8);
  EXPECT_EQ(s.propertyOperation(58), -1);
  EXPECT_FALSE(s.setPropertyOperation(58, 1));
  EXPECT_EQ(s.propertyValue(60)->type(), OdGiVariant::kUndefined);

  // The three doubles are clamped and rounded (0.5 x 255 = 127.5 rounds up).
  EXPECT_TRUE(s.setProperty(6, 1.2, 0.5, -1.0, 1));
  EXPECT_EQ(s.value(6).colorValue().rawValue(), 0xC2FF8000u);

  // The edge view's signed and unsigned 16-bit cuts.
  s.edgeStyle().setShortValue(70000);
  EXPECT_EQ(s.value(21).integerValue(), 4464);
  s.edgeStyle().setShortValue(65535);
  EXPECT_EQ(s.value(21).integerValue(), -1);
  EXPECT_EQ(s.edgeStyle().shortValue(), 65535);

  // The colour object works in place and keeps the operation.
  s.setProperty(6, odGiTrueColor(255, 255, 255), 0);
  s.faceStyle().singleColor().setRed(0x12);
  EXPECT_EQ(s.value(6).colorValue().rawValue(), 0xC212FFFFu);
  EXPECT_EQ(s.propertyOperation(6), 0);
  EXPECT_THROW(s.faceStyle().singleColor().setColor(0xC6000000u), OdError);
  EXPECT_THROW(s.faceStyle().singleColor().setColorIndex(300), OdError);

  // The pointer from propertyValue is the stored value itself.
  s.propertyValue(4)->setDoubleValue(0.9);
  EXPECT_EQ(s.faceStyle().opacity(), 0.9);
}

// Expected values after a style type: property id and a value (integer, double, colour word or bool).
struct Expect {
  int id;
  std::variant<OdInt32, double, OdUInt32, bool> value;
};

void checkValue(const Style& s, const Expect& e, OdInt32 type) {
  SCOPED_TRACE(::testing::Message() << "type " << type << " property " << e.id);
  const OdGiVariant& v = s.value(e.id);
  if (auto i = std::get_if<OdInt32>(&e.value)) {
    EXPECT_EQ(v.integerValue(), *i);
  }
  if (auto d = std::get_if<double>(&e.value)) {
    EXPECT_EQ(v.doubleValue(), *d);
  }
  if (auto c = std::get_if<OdUInt32>(&e.value)) {
    EXPECT_EQ(v.colorValue().rawValue(), *c);
  }
  if (auto b = std::get_if<bool>(&e.value)) {
    EXPECT_EQ(v.booleanValue(), *b);
  }
}

TEST_F(VisualStyleTest, PresetsSetTheListedValues) {
  const OdUInt32 none = 0xC8000000u, index7 = 0xC3000007u;
  const struct {
    OdInt32 type;
    std::vector<Expect> values;
  } cases[] = {
      {0, {{1, 1}, {2, 1}, {3, 2}, {7, 0}, {8, 0}, {25, 13}, {15, index7}, {28, false}, {30, true}}},
      {1, {{1, 1}, {3, 2}, {8, 0}, {14, 0}, {15, none}, {7, 1}}},
      {2, {{1, 2}, {2, 1}, {7, 0}, {14, 0}, {25, 13}}},
      {3, {{2, 1}, {8, 0}, {15, none}, {7, 1}}},
      {4, {{0, 0}, {14, 0}, {15, none}, {28, true}, {30, false}, {21, 5}}},
      {5, {{0, 0}, {15, none}, {21, 3}, {28, false}}},
      {6, {{0, 1}, {2, 2}, {7, 2}, {8, 2}, {11, 2}, {13, 40.0}, {14, 0}, {15, none}, {21, 3}}},
      {7, {{0, 1}, {1, 0}, {2, 1}, {7, 0}}},
      {8, {{1, 3}, {3, 2}, {5, 30.0}, {7, 0}, {8, 0}, {15, none}, {21, 3}, {25, 13}}},
      {9, {{0, 3}, {7, 2}, {8, 2}, {13, 179.0}, {21, 3}}},
      {11, {{26, -50.0}}},
      {12, {{26, 50.0}}},
      {13, {{14, 12}}},
      {14, {{11, 7}, {12, 7}}},
      {16, {{2, 3}, {6, 0xC2808080u}, {15, 0xC2808080u}}},
      {23, {{7, 2}, {8, 2}, {10, index7}, {13, 40.0}, {21, 3}, {2, 3}}},
      {24, {{14, 11}, {21, 6}, {0, 1}, {2, 2}, {10, index7}}},
      {25, {{25, 13}, {8, 0}, {2, 1}, {3, 1}, {4, 0.5}}},
      {26, {{25, 5}, {8, 10}, {11, 2}, {15, none}, {3, 2}}},
      {27, {{25, 5}, {7, 0}, {15, none}, {20, 0xC2787878u}, {3, 2}}},
      {28, {{1, 3}, {3, 2}, {7, 0}, {15, none}, {25, 13}}},
      {20, {{14, 10}}},
      {21, {{14, 9}}},
      {22, {{14, 8}}},
  };
  for (const auto& c : cases) {
    Style s;
    s.setProperty(54, OdString(OD_T("mine.tif")), 1);
    ASSERT_TRUE(s.applyStyleType(c.type));
    EXPECT_EQ(s.styleType(), c.type);
    for (const Expect& e : c.values) checkValue(s, e, c.type);
    EXPECT_EQ(s.value(54).stringValue(), OdString(OD_T("mine.tif"))) << c.type;
    EXPECT_EQ(s.propertyOperation(51), 0) << c.type;
    EXPECT_EQ(s.propertyOperation(52), 0) << c.type;
  }

  // Operations of the partial and modifier types.
  const struct {
    OdInt32 type;
    std::vector<std::pair<int, OdInt32>> operations;
  } ops[] = {
      {17, {{7, 0}, {3, 1}, {6, 1}, {25, 0}}},
      {18, {{7, 1}, {24, 1}, {53, 1}, {0, 0}}},
      {19, {{25, 1}, {27, 1}, {24, 0}}},
      {20, {{14, 2}, {13, 0}}},
      {22, {{14, 2}, {0, 0}}},
      {31, {{0, 0}, {14, 0}, {57, 0}}},
      {26, {{0, 1}, {27, 1}, {29, 1}}},
  };
  for (const auto& c : ops) {
    Style s;
    ASSERT_TRUE(s.applyStyleType(c.type));
    for (const auto& [id, op] : c.operations) EXPECT_EQ(s.propertyOperation(id), op) << c.type << " " << id;
  }

  // Type 15 gives exactly the common defaults, which a fresh container's values match.
  Style facepattern, fresh;
  facepattern.applyStyleType(15);
  for (int id = 0; id < OdGiVisualStyle::kPropertyCount; ++id)
    EXPECT_TRUE(facepattern.value(id).isEqualTo(fresh.value(id))) << id;

  // Type 10 and unknown types change nothing but the type.
  for (OdInt32 type : {10, 32, -1, 1000}) {
    Style s;
    s.setProperty(0, OdInt32(77), 2);
    ASSERT_TRUE(s.applyStyleType(type));
    EXPECT_EQ(s.value(0).integerValue(), 77);
    EXPECT_EQ(s.propertyOperation(0), 2);
    EXPECT_EQ(s.styleType(), type);
  }
}

TEST_F(VisualStyleTest, CopyAndComparison) {
  Style a, b;
  a.applyStyleType(9);
  a.setProperty(26, 12.5, 1);
  a.edgeStyle().setPlainValue(3);
  b.copyPropertiesFrom(a);
  EXPECT_TRUE(b.isEqualTo(a));
  EXPECT_EQ(b.value(26).doubleValue(), 12.5);
  b.setPropertyOperation(26, 0);
  EXPECT_FALSE(b.isEqualTo(a));
  b.setPropertyOperation(26, 1);
  b.applyStyleType(9);  // same type, the preset puts 26 back to 0
  EXPECT_FALSE(b.isEqualTo(a));

  // Grouped copies go through the setters, which store operation 1.
  Style c;
  c.assignFaceStyle(a.faceStyle());
  EXPECT_EQ(c.value(0).integerValue(), 3);
  EXPECT_EQ(c.propertyOperation(0), 1);
}

TEST_F(VisualStyleTest, StylePartsCopyTheirModifierWordsWhateverTheTargetHeld) {
  Style from, to;
  from.faceStyle().setOpacity(0.25, true);
  from.edgeStyle().setEdgeWidth(3, true);
  from.edgeStyle().setExtraWidth(2, true);
  from.edgeStyle().setSecondPattern(4);
  from.displayStyle().setBrightness(40.0);
  to.faceStyle().setModifiers(OdGiFaceStyle::kHighlightBit);
  to.edgeStyle().setModifiers(OdGiEdgeStyle::kJitterBit | OdGiEdgeStyle::kFadeBit);

  to.faceStyle().assignFrom(from.faceStyle());
  to.edgeStyle().assignFrom(from.edgeStyle());
  to.displayStyle().assignFrom(from.displayStyle());
  EXPECT_EQ(to.faceStyle().modifiers(), from.faceStyle().modifiers());
  EXPECT_EQ(to.edgeStyle().modifiers(), from.edgeStyle().modifiers());
  EXPECT_EQ(to.faceStyle().opacity(), 0.25);
  EXPECT_EQ(to.edgeStyle().edgeWidth(), 3);
  EXPECT_EQ(to.edgeStyle().extraWidth(), 2);
  EXPECT_EQ(to.edgeStyle().secondPattern(), 4);
  EXPECT_EQ(to.displayStyle().brightness(), 40.0);

  // Onto itself nothing changes.
  const OdUInt32 modifiers = to.edgeStyle().modifiers();
  to.edgeStyle().assignFrom(to.edgeStyle());
  EXPECT_EQ(to.edgeStyle().modifiers(), modifiers);
  EXPECT_EQ(to.edgeStyle().extraWidth(), 2);
}

}  // namespace

}  // namespace gi_visual_style_test
