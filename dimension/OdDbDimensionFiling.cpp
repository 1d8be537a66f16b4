// The base part of a dimension record in DWG, DXF and R12 DXF files, and the conversions before a
// save to an older version and after loading one.

#include <cmath>

#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/core/OdDbWrongKindLinks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/header/OdDimLegacyUnits.h"
#include "database/header/OdDimOverrides.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/nongraphical/OdDbField.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionImpl.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/MTextCodePages.h"

namespace {

using Impl = OdDbDimensionImpl;

const OdChar* const kSubclass = OD_T("AcDbDimension");

Impl* filingImplOf(const OdDbDimension* dimension) { return Impl::getImpl(dimension); }

bool writesDefaults(OdDbDxfFiler* filer) { return filer->writesDefaultValues(); }

// The name of a block that is neither null, erased nor missing; empty otherwise.
OdString liveBlockName(const OdDbObjectId& id) {
  if (id.isErasedOrMissing()) return OdString();
  return symbolRecordNameOfId(id);
}

// The length test also covers an empty name, so the first unit is read only when there is one.
// "*D12" is anonymous, a lone "*" is not.
bool isAnonymousName(const OdString& name) { return name.getLength() > 1 && name.codeUnitAt(0) == OD_T('*'); }

// The block of a name as the file calls it: an anonymous block of a file being loaded is renumbered
// by the table, so the loader's list of file names answers first.
OdDbObjectId blockIdForName(OdDbDxfFiler* filer, const OdString& name, OdDbDatabase* database) {
  if (OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer)) {
    if (isAnonymousName(name)) {
      // If the loader does not know the name, the search falls through to the block table, as it
      // does for ordinary names and for filers that are not loading a file.
      const OdDbObjectId known = loader->blockIdForFileName(name);
      if (!known.isNull()) return known;
    }
  }
  return OdDbBlockTable::recordIdByName(name, database);
}

OdDbDatabase* databaseFor(const Impl* impl, OdDbFiler* filer) {
  // The dimension's own database is preferred; the filer's target stands in while the dimension
  // has none.
  return impl->m_pDatabase ? impl->m_pDatabase : filer->targetDatabase();
}

// The dimension's text style in force: its DIMTXSTY, else the drawing's first text style.
OdDbObjectId textStyleOf(const OdDbDimension* dimension, OdDbDatabase* database) {
  OdDbObjectId style = dimension->fetchDimtxsty();
  // The result may be null: without a database there is no table to look in, and an empty text
  // style table gives no first style.
  if (!style.isNull() || !database) return style;
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(database->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
  if (table.isNull()) return style;
  OdDbSymbolTableIteratorPtr it = table->makeIterator();
  return it->isDone() ? style : it->currentId();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// DWG.

OdResult OdDbDimension::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  // The dimension part follows the entity part in the same stream, so after a failed entity read
  // the position cannot be relied on and nothing more is read.
  if (result != eOk) return result;
  return readDimensionDwg(filer);
}

void OdDbDimension::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  writeDimensionDwg(filer);
}

// Reads the fields in the order writeDimensionDwg writes them, with the same version limits. DWG
// fields carry no codes, so a change to the order, the type or a version test must be made in both
// methods.
OdResult OdDbDimension::readDimensionDwg(OdDbDwgFiler* filer) {
  requireWritable(false, false);
  Impl* impl = filingImplOf(this);
  const int version = entfile::versionOf(filer);
  if (version > OdDb::kDwgVersionR2007) impl->m_classVersion = filer->readUInt8();
  readNormalizedExtrusion(filer, impl->m_normal);
  // The text point is filed as a flat point plus a separate elevation, both in the plane of the
  // normal. DXF joins the same three numbers in group 11.
  impl->m_textPosition = filer->readPoint2d();
  impl->m_elevation = filer->readDouble();
  const OdUInt8 flags = filer->readUInt8();
  // Bit 0x01 has the opposite sense of the member: set means the text stands at its default place.
  // DXF group 70 uses bit 128 for the same fact without turning it round.
  impl->m_userDefinedTextPosition = (flags & 0x01) == 0;
  // A deep clone never claims the block as its own, even when the source did, because the
  // reference it reads was written for the source.
  impl->m_blockIsOwn = (flags & 0x02) != 0 && filer->kindOfFiler() != OdDbFiler::kDeepCloneFiler;
  impl->m_dwgFlagBit6 = (flags & 0x40) != 0;
  impl->m_userText = filer->readString();
  impl->m_textRotation = filer->readDouble();
  impl->m_horizontalDirection = filer->readDouble();
  for (double& scale : impl->m_blockScale) scale = filer->readDouble();
  impl->m_blockRotation = filer->readDouble();
  if (version > OdDb::kDwgVersionR14) {
    impl->m_attachment = filer->readInt32();
    impl->m_lineSpacingStyle = filer->readInt32();
    impl->m_lineSpacingFactor = filer->readDouble();
    impl->m_measurement = filer->readDouble();
  }
  if (version > OdDb::kDwgVersionR2004) {
    // The first of the three flags turns the meaning of the third one round: with it set, a stored
    // true gives m_arrowFlip2 = false. The writer files it as false, so its own files read back
    // unchanged.
    const bool inverted = filer->readBool();
    impl->m_arrowFlip1 = filer->readBool();
    impl->m_arrowFlip2 = filer->readBool() != inverted;
  }
  impl->m_blockPosition = filer->readPoint2d();
  impl->m_dimStyleId = filer->readHardPointerRef();
  impl->m_dimBlockId = filer->readHardPointerRef();
  // A copy gets a block of its own at its next recompute.
  if (filer->kindOfFiler() == OdDbFiler::kCopyFiler) impl->m_dimBlockId = OdDbObjectId();
  return eOk;
}

