#include "compat/dwf/W3dStream.h"

#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

using DWFCore::DWFException;

namespace {

constexpr size_t kMaxComment = size_t(64) << 10;
// Attributes of one shell; every one takes at least its code byte, so this only ends a stream
// that repeats them without end.
constexpr size_t kMaxShellAttributes = 1024;

struct ShortBy : BStreamShortData {
  size_t required;
};

}  // namespace

void BStreamCursor::need(size_t bytes) const {
  if (m_size - m_pos < bytes) throw ShortBy{{}, m_pos + bytes};
}

uint8_t BStreamCursor::u8() {
  need(1);
  return m_data[m_pos++];
}

uint16_t BStreamCursor::u16() {
  need(2);
  const uint16_t v = uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
  m_pos += 2;
  return v;
}

int32_t BStreamCursor::i32() {
  need(4);
  const uint32_t v = uint32_t(m_data[m_pos]) | (uint32_t(m_data[m_pos + 1]) << 8) |
                     (uint32_t(m_data[m_pos + 2]) << 16) | (uint32_t(m_data[m_pos + 3]) << 24);
  m_pos += 4;
  return int32_t(v);
}

float BStreamCursor::f32() {
  const uint32_t bits = uint32_t(i32());
  float v;
  std::memcpy(&v, &bits, 4);
  return v;
}

void BStreamCursor::floats(float* out, size_t count) {
  need(count * 4);
  for (size_t i = 0; i < count; ++i) out[i] = f32();
}

std::vector<float> BStreamCursor::floatArray(size_t count) {
  need(count * 4);
  std::vector<float> values(count);
  floats(values.data(), count);
  return values;
}

std::string BStreamCursor::bytes(size_t count) {
  need(count);
  std::string text(reinterpret_cast<const char*>(m_data + m_pos), count);
  m_pos += count;
  return text;
}

void BStreamCursor::skip(size_t count) {
  need(count);
  m_pos += count;
}

std::string BStreamCursor::shortName() { return bytes(u8()); }

uint32_t BStreamCursor::mask() {
  uint32_t mask = u8();
  if (mask & 0x80) mask |= uint32_t(u16()) << 8;
  if (mask & 0x800000) mask |= uint32_t(u8()) << 24;
  return mask;
}

uint32_t BStreamCursor::maskedValue(uint32_t mask) {
  uint32_t value = u8();
  if (mask & 0x80) value |= uint32_t(u16()) << 8;
  if (mask & 0x800000) value |= uint32_t(u8()) << 24;
  return value;
}

size_t BStreamCursor::count(size_t limit, bool readerLimit) {
  const int32_t n = i32();
  if (n >= 0 && size_t(n) > limit && readerLimit)
    throw W3dLimitReached("a count of " + std::to_string(n) + ", more than the " + std::to_string(limit) +
                          " this reader takes");
  if (n < 0 || size_t(n) > limit) throw DWFException("a count out of range");
  return size_t(n);
}

// ---------------------------------------------------------------------------------------------

namespace {

std::vector<TK_Point3> points(BStreamCursor& data, size_t count) {
  const std::vector<float> v = data.floatArray(count * 3);
  std::vector<TK_Point3> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
  return out;
}

}  // namespace

void TK_Comment::Read(BStreamCursor& data) {
  m_text.clear();
  for (;;) {
    const char c = char(data.u8());
    if (c == '\n') break;
    if (m_text.size() >= kMaxComment) throw DWFException("a comment too long");
    m_text += c;
  }
}

void TK_Referenced_Segment::Read(BStreamCursor& data) {
  m_string = data.shortName();
  m_condition.clear();
  if (data.version() >= 1150) m_condition = data.shortName();
}

void TK_Bounding::Read(BStreamCursor& data) {
  m_type = data.u8();
  if (m_type == 0)
    data.floats(m_values, 6);
  else if (m_type == 1)
    data.floats(m_values, 4);
  else
    throw BStreamNotRead{"bounding volumes of unknown kinds"};
}

void TK_Clip_Rectangle::Read(BStreamCursor& data) {
  data.u8();
  data.floats(m_rect, 4);
}

void TK_Clip_Region::Read(BStreamCursor& data) {
  data.u8();
  m_points = data.floatArray(3 * data.count(BStreamFileToolkit::kMaxCount));
}

