// TrueType text of the GDI view. While an entity's geometry is cached, a TrueType text is recorded
// as a filled box and a GDI text record between two jumpers; at display the size of the text on the
// screen decides which of the two the jumpers let through, and they restore themselves as the
// player passes them, so the cache is unchanged after each display. The highlighting recorded with
// the cache is also set by records of its own.

#include <cmath>

#include "devices/gdi/ExGDIVectorizeView.h"
#include "devices/gdi/ExGsGDIVectorizeDevice.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gs/view/OdGsViewImpl.h"

namespace {

using Record = OdGiGeometryMetafile::Record;

// Below this height in pixels a text is drawn as its box.
constexpr double kSmallestText = 5.0;

ExGDIVectorizer* gdiVectorizerOf(OdGiConveyorContext* context) {
  // Records of this file are played only by vectorizers; another player draws the plain way.
  return dynamic_cast<ExGDIVectorizer*>(context);
}

bool plotOutput(const ExGDIVectorizer& vectorizer) {
  const OdGiContext* context = vectorizer.drawContext();
  return context && context->plotOutputFlag();
}

bool tiny(const OdGeVector3d& v) { return v.length() <= 1e-12; }

OdGeMatrix3d eyeToDevice(const ExGDIVectorizer& vectorizer) {
  return vectorizer.view() ? vectorizer.view()->eyeToDeviceTransform() : OdGeMatrix3d();
}

// Skips the records up to a link while one display passes it, then takes its own link back.
class RecTTFTextJumper : public Record {
 public:
  void jumpTo(Record* target) const {
    auto* self = const_cast<RecTTFTextJumper*>(this);
    if (m_jumpSet) self->setNextRecord(m_savedLink);
    m_savedLink = nextRecord();
    m_jumpSet = true;
    self->setNextRecord(target);
  }
  void replay(OdGiConveyorGeometry&, OdGiConveyorContext*) const override {
    if (!m_jumpSet) return;
    const_cast<RecTTFTextJumper*>(this)->setNextRecord(m_savedLink);
    m_jumpSet = false;
  }

 private:
  mutable bool m_jumpSet = false;
  mutable Record* m_savedLink = nullptr;
};

// Chooses between the box and the text for one display.
class RecTTFTextBegin : public Record {
 public:
  OdGeVector3d sizeVector;
  const RecTTFTextJumper* skipJumper = nullptr;
  const Record* textEnd = nullptr;

  void replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const override {
    const auto* boxJumper = static_cast<const RecTTFTextJumper*>(nextRecord());
    // Without a context (the extents of the cache) both the box and the text count.
    if (!context || !skipJumper || !textEnd || !boxJumper) return;
    const ExGDIVectorizer* vectorizer = gdiVectorizerOf(context);
    if (vectorizer) {
      OdGeVector3d size = sizeVector;
      size.transformBy(eyeToDevice(*vectorizer));
      if (std::hypot(size.x, size.y) < kSmallestText && !plotOutput(*vectorizer)) {
        skipJumper->jumpTo(textEnd->nextRecord());
        return;
      }
    }
    boxJumper->jumpTo(skipJumper->nextRecord());
  }
};

// The text fill of the device for the records that follow.
class RecTTF : public Record {
 public:
  explicit RecTTF(bool on) : m_on(on) {}
  void replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const override {
    if (ExGDIVectorizer* vectorizer = gdiVectorizerOf(context)) vectorizer->switchTextFill(m_on);
  }

 private:
  bool m_on;
};

// The highlighting of the records that follow.
class RecHighlight : public Record {
 public:
  // Has the output take up the traits again, now that the highlighting is set.
  class RecTM : public Record {
   public:
    void replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const override {
      if (context) context->traitsChangedNotice();
    }
  };

  explicit RecHighlight(bool on) : m_on(on) {}
  void replay(OdGiConveyorGeometry&, OdGiConveyorContext* context) const override {
    if (ExGDIVectorizer* vectorizer = gdiVectorizerOf(context)) vectorizer->setHighlightingFlag(m_on);
  }

