/*
 * Stores a visual style as two parallel arrays, a typed variant and an operation for each property
 * id. The view setters here call the owner's setProperty or setPropertyFlag, which wrap the
 * argument in a variant and end in setPropertyValue, where id and kind are checked. The getters
 * skip that path and read the variants through value(). Colour views are bound to the variants
 * themselves, so an edit through them reaches the store directly and leaves the operation as it
 * was. applyStyleType runs the shared preset code, which comes back through these same views and
 * setters.
 */
#include "gi/render/OdGiVisualStyleDataContainer.h"

#include "runtime/errors/OdError.h"

using Container = OdGiVisualStyleDataContainer;
using FaceData = Container::OdGiFaceStyleDataContainer;
using EdgeData = Container::OdGiEdgeStyleDataContainer;
using DisplayData = Container::OdGiDisplayStyleDataContainer;

Container::OdGiVisualStyleDataContainer() : m_face(*this), m_edge(*this), m_display(*this) {
  // Defaults; the three colours given as 0xC5 become index 7.
  const OdCmRawColor white = odGiTrueColor(255, 255, 255), black = odGiTrueColor(0, 0, 0),
                     blue = odGiTrueColor(0, 0, 255), index7(0xC3000007u), none(0xC8000000u), byLayer(0xC0000000u);
  // Pairs of id and value. Together with the lists below they cover each id from 0 to 57 exactly
  // once. The writes go straight to the variants with no check against the kind table, so a new
  // entry must go into the list of its own kind.
  const OdInt32 ints[][2] = {{0, 2},  {1, 2},   {2, 0},  {3, 0},   {7, 1},   {8, 4},   {11, 1},  {12, 1}, {14, 8},
                             {17, 1}, {18, 6},  {19, 2}, {21, 5},  {22, 0},  {23, 0},  {25, 1},  {27, 0}, {37, 50},
                             {40, 0}, {42, 50}, {43, 3}, {46, 50}, {47, 50}, {48, 50}, {50, 50}, {53, 2}};
  for (const auto& e : ints) m_values[e[0]].setIntegerValue(e[1]);
  const struct {
    int id;
    double v;
  } doubles[] = {{4, 0.6},  {5, 30.0}, {13, 1.0}, {16, 1.0}, {26, 0.0},
                 {38, 0.0}, {39, 1.0}, {52, 1.0}, {56, 1.0}, {57, 1.0}};
  for (const auto& e : doubles) m_values[e.id].setDoubleValue(e.v);
  const struct {
    int id;
    OdCmRawColor c;
  } colors[] = {{6, white},   {9, index7}, {10, none}, {15, index7},
                {20, index7}, {41, black}, {44, blue}, {51, byLayer}};
  for (const auto& e : colors) m_values[e.id].setColorValue(e.c);
  for (int id : {24, 28, 31, 32, 33, 34, 35, 36, 45, 49, 55}) m_values[id].setBooleanValue(false);
  // Id 30 on and id 28 off match what the presets write for every type except 4.
  for (int id : {29, 30}) m_values[id].setBooleanValue(true);
  // No preset writes id 54, so this string stays until it is set by id or copied from another
  // style.
  m_values[54].setStringValue(OdString(OD_T("strokes_ogs.tif")));
}

// The three ways of reading treat a bad id differently: this one throws, propertyValue returns a
// fresh variant and propertyOperation returns -1.
const OdGiVariant& Container::value(int id) const {
  if (id < 0 || id >= kPropertyCount) throw OdError_InvalidIndex();
  return m_values[id];
}

// Gives the stored variant itself, past the kind check and the operation; the views use it to bind
// their colours.
OdGiVariant& Container::valueForWrite(int id) {
  if (id < 0 || id >= kPropertyCount) throw OdError_InvalidIndex();
  return m_values[id];
}

bool Container::applyStyleType(OdInt32 type) {
  try {
    // The preset runs before the type is recorded, so an OdError leaves the old type in place. A
    // type without a preset, such as 10, changes no property but is still recorded and reported as
    // success.
    applyPreset(type);
  } catch (const OdError&) {
    return false;
  }
  m_type = type;
  return true;
}

bool Container::setPropertyValue(int id, const OdGiVariant* value, OdInt32 operation) {
  // The range test must come first because propertyValueType throws on a bad id, while this method
  // reports it as false.
  if (id < 0 || id >= kPropertyCount || !value) return false;
  if (value->type() != propertyValueType(id)) return false;
  // Copies into the existing variant instead of replacing it, so the bound colour views and
  // pointers handed out by propertyValue go on referring to the current value.
  m_values[id].assignFrom(*value);
  m_operations[id] = operation;
  return true;
}