void TK_Camera::Read(BStreamCursor& data) {
  m_projection = data.u8();
  data.floats(m_settings, 11);
  // Oblique angles and the near limit follow when the projection says so; the view keeps neither.
  for (int bit : {0x4, 0x8, 0x10})
    if (m_projection & bit) data.f32();
  m_name = Opcode() == '}' ? data.shortName() : std::string();
}

void TK_Visibility::Read(BStreamCursor& data) {
  m_mask = data.mask();
  m_value = data.maskedValue(m_mask);
}

void TK_Color_RGB::Read(BStreamCursor& data) {
  m_mask = data.mask();
  for (float& c : m_rgb) c = float(data.u8()) / 255.0f;
}

void TK_Matrix::Read(BStreamCursor& data) {
  for (int row = 0; row < 4; ++row) data.floats(&m_matrix[4 * row], 3);
  m_matrix[3] = m_matrix[7] = m_matrix[11] = 0.0f;
  m_matrix[15] = 1.0f;
}

void TK_Size::Read(BStreamCursor& data) {
  m_value = data.f32();
  m_units = 0;
  // A size in other units than the default is written negated, its units after it.
  if (m_value < 0.0f) {
    m_units = data.u8();
    m_value = -m_value;
  }
}

void TK_Text_Font::Read(BStreamCursor& data) {
  // The mask's extension bits tell how many bytes it and the value take.
  m_mask = data.u8();
  if (m_mask & Extended) m_mask |= uint32_t(data.u8()) << 8;
  if (m_mask & Extended2) m_mask |= uint32_t(data.u16()) << 16;
  m_value = data.u8();
  if (m_mask & Extended) m_value |= uint32_t(data.u8()) << 8;
  if (m_mask & Extended2) m_value |= uint32_t(data.u16()) << 16;
  const uint32_t known = Names | Size | Size_Tolerance | Transforms | Rotation | Slant | Width_Scale | Extended |
                         Extra_Space | Line_Spacing | Outline | Underline | Strikethrough | Overline | Uniform_Spacing |
                         Extended2;
  if (m_mask & ~known) throw BStreamNotRead{"text fonts with other settings"};
  if (m_mask & Names) m_names = data.shortName();
  if (m_mask & Size) m_size = data.f32(), m_size_units = data.u8();
  if (m_mask & Size_Tolerance) m_tolerance = data.f32(), m_tolerance_units = data.u8();
  if (m_mask & Rotation) m_rotation = data.f32();
  if (m_mask & Slant) m_slant = data.f32();
  if (m_mask & Width_Scale) m_width_scale = data.f32();
  if (m_mask & Extra_Space) m_extra_space = data.f32(), m_space_units = data.u8();
  if (m_mask & Line_Spacing) m_line_spacing = data.f32();
  if (m_mask & Transforms) m_transforms = data.u8();
}

void TK_User_Options::Read(BStreamCursor& data) { m_string = data.bytes(data.u16()); }

void TK_User_Index::Read(BStreamCursor& data) {
  const size_t n = data.count(BStreamFileToolkit::kMaxCount);
  m_indices.clear();
  m_values.clear();
  // Both lists are read before either is kept, so that a short buffer allocates nothing.
  const std::string raw = data.bytes(8 * n);
  auto at = [&raw](size_t i) {
    const auto* b = reinterpret_cast<const uint8_t*>(raw.data()) + 4 * i;
    return int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
  };
  for (size_t i = 0; i < n; ++i) m_indices.push_back(at(i));
  for (size_t i = 0; i < n; ++i) m_values.push_back(at(n + i));
}

void TK_User_Data::Read(BStreamCursor& data) {
  m_size = data.count(BStreamFileToolkit::kMaxInflated);
  data.skip(m_size);
  if (Opcode() == '[' && data.u8() != ']') throw DWFException("user data without its end mark");
}

void TK_Polypoint::Read(BStreamCursor& data) { m_points = points(data, data.count(BStreamFileToolkit::kMaxCount)); }

void TK_Ellipse::Read(BStreamCursor& data) {
  data.floats(&m_center.x, 9);
  if (Opcode() == 'e') {
    m_start = data.f32();
    m_end = data.f32();
    // Left out by the importer, which has no arc to draw of them.
    if (!std::isfinite(m_start) || !std::isfinite(m_end)) m_left_out = "elliptical arcs of angles that are no numbers";
  }
}

