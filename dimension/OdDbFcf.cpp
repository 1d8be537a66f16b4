// The feature control frame: data, style link, filing, layout into rows and boxes, drawing,
// bounding points and transformation.

#include "dimension/OdDbFcf.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/header/OdDimOverrides.h"
#include "database/header/OdDimVarAccess.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/library/OdDbAnnotationVisibility.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/library/OdDbEntitySaveReplacement.h"
#include "dimension/OdDbAnnotationAudit.h"
#include "dimension/OdDbDimension.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "dimension/OdDbLeaderContextData.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEvalWatcherPE.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiGeometry.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/MTextCodePages.h"
#include "text/mtext/OdMTextIterator.h"

namespace {

// One piece of text of a laid-out frame, placed in the frame's plane.
struct FcfTextRun {
  OdGiTextStyle style;
  OdGePoint3d position;
  OdString text;
};

// A frame laid out: its texts, the x positions of the vertical lines of each drawn row (plan
// coordinates around the location) and the half-height of every row.
struct FcfLayout {
  // The annotation scale laid out for; 1 for a frame that is not annotative.
  double scale = 1.0;
  // These positions are already carried into the frame's plane by layoutFor, while the separators
  // below stay in plan coordinates. Drawing must apply the placement to the lines but not to the
  // texts.
  OdArray<FcfTextRun> runs;
  // A row of n filled boxes has n + 1 entries, from the left edge of the first box to the right
  // edge of the last. A row without text has two.
  OdArray<OdArray<double>> separators;
  // May hold more entries than separators, because a trailing row without text is left out of
  // those. Loops over rows therefore stop at the shorter of the two arrays.
  OdArray<double> halfHeights;
  bool laidOut() const { return !separators.isEmpty(); }
};

// Layouts are shared by the draws of every thread; one lock guards building them.
std::mutex& layoutLock() {
  // One mutex serves all frames and is not recursive, so clearLayout and clearLayoutOfScale must
  // not be called by code that already holds it.
  static std::mutex lock;
  return lock;
}

}  // namespace

// Where a frame is laid out: the location and direction of the context in force (the frame's own
// without one, or for the default one) and that context's scale.
struct FcfPlacement {
  OdGePoint3d location;
  OdGeVector3d direction;
  double scale = 1.0;
  // Null when the frame's own values are used.
  OdDbFcfObjectContextDataPtr record;
};

// Keeps the frame's own placement, text and style reference together with the layouts built from
// them. A layout depends on the text, the placement, the normal and the dimension style, so code
// that changes one of these has to drop the cached layouts, or later draws show the old picture.
class OdDbFcfImpl : public DimStyleRef<OdDbEntityImpl> {
 public:
  OdDbFcfImpl() { resetScaleMap(); }
  static OdDbFcfImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbFcfImpl*>(OdDbObjectImpl::getImpl(object));
  }
  void auditImpl(OdDbAuditInfo* auditInfo) override {
    OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
    auditAnnotationStyle(this, odDbKindCast<OdDbFcf>(object.get()), auditInfo);
  }

  // R12 has no frames: the pieces it draws take its place.
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    DimStyleRef<OdDbEntityImpl>::downgradeForSave(object, format, version);
    if (version > OdDb::kDwgVersionR12) return;
    if (OdDbFcf* frame = odDbKindCast<OdDbFcf>(object)) buildSaveReplacement(frame, version, true);
  }
  // Files before Unicode carry the text in the code pages of its fonts.
  OdString textForFile(const OdDbFcf* frame, const OdDbFiler* filer, int version) const {
    // Only a file filer for a version before R2007 gets the encoded text; other filers, such as
    // those for copying, receive m_text unchanged. The text style in force decides the encoding,
    // so DIMTXSTY is looked up with the frame's overrides.
    if (version >= OdDb::kDwgVersionR2007 || filer->kindOfFiler() != OdDbFiler::kFileFiler || m_text.isEmpty())
      return m_text;
    return OdString(encodeMTextForCodePages(m_text, m_pDatabase, DimVarOverrides::fetchDimtxsty(m_dimStyleId, frame)));
  }

  // The placement from plan coordinates around the location into the frame's plane.
  OdGeMatrix3d placement(const FcfPlacement& at) const;
  // The context in force where the frame is drawn (the drawing's current scale without a draw
  // context); found is false for an annotative frame without data for that scale or a default.
  FcfPlacement placementInForce(const OdDbFcf* frame, const OdGiCommonDraw* draw, bool* found = nullptr) const;
  // The layout of that scale for drawing and measuring, built when the frame changed since.
  std::shared_ptr<const FcfLayout> layoutFor(const OdDbFcf* frame, OdDbDatabase* database,
                                             const FcfPlacement& at) const;
  void clearLayout() {
    // Layouts are handed out as shared pointers to const data, so a draw that already holds one
    // can finish with it after the cache is emptied.
    std::lock_guard<std::mutex> guard(layoutLock());
    m_layouts.clear();
  }
  // Empties the layout of one scale only.
  void clearLayoutOfScale(double scale) {
    std::lock_guard<std::mutex> guard(layoutLock());
    // The entry keeps its scale but loses its separators, so laidOut() turns false and layoutFor
    // fills the same slot again. Layouts of other scales stay valid.
    for (auto& layout : m_layouts)
      if (std::fabs(layout->scale - scale) <= 1e-10)
        layout = std::make_shared<const FcfLayout>(FcfLayout{scale, {}, {}, {}});
  }

  OdGePoint3d m_location;
  OdString m_text;
  OdGeVector3d m_direction{1.0, 0.0, 0.0};
  OdGeVector3d m_normal{0.0, 0.0, 1.0};
  // Read from files up to R14 and written back to them; the layout does not use it.
  double m_legacyHeight = 0.0;
  // One layout per annotation scale.
  mutable std::vector<std::shared_ptr<const FcfLayout>> m_layouts;
  // The dimension style's change count the layouts were last known to match.
  mutable OdUInt32 m_styleCounterSnapshot = 0;
};

