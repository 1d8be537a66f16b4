/*
 * Computes gradient noise from tables of random gradients and sums it over several frequencies for
 * turbulence and fractal textures. setSeed() restarts rand() and builds the tables at once; a
 * generator used without it builds them on its first noise call from wherever rand() stands. The
 * noise methods reduce each coordinate with setup(), pick gradients through the permutation m_p
 * and blend the corner values. The sums call noise3() once per octave, and createNoiseGenerator()
 * hands out an instance that is already seeded.
 */
#include "gi/render/OdGiNoiseGenerator.h"

#include <cmath>
#include <cstdlib>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

constexpr int kB = 256;
// Masking stands in for the remainder by kB, which holds only while kB is a power of two and this
// is kB - 1.
constexpr int kBM = 255;
constexpr double kOffset = 4096.0;
constexpr int kCache = OdGiNoiseGenerator::kMaxOctaves + 1;

// Steps of 1/256 from -1 up to 255/256: a remainder of 0 gives -1, 256 gives 0 and 511 gives
// 255/256.
double randomUnit() { return double((std::rand() % (kB + kB)) - kB) / kB; }

double sCurve(double t) { return t * t * (3.0 - 2.0 * t); }
double lerp(double t, double a, double b) { return a + t * (b - a); }

struct Lattice {
  int b0, b1;
  double r0, r1;
};

// Splits a coordinate into two neighbouring table indices and the signed distances to them. For v
// = 2.25, t is 4098.25, so b0 = 4098 & 255 = 2, b1 = 3, r0 = 0.25 and r1 = -0.75. The offset is a
// multiple of 256 and does not shift the indices; the fmod() divisor is one too, so folding keeps
// the low eight bits. A coordinate that is not finite acts as index 0 at distance 0.
Lattice setup(double v) {
  const double t = v + kOffset;
  // The reference code takes int(t); a value beyond int's range is folded first.
  const double whole = std::isfinite(t) ? std::trunc(std::fmod(t, 1073741824.0)) : 0.0;
  Lattice l;
  l.b0 = int(whole) & kBM;
  l.b1 = (l.b0 + 1) & kBM;
  l.r0 = std::isfinite(t) ? t - std::trunc(t) : 0.0;
  l.r1 = l.r0 - 1.0;
  return l;
}

class OdGiNoiseGeneratorImpl : public OdGiNoiseGenerator {
 public:
  void setSeed(OdUInt32 seed) override {
    std::srand(seed);
    build();
  }

  double noise1(double x) override {
    ensure();
    const Lattice l = setup(x);
    const double sx = sCurve(l.r0);
    return lerp(sx, l.r0 * m_g1[m_p[l.b0]], l.r1 * m_g1[m_p[l.b1]]);
  }

  double noise2(double x, double y) override {
    ensure();
    const Lattice lx = setup(x), ly = setup(y);
    const int i = m_p[lx.b0], j = m_p[lx.b1];
    // Both terms are at most 255, so the sum reaches 510 at most; the repeated second half of the
    // table covers that without another mask.
    const int b00 = m_p[i + ly.b0], b10 = m_p[j + ly.b0], b01 = m_p[i + ly.b1], b11 = m_p[j + ly.b1];
    const double sx = sCurve(lx.r0), sy = sCurve(ly.r0);
    auto at = [&](int b, double rx, double ry) { return rx * m_g2[b][0] + ry * m_g2[b][1]; };
    const double a = lerp(sx, at(b00, lx.r0, ly.r0), at(b10, lx.r1, ly.r0));
    const double b = lerp(sx, at(b01, lx.r0, ly.r1), at(b11, lx.r1, ly.r1));
    return lerp(sy, a, b);
  }

  double noise3(const OdGePoint3d& p) override {
    ensure();
    const Lattice lx = setup(p.x), ly = setup(p.y), lz = setup(p.z);
    const int i = m_p[lx.b0], j = m_p[lx.b1];
    const int b00 = m_p[i + ly.b0], b10 = m_p[j + ly.b0], b01 = m_p[i + ly.b1], b11 = m_p[j + ly.b1];
    const double t = sCurve(lx.r0), sy = sCurve(ly.r0), sz = sCurve(lz.r0);
    auto at = [&](int b, double rx, double ry, double rz) {
      return rx * m_g3[b][0] + ry * m_g3[b][1] + rz * m_g3[b][2];
    };
    double u = at(b00 + lz.b0, lx.r0, ly.r0, lz.r0), v = at(b10 + lz.b0, lx.r1, ly.r0, lz.r0);
    double a = lerp(t, u, v);
    u = at(b01 + lz.b0, lx.r0, ly.r1, lz.r0), v = at(b11 + lz.b0, lx.r1, ly.r1, lz.r0);
    double b = lerp(t, u, v);
    const double c = lerp(sy, a, b);
    u = at(b00 + lz.b1, lx.r0, ly.r0, lz.r1), v = at(b10 + lz.b1, lx.r1, ly.r0, lz.r1);
    a = lerp(t, u, v);
    u = at(b01 + lz.b1, lx.r0, ly.r1, lz.r1), v = at(b11 + lz.b1, lx.r1, ly.r1, lz.r1);
    b = lerp(t, u, v);
    const double d = lerp(sy, a, b);
    return lerp(sz, c, d);
  }

