/*
 * Keeps the values of five kinds of background in drawing objects, carries them through DWG and
 * DXF files, and hands them to the renderer's traits. One macro writes the same methods for each
 * class; what differs between classes sits in overloads chosen by record or object type, so those
 * must be declared before the macro is expanded at the end. A DXF read runs the base fields first,
 * then the ground plane hand-over, the class's own marker, the record, the dropping of erased
 * references and the report on placement. A DWG read checks the class version, reads the record
 * and makes the same report. Drawing only reads the record and copies it into the traits.
 */
#include "render/OdDbBackground.h"

#include <cmath>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbLoadRepair.h"
#include "database/core/OdDbRepairReport.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdViInfo.h"
#include "gi/interfaces/OdGiGradientBackgroundTraits.h"
#include "gi/interfaces/OdGiGroundPlaneBackgroundTraits.h"
#include "gi/interfaces/OdGiImageBackgroundTraits.h"
#include "gi/interfaces/OdGiSkyBackgroundTraits.h"
#include "gi/interfaces/OdGiSolidBackgroundTraits.h"
#include "render/OdDbRenderRecordFiling.h"
#include "render/OdDbSun.h"
#include "runtime/errors/OdError.h"

namespace {

// Holds one background's values next to the common object state. The public class keeps no values
// of its own and reaches this record through backgroundImplOf.
template <class Record>
class BackgroundImpl : public OdDbObjectImpl {
 public:
  Record m_record;
};

// The cast is unchecked: Record must be the record type of the object's own class, or memory is
// read as the wrong type. It also gives write access from a const object and tests no open state,
// so record() and setRecord() call requireReadable or requireWritable before using it.
template <class Record>
BackgroundImpl<Record>* backgroundImplOf(const OdDbObject* object) {
  return static_cast<BackgroundImpl<Record>*>(OdDbObjectImpl::getImpl(object));
}

// The definition macro builds the implementation's name by adding Impl to the class name, so each
// class in the list needs a type spelled exactly this way, even when it adds nothing to the
// template.
class OdDbSolidBackgroundImpl : public BackgroundImpl<OdDbSolidBackgroundRecord> {};
class OdDbGradientBackgroundImpl : public BackgroundImpl<OdDbGradientBackgroundRecord> {};
class OdDbImageBackgroundImpl : public BackgroundImpl<OdDbImageBackgroundRecord> {};
class OdDbGroundPlaneBackgroundImpl : public BackgroundImpl<OdDbGroundPlaneBackgroundRecord> {};

// A sky without its sun has nothing to show: the audit reports it and, when fixing, erases it.
class OdDbSkyBackgroundImpl : public BackgroundImpl<OdDbSkyBackgroundRecord> {
 public:
  // Runs the common audit first, then tests only for a null sun id; an id that is set passes here
  // whatever state its sun is in. A null auditInfo ends the check, since there is nowhere to
  // report.
  void auditImpl(OdDbAuditInfo* auditInfo) override {
    OdDbObjectImpl::auditImpl(auditInfo);
    if (!auditInfo || !m_record.sunId.isNull()) return;
    OdDbObjectPtr object = m_id.fetchObject();
    OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
    auditInfo->reportObjectError(object.get(), host.formatCodeMessage(eMsgObjectId),
                                 host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRemoved));
    // This one answer decides both the erasing and the count. A sky without a sun adds one found
    // error and no fixed one in a checking run, and one of each in a fixing run.
    const bool fixing = auditInfo->isFixing();
    if (fixing && !object.isNull()) object->setErasedState(true);
    auditInfo->countFoundErrors(1);
    if (fixing) auditInfo->countFixedErrors(1);
  }
};

// The class list passes eight arguments to whatever macro it is given, so all eight are named here
// although only the first three are used. The expansion must come before readsAsGroundPlane, which
// calls the ground plane's DXF reader by name.
#define OD_BACKGROUND_FILERS(CLASS, RECORD, FIELDS, KIND, NAME, DXF, VERSION, MAINTENANCE) \
  OD_RECORD_FILERS(CLASS, RECORD, FIELDS)
OD_BACKGROUND_CLASSES(OD_BACKGROUND_FILERS)
#undef OD_BACKGROUND_FILERS

