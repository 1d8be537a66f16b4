#pragma once
// The base of the nine recomputors that turn a dimension into the entities of its block: what it
// reads of the dimension, the write-back of the text position, the accessors of the effective style
// record, the text formatting, and the block pieces every kind shares (texts, extension lines,
// arrowheads, text and inspection frames). Geometry is built in the dimension's plane.

#include "database/color/OdCmColor.h"
#include "database/object/OdDbObjectId.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDimension;
class OdDbDimensionObjectContextData;
class OdDbEntity;
class OdDbMText;
class OdRecomputorEngine;
using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
using OdDimEntityArray = OdArray<OdDbEntityPtr>;
using OdDimStyle = OdDbDimStyleTableRecord;

class OdDimRecomputor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDimRecomputor);
  OdDimRecomputor();

  // Own virtual operations, in their fixed order.
  virtual void loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data);
  virtual void storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data);
  virtual void buildBlock(OdDimEntityArray& entities, OdDimStyle* style) = 0;
  virtual void computeGeometry(OdDimStyle* style);
  virtual void computeMeasurement(OdDimStyle* style) = 0;
  // The dimension text: formatted measurement, user text, alternate units; the first "\X" becomes
  // a paragraph break.
  virtual void prepareText(OdString& text, OdDimStyle* style);
  virtual OdUInt8 dimTypeCode() const = 0;
  virtual void formatMeasurementText(OdString& out, double value, int units, int precision, double roundoff,
                                     int zeroSuppression, OdChar decimalSeparator, int fractionFormat, bool escapeSlash,
                                     bool unstacked, double stackFactor);
  virtual void formatToleranceText(OdString& out, bool limits, bool tolerance, double value, int units, double tm,
                                   double tp, int toleranceZin, double toleranceFactor, int tolerancePrecision,
                                   double roundoff, OdChar decimalSeparator, int fractionFormat, double textHeight,
                                   int zin, int precision, const OdString& suffix);

  // The text before the "\X" step of prepareText.
  void buildDimensionText(OdString& out, OdDimStyle* style);

  // Style accessors: plain ones, and sizes multiplied by DIMSCALE.
// clang-format off
#define ODDIM_PLAIN(name) auto style##name(const OdDimStyle* s) const { return s->fetch##name(); }
  ODDIM_PLAIN(Dimadec) ODDIM_PLAIN(Dimapost) ODDIM_PLAIN(Dimatfit) ODDIM_PLAIN(Dimaunit) ODDIM_PLAIN(Dimazin)
  ODDIM_PLAIN(Dimblk) ODDIM_PLAIN(Dimblk1) ODDIM_PLAIN(Dimblk2) ODDIM_PLAIN(Dimclrd) ODDIM_PLAIN(Dimclre)
  ODDIM_PLAIN(Dimclrt) ODDIM_PLAIN(Dimdec) ODDIM_PLAIN(Dimdsep) ODDIM_PLAIN(Dimjust) ODDIM_PLAIN(Dimlim)
  ODDIM_PLAIN(Dimlwd) ODDIM_PLAIN(Dimlwe) ODDIM_PLAIN(Dimpost) ODDIM_PLAIN(Dimsah) ODDIM_PLAIN(Dimsd1)
  ODDIM_PLAIN(Dimsd2) ODDIM_PLAIN(Dimse1) ODDIM_PLAIN(Dimse2) ODDIM_PLAIN(Dimsoxd) ODDIM_PLAIN(Dimtad)
  ODDIM_PLAIN(Dimtfac) ODDIM_PLAIN(Dimtih) ODDIM_PLAIN(Dimtix) ODDIM_PLAIN(Dimtm) ODDIM_PLAIN(Dimtmove)
  ODDIM_PLAIN(Dimtofl) ODDIM_PLAIN(Dimtoh) ODDIM_PLAIN(Dimtol) ODDIM_PLAIN(Dimtolj) ODDIM_PLAIN(Dimtp)
  ODDIM_PLAIN(Dimtvp) ODDIM_PLAIN(Dimmzs)
#undef ODDIM_PLAIN
#define ODDIM_SCALED(name) \
  double scaled##name(const OdDimStyle* s) const { return s->fetch##name() * s->fetchDimscale(); }
  ODDIM_SCALED(Dimasz) ODDIM_SCALED(Dimcen) ODDIM_SCALED(Dimdle) ODDIM_SCALED(Dimexe) ODDIM_SCALED(Dimexo)
  ODDIM_SCALED(Dimgap) ODDIM_SCALED(Dimtsz) ODDIM_SCALED(Dimtxt)
