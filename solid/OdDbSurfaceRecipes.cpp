// The lofted, extruded, revolved and swept surfaces: their recipes, the creation that keeps them,
// their filing in DWG and DXF, their transformation, and the saved-by marker of older versions.
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdDbSurface.h"
#include "solid/OdDbSurfaceImpl.h"
#include "solid/OdSurfaceProfiles.h"
#include "geometry/math/OdGeTolerance.h"
#include "runtime/errors/OdError.h"

// Keeps, beside the model, the inputs four kinds of surface were made from, so that they can be
// filed again and moved with the model. Creation gets a model first and stores copies of its
// inputs only when that succeeded. The filing methods run the base surface's part and then their
// own recipe. DWG values carry no tags, so each reader must match its writer value for value. DXF
// values are tagged, yet some groups still depend on their place. The extruded and swept surfaces
// also put a marker into their extended data when saved to certain versions.
ODDB_DEFINE_MEMBERS(OdDbLoftedSurface, OdDbLoftedSurfaceImpl, OdDbSurface, OdDbSurface)
ODDB_DEFINE_MEMBERS(OdDbExtrudedSurface, OdDbExtrudedSurfaceImpl, OdDbSurface, OdDbSurface)
ODDB_DEFINE_MEMBERS(OdDbRevolvedSurface, OdDbRevolvedSurfaceImpl, OdDbSurface, OdDbSurface)
ODDB_DEFINE_MEMBERS(OdDbSweptSurface, OdDbSweptSurfaceImpl, OdDbSurface, OdDbSurface)

namespace {

// Gives the implementation of an object as the type the caller names. It takes a const object and
// returns a pointer that can change the implementation, so const methods here keep the result in a
// const pointer by their own discipline.
template <class Impl>
Impl* recipeImplOf(const OdDbObject* object) {
  // The cast is not checked at run time: Impl must be the class paired with the object's class by
  // the member macros above, or a base of it.
  return static_cast<Impl*>(OdDbObjectImpl::getImpl(object));
}

// Tells the filers that deal in object ids from those that carry data. For the three kinds named
// here the recipe is neither read nor written; reader and writer have to ask the same question, or
// one would expect values the other did not supply.
bool recipeWalksReferencesOnly(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

// Makes an object through its class descriptor instead of calling a constructor, and checks that
// the result really is a T. Both failures are thrown, so a caller that gets a pointer back never
// has to test it for null.
template <class T>
OdSmartPtr<T> createRecipeThrough() {
  // The descriptor exists only between registration and unregistration of the class; without this
  // test the next line would call through a null pointer.
  if (!T::desc()) throw OdError(eNotInitializedYet);
  OdSmartPtr<T> made = OdSmartPtr<T>::cast(T::desc()->createInstance());
  if (made.isNull()) throw OdError(eNotThatKindOfClass);
  return made;
}

// A forged count must not size an array beyond what a record can hold.
constexpr OdInt32 kMaxProfiles = 1 << 16;

// Reads one count of a loft's curves, passing 0 and 65536 (1 << 16) as the bounds. The DXF reader
// holds its lists to the same upper bound by testing their size before each append.
OdInt32 readProfileCount(OdDbDwgFiler* filer) {
  return static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxProfiles));
}

// Moves a stored curve in place. A null one is a normal case, such as a loft without a path, and
// is passed over.
void transformProfile(const OdDbEntityPtr& profile, const OdGeMatrix3d& xform) {
  if (!profile.isNull()) profile->applyTransform(xform);
}

// Saving and loading share this one text: the marker is found again only by an exact match, so a
// changed spelling would leave markers in data saved before the change.
const OdChar* const kSavedByMarker = OD_T("AcDbSavedByObjectVersion");

// A ready model read from the stream, or the modeler's build (none here: 3).
// The model from the SAT stream when one is given, else built by the modeler from the recipe.
template <class Build>
OdResult takeModel(OdDbSurface* surface, OdStreamBuf* sat, Build build) {
  // Without a stream the caller's build function gets the implementation as the solid-model base,
  // on which the loft, extrude, revolve and sweep operations are called. Build runs before
  // takeModel returns, so the lambdas may capture the caller's arguments by reference.
  if (!sat) return build(*static_cast<OdDbSolidModelImpl*>(OdDbObjectImpl::getImpl(surface)));
  return surface->readModelFromStream(sat);
}

// clang-format off
#define ODDB_SURFACE_CLASS_GLUE(CLASS, NAME, DXF)                                                               \
  void OdDb##CLASS::rxInit() {                                                                                 \
    rxInitCheck(g_classDesc);                                                                                  \
    g_classDesc = createClassDescriptor(OD_T(NAME), OdDbSurface::desc(), &newPairedObject, 26, 0, 0xFFD,       \
                                        OD_T(DXF), OD_T("ObjectDBX Classes"), 0x83);                           \
  }                                                                                                            \
  void OdDb##CLASS::rxUninit() {                                                                               \
    rxUninitCheck(g_classDesc);                                                                                \
    retireClassDescriptor(g_classDesc);                                                                        \
    g_classDesc = nullptr;                                                                                     \
  }                                                                                                            \
  OdDb##CLASS##Ptr OdDb##CLASS::createObject() { return createRecipeThrough<OdDb##CLASS>(); }
// clang-format on

}  // namespace

// Each use defines registration, unregistration and creation for one class. The descriptor of
// OdDbSurface is passed as the parent, so the base class has to be registered before any of these
// four.
ODDB_SURFACE_CLASS_GLUE(LoftedSurface, "AcDbLoftedSurface", "LOFTEDSURFACE")
ODDB_SURFACE_CLASS_GLUE(ExtrudedSurface, "AcDbExtrudedSurface", "EXTRUDEDSURFACE")
ODDB_SURFACE_CLASS_GLUE(RevolvedSurface, "AcDbRevolvedSurface", "REVOLVEDSURFACE")
ODDB_SURFACE_CLASS_GLUE(SweptSurface, "AcDbSweptSurface", "SWEPTSURFACE")

// ---- sweep options

