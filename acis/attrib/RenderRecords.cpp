/*
 * Reads and writes solid-history records, shaders and the render records that own them. A shader
 * lists its parameters as a table of names, type codes and pointers into its own fields, and the
 * reader and writer of Shader work from that table. A render record reads its id, then a shader
 * name that readShaderByName looks up to create the right class, which then reads its parameters.
 * The render record takes ownership of the result. Attached render attributes store two pointers,
 * two longs and an optional transform.
 */
#include "acis/attrib/RenderRecords.h"

#include <cstring>
#include <new>

#include "acis/file/AcisText.h"

namespace ACIS {

// ---- history

AUXStreamIn& Adesksolidhistory_persubent::readFrom(AUXStreamIn& in) {
  Adesksolidhistory::readFrom(in);
  // Cleared first, since the writer prefers a positive declaredCount to the length of the array.
  declaredCount = 0;
  int32_t n = 0;
  in.readLong(n);
  const int32_t held = n > 0 ? n : 0;
  if (held > 0) in.checkCount(held);
  resizePlainArray(entries, static_cast<OdArray<Entry>::size_type>(held));
  if (n <= 0) return in;
  auto readEntry = [&in](Entry& e) {
    in.readLong(e.first);
    in.readLong(e.second);
    in.readLong(e.third);
  };
  // The first triple is read apart because a count above 1 does not prove that more triples
  // follow.
  readEntry(entries[0]);
  if (n == 1) return in;
  // A trial read of the remaining tokens shows whether anything follows; the position is kept so
  // that the stream can be put back for the real read.
  const int64_t at = in.position();
  try {
    RawTokenList rest;
    in.readRawTokens(rest);
    if (rest.empty()) {
      // With n = 3 and nothing after the first triple, one entry is kept and 3 is remembered, so
      // that writing gives back the count 3 followed by a single triple.
      resizePlainArray(entries, 1);
      declaredCount = n;
      return in;
    }
  } catch (const ABException& e) {
    // Only kUnexpectedData leads on to reading the entries one by one from the kept position. Any
    // other ABException leaves n entries, with all but the first set to zero.
    if (e.kind() != ABError::kUnexpectedData) {
      for (int32_t i = 1; i < n; ++i) entries[i] = Entry{0, 0, 0};
      return in;
    }
  }
  in.seek(at, 0);
  for (int32_t i = 1; i < n; ++i) readEntry(entries[i]);
  return in;
}

AUXStreamOut& Adesksolidhistory_persubent::writeTo(AUXStreamOut& out) {
  Adesksolidhistory::writeTo(out);
  out.writeLong(declaredCount > 0 ? declaredCount : static_cast<int32_t>(entries.length()));
  for (const Entry& e : entries) {
    out.writeLong(e.first);
    out.writeLong(e.second);
    out.writeLong(e.third);
  }
  return out;
}

// ---- shaders

namespace {

// These helpers store addresses of the shader's fields, so a table is usable only while its shader
// lives; reading a value through an entry changes the shader.
ShaderParameter paramReal(const char* name, double& value) { return {name, -2, {&value, nullptr, nullptr}, nullptr}; }
ShaderParameter paramColor(const char* name, ShaderColor& c) {
  return {name, -4, {&c.red, &c.green, &c.blue}, nullptr};
}
ShaderParameter paramPoint(const char* name, OdGePoint3d& p) { return {name, -5, {&p.x, &p.y, &p.z}, nullptr}; }
ShaderParameter paramVector(const char* name, OdGeVector3d& v) { return {name, -5, {&v.x, &v.y, &v.z}, nullptr}; }
ShaderParameter paramWhole(const char* name, int32_t code, int32_t& value) {
  return {name, code, {nullptr, nullptr, nullptr}, &value};
}

void readValue(AUXStreamIn& in, const ShaderParameter& p) {
  if (p.whole) {
    in.readLong(*p.whole);
    return;
  }
  // Code -2 stands for one double, the codes -4 and -5 for three, in the order red, green, blue or
  // x, y, z.
  const int parts = p.typeCode == -2 ? 1 : 3;
  for (int i = 0; i < parts; ++i) in.readDouble(*p.values[i]);
}

void writeValue(AUXStreamOut& out, const ShaderParameter& p) {
  if (p.whole) {
    out.writeLong(*p.whole);
    return;
  }
  const int parts = p.typeCode == -2 ? 1 : 3;
  for (int i = 0; i < parts; ++i) out.writeDouble(*p.values[i]);
}

}  // namespace

// Reads as many parameters as the table has entries, each as name, type code and value. They may
// come in another order than the table's, since each is matched on its own; if several entries fit
// the name or code sought, the first one wins.
AUXStreamIn& Shader::readFrom(AUXStreamIn& in) {
  const std::vector<ShaderParameter> table = parameters();
  for (size_t i = 0; i < table.size(); ++i) {
    std::string name;
    in.readCountedString(name);
    int32_t code = 0;
    in.readLong(code);
    const ShaderParameter* target = nullptr;
    for (const ShaderParameter& p : table) {
      if (matchesByTypeCode() ? p.typeCode == code : equalNoCase(name, p.name)) {
        target = &p;
        break;
      }
    }
    // A parameter that finds no field reads no value.
    if (target) readValue(in, *target);
  }
  return in;
}

AUXStreamOut& Shader::writeTo(AUXStreamOut& out) {
  // Table order is stream order here, so the lists below also fix the written layout.
  for (const ShaderParameter& p : parameters()) {
    out.writeCountedString(p.name);
    out.writeLong(p.typeCode);
    writeValue(out, p);
  }
  return out;
}

std::vector<ShaderParameter> Shader_chrome::parameters() {
  return {paramColor("base color", baseColor), paramVector("vector", vector), paramReal("mix", mix)};
}

// Five doubles, laid out as in Shader_mirror; the name of the fourth parameter is what differs.
std::vector<ShaderParameter> Shader_chrome2D::parameters() {
  return {paramReal("ambient factor", ambientFactor), paramReal("diffuse factor", diffuseFactor),
          paramReal("specular factor", specularFactor), paramReal("chrome factor", chromeFactor),
          paramReal("roughness", roughness)};
}

std::vector<ShaderParameter> Shader_plain::parameters() { return {paramColor("color", color)}; }

// Eight parameters, holding 11 doubles and three longs: "shadows" has a type code of its own, -6,
// while the resolution and quality share -1.
std::vector<ShaderParameter> Shader_distant::parameters() {
  return {paramReal("intensity", intensity),
          paramColor("color", color),
          paramPoint("location", location),
          paramPoint("to", to),
          paramWhole("shadows", -6, shadows),
          paramWhole("shadow resolution", -1, shadowResolution),
          paramWhole("shadow quality", -1, shadowQuality),
          paramReal("shadow softness", shadowSoftness)};
}

std::vector<ShaderParameter> Shader_mirror::parameters() {
  return {paramReal("ambient factor", ambientFactor), paramReal("diffuse factor", diffuseFactor),
          paramReal("specular factor", specularFactor), paramReal("mirror factor", mirrorFactor),
          paramReal("roughness", roughness)};
}

std::vector<ShaderParameter> Shader_phong::parameters() {
  return {paramReal("ambient factor", ambientFactor), paramReal("diffuse factor", diffuseFactor),
          paramReal("specular factor", specularFactor), paramReal("exponent", exponent),
          paramColor("specular color", specularColor)};
}

std::vector<ShaderParameter> Shader_wrapped_checker::parameters() {
  return {paramReal("size", size), paramColor("odd color", oddColor), paramColor("even color", evenColor)};
}

// Seven parameters: detail is a long, and the rest come to ten doubles, three of them for each
// colour.
std::vector<ShaderParameter> Shader_marble::parameters() {
  return {paramReal("scale", scale),
          paramWhole("detail", -1, detail),
          paramColor("ground color", groundColor),
          paramColor("vein color", veinColor),
          paramReal("vein contrast", veinContrast),
          paramReal("grain", grain),
          paramReal("grain scale", grainScale)};
}

std::vector<ShaderParameter> Shader_simple_wood::parameters() {
  return {paramReal("scale", scale),
          paramColor("light wood color", lightWoodColor),
          paramColor("dark wood color", darkWoodColor),
          paramPoint("point on axis", pointOnAxis),
          paramVector("axis direction", axisDirection),
          paramReal("noise", noise)};
}

namespace {

// The nothrow form of new gives null when memory runs out, which is then reported as kNotMade
// instead of std::bad_alloc. The caller owns the result.
template <class T>
Shader* makeShader(File* file) {
  Shader* shader = new (std::nothrow) T(file);
  if (!shader) raise(ABError::kNotMade);
  return shader;
}

}  // namespace

// The row of nulls ends the search loop, so it must stay last; a new shader class needs a row
// before it to be readable.
const ShaderRow shaderNameTable[] = {
    {"none", &makeShader<Shader_none>},
    {"chrome", &makeShader<Shader_chrome>},
    {"chrome 2D", &makeShader<Shader_chrome2D>},
    {"plain", &makeShader<Shader_plain>},
    {"distant", &makeShader<Shader_distant>},
    {"mirror", &makeShader<Shader_mirror>},
    {"phong", &makeShader<Shader_phong>},
    {"wrapped checker", &makeShader<Shader_wrapped_checker>},
    {"marble", &makeShader<Shader_marble>},
    {"simple wood", &makeShader<Shader_simple_wood>},
    {nullptr, nullptr},
};

// The caller owns the returned shader. Names are compared whole and with case, so "chrome" does
// not match "chrome 2D"; an unknown name raises.
Shader* readShaderByName(File* file, AUXStreamIn& in) {
  std::string name;
  in.readCountedString(name);
  for (const ShaderRow* row = shaderNameTable; row->name; ++row) {
    if (name != row->name) continue;
    // Held here until the parameters are read, so that an error in readFrom frees the shader.
    std::unique_ptr<Shader> shader(row->create(file));
    if (!shader) raise(ABError::kInconsistent);
    shader->readFrom(in);
    return shader.release();
  }
  raise(ABError::kInconsistent);
}

namespace {

void writeShader(AUXStreamOut& out, const std::unique_ptr<Shader>& shader, File* file) {
  if (!shader) {
    // A record that was never read has no shader: the empty one keeps the record readable.
    Shader_none none(file);
    out.writeString(none.shaderName(out.version()).c_str());
    return;
  }
  out.writeString(shader->shaderName(out.version()).c_str());
  shader->writeTo(out);
}

}  // namespace

// ---- render records

AUXStreamIn& RH_Entity::readFrom(AUXStreamIn& in) {
  ENTITY::readFrom(in);
  return in.readLong(renderId);
}

AUXStreamOut& RH_Entity::writeTo(AUXStreamOut& out) {
  ENTITY::writeTo(out);
  return out.writeLong(renderId);
}

RH_Background::~RH_Background() = default;

AUXStreamIn& RH_Background::readFrom(AUXStreamIn& in) {
  RH_Entity::readFrom(in);
  // The new shader is read in full before reset runs, so a failed read keeps the old one.
  shader.reset(readShaderByName(m_file, in));
  return in;
}

AUXStreamOut& RH_Background::writeTo(AUXStreamOut& out) {
  RH_Entity::writeTo(out);
  writeShader(out, shader, m_file);
  return out;
}

RH_Light::~RH_Light() = default;

AUXStreamIn& RH_Light::readFrom(AUXStreamIn& in) {
  RH_Entity::readFrom(in);
  shader.reset(readShaderByName(m_file, in));
  return in;
}

AUXStreamOut& RH_Light::writeTo(AUXStreamOut& out) {
  RH_Entity::writeTo(out);
  writeShader(out, shader, m_file);
  return out;
}

RH_Material::~RH_Material() = default;

AUXStreamIn& RH_Material::readFrom(AUXStreamIn& in) {
  RH_Entity::readFrom(in);
  // All four are dropped before the first read: if the second read fails, the record holds the new
  // first shader and three nulls, not a mix of old and new.
  firstShader.reset();
  secondShader.reset();
  thirdShader.reset();
  fourthShader.reset();
  firstShader.reset(readShaderByName(m_file, in));
  secondShader.reset(readShaderByName(m_file, in));
  thirdShader.reset(readShaderByName(m_file, in));
  fourthShader.reset(readShaderByName(m_file, in));
  return in;
}

AUXStreamOut& RH_Material::writeTo(AUXStreamOut& out) {
  RH_Entity::writeTo(out);
  writeShader(out, firstShader, m_file);
  writeShader(out, secondShader, m_file);
  writeShader(out, thirdShader, m_file);
  writeShader(out, fourthShader, m_file);
  return out;
}

// ---- render attribute

AUXStreamIn& RBase_attached_render::readFrom(AUXStreamIn& in) {
  RBase::readFrom(in);
  in.readPointer(firstTarget);
  in.readPointer(secondTarget);
  in.readLong(renderFirstLong);
  in.readLong(transformCount);
  // One transform follows for a positive count, whatever its size; for zero or less none does, and
  // the transform fields keep their values.
  if (transformCount > 0) in.readTransform(renderTransform, renderScale, renderRotate, renderReflect, renderShear);
  return in;
}

AUXStreamOut& RBase_attached_render::writeTo(AUXStreamOut& out) {
  RBase::writeTo(out);
  out.writePointer(firstTarget);
  out.writePointer(secondTarget);
  out.writeLong(renderFirstLong);
  out.writeLong(transformCount);
  if (transformCount > 0) {
    if (out.isBinary()) out.beginTextSection();
    out.writeTransform(renderTransform, renderScale, renderRotate, renderReflect, renderShear);
  }
  return out;
}

void RBase_attached_render::resolveReferences(bool collect) {
  RBase::resolveReferences(collect);
  resolve(firstTarget, collect);
  resolve(secondTarget, collect);
}

}  // namespace ACIS
