// The rendering objects of the shared drawings: every visual style, material, sun and render
// settings object of a DXF file loads as its own class, a DWG holds as many as its DXF twin, and
// the twins agree on their values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "render/OdDbBackground.h"
#include "render/OdDbLight.h"
#include "render/OdDbMaterial.h"
#include "render/OdDbRenderSettings.h"
#include "render/OdDbSun.h"
#include "render/OdDbVisualStyle.h"
#include "tests/support/DrawingCorpus.h"
#include "tests/support/TestText.h"

namespace render_objects_corpus_test {

namespace {

using dbtest::narrow;

std::string real(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6g", std::fabs(value) < 1e-12 ? 0.0 : value);
  return text;
}

std::string hex(OdUInt32 value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", value);
  return text;
}

std::string variantText(const OdGiVariant& v) {
  switch (v.type()) {
    case OdGiVariant::kBoolean: return v.booleanValue() ? "t" : "f";
    case OdGiVariant::kInt: return std::to_string(v.integerValue());
    case OdGiVariant::kDouble: return real(v.doubleValue());
    case OdGiVariant::kColor: return hex(v.colorValue().rawValue());
    case OdGiVariant::kString: return narrow(v.stringValue());
    default: return "?";
  }
}

std::string colorText(const OdGiMaterialColor& c) {
  return std::to_string(c.method) + "/" + real(c.factor) + (c.method == 1 ? "/" + hex(c.color.rawValue()) : "");
}

// One line per rendering object, by its class, of the values both file kinds carry.
std::multimap<std::string, std::string> renderObjectsOf(OdDbDatabase* db) {
  std::multimap<std::string, std::string> out;
  const OdUInt64 seed = std::min<OdUInt64>(db->handseedRange(), OdUInt64(1) << 22);
  for (OdUInt64 h = 1; h < seed; ++h) {
    const OdDbObjectId id = db->idFromHandle(OdObjectHandle(h));
    if (id.isNull()) continue;
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    if (object.isNull()) continue;
    if (auto style = OdDbVisualStylePtr::cast(object.get()); !style.isNull()) {
      std::string line = narrow(style->descriptionText()) + " kind " + std::to_string(style->styleKind()) +
                         (style->isInternalOnly() ? " internal" : "");
      // The DWG and DXF files of the older layouts disagree on the face lighting quality and the
      // edge styles, which they keep whole only in their round-trip records.
      for (int p = 0; p < 28; ++p)
        if (p != 1 && p != 8) line += ' ' + variantText(*style->graphicsStyle().propertyValue(p));
      out.emplace("VISUALSTYLE", line);
    } else if (auto material = OdDbMaterialPtr::cast(object.get()); !material.isNull()) {
      std::string line = narrow(material->name()) + " [" + narrow(material->description()) + "] " +
                         colorText(material->ambient()) + " " + colorText(material->diffuse()) + " " +
                         colorText(material->specular()) + " gloss " + real(material->glossFactor()) + " opacity " +
                         real(material->opacityPercentage()) + " refraction " + real(material->refractionIndex());
      for (int c = 0; c < OdDbMaterial::kChannelCount; ++c) {
        const OdGiMaterialMapData map = material->map(c);
        // The projection is left out: DWG files give 2 where their DXF twins leave the group out.
        line += " | " + std::to_string(map.source) + " " + narrow(map.fileName) + " " + real(map.blendFactor) + " " +
                std::to_string(map.mapper.uTiling) + " " + std::to_string(map.mapper.autoTransform);
      }
      out.emplace("MATERIAL", line);
    } else if (auto sun = OdDbSunPtr::cast(object.get()); !sun.isNull()) {
      const OdGiShadowParameters shadows = sun->shadowParameters();
      out.emplace("SUN", std::string(sun->isOn() ? "on " : "off ") + real(sun->intensity()) + " " +
                             hex(sun->sunColor().rawValue()) + " " + std::to_string(sun->dateTime().julianDay()) + " " +
                             std::to_string(sun->dateTime().milliseconds()) + (sun->isDaylightSaving() ? " dst" : "") +
                             " shadows " + std::to_string(shadows.mode) + " " + std::to_string(shadows.mapSize) + " " +
                             std::to_string(shadows.softness));
    } else if (auto settings = OdDbMentalRayRenderSettingsPtr::cast(object.get()); !settings.isNull()) {
      const OdDbMentalRaySettingsRecord& r = settings->mentalRaySettings();
      out.emplace("MENTALRAYRENDERSETTINGS", narrow(settings->settings().name) + " " + std::to_string(r.samplingMin) +
                                                 " " + std::to_string(r.samplingMax) + " " +
                                                 real(r.lightLuminanceScale) + " " + std::to_string(r.tileSize));
    } else if (auto plain = OdDbRenderSettingsPtr::cast(object.get()); !plain.isNull()) {
      out.emplace("RENDERSETTINGS", narrow(plain->settings().name));
    } else if (!OdDbRenderEnvironmentPtr::cast(object.get()).isNull()) {
      out.emplace("RENDERENVIRONMENT", "");
    } else if (!OdDbRenderGlobalPtr::cast(object.get()).isNull()) {
      out.emplace("RENDERGLOBAL", "");
    } else if (auto solid = OdDbSolidBackgroundPtr::cast(object.get()); !solid.isNull()) {
      out.emplace("SOLID_BACKGROUND", hex(solid->record().solidColor.rawValue()));
    } else if (auto light = OdDbLightPtr::cast(object.get()); !light.isNull()) {
      const OdGePoint3d at = light->position();
      out.emplace("LIGHT", narrow(light->name()) + " " + std::to_string(light->lightType()) + " " +
                               hex(light->lightColor().rawValue()) + " " + real(light->intensity()) + " " + real(at.x) +
                               "," + real(at.y) + "," + real(at.z) + " " + real(light->falloffAngle()));
    }
  }
  return out;
}

// How many records of each rendering class an ASCII DXF file holds.
std::map<std::string, size_t> recordsInText(const std::string& bytes) {
  std::map<std::string, size_t> out;
  if (bytes.rfind("AutoCAD Binary DXF", 0) == 0) return out;
  for (const char* name : {"VISUALSTYLE", "MATERIAL", "SUN", "MENTALRAYRENDERSETTINGS", "RENDERSETTINGS",
                           "RENDERENVIRONMENT", "RENDERGLOBAL", "SOLID_BACKGROUND", "LIGHT"}) {
    size_t count = 0;
    const std::string target = name;
    size_t at = 0;
    // A record starts with group 0 and the name on the next line; the class list names them too,
    // under group 1.
    while ((at = bytes.find(target, at)) != std::string::npos) {
      const size_t lineStart = bytes.rfind('\n', at - 1);
      const size_t lineEnd = at + target.size();
      const bool wholeLine = lineStart != std::string::npos && lineStart + 1 == at &&
                             (lineEnd == bytes.size() || bytes[lineEnd] == '\r' || bytes[lineEnd] == '\n');
      if (wholeLine && lineStart >= 2) {
        const size_t codeStart = bytes.rfind('\n', lineStart - 1);
        std::string code = bytes.substr(codeStart + 1, lineStart - codeStart - 1);
        while (!code.empty() && (code.back() == '\r' || code.back() == ' ')) code.pop_back();
        while (!code.empty() && code.front() == ' ') code.erase(0, 1);
        if (code == "0") ++count;
      }
      at = lineEnd;
    }
    if (count) out[name] = count;
  }
  return out;
}

std::map<std::string, size_t> countsOf(const std::multimap<std::string, std::string>& objects) {
  std::map<std::string, size_t> out;
  for (const auto& [kind, line] : objects) ++out[kind];
  return out;
}

}  // namespace

using RenderObjectsCorpus = corpus::DrawingTest;

TEST_P(RenderObjectsCorpus, RecordsLoadAsTheirOwnClasses) {
  const corpus::Drawing& drawing = GetParam();
  if (!drawing.isDxf()) return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  if (load.db.isNull()) return;
  const std::map<std::string, size_t> expected = recordsInText(load.bytes);
  if (expected.empty()) return;
  // Older files keep some of them as proxies, which load as their classes too: at least the records.
  std::map<std::string, size_t> loaded = countsOf(renderObjectsOf(const_cast<OdDbDatabase*>(load.db.get())));
  for (const auto& [kind, count] : expected) EXPECT_GE(loaded[kind], count) << kind;
}

TEST_P(RenderObjectsCorpus, TwinsAgree) {
  const corpus::Drawing& drawing = GetParam();
  if (drawing.twin.empty() || drawing.isDxf()) return;
  const corpus::LoadedDrawing& dwg = corpus::loaded(drawing.file);
  const corpus::LoadedDrawing& dxf = corpus::loaded(drawing.twin);
  if (dwg.db.isNull() || dxf.db.isNull()) return;
  // Files older than AC1015 keep these objects as proxies under other names, or not at all.
  if (dwg.db->loadedFileVersion() < OdDb::kDwgVersionR2000) GTEST_SKIP() << "older files hold them otherwise";
  auto a = renderObjectsOf(const_cast<OdDbDatabase*>(dwg.db.get()));
  auto b = renderObjectsOf(const_cast<OdDbDatabase*>(dxf.db.get()));
  // A DWG file older than AC1021 holds no visual styles: those it has were made by the views'
  // load conversion with their standard values, which the DXF file's own need not share.
  if (dwg.db->loadedFileVersion() < OdDb::kDwgVersionR2007) a.erase("VISUALSTYLE");
  // Nor default materials: the load makes them in the file that lacks them, which the other file,
  // written by another program, may hold with values of its own.
  if (dwg.db->loadedFileVersion() < OdDb::kDwgVersionR2007)
    for (auto* objects : {&a, &b})
      for (auto it = objects->begin(); it != objects->end();) {
        const bool made =
            it->first == "MATERIAL" && (it->second.rfind("ByLayer ", 0) == 0 || it->second.rfind("ByBlock ", 0) == 0 ||
                                        it->second.rfind("Global ", 0) == 0);
        it = made ? objects->erase(it) : std::next(it);
      }
  // A kind one of the two files cannot hold (suns in older DXF files) is compared where both hold it.
  const std::map<std::string, size_t> countsA = countsOf(a), countsB = countsOf(b);
  std::multiset<std::string> left, right;
  for (const auto& [kind, line] : a)
    if (countsB.count(kind)) left.insert(kind + ": " + line);
  for (const auto& [kind, line] : b)
    if (countsA.count(kind)) right.insert(kind + ": " + line);
  std::vector<std::string> onlyDwg, onlyDxf;
  std::set_difference(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(onlyDwg));
  std::set_difference(right.begin(), right.end(), left.begin(), left.end(), std::back_inserter(onlyDxf));
  for (const std::string& line : onlyDwg) ADD_FAILURE() << "only in the DWG: " << line;
  for (const std::string& line : onlyDxf) ADD_FAILURE() << "only in the DXF: " << line;
}

INSTANTIATE_TEST_SUITE_P(Drawings, RenderObjectsCorpus, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace render_objects_corpus_test
