#pragma once
// The W3D stream reader. A stream is a sequence of one-byte opcodes, each followed by its data
// (little-endian integers, 32-bit floats), read by one handler object per opcode. It opens with a
// comment that carries the stream's version ("V11.55" is 1155), usually followed by the file
// information and 'Z', after which the rest is one zlib stream (with or without its header)
// until that stream ends; 'z' inside it marks the end of compression and 0x00 ends the stream.
// The reader takes the stream in buffers of any size; an opcode whose data has not all arrived
// waits for the next buffer, so nothing is allocated for data the stream does not hold.
//
// Opcodes carry no length of their own: an opcode this reader has no form for stops the stream
// (what came before it stays read), and so does damage (a count past the reader's limits, a bad
// deflated run). A part of an opcode that is kept aside by its length (a shell coded by its
// connectivity) is skipped and counted, and the stream goes on.
//
// The forms read (n a 32-bit count, f a float, s8 a text of a one-byte length, s16 one of a
// two-byte length, mask a geometry mask: a byte, two more bytes when it has bit 0x80 and one more
// when it then has bit 0x800000):
//   ';' text to '\n'         'I' i32 flags            'Z' 'z' 0x01 0x00 ')' 'q' nothing
//   '(' s8 name              's' i32 index            '<' '{' s8 name, from version 1150 s8 condition
//   'K' 'k' i32 key          '0' i32 priority         'b' 'B' byte kind, 6 f (a box) or 4 f (a sphere)
//   '%' '$' 12 f: the rows of a 4x4 matrix without its last column (0, 0, 0, 1)
//   '~' mask, 3 bytes rgb    'V' mask, then the value in as many bytes as the mask
//   'h' 'P' 'p' '@' '*' '#' byte          0x0E '=' '+' ' ' f, a negative one followed by a byte of units
//   'F' mask and value (a byte, one more with bit 0x80, two more with bit 0x8000), then by the mask:
//       0x1 s8 names, 0x2 f + byte, 0x4 f + byte, 0x10 f, 0x20 f, 0x40 f, 0x100 f + byte, 0x200 f,
//       0x8 byte; bits 0x400 0x800 0x1000 0x2000 0x4000 carry no data
//   'U' s16 text             'n' n, then n indices and n values (i32)        'v' i32
//   '[' n, n bytes, ']'      0x18 n, n bytes (XML)    'W' 4 f                 'o' byte, 4 f
//   'O' byte, n, 3n f        '>' byte projection, 11 f (position, target, up vector, field width and
//       height), f with projection 0x4, f with 0x8, f with 0x10; '}' the same and s8 name
//   'd' '.' 3 f (lights)     'X' 3 f                  'l' '`' 0x11 6 f        'L' 'G' n, 3n f
//   'C' 'c' '\\' 'w' 9 f (start, middle, end)         'E' 9 f (centre, major, minor), 'e' also 2 f
//   'N' byte options, byte degree, n, 3n f; n f weights (0x1); n+degree+1 f knots (0x2); f start
//       (0x4); f end (0x8)
//   'A' byte options, byte u and v degree, nu, nv, 3 nu nv f; nu nv f weights (0x1); knots (0x2)
//   'M' rows, columns, 3 rows columns f
//   'T' 3 f, n + bytes       'x' 3 f, byte encoding, n + bytes
//   'S' byte options (0x40, points and faces coded by their connectivity in another way, is not
//       read: the stream stops there), a u16 of more options with 0x80, i32 index of the shell
//       refined without 0x10,
//       byte level of detail; then 6 f only (0x20, a box standing for the shell); or n + n bytes of
//       points and faces coded by their connectivity (0x2, skipped); or the points, n and either 3n f
//       or (0x1, quantized) byte scheme, 6 f (the box's low and high corners), byte bits b (1 to 31),
//       n bytes of the 3n samples packed most significant bit first (a sample s is
//       low + s / (2^b - 1) * (high - low)); then the face list, n and n i32, each face a count and
//       its point indices, a negative count a hole of the face before, or with 0x4 triangle strips
//       (a count k >= 3 and k indices, k - 2 triangles; a negative count -k a fan); then with 0x8
//       attributes, each a byte code and its data, to code 0: 17 3n f normals, 19 2n f normals by
//       two angles, 18 and 20 the same for a list of points (n, then each point's number in a byte,
//       u16 or i32 as the point count needs), 33 3 f per face colour, 34 the same for a list of faces.
//       A face colour is per face (a hole is no face), per strip for strips.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compat/dwf/DWFCore.h"

