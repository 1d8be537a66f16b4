/*
 * Implements the shape entity: a symbol from a shape font, identified by a text style and a
 * number, placed in the plane of its normal. The number is what DWG files and drawing use, while
 * DXF prefers the name, so the code translates between the two through the style's font. The name
 * is a cache: changes of number or style empty it and shapeName fills it again. A name that the
 * shape's own style does not know is searched for in the drawing's other text styles, which may
 * change the style. Position and rotation are relative to the normal's frame, and drawing,
 * transforming and worldPosition convert them.
 */
#include "entities/shape/OdDbShape.h"

#include <cmath>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/library/OdDbEntityDrawSupport.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "geometry/surfaces/OdGePlane.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/errors/OdError.h"

// Adds the shape's own values to the planar entity data, whose normal and thickness are used here
// as well.
class OdDbShapeImpl : public OdDb2dEntityImpl {
 public:
  // Takes a const shape but returns a writable object, which lets the const shapeName fill the
  // name cache.
  static OdDbShapeImpl* getImpl(const OdDbShape* shape) {
    return static_cast<OdDbShapeImpl*>(OdDbObjectImpl::getImpl(shape));
  }

  // In the frame of the normal, not in world coordinates.
  OdGePoint3d m_position;
  double m_size = 1.0;
  double m_rotation = 0.0;
  // The sign carries mirroring; the absolute value is the width relative to the size.
  double m_widthFactor = 1.0;
  // The lean of the upright direction, in the same angular unit as the rotation.
  double m_oblique = 0.0;
  // Zero means that no shape is set. Codes above 32767 are held as negative values and cast back
  // to unsigned for the font lookup.
  OdInt16 m_number = 0;
  OdDbObjectId m_styleId;
  // Derived from style and number, and empty until asked for. After a failed assignShapeName it
  // holds the name that could not be resolved.
  OdString m_name;
};

ODDB_DEFINE_MEMBERS(OdDbShape, OdDbShapeImpl, OdDbEntity, OdDbEntity)

namespace {

OdDbShapeImpl* shapeImpl(const OdDbShape* shape) { return OdDbShapeImpl::getImpl(shape); }

const OdChar* const kShapeSubclass = OD_T("AcDbShape");

// The style's record; null when the id does not open; OdError_NotThatKindOfClass for another class.
OdSmartPtr<OdDbTextStyleTableRecord> openStyle(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
  if (object.isNull()) return OdSmartPtr<OdDbTextStyleTableRecord>();
  OdSmartPtr<OdDbTextStyleTableRecord> record = OdSmartPtr<OdDbTextStyleTableRecord>::cast(object.get());
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbTextStyleTableRecord::desc());
  return record;
}

// Walks the text style records of the database in table order until visit answers true.
template <class Visit>
void forEachTextStyle(OdDbDatabase* db, Visit visit) {
  // Without a database or a text style table nothing is visited, so callers must set their
  // not-found state before the walk.
  if (!db) return;
  OdSmartPtr<OdDbSymbolTable> table =
      OdDbSymbolTable::tryCast(db->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
    if (visit(it->currentId())) return;
}

// A factor within 1e-10 of zero counts as not mirrored, whatever its sign.
bool mirrored(double widthFactor) { return widthFactor < -1e-10; }

}  // namespace

OdDbShapePtr OdDbShape::createObject() {
  // The class must be registered first; otherwise this throws eNotInitializedYet.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbShapePtr(allocatePairedObject(), kOdAdopt);
}

// clang-format off
#define ODDB_SHAPE_VALUE(Type, Getter, Setter, Field) \
  Type OdDbShape::Getter() const {                    \
    requireReadable();                                \
    return shapeImpl(this)->Field;                         \
  }                                                   \
  void OdDbShape::Setter(Type value) {                \
    requireWritable();                                \
    shapeImpl(this)->Field = value;                        \
  }
// clang-format on
ODDB_SHAPE_VALUE(double, fetchSize, assignSize, m_size)
ODDB_SHAPE_VALUE(double, fetchRotation, assignRotation, m_rotation)
ODDB_SHAPE_VALUE(double, fetchWidthFactor, assignWidthFactor, m_widthFactor)
ODDB_SHAPE_VALUE(double, fetchOblique, assignOblique, m_oblique)
#undef ODDB_SHAPE_VALUE