void TK_NURBS_Curve::Read(BStreamCursor& data) {
  m_options = data.u8();
  if (m_options & ~0x0F) throw BStreamNotRead{"NURBS curves with other settings"};
  m_degree = data.u8();
  const size_t n = data.count(BStreamFileToolkit::kMaxCount);
  m_control_points = points(data, n);
  m_weights.clear();
  m_knots.clear();
  m_start = 0, m_end = 1;
  if (m_options & 1) m_weights = data.floatArray(n);
  if (m_options & 2) m_knots = data.floatArray(n + size_t(m_degree) + 1);
  if (m_options & 4) m_start = data.f32();
  if (m_options & 8) m_end = data.f32();
}

void TK_NURBS_Surface::Read(BStreamCursor& data) {
  const int options = data.u8();
  if (options & ~0x03) throw BStreamNotRead{"trimmed NURBS surfaces"};
  const size_t ud = data.u8(), vd = data.u8();
  const size_t nu = data.count(BStreamFileToolkit::kMaxCount), nv = data.count(BStreamFileToolkit::kMaxCount);
  if (nu && nv > BStreamFileToolkit::kMaxCount / nu) throw DWFException("a NURBS surface too large");
  m_points = data.floatArray(3 * nu * nv);
  if (options & 1) data.skip(4 * nu * nv);
  if (options & 2) data.skip(4 * (nu + ud + 1 + nv + vd + 1));
}

void TK_Mesh::Read(BStreamCursor& data) {
  const size_t rows = data.count(BStreamFileToolkit::kMaxCount), columns = data.count(BStreamFileToolkit::kMaxCount);
  if (rows && columns > BStreamFileToolkit::kMaxCount / rows) throw DWFException("a mesh too large");
  m_rows = int32_t(rows), m_columns = int32_t(columns);
  m_points = data.floatArray(3 * rows * columns);
}

size_t TK_Shell::face_entries() const {
  size_t entries = 0;
  for (size_t g = 0; g < m_faces.size(); ++entries) {
    const int32_t n = m_faces[g];
    // A count of zero still moves on: the walk always ends.
    g += 1 + size_t(n < 0 ? -int64_t(n) : int64_t(n));
  }
  return entries;
}

namespace {

// Points as samples of `bits` bits (most significant first) spread over their bounding box.
std::vector<TK_Point3> quantizedPoints(const std::string& packed, size_t count, const float* box, unsigned bits) {
  const double top = double((uint64_t(1) << bits) - 1);
  std::vector<TK_Point3> out(count);
  uint64_t held = 0;
  unsigned heldBits = 0;
  size_t at = 0;
  for (size_t i = 0; i < 3 * count; ++i) {
    while (heldBits < bits) {
      held = (held << 8) | uint8_t(packed[at++]);
      heldBits += 8;
    }
    const uint64_t sample = (held >> (heldBits - bits)) & ((uint64_t(1) << bits) - 1);
    heldBits -= bits;
    const size_t axis = i % 3;
    const double low = box[axis], high = box[3 + axis];
    (&out[i / 3].x)[axis] = float(low + double(sample) * (high - low) / top);
  }
  return out;
}

std::vector<int32_t> int32s(BStreamCursor& data, size_t count) {
  const std::string raw = data.bytes(count * 4);
  std::vector<int32_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const auto* b = reinterpret_cast<const uint8_t*>(raw.data()) + 4 * i;
    out[i] = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
  }
  return out;
}

// Triangle strips (and fans, of a negative count) as the face list of their triangles;
// `stripOfFace` tells each face's strip and `strips` counts them. Every second triangle of a strip
// is turned so that all keep the strip's winding; the degenerate triangles that join strips are
// left out.
std::vector<int32_t> stripFaces(const std::vector<int32_t>& list, std::vector<size_t>& stripOfFace, size_t& strips) {
  std::vector<int32_t> faces;
  stripOfFace.clear();
  strips = 0;
  for (size_t g = 0; g < list.size(); ++strips) {
    const bool fan = list[g] < 0;
    const int64_t k = fan ? -int64_t(list[g]) : int64_t(list[g]);
    if (k < 3 || uint64_t(k) > list.size() - g - 1) throw DWFException("a shell's triangle strip of a bad length");
    const int32_t* s = &list[g + 1];
    for (int64_t j = 0; j + 2 < k; ++j) {
      const int32_t a = fan ? s[0] : s[j + (j & 1)], b = fan ? s[j + 1] : s[j + 1 - (j & 1)], c = s[j + 2];
      if (a == b || b == c || a == c) continue;
      if (faces.size() >= BStreamFileToolkit::kMaxCount * 4) throw DWFException("a shell's triangle strips too long");
      faces.insert(faces.end(), {3, a, b, c});
      stripOfFace.push_back(strips);
    }
    g += 1 + size_t(k);
  }
  return faces;
}

