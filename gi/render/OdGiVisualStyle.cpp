// The shared operations of every visual style: typed setters, flag properties, copy and equality,
// the style type presets, and the colour view of a colour property.

#include "gi/interfaces/OdGiVisualStyle.h"

#include <cmath>

#include "gi/interfaces/OdGiVisualStyleColor.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

using VT = OdGiVariant::VariantType;
constexpr VT B = OdGiVariant::kBoolean, I = OdGiVariant::kInt, D = OdGiVariant::kDouble, C = OdGiVariant::kColor,
             S = OdGiVariant::kString;
// The index is the property id, ten to a row, so id 24 is the fifth entry of the third row and is
// boolean. The container compares every value given to setPropertyValue with this table, so a
// changed entry needs a matching default in the container's constructor and a matching getter in
// its views.
constexpr VT kKinds[OdGiVisualStyle::kPropertyCount] = {
    I, I, I, I, D, D, C, I, I, C,  // 0-9
    C, I, I, D, I, C, D, I, I, I,  // 10-19
    C, I, I, I, B, I, D, I, B, B,  // 20-29
    B, B, B, B, B, B, B, I, D, D,  // 30-39
    I, C, I, I, C, B, I, I, I, B,  // 40-49
    I, C, D, I, S, B, D, D,  // 50-57
};

bool validId(int id) { return id >= 0 && id < OdGiVisualStyle::kPropertyCount; }

// Maps 0..1 to 0..255, rounding to the nearest step with halves going up: 0.5 gives 127.5 and so
// 128.
OdUInt8 channelByte(double v) {
  // The test is negated because NaN fails every comparison; written as v < 0.0 it would let NaN
  // through to lround, which has no defined result for it.
  if (!(v >= 0.0)) v = 0.0;  // NaN and negatives give 0
  if (v > 1.0) v = 1.0;
  return OdUInt8(std::lround(v * 255.0));
}

// A raw word carries the colour method in its top byte and an index in its low 16 bits, so this
// one splits into 0xC3 and 7.
constexpr OdCmRawColor kIndex7{0xC3000007u};
constexpr OdCmRawColor kNoColor{0xC8000000u};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Typed setters and flags

OdGiVariant::VariantType OdGiVisualStyle::propertyValueType(int id) {
  // A bad id throws here, so a caller that wants a plain false must test the range first, as the
  // container's setPropertyValue does.
  if (!validId(id)) throw OdError(eInvalidInput);
  return kKinds[id];
}

// Being an integer property is not enough for bitwise editing: setPropertyFlag and propertyFlag
// refuse all ids but these five.
bool OdGiVisualStyle::isFlagProperty(int id) {
  return id == kFaceModifiers || id == kEdgeKinds || id == kEdgeModifiers || id == kDisplayFlags || id == kDisplayValue;
}

// The variant lives on this stack frame, as in the other typed setters, so an implementation of
// setPropertyValue has to copy from the pointer and not keep it. The container does so with
// assignFrom.
bool OdGiVisualStyle::setProperty(int id, const OdString& value, OdInt32 operation) {
  OdStaticRxObject<OdGiVariant> v;
  v.setStringValue(value);
  return setPropertyValue(id, &v, operation);
}

// A null pointer is refused before any variant is built. The word is passed on as it stands; the
// reference overload is the one that goes through OdCmRawColor::setRawValue.
bool OdGiVisualStyle::setProperty(int id, const OdCmRawColor* colorWord, OdInt32 operation) {
  if (!colorWord) return false;
  OdStaticRxObject<OdGiVariant> v;
  v.setColorValue(*colorWord);
  return setPropertyValue(id, &v, operation);
}

bool OdGiVisualStyle::setProperty(int id, const OdCmRawColor& color, OdInt32 operation) {
  OdUInt32 word = 0xC2000000u;
  OdCmRawColor::setRawValue(word, color.rawValue());
  const OdCmRawColor checked(word);
  // The address selects the pointer overload. Passing the colour itself would select this same
  // function again and recurse without end.
  return setProperty(id, &checked, operation);
}

