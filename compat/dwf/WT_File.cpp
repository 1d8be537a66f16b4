/*
 * Reads a W2D drawing stream through a read action supplied by the caller, turns its opcodes into
 * objects, and keeps the drawing state those opcodes set. open() checks the header and creates the
 * parser; each get_next_object() then parses one object and gives it to the action registered for
 * its type, or else to the object's own process(). Some opcodes write the rendition while they are
 * parsed, others only when their object is processed, and later opcodes are read by the state left
 * behind, so parsing and processing must alternate one object at a time. Binary points are steps
 * from a current point shared by the opcodes, so none can be skipped without reading it. A parse
 * failure is thrown, caught in get_next_object(), recorded in m_stop, and ends the stream for
 * good.
 */
#include "compat/dwf/WT_File.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "compat/dwf/DWFXml.h"

#include <zlib.h>

using DWFCore::DWFException;

namespace {

// The position in the array is the pattern's id: "Solid" is 1, "Dashed" 2,
// "Decorated_Square_Fence" 35. The order is therefore part of what a stream means. The bound 35 is
// repeated in line_pattern_id() and in the clamp of asciiLinePattern(), and must change with the
// array.
const char* const kLinePatternNames[] = {"",
                                         "Solid",
                                         "Dashed",
                                         "Dotted",
                                         "Dash_Dot",
                                         "Short_Dash",
                                         "Medium_Dash",
                                         "Long_Dash",
                                         "Short_Dash_X2",
                                         "Medium_Dash_X2",
                                         "Long_Dash_X2",
                                         "Medium_Long_Dash",
                                         "Medium_Dash_Short_Dash_Short_Dash",
                                         "Long_Dash_Short_Dash",
                                         "Long_Dash_Dot_Dot",
                                         "Long_Dash_Dot",
                                         "Medium_Dash_Dot_Short_Dash_Dot",
                                         "Sparse_Dot",
                                         "ISO_Dash",
                                         "ISO_Dash_Space",
                                         "ISO_Long_Dash_Dot",
                                         "ISO_Long_Dash_Double_Dot",
                                         "ISO_Long_Dash_Triple_Dot",
                                         "ISO_Dot",
                                         "ISO_Long_Dash_Short_Dash",
                                         "ISO_Long_Dash_Double_Short_Dash",
                                         "ISO_Dash_Dot",
                                         "ISO_Double_Dash_Dot",
                                         "ISO_Dash_Double_Dot",
                                         "ISO_Double_Dash_Double_Dot",
                                         "ISO_Dash_Triple_Dot",
                                         "ISO_Double_Dash_Triple_Dot",
                                         "Decorated_Tracks",
                                         "Decorated_Wide_Tracks",
                                         "Decorated_Circle_Fence",
                                         "Decorated_Square_Fence"};

// Indexed by id as the line patterns are, here from 1 to 10: "Horizontal_Bars" is 5.
// fill_pattern_id() repeats the bound.
const char* const kFillPatternNames[] = {
    "",           "Solid",       "Checkerboard", "Crosshatch",    "Diamonds",    "Horizontal_Bars",
    "Slant_Left", "Slant_Right", "Square_Dots",  "Vertical_Bars", "User_Defined"};

// What a colour index means in a stream that sets no map of its own: ten fixed colours, a cube of
// six levels (0, 51, ... 255) of red, green and blue with blue counting fastest, twenty greys
// between the cube's levels, and ten fixed colours again. The drawing's own index table plays no
// part: streams index this map.
std::vector<uint32_t> defaultColorMap() {
  // Entries 0 to 9 of the map, each as red, green, blue.
  static const uint8_t kFirst[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                        {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                        {192, 220, 192}, {166, 202, 240}};
  // Entries 246 to 255 of the map, ending in white at 255.
  static const uint8_t kLast[10][3] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                       {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                       {0, 255, 255},   {255, 255, 255}};
  // Packs an opaque colour with alpha in the top byte and blue in the low one, the layout the
  // rendition uses.
  auto rgb = [](unsigned r, unsigned g, unsigned b) { return 0xFF000000u | (r << 16) | (g << 8) | b; };
  std::vector<uint32_t> map;
  // The parts add up to a full map: 10 + 216 + 20 + 10 = 256.
  map.reserve(256);
  for (const auto& c : kFirst) map.push_back(rgb(c[0], c[1], c[2]));
  // The cube starts at entry 10, so a level triple lands at 10 + 36r + 6g + b. Full red (5, 0, 0)
  // is entry 190, for example.
  for (unsigned r = 0; r < 6; ++r)
    for (unsigned g = 0; g < 6; ++g)
      for (unsigned b = 0; b < 6; ++b) map.push_back(rgb(r * 51, g * 51, b * 51));
  // Four greys in each step of the cube, evenly between its levels.
  for (unsigned step = 0; step < 5; ++step)
    for (unsigned k = 1; k <= 4; ++k) {
      // The + 2 rounds the division by 5 to the nearest whole: k = 1 to 4 gives 10, 20, 31 and 41
      // above the step's base. The last step, from 204, gives 214, 224, 235 and 245.
      const unsigned grey = step * 51 + (k * 51 + 2) / 5;
      map.push_back(rgb(grey, grey, grey));
    }
  for (const auto& c : kLast) map.push_back(rgb(c[0], c[1], c[2]));
  // The map must hold exactly 256 entries: the colour readers index it with any value from 0 to
  // 255 and do not check its size.
  return map;
}

// Grows the box to take in a point. The first point replaces the box outright, since growing from
// whatever the box held before would leave that old area inside the result.
void widen(WT_Logical_Box& box, const WT_Logical_Point& p, bool& first) {
  if (first) {
    box.m_min = box.m_max = p;
    first = false;
    return;
  }
  box.m_min.m_x = std::min(box.m_min.m_x, p.m_x);
  box.m_min.m_y = std::min(box.m_min.m_y, p.m_y);
  box.m_max.m_x = std::max(box.m_max.m_x, p.m_x);
  box.m_max.m_y = std::max(box.m_max.m_y, p.m_y);
}

// Returns false for an empty list and leaves the box as it was, so a caller must look at the
// result before using the box.
bool pointsBounds(const std::vector<WT_Logical_Point>& points, WT_Logical_Box& box) {
  bool first = true;
  for (const auto& p : points) widen(box, p, first);
  return !first;
}

// Holds a 64-bit result at the nearest 32-bit limit instead of letting it wrap: 3000000000 becomes
// 2147483647.
int32_t clampToInt32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Decodes the bytes as UTF-8 if the whole string follows its pattern, and otherwise takes each
// byte as one character of the same number. The choice is made for the string as a whole: the
// bytes C3 A9 give the single character U+00E9, while a lone E9, which has no continuation bytes,
// gives U+00E9 by the second way.
std::u16string widenW2dText(const std::string& bytes) {
  std::u16string out;
  size_t i = 0;
  bool valid = true;
  while (i < bytes.size() && valid) {
    const uint8_t c = uint8_t(bytes[i]);
    uint32_t code = c;
    size_t extra = 0;
    if (c >= 0x80) {
      // The high bits of the lead byte tell how many continuation bytes follow, and the mask keeps
      // its payload bits. A byte from 0x80 to 0xBF cannot lead a sequence, so it falls through to
      // the invalid case.
      if ((c & 0xE0) == 0xC0)
        code = c & 0x1F, extra = 1;
      else if ((c & 0xF0) == 0xE0)
        code = c & 0x0F, extra = 2;
      else if ((c & 0xF8) == 0xF0)
        code = c & 0x07, extra = 3;
      else
        valid = false;
      // The last continuation byte stands at i + extra, so that index must lie inside the string
      // before the loop reads it.
      if (valid && i + extra >= bytes.size()) valid = false;
      for (size_t k = 1; valid && k <= extra; ++k) {
        const uint8_t n = uint8_t(bytes[i + k]);
        if ((n & 0xC0) != 0x80) valid = false;
        // Each continuation byte adds six bits. For E2 82 AC the code goes 0x2, 0x82, 0x20AC, the
        // euro sign.
        code = (code << 6) | (n & 0x3F);
      }
    }
    if (!valid) break;
    // Codes past 16 bits become a surrogate pair, ten bits in each half: 0x1F600 less 0x10000 is
    // 0xF600, which gives 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out.push_back(char16_t(0xD800 + (code >> 10)));
      out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    } else {
      out.push_back(char16_t(code));
    }
    i += extra + 1;
  }
  if (valid) return out;
  // Characters decoded before the bad byte are dropped, so that a string never mixes the two
  // readings.
  out.clear();
  // The step through uint8_t matters where char is signed: without it the byte 0xE9 would widen to
  // 0xFFE9 instead of 0x00E9.
  for (char c : bytes) out.push_back(char16_t(uint8_t(c)));
  return out;
}

bool WT_Point_Set::bounds(WT_Logical_Box& box) const { return pointsBounds(m_points, box); }
bool WT_Contour_Set::bounds(WT_Logical_Box& box) const { return pointsBounds(m_points, box); }

// The box is a square around the centre with the larger radius as half its side. It ignores the
// rotation and the angles, so it holds the ellipse however it is turned but may be wider than an
// arc or a flat ellipse needs.
bool WT_Ellipse::bounds(WT_Logical_Box& box) const {
  // Radii are read as signed numbers, hence the absolute values. They are taken in 64 bits because
  // the absolute value of -2147483648 does not fit 32.
  const int64_t r = std::max<int64_t>(std::llabs(m_major), std::llabs(m_minor));
  box.m_min = {clampToInt32(int64_t(m_position.m_x) - r), clampToInt32(int64_t(m_position.m_y) - r)};
  box.m_max = {clampToInt32(int64_t(m_position.m_x) + r), clampToInt32(int64_t(m_position.m_y) + r)};
  return true;
}

// Without a box from the stream the result is the single point of the position; the extent of the
// letters is not estimated.
bool WT_Text::bounds(WT_Logical_Box& box) const {
  bool first = true;
  widen(box, m_position, first);
  if (m_has_bounds)
    for (const auto& p : m_bounds) widen(box, p, first);
  return true;
}

// Widening by both corners puts them in order, so the box is right even when m_min is not the
// lower left one.
bool WT_Image::bounds(WT_Logical_Box& box) const {
  bool first = true;
  widen(box, m_min, first);
  widen(box, m_max, first);
  return true;
}

// The default for objects that need no more work. Opcodes such as line weight, visibility and the
// colour map have already written the rendition during parsing, and hand on a plain WT_Object only
// to announce the change.
WT_Result WT_Object::process(WT_File& file) {
  (void)file;
  return WT_Result::Success;
}

// Merges the font into the rendition's field by field: a field the opcode does not give keeps its
// earlier value. An opcode with only a height, after one with a name and a charset, changes the
// size and nothing else.
WT_Result WT_Font_Object::process(WT_File& file) {
  WT_Font& font = file.rendition().m_font;
  const WT_Font& f = m_font;
  const uint32_t d = f.m_fields_defined;
  if (d & kFontName) font.m_name = f.m_name;
  if (d & kFontCharset) font.m_charset = f.m_charset;
  if (d & kFontPitch) font.m_pitch = f.m_pitch;
  if (d & kFontFamily) font.m_family = f.m_family;
  if (d & kFontStyle) font.m_bold = f.m_bold, font.m_italic = f.m_italic, font.m_underlined = f.m_underlined;
  // A height of 0 gives no size: the text keeps the height it has.
  if ((d & kFontHeight) && f.m_height != 0) font.m_height = f.m_height;
  if (d & kFontRotation) font.m_rotation = f.m_rotation;
  if (d & kFontWidthScale) font.m_width_scale = f.m_width_scale;
  if (d & kFontSpacing) font.m_spacing = f.m_spacing;
  if (d & kFontOblique) font.m_oblique = f.m_oblique;
  if (d & kFontFlags) font.m_flags = f.m_flags;
  // The mask gathers the fields given by any font opcode so far, not just by the latest one.
  font.m_fields_defined |= d;
  return WT_Result::Success;
}

// A stream may name a layer once and later select it by number alone. A name that comes with a
// number is remembered, and a number without a name gets the remembered one: after (Layer 3
// "Walls"), the binary opcode for layer 3 is again "Walls". The name is also written back into the
// object.
WT_Result WT_Layer::process(WT_File& file) {
  WT_Rendition& r = file.rendition();
  if (!m_name.empty())
    r.m_known_layers[m_number] = m_name;
  else if (auto it = r.m_known_layers.find(m_number); it != r.m_known_layers.end())
    m_name = it->second;
  // For a number that has no known name the empty name is stored too, so the name of the layer
  // before does not stay on the new one.
  r.m_layer_number = m_number;
  r.m_layer_name = m_name;
  return WT_Result::Success;
}

// The id and the scale are replaced together, so a pattern that gives no scale does not inherit
// the one of the pattern before it.
WT_Result WT_Fill_Pattern::process(WT_File& file) {
  file.rendition().m_fill_pattern = m_id;
  file.rendition().m_fill_pattern_scale = m_scale;
  return WT_Result::Success;
}

// The number stored here is the base from which objectNode() works out the short forms. An action
// registered for object nodes has to call process(), or the numbers of the nodes after it come out
// wrong.
WT_Result WT_Object_Node::process(WT_File& file) {
  file.rendition().m_node_number = m_number;
  // Binary nodes carry no name, so they clear the last one.
  file.rendition().m_node_name = m_name;
  return WT_Result::Success;
}

// Copies the object whole: a second plot info replaces the first and does not merge with it,
// unlike a font.
WT_Result WT_Plot_Info::process(WT_File& file) {
  file.rendition().m_plot_info = *this;
  return WT_Result::Success;
}

WT_Result WT_Units::process(WT_File& file) {
  file.rendition().m_units = *this;
  return WT_Result::Success;
}

// Named views are collected in stream order, repeats included, and leave the current view alone; a
// plain view replaces the current one.
WT_Result WT_View::process(WT_File& file) {
  if (object_type() == WT_Type::Named_View)
    file.rendition().m_named_views.push_back(*this);
  else
    file.rendition().m_view = *this;
  return WT_Result::Success;
}

WT_Result WT_Viewport::process(WT_File& file) {
  file.rendition().m_viewport = *this;
  return WT_Result::Success;
}

// Background colours share this class and its reader. The type test keeps them from changing the
// colour that the next shapes are drawn in.
WT_Result WT_Color::process(WT_File& file) {
  if (object_type() != WT_Type::Color) return WT_Result::Success;
  WT_Rendition& r = file.rendition();
  r.m_color = m_rgba;
  r.m_color_index = m_index;
  // Tells a colour the stream has set from the one the rendition started with.
  r.m_color_from_stream = true;
  return WT_Result::Success;
}

// fillOrOutline() reads this flag while it parses the next circle or ellipse, so the fill object
// must be processed before another object is read.
WT_Result WT_Fill::process(WT_File& file) {
  file.rendition().m_fill = m_on;
  return WT_Result::Success;
}

namespace {

// The object of each point set kind.
std::unique_ptr<WT_Point_Set> newPointSet(WT_Type type) {
  // Types without a case of their own become a polyline, so a new kind of point set needs a case
  // here as well as its row in the opcode table.
  switch (type) {
    case WT_Type::Polygon: return std::make_unique<WT_Polygon>();
    case WT_Type::Polytriangle: return std::make_unique<WT_Polytriangle>();
    case WT_Type::Polymarker: return std::make_unique<WT_Polymarker>();
    default: return std::make_unique<WT_Polyline>();
  }
}

// Two kinds only: whatever is not a Gouraud polyline becomes a Gouraud polytriangle.
std::unique_ptr<WT_Gouraud_Point_Set> newGouraudPointSet(WT_Type type) {
  if (type == WT_Type::Gouraud_Polyline) return std::make_unique<WT_Gouraud_Polyline>();
  return std::make_unique<WT_Gouraud_Polytriangle>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The opcode parser over the stream's bytes.

class WT_File::Parser {
 public:
  // Bytes come from the file's read action as the objects need them.
  explicit Parser(WT_File& file) : m_file(file), m_pos(0) {}
  // pull() calls inflateEnd() itself when a compressed part finishes, and clears m_inflating. The
  // flag thus keeps the zlib state from being released twice, and lets it be released here when
  // parsing stops inside a part.
  ~Parser() {
    if (m_inflating) inflateEnd(&m_z);
  }
  // The zlib state is tied to the z_stream it was set up with, so a member-wise copy of the parser
  // would not be usable.
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Makes at least n bytes past the position available; false when the stream ends first.
  bool fill(uint64_t n) {
    while (remaining() < n) {
      if (m_ended) return false;
      // At most a megabyte a read: what a damaged count asks for is never taken before the
      // stream has it.
      const size_t chunk = size_t(std::min<uint64_t>(std::max<uint64_t>(kChunk, n - remaining()), kMaxRead));
      // Checked before the bytes are taken. Since pull() delivers inflated data, the limit counts
      // what a compressed part expands to, and a small part that inflates without end is stopped
      // here.
      if (m_bytesRead + chunk > kMaxStreamBytes) throw DWFException("W2D stream larger than the reader takes");
      const size_t old = m_data.size();
      // Growing the buffer may move it, so pointers into m_data, such as the one from peek(), do
      // not outlast another fill(). The parser keeps indices for that reason.
      m_data.resize(old + chunk);
      size_t got = 0;
      // A read action may deliver less than it was asked for. Only a piece of 0 means the end; a
      // short piece is followed by another request.
      while (got < chunk) {
        const size_t piece = pull(m_data.data() + old + got, chunk - got);
        if (piece == 0) {
          m_ended = true;
          break;
        }
        got += piece;
      }
      // Cuts off the part of the chunk that was not filled, so that remaining() counts real bytes
      // only.
      m_data.resize(old + got);
      m_bytesRead += got;
    }
    return true;
  }
  // Whether a byte is left.
  bool more() { return m_pos < m_data.size() || fill(1); }
  // Drops the bytes read, between objects, so that the buffer holds only what the next ones need.
  void compact() {
    // Waits until 64 KiB have been used up, as each erase moves the bytes that remain to the front
    // and would be costly after every small opcode.
    if (m_pos < kChunk) return;
    m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(m_pos));
    // m_dropped + m_pos stays the same across the erase, which keeps opcode offsets true to the
    // whole stream. Saved indices into m_data do not survive it, so it must not run in the middle
    // of an opcode.
    m_dropped += m_pos;
    m_pos = 0;
  }
  // The first bytes, for the header check.
  const uint8_t* peek(size_t n) { return fill(n) ? m_data.data() + m_pos : nullptr; }
  // Steps only over bytes already in the buffer and reads no new ones; open() calls peek() for the
  // same count first.
  void skip(size_t n) { m_pos += std::min(n, remaining()); }

  bool next(std::unique_ptr<WT_Object>& object);

 private:
  // One item of an extended ASCII opcode: a word, a quoted string or a parenthesised list.
  struct Token {
    enum Kind { Word, String, List } kind = Word;
    // For a word or a quoted string these are its characters without the quotes. For a list it is
    // the name after the parenthesis, empty if the list has none, and the contents are in items.
    std::string text;
    std::vector<Token> items;
    // A string of 16-bit characters.
    std::u16string wide;
    // Needed apart from wide itself, so that an empty 16-bit string can be told from a string held
    // in text.
    bool has_wide = false;
  };

  // Serves as the smallest read into m_data, as the amount of input fetched for the inflater, and
  // as the threshold of compact().
  static constexpr size_t kChunk = size_t(1) << 16;
  static constexpr uint16_t kLzCompression = 0x0010;
  static constexpr uint16_t kZlibCompression = 0x0011;
  static constexpr size_t kMaxRead = size_t(1) << 20;
  size_t remaining() const { return m_data.size() - m_pos; }
  // Must come before any direct access to m_data at m_pos: it buffers that many bytes or throws,
  // so the code after it can index without checks.
  void need(uint64_t bytes) {
    if (bytes > remaining() && !fill(bytes)) throw DWFException("W2D opcode runs past the end of the stream");
  }
  uint8_t u8() {
    need(1);
    return m_data[m_pos++];
  }
  // Numbers are stored low byte first and put together by hand, so the result does not depend on
  // the machine: the bytes 34 12 give 0x1234.
  uint16_t u16() {
    need(2);
    const uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
  }
  int32_t i32() {
    need(4);
    uint32_t v = 0;
    // Runs from the highest byte down, so the first byte in the stream ends up lowest.
    for (int k = 3; k >= 0; --k) v = (v << 8) | m_data[m_pos + size_t(k)];
    m_pos += 4;
    return int32_t(v);
  }
  // A count: one byte, or 0 followed by 16 bits plus 256.
  size_t count() {
    // The byte 5 is 5, while 0, 2C, 01 is 300 + 256 = 556. The form cannot express zero: the
    // smallest count is 1 and the largest 65791.
    const uint8_t first = u8();
    return first ? first : size_t(u16()) + 256;
  }
  // A count of the points (or contours, characters) of one object, within the reader's limit for
  // one object; the message says which limit a count passes.
  static void checkLimit(int64_t n, const char* what) {
    if (n < 0) throw DWFException(std::string("W2D object of a negative count of ") + what);
    if (uint64_t(n) > kMaxPointsPerObject)
      throw DWFException("W2D object of " + std::to_string(n) + " " + what + ", more than the " +
                         std::to_string(kMaxPointsPerObject) + " " + what + " this reader takes for one object");
  }
  // Checks a count before memory is set aside for it. The limit comes first, which keeps n *
  // bytesEach small; then need() insists that the stream holds the data, so a later reserve() is
  // backed by real bytes.
  size_t checkedCount(size_t n, size_t bytesEach, const char* what) {
    // The cap keeps a huge unsigned count positive once it is signed, so it is reported as too
    // large and not as negative.
    checkLimit(int64_t(std::min<size_t>(n, size_t(INT64_MAX))), what);
    need(uint64_t(n) * bytesEach);
    return n;
  }
  // A colour value stored red, green, blue, alpha (read as 32 bits, red in the low byte) as the
  // rendition holds it, blue in the low byte. Colour maps and image palettes keep the order of a
  // bitmap's palette, blue first, and are read as they are.
  static uint32_t redFirst(uint32_t stored) {
    // Swaps the lowest and third bytes and keeps green and alpha. The bytes 11 22 33 44 are read
    // as 0x44332211 and become 0x44112233.
    return (stored & 0xFF00FF00u) | ((stored & 0xFFu) << 16) | ((stored >> 16) & 0xFFu);
  }
  WT_Logical_Point relative16() {
    // The cast gives the step its sign: the bytes FF FF are -1. The two coordinates are read in
    // separate statements because the order in which function arguments are evaluated is not
    // fixed, and x comes first in the stream.
    const int16_t dx = int16_t(u16());
    const int16_t dy = int16_t(u16());
    return advance(dx, dy);
  }
  WT_Logical_Point relative32() {
    const int32_t dx = i32();
    const int32_t dy = i32();
    return advance(dx, dy);
  }
  // Moves the shared current point and returns it, so each point is measured from the one before,
  // even across opcodes. A step of 1 from 2147483647 lands on -2147483648.
  WT_Logical_Point advance(int64_t dx, int64_t dy) {
    // Coordinates wrap as the format's 32-bit arithmetic does.
    m_current.m_x = int32_t(uint32_t(int64_t(m_current.m_x) + dx));
    m_current.m_y = int32_t(uint32_t(int64_t(m_current.m_y) + dy));
    return m_current;
  }
  void readPoints(std::vector<WT_Logical_Point>& points, size_t n, bool wide) {
    // A point takes two 32-bit numbers (8 bytes) in the wide form and two 16-bit ones (4 bytes)
    // otherwise.
    checkedCount(n, wide ? 8 : 4, "points");
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) points.push_back(wide ? relative32() : relative16());
  }