void OdDbSweepParams::readDwg(OdDbDwgFiler* filer) {
  // The order here is the record's layout and must stay equal to writeDwg. It does not follow the
  // DXF group numbers: 290 stands before 70, and the vector 11 sits between 294 and 295.
  sweepReal42 = filer->readDouble();
  sweepReal43 = filer->readDouble();
  sweepReal44 = filer->readDouble();
  sweepReal45 = filer->readDouble();
  sweepReal48 = filer->readDouble();
  sweepReal49 = filer->readDouble();
  sweepFlag290 = filer->readBool();
  // The two modes are 32-bit fields filed as 16-bit integers and widened again on reading.
  sweepMode70 = filer->readInt16();
  sweepMode71 = filer->readInt16();
  sweepFlag292 = filer->readBool();
  sweepFlag293 = filer->readBool();
  sweepFlag294 = filer->readBool();
  sweepVector11 = filer->readVector3d();
  sweepFlag295 = filer->readBool();
  sweepFlag296 = filer->readBool();
  // The two matrices close the record, 32 doubles in all. The owner's own values, such as an
  // extrusion's direction, start right behind them.
  sweepMatrix46 = readMatrixDwg(filer);
  sweepMatrix47 = readMatrixDwg(filer);
}

void OdDbSweepParams::writeDwg(OdDbDwgFiler* filer) const {
  // Written in the order in which readDwg takes its first six doubles; adding or moving an entry
  // in this list shifts every value after it for the reader.
  for (double v : {sweepReal42, sweepReal43, sweepReal44, sweepReal45, sweepReal48, sweepReal49}) filer->writeDouble(v);
  filer->writeBool(sweepFlag290);
  // Only the low 16 bits are kept. A mode of 70000 would be filed as 4464 (70000 - 65536), so
  // values must stay within -32768 to 32767 to survive a save.
  filer->writeInt16(static_cast<OdInt16>(sweepMode70));
  filer->writeInt16(static_cast<OdInt16>(sweepMode71));
  filer->writeBool(sweepFlag292);
  filer->writeBool(sweepFlag293);
  filer->writeBool(sweepFlag294);
  filer->writeVector3d(sweepVector11);
  filer->writeBool(sweepFlag295);
  filer->writeBool(sweepFlag296);
  writeMatrixDwg(filer, sweepMatrix46);
  writeMatrixDwg(filer, sweepMatrix47);
}

OdResult OdDbSweepParams::readDxf(OdDbDxfFiler* filer) {
  // Runs to the end of the object's data and never hands a group back to its caller. Whatever the
  // owning surface wants to read itself must therefore come before these options.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 11: sweepVector11 = filer->readVector3d(); break;
      case 42: sweepReal42 = filer->readDouble(); break;
      case 43: sweepReal43 = filer->readDouble(); break;
      case 44: sweepReal44 = filer->readDouble(); break;
      case 45: sweepReal45 = filer->readDouble(); break;
      case 48: sweepReal48 = filer->readDouble(); break;
      case 49: sweepReal49 = filer->readDouble(); break;
      case 46:
      case 47:
        // The first value of the matrix is the group just fetched. Pushing it back lets the matrix
        // reader count it as entry (0, 0); otherwise the matrix would start with its second value.
        filer->replayCurrentItem();
        readLenientMatrixDxf(filer, code, code == 46 ? sweepMatrix46 : sweepMatrix47);
        break;
      case 70: sweepMode70 = filer->readInt16(); break;
      case 71: sweepMode71 = filer->readInt16(); break;
      case 290: sweepFlag290 = filer->readBool(); break;
      case 292: sweepFlag292 = filer->readBool(); break;
      case 293: sweepFlag293 = filer->readBool(); break;
      case 294: sweepFlag294 = filer->readBool(); break;
      case 295: sweepFlag295 = filer->readBool(); break;
      case 296: sweepFlag296 = filer->readBool(); break;
      // Groups of other codes are passed over. That includes a 90 arriving after the options have
      // begun: it is lost here and does not reach the owner's case for the profile.
      default: break;
    }
  }
  return eOk;
}

void OdDbSweepParams::writeDxf(OdDbDxfFiler* filer) const {
  // Group 42 must stay first. The extruded and swept readers hand over to readDxf when they meet a
  // 42, and have no case for 43, 44, 45, 48 or 49, so a value written ahead of it would be
  // skipped.
  filer->writeDouble(42, sweepReal42);
  filer->writeDouble(43, sweepReal43);
  filer->writeDouble(44, sweepReal44);
  filer->writeDouble(45, sweepReal45);
  filer->writeDouble(48, sweepReal48);
  filer->writeDouble(49, sweepReal49);
  // Each matrix is a full run of 16 groups. The lenient reader then stops by count after the last
  // 46 and leaves the first 47 alone; after a shorter run it would fetch that 47 to find the end
  // and drop it.
  writeMatrixDxf(filer, 46, sweepMatrix46);
  writeMatrixDxf(filer, 47, sweepMatrix47);
  filer->writeBool(290, sweepFlag290);
  filer->writeInt16(70, static_cast<OdInt16>(sweepMode70));
  filer->writeInt16(71, static_cast<OdInt16>(sweepMode71));
  filer->writeBool(292, sweepFlag292);
  filer->writeBool(293, sweepFlag293);
  filer->writeBool(294, sweepFlag294);
  filer->writeBool(295, sweepFlag295);
  filer->writeBool(296, sweepFlag296);
  filer->writeVector3d(11, sweepVector11);
}

// ---- the saved-by marker of the extruded and swept surfaces

