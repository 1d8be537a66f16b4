#pragma once
// The W2D stream reader: one object per opcode, in the ASCII and the binary forms of the format,
// read through the stream actions that its user installs and handed to one action per object kind.
// Attribute opcodes (colour, line weight, fill, visibility, patterns, URLs, ...) update the reader's
// rendition by default. Every count and length is checked against the bytes that remain; a damaged
// stream ends with an error result, and stop() says where and why.
//
// The stream begins with "(W2D V06.00)" or an older "(DWF V0n.nn)", which open() checks. The
// opcodes the reader reads, each with its form, are listed once, in WT_File.cpp, and its parser is
// made from those lists: RASTOVA_W2D_SINGLE_BYTE_OPCODES (single bytes, ASCII and binary),
// RASTOVA_W2D_ASCII_OPCODES (extended ASCII "(Name ...)", by name) and RASTOVA_W2D_BINARY_OPCODES
// (extended binary "{" size id ... "}", by id). Every other extended ASCII opcode is passed over by
// its parentheses (quoted strings and "{" counted data inside it taken as they are), and those whose
// settings change how the page looks are counted (passed_over()); every other extended binary
// opcode is passed over by its size. Any other single byte ends the stream, as its size cannot be
// known, and so does a part compressed by the LZ method: the objects read before it stay, and
// stop() tells where the rest began.

#include <array>
#include <map>
#include <string>

#include "compat/dwf/DWFCore.h"

enum class WT_Result {
  Success = 0,
  Waiting_For_Data,
  Corrupt_File_Error,
  End_Of_File_Error,
  Unknown_File_Read_Error,
  Toolkit_Usage_Error,
  File_Open_Error,
  Not_A_DWF_File_Error,
  Out_Of_Memory_Error
};

struct WT_Logical_Point {
  int32_t m_x = 0;
  int32_t m_y = 0;
  bool operator==(const WT_Logical_Point& o) const { return m_x == o.m_x && m_y == o.m_y; }
};

struct WT_Logical_Box {
  WT_Logical_Point m_min;
  WT_Logical_Point m_max;
};

// The kinds of object that actions are installed for.
enum class WT_Type : int {
  Polyline,
  Polygon,
  Polytriangle,
  Contour_Set,
  Filled_Ellipse,
  Outline_Ellipse,
  Gouraud_Polytriangle,
  Gouraud_Polyline,
  Polymarker,
  Text,
  Font,
  Image,
  PNG_Group4_Image,
  Layer,
  Fill_Pattern,
  Object_Node,
  Plot_Info,
  Units,
  View,
  Named_View,
  Viewport,
  Background,
  Author,
  Comments,
  Copyright,
  Creation_Time,
  Creator,
  Description,
  Keywords,
  Modification_Time,
  Source_Creation_Time,
  Source_Filename,
  Source_Modification_Time,
  Subject,
  Title,
  Color,
  Line_Weight,
  Line_Pattern,
  Dash_Pattern,
  Line_Style,
  Fill,
  Visibility,
  URL,
  Block_Ref,
  Color_Map,
  End_Of_DWF,
  Count
};

class WT_File;

class WT_Object {
 public:
  explicit WT_Object(WT_Type type) : m_type(type) {}
  virtual ~WT_Object() = default;
  WT_Type object_type() const { return m_type; }
  // The logical box the object covers; false for objects without geometry.
  virtual bool bounds(WT_Logical_Box& box) const {
    (void)box;
    return false;
  }
  // The reader's own handling: attributes update the rendition, the rest does nothing.
  virtual WT_Result process(WT_File& file);

 private:
  WT_Type m_type;
};

// Points of a polyline, polygon, polytriangle or polymarker.
class WT_Point_Set : public WT_Object {
 public:
  using WT_Object::WT_Object;
  std::vector<WT_Logical_Point> m_points;
  int count() const { return int(m_points.size()); }
  const WT_Logical_Point* points() const { return m_points.data(); }
  bool bounds(WT_Logical_Box& box) const override;
};

