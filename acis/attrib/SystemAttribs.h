/*
 * Declares a tree of classes below Attrib in which each level may add fields to the record and
 * adds one word to its type name. Fields run from the base outward, through chained readFrom and
 * writeTo calls, while recordTypeName hands joinTypeName its own word first and then the name
 * built by its base. A level without fields still matters, because its word is part of the name of
 * every class below it. Members that a file version lacks keep the defaults set here, unless the
 * reader sets them itself.
 */
#pragma once
// The system attributes that modelling systems attach: face-face and vertex blends, tags, the links
// from vertices to edges, and the marks of a healing pass. They are kept and written back only.

#include <memory>
#include <vector>

#include "acis/attrib/Attrib.h"
#include "acis/file/AUXEnum.h"
#include "acis/file/AUXLogical.h"

namespace ACIS {

// A declaration is enough for the unique_ptr member below, as long as the code that may delete the
// surface is compiled where the type is complete.
class SurfaceDef;

// Adds no fields, only the word "sys" in the names of the blend, tag and vertex-edge records. The
// healing attributes derive from Attrib directly and do not carry it.
class Attrib_Sys : public Attrib {
 public:
  explicit Attrib_Sys(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("sys", Attrib::recordTypeName(version));
  }
};

// A naming level shared by the face-face and vertex blends; reading and writing are inherited
// unchanged.
class Attrib_Blend : public Attrib_Sys {
 public:
  explicit Attrib_Blend(File* file) : Attrib_Sys(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("blend", Attrib_Sys::recordTypeName(version));
  }
};

// The two references keep the record indices read from the file: they are written back as read.
class Attrib_FFblend : public Attrib_Blend {
 public:
  // Defined in the source file like the destructor: a constructor may have to destroy the members
  // already built, which needs the complete SurfaceDef.
  explicit Attrib_FFblend(File* file);
  ~Attrib_FFblend() override;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("ffblend", Attrib_Blend::recordTypeName(version));
  }

  Enum::FFblend_Convexity convexity;
  // No resolveReferences override here touches these two, unlike the references of Attrib_Tag and
  // Attrib_Vertedge.
  AUXPointer firstEntity;
  AUXPointer secondEntity;
  double firstDistance = 0.0;
  double secondDistance = 0.0;
  // The differences and their flags are in the record from version 107. With an older file they
  // stay at 0.0 and true, and those values are written if the record is saved at a later version.
  double firstDifference = 0.0;
  double secondDifference = 0.0;
  AUXLogicalSetbackDiference firstDifferenceSet{true};
  AUXLogicalSetbackDiference secondDifferenceSet{true};
  // From version 500, placed after the difference flags and before blendHow.
  double firstExtraReal = 0.0;
  double secondExtraReal = 0.0;
  // From version 108, as the last field before the surface.
  Enum::BlendHow blendHow;
  // Owned.
  std::unique_ptr<SurfaceDef> definitionSurface;
  // These two longs also start at version 500 but come after the surface, apart from the extra
  // reals.
  int32_t firstExtraLong = 0;
  int32_t secondExtraLong = 0;
};

// The radius ends the record, after all the inherited fields, including the two longs that close
// them from version 500.
class Attrib_FFblend_ConstRound : public Attrib_FFblend {
 public:
  explicit Attrib_FFblend_ConstRound(File* file) : Attrib_FFblend(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("const_round", Attrib_FFblend::recordTypeName(version));
  }
  double radius = 0.0;
};

class Attrib_FFblend_ConstChamfer : public Attrib_FFblend {
 public:
  explicit Attrib_FFblend_ConstChamfer(File* file) : Attrib_FFblend(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("const_chamfer", Attrib_FFblend::recordTypeName(version));
  }
  // Separate from the inherited firstDistance and secondDistance: the record holds both pairs, and
  // neither is derived from the other here.
  double firstChamferDistance = 0.0;
  double secondChamferDistance = 0.0;
};

// Brings no fields, but its word keeps the records below it apart from those derived directly from
// the face-face blend.
class Attrib_FFblend_ConstBlend : public Attrib_FFblend {
 public:
  explicit Attrib_FFblend_ConstBlend(File* file) : Attrib_FFblend(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("const_blend", Attrib_FFblend::recordTypeName(version));
  }
};

// Has the same field layout as Attrib_FFblend_ConstRound and the same leading word "const_round".
// Only the "const_blend" level in the name tells the two records apart, so the base class must not
// be skipped.
class Attrib_ConstBlend_ConstRound : public Attrib_FFblend_ConstBlend {
 public:
  explicit Attrib_ConstBlend_ConstRound(File* file) : Attrib_FFblend_ConstBlend(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("const_round", Attrib_FFblend_ConstBlend::recordTypeName(version));
  }
  double radius = 0.0;
};

// Derives from the common blend level and not from the face-face blend, so it has no entity
// references and no surface.
class Attrib_Vblend : public Attrib_Blend {
 public:
  explicit Attrib_Vblend(File* file) : Attrib_Blend(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("vblend", Attrib_Blend::recordTypeName(version));
  }
  double vertexBlendValue = 0.0;
  Enum::Continuity continuity;
  // From version 400.
  Enum::Vblend_Auto autoMode;
};

