// The MPolygon's DWG record and DXF groups. Counts from files are checked against what the rest of
// the record can hold, and every DXF list stops at the end of the object's data.
#include "database/color/OdCmColor.h"
#include "database/entity/OdDbEntityFiling.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfCountedGroups.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "database/object/OdAuditInfo.h"
#include "database/filers/OdDbFiledCounts.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdDbMPolygon.h"
#include "hatch/OdDbMPolygonImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// Lowest bit cost of one item, used to bound the counts a DWG record claims. A 2D point is two
// full 64-bit doubles, 2 x 64 = 128 bits, while a compressed double can shrink to a 2-bit code.
// These must stay minimums: a larger figure would make the check refuse valid records.
constexpr OdUInt64 kPointBits = 128;
constexpr OdUInt64 kDoubleBits = 2;

// Hands out a mutable impl even from a const polygon, so the const write methods must keep from
// changing it themselves.
OdDbMPolygonImpl* filingImplOf(const OdDbMPolygon* polygon) {
  return static_cast<OdDbMPolygonImpl*>(OdDbObjectImpl::getImpl(polygon));
}

int versionOf(const OdDbFiler* filer) { return static_cast<int>(filer->fileVersion()); }

// Filers of these three kinds get the base entity's fields and none of the MPolygon's own. The DWG
// reader and writer both ask here, which keeps the two in step for a given filer kind.
bool skipsClassFields(const OdDbFiler* filer) {
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  return kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler;
}

