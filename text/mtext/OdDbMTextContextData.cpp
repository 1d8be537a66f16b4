// The MText's context data: its placement, box and columns at one annotation scale.

#include "text/mtext/OdDbMTextContextData.h"

#include <cmath>

#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/nongraphical/OdDbScale.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

// Files an MText's placement, box and columns for one annotation scale in DWG and DXF, and moves
// them between an MText and its scale record. The copyContentsFrom overloads fill a record from an
// MText or another record. In the other direction adoptMTextScaleValues writes a record into an
// MText, either the entity itself through applyToEntity or a temporary copy through
// mtextWithScaleData, and both callers drop the layout cache afterwards. mtextAtCurrentScale
// builds such a copy for the scale in force. The text height is not filed with the record, so it
// is derived from the ratio of two scales.
ODRX_DEFINE_MEMBERS(OdDbMTextObjectContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbMTextObjectContextData"),
                    odDbNewContextRecord<OdDbMTextObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_MTEXTOBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)

namespace {

// More column heights than this come only from a damaged record; the MText itself allows 100.
constexpr OdInt32 kMaxFiledHeights = 0x7FFF;

// Only columns of type 2 without auto height carry individual heights in DWG. The reader and the
// writer both ask this, so they agree on where a record ends.
bool filedHeights(const MTextColumns& columns) { return columns.type == 2 && !columns.autoHeight; }

}  // namespace

// Answers false, leaving ratio untouched, when there is no data, no context, a null scale id or an
// object that does not open. An object of another class under that id raises an error instead, so
// callers must expect both outcomes.
bool contextScaleRatio(const OdDbObjectContextData* data, double& ratio) {
  const OdDbAnnotationScale* context = data ? data->context() : nullptr;
  if (!context || context->scaleId().isNull()) return false;
  OdDbObjectPtr object;
  if (context->scaleId().openObject(object) != eOk || object.isNull()) return false;
  OdDbScalePtr scale = OdDbScalePtr::cast(object.get());
  if (scale.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbScale::desc());
  ratio = scale->scaleFactor();
  return true;
}

OdDbMTextObjectContextDataPtr OdDbMTextObjectContextData::createObject() {
  return OdDbMTextObjectContextDataPtr(new OdDbMTextObjectContextData(), kOdAdopt);
}

namespace {

// Sizes are stored unscaled and multiplied by the scale's ratio on the way out: a stored width of
// 100 at ratio 0.5 reads as 50. Without a usable scale the answer is 0, not the stored size.
double scaledSize(const OdDbObjectContextData* data, double stored) {
  double ratio = 0.0;
  return contextScaleRatio(data, ratio) ? stored * ratio : 0.0;
}

// The inverse of scaledSize: a value of 50 at ratio 0.5 is stored as 100. With no scale, or a
// ratio within 1e-10 of zero, the division is skipped and the stored size stays as it was, without
// an error.
void storeScaledSize(const OdDbObjectContextData* data, double value, double& stored) {
  double ratio = 0.0;
  if (contextScaleRatio(data, ratio) && std::fabs(ratio) > 1e-10) stored = value / ratio;
}

}  // namespace

double OdDbMTextObjectContextData::scaledBoxWidth() const { return scaledSize(this, m_data.referenceWidth); }
void OdDbMTextObjectContextData::assignScaledBoxWidth(double width) {
  storeScaledSize(this, width, m_data.referenceWidth);
}
double OdDbMTextObjectContextData::scaledBoxHeight() const { return scaledSize(this, m_data.definedHeight); }
void OdDbMTextObjectContextData::assignScaledBoxHeight(double height) {
  storeScaledSize(this, height, m_data.definedHeight);
}

double OdDbMTextObjectContextData::columnHeightAt(int index) const {
  // The sign is tested first because a negative index cast to unsigned would become a huge number.
  // Any index outside the array raises an error, whereas setColumnHeight of the MText ignores one
  // beyond its heights.
  if (index < 0 || static_cast<unsigned>(index) >= m_columns.heights.size()) throw OdError_InvalidIndex();
  return m_columns.heights[static_cast<unsigned>(index)];
}