template <class Traits>
OdSmartPtr<Traits> backgroundTraitsOf(OdGiDrawableTraits* traits) {
  // No traits, or traits of another kind, give a null pointer, and each applyTraits then returns
  // without setting anything.
  if (!traits) return OdSmartPtr<Traits>();
  // The cast is sound because the interface asked for is the one described by Traits itself.
  // kOdAdopt takes over the reference that queryInterface returns instead of adding another, so it
  // is released once, when the smart pointer goes.
  return OdSmartPtr<Traits>(static_cast<Traits*>(traits->queryInterface(Traits::desc())), kOdAdopt);
}

// The applyTraits overloads are picked by record type from setDrawTraitsImpl, so a new background
// class needs its own overload here to compile.
void applyTraits(const OdDbSolidBackgroundRecord& r, OdGiDrawableTraits* traits) {
  if (auto t = backgroundTraitsOf<OdGiSolidBackgroundTraits>(traits); !t.isNull()) t->setColorSolid(r.solidColor);
}

void applyTraits(const OdDbGradientBackgroundRecord& r, OdGiDrawableTraits* traits) {
  auto t = backgroundTraitsOf<OdGiGradientBackgroundTraits>(traits);
  if (t.isNull()) return;
  // The numbered colours run from top to bottom: 1 is the top, 2 the middle and 3 the bottom.
  t->setColorTop(r.gradientColor1);
  t->setColorMiddle(r.gradientColor2);
  t->setColorBottom(r.gradientColor3);
  t->setHorizon(r.horizon);
  t->setHeight(r.height);
  t->setRotation(r.rotation);
}

void applyTraits(const OdDbImageBackgroundRecord& r, OdGiDrawableTraits* traits) {
  auto t = backgroundTraitsOf<OdGiImageBackgroundTraits>(traits);
  if (t.isNull()) return;
  t->setImageFilename(r.imageFileName);
  t->setFitToScreen(r.fitToScreen);
  t->setMaintainAspectRatio(r.maintainAspectRatio);
  t->setUseTiling(r.useTiling);
  // Offsets and scales go over exactly as stored, also when the image is fitted to the screen or a
  // number is not finite; noteUnplaceable reports such numbers but does not change them.
  t->setXOffset(r.xOffset);
  t->setYOffset(r.yOffset);
  t->setXScale(r.xScale);
  t->setYScale(r.yScale);
}

void applyTraits(const OdDbGroundPlaneBackgroundRecord& r, OdGiDrawableTraits* traits) {
  auto t = backgroundTraitsOf<OdGiGroundPlaneBackgroundTraits>(traits);
  if (t.isNull()) return;
  // The fields count from 1 and the traits from 0, so the array order is the mapping:
  // groundPlaneColor1 goes to index 0 and groundPlaneColor6 to index 5. Reordering the list would
  // swap colours without any compile error.
  const OdCmRawColor colors[6] = {r.groundPlaneColor1, r.groundPlaneColor2, r.groundPlaneColor3,
                                  r.groundPlaneColor4, r.groundPlaneColor5, r.groundPlaneColor6};
  for (int i = 0; i < 6; ++i) t->setColor(i, colors[i]);
}

// The sky its sun describes; without a sun the traits stay as they are.
void applyTraits(const OdDbSkyBackgroundRecord& r, OdGiDrawableTraits* traits) {
  auto t = backgroundTraitsOf<OdGiSkyBackgroundTraits>(traits);
  if (t.isNull()) return;
  OdDbObjectPtr object = r.sunId.fetchObject();
  // The cast gives null when the id leads to something other than a sun, so a wrong reference is
  // treated like a missing one.
  OdDbSunPtr sun = OdDbSunPtr::cast(object.get());
  if (sun.isNull()) return;
  // The sun fills a complete set of parameters first, and the traits receive them in a single
  // call.
  OdGiSkyParameters values;
  sun->skyParameters(values);
  t->setSkyParameters(values);
}

// A sun the file names that is already erased is no sun; one the file has yet to give is kept.
template <class Record>
void dropErasedReferences(Record&) {}

// Called from the DXF read once the record is filled. The availability test comes first, so an id
// whose object is not loaded yet is never judged erased. An id set to null here is what the sky's
// audit later finds as a missing sun.
void dropErasedReferences(OdDbSkyBackgroundRecord& r) {
  if (r.sunId.objectAvailable() && r.sunId.isErasedOrMissing()) r.sunId.setNull();
}

