/*
 * Draws a raster image's clip outline as a patch of background colour with an optional frame, and
 * keeps a separate frame switch object in the named objects dictionary. Both readers finish by
 * repairing the pixel size. Drawing first decides whether the outline needs triangulating, then
 * asks the database whether a frame is wanted, then fills, and draws the frame last so that it
 * lies on top. The frame decision comes from the database's WIPEOUTFRAME value; the drawing code
 * does not consult the m_frame of the variables object.
 */
#include "entities/wipeout/OdDbWipeout.h"

#include "compat/OdGePolygonTristrips.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/raster/OdDbRasterImageImpl.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

class OdDbWipeoutImpl : public OdDbRasterImageImpl {};

class OdDbWipeoutVariablesImpl : public OdDbObjectImpl {
 public:
  OdInt16 m_frame = 1;
};

namespace {
// Application, tool and contact; the contact field is left empty.
constexpr const OdChar* kAppName = OD_T("WipeOut|AutoCAD Express Tool|");
}  // namespace

ODRX_DEFINE_MEMBERS(OdDbWipeout, OdDbRasterImage, OD_T("AcDbWipeout"), OdDbWipeout::newPairedObject, 23, 0, 0x807F,
                    OD_T("WIPEOUT"), kAppName, 131)
ODRX_DEFINE_MEMBERS(OdDbWipeoutVariables, OdDbObject, OD_T("AcDbWipeoutVariables"),
                    OdDbWipeoutVariables::newPairedObject, 23, 0, 0, OD_T("WIPEOUTVARIABLES"), kAppName, 128)

namespace {

const OdChar* const kWipeoutMarker = OD_T("AcDbWipeout");
const OdChar* const kVariablesMarker = OD_T("AcDbWipeoutVariables");
const OdChar* const kVariablesEntry = OD_T("ACAD_WIPEOUT_VARS");

OdDbWipeoutImpl* wipeoutImpl(const OdDbWipeout* wipeout) {
  return static_cast<OdDbWipeoutImpl*>(OdDbObjectImpl::getImpl(wipeout));
}
OdDbWipeoutVariablesImpl* wipeoutImpl(const OdDbWipeoutVariables* variables) {
  return static_cast<OdDbWipeoutVariablesImpl*>(OdDbObjectImpl::getImpl(variables));
}

// The negated comparison also catches NaN, which a plain "less than 0.5" would let through. A
// width of 0.4 becomes 1.0, while 0.5 stays.
void repairSize(OdDbWipeoutImpl* impl) {
  if (!(impl->m_width >= 0.5)) impl->m_width = 1.0;
  if (!(impl->m_height >= 0.5)) impl->m_height = 1.0;
}

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the direction
// from o to a, zero when the three are in line. For (0,0), (1,0), (0,1) it is 1.
double cross(const OdGeFlatPoint& o, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Each segment must have its ends strictly on opposite sides of the other. A zero product, from a
// touching end or segments in line, counts as no crossing.
bool segmentsCross(const OdGeFlatPoint& a, const OdGeFlatPoint& b, const OdGeFlatPoint& c, const OdGeFlatPoint& d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

// Whether two edges of the polygon (its first count points, closed) that share no corner cross.
bool selfCrossing(const OdGeFlatPoint* p, OdUInt32 count) {
  // A polygon of many points is filled by the even-odd triangulation without the pair test.
  if (count > 2048) return true;
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdGeFlatPoint& a = p[i];
    const OdGeFlatPoint& b = p[(i + 1) % count];
    // Starting at i + 2 skips the neighbouring edge, which shares a corner, and tests each pair
    // once. With four corners only the pairs 0-2 and 1-3 are tested.
    for (OdUInt32 j = i + 2; j < count; ++j) {
      if (i == 0 && j + 1 == count) continue;  // the closing edge touches the first one
      if (segmentsCross(a, b, p[j], p[(j + 1) % count])) return true;
    }
  }
  return false;
}

// A COLORREF-style background (red in the low byte) as a true colour.
OdCmRawColor backgroundColor(OdUInt32 colorRef) {
  // Red and blue change places and the top byte of the input is dropped: 0x00112233 gives red
  // 0x33, green 0x22, blue 0x11, so the low 24 bits of the result are 0x332211.
  const OdUInt32 red = colorRef & 0xFF, green = (colorRef >> 8) & 0xFF, blue = (colorRef >> 16) & 0xFF;
  return OdCmRawColor((OdUInt32(OdCmRawColor::kTrueColor) << 24) | (red << 16) | (green << 8) | blue);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Wipeout.

OdDbWipeout::OdDbWipeout(OdDbEntityImpl* impl) : OdDbRasterImage(impl) {}

OdRxObjectPtr OdDbWipeout::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbWipeout, OdDbWipeoutImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbWipeoutPtr OdDbWipeout::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbWipeoutPtr(OdObjectWithImpl<OdDbWipeout, OdDbWipeoutImpl>::allocatePairedObject(), kOdAdopt);
}

OdResult OdDbWipeout::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbRasterImage::readDwgFields(filer);
  if (result == eOk) repairSize(wipeoutImpl(this));
  return result;
}

OdResult OdDbWipeout::readDxfFields(OdDbDxfFiler* filer) {
  // The entity reader is called directly, bypassing the raster image's, because the image groups
  // stand here under the wipeout's own marker.
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // With another marker the read still succeeds, but the image fields keep their values and the
  // size repair is not reached.
  if (!filer->isAtSubclassMarker(OdLiteralString(kWipeoutMarker))) return eOk;
  readImageDxfGroups(filer);
  repairSize(wipeoutImpl(this));
  return eOk;
}

// Mirrors readDxfFields: the marker has to come before the image groups, since the reader takes
// them only after it.
void OdDbWipeout::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  filer->writeString(100, OdString(kWipeoutMarker));
  writeImageDxfGroups(filer);
}

