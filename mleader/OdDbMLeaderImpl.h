#pragma once
// What a multileader stores: the entity's own properties and override flags, and the annotation
// context (content, leader roots, leader lines and the content plane) of which the entity embeds
// one and every per-scale record of an annotative multileader holds another.

#include <memory>

#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityImpl.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeScale3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbDwgFiler;
class OdDbDxfFiler;
class OdDbMLeader;
class OdDbMLeaderStyle;
class OdDbMText;
using OdDbMTextPtr = OdSmartPtr<OdDbMText>;
class OdGiCommonDraw;
class OdGeExtents3d;
class OdDbBlockReference;
struct OdDbMLeaderStyleValues;

// Bounds on what a file may ask for: real multileaders hold a handful of leaders with a few
// vertices each.
namespace odmleader {
constexpr OdInt64 kMaxRoots = 1 << 12;
constexpr OdInt64 kMaxLines = 1 << 12;
constexpr OdInt64 kMaxVertices = 1 << 16;
constexpr OdInt64 kMaxListItems = 1 << 12;
// A colour group whose method byte is not one a file carries is taken as ByLayer.
OdCmColor colorFromRawDxfValue(OdUInt32 raw);
}  // namespace odmleader

// Override bits: a set bit keeps the entity's value instead of the style's.
enum MLeaderOverride : OdUInt32 {
  kOverrideLeaderLineType = 0x1,
  kOverrideLeaderLineColor = 0x2,
  kOverrideLeaderLinetype = 0x4,
  kOverrideLeaderLineWeight = 0x8,
  kOverrideEnableLanding = 0x10,
  kOverrideLandingGap = 0x20,
  kOverrideEnableDogleg = 0x40,
  kOverrideLandingLength = 0x80,
  kOverrideArrowheadId = 0x100,
  kOverrideArrowheadSize = 0x200,
  kOverrideContentType = 0x400,
  kOverrideTextStyle = 0x800,
  kOverrideTextLeftAttachment = 0x1000,
  kOverrideTextAngleType = 0x2000,
  kOverrideTextAlignmentType = 0x4000,
  kOverrideTextColor = 0x8000,
  kOverrideTextHeight = 0x10000,
  kOverrideTextFrame = 0x20000,
  kOverrideBlockColor = 0x100000,
  kOverrideBlockScale = 0x200000,
  kOverrideBlockRotation = 0x400000,
  kOverrideDefaultMText = 0x40000,
  kOverrideBlockContent = 0x80000,
  kOverrideBlockConnectionType = 0x800000,
  kOverrideScaleFactor = 0x1000000,
  kOverrideTextRightAttachment = 0x2000000,
  kOverrideTextAttachmentDirection = 0x8000000,
  kOverrideTextTopAttachment = 0x10000000,
  kOverrideTextBottomAttachment = 0x20000000,
  kOverrideFlag295 = 0x40000000,
};

// Per-line override bits.
enum MLeaderLineOverrideBit : OdUInt32 {
  kLineOverrideType = 0x1,
  kLineOverrideColor = 0x2,
  kLineOverrideLinetype = 0x4,
  kLineOverrideWeight = 0x8,
  kLineOverrideArrowSize = 0x10,
  kLineOverrideArrowId = 0x20,
};

enum MLeaderContentKind : OdInt16 { kMLeaderNoContent = 0, kMLeaderBlockContent = 1, kMLeaderMTextContent = 2 };

struct MLeaderLine {
  double endExtension = 0.0;
  OdArray<OdGePoint3d> vertices;
  OdInt32 breakCount = 0;
  OdInt32 lineIndex = 0;
  OdInt32 rootIndex = 0;
  OdInt16 leaderLineType = 1;
  OdCmColor color = OdCmColor::constructWithMethod(0xC1);
  OdDbObjectId linetypeId;
  OdInt32 lineWeight = -2;
  double arrowSize = 0.0;
  OdDbObjectId arrowId;
  OdUInt32 overrideFlags = 0;
};

struct MLeaderRoot {
  bool connectionPointSet = false;
  bool doglegVectorSet = false;
  OdGePoint3d connectionPoint;
  OdGeVector3d direction;
  OdInt32 index = 0;
  double landingDistance = 0.0;
  OdArray<MLeaderLine> lines;
  OdInt16 attachmentDirection = 0;
};