enum TK_Status : int { TK_Normal = 0, TK_Complete = 1, TK_Error = 2, TK_Pending = 3 };

class BStreamFileToolkit;

// The data of one opcode as it arrives; reads past what arrived raise BStreamShortData.
class BStreamCursor {
 public:
  BStreamCursor(const uint8_t* data, size_t size, int version = 0) : m_data(data), m_size(size), m_version(version) {}
  uint8_t u8();
  uint16_t u16();
  int32_t i32();
  float f32();
  void floats(float* out, size_t count);
  std::vector<float> floatArray(size_t count);
  std::string bytes(size_t count);
  void skip(size_t count);
  std::string shortName();
  // A geometry mask: a byte, then two bytes with bit 0x80 and one more with bit 0x800000.
  uint32_t mask();
  // A value of as many bytes as the mask took.
  uint32_t maskedValue(uint32_t mask);
  // A count of at most `limit`; a negative or larger one is damage, unless the limit is one of
  // the reader's own (`readerLimit`), whose message says so (W3dLimitReached).
  size_t count(size_t limit, bool readerLimit = true);
  size_t position() const { return m_pos; }
  // The stream's version from its header comment (1155 for "V11.55"), 0 when it gave none.
  int version() const { return m_version; }

 private:
  void need(size_t bytes) const;
  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  int m_version;
};

struct BStreamShortData {};

// Raised by a handler for a form of its opcode that this reader does not read; `what` says it in
// plain words ("shells with compressed normals"). A handler that knows what in the data names the
// form says it in `form` ("W3D shell options 0x5A"), and `what` is then the opcode's name.
struct BStreamNotRead {
  explicit BStreamNotRead(std::string what_, std::string form_ = std::string())
      : what(std::move(what_)), form(std::move(form_)) {}
  std::string what;
  std::string form;
};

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
  // After a Read: what of the opcode was skipped, in plain words (empty when nothing), and what of
  // the stream cannot be read after it (empty when the stream goes on).
  const std::string& LeftOut() const { return m_left_out; }
  const std::string& StopsAfter() const { return m_stops_after; }

 protected:
  std::string m_left_out;
  std::string m_stops_after;

 private:
  friend class BStreamFileToolkit;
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

// Opcodes that carry no data: tags, pauses, the end of compression.
class TK_Nothing : public BBaseOpcodeHandler {
 public:
  explicit TK_Nothing(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor&) override {}
};

