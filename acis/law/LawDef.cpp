/*
 * Reads and writes law texts together with the typed data that follow them. LawDef::readFrom takes
 * the text and a count, then has makeLawDataByName match each stored name against a table and let
 * the new object read its own fields. Writing puts out the name before the fields, so each
 * readFrom and writeTo pair has to keep the same field order. A LawDef owns its data array and the
 * items in it.
 */
#include "acis/law/LawDef.h"

#include <cstdio>
#include <new>

#include "acis/file/AcisText.h"

namespace ACIS {

namespace {

void replaceAll(std::string& text, char from, char to) {
  for (char& c : text)
    if (c == from) c = to;
}

template <class T>
Law_Data* makeData(File* file) {
  Law_Data* made = new (std::nothrow) T(file);
  // A null from the nothrow allocation is raised as kNotMade.
  if (!made) raise(ABError::kNotMade);
  return made;
}

struct LawDataRow {
  const char* name;
  Law_Data* (*creator)(File*);
};

const LawDataRow lawDataTable[] = {{"TRANS", &makeData<Transform_Law_Data>},
                                   {"EDGE", &makeData<Curve_law_data>},
                                   {"SURF", &makeData<Surface_law_data>},
                                   {nullptr, nullptr}};

}  // namespace

// ---- law data

AUXStreamIn& Transform_Law_Data::readFrom(AUXStreamIn& in) {
  return in.readTransform(transform, scale, rotate, reflect, shear);
}

AUXStreamOut& Transform_Law_Data::writeTo(AUXStreamOut& out) {
  return out.writeTransform(transform, scale, rotate, reflect, shear);
}

Curve_law_data::~Curve_law_data() { delete curve; }

AUXStreamIn& Curve_law_data::readFrom(AUXStreamIn& in) {
  // The old curve is freed and the pointer cleared before reading, because a throw from the read
  // would otherwise leave a dangling pointer for the destructor to delete again.
  delete curve;
  curve = nullptr;
  curve = readCurveDefByKind(m_file, in);
  in.readDouble(firstValue);
  in.readDouble(secondValue);
  return in;
}

AUXStreamOut& Curve_law_data::writeTo(AUXStreamOut& out) {
  writeCurveDefOrNull(curve, out);
  out.writeDouble(firstValue);
  out.writeDouble(secondValue);
  return out;
}

Surface_law_data::~Surface_law_data() { delete surface; }

AUXStreamIn& Surface_law_data::readFrom(AUXStreamIn& in) {
  delete surface;
  surface = nullptr;
  surface = readSurfaceDefByKind(m_file, in);
  in.readInterval(uRange);
  in.readInterval(vRange);
  return in;
}

AUXStreamOut& Surface_law_data::writeTo(AUXStreamOut& out) {
  writeSurfaceDefOrNull(surface, out);
  out.writeInterval(uRange);
  out.writeInterval(vRange);
  return out;
}

Law_Data* makeLawDataByName(File* file, AUXStreamIn& in) {
  std::string name;
  in.readCountedString(name);
  for (const LawDataRow* row = lawDataTable; row->name; ++row) {
    // The match is case-sensitive, unlike the null_law test: "edge" does not find EDGE.
    if (name != row->name) continue;
    Law_Data* made = row->creator(file);
    try {
      made->readFrom(in);
    } catch (...) {
      delete made;
      throw;
    }
    return made;
  }
  raise(ABError::kInconsistent);
}

// ---- laws

bool LawDef::isNull() const { return equalNoCase(lawText, "null_law"); }

void LawDef::clearData() {
  if (data) {
    for (int32_t i = 0; i < dataCount; ++i) delete data[i];
    delete[] data;
  }
  data = nullptr;
  dataCount = 0;
}

AUXStreamIn& LawDef::readFrom(AUXStreamIn& in) {
  AUXStreamIn::NestingGuard guard(in);
  clearData();
  in.readCountedString(lawText);
  if (isNull()) return in;
  int32_t count = 0;
  in.readLong(count);
  // A count below one reads no data but is kept, so that the law writes back as it was read.
  if (count <= 0) {
    dataCount = count;
    return in;
  }
  in.checkCount(count);
  // The trailing parentheses zero the slots. If item 2 of 3 throws, clearData then deletes one
  // object and two null pointers.
  data = new Law_Data*[static_cast<size_t>(count)]();
  dataCount = count;
  for (int32_t i = 0; i < count; ++i) data[i] = makeLawDataByName(m_file, in);
  return in;
}

AUXStreamOut& LawDef::writeTo(AUXStreamOut& out) {
  out.writeString(lawText);
  out.newLineIndent();
  if (isNull()) return out;
  out.writeLong(dataCount);
  out.newLineIndent();
  for (int32_t i = 0; data && i < dataCount; ++i) {
    if (!data[i]) continue;
    out.writeString(data[i]->kindName(out.version()));
    data[i]->writeTo(out);
    out.newLineIndent();
  }
  return out;
}

LawDef* LawDef::readNew(File* file, AUXStreamIn& in) {
  LawDef* law = new LawDef(file);
  try {
    law->readFrom(in);
  } catch (...) {
    delete law;
    throw;
  }
  return law;
}

void LawDef::setNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%lg", value);
  lawText = text;
  replaceAll(lawText, ',', '.');
}

void LawDef::setVector(double x, double y, double z) {
  char text[200];
  std::snprintf(text, sizeof text, "VEC(%lg;%lg;%lg)", x, y, z);
  lawText = text;
  // Semicolons keep the separators apart from a locale's decimal commas until both are settled:
  // VEC(1,5;2;3) becomes VEC(1.5;2;3), then VEC(1.5,2,3). Swapping the two replacements would turn
  // the separators into points as well.
  replaceAll(lawText, ',', '.');
  replaceAll(lawText, ';', ',');
}

}  // namespace ACIS