// Channels are fractions, not bytes: (1.0, 0.5, 0.0) becomes the true colour (255, 128, 0), and
// values outside 0..1 are clamped.
bool OdGiVisualStyle::setProperty(int id, double red, double green, double blue, OdInt32 operation) {
  const OdCmRawColor c = odGiTrueColor(channelByte(red), channelByte(green), channelByte(blue));
  return setProperty(id, &c, operation);
}

bool OdGiVisualStyle::setProperty(int id, double value, OdInt32 operation) {
  OdStaticRxObject<OdGiVariant> v;
  v.setDoubleValue(value);
  return setPropertyValue(id, &v, operation);
}

bool OdGiVisualStyle::setProperty(int id, bool value, OdInt32 operation) {
  OdStaticRxObject<OdGiVariant> v;
  v.setBooleanValue(value);
  return setPropertyValue(id, &v, operation);
}

// The argument's type picks the overload and with it the variant kind. The container does not
// convert between kinds, so an integer sent to a double property returns false and changes
// nothing.
bool OdGiVisualStyle::setProperty(int id, OdInt32 value, OdInt32 operation) {
  OdStaticRxObject<OdGiVariant> v;
  v.setIntegerValue(value);
  return setPropertyValue(id, &v, operation);
}

// Reads the whole word, changes the masked bits and writes it back. With 13 stored and a mask of
// 4, on leaves 13 and off gives 9. An id outside the property range throws from propertyValueType;
// a valid id that is not a flag property returns false.
bool OdGiVisualStyle::setPropertyFlag(int id, OdUInt32 flags, bool on) {
  if (propertyValueType(id) != OdGiVariant::kInt || !isFlagProperty(id)) return false;
  OdInt32 operation = kInherit;
  // The operation is read along with the value so that the write below can hand it back; flipping
  // a bit must not turn an inherited property into a set one.
  OdGiVariantPtr value = propertyValue(id, &operation);
  if (value.isNull() || value->type() != OdGiVariant::kInt) return false;
  OdUInt32 bits = OdUInt32(value->integerValue());
  bits = on ? (bits | flags) : (bits & ~flags);
  // The cast is needed to pick the integer overload, since an unsigned argument converts equally
  // well to bool, double and OdInt32 and the call would be ambiguous.
  return setProperty(id, OdInt32(bits), operation);
}

// True when at least one bit of the mask is set, not only when all are: a stored 8 tested with 12
// gives true.
bool OdGiVisualStyle::propertyFlag(int id, OdUInt32 flags) const {
  if (propertyValueType(id) != OdGiVariant::kInt || !isFlagProperty(id)) return false;
  OdGiVariantPtr value = propertyValue(id);
  if (value.isNull() || value->type() != OdGiVariant::kInt) return false;
  return (OdUInt32(value->integerValue()) & flags) != 0;
}

// ---------------------------------------------------------------------------------------------
// Copy and equality

void OdGiVisualStyle::copyPropertiesFrom(const OdGiVisualStyle& source) {
  if (&source == this) return;
  // The type goes first because its preset rewrites values and operations. Run after the loop, it
  // would overwrite what was just copied.
  applyStyleType(source.styleType());
  for (int id = 0; id < kPropertyCount; ++id) {
    OdInt32 operation = kInherit;
    OdGiVariantPtr value = source.propertyValue(id, &operation);
    setPropertyValue(id, value.get(), operation);
  }
}

// Operations count as well as values, so two styles that hold the same values but inherit
// different properties are not equal.
bool OdGiVisualStyle::isEqualTo(const OdGiVisualStyle& other) const {
  if (styleType() != other.styleType()) return false;
  for (int id = 0; id < kPropertyCount; ++id) {
    OdInt32 mine = kInherit, theirs = kInherit;
    OdGiVariantPtr a = propertyValue(id, &mine);
    OdGiVariantPtr b = other.propertyValue(id, &theirs);
    // Once this test passes, both pointers are null or neither is, which is what lets the next
    // line dereference b after checking only a.
    if (a.isNull() != b.isNull() || mine != theirs) return false;
    if (a.get() && !a->isEqualTo(*b)) return false;
  }
  return true;
}