// The number of one of `count` things, in as few bytes as the count needs.
size_t indexWidth(size_t count) { return count < 256 ? 1 : count < 65536 ? 2 : 4; }

size_t readIndex(BStreamCursor& data, size_t width) {
  return width == 1 ? data.u8() : width == 2 ? data.u16() : size_t(uint32_t(data.i32()));
}

std::string attributeName(int code) {
  if (code == 1 || code == 2) return "compressed normals";
  if ((code >= 3 && code <= 4) || (code >= 27 && code <= 28)) return "texture coordinates";
  if (code >= 5 && code <= 16) return "colours at their points";
  if (code >= 21 && code <= 26) return "markers at their points";
  if (code >= 35 && code <= 36) return "colours by index on their faces";
  if (code >= 37 && code <= 38) return "normals of their faces";
  if (code >= 39 && code <= 42) return "visibility or patterns of their faces";
  if (code >= 71 && code <= 82) return "attributes of their edges";
  return "attributes of unknown kinds (code " + std::to_string(code) + ")";
}

}  // namespace

void TK_Shell::Read(BStreamCursor& data) {
  m_options = data.u8();
  // Its data's layout is not known: nothing after the shell can be found.
  if (m_options & Connectivity_Compressed) {
    char form[40];
    std::snprintf(form, sizeof form, "W3D shell options 0x%02X", unsigned(m_options));
    throw BStreamNotRead{"shells", form};
  }
  if (m_options & Extended) data.u16();
  m_has_geometry = false;
  m_points.clear();
  m_faces.clear();
  m_face_flags.clear();
  m_face_colors.clear();
  const bool refinement = !(m_options & First_Pass);
  if (refinement) data.i32();
  data.u8();  // level of detail
  if (m_options & Bounding_Only) {
    float box[6];
    data.floats(box, 6);
    m_left_out = "bounding boxes standing for shells";
    return;
  }
  if (m_options & Connectivity_Coded) {
    data.skip(data.count(BStreamFileToolkit::kMaxInflated));
    m_left_out = "shells stored in a compressed form";
    // Their attributes are counted by the points they coded: nothing tells where they end.
    if (m_options & Has_Optionals) m_stops_after = "shells stored in a compressed form, with attributes";
    return;
  }
  const size_t count = data.count(BStreamFileToolkit::kMaxCount);
  bool pointsKnown = true;
  if (m_options & Compressed_Points) {
    const int scheme = data.u8();
    float box[6];
    data.floats(box, 6);
    const unsigned bits = data.u8();
    if (bits < 1 || bits > 31) throw DWFException("a shell's points of " + std::to_string(bits) + " bits");
    const size_t size = data.count(BStreamFileToolkit::kMaxInflated);
    if (uint64_t(size) * 8 < uint64_t(3) * count * bits)
      throw DWFException("a shell's points shorter than their count");
    const std::string packed = data.bytes(size);
    pointsKnown = scheme <= 1;
    if (pointsKnown) m_points = quantizedPoints(packed, count, box, bits);
  } else {
    m_points = points(data, count);
  }
  const size_t length = data.count(BStreamFileToolkit::kMaxCount * 4);
  const bool strips = (m_options & Triangle_Strips) != 0;
  std::vector<size_t> stripOfFace;
  size_t stripCount = 0;
  m_faces = strips ? stripFaces(int32s(data, length), stripOfFace, stripCount) : int32s(data, length);
  if (m_options & Has_Optionals) readOptionals(data, count, stripCount, stripOfFace);
  if (!pointsKnown) {
    m_points.clear();
    m_faces.clear();
    m_left_out = "shells whose points are packed in another form";
    return;
  }
  if (refinement) {
    m_left_out = "later passes over shells";
    return;
  }
  m_has_geometry = true;
}

