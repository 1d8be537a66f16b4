#pragma once
// The per-sub-entity history attribute, the render records (backgrounds, lights, materials) with
// the shaders they own, and the render attribute that ties an entity to them. Kept and written
// back only.

#include <memory>
#include <string>

#include "acis/attrib/Attrib.h"
#include "acis/file/AUXLogical.h"
#include "acis/geometry/CurveDef.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/containers/OdArray.h"

namespace ACIS {

// Sets the number of entries; new entries are not set. A shared buffer is copied first.
template <class T>
void resizePlainArray(OdArray<T>& array, typename OdArray<T>::size_type n) {
  array.resizeForOverwrite(n);
}

class Adesksolidhistory : public Attrib {
 public:
  explicit Adesksolidhistory(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("acadsolidhistory", Attrib::recordTypeName(version));
  }
};

class Adesksolidhistory_persubent : public Adesksolidhistory {
 public:
  struct Entry {
    int32_t first;
    int32_t second;
    int32_t third;
  };
  explicit Adesksolidhistory_persubent(File* file) : Adesksolidhistory(file) {}
  ~Adesksolidhistory_persubent() override = default;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("persubent", Adesksolidhistory::recordTypeName(version));
  }
  virtual bool isPerSubentHistory() const { return true; }

  // The count of a record that holds fewer entries than it declares; 0 otherwise.
  int32_t declaredCount = 0;
  OdArray<Entry> entries;
};

// The colour of a shader parameter.
struct ShaderColor {
  double red = 0.0;
  double green = 0.0;
  double blue = 0.0;
};

// One named parameter of a shader: its type code and where its value lives.
struct ShaderParameter {
  const char* name;
  int32_t typeCode;  // -1 long, -2 double, -4 colour, -5 vector or point, -6 on/off long
  double* values[3];
  int32_t* whole;
};

// A shader of a render record: its name, then its parameters as name, type code and value.
class Shader : public BASE_OBJECT, public NamedObjectFactory<Shader> {
 public:
  explicit Shader(File* file) : BASE_OBJECT(file) {}
  ~Shader() override = default;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  // The name of the shader's row in the shader table, for every version.
  virtual OdAnsiString shaderName(int32_t version) const = 0;
  std::string kindName(int32_t version) const override { return shaderName(version).c_str(); }

  // The parameters in the order written.
  virtual std::vector<ShaderParameter> parameters() = 0;

 protected:
  // How a parameter read from the stream finds its field: by type code or by name.
  virtual bool matchesByTypeCode() const { return false; }
};

class Shader_none : public Shader {
 public:
  explicit Shader_none(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "none"; }
  std::vector<ShaderParameter> parameters() override { return {}; }
};

class Shader_chrome : public Shader {
 public:
  explicit Shader_chrome(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "chrome"; }
  std::vector<ShaderParameter> parameters() override;
  ShaderColor baseColor;
  OdGeVector3d vector;
  double mix = 0.0;

 protected:
  bool matchesByTypeCode() const override { return true; }
};

class Shader_chrome2D : public Shader {
 public:
  explicit Shader_chrome2D(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "chrome 2D"; }
  std::vector<ShaderParameter> parameters() override;
  double ambientFactor = 0.0;
  double diffuseFactor = 0.0;
  double specularFactor = 0.0;
  double chromeFactor = 0.0;
  double roughness = 0.0;
};

class Shader_plain : public Shader {
 public:
  explicit Shader_plain(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "plain"; }
  std::vector<ShaderParameter> parameters() override;
  ShaderColor color;

 protected:
  bool matchesByTypeCode() const override { return true; }
};

class Shader_distant : public Shader {
 public:
  explicit Shader_distant(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "distant"; }
  std::vector<ShaderParameter> parameters() override;
  double intensity = 0.0;
  ShaderColor color;
  OdGePoint3d location;
  OdGePoint3d to;
  int32_t shadows = 0;
  int32_t shadowResolution = 0;
  int32_t shadowQuality = 0;
  double shadowSoftness = 0.0;
};

class Shader_mirror : public Shader {
 public:
  explicit Shader_mirror(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "mirror"; }
  std::vector<ShaderParameter> parameters() override;
  double ambientFactor = 0.0;
  double diffuseFactor = 0.0;
  double specularFactor = 0.0;
  double mirrorFactor = 0.0;
  double roughness = 0.0;
};

