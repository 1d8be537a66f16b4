#pragma once
// The binary (SAB) form of the model streams: a one-byte tag before every value, little-endian
// payloads, and stretches of text ("text sections", tag 18) that stand in for several kinds of value.

#include <memory>

#include "acis/file/AUXStreamText.h"

namespace ACIS {

class AUXStreamOutBinaryOD;

// Collects the text of an open text section.
class AUXStringOutStream : public AUXStreamBufODOut {
 public:
  explicit AUXStringOutStream(AUXStreamOutBinaryOD* owner) : m_owner(owner) {}
  void writeBytes(const void*, uint32_t) override {}
  void printText(const std::string& text) override { m_text += text; }
  void writeInt32(int32_t) override {}
  void writeByte(uint8_t) override {}
  void writeChar(char) override {}
  void writeInt16(int16_t) override {}
  void writeDouble(double) override {}
  // Writes the collected text as one tag-18 block and empties it.
  void flush();

 private:
  AUXStreamOutBinaryOD* m_owner;
  std::string m_text;
};

class AUXStreamOutBinaryOD : public AUXStreamOut {
 public:
  AUXStreamOutBinaryOD(AUXStreamBufODOut* buffer, int32_t version, double scale = 1e-7)
      : AUXStreamOut(true, buffer, version, scale) {}
  ~AUXStreamOutBinaryOD() override;

  bool isTextMode() const override { return m_textSectionOpen; }
  AUXStreamOut& beginTextSection() override;
  AUXStreamOut& writeRawTokens(const RawTokenList& tokens) override;
  AUXStreamOut& writeEndOfAsmData() override;
  AUXStreamOut& writeEndOfAcisData() override;
  AUXStreamOut& writeHeaderStrings(const FileHeader& header) override;
  AUXStreamOut& writeHeaderNumbers(int32_t version, int32_t records, int32_t bodies) override;
  AUXStreamOut& closeBlock() override;
  AUXStreamOut& openBlock() override;
  AUXStreamOut& writeRawString(const std::string& text) override;
  AUXStreamOut& writeRecordIndex(int32_t) override { return *this; }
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
  AUXStreamOut& endTextSection() override;

  // The tag-18 block itself, whatever the section state.
  void writeTextBlock(const std::string& text);

 private:
  bool m_textSectionOpen = false;
  std::unique_ptr<AUXStringOutStream> m_collector;
  std::unique_ptr<AUXStreamOutTextOD> m_textWriter;
};

class AUXStreamInBinaryOD : public AUXStreamIn {
 public:
  explicit AUXStreamInBinaryOD(AUXStreamBufODIn* buffer) : AUXStreamIn(true, buffer, 0) {}
  AUXStreamIn& readHeaderNumbers(int32_t& version, int32_t& records, int32_t& bodies, int32_t& flag) override;
  [[noreturn]] void failUnsupported() override;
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
  AUXStreamIn& skipToRecordEnd(bool flagged) override;
  AUXStreamIn& readDouble(double& x) override;
  AUXStreamIn& readLong(int32_t& n) override;

 private:
  bool inText() const { return !m_buffer->isBinary(); }
  // One value of the given tag as a raw token; code 2 for a tag that is no value.
  void readOneRawToken(int tag, RawTokenList& tokens);
  void openTextSection();
  // Counts the bytes a text read consumed; the section ends when they are used up.
  void consumed(int64_t before);
  double rawDouble();
  void readTripleDoubles(double& x, double& y, double& z);

  int32_t m_textBytesLeft = 0;
};

}  // namespace ACIS