namespace {

// Cuts the first marker after the chain's first item out, with the 1070 after it; false when
// there is none.
bool cutSavedByMarker(const OdResBufPtr& chain) {
  // Looks one item ahead, because unlinking needs the item before the marker. The first item is
  // never a candidate, so the caller's pointer to the head of the chain stays valid after a cut.
  // The chain must not be null.
  for (OdResBufPtr before = chain; !before->next().isNull(); before = before->next()) {
    OdResBufPtr item = before->next();
    if (item->typeCode() != 1000 || item->stringValue() != OdString(kSavedByMarker)) continue;
    // Holding the follower in a smart pointer keeps the rest of the chain alive while it is linked
    // anew. With items A, 1000 marker, 1070, B, after moves from the 1070 to B and the chain
    // becomes A, B. A marker at the end leaves after null, which ends the chain at the item before
    // it.
    OdResBufPtr after = item->next();
    if (!after.isNull() && after->typeCode() == 1070) after = after->next();
    before->linkNext(after.get());
    return true;
  }
  return false;
}

}  // namespace

void OdDbSweepBasedSurfaceImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // The flag is taken and cleared before anything else, so each way out that adds no marker leaves
  // it false. Only the last line of the method sets it again.
  const bool parked = m_savedByParked;
  m_savedByParked = false;
  OdDbSurfaceImpl::downgradeForSave(object, format, version);
  if (!object) return;
  // Read after the base class has had its turn, so extended data the base step may have changed is
  // what gets extended.
  OdResBufPtr chain = xDataForApp(OdString(), 0);
  // The marker an earlier save left on the object in memory goes first: one save, one marker.
  if (parked && !chain.isNull() && cutSavedByMarker(chain)) storeXData(chain.get(), 0x4000, true);
  // Versions 17 to 25, both included, receive the marker. Saving as 24 and then as 27 shows the
  // sequence: the first save appends it and sets the flag, the second cuts it out above and
  // returns here with the flag false.
  if (version < 17 || version > 25) return;
  // Items need an application to belong to; without extended data there is none to extend.
  if (chain.isNull()) return;
  // The marker goes behind the last item, a 1000 string followed by a 1070 integer of 0. This is
  // the pair cutSavedByMarker looks for, so both methods must change together.
  OdResBufPtr last = OdResBuf::lastInChain(chain.get());
  last = last->linkNext(OdResBuf::newWithString(1000, OdString(kSavedByMarker)).get());
  last->linkNext(OdResBuf::newWithInt16(1070, 0).get());
  storeXData(chain.get(), 0x4000, true);
  m_savedByParked = true;
}

void OdDbSweepBasedSurfaceImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  // A freshly loaded object has had no save step, so a flag from earlier use must not make the
  // next save search for a marker.
  m_savedByParked = false;
  OdDbSurfaceImpl::upgradeAfterLoad(object, format, version);
  // Data of versions above 25 is left untouched, since saving adds no marker there. There is no
  // lower limit as in saving: data below 17 is searched too, and nothing happens when no marker is
  // found.
  if (!object || version > 25) return;
  OdResBufPtr chain = xDataForApp(OdString(), 0);
  if (chain.isNull()) return;
  // The extended data is stored back only if a marker was really cut, so other objects keep theirs
  // without a rewrite.
  if (cutSavedByMarker(chain)) storeXData(chain.get(), 0x4000, true);
}

// ---- lofted surface

OdDbLoftParams& OdDbLoftedSurface::loftParams() { return recipeImplOf<OdDbLoftedSurfaceImpl>(this)->m_loftParams; }
OdUInt32 OdDbLoftedSurface::crossSectionCount() const {
  return recipeImplOf<OdDbLoftedSurfaceImpl>(this)->m_crossSections.size();
}
OdUInt32 OdDbLoftedSurface::guideCount() const {
  return recipeImplOf<OdDbLoftedSurfaceImpl>(this)->m_guideCurves.size();
}
// The index counts from 0 and must be below crossSectionCount(). The pointer is to the stored
// curve itself, not a fresh copy, so changing that curve changes the recipe that is filed.
OdDbEntityPtr OdDbLoftedSurface::crossSectionAt(OdUInt32 index) const {
  return recipeImplOf<OdDbLoftedSurfaceImpl>(this)->m_crossSections.at(index);
}
// Null when the loft has no path.
OdDbEntityPtr OdDbLoftedSurface::pathCurve() const { return recipeImplOf<OdDbLoftedSurfaceImpl>(this)->m_pathCurve; }

OdResult OdDbLoftedSurface::createLoftedSurface(const OdDbEntityPtrArray& crossSections,
                                                const OdDbEntityPtrArray& guides, OdDbEntity* path,
                                                const OdDbLoftParams& params, OdStreamBuf* sat) {
  requireWritable();
  // The build operation wants arrays of general object pointers, so the lambda converts the entity
  // arrays first. None of this is done when a stream supplies the model.
  const OdResult result = takeModel(this, sat, [&](OdDbSolidModelImpl& impl) {
    OdRxObjectPtrArray sections, guideCurves;
    for (const OdDbEntityPtr& section : crossSections) sections.append(OdRxObjectPtr(section.get()));
    for (const OdDbEntityPtr& guide : guides) guideCurves.append(OdRxObjectPtr(guide.get()));
    return impl.loftProfiles(sections, guideCurves, path, &params, false);
  });
  // Leaving here on failure keeps the old recipe complete: no curve, option or matrix has been
  // replaced yet.
  if (result != eOk) return result;
  OdDbLoftedSurfaceImpl* impl = recipeImplOf<OdDbLoftedSurfaceImpl>(this);
  // The recipe gets copies, so later edits of the caller's curves do not reach it and the surface
  // can move its curves without moving the caller's.
  copyProfileArray(crossSections, impl->m_crossSections);
  copyProfileArray(guides, impl->m_guideCurves);
  impl->m_pathCurve = copyProfileEntity(path);
  impl->m_loftParams = params;
  // The curves were just copied where they lie, so the matrix starts over from its default value;
  // applyTransformDefault multiplies later moves into it.
  impl->m_loftMatrix = OdGeMatrix3d();
  impl->m_loftSolidFlag = false;
  return eOk;
}

