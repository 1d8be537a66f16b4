#pragma once
// The writer of R13, R14 and R2000 drawings (file versions 19, 21 and 23): the mirror of the
// loader's reading. It prepares the database for the version, gathers the drawing's objects in
// handle order, writes each through its own DWG fields into an object record, and lays out the
// file header, the header variables, the classes, the objects, the object map and the preview
// directory. The R2004 and later writers derive from it and keep everything but the layout.

#include <unordered_set>
#include <vector>

#include "database/xdata/OdBinaryData.h"
#include "fileio/dwg/OdDwgFileController.h"
#include "runtime/containers/OdArray.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbIdStub;
class OdDbObject;
class OdDwgFileSplitStream;
class OdStreamBuf;

class OdDwgFileWriter : public OdDwgFileController {
 public:
  static OdSmartPtr<OdDwgFileWriter> createObject();

  // The registered class of the writer.
  OdRxClass* classDescriptor() const override;
  // A writer reads nothing: OdError 4.
  OdDbObjectPtr readOneObject(OdUInt64 position) override;
  // The objects whose records the write leaves out.
  bool leavesOut(const OdDbObjectId& id) const override;
  // A layout's viewports go into its block's chain in the layout's order.
  void orderEntityChain(const OdDbObjectId& blockId, std::vector<OdDbObjectId>& ids) const override;
  // The bytes of the drawing's VBA project, which the containers of R2004 and later keep in a
  // section of their own; the last project written wins.
  void keepVbaProject(const OdArray<OdUInt8>& bytes) override;

  // Writes the whole database to the stream in the version (a version this writer lays out, else
  // OdError 42). The database is converted for the version first; objects that cannot be written
  // are left out and the host told.
  void writeDrawing(OdDbDatabase* database, OdStreamBuf* stream, OdDb::DwgVersion version);

  // What one write did.
  OdUInt32 objectsWritten() const { return OdUInt32(m_entries.size()); }
  OdUInt32 objectsLeftOut() const { return m_leftOut; }

  // The maintenance release this system writes for a version.
  static OdInt32 maintenanceOf(OdInt32 version);

 protected:
  OdDwgFileWriter();
  ~OdDwgFileWriter() override;

  struct MapEntry {
    OdUInt64 handle = 0;
    OdUInt64 offset = 0;
  };
  using Bytes = std::vector<OdUInt8>;

  // Added in this order. Whether the writer lays out the version.
  virtual bool writesVersion(OdInt32 version) const;
  // The layout of the file: R13 to R15 here.
  virtual void writeContainer();
  // The index of this writer's registered class (0 to 3).
  virtual int writerClassIndex() const;

  // The steps the layouts share.
  // The object stream of the version, bound to this writer.
  OdDwgFileSplitStream* objectStream();
  // The header variables' bits (newer versions with the string stream and the handle stream).
  OdBinaryData headerVariablesData();
  // The classes' bits: R13 to R15 the records alone, later versions after the class count.
  OdBinaryData classesData();
  // The object records one after another, each entered in the map at its offset from base on.
  void writeObjectRecords(Bytes& out, OdUInt64 base);
  // The object map in its pages, from the entries of writeObjectRecords.
  Bytes objectMapData() const;
  // A section between sentinels: the start sentinel, the size, the data, their CRC and the end
  // sentinel (the start's bits inverted). From R2010 (maintenance above 3) a high size word follows
  // the size.
  void appendSentinelSection(Bytes& out, const OdUInt8* sentinel, const OdBinaryData& data) const;
  // An empty preview directory.
  static void appendEmptyPreview(Bytes& out);
  // The preview directory of the images the database was read with (empty without any), for the
  // directory placed at the file offset at: the images follow the entries, their starts counted
  // from the start of the file. At most three entries, as readers take them: the header data, the
  // BMP image, then the PNG image, else the WMF image.
  void appendPreview(Bytes& out, OdUInt64 at) const;
  // Moves every start of a preview directory made for offset 0 to the directory's file offset.
  static void placePreview(Bytes& preview, OdUInt64 at);
  // The template record: no description, then MEASUREMENT.
  Bytes templateData() const;
  // Writes bytes to the file stream.
  void putFile(const Bytes& bytes);

  OdStreamBuf* m_file = nullptr;  // not counted
  std::vector<MapEntry> m_entries;
  OdUInt32 m_leftOut = 0;
  Bytes m_vbaProject;

 private:
  // The objects to write in handle order, with the classes their records name registered.
  void gatherObjects();
  // The record of one object: its size, its data and the CRC; false when it cannot be written.
  bool objectRecord(OdDbObject* object, Bytes& record);
  OdUInt16 objectTypeOf(OdDbObject* object, OdDwgFileSplitStream& stream);

  std::vector<OdDbObjectId> m_ids;
  std::unordered_set<const OdDbIdStub*> m_leftOutIds;
  OdDwgFileSplitStream* m_objectStream = nullptr;  // owned
};

using OdDwgFileWriterPtr = OdSmartPtr<OdDwgFileWriter>;

// The sentinels of the sections of R13 and later files (the end sentinels are their bits inverted).
extern const OdUInt8 kDwgHeaderSentinel[16];
extern const OdUInt8 kDwgClassesSentinel[16];
extern const OdUInt8 kDwgPreviewSentinel[16];
