#pragma once
// The multi-line text entity: formatted contents placed at a point in a plane, wrapped at a
// reference width, placed by one of nine attachment points, optionally over a filled background.

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbClassGlue.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"

class OdDbMText;
class OdGiContext;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;

// One laid-out fragment of an MText as the fragment walk hands it out.
struct MTextFragmentRecord {
  OdGePoint3d location;
  // A tab is one TAB character.
  OdString text;
  // Shape fonts only.
  OdString fontFile, bigFontFile;
  // The fragment's width and the height of its ink.
  double extents[2] = {0.0, 0.0};
  double textHeight = 0.0, widthFactor = 1.0, obliqueAngle = 0.0, tracking = 1.0;
  OdUInt32 color = 0;
  bool vertical = false;
  bool firstStackPart = false, secondStackPart = false;
  bool underlined = false, overlined = false, strikeThrough = false;
  OdGePoint3d underline[2], overline[2], strike[2];
  // TrueType fonts only: the typeface (the font file name when it has none), character set, bold
  // and italic.
  OdString typeface;
  OdInt32 charset = 0;
  bool bold = false, italic = false;
  // 0: the fonts of the fragment before (of the MText's style for the first one); 1: the MText
  // style's fonts; 2: other fonts.
  OdInt32 fontChange = 0;
  bool lineEnd = false;
  // Not told apart by the layout: always false.
  bool paragraphEnd = false;
};
// Called for each fragment; 0 stops the walk.
using MTextFragmentCallback = int (*)(const MTextFragmentRecord* record, void* data);

// The value a setter below takes nearest to one it refuses, for the texts other entities build
// from their stored records: a stored record keeps what its file says, the text is built from the
// nearest value the text accepts. A value that is no number has none and stays as it is.
namespace mtextvalue {
// Within [0.25, 4].
double nearestLineGapFactor(double factor);
// Within [1, 5], or the special value nearer.
double nearestBorderScale(double scale);
// 1 left to right, 3 top to bottom, 5 by style: 2 (horizontal) as 1, 4 (vertical) as 3, others
// within 1..5.
int nearestFlowMode(int mode);
}  // namespace mtextvalue

class OdDbMText : public OdDbEntity {
 public:
  ODDB_DECLARE_MEMBERS(OdDbMText);

  static OdDbMTextPtr createObject();

  OdGePoint3d insertionPoint() const;
  void setInsertionPoint(const OdGePoint3d& point);
  OdGeVector3d xAxisDirection() const;
  // Stored at unit length; a zero vector raises the geometry error.
  void setXAxisDirection(const OdGeVector3d& direction);
  OdGeVector3d planeNormal() const;
  // OdError 5 for a vector not longer than 1e-10.
  void setPlaneNormal(const OdGeVector3d& normal);
  // The rotation of the x direction in the plane's own frame, in [0, 2 pi).
  double angleInPlane() const;
  void setAngleInPlane(double angle);
  double boxWidth() const;
  // Widths not above 1e-10 mean no wrapping and are stored as 0.
  void setBoxWidth(double width);
  double definedHeight() const;
  void setDefinedHeight(double height);
  double charHeight() const;
  // OdError 5 for a height not above 0.
  void setCharHeight(double height);
  // 1 top left .. 9 bottom right; OdError 5 outside.
  int anchorPoint() const;
  void setAnchorPoint(int attachment);
  // 0 left, 1 centre, 2 right; 1 bottom, 2 middle, 3 top.
  int horizontalModeOfAttachment() const;
  int verticalModeOfAttachment() const;
  // Moves the attachment to the mode's column in its row; OdError 4 for a mode other than 0..2.
  void setHorizontalMode(int mode);
  // 1 left to right, 3 top to bottom, 5 by style; OdError 5 otherwise.
  int flowMode() const;
  void setFlowMode(int mode);
  // 1 at least, 2 exactly; OdError 5 otherwise.
  int lineGapRule() const;
  void setLineGapRule(int rule);
  double lineGapFactor() const;
  // OdError 5 outside [0.25, 4].
  void setLineGapFactor(double factor);
  OdString rawContents() const;
  // Also removes a "TEXT" field; answers the new length.
  int setRawContents(const OdString& contents);
  // The style id; a null id answers the first record of the text style table.
  OdDbObjectId textEntityStyle() const;
  void setStyleId(const OdDbObjectId& styleId);
  // The size of the laid-out block as last measured.
  double measuredWidth() const;
  double measuredHeight() const;
  // The ascent of the first laid-out line and the depth of the last one below its baseline.
  double firstLineAscent() const;
  double lastLineDescent() const;

