#pragma once
// A finished Windows or enhanced metafile (stands in for HMETAFILE and HENHMETAFILE with
// SetMetaFileBitsEx, SetEnhMetaFileBits, GetMetaFileBitsEx, GetEnhMetaFileBits, CopyMetaFileW,
// CopyEnhMetaFileW, SetWinMetaFileBits and PlayEnhMetaFile).
//
// Metafile bytes from drawings are untrusted: every record's size is checked against what
// remains before it is read, a metafile that fails the check is refused as a whole, and playing
// stops at the end record or after a bounded number of records. Converting a Windows metafile
// to an enhanced one replays its records into a recorder, logical coordinates and mapping kept;
// drawing goes through the one metafile player.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/GdiTypes.h"

class GdiDC;

class GdiMetafile {
 public:
  enum class Format { kWmf, kEmf };

  // METAFILEPICT: the mapping mode and the picture's extents in 0.01 mm.
  struct Picture {
    std::int32_t mapMode = 8;  // MM_ANISOTROPIC
    std::int32_t xExt = 0;
    std::int32_t yExt = 0;
  };

  GdiMetafile(Format format, std::vector<std::uint8_t> bytes);

  // SetEnhMetaFileBits / SetMetaFileBitsEx: null unless every record checks out (a placeable
  // header in front of a WMF is accepted and dropped).
  static std::shared_ptr<GdiMetafile> fromEnhancedBits(const void* bytes, std::size_t size);
  static std::shared_ptr<GdiMetafile> fromWindowsBits(const void* bytes, std::size_t size);

  Format format() const { return m_format; }
  // GetMetaFileBitsEx / GetEnhMetaFileBits.
  const std::vector<std::uint8_t>& bits() const { return m_bytes; }
  // CopyMetaFileW / CopyEnhMetaFileW to a UTF-8 path; false when the file cannot be written.
  bool copyToFile(const std::string& path) const;
  // SetWinMetaFileBits: the enhanced metafile of a Windows metafile, record by record. The
  // frame is the picture's extents when given, else the extents of what the records draw.
  // Null for an enhanced metafile or records that do not convert.
  std::shared_ptr<GdiMetafile> toEnhanced(const Picture* picture) const;
  // The bounds in device units that an enhanced metafile's header gives (rclBounds).
  GdiRect enhancedBounds() const;
  // PlayEnhMetaFile: draws the records into the context through the metafile player, the
  // picture's frame fitted to the rectangle (device pixels). False for a Windows metafile.
  bool play(GdiDC& dc, const GdiRect& rect) const;

 private:
  Format m_format;
  std::vector<std::uint8_t> m_bytes;
};