void OdDbDimension::writeDimensionDwg(OdDbDwgFiler* filer) const {
  requireReadable();
  const Impl* impl = filingImplOf(this);
  const int version = entfile::versionOf(filer);
  if (version > OdDb::kDwgVersionR2007) filer->writeUInt8(impl->m_classVersion);
  writeNormalizedExtrusion(filer, impl->m_normal);
  filer->writePoint2d(impl->m_textPosition);
  filer->writeDouble(impl->m_elevation);
  // Bit 0x08 is set in each record and the reader does not look at it. A dimension with default
  // text placement and a block of its own gives 0x08 | 0x01 | 0x02 = 0x0B.
  OdUInt8 flags = 0x08;
  if (!impl->m_userDefinedTextPosition) flags |= 0x01;
  if (impl->m_blockIsOwn) flags |= 0x02;
  if (impl->m_dwgFlagBit6) flags |= 0x40;
  filer->writeUInt8(flags);
  // Only a real file of an old version gets the encoded text. Copies and other in-memory filers
  // carry the text as it is, so that no encoding has to be undone there.
  const bool oldFile = filer->kindOfFiler() == OdDbFiler::kFileFiler && version <= OdDb::kDwgVersionAC701a;
  filer->writeString(oldFile ? impl->encodedTextForOldVersion(this) : impl->m_userText);
  filer->writeDouble(impl->m_textRotation);
  filer->writeDouble(impl->m_horizontalDirection);
  for (double scale : impl->m_blockScale) filer->writeDouble(scale);
  filer->writeDouble(impl->m_blockRotation);
  if (version > OdDb::kDwgVersionR14) {
    filer->writeInt32(impl->m_attachment);
    filer->writeInt32(impl->m_lineSpacingStyle);
    filer->writeDouble(impl->m_lineSpacingFactor);
    filer->writeDouble(impl->m_measurement);
  }
  if (version > OdDb::kDwgVersionR2004) {
    // Written as false to say that the second arrow flag below is stored as it stands;
    // readDimensionDwg compares the two.
    filer->writeBool(false);
    filer->writeBool(impl->m_arrowFlip1);
    filer->writeBool(impl->m_arrowFlip2);
  }
  filer->writePoint2d(impl->m_blockPosition);
  filer->writeHardPointerRef(impl->m_dimStyleId);
  filer->writeHardPointerRef(impl->m_dimBlockId);
  // The overrides live in extended data rather than in the fields above, so the objects they name
  // are reported separately, after the body.
  impl->noteOverrideReferences(filer, this, 340, 347);
}

// Reports the objects that override values in the given code range refer to. Such a value is an
// extended-data handle of type 1005, not a reference field, so a filer that tracks references
// would not learn of it from the fields written in writeDimensionDwg.
void OdDbDimensionImpl::noteOverrideReferences(OdDbDwgFiler* filer, const OdDbDimension* dimension, int first,
                                               int last) const {
  if (!filer->tracksReferences()) return;
  // Without data under this application there are no overrides to look up, and the loop over the
  // codes is spared.
  OdResBufPtr chain = dimension->xDataFor(OdString(OD_T("ACAD")));
  if (chain.isNull()) return;
  for (int code = first; code <= last; ++code) {
    OdResBufPtr value = dimOverrideValueOf(code, dimension);
    // A code without an override, or one whose value is not a handle, is passed over; the loop
    // goes on to the next code.
    if (value.isNull() || value->typeCode() != 1005) continue;
    try {
      const OdDbObjectId id = value->objectIdValue(m_pDatabase);
      if (!id.isNull()) filer->noteReference(id, OdDb::kHardPointerRef);
    } catch (const OdError&) {
      // A value that names nothing is no reference.
    }
  }
}

// Returns the user text encoded for the code page of the text style in force. The member keeps its
// text, so the save does not change the dimension; emptyImplHook does the reverse after a load.
OdString OdDbDimensionImpl::encodedTextForOldVersion(const OdDbDimension* dimension) const {
  if (m_userText.isEmpty()) return OdString();
  // The object open under the dimension's id is preferred as the source of style and overrides.
  // The one passed in serves when there is no id or when the id does not open as a dimension.
  OdDbObjectPtr object = m_id.isNull() ? OdDbObjectPtr() : m_id.fetchObject(OdDb::kForRead);
  const OdDbDimension* source = object.isNull() ? dimension : OdDbDimension::cast(object.get());
  if (!source) source = dimension;
  // A temporary style record receives the dimension style with the overrides laid over it, so the
  // DIMTXSTY read from it is the one in force. If it names no text style, textStyleOf supplies the
  // fallback.
  OdDbDimStyleTableRecordPtr effective = OdDbDimStyleTableRecord::newInstance();
  applyDimOverridesWithWarning(m_dimStyleId, source, effective.get());
  OdDbObjectId style = effective->fetchDimtxsty();
  if (style.isNull()) style = textStyleOf(source, m_pDatabase);
  return OdString(encodeMTextForCodePages(m_userText, m_pDatabase, style));
}

// Decodes the user text read from an old file, in place, through the code page of the text style
// in force. It needs an id to reach that style, and a second run would decode text that is already
// decoded; upgradeAfterLoad calls it once.
void OdDbDimensionImpl::emptyImplHook() {
  if (m_userText.isEmpty() || m_id.isNull()) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  const OdDbDimension* dimension = OdDbDimension::cast(object.get());
  if (!dimension) return;
  m_userText = decodeTextForStyleCodePage(m_userText, m_pDatabase, textStyleOf(dimension, m_pDatabase));
}

// ---------------------------------------------------------------------------------------------
// DXF.

OdResult OdDbDimension::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  return readDimensionDxf(filer);
}

void OdDbDimension::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  writeDimensionDxf(filer);
}