OdResult OdDbLoftedSurface::readDwgFields(OdDbDwgFiler* filer) {
  readSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return eOk;
  OdDbLoftedSurfaceImpl* impl = recipeImplOf<OdDbLoftedSurfaceImpl>(this);
  OdDbLoftParams& p = impl->m_loftParams;
  impl->m_loftMatrix = readMatrixDwg(filer);
  // Both counts and the path flag come well ahead of the curves they describe. They are kept in
  // locals until the angles, flags and mode between them have been read.
  const OdInt32 sections = readProfileCount(filer);
  const OdInt32 guides = readProfileCount(filer);
  const bool hasPath = filer->readBool();
  p.angle1 = filer->readDouble();
  p.angle2 = filer->readDouble();
  p.magnitude1 = filer->readDouble();
  p.magnitude2 = filer->readDouble();
  p.loftFlagA = filer->readBool();
  p.loftFlagB = filer->readBool();
  p.loftFlagC = filer->readBool();
  // The solid flag belongs to the implementation, not to the option record, but is filed as the
  // fourth flag, between C and D.
  impl->m_loftSolidFlag = filer->readBool();
  p.loftFlagD = filer->readBool();
  p.loftFlagE = filer->readBool();
  p.loftFlagF = filer->readBool();
  p.loftFlagG = filer->readBool();
  p.normalMode = filer->readInt16();
  impl->m_crossSections.clear();
  impl->m_guideCurves.clear();
  // A record without a path does not touch this pointer further down, so a path from an earlier
  // read must be dropped here.
  impl->m_pathCurve = nullptr;
  // Grown as profiles are read, so a count beyond the record ends the read, not the memory.
  for (OdInt32 i = 0; i < sections; ++i) {
    OdDbEntityPtr profile;
    // Each curve is read into a new local pointer and then appended, so no element shares an
    // entity with the one read before it.
    readProfileDwg(filer, profile);
    impl->m_crossSections.push_back(profile);
  }
  for (OdInt32 i = 0; i < guides; ++i) {
    OdDbEntityPtr profile;
    readProfileDwg(filer, profile);
    impl->m_guideCurves.push_back(profile);
  }
  if (hasPath) readProfileDwg(filer, impl->m_pathCurve);
  return eOk;
}

void OdDbLoftedSurface::writeDwgFields(OdDbDwgFiler* filer) const {
  writeSurfaceDwg(filer);
  // Same test as in readDwgFields, placed after the base part, so such filers still get what the
  // base surface writes.
  if (recipeWalksReferencesOnly(filer)) return;
  const OdDbLoftedSurfaceImpl* impl = recipeImplOf<OdDbLoftedSurfaceImpl>(this);
  const OdDbLoftParams& p = impl->m_loftParams;
  writeMatrixDwg(filer, impl->m_loftMatrix);
  filer->writeInt32(static_cast<OdInt32>(impl->m_crossSections.size()));
  filer->writeInt32(static_cast<OdInt32>(impl->m_guideCurves.size()));
  // This flag stands for the path in the record: the reader looks for a third group of curves only
  // if it is true, and the last line of this method writes one under the same condition.
  filer->writeBool(!impl->m_pathCurve.isNull());
  for (double v : {p.angle1, p.angle2, p.magnitude1, p.magnitude2}) filer->writeDouble(v);
  // Eight flags with the solid flag in fourth place, as readDwgFields expects them. The list mixes
  // two sources, so a new option flag cannot simply be added at the end of the C to G run without
  // changing the reader.
  for (bool b : {p.loftFlagA, p.loftFlagB, p.loftFlagC, impl->m_loftSolidFlag, p.loftFlagD, p.loftFlagE, p.loftFlagF,
                 p.loftFlagG})
    filer->writeBool(b);
  filer->writeInt16(static_cast<OdInt16>(p.normalMode));
  for (const OdDbEntityPtr& e : impl->m_crossSections) writeProfileDwg(filer, e.get());
  for (const OdDbEntityPtr& e : impl->m_guideCurves) writeProfileDwg(filer, e.get());
  if (!impl->m_pathCurve.isNull()) writeProfileDwg(filer, impl->m_pathCurve.get());
}

OdResult OdDbLoftedSurface::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = readSurfaceDxf(filer);
  if (result != eOk) return result;
  // Data that does not continue with this class's section is accepted: the base part has been read
  // and the recipe stays as it was.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbLoftedSurface")))) return eOk;
  OdDbLoftedSurfaceImpl* impl = recipeImplOf<OdDbLoftedSurfaceImpl>(this);
  OdDbLoftParams& p = impl->m_loftParams;
  impl->m_crossSections.clear();
  impl->m_guideCurves.clear();
  // An OdError thrown while reading becomes a plain error answer; other exceptions pass through.
  // Values read before the error stay in the recipe, since nothing is rolled back.
  try {
    while (!filer->atDataSectionEnd()) {
      const int code = filer->nextGroupCode();
      switch (code) {
        case 40:
          // The matrix must be 16 groups 40 in a row.
          impl->m_loftMatrix(0, 0) = filer->readDouble();
          for (int i = 1; i < 16; ++i) {
            // The end is tested first so that no group is fetched beyond the object's data. On a
            // refusal the entries already read have replaced the old ones.
            if (filer->atDataSectionEnd() || filer->nextGroupCode() != 40) return eBadDxfSequence;
            // Row order: i / 4 is the row and i % 4 the column, so the seventh value (i = 6) goes
            // to row 1, column 2.
            impl->m_loftMatrix(i / 4, i % 4) = filer->readDouble();
          }
          break;
        case 41: p.angle1 = filer->readDouble(); break;
        case 42: p.angle2 = filer->readDouble(); break;
        case 43: p.magnitude1 = filer->readDouble(); break;
        case 44: p.magnitude2 = filer->readDouble(); break;
        case 70: p.normalMode = filer->readInt16(); break;
        case 290: p.loftFlagA = filer->readBool(); break;
        case 291: p.loftFlagB = filer->readBool(); break;
        case 292: p.loftFlagC = filer->readBool(); break;
        case 293: p.loftFlagD = filer->readBool(); break;
        case 294: p.loftFlagE = filer->readBool(); break;
        // In DXF the solid flag has the number between loftFlagE and loftFlagF, whereas in DWG it
        // comes before loftFlagD. The two layouts must not be derived from each other.
        case 295: impl->m_loftSolidFlag = filer->readBool(); break;
        case 296: p.loftFlagF = filer->readBool(); break;
        case 297: p.loftFlagG = filer->readBool(); break;
        case 90:
        case 91: {
          OdDbEntityPtrArray& list = code == 90 ? impl->m_crossSections : impl->m_guideCurves;
          if (list.size() >= static_cast<OdUInt32>(kMaxProfiles)) return eBadDxfSequence;
          // The empty slot is appended first and filled in place through a reference. The list
          // does not grow while that reference is in use, so it stays valid.
          list.push_back(OdDbEntityPtr());
          readProfileDxf(filer, list[list.size() - 1], 90);
          break;
        }
        case 92: readProfileDxf(filer, impl->m_pathCurve, 90); break;
        default: break;
      }
    }
  } catch (const OdError&) {
    return eBadDxfSequence;
  }
  return eOk;
}