// Opcodes of one 32-bit value: keys, priorities, user values.
class TK_Int : public BBaseOpcodeHandler {
 public:
  explicit TK_Int(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override { m_value = data.i32(); }
  int32_t m_value = 0;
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
  void Read(BStreamCursor& data) override;
  std::string m_string;
  std::string m_condition;
};

class TK_Instance : public BBaseOpcodeHandler {
 public:
  TK_Instance() : BBaseOpcodeHandler('&') {}
  void Read(BStreamCursor&) override { throw BStreamNotRead{"repeated objects"}; }
};

// Bounding 'b' and Bounding_Info 'B': a box or a sphere.
class TK_Bounding : public BBaseOpcodeHandler {
 public:
  explicit TK_Bounding(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  int m_type = 0;  // 0 a box, 1 a sphere
  float m_values[6] = {};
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

class TK_Window : public BBaseOpcodeHandler {
 public:
  TK_Window() : BBaseOpcodeHandler('W') {}
  void Read(BStreamCursor& data) override { data.floats(m_window, 4); }
  float m_window[4] = {};
};

// Camera '>' (a segment's camera) and View '}' (a named view).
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
  void Read(BStreamCursor&) override { throw BStreamNotRead{"material colours"}; }
};

class TK_Color_RGB : public BBaseOpcodeHandler {
 public:
  TK_Color_RGB() : BBaseOpcodeHandler('~') {}
  void Read(BStreamCursor& data) override;
  uint32_t m_mask = 0;
  float m_rgb[3] = {0, 0, 0};  // channels in [0, 1]
};

// Modelling_Matrix '%' and Texture_Matrix '$'; the values in stream order, the last column filled.
class TK_Matrix : public BBaseOpcodeHandler {
 public:
  explicit TK_Matrix(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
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
  int m_units = 0;  // 0 when the stream gave none
};

class TK_Text_Font : public BBaseOpcodeHandler {
 public:
  enum : uint32_t {
    Names = 0x1,
    Size = 0x2,
    Size_Tolerance = 0x4,
    Transforms = 0x8,
    Rotation = 0x10,
    Slant = 0x20,
    Width_Scale = 0x40,
    Extended = 0x80,
    Extra_Space = 0x100,
    Line_Spacing = 0x200,
    Outline = 0x400,
    Underline = 0x800,
    Strikethrough = 0x1000,
    Overline = 0x2000,
    Uniform_Spacing = 0x4000,
    Extended2 = 0x8000
  };
  TK_Text_Font() : BBaseOpcodeHandler('F') {}
  void Read(BStreamCursor& data) override;
  uint32_t m_mask = 0, m_value = 0;
  std::string m_names;
  float m_size = 0, m_tolerance = 0, m_rotation = 0, m_slant = 0, m_width_scale = 1, m_extra_space = 0,
        m_line_spacing = 1;
  int m_size_units = 0, m_tolerance_units = 0, m_space_units = 0, m_transforms = 0;
};

class TK_User_Options : public BBaseOpcodeHandler {
 public:
  TK_User_Options() : BBaseOpcodeHandler('U') {}
  void Read(BStreamCursor& data) override;
  std::string m_string;
};

class TK_User_Index : public BBaseOpcodeHandler {
 public:
  TK_User_Index() : BBaseOpcodeHandler('n') {}
  void Read(BStreamCursor& data) override;
  std::vector<int32_t> m_indices, m_values;
};

// User_Data '[' and XML 0x18: bytes of a stated size for another program.
class TK_User_Data : public BBaseOpcodeHandler {
 public:
  explicit TK_User_Data(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override;
  size_t m_size = 0;
};

// Markers 'X' and the distant and local lights 'd' '.': one point.
class TK_Point : public BBaseOpcodeHandler {
 public:
  explicit TK_Point(unsigned char opcode) : BBaseOpcodeHandler(opcode) {}
  void Read(BStreamCursor& data) override { data.floats(&m_point.x, 3); }
  TK_Point3 m_point;
};

// Line 'l', Infinite_Line '`' and Infinite_Ray 0x11: two points.
class TK_Line : public BBaseOpcodeHandler {
 public:
  explicit TK_Line(unsigned char opcode = 'l') : BBaseOpcodeHandler(opcode) {}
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
  enum : int {
    Compressed_Points = 0x01,
    Connectivity_Coded = 0x02,
    Triangle_Strips = 0x04,
    Has_Optionals = 0x08,
    First_Pass = 0x10,
    Bounding_Only = 0x20,
    Connectivity_Compressed = 0x40,
    Extended = 0x80
  };
  TK_Shell() : BBaseOpcodeHandler('S') {}
  void Read(BStreamCursor& data) override;
  int m_options = 0;
  // Whether the points and faces below are the shell's: not for a box standing in for it, a later
  // pass over an earlier shell or points and faces in a coded form this reader skips.
  bool m_has_geometry = false;
  std::vector<TK_Point3> m_points;
  // Faces and holes as counts and point indices, whatever form the stream gave them in.
  std::vector<int32_t> m_faces;
  // One per face entry (outlines and holes alike) when the shell has face colours.
  std::vector<uint8_t> m_face_flags;
  std::vector<TK_Point3> m_face_colors;
  // The number of entries of the face list.
  size_t face_entries() const;

