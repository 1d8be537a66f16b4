/*
 * Stores plot style tables as a 60-byte prefix followed by a zlib-compressed text, and reads them
 * back. Saving builds the text, deflates it and then returns to the prefix to fill in the checksum
 * and both lengths. Loading tests the prefix, the lengths and the checksum before it inflates,
 * then rebuilds the table from the text. The writing and parsing functions must agree on key
 * names, indentation and block lines, because the parser compares them literally. A pointer shared
 * by the file names the services object now initialised, on which new tables take a reference.
 */
#include "layouts/OdPsPlotStyleServicesImpl.h"

#include <zlib.h>

#include <cerrno>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "runtime/base/OdCmRawColor.h"
#include "runtime/errors/OdError.h"

namespace {

constexpr OdUInt32 kHeaderBytes = 48;
// The 48 header bytes are followed by three 32-bit words, checksum, text length and packed length,
// so the compressed body starts at 48 + 3 * 4 = 60.
constexpr OdUInt32 kBodyOffset = 60;
const char kCtbHeader[] = "PIAFILEVERSION_2.0,CTBVER1,compress\r\npmzlibcodec";
const char kStbHeader[] = "PIAFILEVERSION_2.0,STBVER1,compress\r\npmzlibcodec";
// sizeof counts the terminating zero of each literal, hence the - 1; both headers must keep one
// length because save and load use the same offsets for either kind.
static_assert(sizeof(kCtbHeader) - 1 == kHeaderBytes && sizeof(kStbHeader) - 1 == kHeaderBytes);

// Not owned; set by initializeModule and read by the table constructor through current().
OdPsPlotStyleServicesImpl* g_current = nullptr;

// ---- writing -------------------------------------------------------------------------------

void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats into a 128-byte buffer, so one call adds at most 127 characters and the rest is dropped.
// Texts of unknown length, such as names and descriptions, therefore go through appendNarrow
// instead.
void appendf(std::string& out, const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the length the full result would have had, which can exceed the buffer; a
  // negative result is an error and adds nothing.
  if (n > 0) out.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? std::size_t(n) : sizeof buffer - 1);
}

// Appends the text in its narrow form by length, without a size limit; a null pointer adds
// nothing.
void appendNarrow(std::string& out, const OdString& text) {
  const char* narrow = text.ansiChars();
  if (narrow) out.append(narrow, static_cast<std::size_t>(text.ansiLength()));
}

const char* boolText(bool value) { return value ? "TRUE" : "FALSE"; }

// The colour word written to a file: 0xC3 in the high byte and the RGB below it.
OdInt32 fileColorValue(OdUInt32 raw) {
  // The high byte of the stored colour tells its method and is dropped here, so 0xC2102030 leaves
  // 0x102030 and is written as 0xC3102030, which prints as the signed number -1022353360.
  OdUInt32 rgb = raw & 0xFFFFFFu;
  // An indexed colour holds an index in its low 16 bits, not an RGB, so it is looked up first;
  // setColorFromFile finds the index again when reading.
  if ((raw >> 24) == OdCmRawColor::kColorIndex) rgb = OdCmRawColor::rgbOfColorIndex(OdUInt16(raw & 0xFFFF));
  return static_cast<OdInt32>((0xC3u << 24) | rgb);
}

// Writes the low byte first whatever the byte order of the machine; readUInt32 is its counterpart.
void writeUInt32(OdStreamBuf* stream, OdUInt32 value) {
  const OdUInt8 bytes[4] = {OdUInt8(value), OdUInt8(value >> 8), OdUInt8(value >> 16), OdUInt8(value >> 24)};
  stream->writeBytes(bytes, 4);
}

// Each byte is widened before the shift, so a top byte of 0x80 or more does not overflow a signed
// int.
OdUInt32 readUInt32(const OdUInt8* p) {
  return OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) | (OdUInt32(p[3]) << 24);
}

// ---- reading -------------------------------------------------------------------------------

