#pragma once
// The writer of DXF files, ASCII or binary, the mirror of the DXF loader: it prepares the database
// for the version, then writes the HEADER, CLASSES, TABLES, BLOCKS, ENTITIES and OBJECTS sections
// (R12 and older: no CLASSES and no OBJECTS) and EOF. Every record is written by its object's own
// DXF fields; the objects section starts at the root dictionary and writes each object after the
// owner that names it, then whatever no owner named, in handle order.

#include <deque>
#include <vector>

#include "database/filers/OdDbFilerController.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDbCommonDxfFilerImpl;
class OdDbDxfFiler;
class OdDbObject;

class OdDbDxfWriter : public OdDbFilerController {
 public:
  static OdSmartPtr<OdDbDxfWriter> createObject();

  // The registered class of the writer ("OdDbDxfWriter").
  OdRxClass* classDescriptor() const override;
  // A writer reads nothing: OdError 4.
  OdDbObjectPtr readOneObject(OdUInt64 position) override;
  // Owned objects named by the records written are queued for the objects section.
  void noteOwnedIdWritten(const OdDbObjectId& id) override;

  // Whether a version has a DXF layout here: R12 and R13 to R2013 (file versions 16, 19 to 31 that
  // have a version name).
  static bool writesVersion(OdInt32 version);

  // Writes the whole database to the stream (OdError 42 for a version without a layout). Binary
  // files start with their sentinel. Real values go out with the precision (0 to 16 digits).
  void writeDrawing(OdDbDatabase* database, OdStreamBuf* stream, OdDb::DwgVersion version, bool binary,
                    int precision = 16);

  // What one write did.
  OdUInt32 objectsWritten() const { return m_written; }
  OdUInt32 objectsLeftOut() const { return m_leftOut; }

 protected:
  OdDbDxfWriter();
  ~OdDbDxfWriter() override;

 private:
  void writeClassesSection(OdDbDxfFiler* filer);
  void writeTablesSection(OdDbDxfFiler* filer);
  void writeBlocksSection(OdDbDxfFiler* filer);
  void writeEntitiesSection(OdDbDxfFiler* filer);
  void writeObjectsSection(OdDbDxfFiler* filer);
  // The entities of a block, each with what it owns inline (vertices, attributes).
  void writeBlockEntities(OdDbDxfFiler* filer, const OdDbObjectId& blockId);
  // Writes the object when it was not written yet; false when it was or does not open.
  bool writeOnce(OdDbDxfFiler* filer, const OdDbObjectId& id);
  // The classes the records to come name are the drawing's before the CLASSES section goes out.
  void registerObjectClasses();
  // The scratch stream's bytes appended to the file, or dropped; it is empty afterwards.
  void flushScratch();
  void dropScratch();

  std::deque<OdDbObjectId> m_owned;  // named by owner codes, still to write
  bool m_collectOwned = false;
  OdUInt32 m_written = 0;
  OdUInt32 m_leftOut = 0;
  OdStreamBuf* m_file = nullptr;  // not counted: the caller's
  OdStreamBufPtr m_scratch;  // the controller's stream while writing
  // The paper space whose entities go to the ENTITIES section.
  OdDbObjectId m_paperSpaceId;
};

using OdDbDxfWriterPtr = OdSmartPtr<OdDbDxfWriter>;
