/*
 * Stores material values in one data record: the assign methods write its fields, the getters copy
 * them out and data() exposes it whole. The cache template derives from such a taker, so its
 * working record is the taker's own, and adds a map of records by id. It also remembers the id
 * last copied into the working record, and a second assignment of that id is skipped unless
 * forced.
 */
#pragma once
// The material traits the vectorizer keeps for the devices: a taker a material sets its values
// into, and the cache of those values per material id.

#include <map>

#include "gi/interfaces/OdGiMaterialTraits.h"

class OdDbIdStub;

// Values are stored as given, with no range check. An assign method that takes a colour and a map
// replaces both, so a caller changing one must pass the other's current value back.
class OdGiMaterialTraitsTaker : public OdGiMaterialTraits {
 public:
  void ambientColor(OdGiMaterialColor& color) const override { color = m_data.ambient; }
  void diffuse(OdGiMaterialColor& color, OdGiMaterialMapData& map) const override {
    color = m_data.diffuse;
    map = m_data.diffuseMap;
  }
  void specular(OdGiMaterialColor& color, OdGiMaterialMapData& map, double& gloss) const override {
    color = m_data.specular;
    map = m_data.specularMap;
    gloss = m_data.specularGloss;
  }
  void reflectionMap(OdGiMaterialMapData& map) const override { map = m_data.reflectionMap; }
  void opacity(double& value, OdGiMaterialMapData& map) const override {
    value = m_data.opacity;
    map = m_data.opacityMap;
  }
  void bumpMap(OdGiMaterialMapData& map) const override { map = m_data.bumpMap; }
  void refraction(double& index, OdGiMaterialMapData& map) const override {
    index = m_data.refractionIndex;
    map = m_data.refractionMap;
  }
  // Letters A, B and C map to slots 0, 1 and 2 here and in the assign methods; a getter and its
  // setter must keep the same slot.
  double factorA() const override { return m_data.factors[0]; }
  double factorB() const override { return m_data.factors[1]; }
  double factorC() const override { return m_data.factors[2]; }
  OdInt32 modeA() const override { return m_data.modes[0]; }
  OdInt32 modeB() const override { return m_data.modes[1]; }
  OdInt32 modeC() const override { return m_data.modes[2]; }

  void assignAmbientColor(const OdGiMaterialColor& color) override { m_data.ambient = color; }
  void assignDiffuse(const OdGiMaterialColor& color, const OdGiMaterialMapData& map) override {
    m_data.diffuse = color;
    m_data.diffuseMap = map;
  }
  void assignSpecular(const OdGiMaterialColor& color, const OdGiMaterialMapData& map, double gloss) override {
    m_data.specular = color;
    m_data.specularMap = map;
    m_data.specularGloss = gloss;
  }
  void assignReflectionMap(const OdGiMaterialMapData& map) override { m_data.reflectionMap = map; }
  void assignOpacity(double value, const OdGiMaterialMapData& map) override {
    m_data.opacity = value;
    m_data.opacityMap = map;
  }
  void assignBumpMap(const OdGiMaterialMapData& map) override { m_data.bumpMap = map; }
  void assignRefraction(double index, const OdGiMaterialMapData& map) override {
    m_data.refractionIndex = index;
    m_data.refractionMap = map;
  }
  void assignFactorA(double value) override { m_data.factors[0] = value; }
  void assignFactorB(double value) override { m_data.factors[1] = value; }
  void assignFactorC(double value) override { m_data.factors[2] = value; }
  void assignModeA(OdInt32 value) override { m_data.modes[0] = value; }
  void assignModeB(OdInt32 value) override { m_data.modes[1] = value; }
  void assignModeC(OdInt32 value) override { m_data.modes[2] = value; }

