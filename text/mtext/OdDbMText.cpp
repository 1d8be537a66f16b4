/*
 * Implements the MText entity: its properties, its columns, its background mask, its text field
 * and its behaviour under transformations. The values live in OdDbMTextImpl, and an annotative
 * MText also has a data record for its annotation scales. Placement, box width and column getters
 * or setters that differ by scale go through answeringMTextScaleRecord and setMTextPerScale, which
 * choose between the two. Measured sizes come from a cached layout that ensureFragments builds on
 * demand, so a setter that changes the layout must drop that cache. On closing, a changed MText
 * takes over the text of its field; a transformation moves the scale records before the MText
 * itself.
 */
#include "text/mtext/OdDbMText.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbField.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/entities/OdDbTextImpl.h"
#include "database/entity/OdDbContextDataStore.h"
#include "text/mtext/OdDbMTextContextData.h"
#include "text/mtext/OdDbMTextImpl.h"

ODDB_DEFINE_MEMBERS(OdDbMText, OdDbMTextImpl, OdDbEntity, OdDbEntity)

namespace {

// One absolute tolerance for lengths, ratios and angles; it does not grow with the size of the
// drawing.
constexpr double kTol = 1e-10;

// The body comes back writable even for a const MText, which setMTextPerScale relies on.
OdDbMTextImpl* mtextImpl(const OdDbMText* mtext) { return OdDbMTextImpl::getImpl(mtext); }

// The data of the MText's current annotation scale (the default data when the scale has none);
// null for an MText that is not annotative. Data of another class raises OdError_NotThatKindOfClass.
OdDbMTextObjectContextDataPtr currentMTextScaleRecord(const OdDbMText* mtext) {
  const OdDbMTextImpl* p = mtextImpl(mtext);
  // Both conditions are tested before the store is asked, so a plain MText is answered without a
  // lookup.
  if (!p->contextDataStore() || !p->isAnnotativeImpl()) return OdDbMTextObjectContextDataPtr();
  const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(p, mtext);
  if (data.isNull()) return OdDbMTextObjectContextDataPtr();
  return OdDbMTextObjectContextDataPtr(data);
}

// The record that answers the per-scale getters: the current one unless it is the default one.
OdDbMTextObjectContextDataPtr answeringMTextScaleRecord(const OdDbMText* mtext) {
  OdDbMTextObjectContextDataPtr record = currentMTextScaleRecord(mtext);
  // The default record is passed over because the MText's own fields hold the same values:
  // setMTextPerScale writes both when that record is current.
  if (!record.isNull() && record->fetchDefaultFlag()) record = OdDbMTextObjectContextDataPtr();
  return record;
}

// A per-scale setter writes the MText's own value unless a non-default record is current, and the
// current record whenever there is one.
template <class Own, class Record>
void setMTextPerScale(const OdDbMText* mtext, Own&& own, Record&& record) {
  const OdDbMTextObjectContextDataPtr current = currentMTextScaleRecord(mtext);
  // There are three cases. Without a record the own value is written; with the default record both
  // are written; with another record the own value stays and that record alone changes. The cache
  // is dropped only with the own value, since it is built from the own fields.
  if (current.isNull() || current->fetchDefaultFlag()) {
    own(mtextImpl(mtext));
    mtextImpl(mtext)->dropCache();
  }
  if (!current.isNull()) record(*current);
}

// The factor between the stored text height and the height at the current scale (default scale
// over current scale); 1 when the MText is not annotative or a scale cannot be read.
double currentHeightFactor(const OdDbMText* mtext) {
  // With a default ratio of 1 and a current ratio of 0.5 the factor is 2, so a stored height of
  // 2.5 reads as 5.
  const OdDbMTextObjectContextDataPtr current = currentMTextScaleRecord(mtext);
  if (current.isNull() || current->fetchDefaultFlag()) return 1.0;
  double s = 0.0;
  // A ratio near zero is turned away here because it is the divisor below.
  if (!contextScaleRatio(current.get(), s) || std::fabs(s) <= kTol) return 1.0;
  double d = 1.0;
  const OdRxObjectPtr fallback =
      mtextImpl(mtext)->contextDataStore()->defaultData(OdString(kAnnotationScalesCollection));
  // A default scale that is absent or unreadable counts as 1, and the factor is then 1 / s rather
  // than 1.
  if (const auto* defaultData = dynamic_cast<const OdDbObjectContextData*>(fallback.get()))
    if (!contextScaleRatio(defaultData, d)) d = 1.0;
  return d / s;
}

// The border scales below 1 the setter accepts.
constexpr double kSpecialBorderScales[4] = {-1.1, -2.2, -1.25, -2.5};

// Accepts the range 1 to 5, both ends included, and the four listed values within the tolerance.
// NaN fails every comparison and is refused.
bool acceptedBorderScale(double s) {
  if (s >= 1.0 && s <= 5.0) return true;
  for (double special : kSpecialBorderScales)
    if (std::fabs(s - special) <= kTol) return true;
  return false;
}

}  // namespace

// Values outside the range go to its nearer end: 0.1 becomes 0.25 and 7 becomes 4. NaN is handed
// back, so a caller that needs a number must test for it.
double mtextvalue::nearestLineGapFactor(double factor) {
  return std::isnan(factor) ? factor : std::clamp(factor, 0.25, 4.0);
}

