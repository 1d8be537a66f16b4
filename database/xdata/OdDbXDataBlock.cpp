/*
 * Walks and edits a packed byte array of application entries. nextEntry is the one full decoder:
 * findEntryByName and entrySizeAt build on it, while entryOffsetByName has a faster scan of its
 * own for simple names, which must keep to the same layout. Edits go through replaceEntryAt or
 * appendIdEntry, which first open a gap of the right size and then fill it. m_keyedById holds for
 * the whole array and is settled when the first entry goes into an empty block, so mixed keys
 * cannot be read back. Offsets and data pointers go stale once an earlier entry changes size.
 */
#include "database/xdata/OdDbXDataBlock.h"

#include "database/xdata/OdDbXDataEntry.h"
#include "database/xdata/OdXDataBytes.h"
#include "database/xdata/OdXDataIterator.h"
#include "database/xdata/OdXDataLookups.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

namespace {

// Size of the 16-bit length fields, which is why names and data stop at 65535 bytes.
constexpr OdUInt32 kLengthSize = 2;

// Uses the same code page as the decoding in nextEntry, so that a written name reads back alike.
OdAnsiString narrowName(const OdString& name) { return OdAnsiString(name, kCodePageThreadAnsi); }

}  // namespace

// The offset moves only on success, but the entry may be reset or partly filled on failure. The
// entry keeps a bare pointer to this block and a position in it, not a copy of the data. Example
// keyed by name: a 4-byte name with 10 data bytes at offset 0 gives data offset 2 + 4 + 2 = 8 and
// next offset 18.
bool OdDbXDataBlock::nextEntry(OdUInt32& offset, OdDbXDataEntry& entry) {
  const OdUInt64 length = m_bytes.length();
  if (offset >= length) return false;
  const OdUInt8* base = m_bytes.getPtr();
  // Sums are made in 64 bits, so a large offset plus a stored length cannot wrap round and pass
  // the bounds checks.
  OdUInt64 at = offset;
  entry = OdDbXDataEntry();
  entry.m_block = this;
  if (m_keyedById) {
    if (at + kIdKeySize + kLengthSize > length) return false;
    entry.m_appId = OdDbObjectId(OdXDataBytes::load<OdDbIdStub*>(base + at));
    at += kIdKeySize;
  } else {
    if (at + kLengthSize > length) return false;
    const OdUInt32 nameLength = OdXDataBytes::load<OdUInt16>(base + at);
    at += kLengthSize;
    // Covers the name and the data length behind it in one test, since both are read before the
    // next check.
    if (at + nameLength + kLengthSize > length) return false;
    entry.m_appName = OdString(reinterpret_cast<const char*>(base + at), int(nameLength), kCodePageThreadAnsi);
    at += nameLength;
  }
  const OdUInt32 dataLength = OdXDataBytes::load<OdUInt16>(base + at);
  at += kLengthSize;
  if (at + dataLength > length) return false;
  entry.m_dataOffset = OdUInt32(at);
  entry.m_dataLength = dataLength;
  offset = OdUInt32(at + dataLength);
  return true;
}

namespace {

// Letters, digits and the underscore: units every code page reads as themselves and whose case
// folds as plain ASCII.
bool plainNameUnit(unsigned unit) {
  return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || unit == '_';
}

// Lower-case letters lie 0x20 above their capitals: 'a' (0x61) becomes 'A' (0x41).
unsigned upperPlain(unsigned unit) { return unit >= 'a' && unit <= 'z' ? unit - 0x20 : unit; }

bool plainName(const OdChar* units, int length) {
  for (int i = 0; i < length; ++i)
    if (!plainNameUnit(units[i])) return false;
  return true;
}

// 1 when the stored narrow name is the plain name ignoring case, 0 when not, -1 when only its
// conversion can tell (a byte that is not plain).
int plainNameMatch(const OdUInt8* bytes, OdUInt32 count, const OdChar* name, int nameLength) {
  // This must come before the length test: a name with multi-byte characters can have more bytes
  // than the converted text has units, so unequal counts prove nothing yet.
  for (OdUInt32 i = 0; i < count; ++i)
    if (!plainNameUnit(bytes[i])) return -1;
  if (count != OdUInt32(nameLength)) return 0;
  for (OdUInt32 i = 0; i < count; ++i)
    if (upperPlain(bytes[i]) != upperPlain(name[i])) return 0;
  return 1;
}

}  // namespace

