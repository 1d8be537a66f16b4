#pragma once
// Solid gradient noise for the procedural textures: the reference gradient noise in one, two and
// three dimensions (permutation of 256, offset 4096, s-curve 3t^2 - 2t^3), two turbulence sums
// and a fractional Brownian motion sum. The tables follow the C library's rand() after a seed.

#include "geometry/math/OdGePoint3d.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGiNoiseGenerator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiNoiseGenerator);

  virtual void setSeed(OdUInt32 seed) = 0;
  virtual double noise1(double x) = 0;
  virtual double noise2(double x, double y) = 0;
  virtual double noise3(const OdGePoint3d& p) = 0;
  // 0 gives 0, 1 and 2 the lower dimensions, anything else noise3.
  virtual double noiseByDimension(const OdGePoint3d& p, int dimension) = 0;
  // Sums over halving frequencies while the frequency is at least 1.
  virtual double turbulence(const OdGePoint3d& p, double frequency) = 0;
  // The same without absolute values, clamped to [-1, 1].
  virtual double signedTurbulence(const OdGePoint3d& p, double frequency) = 0;
  // Octaves above the exponent cache are clamped to it.
  virtual double fractalSum(const OdGePoint3d& p, double h, double lacunarity, double octaves) = 0;

  static constexpr int kMaxOctaves = 9;
};

using OdGiNoiseGeneratorPtr = OdSmartPtr<OdGiNoiseGenerator>;

// One made through the registered class and seeded (OdError 254 when not registered).
OdGiNoiseGeneratorPtr createNoiseGenerator(OdUInt32 seed);