class WT_Polyline : public WT_Point_Set {
 public:
  WT_Polyline() : WT_Point_Set(WT_Type::Polyline) {}
};
class WT_Polygon : public WT_Point_Set {
 public:
  WT_Polygon() : WT_Point_Set(WT_Type::Polygon) {}
};
// A triangle strip.
class WT_Polytriangle : public WT_Point_Set {
 public:
  WT_Polytriangle() : WT_Point_Set(WT_Type::Polytriangle) {}
};
class WT_Polymarker : public WT_Point_Set {
 public:
  WT_Polymarker() : WT_Point_Set(WT_Type::Polymarker) {}
};

// A point set with one colour per point (32 bits: blue in byte 0, green 1, red 2, alpha 3).
class WT_Gouraud_Point_Set : public WT_Point_Set {
 public:
  using WT_Point_Set::WT_Point_Set;
  std::vector<uint32_t> m_colors;
};
class WT_Gouraud_Polytriangle : public WT_Gouraud_Point_Set {
 public:
  WT_Gouraud_Polytriangle() : WT_Gouraud_Point_Set(WT_Type::Gouraud_Polytriangle) {}
};
class WT_Gouraud_Polyline : public WT_Gouraud_Point_Set {
 public:
  WT_Gouraud_Polyline() : WT_Gouraud_Point_Set(WT_Type::Gouraud_Polyline) {}
};

class WT_Contour_Set : public WT_Object {
 public:
  WT_Contour_Set() : WT_Object(WT_Type::Contour_Set) {}
  std::vector<int32_t> m_counts;
  std::vector<WT_Logical_Point> m_points;
  bool bounds(WT_Logical_Box& box) const override;
};

// An ellipse, circle or arc; angles in 1/65536 of a full turn, start equal to end for a full one.
class WT_Ellipse : public WT_Object {
 public:
  using WT_Object::WT_Object;
  WT_Logical_Point m_position;
  int32_t m_major = 0;
  int32_t m_minor = 0;
  uint16_t m_start = 0;
  uint16_t m_end = 0;
  uint16_t m_rotation = 0;
  bool bounds(WT_Logical_Box& box) const override;
};
class WT_Filled_Ellipse : public WT_Ellipse {
 public:
  WT_Filled_Ellipse() : WT_Ellipse(WT_Type::Filled_Ellipse) {}
};
class WT_Outline_Ellipse : public WT_Ellipse {
 public:
  WT_Outline_Ellipse() : WT_Ellipse(WT_Type::Outline_Ellipse) {}
};

// Fill on or off: what the polygons drawn after it are.
class WT_Fill : public WT_Object {
 public:
  explicit WT_Fill(bool on = false) : WT_Object(WT_Type::Fill), m_on(on) {}
  bool m_on;
  WT_Result process(WT_File& file) override;
};

struct WT_Font {
  std::u16string m_name;
  uint8_t m_charset = 1;
  uint8_t m_pitch = 0;
  uint8_t m_family = 0;
  uint8_t m_bold = 0;
  uint8_t m_italic = 0;
  uint8_t m_underlined = 0;
  int32_t m_height = 0;
  uint16_t m_rotation = 0;
  uint16_t m_width_scale = 1024;
  uint16_t m_spacing = 1024;
  uint16_t m_oblique = 0;
  int32_t m_flags = 0;
  // Bits of the options that the font opcode stated (kFont* below).
  uint32_t m_fields_defined = 0;
};

enum : uint32_t {
  kFontName = 1,
  kFontCharset = 2,
  kFontPitch = 4,
  kFontFamily = 8,
  kFontStyle = 0x10,
  kFontHeight = 0x20,
  kFontRotation = 0x40,
  kFontWidthScale = 0x80,
  kFontSpacing = 0x100,
  kFontOblique = 0x200,
  kFontFlags = 0x400
};

