/*
 * Reads and writes the blend, tag, vertex-edge and healing records field by field. Each readFrom
 * and writeTo runs its base first and then handles its own fields, so a record holds the fields
 * from the base class outward. Nothing in the fields handled here marks where one ends, so a pair
 * must keep the same order and the same version limits, and a change to one side needs the same
 * change to the other. The version always comes from the stream in hand, so a record may be read
 * at one version and written at another.
 */
#include "acis/attrib/SystemAttribs.h"

#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/CurveDef.h"

namespace ACIS {

// ---- face-face blends

Attrib_FFblend::Attrib_FFblend(File* file) : Attrib_Blend(file) {}
// Defaulted here rather than in the header, because deleting the owned surface needs the full
// SurfaceDef type, which the header only declares.
Attrib_FFblend::~Attrib_FFblend() = default;

AUXStreamIn& Attrib_FFblend::readFrom(AUXStreamIn& in) {
  Attrib_Blend::readFrom(in);
  const int32_t v = in.version();
  in.readEnum(convexity);
  in.readPointer(firstEntity);
  in.readPointer(secondEntity);
  in.readDouble(firstDistance);
  in.readDouble(secondDistance);
  // Fields that the version lacks are not touched, so a new object keeps its defaults for them. At
  // version 107 the differences and their flags are read, but blendHow, the extra reals and the
  // extra longs are not.
  if (v >= 107) {
    in.readDouble(firstDifference);
    in.readDouble(secondDifference);
    in.readLogical(firstDifferenceSet);
    in.readLogical(secondDifferenceSet);
  }
  if (v >= 500) {
    in.readDouble(firstExtraReal);
    in.readDouble(secondExtraReal);
  }
  if (v >= 108) in.readEnum(blendHow);
  // The attribute takes ownership of the new surface, and reset deletes one left from an earlier
  // read. The surface sits in the middle of the record: from version 500 two longs still follow
  // it.
  definitionSurface.reset(readSurfaceDefByKind(m_file, in));
  if (v >= 500) {
    in.readLong(firstExtraLong);
    in.readLong(secondExtraLong);
  }
  return in;
}

AUXStreamOut& Attrib_FFblend::writeTo(AUXStreamOut& out) {
  Attrib_Blend::writeTo(out);
  const int32_t v = out.version();
  out.writeEnum(convexity);
  out.writePointer(firstEntity);
  out.writePointer(secondEntity);
  out.writeDouble(firstDistance);
  out.writeDouble(secondDistance);
  if (v >= 107) {
    out.writeDouble(firstDifference);
    out.writeDouble(secondDifference);
    out.writeLogical(firstDifferenceSet);
    out.writeLogical(secondDifferenceSet);
  }
  if (v >= 500) {
    out.writeDouble(firstExtraReal);
    out.writeDouble(secondExtraReal);
  }
  if (v >= 108) out.writeEnum(blendHow);
  if (definitionSurface) {
    writeNamedObject(definitionSurface.get(), out);
  } else {
    // An attribute that was never read has no surface: the empty one keeps the record readable.
    Null_surfaceDef none(m_file);
    writeNamedObject(&none, out);
  }
  if (v >= 500) {
    out.writeLong(firstExtraLong);
    out.writeLong(secondExtraLong);
  }
  return out;
}

AUXStreamIn& Attrib_FFblend_ConstRound::readFrom(AUXStreamIn& in) {
  Attrib_FFblend::readFrom(in);
  return in.readDouble(radius);
}

AUXStreamOut& Attrib_FFblend_ConstRound::writeTo(AUXStreamOut& out) {
  Attrib_FFblend::writeTo(out);
  return out.writeDouble(radius);
}

AUXStreamIn& Attrib_FFblend_ConstChamfer::readFrom(AUXStreamIn& in) {
  Attrib_FFblend::readFrom(in);
  in.readDouble(firstChamferDistance);
  return in.readDouble(secondChamferDistance);
}

AUXStreamOut& Attrib_FFblend_ConstChamfer::writeTo(AUXStreamOut& out) {
  Attrib_FFblend::writeTo(out);
  out.writeDouble(firstChamferDistance);
  return out.writeDouble(secondChamferDistance);
}

AUXStreamIn& Attrib_ConstBlend_ConstRound::readFrom(AUXStreamIn& in) {
  // The const_blend level has no fields of its own, so this runs the face-face blend reader and
  // the radius comes straight after those fields.
  Attrib_FFblend_ConstBlend::readFrom(in);
  return in.readDouble(radius);
}

AUXStreamOut& Attrib_ConstBlend_ConstRound::writeTo(AUXStreamOut& out) {
  Attrib_FFblend_ConstBlend::writeTo(out);
  return out.writeDouble(radius);
}

// ---- vertex blend

AUXStreamIn& Attrib_Vblend::readFrom(AUXStreamIn& in) {
  Attrib_Blend::readFrom(in);
  in.readDouble(vertexBlendValue);
  in.readEnum(continuity);
  if (in.version() >= 400) in.readEnum(autoMode);
  return in;
}

AUXStreamOut& Attrib_Vblend::writeTo(AUXStreamOut& out) {
  Attrib_Blend::writeTo(out);
  out.writeDouble(vertexBlendValue);
  out.writeEnum(continuity);
  if (out.version() >= 400) out.writeEnum(autoMode);
  return out;
}

// ---- tag

AUXStreamIn& Attrib_Tag::readFrom(AUXStreamIn& in) {
  Attrib_Sys::readFrom(in);
  in.readLogical(originLost);
  // The flag just read decides which single field follows. The other member keeps its earlier
  // value, and writeTo takes the same branch, so that value is not written.
  if (originLost) return in.readLong(tagId);
  return in.readPointer(taggedEntity);
}

AUXStreamOut& Attrib_Tag::writeTo(AUXStreamOut& out) {
  Attrib_Sys::writeTo(out);
  out.writeLogical(originLost);
  if (originLost) return out.writeLong(tagId);
  return out.writePointer(taggedEntity);
}

void Attrib_Tag::resolveReferences(bool collect) {
  Attrib_Sys::resolveReferences(collect);
  // While the origin is lost the record held a number and no reference, so there is nothing to
  // resolve.
  if (!originLost) resolve(taggedEntity, collect);
}

// ---- vertex-edge links

AUXStreamIn& Attrib_Vertedge::readFrom(AUXStreamIn& in) {
  Attrib_Sys::readFrom(in);
  int32_t count = 0;
  in.readLong(count);
  // The count comes from the file and must be checked before it sizes the vectors: cast to size_t,
  // -1 would become an enormous length.
  in.checkCount(count);
  entryReferences.assign(static_cast<size_t>(count), AUXPointer());
  // Filling with 2 first gives entries from files before version 21200 their value, since the loop
  // then reads references only.
  entryValues.assign(static_cast<size_t>(count), 2);
  for (int32_t i = 0; i < count; ++i) {
    in.readPointer(entryReferences[i]);
    if (in.version() >= 21200) in.readLong(entryValues[i]);
  }
  return in;
}

AUXStreamOut& Attrib_Vertedge::writeTo(AUXStreamOut& out) {
  Attrib_Sys::writeTo(out);
  const int32_t count = entryCount();
  out.writeLong(count);
  for (int32_t i = 0; i < count; ++i) {
    out.writePointer(entryReferences[i]);
    // The vectors are public and may differ in length, so missing values are written as 2: three
    // references with the single value 5 give 5, 2, 2.
    if (out.version() >= 21200) out.writeLong(i < static_cast<int32_t>(entryValues.size()) ? entryValues[i] : 2);
  }
  return out;
}

void Attrib_Vertedge::resolveReferences(bool collect) {
  Attrib_Sys::resolveReferences(collect);
  if (collect) return;
  for (AUXPointer& p : entryReferences) resolve(p, false);
}

// ---- healing

void readLogicalOrFalse(AUXLogical& logical, AUXStreamIn& in) {
  // Taken before the attempt, as a refused read may already have moved the stream.
  const int64_t at = in.position();
  try {
    in.readLogical(logical);
  } catch (const ABException&) {
    // After the rewind the next read meets the refused token again, so it is taken as the
    // following field. Exceptions other than ABException pass through to the caller.
    in.seek(at, 0);
    logical.setValue(false);
  }
}

AUXStreamIn& Attrib_HH::readFrom(AUXStreamIn& in) {
  Attrib::readFrom(in);
  if (in.version() >= 500)
    readLogicalOrFalse(healingFlag, in);
  else
    healingFlag.setValue(false);
  return in;
}

AUXStreamOut& Attrib_HH::writeTo(AUXStreamOut& out) {
  Attrib::writeTo(out);
  if (out.version() >= 500) out.writeLogical(healingFlag);
  return out;
}

}  // namespace ACIS