void OdDbMTextObjectContextData::assignColumnHeightAt(int index, double height) {
  if (index < 0 || static_cast<unsigned>(index) >= m_columns.heights.size()) throw OdError_InvalidIndex();
  m_columns.heights[static_cast<unsigned>(index)] = height;
}

// DWG values carry no tags, so the order and width of these reads must match writeDwgRecordFields
// exactly. The attachment is filed as 32 bits and narrowed to 8 here.
void OdDbMTextObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) {
  m_data.attachment = static_cast<OdUInt8>(filer->readInt32());
  m_data.xDirection = filer->readVector3d();
  m_data.location = filer->readPoint3d();
  m_data.referenceWidth = filer->readDouble();
  m_data.definedHeight = filer->readDouble();
  m_data.measuredHeight = filer->readDouble();
  m_data.measuredWidth = filer->readDouble();
  m_columns.type = filer->readInt32();
  // A record without columns ends at the type; reading further would consume values that belong to
  // whatever follows.
  if (m_columns.type == 0) return;
  // The count sizes the MText's column heights when the record is applied.
  m_columns.count = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxFiledHeights));
  m_columns.width = filer->readDouble();
  m_columns.gutter = filer->readDouble();
  m_columns.autoHeight = filer->readBool();
  m_columns.flowReversed = filer->readBool();
  if (!filedHeights(m_columns)) return;
  // The heights are gathered in a local array and assigned at the end, so an exception from the
  // filer in the middle leaves the earlier heights in place.
  OdArray<double> heights;
  heights.resize(static_cast<unsigned>(m_columns.count));
  for (unsigned i = 0; i < heights.size(); ++i) heights[i] = filer->readDouble();
  m_columns.heights = heights;
}

void OdDbMTextObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const {
  // Checked before the first value is written, so a count of 3 with only 2 heights raises the
  // error without leaving half a record in the filer. The loop at the end relies on this check
  // when it indexes by count.
  if (filedHeights(m_columns) && m_columns.count > 0 &&
      static_cast<std::size_t>(m_columns.count) > m_columns.heights.size())
    throw OdError_InvalidIndex();
  filer->writeInt32(m_data.attachment);
  filer->writeVector3d(m_data.xDirection);
  filer->writePoint3d(m_data.location);
  filer->writeDouble(m_data.referenceWidth);
  filer->writeDouble(m_data.definedHeight);
  filer->writeDouble(m_data.measuredHeight);
  filer->writeDouble(m_data.measuredWidth);
  filer->writeInt32(m_columns.type);
  if (m_columns.type == 0) return;
  filer->writeInt32(m_columns.count);
  filer->writeDouble(m_columns.width);
  filer->writeDouble(m_columns.gutter);
  filer->writeBool(m_columns.autoHeight);
  filer->writeBool(m_columns.flowReversed);
  if (!filedHeights(m_columns)) return;
  for (OdInt32 i = 0; i < m_columns.count; ++i) filer->writeDouble(m_columns.heights[static_cast<unsigned>(i)]);
}

void OdDbMTextObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  // Heights are appended one by one as their groups arrive, so those of an earlier read must go
  // first.
  m_columns.heights.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: m_data.attachment = static_cast<OdUInt8>(filer->readInt16()); break;
      case 10: m_data.xDirection = filer->readVector3d(); break;
      case 11: m_data.location = filer->readPoint3d(); break;
      case 40: m_data.referenceWidth = filer->readDouble(); break;
      case 41: m_data.definedHeight = filer->readDouble(); break;
      case 42: m_data.measuredHeight = filer->readDouble(); break;
      case 43: m_data.measuredWidth = filer->readDouble(); break;
      case 71: m_columns.type = filer->readInt16(); break;
      case 72: m_columns.count = filer->readInt16(); break;
      case 44: m_columns.width = filer->readDouble(); break;
      case 45: m_columns.gutter = filer->readDouble(); break;
      case 73: m_columns.autoHeight = filer->readInt16() == 1; break;
      case 74: m_columns.flowReversed = filer->readInt16() == 1; break;
      case 46:
        // One height per group: a record cannot hold more heights than a 16-bit count names.
        if (m_columns.heights.size() >= static_cast<unsigned>(kMaxFiledHeights)) throw OdError(eBadDxfSequence);
        m_columns.heights.append(filer->readDouble());
        break;
      default: break;
    }
  }
  // Done after the loop because the type, count and heights come in separate groups, and their
  // final values are known only at the end. The array is cut or extended to the count, and new
  // entries take the defined height: a count of 3 with one group 46 of 8 and a defined height of
  // 20 gives 8, 20, 20. Unlike the DWG form, this also applies to static columns.
  if (m_columns.type != 0 && !m_columns.autoHeight && m_columns.count >= 0 &&
      m_columns.heights.size() != static_cast<unsigned>(m_columns.count)) {
    const unsigned had = m_columns.heights.size();
    m_columns.heights.resize(static_cast<unsigned>(m_columns.count));
    for (unsigned i = had; i < m_columns.heights.size(); ++i) m_columns.heights[i] = m_data.definedHeight;
  }
}

void OdDbMTextObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  filer->writeInt16(70, m_data.attachment);
  filer->writeVector3d(10, m_data.xDirection);
  filer->writePoint3d(11, m_data.location);
  filer->writeDouble(40, m_data.referenceWidth);
  filer->writeDouble(41, m_data.definedHeight);
  filer->writeDouble(42, m_data.measuredHeight);
  filer->writeDouble(43, m_data.measuredWidth);
  filer->writeInt16(71, static_cast<OdInt16>(m_columns.type));
  if (m_columns.type == 0) return;
  filer->writeInt16(72, static_cast<OdInt16>(m_columns.count));
  filer->writeDouble(44, m_columns.width);
  filer->writeDouble(45, m_columns.gutter);
  filer->writeInt16(73, m_columns.autoHeight ? 1 : 0);
  filer->writeInt16(74, m_columns.flowReversed ? 1 : 0);
  // Every column type without auto height writes its heights here, including static columns, for
  // which the DWG form files none.
  if (m_columns.autoHeight) return;
  for (unsigned i = 0; i < m_columns.heights.size(); ++i) filer->writeDouble(46, m_columns.heights[i]);
}

void OdDbMTextObjectContextData::copyContentsFrom(const OdDbMText* mtext) {
  if (!mtext) return;
  const OdDbMTextImpl* impl = OdDbMTextImpl::getImpl(mtext);
  // The cast selects the renderer base of the implementation, so the assignment copies just that
  // part. It includes the measured sizes, which adoptMTextScaleValues does not hand back.
  m_data = static_cast<const OdMTextRendererData&>(*impl);
  m_columns = impl->m_columns;
}

// The base part is copied separately through copyBaseFrom, so a field added to this class must
// also be copied here and in copyRecordFrom.
OdDbObjectContextDataPtr OdDbMTextObjectContextData::duplicate() const {
  OdDbMTextObjectContextDataPtr copy = createObject();
  copy->copyBaseFrom(*this);
  copy->m_data = m_data;
  copy->m_columns = m_columns;
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbMTextObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source || source == this) return;
  // The class must match exactly for a record to be copied. A source that is neither the same
  // class nor an MText is ignored silently.
  if (source->classDescriptor() == classDescriptor()) {
    copyRecordFrom(*static_cast<const OdDbObjectContextData*>(source));
  } else if (const auto* mtext = dynamic_cast<const OdDbMText*>(source)) {
    copyContentsFrom(mtext);
  }
}

void OdDbMTextObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  OdDbObjectContextData::copyRecordFrom(source);
  // The base values are copied whatever the source's class; the MText values follow only when the
  // source has them.
  if (const auto* other = dynamic_cast<const OdDbMTextObjectContextData*>(&source)) {
    m_data = other->m_data;
    m_columns = other->m_columns;
  }
}

// Writes the fields directly, without the checks of the MText's setters, and leaves the measured
// sizes alone. The caller has to drop the layout cache, since the layout no longer fits the new
// box. A null previous keeps the text height.
void adoptMTextScaleValues(OdDbMText* mtext, const OdDbMTextObjectContextData& adopted,
                           const OdDbObjectContextData* previous) {
  if (!mtext) return;
  OdDbMTextImpl* impl = OdDbMTextImpl::getImpl(mtext);
  impl->textHeight = heightAtScale(impl->textHeight, adopted, previous);
  const OdMTextRendererData& data = adopted.rendererData();
  impl->attachment = data.attachment;
  impl->xDirection = data.xDirection;
  impl->location = data.location;
  impl->referenceWidth = data.referenceWidth;
  impl->definedHeight = data.definedHeight;
  const MTextColumns& columns = adopted.columnData();
  impl->m_columns.type = columns.type;
  // Without columns only the type changes; the MText's count, widths and heights stay behind it
  // unused by this function.
  if (columns.type == 0) return;
  impl->m_columns.count = columns.count;
  impl->m_columns.width = columns.width;
  impl->m_columns.gutter = columns.gutter;
  impl->m_columns.autoHeight = columns.autoHeight;
  impl->m_columns.flowReversed = columns.flowReversed;
  OdArray<double> heights;
  // The array is sized by the count, not by the heights the record holds: a count of 3 with
  // heights 8 and 6 gives 8, 6, 0. Auto height, or a count outside 1 to the limit, leaves the
  // heights empty.
  if (!columns.autoHeight && columns.count > 0 && columns.count <= kMaxFiledHeights) {
    heights.resize(static_cast<unsigned>(columns.count));
    for (unsigned i = 0; i < heights.size(); ++i) heights[i] = i < columns.heights.size() ? columns.heights[i] : 0.0;
  }
  impl->m_columns.heights = heights;
}

void OdDbMTextObjectContextData::applyToEntity(OdDbEntity* entity) const {
  OdDbMTextPtr mtext = OdDbMTextPtr::cast(entity);
  if (mtext.isNull()) return;
  // With no previous scale to convert from, the entity keeps its text height and takes only the
  // placement, box and columns.
  adoptMTextScaleValues(mtext.get(), *this, nullptr);
  OdDbMTextImpl::getImpl(mtext.get())->dropCache();
}

// Keeps height times ratio constant between the scales: a height of 2 at ratio 0.5 becomes 4 at
// ratio 0.25, as both products are 1. The stored height is returned unchanged when either ratio is
// missing or nearly zero.
double heightAtScale(double stored, const OdDbObjectContextData& adopted, const OdDbObjectContextData* previous) {
  double from = 0.0, to = 0.0;
  if (previous && contextScaleRatio(&adopted, to) && std::fabs(to) > 1e-10 && contextScaleRatio(previous, from) &&
      std::fabs(from) > 1e-10)
    return stored * from / to;
  return stored;
}

// A null answer means the entity's own values already apply, either because no record is in force
// or because the one in force is the default. Otherwise defaultData receives the default record,
// which callers use as the scale to convert the text height from.
OdRxObjectPtr dataAtCurrentScale(const OdDbEntityImpl* impl, const OdDbEntity* entity,
                                 OdDbObjectContextDataPtr& defaultData, const OdGiCommonDraw* draw) {
  // Cleared before anything else, so an early return cannot leave the caller's old record in it.
  defaultData = OdDbObjectContextDataPtr();
  const OdRxObjectPtr current = draw ? OdDbContextDataStore::scaleDataInForce(impl, entity, draw)
                                     : OdDbContextDataStore::currentScaleData(impl, entity);
  if (current.isNull() || odDbContextDataOf(current)->fetchDefaultFlag()) return OdRxObjectPtr();
  const OdRxObjectPtr fallback = impl->contextDataStore()->defaultData(OdString(kAnnotationScalesCollection));
  // Stays null when the default record is missing or is the current one, in which case the text
  // height is not converted.
  if (!fallback.isNull() && fallback.get() != current.get()) defaultData = odDbContextDataOf(fallback);
  return current;
}