OdResult OdDbWipeout::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  // Refused before the base class is called, so copy is left untouched.
  if (!xform.isOrthogonalUniformScale()) return eCannotTransformByNonUniformScalingMatrix;
  return OdDbRasterImage::transformedCopyDefault(xform, copy);
}

bool OdDbWipeout::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  const OdDbWipeoutImpl* impl = wipeoutImpl(this);
  const OdInt32 kind = worldDraw->regenerationKind();

  OdGePoint3dArray shellVertices;
  OdGeIntArray shellFaces;
  const OdUInt32 stored = impl->m_clip.length();
  // The last stored point is left out because selfCrossing closes the ring itself: five stored
  // points are four corners. Four stored points make a triangle, whose edges cannot cross, hence
  // the test for more than four.
  if (kind != kGiRegenForExtents && clipBoundaryKind() == 2 && stored > 4 &&
      selfCrossing(impl->m_clip.getPtr(), stored - 1)) {
    try {
      triangulateByClipper(impl->m_clip.getPtr(), static_cast<int>(stored - 1), shellVertices, shellFaces,
                           pixelToModelMatrix());
    } catch (const OdError&) {
      // No polygon engine: the outline is filled as it is.
      shellVertices.clear();
      // With no faces the triangles flag below becomes false, so a partly built shell is not drawn
      // and the plain polygon takes its place.
      shellFaces.clear();
    }
  }
  const bool triangles = !shellFaces.isEmpty();

  // Without a database, and for extents, both stay true, so the outline is still collected and
  // sent to the geometry.
  bool frame = true, outline = true;
  OdDbDatabase* db = kind == kGiRegenForExtents ? nullptr : entdraw::drawingDatabaseFor(this, worldDraw);
  if (db) {
    const OdInt16 setting = db->getWIPEOUTFRAME();
    const OdGiContext* context = worldDraw->drawContext();
    // Plotting wants exactly 1, the screen anything but 0: a setting of 2 shows the frame on
    // screen and leaves it out of the plot.
    frame = (context && context->plotGenerationFlag()) ? setting == 1 : setting != 0;
    // The outline is needed for the frame, and also for the fill when there are no triangles.
    outline = frame || !triangles;
  }
  OdGePoint3dArray points;
  if (outline) frameVertices(points);

  const OdGiContext* context = worldDraw->drawContext();
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  // An extents pass needs no fill; the polyline at the end is enough to give the bounds.
  if (kind != kGiRegenForExtents && context && traits) {
    const OdUInt32 flags = traits->currentDrawFlags();
    // Both bits must be set already for the flags to be left alone. If only 0x80 is set, the flags
    // are changed here and put back after the fill.
    const bool changeFlags = (flags & 0x10080) != 0x10080;
    if (changeFlags) traits->assignDrawFlags(flags | 0x10080);
    const OdCmRawColor own = traits->currentTrueColor();
    traits->assignTrueColor(backgroundColor(context->paletteBackgroundColor()));
    traits->assignFillMode(kGiFillAlways);
    traits->assignSelectionFlags(1);
    if (triangles) {
      geometry->drawShellFaces(static_cast<OdInt32>(shellVertices.length()), shellVertices.getPtr(),
                               static_cast<OdInt32>(shellFaces.length()), shellFaces.getPtr(), nullptr, nullptr,
                               nullptr);
    } else if (points.length() > 1) {
      // The polygon closes itself, so the last point is dropped; the frame polyline is open and
      // takes all the points.
      geometry->drawPolygonPoints(static_cast<OdInt32>(points.length() - 1), points.getPtr());
    }
    // The frame is drawn in the entity's own colour, so the background colour has to be replaced
    // before the polyline.
    if (frame) {
      traits->assignTrueColor(own);
      traits->assignSelectionFlags(0);
    }
    if (changeFlags) traits->assignDrawFlags(flags);
  }
  if (frame && !points.isEmpty())
    geometry->drawPolylinePoints(static_cast<OdInt32>(points.length()), points.getPtr(), nullptr, -1);
  return true;
}