// Fills the fields from the groups after the dimension marker, in whatever order most of them
// come. Groups that are absent leave their members unchanged, so the values present before the
// read act as the defaults.
OdResult OdDbDimension::readDimensionDxf(OdDbDxfFiler* filer) {
  requireWritable(false, false);
  Impl* impl = filingImplOf(this);
  // A record that does not stand on the marker is no error: nothing is read and the filer stays
  // where it is.
  if (!filer->isAtSubclassMarker(OdLiteralString(kSubclass))) return eOk;
  OdDbDatabase* database = databaseFor(impl, filer);
  // The block position is a world point, and turning it into plane coordinates needs the normal.
  // Group 210 may come after group 12, and writeDimensionDxf itself writes it later, so the point
  // is kept until the loop is over.
  bool haveBlockPosition = false;
  bool inverted = false;
  OdGePoint3d blockPosition;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: impl->m_userText = filer->readString(); break;
      case 2: impl->m_dimBlockId = blockIdForName(filer, filer->readString(), database); break;
      case 3: impl->m_dimStyleId = dimStyleIdByName(filer->readString(), database); break;
      case 10: impl->m_definitionPoint = filer->readPoint3d(); break;
      // One 3D point carries two members: x and y are the text position, z is the elevation of the
      // dimension's plane.
      case 11: {
        const OdGePoint3d p = filer->readPoint3d();
        impl->m_textPosition.set(p.x, p.y);
        impl->m_elevation = p.z;
        break;
      }
      case 12:
        blockPosition = filer->readPoint3d();
        haveBlockPosition = true;
        break;
      case 41: impl->m_lineSpacingFactor = filer->readDouble(); break;
      case 42: impl->m_measurement = filer->readDouble(); break;
      case 51: impl->m_horizontalDirection = filer->readAngle(); break;
      case 52: impl->m_obliqueAngle = filer->readAngle(); break;
      case 53: impl->m_textRotation = filer->readAngle(); break;
      case 54: impl->m_blockRotation = filer->readAngle(); break;
      // The low bits hold the type code and are ignored, as the class already settles the kind. A
      // value of 165 = 128 + 32 + 5 means placed text and an own block on a dimension of type 5.
      case 70: {
        const OdInt16 flags = filer->readInt16();
        impl->m_blockIsOwn = (flags & 32) != 0;
        impl->m_ordinateUsesXAxis = (flags & 64) != 0;
        impl->m_userDefinedTextPosition = (flags & 128) != 0;
        break;
      }
      case 71: impl->m_attachment = filer->readInt16(); break;
      case 72: impl->m_lineSpacingStyle = filer->readInt16(); break;
      case 73: inverted = filer->readInt16() != 0; break;
      case 74: impl->m_arrowFlip1 = filer->readInt16() != 0; break;
      // This is the one case that depends on order: group 73 must have been read before, since its
      // value is applied at once. The writer files 73, 74 and 75 in that order.
      case 75: impl->m_arrowFlip2 = (filer->readInt16() != 0) != inverted; break;
      // The vector passes through normalizeLoadedVector before it becomes the normal. Audit
      // information is available only when a controller is attached, otherwise null is passed.
      case 210: {
        const OdGeVector3d read = filer->readVector3d();
        OdDbFilerController* controller = filer->attachedController();
        normalizeLoadedVector(impl->m_normal, read, controller ? controller->currentAuditInfo() : nullptr, impl->m_id);
        break;
      }
      case 280: impl->m_classVersion = filer->readUInt8(); break;
      // Codes the base does not use go to the implementation, which gives a kind the chance to
      // read groups of its own found in this section.
      default: impl->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  if (haveBlockPosition) {
    // By now the normal is final, so worldToPlane gives the plane of this dimension. Only x and y
    // are kept because the elevation has come from group 11.
    const OdGePoint3d p = OdGeMatrix3d::transformPoint(impl->worldToPlane(), blockPosition);
    impl->m_blockPosition.set(p.x, p.y);
  }
  return eOk;
}

namespace dimfile {

void writeAngleUnlessZero(OdDbDxfFiler* filer, int groupCode, double angle) {
  // A zero angle is left out unless the filer asks for defaults, so a reader must start with the
  // angle at zero.
  if (angle != 0.0 || filer->writesDefaultValues()) filer->writeAngle(groupCode, angle);
}

}  // namespace dimfile

// Writes the groups readDimensionDxf reads. A bag filer gets a fuller set than a file: values
// equal to their defaults are written too, and the angles and the normal come in another order.
void OdDbDimension::writeDimensionDxf(OdDbDxfFiler* filer) const {
  requireReadable();
  const Impl* impl = filingImplOf(this);
  const bool bag = entfile::isBagFiler(filer);
  const int version = entfile::versionOf(filer);
  filer->writeString(100, OdString(kSubclass));
  if (version > OdDb::kDwgVersionR2007) filer->writeUInt8(280, impl->m_classVersion);
  const OdString blockName = liveBlockName(impl->m_dimBlockId);
  if (!blockName.isEmpty()) filer->writeString(2, blockName);
  filer->writePoint3d(10, impl->m_definitionPoint);
  filer->writePoint3d(11, OdGePoint3d(impl->m_textPosition.x, impl->m_textPosition.y, impl->m_elevation));
  // The member is a plane position, while group 12 carries a world point; the reader turns it back
  // through worldToPlane. A position of exactly the plane origin is left out of a file, which
  // reads back as the same default.
  if (bag || !impl->m_blockPosition.isEqualTo(OdGeFlatPoint(0.0, 0.0))) filer->writePoint3d(12, fetchBlockPosition());
  // The type code fills the low bits and the three facts are added above it: type 5 with an own
  // block and placed text gives 5 + 32 + 128 = 165. Type 0 with no facts set is left out unless a
  // bag or a filer with defaults asks for it.
  OdInt16 flags = static_cast<OdInt16>(impl->dimTypeCode());
  if (impl->m_blockIsOwn) flags |= 32;
  if (impl->m_ordinateUsesXAxis) flags |= 64;
  if (impl->m_userDefinedTextPosition) flags |= 128;
  if (bag || flags != 0 || writesDefaults(filer)) filer->writeInt16(70, flags);
  // Newer files take the text as it stands; for AC701a and older it is encoded first. Empty text
  // writes no group to a file.
  if (bag || !impl->m_userText.isEmpty())
    filer->writeString(1, version > OdDb::kDwgVersionAC701a ? impl->m_userText : impl->encodedTextForOldVersion(this));
  if (version > OdDb::kDwgVersionR14) {
    filer->writeInt16(71, static_cast<OdInt16>(impl->m_attachment));
    // Style 1 and factor 1.0 are the defaults and are normally not filed, whereas the attachment
    // and the measurement are written each time from this version range on.
    if (bag || impl->m_lineSpacingStyle != 1 || writesDefaults(filer))
      filer->writeInt16(72, static_cast<OdInt16>(impl->m_lineSpacingStyle));
    if (bag || impl->m_lineSpacingFactor != 1.0 || writesDefaults(filer))
      filer->writeDouble(41, impl->m_lineSpacingFactor);
    filer->writeDouble(42, impl->m_measurement);
  }
  if (version > OdDb::kDwgVersionR2004) {
    // Zero tells the reader to take group 75 as it stands. It has to precede group 75, because the
    // reader applies it at once.
    filer->writeInt16(73, 0);
    filer->writeInt16(74, impl->m_arrowFlip1 ? 1 : 0);
    filer->writeInt16(75, impl->m_arrowFlip2 ? 1 : 0);
  }
  if (bag) {
    filer->writeAngle(52, impl->m_obliqueAngle);
    filer->writeAngle(53, impl->m_textRotation);
    filer->writeAngle(54, impl->m_blockRotation);
    filer->writeAngle(51, impl->m_horizontalDirection);
    filer->writeVector3d(210, impl->m_normal, 16);
  } else {
    // In a file the block rotation and horizontal direction go before the normal, the oblique and
    // text angles after it, and each is skipped at its default.
    dimfile::writeAngleUnlessZero(filer, 54, impl->m_blockRotation);
    dimfile::writeAngleUnlessZero(filer, 51, impl->m_horizontalDirection);
    entfile::writeNormalUnlessDefault(filer, 210, impl->m_normal, false);
    dimfile::writeAngleUnlessZero(filer, 52, impl->m_obliqueAngle);
    dimfile::writeAngleUnlessZero(filer, 53, impl->m_textRotation);
  }
  // The style is filed by name. If no name is found the group is left out and the reader keeps the
  // style it already had.
  const OdString styleName = symbolRecordNameOfId(impl->m_dimStyleId);
  if (!styleName.isEmpty()) filer->writeString(3, styleName);
}

