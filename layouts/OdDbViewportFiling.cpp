// DWG and DXF fields of the viewport entity, after the common entity data.

#include <algorithm>
#include <cmath>

#include "database/color/OdCmColor.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbIdBufferIdArrays.h"
#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectHandle.h"
#include "layouts/OdDbViewport.h"
#include "layouts/OdDbViewportImpl.h"

namespace {

// Moves a viewport's data to and from drawing files in three layouts: the DWG record, DXF from R13
// on, and R12 DXF. The data lives in OdDbViewportImpl, which the public methods reach through
// filingViewportImpl. DWG fields have no tags, so reader and writer must agree on order, types and
// version tests; DXF fields are found by group code. Once the DWG reader or the later DXF reader
// has finished with a file, takeUsableValues replaces view values that cannot be used and reports
// each replacement. The DXF readers also sort non-finite reals by group, so that repairable ones
// do not count against the entity.
OdDbViewportImpl* filingViewportImpl(const OdDbViewport* viewport) { return OdDbViewportImpl::getImpl(viewport); }

const OdChar* const kSubclass = OD_T("AcDbViewport");

// The largest run of references a file read reserves room for at once.
constexpr OdUInt32 kReadChunk = 65535;

// Compares the recorded owner with the database's paper-space block. A null paper id is ruled out
// first, because it would otherwise equal the null owner of a viewport that has none.
bool ownedByPaperSpace(const OdDbViewport* viewport) {
  OdDbDatabase* database = viewport->residentDatabase();
  if (!database) return false;
  const OdDbObjectId paper = database->idOfPaperSpace();
  return !paper.isNull() && viewport->recordedOwnerId() == paper;
}

// The header reference is written only for viewports of the paper-space block.
OdDbObjectId headerIdToWrite(const OdDbViewport* viewport) {
  // The null id returned for other viewports is still written by the DWG writer, so the reference
  // keeps its place in the record and the fields after it stay aligned.
  return ownedByPaperSpace(viewport) ? filingViewportImpl(viewport)->m_viewportHeaderId : OdDbObjectId();
}

// Values 0 to 6 pass unchanged; 7 or -1 becomes 0. Both the DWG and the DXF reader go through
// here, so an out-of-range mode from a file never reaches m_renderMode.
OdUInt8 checkedRenderMode(int mode) { return (mode < 0 || mode > 6) ? 0 : static_cast<OdUInt8>(mode); }

// A viewport that is switched off is filed as -1 whatever its number: number 3 with kOff set gives
// -1, without kOff it gives 3. A number that is already -1 skips the status test, since the result
// would be the same.
OdInt16 numberForFile(const OdDbViewport* viewport) {
  const int number = viewport->fetchViewportNumber(false);
  if (number != -1 && filingViewportImpl(viewport)->statusSet(OdDbViewport::kOff)) return -1;
  return static_cast<OdInt16>(number);
}

// Group 68 = 0 (off) on a paper-space viewport read from a file switches it off.
void applyR12Status(OdDbViewport* viewport, OdDbDxfFiler* filer) {
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler || !viewport->residentDatabase()) return;
  OdDbViewportImpl* self = filingViewportImpl(viewport);
  // Only an explicit 0 counts. readDxfFields presets -1, so a file without group 68 leaves the
  // status alone, and a nonzero value never switches a viewport on. This has to run after the
  // groups are read, because group 90 replaces the whole status word and would wipe out the bit
  // set here.
  if (self->m_r12Status == 0 && ownedByPaperSpace(viewport)) self->setStatus(OdDbViewport::kOff, true);
}

// A null reference is left out of the file unless the filer asks for default values; a reader then
// keeps the id the field already had.
void writeIdUnlessNull(OdDbDxfFiler* filer, int code, const OdDbObjectId& id) {
  if (!id.isNull() || filer->writesDefaultValues()) filer->writeObjectId(code, id);
}