class Shader_phong : public Shader {
 public:
  explicit Shader_phong(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "phong"; }
  std::vector<ShaderParameter> parameters() override;
  double ambientFactor = 0.0;
  double diffuseFactor = 0.0;
  double specularFactor = 0.0;
  double exponent = 0.0;
  ShaderColor specularColor;
};

class Shader_wrapped_checker : public Shader {
 public:
  explicit Shader_wrapped_checker(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "wrapped checker"; }
  std::vector<ShaderParameter> parameters() override;
  double size = 0.0;
  ShaderColor oddColor;
  ShaderColor evenColor;
};

class Shader_marble : public Shader {
 public:
  explicit Shader_marble(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "marble"; }
  std::vector<ShaderParameter> parameters() override;
  double scale = 0.0;
  int32_t detail = 0;
  ShaderColor groundColor;
  ShaderColor veinColor;
  double veinContrast = 0.0;
  double grain = 0.0;
  double grainScale = 0.0;
};

class Shader_simple_wood : public Shader {
 public:
  explicit Shader_simple_wood(File* file) : Shader(file) {}
  OdAnsiString shaderName(int32_t) const override { return "simple wood"; }
  std::vector<ShaderParameter> parameters() override;
  double scale = 0.0;
  ShaderColor lightWoodColor;
  ShaderColor darkWoodColor;
  OdGePoint3d pointOnAxis;
  OdGeVector3d axisDirection;
  double noise = 0.0;
};

typedef Shader* (*ShaderCreator)(File* file);
struct ShaderRow {
  const char* name;
  ShaderCreator create;
};
// Ten rows of name and creator, ended by an empty row.
extern const ShaderRow shaderNameTable[];

// Reads the shader's name, makes the shader of that name (upper and lower case differ) and reads
// its parameters; code 6 for an unknown name.
Shader* readShaderByName(File* file, AUXStreamIn& in);

class RH_Entity : public ENTITY {
 public:
  explicit RH_Entity(File* file) : ENTITY(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t) const override { return "rh_entity"; }
  int32_t renderId = 0;
};

// A render record with one shader.
class RH_Background : public RH_Entity {
 public:
  explicit RH_Background(File* file) : RH_Entity(file) {}
  ~RH_Background() override;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("rh_background", RH_Entity::recordTypeName(version));
  }
  std::unique_ptr<Shader> shader;
};

class RH_Light : public RH_Entity {
 public:
  explicit RH_Light(File* file) : RH_Entity(file) {}
  ~RH_Light() override;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("rh_light", RH_Entity::recordTypeName(version));
  }
  std::unique_ptr<Shader> shader;
};

class RH_Material : public RH_Entity {
 public:
  explicit RH_Material(File* file) : RH_Entity(file) {}
  ~RH_Material() override;
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("rh_material", RH_Entity::recordTypeName(version));
  }
  std::unique_ptr<Shader> firstShader;
  std::unique_ptr<Shader> secondShader;
  std::unique_ptr<Shader> thirdShader;
  std::unique_ptr<Shader> fourthShader;
};

class RBase : public Attrib {
 public:
  explicit RBase(File* file) : Attrib(file) {}
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("rbase", Attrib::recordTypeName(version));
  }
};

class RBase_attached_render : public RBase {
 public:
  explicit RBase_attached_render(File* file) : RBase(file) {}
  AUXStreamIn& readFrom(AUXStreamIn& in) override;
  AUXStreamOut& writeTo(AUXStreamOut& out) override;
  std::string recordTypeName(int32_t version) const override {
    return joinTypeName("render", RBase::recordTypeName(version));
  }
  void resolveReferences(bool collect) override;

  AUXPointer firstTarget;
  AUXPointer secondTarget;
  int32_t renderFirstLong = 0;
  // The transform is present only when this is positive.
  int32_t transformCount = 0;
  OdGeMatrix3d renderTransform;
  double renderScale = 1.0;
  AUXLogicalRotate renderRotate;
  AUXLogicalReflect renderReflect;
  AUXLogicalShear renderShear;
};

}  // namespace ACIS
