#include "gi/render/OdGiVisualStyleDataContainer.h"

#include "runtime/errors/OdError.h"

using Container = OdGiVisualStyleDataContainer;

namespace {
constexpr OdInt32 kSet = OdGiVisualStyle::kSet;
}

Container::OdGiVisualStyleDataContainer() : m_face(*this), m_edge(*this), m_display(*this) {
  // Defaults; the three colours given as 0xC5 become index 7.
  const OdCmRawColor white = odGiTrueColor(255, 255, 255), black = odGiTrueColor(0, 0, 0),
                     blue = odGiTrueColor(0, 0, 255), index7(0xC3000007u), none(0xC8000000u), byLayer(0xC0000000u);
  const OdInt32 ints[][2] = {{0, 2},  {1, 2},  {2, 0},  {3, 0},  {7, 1},  {8, 4},  {11, 1}, {12, 1}, {14, 8},
                             {17, 1}, {18, 6}, {19, 2}, {21, 5}, {22, 0}, {23, 0}, {25, 1}, {27, 0}, {37, 50},
                             {40, 0}, {42, 50}, {43, 3}, {46, 50}, {47, 50}, {48, 50}, {50, 50}, {53, 2}};
  for (const auto& e : ints) m_values[e[0]].setIntegerValue(e[1]);
  const struct {
    int id;
    double v;
  } doubles[] = {{4, 0.6}, {5, 30.0}, {13, 1.0}, {16, 1.0}, {26, 0.0}, {38, 0.0},
                 {39, 1.0}, {52, 1.0}, {56, 1.0}, {57, 1.0}};
  for (const auto& e : doubles) m_values[e.id].setDoubleValue(e.v);
  const struct {
    int id;
    OdCmRawColor c;
  } colors[] = {{6, white}, {9, index7}, {10, none}, {15, index7}, {20, index7}, {41, black}, {44, blue}, {51, byLayer}};
  for (const auto& e : colors) m_values[e.id].setColorValue(e.c);
  for (int id : {24, 28, 31, 32, 33, 34, 35, 36, 45, 49, 55}) m_values[id].setBooleanValue(false);
  for (int id : {29, 30}) m_values[id].setBooleanValue(true);
  m_values[54].setStringValue(OdString(OD_T("strokes_ogs.tif")));
}

const OdGiVariant& Container::value(int id) const {
  if (id < 0 || id >= kPropertyCount) throw OdError_InvalidIndex();
  return m_values[id];
}

OdGiVariant& Container::valueForWrite(int id) {
  if (id < 0 || id >= kPropertyCount) throw OdError_InvalidIndex();
  return m_values[id];
}

bool Container::applyStyleType(OdInt32 type) {
  try {
    applyPreset(type);
  } catch (const OdError&) {
    return false;
  }
  m_type = type;
  return true;
}

bool Container::setPropertyValue(int id, const OdGiVariant* value, OdInt32 operation) {
  if (id < 0 || id >= kPropertyCount || !value) return false;
  if (value->type() != propertyValueType(id)) return false;
  m_values[id].assignFrom(*value);
  m_operations[id] = operation;
  return true;
}

bool Container::setPropertyOperation(int id, OdInt32 operation) {
  if (id < 0 || id >= kPropertyCount) return false;
  m_operations[id] = operation;
  return true;
}

OdGiVariantPtr Container::propertyValue(int id, OdInt32* operation) const {
  if (id < 0 || id >= kPropertyCount) return OdGiVariant::createObject();
  if (operation) *operation = m_operations[id];
  return OdGiVariantPtr(const_cast<OdGiVariant*>(static_cast<const OdGiVariant*>(&m_values[id])));
}

OdInt32 Container::propertyOperation(int id) const {
  if (id < 0 || id >= kPropertyCount) return -1;
  return m_operations[id];
}

// ---------------------------------------------------------------------------------------------
// Face view

