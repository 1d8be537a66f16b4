#pragma once
// The data of the single-line text, shared with the entities built on it.

#include "entities/polylines/OdDb2dEntityImpl.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbText;
class OdDbDatabase;
class OdDbObjectContextData;
class OdDbDxfFiler;
class OdDbFiler;
class OdGiGeometry;
class OdGiCommonDraw;
class OdGiViewport;

class OdDbTextImpl : public OdDb2dEntityImpl {
 public:
  enum GenerationFlags : OdUInt8 { kMirroredX = 2, kMirroredY = 4 };

  static OdDbTextImpl* getImpl(const OdDbText* text);

  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The text part of the DWG record (after the entity's): compact for R2000 and later file
  // streams, plain otherwise.
  void readDwgText(OdDbDwgFiler* filer);
  void writeDwgText(OdDbDwgFiler* filer) const;

  // The DXF groups from the "AcDbText" marker to the normal, and the R12 groups (group 73 only
  // when asked: records built on the text use that code for their own data).
  void writeDxfTextGroups(OdDbDxfFiler* filer) const;
  void writeDxfTextGroupsR12(OdDbDxfFiler* filer, bool withVerticalMode) const;
  // One group the text's DXF readers share (string, style, sizes, angles, modes).
  void readDxfTextGroup(OdDbDxfFiler* filer, int code);
  // Groups of the R12 record that a derived record reads itself; true when taken.
  virtual bool readR12OwnGroup(OdDbDxfFiler* /*filer*/, int /*code*/) { return false; }
  // The R12 reader gives a height of 0 or less the drawing's TEXTSIZE.
  virtual bool defaultsR12Height() const { return true; }

  // The string that alignment and drawing use.
  virtual OdString displayString() const { return m_text; }
  virtual void storePosition(const OdGePoint3d& ocsPoint);
  // A world base point goes into the scale data given (null: none) and, unless that data is not the
  // default one, into the text's own position; the elevation takes its height above the plane
  // either way.
  virtual void setBasePoint(const OdGePoint3d& worldPoint, OdDbObjectContextData* context);
  // The alignment point in world coordinates: that of the scale data when it is not the default
  // one, the text's own otherwise, at the text's elevation.
  OdGePoint3d alignmentPointInWorld(const OdDbObjectContextData* context) const;
  virtual void storeTextString(const OdString& text) { m_text = text; }
  // The text string a file filer of a version before AC1021 writes: with a big font in the style,
  // its characters in the big font's code page; otherwise in the drawing's. Others get it as it is.
  OdString textStringForFiler(const OdDbFiler* filer) const;
  // Transforms the text's own values; the mirror rules keep it readable unless mirrorText.
  virtual void transformWithMirror(const OdGeMatrix3d& xform, bool mirrorText, bool flipY);
  // Before the text itself is transformed: the placement kept for each annotation scale takes the
  // same transformation (each is loaded into the text, transformed and stored back; the text's own
  // values are put back afterwards).
  void transformScaleRepresentations(const OdGeMatrix3d& xform, bool mirrorText, bool flipY);

  // The style id, with a null id replaced by the first text style of the database.
  OdDbObjectId effectiveStyleId() const;
  // A graphics style loaded from the style record, with the text's height, width factor and
  // oblique angle and the mirror flags.
  void workingStyle(OdGiTextStyle& style, OdDbDatabase* database) const;
  // The rotation, height and width factor that stretch an aligned or fit text between its
  // position and alignment point (OCS), measured with the working style (oblique 0, the text's
  // height); the style is changed by the measuring.
  struct Fit {
    double rotation;
    double height;
    double widthFactor;
  };
  Fit fitBetweenPoints(OdGiTextStyle& style, const OdGePoint3d& alignment, const OdGePoint3d& position) const;
  // After a realignment, whether the first point the file held agrees with the alignment point:
  // the offsets that no face changes (a left text's, a baseline's, a middle or top line's) within
  // a thousandth of the height, those that the face's widths or descent change within half the
  // text's extent along them, and the point not left on the alignment point. Aligned and fit texts
  // have no such point.
  bool storedFirstPointAgrees(const OdGeFlatPoint& stored) const;
  // Text box for height factor f: minimum and maximum, box height and width, bottom offset.
  void measureTextBox(double factor, OdGePoint3d& minPoint, OdGePoint3d& maxPoint, double& boxHeight, double& boxWidth,
                      double& bottomOffset) const;
  // Takes back the full string parked by a save to a version without strike-through codes.
  void restoreStrikeThrough(OdDbObject* object, int version);
  // Text of files before Unicode whose style names a big font: its bytes are of the big font's
  // code page, not of the drawing's.
  void decodeForBigFontCodePage(OdDbObject* object);
  // The string to draw and, for a shown field, its marked form; the text string and an empty
  // field string otherwise.
  void drawTextEntity(const OdDbText* text, OdGiGeometry* geometry, OdGiCommonDraw* draw) const;
  // Before a draw: a text that is not left-baseline is realigned when its style changed since the
  // last alignment (the style's change counter differs from the stamp), without being marked
  // modified and in the open mode it had.
  void checkStyleChange(const OdDbText* text) const;
  // Given a viewport, the text is laid in its view plane (normal and direction from its eye frame).
  void drawText(OdGiGeometry* geometry, OdGiCommonDraw* draw, const OdString& text, const OdString& fieldString,
                const OdGiViewport* layInView = nullptr) const;
  // drawText at the placement and height of the annotation scale in force for the draw: that of
  // the paper-space viewport being drawn, else the drawing's current one.
  void drawAtCurrentScale(const OdDbText* self, OdGiGeometry* geometry, OdGiCommonDraw* draw, const OdString& text,
                          const OdString& fieldString) const;
  // The text as it looks at the drawing's current annotation scale ("CANNOSCALE"): a copy, outside
  // the database, showing the text's string at that scale's position, alignment point, rotation,
  // horizontal mode and height. Null when the text's own values are in force (no scale data, or the
  // default data answers). Data of another class raises OdError_NotThatKindOfClass. Given a draw,
  // the scale in force there is taken instead.
  OdSmartPtr<OdDbText> atCurrentScale(const OdDbText* self, const OdGiCommonDraw* draw = nullptr) const;
  // The light grey boxes behind the field values of the marked string.
  void drawFieldBackgrounds(OdGiGeometry* geometry, OdGiCommonDraw* draw, const OdGiTextStyle& style,
                            const OdGePoint3d& position, const OdGeVector3d& direction,
                            const OdString& fieldString) const;

  OdDbObjectId m_styleId;
  OdUInt8 m_generationFlags = 0;
  double m_elevation = 0.0;
  OdGeFlatPoint m_position;
  OdGeFlatPoint m_alignment;
  OdUInt8 m_horizontalMode = 0;
  OdUInt8 m_verticalMode = 0;
  double m_height = 1.0;
  double m_rotation = 0.0;
  double m_widthFactor = 1.0;
  double m_oblique = 0.0;
  OdString m_text;
  OdInt32 m_styleStamp = 0;
};

// The text style record of the name in the database's table; null when there is none.
OdDbObjectId textStyleIdByName(OdDbDatabase* database, const OdString& name);
// The database's first text style record, or null.
OdDbObjectId firstTextStyleId(OdDbDatabase* database);
