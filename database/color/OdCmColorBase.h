/*
 * Lets one colour object take over another of a different kind through a raw word and two names.
 * OdCmColor's converting constructor and assignFromBase ask the other object for rawValue,
 * colorName and bookName alone, so an implementation must express its whole colour in those three.
 */
#pragma once
// The colour interface: 24 operations, no data. Colour objects of other kinds implement it so that
// OdCmColor can be built from and assigned from them.

#include "runtime/base/OdTypes.h"

class OdString;

class OdCmColorBase {
 public:
  virtual ~OdCmColorBase() = default;
  virtual OdUInt8 methodCode() const = 0;
  virtual void setMethodCode(OdUInt32 method) = 0;
  virtual bool isTrueColor() const = 0;
  virtual bool isByLayerColor() const = 0;
  virtual bool isByBlockColor() const = 0;
  virtual bool isIndexColor() const = 0;
  virtual bool isForegroundColor() const = 0;
  virtual bool reservedQuery() const = 0;
  virtual OdUInt32 rawValue() const = 0;
  virtual void setRawValue(OdUInt32 raw) = 0;
  virtual void setTrueColorRgb(OdUInt8 red, OdUInt8 green, OdUInt8 blue) = 0;
  // In OdCmColor the three byte setters throw eNotApplicable unless the colour is a true colour.
  virtual void setRedByte(OdUInt8 red) = 0;
  virtual void setGreenByte(OdUInt8 green) = 0;
  virtual void setBlueByte(OdUInt8 blue) = 0;
  virtual OdUInt8 redByte() const = 0;
  virtual OdUInt8 greenByte() const = 0;
  virtual OdUInt8 blueByte() const = 0;
  virtual OdInt16 colorIndexValue() const = 0;
  virtual void setColorIndexValue(OdInt16 index) = 0;
  // OdCmColor returns false when a book name comes without a colour name.
  virtual bool setNames(const OdString& colorName, const OdString& bookName) = 0;
  virtual OdString colorName() const = 0;
  virtual OdString bookName() const = 0;
  virtual OdString displayText() const = 0;
};