// The search starts from the nearest value in 1 to 5 and takes a special value only when it is
// strictly closer. For -1.2 it starts at 1, moves to -1.1 and ends at -1.25, which is 0.05 away;
// 0.5 ends at 1.
double mtextvalue::nearestBorderScale(double scale) {
  if (std::isnan(scale) || acceptedBorderScale(scale)) return scale;
  double nearest = std::clamp(scale, 1.0, 5.0);
  for (double special : kSpecialBorderScales)
    if (std::fabs(scale - special) < std::fabs(scale - nearest)) nearest = special;
  return nearest;
}

// The result is 1, 3 or 5, the modes setFlowMode accepts: 0 and 2 become 1, 4 becomes 3 and 9
// becomes 5.
int mtextvalue::nearestFlowMode(int mode) {
  const int within = std::clamp(mode, 1, 5);
  return within == 2 ? 1 : within == 4 ? 3 : within;
}

double MTextBackground::drawnBorderScale() const { return mtextvalue::nearestBorderScale(borderScale); }

double OdMTextRendererData::laidOutLineSpacingFactor() const {
  // nearestLineGapFactor lets NaN through, so the layout gets its factor of 1 from here.
  if (std::isnan(lineSpacingFactor)) return 1.0;
  return mtextvalue::nearestLineGapFactor(lineSpacingFactor);
}

// Takes the direction into the plane's own frame, where the angle is that of its x and y. A
// direction of (0, -1) there gives -π/2, to which kTurn is added.
double OdMTextRendererData::rotationInPlane() const {
  OdGeVector3d v = xDirection;
  v.transformBy(OdGeMatrix3d::normalFrameToWorld(normal).inverse());
  double a = std::atan2(v.y, v.x);
  // Negative angles within the tolerance are kept as they are, so rounding noise around zero does
  // not turn into almost a full turn.
  if (a < -kTol) a += kTurn;
  return a;
}

OdDbMTextImpl* OdDbMTextImpl::getImpl(const OdDbMText* mtext) {
  return static_cast<OdDbMTextImpl*>(OdDbObjectImpl::getImpl(mtext));
}

// The fallback is looked up anew on each call and not stored, so m_styleId stays null until a
// setter or the close hook fills it.
OdDbObjectId OdDbMTextImpl::effectiveStyleId() const {
  if (!m_styleId.isNull()) return m_styleId;
  return firstTextStyleId(m_pDatabase);
}

void OdDbMTextImpl::baseStyle(OdGiTextStyle& style) const {
  const OdDbObjectId styleId = effectiveStyleId();
  if (!styleId.isNull()) loadTextStyleById(styleId, style);
  // The MText's own height must follow the loading of the style, which could otherwise replace it.
  // Without a style the caller's object keeps its other values.
  style.assignTextHeight(textHeight);
  if (!style.fontsLoaded()) {
    try {
      style.loadFonts(m_pDatabase);
    } catch (const OdError&) {
      // Without its fonts the text measures as nothing; it keeps its stored values.
    }
  }
}

OdDbMTextPtr OdDbMText::createObject() {
  // Without a class description, as before the class is registered, there is nothing to create, so
  // the call throws.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMTextPtr(allocatePairedObject(), kOdAdopt);
}

OdGePoint3d OdDbMText::insertionPoint() const {
  requireReadable();
  const OdDbMTextObjectContextDataPtr record = answeringMTextScaleRecord(this);
  return record.isNull() ? mtextImpl(this)->location : record->locationOf();
}

void OdDbMText::setInsertionPoint(const OdGePoint3d& point) {
  requireWritable();
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->location = point; },
      [&](OdDbMTextObjectContextData& r) { r.assignLocation(point); });
}

OdGeVector3d OdDbMText::xAxisDirection() const {
  requireReadable();
  const OdDbMTextObjectContextDataPtr record = answeringMTextScaleRecord(this);
  return record.isNull() ? mtextImpl(this)->xDirection : record->xDirectionOf();
}

void OdDbMText::setXAxisDirection(const OdGeVector3d& direction) {
  requireWritable();
  // The direction is made a unit vector once, so the own value and the record get the same one.
  // transformMText reads the scale of a matrix from the length of this axis and depends on it.
  const OdGeVector3d unit = direction.normal();
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->xDirection = unit; },
      [&](OdDbMTextObjectContextData& r) { r.assignXDirection(unit); });
}

OdGeVector3d OdDbMText::planeNormal() const {
  requireReadable();
  return mtextImpl(this)->normal;
}

// The normal is shared by all scales: the records have none of their own, so it is written
// straight to the MText.
void OdDbMText::setPlaneNormal(const OdGeVector3d& normal) {
  requireWritable();
  mtextImpl(this)->dropCache();
  const double length = normal.length();
  // Written as a negated comparison so that a NaN length is refused along with a zero one, before
  // the division below.
  if (!(length > kTol)) throw OdError(eInvalidInput);
  mtextImpl(this)->normal = normal / length;
}

