#pragma once
// Bases of every record of an ACIS model: the owning model, the record's index in it, its attribute
// chain, a history id and the data of an unknown derived type; topology and geometry records add a
// pattern reference.

#include <cstdint>
#include <string>

#include "acis/file/AUXPointer.h"
#include "acis/file/AUXStream.h"

namespace ACIS {

class Attrib;
class File;
class UnknownPart;

class BASE_OBJECT {
 public:
  explicit BASE_OBJECT(File* file) : m_file(file) {}
  virtual ~BASE_OBJECT() = default;
  virtual File* owningFile() const { return m_file; }
  virtual void setOwningFile(File* file) { m_file = file; }
  virtual AUXStreamIn& readFrom(AUXStreamIn& in) = 0;
  virtual AUXStreamOut& writeTo(AUXStreamOut& out) = 0;

  BASE_OBJECT(const BASE_OBJECT&) = delete;
  BASE_OBJECT& operator=(const BASE_OBJECT&) = delete;

 protected:
  File* m_file;
};

class ENTITY : public BASE_OBJECT {
 public:
  // Registers the record in the model, which owns it from then on.
  explicit ENTITY(File* file);
  ~ENTITY() override;

  // The attribute pointer; from version 700 the history id.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  virtual bool isFlaggedEntity() const { return false; }
  // The dash-joined type name written for the version ("tcoedge-coedge").
  virtual std::string recordTypeName(int32_t version) const = 0;
  virtual void resolveReferences(bool collect);

  int32_t index() const { return m_index; }
  void setIndex(int32_t index) { m_index = index; }
  int32_t historyId() const { return m_historyId; }
  void setHistoryId(int32_t id) { m_historyId = id; }
  AUXPointer& attributePointer() { return m_attribute; }
  Attrib* firstAttribute() const;
  UnknownPart* unknownPart() const { return m_unknownPart; }
  // Takes ownership.
  void setUnknownPart(UnknownPart* part);

  // Appends a free attribute (code 4 when it is null or already linked) at the end of the chain.
  void addAttrib(Attrib* attribute);
  // Cuts the attribute out of the chain, deleting the attributes it carries itself; code 4 for a
  // null attribute or one this entity does not own, code 6 for an inconsistent chain.
  void removeAttrib(Attrib* attribute);
  // Empties the attribute's slot in the model, cuts it out and deletes it; its former index.
  int32_t deleteAttribute(Attrib* attribute);

 protected:
  // Resolves one reference through the owning model.
  void resolve(AUXPointer& pointer, bool collect);

 private:
  int32_t m_index = -1;
  AUXPointer m_attribute;
  int32_t m_historyId = -1;
  UnknownPart* m_unknownPart = nullptr;
};

class ENTITYPatTemplate : public ENTITY {
 public:
  explicit ENTITYPatTemplate(File* file) : ENTITY(file) {}
  ENTITYPatTemplate(File* file, ENTITY* pattern) : ENTITY(file), m_pattern(pattern) {}
  // From version 700 the pattern pointer after the entity fields.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  void resolveReferences(bool collect) override;

  AUXPointer& patternPointer() { return m_pattern; }

 private:
  AUXPointer m_pattern;
};

// The record's index, -1 for null.
int32_t recordIndexOf(const ENTITY* record);
// One whole record: type name (with the unknown part's name before it), fields, raw data, end.
void writeRecord(ENTITY& record, AUXStreamOut& out);
// "own-base", or own alone when base is empty.
std::string joinTypeName(const char* own, const std::string& base);

}  // namespace ACIS
