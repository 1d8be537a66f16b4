#pragma once
// A reference from one record to another: a record index as read from a file until the model
// resolves it, a record pointer afterwards. A new pointer is resolved and null.

#include <cstdint>

#include "acis/file/ABException.h"

namespace ACIS {

class ENTITY;
class File;

class AUXPointer {
 public:
  AUXPointer() = default;
  explicit AUXPointer(ENTITY* record) : m_record(record) {}
  static AUXPointer unresolved(int32_t index) {
    AUXPointer p;
    p.m_resolved = false;
    p.m_index = index;
    return p;
  }

  bool isResolved() const { return m_resolved; }
  // Unresolved: the stored index; resolved null: -1; a record: its index in its model (code 6 for
  // a record without one).
  int32_t index() const;
  // The record; code 6 while unresolved.
  ENTITY* get() const {
    if (!m_resolved) raise(ABError::kInconsistent);
    return m_record;
  }
  template <class T>
  T* as() const {
    return dynamic_cast<T*>(get());
  }
  // The index stored while unresolved (-1 once resolved).
  int32_t storedIndex() const { return m_resolved ? -1 : m_index; }
  bool isNull() const { return m_resolved ? m_record == nullptr : m_index < 0; }
  void set(ENTITY* record) {
    m_resolved = true;
    m_record = record;
    m_index = -1;
  }
  // Looks the index up in the model (null outside it) and keeps the record; with collect the
  // record joins the model's selection. Code 6 without a model.
  ENTITY* resolve(File* file, bool collect);

 private:
  bool m_resolved = true;
  int32_t m_index = -1;
  ENTITY* m_record = nullptr;
};

}  // namespace ACIS
