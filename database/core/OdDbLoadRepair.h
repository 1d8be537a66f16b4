#pragma once
// What a load makes whole in a drawing that lacks what the engine needs: drawings of other writers
// leave out standard records, header references, owners of their objects, or keep references to
// objects they did not write. Every repair is one notice: a finding of the audit information of a
// recovering load, else a warning through the database's host services (its name as the prefix,
// then what was found and what was done). A reference to what the file does not hold is repaired
// and noted in the host's repair report as well; what a file may leave out (standard records, the
// header's current records, owners, block markers) is only completed. The kinds of repair the
// readers share are defined here.

#include <utility>
#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"

class OdDbDatabase;
class OdDbIdStub;
class OdDbObject;
class OdDbObjectImpl;
class OdDbEntityImpl;
class OdRxClass;
struct OdDbRepairKind;

// The kinds of repair the readers share, DXF and DWG alike, which they note in the host's repair
// report (odDbNoteObjectRepair).
// A record its reader refuses (an ellipse of ratio 0) or that does not read, left out; the detail
// says why ("Invalid input").
extern const OdDbRepairKind kRecordLeftOutUnread;
// An entity that the block or the sequence it is read into may not hold, left out; the detail
// names the owner.
extern const OdDbRepairKind kEntityLeftOutOfItsOwner;
// A value a record may not hold (a colour index of 300, a scale of 0, a normal of no length),
// replaced; the detail says which and by what.
extern const OdDbRepairKind kValueRepaired;
// A reference that leads to no record it may name (a layer handle the file does not hold, a
// missing block, a dictionary entry whose object is absent), set to the standard record, made or
// dropped; the detail says which and what was done.
extern const OdDbRepairKind kReferenceRepaired;
// A record whose handle another record of its file holds: given a free one; DXF and DWG alike
// (odDbNoteSharedHandle).
extern const OdDbRepairKind kSharedHandle;
// A block definition without its ENDBLK, closed where the next record begins; DXF and old DWG alike.
extern const OdDbRepairKind kBlockWithoutEnd;
// A table record whose name is empty or another's: left out (the detail says which), or renamed
// (the detail gives the name it takes).
extern const OdDbRepairKind kTableRecordLeftOutForItsName;
extern const OdDbRepairKind kTableRecordRenamed;

// Notes the repair of the object, read into the database or being read for it: the record as the
// warning names it (its DXF name; a table record's with its name, 'LAYER "Walls"'), its handle, and
// the detail.
void odDbNoteObjectRepair(OdDbDatabase* database, const OdDbObject* object, const OdDbRepairKind& kind,
                          const OdString& detail);
// The object as the repair report names a record: 'LAYER "Walls" (handle 10)', "POLYLINE (handle
// 20)".
OdString odDbRecordDescription(const OdDbObject* object);
// A record of the kind (its DXF name) given a free handle because a record of keeperKind holds the
// handle both carry: 'LAYER (handle 2F) (with the LINE, given handle 36)'.
void odDbNoteSharedHandle(OdDbDatabase* database, const OdString& kind, OdObjectHandle carried,
                          const OdString& keeperKind, OdObjectHandle given);
// A file's handle seed as the drawing takes it: the seed when handles can follow it, else none (new
// records then follow the largest handle the drawing holds below kOdHandleGrowthLimit), which is
// named with the record that held it ("header variable $HANDSEED").
OdUInt64 odDbFileHandleSeed(OdDbDatabase* database, OdUInt64 seed, const OdString& record);
// A repair's detail as the audits' texts give it: what was found, then what was done ("Color index
// 300, set to 7").
OdString odDbRepairDetail(const OdString& found, const OdString& done);

// The notices of one load: every finding is a fixed error and a warning of the host services.
class OdDbLoadNotices : public OdDbAuditInfo {
 public:
  explicit OdDbLoadNotices(OdDbDatabase* database);
  void reportNamedError(const OdString& name, const OdString& valueText, const OdString& validationText,
                        const OdString& defaultText) override;
  int noticeCount() const { return m_count; }

 private:
  OdDbDatabase* m_database;
  int m_count = 0;
};