// The groups of the view and its drawing aids, whose values the viewport takes as usable ones
// when it cannot use them (the paper rectangle is the entity's own geometry).
bool viewGroup(int code) {
  // readDxfFields discards the count of non-finite reals found under these codes. A code added
  // here without a repair of its field would let such a value through uncounted.
  switch (code) {
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 42:
    case 43:
    case 44:
    case 45:
    case 50:
    case 51:
    case 110:
    case 111:
    case 112:
    case 141:
    case 142:
    case 146: return true;
    default: return false;
  }
}

// The groups of the paper rectangle: the entity's geometry, but the overall viewport's window.
bool paperGroup(int code) { return code == 10 || code == 20 || code == 30 || code == 40 || code == 41; }

// Where a file's read leaves the viewport: the values no view can use taken in their place. The
// files up to R14 keep the view in extended data, which the upgrade after the load takes apart.
void takeUsableValuesAfterRead(OdDbViewport* viewport, OdDbFiler* filer) {
  // Reads by other kinds of filer leave the values exactly as they came, so a state written from
  // memory comes back unaltered.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler || filer->fileVersion() <= OdDb::kDwgVersionR14) return;
  // The database serves only to receive the warnings. The filer's target comes first, and the
  // viewport's own database is the fallback.
  filingViewportImpl(viewport)->takeUsableValues(filer->targetDatabase() ? filer->targetDatabase()
                                                                         : viewport->residentDatabase());
}

}  // namespace

// Each replacement is recorded as a pair of texts, the old value and the one put in its place, and
// all pairs are reported together at the end under the viewport's id. The old value therefore has
// to be put into text, or copied, before the field is overwritten.
void OdDbViewportImpl::takeUsableValues(const OdDbDatabase* database) {
  OdViewValueFaults faults;
  // Has to come first: the paper rectangle below borrows m_viewCenter and m_height, which may
  // themselves be replaced by this call.
  takeUsableView(nullptr, faults);
  // The overall viewport (number 1) draws nothing: its paper rectangle is the window of its view,
  // taken from the view where it is not a number, so that the sheet keeps it and its viewports.
  if (m_r12Number == 1) {
    // A copy, not a reference, because the message needs the old coordinates after the field is
    // set. One bad coordinate replaces all three, with z becoming 0.
    const OdGePoint3d centre = m_paperCenter;
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z)) {
      m_paperCenter.set(m_viewCenter.x, m_viewCenter.y, 0.0);
      faults.push_back({OdString(OD_T("paper centre ")) + odViewValueText(centre.x, centre.y, centre.z),
                        odViewValueText(m_paperCenter.x, m_paperCenter.y, m_paperCenter.z)});
    }
    // Replaces a size only when it is not finite, so a finite zero or negative size stays. The
    // other side is borrowed if it is finite and above 1e-10, otherwise the view height is used.
    auto size = [&](double& value, double other, const char* name) {
      if (std::isfinite(value)) return;
      const double was = value;
      value = std::isfinite(other) && other > 1e-10 ? other : m_height;
      faults.push_back({OdString(name) + OD_T(" ") + odViewValueText(was), odViewValueText(value)});
    };
    size(m_paperWidth, m_paperHeight, "paper width");
    // Runs after the width and so sees its repaired value. With both sides not finite and a view
    // height of 20, the width becomes 20 from the view, then the height becomes 20 from the width.
    // With only the width bad and a height of 8, the width becomes 8 and this call changes
    // nothing.
    size(m_paperHeight, m_paperWidth, "paper height");
  }
  // Pairs are judged as a whole: if x cannot be used, a good y is replaced along with it.
  auto usable = [](double x, double y) { return odViewCoordinateUsable(x) && odViewCoordinateUsable(y); };
  if (!usable(m_snapBase.x, m_snapBase.y)) {
    faults.push_back({OdString(OD_T("snap base ")) + odViewValueText(m_snapBase), OdString(OD_T("(0, 0)"))});
    m_snapBase.set(0.0, 0.0);
  }
  if (!usable(m_snapIncrements.x, m_snapIncrements.y)) {
    faults.push_back(
        {OdString(OD_T("snap spacing ")) + odViewValueText(OdGeFlatPoint(m_snapIncrements.x, m_snapIncrements.y)),
         OdString(OD_T("(0.5, 0.5)"))});
    // The same spacing a new viewport starts with. The warning text above spells the value out
    // separately, so the two must be changed together.
    m_snapIncrements.set(0.5, 0.5);
  }
  if (!usable(m_gridIncrements.x, m_gridIncrements.y)) {
    faults.push_back(
        {OdString(OD_T("grid spacing ")) + odViewValueText(OdGeFlatPoint(m_gridIncrements.x, m_gridIncrements.y)),
         OdString(OD_T("(0, 0)"))});
    m_gridIncrements.set(0.0, 0.0);
  }
  if (!std::isfinite(m_snapAngle)) {
    faults.push_back({OdString(OD_T("snap angle ")) + odViewValueText(m_snapAngle), OdString(OD_T("0"))});
    m_snapAngle = 0.0;
  }
  odNoteViewValueFaults(database, OdString(OD_T("VIEWPORT")), m_id, faults);
}