// Only the two fields that rotationInPlane reads are filled. The direction comes through the
// getter and so follows the current scale, while the normal is the MText's own.
double OdDbMText::angleInPlane() const {
  requireReadable();
  OdMTextRendererData frame;
  frame.normal = mtextImpl(this)->normal;
  frame.xDirection = xAxisDirection();
  return frame.rotationInPlane();
}

void OdDbMText::setAngleInPlane(double angle) {
  requireWritable();
  // The angle is laid out in the plane's frame and then carried to world coordinates, the reverse
  // of rotationInPlane. An angle of π/2 starts as (0, 1, 0) before the frame is applied.
  OdGeVector3d v(std::cos(angle), std::sin(angle), 0.0);
  v.transformBy(OdGeMatrix3d::normalFrameToWorld(mtextImpl(this)->normal));
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->xDirection = v; },
      [&](OdDbMTextObjectContextData& r) { r.assignXDirection(v); });
}

double OdDbMText::boxWidth() const {
  requireReadable();
  // The width kept for a scale is given at that scale.
  const OdDbMTextObjectContextDataPtr record = answeringMTextScaleRecord(this);
  return record.isNull() ? mtextImpl(this)->referenceWidth : record->scaledBoxWidth();
}

void OdDbMText::setBoxWidth(double width) {
  requireWritable();
  // A width that is negative, NaN or within the tolerance is stored as exactly 0.
  const double kept = width > kTol ? width : 0.0;
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->referenceWidth = kept; },
      [&](OdDbMTextObjectContextData& r) { r.assignScaledBoxWidth(kept); });
}

double OdDbMText::definedHeight() const {
  requireReadable();
  return mtextImpl(this)->definedHeight;
}

void OdDbMText::setDefinedHeight(double height) {
  requireWritable();
  // Stored for all scales together, without setMTextPerScale, which is why the cache is dropped by
  // hand.
  mtextImpl(this)->definedHeight = height > kTol ? height : 0.0;
  mtextImpl(this)->dropCache();
}

double OdDbMText::charHeight() const {
  requireReadable();
  // The stored height is the one of the default scale.
  return mtextImpl(this)->textHeight * currentHeightFactor(this);
}

// The reverse of charHeight: with a factor of 2 a height of 5 is stored as 2.5 and reads back as
// 5. Zero, negative and NaN heights throw before the MText is touched.
void OdDbMText::setCharHeight(double height) {
  if (!(height > 0.0)) throw OdError(eInvalidInput);
  requireWritable();
  // The cache goes in every case: the own layout is built with the stored height.
  mtextImpl(this)->textHeight = height / currentHeightFactor(this);
  mtextImpl(this)->dropCache();
}

int OdDbMText::anchorPoint() const {
  requireReadable();
  const OdDbMTextObjectContextDataPtr record = answeringMTextScaleRecord(this);
  return record.isNull() ? mtextImpl(this)->attachment : record->attachmentOf();
}

void OdDbMText::setAnchorPoint(int attachment) {
  // The range is checked before the value is narrowed to a byte; 257 would otherwise turn into a
  // valid-looking 1.
  if (attachment < 1 || attachment > 9) throw OdError(eInvalidInput);
  requireWritable();
  const OdUInt8 kept = static_cast<OdUInt8>(attachment);
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->attachment = kept; },
      [&](OdDbMTextObjectContextData& r) { r.assignAttachment(kept); });
}

// Changes the attachment and moves the location so that the text box stays where it is. The box is
// measured for the old and the new attachment, and the difference of the two offsets is added to
// the location. A bad attachment is returned as an error here, whereas setAnchorPoint throws.
OdResult OdDbMText::setAttachmentKeepingPosition(int attachment) {
  if (attachment < 1 || attachment > 9) return eInvalidInput;
  requireWritable();
  // An annotative MText moves its placement at the current scale, by its box as it looks there.
  const OdDbMTextObjectContextDataPtr record = answeringMTextScaleRecord(this);
  // Declared outside the block because p below may point into this temporary MText, which must
  // live until the new location is worked out.
  OdDbMTextPtr scaled;
  if (!record.isNull()) {
    OdDbObjectContextDataPtr reference;
    dataAtCurrentScale(mtextImpl(this), this, reference);
    scaled = mtextWithScaleData(this, *record, reference.get());
  }
  const OdDbMTextImpl* p = mtextImpl(scaled.isNull() ? this : scaled.get());
  if (p->attachment == attachment) return eOk;
  // Location plus offset is the same point before and after. If the x offset goes from 0 to -10,
  // the location moves 10 along the x axis.
  double oldX = 0.0, oldY = 0.0, newX = 0.0, newY = 0.0;
  p->topLeftOffset(p->attachment, oldX, oldY);
  p->topLeftOffset(attachment, newX, newY);
  if (p->vertical) {
    // Each vertical line hangs from the insertion point by its own length, so the rows move by the
    // laid-out height, not by the box's.
    p->ensureFragments();
    // The rows are taken from the attachment number: 1 to 3 give 0, 4 to 6 half the height, 7 to 9
    // all of it. With a height of 8, going from 1 to 4 gives 0 - 4, a move of 4 against the y
    // axis.
    const auto row = [&](int a) { return a >= 7 ? p->measuredHeight : a >= 4 ? p->measuredHeight / 2.0 : 0.0; };
    oldY = row(p->attachment);
    newY = row(attachment);
  }
  // The offset lies in the text's plane, along its own axes, whatever its normal.
  const OdGePoint3d moved = p->location + p->xDirection * (oldX - newX) + p->yAxis() * (oldY - newY);
  const OdUInt8 kept = static_cast<OdUInt8>(attachment);
  // Location and attachment are written together, to the same targets, since either one alone
  // would shift the text. The values were computed beforehand because p may be the very body being
  // written.
  setMTextPerScale(
      this,
      [&](OdDbMTextImpl* own) {
        own->location = moved;
        own->attachment = kept;
      },
      [&](OdDbMTextObjectContextData& r) {
        r.assignLocation(moved);
        r.assignAttachment(kept);
      });
  return eOk;
}

