// Hatches and older file versions: colours adjusted for saving, duplicate solid loops of old files,
// and hatches that older files keep as block references with the hatch in their extended data.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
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
      m_color = OdCmRawColor(m_gradientColors[0].rawValue());
      m_colorEntryId = OdDbObjectId();
    }
    if (m_color.colorMethod() == 0xC2 && format == 0 && version > 16 && hostServicesFor(m_pDatabase).saveRoundTrip()) {
      object->requireWritable();
      const OdInt16 index = m_color.colorIndex();
      m_color.setColorIndex(index);
    }
  }
  OdDbEntityImpl::downgradeForSave(object, format, version);
  // R13 and older have no hatch: a block reference of what it draws takes its place.
  OdDbHatch* hatch = version <= OdDb::kDwgVersionAC1013 ? dynamic_cast<OdDbHatch*>(object) : nullptr;
  if (!hatch || hatch->ownId().isNull()) return;
  OdDbObjectPtr made = buildSaveRoundTrip(hatch, version);
  OdDbBlockReferencePtr reference = OdDbBlockReferencePtr::cast(made.get());
  if (reference.isNull()) return;
  const OdResBufPtr data = reference->xDataFor(OdString(OD_T("ACAD")));
  object->transferIdentityTo(reference.get(), true, true);
  if (!data.isNull()) reference->replaceXData(data.get());
}

void OdDbHatchImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  readGradientRoundTrip(object);
  if (version < 24 && m_solidFill) markDuplicateLoops();
}