// Id arrays.

void writeLiveIdArrayHard(OdDbDwgFiler* filer, const OdArray<OdDbObjectId>& ids) {
  // Filers other than file filers get the list whole, null and erased ids included, so that
  // reading it back restores the same entries in the same places.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    filer->writeInt32(static_cast<OdInt32>(ids.size()));
    for (const OdDbObjectId& id : ids) filer->writeHardPointerRef(id);
    return;
  }
  OdArray<OdDbObjectId> live;
  // The count goes out before the references, so the live ids must be gathered first. Of five ids
  // with two erased, the file gets the count 3 and then three references; writing 5 would make the
  // reader take the following fields for ids.
  for (const OdDbObjectId& id : ids)
    if (!id.isErasedOrMissing()) live.push_back(id);
  filer->writeInt32(static_cast<OdInt32>(live.size()));
  for (const OdDbObjectId& id : static_cast<const OdArray<OdDbObjectId>&>(live)) filer->writeHardPointerRef(id);
}

// Replaces the contents of ids. From a file the result can be shorter than the stored count, since
// null references are dropped; a count of 0 leaves the list empty.
void readIdArrayHard(OdDbDwgFiler* filer, OdArray<OdDbObjectId>& ids) {
  const OdUInt32 count = filed::readDwgItemCount(filer, 0);
  ids.clear();
  const bool file = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  // Room is reserved per chunk so that a count from a damaged file never reserves more than it
  // delivers; memory filers keep null ids in their places.
  for (OdUInt32 chunkStart = 0; chunkStart < count;) {
    // A count of 70000 is read as 0 to 65535 and then 65535 to 70000. Comparing the remainder,
    // rather than adding to chunkStart first, keeps the sum from wrapping around when the count is
    // near the top of OdUInt32.
    const OdUInt32 chunkEnd = count - chunkStart > kReadChunk ? chunkStart + kReadChunk : count;
    // In a file read the list may lag behind chunkStart because of dropped nulls, so the room is
    // counted from its current size. Otherwise every id is kept and chunkEnd is already the total.
    ids.reserve(file ? ids.size() + (chunkEnd - chunkStart) : chunkEnd);
    for (OdUInt32 i = chunkStart; i < chunkEnd; ++i) {
      const OdDbObjectId id = filer->readHardPointerRef();
      // The reference has been taken from the stream by now, so dropping a null id does not shift
      // the ones after it.
      if (!file || !id.isNull()) ids.push_back(id);
    }
    chunkStart = chunkEnd;
  }
}

// DWG.