// A loop read from a file: flag 2 (polyline), closed, without a repeated closing vertex.
OdDbHatchImpl::Loop& appendLoop(OdDbHatchImpl* hatch, OdInt32 flags) {
  // The loop is appended first and filled in place, so the returned reference points into m_loops.
  // It holds only until the next append, which may move the array; callers finish one loop before
  // starting another.
  hatch->m_loops.append(OdDbHatchImpl::Loop());
  OdDbHatchImpl::Loop& loop = hatch->m_loops.last();
  loop.flags = flags;
  loop.polyline = new OdGeSegmentChain2d();
  loop.polyline->setClosed(true);
  return loop;
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// DWG

OdResult OdDbMPolygonImpl::readMPolygonDwg(OdDbDwgFiler* filer) {
  OdDbHatchImpl* hatch = hatchImpl();
  // What was evaluated from the old fill and loops no longer matches once the fields below are
  // replaced.
  hatch->dropEvaluationCaches();
  // The version value is read past and m_version keeps what it had. The read has to stay, because
  // DWG fields carry no codes and are told apart by position alone.
  filer->readInt16();
  // The same version test guards this block in writeMPolygonDwg. If the two tests differed, every
  // later field would be read from the wrong bits.
  if (versionOf(filer) > 23) {
    hatch->m_gradient = filer->readInt32() != 0;
    filer->readInt32();
    hatch->m_patternAngle = filer->readDouble();
    hatch->m_gradientShift = filer->readDouble();
    hatch->m_singleColorGradient = filer->readInt32() != 0;
    hatch->m_gradientTint = filer->readDouble();
    // Each entry takes at least 4 bits here: 2 for the value and 2 for the start of its colour.
    const OdUInt32 count = filed::readDwgItemCount(filer, kDoubleBits + 2);
    hatch->m_gradientColors.clear();
    hatch->m_gradientValues.clear();
    // Only a capped amount is reserved ahead, so a huge count costs no memory until its entries
    // are really read; append grows the array beyond that.
    hatch->m_gradientColors.reserve(filed::cappedReserve(count));
    hatch->m_gradientValues.reserve(filed::cappedReserve(count));
    for (OdUInt32 i = 0; i < count; ++i) {
      hatch->m_gradientValues.append(filer->readDouble());
      OdCmColor color;
      color.readDwg(filer);
      hatch->m_gradientColors.append(color);
    }
    hatch->m_gradientName = filer->readString();
  }
  hatch->m_elevation = filer->readDouble();
  readNormalizedExtrusion(filer, hatch->m_normal);
  hatch->m_patternName = filer->readString();
  hatch->m_solidFill = filer->readBool();
  // The smallest loop is 4 bits: one for each of the two flags and 2 for a compressed vertex count
  // of zero.
  const OdUInt32 loopCount = filed::readDwgItemCount(filer, 4);
  hatch->m_loops.clear();
  hatch->m_loops.reserve(filed::cappedReserve(loopCount));
  for (OdUInt32 i = 0; i < loopCount; ++i) {
    // The stored closed flag is skipped, since appendLoop has every loop closed already.
    filer->readBool();
    const bool withBulges = filer->readBool();
    // A vertex needs 128 bits, or 130 when a bulge follows it, so the limit on the count depends
    // on the flag just read.
    const OdUInt32 count = filed::readDwgItemCount(filer, withBulges ? kPointBits + kDoubleBits : kPointBits);
    OdDbHatchImpl::Loop& loop = appendLoop(hatch, OdDbHatch::kPolyline);
    OdGeFlatPointArray& vertices = loop.polyline->vertices();
    OdGeDoubleArray& bulges = loop.polyline->bulges();
    vertices.reserve(filed::cappedReserve(count));
    if (withBulges) bulges.reserve(filed::cappedReserve(count));
    for (OdUInt32 k = 0; k < count; ++k) {
      vertices.append(filer->readPoint2d());
      if (withBulges) bulges.append(filer->readDouble());
    }
    // Runs after the whole loop is in, when vertices and bulges can be trimmed together. A square
    // filed as A B C D A is held as A B C D, the closed flag supplying the last side.
    dropRepeatedClosingVertex(*loop.polyline);
  }
  // The DWG record holds no pattern type, so one left from earlier content is reset here.
  hatch->m_patternType = 0;
  hatch->m_hatchStyle = filer->readInt16();
  if (!hatch->m_solidFill) {
    // Shares m_patternAngle with the gradient block above; for a fill that is not solid this later
    // value is the one that stays.
    hatch->m_patternAngle = filer->readDouble();
    hatch->m_patternScale = filer->readDouble();
    hatch->m_patternDouble = filer->readBool();
    readHatchPatternLinesDwg(filer, hatch->m_patternLines);
  }
  OdCmColor fill;
  fill.readDwg(filer);
  // This is the fill colour and goes to the internal hatch. The MPolygon's own entity colour is
  // read by the base class.
  m_hatch->setColorFrom(fill, true);
  hatch->m_mpolygonOffset = filer->readVector2d();
  m_degenerateLoops = filer->readInt32();
  // Needs both the gradient and the solid flag, which are filed far apart, so it has to wait until
  // the record is read.
  hatch->enforceGradientSolidFill(filer);
  adoptDatabase();
  return eOk;
}

// Writes field for field in the order readMPolygonDwg reads; a change to one needs the same change
// in the other, under the same version and solid-fill conditions.
void OdDbMPolygonImpl::writeMPolygonDwg(OdDbDwgFiler* filer) const {
  const OdDbHatchImpl* hatch = hatchImpl();
  filer->writeInt16(m_version);
  if (versionOf(filer) > 23) {
    filer->writeInt32(hatch->m_gradient ? 1 : 0);
    filer->writeInt32(0);
    filer->writeDouble(hatch->m_patternAngle);
    filer->writeDouble(hatch->m_gradientShift);
    filer->writeInt32(hatch->m_singleColorGradient ? 1 : 0);
    filer->writeDouble(hatch->m_gradientTint);
    // Values and colours are filed in pairs, so the shorter list decides: 5 values with 4 colours
    // give 4 entries, and the count written matches what follows.
    const OdUInt32 count = std::min(hatch->m_gradientColors.length(), hatch->m_gradientValues.length());
    filer->writeInt32(static_cast<OdInt32>(count));
    for (OdUInt32 i = 0; i < count; ++i) {
      filer->writeDouble(hatch->m_gradientValues[i]);
      hatch->m_gradientColors[i].writeDwg(filer);
    }
    filer->writeString(hatch->m_gradientName);
  }
  filer->writeDouble(hatch->m_elevation);
  writeNormalizedExtrusion(filer, hatch->m_normal);
  filer->writeString(hatch->m_patternName);
  filer->writeBool(hatch->m_solidFill);
  filer->writeInt32(static_cast<OdInt32>(hatch->m_loops.length()));
  for (const OdDbHatchImpl::Loop& loop : hatch->m_loops) {
    // Stands in for a loop without a polyline. The loop is then filed with zero vertices rather
    // than left out, as the loop count is already written.
    OdGeSegmentChain2d none;
    const OdGeSegmentChain2d& chain = loop.polyline ? *loop.polyline : none;
    const OdGeFlatPointArray& vertices = const_cast<OdGeSegmentChain2d&>(chain).vertices();
    const OdGeDoubleArray& bulges = const_cast<OdGeSegmentChain2d&>(chain).bulges();
    const bool withBulges = chain.hasBulges();
    filer->writeBool(chain.isClosed());
    filer->writeBool(withBulges);
    filer->writeInt32(static_cast<OdInt32>(vertices.length()));
    for (OdUInt32 i = 0; i < vertices.length(); ++i) {
      filer->writePoint2d(vertices[i]);
      // With the flag set the reader expects a bulge after every vertex, so a short list is
      // padded: 4 vertices with 2 bulges file b0, b1, 0, 0.
      if (withBulges) filer->writeDouble(i < bulges.length() ? bulges[i] : 0.0);
    }
  }
  filer->writeInt16(static_cast<OdInt16>(hatch->m_hatchStyle));
  if (!hatch->m_solidFill) {
    filer->writeDouble(hatch->m_patternAngle);
    filer->writeDouble(hatch->m_patternScale);
    filer->writeBool(hatch->m_patternDouble);
    writeHatchPatternLinesDwg(filer, hatch->m_patternLines);
  }
  m_hatch->fetchColor().writeDwg(filer);
  filer->writeVector2d(hatch->m_mpolygonOffset);
  filer->writeInt32(m_degenerateLoops);
}

OdResult OdDbMPolygon::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  // Checked after the base class has read its part, at the same point as in writeDwgFields.
  if (skipsClassFields(filer)) return eOk;
  return filingImplOf(this)->readMPolygonDwg(filer);
}