namespace {

// Measures how the matrix stretches a length along one axis. Rotation does not change the result
// and translation does not act on vectors: 10 under a uniform scale of 2 gives 20.
double transformedLength(const OdGeMatrix3d& xform, double length, const OdGeVector3d& axis) {
  OdGeVector3d v = axis * length;
  v.transformBy(xform);
  return v.length();
}

}  // namespace

void transformMTextScaleData(OdDbMTextObjectContextData& data, const OdGeMatrix3d& xform) {
  OdGePoint3d location = data.locationOf();
  location.transformBy(xform);
  data.assignLocation(location);
  OdGeVector3d x = data.xDirectionOf();
  x.transformBy(xform);
  const double length = x.length();
  // The direction is kept at unit length, since the scaling goes into the box and column sizes
  // below. If the matrix collapses it to nearly zero, the old direction stays rather than dividing
  // by that length.
  if (length > 1e-10) data.assignXDirection(x / length);
  const OdGeVector3d across(1.0, 0.0, 0.0), down(0.0, 1.0, 0.0);
  data.assignBoxWidth(transformedLength(xform, data.boxWidthOf(), across));
  data.assignBoxHeight(transformedLength(xform, data.boxHeightOf(), down));
  data.assignColumnWidth(transformedLength(xform, data.columnWidthOf(), across));
  data.assignColumnGutter(transformedLength(xform, data.columnGutterOf(), across));
}

// A null answer tells the caller to use the MText itself, as dataAtCurrentScale found no separate
// record for the scale.
OdDbMTextPtr mtextAtCurrentScale(const OdDbMText* mtext, const OdGiCommonDraw* draw) {
  if (!mtext) return OdDbMTextPtr();
  const OdDbMTextImpl* impl = OdDbMTextImpl::getImpl(mtext);
  OdDbObjectContextDataPtr reference;
  const OdRxObjectPtr current = dataAtCurrentScale(impl, mtext, reference, draw);
  if (current.isNull()) return OdDbMTextPtr();
  const OdDbMTextObjectContextDataPtr data(current);  // OdError_NotThatKindOfClass for another class
  return mtextWithScaleData(mtext, *data, reference.get());
}

// The reference is the scale the MText's own text height belongs to; when null, the copy keeps
// that height. The source MText is not changed.
OdDbMTextPtr mtextWithScaleData(const OdDbMText* mtext, const OdDbMTextObjectContextData& data,
                                const OdDbObjectContextData* reference) {
  if (!mtext) return OdDbMTextPtr();
  const OdDbMTextImpl* impl = OdDbMTextImpl::getImpl(mtext);
  // The copy takes the MText's own fields as a memory copy does, then the values of the scale.
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  filer->setDatabase(impl->m_pDatabase);
  impl->writeDwgMTextFields(filer.get());
  // The same filer is written and then read, so it must return to its start before the copy reads
  // from it.
  filer->rewind();
  OdDbMTextPtr copy = OdDbMText::createObject();
  OdDbMTextImpl* target = OdDbMTextImpl::getImpl(copy.get());
  target->readDwgMTextFields(filer.get(), copy.get());
  target->m_pDatabase = impl->m_pDatabase;
  adoptMTextScaleValues(copy.get(), data, reference);
  // Must follow adoptMTextScaleValues, so that the copy is laid out with the box, columns and
  // height of the scale.
  target->dropCache();
  return copy;
}
