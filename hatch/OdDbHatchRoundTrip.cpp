// Hatches and older file versions: colours adjusted for saving, duplicate solid loops of old files,
// and hatches that older files keep as block references with the hatch in their extended data.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdHatchXDataFiler.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// Reads the round-trip items in order; a missing item or one of another type raises 68.
class XDataReader {
 public:
  explicit XDataReader(OdResBufPtr current) : m_current(std::move(current)) {}
  OdResBuf* take(int code) {
    if (m_current.isNull() || m_current->typeCode() != code) throw OdError(eInvalidResBuf);
    OdResBuf* item = m_current.get();
    // The reader keeps a reference to the item it hands out, because m_current moves on. The raw
    // pointer is good until the next take or skip.
    m_held = m_current;
    m_current = m_current->next();
    return item;
  }
  OdResBuf* peek() const { return m_current.get(); }
  void skip() {
    if (m_current.isNull()) throw OdError(eInvalidResBuf);
    m_held = m_current;
    m_current = m_current->next();
  }
  // Continues after the item the filer stands on.
  void resumeAfter(OdResBuf* item) { m_current = item ? item->next() : OdResBufPtr(); }
  // The item read last (the filer starts there, so its first item read is the next one).
  OdResBuf* last() const { return m_held.get(); }

 private:
  OdResBufPtr m_current;
  OdResBufPtr m_held;
};

// Accepts null, so the result of peek can be passed in at the end of the chain.
bool isString(const OdResBuf* item, int code, const OdChar* text) {
  return item && item->typeCode() == code && item->stringValue() == OdString(text);
}

}  // namespace

void OdDbHatchImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  // Before R2004 the gradient has no place in the record: it waits in the round-trip xrecord.
  if (version < 25 && m_gradient && odDbSaveRoundTripOn(object)) {
    if (OdDbHatch* hatch = dynamic_cast<OdDbHatch*>(object)) {
      object->requireWritable();
      writeGradientRoundTrip(hatch);
    }
  }
  if (version <= 23) {
    if (m_gradient && !m_gradientColors.isEmpty()) {
      object->requireWritable();
      // The older record keeps a single colour, so the first gradient colour stands in for the
      // gradient. The colour entry id is cleared with it, as it belonged to the colour being
      // replaced.
      m_color = OdCmRawColor(m_gradientColors[0].rawValue());
      m_colorEntryId = OdDbObjectId();
    }
    // 0xC2 is the direct RGB method (194). It is tested after the gradient colour was put in, so
    // that an RGB colour from the gradient is turned into an index too.
    if (m_color.colorMethod() == 0xC2 && format == 0 && version > 16 && hostServicesFor(m_pDatabase).saveRoundTrip()) {
      object->requireWritable();
      const OdInt16 index = m_color.colorIndex();
      m_color.setColorIndex(index);
    }
  }
  // The base class comes after the colour changes so that it works on the adjusted colour.
  OdDbEntityImpl::downgradeForSave(object, format, version);
  // R13 and older have no hatch: a block reference of what it draws takes its place.
  OdDbHatch* hatch = version <= OdDb::kDwgVersionAC1013 ? dynamic_cast<OdDbHatch*>(object) : nullptr;
  // A hatch without an id is not in a database and has no identity to hand over.
  if (!hatch || hatch->ownId().isNull()) return;
  OdDbObjectPtr made = buildSaveRoundTrip(hatch, version);
  OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(made.get());
  if (reference.isNull()) return;
  // Fetched before the identity moves and put back afterwards, so the reference ends up with its
  // own ACAD data, which holds the hatch, whatever the transfer carries over.
  const OdResBufPtr data = reference->xDataFor(OdString(OD_T("ACAD")));
  object->transferIdentityTo(reference.get(), true, true);
  if (!data.isNull()) reference->replaceXData(data.get());
}

void OdDbHatchImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  readGradientRoundTrip(object);
  // Comes last, since it needs the loaded loops; it changes nothing but their flags.
  if (version < 24 && m_solidFill) markDuplicateLoops();
}