void OdDbLoftedSurface::writeDxfFields(OdDbDxfFiler* filer) const {
  // For R12 and older nothing is written at all, not even the base surface's part.
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  writeSurfaceDxf(filer);
  const OdDbLoftedSurfaceImpl* impl = recipeImplOf<OdDbLoftedSurfaceImpl>(this);
  const OdDbLoftParams& p = impl->m_loftParams;
  filer->writeString(100, OdString(OD_T("AcDbLoftedSurface")));
  // The reader refuses a loft whose 16 groups 40 are interrupted, so no other group may be written
  // between them.
  writeMatrixDxf(filer, 40, impl->m_loftMatrix);
  // The opening code sorts the curves on reading: 90 for a cross section, 91 for a guide, 92 for
  // the path. Within one list, the order of writing becomes the order of the array.
  for (const OdDbEntityPtr& e : impl->m_crossSections) writeProfileDxf(filer, 90, e.get(), 90);
  for (const OdDbEntityPtr& e : impl->m_guideCurves) writeProfileDxf(filer, 91, e.get(), 90);
  if (!impl->m_pathCurve.isNull()) writeProfileDxf(filer, 92, impl->m_pathCurve.get(), 90);
  filer->writeInt16(70, static_cast<OdInt16>(p.normalMode));
  filer->writeDouble(41, p.angle1);
  filer->writeDouble(42, p.angle2);
  filer->writeDouble(43, p.magnitude1);
  filer->writeDouble(44, p.magnitude2);
  filer->writeBool(290, p.loftFlagA);
  filer->writeBool(291, p.loftFlagB);
  filer->writeBool(292, p.loftFlagC);
  filer->writeBool(293, p.loftFlagD);
  filer->writeBool(294, p.loftFlagE);
  filer->writeBool(295, impl->m_loftSolidFlag);
  filer->writeBool(296, p.loftFlagF);
  filer->writeBool(297, p.loftFlagG);
}

OdResult OdDbLoftedSurface::applyTransformDefault(const OdGeMatrix3d& xform) {
  OdDbSurface::applyTransformDefault(xform);
  OdDbLoftedSurfaceImpl* impl = recipeImplOf<OdDbLoftedSurfaceImpl>(this);
  // The matrix and every stored curve get the same transformation as the base surface, so the
  // recipe filed later describes the surface where it now lies.
  impl->m_loftMatrix.multiplyFromRight(xform);
  for (const OdDbEntityPtr& e : impl->m_crossSections) transformProfile(e, xform);
  for (const OdDbEntityPtr& e : impl->m_guideCurves) transformProfile(e, xform);
  transformProfile(impl->m_pathCurve, xform);
  return eOk;
}

// ---- extruded surface

OdDbSweepParams& OdDbExtrudedSurface::sweepParams() {
  // This is the stored record itself. Writing through the reference changes what is filed next,
  // but does not rebuild the model or check for write access here.
  return recipeImplOf<OdDbExtrudedSurfaceImpl>(this)->m_sweepParams;
}
OdDbEntityPtr OdDbExtrudedSurface::profile() const { return recipeImplOf<OdDbExtrudedSurfaceImpl>(this)->m_profile; }
OdGeVector3d OdDbExtrudedSurface::extrudeDirection() const {
  return recipeImplOf<OdDbExtrudedSurfaceImpl>(this)->m_direction;
}
OdGeMatrix3d OdDbExtrudedSurface::extrudeMatrix() const {
  return recipeImplOf<OdDbExtrudedSurfaceImpl>(this)->m_extrudeMatrix;
}

OdResult OdDbExtrudedSurface::createExtrudedSurface(OdDbEntity* profile, const OdGeVector3d& direction,
                                                    const OdDbSweepParams& params, OdStreamBuf* sat) {
  requireWritable();
  const OdResult result = takeModel(
      this, sat, [&](OdDbSolidModelImpl& impl) { return impl.extrudeProfile(profile, direction, &params, false); });
  // The recipe is replaced only once there is a model, so a failed creation leaves profile,
  // direction and options as they were.
  if (result != eOk) return result;
  OdDbExtrudedSurfaceImpl* impl = recipeImplOf<OdDbExtrudedSurfaceImpl>(this);
  impl->m_profile = copyProfileEntity(profile);
  impl->m_direction = direction;
  // The whole option record is copied, including fields such as sweepByte and sweepVectorA that
  // neither DWG nor DXF files. They last as long as the object in memory.
  impl->m_sweepParams = params;
  impl->m_extrudeMatrix = OdGeMatrix3d();
  return eOk;
}

OdResult OdDbExtrudedSurface::readDwgFields(OdDbDwgFiler* filer) {
  readSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return eOk;
  OdDbExtrudedSurfaceImpl* impl = recipeImplOf<OdDbExtrudedSurfaceImpl>(this);
  // The option record comes first in DWG but last in DXF. Here its fixed length tells where the
  // direction begins; in DXF it would swallow the groups behind it.
  impl->m_sweepParams.readDwg(filer);
  impl->m_direction = filer->readVector3d();
  impl->m_extrudeMatrix = readMatrixDwg(filer);
  readProfileDwg(filer, impl->m_profile);
  return eOk;
}