// Attachments count in rows of three, so the column decides: 1, 4, 7 give 0, then 2, 5, 8 give 1,
// and 3, 6, 9 give 2. Numbers outside 1 to 9 also give 0.
int horizontalModeOfAttachment(int attachment) {
  switch (attachment) {
    case 2:
    case 5:
    case 8: return 1;
    case 3:
    case 6:
    case 9: return 2;
    default: return 0;
  }
}

// The row decides, counted from the bottom: 7 to 9 give 1, 4 to 6 give 2, and 1 to 3 give 3, as
// does a number out of range.
int verticalModeOfAttachment(int attachment) {
  if (attachment >= 4 && attachment <= 6) return 2;
  if (attachment >= 7 && attachment <= 9) return 1;
  return 3;
}

int OdDbMText::horizontalModeOfAttachment() const {
  requireReadable();
  return ::horizontalModeOfAttachment(mtextImpl(this)->attachment);
}

int OdDbMText::verticalModeOfAttachment() const {
  requireReadable();
  return ::verticalModeOfAttachment(mtextImpl(this)->attachment);
}

void OdDbMText::setHorizontalMode(int mode) {
  requireWritable();
  if (mode < 0 || mode > 2) throw OdError(eNotApplicable);
  OdDbMTextImpl* p = mtextImpl(this);
  const int a = p->attachment;
  // The row is kept and the mode picks the column in it: attachment 5 has row start 4, so mode 2
  // gives 6. The three modes are those that the horizontal getter returns.
  const int rowStart = (a >= 4 && a <= 6) ? 4 : (a >= 7 && a <= 9) ? 7 : 1;
  p->attachment = static_cast<OdUInt8>(rowStart + mode);
  p->dropCache();
}

int OdDbMText::flowMode() const {
  requireReadable();
  return mtextImpl(this)->flowDirection;
}

void OdDbMText::setFlowMode(int mode) {
  // Of the numbers from 1 to 5 the even ones are refused here; nearestFlowMode maps them to an
  // accepted neighbour.
  if (mode != 1 && mode != 3 && mode != 5) throw OdError(eInvalidInput);
  requireWritable();
  mtextImpl(this)->flowDirection = static_cast<OdUInt8>(mode);
  mtextImpl(this)->dropCache();
}

int OdDbMText::lineGapRule() const {
  requireReadable();
  return mtextImpl(this)->lineSpacingStyle;
}

void OdDbMText::setLineGapRule(int rule) {
  if (rule != 1 && rule != 2) throw OdError(eInvalidInput);
  requireWritable();
  mtextImpl(this)->lineSpacingStyle = static_cast<OdInt16>(rule);
  mtextImpl(this)->dropCache();
}

double OdDbMText::lineGapFactor() const {
  requireReadable();
  return mtextImpl(this)->lineSpacingFactor;
}

void OdDbMText::setLineGapFactor(double factor) {
  // The negated range test also refuses NaN, which would pass a pair of plain less-than and
  // greater-than checks.
  if (!(factor >= 0.25 && factor <= 4.0)) throw OdError(eInvalidInput);
  requireWritable();
  mtextImpl(this)->lineSpacingFactor = factor;
  mtextImpl(this)->dropCache();
}

OdString OdDbMText::rawContents() const {
  requireReadable();
  return mtextImpl(this)->contents;
}

// Replaces the text and cuts its tie to a field. The return value is the length of the stored
// contents, format codes included.
int OdDbMText::setRawContents(const OdString& contents) {
  requireWritable();
  mtextImpl(this)->contents = contents;
  mtextImpl(this)->dropCache();
  // A field left in place would win later: beforeCloseHook copies its evaluated text over the
  // contents.
  if (hasFields()) {
    const OdDbObjectId field = fieldIdByName(OdString(u"TEXT"));
    if (!field.isNull()) removeFieldById(field);
  }
  return mtextImpl(this)->contents.getLength();
}

OdDbObjectId OdDbMText::textEntityStyle() const {
  requireReadable();
  return mtextImpl(this)->effectiveStyleId();
}

void OdDbMText::setStyleId(const OdDbObjectId& styleId) {
  requireWritable();
  OdDbMTextImpl* p = mtextImpl(this);
  p->m_styleId = styleId;
  // An MText without a database takes the one of its style, as the font loading and the fallback
  // style need a database. One that is already set is kept.
  if (!p->m_pDatabase && !styleId.isNull()) p->m_pDatabase = styleId.databasePtr();
  p->dropCache();
}