OdUInt32 OdDbXDataBlock::entryOffsetByName(const OdString& name, OdDbDatabase*) {
  // Stays null for entries keyed by id, which hold no name bytes to compare and so take the slower
  // walk below.
  const OdChar* wanted = m_keyedById ? nullptr : name.c_str();
  const int wantedLength = wanted ? name.getLength() : 0;
  if (wanted && plainName(wanted, wantedLength)) {
    // Entries keyed by name: a plain name is compared with the stored bytes, without a string made
    // of each. The bounds are those of nextEntry.
    const OdUInt64 length = m_bytes.length();
    const OdUInt8* base = m_bytes.getPtr();
    for (OdUInt64 at = 0; at + kLengthSize <= length;) {
      const OdUInt32 nameLength = OdXDataBytes::load<OdUInt16>(base + at);
      const OdUInt8* stored = base + at + kLengthSize;
      if (at + kLengthSize + nameLength + kLengthSize > length) break;
      const OdUInt32 dataLength = OdXDataBytes::load<OdUInt16>(stored + nameLength);
      const OdUInt64 next = at + kLengthSize + nameLength + kLengthSize + dataLength;
      if (next > length) break;
      const int match = plainNameMatch(stored, nameLength, wanted, wantedLength);
      if (match == 1) return OdUInt32(at);
      // Some stored byte is not plain, a space for instance, so the name is converted and compared
      // as text.
      if (match < 0) {
        const OdString converted(reinterpret_cast<const char*>(stored), int(nameLength), kCodePageThreadAnsi);
        if (converted.compareIgnoringCase(name) == 0) return OdUInt32(at);
      }
      at = next;
    }
    return m_bytes.length();
  }
  OdUInt32 offset = 0;
  OdDbXDataEntry entry;
  // nextEntry moves offset on, so at trails one step behind and still marks the start of the entry
  // being compared.
  for (OdUInt32 at = 0; nextEntry(offset, entry); at = offset) {
    if (entry.applicationName().compareIgnoringCase(name) == 0) return at;
  }
  return m_bytes.length();
}

// When the name is missing, the offset equals the array's length and nextEntry returns false
// without touching the entry.
bool OdDbXDataBlock::findEntryByName(const OdString& name, OdDbXDataEntry& entry, OdDbDatabase* database) {
  OdUInt32 offset = entryOffsetByName(name, database);
  return nextEntry(offset, entry);
}

OdUInt32 OdDbXDataBlock::entrySizeAt(OdUInt32 offset) const {
  OdUInt32 end = offset;
  OdDbXDataEntry entry;
  // The cast is needed because nextEntry stores a non-const block pointer in the entry; the bytes
  // are not changed, and the entry ends with this call.
  if (!const_cast<OdDbXDataBlock*>(this)->nextEntry(end, entry)) {
    // A damaged tail counts as one entry up to the end, so that it can be replaced.
    return offset < m_bytes.length() ? m_bytes.length() - offset : 0;
  }
  return end - offset;
}

// At the end of the array the old size is 0, so the same call inserts; a new size of 0 removes.
void OdDbXDataBlock::resizeEntryAt(OdUInt32 offset, OdUInt32 newSize) {
  OdXDataBytes::splice(m_bytes, offset, entrySizeAt(offset), newSize);
}