void OdDbMPolygon::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDwgFields(filer);
  if (skipsClassFields(filer)) return;
  filingImplOf(this)->writeMPolygonDwg(filer);
}

// -------------------------------------------------------------------------------------------------
// DXF

namespace {

// A loop: 73 (closed), 72 (bulges), 93 (count), then 10 and 42 per vertex, each group taken by its
// code as the hatch's loops are.
void readDxfLoop(OdDbHatchImpl* hatch, OdDbDxfFiler* filer, OdInt32 type) {
  OdDbHatchImpl::Loop& loop = appendLoop(hatch, type);
  OdDbDxfCountedGroups groups(filer);
  // The closed value is taken from the record but not used; the loop is closed whatever it says.
  OdInt16 closed = 0, bulgeFlag = 0;
  OdInt32 count = 0;
  groups.int16(73, closed);
  groups.int16(72, bulgeFlag);
  groups.int32(93, count);
  count = static_cast<OdInt32>(filed::checkItemCount(count));
  const bool withBulges = bulgeFlag == 1;
  OdGeFlatPointArray& vertices = loop.polyline->vertices();
  OdGeDoubleArray& bulges = loop.polyline->bulges();
  vertices.reserve(filed::cappedReserve(static_cast<OdUInt64>(count)));
  for (OdInt32 i = 0; i < count; ++i) {
    OdGeFlatPoint vertex;
    // A missing vertex ends the loop early, and the vertices read so far are kept.
    if (!groups.point(10, vertex)) break;
    vertices.append(vertex);
    // A 42 group is consumed even when the flag says there are no bulges, so it cannot stand in
    // the way of the next vertex. A vertex without one counts as straight, which keeps both lists
    // the same length when bulges are kept.
    const double bulge = groups.optional(42) ? filer->readDouble() : 0.0;
    if (withBulges) bulges.append(bulge);
  }
  // With a count of 3 and four vertices in the file, the fourth would go back to readMPolygonDxf,
  // where group 10 is the elevation. Skipping the surplus here prevents that.
  filer->skipUncountedGroups({10, 20, 42});
  dropRepeatedClosingVertex(*loop.polyline);
}

}  // namespace