// Walks the body text line by line; lines end at a line feed.
class LineReader {
 public:
  // Holds a view and no copy, so the text must outlive the reader and the lines it hands out.
  LineReader(const char* text, std::size_t length) : m_text(text, length) {}
  bool atEnd() const { return m_pos >= m_text.size(); }
  bool next(std::string_view& line) {
    if (atEnd()) return false;
    // A last line without a line feed is still returned, while a line feed at the very end gives
    // no extra empty line: "a\nb" and "a\nb\n" both yield a and b.
    const std::size_t end = m_text.find('\n', m_pos);
    const std::size_t stop = end == std::string_view::npos ? m_text.size() : end;
    line = m_text.substr(m_pos, stop - m_pos);
    m_pos = end == std::string_view::npos ? m_text.size() : end + 1;
    return true;
  }

 private:
  std::string_view m_text;
  std::size_t m_pos = 0;
};

// Splits at the first equals sign, so the value may hold others: "name=a=b" gives name and a=b.
// The result is false for a line without one, with key and value left as they were; the parser
// uses that to notice the lines that open or close a block.
bool splitKeyValue(std::string_view line, std::string_view& key, std::string_view& value) {
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}

// Strings in the text have an opening quote and no closing one; the line feed ends them. So just
// one leading quote is taken off, and a quote further on belongs to the value.
std::string_view skipQuote(std::string_view value) {
  if (!value.empty() && value.front() == '"') value.remove_prefix(1);
  return value;
}

// A decimal integer at the start of the text (after white space); 0 when there is none.
long decimalAt(std::string_view text) {
  std::string copy(text);
  errno = 0;
  long v = std::strtol(copy.c_str(), nullptr, 10);
  // Where long is wider than int, larger numbers are held to the int range, so callers can convert
  // the result to int without changing it.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return v;
}

double numberAfterBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // strtod needs a terminated string, which a view into the body text is not; text without a
  // number gives 0.
  std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

OdString wideOfView(std::string_view text) {
  // An empty view may have a null data pointer, so it is answered before the constructor sees it.
  if (text.empty()) return OdString();
  return OdString(text.data(), static_cast<int>(text.size()), 45);
}

bool beginsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// Sets the colour and bit 4 of the colour policy together. Pure white clears the bit and stays an
// RGB colour; another colour sets it and becomes an indexed colour if the nearest index has
// exactly the same RGB. A color_policy line that comes later in the style replaces the whole
// policy, including this bit.
void setColorFromFile(OdPsPlotStyleValues& values, long fileValue) {
  // The file holds a signed number; the conversion wraps modulo 2^32, so -1022353360 becomes
  // 0xC3102030 again.
  const OdUInt32 word = static_cast<OdUInt32>(fileValue);
  const OdUInt8 red = OdUInt8(word >> 16), green = OdUInt8(word >> 8), blue = OdUInt8(word);
  values.m_color = (0xC2u << 24) | (word & 0xFFFFFFu);
  if (red == 255 && green == 255 && blue == 255) {
    values.m_colorPolicy = OdInt16(values.m_colorPolicy & ~4);
    return;
  }
  values.m_colorPolicy = OdInt16(values.m_colorPolicy | 4);
  const OdUInt8 index = OdCmRawColor::nearestColorIndex(red, green, blue);
  // The nearest index alone is not enough: without the exact comparison a colour between two
  // palette entries would be changed by loading it.
  if (OdCmRawColor::rgbOfColorIndex(index) == (word & 0xFFFFFFu)) values.m_color = (0xC3u << 24) | index;
}