// ---------------------------------------------------------------------------------------------
// R12 DXF: the base's groups. The kinds with R12 records of their own read them whole.

OdResult OdDbDimension::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // Each kind of R12 reads its own R12 form; a later kind (an arc dimension, a jogged radius)
  // has none, and reads its groups as its later form has them.
  return OdDbEntity::readDxfFieldsR12(filer);
}

void OdDbDimension::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  writeDimensionDxfR12(filer);
}

// The old form has no subclass marker, and it writes groups 2 and 70 even when they are empty or
// zero. Later properties such as the attachment, line spacing, measurement and arrow flips are not
// written.
void OdDbDimension::writeDimensionDxfR12(OdDbDxfFiler* filer) const {
  requireReadable();
  const Impl* impl = filingImplOf(this);
  const int version = entfile::versionOf(filer);
  filer->writeString(2, liveBlockName(impl->m_dimBlockId));
  const OdGePoint3d text(impl->m_textPosition.x, impl->m_textPosition.y, impl->m_elevation);
  const bool blockPlaced = !impl->m_blockPosition.isEqualTo(OdGeFlatPoint(0.0, 0.0));
  // Versions below 12 get flat points, and the block position goes out in plane coordinates. From
  // 12 on the points have three coordinates and group 12 holds what fetchBlockPosition returns, as
  // in the later form.
  if (version < 12) {
    filer->writePoint2d(10, OdGeFlatPoint(impl->m_definitionPoint.x, impl->m_definitionPoint.y));
    filer->writePoint2d(11, OdGeFlatPoint(text.x, text.y));
    if (blockPlaced) filer->writePoint2d(12, impl->m_blockPosition);
  } else {
    filer->writePoint3d(10, impl->m_definitionPoint);
    filer->writePoint3d(11, text);
    if (blockPlaced) filer->writePoint3d(12, fetchBlockPosition());
  }
  OdInt16 flags = static_cast<OdInt16>(impl->dimTypeCode());
  if (impl->m_blockIsOwn) flags |= 32;
  if (impl->m_ordinateUsesXAxis) flags |= 64;
  if (impl->m_userDefinedTextPosition) flags |= 128;
  filer->writeInt16(70, flags);
  // The text is encoded without a version test here, unlike in writeDimensionDxf, because this
  // form is written only for old files.
  if (!impl->m_userText.isEmpty()) filer->writeString(1, impl->encodedTextForOldVersion(this));
  // The horizontal direction and the normal share one limit: version 11 and below get neither, in
  // line with the flat points above.
  if (version > 11) {
    dimfile::writeAngleUnlessZero(filer, 51, impl->m_horizontalDirection);
    entfile::writeNormalUnlessDefault(filer, 210, impl->m_normal, false);
  }
  dimfile::writeAngleUnlessZero(filer, 53, impl->m_textRotation);
  dimfile::writeAngleUnlessZero(filer, 54, impl->m_blockRotation);
  // The style name is added only from version 14 on, so for lower numbers the file does not say
  // which dimension style was in use.
  if (version >= 14) {
    const OdString styleName = symbolRecordNameOfId(impl->m_dimStyleId);
    if (!styleName.isEmpty()) filer->writeString(3, styleName);
  }
}

// ---------------------------------------------------------------------------------------------
// Save and load conversions.

