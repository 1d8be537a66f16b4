#pragma once
// The value kinds of the DWG and DXF filers, written once. Each list names the kinds in the slot
// order of its interface; the interfaces and every filer that implements all of them out of line
// declare their operations from these lists, so the orders cannot drift. The orders differ on
// purpose: the DWG writers take the soft pointer before the hard pointer, the readers the other way
// round; the DXF readers take the signed integers before the unsigned ones, the writers alternate.
//
// VALUE(Name, Type) is one value of that type (for writers, the parameter type); BYTES stands for
// the raw byte block (DWG), and the DXF lists have their own entries for the name writer, the text
// reader and the binary chunks; PRECISE(Name, Type) is a DXF writer that takes a precision.

// clang-format off
#define ODDB_DWG_READ_KINDS(VALUE, BYTES)                                                                \
  VALUE(Bool, bool) VALUE(String, OdString) BYTES VALUE(Int8, OdInt8) VALUE(UInt8, OdUInt8)              \
  VALUE(Int16, OdInt16) VALUE(Int32, OdInt32) VALUE(Int64, OdInt64) VALUE(Address, void*)                \
  VALUE(Double, double) VALUE(Handle, OdObjectHandle) VALUE(SoftOwnerRef, OdDbObjectId)                   \
  VALUE(HardOwnerRef, OdDbObjectId) VALUE(HardPointerRef, OdDbObjectId) VALUE(SoftPointerRef, OdDbObjectId) \
  VALUE(Point2d, OdGeFlatPoint) VALUE(Point3d, OdGePoint3d) VALUE(Vector2d, OdGeFlatVector)               \
  VALUE(Vector3d, OdGeVector3d) VALUE(Scale3d, OdGeScale3d)
// clang-format on

// clang-format off
#define ODDB_DWG_WRITE_KINDS(VALUE, BYTES)                                                                   \
  VALUE(Bool, bool) VALUE(String, const OdString&) BYTES VALUE(Int8, OdInt8) VALUE(UInt8, OdUInt8)           \
  VALUE(Int16, OdInt16) VALUE(Int32, OdInt32) VALUE(Int64, OdInt64) VALUE(Address, const void*)              \
  VALUE(Double, double) VALUE(Handle, const OdObjectHandle&) VALUE(SoftOwnerRef, const OdDbObjectId&)         \
  VALUE(HardOwnerRef, const OdDbObjectId&) VALUE(SoftPointerRef, const OdDbObjectId&)                        \
  VALUE(HardPointerRef, const OdDbObjectId&) VALUE(Point2d, const OdGeFlatPoint&)                            \
  VALUE(Point3d, const OdGePoint3d&) VALUE(Vector2d, const OdGeFlatVector&) VALUE(Vector3d, const OdGeVector3d&) \
  VALUE(Scale3d, const OdGeScale3d&)
// clang-format on

// clang-format off
#define ODDB_DXF_READ_KINDS(VALUE, TEXT, CHUNK)                                                           \
  TEXT VALUE(Bool, bool) VALUE(Int8, OdInt8) VALUE(Int16, OdInt16) VALUE(Int32, OdInt32)                  \
  VALUE(Int64, OdInt64) VALUE(UInt8, OdUInt8) VALUE(UInt16, OdUInt16) VALUE(UInt32, OdUInt32)             \
  VALUE(UInt64, OdUInt64) VALUE(Handle, OdObjectHandle) VALUE(ObjectId, OdDbObjectId) VALUE(Angle, double) \
  VALUE(Double, double) VALUE(Point2d, OdGeFlatPoint) VALUE(Point3d, OdGePoint3d)                         \
  VALUE(Vector2d, OdGeFlatVector) VALUE(Vector3d, OdGeVector3d) VALUE(Scale3d, OdGeScale3d) CHUNK
// clang-format on

