#pragma once
// One text style of the drawing, or one shape file that linetypes and shapes use. The settings live
// in a graphics text style, so drawing text needs only a copy of it.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "runtime/strings/OdString.h"

class OdDbTextStyleTableRecord;
class OdGiTextStyle;
class OdFont;
using OdDbTextStyleTableRecordPtr = OdSmartPtr<OdDbTextStyleTableRecord>;

class OdDbTextStyleTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTextStyleTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbTextStyleTableRecordPtr newInstance();
  // The record interface of an object; null for another class.
  static OdDbTextStyleTableRecordPtr tryCast(const OdRxObject* object);

  // Overrides, in slot order.
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override;
  void beforeCloseHook() override;
  // The first text style and the current one refuse to be erased (116).
  OdResult eraseRequestHook(bool erasing) override;
  void identityHandOverHook(OdDbObject* newObject) override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  // A shape file rather than a text style: its name may be empty and the table keeps it out of
  // the name index.
  bool isShapeFile() const;
  void setIsShapeFile(bool shapeFile);
  bool isVertical() const;
  void setIsVertical(bool vertical);
  bool isBackwards() const;
  void setIsBackwards(bool backwards);
  bool isUpsideDown() const;
  void setIsUpsideDown(bool upsideDown);
  double textHeight() const;
  void setTextHeight(double height);
  // A factor that is not positive becomes 1.
  double widthFactor() const;
  void setWidthFactor(double factor);
  // Kept only within 85 degrees of upright (either way), else 0.
  double obliqueAngle() const;
  void setObliqueAngle(double angle);
  // The last text height used with the style.
  double priorSize() const;
  void setPriorSize(double size);
  OdString fontFileName() const;
  void setFontFileName(const OdString& name);
  OdString bigFontFileName() const;
  void setBigFontFileName(const OdString& name);
  // The TrueType description: typeface, bold, italic, character set, pitch and family.
  void fontDescription(OdString& typeface, bool& bold, bool& italic, int& charset, int& pitchAndFamily) const;
  void setFontDescription(const OdString& typeface, bool bold, bool italic, int charset, int pitchAndFamily);
  // The defaults of a new drawing; no open check.
  void applyDefaults(bool metric);

  // Writes the TrueType description into the "ACAD" extended data, or removes it when empty.
  void syncTrueTypeXData();
  // Takes the TrueType description back from the "ACAD" extended data.
  void readTrueTypeXData();

  // The style as it stands, for the drawing code.
  const OdGiTextStyle& giStyle() const;

 protected:
  ~OdDbTextStyleTableRecord() override = default;
};

// The object as a text style record, or null.
OdDbTextStyleTableRecord* asTextStyleRecord(OdRxObject* object);
// Fills the graphics style from the record of the id (erased records too); nothing for another class.
void loadTextStyleById(const OdDbObjectId& id, OdGiTextStyle& style);
// Loads the record's fonts when needed and copies its style, named after the record.
void copyTextStyleToGi(const OdDbTextStyleTableRecord* record, OdGiTextStyle& style);
// The shape of a shape file by name and by number, asked of the style's loaded font; 0 and empty
// for another record, or while the text library has installed no shape queries.
OdUInt16 shapeNumberFromName(const OdDbObjectId& styleId, const OdString& shapeName);
OdString shapeNameFromNumber(const OdDbObjectId& styleId, OdUInt16 shapeNumber);
// The shape queries of SHX fonts, installed by the text library (null removes them). Each answers
// 0 or empty for a font that is no SHX font.
struct OdDbShapeFontQueries {
  OdUInt16 (*numberOf)(OdFont* font, const OdString& shapeName);
  OdString (*nameOf)(OdFont* font, OdUInt16 shapeNumber);
};
void setShapeFontQueries(const OdDbShapeFontQueries* queries);
// An empty name stays empty, a name with a three-letter extension stays as it is, any other gets
// ".shx".
OdString shxFileName(const OdString& name);
// The file a style's font is registered under: the shape file, or the TrueType font file.
OdString fontDependencyName(const OdGiTextStyle& style, OdDbDatabase* database);
OdString bigFontDependencyName(const OdGiTextStyle& style);