// The ground plane's DXF record carries the gradient's record name, so a file's ground plane is
// first made as a gradient: at the ground plane's own marker the record is read into a ground plane,
// which takes over the gradient's identity in the drawing.
template <class Object>
bool readsAsGroundPlane(Object*, OdDbDxfFiler*, OdResult&) {
  // The answer for every class but the gradient: the caller goes on to look for its own subclass
  // marker. The gradient's overload below wins because a non-template function is preferred on an
  // exact match.
  return false;
}

// True means the record has been consumed and result holds the outcome, which the caller returns
// at once as its own. It must not go on reading into the gradient, whose place in the drawing has
// been given away.
bool readsAsGroundPlane(OdDbGradientBackground* gradient, OdDbDxfFiler* filer, OdResult& result) {
  // A gradient without an id has no identity to hand over, so it is left as it is and the marker
  // is not even asked about.
  if (gradient->ownId().isNull() || !filer->isAtSubclassMarker(OdString(OD_T("AcDbGroundPlaneBackground"))))
    return false;
  OdDbGroundPlaneBackgroundPtr plane = OdDbGroundPlaneBackground::newInstance();
  // The values go straight into the new plane's record, because the gradient's record has room for
  // three colours and the plane needs six.
  result =
      readDxfOdDbGroundPlaneBackground(filer, backgroundImplOf<OdDbGroundPlaneBackgroundRecord>(plane.get())->m_record);
  // Runs whatever the read returned, so even after a failed read the object in the drawing is a
  // ground plane, and the failure still reaches the caller through result.
  gradient->transferIdentityTo(plane.get(), true, true);
  return true;
}

// An image background not fitted to the view whose offsets or scales are not finite numbers cannot
// be placed: the views leave it out, and the host hears of one a file holds.
const OdDbRepairKind kBackgroundNotPlaced{
    "1 background whose placement is not a finite number is left out: ",
    " backgrounds whose placements are not finite numbers are left out, the first ",
    OdDbRepairKind::Detail::kInParentheses, 25};

// Backgrounds other than the image have no placement to check, so their reads report nothing.
template <class Record>
void noteUnplaceable(const OdDbObject*, const OdDbFiler*, const Record&) {}

// Only reports and leaves the record unchanged. The test on the filer's kind keeps the report to
// reads from a file, so passing the same record through another kind of filer does not report it
// again.
void noteUnplaceable(const OdDbObject* object, const OdDbFiler* filer, const OdDbImageBackgroundRecord& r) {
  // Fitted to the view, the image takes no offset or scale.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler || r.fitToScreen) return;
  const struct {
    const char* name;
    double value;
  } values[] = {{"x offset", r.xOffset}, {"y offset", r.yOffset}, {"x scale", r.xScale}, {"y scale", r.yScale}};
  OdString detail;
  for (const auto& v : values) {
    // False for NaN and for both infinities, so each of these is listed.
    if (std::isfinite(v.value)) continue;
    // The separator goes in only before the second and later entries. With a NaN x offset and an
    // infinite y scale, the detail names "x offset" and its value, a comma, then "y scale" and its
    // value.
    if (!detail.isEmpty()) detail += OD_T(", ");
    detail += OdString(v.name) + OD_T(" ") + odViewValueText(v.value);
  }
  // An empty detail means all four numbers are finite, and nothing is noted. Otherwise the object
  // gets one note, however many of its numbers are bad.
  if (!detail.isEmpty()) odDbNoteObjectRepair(filer->targetDatabase(), object, kBackgroundNotPlaced, detail);
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbBackground, OdDbObjectImpl, OdDbObject, OdDbObject)

void OdDbBackground::rxInit() {
  // Must run before the rxInit of the five classes, which pass this descriptor as their parent.
  // The null in the place where they pass newPairedObject leaves this class without a way to
  // create objects.
  rxInitCheck(g_classDesc);
  g_classDesc =
      createClassDescriptor(OD_T("AcDbBackground"), OdDbObject::desc(), nullptr, 0, 0, 0, OD_T(""), OD_T(""), 0);
}

void OdDbBackground::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // Cleared so that nothing reaches the retired descriptor through this pointer. The derived
  // classes do the same, and their newInstance throws eNotInitializedYet when there is no
  // descriptor.
  g_classDesc = nullptr;
}