// clang-format off
#define ODDB_DXF_WRITE_KINDS(VALUE, PRECISE, NAME, CHUNK)                                                   \
  NAME VALUE(String, const OdString&) VALUE(Bool, bool) VALUE(Int8, OdInt8) VALUE(UInt8, OdUInt8)           \
  VALUE(Int16, OdInt16) VALUE(UInt16, OdUInt16) VALUE(Int32, OdInt32) VALUE(UInt32, OdUInt32)               \
  VALUE(Int64, OdInt64) VALUE(UInt64, OdUInt64) VALUE(Handle, const OdObjectHandle&)                        \
  VALUE(ObjectId, const OdDbObjectId&) PRECISE(Angle, double) PRECISE(Double, double)                        \
  PRECISE(Point2d, const OdGeFlatPoint&) PRECISE(Point3d, const OdGePoint3d&)                               \
  PRECISE(Vector2d, const OdGeFlatVector&) PRECISE(Vector3d, const OdGeVector3d&)                           \
  PRECISE(Scale3d, const OdGeScale3d&) CHUNK
// clang-format on

// Declarations of every value operation: with PURE (the interfaces) each is `= 0`, with OVERRIDE
// (the filers that implement them all out of line) each is an override.
#define ODDB_FILER_TAIL_PURE = 0
#define ODDB_FILER_TAIL_OVERRIDE override
#define ODDB_DWG_READ_OPERATIONS(TAIL) ODDB_DWG_READ_KINDS(ODDB_DWG_READER_##TAIL, ODDB_DWG_READ_BYTES(TAIL))
#define ODDB_DWG_WRITE_OPERATIONS(TAIL) ODDB_DWG_WRITE_KINDS(ODDB_DWG_WRITER_##TAIL, ODDB_DWG_WRITE_BYTES(TAIL))
#define ODDB_DXF_READ_OPERATIONS(TAIL) \
  ODDB_DXF_READ_KINDS(ODDB_DXF_READER_##TAIL, ODDB_DXF_READ_TEXT(TAIL), ODDB_DXF_READ_CHUNK(TAIL))
#define ODDB_DXF_WRITE_OPERATIONS(TAIL)                                                                   \
  ODDB_DXF_WRITE_KINDS(ODDB_DXF_WRITER_##TAIL, ODDB_DXF_PRECISE_WRITER_##TAIL, ODDB_DXF_WRITE_NAME(TAIL), \
                       ODDB_DXF_WRITE_CHUNK(TAIL))

#define ODDB_DWG_READER_PURE(Name, Type) virtual Type read##Name() = 0;
#define ODDB_DWG_READER_OVERRIDE(Name, Type) Type read##Name() override;
#define ODDB_DWG_WRITER_PURE(Name, Type) virtual void write##Name(Type value) = 0;
#define ODDB_DWG_WRITER_OVERRIDE(Name, Type) void write##Name(Type value) override;
#define ODDB_DXF_READER_PURE(Name, Type) virtual Type read##Name() = 0;
#define ODDB_DXF_READER_OVERRIDE(Name, Type) Type read##Name() override;
#define ODDB_DXF_WRITER_PURE(Name, Type) virtual void write##Name(int groupCode, Type value) = 0;
#define ODDB_DXF_WRITER_OVERRIDE(Name, Type) void write##Name(int groupCode, Type value) override;
#define ODDB_DXF_PRECISE_WRITER_PURE(Name, Type) \
  virtual void write##Name(int groupCode, Type value, int precision = -1) = 0;
#define ODDB_DXF_PRECISE_WRITER_OVERRIDE(Name, Type) \
  void write##Name(int groupCode, Type value, int precision = -1) override;

#define ODDB_DWG_READ_BYTES(TAIL) virtual void readBytes(void* buffer, OdUInt32 count) ODDB_FILER_TAIL_##TAIL;
#define ODDB_DWG_WRITE_BYTES(TAIL) virtual void writeBytes(const void* buffer, OdUInt32 count) ODDB_FILER_TAIL_##TAIL;
#define ODDB_DXF_READ_TEXT(TAIL) virtual void readStringInto(OdString& value) ODDB_FILER_TAIL_##TAIL;
#define ODDB_DXF_READ_CHUNK(TAIL) virtual void readBinaryChunk(OdArray<OdUInt8>& bytes) ODDB_FILER_TAIL_##TAIL;
#define ODDB_DXF_WRITE_NAME(TAIL) virtual void writeName(int groupCode, const OdString& value) ODDB_FILER_TAIL_##TAIL;
#define ODDB_DXF_WRITE_CHUNK(TAIL) \
  virtual void writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) ODDB_FILER_TAIL_##TAIL;
