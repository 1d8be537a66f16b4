#pragma once
// An image that only describes a size, depth, palette and pixel layout, without pixels: it says
// what a conversion is to produce. Its users set the members directly.

#include "gi/raster/OdGiRasterImageParam.h"

class OdGiRasterImageDesc : public OdGiRasterImageParam {
 public:
  static OdSmartPtr<OdGiRasterImageDesc> createObject();
  static OdSmartPtr<OdGiRasterImageDesc> createObject(OdUInt32 width, OdUInt32 height, OdUInt32 resolutionUnit,
                                                      double xResolution, double yResolution);

  OdUInt32 widthInPixels() const override { return m_width; }
  OdUInt32 heightInPixels() const override { return m_height; }
  OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const override;
  OdUInt32 bitsPerPixel() const override { return m_bitsPerPixel; }
  OdUInt32 paletteColorCount() const override;
  int optionalColorValue() const override { return -1; }
  // The palette entry read by the layout; an index outside the palette answers 0.
  OdUInt32 paletteColor(int index) const override;
  OdUInt32 paletteByteSize() const override { return m_paletteByteSize; }
  void copyPalette(OdUInt8* buffer) const override;
  OdUInt32 rowByteSize() const override { return 0; }
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override;
  const OdUInt8* rowsPointer() const override { return nullptr; }
  void pixelLayout(OdGiPixelLayout& layout) const override { layout = m_layout; }
  OdUInt32 rowAlignment() const override { return m_rowAlignment; }
  OdInt32 parameterA() const override { return m_parameterA; }
  OdInt32 parameterB() const override { return m_parameterB; }
  OdInt32 modeValue() const override { return 0; }
  OdUInt32 supportedParameters() const override { return kParameterA | kParameterB; }
  void setParameterA(OdInt32 value) override { m_parameterA = value; }
  void setParameterB(OdInt32 value) override { m_parameterB = value; }
  OdRxObjectPtr cloneObject() const override;
  void copyContentsFrom(const OdRxObject* source) override;

  OdUInt32 m_width = 0;
  OdUInt32 m_height = 0;
  OdUInt32 m_bitsPerPixel = 0;
  OdUInt32 m_paletteByteSize = 0;
  OdUInt32 m_rowAlignment = 1;
  OdGiPixelLayout m_layout;
  OdUInt32 m_resolutionUnit = 0;
  double m_xResolution = 0.0;
  double m_yResolution = 0.0;
  // Not owned; at least m_paletteByteSize bytes.
  const OdUInt8* m_palette = nullptr;
  OdInt32 m_parameterA = -1;
  OdInt32 m_parameterB = -1;
};

using OdGiRasterImageDescPtr = OdSmartPtr<OdGiRasterImageDesc>;