double OdDbMText::measuredWidth() const {
  requireReadable();
  const OdDbMTextImpl* p = mtextImpl(this);
  // The layout must be up to date before any measured value is read; the other measuring getters
  // start the same way.
  p->ensureFragments(this);
  // Several columns measure over all of them.
  if (p->m_columns.type != 0 && p->m_columns.laidOutCount() > 1 && p->m_columns.width > 1e-10)
    return p->boxWidthForFrame();
  return p->measuredWidth;
}

double OdDbMText::measuredHeight() const {
  requireReadable();
  mtextImpl(this)->ensureFragments(this);
  return mtextImpl(this)->measuredHeight;
}

double OdDbMText::firstLineAscent() const {
  requireReadable();
  mtextImpl(this)->ensureFragments(this);
  return mtextImpl(this)->firstLineAscent;
}

double OdDbMText::lastLineDescent() const {
  requireReadable();
  mtextImpl(this)->ensureFragments(this);
  return mtextImpl(this)->lastLineDescent;
}

bool OdDbMText::isMaskFilled() const {
  requireReadable();
  return (mtextImpl(this)->m_background.flags & MTextBackground::kFilled) != 0;
}

// Switching off clears a single flag and keeps the colour and the background choice, so switching
// on again brings back the same mask.
void OdDbMText::setMaskFilled(bool on) {
  requireWritable();
  MTextBackground& b = mtextImpl(this)->m_background;
  if (!on) {
    b.flags &= ~MTextBackground::kFilled;
    return;
  }
  b.flags |= MTextBackground::kFilled;
  // A mask switched on without a colour takes the drawing's background. The grey is stored so that
  // the colour is no longer none and this branch is not taken the next time.
  if (b.fillColor.isNoneColor()) {
    b.flags |= MTextBackground::kDrawingBackground;
    b.fillColor.setTrueColorRgb(200, 200, 200);
  }
}

bool OdDbMText::maskUsesDrawingBackground() const {
  requireReadable();
  return (mtextImpl(this)->m_background.flags & MTextBackground::kDrawingBackground) != 0;
}

void OdDbMText::setMaskUsesDrawingBackground(bool on) {
  requireWritable();
  MTextBackground& b = mtextImpl(this)->m_background;
  if (on)
    b.flags |= MTextBackground::kDrawingBackground;
  else
    b.flags &= ~MTextBackground::kDrawingBackground;
}

OdCmColor OdDbMText::maskColor() const {
  requireReadable();
  return mtextImpl(this)->m_background.fillColor;
}

void OdDbMText::setMaskColor(const OdCmColor& color) {
  requireWritable();
  MTextBackground& b = mtextImpl(this)->m_background;
  b.fillColor.assignFrom(color);
  // Giving a colour also switches the mask on. No colour means the drawing's background; a real
  // colour ends the use of that background.
  if (color.isNoneColor())
    b.flags |= MTextBackground::kFilled | MTextBackground::kDrawingBackground;
  else
    b.flags = static_cast<OdUInt8>((b.flags | MTextBackground::kFilled) & ~MTextBackground::kDrawingBackground);
}

double OdDbMText::maskBorderScale() const {
  requireReadable();
  return mtextImpl(this)->m_background.borderScale;
}

void OdDbMText::setMaskBorderScale(double scale) {
  // Checked with the same rule that nearestBorderScale uses, so an accepted scale is also drawn
  // unchanged.
  if (!acceptedBorderScale(scale)) throw OdError(eInvalidInput);
  requireWritable();
  mtextImpl(this)->m_background.borderScale = scale;
}

OdUInt32 OdDbMText::maskTransparency() const {
  requireReadable();
  return mtextImpl(this)->m_background.transparency;
}

void OdDbMText::setMaskTransparency(OdUInt32 value) {
  requireWritable();
  mtextImpl(this)->m_background.transparency = value;
}

int OdDbMText::columnKind() const {
  requireReadable();
  return mtextImpl(this)->m_columns.type;
}

int OdDbMText::columnCount() const {
  requireReadable();
  return mtextImpl(this)->m_columns.count;
}

double OdDbMText::columnWidth() const {
  requireReadable();
  return mtextImpl(this)->m_columns.width;
}

double OdDbMText::columnGutter() const {
  requireReadable();
  return mtextImpl(this)->m_columns.gutter;
}

bool OdDbMText::columnAutoHeight() const {
  requireReadable();
  return mtextImpl(this)->m_columns.autoHeight;
}

bool OdDbMText::columnFlowReversed() const {
  requireReadable();
  return mtextImpl(this)->m_columns.flowReversed;
}

OdArray<double> OdDbMText::columnHeights() const {
  requireReadable();
  return mtextImpl(this)->m_columns.heights;
}

bool OdDbMText::liesInPlane() const { return true; }

OdResult OdDbMText::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  const OdDbMTextImpl* p = mtextImpl(this);
  // The y axis is the normal crossed with the x direction, which makes the axes right-handed with
  // the MText's normal.
  plane.setOriginAndAxes(p->location, p->xDirection, p->normal.crossProduct(p->xDirection));
  planarity = 1;
  return eOk;
}

void OdDbMText::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  // The frame follows from the normal alone, so it tells nothing of the text's rotation or
  // location.
  xform = OdGeMatrix3d::normalFrameToWorld(mtextImpl(this)->normal);
}