// A tag number while the origin is lost, else the tagged record.
class Attrib_Tag : public Attrib_Sys {
 public:
  explicit Attrib_Tag(File* file) : Attrib_Sys(file) {}
  ~Attrib_Tag() override = default;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("tag", Attrib_Sys::recordTypeName(version));
  }
  void resolveReferences(bool collect) override;

  // Starts true, so a new tag is written with tagId 0 and no reference. Code that sets
  // taggedEntity must also clear this flag, or the reference is neither written nor resolved.
  AUXLogicalOriginLost originLost{true};
  int32_t tagId = 0;
  AUXPointer taggedEntity;
};

// Holds two parallel lists: entryValues[i] belongs to entryReferences[i]. Reading replaces both
// with lists of equal length, and other code that adds or removes entries should keep them in
// step.
class Attrib_Vertedge : public Attrib_Sys {
 public:
  explicit Attrib_Vertedge(File* file) : Attrib_Sys(file) {}
  ~Attrib_Vertedge() override = default;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("vertedge", Attrib_Sys::recordTypeName(version));
  }
  // The entries are resolved only when the collect flag is clear.
  void resolveReferences(bool collect) override;

  // The number of references alone sets the count written to the record; surplus values are left
  // out.
  int32_t entryCount() const { return static_cast<int32_t>(entryReferences.size()); }
  std::vector<AUXPointer> entryReferences;
  // Written from version 21200; 2 for entries read from older files.
  std::vector<int32_t> entryValues;
};

// Reads a logical; when the reader refuses the token the stream goes back to where it was and the
// logical becomes false.
void readLogicalOrFalse(AUXLogical& logical, AUXStreamIn& in);

// The healing attributes: the attribute fields, then from version 500 a flag.
class Attrib_HH : public Attrib {
 public:
  explicit Attrib_HH(File* file) : Attrib(file) {}
  // The healing classes generated below add no fields, so they all share this reader and writer
  // and differ only in their names. A generated class must come after its base in the list, since
  // the macro expands to an ordinary class definition.
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // The name grows by one word for each level. For Attrib_HH_ENT_GEOMBUILD_FACE the words are
  // "attrib_hh_face_geombuild", "attrib_entity_geombuild", "individual_entity_attribute" and
  // "attrib_HH", joined ahead of the name from Attrib.
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("attrib_HH", Attrib::recordTypeName(version));
  }
  // False after reading a file before version 500 or a token that is refused, so false does not
  // prove that the file held a flag. Saving below version 500 drops it.
  AUXLogicalTF healingFlag;
};

// clang-format off
#define ACIS_HEALING_CLASS(Name, Base, Word)                                                   \
  class Name : public Base {                                                                   \
   public:                                                                                     \
    explicit Name(File* file) : Base(file) {}                                                  \
    std::string recordTypeName(int32_t version) const override {                               \
      return joinTypeName(Word, Base::recordTypeName(version));                                \
    }                                                                                          \
  };
// clang-format on

ACIS_HEALING_CLASS(Attrib_HH_AGGR, Attrib_HH, "aggregate_body_attribute")
ACIS_HEALING_CLASS(Attrib_HH_ENT, Attrib_HH, "individual_entity_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_GEOMBUILD_BASE, Attrib_HH_AGGR, "aggregate_geombuild_base_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_SIMPLIFY_BASE, Attrib_HH_AGGR, "aggregate_simgeom_base_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_STITCH_BASE, Attrib_HH_AGGR, "aggregate_stitch_base_attribute")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_BASE, Attrib_HH_ENT, "attrib_entity_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_SIMPLIFY_BASE, Attrib_HH_ENT, "simgeom_base_entity_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_ANALYTIC, Attrib_HH_AGGR_GEOMBUILD_BASE, "aggregate_analytic_solver_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_GEN_SPLINE, Attrib_HH_AGGR_GEOMBUILD_BASE, "aggregate_advspl_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_ISOSPLINE, Attrib_HH_AGGR_GEOMBUILD_BASE, "aggregate_isospline_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_SHARP_EDGE, Attrib_HH_AGGR_GEOMBUILD_BASE, "aggregate_sharped_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_WRAPUP, Attrib_HH_AGGR_GEOMBUILD_BASE, "aggregate_secndry_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_SIMPLIFY, Attrib_HH_AGGR_SIMPLIFY_BASE, "aggregate_simgeom_attribute")
ACIS_HEALING_CLASS(Attrib_HH_AGGR_STITCH, Attrib_HH_AGGR_STITCH_BASE, "aggregate_stitch_attribute")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_COEDGE, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_coedge_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_CURVE, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_curve_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_EDGE, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_edge_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_FACE, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_face_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_LOOP, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_loop_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_LUMP, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_lump_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_PCURVE, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_pcurve_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_SHELL, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_shell_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_SURFACE, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_surface_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_GEOMBUILD_VERTEX, Attrib_HH_ENT_GEOMBUILD_BASE, "attrib_hh_vertex_geombuild")
ACIS_HEALING_CLASS(Attrib_HH_ENT_SIMPLIFY_FACE, Attrib_HH_ENT_SIMPLIFY_BASE, "individual_simgeom_attribute")

#undef ACIS_HEALING_CLASS

}  // namespace ACIS