// The copies write in a fixed order, every flagged setter with its flag off, and each modifier
// word after the values whose setters may touch it.
void OdGiFaceStyle::assignFrom(const OdGiFaceStyle& from) {
  setShadingMode(from.shadingMode());
  setShadingQuality(from.shadingQuality());
  setColorMode(from.colorMode());
  setOpacity(from.opacity(), false);
  setHighlightAmount(from.highlightAmount(), false);
  // The flag stays off because in the container an enabled single colour forces colour mode 3,
  // which would replace the mode copied above.
  setSingleColor(OdCmRawColor(from.singleColor().color()), false);
  setModifiers(from.modifiers());
}

void OdGiEdgeStyle::assignFrom(const OdGiEdgeStyle& from) {
  setEdgeModel(from.edgeModel());
  setEdgeKinds(from.edgeKinds());
  setFirstColor(OdCmRawColor(from.firstColor().color()));
  setSecondColor(OdCmRawColor(from.secondColor().color()));
  setFirstPattern(from.firstPattern());
  setEdgeAngle(from.edgeAngle());
  setEdgeColor(OdCmRawColor(from.edgeColor().color()), false);
  setFade(from.fade(), false);
  setEdgeWidth(from.edgeWidth(), false);
  setOverhang(from.overhang(), false);
  setJitter(from.jitter(), false);
  setExtraWidth(from.extraWidth(), false);
  setThirdColor(OdCmRawColor(from.thirdColor().color()));
  // The getter returns 16 unsigned bits, so a stored -2 arrives as 65534; the cast turns it back
  // into -2.
  setShortValue(OdInt16(from.shortValue()));
  setDetail(from.detail(), false);
  setUnsignedValue(from.unsignedValue());
  setSwitch(from.isSwitchOn());
  setPlainValue(from.plainValue());
  setSecondPattern(from.secondPattern());
  setExtraWidth(from.extraWidth(), false);
  setModifiers(from.modifiers());
}

void OdGiDisplayStyle::assignFrom(const OdGiDisplayStyle& from) {
  setDisplayFlags(from.displayFlags());
  setBrightness(from.brightness());
  setDisplayValue(from.displayValue());
}

void OdGiVisualStyle::assignFaceStyle(const OdGiFaceStyle& from) {
  // Self-assignment is recognised by the address of the view, so passing a style its own face view
  // does nothing.
  if (&faceStyle() != &from) faceStyle().assignFrom(from);
}

void OdGiVisualStyle::assignEdgeStyle(const OdGiEdgeStyle& from) {
  if (&edgeStyle() != &from) edgeStyle().assignFrom(from);
}

void OdGiVisualStyle::assignDisplayStyle(const OdGiDisplayStyle& from) {
  if (&displayStyle() != &from) displayStyle().assignFrom(from);
}

// ---------------------------------------------------------------------------------------------
// Presets