  std::unique_ptr<WT_Object> binaryPointSet(WT_Type type, bool wide, bool gouraud);
  std::unique_ptr<WT_Object> binaryContour(bool wide);
  std::unique_ptr<WT_Object> binaryCircle(bool wide);
  std::unique_ptr<WT_Object> binaryEllipse();
  std::unique_ptr<WT_Object> binaryArc();
  std::unique_ptr<WT_Object> binaryText(bool options);
  std::unique_ptr<WT_Object> binaryFont();
  // A string of a binary opcode: quoted, a word, or "{" a count of 16-bit characters and "}".
  std::u16string binaryString();
  std::unique_ptr<WT_Object> extendedBinary();
  // The extended binary opcodes this reader reads, by their ids.
  std::unique_ptr<WT_Object> binaryLz(int32_t size, uint16_t id);
  std::unique_ptr<WT_Object> binaryZlib(int32_t size, uint16_t id);
  std::unique_ptr<WT_Object> binaryImage(int32_t size, uint16_t id);
  std::unique_ptr<WT_Object> binaryColorMap(int32_t size, uint16_t id);
  std::unique_ptr<WT_Object> binaryBlockReference(int32_t size, uint16_t id);
  // Checks an extended binary opcode of that size is whole and closed, and steps past its id;
  // its end is m_binaryEnd.
  void binaryBody(int32_t size);
  std::unique_ptr<WT_Object> extendedAscii();
  std::unique_ptr<WT_Object> asciiDraw(uint8_t opcode);
  // The single-byte opcodes of attributes; null for those that hand on no object.
  std::unique_ptr<WT_Object> colorValue();
  std::unique_ptr<WT_Object> colorIndex();
  std::unique_ptr<WT_Object> lineWeight();
  std::unique_ptr<WT_Object> linePattern();
  std::unique_ptr<WT_Object> visibility(bool on);
  std::unique_ptr<WT_Object> origin();
  std::unique_ptr<WT_Object> layer();
  std::unique_ptr<WT_Object> objectNode(uint8_t opcode);
  std::unique_ptr<WT_Object> line(bool wide);
  std::unique_ptr<WT_Object> unknownOpcode();
  // The extended ASCII opcodes this reader reads, by name (the whole opcode read as a list).
  std::unique_ptr<WT_Object> asciiUnits(const Token& op);
  std::unique_ptr<WT_Object> asciiView(const Token& op);
  std::unique_ptr<WT_Object> asciiPlotInfo(const Token& op);
  std::unique_ptr<WT_Object> asciiLayer(const Token& op);
  std::unique_ptr<WT_Object> asciiNode(const Token& op);
  std::unique_ptr<WT_Object> asciiViewport(const Token& op);
  std::unique_ptr<WT_Object> asciiColor(const Token& op);
  std::unique_ptr<WT_Object> asciiColorMap(const Token& op);
  std::unique_ptr<WT_Object> asciiContour(const Token& op);
  std::unique_ptr<WT_Object> asciiLineWeight(const Token& op);
  std::unique_ptr<WT_Object> asciiLinePattern(const Token& op);
  std::unique_ptr<WT_Object> asciiDashPattern(const Token& op);
  std::unique_ptr<WT_Object> asciiLineStyle(const Token& op);
  std::unique_ptr<WT_Object> asciiFillPattern(const Token& op);
  std::unique_ptr<WT_Object> asciiOnOff(const Token& op);
  std::unique_ptr<WT_Object> asciiUrl(const Token& op);
  std::unique_ptr<WT_Object> asciiFont(const Token& op);
  std::unique_ptr<WT_Object> asciiText(const Token& op);
  std::unique_ptr<WT_Object> asciiInformational(const Token& op);
  std::unique_ptr<WT_Object> asciiEnd(const Token& op);
  struct AsciiOpcode;
  std::unique_ptr<WT_Object> fillOrOutline(WT_Logical_Point centre, int32_t major, int32_t minor, uint16_t start,
                                           uint16_t end, uint16_t rotation);

