#pragma once
// The proxy DXF filers: DXF groups kept inside DWG bit streams, each a bit-coded 16-bit group code
// followed by the value in the DWG coding of its kind (texts in the string stream), the sequence
// ended by group code 0. OdProxy2OrigDxfFiler keeps the groups in a proxy's data block (object ids
// in its reference list); OdProxy2ProxyDxfFiler writes them into a DWG output stream (without ids,
// which a proxy writes separately). Both live on the stack (OdStaticRxObject).

#include "database/proxies/OdProxyStuff.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDwgR21Stream.h"
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdDxfRecordBytes.h"
#include "runtime/rx/OdStaticRxObject.h"

#include <cstddef>
#include <cstring>
#include <vector>

// Bits appended in the order of a DWG bit stream (first bit highest), gathered in a word and stored
// four bytes at a time; the proxy filers' own writer of a data block.
class OdProxyBitWriter {
 public:
  // From 1 to 32 bits, those above the count zero.
  void put(OdUInt32 bits, unsigned count) {
    m_word |= static_cast<OdUInt64>(bits) << (64 - m_pending - count);
    m_pending += count;
    if (m_pending >= 32) storeWord();
  }
  void putBytes(const void* bytes, std::size_t count);
  // The first bitCount bits of the bytes.
  void putBits(const OdUInt8* bytes, OdUInt64 bitCount);
  OdUInt64 bitCount() const { return OdUInt64(m_used) * 8 + m_pending; }
  // Starts again with no bits.
  void clear();
  // The bits written as whole bytes (the last one padded with zero bits); the writer is cleared.
  OdBinaryData takeBytes();

 private:
  void storeWord() {
    if (m_bytes.room() - m_used < 8) grow(8);
    storeBigEndian(m_word);
    m_used += 4;
    m_word <<= 32;
    m_pending -= 32;
  }
  // Eight bytes at m_used, first byte highest; room for them is made before.
  void storeBigEndian(OdUInt64 word) {
    word = __builtin_bswap64(word);
    std::memcpy(m_bytes.data() + m_used, &word, sizeof word);
  }
  // Room for count bytes after the used ones.
  void grow(std::size_t count);

  OdDxfRecordBytes m_bytes;  // m_used bytes hold bits
  OdUInt32 m_used = 0;
  unsigned m_pending = 0;  // bits in the word, from its top
  OdUInt64 m_word = 0;
};

class OdProxyDxfFiler : public OdDbCommonDxfFilerImpl {
 public:
  FilerKind kindOfFiler() const override { return kFileFiler; }
  OdDbDatabase* targetDatabase() const override { return m_database; }
  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  void attachController(OdDbFilerController* controller) override;
  OdDbFilerController* attachedController() const override { return nullptr; }

  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;
  int doublePrecision() const override;
  void setDoublePrecision(int precision) override;
  void beginItems() override {}
  bool writesDefaultValues() const override { return false; }
  bool atDataSectionEnd() override;
  bool atNextObjectStart() override;
  bool atXdataStart() override;
  bool isAtSubclassMarker(const OdString& className) override;
  int nextGroupCode() override;
  void replayCurrentItem() override;

  ODDB_DXF_READ_OPERATIONS(OVERRIDE)
  ODDB_DXF_WRITE_OPERATIONS(OVERRIDE)
  void writePlainText(int groupCode, const char* text, std::size_t length) override;

  // Reads and drops the value of the held group code by the value type of its code.
  void skipPendingValue();

 protected:
  OdProxyDxfFiler() = default;
  ~OdProxyDxfFiler() override = default;

  enum State : OdInt32 { kNew = 0, kCodeNotRead = 1, kCodeHeld = 2, kValuePending = 3, kWriting = 4 };
  // How the string stream codes a text, when known: code-page bytes (OdDwgStream) or UTF-16 code
  // units (OdDwgR21Stream). Unknown texts go through writeString.
  enum TextForm : OdUInt8 { kTextUnknown = 0, kTextCodePage = 1, kTextWide = 2 };

  // Ids: the reference list keeps them (null: they are dropped).
  virtual void keepObjectId(int groupCode, const OdDbObjectId& id);
  virtual OdDbObjectId takeObjectId();
  // Values into the data bits, as the data stream's writeInt16, writeInt32, writeDouble and
  // writeBytes code them.
  void putShort(OdInt16 value);
  void putLong(OdInt32 value);
  void putDouble(double value);
  void putBytes(const void* bytes, OdUInt32 count);
  // Any other value, written by a call of the stream's own writers on it.
  template <class Write>
  void putCoded(Write write);

  // Makes the next group code the held one, skipping a value left unread; false at the end.
  bool peek();
  // The value readers' check: a group code was returned and its value is pending.
  void beginValue();

  OdInt32 m_state = kNew;
  OdDbDatabase* m_database = nullptr;  // not held
  OdDwgStream* m_data = nullptr;  // not held
  OdDwgStream* m_strings = nullptr;  // the data stream itself, or a second stream
  OdArray<OdProxyReference>* m_references = nullptr;
  OdInt32 m_referenceCount = 0;
  OdInt32 m_heldCode = 0;
  OdUInt64 m_savedPosition = 0;
  OdUInt8 m_savedInData = 1;
  OdUInt8 m_textForm = kTextUnknown;
  // Writing into the filer's own data bits: m_data is then a plain OdDwgStream of the filer's, which
  // codes the values that m_bits is not given directly.
  OdUInt8 m_ownBits = 0;
  OdProxyBitWriter m_bits;
  std::vector<OdUInt8> m_units;  // a plain text's code units, low byte first
};

class OdProxy2OrigDxfFiler : public OdProxyDxfFiler {
 public:
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;

  // Writing into the block's data (and, from version 26 on, string) bytes; the reference list is the
  // block's.
  void openForWriting(OdDbDatabase* database, OdProxyStuff* block);
  void openForReading(OdDbDatabase* database, OdProxyStuff* block);
  // After writing: the terminating group code 0, and the block's bit counts and bytes trimmed.
  void close();

 protected:
  OdProxy2OrigDxfFiler() = default;
  ~OdProxy2OrigDxfFiler() override;
  void keepObjectId(int groupCode, const OdDbObjectId& id) override;
  OdDbObjectId takeObjectId() override;

 private:
  OdProxyStuff* m_block = nullptr;  // not held
  OdStaticRxObject<OdDwgStream> m_ownData;
  OdStaticRxObject<OdDwgR21Stream> m_ownStrings;
};

class OdProxy2ProxyDxfFiler : public OdProxyDxfFiler {
 public:
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  // Data and texts both go into the stream; ids are not written.
  void openForWriting(OdDwgStream* stream);
  void endWriting();

 protected:
  OdProxy2ProxyDxfFiler() = default;
  ~OdProxy2ProxyDxfFiler() override = default;
};