class WT_Font_Object : public WT_Object {
 public:
  WT_Font_Object() : WT_Object(WT_Type::Font) {}
  WT_Font m_font;
  WT_Result process(WT_File& file) override;
};

class WT_Text : public WT_Object {
 public:
  WT_Text() : WT_Object(WT_Type::Text) {}
  WT_Logical_Point m_position;
  std::u16string m_string;
  // Lower left, lower right, upper right, upper left, when the text has a box.
  bool m_has_bounds = false;
  std::array<WT_Logical_Point, 4> m_bounds{};
  bool bounds(WT_Logical_Box& box) const override;
};

// An image; the format is the image opcode's number (2 bitonal ... 8 JPEG, 9 group 4, 12 PNG, 13
// group 4 mapped). The corners are logical points.
class WT_Image : public WT_Object {
 public:
  explicit WT_Image(WT_Type type) : WT_Object(type) {}
  uint16_t m_columns = 0;
  uint16_t m_rows = 0;
  int m_format = 0;
  int32_t m_identifier = 0;
  WT_Logical_Point m_min;
  WT_Logical_Point m_max;
  std::vector<uint32_t> m_color_map;
  std::vector<uint8_t> m_data;
  // The part of the image shown, in logical points; empty shows all of it. A part of several
  // loops comes as one polygon whose loops are joined by bridges walked there and back.
  std::vector<WT_Logical_Point> m_clip;
  // The package part the picture comes from (a DWFx page's), or empty for one the stream holds.
  std::string m_source;
  bool bounds(WT_Logical_Box& box) const override;
};

class WT_Layer : public WT_Object {
 public:
  WT_Layer() : WT_Object(WT_Type::Layer) {}
  int32_t m_number = -1;
  std::u16string m_name;
  // Whether the layer is shown. The stream's layer opcodes carry no visibility, so a layer read
  // from one is shown; the visibility opcode says whether the objects that follow are drawn.
  bool m_visibility = true;
  WT_Result process(WT_File& file) override;
};

class WT_Fill_Pattern : public WT_Object {
 public:
  WT_Fill_Pattern() : WT_Object(WT_Type::Fill_Pattern) {}
  int m_id = 1;
  double m_scale = 0.0;
  WT_Result process(WT_File& file) override;
};

class WT_Object_Node : public WT_Object {
 public:
  WT_Object_Node() : WT_Object(WT_Type::Object_Node) {}
  int32_t m_number = -1;
  std::u16string m_name;
  WT_Result process(WT_File& file) override;
};