void TK_Shell::readOptionals(BStreamCursor& data, size_t points, size_t stripCount,
                             const std::vector<size_t>& stripOfFace) {
  const bool strips = (m_options & Triangle_Strips) != 0;
  // Colours go to the faces' own entries: a face is an outline (a hole is none), or a strip.
  std::vector<size_t> entryOfFace;
  if (!strips) {
    size_t entry = 0;
    for (size_t g = 0; g < m_faces.size(); ++entry) {
      const int32_t n = m_faces[g];
      if (n > 0) entryOfFace.push_back(entry);
      g += 1 + size_t(n < 0 ? -int64_t(n) : int64_t(n));
    }
  }
  const size_t faces = strips ? stripCount : entryOfFace.size();
  std::vector<uint8_t> flags(faces, 0);
  std::vector<TK_Point3> colors(faces);
  auto color = [&](size_t face) {
    float c[3];
    data.floats(c, 3);
    if (face >= faces) throw DWFException("a shell's face colour for a face it does not have");
    flags[face] |= 1;
    colors[face] = {c[0], c[1], c[2]};
  };
  for (size_t attributes = 0;; ++attributes) {
    if (attributes >= kMaxShellAttributes) throw DWFException("a shell's attributes without end");
    const int code = data.u8();
    if (code == 0) break;
    if (code == 17 || code == 19) {
      data.skip((code == 17 ? 12 : 8) * points);
    } else if (code == 18 || code == 20) {
      const size_t n = data.count(points, false);
      data.skip(n * (indexWidth(points) + (code == 18 ? 12 : 8)));
    } else if (code == 33) {
      for (size_t f = 0; f < faces; ++f) color(f);
    } else if (code == 34) {
      const size_t n = data.count(faces, false);
      std::vector<size_t> listed(n);
      for (size_t& f : listed) f = readIndex(data, indexWidth(faces));
      for (size_t f : listed) color(f);
    } else {
      // What follows belongs to an attribute whose size is not known: the shell is kept as read
      // so far and the stream ends here.
      m_stops_after = "shells with " + attributeName(code);
      break;
    }
  }
  if (strips) {
    for (size_t strip : stripOfFace) {
      m_face_flags.push_back(flags[strip]);
      m_face_colors.push_back(colors[strip]);
    }
    return;
  }
  m_face_flags.assign(face_entries(), 0);
  m_face_colors.assign(m_face_flags.size(), TK_Point3{});
  for (size_t f = 0; f < faces; ++f) {
    m_face_flags[entryOfFace[f]] = flags[f];
    m_face_colors[entryOfFace[f]] = colors[f];
  }
}

void TK_Text::Read(BStreamCursor& data) {
  data.floats(&m_position.x, 3);
  m_encoding = Opcode() == 'x' ? data.u8() : 0;
  m_string = data.bytes(data.count(kMaxComment));
}

// ---------------------------------------------------------------------------------------------

