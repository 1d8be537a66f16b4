/*
 * Keeps a picture placed in the drawing as an origin, two vectors that span one pixel, a size in
 * pixels and a clip boundary in pixel coordinates. Setters and the DWG and DXF readers fill these
 * fields, and one pixel-to-model matrix turns them into the outline used for frames and clipped
 * extents. The pixels belong to a definition object that is opened by id when needed, so some
 * const methods write a refreshed size back. World drawing normally leaves a shown picture to the
 * viewport pass. Closing a newly appended image links it to its definition through a reactor
 * object.
 */
#include "entities/raster/OdDbRasterImage.h"
#include "entities/raster/OdDbRasterImageImpl.h"

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdMapping.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/filers/OdDbFiledCounts.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "entities/raster/OdDbRasterImageDefReactor.h"
#include "entities/raster/OdDbRasterVariables.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbRasterImage, OdDbImage, OD_T("AcDbRasterImage"), OdDbRasterImage::newPairedObject, 21, 0,
                    0x807F, OD_T("IMAGE"), OD_T("ISM"), 131)

using ImageImpl = OdDbRasterImageImpl;

namespace {

const OdChar* const kRasterImageMarker = OD_T("AcDbRasterImage");
// The search hint of pictures (OdDbHostAppServices::locateFile).
constexpr OdInt32 kPictureSearchHint = 4;
// Bits of one raw 2d point in a DWG stream.
constexpr OdUInt64 kRawPointBits = 128;
// The DXF point count is only a capacity hint, and never a large one.
constexpr OdUInt32 kDxfCapacityLimit = 32767;

ImageImpl* imageImpl(const OdDbRasterImage* object) { return static_cast<ImageImpl*>(OdDbObjectImpl::getImpl(object)); }

// The kind follows from the number of points: fewer than two is no clip (0), two are opposite
// corners of a rectangle (1), more are a polygon (2) whose last point repeats the first.
int kindOfCount(OdUInt32 count) { return count < 2 ? 0 : (count == 2 ? 1 : 2); }

// A null id or an id that yields no object gives a null pointer, taken as no definition; an object
// of another class throws, so a caller that must go on has to catch it.
OdDbRasterImageDefPtr openDefinition(const ImageImpl* impl) {
  if (impl->m_definitionId.isNull()) return OdDbRasterImageDefPtr();
  OdDbObjectPtr object = impl->m_definitionId.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdDbRasterImageDefPtr();
  OdDbRasterImageDefPtr definition = OdDbRasterImageDefPtr::cast(object.get());
  if (definition.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbRasterImageDef::desc());
  return definition;
}

void takeDefinitionSize(ImageImpl* impl) {
  OdDbRasterImageDefPtr definition = openDefinition(impl);
  if (!definition.isNull()) definition->imagePixelSize(impl->m_width, impl->m_height);
}

// Pixel centres lie on whole numbers, so the edges are half a pixel outside: a 640 by 480 picture
// gets the corners (-0.5, -0.5) and (639.5, 479.5).
void wholePicture(ImageImpl* impl) {
  impl->m_clip.clear();
  impl->m_clip.push_back(OdGeFlatPoint(-0.5, -0.5));
  impl->m_clip.push_back(OdGeFlatPoint(impl->m_width - 0.5, impl->m_height - 0.5));
}

// Pixel rows count downwards while m_v points up, hence the negated axis and an origin at the
// centre of the top left pixel. With height 480, pixel (-0.5, 479.5) lands on m_origin, the lower
// left corner.
OdGeMatrix3d pixelMatrix(const ImageImpl* impl) {
  OdGeMatrix3d matrix;
  const OdGePoint3d origin = impl->m_origin + impl->m_u * 0.5 + impl->m_v * (impl->m_height - 0.5);
  matrix.setFromAxes(origin, impl->m_u, -impl->m_v, impl->m_u.crossProduct(impl->m_v));
  return matrix;
}

void emit(OdArray<OdGePoint3d>& points, const OdGeMatrix3d& matrix, double x, double y) {
  points.push_back(OdGeMatrix3d::transformPoint(matrix, OdGePoint3d(x, y, 0.0)));
}

// Parallel to the axis in either sense.
bool alongAxis(const OdGeVector3d& vector, const OdGeVector3d& axis) { return vector.isParallelTo(axis); }

}  // namespace