OdDbObjectId OdDbMText::attachField(const OdString& name, OdDbObject* field) {
  requireWritable();
  const OdDbObjectId id = OdDbEntity::attachField(name, field);
  const OdDbField* text = dynamic_cast<const OdDbField*>(field);
  // The cast gives null for a null field or one of another class, and the contents then stay. A
  // text field with children puts its evaluated text in their place at once, before the close hook
  // does the same.
  if (text && text->isTextFieldWithChildren()) {
    mtextImpl(this)->contents = text->getFieldCode(OdDbField::kEvaluatedText);
    mtextImpl(this)->dropCache();
  }
  return id;
}

OdResult OdDbMText::removeFieldById(const OdDbObjectId& fieldId) {
  requireWritable();
  return OdDbEntity::removeFieldById(fieldId);
}

// Sets type 2 with its sizes; the count and the heights of the columns keep their former values.
void OdDbMText::setDynamicColumnLayout(double width, double gutter, bool autoHeight) {
  requireWritable();
  setMTextPerScale(
      this,
      [&](OdDbMTextImpl* p) {
        MTextColumns& c = p->m_columns;
        c.type = 2;
        c.width = width;
        c.gutter = gutter;
        c.autoHeight = autoHeight;
      },
      [&](OdDbMTextObjectContextData& record) {
        record.assignColumnType(2);
        record.assignColumnWidth(width);
        record.assignColumnGutter(gutter);
        record.assignColumnAutoHeight(autoHeight);
      });
}

void OdDbMText::setStaticColumnLayout(double width, double gutter, int count) {
  // The count is checked here although setColumnCount checks it too: a bad count must throw before
  // the type and the sizes have been written.
  if (count < 1 || count > 100) throw OdError(eInvalidInput);
  requireWritable();
  setMTextPerScale(
      this,
      [&](OdDbMTextImpl* p) {
        MTextColumns& c = p->m_columns;
        c.type = 1;
        c.width = width;
        c.gutter = gutter;
      },
      [&](OdDbMTextObjectContextData& record) {
        record.assignColumnType(1);
        record.assignColumnWidth(width);
        record.assignColumnGutter(gutter);
      });
  // This has to come last, since setColumnCount refuses columns of type 0 and the type has just
  // been set to 1.
  setColumnCount(count);
}

void OdDbMText::setColumnType(int type) {
  requireWritable();
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->m_columns.type = type; },
      [&](OdDbMTextObjectContextData& record) { record.assignColumnType(type); });
}

namespace {

// The columns the column setters check: those of the current annotation scale's record when there
// is one, the MText's own otherwise.
const MTextColumns& checkedColumns(const OdDbMText* mtext, const OdDbMTextObjectContextDataPtr& record) {
  // The reference may point into the record, so a caller must hold the record's pointer for as
  // long as it reads the columns.
  return record.isNull() ? mtextImpl(mtext)->m_columns : record->columnData();
}

}  // namespace

void OdDbMText::setColumnCount(int count) {
  if (count < 1 || count > 100) throw OdError(eInvalidInput);
  requireWritable();
  // Type 0 stands for no columns, so there is no count to set. The type is read from the current
  // scale's record, the default one included.
  if (checkedColumns(this, currentMTextScaleRecord(this)).type == 0) throw OdError(eNotApplicable);
  setMTextPerScale(
      this,
      [&](OdDbMTextImpl* p) {
        p->m_columns.count = count;
        // The list of heights is kept as long as the count, because setColumnHeight takes its
        // valid indices from the length of the list.
        p->m_columns.heights.resize(static_cast<unsigned>(count));
      },
      [&](OdDbMTextObjectContextData& record) {
        record.assignColumnCount(static_cast<OdInt16>(count));
        // The record's heights are copied, resized and handed back through its setter rather than
        // changed in place.
        OdArray<double> heights = record.columnData().heights;
        heights.resize(static_cast<unsigned>(count));
        record.assignColumnHeights(heights);
      });
}

void OdDbMText::setColumnFlowReversed(bool reversed) {
  requireWritable();
  if (checkedColumns(this, currentMTextScaleRecord(this)).type == 0) throw OdError(eNotApplicable);
  setMTextPerScale(
      this, [&](OdDbMTextImpl* p) { p->m_columns.flowReversed = reversed; },
      [&](OdDbMTextObjectContextData& record) { record.assignColumnFlowFlag(reversed); });
}

// Applies to columns of type 2 without automatic height; other columns throw. An index outside the
// list is ignored without an error.
void OdDbMText::setColumnHeight(int index, double height) {
  if (height < 0.0) throw OdError(eInvalidInput);
  requireWritable();
  const OdDbMTextObjectContextDataPtr current = currentMTextScaleRecord(this);
  const MTextColumns& checked = checkedColumns(this, current);
  if (checked.type != 2 || checked.autoHeight) throw OdError(eNotApplicable);
  // The negative test must stand before the cast, which would turn -1 into a huge unsigned number.
  if (index < 0 || static_cast<unsigned>(index) >= checked.heights.size()) return;
  setMTextPerScale(
      this,
      [&](OdDbMTextImpl* p) {
        // The index was checked against one list of heights, but the own list and the record's may
        // differ in length, so each target checks again.
        if (static_cast<unsigned>(index) < p->m_columns.heights.size())
          p->m_columns.heights[static_cast<unsigned>(index)] = height;
      },
      [&](OdDbMTextObjectContextData& record) {
        if (static_cast<std::size_t>(index) < record.columnHeightCount()) record.assignColumnHeightAt(index, height);
      });
}