// The links the checks after a load look at (OdDbLoadRepair::dropWrongKindLinks), looked at as a
// reader brings each object in, while it is in the caches: a walk of every object after the load
// meets them out of the caches. An object none of whose links needs a look after the load is
// settled: its stub is marked (OdDbIdStub::kLinksSettled) and its handle noted, and the checks pass
// it by without looking at its stub. Each link names nothing or a record read whole of the class its
// kind needs, its extension dictionary is a dictionary read whole, and it is no table record (those
// the checks list). A stub whose object changes after is told here (odDbLinksUnsettled) and looked
// at again. A reader that settles hands this over (OdDbLoadHandover::linksAsRead); it settles the
// objects read on the thread that made it, until end().
class OdDbLinksAsRead {
 public:
  explicit OdDbLinksAsRead(OdDbDatabase* database);
  ~OdDbLinksAsRead();
  OdDbLinksAsRead(const OdDbLinksAsRead&) = delete;
  OdDbLinksAsRead& operator=(const OdDbLinksAsRead&) = delete;

  // The object just read whole into its stub.
  void settle(OdDbIdStub* stub, OdDbObject* object);
  // The stub's object changed after its links were settled: it is looked at again.
  static void unsettle(OdDbIdStub* stub) noexcept;
  // No more news of changes, once the checks have run.
  void end() noexcept;
  // The handles settled: bit h % 64 of settledWords()[h / 64], for h below 64 * settledWordCount().
  const OdUInt64* settledWords() const { return m_settled.data(); }
  OdUInt64 settledWordCount() const { return m_settled.size(); }

 private:
  // A link the checks settle by a look (it names nothing, or a record in memory of the class its
  // kind needs), where the record it names is read whole: one still being read may yet be left out.
  bool settles(OdDbIdStub* target, int cls) {
    return !target || target == m_lastOfClass[cls] || settlesNamed(target, cls);
  }
  bool settlesNamed(OdDbIdStub* target, int cls);
  bool settlesDictionary(OdDbIdStub* named) const;
  bool settlesRarerLinks(OdDbEntityImpl* entity);
  void classify(const OdRxClass* cls, OdDbObjectImpl* fields);

  OdDbDatabase* m_database;
  // Handles below this are noted (a file's handles mostly run from 1 without many gaps); the stubs
  // of others are still looked at.
  OdUInt64 m_bound;
  std::vector<OdUInt64> m_settled;
  // The classes each kind of record link must name (null where none is registered), an entity, a
  // table record and a dictionary.
  const OdRxClass* m_classes[4] = {};
  const OdRxClass* m_entity;
  const OdRxClass* m_tableRecord;
  const OdRxClass* m_dictionary;
  // The answers for the class met last (a table record; an entity with an entity's fields), and of
  // each class a link must name the record met last.
  const OdRxClass* m_lastClass = nullptr;
  bool m_isTableRecord = false, m_hasEntityFields = false;
  OdDbIdStub* m_lastOfClass[4] = {};
};

class OdDbLoadRepair {
 public:
  // Findings go to the audit information when given, else to notices of their own.
  OdDbLoadRepair(OdDbDatabase* database, OdDbAuditInfo* auditInfo);
  OdDbLoadRepair(const OdDbLoadRepair&) = delete;
  OdDbLoadRepair& operator=(const OdDbLoadRepair&) = delete;

  // The standard symbol table records, once the tables are read and before the entities that name
  // them (a line without a linetype group takes ByLayer, which must exist by then).
  void completeTableRecords();
  // Objects read without an owner take the object that owns them by a reference of its own, among
  // the candidates; each owner is looked for once.
  void assignOwners(const std::vector<OdDbObjectId>& ownerless, const std::vector<OdDbObjectId>& candidates);
  // The ids of the standard records the database keeps, where the file names none (a DXF file
  // gives only the records): found by their names.
  void completeStandardIdsFromNames();
  // After the whole load: the links of the kinds below dropped, then completeRequiredRecords.
  void completeAfterLoad();
  // The required records and dictionaries, layer "0" first in its table, the block begin and end
  // markers, the header's current records, and references to objects the file does not hold. Files
  // up to R12 hold no markers: theirs are made without a notice.
  void completeRequiredRecords();