OdUInt32 OdDbHatchImpl::polygonizeLoops(OdArray<OdArray<OdGeLineSeg2d>>& loops) const {
  OdUInt32 total = 0;
  // The result gets one entry for each loop, empty ones included, so index i means the same loop
  // here and in m_loops; markDuplicateLoops relies on that. The return value is the number of
  // segments in all loops together.
  loops.clear();
  for (const Loop& loop : m_loops) {
    OdArray<OdGeLineSeg2d> segments(0, -100);
    OdGeFlatPointArray points(0, -100);
    if (loop.isPolyline()) {
      if (loop.polyline) {
        OdGeParamInterval interval(1e-12);
        loop.polyline->getInterval(interval);
        loop.polyline->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), 0.0, points);
        // n points give n - 1 segments. The test is written i + 1 < length because the length is
        // unsigned and length - 1 would wrap for an empty array.
        for (OdUInt32 i = 0; i + 1 < points.length(); ++i) segments.append(OdGeLineSeg2d(points[i], points[i + 1]));
      }
    } else if (loop.edges) {
      for (const OdGeCurve2d* edge : *loop.edges) {
        if (!edge) continue;
        OdGeFlatPoint s, e;
        // Straight edges are taken over by their end points without sampling; one lacking an end
        // point contributes nothing.
        if (edge->entityKind() == OdGe::kLineSeg2d) {
          if (edge->hasStartPoint(s) && edge->hasEndPoint(e)) segments.append(OdGeLineSeg2d(s, e));
          continue;
        }
        OdGeParamInterval interval(1e-12);
        edge->getInterval(interval);
        // The array is reused from edge to edge, and points left from the previous edge must not
        // be joined to this one.
        points.clear();
        edge->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), 0.0, points);
        for (OdUInt32 i = 0; i + 1 < points.length(); ++i) segments.append(OdGeLineSeg2d(points[i], points[i + 1]));
      }
    }
    total += segments.length();
    loops.append(segments);
  }
  return total;
}

namespace {

// Equal points give equal keys: -0.0 is made 0.0 first.
std::uint64_t pointKey(const OdGeFlatPoint& p) {
  const double x = p.x + 0.0, y = p.y + 0.0;
  std::uint64_t bx = 0, by = 0;
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  // Different points may share a key, so a match has to be confirmed by comparing the points
  // themselves. The unsigned arithmetic may wrap without harm.
  return bx * 0x9E3779B97F4A7C15ull ^ (by + 0x632BE59BD9B4E019ull + (bx << 6) + (bx >> 2));
}

}  // namespace

// By x, then by y, exactly.
bool compareLoopPointRefs(const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
  // No tolerance is used, which keeps this a strict order: (1, 5) comes before (2, 0), and (1, 2)
  // before (1, 3).
  if (a.x != b.x) return a.x < b.x;
  return a.y < b.y;
}

bool loopSegmentsMatch(const OdGeLineSeg2d& a, const OdGeLineSeg2d& b) {
  const OdGeFlatPoint as = a.startPoint(), ae = a.endPoint(), bs = b.startPoint(), be = b.endPoint();
  // Direction does not matter: (0, 0)-(1, 0) matches itself and also (1, 0)-(0, 0). The starts of
  // segments running the same way are compared by coordinate with a fixed 1e-10, the other ends
  // with isEqualTo.
  if (std::fabs(as.x - bs.x) <= 1e-10 && std::fabs(as.y - bs.y) <= 1e-10 && ae.isEqualTo(be)) return true;
  return as.isEqualTo(be) && bs.isEqualTo(ae);
}

