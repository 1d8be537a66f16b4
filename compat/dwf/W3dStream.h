#pragma once
// The W3D stream reader: a 3D stream is a sequence of one-byte opcodes, each followed by its data
// (little-endian integers, 32-bit floats), read by one handler object per opcode. The reader takes
// the stream in buffers of any size; an opcode whose data has not all arrived waits for the next
// buffer. A comment (';' to the end of the line) opens the stream; 'Z' starts a deflated run that
// lasts to the end of its zlib stream; 0x00 ends the stream. Counts are checked against the
// reader's limits, deflated data against its inflated-size limit; an unknown opcode or a damaged
// record ends the stream with an error.
//
// The forms read (n a 32-bit count, f a float, s8 a name of a one-byte length):
//   '(' '<' '{' s8 name        ')' nothing          's' i32 key          'I' i32 flags
//   '~' i32 mask, 3 bytes rgb  '"' i32 mask, s8     'V' i32 mask, i32 value
//   '%' 16 f                   '>' '}' byte projection, 11 f (position, target, up, width, height), s8
//   'P' 'p' '@' '*' '#' 'h' byte                    0x0E '=' '+' ' ' f, byte units
//   'F' i32 mask, i32 value, then by mask: 0x1 n + names, 0x2 f + byte, 0x10 f, 0x40 f, 0x100 f + byte
//   'U' n + text               '&' i32 index        'o' byte, 4 f        'O' byte, n, 3n f
//   'l' 6 f                    'L' 'G' n, 3n f      'C' 'c' '\\' 'w' 9 f (start, middle, end)
//   'E' 9 f (centre, major, minor), 'e' also 2 f (start, end as fractions of a turn)
//   'N' byte options, byte degree, n, 3n f; n f weights (options 1); n+degree+1 f knots (options 2);
//       2 f (options 4)
//   'A' byte options, byte u and v degree, nu, nv, 3 nu nv f; weights (1); knots (2)
//   'M' rows, columns, 3 rows columns f
//   'S' byte options, n, points, face list length, i32 face list, then with options 1 one byte of
//       flags per face entry, followed by 3 bytes rgb when the flags have bit 1. The points are 3n f,
//       or with options 2 quantized: 6 f (the box's low and high corners), a byte of bits b (1 to 31)
//       and the 3n coordinates as b-bit samples packed most significant bit first (a sample s is
//       low + s / (2^b - 1) * (high - low)). With options 4 the face list holds triangle strips, each
//       a count k >= 3 and k point indices giving k - 2 triangles; the flags are then one per strip.
//   'T' 3 f, n + bytes         'x' 3 f, byte encoding, n + bytes

#include <memory>
#include <string>
#include <vector>

#include "compat/dwf/DWFCore.h"

enum TK_Status { TK_Normal = 0, TK_Complete = 1, TK_Error = 2, TK_Pending = 3 };

class BStreamFileToolkit;

