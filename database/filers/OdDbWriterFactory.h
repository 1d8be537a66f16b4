#pragma once
// The factory of the writers that save drawings to streams. The database owns the interface; the
// fileio library, which holds the DWG and DXF writers, installs its factory from its entry function
// and removes it at its exit.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbDatabase;
class OdStreamBuf;

// The kinds of file a drawing is written as.
enum class OdDbSaveKind { kDwg = 0, kDxf = 1, kBinaryDxf = 2 };

class OdDbWriterFactory {
 public:
  virtual ~OdDbWriterFactory() = default;
  // Writes the database to the stream as the kind in the version. OdError 42 for a version the kind
  // has no writer of; a password is for DWG files of R2004 and later (OdError 5 otherwise).
  virtual void writeDrawing(OdDbDatabase* database, OdStreamBuf* stream, OdDbSaveKind kind, OdInt32 version,
                            const OdString& password) = 0;
};

// Installs the factory (it must outlive its installation); null removes it.
void odDbInstallWriterFactory(OdDbWriterFactory* factory);
// The installed factory; OdError 254 when none is.
OdDbWriterFactory& odDbWriterFactory();
