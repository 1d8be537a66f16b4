#pragma once
// TrueType glyphs as drawing geometry: the outline the font gives becomes closed contours of
// points, flattened at the deviation the text quality asks for, sorted into outer boundaries and
// holes, and kept per character code (or glyph) until a request wants another flatness or fill state. A record
// with contours is not changed once made (another state gets a record of its own, kept beside it),
// so a caller may draw it after leaving the font's lock.

#include <map>
#include <memory>
#include <vector>

#include "geometry/math/OdGeArrays.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdResult.h"
#include "runtime/base/OdTypes.h"

class FontFace;
struct GlyphOutline;

// The chord deviation for a text quality; fill asks for the coarse filled path. Quality 100 keeps
// the finest deviation, 0.02, rather than 0 (sampling at 0 would never end).
double textQualityDeviation(int quality, bool fill);

// Point kinds of a filled path.
enum TtfPointKind : OdUInt8 { kTtfLinePoint = 2, kTtfClosePoint = 3, kTtfBezierPoint = 4, kTtfStartPoint = 6 };

struct TtfGlyph {
  double deviation = 0.0;
  // The exact outline, in font units, kept for fine flattening so a finer request needs no new read.
  std::shared_ptr<GlyphOutline> storedOutline;
  OdGePoint3dArray points;  // the flattened contours one after the other
  std::vector<OdInt32> counts;  // points per contour
  std::vector<OdInt32> faceList;  // outer boundaries, each followed by its holes (negative counts)
  OdInt32 vertexCount = 0;
  std::vector<OdUInt8> pointKinds;  // one per vertex for a filled path, else empty
  OdGeExtents3d extents;
  // The extents grown to every vertex (control points too), made with the faces: it holds all the
  // glyph draws, which the outline's rounded box may miss by a little. Kept as the block that is
  // offered with each drawing of the glyph.
  OdGeBoundBlock3d drawnBox;
  double advanceX = 0.0;
  double advanceY = 0.0;
  bool hasOutline = false;

  bool isFilledPath() const { return !pointKinds.empty(); }
  bool hasContours() const { return !counts.empty(); }
};

class TtfGlyphCache {
 public:
  // A glyph is kept by its key: a character code (up to U+10FFFF), or a glyph index of the face
  // with this bit (the glyphs that laying out a whole string gives).
  static constexpr OdUInt32 kGlyphIndexKey = 0x80000000u;

  // Makes the glyph of a key current for the deviation and fill state: eOk, or eCharacterNotFound
  // when the font gives no outline (the record then keeps its previous state).
  OdResult build(const FontFace& face, double scale, OdUInt32 key, double deviation, bool fill, TtfGlyph*& glyph);
  // The record of a key already in the cache, or null.
  TtfGlyph* find(OdUInt32 key);
  // Builds the face list of the glyph when it has contours and none yet.
  static void buildFaces(TtfGlyph& glyph);

 private:
  // Each code's records, one per state asked for, the current one last.
  std::map<OdUInt32, std::vector<std::unique_ptr<TtfGlyph>>> m_glyphs;
};