std::string BStreamFileToolkit::OpcodeName(unsigned char opcode) {
  switch (opcode) {
    case 0x00: return "the stream's end";
    case 0x01: return "pauses";
    case 0x02: return "materials";
    case 0x07: return "callbacks";
    case 0x08:
    case 0x09:
    case 0x0A: return "indexed colours";
    case 0x0B: return "colours given as values";
    case 0x0C: return "colour maps";
    case 0x0D: return "edge patterns";
    case 0x0E: return "edge weights";
    case 0x0F: return "complex clip regions";
    case 0x10: return "sets of polylines";
    case 0x11: return "rays";
    case 0x12:
    case 0x13: return "references to other files";
    case 0x14: return "thumbnails";
    case 0x15: return "links";
    case 0x16: return "Unicode user options";
    case 0x17: return "geometry options";
    case 0x18: return "XML data";
    case 0x19: return "detail levels";
    case 0x1A: return "spheres";
    case ' ': return "text spacing";
    case '!': return "selectability";
    case '"': return "material colours";
    case '#': return "window frames";
    case '$': return "texture matrices";
    case '%': return "modelling matrices";
    case '&': return "repeated objects";
    case '\'': return "conditional actions";
    case '(':
    case ')':
    case 's': return "segments";
    case '*': return "text alignment";
    case '+': return "marker sizes";
    case ',': return "streaming modes";
    case '-': return "line patterns";
    case '.': return "local lights";
    case '/': return "cutting planes";
    case '0': return "drawing priorities";
    case ':': return "geometry attributes";
    case ';': return "comments";
    case '<': return "included segments";
    case '=': return "line weights";
    case '>': return "cameras";
    case '?': return "conditions";
    case '@': return "marker symbols";
    case 'A': return "NURBS surfaces";
    case 'B':
    case 'b': return "bounding volumes";
    case 'C': return "circles";
    case 'D': return "the stream's dictionary";
    case 'E': return "ellipses";
    case 'F': return "text fonts";
    case 'G': return "polygons";
    case 'H': return "display heuristics";
    case 'I': return "file information";
    case 'J': return "line styles";
    case 'K':
    case 'k': return "key renumbering";
    case 'L': return "polylines";
    case 'M': return "meshes";
    case 'N': return "NURBS curves";
    case 'O': return "clip regions";
    case 'P': return "face patterns";
    case 'Q': return "poly-cylinders";
    case 'R': return "rendering options";
    case 'S': return "shells";
    case 'T':
    case 'x': return "texts";
    case 'U': return "user options";
    case 'V': return "visibility";
    case 'W': return "windows";
    case 'X': return "markers";
    case 'Y': return "cylinders";
    case 'Z':
    case 'z': return "compression";
    case '[':
    case ']': return "user data";
    case '\\': return "circular chords";
    case '^': return "spot lights";
    case '_': return "the dictionary's locator";
    case '`': return "infinite lines";
    case 'a': return "area lights";
    case 'c': return "circular arcs";
    case 'd': return "distant lights";
    case 'e': return "elliptical arcs";
    case 'f': return "embedded fonts";
    case 'g': return "grids";
    case 'h': return "polygon handedness";
    case 'i': return "images";
    case 'j': return "glyph definitions";
    case 'l': return "lines";
    case 'm': return "user index data";
    case 'n': return "user indices";
    case 'o': return "clip rectangles";
    case 'p': return "window patterns";
    case 'q': return "tags";
    case 'r': return "geometry references";
    case 't': return "textures";
    case 'u': return "named style definitions";
    case 'v': return "user values";
    case 'w': return "circular wedges";
    case 'y': return "named styles";
    case '{': return "style segments";
    case '|': return "text paths";
    case '}': return "views";
    case '~': return "colours";
    case 0x7F: return "deleted objects";
    case 0xFF: return "extended opcodes";
    default: break;
  }
  return "an opcode that is not known";
}

struct BStreamFileToolkit::Inflater {
  z_stream z{};
  bool open = false;
  std::vector<uint8_t> head;  // the first bytes, until they tell whether a zlib header is there
  ~Inflater() {
    if (open) inflateEnd(&z);
  }
};

BStreamFileToolkit::BStreamFileToolkit() {
  SetOpcodeHandler(';', new TK_Comment);
  SetOpcodeHandler('I', new TK_File_Info);
  for (unsigned char op : {'q', char(0x01), 'z'}) SetOpcodeHandler(op, new TK_Nothing(op));
  for (unsigned char op : {'K', 'k', '0', 'v'}) SetOpcodeHandler(op, new TK_Int(op));
  SetOpcodeHandler('(', new TK_Open_Segment);
  SetOpcodeHandler(')', new TK_Close_Segment);
  SetOpcodeHandler('s', new TK_Reopen_Segment);
  for (unsigned char op : {'<', '{'}) SetOpcodeHandler(op, new TK_Referenced_Segment(op));
  SetOpcodeHandler('&', new TK_Instance);
  for (unsigned char op : {'b', 'B'}) SetOpcodeHandler(op, new TK_Bounding(op));
  SetOpcodeHandler('o', new TK_Clip_Rectangle);
  SetOpcodeHandler('O', new TK_Clip_Region);
  SetOpcodeHandler('W', new TK_Window);
  for (unsigned char op : {'>', '}'}) SetOpcodeHandler(op, new TK_Camera(op));
  SetOpcodeHandler('V', new TK_Visibility);
  SetOpcodeHandler('"', new TK_Color);
  SetOpcodeHandler('~', new TK_Color_RGB);
  for (unsigned char op : {'%', '$'}) SetOpcodeHandler(op, new TK_Matrix(op));
  for (unsigned char op : {'P', 'p', '@', '*', '#', 'h'}) SetOpcodeHandler(op, new TK_Enumerated(op));
  for (unsigned char op : {char(0x0E), '=', '+', ' '}) SetOpcodeHandler(op, new TK_Size(op));
  SetOpcodeHandler('F', new TK_Text_Font);
  SetOpcodeHandler('U', new TK_User_Options);
  SetOpcodeHandler('n', new TK_User_Index);
  for (unsigned char op : {'[', char(0x18)}) SetOpcodeHandler(op, new TK_User_Data(op));
  for (unsigned char op : {'X', 'd', '.'}) SetOpcodeHandler(op, new TK_Point(op));
  for (unsigned char op : {'C', 'c', '\\', 'w'}) SetOpcodeHandler(op, new TK_Circle(op));
  for (unsigned char op : {'E', 'e'}) SetOpcodeHandler(op, new TK_Ellipse(op));
  for (unsigned char op : {'l', '`', char(0x11)}) SetOpcodeHandler(op, new TK_Line(op));
  for (unsigned char op : {'G', 'L'}) SetOpcodeHandler(op, new TK_Polypoint(op));
  SetOpcodeHandler('S', new TK_Shell);
  SetOpcodeHandler('M', new TK_Mesh);
  SetOpcodeHandler('N', new TK_NURBS_Curve);
  SetOpcodeHandler('A', new TK_NURBS_Surface);
  for (unsigned char op : {'T', 'x'}) SetOpcodeHandler(op, new TK_Text(op));
}

