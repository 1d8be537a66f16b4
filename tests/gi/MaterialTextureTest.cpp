// Material textures made through their classes: defaults, equality field by field and across
// classes, and copying from a texture of the same or another class.
#include <gtest/gtest.h>

#include "gi/interfaces/OdGiGenericTexture.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_material_texture_test {

namespace {

using MaterialTextureTest = gitest::GiModuleTest;

// Object a stays at the default values and b is its untouched twin. Each case differs from a in a
// single field, so a comparison that skipped that field would answer equal and fail here.
TEST_F(MaterialTextureTest, EqualityComparesEveryFieldAndTheClass) {
  OdGiWoodTexturePtr a = OdGiWoodTexture::desc()->createInstance();
  OdGiWoodTexturePtr b = OdGiWoodTexture::desc()->createInstance();
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a->proceduralKind(), OdGiProceduralTexture::kWood);
  EXPECT_EQ(a->firstColor().factor, 1.0);
  EXPECT_EQ(a->firstColor().color.rawValue(), 0xC2000000u);
  EXPECT_TRUE(a->isEqualTo(b.get()));
  struct Case {
    const char* name;
    void (*change)(OdGiWoodTexture&);
  } cases[] = {
      {"second colour factor",
       [](OdGiWoodTexture& t) {
         // The getter's answer goes into a local, one member is changed and the whole colour is
         // assigned back. The other member keeps its default, so the factor alone makes the
         // difference.
         OdGiMaterialColor c = t.secondColor();
         c.factor = 0.5;
         t.assignSecondColor(c);
       }},
      {"first colour word",
       [](OdGiWoodTexture& t) {
         OdGiMaterialColor c = t.firstColor();
         c.color = OdCmRawColor(0xC2FF0000u);
         t.assignFirstColor(c);
       }},
      {"third value", [](OdGiWoodTexture& t) { t.assignThirdValue(2.0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new texture for every case keeps the changes from adding up; a second change on the same
    // object would hide a field that the comparison misses.
    OdGiWoodTexturePtr changed = OdGiWoodTexture::desc()->createInstance();
    c.change(*changed);
    EXPECT_FALSE(a->isEqualTo(changed.get()));
    // Copying brings every field over.
    a->copyContentsFrom(changed.get());
    EXPECT_TRUE(a->isEqualTo(changed.get()));
    // Puts a back to the defaults held by b. Otherwise the next case would start from the previous
    // change, and its inequality could come from that older field.
    a->copyContentsFrom(b.get());
  }
  OdGiImageFileTexturePtr image = OdGiImageFileTexture::desc()->createInstance();
  OdGiMarbleTexturePtr marble = OdGiMarbleTexture::desc()->createInstance();
  // Image and wood are compared in both directions, because the object on the left runs its own
  // comparison. Marble against wood adds two classes that are both procedural.
  EXPECT_FALSE(image->isEqualTo(a.get()));
  EXPECT_FALSE(a->isEqualTo(image.get()));
  EXPECT_FALSE(marble->isEqualTo(a.get()));
  EXPECT_EQ(marble->proceduralKind(), OdGiProceduralTexture::kMarble);
}

TEST_F(MaterialTextureTest, CopyingNeedsATextureOfTheSameClass) {
  OdGiImageFileTexturePtr a = OdGiImageFileTexture::desc()->createInstance();
  OdGiImageFileTexturePtr b = OdGiImageFileTexture::desc()->createInstance();
  b->assignFileName(OD_T("wood.png"));
  EXPECT_FALSE(a->isEqualTo(b.get()));
  a->copyContentsFrom(b.get());
  EXPECT_TRUE(a->isEqualTo(b.get()));
  EXPECT_EQ(a->fileName(), OdString(OD_T("wood.png")));
  OdGiMarbleTexturePtr marble = OdGiMarbleTexture::desc()->createInstance();
  // The two refused sources are a texture of another class and null. The casts give both list
  // entries one type, which the braced list needs.
  for (const OdRxObject* source :
       {static_cast<const OdRxObject*>(marble.get()), static_cast<const OdRxObject*>(nullptr)}) {
    try {
      a->copyContentsFrom(source);
      FAIL() << "copied";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eNotApplicable);
    }
  }
}

TEST_F(MaterialTextureTest, AGenericTextureKeepsItsOwnDefinition) {
  OdGiGenericTexturePtr a = OdGiGenericTexture::desc()->createInstance();
  OdGiGenericTexturePtr b = OdGiGenericTexture::desc()->createInstance();
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a->proceduralKind(), OdGiProceduralTexture::kGeneric);
  // Without a definition: a fresh empty one each time, and two such textures are equal.
  EXPECT_TRUE(a->heldDefinition().isNull());
  // Both answers are held at the same time. If the first were released before the second was made,
  // its address could be reused and the pointer comparison would mean nothing.
  OdGiVariantPtr first = a->definition(), second = a->definition();
  ASSERT_FALSE(first.isNull());
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->type(), OdGiVariant::kUndefined);
  EXPECT_TRUE(a->isEqualTo(b.get()));

  // The variant given is copied, never held.
  OdGiVariantPtr given = OdGiVariant::createObject();
  given->setIntegerValue(7);
  a->assignDefinition(given.get());
  given->setIntegerValue(8);
  EXPECT_EQ(a->definition()->integerValue(), 7);
  EXPECT_FALSE(a->isEqualTo(b.get()));

  // A changed answer of definition leaves the texture; a changed held definition is the texture's.
  a->definition()->setIntegerValue(9);
  EXPECT_EQ(a->heldDefinition()->integerValue(), 7);
  a->heldDefinition()->setIntegerValue(9);
  EXPECT_EQ(a->definition()->integerValue(), 9);

  b->copyContentsFrom(a.get());
  EXPECT_TRUE(b->isEqualTo(a.get()));
  // Equal contents at different addresses: the copy has a variant of its own, so a later change to
  // one held definition does not reach the other texture.
  EXPECT_NE(b->heldDefinition().get(), a->heldDefinition().get());
  // A source without a definition leaves none.
  b->copyContentsFrom(OdGiGenericTexturePtr(OdGiGenericTexture::desc()->createInstance()).get());
  // At this point b still had the definition copied from a, so null shows that copying clears an
  // existing definition as well as filling an absent one.
  EXPECT_TRUE(b->heldDefinition().isNull());
}

}  // namespace

}  // namespace gi_material_texture_test
