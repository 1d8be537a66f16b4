// The multileader: its class, records, the annotation context in force and a few properties.

#include "mleader/OdDbMLeader.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "mleader/OdDbMLeaderContextData.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/RxInit.h"

// Holds a multileader's data and moves it. Content, leader roots with their lines, and the plane
// they lie in make up one annotation context, kept in the entity itself and again in the record of
// an annotation scale. currentContextData picks the context in force, and code that depends on the
// scale reads through it. A context owns its content record, so assignFrom copies it through
// setContentCopy, which sets the kind and the two content flags from the copied record. A
// transform goes to the embedded context first and then, for an annotative entity, to the records
// of the scales. The class has to be registered before createObject, which throws otherwise.
ODDB_DEFINE_MEMBERS(OdDbMLeader, OdDbMLeaderImpl, OdDbEntity, OdDbEntity)

ODRX_DEFINE_MEMBERS(OdDbMLeaderObjectContextData, OdDbAnnotScaleObjectContextData, OD_T("AcDbMLeaderObjectContextData"),
                    odDbNewContextRecord<OdDbMLeaderObjectContextData>, kContextRecordDwgVersion, 0,
                    kContextRecordProxyFlags, OD_T("ACDB_MLEADEROBJECTCONTEXTDATA_CLASS"), OD_T("ObjectDBX Classes"),
                    kContextRecordCustomFlags)

namespace {

OdDbMLeaderImpl* impl(const OdDbMLeader* entity) { return OdDbMLeaderImpl::getImpl(entity); }

}  // namespace

// The top byte of the raw value is the colour method. Methods 0xC0 to 0xC8 are kept except 0xC4,
// 0xC6 and 0xC7; anything else leaves the plain 0xC0 colour, which drawing sends out as ByLayer.
// So 0xC2FF0000 is kept whole, while 0x00000007 has method 0 and becomes ByLayer.
OdCmColor odmleader::colorFromRawDxfValue(OdUInt32 raw) {
  const OdUInt32 method = raw >> 24;
  OdCmColor color = OdCmColor::constructWithMethod(0xC0);
  if (method >= 0xC0 && method <= 0xC8 && method != 0xC4 && method != 0xC6 && method != 0xC7) color.setRawValue(raw);
  return color;
}

// ---------------------------------------------------------------------------------------------------
// Records

void CMLContent::assignBaseFrom(const CMLContent& other) {
  // The kind is taken over with the placement, so a record assigned from another one reports that
  // one's kind afterwards.
  m_kind = other.m_kind;
  m_location = other.m_location;
  m_normal = other.m_normal;
  m_rotation = other.m_rotation;
}

// Copies member by member because the content record is owned and has to be duplicated, not
// shared. A field added to the context must be added here too, or the target keeps its old value.
void OdDbMLeaderAnnotContextImpl::assignFrom(const OdDbMLeaderAnnotContextImpl& other) {
  if (&other == this) return;
  m_classVersion = other.m_classVersion;
  m_isDefault = other.m_isDefault;
  m_roots = other.m_roots;
  m_overallScale = other.m_overallScale;
  m_contentBasePoint = other.m_contentBasePoint;
  m_textHeight = other.m_textHeight;
  m_arrowSize = other.m_arrowSize;
  m_landingGap = other.m_landingGap;
  m_textLeftAttachment = other.m_textLeftAttachment;
  m_textRightAttachment = other.m_textRightAttachment;
  m_textAlignmentType = other.m_textAlignmentType;
  m_attachmentType = other.m_attachmentType;
  m_plane = other.m_plane;
  m_planeOrigin = other.m_planeOrigin;
  m_planeXAxis = other.m_planeXAxis;
  m_planeYAxis = other.m_planeYAxis;
  m_normalReversed = other.m_normalReversed;
  m_topAttachment = other.m_topAttachment;
  m_bottomAttachment = other.m_bottomAttachment;
  if (other.m_content) {
    setContentCopy(*other.m_content);
  } else {
    // A source without a record gives no content whatever kind it claims, so the copy never names
    // a kind it has no record for.
    m_content.reset();
    m_contentKind = kMLeaderNoContent;
    m_hasText = m_hasBlock = false;
  }
}

