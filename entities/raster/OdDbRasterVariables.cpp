/*
 * Keeps the drawing's raster settings in a single dictionary object, and finds or makes that
 * object on demand. openForDatabase looks up the entry in the named objects dictionary; if the key
 * is missing it calls newInstance, sets the units from INSUNITS and stores the object. The getters
 * and setters check for read or write access and work on the paired implementation object. The DWG
 * and DXF methods file the same four values, in a fixed order for DWG and by group code for DXF.
 */
#include "entities/raster/OdDbRasterVariables.h"

#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/raster/OdDbRasterVariablesImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbRasterVariables, OdDbObject, OD_T("AcDbRasterVariables"), OdDbRasterVariables::newPairedObject,
                    21, 0, 0x8000, OD_T("RASTERVARIABLES"), OD_T("ISM"), 128)

using VariablesImpl = OdDbRasterVariablesImpl;

namespace {

const OdChar* const kRasterVariablesMarker = OD_T("AcDbRasterVariables");
const OdChar* const kEntryName = OD_T("ACAD_IMAGE_VARS");

VariablesImpl* variablesImpl(const OdDbRasterVariables* object) {
  return static_cast<VariablesImpl*>(OdDbObjectImpl::getImpl(object));
}

}  // namespace

// Codes 1 to 10 go through the table, 11 to 20 stay the same, and the rest, including 0 and
// negative values, give 0. For example 1 gives 5, 4 gives 1, 10 gives 7, 15 gives 15 and 21 gives
// 0.
OdInt32 rasterUnitsForInsertionUnits(OdInt32 insertionUnits) {
  static const OdInt32 kFirstTen[10] = {5, 6, 8, 1, 2, 3, 4, 9, 10, 7};
  if (insertionUnits >= 1 && insertionUnits <= 10) return kFirstTen[insertionUnits - 1];
  if (insertionUnits >= 11 && insertionUnits <= 20) return insertionUnits;
  return 0;
}

OdDbRasterVariables::OdDbRasterVariables(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbRasterVariables::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbRasterVariables, VariablesImpl>::allocatePairedObject(), kOdAdopt);
}

// Goes through the class descriptor, so what gets created is whatever the registered class makes.
// The result is therefore checked to be of this class before the cast, and a null object ends in
// the same exception as a wrong one.
OdDbRasterVariablesPtr OdDbRasterVariables::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = desc()->createInstance();
  OdRxObject* asked = object.isNull() ? nullptr : object->queryInterface(desc());
  if (!asked) throw OdError_NotThatKindOfClass(object.isNull() ? nullptr : object->classDescriptor(), desc());
  return OdDbRasterVariablesPtr(static_cast<OdDbRasterVariables*>(asked), kOdAdopt);
}

// Even an open for read can change the drawing, because a missing entry is created whatever the
// mode.
OdDbRasterVariablesPtr OdDbRasterVariables::openForDatabase(OdDbDatabase* database, OdDb::OpenMode mode) {
  OdDbRasterVariablesPtr result;
  if (!database) return result;
  OdDbObjectPtr named = database->idOfNamedObjectsDictionary().fetchObjectOrThrow(OdDb::kForRead);
  OdRxObject* askedDictionary = named->queryInterface(OdDbDictionary::desc());
  if (!askedDictionary) throw OdError_NotThatKindOfClass(named->classDescriptor(), OdDbDictionary::desc());
  OdDbDictionaryPtr dictionary(static_cast<OdDbDictionary*>(askedDictionary), kOdAdopt);

  // The status tells a missing key from an entry that exists but does not open. Creation follows
  // eKeyNotFound alone; in the other case the result stays null and the existing entry is not
  // replaced.
  OdResult status = eOk;
  const OdDbObjectId id = dictionary->entryId(OdString(kEntryName), &status);
  if (!id.isNull()) {
    OdDbObjectPtr entry = id.fetchObject(mode);
    if (!entry.isNull()) {
      OdRxObject* asked = entry->queryInterface(desc());
      if (!asked) throw OdError_NotThatKindOfClass(entry->classDescriptor(), desc());
      result = OdDbRasterVariablesPtr(static_cast<OdDbRasterVariables*>(asked), kOdAdopt);
    }
  }
  if (status == eKeyNotFound) {
    // The dictionary was opened for read, and putEntry below changes it.
    dictionary->upgradeToWrite();
    result = newInstance();
    result->assignUnits(rasterUnitsForInsertionUnits(database->getINSUNITS()));
    dictionary->putEntry(OdString(kEntryName), result.get());
    if (mode == OdDb::kForRead) result->closeAfterUse();
  }
  return result;
}

