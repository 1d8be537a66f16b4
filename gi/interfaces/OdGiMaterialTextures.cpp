// The image file, wood, marble and generic textures: fields, copying and equality.

#include "gi/interfaces/OdGiGenericTexture.h"
#include "gi/interfaces/OdGiImageFileTexture.h"
#include "gi/interfaces/OdGiMarbleTexture.h"
#include "gi/interfaces/OdGiWoodTexture.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The file name is the whole state of this texture; the image itself is neither opened nor checked
// here.
class OdGiImageFileTextureImpl : public OdGiImageFileTexture {
 public:
  void assignFileName(const OdString& fileName) override { m_fileName = fileName; }
  const OdString& fileName() const override { return m_fileName; }
  bool isEqualTo(const OdGiMaterialTexture* other) const override {
    // Matching descriptors are required before the cast below, so it is reached only with an
    // object of the same runtime class. Null compares unequal.
    if (!other || other->classDescriptor() != classDescriptor()) return false;
    return static_cast<const OdGiImageFileTexture*>(other)->fileName() == m_fileName;
  }
  void copyContentsFrom(const OdRxObject* source) override {
    // The source is read through the interface, not through this class. One that does not cast is
    // refused before anything here has changed.
    OdSmartPtr<OdGiImageFileTexture> from = OdSmartPtr<OdGiImageFileTexture>::cast(source);
    if (from.isNull()) throw OdError(eNotApplicable);
    assignFileName(from->fileName());
  }

 private:
  OdString m_fileName;
};

// Wood and marble differ only in their class and in the wood's third value.
template <class TInterface, bool kThirdValue>
class TwoColorTextureImpl : public TInterface {
 public:
  void assignFirstColor(const OdGiMaterialColor& color) override { m_colors[0] = color; }
  const OdGiMaterialColor& firstColor() const override { return m_colors[0]; }
  void assignSecondColor(const OdGiMaterialColor& color) override { m_colors[1] = color; }
  const OdGiMaterialColor& secondColor() const override { return m_colors[1]; }
  void assignFirstValue(double value) override { m_values[0] = value; }
  double firstValue() const override { return m_values[0]; }
  void assignSecondValue(double value) override { m_values[1] = value; }
  double secondValue() const override { return m_values[1]; }

  bool isEqualTo(const OdGiMaterialTexture* other) const override {
    if (!other || other->classDescriptor() != this->classDescriptor()) return false;
    // Casts to this template's own class, not to the interface, because the members are read
    // directly. This relies on objects with this descriptor being built by the factories below.
    const auto* o = static_cast<const TwoColorTextureImpl*>(other);
    // The doubles compare exactly. For marble kThirdValue is false, so the last test passes
    // whatever the third slot holds.
    return o->m_colors[0] == m_colors[0] && o->m_colors[1] == m_colors[1] && o->m_values[0] == m_values[0] &&
           o->m_values[1] == m_values[1] && (!kThirdValue || o->m_values[2] == m_values[2]);
  }
  void copyContentsFrom(const OdRxObject* source) override {
    // Copies only what wood and marble have in common; the third value is left to the wood
    // override.
    OdSmartPtr<TInterface> from = OdSmartPtr<TInterface>::cast(source);
    if (from.isNull()) throw OdError(eNotApplicable);
    assignFirstColor(from->firstColor());
    assignSecondColor(from->secondColor());
    assignFirstValue(from->firstValue());
    assignSecondValue(from->secondValue());
  }

 protected:
  OdGiMaterialColor m_colors[2];
  // Marble carries the third slot as well, but it stays 0.0 there.
  double m_values[3] = {0.0, 0.0, 0.0};
};

class OdGiWoodTextureImpl : public TwoColorTextureImpl<OdGiWoodTexture, true> {
 public:
  OdGiProceduralTexture::Kind proceduralKind() const override { return kWood; }
  void assignThirdValue(double value) override { m_values[2] = value; }
  double thirdValue() const override { return m_values[2]; }
  void copyContentsFrom(const OdRxObject* source) override {
    // This call has to come first: it throws for a source that is not a wood texture, so the cast
    // on the next line can be used without a null test.
    TwoColorTextureImpl::copyContentsFrom(source);
    assignThirdValue(OdSmartPtr<OdGiWoodTexture>::cast(source)->thirdValue());
  }
};