OdDbRasterImage::OdDbRasterImage(OdDbEntityImpl* impl) : OdDbImage(impl) {}

OdRxObjectPtr OdDbRasterImage::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbRasterImage, ImageImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbRasterImagePtr OdDbRasterImage::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbRasterImagePtr(OdObjectWithImpl<OdDbRasterImage, ImageImpl>::allocatePairedObject(), kOdAdopt);
}

// The stored vectors span one pixel, while callers get the full edges: a step of (0.01, 0, 0) at
// 640 pixels is returned as (6.4, 0, 0).
void OdDbRasterImage::fetchOrientation(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
  requireReadable();
  const ImageImpl* impl = imageImpl(this);
  origin = impl->m_origin;
  u = impl->m_u * impl->m_width;
  v = impl->m_v * impl->m_height;
}

// Takes full edge vectors and stores them per pixel, the inverse of fetchOrientation. If there is
// a definition, its size replaces the stored one before the division.
bool OdDbRasterImage::assignOrientation(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
  requireWritable();
  ImageImpl* impl = imageImpl(this);
  double width = impl->m_width, height = impl->m_height;
  OdDbRasterImageDefPtr definition = openDefinition(impl);
  if (!definition.isNull()) definition->imagePixelSize(width, height);
  // Nothing has been changed yet, so a refusal leaves the old placement whole; the test also keeps
  // the divisions below away from zero.
  if (width < 1.0 || height < 1.0) return false;
  impl->m_width = width;
  impl->m_height = height;
  impl->m_origin = origin;
  impl->m_u = u / width;
  impl->m_v = v / height;
  return true;
}

OdDbObjectId OdDbRasterImage::definitionId() const {
  requireReadable();
  return imageImpl(this)->m_definitionId;
}

// The pixel size is taken from the definition at once, but m_u and m_v stay, so a definition of
// another size changes how large the picture is in the model. A null id keeps the last size.
void OdDbRasterImage::assignDefinitionId(const OdDbObjectId& id) {
  requireWritable();
  imageImpl(this)->m_definitionId = id;
  if (!id.isNull()) takeDefinitionSize(imageImpl(this));
}

OdDbObjectId OdDbRasterImage::reactorId() const {
  requireReadable();
  return imageImpl(this)->m_reactorId;
}

// Although const, this stores the definition's size in the implementation unless cachedOnly is
// set; with it, the definition is not opened and the last known size is returned.
void OdDbRasterImage::imageSizeInPixels(double& width, double& height, bool cachedOnly) const {
  requireReadable();
  ImageImpl* impl = imageImpl(this);
  if (!cachedOnly) takeDefinitionSize(impl);
  width = impl->m_width;
  height = impl->m_height;
}

bool OdDbRasterImage::hasDisplayOption(OdUInt8 bit) const {
  requireReadable();
  return (imageImpl(this)->m_displayOptions & bit) != 0;
}

void OdDbRasterImage::assignDisplayOption(OdUInt8 bit, bool on) {
  requireWritable();
  OdUInt8& options = imageImpl(this)->m_displayOptions;
  options = on ? OdUInt8(options | bit) : OdUInt8(options & ~bit);
}

OdUInt8 OdDbRasterImage::brightness() const {
  requireReadable();
  return imageImpl(this)->m_brightness;
}

void OdDbRasterImage::assignBrightness(OdUInt8 value) {
  requireWritable();
  imageImpl(this)->m_brightness = value;
}

void OdDbRasterImage::assignContrast(OdUInt8 value) {
  requireWritable();
  imageImpl(this)->m_contrast = value;
}

bool OdDbRasterImage::clipEnabled() const {
  requireReadable();
  return imageImpl(this)->m_clipEnabled;
}

bool OdDbRasterImage::isClipInverted() const {
  requireReadable();
  return imageImpl(this)->m_inverted;
}

void OdDbRasterImage::assignClipInverted(bool inverted) {
  requireWritable();
  imageImpl(this)->m_inverted = inverted;
}

void OdDbRasterImage::keyholeBoundary(OdArray<OdGeFlatPoint>& result) const {
  requireReadable();
  imageImpl(this)->buildKeyholeBoundary(result);
}

