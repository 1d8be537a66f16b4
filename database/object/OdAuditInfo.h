#pragma once
// Where audits and recovery report what they find, and how many errors were found and fixed.
// One object serves one audit (or one recovery with the audit that ends it) and is then destroyed.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbObject;
class OdDbObjectId;
class OdDbFiler;
class OdDbAuditInfo;
class OdDbHostAppServices;

// The four texts of one audit message and whether it reports an error or gives information.
struct AuditMessageRecord {
  OdString name;  // what was examined
  OdString value;  // what was found
  OdString validation;  // the rule that was broken
  OdString defaultValue;  // what the fix does or would do
  bool isError = false;
};

class OdAuditInfo {
 public:
  explicit OdAuditInfo(bool fixErrors = false);
  OdAuditInfo(const OdAuditInfo&) = delete;
  OdAuditInfo& operator=(const OdAuditInfo&) = delete;

  // Virtual operations in their fixed order.
  virtual ~OdAuditInfo();
  // One finding about an object: the class name of the object (or "Null") is passed on as the name
  // to reportNamedError.
  virtual void reportObjectError(const OdDbObject* object, const OdString& valueText, const OdString& validationText,
                                 const OdString& defaultText);
  // One finding about a named item; does nothing here. A host that shows the audit overrides it.
  virtual void reportNamedError(const OdString& name, const OdString& valueText, const OdString& validationText,
                                const OdString& defaultText);
  // An information line; does nothing here.
  virtual void reportInfo(const OdString& text);
  virtual const AuditMessageRecord& lastMessage() const;
  virtual void storeLastMessage(const AuditMessageRecord& message);

  // Counting. The arguments are taken as given.
  void countFoundErrors(int count);
  void countFixedErrors(int count);
  int foundErrorTotal() const;
  int fixedErrorTotal() const;
  void countAuditedObject();
  int auditedObjectTotal() const;

  // Whether findings are repaired, or only reported.
  bool isFixing() const;
  void assignFixMode(bool fix);
  // Set by the viewport-record audit after it has reset a viewport centre.
  void markDisplayChanged();

  // Older names of the same operations, kept for their callers.
  bool fixErrors() const { return isFixing(); }
  void setFixErrors(bool value) { assignFixMode(value); }
  void setFirstStatusFlag() { markDisplayChanged(); }
  bool firstStatusFlag() const;

 private:
  struct Record;
  Record* m_pImpl;
};

// The audit information of the filer's controller while a damaged file is recovered, else null.
OdDbAuditInfo* filerAuditInfo(const OdDbFiler* filer);
// The class name followed by the id text, as AcDbLine(2F); "Null" for no object.
OdString describeObject(const OdDbObject* object);
// The handle as upper-case hexadecimal in parentheses, as (2F); "(0)" for the null id.
OdString describeObjectId(const OdDbObjectId& id);
// A new record name made by an audit: "$TD_AUDIT_GENERATED" (message 484 of the host services when
// given), "_" and the id text, as $TD_AUDIT_GENERATED_(2F).
OdString makeAuditNameForId(const OdDbObjectId& id, OdDbHostAppServices* host);
// The same prefix, "_" and the number in decimal, as $TD_AUDIT_GENERATED_3.
OdString makeAuditNameWithNumber(int number, OdDbHostAppServices* host);