BStreamFileToolkit::~BStreamFileToolkit() = default;

void BStreamFileToolkit::SetOpcodeHandler(int opcode, BBaseOpcodeHandler* handler) {
  m_handlers[size_t(opcode) & 0xFF].reset(handler);
}

void BStreamFileToolkit::LogEntry(const std::string& text) {
  // The log is for people reading it; a hostile stream may not grow it without end.
  if (m_log.size() < 10000) m_log.push_back(text.substr(0, 1024));
}

void BStreamFileToolkit::stop(bool damaged, const std::string& what, unsigned char opcode, uint64_t offset,
                              const std::string& form) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", unsigned(opcode));
  m_stop = W3dStop{damaged, what, name, offset, form, false};
  m_error = (form.empty() ? what : what + " in a form not read (" + form + ")") + " (opcode " + name + " at byte " +
            std::to_string(offset) + " of the stream)";
  LogEntry(m_error);
  m_data.clear();
  m_inflating = false;
  m_inflater.reset();
  m_final = TK_Error;
}

void BStreamFileToolkit::inflateInput(const uint8_t* data, size_t size) {
  Inflater& inflater = *m_inflater;
  if (!inflater.open) {
    // A zlib header (a deflate method and a check that divides by 31) or a bare deflated run.
    inflater.head.insert(inflater.head.end(), data, data + size);
    if (inflater.head.size() < 2) return;
    const unsigned cmf = inflater.head[0], flg = inflater.head[1];
    const bool wrapped = (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && (cmf * 256 + flg) % 31 == 0;
    const int started = inflateInit2(&inflater.z, wrapped ? 15 : -15);
    if (started == Z_MEM_ERROR) throw std::bad_alloc();
    if (started != Z_OK) throw DWFException("the inflater could not start");
    inflater.open = true;
    const std::vector<uint8_t> head = std::move(inflater.head);
    inflateInput(head.data(), head.size());
    return;
  }
  z_stream& z = inflater.z;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  uint8_t out[65536];
  while (m_inflating) {
    z.next_out = out;
    z.avail_out = sizeof out;
    const int status = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof out - z.avail_out;
    m_inflated += produced;
    if (m_inflated > m_inflateLimit)
      throw W3dLimitReached("deflated data that inflate to more than " + std::to_string(m_inflateLimit) +
                            " bytes, the most this reader takes");
    m_data.insert(m_data.end(), out, out + produced);
    if (status == Z_STREAM_END) {
      m_deflateEnded = true;
      // What follows the deflated run is read as it is.
      m_data.insert(m_data.end(), z.next_in, z.next_in + z.avail_in);
      m_inflater.reset();
      m_inflating = false;
      return;
    }
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status != Z_OK && status != Z_BUF_ERROR) throw DWFException("damaged deflated data");
    if (z.avail_in == 0 && produced == 0) return;
    if (status == Z_BUF_ERROR && produced == 0) return;
  }
}

TK_Status BStreamFileToolkit::ParseBuffer(const char* buffer, int size) {
  if (m_final != TK_Normal) return m_final;
  try {
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    const size_t count = size > 0 ? size_t(size) : 0;
    if (m_inflating)
      inflateInput(bytes, count);
    else
      m_data.insert(m_data.end(), bytes, bytes + count);
    return parsePending();
  } catch (const W3dLimitReached& e) {
    stop(false, e.what(), 'Z', m_consumed + m_data.size());
    m_stop.limit = true;
    return m_final;
  } catch (const DWFException& e) {
    // Damage of the deflated data, found while the opcodes before it were read.
    stop(true, e.what(), 'Z', m_consumed + m_data.size());
    return m_final;
  }
}