// Makes an empty record of the wanted kind and returns it, still owned by the context. A kind that
// is neither block nor MText empties the context and gives null.
CMLContent* OdDbMLeaderAnnotContextImpl::setContentKind(OdInt16 kind) {
  // Asking for the kind already held keeps the record and its values; without this test a repeated
  // call would wipe the content.
  if (kind == m_contentKind && (kind == kMLeaderNoContent || m_content)) return m_content.get();
  m_content.reset();
  m_hasText = m_hasBlock = false;
  m_contentKind = kMLeaderNoContent;
  if (kind == kMLeaderBlockContent) {
    m_content = std::make_unique<MLContent_Block>();
    m_hasBlock = true;
    m_contentKind = kind;
  } else if (kind == kMLeaderMTextContent) {
    m_content = std::make_unique<MLContent_Text>();
    m_hasText = true;
    m_contentKind = kind;
  }
  return m_content.get();
}

// The copy is complete before any member changes, so an exception while copying leaves the context
// as it was.
void OdDbMLeaderAnnotContextImpl::setContentCopy(const CMLContent& record) {
  if (&record == m_content.get()) return;
  std::unique_ptr<CMLContent> copy;
  if (const auto* block = dynamic_cast<const MLContent_Block*>(&record)) {
    auto made = std::make_unique<MLContent_Block>();
    made->assignFrom(*block);
    copy = std::move(made);
  } else if (const auto* text = dynamic_cast<const MLContent_Text*>(&record)) {
    auto made = std::make_unique<MLContent_Text>();
    made->assignFrom(*text);
    copy = std::move(made);
  }
  m_hasText = m_hasBlock = false;
  m_contentKind = kMLeaderNoContent;
  m_content = std::move(copy);
  if (!m_content) return;
  // The kind comes from the record's own field, not from the class tested above, and both flags
  // follow from it.
  m_contentKind = m_content->m_kind;
  m_hasBlock = m_contentKind == kMLeaderBlockContent;
  m_hasText = m_contentKind == kMLeaderMTextContent;
}

// Kind and class must agree, else the result is null. The pointer is writable even though the
// context is const here, and it stays owned by the context.
MLContent_Text* OdDbMLeaderAnnotContextImpl::textContent() const {
  return m_contentKind == kMLeaderMTextContent ? dynamic_cast<MLContent_Text*>(m_content.get()) : nullptr;
}

MLContent_Block* OdDbMLeaderAnnotContextImpl::blockContent() const {
  return m_contentKind == kMLeaderBlockContent ? dynamic_cast<MLContent_Block*>(m_content.get()) : nullptr;
}

// The cross product of the axes as a unit vector: x (1,0,0) and y (0,1,0) give (0,0,1), or
// (0,0,-1) when the normal is reversed. Parallel or zero axes give (0,0,1) whatever the reversal
// flag says.
OdGeVector3d OdDbMLeaderAnnotContextImpl::planeNormal() const {
  OdGeVector3d normal = m_planeXAxis.crossProduct(m_planeYAxis);
  if (normal.isNegligible()) return OdGeVector3d(0.0, 0.0, 1.0);
  normal.makeUnitLength();
  return m_normalReversed ? -normal : normal;
}

void OdDbMLeaderAnnotContextImpl::placePlane() {
  // Parallel or zero axes do not span a plane, so the fallback normal defines it instead.
  if (m_planeXAxis.crossProduct(m_planeYAxis).isNegligible())
    m_plane = OdGePlane(m_planeOrigin, planeNormal());
  else
    m_plane = OdGePlane(m_planeOrigin, m_planeXAxis, m_planeYAxis);
}

// ---------------------------------------------------------------------------------------------------
// Implementation

OdDbMLeaderImpl::OdDbMLeaderImpl() {
  // The world's x and y axes give a new entity a usable plane before anything is read or assigned.
  m_context.m_planeXAxis = OdGeVector3d(1.0, 0.0, 0.0);
  m_context.m_planeYAxis = OdGeVector3d(0.0, 1.0, 0.0);
  m_context.m_arrowSize = 4.0;
  resetScaleMap();
}

