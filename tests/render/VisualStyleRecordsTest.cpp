// The visual style records: defaults, the property table by id, modifier bits that setting a
// property by id never changes, 16-bit fields, type checks, copies through the interfaces and the
// refused clone.

#include <gtest/gtest.h>

#include <functional>

#include "render/OdGiVisualStyleRecords.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"
#include "tests/render/RenderObjectTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace {

// Records are made through their class descriptor, the way code that knows just the class would
// make them, and they are used without being added to the drawing.
class VisualStyleRecordsTest : public NewDatabaseFixture {
 protected:
  OdSmartPtr<OdGiVisualStyleImpl> record() {
    return OdSmartPtr<OdGiVisualStyleImpl>(OdGiVisualStyleImpl::desc()->createInstance());
  }
  static OdGiVariantPtr variant() { return OdGiVariant::createObject(); }
};

TEST_F(VisualStyleRecordsTest, RegisteredAndNewRecordHoldsTheDefaults) {
  OdRxDictionaryPtr classes = classDictionary();
  // The registration is checked by class name, since that is the key of the class dictionary.
  for (const OdChar* name : {OD_T("OdGiFaceStyleImpl"), OD_T("OdGiEdgeStyleImpl"), OD_T("OdGiDisplayStyleImpl"),
                             OD_T("OdGiVisualStyleImpl")})
    EXPECT_TRUE(classes->hasKey(OdString(name)));
  EXPECT_TRUE(OdGiVisualStyleImpl::desc()->isDerivedFromClass(OdGiVisualStyle::desc()));

  auto style = record();
  EXPECT_EQ(style->styleType(), 10);
  // Goes through every id, not just the sampled ones below. The comparison binds before the
  // conditional, so 51 and 52 expect 0 and the rest expect 1.
  for (int id = 0; id < OdGiVisualStyle::kPropertyCount; ++id)
    EXPECT_EQ(style->propertyOperation(id), id == 51 || id == 52 ? 0 : 1) << id;

  // One row type serves four kinds of value: number is read for integers, doubles and booleans,
  // and color only for colours. The type itself is part of the expectation.
  struct Case {
    int id;
    OdGiVariant::VariantType type;
    double number;  // integer, double or boolean
    OdUInt32 color;
  };
  const Case cases[] = {
      {0, OdGiVariant::kInt, 2, 0},
      {4, OdGiVariant::kDouble, 0.6, 0},
      {5, OdGiVariant::kDouble, 30.0, 0},
      {6, OdGiVariant::kColor, 0, odGiTrueColor(255, 255, 255).rawValue()},
      {8, OdGiVariant::kInt, 4, 0},
      {10, OdGiVariant::kColor, 0, 0xC8000000u},
      {14, OdGiVariant::kInt, 8, 0},
      {15, OdGiVariant::kColor, 0, 0xC3000007u},
      {18, OdGiVariant::kInt, 6, 0},
      {21, OdGiVariant::kInt, 5, 0},
      {24, OdGiVariant::kBoolean, 0, 0},
      {25, OdGiVariant::kInt, 1, 0},
      {29, OdGiVariant::kBoolean, 1, 0},
      {37, OdGiVariant::kInt, 50, 0},
      {43, OdGiVariant::kInt, 3, 0},
      {44, OdGiVariant::kColor, 0, odGiTrueColor(0, 0, 255).rawValue()},
      {51, OdGiVariant::kColor, 0, 0xC0000000u},
      {53, OdGiVariant::kInt, 2, 0},
      {57, OdGiVariant::kDouble, 1.0, 0},
  };
  for (const Case& c : cases) {
    OdGiVariantPtr v = style->propertyValue(c.id);
    // The type is asserted first because it decides which getter is called below; reading a value
    // through the wrong getter would prove nothing.
    ASSERT_EQ(v->type(), c.type) << c.id;
    switch (c.type) {
      case OdGiVariant::kInt: EXPECT_EQ(v->integerValue(), OdInt32(c.number)) << c.id; break;
      case OdGiVariant::kDouble: EXPECT_DOUBLE_EQ(v->doubleValue(), c.number) << c.id; break;
      case OdGiVariant::kBoolean: EXPECT_EQ(v->booleanValue(), c.number != 0) << c.id; break;
      default: EXPECT_EQ(v->colorValue().rawValue(), c.color) << c.id; break;
    }
  }
  // The string property is checked by itself, as the table has no column for text.
  EXPECT_EQ(style->propertyValue(54)->stringValue(), OdString(OD_T("strokes_ogs.tif")));
}

