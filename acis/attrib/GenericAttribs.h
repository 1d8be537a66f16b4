/*
 * Builds the valued generic attributes from one template: Attrib_Gen_Value adds a typed value to
 * the actions and name of Attrib_Gen_Name and leaves the stream format and type word of that value
 * to GenValueTraits. Control runs through the base class first for reading and writing, so a
 * record holds the inherited fields before the value. The value kinds that hold a pointer are
 * classes of their own because their pointer also has to be resolved. The remaining records follow
 * the same pattern by hand, or add nothing but a type word.
 */
#pragma once
// Attributes that attach further data to entities: named generic attributes with a typed value,
// named, id, OLE and display attributes, entity ids, and the eye attributes.

#include <string>

#include "acis/attrib/ColorAttribs.h"
#include "acis/file/AUXEnum.h"
#include "runtime/strings/OdAnsiString.h"

namespace ACIS {

class Attrib_Generic : public Attrib {
 public:
  explicit Attrib_Generic(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("gen", Attrib::recordTypeName(version));
  }
};

// Base of the valued kinds, and usable by itself as a record with a name but no value. The name is
// stored last, so a derived class's value follows it directly in the stream.
class Attrib_Gen_Name : public Attrib_Generic {
 public:
  explicit Attrib_Gen_Name(File* file) : Attrib_Generic(file) {}
  ~Attrib_Gen_Name() override = default;
  // Three actions, from version 600 the copy action, then the name.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("name_attrib", Attrib_Generic::recordTypeName(version));
  }

  Enum::Split_Action splitAction;
  Enum::Merge_Action mergeAction;
  Enum::Trans_Action transAction;
  Enum::Copy_Action copyAction;
  std::string name;
};

// How each value type reads, writes and is named.
template <class T>
struct GenValueTraits;
// The stream carries 32 bits, while long is wider on some platforms, so reading goes through an
// int32_t and a value to be written has to fit one.
template <>
struct GenValueTraits<long> {
  static const char* word() { return "integer_attrib"; }
  static void read(AUXStreamIn& in, long& value) {
    int32_t n = 0;
    in.readLong(n);
    value = n;
  }
  static void write(AUXStreamOut& out, const long& value) { out.writeLong(static_cast<int32_t>(value)); }
};
template <>
struct GenValueTraits<AUXPointer> {
  // The pointer kind gives its own word.
  static const char* word() { return "entity_attrib"; }
  static void read(AUXStreamIn& in, AUXPointer& value) { in.readPointer(value); }
  static void write(AUXStreamOut& out, const AUXPointer& value) { out.writePointer(value); }
};
template <>
struct GenValueTraits<OdGePoint3d> {
  static const char* word() { return "position_attrib"; }
  static void read(AUXStreamIn& in, OdGePoint3d& value) { in.readPosition(value); }
  static void write(AUXStreamOut& out, const OdGePoint3d& value) { out.writePosition(value); }
};
template <>
struct GenValueTraits<double> {
  static const char* word() { return "real_attrib"; }
  static void read(AUXStreamIn& in, double& value) { in.readDouble(value); }
  static void write(AUXStreamOut& out, const double& value) { out.writeDouble(value); }
};
// Text passes through std::string with its length given explicitly, so a zero byte inside it does
// not cut it short on writing.
template <>
struct GenValueTraits<OdAnsiString> {
  static const char* word() { return "string_attrib"; }
  static void read(AUXStreamIn& in, OdAnsiString& value) {
    std::string text;
    in.readCountedString(text);
    value = OdAnsiString::fromChars(text.data(), static_cast<int>(text.size()));
  }
  static void write(AUXStreamOut& out, const OdAnsiString& value) {
    out.writeCountedString(std::string(value.c_str(), static_cast<size_t>(value.length())));
  }
};
template <>
struct GenValueTraits<OdGeVector3d> {
  static const char* word() { return "vector_attrib"; }
  static void read(AUXStreamIn& in, OdGeVector3d& value) { in.readVector(value); }
  static void write(AUXStreamOut& out, const OdGeVector3d& value) { out.writeVector(value); }
};

// A generic attribute with a name and one value of the type; the kind number tells the kinds apart.
template <class T, int Kind>
class Attrib_Gen_Value : public Attrib_Gen_Name {
 public:
  // value() value-initialises, so a long or double starts at zero rather than undefined when the
  // record is written without having been read.
  explicit Attrib_Gen_Value(File* file) : Attrib_Gen_Name(file), value() {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override {
    Attrib_Gen_Name::readFrom(in);
    GenValueTraits<T>::read(in, value);
    return in;
  }
  AUXStreamOut& writeTo(AUXStreamOut& out) override {
    Attrib_Gen_Name::writeTo(out);
    GenValueTraits<T>::write(out, value);
    return out;
  }
  // A double value gives the words real_attrib, name_attrib, gen and attrib, joined in nested
  // calls that start from the most derived class.
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName(ownWord(), Attrib_Gen_Name::recordTypeName(version));
  }
  // Part of the type: equal value types with different kinds are separate classes, so a
  // dynamic_cast to one does not match the other.
  static constexpr int kind = Kind;

  T value;