  double noiseByDimension(const OdGePoint3d& p, int dimension) override {
    switch (dimension) {
      case 0: return 0.0;
      case 1: return noise1(p.x);
      case 2: return noise2(p.x, p.y);
      default: return noise3(p);
    }
  }

  double turbulence(const OdGePoint3d& p, double frequency) override {
    // A frequency of 4 adds the noise at 4, 2 and 1 times p with weights 1/4, 1/2 and 1; one below
    // 1 or NaN gives 0.
    double sum = 0.0;
    // The loop halves the frequency; a huge or infinite one is bounded by the halvings a double allows.
    for (double f = frequency; f >= 1.0 && std::isfinite(f); f /= 2.0)
      sum += std::fabs(noise3(OdGePoint3d(f * p.x, f * p.y, f * p.z))) / f;
    return sum;
  }

  double signedTurbulence(const OdGePoint3d& p, double frequency) override {
    if (!(frequency >= 1.0)) return 0.0;
    double sum = 0.0;
    for (double f = frequency; f >= 1.0 && std::isfinite(f); f /= 2.0)
      sum += noise3(OdGePoint3d(f * p.x, f * p.y, f * p.z)) / f;
    return sum < -1.0 ? -1.0 : (sum > 1.0 ? 1.0 : sum);
  }

  double fractalSum(const OdGePoint3d& p, double h, double lacunarity, double octaves) override {
    if (!(octaves > 0.0)) return 0.0;
    if (octaves > kMaxOctaves) octaves = kMaxOctaves;
    // The weights lacunarity^(-h * i) are kept between calls and recomputed only when h or
    // lacunarity differs.
    if (!m_exponentsValid || m_h != h || m_lacunarity != lacunarity) {
      double f = 1.0;
      for (int i = 0; i < kCache; ++i) {
        m_exponents[i] = std::pow(f, -h);
        f *= lacunarity;
      }
      m_h = h;
      m_lacunarity = lacunarity;
      m_exponentsValid = true;
    }
    // An octaves value of 2.5 adds two full octaves and half of the third. At the limit rem is 0,
    // so m_exponents[n] stays inside the table.
    const int n = int(octaves);
    const double rem = octaves - n;
    double value = 0.0;
    OdGePoint3d q = p;
    for (int i = 0; i < n; ++i) {
      value += noise3(q) * m_exponents[i];
      q = OdGePoint3d(q.x * lacunarity, q.y * lacunarity, q.z * lacunarity);
    }
    if (rem != 0.0) value += rem * noise3(q) * m_exponents[n];
    return value;
  }

 private:
  void ensure() {
    if (m_needsSetup) build();
  }

  static void normalise(double* v, int n) {
    double len = 0.0;
    for (int i = 0; i < n; ++i) len += v[i] * v[i];
    len = std::sqrt(len);
    // A vector of nearly zero length becomes zero instead of being divided by its length, and then
    // adds nothing at its corner.
    for (int i = 0; i < n; ++i) v[i] = std::fabs(len) <= 1e-10 ? 0.0 : v[i] / len;
  }

  void build() {
    // The order of the rand() calls is part of the result: moving one changes the noise that a
    // given seed produces.
    for (int i = 0; i < kB; ++i) {
      m_p[i] = i;
      m_g1[i] = randomUnit();
      for (int k = 0; k < 2; ++k) m_g2[i][k] = randomUnit();
      normalise(m_g2[i], 2);
      for (int k = 0; k < 3; ++k) m_g3[i][k] = randomUnit();
      normalise(m_g3[i], 3);
    }
    for (int i = kB - 1; i > 0; --i) {
      const int j = std::rand() % kB;
      const int k = m_p[i];
      m_p[i] = m_p[j];
      m_p[j] = k;
    }
    // The loop must run upward: at i = 256 it reads m_p[256], which the first pass filled from
    // m_p[0], so the last two entries repeat the first two.
    for (int i = 0; i < kB + 2; ++i) {
      m_p[kB + i] = m_p[i];
      m_g1[kB + i] = m_g1[i];
      for (int k = 0; k < 2; ++k) m_g2[kB + i][k] = m_g2[i][k];
      for (int k = 0; k < 3; ++k) m_g3[kB + i][k] = m_g3[i][k];
    }
    m_needsSetup = false;
  }

  bool m_needsSetup = true;
  int m_p[kB + kB + 2] = {};
  double m_g3[kB + kB + 2][3] = {};
  double m_g2[kB + kB + 2][2] = {};
  double m_g1[kB + kB + 2] = {};
  double m_exponents[kCache] = {};
  double m_h = 0.0, m_lacunarity = 0.0;
  bool m_exponentsValid = false;
};

OdRxObjectPtr createNoise() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiNoiseGeneratorImpl, OdGiNoiseGenerator>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiNoiseGenerator, OdRxObject, OD_T("OdGiNoiseGenerator"), createNoise, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

OdGiNoiseGeneratorPtr createNoiseGenerator(OdUInt32 seed) {
  if (!OdGiNoiseGenerator::desc()) throw OdError(eNotInitializedYet);
  OdGiNoiseGeneratorPtr made(OdGiNoiseGenerator::desc()->createInstance());
  made->setSeed(seed);
  return made;
}