OdGePoint3d OdDbShape::fetchPosition() const {
  requireReadable();
  return shapeImpl(this)->m_position;
}

void OdDbShape::assignPosition(const OdGePoint3d& position) {
  requireWritable();
  shapeImpl(this)->m_position = position;
}

OdGePoint3d OdDbShape::worldPosition() const {
  requireReadable();
  // Works on a copy, so the stored position stays in the normal's frame.
  return OdGePoint3d(shapeImpl(this)->m_position)
      .transformBy(OdGeMatrix3d::normalFrameToWorld(shapeImpl(this)->m_normal));
}

OdGeVector3d OdDbShape::fetchNormal() const {
  requireReadable();
  return shapeImpl(this)->m_normal;
}

void OdDbShape::assignNormal(const OdGeVector3d& normal) {
  requireWritable();
  // A vector this short has no usable direction. The check comes before the store, so a refused
  // call leaves the old normal.
  if (normal.length() <= 1e-10) throw OdError(eInvalidInput);
  // The position is not recalculated: its numbers stay, so a new normal moves the shape in world
  // space.
  shapeImpl(this)->m_normal = normal.normal();
}

OdInt16 OdDbShape::shapeNumber() const {
  requireReadable();
  return shapeImpl(this)->m_number;
}

void OdDbShape::assignShapeNumber(OdInt16 number) {
  requireWritable();
  shapeImpl(this)->m_number = number;
  // The old name belongs to the old number; empty makes shapeName look it up again.
  shapeImpl(this)->m_name = OdString();
}

OdDbObjectId OdDbShape::styleId() const {
  requireReadable();
  return shapeImpl(this)->m_styleId;
}

void OdDbShape::assignStyleId(const OdDbObjectId& id) {
  requireWritable();
  shapeImpl(this)->m_styleId = id;
  // The number stays and now selects a shape in the new style's font, so the name has to be found
  // anew.
  shapeImpl(this)->m_name = OdString();
}

OdString OdDbShape::shapeName() const {
  requireReadable();
  OdDbShapeImpl* self = shapeImpl(this);
  // An empty answer is not remembered as a failure: the font is asked again on the next call.
  if (self->m_name.isEmpty() && !self->m_styleId.isNull())
    self->m_name = shapeNameFromNumber(self->m_styleId, static_cast<OdUInt16>(self->m_number));
  return self->m_name;
}

// The shape's own style is tried first, then the text styles in table order, and the first font
// that knows the name wins. A match in the table replaces the style and takes the name as the font
// gives it. If none matches, the result is eRecordNotInTable with number 0, the style unchanged
// and the given name kept.
OdResult OdDbShape::assignShapeName(const OdString& name) {
  requireWritable();
  OdDbShapeImpl* self = shapeImpl(this);
  // Must be cleared first, because 0 is the sign below that nothing has been found yet.
  self->m_number = 0;
  self->m_name = name;
  if (!self->m_styleId.isNull()) self->m_number = static_cast<OdInt16>(shapeNumberFromName(self->m_styleId, name));
  if (self->m_number == 0) {
    forEachTextStyle(residentDatabase(), [&](const OdDbObjectId& id) {
      const OdUInt16 code = shapeNumberFromName(id, name);
      if (code == 0) return false;
      self->m_styleId = id;
      self->m_number = static_cast<OdInt16>(code);
      self->m_name = shapeNameFromNumber(id, code);
      return true;
    });
  }
  return self->m_number == 0 ? eRecordNotInTable : eOk;
}

// -------------------------------------------------------------------------------------------------
// Drawing and geometry.