TEST_F(VisualStyleRecordsTest, SettingByIdStoresTheFieldAndKeepsModifiers) {
  auto style = record();
  // The two helpers pass different operation codes, 2 for doubles and 1 for integers, so that the
  // check on property 4 can tell a stored code from the default 1.
  const auto setDouble = [&](int id, double value) {
    OdGiVariantPtr v = variant();
    v->setDoubleValue(value);
    return style->setPropertyValue(id, v.get(), 2);
  };
  const auto setInt = [&](int id, OdInt32 value) {
    OdGiVariantPtr v = variant();
    v->setIntegerValue(value);
    return style->setPropertyValue(id, v.get(), 1);
  };
  // Face opacity by id: value stored, modifiers stay 0; the setter with enable sets bit 0x1.
  ASSERT_TRUE(setDouble(4, 0.3));
  EXPECT_DOUBLE_EQ(style->faceStyle().opacity(), 0.3);
  EXPECT_EQ(style->faceStyle().modifiers(), 0u);
  EXPECT_EQ(style->propertyOperation(4), 2);
  style->faceStyle().setOpacity(0.4, true);
  EXPECT_EQ(style->faceStyle().modifiers(), 1u);
  // Passing false stores the new value but does not clear a bit that is already set, so the
  // modifiers stay at 1.
  style->faceStyle().setOpacity(0.5, false);
  EXPECT_EQ(style->faceStyle().modifiers(), 1u);

  // Edge values tied to a bit: the edge colour bit (on by default) stays on, the others stay off.
  for (int id : {17, 18, 19, 22, 53}) ASSERT_TRUE(setInt(id, 9)) << id;
  // Five values were written by id and the word is still the 8 of a new record. Had setting by id
  // switched bits on, those of the other values would be in it too.
  EXPECT_EQ(style->edgeStyle().modifiers(), 8u);
  EXPECT_EQ(style->edgeStyle().overhang(), 9);
  EXPECT_EQ(style->edgeStyle().extraWidth(), 9);

  // Silhouette width keeps only its low 16 bits.
  ASSERT_TRUE(setInt(21, 70000));
  // 70000 is 65536 + 4464, so 4464 is what remains.
  EXPECT_EQ(style->propertyValue(21)->integerValue(), 70000 & 0xFFFF);

  // Mono colour by id leaves the colour mode; the setter with enable makes it 3.
  OdGiVariantPtr red = variant();
  red->setColorValue(odGiTrueColor(255, 0, 0));
  ASSERT_TRUE(style->setPropertyValue(6, red.get(), 1));
  EXPECT_EQ(style->faceStyle().colorMode(), 0);
  EXPECT_EQ(style->faceStyle().singleColor().red(), 255);
  style->faceStyle().setSingleColor(odGiTrueColor(0, 255, 0), true);
  EXPECT_EQ(style->faceStyle().colorMode(), 3);

  // A later property lives in the record itself.
  ASSERT_TRUE(setInt(40, 12));
  EXPECT_EQ(style->propertyValue(40)->integerValue(), 12);
}

