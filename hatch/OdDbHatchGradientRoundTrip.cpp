// A gradient hatch saved to a version before gradients keeps its gradient in the round-trip
// xrecord, in little-endian chunks, and takes it back after loading.

#include <cstring>
#include <string>

#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "hatch/OdDbHatchImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Size of the chunk before the name: 48 bytes of leading fields plus two stops of 32 bytes, each a
// double and a 24-byte colour record. Adding or dropping a field in the writer means changing this
// too, since the choice of one or two chunks depends on it.
constexpr OdUInt32 kBodyBytes = 112;

class ChunkWriter {
 public:
  // Low byte first whatever the host's byte order, so 24 becomes 18 00 00 00. The shifts work on
  // the unsigned copy, which keeps negative values well defined.
  void int32(OdInt32 value) {
    const OdUInt32 v = static_cast<OdUInt32>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<OdUInt8>((v >> shift) & 0xFF));
  }
  void int16(OdInt16 value) {
    const OdUInt16 v = static_cast<OdUInt16>(value);
    bytes.push_back(static_cast<OdUInt8>(v & 0xFF));
    bytes.push_back(static_cast<OdUInt8>(v >> 8));
  }
  void real(double value) {
    // The bit pattern is copied, not converted, so the double comes back exactly: 1.0 is stored as
    // six zero bytes, then F0 3F.
    OdUInt64 v = 0;
    std::memcpy(&v, &value, sizeof v);
    for (int shift = 0; shift < 64; shift += 8) bytes.push_back(static_cast<OdUInt8>((v >> shift) & 0xFF));
  }
  // Overwrites four bytes already written and never grows the array, so a placeholder must have
  // been put at this offset first.
  void setInt32At(OdUInt32 at, OdInt32 value) {
    const OdUInt32 v = static_cast<OdUInt32>(value);
    for (int i = 0; i < 4; ++i) bytes[at + OdUInt32(i)] = static_cast<OdUInt8>((v >> (8 * i)) & 0xFF);
  }
  OdBinaryData bytes;
};

// Every read is checked against the chunk's end.
class ChunkReader {
 public:
  // Keeps a reference, so the binary data must outlive the reader.
  explicit ChunkReader(const OdBinaryData& bytes) : m_bytes(bytes) {}
  OdUInt64 take(int count) {
    if (m_at + OdUInt32(count) > m_bytes.length()) throw OdError(eUnexpectedEndOfFile);
    OdUInt64 v = 0;
    // Goes from the last byte down, so the first byte in the chunk ends up lowest.
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | m_bytes[m_at + OdUInt32(i)];
    m_at += OdUInt32(count);
    return v;
  }
  // Narrowing to 32 unsigned bits before the signed cast brings back negatives: FF FF FF FF reads
  // as -1.
  OdInt32 int32() { return static_cast<OdInt32>(static_cast<OdUInt32>(take(4))); }
  OdInt16 int16() { return static_cast<OdInt16>(static_cast<OdUInt16>(take(2))); }
  double real() {
    const OdUInt64 v = take(8);
    double d = 0.0;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  // A narrow text of n bytes ending in a zero, which is dropped.
  OdString text(OdInt32 n) {
    if (n < 0 || m_at + OdUInt32(n) > m_bytes.length()) throw OdError(eUnexpectedEndOfFile);
    std::string s(reinterpret_cast<const char*>(m_bytes.asArrayPtr() + m_at), std::size_t(n));
    m_at += OdUInt32(n);
    // The count n includes the closing zero, so n = 1 gives an empty text; n = 0 has nothing to
    // drop.
    if (!s.empty()) s.pop_back();
    return OdString(s.c_str());
  }
  bool atEnd() const { return m_at >= m_bytes.length(); }

 private:
  const OdBinaryData& m_bytes;
  OdUInt32 m_at = 0;
};

// The leading 24 is the record's own size, counting itself. The last three zeros are the name
// flags and two text lengths, so only the raw colour value is carried over.
void writeColorRecord(ChunkWriter& out, const OdCmColor& color) {
  out.int32(24);
  out.int16(1);
  out.int16(0);
  out.int32(OdInt32(color.rawValue()));
  out.int32(0);
  out.int32(0);
  out.int32(0);
}

void readColorRecord(ChunkReader& in, OdCmColor& color) {
  in.int32();
  in.int16();
  in.int16();
  color.setRawValue(OdUInt32(in.int32()));
  const OdInt32 flags = in.int32();
  OdInt32 n = in.int32();
  // Both lengths are present even when their flag is clear, but text bytes follow a length only if
  // its flag is set. The reads must stay in this order.
  const OdString name = (flags & 1) ? in.text(n) : OdString();
  n = in.int32();
  const OdString book = (flags & 2) ? in.text(n) : OdString();
  if (!name.isEmpty() || !book.isEmpty()) color.setNames(name, book);
}

OdResBufPtr binaryItem(const OdBinaryData& bytes) {
  OdResBufPtr item = OdResBuf::createWithTypeCode(1004);
  item->setBinaryChunkValue(bytes);
  return item;
}

}  // namespace