namespace {

// The values a full preset writes; the common defaults unless a type changes them.
struct PresetValues {
  OdInt32 shadingMode = 2, shadingQuality = 2, colorMode = 0;
  OdUInt32 faceModifiers = 0;
  double opacity = 0.6, highlight = 30.0;
  OdCmRawColor singleColor = odGiTrueColor(255, 255, 255);
  // Selects the other write order in runFullPreset. In that branch faceModifiers is not read: the
  // word is cleared and then gains only the highlight flag.
  bool realisticFaceOrder = false;
  OdInt32 edgeModel = 1;
  OdUInt32 edgeKinds = 4;
  OdInt32 firstPattern = 1, secondPattern = 1;
  double edgeAngle = 1.0;
  OdUInt32 edgeModifiers = 8;
  OdCmRawColor edgeColor = kIndex7;
  OdInt32 shortValue = 5;
  OdUInt32 displayFlags = 1;
  double brightness = 0.0;
  // Reaches only ids 28 and 30, which take opposite values: true and false when this is on, false
  // and true otherwise.
  bool wireframeSettings = false;
};

// Writes the properties from 28 up that the three views do not reach. Id 53 is left out because
// the edge view writes it as the extra width, and id 54 keeps whatever string the style already
// has.
void applyDisplaySettings(OdGiVisualStyle& s, bool w) {
  const OdInt32 set = OdGiVisualStyle::kSet;
  s.setProperty(28, w, set);
  s.setProperty(29, true, set);
  s.setProperty(30, !w, set);
  for (int id = 31; id <= 36; ++id) s.setProperty(id, false, set);
  s.setProperty(37, OdInt32(50), set);
  s.setProperty(38, 0.0, set);
  s.setProperty(39, 1.0, set);
  s.setProperty(40, OdInt32(0), set);
  const OdCmRawColor black = odGiTrueColor(0, 0, 0), blue = odGiTrueColor(0, 0, 255), byLayer(0xC0000000u);
  s.setProperty(41, &black, set);
  s.setProperty(42, OdInt32(50), set);
  s.setProperty(43, OdInt32(3), set);
  s.setProperty(44, &blue, set);
  s.setProperty(45, false, set);
  for (int id = 46; id <= 48; ++id) s.setProperty(id, OdInt32(50), set);
  s.setProperty(49, false, set);
  s.setProperty(50, OdInt32(50), set);
  // Ids 51 and 52 receive a value but stay inherited, unlike their neighbours.
  s.setProperty(51, &byLayer, OdGiVisualStyle::kInherit);
  s.setProperty(52, 1.0, OdGiVisualStyle::kInherit);
  s.setProperty(55, false, set);
  s.setProperty(56, 1.0, set);
  s.setProperty(57, 1.0, set);
  // The colour views change their variant in place and leave its operation alone, so without this
  // loop ids 6, 9, 10 and 15 would keep the operation they had before the preset.
  for (int id = 0; id <= 27; ++id) s.setPropertyOperation(id, set);
}

void runFullPreset(OdGiVisualStyle& s, const PresetValues& p) {
  OdGiFaceStyle& face = s.faceStyle();
  if (p.realisticFaceOrder) {
    face.setShadingMode(p.shadingMode);
    face.setShadingQuality(p.shadingQuality);
    // Has to come before the highlight call, whose true argument adds a flag to this same word;
    // clearing afterwards would lose the flag.
    face.setModifiers(0);
    face.setOpacity(p.opacity, false);
    face.setHighlightAmount(p.highlight, true);
    face.setColorMode(p.colorMode);
    face.singleColor().setColor(p.singleColor.rawValue());
  } else {
    face.setShadingMode(p.shadingMode);
    face.setShadingQuality(p.shadingQuality);
    face.setColorMode(p.colorMode);
    face.setOpacity(p.opacity, false);
    face.setHighlightAmount(p.highlight, false);
    face.singleColor().setColor(p.singleColor.rawValue());
    face.setModifiers(p.faceModifiers);
  }

  OdGiEdgeStyle& edge = s.edgeStyle();
  edge.setEdgeModel(p.edgeModel);
  edge.setEdgeKinds(p.edgeKinds);
  edge.firstColor().setColor(kIndex7.rawValue());
  edge.secondColor().setColor(kNoColor.rawValue());
  edge.setFirstPattern(p.firstPattern);
  edge.setEdgeAngle(p.edgeAngle);
  // The setters that follow can afford to come after the modifier word because each passes false
  // and so adds no flag to it.
  edge.setModifiers(p.edgeModifiers);
  // Index 7 is written through the index setter, any other colour as a raw word whose method byte
  // setColor checks.
  if (p.edgeColor == kIndex7)
    edge.edgeColor().setColorIndex(7);
  else
    edge.edgeColor().setColor(p.edgeColor.rawValue());
  edge.setFade(1.0, false);
  edge.setEdgeWidth(1, false);
  edge.setOverhang(6, false);
  edge.setJitter(2, false);
  edge.setExtraWidth(2, false);
  edge.setThirdColor(kIndex7);
  edge.setShortValue(p.shortValue);
  edge.setDetail(0, false);
  edge.setUnsignedValue(0);
  edge.setSwitch(false);
  edge.setPlainValue(0);
  edge.setSecondPattern(p.secondPattern);

  OdGiDisplayStyle& display = s.displayStyle();
  display.setDisplayFlags(p.displayFlags);
  display.setBrightness(p.brightness);
  display.setDisplayValue(0);

  applyDisplaySettings(s, p.wireframeSettings);
}

void setEveryOperation(OdGiVisualStyle& s, OdInt32 operation) {
  for (int id = 0; id < OdGiVisualStyle::kPropertyCount; ++id) s.setPropertyOperation(id, operation);
}

// Both ends are included, so 0 to 6 touches seven properties. Values are left alone.
void setOperations(OdGiVisualStyle& s, int first, int last, OdInt32 operation) {
  for (int id = first; id <= last; ++id) s.setPropertyOperation(id, operation);
}

// Types 0 to 9 and 11 to 16; false for the others.
bool fullPresetValues(OdInt32 type, PresetValues& p) {
  // Each case lists only its differences from the defaults in PresetValues. Type 15 has none and
  // runs the plain defaults; Dim changes the brightness alone.
  switch (type) {
    case 0:  // Flat
      p.shadingQuality = 1, p.colorMode = 1, p.faceModifiers = 2;
      p.edgeModel = 0, p.edgeKinds = 0, p.displayFlags = 13;
      return true;
    case 1:  // FlatWithEdges
      p.shadingQuality = 1, p.colorMode = 1, p.faceModifiers = 2;
      p.edgeKinds = 0, p.edgeModifiers = 0, p.edgeColor = kNoColor, p.displayFlags = 13;
      return true;
    case 2:  // Gouraud
      p.colorMode = 1, p.faceModifiers = 2;
      p.edgeModel = 0, p.edgeKinds = 0, p.edgeModifiers = 0, p.displayFlags = 13;
      return true;
    case 3:  // GouraudWithEdges
      p.colorMode = 1, p.faceModifiers = 2;
      p.edgeKinds = 0, p.edgeModifiers = 0, p.edgeColor = kNoColor, p.displayFlags = 13;
      return true;
    case 4:  // 2dWireframe
      p.shadingMode = 0, p.edgeModifiers = 0, p.edgeColor = kNoColor, p.wireframeSettings = true;
      return true;
    case 5:  // Wireframe
      p.shadingMode = 0, p.edgeModifiers = 0, p.edgeColor = kNoColor, p.shortValue = 3;
      return true;
    case 6:  // Hidden
      p.shadingMode = 1, p.colorMode = 2;
      p.edgeModel = 2, p.edgeKinds = 2, p.firstPattern = 2, p.edgeAngle = 40.0, p.edgeModifiers = 0;
      p.edgeColor = kNoColor, p.shortValue = 3;
      return true;
    case 7:  // Basic
      p.shadingMode = 1, p.shadingQuality = 0, p.colorMode = 1, p.edgeModel = 0;
      return true;
    case 8:  // Realistic
      p.shadingQuality = 3, p.realisticFaceOrder = true;
      p.edgeModel = 0, p.edgeKinds = 0, p.edgeColor = kNoColor, p.shortValue = 3, p.displayFlags = 13;
      return true;
    case 9:  // Conceptual
      p.shadingMode = 3, p.edgeModel = 2, p.edgeKinds = 2, p.edgeAngle = 179.0, p.shortValue = 3;
      return true;
    case 11: p.brightness = -50.0; return true;  // Dim
    case 12: p.brightness = 50.0; return true;  // Brighten
    case 13: p.edgeModifiers = 12; return true;  // Thicken
    case 14: p.firstPattern = 7, p.secondPattern = 7; return true;  // Linepattern
    case 15: return true;  // Facepattern
    case 16:  // ColorChange
      p.colorMode = 3, p.singleColor = odGiTrueColor(128, 128, 128), p.edgeColor = odGiTrueColor(128, 128, 128);
      return true;
    default: return false;
  }
}

}  // namespace

