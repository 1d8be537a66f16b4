/*
 * Packs a colour into one 32-bit word, with the method in the top byte and either three colour
 * bytes or an index below it, and keeps a colour name and a book name beside it. The queries and
 * displayText choose by the method byte, and by layer, by block, foreground and none are each
 * recognised in two forms: a method of their own or a special index. Assignments pass the incoming
 * word through setRawValue before they touch the names. The setters that change only the word
 * leave the names in place.
 */
#include "database/color/OdCmColor.h"

#include "runtime/errors/OdError.h"

namespace {

constexpr OdUInt32 kLow16 = 0xFFFF;

OdUInt8 methodOf(OdUInt32 raw) { return OdUInt8(raw >> 24); }

const OdChar* const kIndexNames[] = {OD_T("red"),  OD_T("yellow"),  OD_T("green"), OD_T("cyan"),
                                     OD_T("blue"), OD_T("magenta"), OD_T("white")};

OdString numberText(int value) {
  OdString text;
  text.printFormatted(OD_T("%d"), value);
  return text;
}

}  // namespace

OdCmColor::OdCmColor(const OdCmColorBase& other) {
  setRawValue(other.rawValue());
  m_colorName = other.colorName();
  m_bookName = other.bookName();
}

// The word is cleared before the method is set, so no bits of the by-layer default carry over into
// the result.
OdCmColor OdCmColor::constructWithMethod(OdUInt32 method) {
  OdCmColor color;
  color.m_raw = OdCmRawColor(0);
  color.setMethodCode(method);
  return color;
}

OdUInt8 OdCmColor::methodCode() const { return m_raw.colorMethod(); }

void OdCmColor::setMethodCode(OdUInt32 method) { m_raw.setColorMethod(method); }

bool OdCmColor::isTrueColor() const { return methodCode() == OdCmRawColor::kTrueColor; }

// Two forms count: the by-layer method itself, or the index method with 256 in the low 16 bits. A
// test of the method byte alone would miss the second.
bool OdCmColor::isByLayerColor() const {
  return methodCode() == OdCmRawColor::kByLayer ||
         (methodCode() == OdCmRawColor::kColorIndex && (m_raw.rawValue() & kLow16) == 256);
}

bool OdCmColor::isByBlockColor() const {
  return methodCode() == OdCmRawColor::kByBlock ||
         (methodCode() == OdCmRawColor::kColorIndex && (m_raw.rawValue() & kLow16) == 0);
}

// Looks at the method only, so index 0 or 256 under kColorIndex answers true here and also in
// isByBlockColor or isByLayerColor. The kIndexedReadsSeven and kIndexedKeepsIndex methods answer
// false, although displayText shows them as numbers.
bool OdCmColor::isIndexColor() const { return methodCode() == OdCmRawColor::kColorIndex; }

bool OdCmColor::isForegroundColor() const {
  return methodCode() == OdCmRawColor::kIndexSevenAlias ||
         (methodCode() == OdCmRawColor::kColorIndex && (m_raw.rawValue() & kLow16) == 7);
}

bool OdCmColor::reservedQuery() const { return false; }

OdUInt32 OdCmColor::rawValue() const { return m_raw.rawValue(); }

void OdCmColor::setRawValue(OdUInt32 raw) {
  // Work on a copy: a bad index under 0xC3 or 0xC7 fails after the method byte was stored,
  // and a failed setter keeps the colour as it was.
  OdUInt32 word = m_raw.rawValue();
  OdCmRawColor::setRawValue(word, raw);
  m_raw = OdCmRawColor(word);
}

void OdCmColor::setTrueColorRgb(OdUInt8 red, OdUInt8 green, OdUInt8 blue) {
  m_raw = OdCmRawColor(OdUInt32(OdCmRawColor::kTrueColor) << 24 | OdUInt32(red) << 16 | OdUInt32(green) << 8 | blue);
}

namespace {
// Clears the byte at the shift, then puts the new one in. With raw 0x00102030, shift 8 and value
// 0xFF the result is 0x0010FF30.
OdUInt32 withByte(OdUInt32 raw, int shift, OdUInt8 value) {
  return (raw & ~(OdUInt32(0xFF) << shift)) | OdUInt32(value) << shift;
}
}  // namespace

void OdCmColor::setRedByte(OdUInt8 red) {
  // Under the index method the low 16 bits are an index, not colour bytes, so the byte setters
  // refuse every method but true colour and throw before the word changes.
  if (!isTrueColor()) throw OdError(eNotApplicable);
  m_raw = OdCmRawColor(withByte(m_raw.rawValue(), 16, red));
}

void OdCmColor::setGreenByte(OdUInt8 green) {
  if (!isTrueColor()) throw OdError(eNotApplicable);
  m_raw = OdCmRawColor(withByte(m_raw.rawValue(), 8, green));
}

void OdCmColor::setBlueByte(OdUInt8 blue) {
  if (!isTrueColor()) throw OdError(eNotApplicable);
  m_raw = OdCmRawColor(withByte(m_raw.rawValue(), 0, blue));
}