void OdDbMText::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  if (!database) return;
  requireWritable();
  OdDbMTextImpl* p = mtextImpl(this);
  p->dropCache();
  p->m_styleId = database->getTEXTSTYLE();
  if (!p->m_pDatabase) p->m_pDatabase = database;
  double size = database->getTEXTSIZE();
  // A text size that is zero, negative or NaN would make setCharHeight throw, so a default of 2.5
  // or 0.2, chosen by the drawing's measurement setting, takes its place.
  if (!(size > 0.0)) size = database->getMEASUREMENT() == 1 ? 2.5 : 0.2;
  // Set through the setter, which also converts the size for the current annotation scale and
  // drops the cache.
  setCharHeight(size);
}

// Brings the MText into a consistent state before it closes: a missing style is filled in, the
// cache is dropped and the contents are taken from the text field.
void OdDbMText::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  OdDbMTextImpl* p = mtextImpl(this);
  OdDbDatabase* db = p->m_pDatabase;
  const OdDbIdStub* stub = p->m_id.stub();
  // The style is filled in only for a live, edited MText. While the drawing loads, during undo or
  // for an erased object the null style id is left as it is.
  const bool loading = db && (db->isBeingLoaded() || OdDbDatabase::isImplFlagSet(db));
  if (db && !loading && !(stub && stub->flagSet(0x08)) && !changedByUndo() && !isErasedChecked() &&
      notifyPendingFlagSet() && p->m_styleId.isNull()) {
    const OdDbObjectId current = db->getTEXTSTYLE();
    if (!current.isNull()) setStyleId(current);
  }
  // From here on the work is for a changed MText; an unchanged one keeps its cache and its
  // contents.
  if (!changedFlagSet()) return;
  p->m_contentsBeforeRestore.clearText();
  p->dropCache();
  if (!hasFields()) return;
  const OdDbObjectId fieldId = fieldIdByName(OdString(u"TEXT"));
  if (fieldId.isNull()) return;
  OdDbFieldPtr field = OdDbFieldPtr::cast(fieldId.fetchObject(OdDb::kForWrite).get());
  // The evaluated text of the field replaces whatever the contents hold, so text written past
  // setRawContents does not survive while the field is attached.
  if (!field.isNull()) p->contents = field->getFieldCode(OdDbField::kEvaluatedText);
}