OdResult OdDbViewport::readDwgFields(OdDbDwgFiler* filer) {
  // Fields a version does not carry are not touched and keep the values they had before the read.
  // If the entity part fails, its result is returned before any viewport field changes.
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbViewportImpl* self = filingViewportImpl(this);
  const int version = filer->fileVersion();
  // Cleared ahead of the version test, because records up to R14 hold no layer list here and would
  // otherwise keep the old one.
  self->m_frozenLayers.clear();
  self->m_paperCenter = filer->readPoint3d();
  self->m_paperWidth = filer->readDouble();
  self->m_paperHeight = filer->readDouble();
  // Up to R14 the record ends after the paper rectangle and the header reference. In the newer
  // layout that reference sits further down, and only up to R2000.
  if (version <= OdDb::kDwgVersionR14) {
    self->m_viewportHeaderId = filer->readHardPointerRef();
  } else {
    self->m_target = filer->readPoint3d();
    self->m_viewDirection = filer->readVector3d();
    self->m_twist = filer->readDouble();
    self->m_height = filer->readDouble();
    self->m_lensLength = filer->readDouble();
    self->m_frontClip = filer->readDouble();
    self->m_backClip = filer->readDouble();
    // An exact match, not a range: this one version has no snap angle or snap base, while the
    // versions on both sides of it have them around the view centre.
    if (version == OdDb::kDwgVersionAC701a) {
      self->m_viewCenter = filer->readPoint2d();
    } else {
      self->m_snapAngle = filer->readDouble();
      self->m_viewCenter = filer->readPoint2d();
      self->m_snapBase = filer->readPoint2d();
    }
    self->m_snapIncrements = filer->readVector2d();
    self->m_gridIncrements = filer->readVector2d();
    self->m_circleZoom = filer->readInt16();
    if (version >= OdDb::kDwgVersionAC701a) self->m_gridMajor = filer->readInt16();
    // The test at version 24 selects the form of the list and appears again in writeDwgFields; the
    // two must change together.
    if (version >= OdDb::kDwgVersion24)
      readIdArray(filer, self->m_frozenLayers);
    else
      readIdArrayHard(filer, self->m_frozenLayers);
    self->m_clipEntityId = filer->readHardPointerRef();
    if (version <= OdDb::kDwgVersionR2000) self->m_viewportHeaderId = filer->readHardPointerRef();
    self->m_namedUcsId = filer->readHardPointerRef();
    self->m_baseUcsId = filer->readHardPointerRef();
    // Stored as a signed 32-bit integer; the casts here and in the writer only reinterpret the
    // bits, so the top flag survives the round trip.
    self->m_status = static_cast<OdUInt32>(filer->readInt32());
    self->m_plotStyleSheet = filer->readString();
    self->m_renderMode = checkedRenderMode(filer->readUInt8());
    self->m_ucsAtOrigin = filer->readBool();
    self->m_ucsPerViewport = filer->readBool();
    self->m_origin = filer->readPoint3d();
    self->m_xAxis = filer->readVector3d();
    self->m_yAxis = filer->readVector3d();
    self->m_elevation = filer->readDouble();
    self->m_orthoType = filer->readInt16();
    if (version >= OdDb::kDwgVersion24) self->m_shadePlotMode = filer->readInt16();
    if (version >= OdDb::kDwgVersionAC701a) {
      self->m_backgroundId = filer->readSoftPointerRef();
      self->m_visualStyleId = filer->readHardPointerRef();
      self->m_shadePlotId = filer->readSoftPointerRef();
      self->m_defaultLightingOn = filer->readBool();
      self->m_defaultLightingType = filer->readUInt8();
      self->m_brightness = filer->readDouble();
      self->m_contrast = filer->readDouble();
      self->m_ambientColor.readDwg(filer);
      self->m_sunId = filer->readHardOwnerRef();
    }
  }
  // A raw address means something only inside the running process, which is why it goes through
  // page filers alone. writeDwgFields ends with the same test, and the pointer is not owned.
  if (filer->kindOfFiler() == OdDbFiler::kPageFiler) self->m_gsView = static_cast<OdGsView*>(filer->readAddress());
  // Comes last because a replacement for one field may be taken from another, so all of them must
  // have been read.
  takeUsableValuesAfterRead(this, filer);
  return eOk;
}

