/*
 * Turns framed blocks into sub-type objects and back, writing a repeated object as "ref" and its
 * number. The reader picks a class by name, numbers the new object, then lets it read its lead,
 * own and tail fields; the writer goes through the same stages, so both must change together.
 */
#include "acis/subtype/SubtypeObject.h"

#include "acis/file/AcisText.h"
#include "acis/file/File.h"

namespace ACIS {

SUBTYPE_OBJECT::SUBTYPE_OBJECT(File* file) : BASE_OBJECT(file) {
  if (file) file->registerSubtype(this);
}

void SUBTYPE_OBJECT::readTailFlag(AUXStreamIn& in) { in.readLogical(m_tailFlag); }
void SUBTYPE_OBJECT::writeTailFlag(AUXStreamOut& out) { out.writeLogical(m_tailFlag); }

SubtypeCreator findSubtypeCreator(const std::string& word) {
  for (const SubtypeRow* row = subtypeNameTable(); row->name; ++row)
    if (equalNoCase(word, row->name)) return row->creator;
  return nullptr;
}

SUBTYPE_OBJECT* makeSubtypeByName(File* file, AUXStreamIn& in) {
  AUXStreamIn::NestingGuard guard(in);
  in.readBlockStart();
  std::string name;
  in.readTypeName(name);
  if (equalNoCase(name, "ref")) {
    int32_t number = 0;
    in.readLong(number);
    in.readBlockEnd();
    return file ? file->subtypeByNumber(number) : nullptr;
  }
  SUBTYPE_OBJECT* object = nullptr;
  if (SubtypeCreator creator = findSubtypeCreator(name)) object = creator(file, name.c_str());
  if (!object) object = new SubUnknown(file, name);
  // Numbered before its fields are read, so a sub-type nested in them takes a later number, as in
  // writeSubtype.
  if (file) object->setSubtypeNumber(file->nextSubtypeNumber());
  if (in.version() < 21200)
    object->presetLeadFields();
  else
    object->readLeadFields(in);
  object->readFrom(in);
  if (in.version() >= 21500) object->readTailFields(in);
  in.readBlockEnd();
  return object;
}

AUXStreamOut& writeSubtype(SUBTYPE_OBJECT* subtype, AUXStreamOut& out) {
  if (!subtype) raise(ABError::kInconsistent);
  out.openBlock();
  // -1 marks an object not yet written in this pass; one without a file keeps -1 and is written in
  // full each time.
  if (subtype->subtypeNumber() == -1) {
    out.writeTypeName(subtype->subtypeName(out.version()));
    if (File* file = subtype->owningFile()) subtype->setSubtypeNumber(file->nextSubtypeNumber());
    subtype->writeLeadFields(out);
    subtype->writeTo(out);
    if (out.version() >= 21500) subtype->writeTailFields(out);
  } else {
    out.writeTypeName("ref");
    out.writeLong(subtype->subtypeNumber());
  }
  out.closeBlock();
  return out;
}

}  // namespace ACIS