namespace {

// The first name is the entry in the extension dictionary that holds the saved state. The other
// two are the text of the group 102 item at its head and tell the loader which kind of state
// follows.
const OdChar* const kRoundTrip = OD_T("ACAD_XREC_ROUNDTRIP");
const OdChar* const kStrikeKey = OD_T("ACAD_STRIKETHROUGH_RT");
const OdChar* const kDynamicKey = OD_T("ISDYNAMIC");

// The user text without the strike-through switches "\K" and "\k"; an escaped backslash is never
// read as the start of a switch.
OdString withoutStrikeThrough(const OdString& text) {
  OdString out;
  const int length = text.getLength();
  for (int i = 0; i < length; ++i) {
    const OdChar c = text.codeUnitAt(i);
    // A backslash in the last place has no partner and is copied as it is. For example, "a\Kb\kc"
    // becomes "abc".
    if (c == OD_T('\\') && i + 1 < length) {
      const OdChar n = text.codeUnitAt(i + 1);
      if (n == OD_T('K') || n == OD_T('k')) {
        ++i;
        continue;
      }
      // Both backslashes are copied and stepped over together, so in "\\K" the second one cannot
      // be taken for the start of a switch and the letter stays.
      if (n == OD_T('\\')) {
        out += c;
        out += n;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// A quick test only: it also hits the escaped form "\\K". downgradeForSave therefore compares the
// stripped text with the original before it changes anything.
bool containsStrikeSwitch(const OdString& text) { return text.indexOfText(OD_T("\\K")) >= 0; }

// The round-trip xrecord of the dimension, made (with the extension dictionary) when asked.
OdDbXrecordPtr roundTripXrecord(OdDbDimension* dimension, bool create) {
  // Looking without creating must leave the dimension as it is, so a missing extension dictionary
  // answers null rather than being made.
  if (!create) {
    const OdDbObjectId dictionaryId = dimension->extensionDictionaryId();
    if (dictionaryId.isNull()) return OdDbXrecordPtr();
    OdArray<OdString> path;
    path.append(OdString(kRoundTrip));
    return dimension->openXrecordByPath(path, 0);
  }
  return dimension->namedXrecordInExtensionDictionary(OdString(kRoundTrip));
}

OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head;
  OdResBufPtr last;
  // The first item becomes both head and tail; each later one is linked after the tail. An empty
  // list gives a null chain.
  for (const OdResBufPtr& item : items) last = head.isNull() ? (head = item) : last->linkNext(item.get());
  return head;
}

// The round-trip container goes with its entry, and an extension dictionary left empty.
void eraseXrecord(OdDbDimension* dimension, OdDbXrecordPtr& xrecord) {
  // The caller's pointer is released before the container is worked on, and since it is passed by
  // reference the caller sees null afterwards. upgradeAfterLoad uses that to decide whether to
  // look for the record again.
  xrecord = OdDbXrecordPtr();
  dimension->upgradeToWrite();
  OdDbRoundTripReader reader(dimension);
  if (!reader.hasContainer()) return;
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}

void storeApp(OdDbDimension* dimension, const OdChar* app, std::initializer_list<OdResBufPtr> items) {
  OdDbDatabase* database = dimension->residentDatabase();
  // Extended data needs its application registered in the drawing, so a dimension without a
  // database stores nothing.
  if (!database) return;
  const OdString name(app);
  // The name is registered before the data is attached to the dimension. The chain then starts
  // with group 1001, the application name, followed by the items in the given order.
  OdXDataLookups::registerApp(database, name);
  OdResBufPtr head = OdResBuf::newWithString(1001, name);
  OdResBufPtr last = head;
  for (const OdResBufPtr& item : items) last = last->linkNext(item.get());
  dimension->replaceXData(head.get());
}

OdResBufPtr i16(int code, OdInt16 value) { return OdResBuf::newWithInt16(code, value); }
OdResBufPtr real(int code, double value) { return OdResBuf::newWithDouble(code, value); }

// The (1070 marker)(value) pairs of an application's data, then the data removed.
template <class Apply>
void restoreApp(OdDbDimension* dimension, const OdChar* app, Apply apply) {
  const OdString name(app);
  OdResBufPtr chain = dimension->xDataFor(name);
  if (chain.isNull()) return;
  // The head of the chain is the application name, so the pairs start one further on. A chain of
  // 1001 name, 1070 379, 1070 1 leads to one call of apply with marker 379 and the item holding 1.
  OdResBufPtr item = chain->next();
  // The count bounds the walk, so a damaged chain cannot hold it forever.
  for (int guard = 0; !item.isNull() && guard < 4096; ++guard) {
    OdResBufPtr value = item->next();
    // Only a 1070 with an item after it is taken as a marker, and the walk then moves on by two.
    // Anything else moves it by one, so a stray item does not end the search for later pairs.
    if (item->typeCode() == 1070 && !value.isNull()) {
      try {
        apply(item->int16Value(), value);
      } catch (const OdError_InvalidResBuf&) {
        // A value of the wrong form is skipped.
      }
      item = value->next();
    } else {
      item = value;
    }
  }
  dimension->upgradeToWrite();
  // A chain made of the application name alone takes that application's data off the dimension, so
  // a later load or save does not meet old values.
  dimension->replaceXData(OdResBuf::newWithString(1001, name).get());
}

OdDbObjectId idOf(const OdResBufPtr& value, OdDbDatabase* database) {
  // The exception is part of the contract: restoreApp skips the pair and downgradeForSave keeps
  // the override as it was.
  if (value->typeCode() != 1005) throw OdError_InvalidResBuf();
  return value->objectIdValue(database);
}

// Stores variables that the target versions have no place for as extended data, one application
// name per group of values. runRestorers reads them back, so names and marker numbers must stay
// the same in both.
void runSavers(OdDbDimension* d) {
  OdDbDimStyleTableRecordPtr style;
  const OdDbObjectId styleId = d->fetchDimensionStyle();
  if (!styleId.isNull()) style = OdDbDimStyleTableRecord::tryCast(styleId.fetchObject(OdDb::kForRead).get());
  // Without a readable style the pointer is null and each test below counts as a difference, so
  // the values in force are all stored. With a style, only those that differ from it are.
  const OdDbDimStyleTableRecord* s = style.get();
  const OdInt16 arcsym = d->fetchDimarcsym();
  if (!s || s->fetchDimarcsym() != arcsym)
    storeApp(d, OD_T("ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL"), {i16(1070, 379), i16(1070, arcsym)});
  const double jogang = d->fetchDimjogang();
  if (!s || s->fetchDimjogang() != jogang)
    storeApp(d, OD_T("ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL"), {i16(1070, 384), real(1040, jogang)});
  const OdInt16 tfill = d->fetchDimtfill();
  const OdCmColor tfillclr = d->fetchDimtfillclr();
  if (!s || s->fetchDimtfill() != tfill || s->fetchDimtfillclr().differsFrom(tfillclr)) {
    // The fill mode and its color share one application, with markers 376 and 377, so a change in
    // either stores both. The color is kept as a color index.
    OdResBufPtr color = OdResBuf::createWithTypeCode(1070);
    color->setInt16Value(static_cast<OdInt16>(tfillclr.colorIndexValue()));
    storeApp(d, OD_T("ACAD_DSTYLE_DIMTEXT_FILL"), {i16(1070, 376), i16(1070, tfill), i16(1070, 377), color});
  }
  const bool fxlon = d->fetchDimfxlon();
  if (!s || s->fetchDimfxlon() != fxlon)
    storeApp(d, OD_T("ACAD_DSTYLE_DIMEXT_ENABLED"), {i16(1070, 383), i16(1070, fxlon ? 1 : 0)});
  const double fxl = d->fetchDimfxl();
  // With 1.0 in the style and 0.5 on the dimension, the stored pair is 1070 378 and 1040 0.5.
  if (!s || s->fetchDimfxl() != fxl) storeApp(d, OD_T("ACAD_DSTYLE_DIMEXT_LENGTH"), {i16(1070, 378), real(1040, fxl)});
  // The three linetype variables follow the same steps, so a table pairs each marker with the
  // getter of the dimension and the getter of the style.
  struct Linetype {
    const OdChar* app;
    int marker;
    OdDbObjectId (OdDbDimension::*own)() const;
    OdDbObjectId (OdDbDimStyleTableRecord::*ofStyle)() const;
  } linetypes[] = {
      {OD_T("ACAD_DSTYLE_DIM_LINETYPE"), 380, &OdDbDimension::fetchDimltype, &OdDbDimStyleTableRecord::fetchDimltype},
      {OD_T("ACAD_DSTYLE_DIM_EXT1_LINETYPE"), 381, &OdDbDimension::fetchDimltex1,
       &OdDbDimStyleTableRecord::fetchDimltex1},
      {OD_T("ACAD_DSTYLE_DIM_EXT2_LINETYPE"), 382, &OdDbDimension::fetchDimltex2,
       &OdDbDimStyleTableRecord::fetchDimltex2}};
  for (const Linetype& l : linetypes) {
    const OdDbObjectId own = (d->*l.own)();
    // A linetype equal to the style's needs no record. Otherwise its id is stored as type 1005,
    // the only type idOf accepts when it is read back.
    if (s && (s->*l.ofStyle)() == own) continue;
    storeApp(d, l.app, {i16(1070, static_cast<OdInt16>(l.marker)), OdResBuf::newWithObjectId(1005, own)});
  }
  const bool flip1 = d->fetchArrowFlip1();
  const bool flip2 = d->fetchArrowFlip2();
  // The arrow flips belong to the dimension alone, so there is no style to compare with. They are
  // stored as a mask, 1 for the first and 2 for the second arrow: both flipped gives 3, and
  // neither stores nothing.
  if (flip1 || flip2) {
    storeApp(d, OD_T("ACAD_DSTYLE_DIMFLIPARROW_SYMBOL"), {i16(1070, 385), i16(1070, 0)});
    storeApp(d, OD_T("ACAD_DSTYLE_DIMFLIPARROW_WHICH_SYMBOL"),
             {i16(1070, 386), i16(1070, static_cast<OdInt16>((flip1 ? 1 : 0) | (flip2 ? 2 : 0)))});
  }
}

// The counterpart of runSavers: each application's values are applied to the dimension and its
// data is then removed by restoreApp. Each callback checks the marker, so a pair with an
// unexpected number changes nothing.
void runRestorers(OdDbDimension* d) {
  OdDbDatabase* database = d->residentDatabase();
  restoreApp(d, OD_T("ACAD_DSTYLE_DIMARC_LENGTH_SYMBOL"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 379) DimVarOverrides::assignDimarcsym(d, v->int16Value(), false);
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIMJOGGED_JOGANGLE_SYMBOL"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 384) DimVarOverrides::assignDimjogang(d, v->doubleValue(), false);
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIMTEXT_FILL"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 376) d->assignDimtfill(v->int16Value());
    // The two pairs of this application arrive in separate calls, so the mode and the color are
    // set independently and one may be missing.
    if (marker == 377) {
      OdCmColor color;
      colorFromResBuf(v.get(), color);
      d->assignDimtfillclr(color);
    }
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIMEXT_ENABLED"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 383) DimVarOverrides::assignDimfxlon(d, v->int16Value() != 0 ? 1 : 0, false);
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIMEXT_LENGTH"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 378) DimVarOverrides::assignDimfxl(d, v->doubleValue(), true);
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIM_LINETYPE"), [&](int marker, const OdResBufPtr& v) {
    // If the value is not a handle, idOf throws inside the callback, and restoreApp passes on to
    // the next pair with the linetype unchanged.
    if (marker == 380) d->assignDimltype(idOf(v, database));
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIM_EXT1_LINETYPE"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 381) d->assignDimltex1(idOf(v, database));
  });
  restoreApp(d, OD_T("ACAD_DSTYLE_DIM_EXT2_LINETYPE"), [&](int marker, const OdResBufPtr& v) {
    if (marker == 382) d->assignDimltex2(idOf(v, database));
  });
  Impl* impl = filingImplOf(d);
  // This has to be asked before the next call, which removes the very data it looks for.
  const bool hadFlips = !d->xDataFor(OdString(OD_T("ACAD_DSTYLE_DIMFLIPARROW_WHICH_SYMBOL"))).isNull();
  restoreApp(d, OD_T("ACAD_DSTYLE_DIMFLIPARROW_WHICH_SYMBOL"), [&](int marker, const OdResBufPtr& v) {
    if (marker != 386) return;
    // A mask of 2 sets the second flip and clears the first; both members are written, so the
    // stored state replaces the one the dimension had.
    const OdInt16 mask = v->int16Value();
    impl->m_arrowFlip1 = (mask & 1) != 0;
    impl->m_arrowFlip2 = (mask & 2) != 0;
  });
  if (hadFlips || !d->xDataFor(OdString(OD_T("ACAD_DSTYLE_DIMFLIPARROW_SYMBOL"))).isNull())
    restoreApp(d, OD_T("ACAD_DSTYLE_DIMFLIPARROW_SYMBOL"), [](int, const OdResBufPtr&) {});
}

constexpr OdUInt32 kFilingChangedFlag = 0x80;

}  // namespace

// Rewrites the dimension itself into what the target version can hold, before it is filed. The
// steps are chosen by version and several can apply to one save; upgradeAfterLoad undoes those
// that leave a trace behind.
void OdDbDimensionImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::downgradeForSave(object, format, version);
  OdDbDimension* dimension = OdDbDimension::cast(object);
  if (!dimension || m_id.isNull()) return;

  // In these older saves with a nonzero format the dimension is filed with its block's name, so a
  // dimension that has no block yet gets one here. Constraint dimensions are left out.
  if (format != 0 && version < OdDb::kDwgVersionAC1012 && m_dimBlockId.isNull() && !dimension->isConstraintDimension())
    recomputeDimBlock(dimension, true);

  if (version <= OdDb::kDwgVersionR14) {
    dimension->upgradeToWrite();
    // Each pair names an arrow override held as a block id and the older code that holds the same
    // arrow as a name: 342 becomes 5, 343 becomes 6 and 344 becomes 7.
    const int pairs[3][2] = {{342, 5}, {343, 6}, {344, 7}};
    for (const auto& pair : pairs) {
      OdResBufPtr value = dimOverrideValueOf(pair[0], dimension);
      if (value.isNull()) continue;
      try {
        const OdDbObjectId blockId = idOf(value, m_pDatabase);
        OdString name = arrowNameOfBlock(blockId);
        name.toUpperInPlace();
        // The name is stored before the id override is removed. If the value was no handle, idOf
        // has thrown before this point and the original override stays.
        storeDimOverride(dimension, pair[1], OdResBuf::newWithString(1000, name).get());
        removeDimOverride(dimension, pair[0]);
      } catch (const OdError_InvalidResBuf&) {
      }
    }
    // DIMLUNIT (277) and DIMFRAC (276) are merged into the single older DIMUNIT (270). One
    // override is enough to trigger it, since the other half comes from the value in force.
    if (!dimOverrideValueOf(277, dimension).isNull() || !dimOverrideValueOf(276, dimension).isNull()) {
      const OdInt16 dimunit =
          static_cast<OdInt16>(dimunitFromLunitAndFrac(dimension->fetchDimlunit(), dimension->fetchDimfrac()));
      storeDimOverride(dimension, 270, OdResBuf::newWithInt16(1070, dimunit).get());
    }
    // The same merge for fitting: DIMTMOVE (279) and DIMATFIT (289) together decide the one older
    // DIMFIT value, stored under 287.
    if (!dimOverrideValueOf(279, dimension).isNull() || !dimOverrideValueOf(289, dimension).isNull()) {
      const OdInt16 dimfit =
          static_cast<OdInt16>(dimfitFromAtfitAndTmove(dimension->fetchDimatfit(), dimension->fetchDimtmove()));
      storeDimOverride(dimension, 287, OdResBuf::newWithInt16(1070, dimfit).get());
    }
    setFlags(kFilingChangedFlag, false);
  }

  // Only this range needs the extended data of runSavers: later versions hold the variables
  // themselves, and R14 and older take the conversions above instead.
  if (version >= OdDb::kDwgVersionAC1500 && version <= OdDb::kDwgVersionR2004) {
    dimension->upgradeToWrite();
    runSavers(dimension);
    setFlags(kFilingChangedFlag, false);
  }

  if (version <= OdDb::kDwgVersionR2010 && containsStrikeSwitch(m_userText)) {
    const OdString stripped = withoutStrikeThrough(m_userText);
    // The texts are equal when the hit was an escaped backslash followed by K; then nothing is
    // stored and the dimension is not opened for writing.
    if (stripped != m_userText) {
      dimension->upgradeToWrite();
      OdDbXrecordPtr xrecord = roundTripXrecord(dimension, true);
      if (!xrecord.isNull()) {
        xrecord->upgradeToWrite();
        // The loader expects exactly this order: the marker, the checksum of the stripped text,
        // then the full text. The checksum lets it tell whether the text was edited in the
        // meantime.
        OdResBufPtr items = chainOf({OdResBuf::newWithString(102, OdString(kStrikeKey)),
                                     OdResBuf::newWithDouble(40, OdDbField::textChecksum(stripped)),
                                     OdResBuf::newWithString(1, m_userText)});
        xrecord->replaceItems(items.get(), m_pDatabase);
      }
      m_userText = stripped;
      setFlags(kFilingChangedFlag, false);
    }
  }

  // A constraint dimension is marked in the round-trip record and given visibility state 1. The
  // loader sets state 0 again when it finds the marker with a nonzero flag.
  if (version <= OdDb::kDwgVersionR2007 && dimension->isConstraintDimension()) {
    dimension->upgradeToWrite();
    OdDbXrecordPtr xrecord = roundTripXrecord(dimension, true);
    if (!xrecord.isNull()) {
      xrecord->upgradeToWrite();
      OdResBufPtr items = chainOf({OdResBuf::newWithString(102, OdString(kDynamicKey)), OdResBuf::newWithInt16(70, 1)});
      xrecord->replaceItems(items.get(), m_pDatabase);
    }
    dimension->setVisibilityState(1, true);
    setFlags(kFilingChangedFlag, false);
  }
}

// Turns what an older file could hold back into the current form. The overrides come first, then
// the extended data, then the round-trip record, and last the block.
void OdDbDimensionImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  OdDbDimension* dimension = OdDbDimension::cast(object);
  if (!dimension) return;