class WT_Plot_Info : public WT_Object {
 public:
  WT_Plot_Info() : WT_Object(WT_Type::Plot_Info) {}
  bool m_show = true;
  int m_rotation = 0;
  // 0 inches, 1 millimetres.
  int m_units = 0;
  double m_width = 0.0, m_height = 0.0;
  double m_lower_left[2] = {0.0, 0.0};
  double m_upper_right[2] = {0.0, 0.0};
  double m_transform[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  WT_Result process(WT_File& file) override;
};

class WT_Units : public WT_Object {
 public:
  WT_Units() : WT_Object(WT_Type::Units) {}
  // 16 values in their stored order, row by row.
  double m_transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::u16string m_name;
  WT_Result process(WT_File& file) override;
};

class WT_View : public WT_Object {
 public:
  explicit WT_View(WT_Type type = WT_Type::View) : WT_Object(type) {}
  WT_Logical_Box m_view;
  std::u16string m_name;
  WT_Result process(WT_File& file) override;
};
class WT_Named_View : public WT_View {
 public:
  WT_Named_View() : WT_View(WT_Type::Named_View) {}
};

class WT_Viewport : public WT_Object {
 public:
  WT_Viewport() : WT_Object(WT_Type::Viewport) {}
  std::u16string m_name;
  bool m_has_contour = false;
  WT_Contour_Set m_contour;
  WT_Result process(WT_File& file) override;
};

// Background and colour: blue in byte 0, green 1, red 2, alpha 3; an index of -1 when the colour
// was given as a value.
class WT_Color : public WT_Object {
 public:
  explicit WT_Color(WT_Type type = WT_Type::Color) : WT_Object(type) {}
  uint32_t m_rgba = 0xFF000000u;
  int m_index = -1;
  WT_Result process(WT_File& file) override;
};
class WT_Background : public WT_Color {
 public:
  WT_Background() : WT_Color(WT_Type::Background) {}
};

// Author, title, times and the other document texts.
class WT_Informational : public WT_Object {
 public:
  explicit WT_Informational(WT_Type type) : WT_Object(type) {}
  std::u16string m_string;
};
template <WT_Type kType>
class WT_Informational_Of : public WT_Informational {
 public:
  WT_Informational_Of() : WT_Informational(kType) {}
};
using WT_Author = WT_Informational_Of<WT_Type::Author>;
using WT_Comments = WT_Informational_Of<WT_Type::Comments>;
using WT_Copyright = WT_Informational_Of<WT_Type::Copyright>;
using WT_Creation_Time = WT_Informational_Of<WT_Type::Creation_Time>;
using WT_Creator = WT_Informational_Of<WT_Type::Creator>;
using WT_Description = WT_Informational_Of<WT_Type::Description>;
using WT_Keywords = WT_Informational_Of<WT_Type::Keywords>;
using WT_Modification_Time = WT_Informational_Of<WT_Type::Modification_Time>;
using WT_Source_Creation_Time = WT_Informational_Of<WT_Type::Source_Creation_Time>;
using WT_Source_Filename = WT_Informational_Of<WT_Type::Source_Filename>;
using WT_Source_Modification_Time = WT_Informational_Of<WT_Type::Source_Modification_Time>;
using WT_Subject = WT_Informational_Of<WT_Type::Subject>;
using WT_Title = WT_Informational_Of<WT_Type::Title>;

struct WT_URL_Item {
  int32_t m_index = 0;
  std::u16string m_address;
  std::u16string m_friendly_name;
};

struct WT_Dash_Pattern {
  int32_t m_number = -1;  // -1: none
  std::vector<int16_t> m_weights;
};

// Everything the attribute opcodes set; geometry actions read it when they make entities.
struct WT_Rendition {
  uint32_t m_color = 0xFFFFFFFFu;
  int m_color_index = -1;
  bool m_color_from_stream = false;
  std::vector<uint32_t> m_color_map;  // 256 entries, the default palette unless the stream sets one
  int m_line_pattern = 1;
  WT_Dash_Pattern m_dash_pattern;
  double m_pattern_scale = 0.0;
  bool m_pattern_scale_used = false;
  int32_t m_line_weight = 0;
  bool m_fill = false;
  int m_fill_pattern = 1;
  double m_fill_pattern_scale = 0.0;
  bool m_fill_pattern_scale_used = false;
  WT_Font m_font;
  int32_t m_layer_number = -1;
  std::u16string m_layer_name;
  bool m_visible = true;
  std::vector<WT_URL_Item> m_urls;
  int32_t m_node_number = -1;
  std::u16string m_node_name;
  int m_block_ref_format = 0;
  WT_Plot_Info m_plot_info;
  WT_Units m_units;
  WT_View m_view;
  WT_Viewport m_viewport;
  std::vector<WT_View> m_named_views;
  std::map<int32_t, std::u16string> m_known_layers;
};

// Why a stream stopped before its end: the reader's words and where the opcode that stopped it
// began (a byte of the stream as read, after inflating what was compressed).
struct WT_Stop {
  std::string m_what;
  uint64_t m_offset = 0;
  int m_opcode = -1;
  // An opcode whose size the reader does not know, rather than damage.
  bool m_unknown = false;
};

class WT_File {
 public:
  enum File_Mode { File_Inactive, File_Read };
  using Object_Action = WT_Result (*)(WT_Object& object, WT_File& file);
  using Stream_Read_Action = WT_Result (*)(WT_File& file, int desired, int& bytesRead, void* buffer);
  using Stream_Seek_Action = WT_Result (*)(WT_File& file, int distance, int& amountSeeked);
  using Stream_Action = WT_Result (*)(WT_File& file);