namespace {

// The entity's record for the scale in force, or its default record; null for none.
const OdDbMLeaderObjectContextData* scaleRecord(const OdDbMLeaderImpl* self, const OdDbMLeader* entity,
                                                const OdGiCommonDraw* draw = nullptr) {
  const OdDbContextDataStore* store = self->contextDataStore();
  // Null is not an error in this function: currentContextData answers it with the entity's
  // embedded context.
  if (!store) return nullptr;
  OdRxObjectPtr data;
  if (draw) {
    // The scales of the drawing being drawn, which the draw context names; a viewport's own scale
    // counts only for the display passes: explode, recording and extents take the drawing's.
    OdDbDatabase* database = entity->residentDatabase();
    if (OdGiContext* context = draw->drawContext())
      if (OdRxObject* drawn = context->drawingDatabase()) {
        // The drawing named by the draw context replaces the entity's own database, and one of a
        // wrong class is an error rather than ignored.
        database = OdDbDatabasePtr::cast(drawn).get();
        if (!database) throw OdError_NotThatKindOfClass(drawn->classDescriptor(), OdDbDatabase::desc());
      }
    const OdString scales(kAnnotationScalesCollection);
    if (!database || store->dataCount(scales) == 0) return nullptr;
    const OdSmartPtr<OdDbAnnotationScale> scale =
        OdDbContextDataStore::scaleInForceIn(database, draw, kGiRegenForExplode);
    data = store->dataForContext(scales, scale.get());
    // A scale without a record of its own falls back to the default record, so null is left for a
    // store that has neither.
    if (data.isNull()) data = store->defaultData(scales);
  } else {
    data = OdDbContextDataStore::currentScaleData(self, entity);
  }
  if (data.isNull()) return nullptr;
  const OdDbMLeaderObjectContextData* record = dynamic_cast<const OdDbMLeaderObjectContextData*>(data.get());
  if (!record) throw OdError_NotThatKindOfClass(data->classDescriptor(), OdDbMLeaderObjectContextData::desc());
  return record;
}

}  // namespace

// The result is borrowed from the entity or from a scale's record, and no reference is held for
// the caller, so use it at once and do not store it. It is writable although the method is const:
// a change made through it changes the entity's data.
OdDbMLeaderAnnotContextImpl* OdDbMLeaderImpl::currentContextData(const OdDbMLeader* entity,
                                                                 const OdGiCommonDraw* draw) const {
  if (!m_enableAnnotationScale) return &m_context;
  const OdDbMLeaderObjectContextData* record = scaleRecord(this, entity, draw);
  return record ? &const_cast<OdDbMLeaderObjectContextData*>(record)->context() : &m_context;
}