namespace {

// The change count of a dimension style record; none for an id that opens no style.
bool styleChangeCount(const OdDbObjectId& styleId, OdUInt32& count) {
  if (styleId.isNull()) return false;
  OdDbObjectPtr object = styleId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return false;
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::tryCast(object.get());
  // An id that opens an object of another class is an error, unlike a null or unopenable id, which
  // just yields no count.
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimStyleTableRecord::desc());
  count = OdDbDimStyleTableRecordImpl::getImpl(style.get())->m_modificationCount;
  return true;
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbFcf, OdDbFcfImpl, OdDbEntity, OdDbEntity)

namespace {

using FcfImpl = OdDbFcfImpl;

FcfImpl* fcfImplOf(const OdDbFcf* frame) { return FcfImpl::getImpl(frame); }

const OdChar* const kFcfSubclass = OD_T("AcDbFcf");

bool isFcfByBlock(const OdCmColor& color) {
  // Colour index 0 is another way of storing ByBlock, so both forms are recognised.
  return color.isByBlockColor() || (color.isIndexColor() && color.colorIndexValue() == 0);
}

// The text style of the frame: DIMTXSTY in force, else the drawing's first text style.
OdDbObjectId fcfTextStyleOf(const FcfImpl* impl, const OdDbFcf* frame, OdDbDatabase* database) {
  OdDbObjectId style = DimVarOverrides::fetchDimtxsty(impl->m_dimStyleId, frame);
  // Without a database there is no table to fall back on, and the null id is returned as it is.
  // The same happens when the text style table does not open or is empty.
  if (!style.isNull() || !database) return style;
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(database->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
  if (table.isNull()) return style;
  OdDbSymbolTableIteratorPtr it = table->makeIterator();
  return it->isDone() ? style : it->currentId();
}

// The lines of a laid-out frame, in plan coordinates, as pairs of points.
void frameLines(const FcfLayout& layout, const OdGePoint3d& location, OdGePoint3dArray& lines) {
  if (layout.separators.isEmpty() || layout.halfHeights.isEmpty()) return;
  // The location lies at mid-height of the first row's left edge, so the frame's top is half a row
  // above it.
  double top = location.y + layout.halfHeights[0];
  const double z = location.z;
  // A frame without any text shows only the top edge of its blank box.
  if (layout.runs.isEmpty()) {
    const OdArray<double>& row = layout.separators[0];
    if (row.size() >= 2) {
      lines.append(OdGePoint3d(row[0], top, z));
      lines.append(OdGePoint3d(row[1], top, z));
    }
    return;
  }
  // Walks down the rows, with the bottom of one becoming the top of the next. A row with three
  // separators adds three vertical and two horizontal lines, which makes ten points.
  for (OdUInt32 i = 0; i < layout.separators.size() && i < layout.halfHeights.size(); ++i) {
    const OdArray<double>& row = layout.separators[i];
    const double bottom = top - 2.0 * layout.halfHeights[i];
    for (double x : row) {
      lines.append(OdGePoint3d(x, top, z));
      lines.append(OdGePoint3d(x, bottom, z));
    }
    if (row.size() >= 2) {
      // Each row draws both its top and its bottom edge because neighbouring rows can differ in
      // width: below a row 3 wide, a row 5 wide needs its own top edge for the remaining 2 units.
      for (double y : {top, bottom}) {
        lines.append(OdGePoint3d(row[0], y, z));
        lines.append(OdGePoint3d(row.last(), y, z));
      }
    }
    top = bottom;
  }
}

}  // namespace

OdGeMatrix3d OdDbFcfImpl::placement(const FcfPlacement& at) const {
  OdGeVector3d direction = at.direction;
  OdGeVector3d y = m_normal.crossProduct(direction);
  double length = y.length();
  if (!(length > 1e-10)) {
    // A direction of no length, or along the normal (written so by other programs), gives the frame
    // the x axis of its plane's own system rather than no picture.
    direction = OdGeMatrix3d::normalFrameToWorld(m_normal).axisX();
    // The second try uses an axis perpendicular to the normal, so it fails only when the normal
    // itself has no usable length.
    y = m_normal.crossProduct(direction);
    length = y.length();
    if (!(length > 1e-10)) throw OdError(eInvalidInput);
  }
  y = y / length;
  OdGeMatrix3d axes;
  axes.setFromAxes(OdGePoint3d(), direction, y, m_normal);
  // Read from right to left: the location moves to the origin, the axes turn the frame, and the
  // location moves back. With location (10, 5), direction (0, 1) and the normal along z, plan
  // point (12, 5) becomes the offset (2, 0), then (0, 2), and ends at (10, 7).
  return OdGeMatrix3d::makeTranslationMatrix(at.location.asVector()) * axes *
         OdGeMatrix3d::makeTranslationMatrix(-at.location.asVector());
}

FcfPlacement OdDbFcfImpl::placementInForce(const OdDbFcf* frame, const OdGiCommonDraw* draw, bool* found) const {
  // Starts from the frame's own values at scale 1, which is also what a frame that is not
  // annotative gets, with found left true.
  FcfPlacement at{m_location, m_direction, 1.0, OdDbFcfObjectContextDataPtr()};
  if (found) *found = true;
  if (!frame || !isAnnotativeImpl()) return at;
  const OdRxObjectPtr data = OdDbContextDataStore::scaleDataInForce(this, frame, draw);
  OdDbFcfObjectContextDataPtr record = OdDbFcfObjectContextDataPtr::cast(data.get());
  if (record.isNull()) {
    if (found) *found = false;
    return at;
  }
  double ratio = 0.0;
  // A missing context, a failed query or a ratio near zero leaves the scale at 1, since layoutFor
  // divides by it.
  if (record->context() && record->context()->scaleRatio(ratio) == eOk && std::fabs(ratio) > 1e-10) at.scale = ratio;
  // The default record does not supply the placement: the frame's own values apply to it, and the
  // setters keep the two in step. Its scale still counts, and at.record stays null.
  if (!record->fetchDefaultFlag()) {
    at.location = record->locationOf();
    at.direction = record->xDirectionOf();
    at.record = record;
  }
  return at;
}

std::shared_ptr<const FcfLayout> OdDbFcfImpl::layoutFor(const OdDbFcf* frame, OdDbDatabase* database,
                                                        const FcfPlacement& at) const {
  OdUInt32 styleCount = 0;
  // A frame whose style id opens nothing has no count to compare, so its layouts stay until they
  // are cleared by other means.
  const bool styled = styleChangeCount(m_dimStyleId, styleCount);
  // Held until the new layout is stored, so two threads asking for the same scale do not build it
  // twice.
  std::lock_guard<std::mutex> guard(layoutLock());
  // A style changed since (without a notice reaching the frame) lays the frame out anew.
  if (styled && styleCount != m_styleCounterSnapshot) {
    // Layouts of all scales go at once because they share one snapshot of the style's count.
    m_layouts.clear();
    m_styleCounterSnapshot = styleCount;
  }
  std::shared_ptr<const FcfLayout>* slot = nullptr;
  for (auto& entry : m_layouts)
    if (std::fabs(entry->scale - at.scale) <= 1e-10) slot = &entry;
  // An entry emptied by clearLayoutOfScale is found here but does not count as laid out; its slot
  // is reused below, so one scale does not collect several entries.
  if (slot && (*slot)->laidOut()) return *slot;
  auto layout = std::make_shared<FcfLayout>();
  layout->scale = at.scale;

  TextProps base;
  loadTextStyleById(fcfTextStyleOf(this, frame, database), base.style);
  // A DIMSCALE of zero would shrink the frame to nothing, so it is taken as 1.
  double factor = DimVarOverrides::fetchDimscale(m_dimStyleId, frame);
  if (std::fabs(factor) <= 1e-10) factor = 1.0;
  // An annotative frame is drawn at the size its scale gives it.
  factor /= at.scale;
  const double t = DimVarOverrides::fetchDimtxt(m_dimStyleId, frame);
  // The gap between a box line and its text is half a text height, and a row is two text heights
  // tall. With DIMTXT 0.18, DIMSCALE 1 and an annotation scale of 0.5, factor is 2, the margin
  // 0.18 and the half-height 0.36, which makes a row of 0.72.
  const double margin = 0.5 * t * factor;
  const double rowHalf = t * factor;
  // A height fixed in the text style wins over DIMTXT. Only a style without one takes the scaled
  // DIMTXT, or the bare factor if DIMTXT is zero, so that the text keeps some height.
  if (std::fabs(base.style.textHeight()) <= 1e-10) base.style.assignTextHeight(t == 0.0 ? factor : factor * t);

  const int codePage = database ? database->getDWGCODEPAGE() : 0;
  OdMTextIterator it(database, m_text, codePage, base.style.font(), base.style.bigFont());
  it.enableSeparatorCode(true);
  OdList<TextProps> parsed;
  TextPropsStack stack;
  stack.push_back(base);
  OdArray<MTextParagraphProps> paragraphs;
  it.parseMTextRuns(parsed, stack, paragraphs, false);
  std::vector<TextProps> runs(parsed.begin(), parsed.end());

  for (TextProps& run : runs) {
    // A run with lastPart set marks the end of a box and one with breakAfter the end of a row.
    // Neither is measured or placed as text.
    if (!run.lastPart && !run.breakAfter) run.measure(m_text, database);
    if (run.breakAfter) layout->halfHeights.append(rowHalf);
  }
  // The last row has no break after it, so there is one more half-height than breaks: two breaks
  // make three rows.
  layout->halfHeights.append(rowHalf);

  OdGePoint3d pen = at.location;
  double centreY = at.location.y;
  std::size_t next = 0;
  bool lastRowEmpty = false;
  // The first row is laid out even when there are no runs, so an empty text still gives a blank
  // box. Text that stops right after a break gets no further row, because no runs are left for it.
  for (OdUInt32 r = 0; r < layout->halfHeights.size() && (next < runs.size() || r == 0); ++r) {
    OdArray<double> xs;
    bool waitingForFirstBox = true;
    int boxes = 0;
    // Each pass handles one box and steps over its end marker, so the loop moves on even when the
    // box holds nothing.
    while (next < runs.size() && !runs[next].breakAfter) {
      bool boxHasText = false;
      double trail = 0.0;
      while (next < runs.size() && !runs[next].breakAfter && !runs[next].lastPart) {
        TextProps& run = runs[next++];
        const OdString chars = run.runText(m_text);
        // Empty and tab runs leave the pen where it is and do not count as text in the box.
        if (chars.isEmpty() || run.tab) continue;
        // The first text in a box sets the left margin. Taking off the ink offset makes the
        // visible glyphs, not their origin, begin one margin from the line. The row's left edge is
        // recorded only once; later boxes share the line that closed the box before them.
        if (!boxHasText) {
          if (waitingForFirstBox) xs.append(pen.x);
          pen.x += margin - run.leftInkOffset();
        }
        FcfTextRun placed;
        placed.style = run.style;
        placed.text = chars;
        // Lowering the text by half its height centres it on the row: at height 0.36 and row
        // centre 0 it sits at -0.18.
        placed.position = OdGePoint3d(pen.x, centreY - 0.5 * run.style.textHeight(), pen.z);
        layout->runs.append(placed);
        // Overwritten by each run, so after the loop it belongs to the last one, the only run
        // whose trailing space touches the right margin.
        trail = run.advanceBeyondInk();
        pen.x += run.width;
        boxHasText = true;
        waitingForFirstBox = false;
      }
      // The right margin is measured from the end of the ink, so the unused part of the last
      // advance is taken off. A box without text adds no line and takes no room, even between two
      // filled boxes.
      if (boxHasText) {
        pen.x += margin - trail;
        xs.append(pen.x);
        ++boxes;
      }
      if (next < runs.size() && runs[next].lastPart) ++next;
    }
    lastRowEmpty = boxes == 0;
    // A row without any filled box gets one blank box, one text height wide, so that every row
    // laid out has a left and a right edge.
    if (boxes == 0) {
      xs.append(pen.x);
      pen.x += base.style.textHeight();
      xs.append(pen.x);
    }
    pen.x = at.location.x;
    layout->separators.append(xs);
    // The distance between two row centres is the lower half of this row plus the upper half of
    // the next, 0.72 for two half-heights of 0.36.
    if (r + 1 < layout->halfHeights.size()) centreY -= layout->halfHeights[r + 1] + layout->halfHeights[r];
    // The break is stepped over only after its row is closed; left in place, it would end the next
    // row at once.
    if (next < runs.size() && runs[next].breakAfter) ++next;
  }
  // A trailing row without text is not drawn, but a frame that consists of one such row keeps it.
  // Its half-height stays in the array.
  if (lastRowEmpty && layout->separators.size() > 1) layout->separators.removeAt(layout->separators.size() - 1);

  const OdGeMatrix3d place = placement(at);
  // Only the texts are transformed here. The separators keep their plan x values for frameLines
  // and the bounding methods, which build plan points first and place them afterwards.
  if (!place.isEqualTo(OdGeMatrix3d()))
    for (FcfTextRun& run : layout->runs) run.position.transformBy(place);
  if (slot)
    *slot = layout;
  else
    m_layouts.push_back(layout);
  return layout;
}

// ---------------------------------------------------------------------------------------------
// Data.

OdDbFcfPtr OdDbFcf::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbFcfPtr(allocatePairedObject(), kOdAdopt);
}

