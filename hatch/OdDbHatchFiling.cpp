// The hatch's DWG record and DXF groups, the loop and edge codecs they share with the round-trip
// data, and the gradient repair that both readers run last.
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbCurve.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfCountedGroups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/filers/OdDbFiledCounts.h"
#include "hatch/OdDbHatchCurves.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdHatchXDataFiler.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "runtime/errors/OdError.h"

namespace {

// These sizes are the least an item can take in the record, and are handed to the count readers
// along with the filer.
constexpr OdUInt64 kHatchPointBits = 128;  // two raw doubles
constexpr OdUInt64 kHatchDoubleBits = 2;  // a bit double at its shortest
constexpr OdUInt64 kIntBits = 2;  // a bit long at its shortest

OdDbHatchImpl* filingImpl(const OdDbHatch* hatch) { return OdDbHatchImpl::getImpl(hatch); }

int hatchVersionOf(const OdDbFiler* filer) { return static_cast<int>(filer->fileVersion()); }

// For these filers reading and writing exchange only the source ids of the loops, so both sides
// must use this same test.
bool idListsOnly(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

// A normal along the z axis is filed at unit length: (0, 0, 0.5) becomes (0, 0, 1). A z of zero or
// below gives -1, and a normal with any x or y passes unchanged.
OdGeVector3d fileNormal(const OdGeVector3d& normal) {
  OdGeVector3d v = normal;
  if (v.x == 0.0 && v.y == 0.0) v.z = v.z > 0.0 ? 1.0 : -1.0;
  return v;
}

// Null ids are dropped when reading from a file, while other filers get back each entry, nulls
// included, so the list returns as it was written.
void readSourceIds(OdDbDwgFiler* filer, OdArray<OdDbObjectId>& ids) {
  const OdUInt32 count = filed::readDwgItemCount(filer, 0);
  ids.clear();
  // Only a start for the storage; the appends below grow the list if the count is larger.
  ids.reserve(filed::cappedReserve(count));
  const bool file = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdDbObjectId id = filer->readSoftPointerRef();
    if (!file || !id.isNull()) ids.append(id);
  }
}

// A file gets only ids that still lead to an object; other filers get the whole list.
void writeSourceIds(OdDbDwgFiler* filer, const OdArray<OdDbObjectId>& ids) {
  if (filer->kindOfFiler() == OdDbFiler::kFileFiler) {
    OdInt32 count = 0;
    // The count must be written before the ids, so the list is walked twice with the same
    // condition. A live, an erased and a null id give a count of 1 and one reference; if the
    // conditions differed, the reader would lose its place.
    for (const OdDbObjectId& id : ids)
      if (!id.isNull() && !id.isErasedOrMissing()) ++count;
    filer->writeInt32(count);
    for (const OdDbObjectId& id : ids)
      if (!id.isNull() && !id.isErasedOrMissing()) filer->writeSoftPointerRef(id);
    return;
  }
  filer->writeInt32(static_cast<OdInt32>(ids.length()));
  for (const OdDbObjectId& id : ids) filer->writeSoftPointerRef(id);
}

// Tells a curve that could not be made from its values from every other error. Callers leave out
// the edge for the first kind and pass the rest on.
bool isEdgeGeometryError(const OdError& error) {
  const OdResult code = error.code();
  return code == eInvalidInput || code == eGeneralModelingFailure || code == eDegenerateGeometry;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Edge codecs

int hatchEdgeType(const OdGeCurve2d* edge) {
  // 255 has no case in the edge writers or in readHatchEdgeDwg, so in DWG no fields follow the
  // type byte and the reader leaves the edge out.
  if (!edge) return 255;
  switch (edge->entityKind()) {
    case OdGe::kLineSeg2d: return 1;
    case OdGe::kCircArc2d: return 2;
    case OdGe::kEllipArc2d: return 3;
    case OdGe::kNurbCurve2d: return 4;
    default: return 255;
  }
}

// The caller writes the type byte first. The fields have no tags, so their order, widths and
// conditions must stay the same as in readHatchEdgeDwg.
void writeHatchEdgeDwg(OdDbDwgFiler* filer, const OdGeCurve2d* edge) {
  switch (hatchEdgeType(edge)) {
    case 1: {
      const OdGeLineSeg2d* line = static_cast<const OdGeLineSeg2d*>(edge);
      filer->writePoint2d(line->startPoint());
      filer->writePoint2d(line->endPoint());
      break;
    }
    case 2: {
      const OdGeCircArc2d* arc = static_cast<const OdGeCircArc2d*>(edge);
      filer->writePoint2d(arc->center());
      filer->writeDouble(arc->radius());
      filer->writeDouble(arc->startAngleFromXAxis());
      filer->writeDouble(arc->endAngleFromXAxis());
      // The record holds the counter-clockwise sense, the opposite of what the arc is asked; the
      // reader passes it to makeHatchArcEdge the same way round.
      filer->writeBool(!arc->runsClockwise());
      break;
    }
    case 3: {
      HatchEllipseData data;
      hatchEllipseDataOf(edge, data);
      filer->writePoint2d(data.center);
      // The major axis is filed as a vector of its full length, and the minor radius as a ratio.
      // Radii 4 and 1 along x give (4, 0) and 0.25; a zero major radius gives a ratio of 0 instead
      // of a division by zero.
      filer->writeVector2d(data.majorAxis * data.majorRadius);
      filer->writeDouble(data.majorRadius != 0.0 ? data.minorRadius / data.majorRadius : 0.0);
      filer->writeDouble(data.startParam);
      filer->writeDouble(data.endParam);
      filer->writeBool(!data.clockwise);
      break;
    }
    case 4: {
      HatchSplineData data;
      hatchSplineDataOf(edge, data);
      // Round-trip data holds the degree in 16 bits and leaves out fit data; the reader makes the
      // same test, as nothing in the data itself says which form it is.
      const bool xdata = HatchXDataFiler::fromFiler(filer) != nullptr;
      const bool rational = !data.weights.isEmpty();
      if (xdata)
        filer->writeInt16(static_cast<OdInt16>(data.degree));
      else
        filer->writeInt32(data.degree);
      filer->writeBool(rational);
      filer->writeBool(data.periodic);
      filer->writeInt32(static_cast<OdInt32>(data.knots.length()));
      filer->writeInt32(static_cast<OdInt32>(data.controlPoints.length()));
      for (double knot : data.knots) filer->writeDouble(knot);
      for (OdUInt32 i = 0; i < data.controlPoints.length(); ++i) {
        filer->writePoint2d(data.controlPoints[i]);
        // Each point of a rational spline is followed by its weight. A point beyond the weight
        // list gets 1.0, so the reader finds one for each point.
        if (rational) filer->writeDouble(i < data.weights.length() ? data.weights[i] : 1.0);
      }
      // Fit data exists from version 28 on. The tangents follow only when there are fit points, so
      // a count of 0 ends the edge.
      if (!xdata && hatchVersionOf(filer) >= 28) {
        filer->writeInt32(static_cast<OdInt32>(data.fitPoints.length()));
        if (!data.fitPoints.isEmpty()) {
          for (const OdGeFlatPoint& p : data.fitPoints) filer->writePoint2d(p);
          filer->writeVector2d(data.startTangent);
          filer->writeVector2d(data.endTangent);
        }
      }
      break;
    }
    default: break;
  }
}

// Returns a new curve that the caller owns, or null for an unknown type, for which nothing is
// read. All fields are read before the curve is made, so when making it fails the filer already
// stands at the next edge.
OdGeCurve2d* readHatchEdgeDwg(OdDbDwgFiler* filer, int type) {
  switch (type) {
    case 1: {
      // Both points are read into locals because C++ does not fix the order in which arguments are
      // evaluated, and the reads must follow the record.
      const OdGeFlatPoint s = filer->readPoint2d();
      const OdGeFlatPoint e = filer->readPoint2d();
      return new OdGeLineSeg2d(s, e);
    }
    case 2: {
      const OdGeFlatPoint c = filer->readPoint2d();
      const double radius = filer->readDouble();
      const double start = filer->readDouble();
      const double end = filer->readDouble();
      const bool ccw = filer->readBool();
      return makeHatchArcEdge(c, radius, start, end, ccw);
    }
    case 3: {
      HatchEllipseData data;
      data.center = filer->readPoint2d();
      const OdGeFlatVector major = filer->readVector2d();
      const double ratio = filer->readDouble();
      data.startParam = filer->readDouble();
      data.endParam = filer->readDouble();
      // The record says counter-clockwise and the data says clockwise, hence the reversal.
      data.clockwise = !filer->readBool();
      data.setFromMajorAndRatio(major, ratio);
      return makeHatchEllipseEdge(data);
    }
    case 4: {
      HatchSplineData data;
      const bool xdata = HatchXDataFiler::fromFiler(filer) != nullptr;
      data.degree = xdata ? filer->readInt16() : filer->readInt32();
      const bool rational = filer->readBool();
      data.periodic = filer->readBool();
      // Both counts come before the first knot, so they are read together and the lists follow.
      const OdUInt32 knotCount = filed::readDwgItemCount(filer, kHatchDoubleBits);
      const OdUInt32 pointCount = filed::readDwgItemCount(filer, kHatchPointBits);
      data.knots.reserve(filed::cappedReserve(knotCount));
      for (OdUInt32 i = 0; i < knotCount; ++i) data.knots.append(filer->readDouble());
      data.controlPoints.reserve(filed::cappedReserve(pointCount));
      for (OdUInt32 i = 0; i < pointCount; ++i) {
        data.controlPoints.append(filer->readPoint2d());
        if (rational) data.weights.append(filer->readDouble());
      }
      if (!xdata && hatchVersionOf(filer) >= 28) {
        const OdUInt32 fitCount = filed::readDwgItemCount(filer, kHatchPointBits);
        // Without fit points the record has no tangents either; reading them would take the fields
        // of the next item.
        if (fitCount) {
          for (OdUInt32 i = 0; i < fitCount; ++i) data.fitPoints.append(filer->readPoint2d());
          data.startTangent = filer->readVector2d();
          data.endTangent = filer->readVector2d();
        }
      }
      return makeHatchSplineEdge(data);
    }
    default: return nullptr;
  }
}

// Writes the two flags, the vertex count and then each vertex with its bulge if there are any. The
// casts reach the vertex and bulge arrays, which are only read here.
void writeHatchPolylineDwg(OdDbDwgFiler* filer, const OdGeSegmentChain2d& chain) {
  const OdGeFlatPointArray& vertices = const_cast<OdGeSegmentChain2d&>(chain).vertices();
  const OdGeDoubleArray& bulges = const_cast<OdGeSegmentChain2d&>(chain).bulges();
  const bool withBulges = chain.hasBulges();
  filer->writeBool(withBulges);
  filer->writeBool(chain.isClosed());
  filer->writeInt32(static_cast<OdInt32>(vertices.length()));
  for (OdUInt32 i = 0; i < vertices.length(); ++i) {
    filer->writePoint2d(vertices[i]);
    // A bulge list shorter than the vertices is filled up with 0.0, a straight segment, since the
    // reader expects a bulge after each vertex.
    if (withBulges) filer->writeDouble(i < bulges.length() ? bulges[i] : 0.0);
  }
}

// A closed chain returns to its first vertex by itself, so a last vertex equal to the first would
// add a segment of no length. A square given as five vertices is cut to four, with the fifth bulge
// going too.
void dropRepeatedClosingVertex(OdGeSegmentChain2d& chain) {
  OdGeFlatPointArray& vertices = chain.vertices();
  if (vertices.length() < 2 || !chain.isClosed()) return;
  if (!vertices.first().isEqualTo(vertices.last())) return;
  vertices.resize(vertices.length() - 1);
  OdGeDoubleArray& bulges = chain.bulges();
  // The bulge list may be empty or short, so it is cut only when it is longer than the vertices.
  if (bulges.length() > vertices.length()) bulges.resize(bulges.length() - 1);
}

void readHatchPolylineDwg(OdDbDwgFiler* filer, OdGeSegmentChain2d& chain) {
  const bool withBulges = filer->readBool();
  const bool closed = filer->readBool();
  const OdUInt32 count = filed::readDwgItemCount(filer, kHatchPointBits);
  // Must be set before dropRepeatedClosingVertex runs, which leaves open chains alone.
  chain.setClosed(closed);
  OdGeFlatPointArray& vertices = chain.vertices();
  OdGeDoubleArray& bulges = chain.bulges();
  vertices.clear();
  bulges.clear();
  vertices.reserve(filed::cappedReserve(count));
  if (withBulges) bulges.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    vertices.append(filer->readPoint2d());
    if (withBulges) bulges.append(filer->readDouble());
  }
  dropRepeatedClosingVertex(chain);
}

// For each line writes the angle, base point, offset and dash count, then the dashes, in the order
// readHatchPatternLinesDwg takes them.
void writeHatchPatternLinesDwg(OdDbDwgFiler* filer, const OdHatchPattern& lines) {
  filer->writeInt16(static_cast<OdInt16>(lines.length()));
  for (const OdHatchPatternLine& line : lines) {
    filer->writeDouble(line.angle);
    filer->writeDouble(line.basePoint.x);
    filer->writeDouble(line.basePoint.y);
    filer->writeDouble(line.offset.x);
    filer->writeDouble(line.offset.y);
    filer->writeInt16(static_cast<OdInt16>(line.dashes.length()));
    for (double dash : line.dashes) filer->writeDouble(dash);
  }
}

void readHatchPatternLinesDwg(OdDbDwgFiler* filer, OdHatchPattern& lines) {
  // Counts are 16-bit: negative values are file damage.
  const OdInt16 count = filer->readInt16();
  // A line is at least five bit doubles, so 10 bits is the least size passed with the count.
  const OdUInt32 lineCount = filed::checkDwgItemCount(filer, count, 5 * kHatchDoubleBits);
  lines.clear();
  lines.reserve(lineCount);
  for (OdUInt32 i = 0; i < lineCount; ++i) {
    OdHatchPatternLine line;
    line.angle = filer->readDouble();
    line.basePoint.x = filer->readDouble();
    line.basePoint.y = filer->readDouble();
    line.offset.x = filer->readDouble();
    line.offset.y = filer->readDouble();
    const OdUInt32 dashCount = filed::checkDwgItemCount(filer, filer->readInt16(), kHatchDoubleBits);
    line.dashes.reserve(dashCount);
    for (OdUInt32 d = 0; d < dashCount; ++d) line.dashes.append(filer->readDouble());
    lines.append(line);
  }
}

// ---------------------------------------------------------------------------------------------------
// Loops in DWG

void OdDbHatchImpl::Loop::readDwgGeometry(OdDbDwgFiler* filer, bool full) {
  // A full loop is the one in the hatch's DWG record. The shorter form adds an empty flag and
  // takes a polyline only under a second flag bit; writeDwgGeometry must branch in the same way.
  flags = filer->readInt32();
  // The old geometry goes first, so that a loop found to be empty just below really holds none.
  freeGeometry();
  if (!full && filer->readBool()) return;
  // Outside the full record a polyline loop needs kPolylineInContext as well; without it the loop
  // is read as a list of edges.
  if ((flags & OdDbHatch::kPolyline) && (full || (flags & OdDbHatch::kPolylineInContext))) {
    polyline = new OdGeSegmentChain2d();
    readHatchPolylineDwg(filer, *polyline);
    return;
  }
  // An edge takes at least its type byte, so 8 bits is the least size passed.
  const OdUInt32 count = filed::readDwgItemCount(filer, 8);
  OdDbHatchEdgeArray& list = edgeList();
  list.reserve(filed::cappedReserve(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    const int type = filer->readUInt8();
    OdGeCurve2d* edge = nullptr;
    try {
      edge = readHatchEdgeDwg(filer, type);
    } catch (const OdError& error) {
      if (!isEdgeGeometryError(error)) throw;
      // Only this edge is lost: its fields have been read, so the next type byte comes next.
      // Errors of other kinds leave the position unknown and are passed on.
      continue;
    }
    if (edge) list.append(edge);
  }
}

void OdDbHatchImpl::Loop::writeDwgGeometry(OdDbDwgFiler* filer, bool full) const {
  filer->writeInt32(flags);
  if (!full) {
    // In the shorter form a loop without geometry is just its flags and this mark, and
    // readDwgGeometry returns at the same point.
    const bool empty = !hasGeometry();
    filer->writeBool(empty);
    if (empty) return;
  }
  if (isPolyline() && (full || (flags & OdDbHatch::kPolylineInContext))) {
    if (polyline) {
      writeHatchPolylineDwg(filer, *polyline);
    } else {
      // A polyline loop without a chain is written as an empty one, so that the flags and the
      // fields after them still agree.
      OdGeSegmentChain2d none;
      writeHatchPolylineDwg(filer, none);
    }
    return;
  }
  // Counts each entry, null edges included, because a type byte is written for each of them below.
  const OdUInt32 count = edges ? edges->length() : 0;
  filer->writeInt32(static_cast<OdInt32>(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdGeCurve2d* edge = (*edges)[i];
    filer->writeUInt8(static_cast<OdUInt8>(hatchEdgeType(edge)));
    writeHatchEdgeDwg(filer, edge);
  }
}

// ---------------------------------------------------------------------------------------------------
// The DWG record

OdResult OdDbHatchImpl::readHatchDwgFields(OdDbDwgFiler* filer) {
  // The loops must already be there: the ids are read into them one by one, with no loop count in
  // the data to check against.
  if (idListsOnly(filer)) {
    for (Loop& loop : m_loops) readSourceIds(filer, loop.sourceIds);
    return eOk;
  }
  // The gradient block stands before all other hatch fields and only in versions above 23; the
  // writer uses the same test.
  if (hatchVersionOf(filer) > 23) {
    m_gradient = filer->readInt32() != 0;
    // Read only to keep the place in the record. The writer puts a 0 there.
    filer->readInt32();
    // The angle member serves both gradient and pattern. A hatch that is not solid reads it again
    // with the pattern fields below, and that value stays.
    m_patternAngle = filer->readDouble();
    m_gradientShift = filer->readDouble();
    m_singleColorGradient = filer->readInt32() != 0;
    m_gradientTint = filer->readDouble();
    const OdUInt32 count = filed::readDwgItemCount(filer, kHatchDoubleBits + 2);
    m_gradientColors.clear();
    m_gradientValues.clear();
    m_gradientColors.reserve(filed::cappedReserve(count));
    m_gradientValues.reserve(filed::cappedReserve(count));
    for (OdUInt32 i = 0; i < count; ++i) {
      // Each step is a value and then its colour, appended together so that the same index in both
      // lists gives one step.
      m_gradientValues.append(filer->readDouble());
      OdCmColor color;
      color.readDwg(filer);
      m_gradientColors.append(color);
    }
    m_gradientName = filer->readString();
  }
  m_elevation = filer->readDouble();
  m_normal = fileNormal(filer->readVector3d());
  m_patternName = filer->readString();
  m_solidFill = filer->readBool();
  m_associative = filer->readBool();
  // A loop takes at least its flags and one count, two bit longs, so 4 bits is the least size
  // passed.
  const OdUInt32 loopCount = filed::readDwgItemCount(filer, kIntBits + kIntBits);
  m_loops.clear();
  m_loops.reserve(filed::cappedReserve(loopCount));
  bool derived = false;
  for (OdUInt32 i = 0; i < loopCount; ++i) {
    // The loop is appended first and filled in place, so its curves belong to the stored element
    // from the start and no filled loop is copied. The reference is good until the next append.
    m_loops.append(Loop());
    Loop& loop = m_loops.last();
    loop.readDwgGeometry(filer, true);
    // One derived loop is enough for the record to hold a pixel size after the pattern fields, so
    // all loops must be read before that is known.
    if (loop.flags & OdDbHatch::kDerived) derived = true;
    readSourceIds(filer, loop.sourceIds);
  }
  m_hatchStyle = filer->readInt16();
  m_patternType = filer->readInt16();
  // Solid fills have no pattern fields in the record, so this uses the flag just as it was read,
  // before the gradient repair at the end may change it.
  if (!m_solidFill) {
    m_patternAngle = filer->readDouble();
    m_patternScale = filer->readDouble();
    m_patternDouble = filer->readBool();
    readHatchPatternLinesDwg(filer, m_patternLines);
  }
  if (derived) m_pixelSize = filer->readDouble();
  const OdUInt32 seedCount = filed::readDwgItemCount(filer, kHatchPointBits);
  m_seedPoints.clear();
  m_seedPoints.reserve(filed::cappedReserve(seedCount));
  for (OdUInt32 i = 0; i < seedCount; ++i) m_seedPoints.append(filer->readPoint2d());
  // An associative hatch read without seed points gets one at the origin, so its list is not
  // empty.
  if (m_associative && m_seedPoints.isEmpty()) m_seedPoints.append(OdGeFlatPoint());
  enforceGradientSolidFill(filer);
  return eOk;
}

// Writes the fields in the order readHatchDwgFields reads them. The record has no tags, so a
// change to either method needs the same change in the other.
OdResult OdDbHatchImpl::writeHatchDwgFields(OdDbDwgFiler* filer) const {
  if (idListsOnly(filer)) {
    for (const Loop& loop : m_loops) writeSourceIds(filer, loop.sourceIds);
    return eOk;
  }
  if (hatchVersionOf(filer) > 23) {
    filer->writeInt32(m_gradient ? 1 : 0);
    filer->writeInt32(0);
    filer->writeDouble(m_patternAngle);
    filer->writeDouble(m_gradientShift);
    filer->writeInt32(m_singleColorGradient ? 1 : 0);
    filer->writeDouble(m_gradientTint);
    filer->writeInt32(static_cast<OdInt32>(m_gradientColors.length()));
    for (OdUInt32 i = 0; i < m_gradientColors.length(); ++i) {
      // Every colour is filed with its value, so a value list that is too short raises an error
      // instead of leaving the pair incomplete.
      if (i >= m_gradientValues.length()) throw OdError_InvalidIndex();
      filer->writeDouble(m_gradientValues[i]);
      m_gradientColors[i].writeDwg(filer);
    }
    filer->writeString(m_gradientName);
  }
  filer->writeDouble(m_elevation);
  filer->writeVector3d(fileNormal(m_normal));
  filer->writeString(m_patternName);
  filer->writeBool(m_solidFill);
  filer->writeBool(m_associative);
  filer->writeInt32(static_cast<OdInt32>(m_loops.length()));
  bool derived = false;
  // Geometry and source ids alternate loop by loop, while the derived flags are gathered for the
  // pixel size below.
  for (const Loop& loop : m_loops) {
    loop.writeDwgGeometry(filer, true);
    if (loop.flags & OdDbHatch::kDerived) derived = true;
    writeSourceIds(filer, loop.sourceIds);
  }
  filer->writeInt16(static_cast<OdInt16>(m_hatchStyle));
  filer->writeInt16(static_cast<OdInt16>(m_patternType));
  if (!m_solidFill) {
    filer->writeDouble(m_patternAngle);
    filer->writeDouble(m_patternScale);
    filer->writeBool(m_patternDouble);
    writeHatchPatternLinesDwg(filer, m_patternLines);
  }
  if (derived) filer->writeDouble(m_pixelSize);
  filer->writeInt32(static_cast<OdInt32>(m_seedPoints.length()));
  for (const OdGeFlatPoint& p : m_seedPoints) filer->writePoint2d(p);
  return eOk;
}

// A gradient must be a solid fill of predefined type. One that is not gets both fields set and the
// change reported, to the audit if the filer has one and otherwise as a warning of the host. It
// needs the gradient, fill and type fields already read.
void OdDbHatchImpl::enforceGradientSolidFill(OdDbFiler* filer) {
  if (!m_gradient || (m_solidFill && m_patternType == OdDbHatch::kPreDefined)) return;
  m_solidFill = true;
  m_patternType = OdDbHatch::kPreDefined;
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  // The filer may be null, in which case no audit is looked for.
  if (OdDbAuditInfo* audit = filer ? filerAuditInfo(filer) : nullptr) {
    // The fields are already corrected at this point, so the error counts as found and fixed at
    // once.
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    // A hatch without an id cannot be opened through it, so the report then goes out with a null
    // object.
    OdDbObjectPtr self = m_id.isNull() ? OdDbObjectPtr() : m_id.fetchObject();
    audit->reportObjectError(self.get(), host.formatCodeMessage(eMsgGradientHatchWithSolidFlagFalseAndOrPatternTypeN),
                             host.formatCodeMessage(eMsgFixed), host.formatCodeMessage(eMsgFixed));
    return;
  }
  host.warnCodeWithObjectPlain(eHatchIsGradientButEitherSolidFillFlagNotSetOrPat, m_id);
}

// ---------------------------------------------------------------------------------------------------
// DXF

namespace {

// The codes of a loop's own groups (its polyline's and its edges'), none of them the hatch's: a
// loop whose list stopped inside them passes over them, up to the next edge or to what follows the
// loop, so that none is taken for a field of the hatch (a vertex for its elevation).
bool isLoopGroup(int code) {
  switch (code) {
    case 10:
    case 20:
    case 11:
    case 21:
    case 12:
    case 22:
    case 13:
    case 23:
    case 40:
    case 42:
    case 50:
    case 51:
    case 72:
    case 73:
    case 74:
    case 93:
    case 94:
    case 95:
    case 96: return true;
    default: return false;
  }
}

// Passes over a loop's groups up to the next edge (true, at its 72) or to what is not the loop's.
bool skipToNextEdge(OdDbDxfFiler* filer, bool edges) {
  // The end of the data is tested before each look ahead, so a damaged loop at the end of its
  // section stops the search.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // When edges is false, 72 counts as one more loop group and is passed over, as after a
    // polyline. When it is true, 72 is where the next edge starts.
    if ((code == 72 && edges) || !isLoopGroup(code)) {
      // The group that ended the search is put back, so the caller meets it as if it had not been
      // looked at.
      filer->replayCurrentItem();
      return code == 72 && edges;
    }
  }
  return false;
}

}  // namespace

// Reads the flags and the count, then vertices for as long as they come as expected, keeping those
// already read when one is missing. Afterwards the filer stands past the polyline's groups.
void readHatchPolylineDxf(OdDbDxfFiler* filer, OdGeSegmentChain2d& chain) {
  OdDbDxfCountedGroups groups(filer);
  OdInt16 bulgeFlag = 0, closed = 0;
  OdInt32 count = 0;
  // Each value stays 0 if its group is missing, so a polyline without a count reads no vertices.
  groups.int16(72, bulgeFlag);
  groups.int16(73, closed);
  groups.int32(93, count);
  const bool withBulges = bulgeFlag == 1;
  chain.setClosed(closed != 0);
  OdGeFlatPointArray& vertices = chain.vertices();
  OdGeDoubleArray& bulges = chain.bulges();
  vertices.clear();
  bulges.clear();
  if (count > 0) vertices.reserve(filed::cappedReserve(static_cast<OdUInt64>(count)));
  bool bulged = false;
  for (OdInt32 i = 0; i < count; ++i) {
    OdGeFlatPoint vertex;
    if (!groups.point(10, vertex)) break;
    vertices.append(vertex);
    // A bulge is taken where it stands, whatever the flag says.
    const double bulge = groups.optional(42) ? filer->readDouble() : 0.0;
    bulged = bulged || bulge != 0.0;
    // A bulge is stored for each vertex, zero or not, so the two lists keep the same length.
    bulges.append(bulge);
  }
  // With flag 0 and a single bulge of 0.5 the list is kept. Only when the flag is off and each
  // bulge is zero is it emptied, which makes the chain a plain one.
  if (!withBulges && !bulged) bulges.clear();
  // After a missing group the rest of the loop is passed over without an edge to look for; after a
  // full read only vertices beyond the count are left to skip.
  if (groups.stopped())
    skipToNextEdge(filer, false);
  else
    filer->skipUncountedGroups({10, 20, 42});
  dropRepeatedClosingVertex(chain);
}

// The caller has read the type group. The groups are asked for in a fixed order, and the first one
// missing ends the edge with null; a returned curve belongs to the caller.
OdGeCurve2d* readHatchEdgeDxf(OdDbDxfFiler* filer, int type, OdDbDxfCountedGroups& groups) {
  switch (type) {
    case 1: {
      OdGeFlatPoint s, e;
      if (!(groups.point(10, s) && groups.point(11, e))) return nullptr;
      return new OdGeLineSeg2d(s, e);
    }
    case 2: {
      OdGeFlatPoint c;
      double radius = 0.0, start = 0.0, end = 0.0;
      OdInt16 ccw = 0;
      // The && chain both fixes the reading order and stops at the first group that is not there.
      if (!(groups.point(10, c) && groups.real(40, radius) && groups.angle(50, start) && groups.angle(51, end) &&
            groups.int16(73, ccw)))
        return nullptr;
      return makeHatchArcEdge(c, radius, start, end, ccw != 0);
    }
    case 3: {
      HatchEllipseData data;
      OdGeFlatPoint major;
      double ratio = 0.0, startAngle = 0.0, endAngle = 0.0;
      OdInt16 ccw = 0;
      if (!(groups.point(10, data.center) && groups.point(11, major) && groups.real(40, ratio) &&
            groups.angle(50, startAngle) && groups.angle(51, endAngle) && groups.int16(73, ccw)))
        return nullptr;
      // Far angles are taken as angles before they become parameters, which keep their turn.
      odgeArcAnglesWithinTurn(startAngle, endAngle);
      data.clockwise = ccw == 0;
      // DXF gives the ends of an elliptical edge as angles, while the curve data and the DWG
      // record hold parameters. The two differ once the ellipse is flattened, so the ratio takes
      // part in the conversion.
      data.startParam = ellipseParamFromAngle(startAngle, ratio);
      data.endParam = ellipseParamFromAngle(endAngle, ratio);
      data.setFromMajorAndRatio(OdGeFlatVector(major.x, major.y), ratio);
      return makeHatchEllipseEdge(data);
    }
    case 4: {
      HatchSplineData data;
      OdInt32 degree = 0, knotCount = 0, pointCount = 0;
      OdInt16 rational = 0, periodic = 0;
      // The five header groups come before any list, because the counts and the rational flag
      // decide how the lists are read.
      if (!(groups.int32(94, degree) && groups.int16(73, rational) && groups.int16(74, periodic) &&
            groups.int32(95, knotCount) && groups.int32(96, pointCount)))
        return nullptr;
      data.degree = degree;
      data.periodic = periodic != 0;
      for (OdInt32 i = 0; i < knotCount; ++i) {
        double knot = 0.0;
        if (!groups.real(40, knot)) return nullptr;
        data.knots.append(knot);
      }
      // Knots beyond the count are passed over here, otherwise the first of them would be met
      // where a control point is expected.
      filer->skipUncountedGroups({40});
      for (OdInt32 i = 0; i < pointCount; ++i) {
        OdGeFlatPoint point;
        double weight = 1.0;
        // A rational spline must have a 42 after each point; a missing one gives up the edge
        // rather than assuming a weight.
        if (!groups.point(10, point) || (rational && !groups.real(42, weight))) return nullptr;
        data.controlPoints.append(point);
        if (rational) data.weights.append(weight);
      }
      filer->skipUncountedGroups({10, 20, 42});
      // Writers older than the format leave the fit data out: take it only when it is there.
      if (hatchVersionOf(filer) >= 28 && groups.optional(97)) {
        const OdInt32 fitCount = filer->readInt32();
        for (OdInt32 i = 0; i < fitCount; ++i) {
          OdGeFlatPoint fit;
          if (!groups.point(11, fit)) return nullptr;
          data.fitPoints.append(fit);
        }
        if (fitCount > 0) {
          // A tangent group that is missing leaves a zero vector.
          OdGeFlatPoint t0, t1;
          if (groups.optional(12)) t0 = filer->readPoint2d();
          if (groups.optional(13)) t1 = filer->readPoint2d();
          data.startTangent = OdGeFlatVector(t0.x, t0.y);
          data.endTangent = OdGeFlatVector(t1.x, t1.y);
        }
      }
      return makeHatchSplineEdge(data);
    }
    // An unknown type is not among the errors isEdgeGeometryError accepts, so it ends the reading
    // of the hatch, unlike in DWG, where such an edge is left out.
    default: throw OdError(eInvalidGroupCode);
  }
}

// Reads the counted edges and carries on after a damaged one, then leaves the filer at the first
// group that does not belong to the loop.
void readHatchEdgesDxf(OdDbDxfFiler* filer, OdDbHatchEdgeArray& list) {
  OdDbDxfCountedGroups groups(filer);
  OdInt32 count = 0;
  // Without a count there is no telling how many edges follow, so the list stays empty.
  if (!groups.int32(93, count)) return;
  count = static_cast<OdInt32>(filed::checkItemCount(count));
  list.reserve(filed::cappedReserve(static_cast<OdUInt64>(count)));
  for (OdInt32 i = 0; i < count; ++i) {
    OdInt16 type = 0;
    if (!groups.int16(72, type)) return;
    try {
      if (OdGeCurve2d* edge = readHatchEdgeDxf(filer, type, groups)) {
        // The list takes over a complete edge. One returned after its groups stopped has no other
        // owner and is deleted here.
        if (groups.stopped())
          delete edge;
        else
          list.append(edge);
      }
    } catch (const OdError& error) {
      if (!isEdgeGeometryError(error)) throw;
    }
    // An edge whose groups are not those of its type is left out; the next edge is read on.
    if (groups.stopped()) {
      // The damaged edge still uses up one turn of the count. The reader moves to the next 72 and
      // resumes there; if the loop has none left, the edges read so far are the result.
      if (!skipToNextEdge(filer, true)) return;
      groups.goOn();
    }
  }
  // Edges past the count: the loop's groups up to what follows it.
  if (filer->atDataSectionEnd()) return;
  // Another 72 here is an edge beyond the count: the mismatch is noted and the rest of the loop
  // passed over. Any other group is put back for the caller.
  if (filer->nextGroupCode() == 72) {
    filer->noteMiscount();
    skipToNextEdge(filer, false);
  } else {
    filer->replayCurrentItem();
  }
}

void OdDbHatchImpl::readHatchDxfLoop(OdDbDxfFiler* filer) {
  // Appended before anything is read, so a loop cut short stays in the list with what it has and
  // is included when the loops are compared with the given count.
  m_loops.append(Loop());
  Loop& loop = m_loops.last();
  const OdInt32 flags = filer->readInt32();
  loop.flags = flags;
  if (flags & OdDbHatch::kPolyline) {
    loop.polyline = new OdGeSegmentChain2d();
    readHatchPolylineDxf(filer, *loop.polyline);
  } else {
    readHatchEdgesDxf(filer, loop.edgeList());
  }
  // A new reader is used because those for the polyline and the edges may have stopped at a
  // missing group, which must not keep the source ids from being read.
  OdDbDxfCountedGroups groups(filer);
  // A loop that leaves out its source count has no sources.
  if (!groups.optional(97)) return;
  const OdInt32 idCount = filer->readInt32();
  for (OdInt32 i = 0; i < idCount; ++i) {
    OdDbObjectId id;
    // A list shorter than its count keeps the ids already read.
    if (!groups.id(330, id)) return;
    loop.sourceIds.append(id);
  }
  filer->skipUncountedGroups({330});
}

// The caller has taken the 78 group and this starts at its value. A line is kept only once its
// angle, points and dash count are all there.
void readHatchPatternLinesDxf(OdDbDxfFiler* filer, OdHatchPattern& lines) {
  const OdInt16 count = filer->readInt16();
  lines.clear();
  OdDbDxfCountedGroups groups(filer);
  for (OdInt16 i = 0; i < count; ++i) {
    OdHatchPatternLine line;
    OdInt16 dashCount = 0;
    if (!(groups.angle(53, line.angle) && groups.real(43, line.basePoint.x) && groups.real(44, line.basePoint.y) &&
          groups.real(45, line.offset.x) && groups.real(46, line.offset.y) && groups.int16(79, dashCount)))
      return;
    for (OdInt16 d = 0; d < dashCount; ++d) {
      double dash = 0.0;
      // Leaves only the dash loop, so that the line is still appended below.
      if (!groups.real(49, dash)) break;
      line.dashes.append(dash);
    }
    // A line whose dashes stop short keeps those it has.
    lines.append(line);
    // After missing dashes the start of the next line is not known for certain, so no more lines
    // are read.
    if (groups.stopped()) return;
    // Dashes beyond the line's count must go before the next line is asked for its 53.
    filer->skipUncountedGroups({49});
  }
  filer->skipUncountedGroups({53, 43, 44, 45, 46, 79, 49});
}

// The order 53, 43, 44, 45, 46, 79 and then 49 matters here, as readHatchPatternLinesDxf asks for
// the groups in that order.
void writeHatchPatternLinesDxf(OdDbDxfFiler* filer, const OdHatchPattern& lines) {
  filer->writeInt16(78, static_cast<OdInt16>(lines.length()));
  for (const OdHatchPatternLine& line : lines) {
    filer->writeAngle(53, line.angle, 16);
    filer->writeDouble(43, line.basePoint.x, 16);
    filer->writeDouble(44, line.basePoint.y, 16);
    filer->writeDouble(45, line.offset.x, 16);
    filer->writeDouble(46, line.offset.y, 16);
    filer->writeInt16(79, static_cast<OdInt16>(line.dashes.length()));
    for (double dash : line.dashes) filer->writeDouble(49, dash, 16);
  }
}

OdResult OdDbHatchImpl::readHatchDxfGroups(OdDbDxfFiler* filer) {
  // These lists are filled by appending, so what the hatch held before must go first.
  m_loops.clear();
  m_seedPoints.clear();
  m_patternLines.clear();
  // The loop count the record gives; each 92 group starts a loop of its own.
  OdUInt64 loopCount = 0;
  bool loopCountGiven = false;
  // Fields are taken by their code in whatever order they come. Lists and loops have their own
  // readers, which must use up all their groups: a leftover 10 would be taken for the elevation.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: m_patternName = filer->readString(); break;
      // Only z carries the elevation; x and y are not used.
      case 10: m_elevation = filer->readPoint3d().z; break;
      case 41: m_patternScale = filer->readDouble(); break;
      case 47: m_pixelSize = filer->readDouble(); break;
      case 52: m_patternAngle = filer->readAngle(); break;
      case 70: m_solidFill = filer->readInt16() == 1; break;
      case 71: m_associative = filer->readInt16() == 1; break;
      case 75: m_hatchStyle = filer->readInt16(); break;
      case 76: m_patternType = filer->readInt16(); break;
      case 77: m_patternDouble = filer->readInt16() == 1; break;
      case 78: readHatchPatternLinesDxf(filer, m_patternLines); break;
      case 91: {
        // The count reserves room and is checked at the end, but does not limit the reading: with
        // 91 saying 2 and three 92 groups, all three loops are kept and the mismatch is noted.
        loopCount = filed::checkItemCount(filer->readInt32());
        loopCountGiven = true;
        m_loops.reserve(filed::cappedReserve(loopCount));
        break;
      }
      case 92: readHatchDxfLoop(filer); break;
      case 98: {
        const OdInt32 count = filer->readInt32();
        OdDbDxfCountedGroups groups(filer);
        OdGeFlatPoint seed;
        // The seed points share code 10 with the elevation, so they must be read here, straight
        // after their count.
        for (OdInt32 i = 0; i < count && groups.point(10, seed); ++i) m_seedPoints.append(seed);
        if (!groups.stopped()) filer->skipUncountedGroups({10, 20});
        break;
      }
      case 210: {
        OdGeVector3d normal;
        normalizeLoadedVector(normal, filer->readVector3d(), filerAuditInfo(filer), m_id);
        m_normal = normal;
        break;
      }
      case 62:
      case 420:
      case 430: {
        // The code is put back because the colour reads its own groups, and one colour may be
        // spread over several of them.
        filer->replayCurrentItem();
        OdCmColor color;
        color.readDxfGroup(filer, 0);
        m_color = OdCmRawColor(color.rawValue());
        break;
      }
      case 450: m_gradient = filer->readInt32() != 0; break;
      case 452: m_singleColorGradient = filer->readInt32() != 0; break;
      case 453: {
        // Only reserves room and empties the lists. The steps come with the 463 groups, which must
        // therefore follow this one.
        const OdUInt32 count = filer->readUInt32();
        m_gradientColors.clear();
        m_gradientValues.clear();
        m_gradientColors.reserve(filed::cappedReserve(count));
        m_gradientValues.reserve(filed::cappedReserve(count));
        break;
      }
      // Taken as a plain number, unlike 52, which goes through readAngle; the writer makes the
      // same distinction.
      case 460: m_patternAngle = filer->readDouble(); break;
      case 461: m_gradientShift = filer->readDouble(); break;
      case 462: m_gradientTint = filer->readDouble(); break;
      case 463: {
        m_gradientValues.append(filer->readDouble());
        // The group after the value must be looked at to see whether a colour follows, which is
        // not possible at the end of the section.
        if (filer->atDataSectionEnd()) break;
        // A colour is its index with its true colour, or the true colour alone.
        if (const int next = filer->nextGroupCode(); next == 63 || next == 421) {
          filer->replayCurrentItem();
          OdCmColor color;
          color.readDxfGroup(filer, 1);
          m_gradientColors.append(color);
        } else {
          filer->replayCurrentItem();
        }
        break;
      }
      case 470: m_gradientName = filer->readString(); break;
      // Codes not handled here go to the general group reader.
      default: readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // The loops held are read whatever the count says; a count they do not match names the record.
  if (loopCountGiven && loopCount != m_loops.length()) filer->noteMiscount();
  if (m_associative && m_seedPoints.isEmpty()) m_seedPoints.append(OdGeFlatPoint());
  // Runs after the whole record is in, because the gradient, fill and type groups may come in any
  // order.
  enforceGradientSolidFill(filer);
  // For a bag filer the lines of a predefined pattern are rebuilt from its name, replacing any
  // that were given. This comes after the gradient repair, so a gradient, by then a solid fill, is
  // left alone.
  if (filer->kindOfFiler() == OdDbFiler::kBagFiler && !m_patternName.isEmpty() &&
      m_patternType == OdDbHatch::kPreDefined && !m_solidFill) {
    m_patternLines.clear();
    rebuildPatternLines();
  }
  return eOk;
}

// The flags and the count come before the vertices, as readHatchPolylineDxf asks for them in this
// order.
void writeHatchPolylineDxf(OdDbDxfFiler* filer, const OdGeSegmentChain2d& chain) {
  const OdGeFlatPointArray& vertices = const_cast<OdGeSegmentChain2d&>(chain).vertices();
  const OdGeDoubleArray& bulges = const_cast<OdGeSegmentChain2d&>(chain).bulges();
  const bool withBulges = chain.hasBulges();
  filer->writeInt16(72, withBulges ? 1 : 0);
  filer->writeInt16(73, chain.isClosed() ? 1 : 0);
  filer->writeInt32(93, static_cast<OdInt32>(vertices.length()));
  for (OdUInt32 i = 0; i < vertices.length(); ++i) {
    filer->writePoint2d(10, vertices[i], 16);
    // A missing bulge is written as 0.0, so that each vertex has one when any has.
    if (withBulges) filer->writeDouble(42, i < bulges.length() ? bulges[i] : 0.0, 16);
  }
}

// Writes the type group itself, whereas in DWG the loop writes the type byte. The order within
// each case is the one readHatchEdgeDxf expects.
void writeHatchEdgeDxf(OdDbDxfFiler* filer, const OdGeCurve2d* edge) {
  const int version = hatchVersionOf(filer);
  const int type = hatchEdgeType(edge);
  filer->writeInt16(72, static_cast<OdInt16>(type));
  switch (type) {
    case 1: {
      const OdGeLineSeg2d* line = static_cast<const OdGeLineSeg2d*>(edge);
      filer->writePoint2d(10, line->startPoint(), 16);
      filer->writePoint2d(11, line->endPoint(), 16);
      break;
    }
    case 2: {
      const OdGeCircArc2d* arc = static_cast<const OdGeCircArc2d*>(edge);
      filer->writePoint2d(10, arc->center(), 16);
      filer->writeDouble(40, arc->radius(), 16);
      filer->writeAngle(50, arc->startAngleFromXAxis(), 16);
      filer->writeAngle(51, arc->endAngleFromXAxis(), 16);
      filer->writeInt16(73, arc->runsClockwise() ? 0 : 1);
      break;
    }
    case 3: {
      HatchEllipseData data;
      hatchEllipseDataOf(edge, data);
      const double ratio = data.majorRadius != 0.0 ? data.minorRadius / data.majorRadius : 0.0;
      filer->writePoint2d(10, data.center, 16);
      filer->writeVector2d(11, data.majorAxis * data.majorRadius, 16);
      filer->writeDouble(40, ratio, 16);
      // The parameters are turned into angles with the same ratio that was written, which the
      // reader uses to turn them back.
      filer->writeAngle(50, ellipseAngleFromParam(data.startParam, ratio), 16);
      filer->writeAngle(51, ellipseAngleFromParam(data.endParam, ratio), 16);
      filer->writeInt16(73, data.clockwise ? 0 : 1);
      break;
    }
    case 4: {
      HatchSplineData data;
      hatchSplineDataOf(edge, data);
      const bool rational = !data.weights.isEmpty();
      filer->writeInt32(94, data.degree);
      filer->writeInt16(73, rational ? 1 : 0);
      filer->writeInt16(74, data.periodic ? 1 : 0);
      filer->writeInt32(95, static_cast<OdInt32>(data.knots.length()));
      filer->writeInt32(96, static_cast<OdInt32>(data.controlPoints.length()));
      for (double knot : data.knots) filer->writeDouble(40, knot, 16);
      for (OdUInt32 p = 0; p < data.controlPoints.length(); ++p) {
        filer->writePoint2d(10, data.controlPoints[p], 16);
        if (rational) filer->writeDouble(42, p < data.weights.length() ? data.weights[p] : 1.0, 16);
      }
      // The fit count is written from version 28 on even when it is 0; the tangents follow only if
      // there are fit points.
      if (version >= 28) {
        filer->writeInt32(97, static_cast<OdInt32>(data.fitPoints.length()));
        if (!data.fitPoints.isEmpty()) {
          for (const OdGeFlatPoint& f : data.fitPoints) filer->writePoint2d(11, f, 16);
          filer->writeVector2d(12, data.startTangent, 16);
          filer->writeVector2d(13, data.endTangent, 16);
        }
      }
      break;
    }
    default: break;
  }
}

void OdDbHatchImpl::writeHatchDxfGroups(OdDbDxfFiler* filer) const {
  // The marker readDxfFields looks for before it reads any hatch group.
  filer->writeString(100, OdString(OD_T("AcDbHatch")));
  filer->writePoint3d(10, OdGePoint3d(0.0, 0.0, m_elevation));
  filer->writeVector3d(210, m_normal);
  // A solid fill is always filed under this name, whatever the hatch holds as its pattern name.
  filer->writeName(2, m_solidFill ? OdString(OD_T("SOLID")) : m_patternName);
  filer->writeInt16(70, m_solidFill ? 1 : 0);
  filer->writeInt16(71, m_associative ? 1 : 0);
  filer->writeInt32(91, static_cast<OdInt32>(m_loops.length()));
  bool derived = false;
  const int version = hatchVersionOf(filer);
  for (const Loop& loop : m_loops) {
    // The reader starts a new loop at each 92, so this group has to come before the loop's
    // geometry.
    filer->writeInt32(92, loop.flags);
    if (loop.flags & OdDbHatch::kDerived) derived = true;
    if (loop.isPolyline()) {
      // An empty chain takes the place of a missing one, so the loop still has its flags and a
      // count of 0.
      OdGeSegmentChain2d none;
      writeHatchPolylineDxf(filer, loop.polyline ? *loop.polyline : none);
    } else {
      const OdUInt32 count = loop.edges ? loop.edges->length() : 0;
      filer->writeInt32(93, static_cast<OdInt32>(count));
      for (OdUInt32 i = 0; i < count; ++i) writeHatchEdgeDxf(filer, (*loop.edges)[i]);
    }
    // Written even when there are no sources, with each id of the list following so that the count
    // agrees.
    filer->writeInt32(97, static_cast<OdInt32>(loop.sourceIds.length()));
    for (const OdDbObjectId& id : loop.sourceIds) filer->writeObjectId(330, id);
  }
  filer->writeInt16(75, static_cast<OdInt16>(m_hatchStyle));
  filer->writeInt16(76, static_cast<OdInt16>(m_patternType));
  if (!m_solidFill) {
    filer->writeAngle(52, m_patternAngle);
    filer->writeDouble(41, m_patternScale);
    filer->writeInt16(77, m_patternDouble ? 1 : 0);
    writeHatchPatternLinesDxf(filer, m_patternLines);
  }
  if (derived) filer->writeDouble(47, m_pixelSize);
  filer->writeInt32(98, static_cast<OdInt32>(m_seedPoints.length()));
  for (const OdGeFlatPoint& p : m_seedPoints) filer->writePoint2d(10, p, 16);
  // Gradient groups go out only for a solid fill that has colours, and only in versions above 23.
  if (version > 23 && m_solidFill && !m_gradientColors.isEmpty()) {
    filer->writeInt32(450, m_gradient ? 1 : 0);
    filer->writeInt32(451, 0);
    filer->writeDouble(460, m_patternAngle);
    filer->writeDouble(461, m_gradientShift);
    filer->writeInt32(452, m_singleColorGradient ? 1 : 0);
    filer->writeDouble(462, m_gradientTint);
    // Must come before the first 463, because reading it empties the lists that the 463 groups
    // fill.
    filer->writeInt32(453, static_cast<OdInt32>(m_gradientColors.length()));
    for (OdUInt32 i = 0; i < m_gradientColors.length(); ++i) {
      // As in DWG, a colour without a value is an error, since each colour is written right after
      // its value.
      if (i >= m_gradientValues.length()) throw OdError_InvalidIndex();
      filer->writeDouble(463, m_gradientValues[i]);
      m_gradientColors[i].writeDxfGroups(filer, 1);
    }
    filer->writeString(470, m_gradientName);
  }
}

// ---------------------------------------------------------------------------------------------------
// The entity's filers

OdResult OdDbHatch::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  // The entity's own fields come first in the record. If they fail, the hatch's fields and caches
  // are left as they were.
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbHatchImpl* self = filingImpl(this);
  // Strokes and fill belong to the old boundary and must not be served for the new one; the too
  // dense mark goes for the same reason, or the new pattern would not be tried.
  self->dropEvaluationCaches();
  self->m_tooDense = false;
  return self->readHatchDwgFields(filer);
}

void OdDbHatch::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  filingImpl(this)->writeHatchDwgFields(filer);
}

OdResult OdDbHatch::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbHatchImpl* self = filingImpl(this);
  // Unlike in DWG, the caches go before the entity's fields are read, so they are gone even if
  // that read fails.
  self->dropEvaluationCaches();
  self->m_tooDense = false;
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker there are no hatch groups to read: the hatch keeps its fields and the call
  // succeeds.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbHatch")))) return eOk;
  return self->readHatchDxfGroups(filer);
}

void OdDbHatch::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  filingImpl(this)->writeHatchDxfGroups(filer);
}

// ---------------------------------------------------------------------------------------------------
// The ACIS data version of a filer

OdInt32 acisVersionForFiler(OdDbFiler* filer) {
  // Filers other than file filers get 0, whatever their version.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) return 0;
  const int version = hatchVersionOf(filer);
  // Versions above 31 have no entry below, so they are refused rather than given the last one.
  if (version > 31) throw OdError(eInvalidInput);
  // The steps run upwards and the first that fits decides: version 25 fails the tests for 21 and
  // 23 and gets 20800, while 31 passes them all and gets the last value.
  if (version <= 21) return 106;
  if (version <= 23) return 400;
  if (version <= 25) return 20800;
  if (version <= 27) return 21200;
  if (version <= 30) return 21500;
  return 21800;
}
