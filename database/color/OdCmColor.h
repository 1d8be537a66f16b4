#pragma once
// The colour of the drawing database: the raw colour word plus an optional colour name and the
// name of its colour book.

#include "database/color/OdCmColorBase.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdString.h"

class OdDbFiler;
class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbObject;

class OdCmColor : public OdCmColorBase {
 public:
  // By layer, no names.
  OdCmColor() = default;
  // Raw value and names copied as they are, without checks.
  OdCmColor(const OdCmColor& other) = default;
  // Raw value through the raw-colour setter, names through the other object's operations.
  explicit OdCmColor(const OdCmColorBase& other);
  OdCmColor& operator=(const OdCmColor& other) {
    assignFrom(other);
    return *this;
  }

  static OdCmColor constructWithMethod(OdUInt32 method);
  static OdCmColor copyConstruct(const OdCmColor& other) { return OdCmColor(other); }
  static OdCmColor constructFromBase(const OdCmColorBase& other) { return OdCmColor(other); }

  ~OdCmColor() override = default;
  OdUInt8 methodCode() const override;
  void setMethodCode(OdUInt32 method) override;
  bool isTrueColor() const override;
  bool isByLayerColor() const override;
  bool isByBlockColor() const override;
  bool isIndexColor() const override;
  bool isForegroundColor() const override;
  bool reservedQuery() const override;
  OdUInt32 rawValue() const override;
  void setRawValue(OdUInt32 raw) override;
  void setTrueColorRgb(OdUInt8 red, OdUInt8 green, OdUInt8 blue) override;
  void setRedByte(OdUInt8 red) override;
  void setGreenByte(OdUInt8 green) override;
  void setBlueByte(OdUInt8 blue) override;
  OdUInt8 redByte() const override;
  OdUInt8 greenByte() const override;
  OdUInt8 blueByte() const override;
  OdInt16 colorIndexValue() const override;
  void setColorIndexValue(OdInt16 index) override;
  bool setNames(const OdString& colorName, const OdString& bookName) override;
  OdString colorName() const override;
  OdString bookName() const override;
  OdString displayText() const override;

  // Raw value through setRawValue, then both names.
  void assignFrom(const OdCmColor& other);
  void assignFromBase(const OdCmColorBase& other);

  // Raw value and both names, texts compared exactly.
  bool operator==(const OdCmColor& other) const;
  bool differsFrom(const OdCmColor& other) const { return !(*this == other); }
  bool operator!=(const OdCmColor& other) const { return differsFrom(other); }

  bool isNoneColor() const;
  OdCmRawColor entityColorValue() const;

  // "BOOK$NAME"; "UNNAMED" stands for an empty book; empty when there is no colour name.
  OdString bookAndColorName() const;
  // False (and nothing changes) when the text has no "$".
  bool setNamesFromBookText(const OdString& text);

  // Filing. DWG versions from 24 on carry the full colour record, older ones an index.
  void readDwg(OdDbDwgFiler* filer);
  void writeDwg(OdDbDwgFiler* filer) const;
  // Groups base + 62, base + 420 and base + 430.
  void readDxfGroup(OdDbDxfFiler* filer, int baseCode = 0);
  void writeDxfGroups(OdDbDxfFiler* filer, int baseCode = 0) const;

 private:
  OdCmRawColor m_raw;
  OdString m_colorName;
  OdString m_bookName;
};

// Repairs a colour index read from a file: outside 0..257 it becomes 256 (by layer) and the
// finding goes to the filer's audit info or, without one, to the host as a warning.
void auditColorIndex(OdInt16& index, OdDbFiler* filer, OdDbObject* object);

// One 32-bit value as a 32-bit integer of a DWG filer.
void readDwgInt32Into(OdUInt32& value, OdDbDwgFiler* filer);
void writeDwgInt32From(OdUInt32 value, OdDbDwgFiler* filer);