  // ASCII helpers.
  void skipBlanks() {
    while (more() && std::strchr(" \t\r\n", m_data[m_pos]) && m_data[m_pos]) ++m_pos;
  }
  Token readToken(int depth);
  std::string asciiWord();
  int64_t asciiInteger();
  int64_t asciiNumber();
  bool asciiNumberFollows();
  WT_Logical_Point asciiPoint();

  // Text that does not begin with a number gives 0 and anything after the number is ignored, so a
  // caller that accepts names as well tries the name first.
  static int64_t toInteger(const Token& t) { return std::strtoll(t.text.c_str(), nullptr, 10); }
  static double toDouble(const Token& t) { return std::strtod(t.text.c_str(), nullptr); }
  static WT_Logical_Point toPoint(const Token& t);
  static std::u16string toText(const Token& t) { return t.has_wide ? t.wide : widenW2dText(t.text); }
  static const Token* sub(const std::vector<Token>& items, const char* name);
  static uint32_t toColor(const Token& t, int& index, const std::vector<uint32_t>& map);
  static void readMatrix(const Token& list, double* values, size_t rows, size_t columns);
  void readContour(const std::vector<Token>& items, size_t from, WT_Contour_Set& contour);

  // The stream's own bytes, or what its compressed part inflates to; 0 at its end.
  size_t pull(uint8_t* out, size_t n);
  size_t pullRaw(uint8_t* out, size_t n);
  // The rest of the stream from the position is deflated data up to the end of its deflate stream.
  void startInflating();

  WT_File& m_file;
  // The bytes opcodes are parsed from, already inflated where they came from a compressed part.
  // m_pos is the next unread one and never exceeds the size.
  std::vector<uint8_t> m_data;
  size_t m_pos;
  // Set once pull() has nothing more to give. startInflating() clears it, since the file may have
  // been read to its end while its last bytes still wait to be inflated.
  bool m_ended = false;
  // Everything ever put into m_data, not lowered by compact(), for the limit on the whole stream.
  uint64_t m_bytesRead = 0;
  // Bytes dropped from the front of m_data, so that a position is known in the whole stream.
  uint64_t m_dropped = 0;
  // The last point read, from which binary steps are counted. ASCII points and the origin opcode
  // set it outright.
  WT_Logical_Point m_current;
  // Raw bytes read ahead of what the parser has taken: the input of the inflater, and what
  // follows a compressed part.
  std::vector<uint8_t> m_raw;
  size_t m_rawPos = 0;
  // Once the read action has ended or failed it is not called again.
  bool m_rawEnded = false;
  bool m_inflating = false;
  // The brace that closes a compressed part is not an opcode.
  bool m_dropBrace = false;
  // Where the extended binary opcode being read ends.
  size_t m_binaryEnd = 0;
  // Holds a live zlib state only while m_inflating is set.
  z_stream m_z{};