bool OdDbShape::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  const OdDbShapeImpl* self = shapeImpl(this);
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  OdGiContext* context = worldDraw ? worldDraw->drawContext() : nullptr;
  // Having nothing to draw with, or no style, still answers true, like a finished drawing.
  if (!geometry || !context) return true;
  OdSmartPtr<OdDbTextStyleTableRecord> record = openStyle(self->m_styleId);
  if (record.isNull()) return true;
  OdGiTextStyle style;
  copyTextStyleToGi(record.get(), style);
  // Only a shape file that was found is drawn.
  if (!(style.flags() & OdGiTextStyle::kFontLookup)) return true;
  // The flags copied from the style are cleared, since the shape's own width factor decides on
  // mirroring. Size, width and slant likewise replace the style's values.
  style.switchFlag80(false);
  style.switchFlag02(false);
  style.assignTextHeight(self->m_size);
  style.assignWidthFactor(std::fabs(self->m_widthFactor));
  if (mirrored(self->m_widthFactor)) style.switchFlag80(true);
  style.assignSlantAngle(self->m_oblique);
  // Read from right to left: rotate in the shape's plane, turn that plane into world space, then
  // move to the world position. The shape itself is therefore drawn at the origin.
  const OdGeMatrix3d model = OdGeMatrix3d::makeTranslationMatrix(worldPosition().asVector()) *
                             OdGeMatrix3d::normalFrameToWorld(self->m_normal) *
                             OdGeMatrix3d::makeRotationMatrix(self->m_rotation, OdGeVector3d(0.0, 0.0, 1.0));
  entdraw::MatrixScope scope(geometry, model);
  OdGePoint3d origin;
  context->drawShapeCode(worldDraw, origin, self->m_number, &style);
  return true;
}

// Turns the shape into two vectors, its baseline and its leaning upright, transforms them and
// reads the values back from them. With scaling by 2, size 3, width factor 0.5 and no angles, the
// vectors (1.5,0) and (0,3) become (3,0) and (0,6), which gives size 6 and width factor 3 / 6 =
// 0.5.
OdResult OdDbShape::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  OdDbShapeImpl* self = shapeImpl(this);
  // Must be taken before transformPlane, which replaces the normal. The matrix t below leads from
  // the old plane through the world into the new one, and so needs both frames.
  const OdGeMatrix3d toWorld = OdGeMatrix3d::normalFrameToWorld(self->m_normal);
  const OdResult planeResult = self->transformPlane(xform);
  // Position, size and angles are still untouched here, so a refused transform leaves them as they
  // were.
  if (planeResult != eOk) return planeResult;
  const OdGeMatrix3d t = OdGeMatrix3d::worldToNormalFrame(self->m_normal) * xform * toWorld;
  const OdGeVector3d z(0.0, 0.0, 1.0);
  OdGeVector3d a(1.0, 0.0, 0.0), b(0.0, 1.0, 0.0);
  a.rotateAbout(self->m_rotation, z);
  // The lean is subtracted from the rotation, and the reading back below reverses this. Rotation
  // 0.5 and oblique 0.2 put the upright at 0.3 from the y axis, and 0.5 - 0.3 gives 0.2 again.
  b.rotateAbout(self->m_rotation - self->m_oblique, z);
  const bool flip = mirrored(self->m_widthFactor);
  a *= std::fabs(self->m_widthFactor) * self->m_size;
  b *= self->m_size;
  a.transformBy(t);
  b.transformBy(t);
  self->m_position.transformBy(t);
  self->m_rotation = OdGeVector3d(1.0, 0.0, 0.0).angleAround(a, z);
  self->m_oblique = self->m_rotation - OdGeVector3d(0.0, 1.0, 0.0).angleAround(b, z);
  self->m_size = b.length();
  // Lengths have no sign, so the mirroring noted before is put back. With size zero the old factor
  // stays, which avoids a division by zero.
  if (self->m_size > 0.0) self->m_widthFactor = a.length() / self->m_size * (flip ? -1.0 : 1.0);
  transformXDataPoints(this, xform);
  return eOk;
}

void OdDbShape::entityCoordinateSystem(OdGeMatrix3d& xform) const {
  requireReadable();
  xform = OdGeMatrix3d::normalFrameToWorld(shapeImpl(this)->m_normal);
}

OdResult OdDbShape::planeOf(OdGePlane& plane, OdInt32& planarity) const {
  requireReadable();
  plane.set(worldPosition(), shapeImpl(this)->m_normal);
  planarity = 1;
  return eOk;
}

