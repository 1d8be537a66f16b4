// The flat DIMENSION record of R12 and older DXF files, and the fix-up that binds a dimension to
// its block once the whole file is read (the record names the block, which may come later).

#include <cmath>

#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/filers/OdDbFilerController.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

using Impl = OdDbDimensionImpl;

// A name such as *D12 is looked up first among the names the loader knows from the file, and by
// table name only when the loader has no answer. A plain name, or a lone asterisk, goes straight
// to the table.
OdDbObjectId blockOfFileName(OdDbDxfLoadController* loader, const OdString& name, OdDbDatabase* database) {
  if (loader && name.getLength() > 1 && name.codeUnitAt(0) == OD_T('*')) {
    const OdDbObjectId known = loader->blockIdForFileName(name);
    if (!known.isNull()) return known;
  }
  return OdDbBlockTable::recordIdByName(name, database);
}

// Carries the dimension's id and the block name from reading the record to the end of the load. It
// keeps no pointer, so a dimension erased in between is noticed and skipped.
class DxfLoadResolverForDimension : public DxfLoadResolver {
 public:
  DxfLoadResolverForDimension(const OdDbObjectId& dimensionId, const OdString& blockName)
      : m_dimensionId(dimensionId), m_blockName(blockName) {}

  void resolve() override { applyFix(); }

  void applyFix() {
    if (m_dimensionId.isNull() || m_dimensionId.isErasedOrMissing()) return;
    OdDbObjectPtr object = m_dimensionId.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbDimension* dimension = OdDbDimension::cast(object.get());
    if (!dimension) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDimension::desc());
    // Cleared whether or not the name is found, and before the block is assigned or rebuilt, as
    // the wait for the name ends here.
    Impl::getImpl(dimension)->m_blockNamePending = false;
    const OdDbObjectId blockId =
        blockOfFileName(OdDbDxfLoadController::loaderOf(filer()), m_blockName, m_dimensionId.databaseOf());
    dimension->assignDimBlockId(blockId, true);
    // Marked as the load marks the block of a dimension bound before its upgrade.
    if (OdDbIdStub* stub = blockId.stub()) stub->setFlags(0x40, true);
    // A name the file lacks leaves the dimension without a block: it is built from the dimension's
    // own values, as for a dimension that names none.
    if (blockId.isNull()) dimension->recomputeDimBlock(true);
  }

 private:
  OdDbObjectId m_dimensionId;
  OdString m_blockName;
};

}  // namespace

namespace dimfile {

OdResult readR12Record(OdDbDimension* dimension, OdDbDxfFiler* filer,
                       bool (*kindGroup)(OdDbDimension*, OdDbDxfFiler*, int)) {
  dimension->requireWritable(false, false);
  Impl* impl = Impl::getImpl(dimension);
  OdDbDatabase* database = impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
  OdDbDatabase* filerDatabase = filer->targetDatabase();
  OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
  // Starts from the present values, so a record without group 11 keeps its text position and
  // elevation.
  OdGePoint3d text(impl->m_textPosition.x, impl->m_textPosition.y, impl->m_elevation);
  OdGePoint3d clone;
  // Zero stands for "not read": a zero vector cannot be a normal, so m_normal is then left as it
  // is.
  OdGeVector3d extrusion(0.0, 0.0, 0.0);
  double elevation = 0.0;
  bool zRead = false;
  impl->m_dxfGraphics.clear();
  // Stops in front of extended data as well as the next object, leaving both unread.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    // Each call takes the groups of one point, such as 10, 20 and 30, and answers whether the
    // group was its own.
    if (entfile::readR12Coordinate(filer, code, 10, impl->m_definitionPoint, zRead)) continue;
    if (entfile::readR12Coordinate(filer, code, 11, text, zRead)) continue;
    if (entfile::readR12Coordinate(filer, code, 12, clone, zRead)) continue;
    if (entfile::readR12Coordinate(filer, code, 210, extrusion)) continue;
    switch (code) {
      case 1: impl->m_userText = filer->readString(); break;
      case 2: {
        const OdString name = filer->readString();
        // Without a loader, or for a dimension that has no id yet, nothing could be resolved
        // later, so the name is looked up at once and may give a null id.
        if (loader && !impl->m_id.isNull()) {
          loader->queueResolver(OdRxObjectImpl<DxfLoadResolverForDimension>::createObject(impl->m_id, name).get());
          impl->m_blockNamePending = true;
        } else
          impl->m_dimBlockId = filerDatabase ? OdDbBlockTable::recordIdByName(name, filerDatabase) : OdDbObjectId();
        break;
      }
      case 3: {
        const OdString name = filer->readString();
        if (!impl->m_pDatabase) throw OdError(eNoDatabase);
        impl->m_dimStyleId = dimStyleIdByName(name, impl->m_pDatabase);
        break;
      }
      case 38: elevation = filer->readDouble(); break;
      case 51: impl->m_horizontalDirection = filer->readAngle(); break;
      case 53: impl->m_textRotation = filer->readAngle(); break;
      case 54: impl->m_blockRotation = filer->readAngle(); break;
      // The type in the low bits is not used, as the object's class already fixes it. For example
      // 161 = 128 + 32 + 1 gives an own block and a user-placed text, with the X axis flag off.
      case 70: {
        const OdInt16 flags = filer->readInt16();
        impl->m_blockIsOwn = (flags & 32) != 0;
        impl->m_ordinateUsesXAxis = (flags & 64) != 0;
        impl->m_userDefinedTextPosition = (flags & 128) != 0;
        break;
      }
      default:
        // The kind sees just the codes not handled above, and what it declines goes to the general
        // reader.
        if (!kindGroup || !kindGroup(dimension, filer, code)) impl->readDxfGroupImpl(filer, code, nullptr);
        break;
    }
  }
  impl->m_dxfGraphics.clear();
  if (extrusion.x != 0.0 || extrusion.y != 0.0 || extrusion.z != 0.0) {
    OdDbFilerController* controller = filer->attachedController();
    normalizeLoadedVector(impl->m_normal, extrusion, controller ? controller->currentAuditInfo() : nullptr, impl->m_id);
  }
  // Must precede the split of the text point below: with an accepted elevation of 5, a text point
  // (1, 2, 0) is stored as position (1, 2) and elevation 5.
  if (entfile::isR12Elevation(elevation)) {
    impl->m_definitionPoint.z = elevation;
    text.z = elevation;
    clone.z = elevation;
  }
  impl->m_textPosition.set(text.x, text.y);
  impl->m_elevation = text.z;
  // Group 12 is turned from world into plane coordinates, while the text point is taken as it
  // stands. The matrix comes from m_normal, so the extrusion has to be applied before this.
  const OdGePoint3d inPlane = OdGeMatrix3d::transformPoint(impl->worldToPlane(), clone);
  impl->m_blockPosition.set(inPlane.x, inPlane.y);
  const int kind = filer->kindOfFiler();
  // A dimension still without a style after a file or bag read takes the first record of the style
  // table; with an empty table it stays null.
  if ((kind == OdDbFiler::kFileFiler || kind == OdDbFiler::kBagFiler) && impl->m_dimStyleId.isNull() && database) {
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::tryCast(database->idOfDimStyleTable().fetchObject(OdDb::kForRead).get());
    if (!table.isNull()) {
      OdDbSymbolTableIteratorPtr it = table->makeIterator();
      if (!it->isDone()) impl->m_dimStyleId = it->currentId();
    }
  }
  return eOk;
}

}  // namespace dimfile
