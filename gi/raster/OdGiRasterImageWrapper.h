#pragma once
// Images that answer for another image and change some of its answers without copying pixels:
// the plain wrapper, the crop and source wrappers, and the bitonal transformer that gives a
// two-colour image another pair of colours.

#include "gi/raster/OdGiRasterImageParam.h"

// Forwards every query to the wrapped image.
template <class TBase>
class OdGiRasterImageForwarder : public TBase {
 public:
  OdUInt32 widthInPixels() const override { return m_image->widthInPixels(); }
  OdUInt32 heightInPixels() const override { return m_image->heightInPixels(); }
  OdUInt32 resolutionPerUnit(double& xResolution, double& yResolution) const override {
    return m_image->resolutionPerUnit(xResolution, yResolution);
  }
  OdUInt32 bitsPerPixel() const override { return m_image->bitsPerPixel(); }
  OdUInt32 paletteColorCount() const override { return m_image->paletteColorCount(); }
  int optionalColorValue() const override { return m_image->optionalColorValue(); }
  OdUInt32 paletteColor(int index) const override { return m_image->paletteColor(index); }
  OdUInt32 paletteByteSize() const override { return m_image->paletteByteSize(); }
  void copyPalette(OdUInt8* buffer) const override { m_image->copyPalette(buffer); }
  OdUInt32 rowByteSize() const override { return m_image->rowByteSize(); }
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override {
    m_image->copyRows(buffer, firstRow, rowCount);
  }
  const OdUInt8* rowsPointer() const override { return m_image->rowsPointer(); }
  void pixelLayout(OdGiPixelLayout& layout) const override { m_image->pixelLayout(layout); }
  OdUInt32 rowAlignment() const override { return m_image->rowAlignment(); }
  OdInt32 parameterA() const override { return m_image->parameterA(); }
  OdInt32 parameterB() const override { return m_image->parameterB(); }
  OdInt32 modeValue() const override { return m_image->modeValue(); }
  OdUInt32 supportedParameters() const override {
    const OdGiRasterImageParam* param = paramFace();
    return param ? param->supportedParameters() : 0;
  }
  void setParameterA(OdInt32 value) override {
    if (OdGiRasterImageParam* param = paramFace()) param->setParameterA(value);
  }
  void setParameterB(OdInt32 value) override {
    if (OdGiRasterImageParam* param = paramFace()) param->setParameterB(value);
  }

 protected:
  // The wrapped image's parameter face, or null.
  OdGiRasterImageParam* paramFace() const {
    OdSmartPtr<OdGiRasterImageParam> param = OdSmartPtr<OdGiRasterImageParam>::cast(m_image.get());
    // The wrapper keeps the image.
    return param.heldObject();
  }
  // A clone of the wrapped image.
  OdGiRasterImagePtr clonedImage() const;

  // Never null once a creator or assignWrappedImage set it.
  OdGiRasterImagePtr m_image;
};

class OdGiRasterImageWrapper : public OdGiRasterImageForwarder<OdGiRasterImageParam> {
 public:
  static OdSmartPtr<OdGiRasterImageWrapper> createObject(OdGiRasterImage* image);
  OdRxObjectPtr cloneObject() const override;
  const OdGiRasterImage* wrappedImage() const { return m_image.get(); }
};

class OdGiRasterImageWrapperItl : public OdGiRasterImageForwarder<OdGiRasterImageParam> {
 public:
  virtual void assignWrappedImage(OdGiRasterImage* image) { m_image = image; }
  virtual OdGiRasterImage* wrappedImage() const { return m_image.get(); }
};

class OdGiRasterImageCropWrapper : public OdGiRasterImageWrapperItl {
 public:
  // The rectangle in the wrapped image's pixels, rows from the top.
  static OdSmartPtr<OdGiRasterImageCropWrapper> createObject(const OdGiRasterImage* image, OdUInt32 x, OdUInt32 y,
                                                             OdUInt32 width, OdUInt32 height);
  OdUInt32 widthInPixels() const override { return m_width; }
  OdUInt32 heightInPixels() const override { return m_height; }
  OdUInt32 rowByteSize() const override;
  // The bits of a row's last bytes past the rectangle are cleared; padding bytes are left alone.
  void copyRows(OdUInt8* buffer, OdUInt32 firstRow, OdUInt32 rowCount) const override;
  const OdUInt8* rowsPointer() const override;
  OdRxObjectPtr cloneObject() const override;

  OdUInt32 x() const { return m_x; }
  OdUInt32 y() const { return m_y; }

 private:
  OdUInt32 m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

class OdGiRasterImageSourceWrapper : public OdGiRasterImageWrapperItl {
 public:
  static OdSmartPtr<OdGiRasterImageSourceWrapper> createObject(OdGiRasterImage* image, OdInt32 code);
  OdInt32 parameterA() const override { return m_code; }
  OdUInt32 supportedParameters() const override;
  void setParameterA(OdInt32 value) override { m_code = value; }
  OdRxObjectPtr cloneObject() const override;

 private:
  OdInt32 m_code = -1;
};

class OdGiBitonalRasterTransformer : public OdGiRasterImageWrapper {
 public:
  static OdSmartPtr<OdGiBitonalRasterTransformer> createObject();
  // Wraps a two-colour image: its darker entry shows the first colour, the lighter the second
  // (0x00BBGGRR); transparent makes the lighter entry transparent. OdError 4 for an image that
  // has not exactly two palette colours.
  void assignColors(OdGiRasterImage* image, OdUInt32 firstColor, OdUInt32 secondColor, bool transparent);

  OdUInt32 paletteColorCount() const override { return 2; }
  int optionalColorValue() const override { return m_transparent; }
  OdUInt32 paletteColor(int index) const override;
  OdUInt32 paletteByteSize() const override { return 8; }
  void copyPalette(OdUInt8* buffer) const override;
  void pixelLayout(OdGiPixelLayout& layout) const override;
  OdRxObjectPtr cloneObject() const override;

 private:
  OdUInt8 m_entries[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
  int m_transparent = -1;
};