Container::FaceView::FaceView(Container& owner) : m_owner(owner) { m_single.bind(&owner.valueForWrite(6)); }
void Container::FaceView::setShadingMode(OdInt32 v) { m_owner.setProperty(0, v, kSet); }
OdInt32 Container::FaceView::shadingMode() const { return m_owner.value(0).integerValue(); }
void Container::FaceView::setShadingQuality(OdInt32 v) { m_owner.setProperty(1, v, kSet); }
OdInt32 Container::FaceView::shadingQuality() const { return m_owner.value(1).integerValue(); }
void Container::FaceView::setColorMode(OdInt32 v) { m_owner.setProperty(2, v, kSet); }
OdInt32 Container::FaceView::colorMode() const { return m_owner.value(2).integerValue(); }
void Container::FaceView::setModifiers(OdUInt32 v) { m_owner.setProperty(3, OdInt32(v), kSet); }
void Container::FaceView::setModifierFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(3, f, on); }
OdUInt32 Container::FaceView::modifiers() const { return OdUInt32(m_owner.value(3).integerValue()); }
bool Container::FaceView::isModifierFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(3, f); }
void Container::FaceView::setOpacity(double v, bool enable) {
  m_owner.setProperty(4, v, kSet);
  if (enable) setModifierFlag(kOpacityBit, true);
}
double Container::FaceView::opacity() const { return m_owner.value(4).doubleValue(); }
void Container::FaceView::setHighlightAmount(double v, bool enable) {
  m_owner.setProperty(5, v, kSet);
  if (enable) setModifierFlag(kHighlightBit, true);
}
double Container::FaceView::highlightAmount() const { return m_owner.value(5).doubleValue(); }
void Container::FaceView::setSingleColor(const OdCmRawColor& c, bool enable) {
  m_owner.setProperty(6, &c, kSet);
  if (enable) setColorMode(3);
}

// ---------------------------------------------------------------------------------------------
// Edge view

