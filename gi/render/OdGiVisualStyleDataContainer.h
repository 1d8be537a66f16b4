/*
 * Declares a style that owns all its property data and exposes it both by id and through three
 * nested views. The views hold no property values of their own, only a reference to the owner and,
 * for colours, handles bound to its variants. A change made by id is therefore visible through a
 * view at once, and the reverse. The one exception is the edge view's plain value, which lives in
 * the view. Because of these internal references the object has to stay where it was built.
 */
#pragma once
// The self-contained visual style: one value and one operation per property, and the face, edge
// and display views as nested objects that forward to the property store. A new container holds
// the default of every property and type 10; its operations start at 0 until a style type is
// applied or another style is copied in.

#include "gi/interfaces/OdGiVisualStyle.h"
#include "gi/interfaces/OdGiVisualStyleColor.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGiVisualStyleDataContainer : public OdGiVisualStyle {
 public:
  class OdGiFaceStyleDataContainer : public OdGiFaceStyle {
   public:
    explicit OdGiFaceStyleDataContainer(OdGiVisualStyleDataContainer& owner);
    void setShadingMode(OdInt32 mode) override;
    OdInt32 shadingMode() const override;
    void setShadingQuality(OdInt32 quality) override;
    OdInt32 shadingQuality() const override;
    void setColorMode(OdInt32 mode) override;
    OdInt32 colorMode() const override;
    void setModifiers(OdUInt32 flags) override;
    void setModifierFlag(OdUInt32 flags, bool on) override;
    OdUInt32 modifiers() const override;
    bool isModifierFlagSet(OdUInt32 flags) const override;
    void setOpacity(double level, bool enableModifier) override;
    double opacity() const override;
    void setHighlightAmount(double amount, bool enableModifier) override;
    double highlightAmount() const override;
    void setSingleColor(const OdCmRawColor& color, bool enableMode) override;
    // The returned view edits property 6 in place. Use setSingleColor when the operation should
    // become kSet as well.
    OdGiVisualStyleColor& singleColor() override { return m_single; }
    const OdGiVisualStyleColor& singleColor() const override { return m_single; }

   private:
    // The view is a member of the object it refers to, so the reference stays valid for the view's
    // whole life.
    OdGiVisualStyleDataContainer& m_owner;
    OdGiVisualStyleColor m_single;
  };

  class OdGiEdgeStyleDataContainer : public OdGiEdgeStyle {
   public:
    explicit OdGiEdgeStyleDataContainer(OdGiVisualStyleDataContainer& owner);
    void setEdgeModel(OdInt32 model) override;
    OdInt32 edgeModel() const override;
    void setEdgeKinds(OdUInt32 flags) override;
    void setEdgeKindFlag(OdUInt32 flags, bool on) override;
    OdUInt32 edgeKinds() const override;
    bool isEdgeKindFlagSet(OdUInt32 flags) const override;
    void setFirstColor(const OdCmRawColor& color) override;
    OdGiVisualStyleColor& firstColor() override { return m_first; }
    const OdGiVisualStyleColor& firstColor() const override { return m_first; }
    void setSecondColor(const OdCmRawColor& color) override;
    OdGiVisualStyleColor& secondColor() override { return m_second; }
    const OdGiVisualStyleColor& secondColor() const override { return m_second; }
    void setFirstPattern(OdInt32 pattern) override;
    OdInt32 firstPattern() const override;
    void setSecondPattern(OdInt32 pattern) override;
    OdInt32 secondPattern() const override;
    void setEdgeAngle(double angle) override;
    double edgeAngle() const override;
    void setModifiers(OdUInt32 flags) override;
    void setModifierFlag(OdUInt32 flags, bool on) override;
    OdUInt32 modifiers() const override;
    bool isModifierFlagSet(OdUInt32 flags) const override;
    void setEdgeColor(const OdCmRawColor& color, bool enableModifier) override;
    OdGiVisualStyleColor& edgeColor() override { return m_edge; }
    const OdGiVisualStyleColor& edgeColor() const override { return m_edge; }
    void setFade(double value, bool enableModifier) override;
    double fade() const override;
    void setEdgeWidth(OdInt32 width, bool enableModifier) override;
    OdInt32 edgeWidth() const override;
    void setOverhang(OdInt32 amount, bool enableModifier) override;
    OdInt32 overhang() const override;
    void setJitter(OdInt32 amount, bool enableModifier) override;
    OdInt32 jitter() const override;
    void setExtraWidth(OdInt32 width, bool enableModifier) override;
    OdInt32 extraWidth() const override;
    void setThirdColor(const OdCmRawColor& color) override;
    OdGiVisualStyleColor& thirdColor() override { return m_third; }
    const OdGiVisualStyleColor& thirdColor() const override { return m_third; }
    // Takes 32 bits but keeps 16, and the getter returns them unsigned; the same holds for the
    // setUnsignedValue pair, which differs in storing the number unsigned too.
    void setShortValue(OdInt32 value) override;
    OdUInt16 shortValue() const override;
    void setDetail(OdInt32 value, bool enableModifier) override;
    OdInt32 detail() const override;
    void setUnsignedValue(OdInt32 value) override;
    OdUInt16 unsignedValue() const override;
    void setSwitch(bool on) override;
    bool isSwitchOn() const override;
    // Has no property id, kind or operation, so setProperty cannot reach it. It travels between
    // edge views by assignFrom, and a full preset resets it to 0.
    void setPlainValue(OdInt32 value) override { m_plain = value; }
    OdInt32 plainValue() const override { return m_plain; }

   private:
    // Expects an integer property id and the modifier bit that belongs to it; the pairing is fixed
    // by the callers.
    void setIntWithBit(int id, OdInt32 value, OdUInt32 bit, bool enable);
    OdGiVisualStyleDataContainer& m_owner;
    OdGiVisualStyleColor m_first, m_second, m_edge, m_third;
    OdInt32 m_plain = 0;
  };

  class OdGiDisplayStyleDataContainer : public OdGiDisplayStyle {
   public:
    // No display property with a view setter is a colour, so there is nothing to bind and the
    // reference is enough.
    explicit OdGiDisplayStyleDataContainer(OdGiVisualStyleDataContainer& owner) : m_owner(owner) {}
    void setDisplayFlags(OdUInt32 flags) override;
    void setDisplayFlag(OdUInt32 flags, bool on) override;
    OdUInt32 displayFlags() const override;
    bool isDisplayFlagSet(OdUInt32 flags) const override;
    void setBrightness(double value) override;
    double brightness() const override;
    void setDisplayValue(OdUInt32 value) override;
    OdUInt32 displayValue() const override;

   private:
    OdGiVisualStyleDataContainer& m_owner;
  };

  OdGiVisualStyleDataContainer();
  // A memberwise copy would leave the new views referring to the old owner and its variants. Use
  // copyPropertiesFrom to transfer the contents.
  OdGiVisualStyleDataContainer(const OdGiVisualStyleDataContainer&) = delete;
  OdGiVisualStyleDataContainer& operator=(const OdGiVisualStyleDataContainer&) = delete;

  const OdGiFaceStyle& faceStyle() const override { return m_face; }
  OdGiFaceStyle& faceStyle() override { return m_face; }
  const OdGiEdgeStyle& edgeStyle() const override { return m_edge; }
  OdGiEdgeStyle& edgeStyle() override { return m_edge; }
  const OdGiDisplayStyle& displayStyle() const override { return m_display; }
  OdGiDisplayStyle& displayStyle() override { return m_display; }

  // Overwrites properties when the type has a preset, so apply the type before making individual
  // changes. storeStyleType records the number and leaves the properties alone.
  bool applyStyleType(OdInt32 type) override;
  OdInt32 styleType() const override { return m_type; }
  // The type as a file holds it, without running its preset.
  void storeStyleType(OdInt32 type) { m_type = type; }

  // False means a bad id, a null value or a value of the wrong kind, and in each case both value
  // and operation are unchanged.
  bool setPropertyValue(int id, const OdGiVariant* value, OdInt32 operation) override;
  bool setPropertyOperation(int id, OdInt32 operation) override;
  // Pass a pointer to receive the operation in the same call; null skips it.
  OdGiVariantPtr propertyValue(int id, OdInt32* operation = nullptr) const override;
  OdInt32 propertyOperation(int id) const override;

  // The value the views read; OdError_InvalidIndex outside 0..57.
  const OdGiVariant& value(int id) const;

 private:
  // Private because a write through it could change the kind of a variant, which the view getters
  // do not check before reading.
  OdGiVariant& valueForWrite(int id);

  OdStaticRxObject<OdGiFaceStyleDataContainer> m_face;
  OdStaticRxObject<OdGiEdgeStyleDataContainer> m_edge;
  OdStaticRxObject<OdGiDisplayStyleDataContainer> m_display;
  // Type 10 has no preset, so it fits a container that still holds its constructor defaults.
  OdInt32 m_type = 10;
  // Indexed by property id, in step with m_operations. The elements must keep their addresses,
  // since the colour views point at them.
  OdStaticRxObject<OdGiVariant> m_values[kPropertyCount];
  OdInt32 m_operations[kPropertyCount] = {};
};