// Types with a table entry are written in one pass. Types 17 to 31 first receive the common
// defaults and are then adjusted, either in their values or in their operations, so the
// adjustments must follow runFullPreset.
void OdGiVisualStyle::applyPreset(OdInt32 type) {
  PresetValues p;
  if (fullPresetValues(type, p)) {
    runFullPreset(*this, p);
    return;
  }
  if (type < 17 || type > 31) return;  // 10 and unknown types change nothing
  const PresetValues common;
  runFullPreset(*this, common);
  OdGiFaceStyle& face = faceStyle();
  OdGiEdgeStyle& edge = edgeStyle();
  OdGiDisplayStyle& display = displayStyle();
  switch (type) {
    case 17:
      // Inheriting everything and then setting one range makes the style speak only for that
      // range: ids 0 to 6 here, 7 to 24 for type 18 and 25 to 27 for type 19. The other values are
      // present but marked as inherited.
      setEveryOperation(*this, kInherit);
      setOperations(*this, 0, 6, kSet);
      break;
    case 18:
      setEveryOperation(*this, kInherit);
      setOperations(*this, 7, 24, kSet);
      // The extra width belongs to the edge but is stored under id 53, outside the run of 7 to 24,
      // so it needs its own call.
      setPropertyOperation(kEdgeExtraWidth, kSet);
      break;
    case 19:
      setEveryOperation(*this, kInherit);
      setOperations(*this, 25, 27, kSet);
      break;
    case 20:  // JitterOff
    case 21:  // OverhangOff
    case 22:  // EdgeColorOff
      // The default word is 8, so type 20 adds bit 2 to make 10, type 21 adds bit 1 to make 9, and
      // type 22 keeps 8. The word is written before the operations because the container's setter
      // marks it as set, which would undo the kDisable below.
      if (type == 20) edge.setModifiers(10);
      if (type == 21) edge.setModifiers(9);
      setEveryOperation(*this, kInherit);
      setPropertyOperation(kEdgeModifiers, kDisable);
      break;
    // From here to type 30 only values change; the operations stay as the common preset left them.
    case 23:  // Shades of Gray
      edge.setEdgeModel(2);
      edge.setEdgeKinds(2);
      edge.setSecondColor(kIndex7);
      edge.setEdgeAngle(40.0);
      edge.setShortValue(3);
      face.setColorMode(3);
      break;
    case 24:  // Sketchy
      edge.setEdgeModel(2);
      edge.setEdgeKinds(2);
      edge.setSecondColor(kIndex7);
      edge.setEdgeAngle(40.0);
      edge.setModifiers(11);
      edge.setShortValue(6);
      face.setShadingMode(1);
      face.setColorMode(2);
      break;
    case 25:  // X-Ray
      display.setDisplayFlags(13);
      edge.setEdgeKinds(0);
      edge.setShortValue(3);
      face.setColorMode(1);
      face.setModifiers(1);
      face.setOpacity(0.5, false);
      break;
    case 26:  // Shaded with edges
      display.setDisplayFlags(5);
      edge.setEdgeKinds(10);
      edge.setFirstPattern(2);
      edge.setEdgeColor(kNoColor, false);
      edge.setShortValue(3);
      face.setColorMode(1);
      face.setModifiers(2);
      break;
    case 27:  // Shaded
      display.setDisplayFlags(5);
      edge.setEdgeModel(0);
      edge.setEdgeColor(kNoColor, false);
      edge.setThirdColor(odGiTrueColor(120, 120, 120));
      edge.setShortValue(3);
      face.setColorMode(1);
      face.setModifiers(2);
      break;
    // The three types end with the same values and operations and differ only in the type number
    // the style records.
    case 28:
    case 29:
    case 30:
      face.setShadingQuality(3);
      face.setModifiers(2);
      edge.setEdgeModel(0);
      edge.setEdgeKinds(0);
      // Only the method is changed, in place on the stored colour; the operation is still the one
      // the common preset gave.
      edge.edgeColor().setColorMethod(OdCmRawColor::kNone);
      edge.setShortValue(3);
      display.setDisplayFlags(13);
      break;
    // All values are the common defaults, but none is marked as set.
    case 31: setEveryOperation(*this, kInherit); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The colour view

OdUInt32 OdGiVisualStyleColor::word() const {
  if (!m_property) throw OdError(eNullObjectPointer);
  // The cast to const selects the reading overload of colorValue. A view that was never bound
  // throws instead of returning a default colour.
  return static_cast<const OdGiVariant*>(m_property)->colorValue().rawValue();
}

// Hands out a reference into the bound variant, so the writers below change the property itself
// without passing through setPropertyValue and without touching its operation.
OdCmRawColor& OdGiVisualStyleColor::target() {
  if (!m_property) throw OdError(eNullObjectPointer);
  return m_property->colorValue();
}

OdUInt8 OdGiVisualStyleColor::colorMethod() const { return OdUInt8(word() >> 24); }
void OdGiVisualStyleColor::setColorMethod(OdUInt8 method) { target().setColorMethod(method); }
bool OdGiVisualStyleColor::isByColor() const { return colorMethod() == OdCmRawColor::kTrueColor; }
// Layer colour has two spellings, the method of its own and index 256; isByBlock likewise accepts
// index 0 and isIndexSeven index 7. Such an index colour also answers true to isByIndex.
bool OdGiVisualStyleColor::isByLayer() const {
  return colorMethod() == OdCmRawColor::kByLayer || (colorMethod() == OdCmRawColor::kColorIndex && colorIndex() == 256);
}
bool OdGiVisualStyleColor::isByBlock() const {
  return colorMethod() == OdCmRawColor::kByBlock || (colorMethod() == OdCmRawColor::kColorIndex && colorIndex() == 0);
}
bool OdGiVisualStyleColor::isByIndex() const { return colorMethod() == OdCmRawColor::kColorIndex; }
bool OdGiVisualStyleColor::isIndexSeven() const {
  return colorMethod() == OdCmRawColor::kIndexSevenAlias ||
         (colorMethod() == OdCmRawColor::kColorIndex && colorIndex() == 7);
}
bool OdGiVisualStyleColor::isKeptIndex() const { return colorMethod() == OdCmRawColor::kIndexedKeepsIndex; }
OdUInt32 OdGiVisualStyleColor::color() const { return word(); }
void OdGiVisualStyleColor::setColor(OdUInt32 value) {
  const OdUInt8 method = OdUInt8(value >> 24);
  // Accepts the methods from kByLayer to kNone except the one refused value inside that range. The
  // check comes before the write, so a refused word leaves the stored colour as it was.
  if (method < OdCmRawColor::kByLayer || method > OdCmRawColor::kNone || method == OdCmRawColor::kRefusedMethod)
    throw OdError(eInvalidInput);
  target().setRawValue(value);
}
void OdGiVisualStyleColor::setRGB(OdUInt8 r, OdUInt8 g, OdUInt8 b) { target() = odGiTrueColor(r, g, b); }
// Replaces one byte and keeps the method and the other channels: 0xC2FFFFFF with red 0x10 becomes
// 0xC210FFFF. setRGB, by contrast, replaces the whole word.
void OdGiVisualStyleColor::setRed(OdUInt8 v) {
  OdCmRawColor& c = target();
  c = OdCmRawColor((c.rawValue() & 0xFF00FFFFu) | (OdUInt32(v) << 16));
}
void OdGiVisualStyleColor::setGreen(OdUInt8 v) {
  OdCmRawColor& c = target();
  c = OdCmRawColor((c.rawValue() & 0xFFFF00FFu) | (OdUInt32(v) << 8));
}
// Green and blue occupy the same 16 bits as the colour index, so on 0xC3000007 a blue of 9 gives
// 0xC3000009 and colorIndex() then reads 9.
void OdGiVisualStyleColor::setBlue(OdUInt8 v) {
  OdCmRawColor& c = target();
  c = OdCmRawColor((c.rawValue() & 0xFFFFFF00u) | OdUInt32(v));
}
OdUInt8 OdGiVisualStyleColor::red() const { return OdUInt8(word() >> 16); }
OdUInt8 OdGiVisualStyleColor::green() const { return OdUInt8(word() >> 8); }
OdUInt8 OdGiVisualStyleColor::blue() const { return OdUInt8(word()); }
OdUInt16 OdGiVisualStyleColor::colorIndex() const { return OdUInt16(word() & 0xFFFF); }
void OdGiVisualStyleColor::setColorIndex(OdUInt16 index) {
  // The upper bound also keeps the cast to OdInt16 below free of overflow.
  if (index > 257) throw OdError(eInvalidInput);
  target().setColorIndex(OdInt16(index));
}
// Colour names are not kept: both arguments are ignored and the answer is always false.
bool OdGiVisualStyleColor::setNames(const OdString&, const OdString&) { return false; }
