#pragma once
// Holders of data the reader does not understand: a record whose type name matched nothing, and the
// unknown leading part of a record's type name with the raw data after the known fields.

#include <map>
#include <string>

#include "acis/file/Entity.h"

namespace ACIS {

class UnknownPart : public BASE_OBJECT {
 public:
  UnknownPart(File* file, const std::string& name) : BASE_OBJECT(file), m_name(name) {}
  // Raw tokens up to the record end.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  // Pointer tokens get the written index of the record they resolved to.
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  virtual std::string name() const { return m_name; }
  virtual void resolveReferences(bool collect);
  // The references to records an edit dropped become null references.
  void clearDroppedReferences();

  int32_t version() const { return m_version; }
  const RawTokenList& tokens() const { return m_tokens; }

 private:
  int32_t m_version = 0;
  std::string m_name;
  RawTokenList m_tokens;
  std::map<std::string, ENTITY*> m_references;
};

// Only the entity fields; the whole name and everything else live in its unknown part.
class UnknownEntity : public ENTITY {
 public:
  explicit UnknownEntity(File* file) : ENTITY(file) {}
  std::string recordTypeName(int32_t) const override { return std::string(); }
};

}  // namespace ACIS