// Changes how the property applies and leaves its value alone; the operation number itself is not
// checked.
bool Container::setPropertyOperation(int id, OdInt32 operation) {
  if (id < 0 || id >= kPropertyCount) return false;
  m_operations[id] = operation;
  return true;
}

OdGiVariantPtr Container::propertyValue(int id, OdInt32* operation) const {
  // On this path the operation argument is not written, so callers should give their variable a
  // value beforehand, as the shared code does with kInherit.
  if (id < 0 || id >= kPropertyCount) return OdGiVariant::createObject();
  if (operation) *operation = m_operations[id];
  // The pointer refers to the stored variant, not to a copy: it shows later changes, must not
  // outlive the container, and a write through it would skip the kind check. The const_cast is
  // there because the smart pointer takes a non-const object.
  return OdGiVariantPtr(const_cast<OdGiVariant*>(static_cast<const OdGiVariant*>(&m_values[id])));
}

OdInt32 Container::propertyOperation(int id) const {
  if (id < 0 || id >= kPropertyCount) return -1;
  return m_operations[id];
}

// ---------------------------------------------------------------------------------------------
// Face view

FaceData::OdGiFaceStyleDataContainer(Container& owner) : m_owner(owner) { m_single.bind(&owner.valueForWrite(6)); }
// Like the other plain setters of the views, this also marks the property as set, whatever its
// operation was before.
void FaceData::setShadingMode(OdInt32 v) { m_owner.setProperty(0, v, kSet); }
OdInt32 FaceData::shadingMode() const { return m_owner.value(0).integerValue(); }
void FaceData::setShadingQuality(OdInt32 v) { m_owner.setProperty(1, v, kSet); }
OdInt32 FaceData::shadingQuality() const { return m_owner.value(1).integerValue(); }
void FaceData::setColorMode(OdInt32 v) { m_owner.setProperty(2, v, kSet); }
OdInt32 FaceData::colorMode() const { return m_owner.value(2).integerValue(); }
void FaceData::setModifiers(OdUInt32 v) { m_owner.setProperty(3, OdInt32(v), kSet); }
// Unlike setModifiers, this keeps the operation of the modifier word, so an inherited word stays
// inherited after a flag changes.
void FaceData::setModifierFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(3, f, on); }
OdUInt32 FaceData::modifiers() const { return OdUInt32(m_owner.value(3).integerValue()); }
bool FaceData::isModifierFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(3, f); }
// The level is stored either way. The flag argument can only switch the modifier on; false leaves
// the bit as it is and does not clear it.
void FaceData::setOpacity(double v, bool enable) {
  m_owner.setProperty(4, v, kSet);
  if (enable) setModifierFlag(kOpacityBit, true);
}
double FaceData::opacity() const { return m_owner.value(4).doubleValue(); }
void FaceData::setHighlightAmount(double v, bool enable) {
  m_owner.setProperty(5, v, kSet);
  if (enable) setModifierFlag(kHighlightBit, true);
}
double FaceData::highlightAmount() const { return m_owner.value(5).doubleValue(); }
void FaceData::setSingleColor(const OdCmRawColor& c, bool enable) {
  m_owner.setProperty(6, &c, kSet);
  // Here the flag selects a colour mode instead of adding a modifier bit, so enabling replaces
  // whatever mode was stored.
  if (enable) setColorMode(3);
}

// ---------------------------------------------------------------------------------------------
// Edge view

