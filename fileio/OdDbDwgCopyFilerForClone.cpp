// Copy filer of contents copies.
#include "fileio/OdDbDwgCopyFilerForClone.h"

OdDbDwgCopyFilerForClone::OdDbDwgCopyFilerForClone(OdDbDatabase* database) { setTargetDatabase(database); }

OdDbDwgCopyFilerForClone::~OdDbDwgCopyFilerForClone() = default;

OdDbObjectId OdDbDwgCopyFilerForClone::readSoftOwnerRef() {
  // The id is read and dropped to keep the filer in step with the data; the caller gets a null
  // reference to the owned object.
  readRawId();
  return OdDbObjectId();
}

OdDbObjectId OdDbDwgCopyFilerForClone::readHardOwnerRef() {
  readRawId();
  return OdDbObjectId();
}
