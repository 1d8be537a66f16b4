/*
 * Answers requests for hatch patterns by name from a cache, which it fills from pattern files or
 * from two built-in blocks. Predefined patterns are cached under their name plus a suffix for the
 * measurement, custom ones under the bare name, so both measurements of one pattern can stand side
 * by side. The first predefined request for a measurement loads that whole standard file, while a
 * custom request loads one pattern from a file of its own name. Text files and binary blocks have
 * separate readers, but both give the same list of entries, which loadPatterns filters into the
 * cache.
 */
#include "app/OdHatchPatternManagerImpl.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "database/core/OdDbHostAppServices.h"
#include "database/xdata/OdStringBuf.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace {

// Both suffixes must stay four characters long, since listPatternNames cuts four from a key to get
// the name back.
const OdChar kImperialSuffix[] = OD_T("_eng");
const OdChar kMetricSuffix[] = OD_T("_iso");
const OdChar kImperialFile[] = OD_T("acad.pat");
const OdChar kMetricFile[] = OD_T("acadiso.pat");
constexpr OdInt32 kHatchPatternFileKind = 6;
constexpr OdUInt32 kShareReadWrite = 3;
constexpr OdUInt32 kOpenExisting = 3;

// Text shorter than the suffix fails the length test, so the tail is taken only when there is
// enough text for it.
bool endsWith(const OdString& text, const OdChar* suffix) {
  const int length = static_cast<int>(std::char_traits<OdChar>::length(suffix));
  return text.getLength() >= length && text.trailing(length).compareWith(suffix) == 0;
}