namespace {
// The byte at the shift of a true colour, or of the palette row of an index colour.
OdUInt8 componentOf(OdUInt32 raw, int shift) {
  switch (methodOf(raw)) {
    case OdCmRawColor::kTrueColor: return OdUInt8(raw >> shift);
    case OdCmRawColor::kColorIndex: return OdUInt8(OdCmRawColor::rgbOfColorIndex(OdUInt16(raw & kLow16)) >> shift);
    // By layer, by block and the remaining methods have no bytes of their own here. A 0 from
    // redByte, greenByte or blueByte therefore does not prove that the colour is black.
    default: return 0;
  }
}
}  // namespace

OdUInt8 OdCmColor::redByte() const { return componentOf(m_raw.rawValue(), 16); }
OdUInt8 OdCmColor::greenByte() const { return componentOf(m_raw.rawValue(), 8); }
OdUInt8 OdCmColor::blueByte() const { return componentOf(m_raw.rawValue(), 0); }

OdInt16 OdCmColor::colorIndexValue() const { return m_raw.colorIndex(); }

void OdCmColor::setColorIndexValue(OdInt16 index) { m_raw.setColorIndex(index); }

// A book name cannot stand without a colour name. An empty colour name clears both, and the result
// is false only when a book name was given and had to be dropped.
bool OdCmColor::setNames(const OdString& colorName, const OdString& bookName) {
  m_colorName = colorName;
  if (!colorName.isEmpty()) {
    m_bookName = bookName;
    return true;
  }
  m_bookName.clearText();
  return bookName.isEmpty();
}

OdString OdCmColor::colorName() const { return m_colorName; }

OdString OdCmColor::bookName() const { return m_bookName; }

OdString OdCmColor::displayText() const {
  // A colour name wins over whatever the word holds, so a named true colour never shows its three
  // numbers.
  if (!m_colorName.isEmpty()) return m_colorName;
  const OdUInt32 raw = m_raw.rawValue();
  switch (methodOf(raw)) {
    case OdCmRawColor::kByLayer: return OdString(OD_T("BYLAYER"));
    case OdCmRawColor::kByBlock: return OdString(OD_T("BYBLOCK"));
    case OdCmRawColor::kTrueColor: {
      OdString text;
      text.printFormatted(OD_T("%d,%d,%d"), int(OdUInt8(raw >> 16)), int(OdUInt8(raw >> 8)), int(OdUInt8(raw)));
      return text;
    }
    case OdCmRawColor::kColorIndex: {
      const int index = int(raw & kLow16);
      // The table starts at index 1, hence the subtraction: index 3 reads entry 2, "green". Index
      // 0 and 256 fall through to plain numbers and do not become BYBLOCK or BYLAYER.
      if (index >= 1 && index <= 7) return OdString(kIndexNames[index - 1]);
      return numberText(index);
    }
    case OdCmRawColor::kIndexedReadsSeven:
    case OdCmRawColor::kIndexedKeepsIndex: return numberText(colorIndexValue());
    case OdCmRawColor::kNone: return OdString(OD_T("None"));
    default: return OdString();
  }
}

void OdCmColor::assignFrom(const OdCmColor& other) {
  if (this == &other) return;
  // The step that can fail comes first: if setRawValue throws, the names have not been touched and
  // the whole colour stays as it was.
  setRawValue(other.rawValue());
  m_colorName = other.m_colorName;
  m_bookName = other.m_bookName;
}

void OdCmColor::assignFromBase(const OdCmColorBase& other) {
  if (this == &other) return;
  setRawValue(other.rawValue());
  m_colorName = other.colorName();
  m_bookName = other.bookName();
}

// Compares the stored form, not the meaning: by layer held as a method and by layer held as index
// 256 are unequal, though isByLayerColor is true for both.
bool OdCmColor::operator==(const OdCmColor& other) const {
  return m_raw.rawValue() == other.m_raw.rawValue() && m_colorName.compareExact(other.m_colorName) == 0 &&
         m_bookName.compareExact(other.m_bookName) == 0;
}

bool OdCmColor::isNoneColor() const {
  return methodCode() == OdCmRawColor::kNone ||
         (methodCode() == OdCmRawColor::kColorIndex && (m_raw.rawValue() & kLow16) == 257);
}

OdCmRawColor OdCmColor::entityColorValue() const {
  OdCmRawColor color;
  color.setRawValue(m_raw.rawValue());
  return color;
}

OdString OdCmColor::bookAndColorName() const {
  if (m_colorName.isEmpty()) return OdString();
  OdString text = m_bookName.isEmpty() ? OdString(OD_T("UNNAMED")) : m_bookName;
  text += OD_T("$");
  text += m_colorName;
  return text;
}

bool OdCmColor::setNamesFromBookText(const OdString& text) {
  const int dollar = text.indexOfChar(OD_T('$'));
  if (dollar < 0) return false;
  OdString book = text.leading(dollar);
  // Undoes the placeholder that bookAndColorName writes, so "UNNAMED$Oak" gives the colour name
  // "Oak" and an empty book name.
  if (book.compareExact(OD_T("UNNAMED")) == 0) book.clearText();
  // The text is split at the first "$". With nothing after it the colour name is empty, so
  // setNames clears both names and returns false if a book name stood before it.
  return setNames(text.substringFrom(dollar + 1), book);
}