// The records' own setters: a true enable switches on the value's modifier bit, a false one leaves
// the modifiers alone; what they store is what the property ids read.
TEST_F(VisualStyleRecordsTest, OwnSettersSwitchOnlyTheirModifier) {
  // e and f refer to the parts inside this record, not to copies, so what their setters store can
  // be read back through style->propertyValue. The casts rely on the record holding these Impl
  // classes.
  auto style = record();
  OdGiEdgeStyleImpl& e = static_cast<OdGiEdgeStyleImpl&>(style->edgeStyle());
  OdGiFaceStyleImpl& f = static_cast<OdGiFaceStyleImpl&>(style->faceStyle());
  // Each row pairs a setter with the property id that reads the same field and the modifier bit it
  // owns; face tells which of the two modifier words to look at.
  const struct {
    const char* label;
    std::function<void(bool)> assign;
    int id;
    double value;
    OdUInt32 bit;
    bool face;
  } cases[] = {
      {"edge opacity", [&](bool on) { e.assignEdgeOpacity(0.25, on); }, 16, 0.25, 0x80, false},
      {"edge width", [&](bool on) { e.assignEdgeWidth(3, on); }, 17, 3, 0x4, false},
      {"overhang", [&](bool on) { e.assignOverhang(9, on); }, 18, 9, 0x1, false},
      {"jitter", [&](bool on) { e.assignJitter(1, on); }, 19, 1, 0x2, false},
      {"halo gap", [&](bool on) { e.assignHaloGap(7, on); }, 22, 7, 0x10, false},
      {"property 53", [&](bool on) { e.assignEdgeExtra53(4, on); }, 53, 4, 0x100, false},
      {"face opacity", [&](bool on) { f.assignFaceOpacity(0.3, on); }, 4, 0.3, 0x1, true},
      {"specular", [&](bool on) { f.assignSpecularAmount(12.0, on); }, 5, 12.0, 0x2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Both words are cleared for every row, so the word can be compared with exactly one bit.
    // Without this the edge colour bit of a new record and the bits of earlier rows would still be
    // there.
    e.assignEdgeModifiers(0);
    f.assignFaceModifiers(0);
    c.assign(false);
    EXPECT_EQ(c.face ? f.faceModifiersValue() : e.edgeModifiersValue(), 0u);
    OdGiVariantPtr v = style->propertyValue(c.id);
    // The value must be stored even though enable was false. The conditional turns an integer into
    // a double, so one comparison serves both types.
    EXPECT_DOUBLE_EQ(v->type() == OdGiVariant::kDouble ? v->doubleValue() : v->integerValue(), c.value);
    c.assign(true);
    EXPECT_EQ(c.face ? f.faceModifiersValue() : e.edgeModifiersValue(), c.bit);
  }
  e.assignEdgeModifiers(0);
  e.assignEdgeColor(OdCmRawColor(0xC3000001u), true);
  EXPECT_EQ(e.edgeModifiersValue(), 0x8u);
  EXPECT_EQ(style->propertyValue(15)->colorValue().rawValue(), 0xC3000001u);
  f.assignMonoColor(OdCmRawColor(0xC2102030u), false);
  // A false enable stores the colour but leaves the mode at 0; the call with true then moves it to
  // 3.
  EXPECT_EQ(f.faceColorModeValue(), 0);
  f.assignMonoColor(OdCmRawColor(0xC2102030u), true);
  EXPECT_EQ(f.faceColorModeValue(), 3);
  EXPECT_EQ(style->propertyValue(6)->colorValue().rawValue(), 0xC2102030u);

  // The switches answer the new set.
  EXPECT_EQ(e.switchEdgeModifiers(0x3, true), 0xBu);
  // The expected sets build on the calls before. The edge word held 0x8 from assignEdgeColor,
  // adding 0x3 gave 0xB, and taking 0x8 away leaves 0x3. Moving these lines changes the results.
  EXPECT_EQ(e.switchEdgeModifiers(0x8, false), 0x3u);
  // Bit 0x4 comes from the new record, so switching on 0x2 answers 0x6.
  EXPECT_EQ(e.switchEdgeStyles(0x2, true), 0x6u);
  // The last row of the table left 0x2 in the face word, so adding 0x1 gives 0x3.
  EXPECT_EQ(f.switchFaceModifiers(0x1, true), 0x3u);
  OdGiDisplayStyleImpl& d = static_cast<OdGiDisplayStyleImpl&>(style->displayStyle());
  EXPECT_EQ(d.switchDisplaySettings(0x1, false), 0u);
  // The record's own setter cuts to 16 bits just as setting property 21 by id does: 70000 - 65536
  // = 4464.
  e.assignSilhouetteWidth(70000);
  EXPECT_EQ(e.silhouetteWidthValue(), 4464);
  EXPECT_EQ(style->propertyValue(21)->integerValue(), 4464);
}

TEST_F(VisualStyleRecordsTest, BadIdsAndTypesAreRefusedAndTouchNothing) {
  auto style = record();
  OdGiVariantPtr one = variant();
  one->setIntegerValue(1);
  // An integer 1 is not converted to true: the type has to match the property's own.
  EXPECT_FALSE(style->setPropertyValue(24, one.get(), 1));  // boolean property
  // Ids run from 0 to 57, so 58 is the first one past the end, and -1 covers the other side.
  EXPECT_FALSE(style->setPropertyValue(58, one.get(), 1));
  EXPECT_FALSE(style->setPropertyValue(-1, one.get(), 1));
  EXPECT_FALSE(style->setPropertyValue(3, nullptr, 1));
  EXPECT_FALSE(style->propertyValue(24)->booleanValue());
  // An unknown id answers -1, which cannot be mistaken for the codes 0, 1 and 2 used elsewhere.
  EXPECT_EQ(style->propertyOperation(58), -1);
  EXPECT_FALSE(style->setPropertyOperation(58, 2));

  // 77 and 5 are marks that a failed read must leave alone, so a caller's earlier values survive
  // it.
  OdInt32 operation = 77;
  OdStaticRxObject<OdGiVariant> out;
  out.setIntegerValue(5);
  EXPECT_FALSE(style->readProperty(58, out, &operation));
  EXPECT_EQ(operation, 77);
  EXPECT_EQ(out.integerValue(), 5);
}

TEST_F(VisualStyleRecordsTest, CopiesGoThroughTheInterfacesAndClonesAreRefused) {
  auto from = record();
  // The enable bit 0x1 joins the 0x8 that a new edge style already has, which is why the copy is
  // expected to show 9.
  from->edgeStyle().setOverhang(11, true);
  // setModifiers replaces the whole word, so the face copy shows exactly 2.
  from->faceStyle().setModifiers(2);
  from->displayStyle().setBrightness(0.25);
  auto to = record();
  to->assignEdgeStyle(from->edgeStyle());
  to->assignFaceStyle(from->faceStyle());
  to->assignDisplayStyle(from->displayStyle());
  EXPECT_EQ(to->edgeStyle().overhang(), 11);
  EXPECT_EQ(to->edgeStyle().modifiers(), 9u);
  EXPECT_EQ(to->faceStyle().modifiers(), 2u);
  EXPECT_DOUBLE_EQ(to->displayStyle().brightness(), 0.25);

  // A preset applies; an unknown type leaves the type.
  EXPECT_TRUE(to->applyStyleType(0));
  EXPECT_EQ(to->styleType(), 0);

  OdSmartPtr<OdGiFaceStyleImpl> face(OdGiFaceStyleImpl::desc()->createInstance());
  // Cloning must throw. ADD_FAILURE is reached only if it returns, and the handler checks the
  // error code of the exception.
  try {
    face->cloneObject();
    ADD_FAILURE() << "cloned";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotApplicable);
  }
  // Even compared with itself the object has no order, so these records cannot be sorted by
  // compareOrder.
  EXPECT_EQ(face->compareOrder(face.get()), OdRx::kNotOrderable);
}

}  // namespace
