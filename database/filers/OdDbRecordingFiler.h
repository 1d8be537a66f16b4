#pragma once
// Recording filers for tests: every typed write is logged as an entry (type, group code, value), the
// log can be read back through the same filer, and dump() gives one readable line per entry, e.g.
//   wrInt16 70
//   wrString 2 "Name"
//   wrSoftPointerId 1A
// DWG reads must match the recorded type exactly (the DWG bit codes differ by type); DXF reads accept
// any type of the same family (integers, reals, texts, coordinates), as a DXF text file would.

#include <string>
#include <vector>

#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"

class OdDbFilerLog {
 public:
  enum Type {
    kBool,
    kString,
    kName,
    kBytes,
    kInt8,
    kUInt8,
    kInt16,
    kUInt16,
    kInt32,
    kUInt32,
    kInt64,
    kUInt64,
    kAddress,
    kDouble,
    kAngle,
    kHandle,
    kSoftOwnerId,
    kHardOwnerId,
    kSoftPointerId,
    kHardPointerId,
    kObjectId,
    kPoint2d,
    kPoint3d,
    kVector2d,
    kVector3d,
    kScale3d,
    kBinaryChunk,
    kResBuf
  };
  struct Entry {
    Type type = kBool;
    int groupCode = -1;  // -1 for DWG entries
    OdInt64 integer = 0;
    double real[3] = {0.0, 0.0, 0.0};
    OdString text;
    OdBinaryData bytes;
    OdDbObjectId id;
    OdObjectHandle handle;
    const void* address = nullptr;
    OdResBufPtr resBuf;
    int precision = -1;
  };

  static const char* typeName(Type type);  // "wrInt16" ...
  // One line: type name, group code (DXF only), value.
  static std::string describe(const Entry& entry);

  const std::vector<Entry>& entries() const { return m_entries; }
  std::size_t size() const { return m_entries.size(); }
  // Every entry, one line each, each ending in a line feed.
  std::string dump() const;
  // Entries [first, first + count) only.
  std::string dump(std::size_t first, std::size_t count) const;
  void clear();
  // Reading starts again at the first entry.
  void rewind() {
    m_next = 0;
    m_current = npos;
  }

  Entry& append(Type type, int groupCode);
  std::size_t nextIndex() const { return m_next; }
  void setNextIndex(std::size_t index) { m_next = index; }
  std::size_t currentIndex() const { return m_current; }
  void setCurrentIndex(std::size_t index) { m_current = index; }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  std::vector<Entry> m_entries;
  std::size_t m_next = 0;
  std::size_t m_current = npos;
};

// The filer answers common to both recorders: kind, version, database and controller are set freely.
struct OdDbRecordingFilerSettings {
  OdDbFiler::FilerKind kind = OdDbFiler::kFileFiler;
  OdDb::DwgVersion version = OdDb::kDwgVersionCurrent;
  OdInt32 maintenanceVersion = OdDb::kDwgMaintenanceCurrent;
  OdDbDatabase* database = nullptr;
  OdDbFilerController* controller = nullptr;  // not counted
};

class OdDbRecordingDwgFiler : public OdDbDwgFiler {
 public:
  static OdSmartPtr<OdDbRecordingDwgFiler> createObject(OdDbFiler::FilerKind kind = kFileFiler,
                                                        OdDb::DwgVersion version = OdDb::kDwgVersionCurrent);

  OdDbFilerLog& log() { return m_log; }
  const OdDbFilerLog& log() const { return m_log; }
  std::string dump() const { return m_log.dump(); }
  void rewind() { m_log.rewind(); }
  // True when every entry has been read back.
  bool atEnd() const { return m_log.nextIndex() >= m_log.size(); }
  OdDbRecordingFilerSettings& settings() { return m_settings; }
  void setFilerKind(FilerKind kind) { m_settings.kind = kind; }
  void setVersion(OdDb::DwgVersion version, OdInt32 maintenance = OdDb::kDwgMaintenanceCurrent);
  void setDatabase(OdDbDatabase* database) { m_settings.database = database; }

  // OdDbFiler.
  FilerKind kindOfFiler() const override { return m_settings.kind; }
  OdDbDatabase* targetDatabase() const override { return m_settings.database; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override { m_settings.controller = controller; }
  OdDbFilerController* attachedController() const override { return m_settings.controller; }

  // OdDbDwgFiler; positions count entries.
  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override { return m_log.nextIndex(); }
  ODDB_DWG_READ_OPERATIONS(OVERRIDE)
  ODDB_DWG_WRITE_OPERATIONS(OVERRIDE)

 protected:
  OdDbRecordingDwgFiler() = default;
  ~OdDbRecordingDwgFiler() override = default;

 private:
  // The next entry, which must be of that type; a mismatch or the end of the log throws an OdError
  // whose message names what was recorded and what was asked.
  const OdDbFilerLog::Entry& take(OdDbFilerLog::Type type);

  OdDbFilerLog m_log;
  OdDbRecordingFilerSettings m_settings;
};

class OdDbRecordingDxfFiler : public OdDbDxfFiler {
 public:
  static OdSmartPtr<OdDbRecordingDxfFiler> createObject(OdDbFiler::FilerKind kind = kFileFiler,
                                                        OdDb::DwgVersion version = OdDb::kDwgVersionCurrent);

  OdDbFilerLog& log() { return m_log; }
  const OdDbFilerLog& log() const { return m_log; }
  std::string dump() const { return m_log.dump(); }
  void rewind() { m_log.rewind(); }
  bool atEnd() const { return m_log.nextIndex() >= m_log.size(); }
  OdDbRecordingFilerSettings& settings() { return m_settings; }
  void setFilerKind(FilerKind kind) { m_settings.kind = kind; }
  void setVersion(OdDb::DwgVersion version, OdInt32 maintenance = OdDb::kDwgMaintenanceCurrent);
  void setDatabase(OdDbDatabase* database) { m_settings.database = database; }
  // How many times beginItems was called.
  int beginItemsCount() const { return m_beginItems; }

  // OdDbFiler.
  FilerKind kindOfFiler() const override { return m_settings.kind; }
  OdDbDatabase* targetDatabase() const override { return m_settings.database; }
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override { m_settings.controller = controller; }
  OdDbFilerController* attachedController() const override { return m_settings.controller; }

  // OdDbDxfFiler. Positions count entries; past the last entry the filer stands at a virtual
  // group 0, so the peeks report the end of the object, and nextGroupCode throws OdError 46.
  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override { return m_log.nextIndex(); }
  int doublePrecision() const override { return m_precision; }
  void setDoublePrecision(int precision) override { m_precision = precision; }
  void beginItems() override { ++m_beginItems; }
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  OdResBufPtr readResultBuffer() override;
  void writeResultBuffer(const OdResBuf* item) override;
  void replayCurrentItem() override;
  ODDB_DXF_READ_OPERATIONS(OVERRIDE)
  void copyItemTo(OdDbDxfFiler* target) override;
  ODDB_DXF_WRITE_OPERATIONS(OVERRIDE)

 protected:
  OdDbRecordingDxfFiler() = default;
  ~OdDbRecordingDxfFiler() override = default;

 private:
  // Group code of the next unconsumed entry; 0 past the end.
  int peekCode() const;
  // The current item, checked to be of one of the families asked.
  const OdDbFilerLog::Entry& current(unsigned families, const char* asked) const;

  OdDbFilerLog m_log;
  OdDbRecordingFilerSettings m_settings;
  int m_precision = 16;
  int m_beginItems = 0;
};