// Every version test here has its twin in readDwgFields. A field added to one side only, or under
// a different condition, shifts everything that follows it in the record.
void OdDbViewport::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  const OdDbViewportImpl* self = filingViewportImpl(this);
  const int version = filer->fileVersion();
  filer->writePoint3d(self->m_paperCenter);
  filer->writeDouble(self->m_paperWidth);
  filer->writeDouble(self->m_paperHeight);
  if (version <= OdDb::kDwgVersionR14) {
    filer->writeHardPointerRef(headerIdToWrite(this));
  } else {
    filer->writePoint3d(self->m_target);
    filer->writeVector3d(self->m_viewDirection);
    filer->writeDouble(self->m_twist);
    filer->writeDouble(self->m_height);
    filer->writeDouble(self->m_lensLength);
    filer->writeDouble(self->m_frontClip);
    filer->writeDouble(self->m_backClip);
    if (version == OdDb::kDwgVersionAC701a) {
      filer->writePoint2d(self->m_viewCenter);
    } else {
      filer->writeDouble(self->m_snapAngle);
      filer->writePoint2d(self->m_viewCenter);
      filer->writePoint2d(self->m_snapBase);
    }
    filer->writeVector2d(self->m_snapIncrements);
    filer->writeVector2d(self->m_gridIncrements);
    filer->writeInt16(self->m_circleZoom);
    if (version >= OdDb::kDwgVersionAC701a) filer->writeInt16(self->m_gridMajor);
    if (version >= OdDb::kDwgVersion24)
      writeLiveIdArray(filer, self->m_frozenLayers);
    else
      writeLiveIdArrayHard(filer, self->m_frozenLayers);
    filer->writeHardPointerRef(self->m_clipEntityId);
    if (version <= OdDb::kDwgVersionR2000) filer->writeHardPointerRef(headerIdToWrite(this));
    filer->writeHardPointerRef(self->m_namedUcsId);
    filer->writeHardPointerRef(self->m_baseUcsId);
    filer->writeInt32(static_cast<OdInt32>(self->m_status));
    filer->writeString(self->m_plotStyleSheet);
    filer->writeUInt8(self->m_renderMode);
    filer->writeBool(self->m_ucsAtOrigin);
    filer->writeBool(self->m_ucsPerViewport);
    filer->writePoint3d(self->m_origin);
    filer->writeVector3d(self->m_xAxis);
    filer->writeVector3d(self->m_yAxis);
    filer->writeDouble(self->m_elevation);
    filer->writeInt16(static_cast<OdInt16>(self->m_orthoType));
    if (version >= OdDb::kDwgVersion24) filer->writeInt16(self->m_shadePlotMode);
    if (version >= OdDb::kDwgVersionAC701a) {
      filer->writeSoftPointerRef(self->m_backgroundId);
      filer->writeHardPointerRef(self->m_visualStyleId);
      filer->writeSoftPointerRef(self->m_shadePlotId);
      filer->writeBool(self->m_defaultLightingOn);
      filer->writeUInt8(self->m_defaultLightingType);
      filer->writeDouble(self->m_brightness);
      filer->writeDouble(self->m_contrast);
      self->m_ambientColor.writeDwg(filer);
      filer->writeHardOwnerRef(self->m_sunId);
    }
  }
  // Older records do not carry the sun; noting it keeps it saved with the viewport.
  if (version >= OdDb::kDwgVersionAC1010 && version <= OdDb::kDwgVersionR2004 && !self->m_sunId.isNull())
    filer->noteReference(self->m_sunId, OdDb::kHardOwnerRef);
  if (filer->kindOfFiler() == OdDbFiler::kPageFiler) filer->writeAddress(self->m_gsView);
}

// DXF, R13 and later.

