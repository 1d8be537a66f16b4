/*
 * Holds a two-valued flag that can be written as a word in text or as a tag in binary data. The
 * base class does the storing, parsing and tag conversion, and asks trueWord() and falseWord() for
 * the spelling. A derived class therefore mostly needs just its pair of words, which the macro
 * below produces. The words and the tags meet in the stored value, so a flag read from one form
 * can be written in the other.
 */
#pragma once
// Two-valued flags with the words that name their values in model text.

#include <cstdint>

namespace ACIS {

// The meaning of true lies in the word pair, not in the class name: AUXLogicalHasZ is true for
// "no_z", and "F" is true for AUXLogicalFiniteInterval but false for AUXLogicalTF. Swapping a pair
// would invert the flag in text while the tags stayed the same.
class AUXLogical {
 public:
  explicit AUXLogical(bool value = false) : m_value(value ? 1 : 0) {}
  virtual ~AUXLogical() = default;
  virtual const char* trueWord() const { return "True"; }
  virtual const char* falseWord() const { return "False"; }
  virtual const char* word() const { return m_value ? trueWord() : falseWord(); }
  // The binary-stream tags: 10 true, 11 false.
  virtual int tag() const { return m_value ? 10 : 11; }
  // A tag other than 10 gives false without an error, so the caller has to check beforehand that
  // the tag is 10 or 11.
  virtual void setFromTag(int tag) { m_value = tag == 10 ? 1 : 0; }
  // Either word without regard to case, or "1" / "0"; false (value kept) for anything else.
  virtual bool parse(const char* word);

  bool value() const { return m_value != 0; }
  void setValue(bool value) { m_value = value ? 1 : 0; }
  // Lets a flag stand directly in a condition, as the interval reader and writer do with their
  // bound flags.
  operator bool() const { return m_value != 0; }

 protected:
  // Takes the words as arguments so that a derived parse can try its own pair and then go on to
  // further spellings.
  bool parseWords(const char* word, const char* yes, const char* no);

 private:
  // Holds 0 or 1; the constructor and each setter reduce their input to these two.
  uint8_t m_value;
};

// clang-format off
#define ACIS_LOGICAL_CLASS(Name, Yes, No)                                  \
  class Name : public AUXLogical {                                         \
   public:                                                                 \
    explicit Name(bool value = false) : AUXLogical(value) {}               \
    const char* trueWord() const override { return Yes; }                  \
    const char* falseWord() const override { return No; }                  \
  };
// clang-format on

ACIS_LOGICAL_CLASS(AUXLogicalReverse, "reversed", "forward")
ACIS_LOGICAL_CLASS(AUXLogicalSided, "double", "single")
ACIS_LOGICAL_CLASS(AUXLogicalContainment, "in", "out")
ACIS_LOGICAL_CLASS(AUXLogicalRotate, "rotate", "no_rotate")
ACIS_LOGICAL_CLASS(AUXLogicalReflect, "reflect", "no_reflect")
ACIS_LOGICAL_CLASS(AUXLogicalShear, "shear", "no_shear")
ACIS_LOGICAL_CLASS(AUXLogicalTF, "T", "F")
ACIS_LOGICAL_CLASS(AUXLogicalVDirAlternative, "reverse", "forward")
ACIS_LOGICAL_CLASS(AUXLogicalSurf, "surf1", "surf2")
ACIS_LOGICAL_CLASS(AUXLogicalNormal, "normal", "angled")
ACIS_LOGICAL_CLASS(AUXLogicalNotOnXY, "on_xy", "not_on")
ACIS_LOGICAL_CLASS(AUXLogicalIsPlanar, "is_planar", "not_planar")
ACIS_LOGICAL_CLASS(AUXLogicalHasZ, "no_z", "has_z")
ACIS_LOGICAL_CLASS(AUXLogicalHasScale, "has_scale", "no_scale")
ACIS_LOGICAL_CLASS(AUXLogicalYesXScaling, "yes_x_scaling", "no_x_scaling")
ACIS_LOGICAL_CLASS(AUXLogicalPeriodic, "periodic", "not_periodic")
ACIS_LOGICAL_CLASS(AUXLogicalYesYScaling, "yes_y_scaling", "no_y_scaling")
ACIS_LOGICAL_CLASS(AUXLogicalHasRail, "no_rail", "has_rail")
ACIS_LOGICAL_CLASS(AUXLogicalSkin2p1Surface, "TRUE", "FALSE")
ACIS_LOGICAL_CLASS(AUXLogicalArcLengthParameter, "ARC", "ISO")
ACIS_LOGICAL_CLASS(AUXLogicalPerpendicularOption, "PERPENDICULAR", "SKIN")
ACIS_LOGICAL_CLASS(AUXLogicalConvex, "convex", "concave")
ACIS_LOGICAL_CLASS(AUXLogicalEnvelope, "rb_envelope", "rb_snapshot")
ACIS_LOGICAL_CLASS(AUXLogicalSide, "left", "right")
ACIS_LOGICAL_CLASS(AUXLogicalOriginLost, "origin_lost", "origin_live")
ACIS_LOGICAL_CLASS(AUXLogicalSetbackDiference, "set", "free")
ACIS_LOGICAL_CLASS(AUXLogical10, "1", "0")
ACIS_LOGICAL_CLASS(AUXLogicalFiniteInterval, "F", "I")
ACIS_LOGICAL_CLASS(AUXLogicalCross, "cross", "non_cross")
ACIS_LOGICAL_CLASS(AUXLogicalSmooth, "smooth", "non_smooth")
ACIS_LOGICAL_CLASS(AUXLogicalRadius, "radius", "no_radius")
ACIS_LOGICAL_CLASS(AUXLogicalCalibrated, "calibrated", "uncalibrated")

// Reads its own words and also those of AUXLogicalVDirAlternative.
class AUXLogicalVDir : public AUXLogical {
 public:
  // Declared by hand because the macro has no place for the parse override.
  explicit AUXLogicalVDir(bool value = false) : AUXLogical(value) {}
  const char* trueWord() const override { return "reverse_v"; }
  const char* falseWord() const override { return "forward_v"; }
  bool parse(const char* word) override;
};

#undef ACIS_LOGICAL_CLASS

}  // namespace ACIS