// Asks without a draw context, so a viewport's scale plays no part. The annotative flag is not
// tested here; drawMLeader tests it before calling.
bool OdDbMLeaderImpl::hasCurrentScaleData(const OdDbMLeader* entity) const {
  return scaleRecord(this, entity) != nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Per-scale records

OdSmartPtr<OdDbMLeaderObjectContextData> OdDbMLeaderObjectContextData::createObject() {
  return OdSmartPtr<OdDbMLeaderObjectContextData>(new OdDbMLeaderObjectContextData(), kOdAdopt);
}

void OdDbMLeaderObjectContextData::readDwgRecordFields(OdDbDwgFiler* filer) { m_context.readDwgContext(filer); }

void OdDbMLeaderObjectContextData::writeDwgRecordFields(OdDbDwgFiler* filer) const { m_context.writeDwgContext(filer); }

// Files of the 2010 form on hold the record's context groups bare; older ones enclose them, as the
// entity does its own, unless the save keeps no fidelity data.
void OdDbMLeaderObjectContextData::readDxfRecordFields(OdDbDxfFiler* filer) {
  const OdResult result = m_context.readDxfContext(filer, filer->fileVersion() > OdDb::kDwgVersionR2007);
  // This override returns nothing, so a failed read can be reported only by throwing.
  if (result != eOk) throw OdError(result);
}

void OdDbMLeaderObjectContextData::writeDxfRecordFields(OdDbDxfFiler* filer) const {
  // A record outside a database takes the save settings of the drawing being written to.
  OdDbDatabase* database = residentDatabase() ? residentDatabase() : filer->targetDatabase();
  const bool unwrapped =
      filer->fileVersion() > OdDb::kDwgVersionR2007 || hostServicesFor(database).getSAVEFIDELITY() == 0;
  m_context.writeDxfContext(filer, unwrapped);
}

void OdDbMLeaderObjectContextData::copyContentsFrom(const OdRxObject* source) {
  if (!source || source == this) return;
  // The classes are compared exactly, which is what makes the static cast below valid.
  if (source->classDescriptor() == classDescriptor()) {
    copyRecordFrom(*static_cast<const OdDbObjectContextData*>(source));
  } else if (const auto* leader = dynamic_cast<const OdDbMLeader*>(source)) {
    // The embedded context is taken, even when the multileader has another one in force for the
    // current scale.
    m_context = OdDbMLeaderImpl::getImpl(leader)->m_context;
  }
}

OdDbObjectContextDataPtr OdDbMLeaderObjectContextData::duplicate() const {
  OdSmartPtr<OdDbMLeaderObjectContextData> copy = createObject();
  // The inherited part and the context are copied by separate calls; leaving one out would give a
  // record with half its data.
  copy->copyBaseFrom(*this);
  copy->m_context = m_context;
  return OdDbObjectContextDataPtr(copy.get());
}

void OdDbMLeaderObjectContextData::copyRecordFrom(const OdDbObjectContextData& source) {
  // The inherited part is copied for any source, the context just from a record of this class.
  OdDbObjectContextData::copyRecordFrom(source);
  if (const auto* other = dynamic_cast<const OdDbMLeaderObjectContextData*>(&source)) m_context = other->m_context;
}

// ---------------------------------------------------------------------------------------------------
// The entity

void OdDbMLeader::rxInit() {
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(OD_T("AcDbMLeader"), OdDbEntity::desc(), &newPairedObject, 27, 25, 0x401,
                                      OD_T("MULTILEADER"), OD_T("ACDB_MLEADER_CLASS"), 0x83);
}

void OdDbMLeader::rxUninit() {
  // The check comes before the descriptor is retired, and the pointer is cleared last because
  // retiring still needs it.
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

OdDbMLeaderPtr OdDbMLeader::createObject() {
  // An unregistered class is an error here, while tryCast answers the same state with a null
  // pointer.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMLeaderPtr(desc()->createInstance());
}

OdDbMLeaderPtr OdDbMLeader::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return OdDbMLeaderPtr();
  return OdDbMLeaderPtr::cast(object);
}

OdDbMLeader::~OdDbMLeader() = default;

OdDbObjectId OdDbMLeader::fetchStyleId() const {
  requireReadable();
  return impl(this)->m_styleId;
}

void OdDbMLeader::assignStyleId(const OdDbObjectId& styleId) {
  requireWritable();
  // Stores the id alone: no style values are taken over and its class is not checked. An id that
  // opens as something other than a multileader style makes styleValues throw when the entity is
  // drawn.
  impl(this)->m_styleId = styleId;
}

OdInt32 OdDbMLeader::fetchLeaderLineCount() const {
  requireReadable();
  const OdDbMLeaderAnnotContextImpl* context = impl(this)->currentContextData(this, nullptr);
  OdInt32 count = 0;
  // Lines are counted over the roots of the context in force, so the number can differ between
  // scales. Roots with 2 and 1 lines give 3.
  for (const MLeaderRoot& root : context->m_roots) count += OdInt32(root.lines.length());
  return count;
}

bool OdDbMLeader::fetchIsAnnotative() const {
  requireReadable();
  return impl(this)->m_enableAnnotationScale;
}

OdInt16 OdDbMLeader::fetchContentType() const {
  requireReadable();
  // This is the entity's own field; drawing goes by m_contentKind of the context in force.
  return impl(this)->m_contentType;
}

OdResult OdDbMLeader::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  const OdDbMLeaderAnnotContextImpl* context = impl(this)->currentContextData(this, nullptr);
  // Going through planeNormal takes in the reversed normal and the (0,0,1) fallback, so degenerate
  // axes still give a plane.
  plane = OdGePlane(context->m_planeOrigin, context->planeNormal());
  planarity = 1;
  return eOk;
}

