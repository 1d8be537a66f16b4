#pragma once
// The loader of DWG files of release 12 and older ("AC1001" to "AC1009", version numbers 8 to 16):
// the file header with its header variables, the fixed-size table records, the block section and
// the entity sections with their jumps, record by record. The recovering variant overrides the
// guarded operations.
//
// The file is read once into memory and parsed from there; every position and length of the file
// is checked against what the file holds.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdObjectHandle.h"
#include "fileio/dwg/OdDwgFileController.h"
#include "fileio/dwg/r12/DwgR12FileInfo.h"
#include "fileio/dwg/r12/OdR12DwgFiler.h"
#include "runtime/containers/OdSmartPtr.h"

#include <set>
#include <vector>

class OdDbSymbolTable;
class OdDbSymbolTableRecord;
class OdDbBlockTableRecord;
class OdDbText;
class OdDbBlockReference;
class OdBagFiler;

class OdDwgR12FileLoader : public OdDwgFileController, public DwgR12FileInfo {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR12FileLoader);

  // An R12 file has no object map.
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
  // Attaches, reads the file into memory and checks the version: OdError 202 for a file that is
  // not a DWG of release 12 or older, 317 for one older than "AC1001".
  void attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) override;
  void runLoad() override;
  bool pagesObjects() const override { return false; }

  // Added operations, in this order.
  virtual void readHeader();
  virtual void readTable(int table);
  virtual void readTableRecord(int table, OdR12DwgFiler& filer, OdDbSymbolTable* symbolTable, OdUInt32 number);
  // Reads one record; a live record of a built kind gives its object. False at the end of the
  // list or when a jump cannot be followed.
  virtual bool readEntityRecord(OdDbEntityPtr& object);
  virtual void addLoadedObject(OdDbObject* object, OdUInt64 handle);
  // False when the position cannot be reached.
  virtual bool seekTo(OdUInt64 position, const OdChar* sectionName);
  // The running CRC after a record or section and its stored CRC; not 0 raises OdError 81.
  virtual void checkSectionCrc(const OdChar* sectionName, OdUInt16 runningCrc);
  virtual OdDbObjectId openTableRecord(int table, OdInt64 index);
  // The record of the table made for an index its records lack (named by the index, as the audit
  // names what it makes), found again for the same index; noted in the repair report with note.
  OdDbObjectId recordForMissingIndex(int table, OdInt64 index, bool note);

  int version() const { return m_fileVersion; }
  OdDbDatabase* targetDatabase() const { return m_database; }
  int codePage() const { return m_codePage; }

  // The records read by the entity loop and the records of each built kind (tests and summaries).
  OdUInt64 recordsRead() const { return m_recordsRead; }

  // The class name of an entity type (1 to 24), empty for others.
  static const OdChar* entityClassName(int type);
  static bool isAcceptedEntityType(int type);

 protected:
  OdDwgR12FileLoader();
  ~OdDwgR12FileLoader() override;

  // The load sequence.
  OdDbObjectId tableIdOf(int table) const;
  void loadSections();
  void findStandardLinetypes();
  void readAllTables();
  void completeTablesAndHeader();
  void readBlockSection();
  void readEntitySection();
  void readEntityRange(const OdDbObjectId& paperSpace, const OdDbObjectId& owner, OdUInt64 jumpBase, OdUInt64 rangeEnd);
  // The sub-entities of the type given (attributes, vertices) up to the sequence end; any other
  // record ends them as the end would and is left to be read next. False when the range ends first.
  bool readComplexChildren(OdDbEntity* owner, int memberType);
  void finishTables();
  void purgeTableRecords(int table);
  void advanceProgress(OdUInt32 bytes);
  // Where the loop's jump leads; false when it cannot be followed.
  bool followJump(OdUInt32 target);

  // Table records (the common part, the name repair and the per-table bodies).
  void readCommonRecord(OdR12DwgFiler& filer, OdDbSymbolTableRecord* record, OdString& name, OdUInt8& flags);
  void repairRecordName(OdDbSymbolTable* table, OdDbSymbolTableRecord* record, int kind, OdUInt32 number,
                        OdString& name);
  void resolveDuplicateName(OdDbSymbolTable* table, OdDbSymbolTableRecord* record, OdUInt32 number, OdString& name);
  void readRecordBody(int kind, OdR12DwgFiler& filer, OdDbSymbolTableRecord* record, const OdString& name);

  // Entity bodies.
  void readEntityBody(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readEntityCommon(OdR12DwgFiler& filer, OdDbEntity* entity);
  void convertXData(OdDbEntity* entity);
  OdDbEntityPtr makeProxyEntity(int type);
  OdGeVector3d readExtrusion(OdR12DwgFiler& filer, bool normalize);
  void readLine(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readThreeDLine(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readPoint(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readShape(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readCircleOrArc(OdR12DwgFiler& filer, OdDbEntityPtr& result, bool arc);
  void readTraceOrSolid(OdR12DwgFiler& filer, OdDbEntityPtr& result, bool solid);
  void readThreeDFace(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readSequenceEnd(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readBlockBegin(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readBlockEnd(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readInsert(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  // The block, position, scales and rotation of an insert; answers the position in the entity
  // coordinate system.
  OdGePoint3d readBlockReferenceData(OdR12DwgFiler& filer, OdDbBlockReference* reference);
  // The normal (as read) when the record has one; the position is then moved to world. Sets both.
  void readInsertExtrusion(OdR12DwgFiler& filer, OdDbBlockReference* reference, OdGePoint3d position);
  void readPolyline(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readVertex(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readViewport(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  // The first viewport entity link whose address is the given one; null when none is.
  const R12ViewportEntityLink* findViewportEntityLink(OdInt64 address) const;
  // A dimension of the kind its type byte names; kept as a proxy while the dimension classes are
  // not registered.
  void readDimension(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readText(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readAttributeDefinition(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void readAttribute(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  // The fields both attribute records share; the definition also has a prompt.
  void readAttributeFields(OdR12DwgFiler& filer, OdDbText* attribute, bool definition);
  // The optional text fields, announced by option bits from the first bit on, one bit per field.
  void readTextOptions(OdR12DwgFiler& filer, OdDbText* text, OdUInt16 firstBit);
  // Kinds that have no class here: the common part and the body are read into a proxy entity.
  void readKept(OdR12DwgFiler& filer, OdDbEntityPtr& result);
  void replaceProvisional(OdDbEntity* provisional, OdDbEntity* replacement);
  // The entity reads the groups written to the bag filer, as from an R12 DXF record.
  void readGroupsInto(OdDbEntity* entity, OdBagFiler* groups);

  // The reader of the file bytes; its position is the "stream" position.
  OdR12DwgFiler& in() { return m_in; }
  void reportVertexWithoutOwner(OdDbEntity* vertex);

  std::vector<OdUInt8> m_file;
  OdR12DwgFiler m_in{nullptr, 0, 30};
  int m_fileVersion = 0;
  int m_codePage = 30;
  std::vector<OdUInt8> m_recordBody;
  // Loop guards: each jump target is followed once, and the records of the whole load are bounded
  // by what the file can hold.
  std::set<OdUInt64> m_followedJumps;
  OdUInt64 m_recordsRead = 0;
  OdUInt64 m_recordBudget = 0;
  OdInt32 m_complexKind = 0;
  // The object the current record made resident, null before.
  OdDbObjectId m_lastLoaded;
  // The current record held a real that is not finite (read as 0.0); so did one of the
  // sub-entities read with the current complex entity.
  // What stood where the block definition last read lacked its ENDBLK; empty when it had it.
  OdString m_blockEndMissed;
  bool m_recordNotFinite = false;
  bool m_childNotFinite = false;
  // The value the current entity record held that its reader replaced, noted once the entity is
  // in its block.
  OdString m_recordRepair;
  // An entity whose record, or whose sub-entities' records, held a real that is not finite is
  // left out, erased as a load leaves out what it cannot take, and noted in the host's repair
  // report.
  void leaveOutNotFinite(OdDbEntity* entity);
  OdDbObjectId m_byBlockLinetype;
  OdDbObjectId m_byLayerLinetype;  // 1 2D polyline, 2 3D polyline, 3 polyface mesh, 4 polygon mesh
};

// A new plain loader, and a new recovering one, through their registered classes (OdError 254 when
// they are not registered).
OdDbFilerControllerPtr newDwgR12Loader();
OdDbFilerControllerPtr newDwgR12Recover();

// The class name of a table's records, by the table's index (DwgR12FileInfo.h); "" past the tables.
const OdChar* odDwgR12RecordClassName(int table);

// Registration of "OdDwgR12FileLoader", "OdDwgR12Loader", "OdDwgR12Recover" and the writer names
// (the library's entry function; 312 / 254 on a second registration / a retirement without one).
// The descriptor registered under "OdDbDxfWriter" (null outside the registration).
OdRxClass* odDbDxfWriterClass();
void odDwgRegisterR12Classes();
void odDwgUnregisterR12Classes();
