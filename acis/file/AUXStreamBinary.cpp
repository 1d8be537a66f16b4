/*
 * Stores model records as tagged binary values, switching to words for stretches of text. While a
 * text section is open, the writer diverts value calls to a text writer; the words gather in a
 * collector and reach the buffer as one length-prefixed block when the section ends, so a section
 * has to be ended before binary values can follow. The reader keeps the same state in the buffer's
 * binary flag: openTextSection turns it off, the typed reads then take words and report their
 * bytes to consumed, and the flag returns when the block is used up. Raw tokens carry
 * uninterpreted values between reader and writer.
 */
#include "acis/file/AUXStreamBinary.h"

#include <cstring>

#include "acis/file/AUXEnum.h"
#include "acis/file/AUXLogical.h"
#include "acis/file/AUXPointer.h"
#include "acis/file/AcisText.h"

namespace ACIS {

namespace {
// These numbers are both the tag bytes in the stream and the type codes of RawToken, which the
// text form's writeRawTokens switches on as plain literals. Changing one breaks stored data and
// the exchange of tokens between the two forms.
enum Tag {
  kLong = 4,
  kDouble = 6,
  kString8 = 7,
  kString16 = 8,
  kString32 = 9,
  kTrue = 10,
  kFalse = 11,
  kPointer = 12,
  kNameLast = 13,
  kNameMore = 14,
  kBlockStart = 15,
  kBlockEnd = 16,
  kRecordEnd = 17,
  kText = 18,
  kPosition = 19,
  kVector = 20,
  kEnum = 21
};

// The tags of a value the writer writes as its own record (every tag it writes but text and names).
bool isTypedValue(int tag) {
  switch (tag) {
    case kLong:
    case kDouble:
    case kString8:
    case kString16:
    case kString32:
    case kTrue:
    case kFalse:
    case kPointer:
    case kBlockStart:
    case kBlockEnd:
    case kPosition:
    case kVector:
    case kEnum: return true;
    default: return false;
  }
}
}  // namespace

// ---- writer

void AUXStringOutStream::flush() {
  // A section that produced no words leaves no block at all. This matters to the reader, since
  // openTextSection refuses a length of zero.
  if (m_text.empty()) return;
  const std::string text = m_text;
  m_text.clear();
  m_owner->writeTextBlock(text);
}

AUXStreamOutBinaryOD::~AUXStreamOutBinaryOD() {
  // The text writer prints into the collector, so it goes first. Text still waiting is then
  // written out, which means the buffer must still be usable when this object is destroyed.
  m_textWriter.reset();
  if (m_collector) m_collector->flush();
}

void AUXStreamOutBinaryOD::writeTextBlock(const std::string& text) {
  // The text "ab " goes out as the tag 18, the length 3 in four bytes, then the three characters.
  // The section flag is not consulted, so flush can call this while a section is open or just
  // after it closed.
  m_buffer->writeByte(kText);
  m_buffer->writeInt32(static_cast<int32_t>(text.size()));
  m_buffer->writeBytes(text.data(), static_cast<uint32_t>(text.size()));
}

AUXStreamOut& AUXStreamOutBinaryOD::beginTextSection() {
  m_textSectionOpen = true;
  // The collector is kept from one section to the next, while the text writer is made anew with
  // the current version and scale. Calling this with a section already open keeps the text
  // collected so far, and the new words join the same block.
  if (!m_collector) m_collector = std::make_unique<AUXStringOutStream>(this);
  m_textWriter = std::make_unique<AUXStreamOutTextOD>(m_collector.get(), m_version, m_scale);
  m_textWriter->setShortForm(m_shortForm);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::endTextSection() {
  m_textSectionOpen = false;
  // The collected words must reach the buffer before the next binary tag, or the values would
  // change order. With no section open the collector is empty or absent and the call writes
  // nothing.
  if (m_collector) m_collector->flush();
  m_textWriter.reset();
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeRawTokens(const RawTokenList& tokens) {
  for (const RawToken& t : tokens) {
    // Block marks too end a text section: inside one they would be written as words.
    if (isTypedValue(t.type) && m_textSectionOpen) endTextSection();
    switch (t.type) {
      // Tokens hold their values as text, so numbers are parsed back here and then take the normal
      // typed path, which adds the tag.
      case kLong: writeLong(static_cast<int32_t>(leadingInteger(t.text.c_str()))); break;
      case kDouble: writeDouble(leadingReal(t.text.c_str())); break;
      case kString8:
      case kString16:
      // The token's own string tag is not passed on: writeCountedString picks the width from the
      // length, so a short string that was read with a 32-bit length is written with an 8-bit one.
      case kString32: writeCountedString(t.text); break;
      case kTrue:
      case kFalse: writeLogical(AUXLogical(t.type == kTrue)); break;
      case kPointer: writePointer(AUXPointer::unresolved(static_cast<int32_t>(leadingInteger(t.text.c_str())))); break;
      case kText: {
        // Neighbouring text tokens share one section: "a" then "b" are collected as "a b " and
        // form a single block. The section stays open after the loop until a typed value,
        // endRecord, endTextSection or the destructor closes it.
        if (!m_textSectionOpen) beginTextSection();
        std::string text = t.text;
        // In the text form '$' starts a pointer. For versions below 700 it is replaced in a copy,
        // and the caller's token stays as it was.
        if (m_version < 700)
          for (char& c : text)
            if (c == '$') c = '_';
        writeRawString(text);
        break;
      }
      case kEnum: {
        Enum::Unknown value;
        value.parse(t.text.c_str());
        writeEnum(value);
        break;
      }
      case kBlockStart: openBlock(); break;
      case kBlockEnd: closeBlock(); break;
      case kPosition:
      case kVector: {
        const OdGePoint3d p = rawTokenTriple(t.text);
        if (t.type == kPosition)
          writePosition(p);
        else
          writeVector(p.asVector());
        break;
      }
      default: raise(ABError::kUnexpectedData);
    }
  }
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeEndOfAsmData() {
  // The name is split at its dashes: three kNameMore parts "End", "of" and "ASM", then "data" as
  // kNameLast. No record end tag follows, and newLineIndent adds nothing outside a text section.
  writeTypeName("End-of-ASM-data");
  return newLineIndent();
}

AUXStreamOut& AUXStreamOutBinaryOD::writeEndOfAcisData() {
  writeTypeName("End-of-ACIS-data");
  return newLineIndent();
}

AUXStreamOut& AUXStreamOutBinaryOD::writeHeaderStrings(const FileHeader& header) {
  // Unlike the header numbers, these go out as ordinary tagged values. The order is fixed, because
  // nothing in the stream names the fields.
  writeCountedString(header.productId);
  writeCountedString(header.acisVersionText);
  writeCountedString(header.saveDate);
  writeDouble(header.unitScale);
  writeDouble(header.positionResolution);
  return writeDouble(header.normalResolution);
}

AUXStreamOut& AUXStreamOutBinaryOD::writeHeaderNumbers(int32_t version, int32_t records, int32_t bodies) {
  // These four integers have no tags, so readHeaderNumbers must take them with readRawLong in the
  // same order. The fourth is derived from the version rather than passed in.
  m_buffer->writeInt32(version);
  m_buffer->writeInt32(records);
  m_buffer->writeInt32(bodies);
  m_buffer->writeInt32(headerFlagForVersion(version));
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::closeBlock() {
  // Inside a section the brace is written as a word and the text writer keeps its indent depth.
  // Outside, a block mark is a bare tag with no payload.
  if (m_textSectionOpen) return m_textWriter->closeBlock(), *this;
  m_buffer->writeByte(kBlockEnd);
  return *this;
}
AUXStreamOut& AUXStreamOutBinaryOD::openBlock() {
  if (m_textSectionOpen) return m_textWriter->openBlock(), *this;
  m_buffer->writeByte(kBlockStart);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeRawString(const std::string& text) {
  // Inside a section the text writer adds a blank after the word. Outside, the text becomes a
  // block of its own, exactly as given and with no blank added.
  if (m_textSectionOpen) return m_textWriter->writeRawString(text), *this;
  writeTextBlock(text);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::endRecord() {
  // Closing the section first puts its words ahead of the end tag, so text cannot slip into the
  // next record.
  if (m_textSectionOpen) endTextSection();
  m_buffer->writeByte(kRecordEnd);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeVector(const OdGeVector3d& v) {
  if (m_textSectionOpen) return m_textWriter->writeVector(v), *this;
  // One tag covers all three coordinates, 25 bytes in total. In a text section they become three
  // plain numbers, and nothing there tells a vector from a position.
  m_buffer->writeByte(kVector);
  m_buffer->writeDouble(v.x);
  m_buffer->writeDouble(v.y);
  m_buffer->writeDouble(v.z);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writePosition(const OdGePoint3d& p) {
  if (m_textSectionOpen) return m_textWriter->writePosition(p), *this;
  // The payload has the same layout as a vector's; just the tag differs, and readTripleDoubles
  // accepts either one.
  m_buffer->writeByte(kPosition);
  m_buffer->writeDouble(p.x);
  m_buffer->writeDouble(p.y);
  m_buffer->writeDouble(p.z);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeEnum(const Enum::Base& value) {
  if (m_textSectionOpen) return m_textWriter->writeEnum(value), *this;
  m_buffer->writeByte(kEnum);
  // The binary form stores the number and not the word, so renumbering an enum changes what stored
  // data means. In a text section the text writer decides between word and number by version.
  m_buffer->writeInt32(value.value());
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeLogical(const AUXLogical& value) {
  if (m_textSectionOpen) return m_textWriter->writeLogical(value), *this;
  // The tag is itself the value, so no payload follows. The tag has to be one that readLogical
  // knows, kTrue or kFalse.
  m_buffer->writeByte(static_cast<uint8_t>(value.tag()));
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writePointer(const AUXPointer& pointer) {
  if (m_textSectionOpen) return m_textWriter->writePointer(pointer), *this;
  m_buffer->writeByte(kPointer);
  // What is stored is an index. The readers give it back as an unresolved pointer, so turning it
  // into an object is a separate step.
  m_buffer->writeInt32(pointer.index());
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeTypeName(const std::string& name) {
  if (m_textSectionOpen) return m_textWriter->writeTypeName(name), *this;
  size_t start = 0;
  for (;;) {
    const size_t dash = name.find('-', start);
    const std::string part = name.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
    // kNameMore announces that another part follows and kNameLast closes the name. The dash is not
    // stored, since readTypeName puts it back between parts. A name without a dash is a single
    // kNameLast part.
    m_buffer->writeByte(dash == std::string::npos ? kNameLast : kNameMore);
    // A component's length is one byte: longer components are cut.
    const size_t length = part.size() < 255 ? part.size() : 255;
    m_buffer->writeByte(static_cast<uint8_t>(length));
    m_buffer->writeBytes(part.data(), static_cast<uint32_t>(length));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::newLineIndent() {
  // Line breaks are layout for the text form; between binary tags an extra byte would be taken for
  // a tag.
  if (m_textSectionOpen) m_textWriter->newLineIndent();
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeDouble(double x) {
  if (m_textSectionOpen) return m_textWriter->writeDouble(x), *this;
  m_buffer->writeByte(kDouble);
  m_buffer->writeDouble(x);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeLong(int32_t n) {
  if (m_textSectionOpen) return m_textWriter->writeLong(n), *this;
  m_buffer->writeByte(kLong);
  m_buffer->writeInt32(n);
  return *this;
}

AUXStreamOut& AUXStreamOutBinaryOD::writeCountedString(const std::string& text) {
  if (m_textSectionOpen) return m_textWriter->writeCountedString(text), *this;
  const size_t length = text.size();
  // The narrowest length field that fits is used: 255 bytes still take the 8-bit form, 256 to
  // 65535 the 16-bit form, and longer strings the 32-bit form.
  if (length < 256) {
    m_buffer->writeByte(kString8);
    m_buffer->writeByte(static_cast<uint8_t>(length));
  } else if (length < 65536) {
    m_buffer->writeByte(kString16);
    // The length passes through the signed 16-bit call with its bits unchanged: 40000 becomes
    // -25536 here, and the reader casts it back to unsigned to recover 40000.
    m_buffer->writeInt16(static_cast<int16_t>(static_cast<uint16_t>(length)));
  } else {
    m_buffer->writeByte(kString32);
    m_buffer->writeInt32(static_cast<int32_t>(length));
  }
  m_buffer->writeBytes(text.data(), static_cast<uint32_t>(length));
  return *this;
}

// ---- reader

void AUXStreamInBinaryOD::openTextSection() {
  // The tag 18 has already been read by the caller, so the length comes next. After the switch to
  // text mode inText() is true, and the caller repeats its read as a text read.
  m_textBytesLeft = m_buffer->readRawLong();
  if (m_textBytesLeft <= 0 || m_textBytesLeft > m_buffer->remaining()) raise(ABError::kUnexpectedData);
  m_buffer->setBinary(false);
}

void AUXStreamInBinaryOD::consumed(int64_t before) {
  // For a six-byte block "12 34 " the first number uses three bytes, its trailing blank included,
  // and leaves 3. The second leaves 0, and binary mode returns just where the next tag stands. A
  // text read that skipped this call would leave the reader in text mode beyond the block.
  m_textBytesLeft -= static_cast<int32_t>(m_buffer->position() - before);
  if (m_textBytesLeft <= 0) {
    m_textBytesLeft = 0;
    m_buffer->setBinary(true);
  }
}

double AUXStreamInBinaryOD::rawDouble() {
  const double x = noteReal(m_buffer->readRawDouble());
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  // The shift brings the exponent down to the low 11 bits and the mask drops the sign. For 1.0
  // this gives 0x3FF, so the value is kept.
  const uint64_t exponent = (bits >> 52) & 0x7FF;
  // Zero, subnormal, infinite and not-a-number values all read as 0 (the last two counted).
  return (exponent == 0 || exponent == 0x7FF) ? 0.0 : x;
}

AUXStreamIn& AUXStreamInBinaryOD::readHeaderNumbers(int32_t& version, int32_t& records, int32_t& bodies,
                                                    int32_t& flag) {
  version = m_buffer->readRawLong();
  records = m_buffer->readRawLong();
  bodies = m_buffer->readRawLong();
  flag = m_buffer->readRawLong();
  // The version is remembered because readCountedString depends on it to know whether '@' may
  // stand before a length.
  m_version = version;
  return *this;
}

void AUXStreamInBinaryOD::failUnsupported() {
  m_buffer->setBinary(true);
  while (m_buffer->readTag() != kBlockEnd) {
  }
  // The closing mark is put back before the error is raised, so code that catches kUnsupported can
  // still take it with readBlockEnd.
  m_buffer->pushBack(1);
  raise(ABError::kUnsupported);
}

AUXStreamIn& AUXStreamInBinaryOD::readBlockEnd() {
  if (m_buffer->readTag() != kBlockEnd) raise(ABError::kUnexpectedData);
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readBlockStart() {
  if (m_buffer->readTag() != kBlockStart) raise(ABError::kUnexpectedData);
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readRawString(std::string& text) {
  // The buffer must stand at the tag of a text block. The block is taken whole, without entering
  // text mode, so its words are not split and consumed is not involved.
  m_buffer->readTag();
  const int32_t n = m_buffer->readRawLong();
  readCountedText(*m_buffer, n, text);
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readCountedString(std::string& text) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    if (m_version >= 700) {
      m_buffer->skipWhitespace();
      // The '@' is optional on reading: another character is returned to the buffer and taken as
      // the start of the length.
      if (m_buffer->readChar() != '@') m_buffer->pushBack(1);
    }
    // readTextLong also takes the single blank after the number, so in "@3 abc" the counted bytes
    // begin exactly at the 'a'.
    readCountedText(*m_buffer, m_buffer->readTextLong(), text);
    consumed(before);
    return *this;
  }
  const int tag = m_buffer->readTag();
  int32_t length = 0;
  switch (tag) {
    case kString8: length = m_buffer->readChar(); break;
    case kString16: {
      int16_t n = 0;
      m_buffer->readShort(n);
      // Going through uint16_t keeps lengths of 32768 and above from turning negative.
      length = static_cast<uint16_t>(n);
      break;
    }
    case kString32: length = m_buffer->readRawLong(); break;
    // Now in text mode, the repeated call takes the branch at the top, so the recursion goes one
    // level deep.
    case kText: openTextSection(); return readCountedString(text);
    default: raise(ABError::kUnexpectedData);
  }
  readCountedText(*m_buffer, length, text);
  return *this;
}

void AUXStreamInBinaryOD::readTripleDoubles(double& x, double& y, double& z) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    x = noteReal(m_buffer->readTextDouble());
    y = noteReal(m_buffer->readTextDouble());
    z = noteReal(m_buffer->readTextDouble());
    consumed(before);
    return;
  }
  const int tag = m_buffer->readTag();
  // Three binary layouts are accepted: one position or vector tag followed by three bare doubles,
  // three separately tagged doubles, or a text block holding the numbers as words.
  if (tag == kPosition || tag == kVector) {
    x = rawDouble();
    y = rawDouble();
    z = rawDouble();
  } else if (tag == kDouble) {
    x = rawDouble();
    if (m_buffer->readTag() != kDouble) raise(ABError::kUnexpectedData);
    y = rawDouble();
    if (m_buffer->readTag() != kDouble) raise(ABError::kUnexpectedData);
    z = rawDouble();
  } else if (tag == kText) {
    openTextSection();
    readTripleDoubles(x, y, z);
  } else {
    raise(ABError::kUnexpectedData);
  }
}

AUXStreamIn& AUXStreamInBinaryOD::readVector(OdGeVector3d& v) {
  readTripleDoubles(v.x, v.y, v.z);
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readPosition(OdGePoint3d& p) {
  readTripleDoubles(p.x, p.y, p.z);
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readPointer(AUXPointer& pointer) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    m_buffer->skipWhitespace();
    if (m_buffer->readChar() != '$') raise(ABError::kUnexpectedData);
    pointer = AUXPointer::unresolved(m_buffer->readTextLong());
    consumed(before);
    return *this;
  }
  if (m_buffer->readTag() != kPointer) raise(ABError::kUnexpectedData);
  pointer = AUXPointer::unresolved(m_buffer->readRawLong());
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readRecordIndex(int32_t& index) {
  // The binary form stores no record index, and the writer's writeRecordIndex writes nothing. The
  // value -1 is also what the text reader reports when a record has none.
  index = -1;
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readTypeName(std::string& name) {
  m_buffer->setBinary(true);
  // What was left of a text section is abandoned, so a record that was not read to its end does
  // not stop the next name from being found.
  m_textBytesLeft = 0;
  int tag = m_buffer->readTag();
  while (tag != kNameLast && tag != kNameMore) tag = m_buffer->readTag();
  name.clear();
  for (;;) {
    const int length = m_buffer->readChar();
    std::string part;
    readCountedText(*m_buffer, length, part);
    name += part;
    if (tag == kNameLast) break;
    // The parts "plane" under kNameMore and "surface" under kNameLast give "plane-surface". Once a
    // name has begun, the next tag must again be a name tag.
    name.push_back('-');
    tag = m_buffer->readTag();
    if (tag != kNameLast && tag != kNameMore) raise(ABError::kUnexpectedData);
  }
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readEnum(Enum::Base& value) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    std::string word;
    m_buffer->readWord(word);
    // The bytes are counted before the word is checked, so the section state is already up to date
    // if the parse fails and an error is raised.
    consumed(before);
    if (!value.parse(word.c_str())) raise(ABError::kUnexpectedData);
    return *this;
  }
  if (m_buffer->readTag() != kEnum) raise(ABError::kUnexpectedData);
  value.setValue(m_buffer->readRawLong());
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readLogical(AUXLogical& value) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    std::string word;
    m_buffer->readWord(word);
    consumed(before);
    if (!value.parse(word.c_str())) raise(ABError::kUnexpectedData);
    return *this;
  }
  const int tag = m_buffer->readTag();
  if (tag == kTrue || tag == kFalse)
    value.setFromTag(tag);
  else if (tag == kLong)
    value.setValue(m_buffer->readRawLong() != 0);
  else
    raise(ABError::kUnexpectedData);
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::skipToRecordEnd(bool) {
  m_buffer->setBinary(true);
  m_textBytesLeft = 0;
  // The end tag is consumed here, so reading resumes at the following record. readRawTokens, by
  // contrast, leaves it in the buffer.
  while (m_buffer->readTag() != kRecordEnd) {
  }
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readDouble(double& x) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    x = noteReal(m_buffer->readTextDouble());
    consumed(before);
    return *this;
  }
  if (m_buffer->readTag() != kDouble) raise(ABError::kUnexpectedData);
  x = rawDouble();
  return *this;
}

AUXStreamIn& AUXStreamInBinaryOD::readLong(int32_t& n) {
  if (inText()) {
    const int64_t before = m_buffer->position();
    n = m_buffer->readTextLong();
    consumed(before);
    return *this;
  }
  const int tag = m_buffer->readTag();
  if (tag == kLong) {
    n = m_buffer->readRawLong();
  } else if (tag == kText) {
    // A block "12 34 " met here yields 12, and the next readLong takes 34 from the same block
    // without looking for a tag.
    openTextSection();
    return readLong(n);
  } else {
    raise(ABError::kUnexpectedData);
  }
  return *this;
}

void AUXStreamInBinaryOD::readOneRawToken(int tag, RawTokenList& tokens) {
  // Kept as read, not counted: the text form keeps the same data as words.
  struct KeepCount {
    int64_t& count;
    const int64_t before;
    // Restoring in a destructor covers each way out of the function, a raised error included.
    ~KeepCount() { count = before; }
  } keep{m_unusableReals, m_unusableReals};
  // The caller has pushed the tag back, because the typed reads below expect to take it
  // themselves.
  switch (tag) {
    case kLong: tokens.push_back(RawToken{4, decimalText(longValue())}); break;
    case kDouble: tokens.push_back(RawToken{6, generalText17(doubleValue())}); break;
    case kString8:
    case kString16:
    case kString32: {
      std::string text;
      readCountedString(text);
      tokens.push_back(RawToken{tag, text});
      break;
    }
    case kTrue:
    case kFalse: {
      AUXLogical value;
      readLogical(value);
      tokens.push_back(RawToken{tag, value.word()});
      break;
    }
    case kPointer: {
      AUXPointer p;
      readPointer(p);
      tokens.push_back(RawToken{12, decimalText(p.storedIndex())});
      break;
    }
    case kText: {
      std::string text;
      readRawString(text);
      // The blank that followed the last word of the section comes back with the word on writing.
      while (!text.empty() && text.back() == ' ') text.pop_back();
      tokens.push_back(RawToken{18, text});
      break;
    }
    case kEnum: {
      Enum::Unknown value;
      readEnum(value);
      tokens.push_back(RawToken{21, value.word()});
      break;
    }
    case kPosition:
    case kVector: {
      // Kept as the three coordinates, so that they are written back with their own tag.
      OdGePoint3d p;
      readPosition(p);
      // Blanks part the three numbers because rawTokenTriple reads them one after another with
      // strtod when the token is written.
      tokens.push_back(RawToken{tag, generalText17(p.x) + " " + generalText17(p.y) + " " + generalText17(p.z)});
      break;
    }
    default: raise(ABError::kUnexpectedData);
  }
}

AUXStreamIn& AUXStreamInBinaryOD::readRawTokens(RawTokenList& tokens) {
  m_buffer->setBinary(true);
  m_textBytesLeft = 0;
  for (;;) {
    const int tag = m_buffer->readTag();
    // A tag is one byte, so this leaves the buffer standing on it. A name or record end tag thus
    // stays unread for the caller, and value tags are taken again by the read that handles them.
    m_buffer->pushBack(1);
    switch (tag) {
      case kNameLast:
      case kNameMore:
      case kRecordEnd: return *this;
      case kBlockStart:
      case kBlockEnd:
        m_buffer->readTag();
        tokens.push_back(RawToken{tag, tag == kBlockStart ? "{" : "}"});
        break;
      default: readOneRawToken(tag, tokens);
    }
  }
}

AUXStreamIn& AUXStreamInBinaryOD::readRawBlockTokens(RawTokenList& tokens) {
  // Words of a text section are not split into tokens here.
  if (inText()) raise(ABError::kUnexpectedData);
  // The opening mark of the block must already have been taken. For the marks and values { 5 } }
  // the depth goes 1, 0, and the last mark ends the loop unread, for readBlockEnd to take. The
  // list then holds the inner braces and the 5.
  int depth = 0;
  for (;;) {
    if (m_buffer->remaining() <= 0) raise(ABError::kUnexpectedData);
    const int tag = m_buffer->readTag();
    m_buffer->pushBack(1);
    switch (tag) {
      case kBlockStart:
      case kBlockEnd:
        if (tag == kBlockEnd && depth == 0) return *this;
        m_buffer->readTag();
        depth += tag == kBlockStart ? 1 : -1;
        // Nesting is bounded by kMaxNesting. The depth cannot fall below zero, since an end mark
        // at depth zero has already returned.
        if (depth > kMaxNesting) raise(ABError::kUnexpectedData);
        tokens.push_back(RawToken{tag, tag == kBlockStart ? "{" : "}"});
        break;
      case kLong:
      case kDouble:
      case kString8:
      case kString16:
      case kString32:
      case kTrue:
      case kFalse:
      case kPointer:
      case kEnum:
      case kPosition:
      case kVector:
      case kText:
        // The record reader's forms: one token read the way it reads a record's.
        readOneRawToken(tag, tokens);
        break;
      // Name and record end tags land here too: a record may not end inside an open block.
      default: raise(ABError::kUnexpectedData);
    }
  }
}

}  // namespace ACIS
