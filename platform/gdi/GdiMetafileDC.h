#pragma once
// A metafile recorder (stands in for CreateMetaFileW with no file name, CreateEnhMetaFileW,
// CloseMetaFile and CloseEnhMetaFile): the calls are kept as real WMF or EMF records, written
// through libUEMF, while the base keeps the state for the queries.
//
// Recorded: the state calls, pens (an extended pen as its nearest WMF pen), solid and hatched
// brushes, regions, selections and deletions, MoveToEx, LineTo, Polyline, Polygon, PolyPolygon,
// Rectangle, SetPixel, FillRgn, FillRect, IntersectClipRect, SaveDC, RestoreDC, StretchDIBits of
// uncompressed pictures; in EMF also the world transform and the path calls. Text, blits between
// contexts and gradients are kept out of both (the callers that record metafiles draw none);
// pattern brushes are recorded as solid brushes in the text colour. Objects are created in the metafile when first used
// and deleted from it once no handle is left to them.

#include <cstdint>
#include <memory>

#include "platform/gdi/GdiDC.h"

class GdiMetafile;

class GdiMetafileDC : public GdiDC {
 public:
  enum class Format { kWmf, kEmf };
  explicit GdiMetafileDC(Format format);
  ~GdiMetafileDC() override;

  int objectType() const override;
  Format format() const { return m_format; }
  // CloseMetaFile / CloseEnhMetaFile: the finished metafile; null when called twice or when the
  // records ran out of memory. The context records nothing afterwards.
  std::shared_ptr<GdiMetafile> close();

  GdiHandle selectObject(const GdiHandle& object) override;
  int saveDC() override;
  bool restoreDC(int level) override;
  GdiColorRef setBkColor(GdiColorRef color) override;
  int setBkMode(int mode) override;
  GdiColorRef setTextColor(GdiColorRef color) override;
  int setPolyFillMode(int mode) override;
  int setROP2(int mode) override;
  int setStretchBltMode(int mode) override;
  std::uint32_t setTextAlign(std::uint32_t align) override;
  bool setWorldTransform(const GdiXform& xform) override;
  bool modifyWorldTransform(const GdiXform* xform, int mode) override;
  int setMapMode(int mode) override;
  bool setWindowOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous) override;
  bool setWindowExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous) override;
  bool setViewportOrgEx(std::int32_t x, std::int32_t y, GdiPoint* previous) override;
  bool setViewportExtEx(std::int32_t cx, std::int32_t cy, GdiSize* previous) override;
  bool moveToEx(std::int32_t x, std::int32_t y, GdiPoint* previous) override;
  bool lineTo(std::int32_t x, std::int32_t y) override;
  bool polyline(const GdiPoint* points, int count) override;
  bool polyPolygon(const GdiPoint* points, const int* counts, int polygonCount) override;
  bool rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  GdiColorRef setPixel(std::int32_t x, std::int32_t y, GdiColorRef color) override;
  bool fillRect(const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush) override;
  bool fillRgn(const std::shared_ptr<GdiRegion>& region, const std::shared_ptr<GdiBrush>& brush) override;
  bool beginPath() override;
  bool endPath() override;
  bool abortPath() override;
  bool strokePath() override;
  bool fillPath() override;
  bool strokeAndFillPath() override;
  bool selectClipPath(int mode) override;
  int intersectClipRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  // Uncompressed pictures of 1, 4, 8, 24 or 32 bits with their colour table (DIB_RGB_COLORS); a
  // picture whose rows do not fit in bitsSize, or that is of another kind, records nothing (0).
  int stretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t sourceX,
                    std::int32_t sourceY, std::int32_t sourceWidth, std::int32_t sourceHeight, const void* bits,
                    std::size_t bitsSize, const GdiBitmapInfo32& info, std::uint32_t usage, std::uint32_t rop) override;

 private:
  struct Recorder;
  Format m_format;
  std::unique_ptr<Recorder> m_recorder;
};
