#pragma once
// The records of the render settings objects, in file order: F(kind, DXF group, member, new value).
// The kinds are those of OdDbRenderFieldKinds.h.

// clang-format off
#define OD_RENDER_SETTINGS_FIELDS(F) \
  F(Int32,  90, classVersion, 2) \
  F(String,  1, name, OdString()) \
  F(Bool,  290, materialsEnabled, true) \
  F(Bool,  290, textureSampling, true) \
  F(Bool,  290, backFacesEnabled, true) \
  F(Bool,  290, shadowsEnabled, true) \
  F(String,  1, previewImageFileName, OdString()) \
  F(String,  1, description, OdString()) \
  F(Int32,  90, displayIndex, 0)

// clang-format off
#define OD_MENTAL_RAY_SETTINGS_FIELDS(F) \
  F(Int32,  90, classVersion, 2) \
  F(Int32,  90, samplingMin, -1) \
  F(Int32,  90, samplingMax, 0) \
  F(Int16,  70, filterType, 0) \
  F(Double, 40, filterWidth, 1.0) \
  F(Double, 40, filterHeight, 1.0) \
  F(Float,  40, contrastRed, 0.1f) \
  F(Float,  40, contrastGreen, 0.1f) \
  F(Float,  40, contrastBlue, 0.1f) \
  F(Float,  40, contrastAlpha, 0.1f) \
  F(Int16,  70, shadowMode, 0) \
  F(Bool,  290, mapShadows, true) \
  F(Bool,  290, rayTracing, true) \
  F(Int32,  90, reflectionDepth, 2) \
  F(Int32,  90, refractionDepth, 2) \
  F(Int32,  90, maxTraceDepth, 4) \
  F(Bool,  290, globalIllumination, false) \
  F(Int32,  90, giSampleCount, 500) \
  F(Bool,  290, giRadiusUsed, false) \
  F(Double, 40, giRadius, 1.0) \
  F(Int32,  90, photonsPerLight, 10000) \
  F(Int32,  90, photonReflectionDepth, 5) \
  F(Int32,  90, photonRefractionDepth, 5) \
  F(Int32,  90, maxPhotonDepth, 5) \
  F(Bool,  290, finalGathering, false) \
  F(Int32,  90, fgRayCount, 1000) \
  F(Bool,  290, fgMinRadiusUsed, false) \
  F(Bool,  290, fgMaxRadiusUsed, false) \
  F(Bool,  290, fgRadiiInPixels, false) \
  F(Double, 40, fgMinRadius, 1.0) \
  F(Double, 40, fgMaxRadius, 1.0) \
  F(Double, 40, lightLuminanceScale, 1500.0) \
  F(Int16,  70, diagnosticMode, 0) \
  F(Int16,  70, diagnosticGridMode, 0) \
  F(Float,  40, diagnosticGridSpacing, 10.0f) \
  F(Int16,  70, diagnosticPhotonMode, 0) \
  F(Int16,  70, diagnosticBspMode, 0) \
  F(Bool,  290, exportStatistics, false) \
  F(String,  1, statisticsFileName, OdString()) \
  F(Int32,  90, tileSize, 32) \
  F(Int16,  70, tileOrder, 0) \
  F(Int32,  90, memoryLimit, 1048) \
  F(Bool,  290, lastFlag, false) \
  F(Float,  40, lastReal, 1.0f)
// clang-format on

// clang-format off
#define OD_RENDER_ENVIRONMENT_FIELDS(F) \
  F(Int32,  90, classVersion, 1) \
  F(Bool,  290, fogEnabled, false) \
  F(Bool,  290, fogBackgroundEnabled, false) \
  F(Byte,  280, fogRed, 128) \
  F(Byte,  280, fogGreen, 128) \
  F(Byte,  280, fogBlue, 128) \
  F(Double, 40, fogDensityNear, 0.0) \
  F(Double, 40, fogDensityFar, 100.0) \
  F(Double, 40, nearDistance, 0.0) \
  F(Double, 40, farDistance, 100.0) \
  F(Bool,  290, environmentImageEnabled, false) \
  F(String,  1, environmentImageFileName, OdString())
// clang-format on

// clang-format off
#define OD_RENDER_GLOBAL_FIELDS(F) \
  F(Int32,  90, classVersion, 2) \
  F(Int32,  90, procedure, 0) \
  F(Int32,  90, destination, 0) \
  F(Bool,  290, saveEnabled, false) \
  F(String,  1, saveFileName, OdString()) \
  F(Int32,  90, imageWidth, 640) \
  F(Int32,  90, imageHeight, 480) \
  F(Bool,  290, presetsFirst, true) \
  F(Bool,  290, highInfoLevel, true)
// clang-format on

// clang-format off
#define OD_RENDER_ENTRY_FIELDS(F) \
  F(Int32,  90, classVersion, 2) \
  F(String,  1, entryName, OdString()) \
  F(String,  1, secondText, OdString()) \
  F(String,  1, thirdText, OdString()) \
  F(Int32,  90, firstInteger, 700) \
  F(Int32,  90, secondInteger, 400) \
  F(DateTime, 70, startTime, OdJulianDateTime()) \
  F(DateTime, 70, endTime, OdJulianDateTime()) \
  F(Float,  40, realValue, 0.0f) \
  F(Int32,  90, thirdInteger, 0) \
  F(Int32,  90, fourthInteger, 0) \
  F(Int32,  90, fifthInteger, 0) \
  F(Int32,  90, sixthInteger, 0) \
  F(Int32,  90, finalInteger, 0)
// clang-format on
// clang-format on