class CMLContent {
 public:
  explicit CMLContent(OdInt16 kind) : m_kind(kind) {}
  virtual void assignBaseFrom(const CMLContent& other);
  virtual ~CMLContent() = default;

  OdInt16 m_kind;
  OdGePoint3d m_location;
  OdGeVector3d m_normal = OdGeVector3d(0.0, 0.0, 1.0);
  double m_rotation = 0.0;
};

class MLContent_Block : public CMLContent {
 public:
  MLContent_Block() : CMLContent(kMLeaderBlockContent) {}
  void assignFrom(const MLContent_Block& other) { *this = other; }

  OdDbObjectId m_blockId;
  OdGeScale3d m_scale = OdGeScale3d(1.0, 1.0, 1.0);
  OdCmColor m_color = OdCmColor::constructWithMethod(0xC1);
  OdGeMatrix3d m_transform;
};

class MLContent_Text : public CMLContent {
 public:
  MLContent_Text() : CMLContent(kMLeaderMTextContent) {}
  void assignFrom(const MLContent_Text& other) { *this = other; }

  OdString m_contents;
  OdDbObjectId m_textStyleId;
  OdGeVector3d m_direction;
  double m_width = 0.0;
  double m_height = 0.0;
  double m_lineSpacingFactor = 0.0;
  OdInt16 m_lineSpacingStyle = 1;
  OdCmColor m_color = OdCmColor::constructWithMethod(0xC1);
  OdInt16 m_attachment = 0;
  OdInt16 m_flowDirection = 5;
  OdCmColor m_backgroundColor = OdCmColor::constructWithMethod(0xC0);
  double m_backgroundScale = 0.0;
  OdUInt32 m_backgroundTransparency = 0x01000000;
  bool m_backgroundFill = false;
  bool m_backgroundMaskFill = false;
  OdInt16 m_columnType = 0;
  bool m_heightAutomatic = false;
  double m_columnWidth = 0.0;
  double m_columnGutter = 0.0;
  bool m_columnFlowReversed = false;
  OdArray<double> m_columnHeights;
  bool m_wordBreak = false;
  bool m_trailingFlag = false;
};

struct MLeaderBlockAttribute {
  OdDbObjectId attributeDefinitionId;
  OdString text;
  OdInt16 uiIndex = 0;
  double width = 0.0;
};

struct MLeaderArrowEntry {
  bool entryFlag = false;
  OdDbObjectId arrowheadId;
};

// The annotation context: everything whose size or place depends on the annotation scale.
class OdDbMLeaderAnnotContextImpl {
 public:
  OdDbMLeaderAnnotContextImpl() = default;
  OdDbMLeaderAnnotContextImpl(const OdDbMLeaderAnnotContextImpl& other) { assignFrom(other); }
  OdDbMLeaderAnnotContextImpl& operator=(const OdDbMLeaderAnnotContextImpl& other) {
    assignFrom(other);
    return *this;
  }
  virtual ~OdDbMLeaderAnnotContextImpl() = default;

  // Copies every field (not the annotation scale id); the content is copied deeply.
  void assignFrom(const OdDbMLeaderAnnotContextImpl& other);
  // Replaces the content by a default record of the kind (none for an unknown kind); an unchanged
  // kind keeps the record.
  CMLContent* setContentKind(OdInt16 kind);
  void setContentCopy(const CMLContent& record);
  MLContent_Text* textContent() const;
  MLContent_Block* blockContent() const;
  OdGeVector3d planeNormal() const;
  // The plane of the stored origin and axes; axes that make no plane (one of them zero, or both
  // along one line) give the plane through the origin across the normal the context draws with.
  void placePlane();

  // Root and line bookkeeping of the recompute. Lines of a root pointing along the axis whose
  // last vertex lies beyond the centre on that side are moved out of it (to negative or positive).
  void detachCrossedLines(const OdGeVector3d& axis, const OdGePoint3d& centre, OdArray<MLeaderLine>& negative,
                          OdArray<MLeaderLine>& positive);
  // The lines go to the first root pointing against side, made when there is none.
  void attachLinesToSide(OdArray<MLeaderLine>& lines, const OdGeVector3d& side, double landingDistance,
                         OdInt16 attachmentDirection);
  void dropEmptyRoots();
  // The text record takes the MText's properties (and the entity's text style id its style);
  // OdError 4 without text content.
  void assignTextFromMText(const OdDbMText* text, OdDbObjectId& entityTextStyle);
  // OdError 28 for a position past the roots.
  void removeRootAt(OdUInt32 position);
  // Appends a root with the smallest unused index; answers its position.
  OdUInt32 addRoot(double landingDistance, OdInt16 attachmentDirection);

