/*
 * Declares attribute records in which a class adds its own fields to the chain pointers of Attrib.
 * A record's type name is built by the same nesting: each class joins its own word with the name
 * its base returns, so the name follows the class hierarchy. The family classes add only a word
 * and inherit the reading and writing of Attrib. The find functions walk from a given attribute
 * along next and tell the classes apart by dynamic_cast, not by type name.
 */
#pragma once
// The colour, material, material-mapping and spline-data attributes that faces and edges carry,
// and the chain searches for the colour attributes.

#include "acis/attrib/Attrib.h"
#include "runtime/containers/OdArray.h"

namespace ACIS {

// Adds a word to the type name and no fields, so a record of this class itself is read and written
// as the entity fields and the three pointers of Attrib.
class Adesk : public Attrib {
 public:
  explicit Adesk(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("adesk", Attrib::recordTypeName(version));
  }
};

class Adesk_attached_color : public Adesk {
 public:
  explicit Adesk_attached_color(File* file, uint16_t index = 0) : Adesk(file), colorIndex(index) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("color", Adesk::recordTypeName(version));
  }
  uint16_t colorIndex = 0;
};

class Adesk_attached_truecolor : public Adesk {
 public:
  explicit Adesk_attached_truecolor(File* file, uint32_t color = 0) : Adesk(file), trueColor(color) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("truecolor", Adesk::recordTypeName(version));
  }
  // All 32 bits survive a round trip, as the stream's signed long is only a carrier: 0xFFFFFFFF is
  // written as -1 and read back unchanged.
  uint32_t trueColor = 0;
};

class Adesk_material : public Adesk {
 public:
  explicit Adesk_material(File* file, uint64_t id = 0) : Adesk(file), materialId(id) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("material", Adesk::recordTypeName(version));
  }
  uint64_t materialId = 0;
};

class Adesk_MaterialMapper : public Adesk {
 public:
  explicit Adesk_MaterialMapper(File* file) : Adesk(file) {}
  Adesk_MaterialMapper(File* file, uint32_t projection_, uint32_t tiling_, uint32_t autoTransform_,
                       const OdGeMatrix3d& transform_)
      : Adesk(file), projection(projection_), tiling(tiling_), autoTransform(autoTransform_), transform(transform_) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("materialmapper", Adesk::recordTypeName(version));
  }
  // The three values go through the stream as raw 32 bits, so a value unknown to this code is
  // written back as it was read.
  uint32_t projection = 0;
  uint32_t tiling = 0;
  uint32_t autoTransform = 0;
  OdGeMatrix3d transform;
};

class Adesk_spline_data : public Adesk {
 public:
  explicit Adesk_spline_data(File* file) : Adesk(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("Spline_Data", Adesk::recordTypeName(version));
  }
  // The number of points is not kept apart: the writer takes it from the array's length, so points
  // can be added or removed without further bookkeeping.
  OdArray<OdGePoint3d> points;
  OdGeVector3d startVector;
  OdGeVector3d endVector;
  double splineValue = 0.0;
};

class AttribST : public Attrib {
 public:
  explicit AttribST(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("st", Attrib::recordTypeName(version));
  }
};

class AttribST_attached_rgb_color : public AttribST {
 public:
  explicit AttribST_attached_rgb_color(File* file) : AttribST(file) {}
  // The virtual call in a constructor reaches this class's own setPackedColor, even when the
  // object being built is of a derived class.
  AttribST_attached_rgb_color(File* file, uint32_t packed) : AttribST(file) { setPackedColor(packed); }
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("rgb_color", AttribST::recordTypeName(version));
  }
  virtual void rgbValues(double& r, double& g, double& b) const {
    r = red;
    g = green;
    b = blue;
  }
  // Bits 16 to 23 red, 8 to 15 green, 0 to 7 blue, each over 255.
  virtual void setPackedColor(uint32_t packed);
  virtual void setRgb(double r, double g, double b) {
    red = r;
    green = g;
    blue = b;
  }
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
};

class AttribTSL : public Attrib {
 public:
  explicit AttribTSL(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("tsl", Attrib::recordTypeName(version));
  }
};

class AttribTSL_attached_colour : public AttribTSL {
 public:
  explicit AttribTSL_attached_colour(File* file) : AttribTSL(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("colour", AttribTSL::recordTypeName(version));
  }
  // Kept as the plain long of the stream; colorKindOf gives 0 for this class, so the colour
  // searches pass over it.
  int32_t colour = 0;
};

// Colour kinds as bits.
enum ColorKind { colorKindIndex = 1, colorKindTrueColor = 2, colorKindRgb = 4 };
// The kind bit of a colour attribute, 0 for any other record.
int colorKindOf(const Attrib* attribute);

// Searches from the attribute along next (itself included); null at the end of the chain.
Attrib* findColorAttrib(Attrib* from);
Adesk_attached_color* findColorIndexAttrib(Attrib* from);
Adesk_attached_truecolor* findTrueColorAttrib(Attrib* from);
AttribST_attached_rgb_color* findRgbColorAttrib(Attrib* from);
// The number of steps after which a chain walk is taken to run in a cycle (code 6).
size_t chainStepLimit(const ENTITY* entity);
// T must derive from Attrib; objects of classes derived from T match too. The limit is tested
// before each attribute is examined, so a looping chain without a match ends in an error, whereas
// a match is returned as soon as it is met.
template <class T>
T* findAttribOf(Attrib* from) {
  const size_t limit = chainStepLimit(from);
  size_t steps = 0;
  for (Attrib* a = from; a; a = a->next()) {
    if (++steps > limit) raise(ABError::kInconsistent);
    if (T* found = dynamic_cast<T*>(a)) return found;
  }
  return nullptr;
}

}  // namespace ACIS