namespace {

// "V11.55" in the header comment is version 1155.
int commentVersionOf(const std::string& comment) {
  for (size_t at = comment.find('V'); at != std::string::npos; at = comment.find('V', at + 1)) {
    size_t i = at + 1;
    int major = 0, minor = 0, digits = 0;
    while (i < comment.size() && std::isdigit(static_cast<unsigned char>(comment[i])) && digits < 4)
      major = major * 10 + (comment[i++] - '0'), ++digits;
    if (!digits || i >= comment.size() || comment[i] != '.') continue;
    ++i;
    digits = 0;
    while (i < comment.size() && std::isdigit(static_cast<unsigned char>(comment[i])) && digits < 2)
      minor = minor * 10 + (comment[i++] - '0'), ++digits;
    if (digits) return major * 100 + minor;
  }
  return 0;
}

}  // namespace

TK_Status BStreamFileToolkit::parsePending() {
  size_t pos = 0;
  auto consume = [&] {
    m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(pos));
    m_consumed += pos;
    pos = 0;
  };
  while (pos < m_data.size()) {
    if (m_data.size() - pos < m_retryAt) break;
    const uint8_t opcode = m_data[pos];
    const uint64_t at = m_consumed + pos;
    if (!m_started && opcode != ';') {
      stop(true, "data that is not a W3D stream", opcode, at);
      return m_final;
    }
    if (opcode == 0x00) {
      m_data.clear();
      return m_final = TK_Complete;
    }
    if (opcode == 'Z') {
      std::vector<uint8_t> rest(m_data.begin() + std::ptrdiff_t(pos) + 1, m_data.end());
      m_consumed += pos + 1;
      m_data.clear();
      pos = 0;
      m_inflater = std::make_unique<Inflater>();
      m_inflating = true;
      inflateInput(rest.data(), rest.size());
      continue;
    }
    BBaseOpcodeHandler* handler = m_handlers[opcode].get();
    if (!handler) {
      stop(false, OpcodeName(opcode), opcode, at);
      return m_final;
    }
    BStreamCursor cursor(m_data.data() + pos + 1, m_data.size() - pos - 1, m_version);
    handler->m_left_out.clear();
    handler->m_stops_after.clear();
    try {
      handler->Read(cursor);
    } catch (const ShortBy& shortBy) {
      consume();
      m_retryAt = shortBy.required + 1;
      return TK_Normal;
    } catch (const BStreamNotRead& notRead) {
      stop(false, notRead.what, opcode, at, notRead.form);
      return m_final;
    } catch (const W3dLimitReached& e) {
      stop(false, std::string(e.what()) + " in " + OpcodeName(opcode), opcode, at);
      m_stop.limit = true;
      return m_final;
    } catch (const DWFException& e) {
      stop(true, std::string(e.what()) + " in " + OpcodeName(opcode), opcode, at);
      return m_final;
    }
    m_retryAt = 0;
    pos += 1 + cursor.position();
    if (!m_started) {
      m_started = true;
      if (const auto* comment = dynamic_cast<const TK_Comment*>(handler)) m_version = commentVersionOf(comment->m_text);
    }
    if (!handler->LeftOut().empty()) ++m_leftOut[handler->LeftOut()];
    try {
      if (handler->Execute(*this) == TK_Error) throw DWFException("a handler that failed");
    } catch (const DWFException& e) {
      stop(true, e.what(), opcode, at);
      return m_final;
    }
    if (!handler->StopsAfter().empty()) {
      stop(false, handler->StopsAfter(), opcode, at);
      return m_final;
    }
  }
  consume();
  return TK_Normal;
}

TK_Status BStreamFileToolkit::EndOfInput() {
  if (m_final != TK_Normal || m_data.empty() || m_inflating || !m_deflateEnded) return m_final;
  const uint8_t opcode = m_data[0];
  char form[40];
  if (opcode == 'S' && m_data.size() > 1)
    std::snprintf(form, sizeof form, "W3D shell options 0x%02X", unsigned(m_data[1]));
  else
    std::snprintf(form, sizeof form, "W3D opcode 0x%02X", unsigned(opcode));
  stop(false, OpcodeName(opcode), opcode, m_consumed, form);
  return m_final;
}