// The data of one opcode as it arrives; reads past what arrived raise BStreamShortData.
class BStreamCursor {
public:
  BStreamCursor(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t u8();
  int32_t i32();
  float f32();
  void floats(float* out, size_t count);
  std::vector<float> floatArray(size_t count);
  std::string bytes(size_t count);
  std::string shortName();
  // A count of at most `limit`; a negative or larger one is damage.
  size_t count(size_t limit);
  size_t position() const { return m_pos; }

private:
  void need(size_t bytes) const;
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
};

struct BStreamShortData {};

class BBaseOpcodeHandler {
public:
  explicit BBaseOpcodeHandler(unsigned char opcode) : m_opcode(opcode) {}
  virtual ~BBaseOpcodeHandler() = default;
  unsigned char Opcode() const { return m_opcode; }
  // Reads the opcode's data (the opcode byte is already taken).
  virtual void Read(BStreamCursor& data) = 0;
  // Acts on what was read; the toolkit's own handlers only keep it.
  virtual TK_Status Execute(BStreamFileToolkit& tk) {
    (void)tk;
    return TK_Normal;
  }

private:
  unsigned char m_opcode;
};

struct TK_Point3 {
  float x = 0, y = 0, z = 0;
};

class TK_Comment : public BBaseOpcodeHandler {
public:
  TK_Comment() : BBaseOpcodeHandler(';') {}
  void Read(BStreamCursor& data) override;
  std::string m_text;
};

class TK_File_Info : public BBaseOpcodeHandler {
public:
  TK_File_Info() : BBaseOpcodeHandler('I') {}
  void Read(BStreamCursor& data) override { m_flags = data.i32(); }
  int32_t m_flags = 0;
};

class TK_Open_Segment : public BBaseOpcodeHandler {
public:
  TK_Open_Segment() : BBaseOpcodeHandler('(') {}
  void Read(BStreamCursor& data) override { m_string = data.shortName(); }
  std::string m_string;
};

class TK_Close_Segment : public BBaseOpcodeHandler {
public:
  TK_Close_Segment() : BBaseOpcodeHandler(')') {}
  void Read(BStreamCursor&) override {}
};

class TK_Reopen_Segment : public BBaseOpcodeHandler {
public:
  TK_Reopen_Segment() : BBaseOpcodeHandler('s') {}
  void Read(BStreamCursor& data) override { m_index = data.i32(); }
  int32_t m_index = 0;
};

// Include_Segment '<' and Style_Segment '{'.
class TK_Referenced_Segment : public BBaseOpcodeHandler {
public:
  explicit TK_Referenced_Segment(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override { m_string = data.shortName(); }
  std::string m_string;
};

class TK_Instance : public BBaseOpcodeHandler {
public:
  TK_Instance() : BBaseOpcodeHandler('&') {}
  void Read(BStreamCursor& data) override { m_index = data.i32(); }
  int32_t m_index = 0;
};

class TK_Clip_Rectangle : public BBaseOpcodeHandler {
public:
  TK_Clip_Rectangle() : BBaseOpcodeHandler('o') {}
  void Read(BStreamCursor& data) override;
  float m_rect[4] = {0, 0, 0, 0};
};

class TK_Clip_Region : public BBaseOpcodeHandler {
public:
  TK_Clip_Region() : BBaseOpcodeHandler('O') {}
  void Read(BStreamCursor& data) override;
  std::vector<float> m_points;
};

// Camera '>' (a named view) and View '}' (the model's view).
class TK_Camera : public BBaseOpcodeHandler {
public:
  explicit TK_Camera(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  int m_projection = 0;
  float m_settings[11] = {};  // position, target, up vector, field width and height
  std::string m_name;
};

class TK_Visibility : public BBaseOpcodeHandler {
public:
  TK_Visibility() : BBaseOpcodeHandler('V') {}
  void Read(BStreamCursor& data) override;
  uint32_t m_mask = 0, m_value = 0;
};

class TK_Color : public BBaseOpcodeHandler {
public:
  TK_Color() : BBaseOpcodeHandler('"') {}
  void Read(BStreamCursor& data) override;
  uint32_t m_mask = 0;
  std::string m_name;
};

class TK_Color_RGB : public BBaseOpcodeHandler {
public:
  TK_Color_RGB() : BBaseOpcodeHandler('~') {}
  void Read(BStreamCursor& data) override;
  uint32_t m_mask = 0;
  float m_rgb[3] = {0, 0, 0};  // channels in [0, 1]
};

class TK_Matrix : public BBaseOpcodeHandler {
public:
  explicit TK_Matrix(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override { data.floats(m_matrix, 16); }
  float m_matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class TK_Enumerated : public BBaseOpcodeHandler {
public:
  explicit TK_Enumerated(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override { m_value = data.u8(); }
  int m_value = 0;
};

class TK_Size : public BBaseOpcodeHandler {
public:
  explicit TK_Size(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  float m_value = 0;
  int m_units = 0;
};

class TK_Text_Font : public BBaseOpcodeHandler {
public:
  enum : uint32_t {
    Names = 0x1, Size = 0x2, Rotation = 0x10, Width_Scale = 0x40, Extra_Space = 0x100, Transforms = 0x400,
    Underline = 0x800, Overline = 0x2000
  };
  TK_Text_Font() : BBaseOpcodeHandler('F') {}
  void Read(BStreamCursor& data) override;
  uint32_t m_mask = 0, m_value = 0;
  std::string m_names;
  float m_size = 0, m_rotation = 0, m_width_scale = 1, m_extra_space = 0;
  int m_size_units = 0, m_space_units = 0;
};

class TK_User_Options : public BBaseOpcodeHandler {
public:
  TK_User_Options() : BBaseOpcodeHandler('U') {}
  void Read(BStreamCursor& data) override;
  std::string m_string;
};

class TK_Line : public BBaseOpcodeHandler {
public:
  TK_Line() : BBaseOpcodeHandler('l') {}
  void Read(BStreamCursor& data) override { data.floats(&m_points[0].x, 6); }
  TK_Point3 m_points[2];
};

// Polyline 'L' and Polygon 'G'.
class TK_Polypoint : public BBaseOpcodeHandler {
public:
  explicit TK_Polypoint(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  std::vector<TK_Point3> m_points;
};

// Circle 'C', Circular_Arc 'c', Circular_Chord '\\' and Circular_Wedge 'w'.
class TK_Circle : public BBaseOpcodeHandler {
public:
  explicit TK_Circle(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override { data.floats(&m_start.x, 9); }
  TK_Point3 m_start, m_middle, m_end;
};

// Ellipse 'E' and Elliptical_Arc 'e'.
class TK_Ellipse : public BBaseOpcodeHandler {
public:
  explicit TK_Ellipse(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  TK_Point3 m_center, m_major, m_minor;
  float m_start = 0, m_end = 1;
};

class TK_NURBS_Curve : public BBaseOpcodeHandler {
public:
  TK_NURBS_Curve() : BBaseOpcodeHandler('N') {}
  void Read(BStreamCursor& data) override;
  int m_options = 0, m_degree = 0;
  std::vector<TK_Point3> m_control_points;
  std::vector<float> m_weights, m_knots;
  float m_start = 0, m_end = 1;
};

class TK_NURBS_Surface : public BBaseOpcodeHandler {
public:
  TK_NURBS_Surface() : BBaseOpcodeHandler('A') {}
  void Read(BStreamCursor& data) override;
  std::vector<float> m_points;
};

class TK_Mesh : public BBaseOpcodeHandler {
public:
  TK_Mesh() : BBaseOpcodeHandler('M') {}
  void Read(BStreamCursor& data) override;
  int32_t m_rows = 0, m_columns = 0;
  std::vector<float> m_points;
};

class TK_Shell : public BBaseOpcodeHandler {
public:
  enum : int { Face_Colors = 0x1, Quantized_Points = 0x2, Triangle_Strips = 0x4 };
  TK_Shell() : BBaseOpcodeHandler('S') {}
  void Read(BStreamCursor& data) override;
  std::vector<TK_Point3> m_points;
  // Faces and holes as counts and point indices, whatever form the stream gave them in.
  std::vector<int32_t> m_faces;
  // One per face entry (outlines and holes alike) when the shell has face colours.
  std::vector<uint8_t> m_face_flags;
  std::vector<TK_Point3> m_face_colors;
  // The number of entries of the face list.
  size_t face_entries() const;
};

// Text 'T' and Text_With_Encoding 'x'.
class TK_Text : public BBaseOpcodeHandler {
public:
  explicit TK_Text(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  TK_Point3 m_position;
  int m_encoding = 0;
  std::string m_string;
};

class BStreamFileToolkit {
public:
  static constexpr size_t kMaxCount = size_t(4) << 20;
  static constexpr size_t kMaxInflated = size_t(512) << 20;

  BStreamFileToolkit();
  ~BStreamFileToolkit();
  BStreamFileToolkit(const BStreamFileToolkit&) = delete;
  BStreamFileToolkit& operator=(const BStreamFileToolkit&) = delete;

  // The toolkit owns the handler and drops the one it had for the opcode.
  void SetOpcodeHandler(int opcode, BBaseOpcodeHandler* handler);
  // Reads what the buffer adds to the stream: TK_Complete once the stream's end was read,
  // TK_Error (for this and every later call) on damage, TK_Normal otherwise.
  TK_Status ParseBuffer(const char* buffer, int size);
  // Inflated bytes the stream may produce at most (kMaxInflated unless set).
  void SetInflateLimit(size_t bytes) { m_inflateLimit = bytes; }
  void SetReadStream(DWFCore::DWFInputStream* stream) { m_stream = stream; }
  DWFCore::DWFInputStream* GetReadStream() const { return m_stream; }
  void LogEntry(const std::string& text);
  const std::vector<std::string>& Log() const { return m_log; }
  // Why the stream ended in TK_Error; empty before that.
  const std::string& Error() const { return m_error; }
  // Whether what arrived ends inside an opcode or a deflated run: a stream cut short.
  bool Pending() const { return !m_data.empty() || m_inflating; }

private:
  TK_Status parsePending();
  void inflateInput(const uint8_t* data, size_t size);

  std::unique_ptr<BBaseOpcodeHandler> m_handlers[256];
  std::vector<uint8_t> m_data;  // opcodes not yet read
  size_t m_retryAt = 0;
  bool m_inflating = false;
  struct Inflater;
  std::unique_ptr<Inflater> m_inflater;
  size_t m_inflated = 0;
  size_t m_inflateLimit = kMaxInflated;
  bool m_started = false;
  TK_Status m_final = TK_Normal;
  DWFCore::DWFInputStream* m_stream = nullptr;
  std::vector<std::string> m_log;
  std::string m_error;
  uint64_t m_consumed = 0;  // bytes of opcodes read, after inflation
};
