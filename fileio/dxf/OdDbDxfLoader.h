#pragma once
// The controller of a DXF load: walks an ASCII or binary DXF file section by section, makes every
// object by its DXF record name and lets it read its own groups through the filer, then runs the
// deferred fix-ups queued by the readers and lets the database complete its standard objects.

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/core/OdDbFileHandleReserver.h"
#include "database/object/OdObjectHandle.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "fileio/dxf/DxfHeaderKeptValues.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbCommonDxfFilerImpl;
struct OdDbDxfReadReference;
class OdDbDxfFiler;
class OdDbDxfLoader;
class OdDbObject;
class OdDbBlockBegin;
class OdDbBlockTableRecord;
class OdDbEntity;
class OdStreamBuf;
struct OdDbRepair;
struct OdDbRepairKind;

// The kinds of repair a DXF load notes besides those of numbers that are not finite: a record
// whose stored count its groups do not match, read as far as they go; an entity without its
// subclass markers that does not read without them, left out.
extern const OdDbRepairKind kDxfMiscountedRecord;
extern const OdDbRepairKind kDxfUnmarkedEntityLeftOut;
// A number group whose text is not the number it is read as ("1.5" or "5abc" read as 1 or 5).
extern const OdDbRepairKind kDxfNumberInOtherForm;
// A group that the end of the file cuts short.
extern const OdDbRepairKind kDxfGroupCutShort;