// Keys include the two leading spaces that the writer puts before them, so a differently indented
// line is ignored just like an unknown key. Strings go straight into the style, while numbers
// gather in values until the caller assigns the record. color and mode_color set the same field,
// so the later line wins.
void readStyleKey(OdPsPlotStyle& style, OdPsPlotStyleValues& values, std::string_view key, std::string_view value) {
  if (key == "  name")
    style.setName(wideOfView(skipQuote(value)));
  else if (key == "  localized_name")
    style.setLocalizedName(wideOfView(skipQuote(value)));
  else if (key == "  description")
    style.setDescription(wideOfView(skipQuote(value)));
  else if (key == "  color" || key == "  mode_color")
    setColorFromFile(values, decimalAt(value));
  else if (key == "  color_policy")
    values.m_colorPolicy = OdInt16(decimalAt(value));
  else if (key == "  physical_pen_number")
    values.m_physicalPenNumber = OdInt16(decimalAt(value));
  else if (key == "  virtual_pen_number")
    values.m_virtualPenNumber = OdInt16(decimalAt(value));
  else if (key == "  screen")
    values.m_screen = OdInt16(decimalAt(value));
  else if (key == "  linetype")
    values.m_linetype = OdInt16(decimalAt(value));
  else if (key == "  fill_style")
    values.m_fillStyle = OdInt16(decimalAt(value));
  else if (key == "  end_style")
    values.m_endStyle = OdInt16(decimalAt(value));
  else if (key == "  join_style")
    values.m_joinStyle = OdInt16(decimalAt(value));
  else if (key == "  lineweight")
    values.m_lineweight = double(decimalAt(value));
  else if (key == "  linepattern_size")
    values.m_linepatternSize = numberAfterBlanks(value);
  else if (key == "  adaptive_linetype")
    values.m_adaptiveLinetype = value == "TRUE";
}

}  // namespace

// ---- text ----------------------------------------------------------------------------------

void buildPlotStyleText(const OdPsPlotStyleTable& table, std::string& text) {
  // The caller's string is replaced, not extended.
  text.clear();
  text += "description=\"";
  appendNarrow(text, table.description());
  text += '\n';
  appendf(text, "aci_table_available=%s\n", boolText(table.isAciTableAvailable()));
  appendf(text, "scale_factor=%.1f\n", table.scaleFactor());
  appendf(text, "apply_factor=%s\n", boolText(table.isApplyFactor()));
  appendf(text, "custom_lineweight_display_units=%s\n", table.isDisplayCustomLineweightUnits() ? "1" : "0");

  const OdPsPlotStyleArray styles = table.plotStyleList();
  // The index-to-name table must precede the style blocks in the text, yet one pass over the
  // styles fills both, so the blocks are gathered apart and appended afterwards.
  std::string blocks;
  if (table.isAciTableAvailable()) text += "aci_table{\n";
  blocks += "plot_style{\n";
  for (unsigned int i = 0; i < styles.length(); ++i) {
    const OdPsPlotStyle* style = styles[i].get();
    // A null entry is left out but still uses up its number, so with entry 1 null the styles are
    // numbered 0 and 2.
    if (!style) continue;
    if (table.isAciTableAvailable()) {
      appendf(text, " %u=\"", i);
      appendNarrow(text, style->name());
      text += '\n';
    }
    OdPsPlotStyleValues v;
    style->fetchValues(v);
    appendf(blocks, " %u{\n", i);
    blocks += "  name=\"";
    appendNarrow(blocks, style->name());
    blocks += "\n  localized_name=\"";
    appendNarrow(blocks, style->localizedName());
    blocks += "\n  description=\"";
    appendNarrow(blocks, style->description());
    blocks += '\n';
    const OdInt32 color = fileColorValue(v.m_color);
    // One colour serves both keys; it is written before color_policy so that, on reading, the
    // stored policy has the last word.
    appendf(blocks, "  color=%d\n  mode_color=%d\n", color, color);
    appendf(blocks, "  color_policy=%d\n  physical_pen_number=%d\n  virtual_pen_number=%d\n  screen=%d\n",
            int(v.m_colorPolicy), int(v.m_physicalPenNumber), int(v.m_virtualPenNumber), int(v.m_screen));
    appendf(blocks, "  linepattern_size=%.1f\n", v.m_linepatternSize);
    appendf(blocks, "  linetype=%d\n  adaptive_linetype=%s\n", int(v.m_linetype), boolText(v.m_adaptiveLinetype));
    appendf(blocks, "  lineweight=%g\n", v.m_lineweight);
    appendf(blocks, "  fill_style=%d\n  end_style=%d\n  join_style=%d\n", int(v.m_fillStyle), int(v.m_endStyle),
            int(v.m_joinStyle));
    blocks += " }\n";
  }
  blocks += "}\n";
  if (table.isAciTableAvailable()) text += "}\n";
  text += blocks;

  text += "custom_lineweight_table{\n";
  for (unsigned int i = 0; i < table.customLineweightCount(); ++i) {
    const double w = table.customLineweightAt(i);
    // Whole numbers keep one decimal and others use the shortest form: 2 is written as 2.0 and
    // 0.05 as 0.05.
    if (w == static_cast<double>(static_cast<long long>(w)))
      appendf(text, "  %u=%.1f\n", i, w);
    else
      appendf(text, "  %u=%g\n", i, w);
  }
  text += "}\n";
}

