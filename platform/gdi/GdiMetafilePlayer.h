#pragma once
// Draws a Windows metafile (with or without its placeable header) or an enhanced metafile into a
// device context as pixels, fitted to a rectangle of the context's device pixels, the way
// PlayMetaFile under MM_ANISOTROPIC and PlayEnhMetaFile place a picture.
//
// The player keeps the metafile's own mapping (map mode, window and viewport, world transform)
// and hands the context only device coordinates, so arcs, text and bitmaps keep their precision
// at any output size. The bytes are untrusted: every record's size is checked against what
// remains, every count and offset inside a record against the record, the number of records,
// saved states and objects is bounded, and records it does not know are skipped.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/GdiTypes.h"

class GdiDC;

namespace gdi {

enum class MetafileKind { kNone, kWmf, kPlaceableWmf, kEmf };

// What the bytes hold, by their header.
MetafileKind metafileKind(const std::uint8_t* bytes, std::size_t size);

// The picture's size in 0.01 mm as its header gives it (the placeable header's box, the enhanced
// header's frame); false when the header says nothing usable.
bool metafileFrameSize(const std::uint8_t* bytes, std::size_t size, std::int32_t& width, std::int32_t& height);

// Plays the records into the context (which should use MM_TEXT without a world transform), the
// picture fitted to `rect` and clipped to it. A Windows metafile without a window extent of its
// own and without a placeable header takes `defaultWindow` (logical units) as its window when it
// is not empty. False when the header or the record chain is damaged; what was drawn before a
// damaged record stays.
bool playMetafile(GdiDC& dc, const std::uint8_t* bytes, std::size_t size, const GdiRect& rect,
                  const GdiRect* defaultWindow = nullptr);

}  // namespace gdi