// clang-format off
#define OD_BACKGROUND_DEFINITION(CLASS, RECORD, FIELDS, KIND, NAME, DXF, VERSION, MAINTENANCE)                \
  ODDB_DEFINE_MEMBERS(CLASS, CLASS##Impl, OdDbBackground, OdDbBackground)                                     \
  void CLASS::rxInit() {                                                                                      \
    rxInitCheck(g_classDesc);                                                                                 \
    g_classDesc = createClassDescriptor(OD_T(NAME), OdDbBackground::desc(), newPairedObject, VERSION,         \
                                        MAINTENANCE, 4095, OD_T(DXF), OD_T("SCENEOE"), 128);                  \
  }                                                                                                           \
  void CLASS::rxUninit() {                                                                                    \
    rxUninitCheck(g_classDesc);                                                                               \
    retireClassDescriptor(g_classDesc);                                                                       \
    g_classDesc = nullptr;                                                                                    \
  }                                                                                                           \
  CLASS##Ptr CLASS::newInstance() {                                                                           \
    if (!desc()) throw OdError(eNotInitializedYet);                                                           \
    OdRxObjectPtr made = desc()->createInstance();                                                            \
    CLASS##Ptr object = CLASS##Ptr::cast(made.get());                                                         \
    if (object.isNull())                                                                                      \
      throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());            \
    return object;                                                                                            \
  }                                                                                                           \
  const RECORD& CLASS::record() const {                                                                       \
    requireReadable();                                                                                        \
    return backgroundImplOf<RECORD>(this)->m_record;                                                                    \
  }                                                                                                           \
  void CLASS::setRecord(const RECORD& record) {                                                               \
    requireWritable();                                                                                        \
    backgroundImplOf<RECORD>(this)->m_record = record;                                                                  \
  }                                                                                                           \
  OdUInt32 CLASS::drawableKind() const {                                                                      \
    requireReadable();                                                                                        \
    return KIND;                                                                                              \
  }                                                                                                           \
  OdUInt32 CLASS::setDrawTraitsImpl(OdGiDrawableTraits* traits) const {                                       \
    applyTraits(record(), traits);                                                                            \
    return 0;                                                                                                 \
  }                                                                                                           \
  OdResult CLASS::readDwgFields(OdDbDwgFiler* filer) {                                                        \
    const OdResult status = OdDbObject::readDwgFields(filer);                                                 \
    if (status != eOk) return status;                                                                         \
    /* A newer class version than this one is kept as a proxy. */                                           \
    if (filer->readInt32() > 1) return eMakeMeProxy;                                                          \
    readDwg##CLASS(filer, backgroundImplOf<RECORD>(this)->m_record);                                                    \
    noteUnplaceable(this, filer, backgroundImplOf<RECORD>(this)->m_record);                                             \
    return eOk;                                                                                               \
  }                                                                                                           \
  void CLASS::writeDwgFields(OdDbDwgFiler* filer) const {                                                     \
    OdDbObject::writeDwgFields(filer);                                                                        \
    filer->writeInt32(1);                                                                                     \
    writeDwg##CLASS(filer, backgroundImplOf<RECORD>(this)->m_record);                                                   \
  }                                                                                                           \
  OdResult CLASS::readDxfFields(OdDbDxfFiler* filer) {                                                        \
    const OdResult status = OdDbObject::readDxfFields(filer);                                                 \
    if (status != eOk) return status;                                                                         \
    if (OdResult handed = eOk; readsAsGroundPlane(this, filer, handed)) return handed;                       \
    if (!filer->isAtSubclassMarker(OdString(OD_T(NAME)))) return eOk;                                         \
    const OdResult read = readDxf##CLASS(filer, backgroundImplOf<RECORD>(this)->m_record);                              \
    dropErasedReferences(backgroundImplOf<RECORD>(this)->m_record);                                                     \
    noteUnplaceable(this, filer, backgroundImplOf<RECORD>(this)->m_record);                                             \
    return read;                                                                                              \
  }                                                                                                           \
  void CLASS::writeDxfFields(OdDbDxfFiler* filer) const {                                                     \
    OdDbObject::writeDxfFields(filer);                                                                        \
    filer->writeString(100, OdString(OD_T(NAME)));                                                            \
    writeDxf##CLASS(filer, backgroundImplOf<RECORD>(this)->m_record);                                                   \
  }
// clang-format on

OD_BACKGROUND_CLASSES(OD_BACKGROUND_DEFINITION)
#undef OD_BACKGROUND_DEFINITION