namespace {

// Carries the MText's own values through an orthogonal matrix of uniform scale. A mirroring
// matrix leaves the text mirrored only when the drawing asks for mirrored text; otherwise the
// text stays readable and its attachment moves to the other side (or row, when the text was
// turned upside down).
void transformMText(OdDbMTextImpl* p, const OdGeMatrix3d& xform, bool mirrorText) {
  // The old axes are copied first, because the fields are overwritten below while the mirror test
  // still needs both states.
  const OdGeVector3d oldX = p->xDirection, oldN = p->normal;
  const OdGeVector3d oldY = oldN.crossProduct(oldX);
  OdGeVector3d x = oldX, y = oldY, n = oldN;
  x.transformBy(xform);
  y.transformBy(xform);
  n.transformBy(xform);
  // The old x axis has length 1 and the matrix scales uniformly, so the new length is the scale
  // for all sizes.
  const double scale = x.length();
  p->location.transformBy(xform);
  if (scale > kTol) p->xDirection = x / scale;
  const double nl = n.length();
  if (nl > kTol) p->normal = n / nl;
  // With a scale near zero the sizes and the direction keep their old values, so neither a zero
  // size nor a division by zero arises.
  if (scale > kTol) {
    p->textHeight *= scale;
    p->referenceWidth *= scale;
    p->definedHeight *= scale;
    p->m_columns.width *= scale;
    p->m_columns.gutter *= scale;
    for (unsigned i = 0; i < p->m_columns.heights.size(); ++i) p->m_columns.heights[i] *= scale;
  }
  p->dropCache();
  // The three transformed axes keep their right-handed order unless the matrix mirrors, which
  // makes the product negative. A mirror in x turns (1,0,0) into (-1,0,0) and gives -1. Without a
  // mirror the work ends here.
  if (x.crossProduct(y).dot(n) >= 0.0) return;
  if (mirrorText) {
    // The y axis follows from the normal crossed with the direction, so turning the normal round
    // restores the mirrored y axis. After a mirror in x the direction (-1,0,0) and normal (0,0,-1)
    // give y = (0,1,0), and the text reads backwards.
    p->normal = -p->normal;
    return;
  }
  // Each direction is taken into the frame of its own normal, so the comparison also works when
  // the mirror has turned the plane.
  OdGeVector3d old = oldX, now = p->xDirection;
  old.transformBy(OdGeMatrix3d::normalFrameToWorld(oldN).inverse());
  now.transformBy(OdGeMatrix3d::normalFrameToWorld(p->normal).inverse());
  const double px = old.x, py = old.y, mx = now.x, my = now.y, t = kTol;
  // True when the direction now points to the other side: x has changed sign, or a horizontal
  // direction has become vertical in the opposite sense. The last test catches a vertical
  // direction turned upside down, such as (0, 1) becoming (0, -1).
  const bool reversed =
      (px > t && (mx < -t || (std::fabs(mx) <= t && my < -1e-10))) ||
      (px < -t && (mx > t || (std::fabs(mx) <= t && my > 1e-10))) ||
      (std::fabs(px) <= t && ((py > t && mx < -t) || (py < -t && mx > t))) ||
      (std::fabs(mx - px) <= t && std::fabs(std::fabs(py) + std::fabs(my) - 2.0) <= t && std::fabs(py + my) <= t);
  const int a = p->attachment;
  if (reversed) {
    // Turning the direction back keeps the text readable, and changing left for right keeps it on
    // the same side of its location. For a mirror in x, attachment 1 becomes 3; the centred 2, 5
    // and 8 stay.
    p->xDirection = -p->xDirection;
    if (a == 1 || a == 4 || a == 7)
      p->attachment = static_cast<OdUInt8>(a + 2);
    else if (a == 3 || a == 6 || a == 9)
      p->attachment = static_cast<OdUInt8>(a - 2);
  } else if (a >= 7 && a <= 9) {
    // The direction has held, so top and bottom change places: a mirror in y turns attachment 7
    // into 1 and 1 into 7. The middle row, 4 to 6, needs no change.
    p->attachment = static_cast<OdUInt8>(a - 6);
  } else if (a >= 1 && a <= 3) {
    p->attachment = static_cast<OdUInt8>(a + 6);
  }
}

// Without a database the answer is false, so mirrored text stays readable.
bool mirrorTextOf(const OdDbDatabase* db) { return db && db->getMIRRTEXT() != 0; }

// One scale's placement goes through the transformation as the MText's own does (in the MText's
// plane as it was), so that a mirror keeps it readable at every scale alike.
void transformScaleRecord(OdDbMTextObjectContextData& data, const OdGeVector3d& normal, const OdGeMatrix3d& xform,
                          bool mirrorText) {
  // The record's values are loaded into a temporary MText so that transformMText can be used
  // unchanged, and are read back afterwards. A value that transformMText learns to change must be
  // added to both lists.
  OdDbMTextPtr scratch = OdDbMText::createObject();
  OdDbMTextImpl* t = mtextImpl(scratch.get());
  t->location = data.locationOf();
  t->xDirection = data.xDirectionOf();
  t->normal = normal;
  t->attachment = data.attachmentOf();
  t->referenceWidth = data.boxWidthOf();
  t->definedHeight = data.boxHeightOf();
  t->m_columns.width = data.columnWidthOf();
  t->m_columns.gutter = data.columnGutterOf();
  t->m_columns.heights = data.columnData().heights;
  transformMText(t, xform, mirrorText);
  // Normal and text height are not copied back: they belong to the MText, which transforms them
  // itself.
  data.assignLocation(t->location);
  data.assignXDirection(t->xDirection);
  data.assignAttachment(t->attachment);
  data.assignBoxWidth(t->referenceWidth);
  data.assignBoxHeight(t->definedHeight);
  data.assignColumnWidth(t->m_columns.width);
  data.assignColumnGutter(t->m_columns.gutter);
  data.assignColumnHeights(t->m_columns.heights);
}

}  // namespace

OdResult OdDbMText::applyTransformDefault(const OdGeMatrix3d& xform) {
  // A matrix that would distort the text is refused before anything has changed.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  OdDbMTextImpl* p = mtextImpl(this);
  if (!p->m_pDatabase) throw OdError(eNoDatabase);
  // The placement kept for each annotation scale moves with the MText. An attribute's embedded
  // MText (never in the drawing) shares its data with the attribute, which moves them itself.
  const bool mirrorText = mirrorTextOf(p->m_pDatabase);
  if (const OdDbContextDataStore* store = ownId().isNull() ? nullptr : p->contextDataStore())
    for (const OdRxObjectPtr& item : store->dataList(OdString(kAnnotationScalesCollection)))
      if (OdDbMTextObjectContextData* data = dynamic_cast<OdDbMTextObjectContextData*>(item.get()))
        transformScaleRecord(*data, p->normal, xform, mirrorText);
  // The MText comes after its records, since this call replaces the normal that they were
  // transformed with.
  transformMText(p, xform, mirrorText);
  transformXDataPoints(this, xform);
  return eOk;
}

// Leaves this MText as it is and transforms a clone. The same matrices are refused as in
// applyTransformDefault, but with a different error code, and the output pointer is then not
// assigned.
OdResult OdDbMText::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  requireReadable();
  if (!xform.isOrthogonalUniformScale()) return eExplodeBeforeTransform;
  OdDbMTextPtr clone = createObject();
  clone->copyContentsFrom(this);
  // The mirror setting is read from the source's database, not from the clone's.
  transformMText(mtextImpl(clone.get()), xform, mirrorTextOf(mtextImpl(this)->m_pDatabase));
  transformXDataPoints(clone.get(), xform);
  copy = OdDbEntityPtr(clone.get());
  return eOk;
}
