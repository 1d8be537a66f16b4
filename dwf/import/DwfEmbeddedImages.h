#pragma once
// Raster image definitions that keep their image file's bytes in memory, and the event reactor
// that writes them beside a drawing when it is saved and forgets them with the drawing.

#include "database/core/OdRxEventReactor.h"
#include "entities/raster/OdDbRasterImageDef.h"
#include "runtime/containers/OdArray.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDbRasterImageDefImpl;

namespace TD_DWF_IMPORT {

class EmbeddedImageDef : public OdDbRasterImageDef {
 public:
  ODRX_DECLARE_MEMBERS(EmbeddedImageDef);
  explicit EmbeddedImageDef(OdDbObjectImpl* impl);
  ~EmbeddedImageDef() override;
  static OdSmartPtr<EmbeddedImageDef> createObject();

  // Writes the image next to the drawing file and points the definition at it; errors are
  // swallowed.
  void writeImageFile(const OdString& drawingPath);

  OdString extension;
  OdString sourceName;
  OdSmartPtr<OdStreamBuf> imageData;
};

using EmbeddedImageDefPtr = OdSmartPtr<EmbeddedImageDef>;

class DwfEventReactor : public OdRxEventReactor {
 public:
  ODRX_DECLARE_MEMBERS(DwfEventReactor);
  void onDatabaseToBeDestroyed(OdDbDatabase* database) override;
  void onDatabaseWritten(OdDbDatabase* database, const OdString& fileName) override;

  OdArray<EmbeddedImageDefPtr> definitions;
  OdDbDatabase* database = nullptr;
};

// The database's reactor, made and registered with the event broadcaster when it has none.
DwfEventReactor* reactorForDatabase(OdDbDatabase* database);
// The number of databases that have a reactor now.
size_t dwfEventReactorCount();

void registerEmbeddedImageClasses();
void unregisterEmbeddedImageClasses();

}  // namespace TD_DWF_IMPORT