void OdDbFcf::assignText(const OdString& text) {
  requireWritable();
  // Cached layouts hold copies of the text pieces, so they are dropped along with the old text.
  fcfImplOf(this)->clearLayout();
  fcfImplOf(this)->m_text = text;
}
OdString OdDbFcf::fetchText() const { return static_cast<const FcfImpl*>(requireReadable())->m_text; }
namespace {

// The frame's data for the drawing's current annotation scale; null for none.
OdDbFcfObjectContextDataPtr fcfCurrentContext(const OdDbFcf* frame) {
  const OdRxObjectPtr data = OdDbContextDataStore::currentScaleData(fcfImplOf(frame), frame);
  if (data.isNull()) return OdDbFcfObjectContextDataPtr();
  return OdDbFcfObjectContextDataPtr(data);  // OdError_NotThatKindOfClass for another class
}

double scaleOf(const OdDbFcfObjectContextDataPtr& context) {
  double ratio = 0.0;
  // Falls back to 1 in the same cases as placementInForce, so the scale cleared by a setter
  // matches the one under which layoutFor stored the layout.
  if (context.isNull() || !context->context() || context->context()->scaleRatio(ratio) != eOk ||
      !(std::fabs(ratio) > 1e-10))
    return 1.0;
  return ratio;
}

}  // namespace