OdResult OdDbViewport::readDxfFields(OdDbDxfFiler* filer) {
  // Groups may come in any order, and a repeated group overwrites the earlier value, except for
  // frozen layers, which accumulate. Groups missing from the file leave their fields unchanged,
  // apart from the few reset below.
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the viewport's own subclass marker there is nothing here to read, which is not an
  // error; the fields stay as they are.
  if (!filer->isAtSubclassMarker(OdLiteralString(kSubclass))) return eOk;
  OdDbViewportImpl* self = filingViewportImpl(this);
  self->m_frozenLayers.clear();
  // The value -1 stands for "group not seen", so a status or number left from before the read
  // cannot be mistaken for the file's.
  self->m_r12Status = -1;
  self->m_r12Number = -1;
  // A view value that is not finite is taken as a usable one after the read: unlike another
  // entity's, it does not leave the viewport out.
  OdSmartPtr<OdDbCommonDxfFilerImpl> counting = OdSmartPtr<OdDbCommonDxfFilerImpl>::cast(filer);
  // Takes over what the entity part has already counted, so that each later take inside the loop
  // belongs to the one group just read.
  OdUInt32 notFinite = counting.isNull() ? 0 : counting->takeNonFiniteReals();
  // Hands the count back to the filer on every way out of the method, including an exception from
  // a read. It holds a reference to notFinite, so it returns the final total, and it is declared
  // after the smart pointer so that it is destroyed while the filer is still held.
  struct KeptCount {
    OdDbCommonDxfFilerImpl* filer;
    OdUInt32& count;
    ~KeptCount() {
      if (filer) filer->addNonFiniteReals(count);
    }
  } kept{counting.get(), notFinite};
  // Kept apart because the viewport number decides whether these count, and group 69 may follow
  // the paper groups, as it does in writeDxfFields.
  OdUInt32 paperNotFinite = 0;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: self->m_plotStyleSheet = filer->readString(); break;
      case 10: self->m_paperCenter = filer->readPoint3d(); break;
      case 12: self->m_viewCenter = filer->readPoint2d(); break;
      case 13: self->m_snapBase = filer->readPoint2d(); break;
      case 14: self->m_snapIncrements = filer->readVector2d(); break;
      case 15: self->m_gridIncrements = filer->readVector2d(); break;
      case 16: self->m_viewDirection = filer->readVector3d(); break;
      case 17: self->m_target = filer->readPoint3d(); break;
      case 40: self->m_paperWidth = filer->readDouble(); break;
      case 41: self->m_paperHeight = filer->readDouble(); break;
      case 42: self->m_lensLength = filer->readDouble(); break;
      case 43: self->m_frontClip = filer->readDouble(); break;
      case 44: self->m_backClip = filer->readDouble(); break;
      case 45: self->m_height = filer->readDouble(); break;
      case 50: self->m_snapAngle = filer->readAngle(); break;
      case 51: self->m_twist = filer->readAngle(); break;
      case 61: self->m_gridMajor = filer->readInt16(); break;
      case 63:
        // The group has already been taken by nextGroupCode; it is put back so that the colour can
        // read it from the start.
        filer->replayCurrentItem();
        self->m_ambientColor.readDxfGroup(filer, 1);
        break;
      case 68: self->m_r12Status = filer->readInt16(); break;
      case 69: self->m_r12Number = filer->readInt16(); break;
      case 71: self->m_ucsPerViewport = filer->readInt16() != 0; break;
      case 72: self->m_circleZoom = filer->readInt16(); break;
      case 74: self->m_ucsAtOrigin = filer->readInt16() != 0; break;
      case 79: self->m_orthoType = filer->readInt16(); break;
      case 90: self->m_status = static_cast<OdUInt32>(filer->readInt32()); break;
      case 110: self->m_origin = filer->readPoint3d(); break;
      case 111: self->m_xAxis = filer->readVector3d(); break;
      case 112: self->m_yAxis = filer->readVector3d(); break;
      case 141: self->m_brightness = filer->readDouble(); break;
      case 142: self->m_contrast = filer->readDouble(); break;
      case 146: self->m_elevation = filer->readDouble(); break;
      case 170: self->m_shadePlotMode = filer->readInt16(); break;
      case 281: self->m_renderMode = checkedRenderMode(filer->readUInt8()); break;
      case 282: self->m_defaultLightingType = filer->readUInt8(); break;
      case 292: self->m_defaultLightingOn = filer->readBool(); break;
      // Both codes are accepted whatever the file version: the writer uses 331 from version 24 on
      // and 341 before. Null ids are skipped, duplicates are not.
      case 331:
      case 341: {
        const OdDbObjectId id = filer->readObjectId();
        if (!id.isNull()) self->m_frozenLayers.push_back(id);
        break;
      }
      case 332: self->m_backgroundId = filer->readObjectId(); break;
      case 333: self->m_shadePlotId = filer->readObjectId(); break;
      case 340: self->m_clipEntityId = filer->readObjectId(); break;
      case 345: self->m_namedUcsId = filer->readObjectId(); break;
      case 346: self->m_baseUcsId = filer->readObjectId(); break;
      case 348: self->m_visualStyleId = filer->readObjectId(); break;
      case 361: self->m_sunId = filer->readObjectId(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
    if (!counting.isNull()) {
      // A non-finite view height in group 45 is taken here and dropped, since the view is repaired
      // later. One in group 40 waits in paperNotFinite, and one in a group of neither kind counts
      // at once.
      const OdUInt32 read = counting->takeNonFiniteReals();
      if (paperGroup(code))
        paperNotFinite += read;
      else if (!viewGroup(code))
        notFinite += read;
    }
  }
  // The overall viewport's paper rectangle is taken from its view (takeUsableValues).
  if (self->m_r12Number != 1) notFinite += paperNotFinite;
  applyR12Status(this, filer);
  takeUsableValuesAfterRead(this, filer);
  return eOk;
}