void OdDbExtrudedSurface::writeDwgFields(OdDbDwgFiler* filer) const {
  writeSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return;
  const OdDbExtrudedSurfaceImpl* impl = recipeImplOf<OdDbExtrudedSurfaceImpl>(this);
  impl->m_sweepParams.writeDwg(filer);
  filer->writeVector3d(impl->m_direction);
  writeMatrixDwg(filer, impl->m_extrudeMatrix);
  // Written without a null test, and the reader expects a profile entry here in every case; unlike
  // the loft's path, no flag announces it.
  writeProfileDwg(filer, impl->m_profile.get());
}

OdResult OdDbExtrudedSurface::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = readSurfaceDxf(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbExtrudedSurface")))) return eOk;
  OdDbExtrudedSurfaceImpl* impl = recipeImplOf<OdDbExtrudedSurfaceImpl>(this);
  try {
    while (!filer->atDataSectionEnd()) {
      switch (filer->nextGroupCode()) {
        case 10: impl->m_direction = filer->readVector3d(); break;
        // Unlike the loft's matrix, a short run of 40 is accepted here: entries that were not
        // supplied keep their earlier values.
        case 40:
          filer->replayCurrentItem();
          readLenientMatrixDxf(filer, 40, impl->m_extrudeMatrix);
          break;
        // The first 42 ends this loop's work. It is pushed back so that the option reader sees it
        // as its own first value, and that reader then consumes everything up to the end of the
        // data.
        case 42:
          filer->replayCurrentItem();
          impl->m_sweepParams.readDxf(filer);
          break;
        case 90: {
          const OdResult profile = readProfileDxf(filer, impl->m_profile, 90);
          // A profile error is passed on with its own code; only thrown errors are turned into
          // eBadDxfSequence.
          if (profile != eOk) return profile;
          break;
        }
        default: break;
      }
    }
  } catch (const OdError&) {
    return eBadDxfSequence;
  }
  return eOk;
}

void OdDbExtrudedSurface::writeDxfFields(OdDbDxfFiler* filer) const {
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  writeSurfaceDxf(filer);
  const OdDbExtrudedSurfaceImpl* impl = recipeImplOf<OdDbExtrudedSurfaceImpl>(this);
  filer->writeString(100, OdString(OD_T("AcDbExtrudedSurface")));
  // Profile, direction and matrix must all precede the options, since the reader does not return
  // to its own cases once the options have started.
  writeProfileDxf(filer, 90, impl->m_profile.get(), 90);
  filer->writeVector3d(10, impl->m_direction);
  writeMatrixDxf(filer, 40, impl->m_extrudeMatrix);
  impl->m_sweepParams.writeDxf(filer);
}

OdResult OdDbExtrudedSurface::applyTransformDefault(const OdGeMatrix3d& xform) {
  OdDbSurface::applyTransformDefault(xform);
  OdDbExtrudedSurfaceImpl* impl = recipeImplOf<OdDbExtrudedSurfaceImpl>(this);
  transformProfile(impl->m_profile, xform);
  // A direction has no position: a move by (5, 0, 0) leaves (0, 0, 10) unchanged, while a rotation
  // turns it and a scale changes its length.
  impl->m_direction.transformBy(xform);
  impl->m_extrudeMatrix.multiplyFromRight(xform);
  return eOk;
}

// ---- revolved surface

OdDbRevolveParams& OdDbRevolvedSurface::revolveParams() {
  return recipeImplOf<OdDbRevolvedSurfaceImpl>(this)->m_revolveParams;
}
OdDbEntityPtr OdDbRevolvedSurface::profile() const { return recipeImplOf<OdDbRevolvedSurfaceImpl>(this)->m_profile; }
OdGeVector3d OdDbRevolvedSurface::axisDirection() const {
  return recipeImplOf<OdDbRevolvedSurfaceImpl>(this)->m_axisDirection;
}
OdGeMatrix3d OdDbRevolvedSurface::revolveMatrix() const {
  return recipeImplOf<OdDbRevolvedSurfaceImpl>(this)->m_revolveMatrix;
}

OdResult OdDbRevolvedSurface::createRevolvedSurface(OdDbEntity* profile, const OdGePoint3d& axisPoint,
                                                    const OdGeVector3d& axisDirection, double real40, double real41,
                                                    const OdDbRevolveParams& params, OdStreamBuf* sat) {
  requireWritable();
  // These inputs are refused by throwing, whereas a failed model is returned as a code, so callers
  // need to handle both. The length is compared with the vector tolerance, so a nearly zero axis
  // is refused as well. The test comes before the model is touched.
  if (!profile || axisDirection.length() <= geDefaultTolerance.equalVector()) throw OdError(eInvalidInput);
  const OdResult result = takeModel(this, sat, [&](OdDbSolidModelImpl& impl) {
    return impl.revolveProfile(profile, axisPoint, axisDirection, real40, real41, &params, false);
  });
  if (result != eOk) return result;
  OdDbRevolvedSurfaceImpl* impl = recipeImplOf<OdDbRevolvedSurfaceImpl>(this);
  impl->m_profile = copyProfileEntity(profile);
  impl->m_axisPoint = axisPoint;
  impl->m_axisDirection = axisDirection;
  impl->m_real40 = real40;
  impl->m_real41 = real41;
  // These two values and the solid flag are filed but are not among the arguments, so they are
  // reset to keep values of an earlier recipe from surviving.
  impl->m_real44 = impl->m_real45 = 0.0;
  impl->m_solidFlag = false;
  impl->m_revolveParams = params;
  impl->m_revolveMatrix = OdGeMatrix3d();
  return eOk;
}