OdPsPlotStyleTableImplPtr parsePlotStyleText(const char* text, OdUInt32 length) {
  // Starts from a new table with its default lineweights; the text overrides what it names and the
  // rest stays.
  OdPsPlotStyleTableImplPtr table = OdPsPlotStyleTableImpl::createTable();
  LineReader reader(text, length);
  std::string_view line, key, value;

  bool haveLine = reader.next(line);
  // The general settings end at the first line without an equals sign. That line stays in line,
  // since it opens the next block and is tested below.
  for (; haveLine && splitKeyValue(line, key, value); haveLine = reader.next(line)) {
    value = skipQuote(value);
    if (key == "description")
      table->setDescription(wideOfView(value));
    else if (key == "aci_table_available")
      table->setAciTableAvailable(value == "TRUE");
    else if (key == "scale_factor")
      table->setScaleFactor(numberAfterBlanks(value));
    else if (key == "apply_factor")
      table->setApplyFactor(value == "TRUE");
    else if (key == "custom_lineweight_display_units")
      table->setDisplayCustomLineweightUnits(value == "1");
  }

  // Stays empty when there is no aci_table block; mapAciToStyles then shows the styles in the
  // order they were added.
  OdArray<OdString> aciNames;
  if (haveLine && line == "aci_table{") {
    // One name for each index from 0 to 254; an index the block does not mention keeps a default
    // string and is looked up like the rest.
    aciNames.resize(255);
    for (;;) {
      if (!reader.next(line)) return OdPsPlotStyleTableImplPtr();  // the block never closes
      // The closing brace has no equals sign, so it ends the block, as would another line without
      // one.
      if (!splitKeyValue(line, key, value)) break;
      // The key has a leading space, as in " 12", which the number conversion skips; numbers
      // outside 0 to 254 are dropped, so setAt stays within the array.
      const long index = decimalAt(key);
      if (index >= 0 && index <= 254) aciNames.setAt(unsigned(index), wideOfView(skipQuote(value)));
    }
    haveLine = reader.next(line);
  }

  if (haveLine && beginsWith(line, "plot_style{")) {
    for (;;) {
      if (!reader.next(line)) return OdPsPlotStyleTableImplPtr();  // the list never closes
      if (beginsWith(line, "}")) break;
      // The line just read, such as " 0{", opens a style. Its number is not used: styles take
      // their place from their order in the text.
      OdPsPlotStyleImplPtr style = OdPsPlotStyleImpl::createStyle();
      OdPsPlotStyleValues values;
      for (;;) {
        if (!reader.next(line)) return OdPsPlotStyleTableImplPtr();  // the style never closes
        // A style ends at its " }" line, the first one without an equals sign.
        if (!splitKeyValue(line, key, value)) break;
        readStyleKey(*style, values, key, value);
      }
      style->assignValues(values);
      // The style is added after its keys were read, because addPlotStyle files it under the
      // localized name it has at that moment.
      table->addPlotStyle(style.get());
    }
    haveLine = reader.next(line);
  }

  // A style called Normal marks a table of named styles, so index names that were read are
  // discarded and the flag is cleared even if the text had set it.
  if (!table->findPlotStyle(OD_T("Normal")).isNull()) {
    aciNames.clear();
    table->setAciTableAvailable(false);
  }
  // Must follow the reading of the styles, since the names are looked up among those added.
  table->mapAciToStyles(aciNames);

  // Custom lineweights follow their opening line.
  while (reader.next(line)) {
    if (line.empty() || beginsWith(line, "}")) break;
    if (!splitKeyValue(line, key, value)) continue;
    const long index = decimalAt(key);
    // A negative index throws, unlike a broken block structure, which returns null.
    if (index < 0) throw OdError(eInvalidIndex);
    // Indexes past the table are ignored, so the text cannot lengthen it: with the 27 default
    // entries, 0 to 26 are accepted.
    if (static_cast<unsigned long>(index) < table->customLineweightCount())
      table->setCustomLineweightAt(numberAfterBlanks(value), int(index));
  }
  return table;
}