// Empty because the world pass draws everything.
void OdDbWipeout::produceViewportGeometryImpl(OdGiViewportDraw*) const {}

// -------------------------------------------------------------------------------------------------
// Variables.

OdDbWipeoutVariables::OdDbWipeoutVariables(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbWipeoutVariables::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbWipeoutVariables, OdDbWipeoutVariablesImpl>::allocatePairedObject(),
                       kOdAdopt);
}

bool OdDbWipeoutVariables::showsFrame() const {
  requireReadable();
  // Only 1 counts as shown. Another value read from a file, such as 2, gives false here yet is
  // written back unchanged.
  return wipeoutImpl(this)->m_frame == 1;
}

void OdDbWipeoutVariables::assignShowFrame(bool on) {
  requireWritable();
  wipeoutImpl(this)->m_frame = on ? 1 : 0;
}

OdResult OdDbWipeoutVariables::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbObject::readDwgFields(filer);
  if (result != eOk) return result;
  // DWG fields carry no tags, so this must stay in step with writeDwgFields: the base fields, then
  // one 16-bit value.
  wipeoutImpl(this)->m_frame = filer->readInt16();
  return eOk;
}

void OdDbWipeoutVariables::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbObject::writeDwgFields(filer);
  filer->writeInt16(wipeoutImpl(this)->m_frame);
}

OdResult OdDbWipeoutVariables::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kVariablesMarker))) return eOk;
  // Groups other than 70 are passed over. Without a 70 the field keeps its value, 1 in a new
  // object; of several, the last wins.
  while (!filer->atDataSectionEnd()) {
    if (filer->nextGroupCode() == 70) wipeoutImpl(this)->m_frame = filer->readInt16();
  }
  return eOk;
}

void OdDbWipeoutVariables::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(kVariablesMarker));
  filer->writeInt16(70, wipeoutImpl(this)->m_frame);
}

OdDbWipeoutVariablesPtr wipeoutVariablesFor(OdDbDatabase* database, OdDb::OpenMode mode) {
  OdDbWipeoutVariablesPtr result;
  if (!database) return result;
  OdDbDictionaryPtr named =
      OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
  if (named.isNull()) return result;
  OdResult status = eOk;
  const OdDbObjectId id = named->entryId(OdString(kVariablesEntry), &status);
  if (!id.isNull()) {
    OdDbObjectPtr entry = id.fetchObject(mode);
    result = OdDbWipeoutVariablesPtr::cast(entry.get());
    // An entry of another class is reported by throwing, not replaced; one that could not be
    // opened gives null.
    if (result.isNull() && !entry.isNull())
      throw OdError_NotThatKindOfClass(entry->classDescriptor(), OdDbWipeoutVariables::desc());
    return result;
  }
  // Only a key that is truly absent leads to a new object. Another lookup failure, read mode or an
  // unregistered class returns null.
  if (status != eKeyNotFound || mode != OdDb::kForWrite || !OdDbWipeoutVariables::desc()) return result;
  // The dictionary was opened for reading, so it must be upgraded before the entry is put in.
  named->upgradeToWrite();
  result = OdDbWipeoutVariablesPtr::cast(OdDbWipeoutVariables::desc()->createInstance().get());
  if (!result.isNull()) named->putEntry(OdString(kVariablesEntry), result.get());
  return result;
}
