/*
 * Moves the colour, material, mapping and spline attributes between their stream form and typed
 * fields, and searches attribute chains for colours. Each reader takes the base part first and
 * then its own fields in the order the matching writer puts them out, so the two must change
 * together. The searches follow next pointers under a step limit, so that a chain that loops
 * raises an error instead of running forever.
 */
#include "acis/attrib/ColorAttribs.h"

#include "acis/file/File.h"

namespace ACIS {

AUXStreamIn& Adesk_attached_color::readFrom(AUXStreamIn& in) {
  Adesk::readFrom(in);
  // Only the low 16 bits are kept: 65537 becomes 1 and -1 becomes 65535, and the writer puts out
  // that reduced value.
  colorIndex = static_cast<uint16_t>(static_cast<uint32_t>(in.longValue()) & 0xFFFFu);
  return in;
}

AUXStreamOut& Adesk_attached_color::writeTo(AUXStreamOut& out) {
  Adesk::writeTo(out);
  return out.writeLong(colorIndex);
}

AUXStreamIn& Adesk_attached_truecolor::readFrom(AUXStreamIn& in) {
  Adesk::readFrom(in);
  trueColor = static_cast<uint32_t>(in.longValue());
  return in;
}

AUXStreamOut& Adesk_attached_truecolor::writeTo(AUXStreamOut& out) {
  Adesk::writeTo(out);
  return out.writeLong(static_cast<int32_t>(trueColor));
}

AUXStreamIn& Adesk_material::readFrom(AUXStreamIn& in) {
  Adesk::readFrom(in);
  // The low half comes first. Both halves become unsigned before they are joined, since a negative
  // low half would otherwise spread its sign over the high one; low 2 and high 1 give 0x100000002.
  const uint32_t low = static_cast<uint32_t>(in.longValue());
  const uint32_t high = static_cast<uint32_t>(in.longValue());
  materialId = (static_cast<uint64_t>(high) << 32) | low;
  return in;
}

AUXStreamOut& Adesk_material::writeTo(AUXStreamOut& out) {
  Adesk::writeTo(out);
  out.writeLong(static_cast<int32_t>(static_cast<uint32_t>(materialId & 0xFFFFFFFFu)));
  return out.writeLong(static_cast<int32_t>(static_cast<uint32_t>(materialId >> 32)));
}

AUXStreamIn& Adesk_MaterialMapper::readFrom(AUXStreamIn& in) {
  Adesk::readFrom(in);
  projection = static_cast<uint32_t>(in.longValue());
  tiling = static_cast<uint32_t>(in.longValue());
  autoTransform = static_cast<uint32_t>(in.longValue());
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) in.readDouble(transform.entry[i][j]);
  return in;
}

AUXStreamOut& Adesk_MaterialMapper::writeTo(AUXStreamOut& out) {
  Adesk::writeTo(out);
  out.writeLong(static_cast<int32_t>(projection));
  out.writeLong(static_cast<int32_t>(tiling));
  out.writeLong(static_cast<int32_t>(autoTransform));
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.writeDouble(transform.entry[i][j]);
  return out;
}

AUXStreamIn& Adesk_spline_data::readFrom(AUXStreamIn& in) {
  Adesk::readFrom(in);
  const int32_t count = in.longValue();
  // Every point takes at least three bytes of the stream: a count beyond them is bad data.
  if (count < 0 || (in.buffer() && count > in.buffer()->remaining() / 3)) raise(ABError::kUnexpectedData);
  // With 300 bytes left in the buffer the check lets through at most 100 points, so the array
  // cannot grow far beyond the data; without a buffer only a negative count is refused.
  points.resize(static_cast<unsigned>(count));
  for (int32_t i = 0; i < count; ++i) in.readPosition(points[static_cast<unsigned>(i)]);
  in.readVector(startVector);
  in.readVector(endVector);
  return in.readDouble(splineValue);
}

AUXStreamOut& Adesk_spline_data::writeTo(AUXStreamOut& out) {
  Adesk::writeTo(out);
  out.writeLong(static_cast<int32_t>(points.length()));
  for (unsigned i = 0; i < points.length(); ++i) out.writePosition(points[i]);
  out.writeVector(startVector);
  out.writeVector(endVector);
  return out.writeDouble(splineValue);
}

// 0xFF8000 gives red 1.0, green 128/255 (about 0.502) and blue 0.0; bits 24 to 31 are ignored.
void AttribST_attached_rgb_color::setPackedColor(uint32_t packed) {
  red = ((packed >> 16) & 0xFF) / 255.0;
  green = ((packed >> 8) & 0xFF) / 255.0;
  blue = (packed & 0xFF) / 255.0;
}

AUXStreamIn& AttribST_attached_rgb_color::readFrom(AUXStreamIn& in) {
  AttribST::readFrom(in);
  OdGeVector3d v;
  in.readVector(v);
  red = v.x;
  green = v.y;
  blue = v.z;
  return in;
}

AUXStreamOut& AttribST_attached_rgb_color::writeTo(AUXStreamOut& out) {
  AttribST::writeTo(out);
  if (out.isBinary()) out.beginTextSection();
  return out.writeVector(OdGeVector3d(red, green, blue));
}

AUXStreamIn& AttribTSL_attached_colour::readFrom(AUXStreamIn& in) {
  AttribTSL::readFrom(in);
  return in.readLong(colour);
}

AUXStreamOut& AttribTSL_attached_colour::writeTo(AUXStreamOut& out) {
  AttribTSL::writeTo(out);
  return out.writeLong(colour);
}

// A null attribute fails all three casts and gives 0, and so do materials and
// AttribTSL_attached_colour.
int colorKindOf(const Attrib* attribute) {
  if (dynamic_cast<const Adesk_attached_color*>(attribute)) return colorKindIndex;
  if (dynamic_cast<const Adesk_attached_truecolor*>(attribute)) return colorKindTrueColor;
  if (dynamic_cast<const AttribST_attached_rgb_color*>(attribute)) return colorKindRgb;
  return 0;
}

// With 10 records the limit is 11, so the twelfth step raises; a null entity or one without a file
// gets 1048576.
size_t chainStepLimit(const ENTITY* entity) {
  const File* file = entity ? entity->owningFile() : nullptr;
  return file ? static_cast<size_t>(file->recordCount()) + 1 : size_t(1) << 20;
}

// The first colour attribute wins whatever its kind, while the typed searches below pass over the
// other kinds. A null start returns null.
Attrib* findColorAttrib(Attrib* from) {
  const size_t limit = chainStepLimit(from);
  size_t steps = 0;
  for (Attrib* a = from; a; a = a->next()) {
    if (++steps > limit) raise(ABError::kInconsistent);
    if (colorKindOf(a)) return a;
  }
  return nullptr;
}

Adesk_attached_color* findColorIndexAttrib(Attrib* from) { return findAttribOf<Adesk_attached_color>(from); }
Adesk_attached_truecolor* findTrueColorAttrib(Attrib* from) { return findAttribOf<Adesk_attached_truecolor>(from); }
AttribST_attached_rgb_color* findRgbColorAttrib(Attrib* from) {
  return findAttribOf<AttribST_attached_rgb_color>(from);
}

}  // namespace ACIS
