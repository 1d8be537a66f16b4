#pragma once
// What a load makes whole in a drawing that lacks what the engine needs: drawings of other writers
// leave out standard records, header references, owners of their objects, or keep references to
// objects they did not write. Every repair is one notice: a finding of the audit information of a
// recovering load, else a warning through the database's host services (its name as the prefix,
// then what was found and what was done).

#include <vector>

#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectId.h"

class OdDbDatabase;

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
  // After the whole load: the required records and dictionaries, layer "0" first in its table, the
  // block begin and end markers, the header's current records, and references to objects the file
  // does not hold. Files up to R12 hold no markers: theirs are made without a notice.
  void completeAfterLoad();

  OdDbAuditInfo* findings() { return m_audit; }

 private:
  void report(const OdDbObject* object, const OdString& value, const OdString& validation, const OdString& fix);
  void layerZeroFirst();
  void blockMarkers();
  void currentRecords();
  void danglingDictionaryEntries();
  void danglingLayerPlotStyles();

  OdDbDatabase* m_database;
  OdDbLoadNotices m_notices;
  OdDbAuditInfo* m_audit;
};