// ---- services ------------------------------------------------------------------------------

void OdPsPlotStyleServicesImpl::initializeModule() { g_current = this; }

void OdPsPlotStyleServicesImpl::uninitializeModule() {
  // Another services object may have been initialised meanwhile; its registration is left alone.
  if (g_current == this) g_current = nullptr;
}

OdString OdPsPlotStyleServicesImpl::moduleName() const { return OdString(OD_T("PlotStyleServices")); }

OdPsPlotStyleServicesImpl* OdPsPlotStyleServicesImpl::current() { return g_current; }

OdPsPlotStyleServicesImpl& OdPsPlotStyleServicesImpl::instance() {
  // Constructed on the first call; the language makes that initialisation thread-safe. It does not
  // become current() until initializeModule is called.
  static OdPsPlotStyleServicesImpl services;
  return services;
}

OdPsPlotStyleTableImplPtr OdPsPlotStyleServicesImpl::createPlotStyleTable() {
  return OdPsPlotStyleTableImpl::createTable();
}

// Writes at the stream's current position and leaves the stream just after the body. A null
// argument, a text over the limit or a failed compression throws.
void OdPsPlotStyleServicesImpl::savePlotStyleTable(OdStreamBuf* stream, const OdPsPlotStyleTable* table) {
  if (!stream || !table) throw OdError(eInvalidInput);
  const char* header = table->isAciTableAvailable() ? kCtbHeader : kStbHeader;
  // The prefix is completed later by seeking, so its place is remembered rather than taken to be
  // 0.
  const OdUInt64 start = stream->currentPosition();
  stream->writeBytes(header, kHeaderBytes);
  // Three zero words hold the places of the checksum and the two lengths, which are not known
  // until the body is compressed.
  writeUInt32(stream, 0);
  writeUInt32(stream, 0);
  writeUInt32(stream, 0);

  std::string text;
  buildPlotStyleText(*table, text);
  // The same limit applies in loadPlotStyleTable, which would refuse a longer text.
  if (text.size() > kMaxBodyTextBytes) throw OdError(eInvalidInput);

  z_stream z{};
  if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) throw OdError(eOutOfMemory);
  // A first guess that the loop can enlarge: 1000 bytes of text give 1000 + 100 + 12 = 1112.
  std::vector<Bytef> packed(text.size() + text.size() / 10 + 12);
  z.next_in = reinterpret_cast<Bytef*>(text.data());
  z.avail_in = static_cast<uInt>(text.size());
  int rc = Z_OK;
  for (;;) {
    // Set anew on each pass because resize may move the buffer; total_out tells how much of it is
    // already filled.
    z.next_out = packed.data() + z.total_out;
    z.avail_out = static_cast<uInt>(packed.size() - z.total_out);
    rc = deflate(&z, Z_FINISH);
    // With Z_FINISH, Z_OK or Z_BUF_ERROR means the output space ran out, so the buffer grows by 12
    // bytes and deflate continues; another code ends the loop as a failure.
    if (rc == Z_STREAM_END || (rc != Z_OK && rc != Z_BUF_ERROR)) break;
    packed.resize(packed.size() + 12);
  }
  const OdUInt32 packedLength = static_cast<OdUInt32>(z.total_out);
  // Releases the compressor before rc is tested, so that the throw below does not leak its state.
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw OdError(eInvalidInput);

  stream->writeBytes(packed.data(), packedLength);
  const OdUInt64 end = stream->currentPosition();
  stream->seekTo(static_cast<OdInt64>(start + kHeaderBytes), 0);
  // The checksum covers the compressed bytes, not the text, and comes first, followed by text
  // length and packed length; the loader reads them in this order at offsets 48, 52 and 56.
  writeUInt32(stream, static_cast<OdUInt32>(adler32(1L, packed.data(), packedLength)));
  writeUInt32(stream, static_cast<OdUInt32>(text.size()));
  writeUInt32(stream, packedLength);
  // Moves back behind the body, so that the caller can go on writing there.
  stream->seekTo(static_cast<OdInt64>(end), 0);
}

