#pragma once
// Stores an image held in memory as an uncompressed Windows BMP file (file header, information
// header, palette and rows as the image holds them), written through the engine's system services.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

// What the writer reads of an image: the operations of the raster image interface it uses.
class BmpImageSource {
 public:
  virtual ~BmpImageSource() = default;
  virtual OdUInt32 widthInPixels() const = 0;
  virtual OdUInt32 heightInPixels() const = 0;
  // Pixels per unit; the unit is not looked at.
  virtual void resolutionPerUnit(double& xResolution, double& yResolution) const = 0;
  virtual OdUInt32 bitsPerPixel() const = 0;
  virtual OdUInt32 paletteByteSize() const = 0;
  virtual void copyPalette(OdUInt8* buffer) const = 0;
  // Bytes of one row, already padded to the image's row alignment.
  virtual OdUInt32 rowByteSize() const = 0;
  // The image's rows in one block, or null when it only copies them out row by row.
  virtual const OdUInt8* rowsPointer() const = 0;
  virtual void copyRow(OdUInt8* buffer, OdUInt32 rowIndex) const = 0;
};

// Opens the file for writing (an existing one is not shortened) and writes the header, the palette
// and the rows in the image's own order, row 0 first, with a positive height. OdError when the file
// cannot be opened or written, or when the picture is too large for a BMP file (over 4 GB).
void writeBmpImage(const BmpImageSource& image, const OdString& path);

// The same for an image with the raster image interface's operations (such as the bitmap devices'
// "RasterImage").
template <class Image>
void writeRasterImageAsBmp(const Image& image, const OdString& path) {
  class Source final : public BmpImageSource {
   public:
    explicit Source(const Image& source) : m_image(source) {}
    OdUInt32 widthInPixels() const override { return m_image.widthInPixels(); }
    OdUInt32 heightInPixels() const override { return m_image.heightInPixels(); }
    void resolutionPerUnit(double& x, double& y) const override { m_image.resolutionPerUnit(x, y); }
    OdUInt32 bitsPerPixel() const override { return m_image.bitsPerPixel(); }
    OdUInt32 paletteByteSize() const override { return m_image.paletteByteSize(); }
    void copyPalette(OdUInt8* buffer) const override { m_image.copyPalette(buffer); }
    OdUInt32 rowByteSize() const override { return m_image.rowByteSize(); }
    const OdUInt8* rowsPointer() const override { return m_image.rowsPointer(); }
    void copyRow(OdUInt8* buffer, OdUInt32 rowIndex) const override { m_image.copyRows(buffer, rowIndex, 1); }

   private:
    const Image& m_image;
  };
  writeBmpImage(Source(image), path);
}