  // A style link that names no dimension style takes the drawing's current style, as a new
  // dimension does, and is named.
  const auto isStyle = [](const OdDbObjectId& id) {
    return !id.isNull() && !OdDbDimStyleTableRecordPtr::cast(id.fetchObject(OdDb::kForRead, true)).isNull();
  };
  if (m_pDatabase && !isStyle(m_dimStyleId)) {
    const OdDbObjectId current = OdDbDatabaseHeaderState::of(m_pDatabase)->header().DIMSTYLE;
    // The current style is tested in the same way, so a header that names no dimension style
    // either leaves the link as it was instead of replacing one bad link with another.
    if (isStyle(current)) {
      odDbNoteDroppedLink(m_pDatabase, OdString(OD_T("dimension style link")), m_id, m_dimStyleId);
      m_dimStyleId = current;
    }
  }

  if (OdResBufPtr dimunit = dimOverrideValueOf(270, dimension); !dimunit.isNull()) {
    dimension->upgradeToWrite();
    // DIMUNIT is split into its two successors only for files later than R12. The old override is
    // removed in each case, so it cannot disagree with them afterwards.
    if (version > OdDb::kDwgVersionR12) {
      try {
        const OdInt16 value = dimunit->int16Value();
        const OdInt16 lunit = static_cast<OdInt16>(dimlunitFromDimunit(value));
        const OdInt16 frac = static_cast<OdInt16>(dimfracFromDimunit(value));
        // A value equal to the one already in force is not assigned, so the dimension gets no
        // override that merely repeats its style.
        if (dimension->fetchDimlunit() != lunit) dimension->assignDimlunit(lunit);
        if (dimension->fetchDimfrac() != frac) dimension->assignDimfrac(frac);
      } catch (const OdError&) {
      }
    }
    removeDimOverride(dimension, 270);
  }