void OdDbXDataBlock::replaceEntryAt(OdUInt32 offset, const OdString& name, OdDbObjectId id, const OdBinaryData& data,
                                    OdDbDatabase* database) {
  // The first entry decides the keys: ids when the id itself is at hand or the database can find it.
  if (m_bytes.isEmpty()) m_keyedById = !id.isNull() || OdXDataLookups::resolvesRegApps(database);
  const OdUInt32 dataLength = data.length();
  if (dataLength == 0) {
    resizeEntryAt(offset, 0);
    return;
  }
  // Size and key checks come before the resize, so a rejected entry leaves the bytes as they were.
  if (dataLength > 0xFFFF) throw OdError(eInvalidInput);
  if (m_keyedById) {
    if (id.isNull()) {
      if (name.isEmpty() || !database) throw OdError(eInvalidRegApp);
      // A temporary entry without a block, used just to look the id up by name.
      OdDbXDataEntry lookup;
      lookup.m_appName = name;
      id = lookup.applicationId(database);
      if (id.isNull()) throw OdError(eInvalidRegApp);
    }
    resizeEntryAt(offset, kIdKeySize + kLengthSize + dataLength);
    // Fetched after the resize, which may move the array to other storage.
    OdUInt8* p = m_bytes.asArrayPtr() + offset;
    OdXDataBytes::store<OdDbIdStub*>(p, id.stub());
    OdXDataBytes::store<OdUInt16>(p + kIdKeySize, OdUInt16(dataLength));
    std::memcpy(p + kIdKeySize + kLengthSize, data.getPtr(), dataLength);
    return;
  }
  if (name.isEmpty()) throw OdError(eInvalidRegApp);
  const OdAnsiString narrow = narrowName(name);
  const OdUInt32 nameLength = OdUInt32(narrow.length());
  // Counts narrow bytes, not characters, because that is what the length field stores.
  if (nameLength > 0xFFFF) throw OdError(eInvalidRegApp);
  resizeEntryAt(offset, kLengthSize + nameLength + kLengthSize + dataLength);
  OdUInt8* p = m_bytes.asArrayPtr() + offset;
  OdXDataBytes::store<OdUInt16>(p, OdUInt16(nameLength));
  std::memcpy(p + kLengthSize, narrow.chars(), nameLength);
  OdXDataBytes::store<OdUInt16>(p + kLengthSize + nameLength, OdUInt16(dataLength));
  std::memcpy(p + kLengthSize + nameLength + kLengthSize, data.getPtr(), dataLength);
}

// Returns where the caller must put the dataLength bytes; the pointer holds until the array next
// changes. Unlike replaceEntryAt, a length of 0 still leaves an entry.
OdUInt8* OdDbXDataBlock::appendIdEntry(OdDbObjectId id, OdUInt16 dataLength) {
  if (m_bytes.isEmpty()) {
    m_keyedById = true;
  } else if (!m_keyedById) {
    throw OdError(eInvalidInput);
  }
  const OdUInt32 offset = m_bytes.length();
  OdXDataBytes::splice(m_bytes, offset, 0, kIdKeySize + kLengthSize + dataLength);
  OdUInt8* p = m_bytes.asArrayPtr() + offset;
  OdXDataBytes::store<OdDbIdStub*>(p, id.stub());
  OdXDataBytes::store<OdUInt16>(p + kIdKeySize, dataLength);
  return p + kIdKeySize + kLengthSize;
}

// Builds the result in a separate block and takes it over at the end, so an exception on the way
// leaves this block unchanged. Text can double in size when it goes from one byte to two per unit,
// and an entry that then exceeds 65535 bytes throws. An entry without items yields empty data and
// is dropped.
void OdDbXDataBlock::convertFormat(bool preR21Wanted, OdDbDatabase* database) {
  if (m_preR21 == preR21Wanted) return;
  OdDbXDataBlock converted;
  converted.m_preR21 = preR21Wanted;
  OdUInt32 offset = 0;
  OdDbXDataEntry entry;
  while (nextEntry(offset, entry)) {
    // Layers travel as handles: the conversion must not depend on what the database resolves.
    OdXDataIteratorPtr from = entry.newIterator(1);
    OdBinaryData data;
    OdXDataIteratorPtr to = newXDataIterator(data, preR21Wanted, 1);
    while (!from->atEnd()) {
      OdResBufPtr item = from->currentResBuf(database);
      to->writeResBuf(item, database);
    }
    const OdDbObjectId id = entry.applicationId(database);
    converted.replaceEntryAt(converted.m_bytes.length(), entry.applicationName(), id, data, database);
  }
  m_bytes = converted.m_bytes;
  m_keyedById = converted.m_keyedById;
  m_preR21 = preR21Wanted;
}

// The format flag m_preR21 stays; the key kind goes back to its default and is chosen again with
// the next first entry.
void OdDbXDataBlock::clear() {
  m_bytes.clear();
  m_keyedById = false;
}
