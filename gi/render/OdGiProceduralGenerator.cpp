/*
 * Paints wood and marble into a pixel image by turning noise at each pixel into an index in a
 * colour ramp. Both generators seed their noise with one constant, so the pattern repeats from
 * call to call, and both build a ramp from their two colours only while m_ramp is empty. A ramp
 * set beforehand or left by an earlier call therefore decides the colours. fillImage() runs the
 * per-pixel lambda, the ramp methods rest on odGiBlendColors(), and generateWithExtension() hands
 * the whole job to an attached extension.
 */
#include "gi/render/OdGiProceduralGenerator.h"

#include <cmath>

#include "gi/render/OdGiNoiseGenerator.h"
#include "platform/Turn.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

constexpr OdUInt32 kNoiseSeed = 32000;

// 1.25 becomes 0.25 and -0.25 becomes 0.75, but 1.0 itself stays, so the far end of a blend can be
// reached.
double wrapUnit(double t) {
  if (!std::isfinite(t)) return 0.0;
  if (t < 0.0 || t > 1.0) t -= std::floor(t);
  return t;
}

// For a = 0, b = 255 and t = 0.5 the curves 0 to 3 give 127, 15 (the factor is 2^4 / 256), 239 and
// 127, since the fraction is cut off. Curve 1 starts 1/256 of the way from a, curve 2 ends as far
// short of b, and an unknown curve returns a.
OdUInt32 blendByte(OdUInt32 a, OdUInt32 b, double t, int curve) {
  const double A = double(a), B = double(b);
  double r = A;
  switch (curve) {
    case 0: r = A + (B - A) * t; break;
    case 1: r = A + std::pow(2.0, 8.0 * t) / 256.0 * (B - A); break;
    case 2: r = B + std::pow(2.0, 8.0 * (1.0 - t)) / 256.0 * (A - B); break;
    case 3: {
      const double d = (1.0 - std::cos(std::numbers::pi * t)) / 2.0;
      r = (1.0 - d) * A + d * B;
      break;
    }
    default: break;
  }
  if (r < 0.0) r = 0.0;
  if (r > 255.0) r = 255.0;
  return OdUInt32(r) & 0xFFu;
}

// Image coordinates in texture space, in the pixel order of the image.
template <class Color>
void fillImage(OdGiTextureImage& image, double scale, Color colorAt) {
  if (!image.pixels || image.width == 0 || image.height == 0) return;
  // The product is formed in 64 bits: 65536 by 65536 would wrap to 0 in 32 bits and pass the
  // limit.
  if (OdUInt64(image.width) * image.height > kOdGiMaxTexturePixels) return;
  for (OdUInt32 i = 0; i < image.height; ++i) {
    const double y = scale * double(i) / double(image.height);
    for (OdUInt32 j = 0; j < image.width; ++j) {
      const double x = scale * double(j) / double(image.width);
      image.pixels[OdUInt64(i) * image.width + j] = colorAt(x, y);
    }
  }
}

class OdGiProceduralGeneratorImpl : public OdGiProceduralGenerator {
 public:
  bool generateWithExtension(const OdGiProceduralTexture* texture, OdGiTextureImage& image, double scale) override {
    OdRxObjectPtr pe = OdGiProceduralGenerator::desc() && OdGiProceduralGeneratorPE::desc()
                           ? OdGiProceduralGenerator::desc()->extensionFor(OdGiProceduralGeneratorPE::desc())
                           : OdRxObjectPtr();
    if (pe.isNull()) return false;
    return static_cast<OdGiProceduralGeneratorPE*>(pe.get())->generateTexture(texture, image, scale);
  }

  void generateWood(OdUInt32 a, OdUInt32 b, double w1, double w2, double w3, OdGiTextureImage& image,
                    double scale) override {
    OdGiNoiseGeneratorPtr noise = createNoiseGenerator(kNoiseSeed);
    if (m_ramp.colors.isEmpty() && image.width && OdUInt64(image.width) <= kOdGiMaxTexturePixels)
      m_ramp.threeStop(odGiSwapRedBlue(a), odGiSwapRedBlue(b), odGiSwapRedBlue(a), image.width, 0);
    const OdUInt32 n = OdUInt32(m_ramp.colors.size());
    fillImage(image, scale, [&](double x, double y) -> OdUInt32 {
      if (n == 0) return 0u;
      // With 256 entries, w1 = w2 = w3 = 1, v = 0.25 and y = 0.5 the raw index is 64 * 0.25 + 256
      // * 0.5 = 144. A w3 of 0 gives no finite value and ends on entry 0.
      const double v = noise->noise3(OdGePoint3d(x, y, 0.0));
      // NOLINTNEXTLINE(bugprone-integer-division): whole quarters of the ramp.
      const double raw = (double(n / 4) * w1 * v + (double(n) / w3) * y) * w2;
      // Finite and within reach of the table's wrap; anything else lands on the first entry.
      double k = std::isfinite(raw) ? std::trunc(raw) : 0.0;
      // Up to this limit a double still holds each whole number exactly, which the remainder steps
      // below need.
      if (std::fabs(k) > 9.0e15) k = 0.0;
      // Lifts a negative index by whole ramp lengths: with n = 256, -1 becomes 255 and -300
      // becomes 212.
      if (k < 0.0) k += std::ceil(-k / n) * n;
      OdUInt64 index = OdUInt64(k);
      if (index >= n) index = m_ramp.wrap ? index % n : n - 1;
      return odGiSwapRedBlue(m_ramp.colors[OdUInt32(index)]);
    });
  }