  if (version <= OdDb::kDwgVersionR14) {
    // DIMFIT is split into DIMATFIT and DIMTMOVE by the same pattern: assign only what differs,
    // then drop the old override even if its value could not be read.
    if (OdResBufPtr dimfit = dimOverrideValueOf(287, dimension); !dimfit.isNull()) {
      dimension->upgradeToWrite();
      try {
        const OdInt16 value = dimfit->int16Value();
        const OdInt16 atfit = static_cast<OdInt16>(dimatfitFromDimfit(value));
        const OdInt16 tmove = static_cast<OdInt16>(dimtmoveFromDimfit(value));
        if (dimension->fetchDimatfit() != atfit) dimension->assignDimatfit(atfit);
        if (dimension->fetchDimtmove() != tmove) dimension->assignDimtmove(tmove);
      } catch (const OdError&) {
      }
      removeDimOverride(dimension, 287);
    }
    // Type codes 2 and 5 are the two angular kinds. For them the angular precision and zero
    // suppression are derived here from the linear settings, unless the dimension already
    // overrides 179 or 79.
    if (format == 0 && (dimTypeCode() == 2 || dimTypeCode() == 5)) {
      dimension->upgradeToWrite();
      if (dimOverrideValueOf(179, dimension).isNull()) {
        const bool ownDec = !dimOverrideValueOf(271, dimension).isNull();
        // The precision comes from the dimension's own DIMDEC override if there is one, else from
        // the drawing's DIMDEC, else it is 4. A result outside 0 to 8 is not used.
        const OdInt16 dec = ownDec ? dimension->fetchDimdec() : (m_pDatabase ? m_pDatabase->getDIMDEC() : 4);
        if (dec >= 0 && dec <= 8) dimension->assignDimadec(dec);
      }
      if (dimOverrideValueOf(79, dimension).isNull()) {
        // The two bits above the lowest two are moved down: a DIMZIN of 8 gives (8 >> 2) & 3 = 2
        // and 12 gives 3. With 3 or less those bits are clear, and DIMAZIN is left alone.
        const OdUInt8 zin = dimension->fetchDimzin();
        // DIMAZIN holds two bits: higher ones of DIMZIN have no meaning there.
        if (zin > 3) dimension->assignDimazin(static_cast<OdInt16>((zin >> 2) & 3));
      }
    }
  }

