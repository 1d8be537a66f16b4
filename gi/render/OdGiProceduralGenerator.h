#pragma once
// Fills a pixel image for a procedural texture: wood and marble from two colours, their values,
// the noise generator and a colour ramp; anything else through an extension a device attaches.

#include "gi/interfaces/OdGiProceduralTexture.h"
#include "gi/render/OdGiTextureImage.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"

// Ramp entries hold red in the low byte and blue in bits 16-23.
struct OdGiColorRamp {
  OdArray<OdUInt32> colors;
  OdInt32 wrap = 1;  // non-zero wraps positions outside the table, zero clamps them

  void setLength(OdUInt32 n) { colors.resize(n, 0u); }
  // Entry index of a position t in [0, 1].
  OdUInt32 positionIndex(double t) const;
  void fill(OdUInt32 color, OdUInt32 first, OdUInt32 last);
  void gradient(OdUInt32 a, OdUInt32 b, OdUInt32 first, OdUInt32 last, int curve);
  void threeStop(OdUInt32 a, OdUInt32 b, OdUInt32 c, OdUInt32 length, int curve);

 private:
  OdUInt32 normalised(OdUInt32 index) const;
};

// The blend of two colours' four bytes at t (wrapped into [0, 1]) with curve 0 linear, 1 and 2
// exponential towards each end, 3 cosine.
OdUInt32 odGiBlendColors(OdUInt32 a, OdUInt32 b, double t, int curve);
// Exchanges the lowest and the third byte.
constexpr OdUInt32 odGiSwapRedBlue(OdUInt32 c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

class OdGiProceduralGeneratorPE : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiProceduralGeneratorPE);
  virtual bool generateTexture(const OdGiProceduralTexture* texture, OdGiTextureImage& image, double scale) = 0;
};

class OdGiProceduralGenerator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiProceduralGenerator);

  // False and the image untouched without an attached extension.
  virtual bool generateWithExtension(const OdGiProceduralTexture* texture, OdGiTextureImage& image, double scale) = 0;
  // Colours are 0x00RRGGBB.
  virtual void generateWood(OdUInt32 first, OdUInt32 second, double value1, double value2, double value3,
                            OdGiTextureImage& image, double scale) = 0;
  virtual void generateMarble(OdUInt32 first, OdUInt32 second, double value1, double value2, OdGiTextureImage& image,
                              double scale) = 0;
  virtual void setColorRamp(const OdGiColorRamp& ramp) = 0;
  virtual const OdGiColorRamp& colorRamp() const = 0;
};

using OdGiProceduralGeneratorPtr = OdSmartPtr<OdGiProceduralGenerator>;