OdUInt32 OdDbHatchImpl::polygonizeLoops(OdArray<OdArray<OdGeLineSeg2d>>& loops) const {
  OdUInt32 total = 0;
  loops.clear();
  for (const Loop& loop : m_loops) {
    OdArray<OdGeLineSeg2d> segments(0, -100);
    OdGeFlatPointArray points(0, -100);
    if (loop.isPolyline()) {
      if (loop.polyline) {
        OdGeParamInterval interval(1e-12);
        loop.polyline->getInterval(interval);
        loop.polyline->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), 0.0, points);
        for (OdUInt32 i = 0; i + 1 < points.length(); ++i) segments.append(OdGeLineSeg2d(points[i], points[i + 1]));
      }
    } else if (loop.edges) {
      for (const OdGeCurve2d* edge : *loop.edges) {
        if (!edge) continue;
        OdGeFlatPoint s, e;
        if (edge->entityKind() == OdGe::kLineSeg2d) {
          if (edge->hasStartPoint(s) && edge->hasEndPoint(e)) segments.append(OdGeLineSeg2d(s, e));
          continue;
        }
        OdGeParamInterval interval(1e-12);
        edge->getInterval(interval);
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

std::uint64_t mixBits(std::uint64_t v) {
  v += 0x9E3779B97F4A7C15ull;
  v = (v ^ (v >> 30)) * 0xBF58476D1CE4E5B9ull;
  v = (v ^ (v >> 27)) * 0x94D049BB133111EBull;
  return v ^ (v >> 31);
}

std::uint64_t pointKey(const OdGeFlatPoint& p) {
  // Equal points give equal keys: -0.0 is made 0.0 first.
  const double x = p.x + 0.0, y = p.y + 0.0;
  std::uint64_t bx = 0, by = 0;
  std::memcpy(&bx, &x, sizeof bx);
  std::memcpy(&by, &y, sizeof by);
  return mixBits(bx ^ mixBits(by));
}

// The same for loops made of the same segments in any order and direction, which duplicates are.
std::uint64_t loopKey(const OdArray<OdGeLineSeg2d>& loop) {
  std::uint64_t key = loop.length();
  for (const OdGeLineSeg2d& segment : loop) {
    const std::uint64_t a = pointKey(segment.startPoint()), b = pointKey(segment.endPoint());
    key += mixBits(std::min(a, b) * 31 + std::max(a, b));
  }
  return key;
}

}  // namespace

void OdDbHatchImpl::markDuplicateLoops() {
  OdArray<OdArray<OdGeLineSeg2d>> loops;
  if (polygonizeLoops(loops) == 0) return;
  const OdGeTolerance exact{0.0, 0.0};
  auto samePoint = [&](const OdGeFlatPoint& a, const OdGeFlatPoint& b) { return a.isEqualTo(b, exact); };
  // Only loops of one key can be duplicates: thousands of islands are not each compared with all.
  std::unordered_map<std::uint64_t, std::vector<OdUInt32>> byKey;
  std::vector<std::uint64_t> keys(loops.length());
  for (OdUInt32 i = 0; i < loops.length(); ++i) {
    keys[i] = loopKey(loops[i]);
    byKey[keys[i]].push_back(i);
  }
  for (OdUInt32 i = 0; i < loops.length(); ++i) {
    if (m_loops[i].flags & OdDbHatch::kDuplicate) continue;
    const OdArray<OdGeLineSeg2d>& mine = loops[i];
    const OdUInt32 n = mine.length();
    if (n == 0) continue;
    for (const OdUInt32 k : byKey[keys[i]]) {
      if (k == i || loops[k].length() != n || (m_loops[k].flags & OdDbHatch::kDuplicate)) continue;
      const OdArray<OdGeLineSeg2d>& other = loops[k];
      // Find the segment of k touching the start of i's first one, then walk both loops in either direction.
      for (OdUInt32 d = 0; d < n; ++d) {
        for (int direction = 0; direction < 2; ++direction) {
          bool all = true;
          for (OdUInt32 j = 0; j < n && all; ++j) {
            const OdGeLineSeg2d& a = mine[j];
            const OdGeLineSeg2d& b = direction == 0 ? other[(d + j) % n] : other[(d + n - j) % n];
            const bool forward = samePoint(a.startPoint(), b.startPoint()) && samePoint(a.endPoint(), b.endPoint());
            const bool backward = samePoint(a.startPoint(), b.endPoint()) && samePoint(a.endPoint(), b.startPoint());
            all = forward || backward;
          }
          if (all) {
            m_loops[k].flags |= OdDbHatch::kDuplicate;
            d = n;
            break;
          }
        }
      }
    }
  }
}

bool OdDbHatchImpl::readRoundTripXData(const OdResBuf* chain, OdDbEntity* blockReference) {
  if (!chain) return false;
  if (OdDbEntityImpl* source = OdDbEntityImpl::getImpl(blockReference)) copyPropertiesFrom(source);
  // Which form the data has.
  int depth = 0;
  OdResBufPtr start;
  bool patternForm = false;
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); !item.isNull(); item = item->next()) {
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
  m_associative = false;
  try {
    XDataReader in(start->next());
    if (patternForm) {
      m_solidFill = false;
      if (!isString(in.peek(), 1002, OD_T("{"))) return false;
      in.skip();
      if (in.peek() && in.peek()->typeCode() == 1070) {
        in.skip();
        in.take(1000);
        m_patternScale = in.take(1040)->doubleValue();
        m_patternAngle = in.take(1040)->doubleValue();
      }
      while (in.peek() && !isString(in.peek(), 1000, OD_T("R14_HATCH_DATA"))) in.skip();
      if (!in.peek()) return false;
      in.skip();
    } else {
      m_solidFill = true;
    }
    in.take(1000);
    in.take(1011);
    in.take(1011);
    in.take(1011);
    m_elevation = in.take(1040)->doubleValue();
    const OdGePoint3d n = in.take(1010)->pointValue();
    m_normal = OdGeVector3d(n.x, n.y, n.z);
    OdString name = in.take(1000)->stringValue();
    m_hatchStyle = 0;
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
      pixelSize = pixelSize || (loop.flags & OdDbHatch::kDerived);
      if (loop.isPolyline()) {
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
          if (OdGeCurve2d* edge = readHatchEdgeDwg(&filer, typeItem->int16Value())) loop.edgeList().append(edge);
          in.resumeAfter(filer.currentItem());
        }
      }
      const OdInt32 ids = in.take(1071)->int32Value();
      if (ids != 0) m_associative = true;
      OdDbDatabase* db = blockReference ? blockReference->residentDatabase() : nullptr;
      for (OdInt32 i = 0; i < ids; ++i) {
        const OdObjectHandle handle = in.take(1005)->handleFieldValue();
        const OdDbObjectId id = db ? db->idFromHandle(handle) : OdDbObjectId();
        if (id.isNull()) missing = true;
        loop.sourceIds.append(id);
      }
      m_loops.append(loop);
    }
    if (m_associative && missing) {
      m_associative = false;
      for (Loop& loop : m_loops) loop.sourceIds.clear();
    }
    m_hatchStyle = in.take(1070)->int16Value();
    m_patternType = in.take(1070)->int16Value();
    m_patternLines.clear();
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
        m_patternLines.append(line);
      }
    }
    if (pixelSize) m_pixelSize = in.take(1040)->doubleValue();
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
  if (!OdDbHatchImpl::getImpl(hatch.get())->readRoundTripXData(acadData, reference)) return OdDbEntityPtr();
  return OdDbEntityPtr(hatch.get());
}
