#pragma once
// A colour property of a visual style seen as a colour object: every operation works on the
// property's colour word in place and leaves its operation code alone.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdString.h"

class OdGiVariant;

class OdGiVisualStyleColor {
 public:
  virtual ~OdGiVisualStyleColor() = default;

  virtual OdUInt8 colorMethod() const;
  // 0xC0, 0xC1, 0xC2, 0xC8 clear the rest, 0xC3, 0xC4, 0xC7 keep the index, 0xC5 becomes
  // index 7; any other method raises OdError 5.
  virtual void setColorMethod(OdUInt8 method);
  virtual bool isByColor() const;
  virtual bool isByLayer() const;
  virtual bool isByBlock() const;
  virtual bool isByIndex() const;
  virtual bool isIndexSeven() const;
  virtual bool isKeptIndex() const;
  virtual OdUInt32 color() const;
  // Method 0xC0 to 0xC8 but not 0xC6, else OdError 5.
  virtual void setColor(OdUInt32 word);
  virtual void setRGB(OdUInt8 red, OdUInt8 green, OdUInt8 blue);
  virtual void setRed(OdUInt8 red);
  virtual void setGreen(OdUInt8 green);
  virtual void setBlue(OdUInt8 blue);
  virtual OdUInt8 red() const;
  virtual OdUInt8 green() const;
  virtual OdUInt8 blue() const;
  virtual OdUInt16 colorIndex() const;
  // 0 by block, 256 by layer, 257 none, 1 to 255 an index; anything else raises OdError 5.
  virtual void setColorIndex(OdUInt16 index);
  virtual bool setNames(const OdString& colorName, const OdString& bookName);
  virtual OdString colorName() const { return OdString(); }
  virtual OdString bookName() const { return OdString(); }
  virtual OdString colorNameForDisplay() const { return OdString(); }

  // The property this object works on; null until bound.
  void bind(OdGiVariant* property) { m_property = property; }

 private:
  OdUInt32 word() const;
  OdCmRawColor& target();
  OdGiVariant* m_property = nullptr;
};