// Two points are opposite corners of a rectangle; three or more are a polygon that must come
// closed, because writeDwgFields leaves out the last point as a repeat of the first. The kClip
// display option is not touched, and frameVertices follows the boundary only when that bit is set
// too.
void OdDbRasterImage::assignClipBoundary(const OdArray<OdGeFlatPoint>& points) {
  requireWritable();
  if (points.length() < 2) throw OdError(eInvalidInput);
  ImageImpl* impl = imageImpl(this);
  impl->m_clip = points;
  impl->m_clipEnabled = true;
}

OdArray<OdGeFlatPoint> OdDbRasterImage::clipBoundary() const {
  requireReadable();
  return imageImpl(this)->m_clip;
}

int OdDbRasterImage::clipBoundaryKind() const {
  requireReadable();
  return kindOfCount(imageImpl(this)->m_clip.length());
}

void OdDbRasterImage::resetClipBoundary() {
  requireWritable();
  wholePicture(imageImpl(this));
}

OdGeMatrix3d OdDbRasterImage::pixelToModelMatrix() const {
  requireReadable();
  return pixelMatrix(imageImpl(this));
}

// Appends a closed outline in model coordinates to points without clearing them. With the picture
// loaded it first refreshes the stored size, so a call can change the implementation although the
// method is const.
void OdDbRasterImage::frameVertices(OdArray<OdGePoint3d>& points) const {
  requireReadable();
  ImageImpl* impl = imageImpl(this);
  OdDbRasterImageDefPtr definition = openDefinition(impl);
  if (!definition.isNull() && definition->isImageLoaded() && !definition->imageFor(true).isNull()) {
    double width = 0.0, height = 0.0;
    definition->imagePixelSize(width, height);
    const double tolerance = geDefaultTolerance.pointTolerance;
    // A clip in pixels of the old size would not fit the new picture, so a size change of more
    // than the tolerance also replaces the clip by the whole picture.
    if (std::fabs(width - impl->m_width) > tolerance || std::fabs(height - impl->m_height) > tolerance) {
      impl->m_width = width;
      impl->m_height = height;
      wholePicture(impl);
    }
  }
  const OdGeMatrix3d matrix = pixelMatrix(impl);
  const int kind = kindOfCount(impl->m_clip.length());
  if (impl->m_clipEnabled && kind != 0 && (impl->m_displayOptions & kClip) != 0) {
    if (kind == 1) {
      const OdGeFlatPoint a = impl->m_clip[0], b = impl->m_clip[1];
      emit(points, matrix, a.x, a.y);
      // Two corners become five points: (0, 0) and (10, 5) give (0, 0), (0, 5), (10, 5), (10, 0)
      // and (0, 0) again.
      emit(points, matrix, a.x, b.y);
      emit(points, matrix, b.x, b.y);
      emit(points, matrix, b.x, a.y);
      emit(points, matrix, a.x, a.y);
    } else {
      for (const OdGeFlatPoint& p : impl->m_clip) emit(points, matrix, p.x, p.y);
    }
    return;
  }
  // The largest y is the lower edge of the picture in the model, as the pixel y axis runs down.
  // The outline therefore starts and ends at m_origin.
  const double right = impl->m_width - 0.5, top = impl->m_height - 0.5;
  emit(points, matrix, -0.5, top);
  emit(points, matrix, right, top);
  emit(points, matrix, right, -0.5);
  emit(points, matrix, -0.5, -0.5);
  emit(points, matrix, -0.5, top);
}

// The setting is handed out as well, because the viewport drawing needs it for its order. Without
// a database or a variables object it is 1.
bool OdDbRasterImage::imageFrameSetting(OdDbDatabase* database, const OdGiCommonDraw* draw, OdInt32& settingOut) {
  settingOut = 1;
  if (database) {
    OdDbDictionaryPtr named =
        OdDbDictionaryPtr::cast(database->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead).get());
    const OdDbObjectId id = named.isNull() ? OdDbObjectId() : named->entryId(OdString(OD_T("ACAD_IMAGE_VARS")));
    OdDbRasterVariablesPtr vars = OdDbRasterVariablesPtr::cast(id.fetchObject(OdDb::kForRead).get());
    if (!vars.isNull()) settingOut = vars->fetchImageFrame();
  }
  // 1 and 2 draw the frame in both cases, 3 draws it except while plotting, and other values draw
  // none. For 3 a missing context counts as not plotting.
  if (settingOut == 1 || settingOut == 2) return true;
  if (settingOut != 3) return false;
  const OdGiContext* context = draw ? draw->drawContext() : nullptr;
  return !(context && context->plotGenerationFlag());
}