// Below version 14 nothing is written, not even the entity part. Later versions extend the list of
// groups, so the two early returns further down mark where an older file ends.
void OdDbViewport::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  const int version = filer->fileVersion();
  if (version < 14) return;
  OdDbEntity::writeDxfFields(filer);
  const OdDbViewportImpl* self = filingViewportImpl(this);
  filer->writeString(100, OdString(kSubclass));
  const OdInt16 order = static_cast<OdInt16>(fetchActiveOrder());
  if (version <= OdDb::kDwgVersionAC1012) filer->writeInt16(68, order);
  filer->writePoint3d(10, self->m_paperCenter);
  filer->writeDouble(40, self->m_paperWidth);
  filer->writeDouble(41, self->m_paperHeight);
  if (version >= OdDb::kDwgVersionAC1010 && version <= OdDb::kDwgVersionR14) {
    filer->writeInt16(68, order);
  } else if (version >= OdDb::kDwgVersionAC1500 && (order != 0 || filer->writesDefaultValues())) {
    filer->writeInt16(68, order);
  }
  filer->writeInt16(69, numberForFile(this));
  if (version < OdDb::kDwgVersionAC1500) return;
  filer->writePoint2d(12, self->m_viewCenter);
  filer->writePoint2d(13, self->m_snapBase);
  filer->writeVector2d(14, self->m_snapIncrements);
  filer->writeVector2d(15, self->m_gridIncrements);
  filer->writeVector3d(16, self->m_viewDirection);
  filer->writePoint3d(17, self->m_target);
  filer->writeDouble(42, self->m_lensLength);
  filer->writeDouble(43, self->m_frontClip);
  filer->writeDouble(44, self->m_backClip);
  filer->writeDouble(45, self->m_height);
  filer->writeAngle(50, self->m_snapAngle);
  filer->writeAngle(51, self->m_twist);
  filer->writeInt16(72, self->m_circleZoom);
  const int frozenCode = version >= OdDb::kDwgVersion24 ? 331 : 341;
  // DXF stores no count ahead of the ids, so erased layers can be skipped on the way instead of
  // being filtered into a second list as for DWG.
  for (const OdDbObjectId& id : self->m_frozenLayers)
    if (!id.isErasedOrMissing()) filer->writeObjectId(frozenCode, id);
  filer->writeInt32(90, static_cast<OdInt32>(self->m_status));
  writeIdUnlessNull(filer, 340, self->m_clipEntityId);
  filer->writeString(1, self->m_plotStyleSheet);
  filer->writeUInt8(281, self->m_renderMode);
  filer->writeInt16(71, self->m_ucsPerViewport ? 1 : 0);
  filer->writeInt16(74, self->m_ucsAtOrigin ? 1 : 0);
  filer->writePoint3d(110, self->m_origin, 16);
  filer->writeVector3d(111, self->m_xAxis, 16);
  filer->writeVector3d(112, self->m_yAxis, 16);
  writeIdUnlessNull(filer, 345, self->m_namedUcsId);
  writeIdUnlessNull(filer, 346, self->m_baseUcsId);
  filer->writeInt16(79, static_cast<OdInt16>(self->m_orthoType));
  filer->writeDouble(146, self->m_elevation, 16);
  if (version >= OdDb::kDwgVersion24) filer->writeInt16(170, self->m_shadePlotMode);
  if (version < OdDb::kDwgVersionAC701a) return;
  filer->writeInt16(61, self->m_gridMajor);
  writeIdUnlessNull(filer, 332, self->m_backgroundId);
  writeIdUnlessNull(filer, 333, self->m_shadePlotId);
  writeIdUnlessNull(filer, 348, self->m_visualStyleId);
  filer->writeBool(292, self->m_defaultLightingOn);
  filer->writeUInt8(282, self->m_defaultLightingType);
  filer->writeDouble(141, self->m_brightness);
  filer->writeDouble(142, self->m_contrast);
  self->m_ambientColor.writeDxfGroups(filer, 1);
  writeIdUnlessNull(filer, 361, self->m_sunId);
}