void OdDbHatchImpl::writeGradientRoundTrip(OdDbHatch* hatch) {
  // The record holds two colours whatever the count says.
  if (m_gradientColors.length() < 2 || m_gradientValues.length() < 2) throw OdError_InvalidIndex();
  ChunkWriter out;
  // Placeholder for the length, filled in once the chunk's content is known.
  out.int32(0);
  out.int32(2);
  out.int32(1);
  out.int32(0);
  out.real(m_patternAngle);
  out.real(m_gradientShift);
  out.int32(m_singleColorGradient ? 1 : 0);
  out.real(m_gradientTint);
  out.int32(OdInt32(m_gradientColors.length()));
  for (int i = 0; i < 2; ++i) {
    out.real(m_gradientValues[OdUInt32(i)]);
    writeColorRecord(out, m_gradientColors[OdUInt32(i)]);
  }
  const char* narrowName = m_gradientName.ansiChars();
  const std::string name = narrowName ? narrowName : "";
  OdResBufPtr head = OdResBuf::newWithString(102, OdString(OD_T("Gradient1")));
  OdResBufPtr tail = head;
  // A long name goes into a chunk of its own.
  if (OdUInt32(m_gradientName.getLength()) + kBodyBytes + 5 >= 128) {
    out.setInt32At(0, 88);
    out.setInt32At(4, 3);
    tail = tail->linkNext(binaryItem(out.bytes).get());
    tail = tail->linkNext(OdResBuf::newWithString(102, OdString(OD_T("Gradient4"))).get());
    out.bytes.clear();
    out.int32(0);
    out.int32(4);
  }
  // Counts the closing zero, which c_str() supplies at the last index. An empty name is therefore
  // stored as length 1 and a single zero byte.
  const OdInt32 n = OdInt32(name.size()) + 1;
  out.int32(n);
  for (OdInt32 i = 0; i < n; ++i) out.bytes.push_back(static_cast<OdUInt8>(name.c_str()[i]));
  // Patches whichever chunk is now in the writer: the whole body for a short name, or the separate
  // name chunk for a long one.
  out.setInt32At(0, OdInt32(out.bytes.length()));
  tail->linkNext(binaryItem(out.bytes).get());
  OdDbXrecordPtr xrecord = hatch->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
  xrecord->replaceItems(head.get(), hatch->residentDatabase());
}

void OdDbHatchImpl::readGradientRoundTrip(OdDbObject* object) {
  const OdDbObjectId dictionaryId = object->extensionDictionaryId();
  if (dictionaryId.isNull()) return;
  OdDbObjectPtr dictionaryObject = dictionaryId.fetchObject(OdDb::kForWrite);
  if (dictionaryObject.isNull()) return;
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryObject.get());
  if (dictionary.isNull())
    throw OdError_NotThatKindOfClass(dictionaryObject->classDescriptor(), OdDbDictionary::desc());
  OdDbXrecordPtr xrecord =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(kOdDbRoundTripXrecordName), OdDb::kForWrite).get());
  if (xrecord.isNull()) return;
  OdResBufPtr chain;
  xrecord->itemChain(chain, m_pDatabase);
  // Another kind of round-trip data is not this reader's.
  if (chain.isNull() || chain->typeCode() != 102 || chain->stringValue() != OdString(OD_T("Gradient1"))) return;
  OdResBufPtr first = chain->next();
  if (first.isNull() || first->typeCode() != 1004) throw OdError(eInvalidResBuf);
  object->requireWritable();
  m_gradient = true;
  const OdBinaryData body = first->binaryChunkValue();
  ChunkReader in(body);
  // Skips the four leading integers; none of them is checked, and the layout is told from where
  // the data ends.
  for (int i = 0; i < 4; ++i) in.int32();
  m_patternAngle = in.real();
  m_gradientShift = in.real();
  m_singleColorGradient = in.int32() != 0;
  m_gradientTint = in.real();
  // The stored colour count is ignored, because exactly two stops follow it.
  in.int32();
  m_gradientColors.resize(2);
  m_gradientValues.resize(2);
  for (OdUInt32 i = 0; i < 2; ++i) {
    m_gradientValues[i] = in.real();
    readColorRecord(in, m_gradientColors[i]);
  }
  // Bytes left after the second stop mean the name is in this chunk. Otherwise it lies two items
  // on, past a marker whose text is not checked.
  if (!in.atEnd()) {
    m_gradientName = in.text(in.int32());
  } else {
    OdResBufPtr marker = first->next();
    OdResBufPtr second = marker.isNull() ? OdResBufPtr() : marker->next();
    if (second.isNull() || second->typeCode() != 1004) throw OdError(eInvalidResBuf);
    const OdBinaryData tail = second->binaryChunkValue();
    ChunkReader rest(tail);
    rest.int32();
    rest.int32();
    m_gradientName = rest.text(rest.int32());
  }
  // Reached only once the name has been read, so a throw above leaves the record in place. The
  // entry has to go before the last call, or the extension dictionary would not be empty on its
  // account.
  xrecord->setErasedState(true);
  xrecord = nullptr;
  dictionary->removeName(OdString(kOdDbRoundTripXrecordName));
  dictionary = nullptr;
  object->dropEmptyExtensionDictionary();
}
