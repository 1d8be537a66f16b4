#pragma once
// Base of every attribute record: an entity in a doubly linked chain that starts at its owner's
// attribute reference.

#include "acis/file/Entity.h"

namespace ACIS {

class Attrib : public ENTITY {
 public:
  explicit Attrib(File* file) : ENTITY(file) {}
  // The entity fields, then next, previous and owner.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "attrib"; }
  void resolveReferences(bool collect) override;

  AUXPointer& nextPointer() { return m_next; }
  AUXPointer& previousPointer() { return m_previous; }
  AUXPointer& ownerPointer() { return m_owner; }
  Attrib* next() const { return m_next.as<Attrib>(); }
  Attrib* previous() const { return m_previous.as<Attrib>(); }
  ENTITY* owner() const { return m_owner.get(); }

 private:
  AUXPointer m_next;
  AUXPointer m_previous;
  AUXPointer m_owner;
};

}  // namespace ACIS
