/*
 * Carries a record through its life in a model: registration, reading, linking, editing of its
 * attribute chain and writing. Linking is a separate pass after reading, because a record may
 * refer to one that comes later in the stream; until then an AUXPointer holds only an index.
 * Writing turns pointers back into current indices. The same resolveReferences walk also serves
 * deletion: while the File is clearing dropped records, it nulls pointers to them instead of
 * resolving.
 */
#include "acis/file/Entity.h"

#include "acis/attrib/Attrib.h"
#include "acis/file/File.h"
#include "acis/file/AcisText.h"
#include "acis/file/UnknownEntity.h"

namespace ACIS {

// An unresolved pointer answers with the number it was given, a resolved null with -1, and a
// resolved record with its present index, which may differ from the one read. A record without a
// model raises 6.
int32_t AUXPointer::index() const {
  if (!m_resolved) return m_index;
  if (!m_record) return -1;
  if (!m_record->owningFile()) raise(6);
  return recordIndexOf(m_record);
}

ENTITY* AUXPointer::resolve(File* file, bool collect) {
  if (!file) raise(6);
  ENTITY* found = nullptr;
  // The lookup happens once; afterwards the stored index is dropped and m_record alone counts.
  // With collect, the record is added to the selection even if it was resolved earlier.
  if (!m_resolved) {
    found = file->recordAt(m_index);
    m_record = found;
    m_resolved = true;
    m_index = -1;
  }
  if (collect) return file->addToSelection(m_record);
  return found;
}

int32_t recordIndexOf(const ENTITY* record) { return record ? record->index() : -1; }

std::string joinTypeName(const char* own, const std::string& base) {
  std::string name(own);
  if (!base.empty()) {
    name.push_back('-');
    name += base;
  }
  return name;
}

ENTITY::ENTITY(File* file) : BASE_OBJECT(file) {
  // The model receives the pointer while only the ENTITY part is constructed, so addRecord must
  // not call virtual functions that a derived class supplies. Without a file the index stays -1.
  if (file) m_index = file->addRecord(this);
}

ENTITY::~ENTITY() { delete m_unknownPart; }

void ENTITY::setUnknownPart(UnknownPart* part) {
  // Without this test, setting the same part again would delete it and keep a dangling pointer.
  if (part == m_unknownPart) return;
  delete m_unknownPart;
  m_unknownPart = part;
}

AUXStreamIn& ENTITY::readFrom(AUXStreamIn& in) {
  in.readPointer(m_attribute);
  // Must mirror writeTo in order and version limit, or the fields after it shift. Below 700 the id
  // keeps its initial -1.
  if (in.version() >= 700) in.readLong(m_historyId);
  return in;
}

AUXStreamOut& ENTITY::writeTo(AUXStreamOut& out) {
  out.writePointer(m_attribute);
  if (out.version() >= 700) out.writeLong(m_historyId);
  return out;
}

void ENTITY::resolve(AUXPointer& pointer, bool collect) {
  // In the clearing pass nothing new is linked, and an unresolved pointer is left as it is.
  if (m_file && m_file->isClearingDropped()) {
    if (pointer.isResolved() && m_file->isDropped(pointer.get())) pointer.set(nullptr);
    return;
  }
  pointer.resolve(m_file, collect);
}

void ENTITY::resolveReferences(bool collect) {
  resolve(m_attribute, collect);
  if (!m_unknownPart) return;
  if (m_file && m_file->isClearingDropped())
    m_unknownPart->clearDroppedReferences();
  else
    m_unknownPart->resolveReferences(collect);
}

Attrib* ENTITY::firstAttribute() const { return m_attribute.as<Attrib>(); }

void ENTITY::addAttrib(Attrib* attribute) {
  // The attribute must be free: its next, previous and owner links have to be both resolved and
  // null.
  if (!attribute || !attribute->nextPointer().isNull() || !attribute->previousPointer().isNull() ||
      !attribute->ownerPointer().isNull() || !attribute->nextPointer().isResolved() ||
      !attribute->previousPointer().isResolved() || !attribute->ownerPointer().isResolved())
    raise(4);
  Attrib* first = firstAttribute();
  if (!first) {
    m_attribute.set(attribute);
  } else {
    // The chain is followed to its end; a cycle is cut off after as many steps as the model has
    // records.
    Attrib* last = first;
    size_t steps = 0;
    // With 10 records the limit is 11 and the twelfth step raises 6; a chain without a cycle needs
    // at most 9.
    const size_t limit = m_file ? m_file->records().size() + 1 : 1u << 20;
    while (Attrib* n = last->next()) {
      if (++steps > limit) raise(6);
      last = n;
    }
    last->nextPointer().set(attribute);
  }
  // Only the next and owner links are set; the previous link of an appended attribute stays null
  // until removeAttrib rebuilds it.
  attribute->ownerPointer().set(this);
}

void ENTITY::removeAttrib(Attrib* attribute) {
  if (!attribute) raise(4);
  // Each pass removes the first inner attribute, which advances firstAttribute() until none is
  // left; attributes nested deeper go through the recursive call.
  while (Attrib* inner = attribute->firstAttribute()) {
    attribute->removeAttrib(inner);
    // The slot is emptied only if it still holds this very record, and the range is checked before
    // recordAt is asked.
    if (m_file && inner->index() >= 0 && inner->index() < m_file->recordCount() &&
        m_file->recordAt(inner->index()) == inner)
      m_file->setRecordSlot(inner->index(), nullptr);
    if (m_file)
      m_file->dropRecord(inner);
    else
      delete inner;
  }
  if (attribute->owner() != this) raise(4);
  Attrib* next = attribute->next();
  Attrib* previous = attribute->previous();
  if ((next && next->owner() != this) || (previous && previous->owner() != this)) raise(6);
  // A missing previous link is normal only for the first attribute; elsewhere it has not been
  // filled in yet.
  if (!previous && firstAttribute() != attribute) {
    // The previous links are rebuilt from the first attribute along next.
    Attrib* a = firstAttribute();
    size_t steps = 0;
    const size_t limit = m_file ? m_file->records().size() + 1 : 1u << 20;
    while (a) {
      Attrib* n = a->next();
      if (n) n->previousPointer().set(a);
      a = n;
      if (++steps > limit) raise(6);
    }
    previous = attribute->previous();
    // Still null after the rebuild means that the attribute cannot be reached from the first one.
    if (!previous) raise(6);
  }
  // In a chain A, B, C, removing B sets A's next to C and C's previous to A; removing A makes B
  // the first attribute, with a null previous.
  if (previous)
    previous->nextPointer().set(next);
  else
    m_attribute.set(next);
  if (next) next->previousPointer().set(previous);
  // Clearing the three links makes the attribute acceptable to addAttrib again.
  attribute->nextPointer().set(nullptr);
  attribute->previousPointer().set(nullptr);
  attribute->ownerPointer().set(nullptr);
}

int32_t ENTITY::deleteAttribute(Attrib* attribute) {
  // Taken before the removal, since the attribute may no longer exist when the index is returned.
  const int32_t index = attribute ? attribute->index() : -1;
  // Unlinked first: an attribute that is not this entity's is refused while the model still holds it.
  removeAttrib(attribute);
  if (m_file && index >= 0 && index < m_file->recordCount() && m_file->recordAt(index) == attribute)
    m_file->setRecordSlot(index, nullptr);
  if (m_file)
    m_file->dropRecord(attribute);
  else
    delete attribute;
  return index;
}

AUXStreamIn& ENTITYPatTemplate::readFrom(AUXStreamIn& in) {
  ENTITY::readFrom(in);
  if (in.version() >= 700) in.readPointer(m_pattern);
  return in;
}

AUXStreamOut& ENTITYPatTemplate::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  if (out.version() >= 700) out.writePointer(m_pattern);
  return out;
}