void OdDbHatchImpl::markDuplicateLoops() {
  OdArray<OdArray<OdGeLineSeg2d>> polygons;
  if (polygonizeLoops(polygons) == 0) return;
  // Only a loop whose segment count another loop shares can be a duplicate or have one.
  std::vector<std::vector<OdGeLineSeg2d>> loops(polygons.length());
  // With loops of 4, 4 and 6 segments, only the first two are looked at further; the third has no
  // partner.
  std::map<std::size_t, int> loopsOfCount;
  for (OdUInt32 i = 0; i < polygons.length(); ++i) ++loopsOfCount[polygons[i].length()];
  // The loops by the start of their first segment, and for each loop the segment ends of other
  // loops exactly at that start (segment index of the loop it names): the ends that the walk over
  // the ends sorted by point (compareLoopPointRefs) finds there.
  std::unordered_multimap<std::uint64_t, OdUInt32> loopsByStart;
  for (OdUInt32 i = 0; i < polygons.length(); ++i) {
    const OdArray<OdGeLineSeg2d>& segments = polygons[i];
    // A loop skipped here keeps an empty entry in loops, so the later passes find nothing to do
    // for it while the indices stay aligned with m_loops.
    if (segments.isEmpty() || loopsOfCount[segments.length()] < 2) continue;
    loops[i].assign(segments.begin(), segments.end());
    loopsByStart.emplace(pointKey(loops[i][0].startPoint()), i);
  }
  const auto samePoint = [](const OdGeFlatPoint& a, const OdGeFlatPoint& b) {
    // Two points are the same when neither sorts before the other. That is exact equality, in
    // keeping with pointKey, which also works on exact values.
    return !compareLoopPointRefs(a, b) && !compareLoopPointRefs(b, a);
  };
  std::vector<std::vector<std::pair<OdUInt32, std::size_t>>> endsAtStart(loops.size());
  if (!loopsByStart.empty()) {
    for (OdUInt32 k = 0; k < loops.size(); ++k)
      for (std::size_t d = 0; d < loops[k].size(); ++d)
        for (const OdGeFlatPoint& end : {loops[k][d].startPoint(), loops[k][d].endPoint()}) {
          // Each segment offers both of its ends, so a loop drawn from another vertex or in the
          // other direction is found as well. The pair stored is the other loop and the segment
          // where the walk along it begins.
          const auto [first, last] = loopsByStart.equal_range(pointKey(end));
          for (auto at = first; at != last; ++at)
            if (at->second != k && loops[at->second].size() == loops[k].size() &&
                samePoint(end, loops[at->second][0].startPoint()))
              endsAtStart[at->second].emplace_back(k, d);
        }
  }
  for (std::size_t i = 0; i < loops.size(); ++i) {
    // Keeps one loop of each set unmarked: if loops 0 and 1 are equal, 0 marks 1, and 1 is then
    // passed over instead of marking 0 in return.
    if (m_loops[static_cast<OdUInt32>(i)].flags & OdDbHatch::kDuplicate) continue;
    const std::vector<OdGeLineSeg2d>& mine = loops[i];
    const std::size_t n = mine.size();
    // The loops of as many segments that walk the same segments from there, in either direction.
    for (const auto& [k, d] : endsAtStart[i]) {
      const std::vector<OdGeLineSeg2d>& other = loops[k];
      bool all = true;
      if (n > 1) {
        // The second segment decides the direction of the walk. Forward with n = 4 and d = 3,
        // segments 1, 2, 3 meet 0, 1, 2 of the other loop.
        if (loopSegmentsMatch(mine[1], other[(d + 1) % n])) {
          for (std::size_t j = 2; j < n && all; ++j) all = loopSegmentsMatch(mine[j], other[(j + d) % n]);
        } else {
          // Backward with n = 4 and d = 1, segments 1, 2, 3 meet 0, 3, 2. Adding n before
          // subtracting j keeps the unsigned index from wrapping below zero.
          for (std::size_t j = 2; j <= n && all; ++j) all = loopSegmentsMatch(mine[j - 1], other[(d + n - j + 1) % n]);
        }
      }
      if (all) m_loops[k].flags |= OdDbHatch::kDuplicate;
    }
  }
}