bool isBlank(OdChar c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// The decimal number at the start of the field (after white space): sign, digits, a decimal point
// and an exponent. False when the field does not begin with one.
bool leadingNumber(const OdChar* field, int length, double& value) {
  int n = 0;
  while (n < length && isBlank(field[n])) ++n;
  std::string text;
  if (n < length && (field[n] == '+' || field[n] == '-')) {
    // Only a minus is copied: std::from_chars accepts no leading plus, so "+1.5" has to reach it
    // as "1.5".
    if (field[n] == '-') text += '-';
    ++n;
  }
  bool digits = false;
  // Both calls set the same flag, so "5." and ".5" are numbers while a lone "." is not.
  auto takeDigits = [&] {
    while (n < length && field[n] >= '0' && field[n] <= '9') {
      text += static_cast<char>(field[n++]);
      digits = true;
    }
  };
  takeDigits();
  if (n < length && field[n] == '.') {
    text += '.';
    ++n;
    takeDigits();
  }
  if (!digits) return false;
  if (n < length && (field[n] == 'e' || field[n] == 'E')) {
    // An exponent counts only when digits follow it.
    int e = n + 1;
    // The exponent is gathered apart and joined only when complete, so "2e" and "2e+" both read as
    // 2.
    std::string exponent = "e";
    if (e < length && (field[e] == '+' || field[e] == '-')) exponent += static_cast<char>(field[e++]);
    if (e < length && field[e] >= '0' && field[e] <= '9') {
      while (e < length && field[e] >= '0' && field[e] <= '9') exponent += static_cast<char>(field[e++]);
      text += exponent;
    }
  }
  double parsed = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // A number beyond the range of doubles is no length a pattern can use.
  if (result.ec != std::errc() || !std::isfinite(parsed)) return false;
  // Written on success only; after a false answer the caller's value is unchanged.
  value = parsed;
  return true;
}

// A line that starts with a semicolon becomes empty, and readPatternFile then skips it.
OdString logicalLine(const OdString& line) {
  const int comment = line.indexOfChar(OD_T(';'));
  return comment < 0 ? line : line.leading(comment);
}

// A checked reader over a built-in block.
class BlockReader {
 public:
  BlockReader(const OdUInt8* data, std::size_t size) : m_data(data), m_size(size) {}

  std::size_t remaining() const { return m_size - m_position; }
  // The position never passes the size, so remaining() cannot wrap, and comparing against it
  // avoids a sum that could overflow. Each read calls this before it touches the data.
  void need(std::size_t bytes) const {
    if (bytes > remaining()) throw OdError(eInvalidInput);
  }
  OdUInt8 byte() {
    need(1);
    return m_data[m_position++];
  }
  OdInt32 int32() {
    need(4);
    OdUInt32 value = 0;
    // The lowest byte comes first in the block, so the loop runs from the last byte down: 2C 01 00
    // 00 gives 300 on any host.
    for (int i = 3; i >= 0; --i) value = (value << 8) | m_data[m_position + i];
    m_position += 4;
    return static_cast<OdInt32>(value);
  }
  // Zero, subnormal, infinite and not-a-number values are read as 0.
  double number() {
    need(8);
    OdUInt64 bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | m_data[m_position + i];
    m_position += 8;
    const OdUInt64 exponent = (bits >> 52) & 0x7FF;
    if (exponent == 0 || exponent == 0x7FF) return 0.0;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A count read from the block, at most what the remaining bytes can hold at the given size each.
  OdUInt32 count(std::size_t bytesEach) {
    // Dividing the remaining bytes avoids a multiplication that could overflow. With 100 bytes
    // left and 44 for each item, a count of 2 passes and 3 throws. The size given must not be
    // zero.
    const OdInt32 value = int32();
    if (value < 0 || static_cast<std::size_t>(value) > remaining() / bytesEach) throw OdError(eInvalidInput);
    return static_cast<OdUInt32>(value);
  }
  // The pointer leads into the block itself, with no copy made, so it is valid only as long as the
  // block is.
  const OdUInt8* take(std::size_t bytes) {
    need(bytes);
    const OdUInt8* start = m_data + m_position;
    m_position += bytes;
    return start;
  }

 private:
  const OdUInt8* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

}  // namespace

// Reading stops at the first field that does not begin with a number, and the numbers before it
// are kept. Text after a number within its field is ignored: "1,2x,y,4" gives 1 and 2.
OdArray<double> definitionNumbers(const OdString& line) {
  OdArray<double> numbers;
  const OdChar* text = line.c_str();
  const int length = line.getLength();
  int start = 0;
  // After a trailing comma start equals length, and the empty field there ends the list; after a
  // last field without one, start is length + 1 and the loop ends.
  while (start <= length) {
    int end = start;
    while (end < length && text[end] != ',') ++end;
    double value = 0.0;
    if (!leadingNumber(text + start, end - start, value)) break;
    numbers.append(value);
    start = end + 1;
  }
  return numbers;
}

OdArray<OdHatchPatternEntry> readPatternFile(OdStreamBuf* stream) {
  OdArray<OdHatchPatternEntry> entries;
  OdStringBufPtr lines = OdStringBuf::createObject();
  lines->attachStream(stream);
  OdHatchPatternEntry current;
  bool inPattern = false;
  // Closes the pattern being read, if there is one, and makes ready for the next. A header with no
  // definition lines still gives an entry, with an empty pattern.
  auto finish = [&] {
    if (inPattern) entries.append(current);
    current = OdHatchPatternEntry();
    inPattern = false;
  };
  // Every line read takes at least one byte of the stream, so the loop ends with the file.
  while (!stream->isAtEnd()) {
    OdString raw;
    const OdString line = logicalLine(lines->readLine(raw));
    if (line.indexOfChar(OD_T(',')) < 0 && line.indexOfChar(OD_T('*')) < 0) continue;
    // The test above let through only lines holding a comma or a star, so there is a first
    // character to look at.
    if (line.codeUnitAt(0) == OD_T('*')) {
      finish();
      const int comma = line.indexOfChar(OD_T(','));
      // The name lies between the star and the first comma: "*ANSI31, some text" gives "ANSI31".
      current.name = (comma < 0 ? line : line.leading(comma)).substringFrom(1);
      inPattern = true;
      continue;
    }
    // Not a header where a header is expected: the rest of the file is not read.
    if (!inPattern) break;
    const OdArray<double> numbers = definitionNumbers(line);
    // Angle, base point and offset take five numbers. A shorter line closes the pattern with the
    // lines it has so far; a further definition line before the next header then ends the reading
    // of the file.
    if (numbers.length() < 5) {
      finish();
      continue;
    }
    OdHatchPatternLine family;
    // Files give the angle in degrees and the pattern holds radians, so 45 becomes about 0.785.
    family.angle = numbers[0] * std::numbers::pi / 180.0;
    family.basePoint = {numbers[1], numbers[2]};
    family.offset = {numbers[3], numbers[4]};
    // Numbers from the sixth on are dashes: "0,0,0,0,.25,.5,-.25" gives .5 and -.25. With exactly
    // five the dash list stays empty.
    for (OdArray<double>::size_type i = 5; i < numbers.length(); ++i) family.dashes.append(numbers[i]);
    current.pattern.append(family);
  }
  // No header follows the last pattern, so it is added here.
  finish();
  return entries;
}

// The block is a length and then that many bytes: a pattern count, and for each pattern its name,
// line count and lines. Angles are stored as read, without the conversion from degrees that the
// text reader makes. A count or length that does not fit the data throws eInvalidInput.
OdArray<OdHatchPatternEntry> readPatternBlock(const OdHatchPatternBlock& block) {
  BlockReader outer(block.data, block.size);
  const OdUInt32 length = outer.count(1);
  BlockReader reader(outer.take(length), length);
  // The least a pattern can take, a name length byte and a line count, 5 bytes; a line takes at
  // least five doubles and a dash count, 44 bytes. The counts are checked against these before the
  // loops run.
  constexpr std::size_t kPatternBytes = 1 + 4;
  constexpr std::size_t kLineBytes = 5 * 8 + 4;
  const OdUInt32 patternCount = reader.count(kPatternBytes);
  OdArray<OdHatchPatternEntry> entries;
  for (OdUInt32 p = 0; p < patternCount; ++p) {
    OdHatchPatternEntry entry;
    const OdUInt8 nameLength = reader.byte();
    const OdUInt8* name = reader.take(nameLength);
    for (OdUInt8 i = 0; i < nameLength; ++i) entry.name += static_cast<OdChar>(name[i]);
    const OdUInt32 lineCount = reader.count(kLineBytes);
    for (OdUInt32 l = 0; l < lineCount; ++l) {
      OdHatchPatternLine family;
      family.angle = reader.number();
      family.basePoint.x = reader.number();
      family.basePoint.y = reader.number();
      family.offset.x = reader.number();
      family.offset.y = reader.number();
      const OdUInt32 dashCount = reader.count(8);
      for (OdUInt32 d = 0; d < dashCount; ++d) family.dashes.append(reader.number());
      entry.pattern.append(family);
    }
    entries.append(entry);
  }
  return entries;
}

OdRxObjectPtr OdHatchPatternManagerImpl::pseudoConstructor() {
  return OdRxObjectPtr(OdRxObjectImpl<OdHatchPatternManagerImpl, OdHatchPatternManagerImpl>::createObject());
}

void OdHatchPatternManagerImpl::attachServices(OdDbHostAppServices* services) { m_services = services; }

// An existing entry is kept and the answer is false, so whichever pattern came first under a key
// stays until clearPatterns.
bool OdHatchPatternManagerImpl::addPattern(const OdString& key, const OdHatchPattern& pattern) {
  return m_cache.emplace(key, pattern).second;
}

OdResult OdHatchPatternManagerImpl::loadPatterns(const OdString& fileName, const OdString& wildcard,
                                                 const OdChar* suffix) {
  // Without services the file name itself serves as the path. An empty path from the search leads
  // to the built-in blocks, which stand in for the two standard files only.
  const OdString path = m_services ? m_services->locateFile(fileName, nullptr, kHatchPatternFileKind) : fileName;
  OdArray<OdHatchPatternEntry> entries;
  if (!path.isEmpty()) {
    OdStreamBufPtr stream = systemServices()->createFileStream(path, kOdGenericRead, kShareReadWrite, kOpenExisting);
    entries = readPatternFile(stream.get());
  } else if (fileName.compareWith(kImperialFile) == 0) {
    entries = readPatternBlock(imperialHatchPatternBlock());
  } else if (fileName.compareWith(kMetricFile) == 0) {
    entries = readPatternBlock(metricHatchPatternBlock());
  } else {
    return eFileNotFound;
  }
  const bool everyName = wildcard.compareWith(OD_T("*")) == 0;
  bool added = false;
  for (const OdHatchPatternEntry& entry : entries) {
    // A single name is compared as a name: pattern names may hold characters that a wildcard
    // would read as special ("#", "@", "[").
    if (!everyName && entry.name.compareIgnoringCase(wildcard) != 0) continue;
    // A pattern whose key is already cached does not count as added, so a load that brings nothing
    // new answers eBadNameForHatchPattern.
    if (addPattern(entry.name + suffix, entry.pattern)) added = true;
  }
  return added ? eOk : eBadNameForHatchPattern;
}

// With a measurement other than 0, predefined "ANSI31" is looked up as "ANSI31_iso"; custom "FOO"
// is looked up as it is and, when not cached, sought in "FOO.pat". The caller's pattern is written
// only on success.
OdResult OdHatchPatternManagerImpl::findPattern(int type, const OdString& name, int measurement,
                                                OdHatchPattern& pattern) {
  if (type != kPreDefined && type != kCustomDefined) return eInvalidInput;
  const OdChar* suffix = OD_T("");
  if (type == kPreDefined) {
    const bool metric = measurement != 0;
    suffix = metric ? kMetricSuffix : kImperialSuffix;
    // A reference, so that setting it below marks the member for this measurement.
    bool& loaded = metric ? m_metricLoaded : m_imperialLoaded;
    if (!loaded) {
      // Tried once between clears, whatever the load answers.
      loaded = true;
      loadPatterns(OdString(metric ? kMetricFile : kImperialFile), OdString(OD_T("*")), suffix);
    }
  }
  const OdString key = name + suffix;
  Cache::const_iterator found = m_cache.find(key);
  if (found == m_cache.end()) {
    if (type == kPreDefined) return eBadNameForHatchPattern;
    const OdResult loaded = loadPatterns(name + OD_T(".pat"), name, suffix);
    if (loaded != eOk) return loaded;
    // The load matched the name without regard to case and cached it in the file's own spelling,
    // so the key asked for has to be looked up again.
    found = m_cache.find(key);
    if (found == m_cache.end()) return eBadNameForHatchPattern;
  }
  pattern = found->second;
  return eOk;
}

// A pattern stored before the standard file is loaded wins over the file's pattern of the same
// key; one stored after it is dropped. Unlike the lookups, a wrong type throws here.
void OdHatchPatternManagerImpl::storePattern(int type, const OdString& name, const OdHatchPattern& pattern,
                                             int measurement) {
  if (type != kPreDefined && type != kCustomDefined) throw OdError(eInvalidInput);
  OdString key = name;
  if (type == kPreDefined) key += measurement == 0 ? kImperialSuffix : kMetricSuffix;
  addPattern(key, pattern);
}

OdResult OdHatchPatternManagerImpl::listPatternNames(int type, int measurement, OdArray<OdString>& names) {
  names.clear();
  if (type != kPreDefined && type != kCustomDefined) return eInvalidInput;
  if (type == kPreDefined) {
    const bool metric = measurement != 0;
    // Listing loads nothing: until findPattern has tried the standard file for this measurement,
    // the list is empty and the answer still eOk.
    if (!(metric ? m_metricLoaded : m_imperialLoaded)) return eOk;
    const OdChar* suffix = metric ? kMetricSuffix : kImperialSuffix;
    for (const auto& [key, pattern] : m_cache)
      if (endsWith(key, suffix)) names.append(key.leading(key.getLength() - 4));
    return eOk;
  }
  for (const auto& [key, pattern] : m_cache)
    if (!endsWith(key, kImperialSuffix) && !endsWith(key, kMetricSuffix)) names.append(key);
  return eOk;
}

OdResult OdHatchPatternManagerImpl::clearPatterns() {
  m_cache.clear();
  // The flags must fall with the cache; left set, they would keep findPattern from loading the
  // standard files again, and predefined names would no longer be found.
  m_imperialLoaded = false;
  m_metricLoaded = false;
  return eOk;
}
