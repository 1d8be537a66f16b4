/*
 * Plain value records for lights, arranged as a small inheritance tree. The common part carries
 * the switch, intensity, colour, shadow settings and a kind tag; each derived record sets the tag
 * in its constructor and adds its own fields. Code that holds only the common part can tell from
 * the tag which record it has.
 */
#pragma once
// The records light traits hold. The first and second editions of a light kind share one record;
// the second edition only exposes more of it. Fields without a known role are carried as they are.

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdString.h"

struct OdGiShadowParameters {
  bool shadowsOn = true;
  OdInt32 mode = 0;
  OdUInt16 mapSize = 256;
  OdUInt8 softness = 1;
  // The extended members.
  OdUInt16 samples = 16;
  OdUInt8 shape = 0;
  OdInt32 value = 4;
  double lengths[3] = {0.0, 0.0, 0.0};

  // Compares the extended members too, and the doubles exactly, without a tolerance.
  bool operator==(const OdGiShadowParameters&) const = default;
  // The first four members only.
  void assignBasic(const OdGiShadowParameters& from) {
    // Samples, shape, value and lengths keep what they held, so a basic update does not wipe
    // extended settings.
    shadowsOn = from.shadowsOn, mode = from.mode, mapSize = from.mapSize, softness = from.softness;
  }
};

struct OdGiLightAttenuation {
  OdInt32 type = 0;
  bool useLimits = false;
  double startLimit = 1.0;
  double endLimit = 10.0;

  bool operator==(const OdGiLightAttenuation&) const = default;
};

struct OdGiLightTriple {
  double values[3] = {1.0, 1.0, 1.0};
  bool operator==(const OdGiLightTriple&) const = default;
};

struct OdGiLightTraitsData {
  enum Kind : OdInt32 { kDistant = 1, kPoint = 2, kSpot = 3, kWeb = 10 };
  bool on = false;
  double intensity = 0.0;
  OdCmRawColor color{0xC2000000u};
  OdGiShadowParameters shadow;
  OdInt32 kind = kPoint;
};

struct OdGiPointLightTraitsData : OdGiLightTraitsData {
  OdGiPointLightTraitsData() { kind = kPoint; }
  OdGePoint3d position;
  OdGiLightAttenuation attenuation;
  double strength = 1500.0;
  OdGiLightTriple tint;
  bool flag = false;
  OdGePoint3d secondPoint;
};

struct OdGiSpotLightTraitsData : OdGiLightTraitsData {
  OdGiSpotLightTraitsData() { kind = kSpot; }
  OdGePoint3d position;
  OdGePoint3d target;
  OdGiLightAttenuation attenuation;
  double hotspot = 0.0;
  double falloff = 0.0;
  double strength = 1500.0;
  OdGiLightTriple tint;
};

struct OdGiDistantLightTraitsData : OdGiLightTraitsData {
  OdGiDistantLightTraitsData() { kind = kDistant; }
  // A zero vector until a light sets it, so it cannot be normalised before then.
  OdGeVector3d direction{0.0, 0.0, 0.0};
  bool flag = false;
  double strength = 1500.0;
  OdGiLightTriple tint;
};

struct OdGiWebLightTraitsData : OdGiPointLightTraitsData {
  // The point light constructor has already run and set kPoint; this body runs after it, so the
  // tag ends as kWeb.
  OdGiWebLightTraitsData() { kind = kWeb; }
  OdString webFile;
  double webTriple[3] = {0.0, 0.0, 0.0};
  double webValue = 0.0;
  OdInt32 webFirst = 3;
  OdInt32 webSecond = 0;
  bool webFlag = false;
};