// A value goes into the current context; the frame's own takes it too when there is none or it
// is the default one.
void OdDbFcf::assignLocation(const OdGePoint3d& point) {
  requireWritable();
  FcfImpl* impl = fcfImplOf(this);
  OdDbFcfObjectContextDataPtr context = fcfCurrentContext(this);
  if (!context.isNull()) {
    context->assignLocation(point);
    // Layouts contain placed positions, so a moved frame cannot reuse them. A record for one scale
    // that is not the default affects that scale alone.
    impl->clearLayoutOfScale(scaleOf(context));
  }
  if (context.isNull() || context->fetchDefaultFlag()) {
    impl->clearLayout();
    impl->m_location = point;
  }
}
OdGePoint3d OdDbFcf::fetchLocation() const {
  const FcfImpl* impl = static_cast<const FcfImpl*>(requireReadable());
  OdDbFcfObjectContextDataPtr context = fcfCurrentContext(this);
  // Mirrors the setter: a record that is not the default answers for its scale, otherwise the
  // frame's own value counts.
  return context.isNull() || context->fetchDefaultFlag() ? impl->m_location : context->locationOf();
}
void OdDbFcf::assignOrientation(const OdGeVector3d& normal, const OdGeVector3d& direction) {
  requireWritable();
  FcfImpl* impl = fcfImplOf(this);
  OdDbFcfObjectContextDataPtr context = fcfCurrentContext(this);
  if (!context.isNull()) {
    context->assignXDirection(direction);
    // Text positions in the layout are already turned to the old direction, so that scale has to
    // be laid out again.
    impl->clearLayoutOfScale(scaleOf(context));
  }
  if (context.isNull() || context->fetchDefaultFlag()) {
    impl->clearLayout();
    impl->m_direction = direction;
  }
  impl->m_normal = normal;
}
OdGeVector3d OdDbFcf::fetchNormal() const { return static_cast<const FcfImpl*>(requireReadable())->m_normal; }
OdGeVector3d OdDbFcf::fetchDirection() const {
  const FcfImpl* impl = static_cast<const FcfImpl*>(requireReadable());
  OdDbFcfObjectContextDataPtr context = fcfCurrentContext(this);
  return context.isNull() || context->fetchDefaultFlag() ? impl->m_direction : context->xDirectionOf();
}

