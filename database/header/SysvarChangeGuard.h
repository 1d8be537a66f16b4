#pragma once
// What a header setter hands to the check of its new value: the variable name, the setter's
// database and the new value. Each check throws OdError_InvalidSysvarValue when the value fails.

#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

class SysvarChangeGuard {
 public:
  SysvarChangeGuard(const OdString& name, OdDbDatabase* database, const OdDbObjectId& newId = OdDbObjectId())
      : m_name(name), m_database(database), m_newId(newId) {}

  const OdString& name() const { return m_name; }
  const OdDbObjectId& newId() const { return m_newId; }

  // The guard's database, else the new id's; the error without range when neither exists.
  OdDbDatabase* requireDatabase() const;
  // Unless null is allowed and the id is null: the table must hold the new id. Errors of opening
  // the table pass through; an object that is no symbol table gives OdError_NotThatKindOfClass.
  void requireRecordInTable(const OdDbObjectId& tableId, bool nullAllowed) const;
  void requireLayerRecord() const;  // null refused
  void requireLinetypeRecord() const;  // null refused
  void requireDimStyleRecord() const;  // null refused
  void requireUcsRecord() const;  // null passes
  void requireTextStyleRecord(bool nullAllowed) const;
  void requireBlockRecord() const;  // null passes
  // The dictionary must refer to the new id; the null id never passes.
  void requireDictionaryEntry(const OdDbObjectId& dictionaryId) const;
  void requireMlineStyleEntry() const;  // null refused
  void requireLayoutEntry() const;  // null refused
  void requirePlotStyleNameEntry() const;  // null passes
  void requireTableStyleEntry() const;  // null refused
  void requireMLeaderStyleEntry() const;  // null refused
  void requireVisualStyleEntry() const;  // null passes
  void requireMaterialEntry() const;  // null passes
  void requireDetailViewStyleEntry() const;  // null refused
  void requireSectionViewStyleEntry() const;  // null refused

 private:
  OdString m_name;
  OdDbDatabase* m_database;
  OdDbObjectId m_newId;
};

// Low <= value <= high, both ends included; else the real range error.
void checkRealSysvarRange(const SysvarChangeGuard& guard, double value, double low, double high);
// One of the lineweights -3, -2, -1, 0, 5 ... 211; else the error without range.
void checkLineweightSysvar(const SysvarChangeGuard& guard, OdInt32 value);