void ENTITYPatTemplate::resolveReferences(bool collect) {
  ENTITY::resolveReferences(collect);
  resolve(m_pattern, collect);
}

void writeRecord(ENTITY& record, AUXStreamOut& out) {
  std::string name = record.recordTypeName(out.version());
  // Joins again what findCreatorBySuffix split: part "foo" and own name "face" give "foo-face",
  // while an empty own name gives "foo" alone.
  if (UnknownPart* part = record.unknownPart()) name = part->name() + (name.empty() ? "" : "-" + name);
  out.writeTypeName(name);
  record.writeTo(out);
  if (UnknownPart* part = record.unknownPart()) part->writeTo(out);
  out.endRecord();
}

// ---- unknown data

AUXStreamIn& UnknownPart::readFrom(AUXStreamIn& in) {
  m_version = in.version();
  return in.readRawTokens(m_tokens);
}

void UnknownPart::resolveReferences(bool collect) {
  for (const RawToken& t : m_tokens) {
    // Tokens of type 12 are treated as record indices in text form; the others are kept untouched.
    if (t.type != 12) continue;
    AUXPointer p = AUXPointer::unresolved(static_cast<int32_t>(leadingInteger(t.text.c_str())));
    p.resolve(m_file, collect);
    m_references[t.text] = p.get();
  }
}

void UnknownPart::clearDroppedReferences() {
  // The entry stays with a null record, so writeTo puts out -1 for it and not the old number.
  for (auto& [text, record] : m_references)
    if (record && m_file && m_file->isDropped(record)) record = nullptr;
}

AUXStreamOut& UnknownPart::writeTo(AUXStreamOut& out) {
  // A second map is needed because old and new numbers can overlap: if records 5 and 7 have
  // changed places, rekeying in place would overwrite one entry. A token "37" whose record is now
  // 21 becomes "21", and the new key lets a later write find it.
  std::map<std::string, ENTITY*> updated;
  for (RawToken& t : m_tokens) {
    if (t.type != 12) continue;
    const auto found = m_references.find(t.text);
    ENTITY* record = found == m_references.end() ? nullptr : found->second;
    if (found == m_references.end()) continue;  // never resolved: written as read
    t.text = std::to_string(recordIndexOf(record));
    updated[t.text] = record;
  }
  // The tokens are text, so a binary stream has to open a text section first.
  if (out.isBinary()) out.beginTextSection();
  out.writeRawTokens(m_tokens);
  if (!updated.empty() || !m_references.empty()) m_references = updated;
  return out;
}

}  // namespace ACIS