// Reads the frame's own placement whatever the current annotation scale is, whereas fetchLocation
// and fetchDirection may answer from that scale's record.
void odDbFcfOwnPlacement(const OdDbFcf* frame, OdGePoint3d& location, OdGeVector3d& direction) {
  const FcfImpl* impl = fcfImplOf(frame);
  location = impl->m_location;
  direction = impl->m_direction;
}

void odDbFcfAssignOwnPlacement(OdDbFcf* frame, const OdGePoint3d& location, const OdGeVector3d& direction) {
  FcfImpl* impl = fcfImplOf(frame);
  // The own placement can serve more than one scale, so all layouts are dropped, not just the
  // current one.
  impl->clearLayout();
  impl->m_location = location;
  impl->m_direction = direction;
}
OdDbObjectId OdDbFcf::fetchDimensionStyleId() const {
  return static_cast<const FcfImpl*>(requireReadable())->m_dimStyleId;
}

void OdDbFcf::assignDimensionStyleId(const OdDbObjectId& styleId) {
  if (styleId == fetchDimensionStyleId()) return;
  FcfImpl* impl = fcfImplOf(this);
  const OdDbObjectId self = impl->m_id;
  // Moves the frame's persistent reactor from the old style to the new one, so that changes of the
  // style in use reach notificationHookE. Without an object id there is nothing to register;
  // beforeCloseHook attaches the reactor for a frame whose notify-pending flag is set.
  if (!notifyPendingFlagSet() && !self.isNull()) {
    OdDbObjectPtr old = impl->m_dimStyleId.isNull() ? OdDbObjectPtr() : impl->m_dimStyleId.fetchObject(OdDb::kForWrite);
    if (!old.isNull()) old->detachPersistentReactor(self);
    OdDbObjectPtr fresh = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForWrite);
    if (!fresh.isNull() && !fresh->holdsPersistentReactor(self)) fresh->attachPersistentReactor(self);
  }
  requireWritable();
  impl->clearLayout();
  impl->m_dimStyleId = styleId;
  OdUInt32 count = 0;
  // The snapshot is taken along with the new style, so the next layoutFor does not mistake the
  // switch for a later change. A style that does not open counts as 0.
  impl->m_styleCounterSnapshot = styleChangeCount(styleId, count) ? count : 0;
}

double OdDbFcf::fetchDimtxt() const {
  return DimVarOverrides::fetchDimtxt(static_cast<const FcfImpl*>(requireReadable())->m_dimStyleId, this);
}
double OdDbFcf::fetchDimgap() const {
  return DimVarOverrides::fetchDimgap(static_cast<const FcfImpl*>(requireReadable())->m_dimStyleId, this);
}

void OdDbFcf::applyClassDefaults(OdDbDatabase* database, bool doSubents) {
  OdDbEntity::applyClassDefaults(database, doSubents);
  // Without a database the style id is left as it was.
  if (database) assignDimensionStyleId(database->getDIMSTYLE());
}

