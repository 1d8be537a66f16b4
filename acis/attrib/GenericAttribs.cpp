/*
 * Reads and writes the generic, named, id, display, entity-id and Ref_vt attributes, each as its
 * base part followed by its own fields in a fixed order. Ref_vt also resolves the two pointers it
 * adds to the chain pointers.
 */
#include "acis/attrib/GenericAttribs.h"

namespace ACIS {

AUXStreamIn& Attrib_Gen_Name::readFrom(AUXStreamIn& in) {
  Attrib_Generic::readFrom(in);
  in.readEnum(splitAction);
  in.readEnum(mergeAction);
  in.readEnum(transAction);
  // The same version test stands in the writer; if the two differed, the name would be read from
  // the wrong place. Below 600 copyAction keeps the value it had.
  if (in.version() >= 600) in.readEnum(copyAction);
  return in.readCountedString(name);
}

AUXStreamOut& Attrib_Gen_Name::writeTo(AUXStreamOut& out) {
  Attrib_Generic::writeTo(out);
  out.writeEnum(splitAction);
  out.writeEnum(mergeAction);
  out.writeEnum(transAction);
  if (out.version() >= 600) out.writeEnum(copyAction);
  return out.writeCountedString(name);
}

AUXStreamIn& AttribST_named_attribute::readFrom(AUXStreamIn& in) {
  AttribST::readFrom(in);
  return in.readCountedString(text);
}

AUXStreamOut& AttribST_named_attribute::writeTo(AUXStreamOut& out) {
  AttribST::writeTo(out);
  return out.writeCountedString(text);
}

namespace {

// The shared layout of the id and display attributes.
AUXStreamIn& readAttribLong(AttribST& record, AUXStreamIn& in, int32_t& value) {
  // The qualified call skips virtual dispatch. A plain record.readFrom(in) would land in the
  // derived override, which calls this function again, and never end.
  record.AttribST::readFrom(in);
  return in.readLong(value);
}

AUXStreamOut& writeAttribLong(AttribST& record, AUXStreamOut& out, int32_t value) {
  record.AttribST::writeTo(out);
  // In a binary stream the value goes out in a text section; a text stream needs no switch.
  if (out.isBinary()) out.beginTextSection();
  return out.writeLong(value);
}

}  // namespace

AUXStreamIn& AttribST_attached_id::readFrom(AUXStreamIn& in) { return readAttribLong(*this, in, id); }
AUXStreamOut& AttribST_attached_id::writeTo(AUXStreamOut& out) { return writeAttribLong(*this, out, id); }
AUXStreamIn& AttribST_attached_display::readFrom(AUXStreamIn& in) { return readAttribLong(*this, in, display); }
AUXStreamOut& AttribST_attached_display::writeTo(AUXStreamOut& out) { return writeAttribLong(*this, out, display); }

AUXStreamIn& BSI_attached_entityid::readFrom(AUXStreamIn& in) {
  BSI::readFrom(in);
  in.readLong(entityIdFirst);
  return in.readLong(entityIdSecond);
}

AUXStreamOut& BSI_attached_entityid::writeTo(AUXStreamOut& out) {
  BSI::writeTo(out);
  out.writeLong(entityIdFirst);
  return out.writeLong(entityIdSecond);
}

AUXStreamIn& Ref_vt::readFrom(AUXStreamIn& in) {
  Eye::readFrom(in);
  in.readPointer(firstTarget);
  return in.readPointer(secondTarget);
}

AUXStreamOut& Ref_vt::writeTo(AUXStreamOut& out) {
  Eye::writeTo(out);
  out.writePointer(firstTarget);
  return out.writePointer(secondTarget);
}

void Ref_vt::resolveReferences(bool collect) {
  Eye::resolveReferences(collect);
  // The base call covers only the inherited pointers, so a pointer field left out here would stay
  // unresolved.
  resolve(firstTarget, collect);
  resolve(secondTarget, collect);
}

}  // namespace ACIS