  void generateMarble(OdUInt32 a, OdUInt32 b, double m1, double m2, OdGiTextureImage& image, double scale) override {
    OdGiNoiseGeneratorPtr noise = createNoiseGenerator(kNoiseSeed);
    if (m_ramp.colors.isEmpty() && image.width && OdUInt64(image.width) <= kOdGiMaxTexturePixels) {
      m_ramp.setLength(image.width);
      m_ramp.gradient(odGiSwapRedBlue(b), odGiSwapRedBlue(a), m_ramp.positionIndex(0.0), m_ramp.positionIndex(1.0), 0);
    }
    fillImage(image, scale, [&](double x, double y) -> OdUInt32 {
      if (m_ramp.colors.isEmpty()) return 0u;
      const double u = 2.0 * x / m2, v = 2.0 * y / m2;
      // A frequency of 1 runs a single octave, so t is the absolute noise at (u, v).
      const double t = noise->turbulence(OdGePoint3d(u, v, 0.0), 1.0);
      const double s = std::sin(10.0 * m1 * t + x);
      return odGiSwapRedBlue(m_ramp.colors[m_ramp.positionIndex((s + 1.0) / 2.0)]);
    });
  }

  void setColorRamp(const OdGiColorRamp& ramp) override { m_ramp = ramp; }
  const OdGiColorRamp& colorRamp() const override { return m_ramp; }

 private:
  OdGiColorRamp m_ramp;
};

OdRxObjectPtr createGenerator() {
  return OdRxObjectPtr(OdRxObjectImpl<OdGiProceduralGeneratorImpl, OdGiProceduralGenerator>::createObject());
}

}  // namespace

ODRX_DEFINE_MEMBERS(OdGiProceduralGeneratorPE, OdRxObject, OD_T("OdGiProceduralGeneratorPE"), nullptr, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)
ODRX_DEFINE_MEMBERS(OdGiProceduralGenerator, OdRxObject, OD_T("OdGiProceduralGenerator"), createGenerator, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

OdUInt32 odGiBlendColors(OdUInt32 a, OdUInt32 b, double t, int curve) {
  t = wrapUnit(t);
  OdUInt32 out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= blendByte((a >> shift) & 0xFFu, (b >> shift) & 0xFFu, t, curve) << shift;
  return out;
}

// With 256 entries 0.5 gives trunc(127.5) = 127 and 1.0 gives 255. An empty ramp also returns 0,
// so a caller has to know that there are entries before it uses the index.
OdUInt32 OdGiColorRamp::positionIndex(double t) const {
  const OdUInt32 n = OdUInt32(colors.size());
  if (n == 0) return 0;
  if (!std::isfinite(t)) t = 0.0;
  if (wrap == 0)
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  else if (t < 0.0 || t > 1.0)
    t -= std::floor(t);
  OdUInt32 index = OdUInt32(std::trunc(t * double(n - 1)));
  return index < n ? index : n - 1;
}

// Needs a ramp with entries: fill() and gradient() return early on an empty one, where the
// remainder by n would divide by zero.
OdUInt32 OdGiColorRamp::normalised(OdUInt32 index) const {
  const OdUInt32 n = OdUInt32(colors.size());
  if (index < n) return index;
  return wrap ? index % n : n - 1;
}

void OdGiColorRamp::fill(OdUInt32 color, OdUInt32 first, OdUInt32 last) {
  if (colors.isEmpty()) return;
  first = normalised(first);
  last = normalised(last);
  for (OdUInt32 i = first; i <= last; ++i) colors[i] = color;
}

void OdGiColorRamp::gradient(OdUInt32 a, OdUInt32 b, OdUInt32 first, OdUInt32 last, int curve) {
  if (colors.isEmpty()) return;
  first = normalised(first);
  last = normalised(last);
  // A single entry has no span to divide by, so it simply takes a.
  if (first == last) {
    fill(a, first, last);
    return;
  }
  for (OdUInt32 i = first; i <= last; ++i)
    colors[i] =
        odGiBlendColors(a, b, double(OdInt64(i) - OdInt64(first)) / double(OdInt64(last) - OdInt64(first)), curve);
}

// The middle entry belongs to both halves, and the second call rewrites it. A length of 5 puts the
// stops at 0, 2 and 4; a length of 1 leaves only b.
void OdGiColorRamp::threeStop(OdUInt32 a, OdUInt32 b, OdUInt32 c, OdUInt32 length, int curve) {
  setLength(length);
  if (colors.isEmpty()) return;
  gradient(a, b, positionIndex(0.0), positionIndex(0.5), curve);
  gradient(b, c, positionIndex(0.5), positionIndex(1.0), curve);
}