// The reads must match writeDwgFields field by field, since these fields carry no tags; a field
// added to one has to be added to the other at the same place and under the same version test.
OdResult OdDbRasterImage::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  ImageImpl* impl = imageImpl(this);
  impl->m_classVersion = filer->readInt32();
  impl->m_origin = filer->readPoint3d();
  impl->m_u = filer->readVector3d();
  impl->m_v = filer->readVector3d();
  const OdGeFlatVector size = filer->readVector2d();
  impl->m_width = size.x;
  impl->m_height = size.y;
  impl->m_displayOptions = static_cast<OdUInt8>(filer->readInt16() & 0xFF);
  impl->m_clipEnabled = filer->readBool();
  impl->m_brightness = filer->readUInt8();
  impl->m_contrast = filer->readUInt8();
  impl->m_fade = filer->readUInt8();
  if (filer->fileVersion() > OdDb::kDwgVersionR2007) impl->m_inverted = filer->readBool();
  impl->m_clip.clear();
  const OdInt16 kind = filer->readInt16();
  if (kind == 1) {
    impl->m_clip.push_back(filer->readPoint2d());
    impl->m_clip.push_back(filer->readPoint2d());
  } else if (kind == 2) {
    const OdInt32 count = filer->readInt32();
    if (count >= 1) {
      // The count comes from the file, so it is checked against the 128 bits each point takes
      // before memory is reserved for it; the extra place is for the closing point.
      const OdUInt32 checked = filed::checkDwgItemCount(filer, count, kRawPointBits);
      impl->m_clip.reserve(filed::cappedReserve(OdUInt64(checked) + 1));
      for (OdUInt32 i = 0; i < checked; ++i) impl->m_clip.push_back(filer->readPoint2d());
      // The record leaves out the repeated first point, so four stored points become five in
      // memory.
      impl->m_clip.push_back(impl->m_clip[0]);
    }
  }
  impl->m_definitionId = filer->readHardPointerRef();
  impl->m_reactorId = filer->readHardOwnerRef();
  return eOk;
}

void OdDbRasterImage::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const ImageImpl* impl = imageImpl(this);
  filer->writeInt32(impl->m_classVersion);
  filer->writePoint3d(impl->m_origin);
  filer->writeVector3d(impl->m_u);
  filer->writeVector3d(impl->m_v);
  filer->writeVector2d(OdGeFlatVector(impl->m_width, impl->m_height));
  filer->writeInt16(impl->m_displayOptions);
  filer->writeBool(impl->m_clipEnabled);
  filer->writeUInt8(impl->m_brightness);
  filer->writeUInt8(impl->m_contrast);
  filer->writeUInt8(impl->m_fade);
  if (filer->fileVersion() > OdDb::kDwgVersionR2007) filer->writeBool(impl->m_inverted);
  const OdUInt32 count = impl->m_clip.length();
  // The kind is worked out from the boundary itself, so the two cannot disagree in the record.
  const int kind = kindOfCount(count);
  filer->writeInt16(static_cast<OdInt16>(kind));
  if (kind == 1) {
    filer->writePoint2d(impl->m_clip[0]);
    filer->writePoint2d(impl->m_clip[1]);
  } else if (kind == 2) {
    // The closing point is implied.
    filer->writeInt32(static_cast<OdInt32>(count - 1));
    for (OdUInt32 i = 0; i + 1 < count; ++i) filer->writePoint2d(impl->m_clip[i]);
  }
  filer->writeHardPointerRef(impl->m_definitionId);
  filer->writeHardOwnerRef(impl->m_reactorId);
}