OdResult OdDbRevolvedSurface::readDwgFields(OdDbDwgFiler* filer) {
  readSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return eOk;
  OdDbRevolvedSurfaceImpl* impl = recipeImplOf<OdDbRevolvedSurfaceImpl>(this);
  // The layout interleaves the option record with fields of the implementation: 43 and 46 belong
  // to the options, 44 and 45 do not. That is why OdDbRevolveParams has no filing methods of its
  // own.
  impl->m_revolveParams.revolveReal43 = filer->readDouble();
  impl->m_real44 = filer->readDouble();
  impl->m_real45 = filer->readDouble();
  impl->m_revolveParams.revolveReal46 = filer->readDouble();
  impl->m_solidFlag = filer->readBool();
  impl->m_revolveParams.revolveFlag291 = filer->readBool();
  impl->m_axisPoint = filer->readPoint3d();
  impl->m_axisDirection = filer->readVector3d();
  impl->m_real40 = filer->readDouble();
  impl->m_real41 = filer->readDouble();
  impl->m_revolveMatrix = readMatrixDwg(filer);
  readProfileDwg(filer, impl->m_profile);
  return eOk;
}

void OdDbRevolvedSurface::writeDwgFields(OdDbDwgFiler* filer) const {
  writeSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return;
  const OdDbRevolvedSurfaceImpl* impl = recipeImplOf<OdDbRevolvedSurfaceImpl>(this);
  filer->writeDouble(impl->m_revolveParams.revolveReal43);
  filer->writeDouble(impl->m_real44);
  filer->writeDouble(impl->m_real45);
  filer->writeDouble(impl->m_revolveParams.revolveReal46);
  filer->writeBool(impl->m_solidFlag);
  filer->writeBool(impl->m_revolveParams.revolveFlag291);
  filer->writePoint3d(impl->m_axisPoint);
  filer->writeVector3d(impl->m_axisDirection);
  filer->writeDouble(impl->m_real40);
  filer->writeDouble(impl->m_real41);
  writeMatrixDwg(filer, impl->m_revolveMatrix);
  // The profile closes the record, behind the matrix, in the same place as readDwgFields looks for
  // it.
  writeProfileDwg(filer, impl->m_profile.get());
}