  if (version <= OdDb::kDwgVersionR2004) runRestorers(dimension);

  OdDbXrecordPtr xrecord = roundTripXrecord(dimension, false);
  // The first item decides what the record holds. One with the strike-through marker is used and
  // erased, one without a marker is erased, and one with another marker is left for the step for
  // R2007 and older below.
  if (version <= OdDb::kDwgVersionR2010 && !xrecord.isNull()) {
    OdResBufPtr items;
    xrecord->itemChain(items, m_pDatabase);
    const bool strike = !items.isNull() && items->typeCode() == 102 && items->stringValue() == OdString(kStrikeKey);
    const bool otherMarker = !items.isNull() && items->typeCode() == 102 && !strike;
    if (strike) {
      OdResBufPtr item = items->next();
      // The items are checked one by one in the order downgradeForSave wrote them. A chain that
      // breaks off or has another type leaves the text as loaded.
      if (!item.isNull() && item->typeCode() == 40) {
        const double sum = item->doubleValue();
        item = item->next();
        if (!item.isNull() && item->typeCode() == 1) {
          const OdString full = item->stringValue();
          // Only objects this dimension owns are erased: a file could name any object.
          for (item = item->next(); !item.isNull() && item->typeCode() == 340; item = item->next()) {
            const OdDbObjectId id = item->objectIdValue(m_pDatabase);
            if (id.isNull() || id == m_id) continue;
            OdDbObjectPtr named = id.fetchObject(OdDb::kForWrite);
            if (!named.isNull() && named->recordedOwnerId() == m_id) named->setErasedState(true);
          }
          // Equal checksums mean the text is still the stripped one that was saved, so the full
          // text can replace it. If it was edited in the older version the sums differ and the
          // edited text stays.
          if (std::fabs(OdDbField::textChecksum(m_userText) - sum) <= 1e-10) {
            dimension->upgradeToWrite();
            m_userText = full;
          }
        }
      }
    }
    if (!otherMarker) {
      dimension->upgradeToWrite();
      eraseXrecord(dimension, xrecord);
    }
  }

  if (version <= OdDb::kDwgVersionR2007) {
    // The pointer is null when there was no record or when the step above has just erased it, so
    // the lookup is repeated before the dynamic marker is tested.
    if (xrecord.isNull()) xrecord = roundTripXrecord(dimension, false);
    if (!xrecord.isNull()) {
      OdResBufPtr items;
      xrecord->itemChain(items, m_pDatabase);
      if (!items.isNull() && items->typeCode() == 102 && items->stringValue() == OdString(kDynamicKey)) {
        OdResBufPtr flag = items->next();
        // Only a nonzero flag in group 70 right after the marker gives back visibility state 0.
        // The record is erased afterwards in either case, as its content has then been dealt with.
        if (!flag.isNull() && flag->typeCode() == 70 && flag->int16Value() != 0) {
          dimension->upgradeToWrite();
          dimension->setVisibilityState(0, true);
        }
      }
      dimension->upgradeToWrite();
      eraseXrecord(dimension, xrecord);
    }
    if (format == 0 && version <= OdDb::kDwgVersionAC701a) emptyImplHook();
  }

  // A block the file names but has not bound yet is bound (or rebuilt when missing) by its resolver.
  OdDbBlockTableRecordPtr block = dimBlockOrRecompute(dimension, !m_blockNamePending, nullptr);
  if (!block.isNull()) {
    if (OdDbIdStub* stub = block->ownId().stub()) stub->setFlags(0x40, true);
  }
  setFlags(kFilingChangedFlag, false);
}