// When the image's marker does not follow, the call still succeeds, with an empty boundary and the
// other image fields left as they were.
OdResult OdDbRasterImage::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  imageImpl(this)->m_clip.clear();
  if (!filer->isAtSubclassMarker(OdLiteralString(kRasterImageMarker))) return eOk;
  readImageDxfGroups(filer);
  return eOk;
}

// The order of the groups does not matter, except among the 14 points. Code 71, the boundary kind,
// is skipped, since the kind follows from how many points arrive.
void OdDbRasterImage::readImageDxfGroups(OdDbDxfFiler* filer) {
  ImageImpl* impl = imageImpl(this);
  impl->m_clip.clear();
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: impl->m_origin = filer->readPoint3d(); break;
      case 11: impl->m_u = filer->readVector3d(); break;
      case 12: impl->m_v = filer->readVector3d(); break;
      case 13: {
        const OdGeFlatPoint size = filer->readPoint2d();
        impl->m_width = size.x;
        impl->m_height = size.y;
        break;
      }
      case 14: {
        const OdGePoint3d p = filer->readPoint3d();
        impl->m_clip.push_back(OdGeFlatPoint(p.x, p.y));
        break;
      }
      case 70: impl->m_displayOptions = static_cast<OdUInt8>(filer->readInt16()); break;
      case 90: impl->m_classVersion = filer->readInt32(); break;
      case 91: {
        // A negative count turns into a large unsigned number and is capped: -1 becomes 4294967295
        // and then 32767. The boundary's length still comes from the 14 groups.
        OdUInt32 hint = static_cast<OdUInt32>(filer->readInt32());
        if (hint >= kDxfCapacityLimit) hint = kDxfCapacityLimit;
        if (impl->m_clip.physicalLength() < hint) impl->m_clip.reserve(hint);
        break;
      }
      case 280: impl->m_clipEnabled = filer->readInt8() != 0; break;
      case 281: impl->m_brightness = filer->readUInt8(); break;
      case 282: impl->m_contrast = filer->readUInt8(); break;
      case 283: impl->m_fade = filer->readUInt8(); break;
      case 290: impl->m_inverted = filer->readBool(); break;
      case 340: impl->m_definitionId = filer->readObjectId(); break;
      case 360: impl->m_reactorId = filer->readObjectId(); break;
      default: break;
    }
  }
}

void OdDbRasterImage::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  filer->writeString(100, OdString(kRasterImageMarker));
  writeImageDxfGroups(filer);
}

void OdDbRasterImage::writeImageDxfGroups(OdDbDxfFiler* filer) const {
  const ImageImpl* impl = imageImpl(this);
  filer->writeInt32(90, impl->m_classVersion);
  filer->writePoint3d(10, impl->m_origin);
  filer->writeVector3d(11, impl->m_u, 16);
  filer->writeVector3d(12, impl->m_v, 16);
  filer->writePoint2d(13, OdGeFlatPoint(impl->m_width, impl->m_height));
  filer->writeObjectId(340, impl->m_definitionId);
  filer->writeInt16(70, impl->m_displayOptions);
  filer->writeInt8(280, impl->m_clipEnabled ? 1 : 0);
  filer->writeUInt8(281, impl->m_brightness);
  filer->writeUInt8(282, impl->m_contrast);
  filer->writeUInt8(283, impl->m_fade);
  filer->writeObjectId(360, impl->m_reactorId);
  const OdUInt32 count = impl->m_clip.length();
  filer->writeInt16(71, static_cast<OdInt16>(kindOfCount(count)));
  // Unlike the DWG record, the count and the points here include the closing point, and the reader
  // adds none: a closed four-sided clip is written as five points.
  filer->writeInt32(91, static_cast<OdInt32>(count));
  for (const OdGeFlatPoint& p : impl->m_clip) filer->writePoint2d(14, p);
  if (filer->fileVersion() > OdDb::kDwgVersionR2007) filer->writeBool(290, impl->m_inverted);
}

OdResult OdDbRasterImage::geometricExtents(OdGeExtents3d& extents) const {
  requireReadable();
  const ImageImpl* impl = imageImpl(this);
  extents = OdGeExtents3d();
  if ((impl->m_displayOptions & kClip) != 0) {
    OdArray<OdGePoint3d> points;
    frameVertices(points);
    for (const OdGePoint3d& p : points) extents.includePoint(p);
    return eOk;
  }
  const OdGeVector3d u = impl->m_u * impl->m_width, v = impl->m_v * impl->m_height;
  extents.includePoint(impl->m_origin);
  extents.includePoint(impl->m_origin + u);
  extents.includePoint(impl->m_origin + v);
  extents.includePoint(impl->m_origin + u + v);
  return eOk;
}

