#pragma once
// The reader and writer interfaces through which every record reads and writes its fields, one
// operation per kind of value, and the byte-level interfaces beneath them. The text (SAT) and binary
// (SAB) forms implement both; each knows the model version being read or written.

#include <cstdint>
#include <string>
#include <vector>

#include "acis/file/ABException.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGeParamInterval.h"

class OdStreamBuf;

namespace ACIS {

class AUXLogical;
class AUXPointer;
namespace Enum {
class Base;
}

// Header values of a model file.
struct FileHeader {
  std::string productId;
  std::string acisVersionText;
  std::string saveDate;
  double unitScale = 1.0;
  double normalResolution = 1e-10;
  double positionResolution = 1e-7;
};

// One value of data the reader does not understand. The type is the binary tag of its kind: 4 long,
// 6 double, 7, 8 or 9 counted string (by length), 10 and 11 logical, 12 pointer (text: the index),
// 18 raw text, 21 enumeration; from binary streams also 15 and 16 block start and end and 19 and
// 20 position and vector (text: the three coordinates).
struct RawToken {
  int type = 0;
  std::string text;
};
typedef std::vector<RawToken> RawTokenList;

// The three numbers of a position or vector token.
OdGePoint3d rawTokenTriple(const std::string& text);

// Whether a real read from a model is a number the model can hold: finite, and small enough that
// its square is too.
bool isUsableReal(double x);

// The counted-string tag for a length.
inline int countedStringTag(size_t length) { return length < 256 ? 7 : (length < 65536 ? 8 : 9); }

// Bytes to values for the readers. Whitespace of text is the bytes 0 to 32 and 127.
class AUXStreamBufODIn {
 public:
  virtual ~AUXStreamBufODIn() = default;
  virtual int64_t position() = 0;
  virtual void seek(int64_t offset, int origin) = 0;
  virtual void readBytes(void* buffer, uint32_t n) = 0;
  // Text: 1 when the next character is not "-" (pushed back by the caller); -n for a "-n" index;
  // else the length of the token read, for the caller to push back.
  virtual int readIndexToken() = 0;
  virtual int32_t readLong() = 0;
  virtual int readTag() = 0;
  virtual int readChar() = 0;
  virtual int readShort(int16_t& value) = 0;
  virtual double readDouble() = 0;
  // Skips whitespace and reads up to the next whitespace (consumed) or the end; error 2 past
  // 255 characters.
  virtual int readWord(std::string& word) = 0;
  virtual bool isBinary() const = 0;
  virtual bool setBinary(bool binary) = 0;
  virtual int32_t readTextLong() = 0;
  virtual double readTextDouble() = 0;
  virtual int32_t readRawLong() = 0;
  virtual double readRawDouble() = 0;

  // Bytes left before the end of the stream.
  virtual int64_t remaining() = 0;
  // Moves back by n bytes.
  void pushBack(int64_t n) { seek(-n, 1); }
  // The next byte without taking it; -1 at the end.
  int peekChar();
  void skipWhitespace();
  static bool isWhitespace(int c) { return (c >= 0 && c <= 32) || c == 127; }
};

class AUXStreamBufODOut {
 public:
  virtual ~AUXStreamBufODOut() = default;
  virtual void writeBytes(const void* data, uint32_t n) = 0;
  virtual void printText(const std::string& text) = 0;
  virtual void writeInt32(int32_t value) = 0;
  virtual void writeByte(uint8_t value) = 0;
  virtual void writeChar(char value) = 0;
  virtual void writeInt16(int16_t value) = 0;
  virtual void writeDouble(double value) = 0;
};

class AUXStream {
 public:
  virtual ~AUXStream() = default;
};

class AUXStreamOut : public AUXStream {
 public:
  virtual bool isTextMode() const = 0;
  virtual AUXStreamOut& beginTextSection() = 0;
  virtual AUXStreamOut& writeInterval(const OdGeParamInterval& interval);
  virtual AUXStreamOut& writeRawTokens(const RawTokenList& tokens) = 0;
  virtual AUXStreamOut& writeEndOfAsmData();
  virtual AUXStreamOut& writeEndOfAcisData();
  virtual AUXStreamOut& writeHeaderStrings(const FileHeader& header) = 0;
  virtual AUXStreamOut& writeHeaderNumbers(int32_t version, int32_t records, int32_t bodies) = 0;
  virtual AUXStreamOut& writeTransform(const OdGeMatrix3d& matrix, double scale, const AUXLogical& rotate,
                                       const AUXLogical& reflect, const AUXLogical& shear);
  virtual AUXStreamOut& writeMatrix(const OdGeMatrix3d& matrix);
  virtual AUXStreamOut& closeBlock() = 0;
  virtual AUXStreamOut& openBlock() = 0;
  virtual AUXStreamOut& writeRawString(const std::string& text) = 0;
  virtual AUXStreamOut& writeString(const std::string& text) { return writeCountedString(text); }
  virtual AUXStreamOut& writeRecordIndex(int32_t index) = 0;
  virtual AUXStreamOut& endRecord() = 0;
  virtual AUXStreamOut& writeVector(const OdGeVector3d& v) = 0;
  virtual AUXStreamOut& writePosition(const OdGePoint3d& p) = 0;
  virtual AUXStreamOut& writeEnum(const Enum::Base& value) = 0;
  virtual AUXStreamOut& writeLogical(const AUXLogical& value) = 0;
  virtual AUXStreamOut& writePointer(const AUXPointer& pointer) = 0;
  virtual AUXStreamOut& writeTypeName(const std::string& name) = 0;
  virtual AUXStreamOut& newLineIndent() = 0;
  virtual AUXStreamOut& writeDouble(double x) = 0;
  virtual AUXStreamOut& writeLong(int32_t n) = 0;
  virtual AUXStreamOut& writeCountedString(const std::string& text) = 0;
  virtual AUXStreamOut& endTextSection() { return *this; }