  OdResult readDwgContext(OdDbDwgFiler* filer);
  OdResult writeDwgContext(OdDbDwgFiler* filer) const;
  // 5 when a wrapped context starts with an unexpected group.
  OdResult readDxfContext(OdDbDxfFiler* filer, bool unwrapped);
  void writeDxfContext(OdDbDxfFiler* filer, bool unwrapped) const;

  // The base record of a per-scale record.
  OdInt16 m_classVersion = 3;
  bool m_isDefault = false;
  OdDbObjectId m_scaleId;

  OdArray<MLeaderRoot> m_roots;
  double m_overallScale = 1.0;
  OdGePoint3d m_contentBasePoint;
  double m_textHeight = 0.0;
  double m_arrowSize = 0.0;
  double m_landingGap = 0.0;
  OdInt16 m_textLeftAttachment = 0;
  OdInt16 m_textRightAttachment = 0;
  OdInt16 m_textAlignmentType = 0;
  OdInt16 m_attachmentType = 0;
  bool m_hasText = false;
  bool m_hasBlock = false;
  OdGePlane m_plane;
  OdGePoint3d m_planeOrigin;
  OdGeVector3d m_planeXAxis;
  OdGeVector3d m_planeYAxis;
  bool m_normalReversed = false;
  OdInt16 m_contentKind = kMLeaderNoContent;
  OdInt16 m_topAttachment = 9;
  OdInt16 m_bottomAttachment = 9;
  std::unique_ptr<CMLContent> m_content;
};

class OdDbMLeaderImpl : public OdDbEntityImpl {
 public:
  OdDbMLeaderImpl();