  void assignScaleA(double value) override { m_data.scales[0] = value; }
  double scaleA() const override { return m_data.scales[0]; }
  void assignScaleB(double value) override { m_data.scales[1] = value; }
  double scaleB() const override { return m_data.scales[1]; }
  void assignScaleC(double value) override { m_data.scales[2] = value; }
  double scaleC() const override { return m_data.scales[2]; }
  void assignScaleD(double value) override { m_data.scales[3] = value; }
  double scaleD() const override { return m_data.scales[3]; }
  void assignSwitchA(bool value) override { m_data.switchA = value; }
  bool switchA() const override { return m_data.switchA; }
  // Mode D has a field of its own, as have factor D and modes E and F; only the scales keep their
  // D value in the array, in slot 3.
  void assignModeD(OdInt32 value) override { m_data.modeD = value; }
  OdInt32 modeD() const override { return m_data.modeD; }
  void assignFactorD(double value) override { m_data.factorD = value; }
  double factorD() const override { return m_data.factorD; }
  void assignNormalMap(const OdGiMaterialMapData& map, OdInt32 method, double strength) override {
    m_data.normalMap = map;
    m_data.normalMapMethod = method;
    m_data.normalMapStrength = strength;
  }
  void normalMap(OdGiMaterialMapData& map, OdInt32& method, double& strength) const override {
    map = m_data.normalMap;
    method = m_data.normalMapMethod;
    strength = m_data.normalMapStrength;
  }
  void assignModeE(OdInt32 value) override { m_data.modeE = value; }
  OdInt32 modeE() const override { return m_data.modeE; }
  void assignModeF(OdInt32 value) override { m_data.modeF = value; }
  OdInt32 modeF() const override { return m_data.modeF; }

  const OdGiMaterialTraitsData& data() const { return m_data; }
  // Writing through this reference bypasses the assign methods. In the cache below it also leaves
  // cachedId() as it was, so a later unforced assignment of that id keeps the edited values.
  OdGiMaterialTraitsData& data() { return m_data; }

  // A stack object of the vectorizer: counting does nothing.
  void addReference() override {}
  // Releasing never deletes, so a smart pointer does not keep the object alive: whoever holds one
  // must let go before the owner is destroyed.
  void releaseReference() override {}
  OdInt32 referenceCount() const override { return 1; }

 protected:
  OdGiMaterialTraitsData m_data;
};

// A taker with the records kept per id for the devices; Flags are the material flags the
// records stand for (ByBlock and ByLayer materials).
template <class TData, class TTaker, OdUInt32 Flags>
class OdGiTraitsCache : public TTaker {
 public:
  static constexpr OdUInt32 kFlags = Flags;

  // The switch is only stored and reported. The cache's other methods work the same when it is
  // off, so callers have to ask isEnabled() themselves.
  explicit OdGiTraitsCache(bool enabled) : m_enabled(enabled) {}

  bool isEnabled() const { return m_enabled; }
  // The record a material node hands over before drawing with it becomes the working one, unless
  // it is the id already cached (force copies anyway).
  void assignWorkingTraits(OdDbIdStub* id, const TData& record, bool force) {
    // The cached id starts as null, so a first call with a null id and no force copies nothing.
    // For ids A, A, B the record is copied on the first and third calls; changed values for A need
    // force to get in.
    if (id == m_cachedId && !force) return;
    m_cachedId = id;
    // The base class depends on a template parameter, so the inherited member is found only
    // through this->.
    this->m_data = record;
  }
  OdDbIdStub* cachedId() const { return m_cachedId; }
  // Working assignments do not fill this map; its entries are put in by callers through this
  // reference.
  std::map<OdDbIdStub*, TData>& records() { return m_records; }
  const std::map<OdDbIdStub*, TData>& records() const { return m_records; }
  // Empties the map only: the working record and the cached id stay, so an unforced assignment of
  // that id is still skipped.
  void clearRecords() { m_records.clear(); }

 private:
  bool m_enabled;
  OdDbIdStub* m_cachedId = nullptr;
  std::map<OdDbIdStub*, TData> m_records;
};

using OdGiMaterialTraitsCache = OdGiTraitsCache<OdGiMaterialTraitsData, OdGiMaterialTraitsTaker, 0x18000u>;