 private:
  void readOptionals(BStreamCursor& data, size_t points, size_t strips, const std::vector<size_t>& stripOfFace);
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

// A stream that passes one of this reader's limits (what it inflates to, a count), which is no
// damage of the stream.
class W3dLimitReached : public DWFCore::DWFException {
 public:
  using DWFCore::DWFException::DWFException;
};

// Why a stream stopped before its end: a part this reader does not read, a limit of this reader
// (`limit`), or damage.
struct W3dStop {
  bool damaged = false;
  // In plain words: "display heuristics" (what is not read), or what is wrong.
  std::string what;
  // The opcode (as "0x48") and the byte of the stream at which it stands.
  std::string opcode;
  uint64_t offset = 0;
  // Set when the opcode is known but its data are in a form this reader does not read: what in the
  // data says so ("W3D shell options 0x5A"), `what` being the opcode's name ("shells").
  std::string form;
  // Set when a limit of this reader stopped it, which is no damage.
  bool limit = false;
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
  // TK_Error (for this and every later call) when it stopped, TK_Normal otherwise.
  TK_Status ParseBuffer(const char* buffer, int size);
  // Inflated bytes the stream may produce at most (kMaxInflated unless set).
  void SetInflateLimit(size_t bytes) { m_inflateLimit = bytes; }
  void SetReadStream(DWFCore::DWFInputStream* stream) { m_stream = stream; }
  DWFCore::DWFInputStream* GetReadStream() const { return m_stream; }
  void LogEntry(const std::string& text);
  const std::vector<std::string>& Log() const { return m_log; }
  // Why the stream ended in TK_Error, as one line; empty before that.
  const std::string& Error() const { return m_error; }
  // The same in parts; null before that.
  const W3dStop* Stopped() const { return m_final == TK_Error ? &m_stop : nullptr; }
  // The parts skipped so that the stream could go on, in plain words, each with how often.
  const std::map<std::string, size_t>& LeftOut() const { return m_leftOut; }
  // Whether what arrived ends inside an opcode: a stream cut short. A deflated run that stops
  // without its end after a whole opcode has lost nothing that can be told.
  bool Pending() const { return !m_data.empty(); }
  // Tells the toolkit the stream has no more bytes. An opcode still waiting for data after its
  // deflated run came to its end is not cut short: the stream holds all there is, so the opcode's
  // data are in a form this reader does not read, and the stream stops there (TK_Error). Otherwise
  // the status stays as it was.
  TK_Status EndOfInput();
  // The version of the header comment (1155 for "V11.55"), 0 before it or when it gave none.
  int GetVersion() const { return m_version; }
  // What the opcode stands for, in plain words ("shells").
  static std::string OpcodeName(unsigned char opcode);

 private:
  TK_Status parsePending();
  void inflateInput(const uint8_t* data, size_t size);
  void stop(bool damaged, const std::string& what, unsigned char opcode, uint64_t offset,
            const std::string& form = std::string());

  std::unique_ptr<BBaseOpcodeHandler> m_handlers[256];
  std::vector<uint8_t> m_data;  // opcodes not yet read
  size_t m_retryAt = 0;
  bool m_inflating = false;
  // Whether a deflated run of the stream came to its end.
  bool m_deflateEnded = false;
  struct Inflater;
  std::unique_ptr<Inflater> m_inflater;
  size_t m_inflated = 0;
  size_t m_inflateLimit = kMaxInflated;
  bool m_started = false;
  int m_version = 0;
  TK_Status m_final = TK_Normal;
  DWFCore::DWFInputStream* m_stream = nullptr;
  std::vector<std::string> m_log;
  std::string m_error;
  W3dStop m_stop;
  std::map<std::string, size_t> m_leftOut;
  uint64_t m_consumed = 0;  // bytes of opcodes read, after inflation
};
