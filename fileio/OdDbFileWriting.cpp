/*
 * Checks a save request and passes it to the DXF or DWG writer that suits its kind and version.
 * Bad input is refused by throwing before a writer touches the stream.
 */
#include "fileio/OdDbFileWriting.h"

#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/OdDwgFileWriter.h"
#include "fileio/dwg/OdDwgR18FileWriter.h"
#include "runtime/errors/OdError.h"
#include "fileio/dxf/OdDbDxfWriter.h"

namespace {

class FileWriterFactory : public OdDbWriterFactory {
 public:
  void writeDrawing(OdDbDatabase* database, OdStreamBuf* stream, OdDbSaveKind kind, OdInt32 version,
                    const OdString& password) override {
    if (!database || !stream) throw OdError(eInvalidInput);
    if (kind == OdDbSaveKind::kDxf || kind == OdDbSaveKind::kBinaryDxf) {
      // A password with either DXF kind is an error, so that the caller does not get an
      // unprotected file unnoticed.
      if (!password.isEmpty()) throw OdError(eInvalidInput);
      OdDbDxfWriterPtr writer = OdDbDxfWriter::createObject();
      writer->writeDrawing(database, stream, static_cast<OdDb::DwgVersion>(version), kind == OdDbSaveKind::kBinaryDxf);
      return;
    }
    if (kind != OdDbSaveKind::kDwg) throw OdError(eInvalidInput);
    OdDwgFileWriterPtr writer = newDwgFileWriterFor(version);
    if (writer.isNull()) throw OdError(eInvalidFileVersion);
    if (!password.isEmpty()) {
      // Files before R2004 carry no security.
      OdDwgR18FileWriter* paged = dynamic_cast<OdDwgR18FileWriter*>(writer.get());
      // The cast fails for writers not derived from the R18 one, and a password is then refused.
      // It has to be set before writeDrawing starts.
      if (!paged) throw OdError(eInvalidInput);
      paged->setPassword(password);
    }
    writer->writeDrawing(database, stream, static_cast<OdDb::DwgVersion>(version));
  }
};

}  // namespace

OdDbWriterFactory& fileWriterFactory() {
  // Built on the first call and kept until the program ends, so the installed address stays valid.
  static FileWriterFactory factory;
  return factory;
}