 private:
  bool m_on;
};

// A TrueType text in eye coordinates, written with GDI at display.
class RecTTFTextDc : public Record {
 public:
  OdGePoint3d position;
  OdString text;
  bool raw = false;
  OdGiTextStyle style;
  OdGeVector3d along, across, endPoint;
  double height = 0.0;  // of the text's extents, across the base line

  void replay(OdGiConveyorGeometry& geometry, OdGiConveyorContext* context) const override {
    ExGDIVectorizer* vectorizer = gdiVectorizerOf(context);
    ExGsGDIVectorizeDevice* device = vectorizer ? vectorizer->device() : nullptr;
    if (!context) {
      // Extents: the text's box.
      const OdGeVector3d up = tiny(across) ? across : across.normal() * height;
      const OdGePoint3d box[5] = {position, position + endPoint, position + endPoint + up, position + up, position};
      geometry.receivePolyline(5, box, nullptr, nullptr, -1);
      return;
    }
    if (!device) {
      geometry.receiveText(position, along, across, text.c_str(), text.getLength(), raw, &style, nullptr);
      return;
    }
    const OdGeMatrix3d m = eyeToDevice(*vectorizer);
    OdGePoint3d p = position;
    p.transformBy(m);
    OdGeVector3d a = along, b = across, e = endPoint;
    a.transformBy(m);
    b.transformBy(m);
    e.transformBy(m);
    device->drawTrueTypeText(p, a, b, text.c_str(), text.getLength(), raw, style, e);
  }
};

bool hasSpecialSequences(const OdString& text, bool raw) {
  const std::u16string s(text.c_str(), std::size_t(text.getLength()));
  return (!raw && s.find(u"%%") != std::u16string::npos) || s.find(u"\\U+") != std::u16string::npos ||
         s.find(u"\\M+") != std::u16string::npos;
}

OdGiTextStyle normalisedStyle(const OdGiTextStyle& style) {
  OdGiTextStyle copy = style;
  copy.switchFlag80(false);
  copy.assignSlantAngle(0.0);
  copy.assignTextHeight(1.0);
  copy.switchFlag02(false);
  copy.assignWidthFactor(1.0);
  return copy;
}

}  // namespace

void ExGDIVectorizer::switchTextFill(bool on) {
  ExGsGDIVectorizeDevice* d = device();
  if (!d || d->textFill() == on) return;
  d->setTextFill(on);
  traitsChangedNotice();
}

void ExGDIVectorizer::recordHighlightChange() {
  const bool highlight = isHighlighting();
  if (highlight == m_lastRecordedHighlight) return;
  // Asked before the record: appending it records what is buffered, pending traits too.
  const bool traitsToRecord = recordingNeedsTraits(effectiveTraits());
  if (!appendOwnRecord(new RecHighlight(highlight))) return;
  m_lastRecordedHighlight = highlight;
  if (traitsToRecord) appendOwnRecord(new RecHighlight::RecTM);
}

void ExGDIVectorizer::recordTextBox(const OdGePoint3d& position, const OdGeVector3d& u, const OdGeVector3d& v,
                                    const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle& style,
                                    Record*& begin) {
  OdGePoint3d minPoint, maxPoint;
  drawContext()->measureText(normalisedStyle(style), text, length, raw ? 4u : 0u, minPoint, maxPoint, nullptr);
  const OdGePoint3d base = position + u * minPoint.x + v * minPoint.y;
  const OdGeVector3d e1 = u * (maxPoint.x - minPoint.x), e2 = v * (maxPoint.y - minPoint.y);
  auto* start = new RecTTFTextBegin;
  start->sizeVector = style.isVertical() ? e1 : e2;
  start->sizeVector.transformBy(modelToView().modelToEyeTransform());
  if (!appendOwnRecord(start)) return;
  appendOwnRecord(new RecTTFTextJumper);
  begin = start;
  OdGePoint3d corners[4] = {base, base + e1, base + e1 + e2, base + e2};
  const OdInt32 fill = currentFillMode();
  if (fill != 1) assignFillMode(1);
  drawPolygonPoints(4, corners);
  if (fill != 1) assignFillMode(fill);
  auto* skip = new RecTTFTextJumper;
  if (appendOwnRecord(skip)) start->skipJumper = skip;
}