bool OdDbHatchImpl::readRoundTripXData(const OdResBuf* chain, OdDbEntity* blockReference) {
  if (!chain) return false;
  // Layer, colour and the other common properties come from the reference, before the hatch's own
  // data is read.
  if (OdDbEntityImpl* source = OdDbEntityImpl::getImpl(blockReference)) copyPropertiesFrom(source);
  // Which form the data has.
  int depth = 0;
  OdResBufPtr start;
  bool patternForm = false;
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); !item.isNull(); item = item->next()) {
    // The depth is updated before the name tests, so a string right after an opening brace is
    // already seen at depth 1. A pattern hatch is announced by "HATCH" outside the braces, a solid
    // one by "R14_HATCH_DATA" directly inside the first pair.
    if (isString(item.get(), 1002, OD_T("{"))) ++depth;
    if (isString(item.get(), 1002, OD_T("}"))) --depth;
    if (depth == 0 && isString(item.get(), 1000, OD_T("HATCH"))) {
      patternForm = true;
      start = item;
      break;
    }
    if (depth == 1 && isString(item.get(), 1000, OD_T("R14_HATCH_DATA"))) {
      start = item;
      break;
    }
  }
  if (start.isNull()) return false;
  // Starts out false and is raised by the first loop that lists boundary objects.
  m_associative = false;
  // From here on a wrong or absent item ends the reading through the exception of take, and the
  // caller gets false. The hatch may be partly filled by then, so it is to be discarded.
  try {
    XDataReader in(start->next());
    if (patternForm) {
      m_solidFill = false;
      if (!isString(in.peek(), 1002, OD_T("{"))) return false;
      in.skip();
      if (in.peek() && in.peek()->typeCode() == 1070) {
        in.skip();
        in.take(1000);
        // Here the scale comes before the angle. For a pattern fill both are replaced further
        // down, where the stored order is angle, then scale.
        m_patternScale = in.take(1040)->doubleValue();
        m_patternAngle = in.take(1040)->doubleValue();
      }
      while (in.peek() && !isString(in.peek(), 1000, OD_T("R14_HATCH_DATA"))) in.skip();
      if (!in.peek()) return false;
      in.skip();
    } else {
      m_solidFill = true;
    }
    // The string and the three points are not used, but taking them checks the types and brings
    // the reader to the elevation.
    in.take(1000);
    in.take(1011);
    in.take(1011);
    in.take(1011);
    m_elevation = in.take(1040)->doubleValue();
    const OdGePoint3d n = in.take(1010)->pointValue();
    m_normal = OdGeVector3d(n.x, n.y, n.z);
    OdString name = in.take(1000)->stringValue();
    m_hatchStyle = 0;
    // Everything from the first comma on is cut off: "ANSI31,_O" becomes "ANSI31" with style 1.
    // The style holds until the 1070 item after the loops replaces it.
    const int comma = name.indexOfChar(OD_T(','));
    if (comma >= 0) {
      const OdString tail = name.substringFrom(comma + 1);
      if (tail == OdString(OD_T("_O"))) m_hatchStyle = 1;
      if (tail == OdString(OD_T("_I"))) m_hatchStyle = 2;
      name = name.substring(0, comma);
    }
    m_patternName = name;
    m_solidFill = in.take(1070)->int16Value() != 0;
    const OdInt16 type = in.take(1070)->int16Value();
    // Pattern types other than 0, 1 and 2 are refused.
    if (type < 0 || type > 2) return false;
    m_patternType = type;
    const OdInt32 loopCount = in.take(1071)->int32Value();
    if (loopCount <= 0) return false;
    bool pixelSize = false, missing = false;
    m_loops.clear();
    for (OdInt32 l = 0; l < loopCount; ++l) {
      Loop loop;
      OdResBuf* flagsItem = in.take(1071);
      loop.flags = flagsItem->int32Value();
      // One loop with this flag is enough for a pixel size to follow the pattern data. It has to
      // be remembered, or the reader would take that value for the seed count and fail.
      pixelSize = pixelSize || (loop.flags & OdDbHatch::kDerived);
      if (loop.isPolyline()) {
        // The filer starts on the flags item and so reads the one after it first. It walks the
        // same chain as the reader, which must then be moved past what the filer consumed.
        OdStaticRxObject<HatchXDataFiler> filer(flagsItem);
        loop.polyline = new OdGeSegmentChain2d();
        readHatchPolylineDwg(&filer, *loop.polyline);
        in.resumeAfter(filer.currentItem());
      } else {
        const OdInt32 edgeCount = in.take(1071)->int32Value();
        if (edgeCount < 0) return false;
        for (OdInt32 e = 0; e < edgeCount; ++e) {
          OdResBuf* typeItem = in.take(1070);
          OdStaticRxObject<HatchXDataFiler> filer(typeItem);
          // An edge that comes back null is left out of the loop, but the reader still moves on
          // behind its data.
          if (OdGeCurve2d* edge = readHatchEdgeDwg(&filer, typeItem->int16Value())) loop.edgeList().append(edge);
          in.resumeAfter(filer.currentItem());
        }
      }
      const OdInt32 ids = in.take(1071)->int32Value();
      if (ids != 0) m_associative = true;
      OdDbDatabase* db = blockReference ? blockReference->residentDatabase() : nullptr;
      for (OdInt32 i = 0; i < ids; ++i) {
        // The handle is taken even without a database, since the reader has to pass it to reach
        // the next item.
        const OdObjectHandle handle = in.take(1005)->handleFieldValue();
        const OdDbObjectId id = db ? db->idFromHandle(handle) : OdDbObjectId();
        // A boundary object that does not open (missing, erased) costs the hatch its associativity.
        OdDbObjectPtr boundary = id.isNull() ? OdDbObjectPtr() : id.fetchObject(OdDb::kForRead);
        if (boundary.isNull()) {
          missing = true;
          continue;
        }
        loop.sourceIds.append(id);
        // A solid hatch's boundary knows it from the reference whose id the hatch takes over.
        if (m_solidFill && !blockReference->ownId().isNull()) {
          // The object was opened for reading, and attaching a reactor changes it.
          boundary->upgradeToWrite();
          boundary->attachPersistentReactor(blockReference->ownId());
        }
      }
      m_loops.append(loop);
    }
    // Associativity holds for the hatch as a whole: a single boundary that could not be opened
    // clears the source ids of every loop.
    if (m_associative && missing) {
      m_associative = false;
      for (Loop& loop : m_loops) loop.sourceIds.clear();
    }
    m_hatchStyle = in.take(1070)->int16Value();
    m_patternType = in.take(1070)->int16Value();
    m_patternLines.clear();
    // A solid fill has no pattern block in the data, so reading one here would fail at the first
    // item.
    if (!m_solidFill) {
      m_patternAngle = in.take(1040)->doubleValue();
      m_patternScale = in.take(1040)->doubleValue();
      m_patternDouble = in.take(1070)->int16Value() != 0;
      const OdInt16 lines = in.take(1070)->int16Value();
      for (OdInt16 i = 0; i < lines; ++i) {
        OdHatchPatternLine line;
        line.angle = in.take(1040)->doubleValue();
        line.basePoint.x = in.take(1040)->doubleValue();
        line.basePoint.y = in.take(1040)->doubleValue();
        line.offset.x = in.take(1040)->doubleValue();
        line.offset.y = in.take(1040)->doubleValue();
        const OdInt16 dashes = in.take(1070)->int16Value();
        for (OdInt16 d = 0; d < dashes; ++d) line.dashes.append(in.take(1040)->doubleValue());
        // The lines are taken over as stored. Since the list is then not empty,
        // rebuildPatternLines leaves them alone and does not look the pattern up by name.
        m_patternLines.append(line);
      }
    }
    if (pixelSize) m_pixelSize = in.take(1040)->doubleValue();
    // A seed point takes three 1040 items, of which the first two are kept as x and y.
    const OdInt32 seeds = in.take(1071)->int32Value();
    m_seedPoints.clear();
    for (OdInt32 i = 0; i < seeds; ++i) {
      const double x = in.take(1040)->doubleValue();
      const double y = in.take(1040)->doubleValue();
      in.take(1040);
      m_seedPoints.append(OdGeFlatPoint(x, y));
    }
    dropEvaluationCaches();
    if (const OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(blockReference)) {
      // The data read is in the coordinates of the block, so the placement of the reference is
      // applied to it. This has to wait until loops, pattern lines and seed points have been read;
      // an identity placement is skipped.
      const OdGeMatrix3d xform = reference->blockTransform();
      if (!xform.isEqualTo(OdGeMatrix3d())) transformHatchData(xform);
    }
  } catch (const OdError&) {
    return false;
  }
  return true;
}

// The rebuild that block references of older files ask for.
OdDbEntityPtr rebuildHatchFromReference(OdDbBlockReference* reference, const OdResBuf* acadData) {
  OdDbHatchPtr hatch = OdDbHatch::newInstance();
  // When the data cannot be read, the caller gets a null entity and the new hatch is released with
  // its smart pointer.
  if (!OdDbHatchImpl::getImpl(hatch.get())->readRoundTripXData(acadData, reference)) return OdDbEntityPtr();
  return OdDbEntityPtr(hatch.get());
}