// Groups are taken by code in whatever order they come, and a code that is absent leaves its field
// unchanged. Loops and pattern lines are emptied first because their groups append.
OdResult OdDbMPolygonImpl::readMPolygonDxf(OdDbDxfFiler* filer) {
  OdDbHatchImpl* hatch = hatchImpl();
  hatch->m_loops.clear();
  hatch->m_patternLines.clear();
  // The loop count the record gives; each 92 group starts a loop of its own.
  OdUInt64 loopCount = 0;
  bool loopCountGiven = false;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: hatch->m_patternName = filer->readString(); break;
      // Only z matters; the writer puts the elevation there with x and y zero.
      case 10: hatch->m_elevation = filer->readPoint3d().z; break;
      case 11: hatch->m_mpolygonOffset = filer->readVector2d(); break;
      case 41: hatch->m_patternScale = filer->readDouble(); break;
      case 47: hatch->m_pixelSize = filer->readDouble(); break;
      case 52: hatch->m_patternAngle = filer->readAngle(); break;
      case 70: m_version = filer->readInt16(); break;
      case 71: hatch->m_solidFill = filer->readInt16() == 1; break;
      case 75: hatch->m_patternType = filer->readInt16(); break;
      case 76: hatch->m_hatchStyle = filer->readInt16(); break;
      case 77: hatch->m_patternDouble = filer->readInt16() == 1; break;
      case 62:
      case 420:
      case 430: {
        // The code has already been consumed, and the colour reader needs to see it to know which
        // form follows, so the group is put back. The result is the entity's colour, not the
        // fill's.
        filer->replayCurrentItem();
        OdCmColor color;
        color.readDxfGroup(filer, 0);
        m_color = OdCmRawColor(color.rawValue());
        break;
      }
      // The fill colour. A 63 that directly follows a 463 never arrives here, because that case
      // consumes it as a gradient colour.
      case 63: m_hatch->setColorIndexValue(static_cast<OdUInt16>(filer->readInt16()), true); break;
      case 78: readHatchPatternLinesDxf(filer, hatch->m_patternLines); break;
      case 91: {
        loopCount = filed::checkItemCount(filer->readInt32());
        loopCountGiven = true;
        hatch->m_loops.reserve(filed::cappedReserve(loopCount));
        break;
      }
      case 92: readDxfLoop(hatch, filer, filer->readInt32()); break;
      case 98: {
        const OdInt32 count = filer->readInt32();
        hatch->m_seedPoints.clear();
        OdDbDxfCountedGroups groups(filer);
        OdGeFlatPoint seed;
        // A zero or negative count takes no seeds. Surplus points are skipped afterwards, again so
        // that a stray group 10 is not read as the elevation.
        for (OdInt32 i = 0; i < count && groups.point(10, seed); ++i) hatch->m_seedPoints.append(seed);
        if (!groups.stopped()) filer->skipUncountedGroups({10, 20});
        break;
      }
      case 99: m_degenerateLoops = filer->readInt32(); break;
      case 210: {
        OdGeVector3d normal;
        normalizeLoadedVector(normal, filer->readVector3d(), filerAuditInfo(filer), m_id);
        hatch->m_normal = normal;
        break;
      }
      case 450: hatch->m_gradient = filer->readInt32() != 0; break;
      case 452: hatch->m_singleColorGradient = filer->readInt32() != 0; break;
      case 453: {
        // The count only sizes the lists; the entries arrive with the 463 groups. It also empties
        // both lists, so it has to precede them.
        const OdUInt32 count = filer->readUInt32();
        hatch->m_gradientColors.clear();
        hatch->m_gradientValues.clear();
        hatch->m_gradientColors.reserve(filed::cappedReserve(count));
        hatch->m_gradientValues.reserve(filed::cappedReserve(count));
        break;
      }
      // Fills the same field as group 52, but as a plain double rather than through the angle
      // conversion. When both are present the later one stays.
      case 460: hatch->m_patternAngle = filer->readDouble(); break;
      case 461: hatch->m_gradientShift = filer->readDouble(); break;
      case 462: hatch->m_gradientTint = filer->readDouble(); break;
      case 463: {
        hatch->m_gradientValues.append(filer->readDouble());
        // The value may be the object's last group, and looking for a colour then would read
        // beyond its data.
        if (filer->atDataSectionEnd()) break;
        const int next = filer->nextGroupCode();
        // The next group was only looked at. Putting it back lets the colour reader take it, or
        // the main loop if it is no colour.
        filer->replayCurrentItem();
        if (next == 63 || next == 421) {
          OdCmColor color;
          color.readDxfGroup(filer, 1);
          hatch->m_gradientColors.append(color);
        }
        break;
      }
      case 470: hatch->m_gradientName = filer->readString(); break;
      default: break;
    }
  }
  // The loops held are read whatever the count says; a count they do not match names the record.
  if (loopCountGiven && loopCount != hatch->m_loops.length()) filer->noteMiscount();
  // Values without a colour of their own would pair colours with the wrong values.
  if (hatch->m_gradientValues.length() > hatch->m_gradientColors.length())
    hatch->m_gradientValues.resize(hatch->m_gradientColors.length());
  hatch->enforceGradientSolidFill(filer);
  adoptDatabase();
  return eOk;
}

