/*
 * Adapts an OdStreamBuf to the byte-level buffer interfaces and puts the text writer and reader of
 * the model on top of those interfaces. On saving, record fields go to AUXStreamOutTextOD, which
 * works on an abstract AUXStreamBufODOut; the output adapter implements that buffer over the
 * OdStreamBuf. Loading uses the matching layers in the other direction. The input adapter can take
 * numbers in binary or text form, chosen by a flag that its caller switches.
 */
#pragma once
// The text (SAT) form of the model streams and the byte adapters over an OdStreamBuf.

#include "acis/file/AUXStream.h"

namespace ACIS {

class AUXStreamBufODInImpl : public AUXStreamBufODIn {
 public:
  explicit AUXStreamBufODInImpl(OdStreamBuf* stream);
  int64_t position() override;
  void seek(int64_t offset, int origin) override;
  void readBytes(void* buffer, uint32_t n) override;
  int readIndexToken() override;
  int32_t readLong() override { return m_binary ? readRawLong() : readTextLong(); }
  int readTag() override { return readChar(); }
  int readChar() override;
  int readShort(int16_t& value) override;
  double readDouble() override { return m_binary ? readRawDouble() : readTextDouble(); }
  int readWord(std::string& word) override;
  bool isBinary() const override { return m_binary; }
  bool setBinary(bool binary) override {
    // The old mode is returned so that a caller can switch for one section and put it back: with
    // the flag true, setBinary(false) returns true, and passing that to a second call restores
    // binary reading.
    const bool previous = m_binary;
    m_binary = binary;
    return previous;
  }
  int32_t readTextLong() override;
  double readTextDouble() override;
  int32_t readRawLong() override;
  double readRawDouble() override;
  int64_t remaining() override;

 private:
  // Skips whitespace, then collects up to limit - 1 characters before whitespace (consumed);
  // code 2 when the token reaches the limit.
  std::string textToken(int limit);

  // A plain pointer that no destructor here deletes, so the OdStreamBuf must outlive the adapter.
  OdStreamBuf* m_stream;
  // Consulted on each readLong and readDouble call, so a switch in mid-stream takes effect with
  // the next number read.
  bool m_binary = true;
  int64_t m_length;
};

class AUXStreamBufODOutImpl : public AUXStreamBufODOut {
 public:
  explicit AUXStreamBufODOutImpl(OdStreamBuf* stream) : m_stream(stream) {}
  void writeBytes(const void* data, uint32_t n) override;
  void printText(const std::string& text) override;
  void writeInt32(int32_t value) override;
  void writeByte(uint8_t value) override;
  // The cast keeps the bit pattern where char is signed: a char of -23 goes out as byte 233.
  void writeChar(char value) override { writeByte(static_cast<uint8_t>(value)); }
  void writeInt16(int16_t value) override;
  void writeDouble(double value) override;

 private:
  OdStreamBuf* m_stream;
};

class AUXStreamOutTextOD : public AUXStreamOut {
 public:
  AUXStreamOutTextOD(AUXStreamBufODOut* buffer, int32_t version, double scale = 1e-7)
      : AUXStreamOut(false, buffer, version, scale) {}
  bool isTextMode() const override { return true; }
  // Nothing to switch, since the stream is text already; UnknownPart::writeTo asks for a text
  // section only when the stream is binary.
  AUXStreamOut& beginTextSection() override { return *this; }
  AUXStreamOut& writeRawTokens(const RawTokenList& tokens) override;
  AUXStreamOut& writeHeaderStrings(const FileHeader& header) override;
  AUXStreamOut& writeHeaderNumbers(int32_t version, int32_t records, int32_t bodies) override;
  AUXStreamOut& closeBlock() override;
  AUXStreamOut& openBlock() override;
  AUXStreamOut& writeRawString(const std::string& text) override;
  AUXStreamOut& writeRecordIndex(int32_t index) override;
  AUXStreamOut& endRecord() override;
  AUXStreamOut& writeVector(const OdGeVector3d& v) override;
  AUXStreamOut& writePosition(const OdGePoint3d& p) override;
  AUXStreamOut& writeEnum(const Enum::Base& value) override;
  AUXStreamOut& writeLogical(const AUXLogical& value) override;
  AUXStreamOut& writePointer(const AUXPointer& pointer) override;
  AUXStreamOut& writeTypeName(const std::string& name) override;
  AUXStreamOut& newLineIndent() override;
  AUXStreamOut& writeDouble(double x) override;
  AUXStreamOut& writeLong(int32_t n) override;
  AUXStreamOut& writeCountedString(const std::string& text) override;

 private:
  int32_t m_depth = 0;
};

class AUXStreamInTextOD : public AUXStreamIn {
 public:
  // With the default version 400, ENTITY::readFrom takes no history id and
  // ENTITYPatTemplate::readFrom no pattern pointer, because both fields begin at 700.
  explicit AUXStreamInTextOD(AUXStreamBufODIn* buffer, int32_t version = 400) : AUXStreamIn(false, buffer, version) {}
  AUXStreamIn& readHeaderNumbers(int32_t& version, int32_t& records, int32_t& bodies, int32_t& flag) override;
  [[noreturn]] void failUnsupported() override { raise(ABError::kUnsupported); }
  AUXStreamIn& readBlockEnd() override;
  AUXStreamIn& readBlockStart() override;
  AUXStreamIn& readRawTokens(RawTokenList& tokens) override;
  AUXStreamIn& readRawBlockTokens(RawTokenList& tokens) override;
  AUXStreamIn& readRawString(std::string& text) override;
  AUXStreamIn& readCountedString(std::string& text) override;
  AUXStreamIn& readVector(OdGeVector3d& v) override;
  AUXStreamIn& readPosition(OdGePoint3d& p) override;
  AUXStreamIn& readPointer(AUXPointer& pointer) override;
  AUXStreamIn& readRecordIndex(int32_t& index) override;
  AUXStreamIn& readTypeName(std::string& name) override;
  AUXStreamIn& readEnum(Enum::Base& value) override;
  AUXStreamIn& readLogical(AUXLogical& value) override;
  // Called by makeEntityByTypeName after the fields and any raw tokens of a record, with the
  // record's isFlaggedEntity() as argument, so that the next type name is read from the start of a
  // record.
  AUXStreamIn& skipToRecordEnd(bool flagged) override;
  AUXStreamIn& readDouble(double& x) override;
  AUXStreamIn& readLong(int32_t& n) override;
};

// Shared by both readers: the text form of a counted string after its optional "@" and length,
// with the length checked against the data left.
void readCountedText(AUXStreamBufODIn& buffer, int32_t length, std::string& text);

}  // namespace ACIS