  // The root links that name no record of the kind they need (a standard entry of the named objects
  // dictionary naming a line, a dictionary id of the header naming a block): each dropped, what it
  // named left as it is, so that the dictionary is made afresh where one is needed. Before anything
  // opens the root dictionaries.
  void dropWrongKindRootLinks();
  // The extension dictionaries of the objects read that are no dictionaries: each link dropped,
  // what it named left as it is.
  void dropWrongKindExtensionDictionaries();
  // The records of each symbol table that are no records of its kind (a DWG table's list naming a
  // line): each dropped from the table, what it named left as it is. Where the tables list their
  // records by handle, a record that names a table its owner though the table lists it not is listed
  // again.
  void dropWrongKindTableRecords();
  // Whether the tables list their records by handle; by default as the database says its reader
  // read them (a DWG file of R13 on).
  void setTablesListRecordsByHandle(bool byHandle) { m_tablesListByHandle = byHandle; }
  // The links the reader settled as it read the objects: dropWrongKindLinks passes those by.
  void setLinksSettledAsRead(const OdDbLinksAsRead* settled) { m_linksAsRead = settled; }
  // The viewport table's lost active record (an entry of none or naming a record the file does
  // not hold), named as the completion gives it a new one.
  void noteLostActiveViewport();
  // The links of entities and layers to their layer, linetype, material and visual styles that
  // name a record of another kind (a DWG entity whose layer handle names a dictionary): each taken
  // as the standard record (layer "0", linetype ByLayer, or Continuous for a layer), or none for a
  // material or a visual style.
  void dropWrongKindRecordLinks();
  // The four above, the table records first (the other steps walk the tables), then the header's
  // current records and the dimension variables of the header and of the dimension styles that
  // name records of another kind, each taken as absent.
  void dropWrongKindLinks();
  // The header's dimension variables alone, once the header variables parked in the drawing's
  // records set them again.
  void dropWrongKindHeaderDimensionLinks();

  OdDbAuditInfo* findings() { return m_audit; }

 private:
  // What the link checks look at, gathered by one walk of the objects in memory (a load that leaves
  // its objects on the file checks them as they come): the table records, the extension dictionary
  // links that name no dictionary (each with its holder), and the entities and layers.
  // A record link the walk could not settle by a look: its holder, the link, and its kind (an
  // entity's layer, linetype, material or visual style, a layer's linetype or material).
  struct RecordLink {
    OdDbIdStub* holder;
    OdDbObjectId* id;
    OdUInt8 kind;
  };
  struct LinkHolders {
    std::vector<OdDbObjectId> tableRecords;
    std::vector<std::pair<OdDbObjectId, OdDbObjectId>> wrongExtensionDictionaries;
    std::vector<RecordLink> recordLinks;
    // The classes the kinds of record link must name: a layer, a linetype, a material and a visual
    // style, each null where this system registers none.
    const OdRxClass* classes[4] = {};
    // The objects the walk had to bring in (a placeholder's), kept while their links are checked.
    std::vector<OdDbObjectPtr> brought;
  };
  LinkHolders gatherLinkHolders(bool tableRecords, bool extensionDictionaries, bool records,
                                const OdDbLinksAsRead* settled = nullptr) const;
  void dropWrongKindTableRecords(const std::vector<OdDbObjectId>& records);
  void dropWrongKindExtensionDictionaries(const LinkHolders& holders);
  void dropWrongKindRecordLinks(const LinkHolders& holders);
  void report(const OdDbObject* object, const OdString& value, const OdString& validation, const OdString& fix);
  // One dropped link: named in the repair report, counted as found and fixed.
  void noteDropped(const OdString& link, const OdDbObjectId& holder, const OdDbObjectId& target);
  void layerZeroFirst();
  void blockMarkers();
  void currentRecords();
  void danglingDictionaryEntries();
  void danglingLayerPlotStyles();

  OdDbDatabase* m_database;
  OdDbLoadNotices m_notices;
  OdDbAuditInfo* m_audit;
  bool m_tablesListByHandle;
  const OdDbLinksAsRead* m_linksAsRead = nullptr;
};