  bool isBinary() const { return m_binary; }
  bool shortForm() const { return m_shortForm; }
  void setShortForm(bool value) { m_shortForm = value; }
  int32_t version() const { return m_version; }
  double scale() const { return m_scale; }

 protected:
  AUXStreamOut(bool binary, AUXStreamBufODOut* buffer, int32_t version, double scale)
      : m_binary(binary), m_buffer(buffer), m_version(version), m_scale(scale) {}

  bool m_binary;
  bool m_shortForm = true;
  AUXStreamBufODOut* m_buffer;
  int32_t m_version;
  double m_scale;
};

// The fourth header number written for a version.
int32_t headerFlagForVersion(int32_t version);

class AUXStreamIn : public AUXStream {
 public:
  virtual AUXStreamIn& readInterval(OdGeParamInterval& interval);
  virtual AUXStreamIn& readHeaderStrings(FileHeader& header);
  virtual AUXStreamIn& readHeaderNumbers(int32_t& version, int32_t& records, int32_t& bodies, int32_t& flag) = 0;
  [[noreturn]] virtual void failUnsupported() = 0;
  virtual AUXStreamIn& readTransform(OdGeMatrix3d& matrix, double& scale, AUXLogical& rotate, AUXLogical& reflect,
                                     AUXLogical& shear);
  virtual AUXStreamIn& readMatrix(OdGeMatrix3d& matrix);
  virtual AUXStreamIn& readBlockEnd() = 0;
  virtual AUXStreamIn& readBlockStart() = 0;
  virtual AUXStreamIn& readRawTokens(RawTokenList& tokens) = 0;
  // The tokens up to the end of the block being read (nested blocks included), which is left to
  // be read; a record end or the end of the stream before it raises code 2.
  virtual AUXStreamIn& readRawBlockTokens(RawTokenList& tokens) = 0;
  virtual AUXStreamIn& readRawString(std::string& text) = 0;
  virtual AUXStreamIn& readCountedString(std::string& text) = 0;
  virtual AUXStreamIn& readVector(OdGeVector3d& v) = 0;
  virtual AUXStreamIn& readPosition(OdGePoint3d& p) = 0;
  virtual AUXStreamIn& readPointer(AUXPointer& pointer) = 0;
  virtual AUXStreamIn& readRecordIndex(int32_t& index) = 0;
  virtual AUXStreamIn& readTypeName(std::string& name) = 0;
  virtual AUXStreamIn& readEnum(Enum::Base& value) = 0;
  virtual AUXStreamIn& readLogical(AUXLogical& value) = 0;
  virtual AUXStreamIn& skipToRecordEnd(bool flagged) = 0;
  virtual AUXStreamIn& readDouble(double& x) = 0;
  virtual AUXStreamIn& readLong(int32_t& n) = 0;
  virtual AUXStreamIn& expectHistoryEnd();
  virtual int64_t position() { return m_buffer ? m_buffer->position() : 0; }
  virtual void seek(int64_t offset, int origin) {
    if (m_buffer) m_buffer->seek(offset, origin);
  }

  // Value-returning forms.
  double doubleValue() {
    double x = 0;
    readDouble(x);
    return x;
  }
  int32_t longValue() {
    int32_t n = 0;
    readLong(n);
    return n;
  }

  bool isBinary() const { return m_binary; }
  bool shortForm() const { return m_shortForm; }
  void setShortForm(bool value) { m_shortForm = value; }
  int32_t version() const { return m_version; }
  void setVersion(int32_t version) { m_version = version; }
  AUXStreamBufODIn* buffer() const { return m_buffer; }
  // The reals of the model's own fields read so far that are no number a model can hold: not
  // finite, or so large that their square is not (a length or distance of them would overflow).
  // The owner of a model that holds one leaves it out; data the reader keeps without
  // understanding it is not counted, as the text form reads it as words.
  int64_t unusableReals() const { return m_unusableReals; }
  // A count of entries read from the stream, each taking a byte at least: code 2 when it is
  // negative or more than the rest of the stream can hold.
  void checkCount(int64_t count) {
    if (count < 0 || (m_buffer && count > m_buffer->remaining() + 1)) raise(ABError::kUnexpectedData);
  }

  // Nested sub-records (blocks, inline definitions, laws) deeper than this raise code 2, so that
  // hostile data cannot exhaust the stack.
  static constexpr int kMaxNesting = 200;
  class NestingGuard {
   public:
    explicit NestingGuard(AUXStreamIn& in) : m_in(in) {
      if (++m_in.m_nesting > kMaxNesting) {
        --m_in.m_nesting;
        raise(ABError::kUnexpectedData);
      }
    }
    ~NestingGuard() { --m_in.m_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

   private:
    AUXStreamIn& m_in;
  };

 protected:
  AUXStreamIn(bool binary, AUXStreamBufODIn* buffer, int32_t version)
      : m_binary(binary), m_buffer(buffer), m_version(version) {}

  bool m_binary;
  bool m_shortForm = true;
  AUXStreamBufODIn* m_buffer;
  int32_t m_version;
  int m_nesting = 0;
  int64_t m_unusableReals = 0;

  // The real as read, counted when it is unusable.
  double noteReal(double x) {
    if (!isUsableReal(x)) ++m_unusableReals;
    return x;
  }
};

}  // namespace ACIS
