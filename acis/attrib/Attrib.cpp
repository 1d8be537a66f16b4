/*
 * Reads, writes and resolves the next, previous and owner pointers that an attribute record
 * carries; reader and writer must keep the same order, after the entity fields.
 */
#include "acis/attrib/Attrib.h"

namespace ACIS {

AUXStreamIn& Attrib::readFrom(AUXStreamIn& in) {
  ENTITY::readFrom(in);
  in.readPointer(m_next);
  in.readPointer(m_previous);
  return in.readPointer(m_owner);
}

AUXStreamOut& Attrib::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  out.writePointer(m_next);
  out.writePointer(m_previous);
  return out.writePointer(m_owner);
}

void Attrib::resolveReferences(bool collect) {
  ENTITY::resolveReferences(collect);
  resolve(m_next, collect);
  resolve(m_previous, collect);
  resolve(m_owner, collect);
}

}  // namespace ACIS
