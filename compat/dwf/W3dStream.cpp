#include "compat/dwf/W3dStream.h"

#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

using DWFCore::DWFException;

namespace {

constexpr size_t kMaxComment = size_t(64) << 10;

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

int32_t BStreamCursor::i32() {
  need(4);
  const uint32_t v = uint32_t(m_data[m_pos]) | (uint32_t(m_data[m_pos + 1]) << 8) | (uint32_t(m_data[m_pos + 2]) << 16) |
                     (uint32_t(m_data[m_pos + 3]) << 24);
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

std::string BStreamCursor::shortName() { return bytes(u8()); }

size_t BStreamCursor::count(size_t limit) {
  const int32_t n = i32();
  if (n < 0 || size_t(n) > limit) throw DWFException("W3D count out of range");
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
    if (m_text.size() >= kMaxComment) throw DWFException("W3D comment too long");
    m_text += c;
  }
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
  m_name = data.shortName();
}

void TK_Visibility::Read(BStreamCursor& data) {
  m_mask = uint32_t(data.i32());
  m_value = uint32_t(data.i32());
}

void TK_Color::Read(BStreamCursor& data) {
  m_mask = uint32_t(data.i32());
  m_name = data.shortName();
}

void TK_Color_RGB::Read(BStreamCursor& data) {
  m_mask = uint32_t(data.i32());
  for (float& c : m_rgb) c = float(data.u8()) / 255.0f;
}

void TK_Size::Read(BStreamCursor& data) {
  m_value = data.f32();
  m_units = data.u8();
}

void TK_Text_Font::Read(BStreamCursor& data) {
  m_mask = uint32_t(data.i32());
  m_value = uint32_t(data.i32());
  if (m_mask & Names) m_names = data.bytes(data.count(kMaxComment));
  if (m_mask & Size) m_size = data.f32(), m_size_units = data.u8();
  if (m_mask & Rotation) m_rotation = data.f32();
  if (m_mask & Width_Scale) m_width_scale = data.f32();
  if (m_mask & Extra_Space) m_extra_space = data.f32(), m_space_units = data.u8();
}

void TK_User_Options::Read(BStreamCursor& data) { m_string = data.bytes(data.count(kMaxComment)); }

void TK_Polypoint::Read(BStreamCursor& data) { m_points = points(data, data.count(BStreamFileToolkit::kMaxCount)); }

void TK_Ellipse::Read(BStreamCursor& data) {
  data.floats(&m_center.x, 9);
  if (Opcode() == 'e') {
    m_start = data.f32();
    m_end = data.f32();
  }
}

void TK_NURBS_Curve::Read(BStreamCursor& data) {
  m_options = data.u8();
  m_degree = data.u8();
  const size_t n = data.count(BStreamFileToolkit::kMaxCount);
  m_control_points = points(data, n);
  m_weights.clear();
  m_knots.clear();
  if (m_options & 1) m_weights = data.floatArray(n);
  if (m_options & 2) m_knots = data.floatArray(n + size_t(m_degree) + 1);
  if (m_options & 4) m_start = data.f32(), m_end = data.f32();
}

void TK_NURBS_Surface::Read(BStreamCursor& data) {
  const int options = data.u8();
  const size_t ud = data.u8(), vd = data.u8();
  const size_t nu = data.count(BStreamFileToolkit::kMaxCount), nv = data.count(BStreamFileToolkit::kMaxCount);
  if (nu && nv > BStreamFileToolkit::kMaxCount / nu) throw DWFException("W3D surface too large");
  m_points = data.floatArray(3 * nu * nv);
  if (options & 1) data.floatArray(nu * nv);
  if (options & 2) data.floatArray(nu + ud + 1 + nv + vd + 1);
}

void TK_Mesh::Read(BStreamCursor& data) {
  const size_t rows = data.count(BStreamFileToolkit::kMaxCount), columns = data.count(BStreamFileToolkit::kMaxCount);
  if (rows && columns > BStreamFileToolkit::kMaxCount / rows) throw DWFException("W3D mesh too large");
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
std::vector<TK_Point3> quantizedPoints(BStreamCursor& data, size_t count) {
  float box[6];
  data.floats(box, 6);
  const unsigned bits = data.u8();
  if (bits < 1 || bits > 31) throw DWFException("W3D shell samples of " + std::to_string(bits) + " bits");
  const std::string packed = data.bytes((3 * count * bits + 7) / 8);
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

// Triangle strips as the face list of their triangles; `stripOfFace` tells each face's strip and
// `strips` counts them. Every second triangle is turned so that all keep the strip's winding; the
// degenerate triangles that join strips are left out.
std::vector<int32_t> stripFaces(const std::vector<int32_t>& list, std::vector<size_t>& stripOfFace, size_t& strips) {
  std::vector<int32_t> faces;
  stripOfFace.clear();
  strips = 0;
  for (size_t g = 0; g < list.size(); ++strips) {
    const int32_t k = list[g];
    if (k < 3 || size_t(k) > list.size() - g - 1) throw DWFException("W3D shell strip of a bad length");
    const int32_t* s = &list[g + 1];
    for (int32_t j = 0; j + 2 < k; ++j) {
      const int32_t a = s[j + (j & 1)], b = s[j + 1 - (j & 1)], c = s[j + 2];
      if (a == b || b == c || a == c) continue;
      if (faces.size() >= BStreamFileToolkit::kMaxCount * 4) throw DWFException("W3D shell strips too long");
      faces.insert(faces.end(), {3, a, b, c});
      stripOfFace.push_back(strips);
    }
    g += 1 + size_t(k);
  }
  return faces;
}

}  // namespace

void TK_Shell::Read(BStreamCursor& data) {
  const int options = data.u8();
  const size_t count = data.count(BStreamFileToolkit::kMaxCount);
  m_points = (options & Quantized_Points) ? quantizedPoints(data, count) : points(data, count);
  const size_t length = data.count(BStreamFileToolkit::kMaxCount * 4);
  const bool strips = (options & Triangle_Strips) != 0;
  std::vector<size_t> stripOfFace;
  size_t stripCount = 0;
  m_faces = strips ? stripFaces(int32s(data, length), stripOfFace, stripCount) : int32s(data, length);
  m_face_flags.clear();
  m_face_colors.clear();
  if (!(options & Face_Colors)) return;
  // One colour per face entry, or per strip for every triangle the strip gives.
  const size_t entries = strips ? stripCount : face_entries();
  std::vector<uint8_t> flags(entries);
  std::vector<TK_Point3> colors(entries);
  for (size_t i = 0; i < entries; ++i) {
    flags[i] = data.u8();
    if (flags[i] & 1) {
      TK_Point3& c = colors[i];
      c.x = float(data.u8()) / 255.0f, c.y = float(data.u8()) / 255.0f, c.z = float(data.u8()) / 255.0f;
    }
  }
  if (!strips) {
    m_face_flags = std::move(flags);
    m_face_colors = std::move(colors);
    return;
  }
  for (size_t strip : stripOfFace) {
    m_face_flags.push_back(flags[strip]);
    m_face_colors.push_back(colors[strip]);
  }
}

void TK_Text::Read(BStreamCursor& data) {
  data.floats(&m_position.x, 3);
  m_encoding = Opcode() == 'x' ? data.u8() : 0;
  m_string = data.bytes(data.count(kMaxComment));
}

// ---------------------------------------------------------------------------------------------

struct BStreamFileToolkit::Inflater {
  z_stream z{};
  bool open = false;
  ~Inflater() {
    if (open) inflateEnd(&z);
  }
};

BStreamFileToolkit::BStreamFileToolkit() {
  SetOpcodeHandler(';', new TK_Comment);
  SetOpcodeHandler('I', new TK_File_Info);
  SetOpcodeHandler('(', new TK_Open_Segment);
  SetOpcodeHandler(')', new TK_Close_Segment);
  SetOpcodeHandler('s', new TK_Reopen_Segment);
  for (unsigned char op : {'<', '{'}) SetOpcodeHandler(op, new TK_Referenced_Segment(op));
  SetOpcodeHandler('&', new TK_Instance);
  SetOpcodeHandler('o', new TK_Clip_Rectangle);
  SetOpcodeHandler('O', new TK_Clip_Region);
  for (unsigned char op : {'>', '}'}) SetOpcodeHandler(op, new TK_Camera(op));
  SetOpcodeHandler('V', new TK_Visibility);
  SetOpcodeHandler('"', new TK_Color);
  SetOpcodeHandler('~', new TK_Color_RGB);
  SetOpcodeHandler('%', new TK_Matrix('%'));
  for (unsigned char op : {'P', 'p', '@', '*', '#', 'h'}) SetOpcodeHandler(op, new TK_Enumerated(op));
  for (unsigned char op : {char(0x0E), '=', '+', ' '}) SetOpcodeHandler(op, new TK_Size(op));
  SetOpcodeHandler('F', new TK_Text_Font);
  SetOpcodeHandler('U', new TK_User_Options);
  for (unsigned char op : {'C', 'c', '\\', 'w'}) SetOpcodeHandler(op, new TK_Circle(op));
  for (unsigned char op : {'E', 'e'}) SetOpcodeHandler(op, new TK_Ellipse(op));
  SetOpcodeHandler('l', new TK_Line);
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

void BStreamFileToolkit::inflateInput(const uint8_t* data, size_t size) {
  z_stream& z = m_inflater->z;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(size);
  uint8_t out[65536];
  while (m_inflating) {
    z.next_out = out;
    z.avail_out = sizeof out;
    const int status = inflate(&z, Z_NO_FLUSH);
    const size_t produced = sizeof out - z.avail_out;
    m_inflated += produced;
    if (m_inflated > m_inflateLimit) throw DWFException("W3D stream inflates beyond its limit");
    m_data.insert(m_data.end(), out, out + produced);
    if (status == Z_STREAM_END) {
      // What follows the deflated run is read as it is.
      m_data.insert(m_data.end(), z.next_in, z.next_in + z.avail_in);
      m_inflater.reset();
      m_inflating = false;
      return;
    }
    if (status != Z_OK && status != Z_BUF_ERROR) throw DWFException("W3D deflated data is damaged");
    if (z.avail_in == 0 && produced == 0) return;
    if (status == Z_BUF_ERROR && produced == 0) return;
  }
}

TK_Status BStreamFileToolkit::ParseBuffer(const char* buffer, int size) {
  if (m_final != TK_Normal) return m_final;
  try {
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffer);
    const size_t count = size > 0 ? size_t(size) : 0;
    if (m_inflating) inflateInput(bytes, count);
    else m_data.insert(m_data.end(), bytes, bytes + count);
    return parsePending();
  } catch (const DWFException& e) {
    m_error = e.what();
    LogEntry(m_error);
    m_data.clear();
    m_inflating = false;
    return m_final = TK_Error;
  }
}

TK_Status BStreamFileToolkit::parsePending() {
  size_t pos = 0;
  auto consume = [&] {
    m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(pos));
    m_consumed += pos;
    pos = 0;
  };
  auto where = [&] { return " at byte " + std::to_string(m_consumed + pos) + " of the stream"; };
  while (pos < m_data.size()) {
    if (m_data.size() - pos < m_retryAt) break;
    const uint8_t opcode = m_data[pos];
    if (!m_started && opcode != ';') throw DWFException("not a W3D stream");
    m_started = true;
    if (opcode == 0x00) {
      m_data.clear();
      return m_final = TK_Complete;
    }
    if (opcode == 0x01 || opcode == 'z') {
      ++pos;
      continue;
    }
    if (opcode == 'Z') {
      std::vector<uint8_t> rest(m_data.begin() + std::ptrdiff_t(pos) + 1, m_data.end());
      m_consumed += pos + 1;
      m_data.clear();
      pos = 0;
      m_inflater = std::make_unique<Inflater>();
      if (inflateInit(&m_inflater->z) != Z_OK) throw DWFException("W3D inflater could not start");
      m_inflater->open = true;
      m_inflating = true;
      inflateInput(rest.data(), rest.size());
      continue;
    }
    BBaseOpcodeHandler* handler = m_handlers[opcode].get();
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", unsigned(opcode));
    if (!handler) throw DWFException(std::string("unknown W3D opcode ") + name + where());
    BStreamCursor cursor(m_data.data() + pos + 1, m_data.size() - pos - 1);
    try {
      handler->Read(cursor);
    } catch (const ShortBy& shortBy) {
      consume();
      m_retryAt = shortBy.required + 1;
      return TK_Normal;
    } catch (const DWFException& e) {
      throw DWFException(std::string(e.what()) + " (opcode " + name + where() + ")");
    }
    m_retryAt = 0;
    const std::string at = where();
    pos += 1 + cursor.position();
    try {
      if (handler->Execute(*this) == TK_Error) throw DWFException("W3D handler failed");
    } catch (const DWFException& e) {
      throw DWFException(std::string(e.what()) + " (opcode " + name + at + ")");
    }
  }
  consume();
  return TK_Normal;
}