namespace {

OdGeVector3d unitOrSelf(OdGeVector3d v) {
  // A zero vector is handed back as it is, since it has no direction to scale to unit length.
  if (!v.isNegligible()) v.makeUnitLength();
  return v;
}

// Scale factors, normal and rotation of a block transform, as a block reference takes them.
void decomposeBlockTransform(const OdGeMatrix3d& m, MLContent_Block& block) {
  OdGeVector3d x = m.axisX(), y = m.axisY(), z = m.axisZ();
  double sx = x.length();
  const double sy = y.length(), sz = z.length();
  // An axis of zero length, or one that is not a number, cannot be divided out, so the block keeps
  // its former scale, normal and rotation.
  if (!(sx > 0.0 && sy > 0.0 && sz > 0.0)) return;
  // A mirroring matrix has a negative determinant, and the sign goes to the x factor. With axes
  // (-2,0,0), (0,2,0) and (0,0,2), sx becomes -2, x divided by it is (1,0,0), and the result is
  // scale (-2,2,2) with rotation 0.
  if (m.determinantOf3x3() <= 0.0) sx = -sx;
  x = x / sx;
  block.m_scale = OdGeScale3d(sx, sy, sz);
  block.m_normal = z / sz;
  // Rotation is measured in the frame of the new normal, so the normal has to be set first.
  const OdGeVector3d ocsX = OdGeMatrix3d::transformVector(OdGeMatrix3d::worldToNormalFrame(block.m_normal), x);
  double r = std::atan2(ocsX.y, ocsX.x);
  if (r < 0.0) r += kTurn;
  block.m_rotation = r;
}

// Places and directions follow the matrix; sizes (text height, arrowhead size, landing gap and
// distances, scale) stay. eNotApplicable when the content record is of another kind than the
// context says, with the roots, lines and plane already moved.
OdResult transformContext(OdDbMLeaderAnnotContextImpl& c, const OdGeMatrix3d& xform, const OdGeVector3d& ucsX,
                          const OdGeVector3d& ucsY, bool& textDirectionNegative) {
  for (MLeaderRoot& root : c.m_roots) {
    root.connectionPoint.transformBy(xform);
    // Not made unit length again: a scaled leader keeps its landing in proportion.
    root.direction.transformBy(xform);
    for (MLeaderLine& line : root.lines)
      for (OdGePoint3d& vertex : line.vertices) vertex.transformBy(xform);
  }
  CMLContent* content = c.m_content.get();
  const bool blockKind = c.m_contentKind == kMLeaderBlockContent;
  // Taken before the axes are moved below, because the mirror handling needs to know the side the
  // x axis was on.
  const bool wasMirrored = blockKind && ucsX.dot(c.m_planeXAxis) < 0.0;
  c.m_planeOrigin.transformBy(xform);
  // The plane's axes stay unit directions: the recompute and the connection span step along them.
  c.m_planeXAxis = unitOrSelf(OdGeMatrix3d::transformVector(xform, c.m_planeXAxis));
  c.m_planeYAxis = unitOrSelf(OdGeMatrix3d::transformVector(xform, c.m_planeYAxis));
  if (!content) return eOk;
  if (content->m_kind != c.m_contentKind) return eNotApplicable;
  if (MLContent_Block* block = c.blockContent()) {
    block->m_location.transformBy(xform);
    // The new matrix goes on the left, so it acts after the block's own placement. Scale, normal
    // and rotation are then worked out again from the product, so scaling by 2 doubles the axis
    // lengths and with them m_scale.
    block->m_transform.multiplyFromLeft(xform);
    decomposeBlockTransform(block->m_transform, *block);
    const bool a = ucsX.dot(c.m_planeXAxis) < 0.0;
    const bool b = ucsY.dot(c.m_planeYAxis) < 0.0;
    // Just one axis pointing against the UCS means the content is mirrored, and one axis is turned
    // back. Mirroring x turns (1,0,0) into (-1,0,0): a is true, wasMirrored false, so the x axis
    // is restored and the text direction toggles. Mirroring y instead leaves a false and turns the
    // y axis back.
    if (a != b) {
      if (wasMirrored == a) {
        c.m_planeYAxis = -c.m_planeYAxis;
      } else {
        c.m_planeXAxis = -c.m_planeXAxis;
        textDirectionNegative = !textDirectionNegative;
      }
    }
  } else if (MLContent_Text* text = c.textContent()) {
    text->m_location.transformBy(xform);
    text->m_normal = unitOrSelf(OdGeMatrix3d::transformVector(xform, text->m_normal));
    text->m_direction = unitOrSelf(OdGeMatrix3d::transformVector(xform, text->m_direction));
  }
  return eOk;
}

}  // namespace

OdResult OdDbMLeader::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  // Refused before the entity is read, leaving the caller's copy pointer untouched.
  if (!xform.isOrthogonalUniformScale()) return eExplodeBeforeTransform;
  requireReadable();
  return OdDbEntity::transformedCopyDefault(xform, copy);
}

OdResult OdDbMLeader::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  OdDbMLeaderImpl* self = impl(this);
  OdGeVector3d ucsX(1.0, 0.0, 0.0), ucsY(0.0, 1.0, 0.0);
  // An entity outside a database has no UCS, so the world axes set above stay in use.
  if (OdDbDatabase* db = residentDatabase()) {
    ucsX = db->getUCSXDIR();
    ucsY = db->getUCSYDIR();
  }
  OdResult result = transformContext(self->m_context, xform, ucsX, ucsY, self->m_textDirectionNegative);
  if (result != eOk || !self->m_enableAnnotationScale) return result;
  if (OdDbContextDataStore* store = self->contextDataStore()) {
    // All the scales' records are moved, not just the one in force; otherwise the leader would
    // jump back when the scale changes.
    for (const OdRxObjectPtr& data : store->dataList(OdString(kAnnotationScalesCollection))) {
      auto* record = dynamic_cast<OdDbMLeaderObjectContextData*>(data.get());
      if (!record) continue;
      // The text direction is the entity's, turned once by the embedded context: a toggle per
      // record would turn it back for every second one.
      bool perRecord = self->m_textDirectionNegative;
      result = transformContext(record->context(), xform, ucsX, ucsY, perRecord);
      if (result != eOk) return result;
    }
  }
  return eOk;
}