void OdDbFcf::beforeCloseHook() {
  FcfImpl* impl = fcfImplOf(this);
  OdDbDatabase* db = impl->m_pDatabase;
  const bool loading = db && db->isBeingLoaded();
  // Attaches the reactor that assignDimensionStyleId left out. It is skipped while the database
  // loads and when the reactor is already there, so a style does not list the same frame twice.
  if (notifyPendingFlagSet() && db && !loading && !impl->flagSet(OdDbObjectImpl::kFlagTwo) && !impl->m_id.isNull()) {
    OdDbObjectPtr style =
        impl->m_dimStyleId.isNull() ? OdDbObjectPtr() : impl->m_dimStyleId.fetchObject(OdDb::kForWrite);
    if (!style.isNull() && !style->holdsPersistentReactor(impl->m_id)) style->attachPersistentReactor(impl->m_id);
  }
  OdDbEntity::beforeCloseHook();
  // A layout also depends on values kept outside the impl, such as a DIMTXT override, so a changed
  // frame drops all its layouts on closing.
  if (changedFlagSet()) impl->clearLayout();
}

void OdDbFcf::notificationHookE(const OdDbObject* object) {
  requireOpenState();
  const FcfImpl* impl = fcfImplOf(this);
  // Only a change of the frame's current dimension style matters here; notices from other objects
  // are ignored.
  if (!object || impl->m_dimStyleId.isNull() || object->ownId() != impl->m_dimStyleId) return;
  OdDbDatabase* database = impl->m_pDatabase;
  if (database && (database->isBeingLoaded() || OdDbDatabase::isImplFlagSet(database))) return;
  if (object->changedByUndo()) return;
  // The notice is passed on without touching the layouts. They are renewed by layoutFor, which
  // compares the style's change count.
  notifyWatcherChanged(this, object);
}

// ---------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbFcf::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable(false, false);
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  FcfImpl* impl = fcfImplOf(this);
  // The fields below are replaced without the setters, so the cached layouts have to go here.
  impl->clearLayout();
  const int version = entfile::versionOf(filer);
  // Files up to R14 hold three extra values before the location. They must be consumed even though
  // only the middle one is kept, or the fields after them would be read from the wrong place.
  if (version <= OdDb::kDwgVersionR14) {
    filer->readInt16();
    impl->m_legacyHeight = filer->readDouble();
    filer->readDouble();
  }
  impl->m_location = filer->readPoint3d();
  impl->m_direction = filer->readVector3d();
  readNormalizedExtrusion(filer, impl->m_normal);
  impl->m_text = filer->readString();
  impl->m_dimStyleId = filer->readHardPointerRef();
  return eOk;
}

void OdDbFcf::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  const FcfImpl* impl = fcfImplOf(this);
  const int version = entfile::versionOf(filer);
  // Matches the three values that readDwgFields takes from these versions; the first and third are
  // written as zero because they are not kept.
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeInt16(0);
    filer->writeDouble(impl->m_legacyHeight);
    filer->writeDouble(0.0);
  }
  filer->writePoint3d(impl->m_location);
  filer->writeVector3d(impl->m_direction);
  writeNormalizedExtrusion(filer, impl->m_normal);
  filer->writeString(impl->textForFile(this, filer, version));
  filer->writeHardPointerRef(impl->m_dimStyleId);
  // A text style named by an override lives in the extended data, not in a field written above, so
  // a filer that tracks references is told of it separately.
  if (filer->tracksReferences()) {
    OdDbObjectId textStyle;
    try {
      // An override value that cannot be resolved is left unreported, and the error does not stop
      // the writing of the frame.
      if (resBufToObjectId(dimOverrideValueOf(340, this), impl->m_pDatabase, textStyle) && !textStyle.isNull())
        filer->noteReference(textStyle, OdDb::kHardPointerRef);
    } catch (const OdError&) {
    }
  }
}

OdResult OdDbFcf::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable(false, false);
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without its subclass marker the frame keeps its present values and reading still succeeds.
  if (!filer->isAtSubclassMarker(OdLiteralString(kFcfSubclass))) return eOk;
  FcfImpl* impl = fcfImplOf(this);
  impl->clearLayout();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: impl->m_text = filer->readString(); break;
      case 3: {
        // DXF names the style instead of giving an id, so a database is needed for the lookup. The
        // filer's target serves a frame that has none of its own yet.
        OdDbDatabase* db = impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
        if (!db) throw OdError(eNoDatabase);
        impl->m_dimStyleId = dimStyleIdByName(filer->readString(), db);
        break;
      }
      case 10: impl->m_location = filer->readPoint3d(); break;
      case 11: impl->m_direction = filer->readVector3d(); break;
      case 210: impl->m_normal = entfile::normalized(filer->readVector3d(), filer, impl); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbFcf::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  // Versions before AC1010 get no frame fields at all, not even those of the base class.
  if (entfile::versionOf(filer) < OdDb::kDwgVersionAC1010) return;
  OdDbEntity::writeDxfFields(filer);
  const FcfImpl* impl = fcfImplOf(this);
  const bool all = entfile::isBagFiler(filer) || filer->writesDefaultValues();
  filer->writeString(100, OdString(kFcfSubclass));
  filer->writeString(3, symbolRecordNameOfId(impl->m_dimStyleId));
  filer->writePoint3d(10, impl->m_location);
  filer->writeString(1, impl->textForFile(this, filer, entfile::versionOf(filer)));
  // The normal and the direction are left out when they equal the values a new frame starts with,
  // so a reader that finds no group 210 or 11 still ends up with the same frame.
  if (all || !impl->m_normal.isEqualTo(OdGeVector3d(0.0, 0.0, 1.0))) filer->writeVector3d(210, impl->m_normal);
  if (all || !impl->m_direction.isEqualTo(OdGeVector3d(1.0, 0.0, 0.0))) filer->writeVector3d(11, impl->m_direction);
}