class OdDbDxfLoader : public OdDbDxfLoadController, private OdDbFileHandleReserver {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDxfLoader);

  // One entry of the DXF class dictionary: the name as given, its upper-case key, and the class.
  struct DXFClassItem {
    OdString name;
    OdString key;
    OdRxClassPtr cls;
  };

  // A loader reading through the filer, with one reference; the filer must be an
  // OdDbCommonDxfFilerImpl (OdError_NotThatKindOfClass otherwise).
  static OdSmartPtr<OdDbDxfLoader> createObject(OdDbDxfFiler* filer);
  // The loader the filer reads for, or null; the filer's controller keeps it alive while it loads.
  static OdDbDxfLoader* loaderOf(OdDbDxfFiler* filer);

  // Controller operations.
  OdDbObjectPtr readOneObject(OdUInt64 position) override;
  void readPreviewImages() override;
  // Reads the THUMBNAILIMAGE data into the loader's preview bytes.
  void readPreviewAtHeaderAddress() override;
  void runLoad() override;
  bool pagesObjects() const override { return false; }
  // A DXF file: its version learnt as it is read, its standard records found by their names and its
  // tables listed as they are read, its objects brought up by the conversion, the objects read
  // without an owner with the objects of their sections.
  OdDbLoadHandover handOver() override;
  // The queued fix-ups, then the dependent records bound to their drawings' blocks by name.
  void resolveDeferredReferences() override;

  // Fills the holder with the THUMBNAILIMAGE data of the file; empty when there is none.
  void readThumbnail(OdArray<OdUInt8>& holder);
  const OdArray<OdUInt8>& thumbnailBytes() const { return m_thumbnail; }

  // The DXF class dictionary (names compared without case; a name present is replaced).
  void addClassMapping(const OdString& dxfName, OdRxClass* cls);
  OdRxClass* classForDxfName(const OdString& dxfName) const;
  // A new object of the class of that name; null when the name is absent or the class makes none.
  OdDbObjectPtr createObjectForDxfName(const OdString& dxfName) const;
  // classForDxfName for a name given as the bytes it reads as one to one (n of them): a name asked
  // for lately is found without making its text.
  OdRxClass* classForPlainDxfName(const char* bytes, std::size_t n) const;
  // The stored class that proxies of a built-in entity kind of that class name take when the kind
  // is not built (one per name and load); null for a name that is no built-in entity kind.
  OdRxClass* standInClassOfKind(const OdString& className);

  OdDbObjectId blockIdForFileName(const OdString& name) const override;
  void queueResolver(DxfLoadResolver* resolver) override;
  void queueUpgrade(const OdDbObjectId& id, int version) override;
  // An entity left out for a number that is not finite, by itself or by its reader: noted in the
  // host's repair report by its record name and handle.
  void noteNotFiniteEntity(const OdString& recordName, const OdObjectHandle& handle) override;
  // Noted in the host's repair report under the record being read (or the header variable), each
  // value by its line.
  void noteNumberInOtherForm(int groupCode, OdUInt64 line, const OdString& text, const OdString& readAs) override;
  void noteGroupCutShort(bool ofTheRecord, const OdString& detail, const OdString& place) override;
  // The header variable being read, for the notes of its value; null outside the header.
  void setHeaderVariable(const OdString* name) { m_headerVariable = name; }
  // Runs the queued fix-ups, newest first.
  void runResolvers();

  // The HEADER section (defined with the header reader).
  // Out: the file version (untouched without $ACADVER), the handle seed (untouched without
  // $HANDSEED), the position and line number of the first item after the group 2 "HEADER" (untouched
  // without a HEADER section). The caller sets the defaults and puts the filer back.
  void prescanHeader(OdInt32& version, OdUInt64& handseed, OdUInt64& headerStart, OdUInt64& headerLine);
  // Reads the header variables; the filer stands at the first item after the group 2 "HEADER".
  void readHeaderSection();
  // R12 and older files: the records every drawing needs.
  void createR12DefaultRecords();
  // After all sections: the held record names and the "*Active" viewport values.
  void applyKeptHeaderValues();

  OdDbCommonDxfFilerImpl* dxfFiler() const { return m_filer.get(); }
  // Where the items start in the stream: after the sentinel of a binary file.
  void setDataStart(OdUInt64 offset) { m_dataStart = offset; }
  OdDbObjectId currentObjectId() const { return m_currentObject; }
  DxfHeaderKeptValues& keptHeaderValues() { return m_keptHeader; }
  const DxfHeaderKeptValues& keptHeaderValues() const { return m_keptHeader; }

 protected:
  // The loader that the class's creation function makes: no filer.
  OdDbDxfLoader();
  explicit OdDbDxfLoader(OdDbDxfFiler* filer);
  ~OdDbDxfLoader() override;

 private:
  static OdRxObjectPtr createWithoutFiler();
  void fillClassDictionary();
  OdDbCommonDxfFilerImpl& requireFiler() const;

  // Sections.
  void readFile();
  // The name of the next section; empty at "EOF" or at the end of the sections.
  OdString findNextSection();
  void readSections(bool r12, bool emptyDatabase);
  // Finds a TABLES section after the current one (named) and reads it, noted; the filer is put
  // back. The position after that section's name, or 0 when the file has none.
  OdUInt64 readTablesAhead(const OdString& sectionName);
  // Whether the stream holds the bytes of the text anywhere from the offset on; moves the stream,
  // which the filer's next seek puts back.
  bool bytesFollow(OdUInt64 from, const char* text);
  // A record that starts a section or ends the file, met where a section's records are due: the
  // section's ENDSEC is missing and it ends there, the record read next; the repair is noted. False
  // for any other record.
  bool endsSectionWithoutEnd(const OdString& sectionName, const OdString& recordName);
  // After a section whose reader stops at any record (the header, the preview): the record is its
  // ENDSEC, or one that ends it without (noted); the section walk goes on from there.
  void noteSectionEnd(const OdString& sectionName);
  // The section being read.
  OdString m_sectionName;
  void readClassesSection();
  void readTablesSection();
  void readBlocksSection();
  void readEntitiesSection();
  // The model and paper spaces, made (with the block table) when the file gave none.
  void spaceIds(OdDbObjectId& modelId, OdDbObjectId& paperId);
  OdDbObjectPtr blockRecordOfBegin(OdDbBlockBegin* begin, const OdString& blockName);
  OdDbObjectPtr blockTableForWrite();
  void readObjectsSection();
  void readThumbnailSection(OdArray<OdUInt8>& holder);
  void readDataStorageSection();
  void linkXrefDependentRecords();
  OdDbObjectId blockRecordForName(const OdString& name);
  void reportBlockEntityRefused(OdDbBlockTableRecord* block, OdDbEntity* entity);
  void addLoadedEntity(OdDbBlockTableRecord* block, OdDbEntity* entity, OdDbObjectId& lastProxy);
  // A stored class for a record name no class gives, entity or object; its records become proxies.
  OdRxClass* standInClassFor(const OdString& recordName, bool isEntity);
  // Raises a flag of the records being read for its lifetime.
  struct RecordScope {
    explicit RecordScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~RecordScope() { m_flag = m_was; }
    bool& m_flag;
    bool m_was;
  };
  // Set while the records read are entities (of a block or of the entities section).
  bool m_readingEntities = false;
  // Set while the records read are those of the objects section.
  bool m_readingObjects = false;

  // Asked by the database before the load's first object of its own gets a handle: raises the
  // seed above every handle the file holds.
  void reserveFileHandles() override;

  // Records.
  OdObjectHandle readOrMakeHandle();
  // The handle the load made for the record being read, which the file gave none: its record is
  // marked so (idOfRecordHandle), for the repair report never to name it as the file's.
  OdObjectHandle m_madeHandle;
  OdObjectHandle searchR12Handle();
  // The handle group of a later file's record whose first group is another (the filer holds that
  // group pending): looked for among the record's own groups, the record left as it was.
  OdObjectHandle searchLaterHandle();
  // The name of the BLOCK record the filer stands at (with its owner's handle, when asked for and
  // given); the filer is put back.
  OdString searchR12BlockName(OdObjectHandle* owner = nullptr);
  // The record of a later file's block when the file lacks it: made under the block's name, at the
  // handle the block names as its owner, and then noted.
  void makeMissingBlockRecord(const OdString& name, const OdObjectHandle& ownerHandle);
  void skipToNextRecord();
  void skipSectionItems();
  OdDbObjectId idOfHandle(const OdObjectHandle& handle);
  // The id a record of the file is read into: that of its handle, or a new one when an earlier
  // record of the file holds the handle already (files of other writers repeat handles), with a
  // report.
  OdDbObjectId idOfRecordHandle(const OdObjectHandle& handle, const OdString& recordName);
  // Records of the file that carry a handle an earlier record holds: by the stub of the handle, the
  // stubs they were read into (OdDbDxfLoaderSharedHandles.cpp).
  std::unordered_map<const OdDbIdStub*, std::vector<OdDbIdStub*>> m_sharedHandles;
  // Of an id whose handle records of the file share, the one of the class (id itself when none is,
  // or when the handle is not shared): for the links the loader makes while it reads.
  OdDbObjectId sharedRecordOfClass(const OdDbObjectId& id, const OdRxClass* cls) const;
  // Once every record is read: each reference to a handle records share taken to the record of the
  // kind its place needs. Nothing in a file that repeats no handle.
  void takeSharedHandlesByKind();
  // Set when the load fills a database of its own (handles the file repeats are then known).
  bool m_fillsEmptyDatabase = false;
  // The references read while the load fills a database of its own, each with its reader: those of
  // a handle records share are taken again, and only they.
  std::vector<OdDbDxfReadReference> m_readReferences;
  // A record its reader refused (the result), left out: named in the repair report, and to the
  // audit of a recovering load or else to the host.
  void reportDroppedRecord(const OdString& recordName, const OdDbObjectId& id, OdDbObject* object, OdResult result);
  // Whether the kind's classes share group codes: its entities without subclass markers are left
  // out, as are those that do not read so.
  static bool sharesCodesBetweenClasses(const OdRxClass* cls);
  // The entity records being read around the current one (the vertices of a polyline lie inside it).
  OdUInt32 m_entityRecordDepth = 0;
  struct EntityRecordDepth {
    EntityRecordDepth(OdUInt32& depth, bool entity) : m_depth(depth), m_entity(entity) { m_depth += entity ? 1 : 0; }
    ~EntityRecordDepth() { m_depth -= m_entity ? 1 : 0; }
    OdUInt32& m_depth;
    bool m_entity;
  };
  void updateProgress();
  void readOneTable(const OdString& tableName);
  // Passes over the records of a table that is left out, up to its ENDTAB or the next record that
  // ends it without (TABLE, ENDSEC, SECTION, EOF: read next), and names it under the kind with
  // its handle, how many records it held and what ended it.
  void leaveOutTable(const OdDbRepairKind& kind, const OdString& table, const OdObjectHandle& handle);
  bool loadsClassModule(const OdString& applicationName) const;

  OdDbObjectId m_currentObject;
  // The innermost record being read, with those around it (defined where the records are read),
  // and the header variable.
  struct ReadingRecord;
  const ReadingRecord* m_readingRecord = nullptr;
  // A repair named by what is being read: the record (when the group is its own), the header
  // variable, the section or the file.
  OdDbRepair readingRepair(bool ofTheRecord) const;
  const OdString* m_headerVariable = nullptr;
  // Set while the loader looks ahead in a record and goes back (what it reads is noted when it is
  // read again), or passes over what lies between sections, which is no drawing's: nothing it
  // reads there is noted.
  bool m_passingOver = false;
  OdUInt32 m_progressSteps = 1;
  OdUInt64 m_bytesPerStep = 1;
  std::vector<DXFClassItem> m_classes;  // sorted by key
  // The DXF names the file's class records mapped: any other name that maps is a built-in record's.
  std::set<OdString> m_fileClassNames;
  // The names last looked up there, as written, with their classes (null for none): a file's records
  // are of a few kinds. Emptied whenever the list changes.
  struct RecentDxfName {
    OdString name;
    OdRxClass* cls = nullptr;
    // The bytes of a plain record name (ASCII) that was looked up by them, when they are few, so that
    // the same name compares as bytes again; comparable is false for any other name, which
    // classForDxfName then finds.
    char bytes[32] = {};
    unsigned char length = 0;
    bool comparable = false;
  };
  static constexpr unsigned kRecentDxfNames = 8;
  mutable RecentDxfName m_recentDxfNames[kRecentDxfNames];
  mutable unsigned m_recentDxfNameCount = 0;
  mutable unsigned m_recentDxfNameNext = 0;
  mutable unsigned m_recentDxfNameHit = 0;
  OdSmartPtr<OdDbCommonDxfFilerImpl> m_filer;
  DxfLoadResolver* m_resolvers = nullptr;  // newest first, each counted once
  DxfLoadResolver* m_upgradeBatch = nullptr;  // the after-load steps queued last, while at the head
  std::vector<DXFClassItem> m_dataStorageClasses;
  std::map<std::u16string, OdDbObjectId> m_fileBlockNames;  // upper-case names of old files
  std::map<std::u16string, OdRxClassPtr> m_kindStandIns;  // by class name

 public:
  DxfHeaderKeptValues m_keptHeader;

 private:
  OdArray<OdUInt8> m_thumbnail;
  // The objects of the OBJECTS section, and those of them read without an owner (the root
  // dictionary apart): the owners are found once the section is read.
  std::vector<OdDbObjectId> m_sectionObjects;
  std::vector<OdDbObjectId> m_ownerless;
  OdUInt64 m_dataStart = 0;
  OdUInt64 m_itemBound = 0;  // bound of every loop over items: the stream cannot hold more
};

using OdDbDxfLoaderPtr = OdSmartPtr<OdDbDxfLoader>;

// The DXF controller for a stream: binary when it starts with the binary sentinel, else ASCII.
// The stream is attached; the loader holds its filer.
OdDbFilerControllerPtr newDxfLoaderForStream(OdStreamBuf* stream);
// A DXF loader over the filer (OdError 5 without one).
OdDbFilerControllerPtr newDxfLoader(OdDbDxfFiler* filer);

// Registration of the loader's run-time class and the provisional entities (the library's entry
// function).
void odDbRegisterDxfLoaderClasses();
void odDbUnregisterDxfLoaderClasses();