// The size and the boundary are in pixels, so moving the origin and the two pixel vectors carries
// them along. Points in the extended data are moved too.
OdResult OdDbRasterImage::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  ImageImpl* impl = imageImpl(this);
  impl->m_origin.transformBy(xform);
  impl->m_u.transformBy(xform);
  impl->m_v.transformBy(xform);
  transformXDataPoints(this, xform);
  return eOk;
}

// Returning false leaves the drawing to the viewport pass; true ends it here. An image without a
// reachable definition therefore draws nothing, not even its frame.
bool OdDbRasterImage::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  const ImageImpl* impl = imageImpl(this);
  if (impl->m_definitionId.isNull() || impl->m_definitionId.fetchObject(OdDb::kForRead).isNull()) return true;
  const OdInt32 regeneration = worldDraw ? worldDraw->regenerationKind() : 0;
  // For regeneration kinds 6 and 7, or a hidden picture, just the frame is drawn here, if the
  // setting allows it.
  if (regeneration != 6 && regeneration != 7 && (impl->m_displayOptions & kShow) != 0) return false;
  OdInt32 setting = 1;
  if (!imageFrameSetting(residentDatabase(), worldDraw, setting)) return true;
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  OdArray<OdGePoint3d> points;
  frameVertices(points);
  geometry->drawPolylinePoints(static_cast<OdInt32>(points.length()), points.getPtr(), nullptr, -1);
  return true;
}

namespace {

// The file name of a picture that is not there, centred in its place and running along its bottom edge.
void drawFileName(const ImageImpl* impl, OdDbDatabase* database, OdGiViewportDraw* viewportDraw,
                  OdGiViewportGeometry& geometry, const OdString& name) {
  OdGiContext* context = viewportDraw->drawContext();
  const OdGeVector3d across = impl->m_u * impl->m_width, upward = impl->m_v * impl->m_height;
  const double length = across.length();
  // The negated comparisons also turn away lengths that are not a number; a zero length would
  // divide by zero below.
  if (!context || name.isEmpty() || !(length > 0.0) || !(upward.length() > 0.0)) return;
  // As high as the picture is wide over the name's length, in the drawing's first text style.
  OdGiTextStyle style;
  loadTextStyleById(database->firstTextStyleId(), style);
  // A picture 12 units wide with a name of 8 characters gets a text height of 1.5.
  const double height = length / name.getLength();
  style.assignTextHeight(height);
  OdGePoint3d low, high;
  context->measureText(style, name.c_str(), name.getLength(), 0, low, high, nullptr);
  const OdGeVector3d uUnit = across / length, vUnit = upward.normal();
  // A measurement that is not finite counts as zero, so the text then starts at the middle of the
  // picture's width instead of at an unusable point.
  const double measured = std::isfinite(high.x - low.x) ? high.x - low.x : 0.0;
  // The start lies half the text's width and height away from the centre: for a width of 10 and a
  // height of 1.5, 5 units back and 0.75 down.
  const OdGePoint3d position =
      impl->m_origin + across * 0.5 + upward * 0.5 - uUnit * (0.5 * measured) - vUnit * (0.5 * height);
  geometry.drawTextStyled(position, uUnit.crossProduct(vUnit).normal(), uUnit, name.c_str(), name.getLength(), false,
                          &style);
}

}  // namespace