void OdDbMPolygonImpl::writeMPolygonDxf(OdDbDxfFiler* filer) const {
  const OdDbHatchImpl* hatch = hatchImpl();
  const int version = versionOf(filer);
  filer->writeString(100, OdString(OD_T("AcDbMPolygon")));
  filer->writeInt16(70, m_version);
  filer->writePoint3d(10, OdGePoint3d(0.0, 0.0, hatch->m_elevation));
  filer->writeVector3d(210, hatch->m_normal);
  filer->writeName(2, hatch->m_patternName);
  filer->writeInt16(71, hatch->m_solidFill ? 1 : 0);
  filer->writeInt32(91, static_cast<OdInt32>(hatch->m_loops.length()));
  for (const OdDbHatchImpl::Loop& loop : hatch->m_loops) {
    OdGeSegmentChain2d none;
    const OdGeSegmentChain2d& chain = loop.polyline ? *loop.polyline : none;
    const OdGeFlatPointArray& vertices = const_cast<OdGeSegmentChain2d&>(chain).vertices();
    const OdGeDoubleArray& bulges = const_cast<OdGeSegmentChain2d&>(chain).bulges();
    const bool withBulges = chain.hasBulges();
    filer->writeInt32(92, loop.flags);
    filer->writeInt16(73, 0);
    filer->writeInt16(72, withBulges ? 1 : 0);
    filer->writeInt32(93, static_cast<OdInt32>(vertices.length()));
    for (OdUInt32 i = 0; i < vertices.length(); ++i) {
      filer->writePoint2d(10, vertices[i], 16);
      if (withBulges) filer->writeDouble(42, i < bulges.length() ? bulges[i] : 0.0, 16);
    }
  }
  filer->writeInt16(76, static_cast<OdInt16>(hatch->m_hatchStyle));
  // Unlike DWG, where position matters, DXF can leave these groups out altogether, so a pattern
  // without lines files no angle, scale or double flag.
  if (!hatch->m_solidFill && !hatch->m_patternLines.isEmpty()) {
    filer->writeAngle(52, hatch->m_patternAngle);
    filer->writeDouble(41, hatch->m_patternScale);
    filer->writeInt16(77, hatch->m_patternDouble ? 1 : 0);
    writeHatchPatternLinesDxf(filer, hatch->m_patternLines);
  }
  // Only the colour index is filed here, whereas the DWG record carries the whole fill colour.
  if (version > 23) filer->writeInt16(63, m_hatch->fetchColor().colorIndexValue());
  filer->writeVector2d(11, hatch->m_mpolygonOffset);
  filer->writeInt32(99, m_degenerateLoops);
  // The gradient groups below go only to newer versions, matching the gradient block of the DWG
  // record.
  if (version <= 23) return;
  filer->writeInt32(450, hatch->m_gradient ? 1 : 0);
  filer->writeInt32(451, 0);
  filer->writeDouble(460, hatch->m_patternAngle);
  filer->writeDouble(461, hatch->m_gradientShift);
  filer->writeInt32(452, hatch->m_singleColorGradient ? 1 : 0);
  filer->writeDouble(462, hatch->m_gradientTint);
  const OdUInt32 count = std::min(hatch->m_gradientColors.length(), hatch->m_gradientValues.length());
  filer->writeInt32(453, static_cast<OdInt32>(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    filer->writeDouble(463, hatch->m_gradientValues[i]);
    hatch->m_gradientColors[i].writeDxfGroups(filer, 1);
  }
  filer->writeString(470, hatch->m_gradientName);
}

OdResult OdDbMPolygon::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbMPolygonImpl* self = filingImplOf(this);
  self->hatchImpl()->dropEvaluationCaches();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the marker the object has no MPolygon section; the read still succeeds and the fill
  // and loops stay as they were.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbMPolygon")))) return eOk;
  return self->readMPolygonDxf(filer);
}

void OdDbMPolygon::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbEntity::writeDxfFields(filer);
  filingImplOf(this)->writeMPolygonDxf(filer);
}