  bool isMaskFilled() const;
  void setMaskFilled(bool on);
  bool maskUsesDrawingBackground() const;
  void setMaskUsesDrawingBackground(bool on);
  OdCmColor maskColor() const;
  void setMaskColor(const OdCmColor& color);
  double maskBorderScale() const;
  // 1 to 5, or one of -1.1, -1.25, -2.2, -2.5; OdError 5 otherwise.
  void setMaskBorderScale(double scale);
  OdUInt32 maskTransparency() const;
  void setMaskTransparency(OdUInt32 value);

  // 0 none, 1 static, 2 dynamic.
  int columnKind() const;
  int columnCount() const;
  double columnWidth() const;
  double columnGutter() const;
  bool columnAutoHeight() const;
  bool columnFlowReversed() const;
  OdArray<double> columnHeights() const;
  // Column type 2 with the width, gutter and auto height, unchecked.
  void setDynamicColumnLayout(double width, double gutter, bool autoHeight);
  // Column type 1 with the width and gutter, then the count through setColumnCount.
  void setStaticColumnLayout(double width, double gutter, int count);
  void setColumnType(int type);
  // OdError 5 for a count outside 1..100, 4 without columns; resizes the column heights.
  void setColumnCount(int count);
  // OdError 4 without columns.
  void setColumnFlowReversed(bool reversed);
  // OdError 5 for a negative height, 4 unless the columns are dynamic without auto height; an
  // index beyond the heights is ignored.
  void setColumnHeight(int index, double height);

  // The four corners of the text box in world coordinates: top left, top right, bottom left,
  // bottom right. Several columns make one box over all of them.
  void boxCorners(OdArray<OdGePoint3d>& corners) const;
  OdResult geometricExtents(OdGeExtents3d& extents) const override;
  // Moves the insertion point, in the text's plane, so that the text stays where it is under the
  // new attachment; 5 for an attachment outside 1..9.
  OdResult setAttachmentKeepingPosition(int attachment);

  bool produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const override;
  // Reports and, when fixing, repairs the line spacing style, attachment, flow direction, a text
  // style that is missing or a shape file, and a round-trip entry that is no xrecord.
  void auditObject(OdDbAuditInfo* auditInfo) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  // Lays the text out when needed and hands each fragment to the callback, in order, until it
  // answers 0. The layout measures through the font services: the context is not needed.
  void enumerateFragments(MTextFragmentCallback callback, void* data, const OdGiContext* context = nullptr) const;
  // Each drawn fragment becomes a single-line text in the MText's style; the background frame
  // becomes what the explode collector makes of a filled polygon.
  OdResult explodeDefault(OdRxObjectPtrArray& entities) const override;
  // The same texts, each in a text style of the drawing that has its font (one is made when none
  // has it).
  OdResult explodeGeometryToList(OdRxObjectPtrArray& entities) const override;
  OdResult planeOf(OdGePlane& plane, OdInt32& planarity) const override;
  void entityCoordinateSystem(OdGeMatrix3d& xform) const override;
  // A text field with children gives the contents its evaluated text when attached.
  OdDbObjectId attachField(const OdString& name, OdDbObject* field) override;
  OdResult removeFieldById(const OdDbObjectId& fieldId) override;
  bool liesInPlane() const override;
  // A new MText takes the drawing's text size and text style.
  void applyClassDefaults(OdDbDatabase* database, bool doSubents) override;
  // A new MText takes the current text style; a changed one drops its layout and takes its
  // contents from its "TEXT" field.
  void beforeCloseHook() override;
  // OdError 122 outside a database; a mirroring matrix keeps the text readable unless MIRRTEXT
  // is on.
  OdResult applyTransformDefault(const OdGeMatrix3d& xform) override;
  // 135 for a matrix that is not orthogonal with uniform scale.
  OdResult transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const override;

 protected:
  ~OdDbMText() override = default;
};
