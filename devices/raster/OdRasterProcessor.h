#pragma once
// Raster conversion ("RasterProcessor"): any image into a new one of another size, depth, pixel
// layout or palette, with brightness, contrast, fade, mirroring and alpha premultiplication.

#include <vector>

#include "devices/raster/OdGiRasterImageStoredParams.h"
#include "gi/raster/OdGiRasterImageDesc.h"
#include "gi/raster/OdRasterConvertPE.h"
#include "gi/raster/OdRasterProcessingServices.h"

// Pixel layout tests (offsets and bit counts of the colours, and the depth).
bool isRgb24Layout(const OdGiPixelLayout& layout);
bool isBgr24Layout(const OdGiPixelLayout& layout);
bool isBgr555Layout(const OdGiPixelLayout& layout);
bool isRgba32Layout(const OdGiPixelLayout& layout);
bool isBgra32Layout(const OdGiPixelLayout& layout);
// 1 red-green-blue, 2 blue-green-red, 3 and 4 the same with alpha; OdError 3 for any other layout.
int pixelKindOfLayout(const OdGiPixelLayout& layout);

// Brightness and contrast (0 to 100, 50 unchanged) of one channel value; the first formulas are in
// force unless the level formula selector is 1.
double applyBrightnessA(double value, double level);
double applyContrastA(double value, double level);
double applyBrightnessB(double value, double level);
double applyContrastB(double value, double level);
// Palette colour words hold red in bits 0-7; the first of the least distance wins; 0 when empty.
OdUInt32 nearestPaletteIndex(const std::vector<OdUInt32>& palette, OdUInt8 red, OdUInt8 green, OdUInt8 blue);

// The image a conversion makes.
class OdRasterImageImpl : public OdGiRasterImageStoredParams {
 public:
  OdUInt32 widthInPixels() const override { return m_width; }
  OdUInt32 heightInPixels() const override { return m_height; }
  OdUInt32 bitsPerPixel() const override { return m_bitsPerPixel; }
  OdUInt32 paletteColorCount() const override { return m_paletteColors; }
  // OdError 4 for an index past the palette.
  OdUInt32 paletteColor(int index) const override;
  OdUInt32 paletteByteSize() const override { return OdUInt32(m_palette.size()); }
  void copyPalette(OdUInt8* buffer) const override;
  OdUInt32 rowByteSize() const override;
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override;
  const OdUInt8* rowsPointer() const override { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  void pixelLayout(OdGiPixelLayout& layout) const override { layout = m_layout; }
  OdUInt32 rowAlignment() const override { return m_alignment; }

  OdUInt32 m_width = 0, m_height = 0;
  std::vector<OdUInt8> m_palette;
  OdUInt32 m_paletteColors = 0;
  OdUInt32 m_bitsPerPixel = 0;
  OdUInt32 m_alignment = 1;
  std::vector<OdUInt8> m_pixels;
  OdGiPixelLayout m_layout;
};

class OdRasterConvertPEImpl : public OdRasterConvertPE {
 public:
  // Registered while the module is loaded: OdError 312 when registered already, 254 when retired
  // while not registered.
  ODRX_DECLARE_MEMBERS(OdRasterConvertPEImpl);

  // Arguments: source, true-colour output, brightness, contrast, fade, fade colour (red in the low
  // byte), mirror in x, mirror in y, a reserved flag (OdError 3 when set), target description,
  // premultiply alpha. Answers the source itself when nothing would change.
  OdGiRasterImagePtr convertImage(const OdGiRasterImage* image, bool trueColor, double brightness, double contrast,
                                  double fade, OdUInt32 fadeColor, bool mirrorX, bool mirrorY, bool reserved,
                                  const OdGiRasterImageDesc* target, bool premultiply) override;
  void setLevelFormula(int selector);
  int levelFormula() const;
};

// The module; it attaches the conversion to the image class while it is loaded.
class OdRasterProcessingServicesImpl : public OdRasterProcessingServices {
 public:
  void initializeModule() override;
  void uninitializeModule() override;

 private:
  OdSmartPtr<OdRasterConvertPE> m_converter;
};

OdRxModule* createRasterProcessorModule(const OdString& moduleName);
