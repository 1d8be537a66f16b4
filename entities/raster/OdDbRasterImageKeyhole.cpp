// The inverted clip of a raster image: its keyhole polygon, and the round trip of the true
// boundary through file versions that know no inverted clip.
#include <cmath>
#include <limits>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/raster/OdDbImage.h"
#include "entities/raster/OdDbRasterImageImpl.h"

namespace {

// The two keys head the two halves of the parked chain: first the true boundary, then the keyhole
// polygon as it was saved. Saving and loading share them, so a changed text would leave boundaries
// in existing drawings unrecognised.
const OdChar* const kInvertedClipKey = OD_T("ACAD_INVERTEDCLIP_ROUNDTRIP");
const OdChar* const kCompareKey = OD_T("ACAD_INVERTEDCLIP_ROUNDTRIP_COMPARE");

// The boundary as a closed polygon: a rectangle's two corners become five points.
OdArray<OdGeFlatPoint> boundaryPolygon(const OdArray<OdGeFlatPoint>& clip) {
  // A clip of any other length is taken as a polygon and passed on unchanged. The corners (1,1)
  // and (3,2) become (1,1), (1,2), (3,2), (3,1), (1,1).
  if (clip.length() != 2) return clip;
  const OdGeFlatPoint a = clip[0], b = clip[1];
  OdArray<OdGeFlatPoint> out;
  for (const OdGeFlatPoint& p : {a, OdGeFlatPoint(a.x, b.y), b, OdGeFlatPoint(b.x, a.y), a}) out.push_back(p);
  return out;
}

// Measures to the endless line through a and b, by cross product over length. An edge without
// length, as in a picture of zero width or height, gives the distance to a instead.
double distanceToLine(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 1e-10)) return std::hypot(p.x - a.x, p.y - a.y);
  return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

OdGeFlatPoint footOnLine(const OdGeFlatPoint& p, const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  if (!(length2 > 0.0)) return a;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
  return OdGeFlatPoint(a.x + t * dx, a.y + t * dy);
}

// The tolerance applies to x and y separately, and a NaN coordinate matches nothing.
bool samePoint(const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  return std::fabs(a.x - b.x) <= 1e-10 && std::fabs(a.y - b.y) <= 1e-10;
}

}  // namespace

// Example: a 4 by 3 picture with the clip (1,1), (2,2) has the frame -0.5 to 3.5 by -0.5 to 2.5.
// Vertex 1 at (1,2) lies 0.5 from the top edge, so the cut is (1,2.5). The result is (1,1), (1,2),
// the cut, the four corners from (-0.5,2.5) round to (3.5,2.5), the cut again, then (1,2), (2,2),
// (2,1), (1,1): twelve points, which is n + 7.
void OdDbRasterImageImpl::buildKeyholeBoundary(OdArray<OdGeFlatPoint>& result) const {
  result.clear();
  if (m_clip.length() < 2) return;
  const OdArray<OdGeFlatPoint> polygon = boundaryPolygon(m_clip);
  const double w = m_width, h = m_height;
  const OdGeFlatPoint corners[4] = {{-0.5, -0.5}, {-0.5, h - 0.5}, {w - 0.5, h - 0.5}, {w - 0.5, -0.5}};
  double best = std::numeric_limits<double>::max();
  int vertex = -1, edge = -1;
  for (OdUInt32 i = 0; i < polygon.length(); ++i) {
    for (int e = 0; e < 4; ++e) {
      const double d = distanceToLine(polygon[i], corners[e], corners[(e + 1) % 4]);
      // The strict comparison keeps the first of equally near pairs.
      if (d < best) {
        best = d;
        vertex = static_cast<int>(i);
        edge = e;
      }
    }
  }
  if (vertex < 0) return;
  const OdGeFlatPoint cut = footOnLine(polygon[vertex], corners[edge], corners[(edge + 1) % 4]);
  const OdUInt32 n = polygon.length();
  result.reserve(n + 7);
  for (int i = 0; i <= vertex; ++i) result.push_back(polygon[i]);
  result.push_back(cut);
  // Walks from the start of the cut edge backwards round the frame to its end, which leads back to
  // the cut. The second modulo keeps the index in range: edge 0 with k = 1 gives -1, then 3.
  for (int k = 0; k < 4; ++k) result.push_back(corners[((edge - k) % 4 + 4) % 4]);
  result.push_back(cut);
  for (OdUInt32 i = static_cast<OdUInt32>(vertex); i < n; ++i) result.push_back(polygon[i]);
}

void OdDbRasterImageImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  eraseWhenSavedToR12(this, object, format, version);
  if (version < OdDb::kDwgVersionAC1010 || version > OdDb::kDwgVersionR2007 || !m_inverted ||
      !odDbSaveRoundTripOn(object))
    return;
  // A polygon still held from an earlier build or load is used again.
  if (m_keyhole.length() < 2) buildKeyholeBoundary(m_keyhole);
  if (m_keyhole.length() < 2) return;
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(kInvertedClipKey));
  OdResBufPtr last = chain;
  auto append = [&last](const OdResBufPtr& item) {
    last->linkNext(item.get());
    last = item;
  };
  for (const OdGeFlatPoint& p : boundaryPolygon(m_clip)) append(OdResBuf::newWithPoint2d(10, p));
  append(OdResBuf::newWithString(102, OdString(kCompareKey)));
  for (const OdGeFlatPoint& p : m_keyhole) append(OdResBuf::newWithPoint2d(10, p));
  // The boundary has to be parked before m_clip is overwritten below, as the chain then holds the
  // sole copy of it.
  odDbParkRoundTripItems(object, chain.get());
  m_clip = m_keyhole;
  m_clipEnabled = true;
  m_inverted = false;
}

void OdDbRasterImageImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  if (object->extensionDictionaryId().isNull()) return;
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) {
    reader.finish();
    return;
  }
  OdResBufPtr item = reader.chain();
  // Stays empty unless a boundary is read and its check passes, and so also tells whether there is
  // anything to restore.
  OdArray<OdGeFlatPoint> boundary;
  if (!item.isNull() && item->typeCode() == 102 && item->stringValue() == OdString(kInvertedClipKey)) {
    boundary.reserve(m_clip.length());
    for (item = item->next(); !item.isNull() && item->typeCode() == 10; item = item->next())
      boundary.push_back(OdGeFlatPoint(item->pointValue().x, item->pointValue().y));
    bool matches = !item.isNull() && item->typeCode() == 102 && item->stringValue() == OdString(kCompareKey);
    OdUInt32 compared = 0;
    if (matches) {
      // The loaded clip must equal the keyhole polygon that was saved, point by point. If the clip
      // was edited in between, the parked boundary no longer belongs to it and is dropped.
      for (item = item->next(); !item.isNull() && item->typeCode() == 10; item = item->next(), ++compared) {
        const OdGeFlatPoint p(item->pointValue().x, item->pointValue().y);
        if (compared >= m_clip.length() || !samePoint(p, m_clip[compared])) matches = false;
      }
    }
    // The count catches a stored polygon that is shorter than the clip, which the loop alone would
    // accept.
    if (!matches || compared != m_clip.length()) boundary.clear();
  }
  if (!boundary.isEmpty()) {
    // The loaded clip is the keyhole polygon itself, so it is kept for the next save before the
    // true boundary replaces it.
    m_keyhole = m_clip;
    m_clip = boundary;
    m_inverted = true;
  }
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}
