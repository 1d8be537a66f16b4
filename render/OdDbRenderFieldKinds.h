#pragma once
// The value kinds of the render objects' plain records: how one field of each kind is held and how
// it goes through the DWG and DXF filers. The records themselves are X-macro lists of fields.

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/strings/OdString.h"

namespace odRenderFields {

struct Int32 {
  using Value = OdInt32;
  static Value readDwg(OdDbDwgFiler* f) { return f->readInt32(); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeInt32(v); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readInt32(); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeInt32(code, v); }
};

// A 16-bit file field held as a 32-bit integer.
struct Int16 {
  using Value = OdInt32;
  static Value readDwg(OdDbDwgFiler* f) { return f->readInt16(); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeInt16(static_cast<OdInt16>(v)); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readInt16(); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeInt16(code, static_cast<OdInt16>(v)); }
};

struct Bool {
  using Value = bool;
  static Value readDwg(OdDbDwgFiler* f) { return f->readBool(); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeBool(v); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readBool(); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeBool(code, v); }
};

struct Byte {
  using Value = OdUInt8;
  static Value readDwg(OdDbDwgFiler* f) { return f->readUInt8(); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeUInt8(v); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readUInt8(); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeUInt8(code, v); }
};

struct Double {
  using Value = double;
  static Value readDwg(OdDbDwgFiler* f) { return f->readDouble(); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeDouble(v); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readDouble(); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeDouble(code, v); }
};

// Held in 32 bits, filed as a double.
struct Float {
  using Value = float;
  static Value readDwg(OdDbDwgFiler* f) { return static_cast<float>(f->readDouble()); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeDouble(v); }
  static Value readDxf(OdDbDxfFiler* f) { return static_cast<float>(f->readDouble()); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeDouble(code, v); }
};

struct String {
  using Value = OdString;
  static Value readDwg(OdDbDwgFiler* f) { return f->readString(); }
  static void writeDwg(OdDbDwgFiler* f, const Value& v) { f->writeString(v); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readString(); }
  static void writeDxf(OdDbDxfFiler* f, int code, const Value& v) { f->writeString(code, v); }
};

// A date and time as year, month, day, hour, minute, second and millisecond, seven 16-bit values
// (DXF: seven groups of the field's code). A value out of range throws OdError 145.
struct DateTime {
  using Value = OdJulianDateTime;
  static void split(const Value& v, OdInt16 parts[7]);
  static Value join(const OdInt16 parts[7]);
  static Value readDwg(OdDbDwgFiler* f);
  static void writeDwg(OdDbDwgFiler* f, const Value& v);
  static void writeDxf(OdDbDxfFiler* f, int code, const Value& v);
};

}  // namespace odRenderFields

namespace odRenderFields {

// A raw colour word; one read from a file must have a colour method (OdError 5 otherwise).
struct RawColor {
  using Value = OdCmRawColor;
  static Value checked(OdInt32 word);
  static Value readDwg(OdDbDwgFiler* f) { return checked(f->readInt32()); }
  static void writeDwg(OdDbDwgFiler* f, Value v) { f->writeInt32(OdInt32(v.rawValue())); }
  static Value readDxf(OdDbDxfFiler* f) { return checked(f->readInt32()); }
  static void writeDxf(OdDbDxfFiler* f, int code, Value v) { f->writeInt32(code, OdInt32(v.rawValue())); }
};

// A hard pointer to another object.
struct HardId {
  using Value = OdDbObjectId;
  static Value readDwg(OdDbDwgFiler* f) { return f->readHardPointerRef(); }
  static void writeDwg(OdDbDwgFiler* f, const Value& v) { f->writeHardPointerRef(v); }
  static Value readDxf(OdDbDxfFiler* f) { return f->readObjectId(); }
  static void writeDxf(OdDbDxfFiler* f, int code, const Value& v) { f->writeObjectId(code, v); }
};

}  // namespace odRenderFields