ExGDIVectorizer::DeviceText ExGDIVectorizer::recordDeviceText(const OdGePoint3d& position, const OdGeVector3d& u,
                                                              const OdGeVector3d& v, const OdChar* text, OdInt32 length,
                                                              bool raw, const OdGiTextStyle& style) {
  auto record = std::make_unique<RecTTFTextDc>();
  record->style = style;
  drawContext()->loadStyleFonts(record->style);
  if (record->style.isShapeFont() || !record->style.font()) return DeviceText::kVectors;
  record->text = length < 0 ? OdString(text) : OdString(text, length);
  if (hasSpecialSequences(record->text, raw)) return DeviceText::kVectors;
  // Measured in text units: the cell vectors carry height, width factor and slant.
  OdGePoint3d minPoint, maxPoint, end;
  drawContext()->measureText(normalisedStyle(style), record->text.c_str(), record->text.getLength(), 0u, minPoint,
                             maxPoint, &end);
  const OdGeMatrix3d& toEye = modelToView().modelToEyeTransform();
  record->position = position;
  record->position.transformBy(toEye);
  record->raw = raw;
  record->along = u;
  record->across = v;
  record->endPoint = u * end.x;
  OdGeVector3d up = v * (maxPoint.y - minPoint.y);
  // The record is played straight to the device, past the clips of the chain: the text's box asks
  // them first. Wholly clipped away, nothing is drawn; cut, the text goes as vectors, which they cut.
  OdUInt32 boxFlags = 0;
  modelGeometry().receiveBoundingBoxInfo(OdGeBoundBlock3d(position, record->endPoint, up, OdGeVector3d()), boxFlags);
  if (boxFlags & kGiBoxDropAllToo) return DeviceText::kNothing;
  if (boxFlags & kGiBoxDropAll) return DeviceText::kVectors;
  record->along.transformBy(toEye);
  record->across.transformBy(toEye);
  record->endPoint.transformBy(toEye);
  up.transformBy(toEye);
  record->height = up.length();
  record->style = normalisedStyle(record->style);
  return appendOwnRecord(record.release()) ? DeviceText::kRecorded : DeviceText::kVectors;
}

void ExGDIVectorizer::drawTextStyled(const OdGePoint3d& position, const OdGeVector3d& normal,
                                     const OdGeVector3d& direction, const OdChar* text, OdInt32 length, bool raw,
                                     const OdGiTextStyle* style) {
  ExGsGDIVectorizeDevice* d = device();
  if (!d || !d->hasTextOutput() || !text || !style || !drawContext()) {
    OdGsBaseVectorizer::drawTextStyled(position, normal, direction, text, length, raw, style);
    return;
  }
  const bool recording = isRecording();
  const bool trueType = !style->isShapeFont();
  if (recording && !beforePrimitive()) return;
  if (recording && trueType)
    appendOwnRecord(new RecTTF(true));
  else if (!recording)
    switchTextFill(trueType);

  const bool flat = std::fabs(currentThickness()) <= 1e-10;
  OdGeVector3d u, v;
  textBasisVectors(normal, direction, style->textHeight(), style->widthFactor(), style->slantAngle(),
                   style->isBackwards(), style->isUpsideDown(), u, v);
  Record* begin = nullptr;
  if (recording && trueType && view()->renderingStyle() == 0 && flat)
    recordTextBox(position, u, v, text, length, raw, *style, begin);

  const DeviceText deviceText = d->useTextOut && recording && trueType && flat
                                    ? recordDeviceText(position, u, v, text, length, raw, *style)
                                    : DeviceText::kVectors;
  if (deviceText == DeviceText::kVectors)
    OdGsBaseVectorizer::drawTextStyled(position, normal, direction, text, length, raw, style);

  if (begin) {
    // The box's choice ends after the last record of the text's output, before the fill switch.
    appendOwnRecord(new RecTTF(false));
    const Record* last = begin;
    while (last->nextRecord() && last->nextRecord()->nextRecord()) last = last->nextRecord();
    static_cast<RecTTFTextBegin*>(begin)->textEnd = last;
  } else if (recording && trueType) {
    appendOwnRecord(new RecTTF(false));
  }
  if (!recording) switchTextFill(false);
}