  // Bytes of one stream the reader takes at most.
  static constexpr size_t kMaxStreamBytes = size_t(512) << 20;
  // Points (or colours, contours) of one object at most.
  static constexpr size_t kMaxPointsPerObject = size_t(4) << 20;

  WT_File();
  virtual ~WT_File();
  WT_File(const WT_File&) = delete;
  WT_File& operator=(const WT_File&) = delete;

  void set_file_mode(File_Mode mode) { m_mode = mode; }
  File_Mode file_mode() const { return m_mode; }
  void set_stream_user_data(void* data) { m_stream_user_data = data; }
  void* stream_user_data() const { return m_stream_user_data; }
  void set_stream_read_action(Stream_Read_Action action) { m_read = action; }
  void set_stream_seek_action(Stream_Seek_Action action) { m_seek = action; }
  void set_stream_open_action(Stream_Action action) { m_open = action; }
  void set_stream_close_action(Stream_Action action) { m_close = action; }
  void set_stream_end_seek_action(Stream_Action action) { m_end_seek = action; }
  void set_stream_tell_action(Stream_Action action) { m_tell = action; }
  void set_user_data(void* data) { m_user_data = data; }
  void* user_data() const { return m_user_data; }
  void set_action(WT_Type type, Object_Action action) { m_actions[size_t(type)] = action; }

  // Reads the stream (through the read action) and checks its header.
  virtual WT_Result open();
  // Why open() failed, in words; empty after a success.
  const std::string& open_error() const { return m_open_error; }
  virtual WT_Result close();
  // Reads the next object and runs its action (or its own handling); End_Of_File_Error after the
  // last, another error for a damaged stream.
  WT_Result get_next_object();

  WT_Rendition& rendition() { return m_rendition; }
  // Set when an opcode ended the stream before its end: the rest of the stream was not read.
  const WT_Stop* stop() const { return m_stopped ? &m_stop : nullptr; }
  // The object read last (valid during its action).
  WT_Object* current_object() const { return m_current.get(); }
  // Opcodes passed over whose settings change how the page looks, in words, with how often.
  const std::map<std::string, size_t>& passed_over() const { return m_passed_over; }
  // The id of a W2D line or fill pattern name, 0 when unknown.
  static int line_pattern_id(const std::string& name);
  static int fill_pattern_id(const std::string& name);

 protected:
  // The next object of the source; false at its end. Damage raises DWFException.
  virtual bool read_object(std::unique_ptr<WT_Object>& object);
  std::string m_open_error;

 private:
  class Parser;
  friend class Parser;

  File_Mode m_mode = File_Inactive;
  void* m_stream_user_data = nullptr;
  void* m_user_data = nullptr;
  Stream_Read_Action m_read = nullptr;
  Stream_Seek_Action m_seek = nullptr;
  Stream_Action m_open = nullptr;
  Stream_Action m_close = nullptr;
  Stream_Action m_end_seek = nullptr;
  Stream_Action m_tell = nullptr;
  std::array<Object_Action, size_t(WT_Type::Count) + 1> m_actions{};  // the last for unknown opcodes
  WT_Rendition m_rendition;
  std::unique_ptr<Parser> m_parser;
  std::unique_ptr<WT_Object> m_current;
  bool m_ended = false;
  bool m_stopped = false;
  bool m_unknown_opcode = false;
  WT_Stop m_stop;
  std::map<std::string, size_t> m_passed_over;
};

// Text of a W2D string as UTF-16: valid UTF-8 decodes as such, other bytes as Latin-1.
std::u16string widenW2dText(const std::string& bytes);