// ---------------------------------------------------------------------------------------------
// Drawing and geometry.

namespace {

void drawFrame(const OdDbFcf* frame, const FcfImpl* impl, OdGiCommonDraw* draw, OdGiGeometry* geometry) {
  if (!geometry) return;
  // A frame outside a database borrows the one of the draw context for its text styles and code
  // page.
  OdDbDatabase* database = impl->m_pDatabase ? impl->m_pDatabase : entdraw::contextDatabase(draw);
  bool found = true;
  const FcfPlacement at = impl->placementInForce(frame, draw, &found);
  // An annotative frame without data for the scale in force is not drawn there.
  const bool extents = draw && draw->regenerationKind() == kGiRegenForExtents;
  if (!found && !extents) return;
  // Whether the frame shows at the scale in force is not asked when extents are computed, so the
  // box is reported even where the frame would stay undrawn.
  if (!extents && impl->isAnnotativeImpl() && !shownAtScaleInForce(impl, frame, draw)) return;
  std::shared_ptr<const FcfLayout> layout = impl->layoutFor(frame, database, at);
  OdGiSubEntityTraits* traits = draw ? draw->entityTraits() : nullptr;
  const OdGeMatrix3d place = impl->placement(at);
  OdGeVector3d x = at.direction;
  const OdGeVector3d z = impl->m_normal;

  // For extents no text or lines are drawn. The box around the outline is declared instead, and
  // only to a world draw and when it has points.
  if (draw && draw->regenerationKind() == kGiRegenForExtents) {
    OdGePoint3dArray outline;
    frame->boundingOutline(outline);
    OdGeExtents3d box;
    for (const OdGePoint3d& point : outline) box.includePoint(point);
    if (OdGiWorldDraw* world = dynamic_cast<OdGiWorldDraw*>(draw))
      if (world->worldGeometry() && box.isNonEmpty())
        world->worldGeometry()->declareDrawableBox(box.minPoint(), box.maxPoint());
    return;
  }

  // ByBlock in DIMCLRT or DIMCLRD resolves to the frame's own colour; other colours pass
  // unchanged.
  auto colorOf = [&](const OdCmColor& color) { return isFcfByBlock(color) ? frame->fetchColor() : color; };
  if (traits) {
    traits->assignTrueColor(colorOf(DimVarOverrides::fetchDimclrt(impl->m_dimStyleId, frame)).entityColorValue());
    traits->assignLineWeight(-3);
  }
  // The run positions were placed when the layout was built, so applying the placement again would
  // turn the texts twice.
  for (const FcfTextRun& run : layout->runs)
    geometry->drawTextStyled(run.position, z, x, run.text.c_str(), run.text.getLength(), false, &run.style);

  if (traits) {
    traits->assignTrueColor(colorOf(DimVarOverrides::fetchDimclrd(impl->m_dimStyleId, frame)).entityColorValue());
    traits->assignLineWeight(-2);
  }
  OdGePoint3dArray lines;
  frameLines(*layout, at.location, lines);
  // The points come in pairs, one pair per line. They are still plan coordinates and are placed
  // here, just before drawing.
  for (OdUInt32 i = 0; i + 1 < lines.size(); i += 2) {
    OdGePoint3d pair[2] = {lines[i], lines[i + 1]};
    pair[0].transformBy(place);
    pair[1].transformBy(place);
    geometry->drawPolylinePoints(2, pair, nullptr, -1);
  }
}

}  // namespace

bool OdDbFcf::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  const FcfImpl* impl = static_cast<const FcfImpl*>(requireReadable());
  if (!worldDraw) return true;
  // The scale of an annotative frame can differ between viewports, so for ordinary regeneration
  // false is returned and the drawing is left to produceViewportGeometryImpl.
  if (impl->isAnnotativeImpl() && worldDraw->regenerationKind() < kGiRegenForExtents) return false;
  drawFrame(this, impl, worldDraw, worldDraw->worldGeometry());
  return true;
}

void OdDbFcf::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  const FcfImpl* impl = static_cast<const FcfImpl*>(requireReadable());
  if (viewportDraw) drawFrame(this, impl, viewportDraw, viewportDraw->viewportGeometry());
}