class OdGiMarbleTextureImpl : public TwoColorTextureImpl<OdGiMarbleTexture, false> {
 public:
  OdGiProceduralTexture::Kind proceduralKind() const override { return kMarble; }
};

// Keeps a variant of its own: assignDefinition copies into it, definition copies out of it, and
// heldDefinition gives out the variant itself.
class OdGiGenericTextureImpl : public OdGiGenericTexture {
 public:
  OdGiProceduralTexture::Kind proceduralKind() const override { return kGeneric; }
  void assignDefinition(const OdGiVariant* definition) override {
    if (!definition) {
      m_definition = nullptr;
      return;
    }
    // An existing variant is refilled, not replaced, so anyone still holding the pointer from
    // heldDefinition sees the new contents.
    if (m_definition.isNull()) m_definition = OdGiVariant::createObject();
    m_definition->assignFrom(*definition);
  }
  OdGiVariantPtr definition() const override {
    // The caller may change the result without touching the texture. With no definition held it
    // gets a newly created variant, not null.
    OdGiVariantPtr copy = OdGiVariant::createObject();
    if (!m_definition.isNull()) copy->assignFrom(*m_definition);
    return copy;
  }
  // May be null, which lets equality and copying tell a texture without a definition from one that
  // has it.
  OdGiVariantPtr heldDefinition() const override { return m_definition; }
  bool isEqualTo(const OdGiMaterialTexture* other) const override {
    if (!other || other->classDescriptor() != classDescriptor()) return false;
    const OdGiVariantPtr theirs = static_cast<const OdGiGenericTexture*>(other)->heldDefinition();
    // Two textures without a definition are equal, while one with and one without are not. Past
    // this line both pointers are set.
    if (m_definition.isNull() || theirs.isNull()) return m_definition.isNull() && theirs.isNull();
    return theirs->isEqualTo(*m_definition);
  }
  void copyContentsFrom(const OdRxObject* source) override {
    OdSmartPtr<OdGiGenericTexture> from = OdSmartPtr<OdGiGenericTexture>::cast(source);
    if (from.isNull()) throw OdError(eNotApplicable);
    // A source without a definition clears this one. Otherwise the contents are copied, so the two
    // textures do not share a variant.
    assignDefinition(from->heldDefinition().get());
  }

 private:
  OdGiVariantPtr m_definition;
};

// The factories return the implementation as a plain OdRxObject pointer, in the form the class
// registrations below take.
OdRxObjectPtr createImageFileTexture() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiImageFileTextureImpl, OdGiImageFileTexture>::createObject());
}
OdRxObjectPtr createWoodTexture() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiWoodTextureImpl, OdGiWoodTexture>::createObject());
}
OdRxObjectPtr createGenericTexture() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiGenericTextureImpl, OdGiGenericTexture>::createObject());
}
OdRxObjectPtr createMarbleTexture() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiMarbleTextureImpl, OdGiMarbleTexture>::createObject());
}

}  // namespace

// Ties each interface class to its factory, so creating an object through the class gives the
// implementation hidden in the unnamed namespace.
ODRX_DEFINE_MEMBERS(OdGiImageFileTexture, OdGiImageTexture, OD_T("OdGiImageFileTexture"), createImageFileTexture, 0, 0,
                    0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiWoodTexture, OdGiProceduralTexture, OD_T("OdGiWoodTexture"), createWoodTexture, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiMarbleTexture, OdGiProceduralTexture, OD_T("OdGiMarbleTexture"), createMarbleTexture, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiGenericTexture, OdGiProceduralTexture, OD_T("OdGiGenericTexture"), createGenericTexture, 0, 0,
                    0, OD_T(""), OD_T(""), 0)
