#include "render/OdGiVisualStyleRecords.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

template <class T, class I>
OdRxObjectPtr makeRecord() {
  return OdRxObjectPtr(OdRxObjectImpl<T, I>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiFaceStyleImpl, OdGiFaceStyle, OD_T("OdGiFaceStyleImpl"),
                    (makeRecord<OdGiFaceStyleImpl, OdGiFaceStyle>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiEdgeStyleImpl, OdGiEdgeStyle, OD_T("OdGiEdgeStyleImpl"),
                    (makeRecord<OdGiEdgeStyleImpl, OdGiEdgeStyle>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiDisplayStyleImpl, OdGiDisplayStyle, OD_T("OdGiDisplayStyleImpl"),
                    (makeRecord<OdGiDisplayStyleImpl, OdGiDisplayStyle>), 0, 0, 0, OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiVisualStyleImpl, OdGiVisualStyle, OD_T("OdGiVisualStyleImpl"),
                    (makeRecord<OdGiVisualStyleImpl, OdGiVisualStyle>), 0, 0, 0, OD_T(""), OD_T(""), 0)

// ---------------------------------------------------------------------------------------------
// Face and edge records: a true enable switches the value's modifier on, a false one never clears it.

void OdGiFaceStyleImpl::setOpacity(double level, bool enableModifier) {
  m_faceOpacity = level;
  if (enableModifier) m_faceModifiers |= kOpacityBit;
}

void OdGiFaceStyleImpl::setHighlightAmount(double amount, bool enableModifier) {
  m_specularAmount = amount;
  if (enableModifier) m_faceModifiers |= kHighlightBit;
}

void OdGiFaceStyleImpl::setSingleColor(const OdCmRawColor& color, bool enableMode) {
  m_monoColor.assign(color);
  if (enableMode) m_faceColorMode = 3;
}

void OdGiEdgeStyleImpl::setEdgeColor(const OdCmRawColor& color, bool on) {
  m_edgeColor.assign(color);
  enable(kColorBit, on);
}
void OdGiEdgeStyleImpl::setFade(double value, bool on) {
  m_edgeOpacity = value;
  enable(kFadeBit, on);
}
void OdGiEdgeStyleImpl::setEdgeWidth(OdInt32 width, bool on) {
  m_edgeWidth = width;
  enable(kWidthBit, on);
}
void OdGiEdgeStyleImpl::setOverhang(OdInt32 amount, bool on) {
  m_overhang = amount;
  enable(kOverhangBit, on);
}
void OdGiEdgeStyleImpl::setJitter(OdInt32 amount, bool on) {
  m_jitter = amount;
  enable(kJitterBit, on);
}
void OdGiEdgeStyleImpl::setExtraWidth(OdInt32 width, bool on) {
  m_edgeExtra53 = width;
  enable(kExtraWidthBit, on);
}
void OdGiEdgeStyleImpl::setDetail(OdInt32 value, bool on) {
  m_haloGap = value;
  enable(kDetailBit, on);
}

// ---------------------------------------------------------------------------------------------
// Visual style record

OdGiVisualStyleImpl::OdGiVisualStyleImpl() {
  for (OdInt32& operation : m_operations) operation = kSet;
  m_operations[51] = m_operations[52] = kInherit;
  for (int id : {28, 31, 32, 33, 34, 35, 36, 45, 49, 55}) m_own[id].setBooleanValue(false);
  for (int id : {29, 30}) m_own[id].setBooleanValue(true);
  for (int id : {37, 42, 46, 47, 48, 50}) m_own[id].setIntegerValue(50);
  m_own[40].setIntegerValue(0);
  m_own[43].setIntegerValue(3);
  m_own[38].setDoubleValue(0.0);
  for (int id : {39, 52, 56, 57}) m_own[id].setDoubleValue(1.0);
  m_own[41].setColorValue(odGiTrueColor(0, 0, 0));
  m_own[44].setColorValue(odGiTrueColor(0, 0, 255));
  m_own[51].setColorValue(OdCmRawColor(0xC0000000u));
  m_own[54].setStringValue(OdString(OD_T("strokes_ogs.tif")));
}

bool OdGiVisualStyleImpl::applyStyleType(OdInt32 type) {
  try {
    applyPreset(type);
  } catch (const OdError&) {
    return false;
  }
  m_styleType = type;
  return true;
}

bool OdGiVisualStyleImpl::setPropertyValue(int id, const OdGiVariant* value, OdInt32 operation) {
  if (id < 0 || id >= kPropertyCount || !value) return false;
  if (value->type() != propertyValueType(id)) return false;
  OdGiFaceStyleImpl& f = m_face;
  OdGiEdgeStyleImpl& e = m_edge;
  OdGiDisplayStyleImpl& d = m_display;
  // Values tied to a modifier bit keep the bit as it is.
  const auto faceBit = [&](OdUInt32 bit) { return f.isModifierFlagSet(bit); };
  const auto edgeBit = [&](OdUInt32 bit) { return e.isModifierFlagSet(bit); };
  switch (id) {
    case 0: f.setShadingMode(value->integerValue()); break;
    case 1: f.setShadingQuality(value->integerValue()); break;
    case 2: f.setColorMode(value->integerValue()); break;
    case 3: f.setModifiers(OdUInt32(value->integerValue())); break;
    case 4: f.setOpacity(value->doubleValue(), faceBit(OdGiFaceStyle::kOpacityBit)); break;
    case 5: f.setHighlightAmount(value->doubleValue(), faceBit(OdGiFaceStyle::kHighlightBit)); break;
    case 6: f.storeSingleColor(value->colorValue()); break;
    case 7: e.setEdgeModel(value->integerValue()); break;
    case 8: e.setEdgeKinds(OdUInt32(value->integerValue())); break;
    case 9: e.setFirstColor(value->colorValue()); break;
    case 10: e.setSecondColor(value->colorValue()); break;
    case 11: e.setFirstPattern(value->integerValue()); break;
    case 12: e.setSecondPattern(value->integerValue()); break;
    case 13: e.setEdgeAngle(value->doubleValue()); break;
    case 14: e.setModifiers(OdUInt32(value->integerValue())); break;
    case 15: e.setEdgeColor(value->colorValue(), edgeBit(OdGiEdgeStyle::kColorBit)); break;
    case 16: e.setFade(value->doubleValue(), edgeBit(OdGiEdgeStyle::kFadeBit)); break;
    case 17: e.setEdgeWidth(value->integerValue(), edgeBit(OdGiEdgeStyle::kWidthBit)); break;
    case 18: e.setOverhang(value->integerValue(), edgeBit(OdGiEdgeStyle::kOverhangBit)); break;
    case 19: e.setJitter(value->integerValue(), edgeBit(OdGiEdgeStyle::kJitterBit)); break;
    case 20: e.setThirdColor(value->colorValue()); break;
    case 21: e.setShortValue(value->integerValue()); break;
    case 22: e.setDetail(value->integerValue(), edgeBit(OdGiEdgeStyle::kDetailBit)); break;
    case 23: e.setUnsignedValue(value->integerValue()); break;
    case 24: e.setSwitch(value->booleanValue()); break;
    case 25: d.setDisplayFlags(OdUInt32(value->integerValue())); break;
    case 26: d.setBrightness(value->doubleValue()); break;
    case 27: d.setDisplayValue(OdUInt32(value->integerValue())); break;
    case 53: e.setExtraWidth(value->integerValue(), edgeBit(OdGiEdgeStyle::kExtraWidthBit)); break;
    default: m_own[id].assignFrom(*value); break;
  }
  m_operations[id] = operation;
  return true;
}

bool OdGiVisualStyleImpl::setPropertyOperation(int id, OdInt32 operation) {
  if (id < 0 || id >= kPropertyCount) return false;
  m_operations[id] = operation;
  return true;
}

OdInt32 OdGiVisualStyleImpl::propertyOperation(int id) const {
  if (id < 0 || id >= kPropertyCount) return -1;
  return m_operations[id];
}

OdGiVariantPtr OdGiVisualStyleImpl::propertyValue(int id, OdInt32* operation) const {
  OdGiVariantPtr value = OdGiVariant::createObject();
  readProperty(id, *value, operation);
  return value;
}

OdGiVariantPtr OdGiVisualStyleImpl::value(int id) const {
  if (id < 0 || id >= kPropertyCount) throw OdError_InvalidIndex();
  return propertyValue(id);
}

bool OdGiVisualStyleImpl::readProperty(int id, OdGiVariant& value, OdInt32* operation) const {
  if (id < 0 || id >= kPropertyCount) return false;
  const OdGiFaceStyleImpl& f = m_face;
  const OdGiEdgeStyleImpl& e = m_edge;
  const OdGiDisplayStyleImpl& d = m_display;
  const auto color = [&](const OdGiVisualStyleColor& c) { value.setColorValue(OdCmRawColor(c.color())); };
  switch (id) {
    case 0: value.setIntegerValue(f.shadingMode()); break;
    case 1: value.setIntegerValue(f.shadingQuality()); break;
    case 2: value.setIntegerValue(f.colorMode()); break;
    case 3: value.setIntegerValue(OdInt32(f.modifiers())); break;
    case 4: value.setDoubleValue(f.opacity()); break;
    case 5: value.setDoubleValue(f.highlightAmount()); break;
    case 6: color(f.singleColor()); break;
    case 7: value.setIntegerValue(e.edgeModel()); break;
    case 8: value.setIntegerValue(OdInt32(e.edgeKinds())); break;
    case 9: color(e.firstColor()); break;
    case 10: color(e.secondColor()); break;
    case 11: value.setIntegerValue(e.firstPattern()); break;
    case 12: value.setIntegerValue(e.secondPattern()); break;
    case 13: value.setDoubleValue(e.edgeAngle()); break;
    case 14: value.setIntegerValue(OdInt32(e.modifiers())); break;
    case 15: color(e.edgeColor()); break;
    case 16: value.setDoubleValue(e.fade()); break;
    case 17: value.setIntegerValue(e.edgeWidth()); break;
    case 18: value.setIntegerValue(e.overhang()); break;
    case 19: value.setIntegerValue(e.jitter()); break;
    case 20: color(e.thirdColor()); break;
    case 21: value.setIntegerValue(e.shortValue()); break;
    case 22: value.setIntegerValue(e.detail()); break;
    case 23: value.setIntegerValue(e.unsignedValue()); break;
    case 24: value.setBooleanValue(e.isSwitchOn()); break;
    case 25: value.setIntegerValue(OdInt32(d.displayFlags())); break;
    case 26: value.setDoubleValue(d.brightness()); break;
    case 27: value.setIntegerValue(OdInt32(d.displayValue())); break;
    case 53: value.setIntegerValue(e.extraWidth()); break;
    default: value.assignFrom(m_own[id]); break;
  }
  if (operation) *operation = m_operations[id];
  return true;
}