#undef ODDIM_SCALED
      // clang-format on

      // Shared block pieces.
      void createDimensionText(OdDbMTextPtr& text, OdDimStyle* style);
  void setupTextEntity(OdDbMText* text, OdDimStyle* style);
  void createInspectionTexts(OdDbMTextPtr& label, OdDbMTextPtr& rate, OdDimStyle* style);
  void addExtensionLine(const OdGePoint3d& start, const OdGePoint3d& end, OdDimEntityArray& entities, OdDimStyle* style,
                        double extra, const OdGeVector3d& fallback, double obliqueAngle);
  void addExtensionLine1(const OdGePoint3d& start, const OdGePoint3d& end, OdDimEntityArray& entities,
                         OdDimStyle* style, double extra, const OdGeVector3d& fallback);
  void addExtensionLine2(const OdGePoint3d& start, const OdGePoint3d& end, OdDimEntityArray& entities,
                         OdDimStyle* style, double extra, const OdGeVector3d& fallback);
  void addArrowhead(const OdGePoint3d& tip, const OdGeVector3d& direction, OdDimEntityArray& entities,
                    OdDimStyle* style, const OdDbObjectId& blockId);
  void addArrowhead1(const OdGePoint3d& tip, const OdGeVector3d& direction, OdDimEntityArray& entities,
                     OdDimStyle* style);
  void addArrowhead2(const OdGePoint3d& tip, const OdGeVector3d& direction, OdDimEntityArray& entities,
                     OdDimStyle* style);
  void addTextFrame(OdDimStyle* style, OdDbMText* text, OdDimEntityArray& entities);
  void addInspectionFrame(OdDimStyle* style, OdRecomputorEngine& engine, OdDimEntityArray& entities);
  static bool isZeroLengthArrow(const OdDbObjectId& blockId);
  void defpointsLayerId(OdDbObjectId& id);
  void horizontalAxes(OdGeVector3d& x, OdGeVector3d& y) const;
  static void intersectLines(OdGePoint3d& out, const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGeVector3d& d1,
                             const OdGeVector3d& d2);
  static bool pointAtXInRange(double x1, double y1, double x2, double y2, double x, double yMin, double yMax,
                              OdGePoint3d& out);
  static bool isNonZeroVector(const OdGeVector3d& v);

  // Entity makers of the block: lines and arcs with the dimension-line properties, definition
  // points on "Defpoints".
  OdDbEntityPtr addDimLine(const OdGePoint3d& a, const OdGePoint3d& b, OdDimEntityArray& entities, OdDimStyle* style);
  OdDbEntityPtr addDimArc(const OdGePoint3d& centre, double radius, double start, double end,
                          OdDimEntityArray& entities, OdDimStyle* style);
  void addDefinitionPoint(const OdGePoint3d& p, OdDimEntityArray& entities);
  // The dimension-line properties: DIMCLRD, DIMLWD, the dimension-line linetype and the entity's
  // linetype scale and transparency.
  void applyDimLineProperties(OdDbEntity* entity, OdDimStyle* style, bool withLinetypeScale = true);
  // The arrow block of an end (0 or 1) as DIMSAH chooses.
  static OdDbObjectId arrowBlockOf(OdDimStyle* style, int end);

  double measurement = 0.0;
  OdString dimensionText;
  OdDbObjectId entityLinetypeId;
  double entityLinetypeScale = 0.0;
  OdInt16 entityLineweight = 0;
  OdUInt32 entityTransparency = 0;
  OdGeVector3d normal;
  OdGePoint3d dimensionLinePoint;
  bool textMovedByUser = false;
  OdGePoint3d textPosition;
  double horizontalRotation = 0.0;
  double textRotation = 0.0;
  OdDbDatabase* database = nullptr;
  double linearScale = 0.0;
  bool textAlign = false;
  OdInt32 lineSpacingStyle = 0;
  double lineSpacingFactor = 0.0;
  OdInt32 attachmentPoint = 0;
  OdInt16 textFillMode = 0;
  OdCmColor textFillColor;
  bool fixedExtLineOn = false;
  double fixedExtLineLength = 0.0;
  OdDbObjectId dimLineLinetypeId;
  OdDbObjectId extLine1LinetypeId;
  OdDbObjectId extLine2LinetypeId;
  bool flipArrow1 = false;
  bool flipArrow2 = false;
  bool inspectionOn = false;
  OdInt32 inspectionFlags = 0;
  OdString inspectionLabel;
  OdString inspectionRate;
  bool fromContextData = false;

  // The plane matrices of the normal.
  OdGeMatrix3d worldToPlane() const;
  OdGeMatrix3d planeToWorld() const;

 protected:
  ~OdDimRecomputor() override = default;
};

using OdDimRecomputorPtr = OdSmartPtr<OdDimRecomputor>;

// The number forms of the dimension text (shared by every kind, and open to tests).
namespace dimtext {
double roundMeasurement(double value, double roundoff, int precision);
void formatDecimalNumber(OdString& out, bool suppressLeading, bool suppressTrailing, int precision, double value,
                         double roundoff, OdChar decimalSeparator);
void splitFraction(double value, int& whole, int& numerator, int& denominator, int precision);
void formatFraction(OdString& out, int precision, double value, double roundoff, int fractionFormat, bool escapeSlash,
                    bool unstacked, double factor);
void formatArchitectural(OdString& out, int precision, double value, double roundoff, int fractionFormat,
                         bool escapeSlash, bool unstacked, bool suppressZeroFeet, bool suppressZeroInches,
                         double factor);
void formatScientific(OdString& out, int precision, double value, double roundoff);
// "%%U"/"%%O" pairs become MText underline and overline switches.
OdString convertPercentCodes(const OdString& text);
// Every occurrence of what replaced by with.
OdString replaceAll(const OdString& text, const OdString& what, const OdString& with);
}  // namespace dimtext