// DXF, R12.

OdResult OdDbViewport::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // Reads up to the next object or the start of the extended data, which is left unread in the
  // filer. There is no subclass marker to look for in this layout.
  requireWritable();
  OdDbViewportImpl* self = filingViewportImpl(this);
  // R12 viewports have no UCS of their own.
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) self->m_ucsPerViewport = false;
  // As in later files, the overall viewport's paper rectangle that is not a number is taken from
  // its view (which its extended data give) rather than leaving the viewport out.
  OdSmartPtr<OdDbCommonDxfFilerImpl> counting = OdSmartPtr<OdDbCommonDxfFilerImpl>::cast(filer);
  OdUInt32 notFinite = counting.isNull() ? 0 : counting->takeNonFiniteReals(), paperNotFinite = 0;
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      // Each coordinate is a group of its own here, which is why paperGroup lists 20 and 30 beside
      // 10. A file without group 30 leaves z as it was.
      case 10: self->m_paperCenter.x = filer->readDouble(); break;
      case 20: self->m_paperCenter.y = filer->readDouble(); break;
      case 30: self->m_paperCenter.z = filer->readDouble(); break;
      case 40: self->m_paperWidth = filer->readDouble(); break;
      case 41: self->m_paperHeight = filer->readDouble(); break;
      case 68: self->m_r12Status = filer->readInt16(); break;
      case 69: self->m_r12Number = filer->readInt16(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
    // The conditional picks which counter is added to. View groups get no exemption here, unlike
    // in readDxfFields: everything outside the paper rectangle counts.
    if (!counting.isNull()) (paperGroup(code) ? paperNotFinite : notFinite) += counting->takeNonFiniteReals();
  }
  if (self->m_r12Number != 1) notFinite += paperNotFinite;
  // Gives back what was taken before and during the loop, less the paper rectangle's share when
  // the number is 1.
  if (!counting.isNull()) counting->addNonFiniteReals(notFinite);
  applyR12Status(this, filer);
  return eOk;
}

void OdDbViewport::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbViewportImpl* self = filingViewportImpl(this);
  const int version = filer->fileVersion();
  // Up to version 11 the centre is written as a 2D point, so its z is not kept in the file.
  if (version > 11)
    filer->writePoint3d(10, self->m_paperCenter);
  else
    filer->writePoint2d(10, OdGeFlatPoint(self->m_paperCenter.x, self->m_paperCenter.y));
  filer->writeDouble(40, self->m_paperWidth);
  filer->writeDouble(41, self->m_paperHeight);
  if (version > 13) filer->writeInt16(68, static_cast<OdInt16>(fetchActiveOrder()));
  filer->writeInt16(69, numberForFile(this));
}