OdResult OdDbRevolvedSurface::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = readSurfaceDxf(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbRevolvedSurface")))) return eOk;
  OdDbRevolvedSurfaceImpl* impl = recipeImplOf<OdDbRevolvedSurfaceImpl>(this);
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: impl->m_axisPoint = filer->readPoint3d(); break;
      case 11: impl->m_axisDirection = filer->readVector3d(); break;
      case 40: impl->m_real40 = filer->readDouble(); break;
      case 41: impl->m_real41 = filer->readDouble(); break;
      // Group 42 is the matrix here, while in the extruded and swept surfaces it opens the sweep
      // options.
      case 42:
        // Sixteen values whatever their codes.
        impl->m_revolveMatrix(0, 0) = filer->readDouble();
        // A run cut off by the end of the data is accepted, and the entries not reached keep their
        // values.
        for (int i = 1; i < 16 && !filer->atDataSectionEnd(); ++i) {
          // The code is fetched only to step to the next value. The run therefore has to be
          // complete: after 15 values, a following 43 would be taken as entry (3, 3) and be
          // missing from the options.
          filer->nextGroupCode();
          impl->m_revolveMatrix(i / 4, i % 4) = filer->readDouble();
        }
        break;
      case 43: impl->m_revolveParams.revolveReal43 = filer->readDouble(); break;
      case 44: impl->m_real44 = filer->readDouble(); break;
      case 45: impl->m_real45 = filer->readDouble(); break;
      case 46: impl->m_revolveParams.revolveReal46 = filer->readDouble(); break;
      // The solid flag is 290 in this class, but 295 in the lofted surface.
      case 290: impl->m_solidFlag = filer->readBool(); break;
      case 291: impl->m_revolveParams.revolveFlag291 = filer->readBool(); break;
      case 90: readProfileDxf(filer, impl->m_profile, 90); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbRevolvedSurface::writeDxfFields(OdDbDxfFiler* filer) const {
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  writeSurfaceDxf(filer);
  const OdDbRevolvedSurfaceImpl* impl = recipeImplOf<OdDbRevolvedSurfaceImpl>(this);
  filer->writeString(100, OdString(OD_T("AcDbRevolvedSurface")));
  writeProfileDxf(filer, 90, impl->m_profile.get(), 90);
  filer->writePoint3d(10, impl->m_axisPoint);
  filer->writeVector3d(11, impl->m_axisDirection);
  filer->writeDouble(40, impl->m_real40);
  filer->writeDouble(41, impl->m_real41);
  // Sixteen groups 42 in one run, with nothing between them, because the reader counts values and
  // does not look at codes.
  writeMatrixDxf(filer, 42, impl->m_revolveMatrix);
  filer->writeDouble(43, impl->m_revolveParams.revolveReal43);
  filer->writeDouble(44, impl->m_real44);
  filer->writeDouble(45, impl->m_real45);
  filer->writeDouble(46, impl->m_revolveParams.revolveReal46);
  filer->writeBool(290, impl->m_solidFlag);
  filer->writeBool(291, impl->m_revolveParams.revolveFlag291);
}

OdResult OdDbRevolvedSurface::applyTransformDefault(const OdGeMatrix3d& xform) {
  OdDbSurface::applyTransformDefault(xform);
  OdDbRevolvedSurfaceImpl* impl = recipeImplOf<OdDbRevolvedSurfaceImpl>(this);
  // The axis point takes the full transformation, translation included; the axis direction below
  // is only turned and scaled. Together they still describe the same axis relative to the moved
  // profile.
  impl->m_axisPoint.transformBy(xform);
  impl->m_axisDirection.transformBy(xform);
  transformProfile(impl->m_profile, xform);
  impl->m_revolveMatrix.multiplyFromRight(xform);
  return eOk;
}

// ---- swept surface

OdDbEntityPtr OdDbSweptSurface::profile() const { return recipeImplOf<OdDbSweptSurfaceImpl>(this)->m_profile; }
OdDbEntityPtr OdDbSweptSurface::path() const { return recipeImplOf<OdDbSweptSurfaceImpl>(this)->m_path; }

OdResult OdDbSweptSurface::createSweptSurface(OdDbEntity* profile, OdDbEntity* path, const OdDbSweepParams& params,
                                              OdStreamBuf* sat) {
  requireWritable();
  const OdResult result =
      takeModel(this, sat, [&](OdDbSolidModelImpl& impl) { return impl.sweepProfile(profile, path, &params, false); });
  // As in the other creations, profile, path and options are replaced only after a model has been
  // obtained.
  if (result != eOk) return result;
  OdDbSweptSurfaceImpl* impl = recipeImplOf<OdDbSweptSurfaceImpl>(this);
  impl->m_profile = copyProfileEntity(profile);
  impl->m_path = copyProfileEntity(path);
  impl->m_sweepParams = params;
  // Profile and path each have a matrix of their own. Both start from the default and are
  // multiplied by the same transformation on every later move.
  impl->m_profileMatrix = OdGeMatrix3d();
  impl->m_pathMatrix = OdGeMatrix3d();
  return eOk;
}

OdResult OdDbSweptSurface::readDwgFields(OdDbDwgFiler* filer) {
  readSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return eOk;
  OdDbSweptSurfaceImpl* impl = recipeImplOf<OdDbSweptSurfaceImpl>(this);
  impl->m_sweepParams.readDwg(filer);
  // Two matrices in a row, then two curves in a row, with no tags to tell them apart: exchanging
  // either pair in only one of the two DWG methods would silently swap profile and path.
  impl->m_profileMatrix = readMatrixDwg(filer);
  impl->m_pathMatrix = readMatrixDwg(filer);
  readProfileDwg(filer, impl->m_profile);
  readProfileDwg(filer, impl->m_path);
  return eOk;
}

void OdDbSweptSurface::writeDwgFields(OdDbDwgFiler* filer) const {
  writeSurfaceDwg(filer);
  if (recipeWalksReferencesOnly(filer)) return;
  const OdDbSweptSurfaceImpl* impl = recipeImplOf<OdDbSweptSurfaceImpl>(this);
  impl->m_sweepParams.writeDwg(filer);
  writeMatrixDwg(filer, impl->m_profileMatrix);
  writeMatrixDwg(filer, impl->m_pathMatrix);
  writeProfileDwg(filer, impl->m_profile.get());
  writeProfileDwg(filer, impl->m_path.get());
}

OdResult OdDbSweptSurface::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = readSurfaceDxf(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbSweptSurface")))) return eOk;
  OdDbSweptSurfaceImpl* impl = recipeImplOf<OdDbSweptSurfaceImpl>(this);
  try {
    while (!filer->atDataSectionEnd()) {
      const int code = filer->nextGroupCode();
      switch (code) {
        case 40:
        case 41:
          // The matrix reader must see the first value again, and it is told which code to
          // collect, so one branch serves both 40 and 41.
          filer->replayCurrentItem();
          readLenientMatrixDxf(filer, code, code == 40 ? impl->m_profileMatrix : impl->m_pathMatrix);
          break;
        // From here the option reader takes the rest of the data, so matrices and curves have to
        // be in by now.
        case 42:
          filer->replayCurrentItem();
          impl->m_sweepParams.readDxf(filer);
          break;
        case 90:
        case 91: {
          // The opening code selects the target, 90 for the profile and 91 for the path; the 90
          // passed as the last argument is the same for both, as in writeDxfFields.
          const OdResult profile = readProfileDxf(filer, code == 90 ? impl->m_profile : impl->m_path, 90);
          if (profile != eOk) return profile;
          break;
        }
        default: break;
      }
    }
  } catch (const OdError&) {
    return eBadDxfSequence;
  }
  return eOk;
}

void OdDbSweptSurface::writeDxfFields(OdDbDxfFiler* filer) const {
  if (filer->fileVersion() <= OdDb::kDwgVersionR12) return;
  writeSurfaceDxf(filer);
  const OdDbSweptSurfaceImpl* impl = recipeImplOf<OdDbSweptSurfaceImpl>(this);
  filer->writeString(100, OdString(OD_T("AcDbSweptSurface")));
  writeProfileDxf(filer, 90, impl->m_profile.get(), 90);
  writeProfileDxf(filer, 91, impl->m_path.get(), 90);
  // Full runs of 16 keep the two matrices apart: the reader stops by count after the last 40 and
  // finds the first 41 still waiting. The 42 that opens the options is protected in the same way.
  writeMatrixDxf(filer, 40, impl->m_profileMatrix);
  writeMatrixDxf(filer, 41, impl->m_pathMatrix);
  impl->m_sweepParams.writeDxf(filer);
}

OdResult OdDbSweptSurface::applyTransformDefault(const OdGeMatrix3d& xform) {
  OdDbSurface::applyTransformDefault(xform);
  OdDbSweptSurfaceImpl* impl = recipeImplOf<OdDbSweptSurfaceImpl>(this);
  // Profile and path are moved together, so their position relative to each other is kept.
  transformProfile(impl->m_profile, xform);
  transformProfile(impl->m_path, xform);
  impl->m_profileMatrix.multiplyFromRight(xform);
  impl->m_pathMatrix.multiplyFromRight(xform);
  return eOk;
}

// ---- registration

void odRegisterSurfaceClasses() {
  // Must stay first, because the registrations below name this class's descriptor as their parent.
  OdDbSurface::rxInit();
  OdDbNurbSurface::rxInit();
  OdDbLoftedSurface::rxInit();
  OdDbExtrudedSurface::rxInit();
  OdDbRevolvedSurface::rxInit();
  OdDbPlaneSurface::rxInit();
  OdDbSweptSurface::rxInit();
}

void odUnregisterSurfaceClasses() {
  // The reverse of the registration order, so the base class goes last, when no derived class that
  // refers to it is still registered.
  OdDbSweptSurface::rxUninit();
  OdDbPlaneSurface::rxUninit();
  OdDbRevolvedSurface::rxUninit();
  OdDbExtrudedSurface::rxUninit();
  OdDbLoftedSurface::rxUninit();
  OdDbNurbSurface::rxUninit();
  OdDbSurface::rxUninit();
}