void OdDbRasterImage::produceViewportGeometryImpl(OdGiViewportDraw* viewportDraw) const {
  requireReadable();
  const ImageImpl* impl = imageImpl(this);
  OdGiViewportGeometry* geometry = viewportDraw ? viewportDraw->viewportGeometry() : nullptr;
  if (!geometry) return;
  // Without a database the frame is drawn, and -1 puts it after the picture.
  OdInt32 setting = -1;
  bool frame = true;
  if (OdDbDatabase* database = residentDatabase()) frame = imageFrameSetting(database, viewportDraw, setting);
  const bool show = (impl->m_displayOptions & kShow) != 0;
  OdArray<OdGePoint3d> points;
  // frameVertices is also called for a picture without a frame, because it brings size and
  // boundary up to date before the picture is drawn with them.
  if (frame || show) frameVertices(points);
  const auto drawFrame = [&] {
    geometry->drawPolylinePoints(static_cast<OdInt32>(points.length()), points.getPtr(), nullptr, -1);
  };
  // Setting 2 draws the frame before the picture; the other settings that allow a frame draw it
  // afterwards.
  if (frame && setting == 2) drawFrame();
  OdDbRasterImageDefPtr definition = show ? openDefinition(impl) : OdDbRasterImageDefPtr();
  if (!definition.isNull() && definition->isImageLoaded()) {
    OdGiRasterImagePtr image = definition->imageFor(true);
    if (image.isNull()) {
      // A picture that is not there (its file missing or unreadable) shows the name of its file,
      // and the host hears that this view draws it so.
      OdDbDatabase* database = residentDatabase();
      if (OdDbHostAppServices* host = database ? database->appServices() : nullptr)
        host->noteReferenceDrawn(definition->sourceFileName(), kPictureSearchHint);
      if (database && viewportDraw->regenerationKind() == kGiRegenStandardDisplay)
        drawFileName(impl, database, viewportDraw, *geometry, definition->sourceFileName());
    } else {
      bool aligned = true;
      // Without kShowUnAligned the picture is drawn only if its edges run along the axes of the
      // view.
      if ((impl->m_displayOptions & kShowUnAligned) == 0) {
        const OdGiViewport* viewport = viewportDraw->currentViewport();
        const OdGeMatrix3d toEye = viewport ? viewport->worldToEyeMatrix() : OdGeMatrix3d();
        const OdGeVector3d u = OdGeMatrix3d::transformVector(toEye, impl->m_u);
        const OdGeVector3d v = OdGeMatrix3d::transformVector(toEye, impl->m_v);
        const OdGeVector3d x(1.0, 0.0, 0.0), y(0.0, 1.0, 0.0);
        // Turns by 90, 180 and 270 degrees pass, as u may lie along y while v lies along x; at 30
        // degrees neither pair is parallel and the raster is left out.
        aligned = (alongAxis(u, x) && alongAxis(v, y)) || (alongAxis(v, x) && alongAxis(u, y));
      }
      if (aligned) {
        // An inverted clip is drawn through its keyhole polygon, made again for each drawing.
        const bool clip = (impl->m_displayOptions & kClip) != 0;
        if (clip && impl->m_inverted) impl->buildKeyholeBoundary(impl->m_keyhole);
        const OdArray<OdGeFlatPoint>& boundary = impl->m_inverted ? impl->m_keyhole : impl->m_clip;
        geometry->drawRasterInDeviceCoords(
            impl->m_origin, impl->m_u, impl->m_v, image.get(), clip ? boundary.length() : 0,
            clip && !boundary.isEmpty() ? boundary.getPtr() : nullptr, (impl->m_displayOptions & kTransparent) != 0,
            impl->m_brightness, impl->m_contrast, impl->m_fade);
      }
    }
  }
  if (frame && setting != 2) drawFrame();
}

// Checks the boundary and the reactor reference, after the base class. Errors are counted and
// reported in either mode, but corrected only when the audit is fixing and the image is open for
// write.
void OdDbRasterImage::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  ImageImpl* impl = imageImpl(this);
  const bool fixing = auditInfo->isFixing() && isOpenForWrite();
  if (impl->m_clip.length() < 2) {
    OdString value, validation;
    value.printFormatted(OD_T("Number of points in clipping boundary %d"), static_cast<int>(impl->m_clip.length()));
    validation.printFormatted(OD_T("Not >= %d"), 2);
    auditInfo->countFoundErrors(1);
    auditInfo->reportObjectError(this, value, validation, OdString(OD_T("Set to Default")));
    if (fixing) {
      wholePicture(impl);
      auditInfo->countFixedErrors(1);
    }
  }
  // A null reactor is accepted; an id that leads nowhere or to an object of another class is an
  // error.
  if (!impl->m_reactorId.isNull()) {
    OdDbObjectPtr reactor = impl->m_reactorId.fetchObject(OdDb::kForRead);
    if (reactor.isNull() || OdSmartPtr<OdDbRasterImageDefReactor>::cast(reactor.get()).isNull()) {
      const OdString name = reactor.isNull() ? describeObjectId(impl->m_reactorId) : describeObject(reactor.get());
      OdString value;
      value.printFormatted(OD_T("An image entity's reactor \"%ls\""), name.c_str());
      auditInfo->countFoundErrors(1);
      auditInfo->reportObjectError(this, value, OdString(OD_T("Invalid")), OdString(OD_T("Set to Null")));
      if (fixing) {
        impl->m_reactorId = OdDbObjectId();
        auditInfo->countFixedErrors(1);
      }
    }
  }
}