 public:
  // Where the opcode being read began, and its first byte.
  uint64_t m_opcodeStart = 0;
  // The two fields let get_next_object() report where parsing stopped. The offset counts the
  // parser's own bytes, header included, so after a compressed part it counts inflated bytes and
  // not those of the file. -1 means that no opcode was reached.
  int m_opcode = -1;
};

// The lowest source of bytes: first what was read ahead into m_raw, then the file's read action.
// It may return fewer bytes than asked for; 0 means the end.
size_t WT_File::Parser::pullRaw(uint8_t* out, size_t n) {
  if (m_rawPos < m_raw.size()) {
    const size_t k = std::min(n, m_raw.size() - m_rawPos);
    std::memcpy(out, m_raw.data() + m_rawPos, k);
    m_rawPos += k;
    if (m_rawPos == m_raw.size()) m_raw.clear(), m_rawPos = 0;
    return k;
  }
  if (m_rawEnded) return 0;
  int piece = 0;
  // The action takes its size as an int, so the request is held to a value that fits one.
  const int wanted = int(std::min<size_t>(n, size_t(1) << 30));
  const WT_Result status = m_file.m_read(m_file, wanted, piece, out);
  // A failure, an empty or negative piece, and a piece larger than the request are all treated as
  // the end of the stream.
  if (status != WT_Result::Success || piece <= 0 || size_t(piece) > n) {
    m_rawEnded = true;
    return 0;
  }
  return size_t(piece);
}

// Gives fill() its bytes from one of two sources, the raw stream or the inflater, and switches
// back to the raw stream where the deflated data ends. The rest of the parser does not notice the
// change.
size_t WT_File::Parser::pull(uint8_t* out, size_t n) {
  if (!m_inflating) {
    // Just after a compressed part one byte is looked at. A brace is swallowed, and any other byte
    // is passed on as the first of the data. The flag is cleared only once a byte has arrived.
    if (m_dropBrace) {
      uint8_t brace = 0;
      if (pullRaw(&brace, 1) == 0) return 0;
      m_dropBrace = false;
      if (brace != '}') {
        out[0] = brace;
        // The byte already in out[0] is counted even if the read after it brings nothing.
        return 1 + (n > 1 ? pullRaw(out + 1, n - 1) : 0);
      }
    }
    return pullRaw(out, n);
  }
  size_t made = 0;
  // To fill() a result of 0 means the end, so the loop goes on when inflate() has taken input
  // without producing output yet.
  while (made == 0) {
    if (m_rawPos >= m_raw.size()) {
      // The next chunk comes from the stream, not from what is left of the last one: pullRaw
      // hands out m_raw first, so it is emptied before it is filled again.
      m_raw.clear();
      m_rawPos = 0;
      std::vector<uint8_t> chunk(kChunk);
      const size_t got = pullRaw(chunk.data(), kChunk);
      chunk.resize(got);
      m_raw = std::move(chunk);
      // Deflated data that stops short ends the stream where it stops.
      if (got == 0) {
        // The zlib state is released here and the flag cleared, so later calls read the raw
        // stream, which has already ended.
        inflateEnd(&m_z);
        m_inflating = false;
        return 0;
      }
    }
    m_z.next_in = m_raw.data() + m_rawPos;
    m_z.avail_in = uInt(m_raw.size() - m_rawPos);
    m_z.next_out = out;
    m_z.avail_out = uInt(std::min<size_t>(n, size_t(1) << 30));
    const int status = inflate(&m_z, Z_NO_FLUSH);
    // Input that inflate() did not use stays in m_raw. After the end of the deflated data these
    // are the stream's next plain bytes, and pullRaw() hands them out first.
    m_rawPos = m_raw.size() - m_z.avail_in;
    made = size_t(m_z.next_out - out);
    if (status == Z_STREAM_END) {
      inflateEnd(&m_z);
      m_inflating = false;
      m_dropBrace = true;
      // An empty compressed part yields nothing, which must not look like the end. The call runs
      // in raw mode now, as m_inflating is already false, and so goes on behind the part.
      if (made == 0) return pull(out, n);
      break;
    }
    if (status == Z_NEED_DICT) {
      char id[16];
      // When a dictionary is wanted, zlib puts its identifier into the adler field.
      std::snprintf(id, sizeof id, "%08lX", static_cast<unsigned long>(m_z.adler));
      throw DWFException(std::string("W2D compressed part needs a preset dictionary (Adler-32 0x") + id +
                         "), which the stream does not hold");
    }
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    // Z_BUF_ERROR only says that no progress was possible, and the loop then fetches more input.
    // On a throw m_inflating stays set, so the destructor still releases the zlib state.
    if (status != Z_OK && status != Z_BUF_ERROR)
      throw DWFException(std::string("W2D compressed data is damaged") +
                         (m_z.msg ? std::string(" (") + m_z.msg + ")" : ""));
  }
  return made;
}

// Switches the parser to inflated data from the current position on. If m_data holds 65536 bytes
// and the marker ends at 100, the other 65436 were taken as plain bytes too early and go back to
// be inflated.
void WT_File::Parser::startInflating() {
  // What was read ahead past the marker is deflated: it goes back in front of the raw bytes.
  std::vector<uint8_t> ahead(m_data.begin() + std::ptrdiff_t(m_pos), m_data.end());
  // The unread part of m_data comes first, since it stands before m_raw in the stream. m_raw can
  // still hold bytes here when an earlier compressed part left some.
  ahead.insert(ahead.end(), m_raw.begin() + std::ptrdiff_t(m_rawPos), m_raw.end());
  m_raw = std::move(ahead);
  m_rawPos = 0;
  // The returned bytes are counted again in their inflated form, so they are taken out of the
  // total.
  m_bytesRead -= m_data.size() - m_pos;
  // Leaves nothing unread in the buffer, so that the next byte has to come from the inflater.
  m_data.resize(m_pos);
  m_ended = false;
  m_z = z_stream{};
  const int started = inflateInit(&m_z);
  if (started == Z_MEM_ERROR) throw std::bad_alloc();
  if (started != Z_OK) throw DWFException("W2D compressed data cannot be inflated");
  // Set only after inflateInit() has succeeded, so the destructor does not end a state that was
  // never set up.
  m_inflating = true;
}

// Reads "12,-7" as (12, -7) and holds each coordinate to 32 bits. The comma has to follow the
// first number directly; without it only m_x is set. The current point is not touched, which is
// left to the callers.
WT_Logical_Point WT_File::Parser::toPoint(const Token& t) {
  const char* p = t.text.c_str();
  char* end = nullptr;
  WT_Logical_Point point;
  point.m_x = clampToInt32(std::strtoll(p, &end, 10));
  if (end && *end == ',') point.m_y = clampToInt32(std::strtoll(end + 1, nullptr, 10));
  return point;
}

// Finds the first nested list with that exact name, upper and lower case counted as different, or
// gives null. The pointer is into items and lives as long as they do.
const WT_File::Parser::Token* WT_File::Parser::sub(const std::vector<Token>& items, const char* name) {
  for (const auto& t : items)
    if (t.kind == Token::List && t.text == name) return &t;
  return nullptr;
}

// Tells a colour by value from an index by how many numbers the word holds: "255,0,0,128" gives
// 0x80FF0000 with index -1, while "5" gives entry 5 of the map. The components arrive as one word
// because asciiWord() does not stop at commas.
uint32_t WT_File::Parser::toColor(const Token& t, int& index, const std::vector<uint32_t>& map) {
  std::vector<double> v;
  const char* p = t.text.c_str();
  while (*p && v.size() < 4) {
    char* end = nullptr;
    v.push_back(std::strtod(p, &end));
    // When strtod() consumes nothing the pointer would stand still, so the loop has to end here.
    // The 0 it returned has been stored already.
    if (end == p) break;
    p = *end == ',' ? end + 1 : end;
  }
  if (v.size() >= 3) {
    index = -1;
    auto c = [](double x) { return uint32_t(std::clamp(x, 0.0, 255.0)); };
    // Three numbers make an opaque colour; a fourth is its alpha.
    return (v.size() >= 4 ? c(v[3]) << 24 : 0xFF000000u) | (c(v[0]) << 16) | (c(v[1]) << 8) | c(v[2]);
  }
  const int64_t i = v.empty() ? 0 : int64_t(v[0]);
  index = int(std::clamp<int64_t>(i, 0, 255));
  // The index has been held to 0 to 255, which relies on the map having 256 entries.
  return map[size_t(index)];
}

// Fills the array row after row from nested lists. Rows or cells the stream leaves out keep the
// value the array already has, and extra ones are ignored.
void WT_File::Parser::readMatrix(const Token& list, double* values, size_t rows, size_t columns) {
  for (size_t r = 0; r < rows && r < list.items.size(); ++r) {
    const Token& row = list.items[r];
    for (size_t c = 0; c < columns && c < row.items.size(); ++c) values[r * columns + c] = toDouble(row.items[c]);
  }
}

// Expects the number of contours, then the point count of each, then all the points in one run. In
// "2 3 4" followed by seven points, the first contour takes three of them and the second four. The
// points are absolute and the current point stays where it was.
void WT_File::Parser::readContour(const std::vector<Token>& items, size_t from, WT_Contour_Set& contour) {
  if (from >= items.size()) return;
  const int64_t contours = toInteger(items[from]);
  // There cannot be more contours than items, which bounds the loop before anything is stored.
  if (contours < 0 || uint64_t(contours) > items.size()) throw DWFException("W2D contour count beyond its data");
  size_t at = from + 1;
  int64_t total = 0;
  for (int64_t i = 0; i < contours; ++i, ++at) {
    if (at >= items.size()) throw DWFException("W2D contour counts missing");
    const int64_t n = toInteger(items[at]);
    // Holding each count to the number of items also keeps their sum far from overflowing.
    if (n < 0 || n > int64_t(items.size())) throw DWFException("W2D contour point count beyond its data");
    contour.m_counts.push_back(int32_t(n));
    total += n;
  }
  if (at + size_t(total) > items.size()) throw DWFException("W2D contour points missing");
  for (int64_t i = 0; i < total; ++i) contour.m_points.push_back(toPoint(items[at++]));
}

// Reads one item, and a list together with all that is in it. (Layer 3 "Walls") becomes a list
// with the text "Layer" and two items, the word 3 and the string Walls. Running out of bytes
// before the item closes throws.
WT_File::Parser::Token WT_File::Parser::readToken(int depth) {
  // Each nested list is a recursive call, so the depth has to be limited or a long run of
  // parentheses would exhaust the stack.
  if (depth > 32) throw DWFException("W2D opcode nested too deeply");
  skipBlanks();
  need(1);
  Token t;
  const uint8_t c = m_data[m_pos];
  if (c == '(') {
    ++m_pos;
    t.kind = Token::List;
    skipBlanks();
    need(1);
    // An opcode's name begins with a letter; a list that begins with a number (a matrix row, a URL
    // item) has no name, and the number is its first item.
    if (std::isalpha(m_data[m_pos])) t.text = asciiWord();
    for (;;) {
      skipBlanks();
      need(1);
      if (m_data[m_pos] == ')') {
        ++m_pos;
        break;
      }
      t.items.push_back(readToken(depth + 1));
    }
    return t;
  }
  if (c == '{') {
    // Binary data inside an ASCII opcode: a count, then either that many 16-bit characters and a
    // closing brace, or that many bytes ending with the brace, as an extended binary opcode.
    ++m_pos;
    const int32_t n = i32();
    if (n < 0) throw DWFException("W2D binary data of a negative length");
    t.kind = Token::String;
    // The 16-bit form is tried first, by looking for the brace after twice n bytes. fill() is used
    // here because need() would throw, and too few bytes may just mean the other form. With n = 3,
    // the first form has six bytes and then the brace, the second two bytes and the brace as the
    // third.
    if (fill(uint64_t(n) * 2 + 1) && m_data[m_pos + size_t(n) * 2] == '}') {
      for (int32_t i = 0; i < n; ++i) t.wide.push_back(char16_t(u16()));
      t.has_wide = true;
    } else {
      need(uint64_t(n));
      if (n == 0 || m_data[m_pos + size_t(n) - 1] != '}') throw DWFException("W2D binary data not closed");
      t.text.assign(reinterpret_cast<const char*>(m_data.data() + m_pos), size_t(n) - 1);
      // Stops on the brace, as the 16-bit branch does, so that the one step below passes it in
      // both cases.
      m_pos += size_t(n) - 1;
    }
    ++m_pos;
    return t;
  }
  if (c == '\'' || c == '"') {
    ++m_pos;
    t.kind = Token::String;
    for (;;) {
      need(1);
      const uint8_t d = m_data[m_pos++];
      // A backslash makes the next byte plain text, so a quote can stand inside its own string.
      if (d == '\\' && more()) {
        t.text.push_back(char(m_data[m_pos++]));
        continue;
      }
      // Only the kind of quote that opened the string closes it; the other kind is ordinary text.
      if (d == c) break;
      t.text.push_back(char(d));
    }
    return t;
  }
  t.text = asciiWord();
  // A word comes back empty when a closing parenthesis stands where an item should begin.
  if (t.text.empty()) throw DWFException("W2D opcode has an unreadable item");
  return t;
}

// Stops in front of the delimiter without taking it. A comma is not one, so "10,20" stays a single
// word. The result is empty at a delimiter or at the end of the stream, and callers have to deal
// with that.
std::string WT_File::Parser::asciiWord() {
  std::string word;
  while (more()) {
    const uint8_t c = m_data[m_pos];
    if (c == '(' || c == ')' || c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\'' || c == '"') break;
    word.push_back(char(c));
    ++m_pos;
  }
  return word;
}

int64_t WT_File::Parser::asciiInteger() {
  skipBlanks();
  const std::string word = asciiWord();
  if (word.empty()) throw DWFException("W2D number expected");
  return std::strtoll(word.c_str(), nullptr, 10);
}

int64_t WT_File::Parser::asciiNumber() {
  // Numbers of the ASCII forms stand apart by blanks or a comma.
  skipBlanks();
  if (more() && m_data[m_pos] == ',') ++m_pos, skipBlanks();
  std::string digits;
  // A sign counts only before the first digit, and the number ends at the first other character,
  // which is not consumed. "255,0,0,255" is thus read by four calls, each passing over the comma
  // in front of its number.
  while (more() &&
         (std::isdigit(m_data[m_pos]) || (digits.empty() && (m_data[m_pos] == '-' || m_data[m_pos] == '+'))) &&
         digits.size() < 24)
    digits.push_back(char(m_data[m_pos++]));
  // Refuses a sign that has no digits after it.
  if (digits.empty() || !std::isdigit(uint8_t(digits.back()))) throw DWFException("W2D number expected");
  return std::strtoll(digits.c_str(), nullptr, 10);
}

bool WT_File::Parser::asciiNumberFollows() {
  // No opcode begins with a digit, a sign or a comma, so an optional number is known by them.
  skipBlanks();
  if (!more()) return false;
  const uint8_t c = m_data[m_pos];
  return std::isdigit(c) || c == '-' || c == '+' || c == ',';
}

// ASCII points are absolute. The point becomes the current one, so a binary step that follows
// starts from it.
WT_Logical_Point WT_File::Parser::asciiPoint() {
  skipBlanks();
  Token t;
  t.text = asciiWord();
  if (t.text.find(',') == std::string::npos) throw DWFException("W2D point expected");
  m_current = toPoint(t);
  return m_current;
}

std::unique_ptr<WT_Object> WT_File::Parser::fillOrOutline(WT_Logical_Point centre, int32_t major, int32_t minor,
                                                          uint16_t start, uint16_t end, uint16_t rotation) {
  // A closed shape drawn while fill is on is a filled ellipse; otherwise its outline.
  const bool filled = m_file.rendition().m_fill && start == end;
  std::unique_ptr<WT_Ellipse> e;
  if (filled)
    e = std::make_unique<WT_Filled_Ellipse>();
  else
    e = std::make_unique<WT_Outline_Ellipse>();
  e->m_position = centre;
  e->m_major = major;
  e->m_minor = minor;
  e->m_start = start;
  e->m_end = end;
  e->m_rotation = rotation;
  return e;
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryPointSet(WT_Type type, bool wide, bool gouraud) {
  const size_t n = count();
  if (gouraud) {
    auto set = newGouraudPointSet(type);
    // Each point is followed by its own 4-byte colour, so both are counted in the size of an
    // entry.
    checkedCount(n, (wide ? 8 : 4) + 4, "points");
    set->m_points.reserve(n);
    set->m_colors.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      set->m_points.push_back(wide ? relative32() : relative16());
      // The colour has to be read in the same round as its point, because the two alternate in the
      // stream.
      set->m_colors.push_back(redFirst(uint32_t(i32())));
    }
    return set;
  }
  auto set = newPointSet(type);
  readPoints(set->m_points, n, wide);
  return set;
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryContour(bool wide) {
  auto set = std::make_unique<WT_Contour_Set>();
  // Each contour has a count of at least one byte, so that much data must be there before the loop
  // starts.
  const size_t contours = checkedCount(count(), 1, "contours");
  size_t total = 0;
  for (size_t i = 0; i < contours; ++i) {
    const size_t n = count();
    total += n;
    // Tested for the running sum in each round, so counts that add up to more than the limit or
    // the stream holds fail early.
    checkedCount(total, wide ? 8 : 4, "points");
    set->m_counts.push_back(int32_t(n));
  }
  readPoints(set->m_points, total, wide);
  return set;
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryCircle(bool wide) {
  const WT_Logical_Point centre = wide ? relative32() : relative16();
  // The short radius is unsigned and reaches 65535; the steps to the centre are signed.
  const int32_t radius = wide ? i32() : int32_t(u16());
  return fillOrOutline(centre, radius, radius, 0, 0, 0);
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryEllipse() {
  const WT_Logical_Point centre = relative32();
  const int32_t major = i32();
  const int32_t minor = i32();
  const uint16_t start = u16();
  const uint16_t end = u16();
  const uint16_t rotation = u16();
  return fillOrOutline(centre, major, minor, start, end, rotation);
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryArc() {
  const WT_Logical_Point centre = relative32();
  const int32_t radius = i32();
  const uint16_t start = u16();
  const uint16_t end = u16();
  return fillOrOutline(centre, radius, radius, start, end, 0);
}

std::u16string WT_File::Parser::binaryString() {
  need(1);
  // The first byte is only looked at, since readToken() needs to see the opening quote itself.
  const uint8_t first = m_data[m_pos];
  if (first == '{') {
    ++m_pos;
    const int32_t n = i32();
    if (n < 0) throw DWFException("W2D string of a negative length");
    checkedCount(size_t(n), 2, "characters");
    std::u16string text;
    text.reserve(size_t(n));
    for (int32_t i = 0; i < n; ++i) text.push_back(char16_t(u16()));
    if (u8() != '}') throw DWFException("W2D string not closed");
    return text;
  }
  const Token t = readToken(0);
  // A list makes no string, so it is refused here and not turned into its bare name.
  if (t.kind == Token::List) throw DWFException("W2D string expected");
  return toText(t);
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryText(bool options) {
  auto text = std::make_unique<WT_Text>();
  text->m_position = relative32();
  text->m_string = binaryString();
  if (options) {
    // Overscore and underscore positions: a count one above the positions that follow.
    for (int k = 0; k < 2; ++k) {
      const size_t n = count();
      // A count of 1 means no positions, and 3 means two of them, or 4 bytes. checkedCount() has
      // those bytes in the buffer before m_pos is moved over them.
      if (n > 1) checkedCount(n - 1, 2, "positions"), m_pos += (n - 1) * 2;
    }
    // The box, corner after corner from the position.
    text->m_has_bounds = true;
    // Each corner is a step from the last, and the current point is left at the final corner. The
    // next opcode continues from there and not from the text's position.
    for (auto& corner : text->m_bounds) corner = relative32();
    // A reserved count of the same kind.
    const size_t reserved = count();
    if (reserved > 1) checkedCount(reserved - 1, 2, "positions"), m_pos += (reserved - 1) * 2;
  }
  return text;
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryFont() {
  auto object = std::make_unique<WT_Font_Object>();
  WT_Font& f = object->m_font;
  // The mask says which fields follow. They carry no names or lengths of their own, so the order
  // of the tests below is the order in the stream, and moving one would misread the rest.
  const uint16_t fields = u16();
  if (fields & kFontName) f.m_name = binaryString();
  if (fields & kFontCharset) f.m_charset = u8();
  if (fields & kFontPitch) f.m_pitch = u8();
  if (fields & kFontFamily) f.m_family = u8();
  if (fields & kFontStyle) {
    const uint8_t style = u8();
    // The style packs three flags into one byte: 3 is bold and italic, 4 underlined.
    f.m_bold = style & 1;
    f.m_italic = (style >> 1) & 1;
    f.m_underlined = (style >> 2) & 1;
  }
  if (fields & kFontHeight) f.m_height = i32();
  if (fields & kFontRotation) f.m_rotation = u16();
  if (fields & kFontWidthScale) f.m_width_scale = u16();
  if (fields & kFontSpacing) f.m_spacing = u16();
  if (fields & kFontOblique) f.m_oblique = u16();
  if (fields & kFontFlags) f.m_flags = i32();
  // Keeps the lowest eleven bits of the mask; eleven fields are tested above.
  f.m_fields_defined = fields & 0x7FF;
  return object;
}

// The extended binary opcodes this reader reads, by the range of their 16-bit ids: the opcode in
// words with its form, and its reader. Every other one is passed over by its size; the importer
// draws none of them (embedded fonts, user patterns, ...).
#define RASTOVA_W2D_BINARY_OPCODES(X)                                                                                  \
  X(0x0001, 0x0001, "colour map: a count (0 for 256) and 32-bit colours", binaryColorMap)                              \
  X(0x0002, 0x0009, "image: columns, rows, corners, identifier, a colour map for the mapped kinds, data", binaryImage) \
  X(0x000C, 0x000D, "image: PNG, or group 4 with a colour map", binaryImage)                                           \
  X(0x0010, 0x0010, "a part compressed by the LZ method, which is not read: the stream ends", binaryLz)                \
  X(0x0011, 0x0011, "a zlib compressed part: what it inflates to is read as opcodes, then the rest", binaryZlib)       \
  X(0x0012, 0x0160, "block reference: its format says what the graphics after it are (0x152 a thumbnail)",             \
    binaryBlockReference)

// Reads the size and looks at the id to choose a reader. The id is not consumed here, because the
// size counts from it; the readers step past it themselves.
std::unique_ptr<WT_Object> WT_File::Parser::extendedBinary() {
  const int32_t size = i32();
  need(2);
  const uint16_t id = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
  struct BinaryOpcode {
    uint16_t first, last;
    std::unique_ptr<WT_Object> (Parser::*read)(int32_t size, uint16_t id);
  };
  static const BinaryOpcode kOpcodes[] = {
#define RASTOVA_W2D_BINARY_ENTRY(first, last, words, read) {first, last, &Parser::read},
      RASTOVA_W2D_BINARY_OPCODES(RASTOVA_W2D_BINARY_ENTRY)
#undef RASTOVA_W2D_BINARY_ENTRY
  };
  for (const BinaryOpcode& o : kOpcodes)
    if (id >= o.first && id <= o.last) return (this->*o.read)(size, id);
  // An id without a reader is stepped over whole. The stream stays readable after it, unlike after
  // an unknown single byte.
  binaryBody(size);
  m_pos = m_binaryEnd;
  return std::make_unique<WT_Object>(WT_Type::Block_Ref);
}

void WT_File::Parser::binaryBody(int32_t size) {
  // The size takes in the 2-byte id, the data and the closing brace, so 3 is the smallest: a size
  // of 7 leaves 4 bytes of data.
  if (size < 3) throw DWFException("W2D extended opcode too short");
  need(uint64_t(size));
  // Points one past the brace. It stays valid while the opcode is read, since fill() only adds at
  // the end and compact() runs between opcodes.
  m_binaryEnd = m_pos + size_t(size);
  if (m_data[m_binaryEnd - 1] != '}') throw DWFException("W2D extended opcode not closed");
  m_pos += 2;
}

// The exception reaches get_next_object(), which ends the stream and reports the offset of this
// opcode.
std::unique_ptr<WT_Object> WT_File::Parser::binaryLz(int32_t, uint16_t) {
  m_pos += 2;
  throw DWFException("W2D stream compressed with the LZ method, which is not read");
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryZlib(int32_t, uint16_t) {
  // The size of a compressed part is not known before it is inflated: it ends where its data says,
  // and the stream goes on after it.
  m_pos += 2;
  // There is a single zlib state and a single raw buffer, so a second part cannot be opened within
  // the first.
  if (m_inflating) throw DWFException("W2D compressed part inside a compressed part");
  startInflating();
  // Null makes next() go straight on to the first inflated opcode.
  return nullptr;
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryImage(int32_t size, uint16_t id) {
  binaryBody(size);
  const size_t end = m_binaryEnd;
  auto img = std::make_unique<WT_Image>(id == 9 ? WT_Type::PNG_Group4_Image : WT_Type::Image);
  img->m_format = id;
  img->m_columns = u16();
  img->m_rows = u16();
  // The corners are steps like other points: the second is measured from the first, and the
  // current point ends at m_max.
  img->m_min = relative32();
  img->m_max = relative32();
  img->m_identifier = i32();
  // Only these ids have a colour map in front of the data length. Reading one for another id would
  // take the length for colours.
  if (id == 2 || id == 3 || id == 4 || id == 5 || id == 13) {
    // u8() has moved on by one, so m_data[m_pos - 1] is the count it just returned; 0 stands for
    // 256.
    const size_t colors = u8() ? m_data[m_pos - 1] : 256;
    checkedCount(colors, 4, "colours");
    for (size_t i = 0; i < colors; ++i) img->m_color_map.push_back(uint32_t(i32()));
  }
  const int32_t bytes = i32();
  // end - 1 is the closing brace, which the data may not reach. The position is tested first
  // because the subtraction is unsigned and would wrap. With m_pos at 40 and end at 101, up to 60
  // bytes fit.
  if (bytes < 0 || m_pos > end - 1 || uint64_t(bytes) > end - 1 - m_pos)
    throw DWFException("W2D image data beyond its opcode");
  img->m_data.assign(m_data.begin() + std::ptrdiff_t(m_pos), m_data.begin() + std::ptrdiff_t(m_pos + size_t(bytes)));
  // Goes to the end the size gives, past any bytes left between the data and the brace.
  m_pos = end;
  return img;
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryColorMap(int32_t size, uint16_t) {
  binaryBody(size);
  const size_t end = m_binaryEnd;
  const size_t colors = u8() ? m_data[m_pos - 1] : 256;
  checkedCount(colors, 4, "colours");
  std::vector<uint32_t> map;
  for (size_t i = 0; i < colors; ++i) map.push_back(uint32_t(i32()));
  // A shorter map is filled up with opaque black, so that every index from 0 to 255 has an entry.
  map.resize(256, 0xFF000000u);
  // Takes effect during parsing, so the next colour index already uses the new map. Colours looked
  // up earlier keep their value.
  m_file.rendition().m_color_map = map;
  m_pos = end;
  return std::make_unique<WT_Object>(WT_Type::Color_Map);
}

std::unique_ptr<WT_Object> WT_File::Parser::binaryBlockReference(int32_t size, uint16_t id) {
  binaryBody(size);
  // Only the format is kept. The fields in the body are passed over by the size.
  m_file.rendition().m_block_ref_format = id;
  m_pos = m_binaryEnd;
  return std::make_unique<WT_Object>(WT_Type::Block_Ref);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiDraw(uint8_t opcode) {
  switch (opcode) {
    case 'L': {
      auto set = std::make_unique<WT_Polyline>();
      set->m_points.push_back(asciiPoint());
      set->m_points.push_back(asciiPoint());
      return set;
    }
    case 'P':
    case 'Y':
    case 'T':
    case 'M': {
      const WT_Type type = opcode == 'P'   ? WT_Type::Polyline
                           : opcode == 'Y' ? WT_Type::Polygon
                           : opcode == 'T' ? WT_Type::Polytriangle
                                           : WT_Type::Polymarker;
      auto set = newPointSet(type);
      const int64_t n = asciiInteger();
      checkLimit(n, "points");
      // The points are added one at a time with no reserve(): the length of an ASCII point varies,
      // so the count cannot be checked against the bytes beforehand.
      for (int64_t i = 0; i < n; ++i) set->m_points.push_back(asciiPoint());
      return set;
    }
    case 'R': {
      const WT_Logical_Point centre = asciiPoint();
      const int32_t radius = clampToInt32(asciiInteger());
      return fillOrOutline(centre, radius, radius, 0, 0, 0);
    }
    case 'C': {
      auto color = std::make_unique<WT_Color>();
      // An index outside the map is held to its nearest end: 300 becomes 255.
      color->m_index = int(std::clamp<int64_t>(asciiInteger(), 0, 255));
      color->m_rgba = m_file.rendition().m_color_map[size_t(color->m_index)];
      return color;
    }
    case 'E': {
      // Centre, major and minor radii, then the start and end angles and the tilt, which an
      // ellipse that is whole and upright may leave out.
      const WT_Logical_Point centre = asciiPoint();
      const int32_t major = clampToInt32(asciiNumber());
      const int32_t minor = clampToInt32(asciiNumber());
      uint16_t angles[3] = {0, 0, 0};
      // Stops at the first angle that is missing, and the others stay 0. With all three left out,
      // start equals end and the ellipse is closed.
      for (uint16_t& a : angles) {
        if (!asciiNumberFollows()) break;
        // Keeps the low 16 bits, so 65536 becomes 0. Angles of 0 and 65536 are then equal and also
        // give a closed ellipse.
        a = uint16_t(uint32_t(asciiNumber()));
      }
      return fillOrOutline(centre, major, minor, angles[0], angles[1], angles[2]);
    }
    case 'K': {
      auto set = std::make_unique<WT_Contour_Set>();
      const int64_t contours = asciiInteger();
      checkLimit(contours, "contours");
      int64_t total = 0;
      for (int64_t i = 0; i < contours; ++i) {
        const int64_t n = asciiInteger();
        // Each within the limit before they are added: the sum cannot overflow.
        checkLimit(n, "points");
        total += n;
        checkLimit(total, "points");
        set->m_counts.push_back(int32_t(n));
      }
      for (int64_t i = 0; i < total; ++i) set->m_points.push_back(asciiPoint());
      return set;
    }
    case 'G':
    case 'Q': {
      // Each point with its colour: red, green, blue and alpha.
      auto set = newGouraudPointSet(opcode == 'G' ? WT_Type::Gouraud_Polytriangle : WT_Type::Gouraud_Polyline);
      const int64_t n = asciiInteger();
      checkLimit(n, "points");
      for (int64_t i = 0; i < n; ++i) {
        set->m_points.push_back(asciiPoint());
        uint32_t channels[4] = {0, 0, 0, 255};
        for (uint32_t& c : channels) c = uint32_t(std::clamp<int64_t>(asciiNumber(), 0, 255));
        // Packs the channels in the rendition's order: "255,0,0,255" gives 0xFFFF0000.
        set->m_colors.push_back((channels[3] << 24) | (channels[0] << 16) | (channels[1] << 8) | channels[2]);
      }
      return set;
    }
    default: break;
  }
  throw DWFException("unknown W2D opcode");
}

// The extended ASCII opcodes this reader reads: the opcode's name and its reader. Every other one
// is passed over by its parentheses; of those, the ones whose settings change how the page looks
// are counted by the words of kPassedOver, for the page's log.
struct WT_File::Parser::AsciiOpcode {
  // Compared with the whole name, upper and lower case counted as different. The reader receives
  // the complete token, name included.
  const char* name;
  std::unique_ptr<WT_Object> (Parser::*read)(const Token& op);
};

// A new opcode takes a row here and a reader with the common signature. Several names can share
// one reader, which then looks at op.text to tell them apart.
#define RASTOVA_W2D_ASCII_OPCODES(X)      \
  X("Author", asciiInformational)         \
  X("Comments", asciiInformational)       \
  X("Copyright", asciiInformational)      \
  X("Created", asciiInformational)        \
  X("Creator", asciiInformational)        \
  X("Description", asciiInformational)    \
  X("Keywords", asciiInformational)       \
  X("Modified", asciiInformational)       \
  X("SourceCreated", asciiInformational)  \
  X("SourceFilename", asciiInformational) \
  X("SourceModified", asciiInformational) \
  X("Subject", asciiInformational)        \
  X("Title", asciiInformational)          \
  X("EndOfDWF", asciiEnd)                 \
  X("Units", asciiUnits)                  \
  X("View", asciiView)                    \
  X("NamedView", asciiView)               \
  X("PlotInfo", asciiPlotInfo)            \
  X("Layer", asciiLayer)                  \
  X("Node", asciiNode)                    \
  X("Viewport", asciiViewport)            \
  X("Background", asciiColor)             \
  X("Color", asciiColor)                  \
  X("ColorMap", asciiColorMap)            \
  X("Contour", asciiContour)              \
  X("LineWeight", asciiLineWeight)        \
  X("LinePattern", asciiLinePattern)      \
  X("DashPattern", asciiDashPattern)      \
  X("LineStyle", asciiLineStyle)          \
  X("FillPattern", asciiFillPattern)      \
  X("Fill", asciiOnOff)                   \
  X("Visible", asciiOnOff)                \
  X("URL", asciiUrl)                      \
  X("Font", asciiFont)                    \
  X("Text", asciiText)

namespace {

// Extended ASCII opcodes passed over whose settings change how what follows them looks, in words.
const std::pair<const char*, const char*> kPassedOver[] = {{"PenPattern", "pen patterns"},
                                                           {"UserFillPattern", "fill patterns of its own"},
                                                           {"UserHatchPattern", "hatch patterns of its own"},
                                                           {"Merge", "merge control"},
                                                           {"TextBackground", "text backgrounds"},
                                                           {"Macro", "macros"}};

}  // namespace

std::unique_ptr<WT_Object> WT_File::Parser::extendedAscii() {
  // The opcode is read whole, from its parenthesis, so that options it has and this reader does
  // not know are skipped.
  --m_pos;
  // Once this returns, the opcode is consumed in full, so a reader may ignore items or fail to
  // understand them without upsetting the opcodes that follow.
  const Token op = readToken(0);
  static const AsciiOpcode kOpcodes[] = {
#define RASTOVA_W2D_ASCII_ENTRY(name, read) {name, &Parser::read},
      RASTOVA_W2D_ASCII_OPCODES(RASTOVA_W2D_ASCII_ENTRY)
#undef RASTOVA_W2D_ASCII_ENTRY
  };
  for (const AsciiOpcode& o : kOpcodes)
    if (op.text == o.name) return (this->*o.read)(op);
  for (const auto& [name, words] : kPassedOver)
    if (op.text == name) {
      // Counts the uses under the descriptive words and not under the opcode's name.
      ++m_file.m_passed_over[words];
      break;
    }
  // An object without a type of its own is returned here and not null, so an opcode passed over
  // still counts as one step of get_next_object().
  return std::make_unique<WT_Object>(WT_Type::Count);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiInformational(const Token& op) {
  using MakeInformational = std::unique_ptr<WT_Informational> (*)();
  // Ties each name to its type and to a function that makes the object. The lambdas capture
  // nothing, which is what lets them convert to plain function pointers.
  struct InformationalKind {
    const char* key;
    WT_Type type;
    MakeInformational make;
  };
#define RASTOVA_W2D_INFO(key, kind)                                                                         \
  {                                                                                                         \
    key, WT_Type::kind, []() -> std::unique_ptr<WT_Informational> { return std::make_unique<WT_##kind>(); } \
  }
  static const InformationalKind kInformational[] = {RASTOVA_W2D_INFO("Author", Author),
                                                     RASTOVA_W2D_INFO("Comments", Comments),
                                                     RASTOVA_W2D_INFO("Copyright", Copyright),
                                                     RASTOVA_W2D_INFO("Created", Creation_Time),
                                                     RASTOVA_W2D_INFO("Creator", Creator),
                                                     RASTOVA_W2D_INFO("Description", Description),
                                                     RASTOVA_W2D_INFO("Keywords", Keywords),
                                                     RASTOVA_W2D_INFO("Modified", Modification_Time),
                                                     RASTOVA_W2D_INFO("SourceCreated", Source_Creation_Time),
                                                     RASTOVA_W2D_INFO("SourceFilename", Source_Filename),
                                                     RASTOVA_W2D_INFO("SourceModified", Source_Modification_Time),
                                                     RASTOVA_W2D_INFO("Subject", Subject),
                                                     RASTOVA_W2D_INFO("Title", Title)};
#undef RASTOVA_W2D_INFO
  for (const auto& kind : kInformational) {
    if (op.text != kind.key) continue;
    std::unique_ptr<WT_Informational> info = kind.make();
    // Times carry a number, then their text and an identifier: the text is kept.
    size_t pick = 0;
    if ((kind.type == WT_Type::Creation_Time || kind.type == WT_Type::Modification_Time ||
         kind.type == WT_Type::Source_Creation_Time || kind.type == WT_Type::Source_Modification_Time) &&
        op.items.size() >= 2)
      pick = 1;
    // With fewer than two items a time falls back to its first one, and without any the string is
    // left as the object was created.
    if (pick < op.items.size()) info->m_string = toText(op.items[pick]);
    return info;
  }
  return std::make_unique<WT_Object>(WT_Type::Count);
}

// next() returns false on this type, so the object is never handed to an action, and bytes after
// the opcode are not read.
std::unique_ptr<WT_Object> WT_File::Parser::asciiEnd(const Token&) {
  return std::make_unique<WT_Object>(WT_Type::End_Of_DWF);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiUnits(const Token& op) {
  auto units = std::make_unique<WT_Units>();
  // The items are told apart by kind and not by place: a word or string is the name, and a list
  // without a name is the matrix, whose rows are lists themselves.
  for (const auto& t : op.items) {
    if (t.kind == Token::String || t.kind == Token::Word)
      units->m_name = toText(t);
    else if (t.kind == Token::List && t.text.empty())
      readMatrix(t, units->m_transform, 4, 4);
  }
  return units;
}

// Expects two corners, then an optional name. With fewer than two items the view keeps the box it
// was created with.
std::unique_ptr<WT_Object> WT_File::Parser::asciiView(const Token& op) {
  std::unique_ptr<WT_View> view;
  if (op.text == "View")
    view = std::make_unique<WT_View>();
  else
    view = std::make_unique<WT_Named_View>();
  const auto& items = op.items;
  if (items.size() >= 2) {
    view->m_view.m_min = toPoint(items[0]);
    view->m_view.m_max = toPoint(items[1]);
  }
  if (items.size() >= 3) view->m_name = toText(items[2]);
  return view;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiPlotInfo(const Token& op) {
  auto info = std::make_unique<WT_Plot_Info>();
  const auto& items = op.items;
  // The fields are known only by their position, so with fewer than nine none is taken and the
  // object keeps its initial values.
  if (items.size() >= 9) {
    // Only the exact word "hide" turns this off, and below only "mm" selects unit 1; other words
    // fall to the default side.
    info->m_show = items[0].text != "hide";
    info->m_rotation = int(toInteger(items[1]));
    info->m_units = items[2].text == "mm" ? 1 : 0;
    info->m_width = toDouble(items[3]);
    info->m_height = toDouble(items[4]);
    info->m_lower_left[0] = toDouble(items[5]);
    info->m_lower_left[1] = toDouble(items[6]);
    info->m_upper_right[0] = toDouble(items[7]);
    info->m_upper_right[1] = toDouble(items[8]);
    if (items.size() >= 10 && items[9].kind == Token::List) readMatrix(items[9], info->m_transform, 3, 3);
  }
  return info;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiLayer(const Token& op) {
  auto layer = std::make_unique<WT_Layer>();
  if (!op.items.empty()) layer->m_number = clampToInt32(toInteger(op.items[0]));
  // Without a name the string stays empty, which tells WT_Layer::process() to look up the one
  // remembered for the number.
  if (op.items.size() >= 2) layer->m_name = toText(op.items[1]);
  return layer;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiNode(const Token& op) {
  auto node = std::make_unique<WT_Object_Node>();
  if (!op.items.empty()) node->m_number = clampToInt32(toInteger(op.items[0]));
  if (op.items.size() >= 2) node->m_name = toText(op.items[1]);
  return node;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiViewport(const Token& op) {
  auto viewport = std::make_unique<WT_Viewport>();
  // A viewport has its name and its contour in any order. A contour list that holds no contours
  // does not count as one.
  for (const auto& t : op.items) {
    if (t.kind != Token::List)
      viewport->m_name = toText(t);
    else if (t.text == "Contour") {
      readContour(t.items, 0, viewport->m_contour);
      viewport->m_has_contour = !viewport->m_contour.m_counts.empty();
    }
  }
  return viewport;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiColor(const Token& op) {
  std::unique_ptr<WT_Color> color;
  if (op.text == "Color")
    color = std::make_unique<WT_Color>();
  else
    color = std::make_unique<WT_Background>();
  // An index is looked up in the map in force now. Without items the colour stays as the object
  // was created.
  if (!op.items.empty()) color->m_rgba = toColor(op.items[0], color->m_index, m_file.rendition().m_color_map);
  return color;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiColorMap(const Token& op) {
  // The count of colours, then the colours; the entries past them are black.
  const auto& items = op.items;
  WT_Rendition& r = m_file.rendition();
  const int64_t n = items.empty() ? 0 : toInteger(items[0]);
  // The first item is the count itself, hence the size less one. With no items n is 0, and the
  // comparison lets it through although the unsigned subtraction wraps; the map then becomes
  // entirely black.
  if (n < 0 || n > 256 || uint64_t(n) > items.size() - 1) throw DWFException("W2D colour map beyond its data");
  std::vector<uint32_t> map;
  map.reserve(256);
  for (int64_t i = 1; i <= n; ++i) {
    int index = -1;
    // An entry given as a single number is looked up in the old map. The new one is therefore
    // built apart and put in place only after the last entry is read.
    map.push_back(toColor(items[size_t(i)], index, r.m_color_map));
  }
  map.resize(256, 0xFF000000u);
  r.m_color_map = std::move(map);
  return std::make_unique<WT_Object>(WT_Type::Color_Map);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiContour(const Token& op) {
  auto set = std::make_unique<WT_Contour_Set>();
  readContour(op.items, 0, *set);
  return set;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiLineWeight(const Token& op) {
  if (!op.items.empty()) m_file.rendition().m_line_weight = clampToInt32(toInteger(op.items[0]));
  return std::make_unique<WT_Object>(WT_Type::Line_Weight);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiLinePattern(const Token& op) {
  if (!op.items.empty()) {
    const int id = WT_File::line_pattern_id(op.items[0].text);
    // A name goes first, then a number held to the known ids: "Dashed" gives 2, "7" gives 7, and a
    // word that is neither gives 0.
    m_file.rendition().m_line_pattern = id ? id : int(std::clamp<int64_t>(toInteger(op.items[0]), 0, 35));
  }
  return std::make_unique<WT_Object>(WT_Type::Line_Pattern);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiDashPattern(const Token& op) {
  WT_Dash_Pattern dash;
  const auto& items = op.items;
  if (!items.empty()) dash.m_number = clampToInt32(toInteger(items[0]));
  // The first item is the pattern's number, and each later one may hold several weights in one
  // word. The limit of 1024 is tested between items, so the last item is still taken whole.
  for (size_t i = 1; i < items.size() && dash.m_weights.size() < 1024; ++i)
    for (double v : DWFCore::parseNumberList(items[i].text))
      dash.m_weights.push_back(int16_t(std::clamp(v, -32768.0, 32767.0)));
  // A negative number discards the weights too and puts a fresh pattern in place of the current
  // one.
  if (dash.m_number < 0) dash = WT_Dash_Pattern();
  m_file.rendition().m_dash_pattern = dash;
  return std::make_unique<WT_Object>(WT_Type::Dash_Pattern);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiLineStyle(const Token& op) {
  // Either name is accepted. If both are present the second one in this list wins, whatever their
  // order in the stream.
  for (const char* key : {"LinePatternScale", "PatternScale"})
    if (const Token* s = sub(op.items, key); s && !s->items.empty())
      m_file.rendition().m_pattern_scale = toDouble(s->items[0]);
  return std::make_unique<WT_Object>(WT_Type::Line_Style);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiFillPattern(const Token& op) {
  auto fill = std::make_unique<WT_Fill_Pattern>();
  if (!op.items.empty()) {
    const int id = WT_File::fill_pattern_id(op.items[0].text);
    // Works as the line pattern does, but here the id reaches the rendition only through
    // WT_Fill_Pattern::process().
    fill->m_id = id ? id : int(std::clamp<int64_t>(toInteger(op.items[0]), 0, 255));
  }
  if (const Token* s = sub(op.items, "Scale"); s && !s->items.empty()) fill->m_scale = toDouble(s->items[0]);
  return fill;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiOnOff(const Token& op) {
  // Any word other than "on" or "1" means off, and so does a missing one.
  const bool on = !op.items.empty() && (op.items[0].text == "on" || op.items[0].text == "1");
  // Fill is handed on as an object and takes effect when it is processed, while visibility is
  // written to the rendition at once.
  if (op.text == "Fill") return std::make_unique<WT_Fill>(on);
  m_file.rendition().m_visible = on;
  return std::make_unique<WT_Object>(WT_Type::Visibility);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiUrl(const Token& op) {
  WT_Rendition& r = m_file.rendition();
  // Each opcode replaces the whole list, so one without items ends the links that were in force.
  r.m_urls.clear();
  for (const auto& t : op.items) {
    if (t.kind != Token::List) continue;
    WT_URL_Item item;
    size_t at = 0;
    // The index is optional and known by being an unquoted word. When it is missing, the address
    // is the first item.
    if (!t.items.empty() && t.items[0].kind == Token::Word)
      item.m_index = clampToInt32(std::strtoll(t.items[at++].text.c_str(), nullptr, 10));
    if (at < t.items.size()) item.m_address = toText(t.items[at++]);
    if (at < t.items.size()) item.m_friendly_name = toText(t.items[at++]);
    r.m_urls.push_back(std::move(item));
  }
  return std::make_unique<WT_Object>(WT_Type::URL);
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiFont(const Token& op) {
  auto font = std::make_unique<WT_Font_Object>();
  WT_Font& f = font->m_font;
  // Each item sets its bit in the mask along with its value, so process() changes just the fields
  // named here. An item that is no list is the font's name.
  for (const auto& t : op.items) {
    if (t.kind != Token::List) {
      f.m_name = toText(t);
      f.m_fields_defined |= kFontName;
      continue;
    }
    const int64_t v = t.items.empty() ? 0 : toInteger(t.items[0]);
    auto as16 = [&](uint16_t& field, uint32_t bit) {
      // Held to the range before it is narrowed: 70000 becomes 65535, where a bare cast would give
      // 4464.
      field = uint16_t(std::clamp<int64_t>(v, 0, 65535));
      f.m_fields_defined |= bit;
    };
    auto as8 = [&](uint8_t& field, uint32_t bit) {
      field = uint8_t(std::clamp<int64_t>(v, 0, 255));
      f.m_fields_defined |= bit;
    };
    if (t.text == "Name" && !t.items.empty())
      f.m_name = toText(t.items[0]), f.m_fields_defined |= kFontName;
    else if (t.text == "Height")
      f.m_height = clampToInt32(v), f.m_fields_defined |= kFontHeight;
    else if (t.text == "Rotation")
      as16(f.m_rotation, kFontRotation);
    else if (t.text == "WidthScale")
      as16(f.m_width_scale, kFontWidthScale);
    else if (t.text == "Spacing")
      as16(f.m_spacing, kFontSpacing);
    else if (t.text == "Oblique")
      as16(f.m_oblique, kFontOblique);
    else if (t.text == "Flags")
      f.m_flags = clampToInt32(v), f.m_fields_defined |= kFontFlags;
    else if (t.text == "CharSet")
      as8(f.m_charset, kFontCharset);
    else if (t.text == "Pitch")
      as8(f.m_pitch, kFontPitch);
    else if (t.text == "Family")
      as8(f.m_family, kFontFamily);
    else if (t.text == "Style") {
      // A style list states all three flags, so those it does not mention are turned off.
      f.m_bold = f.m_italic = f.m_underlined = 0;
      for (const auto& s : t.items) {
        if (s.text == "bold") f.m_bold = 1;
        if (s.text == "italic") f.m_italic = 1;
        if (s.text == "underlined") f.m_underlined = 1;
      }
      f.m_fields_defined |= kFontStyle;
    }
  }
  return font;
}

std::unique_ptr<WT_Object> WT_File::Parser::asciiText(const Token& op) {
  auto text = std::make_unique<WT_Text>();
  const auto& items = op.items;
  size_t at = 0;
  if (at < items.size()) text->m_position = toPoint(items[at++]);
  if (at < items.size() && items[at].kind != Token::List) text->m_string = toText(items[at++]);
  // The corners are absolute points here, not steps as in the binary form. Fewer than four are
  // ignored.
  if (const Token* b = sub(items, "Bounds"); b && b->items.size() >= 4) {
    text->m_has_bounds = true;
    for (size_t k = 0; k < 4; ++k) text->m_bounds[k] = toPoint(b->items[k]);
  }
  // toPoint() does not move the current point, so it is set here for the binary steps that follow.
  m_current = text->m_position;
  return text;
}

// The single-byte opcodes: the byte, the opcode in words with its form (points of the binary forms
// are steps from the point before, in 16 or 32 bits; a count is one byte, or 0 and 16 bits plus
// 256), and the reader's expression, which gives the object (null for one that hands on nothing).
// Any other byte ends the stream: its size is not known, so nothing after it can be found.
#define RASTOVA_W2D_SINGLE_BYTE_OPCODES(X)                                                                           \
  X(' ', "a blank between opcodes", nullptr)                                                                         \
  X('\t', "a blank between opcodes", nullptr)                                                                        \
  X('\r', "a blank between opcodes", nullptr)                                                                        \
  X('\n', "a blank between opcodes", nullptr)                                                                        \
  X(0x00, "a blank between opcodes", nullptr)                                                                        \
  X('(', "an extended ASCII opcode: (Name ...), read by its name", extendedAscii())                                  \
  X('{', "an extended binary opcode: {, a 32-bit size, a 16-bit id, its data and }", extendedBinary())               \
  X(0x03, "colour as a value: red, green, blue and alpha bytes", colorValue())                                       \
  X('c', "colour as an index of the colour map: a byte", colorIndex())                                               \
  X('C', "colour as an index of the colour map, ASCII", asciiDraw('C'))                                              \
  X(0x17, "line weight: 32 bits, in logical units", lineWeight())                                                    \
  X(0xCC, "line pattern: a byte, its id", linePattern())                                                             \
  X(0xAC, "layer: its number as a count", layer())                                                                   \
  X('F', "fill on", std::make_unique<WT_Fill>(true))                                                                 \
  X('f', "fill off", std::make_unique<WT_Fill>(false))                                                               \
  X('V', "visibility on", visibility(true))                                                                          \
  X('v', "visibility off", visibility(false))                                                                        \
  X('O', "the origin of the steps that follow: two 32-bit coordinates", origin())                                    \
  X('N', "object node: 32 bits", objectNode('N'))                                                                    \
  X('n', "object node: a 16-bit step from the last", objectNode('n'))                                                \
  X(0x0E, "object node: the next after the last", objectNode(0x0E))                                                  \
  X(0x06, "font: 16 bits of the fields it gives, then each field", binaryFont())                                     \
  X(0x0C, "line: two 16-bit steps", line(false))                                                                     \
  X('l', "line: two 32-bit steps", line(true))                                                                       \
  X('L', "line, ASCII: two points", asciiDraw('L'))                                                                  \
  X(0x10, "polyline: a count and 16-bit steps", binaryPointSet(WT_Type::Polyline, false, false))                     \
  X('p', "polyline: a count and 32-bit steps", binaryPointSet(WT_Type::Polyline, true, false))                       \
  X('P', "polyline, ASCII: a count and points", asciiDraw('P'))                                                      \
  X(0x19, "polygon: a count and 16-bit steps", binaryPointSet(WT_Type::Polygon, false, false))                       \
  X('y', "polygon: a count and 32-bit steps", binaryPointSet(WT_Type::Polygon, true, false))                         \
  X('Y', "polygon, ASCII: a count and points", asciiDraw('Y'))                                                       \
  X(0x14, "polytriangle (a strip): a count and 16-bit steps", binaryPointSet(WT_Type::Polytriangle, false, false))   \
  X('t', "polytriangle (a strip): a count and 32-bit steps", binaryPointSet(WT_Type::Polytriangle, true, false))     \
  X('T', "polytriangle, ASCII: a count and points", asciiDraw('T'))                                                  \
  X(0x8D, "polymarker: a count and 16-bit steps", binaryPointSet(WT_Type::Polymarker, false, false))                 \
  X('m', "polymarker: a count and 32-bit steps", binaryPointSet(WT_Type::Polymarker, true, false))                   \
  X('M', "polymarker, ASCII: a count and points", asciiDraw('M'))                                                    \
  X(0x07, "Gouraud polytriangle: a count, each 16-bit step with its colour (red, green, blue, alpha bytes)",         \
    binaryPointSet(WT_Type::Gouraud_Polytriangle, false, true))                                                      \
  X('g', "Gouraud polytriangle: a count, each 32-bit step with its colour (red, green, blue, alpha bytes)",          \
    binaryPointSet(WT_Type::Gouraud_Polytriangle, true, true))                                                       \
  X('G', "Gouraud polytriangle, ASCII: a count, each point with its colour as red,green,blue,alpha", asciiDraw('G')) \
  X(0x11, "Gouraud polyline: a count, each 16-bit step with its colour (red, green, blue, alpha bytes)",             \
    binaryPointSet(WT_Type::Gouraud_Polyline, false, true))                                                          \
  X('q', "Gouraud polyline: a count, each 32-bit step with its colour (red, green, blue, alpha bytes)",              \
    binaryPointSet(WT_Type::Gouraud_Polyline, true, true))                                                           \
  X('Q', "Gouraud polyline, ASCII: a count, each point with its colour as red,green,blue,alpha", asciiDraw('Q'))     \
  X(0x0B, "contour set: a count of contours, a count for each, 16-bit steps", binaryContour(false))                  \
  X('k', "contour set: a count of contours, a count for each, 32-bit steps", binaryContour(true))                    \
  X('K', "contour set, ASCII", asciiDraw('K'))                                                                       \
  X(0x12, "circle: a 16-bit step and a 16-bit radius", binaryCircle(false))                                          \
  X('r', "circle: a 32-bit step and a 32-bit radius", binaryCircle(true))                                            \
  X('R', "circle, ASCII: a point and a radius", asciiDraw('R'))                                                      \
  X(0x92, "circular arc: a 32-bit step, a 32-bit radius, 16-bit start and end", binaryArc())                         \
  X('e', "ellipse or elliptical arc: a 32-bit step, two 32-bit radii, 16-bit start, end and tilt", binaryEllipse())  \
  X('E', "ellipse or elliptical arc, ASCII", asciiDraw('E'))                                                         \
  X('x', "text: a 32-bit step and its string", binaryText(false))                                                    \
  X(0x18, "text with its under- and overscore positions and its box", binaryText(true))

std::unique_ptr<WT_Object> WT_File::Parser::colorValue() {
  // Red comes first, as in the Gouraud opcodes and as the publishers' previews show the colour.
  auto color = std::make_unique<WT_Color>();
  color->m_rgba = redFirst(uint32_t(i32()));
  return color;
}

std::unique_ptr<WT_Object> WT_File::Parser::colorIndex() {
  auto color = std::make_unique<WT_Color>();
  color->m_index = u8();
  // The colour is looked up now, so a later colour map does not alter it. A byte cannot exceed the
  // 256 entries.
  color->m_rgba = m_file.rendition().m_color_map[size_t(color->m_index)];
  return color;
}

std::unique_ptr<WT_Object> WT_File::Parser::lineWeight() {
  // Written at once. The object returned has only a type, and an action registered for it finds
  // the weight in the rendition.
  m_file.rendition().m_line_weight = i32();
  return std::make_unique<WT_Object>(WT_Type::Line_Weight);
}

std::unique_ptr<WT_Object> WT_File::Parser::linePattern() {
  m_file.rendition().m_line_pattern = u8();
  return std::make_unique<WT_Object>(WT_Type::Line_Pattern);
}

std::unique_ptr<WT_Object> WT_File::Parser::visibility(bool on) {
  m_file.rendition().m_visible = on;
  return std::make_unique<WT_Object>(WT_Type::Visibility);
}

std::unique_ptr<WT_Object> WT_File::Parser::origin() {
  const int32_t x = i32(), y = i32();
  // Sets the current point outright where the other binary opcodes add to it. It draws nothing, so
  // no object is handed on.
  m_current = {x, y};
  return nullptr;
}

std::unique_ptr<WT_Object> WT_File::Parser::layer() {
  auto layer = std::make_unique<WT_Layer>();
  // The count form starts at 1, so layer 0 can only come from the ASCII opcode.
  layer->m_number = int32_t(count());
  return layer;
}

std::unique_ptr<WT_Object> WT_File::Parser::objectNode(uint8_t opcode) {
  // A node number in full, as a 16-bit step from the last, or the next one after it.
  auto node = std::make_unique<WT_Object_Node>();
  // The number of the last node that was processed, not merely parsed, because
  // WT_Object_Node::process() is what stores it.
  const int32_t last = m_file.rendition().m_node_number;
  if (opcode == 'N')
    node->m_number = i32();
  else if (opcode == 'n')
    node->m_number = int32_t(uint32_t(last) + uint32_t(int16_t(u16())));
  else
    node->m_number = int32_t(uint32_t(last) + 1u);
  return node;
}

std::unique_ptr<WT_Object> WT_File::Parser::line(bool wide) {
  auto set = std::make_unique<WT_Polyline>();
  // Two steps, the second from the end of the first: from (10, 10), the steps (5, 0) and (0, 5)
  // draw from (15, 10) to (15, 15).
  readPoints(set->m_points, 2, wide);
  return set;
}

// The flag set here lets get_next_object() tell an opcode this reader does not know from data that
// is damaged.
std::unique_ptr<WT_Object> WT_File::Parser::unknownOpcode() {
  // Its size is not known, so nothing after it can be found.
  m_file.m_unknown_opcode = true;
  throw DWFException("unknown W2D opcode");
}

// Gives the next object, passing over opcodes that yield none. It returns false at the end of the
// bytes and also at the end opcode, in which case object is set all the same.
bool WT_File::Parser::next(std::unique_ptr<WT_Object>& object) {
  for (;;) {
    // The one place where the buffer is shortened: no opcode is in progress, so no index into it
    // is held.
    compact();
    if (!more()) return false;
    // Taken after compact() and before the opcode byte is consumed, so it is the offset of that
    // byte.
    m_opcodeStart = m_dropped + m_pos;
    const uint8_t opcode = m_data[m_pos++];
    m_opcode = opcode;
    switch (opcode) {
#define RASTOVA_W2D_CASE(byte, words, read) \
  case byte: object = read; break;
      // Each row of the table becomes a case whose expression runs only for its own byte. Two rows
      // with the same byte would not compile.
      RASTOVA_W2D_SINGLE_BYTE_OPCODES(RASTOVA_W2D_CASE)
#undef RASTOVA_W2D_CASE
      default: object = unknownOpcode();
    }
    // Blanks, the origin and a compression marker hand on no object.
    if (!object) continue;
    return object->object_type() != WT_Type::End_Of_DWF;
  }
}

// ---------------------------------------------------------------------------------------------

WT_File::WT_File() { m_rendition.m_color_map = defaultColorMap(); }
// Defined here and not in the class, because destroying the parser that WT_File owns needs the
// full definition of Parser.
WT_File::~WT_File() = default;

// Returns 0 for a name it does not find, which callers take as the sign to try the text as a
// number. The comparison is exact, including upper and lower case.
int WT_File::line_pattern_id(const std::string& name) {
  for (int id = 1; id <= 35; ++id)
    if (name == kLinePatternNames[id]) return id;
  return 0;
}

int WT_File::fill_pattern_id(const std::string& name) {
  for (int id = 1; id <= 10; ++id)
    if (name == kFillPatternNames[id]) return id;
  return 0;
}

WT_Result WT_File::open() {
  if (m_mode != File_Read || !m_read) return WT_Result::Toolkit_Usage_Error;
  // Runs before the first byte is read, so the action can prepare the source that the read action
  // draws on.
  if (m_open) m_open(*this);
  // The stream is read as its objects are, so that a large page is never held whole.
  auto parser = std::make_unique<Parser>(*this);
  m_open_error.clear();
  const uint8_t* head = nullptr;
  try {
    // Gives null for a stream shorter than 12 bytes, which is then reported as having no W2D
    // header. The pointer is used before anything else is read.
    head = parser->peek(12);
  } catch (const DWFException& e) {
    m_open_error = e.what();
    return WT_Result::Not_A_DWF_File_Error;
  }
  if (!head || (DWFCore::classifyHeader(head, 12) != DWFCore::kW2dStream &&
                DWFCore::classifyHeader(head, 12) != DWFCore::kDwfOldStream)) {
    m_open_error = "it is not a W2D stream: it does not begin with a W2D header";
    return WT_Result::Not_A_DWF_File_Error;
  }
  parser->skip(12);
  // The parser is handed over only after the header has passed, so after a failed open() this call
  // has installed none.
  m_parser = std::move(parser);
  return WT_Result::Success;
}

WT_Result WT_File::close() {
  // The close action runs while the parser and the current object still exist. Resetting the
  // parser afterwards also releases a zlib state left open.
  if (m_close) m_close(*this);
  m_parser.reset();
  m_current.reset();
  m_mode = File_Inactive;
  return WT_Result::Success;
}

// Without a parser this returns false, so get_next_object() on a file that is not open reports the
// end.
bool WT_File::read_object(std::unique_ptr<WT_Object>& object) { return m_parser && m_parser->next(object); }

WT_Result WT_File::get_next_object() {
  // The end and a failure are both final: the detailed error is returned once, and later calls
  // give this result.
  if (m_ended) return WT_Result::End_Of_File_Error;
  std::unique_ptr<WT_Object> object;
  try {
    if (!read_object(object)) {
      m_ended = true;
      return WT_Result::End_Of_File_Error;
    }
  } catch (const DWFException& e) {
    m_ended = true;
    m_stopped = true;
    m_stop.m_what = e.what();
    // True when parsing stopped at a byte with no row in the opcode table, false when the data of
    // a known opcode was at fault.
    m_stop.m_unknown = m_unknown_opcode;
    if (m_parser) m_stop.m_offset = m_parser->m_opcodeStart, m_stop.m_opcode = m_parser->m_opcode;
    return WT_Result::Corrupt_File_Error;
  } catch (const std::bad_alloc&) {
    m_ended = true;
    m_stopped = true;
    m_stop.m_what = "W2D object too large for the memory at hand";
    if (m_parser) m_stop.m_offset = m_parser->m_opcodeStart, m_stop.m_opcode = m_parser->m_opcode;
    return WT_Result::Out_Of_Memory_Error;
  }
  // The file owns the object until the next one replaces it, so a reference kept by an action does
  // not outlast the next call.
  m_current = std::move(object);
  const Object_Action action = m_actions[size_t(m_current->object_type())];
  // A registered action takes the place of process(). If it does not call process() itself, the
  // rendition misses the change, for example whether fill is on. Exceptions thrown by an action
  // are not caught here, as the try block covers parsing only.
  const WT_Result result = action ? action(*m_current, *this) : m_current->process(*this);
  return result;
}
