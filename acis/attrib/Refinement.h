#pragma once
// Records that are not attributes but travel with them: refinements (tolerances and grid settings
// for faceting) and vertex templates (a list of numbers).

#include <cstring>
#include <vector>

#include "acis/file/Entity.h"

namespace ACIS {

// Written by keyword from version 107, by position below; read by keyword.
class Eye_Refinement : public ENTITY {
 public:
  explicit Eye_Refinement(File* file) : ENTITY(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return version >= 107 ? "eye_refinement" : "refinement";
  }
  bool isFlaggedEntity() const override { return true; }

  int32_t grid = 1;
  int32_t tri = 3;
  int32_t surf = 0;
  int32_t adj = 0;
  int32_t grad = 0;
  int32_t postcheck = 0;
  double stol = 0.0;
  double ntol = ntolDefault();
  double hmax = 0.0;
  double gridar = 0.0;
  int32_t mgrid = 512;
  int32_t ugrid = 0;
  int32_t vgrid = 0;
  double dsil = 0.0;
  double flatness = 0.0;
  double pixarea = 0.0;
  int32_t cKeywordFirst = 0;
  int32_t cKeywordOther = 0;
  int32_t legacyFirst = 0;
  int32_t legacySecond = 0;
  double legacyReal = 4.0;
  int32_t legacyLast = 0;

  // The double of bit pattern 0x400871b380000000.
  static double ntolDefault() {
    const uint64_t bits = 0x400871b380000000ull;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
};

// Read by position.
class Refinement : public Eye_Refinement {
 public:
  explicit Refinement(File* file) : Eye_Refinement(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
};

// A count and that many numbers, without the entity fields.
class Af_Node_Mapping : public ENTITY {
 public:
  explicit Af_Node_Mapping(File* file) : ENTITY(file) {}
  ~Af_Node_Mapping() override = default;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;

  int32_t nodeCount = 0;
  std::vector<int32_t> nodeValues;
};

class VertexTemplate : public Af_Node_Mapping {
 public:
  explicit VertexTemplate(File* file) : Af_Node_Mapping(file) {}
  // The entity fields, then the count and numbers.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "vertex_template"; }
};

}  // namespace ACIS