  static OdDbMLeaderImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbMLeaderImpl*>(OdDbObjectImpl::getImpl(object));
  }

  bool isAnnotativeImpl() const override { return m_enableAnnotationScale; }

  // The annotation context in force: the default context unless the entity is annotative and holds
  // a record for the annotation scale in force (or a default record). Never null.
  OdDbMLeaderAnnotContextImpl* currentContextData(const OdDbMLeader* entity, const OdGiCommonDraw* draw) const;
  // The annotation context of the context data: the default context when the entity is not
  // annotative; null for no data; OdError_NotThatKindOfClass for data of another kind.
  OdDbMLeaderAnnotContextImpl* contextForCurrentScale(const OdDbMLeader* entity, const OdRxObject* data) const;
  // contextForCurrentScale with the entity's data for the drawing's current annotation scale, the
  // default context when it has none.
  OdDbMLeaderAnnotContextImpl* contextForCurrentScale(const OdDbMLeader* entity) const;
  // The two ends of the content that leaders connect to, left and right.
  void contentConnectionSpan(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& context, OdGePoint3d& left,
                             OdGePoint3d& right) const;
  // Takes the style's values for every property whose override bit is clear.
  void applyStyleValues(OdDbMLeader* entity);
  // A new style (not in a database): the current style with the entity's overridden values.
  OdSmartPtr<OdDbMLeaderStyle> effectiveStyle(const OdDbMLeader* entity) const;
  // One record per attribute definition of the block, in its order.
  void rebuildBlockAttributes(const OdDbObjectId& blockId);
  // A leader linetype and a text style that do not open are reported and set to defaults.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // The text content of the context as a temporary MText; null without text content.
  static OdDbMTextPtr makeContentMText(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& context);
  // The block content as a temporary block reference, with the style's colour, scale and
  // rotation where the entity does not override them (its own without a style); null without
  // block content.
  static OdSmartPtr<OdDbBlockReference> makeContentBlockReference(const OdDbMLeader* entity,
                                                                  const OdDbMLeaderAnnotContextImpl& context,
                                                                  const OdDbMLeaderStyleValues* style);
  // Adds to the box the arrowheads the context's lines draw: a block by its extents, the built-in
  // arrow by its three points.
  void arrowheadExtents(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& context,
                        OdGeExtents3d& box) const;
  // Whether the marker names something the entity draws in the context in force.
  bool isValidMarker(const OdDbMLeader* entity, OdInt64 marker) const;
  // True when an annotative entity holds a record for the scale in force.
  bool hasCurrentScaleData(const OdDbMLeader* entity) const;

  // Brings the context's connection points and roots in line with its content (and the block
  // content's transform); a default record refreshes the embedded context.
  void recomputeConnectionPoints(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& context);
  void recomputeTextConnections(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& context);
  // False when the content's block does not open.
  bool recomputeBlockConnections(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& context);

  // Before a save to 2000-2010 files and after reading one: the data those files cannot hold
  // goes to and comes back from the round-trip xrecord.
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  // Vertical attachment rewritten as the equivalent horizontal layout, and back.
  void flattenVerticalAttachment(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& context);
  void restoreVerticalAttachment(const OdDbMLeader* entity, OdDbMLeaderAnnotContextImpl& context);

  OdResult readDwgOwnFields(OdDbDwgFiler* filer);
  void writeDwgOwnFields(OdDbDwgFiler* filer) const;
  OdResult readDxfOwnFields(OdDbDxfFiler* filer);
  void writeDxfOwnFields(OdDbDxfFiler* filer) const;

  mutable OdDbMLeaderAnnotContextImpl m_context;
  OdInt16 m_classVersion = 2;
  OdDbObjectId m_styleId;
  OdUInt32 m_overrideFlags = 0;
  OdInt16 m_leaderLineType = 1;
  OdCmColor m_leaderLineColor = OdCmColor::constructWithMethod(0xC1);
  OdDbObjectId m_leaderLinetypeId;
  OdInt32 m_leaderLineWeight = -2;
  bool m_enableLanding = true;
  bool m_enableDogleg = true;
  double m_landingLength = 0.36;
  OdDbObjectId m_arrowheadId;
  // A copy of the default context's.
  double m_arrowSize = 4.0;
  OdInt16 m_contentType = 0;
  OdDbObjectId m_textStyleId;
  OdInt16 m_textAngleType = 0;
  OdCmColor m_textColor = OdCmColor::constructWithMethod(0xC1);
  bool m_enableFrameText = false;
  OdDbObjectId m_blockContentId;
  OdCmColor m_blockColor = OdCmColor::constructWithMethod(0xC1);
  OdGeScale3d m_blockScale = OdGeScale3d(1.0, 1.0, 1.0);
  bool m_textDirectionNegative = false;
  double m_blockRotation = 0.0;
  OdInt16 m_value176 = 0;
  OdInt16 m_value178 = 0;
  bool m_enableAnnotationScale = false;
  OdInt16 m_value179 = 1;
  double m_scaleFactor = 1.0;
  OdInt16 m_textAttachmentDirection = 0;
  bool m_flag295 = false;
  // The attachment overrides from before a save laid the text out flat for an older file; they
  // come back with the layout once that file is written.
  OdUInt32 m_attachmentOverridesBeforeSave = 0;
  OdArray<OdGePoint3d> m_connectionPointsBeforeSave;
  OdGePoint3d m_contentBasePointBeforeSave;
  bool m_flattenedForSave = false;
  OdArray<MLeaderArrowEntry> m_arrowEntries;
  OdArray<MLeaderBlockAttribute> m_blockAttributes;
};

namespace odmleader {
// The outline of the text actually set: top left, top right, bottom right, bottom left; false
// when the text gives fewer corners.
bool textFrameCorners(const OdDbMText* text, OdGePoint3d corners[4]);
// Moves the point down along up by the drop of the attachment value (1-8; others leave it).
void attachmentOffset(const OdDbMText* text, OdGePoint3d& point, const OdGeVector3d& up, OdInt16 attachment);
// The world extents of the block content as the entity places it; false without any.
bool contentBlockExtents(const OdDbMLeader* entity, const OdDbMLeaderAnnotContextImpl& context, OdGeExtents3d& extents);
// The scale a block the entity places (its content, an arrowhead) is drawn at: the stored one, or
// where the reference of its block refuses it, what a reference takes in its place.
OdGeScale3d contentScale(const OdDbBlockReference* reference, const OdGeScale3d& scale);
// The selection marker of a stored root or line index: 0 (none) when index + base leaves the
// marker's range.
OdInt32 markerOf(OdInt32 index, OdInt32 base);
}  // namespace odmleader