// A shape without a style or without a number cannot be drawn and is erased when fixing. Both
// faults are reported separately: a shape with neither counts two found errors, and two fixed ones
// if it is erased.
void OdDbShape::auditObject(OdDbAuditInfo* auditInfo) {
  OdDbEntity::auditObject(auditInfo);
  if (!auditInfo) return;
  OdDbShapeImpl* self = shapeImpl(this);
  if (!self->m_styleId.isNull() && self->m_number != 0) return;
  OdDbHostAppServices& host = hostServicesFor(residentDatabase());
  // Fixing also needs the shape open for write, as erasing changes it; otherwise the errors are
  // reported and counted as found.
  const bool fixing = auditInfo->isFixing() && isOpenForWrite();
  auto report = [&](OdResult message) {
    auditInfo->countFoundErrors(1);
    auditInfo->reportObjectError(this, host.formatCodeMessage(message), OdString(OD_T("Invalid")),
                                 OdString(OD_T("Removed")));
    if (fixing) auditInfo->countFixedErrors(1);
  };
  if (self->m_styleId.isNull()) report(eMsgShapeStyleFontFileIsNotSet);
  if (self->m_number == 0) report(eMsgShapeNumberIsNotSet);
  if (fixing) setErasedState(true);
}

// -------------------------------------------------------------------------------------------------
// Filing.

OdResult OdDbShape::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbShapeImpl* self = shapeImpl(this);
  // The values have no codes, so their order must match writeDwgFields exactly, from the position
  // to the style reference.
  self->m_position = filer->readPoint3d();
  self->m_size = filer->readDouble();
  self->m_rotation = filer->readDouble();
  self->m_widthFactor = filer->readDouble();
  self->m_oblique = filer->readDouble();
  self->m_thickness = filer->readDouble();
  self->m_number = filer->readInt16();
  OdGeVector3d normal;
  readNormalizedExtrusion(filer, normal);
  self->m_normal = entfile::normalized(normal, filer, self);
  self->m_styleId = filer->readHardPointerRef();
  // DWG data holds no name, so one left from before the read would not fit the new number and
  // style.
  self->m_name = OdString();
  return eOk;
}

void OdDbShape::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbShapeImpl* self = shapeImpl(this);
  filer->writePoint3d(self->m_position);
  filer->writeDouble(self->m_size);
  filer->writeDouble(self->m_rotation);
  filer->writeDouble(self->m_widthFactor);
  filer->writeDouble(self->m_oblique);
  filer->writeDouble(self->m_thickness);
  filer->writeInt16(self->m_number);
  writeNormalizedExtrusion(filer, self->m_normal);
  filer->writeHardPointerRef(self->m_styleId);
}

namespace {

// Group 70 without a name: the number, and a name from the first style whose font knows it.
void takeNumber(OdDbShape* shape, OdDbShapeImpl* self, OdInt16 number) {
  // Has to come before the walk, because it empties the name that the walk then fills.
  shape->assignShapeNumber(number);
  forEachTextStyle(shape->residentDatabase(), [&](const OdDbObjectId& id) {
    self->m_name = shapeNameFromNumber(id, static_cast<OdUInt16>(number));
    return !self->m_name.isEmpty();
  });
}

}  // namespace

OdResult OdDbShape::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kShapeSubclass))) return eOk;
  OdDbShapeImpl* self = shapeImpl(this);
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: {
        const OdString name = filer->readString();
        // An unresolved name does not stop the read; the shape goes on with number 0. The warning
        // is given when the filer has no audit info.
        if (assignShapeName(name) != eOk && !filerAuditInfo(filer))
          hostServicesFor(residentDatabase())
              .warnObject(hostServicesFor(residentDatabase()).formatCodeMessage(eMsgCanTResolveShapeNameLs, name));
        break;
      }
      case 10: self->m_position = filer->readPoint3d(); break;
      case 39: self->m_thickness = filer->readDouble(); break;
      case 40: self->m_size = filer->readDouble(); break;
      case 41: self->m_widthFactor = filer->readDouble(); break;
      case 50: self->m_rotation = filer->readAngle(); break;
      case 51: self->m_oblique = filer->readAngle(); break;
      case 70: takeNumber(this, self, filer->readInt16()); break;
      case 210: self->m_normal = entfile::normalized(filer->readVector3d(), filer, self); break;
      // Groups that are not the shape's own are handed to the implementation object.
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  return eOk;
}