Container::EdgeView::EdgeView(Container& owner) : m_owner(owner) {
  m_first.bind(&owner.valueForWrite(9));
  m_second.bind(&owner.valueForWrite(10));
  m_edge.bind(&owner.valueForWrite(15));
  m_third.bind(&owner.valueForWrite(20));
}
void Container::EdgeView::setIntWithBit(int id, OdInt32 v, OdUInt32 bit, bool enable) {
  m_owner.setProperty(id, v, kSet);
  if (enable) setModifierFlag(bit, true);
}
void Container::EdgeView::setEdgeModel(OdInt32 v) { m_owner.setProperty(7, v, kSet); }
OdInt32 Container::EdgeView::edgeModel() const { return m_owner.value(7).integerValue(); }
void Container::EdgeView::setEdgeKinds(OdUInt32 v) { m_owner.setProperty(8, OdInt32(v), kSet); }
void Container::EdgeView::setEdgeKindFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(8, f, on); }
OdUInt32 Container::EdgeView::edgeKinds() const { return OdUInt32(m_owner.value(8).integerValue()); }
bool Container::EdgeView::isEdgeKindFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(8, f); }
void Container::EdgeView::setFirstColor(const OdCmRawColor& c) { m_owner.setProperty(9, &c, kSet); }
void Container::EdgeView::setSecondColor(const OdCmRawColor& c) { m_owner.setProperty(10, &c, kSet); }
void Container::EdgeView::setFirstPattern(OdInt32 v) { m_owner.setProperty(11, v, kSet); }
OdInt32 Container::EdgeView::firstPattern() const { return m_owner.value(11).integerValue(); }
void Container::EdgeView::setSecondPattern(OdInt32 v) { m_owner.setProperty(12, v, kSet); }
OdInt32 Container::EdgeView::secondPattern() const { return m_owner.value(12).integerValue(); }
void Container::EdgeView::setEdgeAngle(double v) { m_owner.setProperty(13, v, kSet); }
double Container::EdgeView::edgeAngle() const { return m_owner.value(13).doubleValue(); }
void Container::EdgeView::setModifiers(OdUInt32 v) { m_owner.setProperty(14, OdInt32(v), kSet); }
void Container::EdgeView::setModifierFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(14, f, on); }
OdUInt32 Container::EdgeView::modifiers() const { return OdUInt32(m_owner.value(14).integerValue()); }
bool Container::EdgeView::isModifierFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(14, f); }
void Container::EdgeView::setEdgeColor(const OdCmRawColor& c, bool enable) {
  m_owner.setProperty(15, &c, kSet);
  if (enable) setModifierFlag(kColorBit, true);
}
void Container::EdgeView::setFade(double v, bool enable) {
  m_owner.setProperty(16, v, kSet);
  if (enable) setModifierFlag(kFadeBit, true);
}
double Container::EdgeView::fade() const { return m_owner.value(16).doubleValue(); }
void Container::EdgeView::setEdgeWidth(OdInt32 v, bool e) { setIntWithBit(17, v, kWidthBit, e); }
OdInt32 Container::EdgeView::edgeWidth() const { return m_owner.value(17).integerValue(); }
void Container::EdgeView::setOverhang(OdInt32 v, bool e) { setIntWithBit(18, v, kOverhangBit, e); }
OdInt32 Container::EdgeView::overhang() const { return m_owner.value(18).integerValue(); }
void Container::EdgeView::setJitter(OdInt32 v, bool e) { setIntWithBit(19, v, kJitterBit, e); }
OdInt32 Container::EdgeView::jitter() const { return m_owner.value(19).integerValue(); }
void Container::EdgeView::setExtraWidth(OdInt32 v, bool e) { setIntWithBit(53, v, kExtraWidthBit, e); }
OdInt32 Container::EdgeView::extraWidth() const { return m_owner.value(53).integerValue(); }
void Container::EdgeView::setThirdColor(const OdCmRawColor& c) { m_owner.setProperty(20, &c, kSet); }
void Container::EdgeView::setShortValue(OdInt32 v) { m_owner.setProperty(21, OdInt32(OdInt16(v)), kSet); }
OdUInt16 Container::EdgeView::shortValue() const { return OdUInt16(m_owner.value(21).integerValue()); }
void Container::EdgeView::setDetail(OdInt32 v, bool e) { setIntWithBit(22, v, kDetailBit, e); }
OdInt32 Container::EdgeView::detail() const { return m_owner.value(22).integerValue(); }
void Container::EdgeView::setUnsignedValue(OdInt32 v) { m_owner.setProperty(23, OdInt32(OdUInt16(v)), kSet); }
OdUInt16 Container::EdgeView::unsignedValue() const { return OdUInt16(m_owner.value(23).integerValue()); }
void Container::EdgeView::setSwitch(bool on) { m_owner.setProperty(24, on, kSet); }
bool Container::EdgeView::isSwitchOn() const { return m_owner.value(24).booleanValue(); }

// ---------------------------------------------------------------------------------------------
// Display view

void Container::DisplayView::setDisplayFlags(OdUInt32 v) { m_owner.setProperty(25, OdInt32(v), kSet); }
void Container::DisplayView::setDisplayFlag(OdUInt32 f, bool on) { m_owner.setPropertyFlag(25, f, on); }
OdUInt32 Container::DisplayView::displayFlags() const { return OdUInt32(m_owner.value(25).integerValue()); }
bool Container::DisplayView::isDisplayFlagSet(OdUInt32 f) const { return m_owner.propertyFlag(25, f); }
void Container::DisplayView::setBrightness(double v) { m_owner.setProperty(26, v, kSet); }
double Container::DisplayView::brightness() const { return m_owner.value(26).doubleValue(); }
void Container::DisplayView::setDisplayValue(OdUInt32 v) { m_owner.setProperty(27, OdInt32(v), kSet); }
OdUInt32 Container::DisplayView::displayValue() const { return OdUInt32(m_owner.value(27).integerValue()); }
