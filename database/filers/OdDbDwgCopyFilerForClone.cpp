// Copy filer of contents copies.
#include "database/filers/OdDbDwgCopyFilerForClone.h"

OdDbDwgCopyFilerForClone::OdDbDwgCopyFilerForClone(OdDbDatabase* database) { setTargetDatabase(database); }

OdDbDwgCopyFilerForClone::~OdDbDwgCopyFilerForClone() = default;

OdDbObjectId OdDbDwgCopyFilerForClone::readSoftOwnerRef() {
  // The stored id is read even though its value is dropped, so that the next read starts at the
  // value after it.
  readRawId();
  return OdDbObjectId();
}

OdDbObjectId OdDbDwgCopyFilerForClone::readHardOwnerRef() {
  readRawId();
  return OdDbObjectId();
}