void OdDbShape::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbShapeImpl* self = shapeImpl(this);
  // A bag filer gets the values even when they equal the defaults. Other filers skip thickness 0,
  // rotation 0, width factor 1 and oblique 0, which are also the values of a new shape, so reading
  // restores them.
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(kShapeSubclass));
  if (bag || self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  filer->writePoint3d(10, self->m_position);
  filer->writeDouble(40, self->m_size);
  const OdString name = shapeName();
  // Either the name or the number is written, not both; the number is the fallback when the font
  // yields no name.
  if (!name.isEmpty())
    filer->writeString(2, name);
  else
    filer->writeInt16(70, self->m_number);
  if (bag || self->m_rotation != 0.0) filer->writeAngle(50, self->m_rotation);
  if (bag || self->m_widthFactor != 1.0) filer->writeDouble(41, self->m_widthFactor);
  if (bag || self->m_oblique != 0.0) filer->writeAngle(51, self->m_oblique);
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, true);
}

// A shape whose name cannot be found is left out of the output with a warning, except for bag
// filers, which get its number through writeDxfFields.
void OdDbShape::writeDxf(OdDbDxfFiler* filer) const {
  if (!entfile::isBagFiler(filer) && shapeName().isEmpty()) {
    OdDbHostAppServices& host = hostServicesFor(residentDatabase());
    OdSmartPtr<OdDbTextStyleTableRecord> record;
    // openStyle throws when the id leads to an object of another class. Catching it here turns
    // that case into the same warning as a missing style, and the writing of the other objects can
    // go on.
    try {
      record = openStyle(shapeImpl(this)->m_styleId);
    } catch (const OdError&) {
      record = nullptr;
    }
    host.warnObject(record.isNull() ? host.formatCodeMessage(eMsgShapeStyleFontFileIsNotSet)
                                    : host.formatCodeMessage(eMsgCanTGetShapeNameWithoutLs, record->fontFileName()));
    return;
  }
  OdDbEntity::writeDxf(filer);
}

OdResult OdDbShape::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbShapeImpl* self = shapeImpl(this);
  OdGeVector3d normal(0.0, 0.0, 0.0);
  bool zRead = false, elevationSeen = false;
  double elevation = 0.0;
  // This format has no subclass markers, so the loop is bounded by the next object or the start of
  // the xdata.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    if (entfile::readR12Coordinate(filer, code, 10, self->m_position, zRead)) continue;
    if (entfile::readR12Coordinate(filer, code, 210, normal)) continue;
    switch (code) {
      case 2: assignShapeName(filer->readString()); break;
      case 38:
        elevation = filer->readDouble();
        elevationSeen = true;
        break;
      case 39: self->m_thickness = filer->readDouble(); break;
      case 40: self->m_size = filer->readDouble(); break;
      case 41: self->m_widthFactor = filer->readDouble(); break;
      case 50: self->m_rotation = filer->readAngle(); break;
      case 51: self->m_oblique = filer->readAngle(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // The elevation stands in for z when the position came without one: x and y with group 38 at 5
  // give z = 5. It waits until after the loop because group 38 may come before or after the point.
  if (elevationSeen && !zRead && entfile::isR12Elevation(elevation)) self->m_position.z = elevation;
  // Applied last, once the components of group 210 have been collected; the vector is still zero
  // if none came.
  entfile::applyR12Extrusion(self, normal, filer);
  return eOk;
}

void OdDbShape::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbShapeImpl* self = shapeImpl(this);
  if (self->m_thickness != 0.0) filer->writeDouble(39, self->m_thickness);
  entfile::writeR12Point(filer, 10, self->m_position);
  filer->writeDouble(40, self->m_size);
  // The name is the sole identification written here, with no fallback to the number as in
  // writeDxfFields.
  filer->writeString(2, shapeName());
  if (self->m_rotation != 0.0) filer->writeAngle(50, self->m_rotation);
  if (self->m_widthFactor != 1.0) filer->writeDouble(41, self->m_widthFactor);
  if (self->m_oblique != 0.0) filer->writeAngle(51, self->m_oblique);
  if (!entfile::writesR12FlatPoints(filer) && !entfile::isDefaultNormal(self->m_normal))
    filer->writeVector3d(210, self->m_normal);
}