EdgeData::OdGiEdgeStyleDataContainer(Container& owner) : m_owner(owner) {
  // The ids bound here must be the ones the colour setters below write, or a setter and its view
  // would refer to different properties.
  m_first.bind(&owner.valueForWrite(9));
  m_second.bind(&owner.valueForWrite(10));
  m_edge.bind(&owner.valueForWrite(15));
  m_third.bind(&owner.valueForWrite(20));
}
// Shared by the integer properties that own a modifier bit: stores the value, then adds the bit to
// property 14 when asked and never removes it.
void EdgeData::setIntWithBit(int id, OdInt32 v, OdUInt32 bit, bool enable) {
  m_owner.setProperty(id, v, kSet);
  if (enable) setModifierFlag(bit, true);
}
void EdgeData::setEdgeModel(OdInt32 v) { m_owner.setProperty(7, v, kSet); }
OdInt32 EdgeData::edgeModel() const { return m_owner.value(7).integerValue(); }
void EdgeData::setEdgeKinds(OdUInt32 v) { m_owner.setProperty(8, OdInt32(v), kSet); }
void EdgeData::setEdgeKindFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(8, f, on); }
OdUInt32 EdgeData::edgeKinds() const { return OdUInt32(m_owner.value(8).integerValue()); }
bool EdgeData::isEdgeKindFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(8, f); }
void EdgeData::setFirstColor(const OdCmRawColor& c) { m_owner.setProperty(9, &c, kSet); }
void EdgeData::setSecondColor(const OdCmRawColor& c) { m_owner.setProperty(10, &c, kSet); }
void EdgeData::setFirstPattern(OdInt32 v) { m_owner.setProperty(11, v, kSet); }
OdInt32 EdgeData::firstPattern() const { return m_owner.value(11).integerValue(); }
void EdgeData::setSecondPattern(OdInt32 v) { m_owner.setProperty(12, v, kSet); }
OdInt32 EdgeData::secondPattern() const { return m_owner.value(12).integerValue(); }
void EdgeData::setEdgeAngle(double v) { m_owner.setProperty(13, v, kSet); }
double EdgeData::edgeAngle() const { return m_owner.value(13).doubleValue(); }
void EdgeData::setModifiers(OdUInt32 v) { m_owner.setProperty(14, OdInt32(v), kSet); }
void EdgeData::setModifierFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(14, f, on); }
OdUInt32 EdgeData::modifiers() const { return OdUInt32(m_owner.value(14).integerValue()); }
bool EdgeData::isModifierFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(14, f); }
void EdgeData::setEdgeColor(const OdCmRawColor& c, bool enable) {
  m_owner.setProperty(15, &c, kSet);
  if (enable) setModifierFlag(kColorBit, true);
}
void EdgeData::setFade(double v, bool enable) {
  m_owner.setProperty(16, v, kSet);
  if (enable) setModifierFlag(kFadeBit, true);
}
double EdgeData::fade() const { return m_owner.value(16).doubleValue(); }
void EdgeData::setEdgeWidth(OdInt32 v, bool e) { setIntWithBit(17, v, kWidthBit, e); }
OdInt32 EdgeData::edgeWidth() const { return m_owner.value(17).integerValue(); }
void EdgeData::setOverhang(OdInt32 v, bool e) { setIntWithBit(18, v, kOverhangBit, e); }
OdInt32 EdgeData::overhang() const { return m_owner.value(18).integerValue(); }
void EdgeData::setJitter(OdInt32 v, bool e) { setIntWithBit(19, v, kJitterBit, e); }
OdInt32 EdgeData::jitter() const { return m_owner.value(19).integerValue(); }
void EdgeData::setExtraWidth(OdInt32 v, bool e) { setIntWithBit(53, v, kExtraWidthBit, e); }
OdInt32 EdgeData::extraWidth() const { return m_owner.value(53).integerValue(); }
void EdgeData::setThirdColor(const OdCmRawColor& c) { m_owner.setProperty(20, &c, kSet); }
// Keeps the low 16 bits as a signed number. 40000 is stored as -25536, and shortValue() reads it
// back as 40000.
void EdgeData::setShortValue(OdInt32 v) { m_owner.setProperty(21, OdInt32(OdInt16(v)), kSet); }
OdUInt16 EdgeData::shortValue() const { return OdUInt16(m_owner.value(21).integerValue()); }
void EdgeData::setDetail(OdInt32 v, bool e) { setIntWithBit(22, v, kDetailBit, e); }
OdInt32 EdgeData::detail() const { return m_owner.value(22).integerValue(); }
// Keeps the low 16 bits as an unsigned number, so -1 is stored as 65535 and 70000 as 4464.
void EdgeData::setUnsignedValue(OdInt32 v) { m_owner.setProperty(23, OdInt32(OdUInt16(v)), kSet); }
OdUInt16 EdgeData::unsignedValue() const { return OdUInt16(m_owner.value(23).integerValue()); }
void EdgeData::setSwitch(bool on) { m_owner.setProperty(24, on, kSet); }
bool EdgeData::isSwitchOn() const { return m_owner.value(24).booleanValue(); }

// ---------------------------------------------------------------------------------------------
// Display view

void DisplayData::setDisplayFlags(OdUInt32 v) { m_owner.setProperty(25, OdInt32(v), kSet); }
void DisplayData::setDisplayFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(25, f, on); }
OdUInt32 DisplayData::displayFlags() const { return OdUInt32(m_owner.value(25).integerValue()); }
bool DisplayData::isDisplayFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(25, f); }
void DisplayData::setBrightness(double v) { m_owner.setProperty(26, v, kSet); }
double DisplayData::brightness() const { return m_owner.value(26).doubleValue(); }
// The bits survive the trip through the signed store: 0xFFFFFFFF is held as -1 and displayValue()
// returns 0xFFFFFFFF again.
void DisplayData::setDisplayValue(OdUInt32 v) { m_owner.setProperty(27, OdInt32(v), kSet); }
OdUInt32 DisplayData::displayValue() const { return OdUInt32(m_owner.value(27).integerValue()); }
