#pragma once
// Where audits and recovery report what they find, and how many errors were found and fixed.

#include "runtime/OdString.h"
#include "runtime/OdTypes.h"

class OdDbObject;
class OdDbObjectId;
class OdDbFiler;
class OdDbAuditInfo;

class OdAuditInfo {
 public:
  explicit OdAuditInfo(bool fixErrors = false) : m_fixErrors(fixErrors) {}
  OdAuditInfo(const OdAuditInfo&) = delete;
  OdAuditInfo& operator=(const OdAuditInfo&) = delete;

  // Whether findings are repaired.
  virtual bool fixErrors() const;
  // One finding: the object, the value or item, what is wrong with it, what is or would be done.
  virtual void reportObjectError(const OdDbObject* object, const OdString& valueText,
                                 const OdString& validationText, const OdString& defaultText);
  virtual void countFoundErrors(int count);
  virtual void countFixedErrors(int count);
  virtual int foundErrorTotal() const;
  virtual void setFirstStatusFlag();
  virtual ~OdAuditInfo() = default;

  int fixedErrorTotal() const { return m_fixedErrors; }
  bool firstStatusFlag() const { return m_firstStatus != 0; }
  void setFixErrors(bool value) { m_fixErrors = value; }

 private:
  bool m_fixErrors;
  OdUInt8 m_firstStatus = 0;
  int m_foundErrors = 0;
  int m_fixedErrors = 0;
};

// The audit information of the filer's controller while a damaged file is recovered, else null.
OdDbAuditInfo* filerAuditInfo(const OdDbFiler* filer);
// The class name followed by the id text; "Null" for no object.
OdString describeObject(const OdDbObject* object);
// The handle as text in parentheses; "(0)" for the null id.
OdString describeObjectId(const OdDbObjectId& id);