 protected:
  // Virtual so that two kinds sharing a value type can differ in name: Attrib_Gen_Entity and
  // Attrib_Gen_Pointer both hold an AUXPointer, and the trait has one word per type.
  virtual const char* ownWord() const { return GenValueTraits<T>::word(); }
};

// The template leaves value unresolved because most of its value types are not pointers; hence the
// override here. The base call has to stay, or next, previous and owner would be left unresolved.
class Attrib_Gen_Entity : public Attrib_Gen_Value<AUXPointer, 1> {
 public:
  explicit Attrib_Gen_Entity(File* file) : Attrib_Gen_Value<AUXPointer, 1>(file) {}
  void resolveReferences(bool collect) override {
    Attrib_Gen_Value<AUXPointer, 1>::resolveReferences(collect);
    resolve(value, collect);
  }

 protected:
  const char* ownWord() const override { return "entity_attrib"; }
};

// Same layout and resolving as Attrib_Gen_Entity; kind number and type word set it apart.
class Attrib_Gen_Pointer : public Attrib_Gen_Value<AUXPointer, 2> {
 public:
  explicit Attrib_Gen_Pointer(File* file) : Attrib_Gen_Value<AUXPointer, 2>(file) {}
  void resolveReferences(bool collect) override {
    Attrib_Gen_Value<AUXPointer, 2>::resolveReferences(collect);
    resolve(value, collect);
  }

 protected:
  const char* ownWord() const override { return "pointer_attrib"; }
};

// Single-word names of the valued kinds, for tables that cannot take a template argument list.
typedef Attrib_Gen_Value<long, 0> Attrib_Gen_Integer;
// Kinds 1 and 2 are absent from these names since the two pointer classes above take them.
typedef Attrib_Gen_Value<OdGePoint3d, 3> Attrib_Gen_Position;
typedef Attrib_Gen_Value<double, 4> Attrib_Gen_Real;
typedef Attrib_Gen_Value<OdAnsiString, 5> Attrib_Gen_String;
typedef Attrib_Gen_Value<OdGeVector3d, 6> Attrib_Gen_Vector;

// Holds one counted string after the attribute fields, with no actions and no version test, unlike
// Attrib_Gen_Name.
class AttribST_named_attribute : public AttribST {
 public:
  explicit AttribST_named_attribute(File* file) : AttribST(file) {}
  ~AttribST_named_attribute() override = default;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("named_attribute", AttribST::recordTypeName(version));
  }
  std::string text;
};

// The attribute fields and one long, written as text inside a binary record.
class AttribST_attached_id : public AttribST {
 public:
  explicit AttribST_attached_id(File* file) : AttribST(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("id_attribute", AttribST::recordTypeName(version));
  }
  int32_t id = 0;
};

// Adds no field, so only the inherited part is read and written.
class AttribST_ole_attribute : public AttribST {
 public:
  explicit AttribST_ole_attribute(File* file) : AttribST(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("ole_attribute", AttribST::recordTypeName(version));
  }
};

// Laid out like AttribST_attached_id; the type name alone tells the two records apart in the
// stream.
class AttribST_attached_display : public AttribST {
 public:
  explicit AttribST_attached_display(File* file) : AttribST(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("display_attribute", AttribST::recordTypeName(version));
  }
  int32_t display = 0;
};

class BSI : public Attrib {
 public:
  explicit BSI(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("bsi", Attrib::recordTypeName(version));
  }
};

class BSI_attached_entityid : public BSI {
 public:
  explicit BSI_attached_entityid(File* file) : BSI(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("entityId", BSI::recordTypeName(version));
  }
  int32_t entityIdFirst = 0;
  int32_t entityIdSecond = 0;
};

// "eye" from version 107, "lwd" below.
class Eye : public Attrib {
 public:
  explicit Eye(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    // Derived classes inherit the switch: Ref_vt joins its word with the "lwd" name at version 106
    // and with the "eye" name at 107.
    return joinTypeName(version >= 107 ? "eye" : "lwd", Attrib::recordTypeName(version));
  }
};

// clang-format off
#define ACIS_EYE_CLASS(Name, Word)                                                         \
  class Name : public Eye {                                                                \
   public:                                                                                 \
    explicit Name(File* file) : Eye(file) {}                                               \
    std::string recordTypeName(int32_t version) const override {                           \
      return joinTypeName(Word, Eye::recordTypeName(version));                             \
    }                                                                                      \
  };
// clang-format on

ACIS_EYE_CLASS(Eye_attached_mesh, "fmesh")
ACIS_EYE_CLASS(Eye_pointlist_header, "ptlist")
ACIS_EYE_CLASS(Eye_f_body, "f_body")
ACIS_EYE_CLASS(Eye_fface, "fface")
ACIS_EYE_CLASS(Eye_copar, "copar")
ACIS_EYE_CLASS(Eye_epar, "epar")

#undef ACIS_EYE_CLASS

class Ref_vt : public Eye {
 public:
  explicit Ref_vt(File* file) : Eye(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("ref_vt", Eye::recordTypeName(version));
  }
  void resolveReferences(bool collect) override;
  // A pointer added to this class has to be handled in the reader, the writer and
  // resolveReferences alike.
  AUXPointer firstTarget;
  AUXPointer secondTarget;
};

}  // namespace ACIS
