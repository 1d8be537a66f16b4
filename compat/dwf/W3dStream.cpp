#include "compat/dwf/W3dStream.h"

#include <zlib.h>

#include <cmath>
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

void TK_Shell::Read(BStreamCursor& data) {
  const int options = data.u8();
  m_points = points(data, data.count(BStreamFileToolkit::kMaxCount));
  const size_t length = data.count(BStreamFileToolkit::kMaxCount * 4);
  const std::string raw = data.bytes(length * 4);
  m_faces.resize(length);
  for (size_t i = 0; i < length; ++i) {
    const auto* b = reinterpret_cast<const uint8_t*>(raw.data()) + 4 * i;
    m_faces[i] = int32_t(uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24));
  }
  m_face_flags.clear();
  m_face_colors.clear();
  if (options & 1) {
    const size_t entries = face_entries();
    m_face_flags.resize(entries);
    m_face_colors.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
      m_face_flags[i] = data.u8();
      if (m_face_flags[i] & 1) {
        TK_Point3& c = m_face_colors[i];
        c.x = float(data.u8()) / 255.0f, c.y = float(data.u8()) / 255.0f, c.z = float(data.u8()) / 255.0f;
      }
    }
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
    LogEntry(e.what());
    m_data.clear();
    return m_final = TK_Error;
  }
}

TK_Status BStreamFileToolkit::parsePending() {
  size_t pos = 0;
  auto consume = [&] {
    m_data.erase(m_data.begin(), m_data.begin() + std::ptrdiff_t(pos));
    pos = 0;
  };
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
    if (!handler) throw DWFException("unknown W3D opcode");
    BStreamCursor cursor(m_data.data() + pos + 1, m_data.size() - pos - 1);
    try {
      handler->Read(cursor);
    } catch (const ShortBy& shortBy) {
      consume();
      m_retryAt = shortBy.required + 1;
      return TK_Normal;
    }
    m_retryAt = 0;
    pos += 1 + cursor.position();
    if (handler->Execute(*this) == TK_Error) throw DWFException("W3D handler failed");
  }
  consume();
  return TK_Normal;
}