OdPsPlotStyleTableImplPtr OdPsPlotStyleServicesImpl::loadPlotStyleTable(OdStreamBuf* stream) {
  if (!stream) return OdPsPlotStyleTableImplPtr();
  const OdUInt64 size = stream->streamLength();
  // Besides refusing short files, this keeps the prefix read within the stream and size -
  // kBodyOffset below from wrapping round.
  if (size < kBodyOffset) return OdPsPlotStyleTableImplPtr();
  // The table is expected at the very start of the stream, whatever its current position.
  stream->seekTo(0, 0);
  OdUInt8 prefix[kBodyOffset];
  stream->readBytes(prefix, kBodyOffset);
  // Either header is accepted and not looked at again; the kind of table comes from the
  // aci_table_available line and the styles in the text.
  if (std::memcmp(prefix, kCtbHeader, kHeaderBytes) != 0 && std::memcmp(prefix, kStbHeader, kHeaderBytes) != 0)
    return OdPsPlotStyleTableImplPtr();
  const OdUInt32 checksum = readUInt32(prefix + 48);
  const OdUInt32 textLength = readUInt32(prefix + 52);
  const OdUInt32 packedLength = readUInt32(prefix + 56);
  // Both lengths are bounded before anything is allocated for them.
  if (textLength == 0 || packedLength == 0 || textLength > kMaxBodyTextBytes || packedLength > size - kBodyOffset)
    return OdPsPlotStyleTableImplPtr();

  std::vector<Bytef> packed(packedLength);
  stream->readBytes(packed.data(), packedLength);
  // Damaged data is turned away here, before any of it is inflated.
  if (static_cast<OdUInt32>(adler32(1L, packed.data(), packedLength)) != checksum) return OdPsPlotStyleTableImplPtr();

  // The extra byte keeps the text terminated; avail_out leaves it out, so inflate cannot overwrite
  // it.
  std::vector<char> text(std::size_t(textLength) + 1, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return OdPsPlotStyleTableImplPtr();
  z.next_in = packed.data();
  z.avail_in = packedLength;
  z.next_out = reinterpret_cast<Bytef*>(text.data());
  z.avail_out = textLength;
  int rc = Z_OK;
  while (rc == Z_OK && z.avail_in != 0 && z.avail_out != 0) rc = inflate(&z, Z_NO_FLUSH);
  // When the buffer fills exactly, inflate may stop before it has handled the end of the stream,
  // so Z_OK here does not yet mean a fault.
  if (rc == Z_OK && z.avail_out == 0) {
    // The text is complete; the stream must end here and hold nothing more.
    Bytef extra = 0;
    // One spare byte lets inflate finish: a stream that ends in the right place returns
    // Z_STREAM_END without using it.
    z.next_out = &extra;
    z.avail_out = 1;
    rc = inflate(&z, Z_NO_FLUSH);
    // Z_OK means the stream goes on, and a used spare byte means more text than announced; both
    // count as damage, even when the stream ends right after that byte.
    if (rc == Z_OK || (rc == Z_BUF_ERROR && z.avail_out == 0)) rc = Z_DATA_ERROR;
    if (rc == Z_STREAM_END && z.avail_out == 0) rc = Z_DATA_ERROR;
  }
  const uLong produced = z.total_out;
  // Called on success and failure alike, so the inflater's state is released before the result is
  // judged.
  const int endRc = inflateEnd(&z);
  // A text shorter than the announced length is refused too, even when its stream ended properly.
  if (rc != Z_STREAM_END || endRc != Z_OK || produced != textLength) return OdPsPlotStyleTableImplPtr();
  return parsePlotStyleText(text.data(), textLength);
}