OdResult OdDbRasterVariables::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  // The settings follow whatever the common fields gave.
  OdDbObject::readDwgFields(filer);
  VariablesImpl* impl = variablesImpl(this);
  // One 32-bit value and three 16-bit values without codes: widths and order must match
  // writeDwgFields, or the fields after a mismatch are read from the wrong place.
  impl->m_classVersion = filer->readInt32();
  impl->m_imageFrame = filer->readInt16();
  impl->m_imageQuality = filer->readInt16();
  impl->m_units = filer->readInt16();
  return eOk;
}

void OdDbRasterVariables::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const VariablesImpl* impl = variablesImpl(this);
  filer->writeInt32(impl->m_classVersion);
  filer->writeInt16(impl->m_imageFrame);
  filer->writeInt16(impl->m_imageQuality);
  filer->writeInt16(impl->m_units);
}

OdResult OdDbRasterVariables::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbObject::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kRasterVariablesMarker))) return eOk;
  VariablesImpl* impl = variablesImpl(this);
  // The groups may come in any order; a setting whose group is absent keeps its present value.
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 70: impl->m_imageFrame = filer->readInt16(); break;
      case 71: impl->m_imageQuality = filer->readInt16(); break;
      case 72: impl->m_units = filer->readInt16(); break;
      case 90: impl->m_classVersion = filer->readInt32(); break;
      default: break;
    }
  }
  return eOk;
}

void OdDbRasterVariables::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const VariablesImpl* impl = variablesImpl(this);
  // The marker goes before the values because readDxfFields checks for it first and takes nothing
  // without it.
  filer->writeString(100, OdString(kRasterVariablesMarker));
  filer->writeInt32(90, impl->m_classVersion);
  filer->writeInt16(70, impl->m_imageFrame);
  filer->writeInt16(71, impl->m_imageQuality);
  filer->writeInt16(72, impl->m_units);
}

OdInt32 OdDbRasterVariables::fetchImageFrame() const {
  requireReadable();
  return variablesImpl(this)->m_imageFrame;
}

void OdDbRasterVariables::assignImageFrame(OdInt32 frame) {
  if (frame == -1) throw OdError(eInvalidInput);
  requireWritable();
  // The settings are kept in 16 bits, as they are filed, so values from -32768 to 32767 come back
  // as given.
  variablesImpl(this)->m_imageFrame = static_cast<OdInt16>(frame);
}

OdInt32 OdDbRasterVariables::fetchImageQuality() const {
  requireReadable();
  return variablesImpl(this)->m_imageQuality;
}

void OdDbRasterVariables::assignImageQuality(OdInt32 quality) {
  requireWritable();
  variablesImpl(this)->m_imageQuality = static_cast<OdInt16>(quality);
}

OdInt32 OdDbRasterVariables::fetchUnits() const {
  requireReadable();
  return variablesImpl(this)->m_units;
}

void OdDbRasterVariables::assignUnits(OdInt32 units) {
  requireWritable();
  variablesImpl(this)->m_units = static_cast<OdInt16>(units);
}

OdInt32 OdDbRasterVariables::fetchClassVersion() const {
  requireReadable();
  return variablesImpl(this)->m_classVersion;
}