// -------------------------------------------------------------------------------------------------
// The definition reactor of new and copied images.

namespace {
// The definition of the id opened for write; null when it does not open as one.
OdDbRasterImageDefPtr definitionForWrite(const OdDbObjectId& id) {
  if (id.isNull()) return OdDbRasterImageDefPtr();
  OdDbObjectPtr object;
  if (id.openObject(object, OdDb::kForWrite) != eOk) return OdDbRasterImageDefPtr();
  return OdDbRasterImageDefPtr::cast(object.get());
}
}  // namespace

// The definition must know the reactor of the copy too. The base class makes the copy first; the
// reactor id found in it is then the key into the id map, and the mapped id is attached.
OdDbObjectPtr OdDbRasterImage::makeDeepCopyDefault(OdDbIdMapping& idMap) const {
  OdDbObjectPtr copy = OdDbImage::makeDeepCopyDefault(idMap);
  OdDbRasterImagePtr image = OdDbRasterImagePtr::cast(copy.get());
  if (image.isNull()) return copy;
  const ImageImpl* c = imageImpl(image.get());
  if (c->m_reactorId.isNull()) return copy;
  OdDbIdMapPair pair(c->m_reactorId);
  if (!idMap.lookUpPair(pair) || pair.value.isNull()) return copy;
  OdDbRasterImageDefPtr definition = definitionForWrite(c->m_definitionId);
  if (!definition.isNull() && !definition->holdsPersistentReactor(pair.value))
    definition->attachPersistentReactor(pair.value);
  return copy;
}

// Gives a newly appended image a reactor, the reactor's entry in the definition, and a boundary.
// None of this is done while the database is being loaded.
void OdDbRasterImage::beforeCloseHook() {
  OdDbImage::beforeCloseHook();
  ImageImpl* self = imageImpl(this);
  OdDbDatabase* db = residentDatabase();
  // A changed inverted clip makes its keyhole polygon again when next needed.
  if (self->m_inverted && isNewOrChanged() && !(db && db->isBeingLoaded())) self->m_keyhole.clear();
  if (!db || db->isBeingLoaded() || !self->flagSet(OdDbObjectImpl::kAppendPending) ||
      !self->flagSet(OdDbObjectImpl::kOpenForWrite))
    return;
  OdDbRasterImageDefPtr definition;
  try {
    definition = openDefinition(self);
  } catch (const OdError&) {
    // A definition id of another class is the audit's to report; closing goes on.
  }
  if (!definition.isNull()) {
    if (self->m_reactorId.isNull()) {
      OdDbObjectPtr reactor = OdDbObjectPtr::cast(OdDbRasterImageDefReactor::newPairedObject().get());
      // The image passes its own id as the owner, matching the hard owner reference that
      // writeDwgFields stores.
      self->m_reactorId = db->addObjectToDatabase(reactor.get(), ownId());
    }
    if (!definition->holdsPersistentReactor(self->m_reactorId)) {
      // The pointer opened for reading is let go first, since an object still open for read would
      // refuse to open for write.
      definition = nullptr;
      definition = definitionForWrite(self->m_definitionId);
      if (!definition.isNull()) definition->attachPersistentReactor(self->m_reactorId);
    }
  }
  // This also runs without a definition, so an appended image leaves with at least two boundary
  // points; at a stored size of zero both are (-0.5, -0.5).
  if (self->m_clip.size() < 2) wholePicture(self);
}
