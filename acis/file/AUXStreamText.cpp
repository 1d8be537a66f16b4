/*
 * Turns a byte stream into little-endian numbers and whitespace-separated words, and builds the
 * text form of the model streams on top. The writer prints a value as a word followed by a blank;
 * the reader takes words back in the same order, with the format version deciding how enums,
 * logicals and counted strings look. Words that are not interpreted travel as raw tokens, whose
 * type codes are shared with the binary form. The reader relies on pushing characters back or
 * seeking when a word turns out to be something else, so the position after a read is part of each
 * method's contract.
 */
#include "acis/file/AUXStreamText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "acis/file/AUXEnum.h"
#include "acis/file/AUXLogical.h"
#include "acis/file/AUXPointer.h"
#include "acis/file/AcisText.h"
#include "runtime/streams/OdStreamBuf.h"

namespace ACIS {

// ---- byte adapters

AUXStreamBufODInImpl::AUXStreamBufODInImpl(OdStreamBuf* stream)
    : m_stream(stream), m_length(static_cast<int64_t>(stream->streamLength())) {}

int64_t AUXStreamBufODInImpl::position() { return static_cast<int64_t>(m_stream->currentPosition()); }
void AUXStreamBufODInImpl::seek(int64_t offset, int origin) { m_stream->seekTo(offset, origin); }
void AUXStreamBufODInImpl::readBytes(void* buffer, uint32_t n) {
  // An empty read never reaches the stream, so a zero count needs no valid buffer.
  if (n > 0) m_stream->readBytes(buffer, n);
}
int AUXStreamBufODInImpl::readChar() { return m_stream->readOneByte(); }
// The length is taken once, in the constructor, so bytes added to the stream later do not count as
// remaining.
int64_t AUXStreamBufODInImpl::remaining() { return m_length - position(); }

int AUXStreamBufODInImpl::readShort(int16_t& value) {
  // In text mode nothing is read, the value stays untouched and the result is 0.
  if (!m_binary) return 0;
  uint8_t b[2];
  readBytes(b, 2);
  value = static_cast<int16_t>(b[0] | (b[1] << 8));
  return 1;
}

int32_t AUXStreamBufODInImpl::readRawLong() {
  uint8_t b[4];
  readBytes(b, 4);
  // The low byte comes first: BC 02 00 00 gives 700. Widening to unsigned before shifting keeps
  // the top byte from being shifted into a sign bit.
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                              (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
}

double AUXStreamBufODInImpl::readRawDouble() {
  uint8_t b[8];
  readBytes(b, 8);
  uint64_t bits = 0;
  // Starting from the last byte puts it in the highest place, so the result does not depend on the
  // byte order of the machine.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

std::string AUXStreamBufODInImpl::textToken(int limit) {
  skipWhitespace();
  std::string token;
  while (remaining() > 0) {
    const int c = readChar();
    // The one whitespace character that ends the word is consumed. Counted strings depend on this,
    // because their text starts right after the blank, and so does the byte count of a binary text
    // section.
    if (isWhitespace(c)) break;
    token.push_back(static_cast<char>(c));
    // The limit itself is refused: with a limit of 30 the longest accepted word has 29 characters.
    if (static_cast<int>(token.size()) >= limit) raise(ABError::kUnexpectedData);
  }
  return token;
}

int AUXStreamBufODInImpl::readWord(std::string& word) {
  word = textToken(256);
  return static_cast<int>(word.size());
}

int32_t AUXStreamBufODInImpl::readTextLong() {
  const std::string token = textToken(30);
  const long long v = leadingInteger(token.c_str());
  return static_cast<int32_t>(v);
}

double AUXStreamBufODInImpl::readTextDouble() {
  const std::string token = textToken(60);
  return leadingReal(token.c_str());
}

// Tells a record index from the start of a type name. A result of zero or less is the negated
// index, already consumed: "-12" gives -12. A positive result is the number of characters read
// that are not an index, which the caller must push back: "plane" gives 1, "-abc" gives 4.
int AUXStreamBufODInImpl::readIndexToken() {
  skipWhitespace();
  // Past the end the stream raises its own error.
  if (readChar() != '-') return 1;
  std::string token = "-";
  while (remaining() > 0) {
    const int c = readChar();
    if (isWhitespace(c)) {
      // The blank is returned so that the position is right behind the word and the token's size
      // is exactly the number of characters to push back.
      pushBack(1);
      break;
    }
    token.push_back(static_cast<char>(c));
    if (token.size() >= 31) raise(ABError::kUnexpectedData);
  }
  if (token.size() == 1) raise(ABError::kUnexpectedData);
  const char* digits = token.c_str() + 1;
  bool allDigits = true;
  for (const char* d = digits; *d; ++d)
    if (*d < '0' || *d > '9') allDigits = false;
  // Nine digits fit an int, so the conversion cannot overflow. A longer run of digits is reported
  // as not being an index.
  if (allDigits && std::strlen(digits) <= 9) return -static_cast<int>(leadingInteger(digits));
  return static_cast<int>(token.size());
}

void AUXStreamBufODOutImpl::writeBytes(const void* data, uint32_t n) {
  if (n > 0) m_stream->writeBytes(data, n);
}
void AUXStreamBufODOutImpl::printText(const std::string& text) {
  writeBytes(text.data(), static_cast<uint32_t>(text.size()));
}
void AUXStreamBufODOutImpl::writeInt32(int32_t value) {
  // Shifting an unsigned copy gives the same bytes for negative values as readRawLong expects: -1
  // is written as four FF bytes.
  const uint32_t v = static_cast<uint32_t>(value);
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  writeBytes(b, 4);
}
void AUXStreamBufODOutImpl::writeByte(uint8_t value) { writeBytes(&value, 1); }
void AUXStreamBufODOutImpl::writeInt16(int16_t value) {
  const uint16_t v = static_cast<uint16_t>(value);
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  writeBytes(b, 2);
}
void AUXStreamBufODOutImpl::writeDouble(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  uint8_t b[8];
  // The lowest byte goes first, whatever the machine's own order: 1.0 becomes six zero bytes, then
  // F0 and 3F.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
  writeBytes(b, 8);
}

// ---- text writer

OdGePoint3d rawTokenTriple(const std::string& text) {
  OdGePoint3d p;
  char* end = nullptr;
  p.x = std::strtod(text.c_str(), &end);
  // Each strtod call starts where the previous one stopped and skips the blank itself. If the
  // numbers run out, the missing coordinates become 0.
  p.y = std::strtod(end, &end);
  p.z = std::strtod(end, &end);
  return p;
}

AUXStreamOut& AUXStreamOutTextOD::writeRawTokens(const RawTokenList& tokens) {
  for (const RawToken& t : tokens) {
    std::string text = t.text;
    // The literals are the binary tags: a token read from either form can be written here. Numbers
    // are parsed and printed again, so their spelling may change while text tokens keep their
    // words.
    switch (t.type) {
      case 4: writeLong(static_cast<int32_t>(leadingInteger(text.c_str()))); break;
      case 6: writeDouble(leadingReal(text.c_str())); break;
      case 7:
      case 8:
      case 9:
        if (m_version < 700)
          for (char& c : text)
            if (c == '$') c = '_';
        writeString(text);
        break;
      case 10:
      case 11: writeLogical(AUXLogical10(t.type == 10)); break;
      case 12: writePointer(AUXPointer::unresolved(static_cast<int32_t>(leadingInteger(text.c_str())))); break;
      case 18:
        if (m_version < 700)
          for (char& c : text)
            if (c == '$') c = '_';
        writeRawString(text);
        break;
      case 21: {
        Enum::Unknown value;
        value.parse(text.c_str());
        writeEnum(value);
        break;
      }
      case 15: openBlock(); break;
      case 16: closeBlock(); break;
      case 19: writePosition(rawTokenTriple(text)); break;
      case 20: writeVector(rawTokenTriple(text).asVector()); break;
      default: raise(ABError::kUnexpectedData);
    }
  }
  return *this;
}

AUXStreamOut& AUXStreamOutTextOD::writeHeaderStrings(const FileHeader& header) {
  writeCountedString(header.productId);
  writeCountedString(header.acisVersionText);
  writeCountedString(header.saveDate);
  // The three strings share one line of the header and the three numbers get the next.
  newLineIndent();
  writeDouble(header.unitScale);
  writeDouble(header.positionResolution);
  writeDouble(header.normalResolution);
  return newLineIndent();
}

AUXStreamOut& AUXStreamOutTextOD::writeHeaderNumbers(int32_t version, int32_t records, int32_t bodies) {
  m_buffer->printText(decimalText(version) + " " + decimalText(records) + " " + decimalText(bodies) + " " +
                      decimalText(headerFlagForVersion(version)) + " ");
  return *this;
}

AUXStreamOut& AUXStreamOutTextOD::closeBlock() {
  m_buffer->printText("} ");
  // The depth serves the indent in newLineIndent, so open and close calls have to be paired for
  // the layout to come out right.
  --m_depth;
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::openBlock() {
  m_buffer->printText("{ ");
  ++m_depth;
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeRawString(const std::string& text) {
  // The blank is what ends the word for the reader; without it two neighbouring values would run
  // together.
  m_buffer->printText(text + " ");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeRecordIndex(int32_t index) {
  // Index 12 is written as "-12 ". The dash is a marker and not a sign, and readRecordIndex
  // removes it again.
  m_buffer->printText('-' + decimalText(index) + ' ');
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::endRecord() {
  // The '#' is what skipToRecordEnd and the raw token reads look for; the line break after it is
  // plain whitespace to the reader.
  m_buffer->printText("#\r\n");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeVector(const OdGeVector3d& v) {
  // No mark is written for a vector, just three numbers, so the reader has to know from the
  // record's layout that one comes here.
  writeDouble(v.x);
  writeDouble(v.y);
  return writeDouble(v.z);
}
AUXStreamOut& AUXStreamOutTextOD::writePosition(const OdGePoint3d& p) {
  writeDouble(p.x);
  writeDouble(p.y);
  return writeDouble(p.z);
}
AUXStreamOut& AUXStreamOutTextOD::writeEnum(const Enum::Base& value) {
  // Below version 106 enums are numbers; readEnum tests the same limit, and the two must stay in
  // step.
  if (m_version < 106) return writeLong(value.value());
  m_buffer->printText(std::string(value.word()) + " ");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeLogical(const AUXLogical& value) {
  // Below version 200 a logical is written as 1 or 0 instead of a word.
  if (m_version < 200) return writeLong(value.value() ? 1 : 0);
  m_buffer->printText(std::string(value.word()) + " ");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writePointer(const AUXPointer& pointer) {
  m_buffer->printText('$' + decimalText(pointer.index()) + ' ');
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeTypeName(const std::string& name) {
  m_buffer->printText(name + " ");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::newLineIndent() {
  std::string text = "\r\n";
  // At depth 2 the output is a line break followed by two tabs.
  for (int i = 0; i < m_depth; ++i) text.push_back('\t');
  m_buffer->printText(text);
  return *this;
}
// With a scale of 1e-7, 5000000 gives 0.5 and is written as an integer, while 20000000 gives 2 and
// takes the general form. The finite test comes first, and the 9e18 bound keeps the cast within
// the range of long long.
AUXStreamOut& AUXStreamOutTextOD::writeDouble(double x) {
  // Integral values small against the resolution are written as integers.
  if (std::isfinite(x) && std::floor(x) == x && std::fabs(x) * m_scale < 1.0 && std::fabs(x) < 9e18) {
    m_buffer->printText(decimalText(static_cast<long long>(x)) + " ");
    return *this;
  }
  m_buffer->printText(generalText17(x) + " ");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeLong(int32_t n) {
  m_buffer->printText(decimalText(n) + " ");
  return *this;
}
AUXStreamOut& AUXStreamOutTextOD::writeCountedString(const std::string& text) {
  // From version 700 "abc" is written as "@3 abc ", before that as "3 abc ". The count is in bytes
  // and lets the text itself contain blanks or '#'.
  std::string s = m_version >= 700 ? "@" : "";
  s += decimalText(static_cast<long long>(text.size())) + " " + text + " ";
  m_buffer->printText(s);
  return *this;
}

// ---- text reader

void readCountedText(AUXStreamBufODIn& buffer, int32_t length, std::string& text) {
  // A length beyond the data left is refused before anything is allocated.
  if (length < 0 || length > buffer.remaining()) raise(ABError::kUnexpectedData);
  text.assign(static_cast<size_t>(length), '\0');
  // The string already has its full size, so the bytes go straight into it. A zero length reads
  // nothing and leaves the text empty.
  if (length > 0) buffer.readBytes(&text[0], static_cast<uint32_t>(length));
}

AUXStreamIn& AUXStreamInTextOD::readHeaderNumbers(int32_t& version, int32_t& records, int32_t& bodies, int32_t& flag) {
  readLong(version);
  readLong(records);
  readLong(bodies);
  return readLong(flag);
}

AUXStreamIn& AUXStreamInTextOD::readBlockEnd() {
  m_buffer->skipWhitespace();
  // The brace must be the next thing after whitespace; a value left unread in the block therefore
  // raises an error here.
  if (m_buffer->readChar() != '}') raise(ABError::kUnexpectedData);
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readBlockStart() {
  // Unlike readBlockEnd, this passes over whatever stands before the brace.
  while (m_buffer->readChar() != '{') {
  }
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readRawString(std::string& text) {
  text.clear();
  while (m_buffer->remaining() > 0) {
    const int c = m_buffer->readChar();
    // The delimiter is left in the buffer, so "abc#" yields "abc" and the record end can still be
    // seen. Leading whitespace is not skipped: called on a blank, this returns an empty text.
    if (AUXStreamBufODIn::isWhitespace(c) || c == '#') {
      m_buffer->pushBack(1);
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readCountedString(std::string& text) {
  if (m_version >= 700) {
    m_buffer->skipWhitespace();
    // A missing '@' is tolerated; the character read goes back and becomes the first of the
    // length.
    if (m_buffer->readChar() != '@') m_buffer->pushBack(1);
  }
  const int32_t length = m_buffer->readTextLong();
  readCountedText(*m_buffer, length, text);
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readVector(OdGeVector3d& v) {
  readDouble(v.x);
  readDouble(v.y);
  return readDouble(v.z);
}

AUXStreamIn& AUXStreamInTextOD::readPosition(OdGePoint3d& p) {
  readDouble(p.x);
  readDouble(p.y);
  return readDouble(p.z);
}

AUXStreamIn& AUXStreamInTextOD::readPointer(AUXPointer& pointer) {
  m_buffer->skipWhitespace();
  if (m_buffer->readChar() != '$') raise(ABError::kUnexpectedData);
  pointer = AUXPointer::unresolved(m_buffer->readTextLong());
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readRecordIndex(int32_t& index) {
  const int r = m_buffer->readIndexToken();
  // "-12" arrives as -12 and becomes index 12. Otherwise the characters looked at are returned, so
  // readTypeName finds the whole name, and -1 stands for no index.
  if (r <= 0) {
    index = -r;
  } else {
    index = -1;
    m_buffer->pushBack(r);
  }
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readTypeName(std::string& name) {
  m_buffer->readWord(name);
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readEnum(Enum::Base& value) {
  if (m_version < 106) {
    value.setValue(m_buffer->readTextLong());
    return *this;
  }
  std::string word;
  m_buffer->readWord(word);
  if (!value.parse(word.c_str())) raise(ABError::kUnexpectedData);
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readLogical(AUXLogical& value) {
  std::string word;
  m_buffer->readWord(word);
  if (!value.parse(word.c_str())) raise(ABError::kUnexpectedData);
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::skipToRecordEnd(bool) {
  // The '#' itself is consumed, so the next read begins with the following record.
  while (m_buffer->readChar() != '#') {
  }
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readDouble(double& x) {
  x = noteReal(m_buffer->readTextDouble());
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readLong(int32_t& n) {
  n = m_buffer->readTextLong();
  return *this;
}

AUXStreamIn& AUXStreamInTextOD::readRawTokens(RawTokenList& tokens) {
  for (;;) {
    const int c = m_buffer->peekChar();
    // The '#' is left unread for the caller. Since this form carries no tags, numbers and braces
    // are not told apart here and become text tokens, type 18.
    if (c < 0 || c == '#') break;
    if (c == '$') {
      // The position is kept because readPointer may fail halfway, for instance when 30 or more
      // characters follow the '$'. The word is then read again from its start and kept as text.
      const int64_t at = m_buffer->position();
      try {
        AUXPointer p;
        readPointer(p);
        tokens.push_back(RawToken{12, decimalText(p.storedIndex())});
      } catch (const ABException& e) {
        // Other kinds of error are passed on unchanged, since reading the word again answers
        // nothing but a malformed pointer.
        if (e.kind() != ABError::kUnexpectedData) throw;
        m_buffer->seek(at, 0);
        std::string text;
        readRawString(text);
        if (m_version < 700)
          for (char& ch : text)
            if (ch == '$') ch = '_';
        if (!text.empty()) tokens.push_back(RawToken{18, text});
      }
    } else if (c == '@') {
      std::string text;
      readCountedString(text);
      // The text form states no string width, so the tag is chosen from the length.
      tokens.push_back(RawToken{countedStringTag(text.size()), text});
    } else {
      std::string text;
      readRawString(text);
      if (m_version < 700)
        for (char& ch : text)
          if (ch == '$') ch = '_';
      if (!text.empty()) tokens.push_back(RawToken{18, text});
    }
    // readRawString stops in front of the blank, so without this step the next pass could start on
    // whitespace instead of a word.
    m_buffer->skipWhitespace();
  }
  return *this;
}

// Expects the opening brace to be taken already and returns with the matching closing one unread,
// for readBlockEnd. In "{ 5 } }" the depth goes 1, 0, then the last brace ends the loop; the
// tokens are 15, 18 and 16.
AUXStreamIn& AUXStreamInTextOD::readRawBlockTokens(RawTokenList& tokens) {
  int depth = 0;
  for (;;) {
    m_buffer->skipWhitespace();
    const int c = m_buffer->peekChar();
    // A block has to close before its record or the data ends.
    if (c < 0 || c == '#') raise(ABError::kUnexpectedData);
    if (c == '}' && depth == 0) return *this;
    if (c == '{' || c == '}') {
      m_buffer->readChar();
      depth += c == '{' ? 1 : -1;
      if (depth > kMaxNesting) raise(ABError::kUnexpectedData);
      tokens.push_back(RawToken{c == '{' ? 15 : 16, c == '{' ? "{" : "}"});
      continue;
    }
    // One token at a time, in the forms the record reader keeps.
    RawTokenList one;
    if (c == '$' || c == '@') {
      const int64_t at = m_buffer->position();
      try {
        if (c == '$') {
          AUXPointer p;
          readPointer(p);
          one.push_back(RawToken{12, decimalText(p.storedIndex())});
        } else {
          std::string text;
          readCountedString(text);
          one.push_back(RawToken{countedStringTag(text.size()), text});
        }
      } catch (const ABException& e) {
        if (e.kind() != ABError::kUnexpectedData) throw;
        // Returning to the start and emptying the list sends the word through the plain text
        // branch below, so a failed pointer or counted string is still kept.
        m_buffer->seek(at, 0);
        one.clear();
      }
    }
    if (one.empty()) {
      std::string text;
      readRawString(text);
      // A closing brace written against the last word of the block.
      while (text.size() > 1 && text.back() == '}') {
        text.pop_back();
        // For "5}}" two braces are taken off one at a time and returned to the buffer, leaving "5"
        // as the token. The next two passes then meet them as braces and the depth stays right.
        m_buffer->pushBack(1);
      }
      // An empty word means nothing was consumed, so going on would repeat the same pass without
      // end.
      if (text.empty()) raise(ABError::kUnexpectedData);
      if (m_version < 700)
        for (char& ch : text)
          if (ch == '$') ch = '_';
      one.push_back(RawToken{18, text});
    }
    tokens.insert(tokens.end(), one.begin(), one.end());
  }
}

}  // namespace ACIS