void OdDbFcf::boundingPoints(OdGePoint3dArray& points) const {
  const FcfImpl* impl = static_cast<const FcfImpl*>(requireReadable());
  points.clear();
  const FcfPlacement at = impl->placementInForce(this, nullptr);
  std::shared_ptr<const FcfLayout> layout = impl->layoutFor(this, impl->m_pDatabase, at);
  // Without a laid-out row the result is an empty list, which geometricExtents reports as
  // eNullExtents.
  if (layout->separators.isEmpty() || layout->separators[0].isEmpty() || layout->halfHeights.isEmpty()) return;
  const double top = at.location.y + layout->halfHeights[0];
  const double left = layout->separators[0][0];
  double right = left;
  double bottom = top;
  // The rectangle takes the right edge of the widest row and the summed height of all rows. Rows 3
  // and 5 wide with half-heights of 0.5 give a box 5 wide and 2 tall.
  for (OdUInt32 i = 0; i < layout->separators.size() && i < layout->halfHeights.size(); ++i) {
    if (layout->separators[i].size() < 2) continue;
    right = std::max(right, layout->separators[i].last());
    bottom -= 2.0 * layout->halfHeights[i];
  }
  const double z = at.location.z;
  const OdGeMatrix3d place = impl->placement(at);
  // Corners run from upper left through upper right and lower right to lower left, and are placed
  // in the frame's plane only after the box is complete in plan coordinates.
  for (const OdGePoint3d& p : {OdGePoint3d(left, top, z), OdGePoint3d(right, top, z), OdGePoint3d(right, bottom, z),
                               OdGePoint3d(left, bottom, z)})
    points.append(OdGeMatrix3d::transformPoint(place, p));
}

void OdDbFcf::boundingOutline(OdGePoint3dArray& points) const {
  const FcfImpl* impl = static_cast<const FcfImpl*>(requireReadable());
  points.clear();
  const FcfPlacement at = impl->placementInForce(this, nullptr);
  std::shared_ptr<const FcfLayout> layout = impl->layoutFor(this, impl->m_pDatabase, at);
  if (layout->separators.isEmpty() || layout->separators[0].isEmpty() || layout->halfHeights.isEmpty()) return;
  const double z = at.location.z;
  double t = at.location.y + layout->halfHeights[0];
  points.append(OdGePoint3d(layout->separators[0][0], t, z));
  double b = t;
  // Walks down the stepped right side, row by row, where boundingPoints gives one rectangle around
  // everything.
  for (OdUInt32 i = 0; i < layout->separators.size() && i < layout->halfHeights.size(); ++i) {
    const OdArray<double>& row = layout->separators[i];
    if (row.isEmpty()) continue;
    b = t - 2.0 * layout->halfHeights[i];
    const OdGePoint3d upper(row.last(), t, z);
    // A row ending at the same x as the one above starts at the last point, which is then moved
    // down, leaving no point in the middle of a straight edge. For right edges 3 and 2, left 0,
    // top 0.5 and half-heights 0.5 the points are (0, 0.5), (3, 0.5), (3, -0.5), (2, -0.5), (2,
    // -1.5) and (0, -1.5); for 3 and 3 only the four corners remain.
    const bool appended = !upper.isEqualTo(points.last());
    if (appended) points.append(upper);
    if (appended)
      points.append(OdGePoint3d(row.last(), b, z));
    else
      points.last() = OdGePoint3d(row.last(), b, z);
    t = b;
  }
  points.append(OdGePoint3d(layout->separators.last()[0], b, z));
  const OdGeMatrix3d place = impl->placement(at);
  for (OdGePoint3d& point : points) point.transformBy(place);
}

OdResult OdDbFcf::geometricExtents(OdGeExtents3d& extents) const {
  OdGePoint3dArray points;
  boundingPoints(points);
  // The points are added to the extents passed in, so a box that already holds something grows and
  // the result is then eOk even if this frame adds nothing.
  for (const OdGePoint3d& point : points) extents.includePoint(point);
  return extents.isNonEmpty() ? eOk : eNullExtents;
}

OdResult OdDbFcf::applyTransformDefault(const OdGeMatrix3d& xform) {
  // Unequal scaling or shearing would need letters and boxes that a single text height cannot
  // describe, so such a matrix is refused before anything changes.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  requireWritable();
  FcfImpl* impl = fcfImplOf(this);
  impl->clearLayout();
  impl->m_location.transformBy(xform);
  // Both vectors take on the matrix's scale and are brought back to unit length, so size is
  // carried by the dimension variables below and not by the axes.
  for (OdGeVector3d* v : {&impl->m_direction, &impl->m_normal}) {
    v->transformBy(xform);
    const double length = v->length();
    if (!(length > 1e-10)) throw OdError(eInvalidInput);
    *v = *v / length;
  }
  // The placements kept per scale move with the frame.
  if (const OdDbContextDataStore* store = impl->contextDataStore())
    for (const OdRxObjectPtr& entry : store->dataList(OdString(kAnnotationScalesCollection))) {
      OdDbFcfObjectContextDataPtr record = OdDbFcfObjectContextDataPtr::cast(entry.get());
      if (!record.isNull()) record->transformBy(xform);
    }
  // The size goes into overrides on this frame, which leaves the shared dimension style alone. A
  // scale of 2 turns a DIMTXT in force of 0.18 into an override of 0.36, and box margins and row
  // heights follow because layoutFor derives them from DIMTXT.
  const double s = xform.largestAxisScale();
  DimVarOverrides::assignDimgap(this, fetchDimgap() * s, false);
  DimVarOverrides::assignDimtxt(this, fetchDimtxt() * s, false);
  transformXDataPoints(this, xform);
  return eOk;
}
