// The kind tables of inline curve, surface and parameter-curve definitions.

#include <new>

#include "acis/file/AcisText.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "acis/geometry/SplineSurface.h"
#include "acis/intcurve/Intcurve.h"

namespace ACIS {

namespace {

// A row with a null word ends a table; makeByWord has no other bound, so that row must stay last.
template <class Def>
struct KindRow {
  const char* word;
  Def* (*creator)(File*);
};

// The non-throwing new returns null when memory runs out, which is turned into kNotMade here so
// that callers get an ACIS error and not a null pointer.
template <class Def, class T>
Def* make(File* file) {
  Def* made = new (std::nothrow) T(file);
  if (!made) raise(ABError::kNotMade);
  return made;
}

// Straight, sphere and torus come from the engine's allocator, which throws on failure.
template <class Def, class T>
Def* allocate(File* file) {
  return new T(file);
}

const KindRow<CurveDef> curveKindTable[] = {
    {"ellipse", &make<CurveDef, EllipseDef>},       {"intcurve", &make<CurveDef, IntcurveDef>},
    {"straight", &allocate<CurveDef, StraightDef>}, {"degenerate_curve", &make<CurveDef, Degenerate_curveDef>},
    {"null_curve", &make<CurveDef, Null_curveDef>}, {nullptr, nullptr}};

const KindRow<PCurveDef> pcurveKindTable[] = {
    {"pcurve", &make<PCurveDef, PCurveDef>}, {"null_pcurve", &make<PCurveDef, Null_pcurveDef>}, {nullptr, nullptr}};

// The null_surface row lets the reader accept what writeSurfaceDefOrNull puts in place of a
// missing surface.
const KindRow<SurfaceDef> surfaceKindTable[] = {{"cone", &make<SurfaceDef, ConeDef>},
                                                {"plane", &make<SurfaceDef, PlaneDef>},
                                                {"sphere", &allocate<SurfaceDef, SphereDef>},
                                                {"spline", &make<SurfaceDef, SplineDef>},
                                                {"torus", &allocate<SurfaceDef, TorusDef>},
                                                {"null_surface", &make<SurfaceDef, Null_surfaceDef>},
                                                {nullptr, nullptr}};

// Compares without regard to case, so "Plane" finds the plane row. The first match wins, and a
// word that matches no row raises kInconsistent before anything is made.
template <class Def>
Def* makeByWord(const KindRow<Def>* table, File* file, const std::string& word) {
  for (const KindRow<Def>* row = table; row->word; ++row)
    if (equalNoCase(word, row->word)) return row->creator(file);
  raise(ABError::kInconsistent);
}

template <class Def>
Def* readByKind(const KindRow<Def>* table, File* file, AUXStreamIn& in) {
  // Stays in force until the function returns, so it also covers definitions that made->readFrom
  // reads inside this one.
  AUXStreamIn::NestingGuard guard(in);
  std::string word;
  in.readTypeName(word);
  Def* made = makeByWord(table, file, word);
  // The caller has no pointer yet if reading fails, so the half-read object is deleted here before
  // the error goes on. On success the caller owns it.
  try {
    made->readFrom(in);
  } catch (...) {
    delete made;
    throw;
  }
  return made;
}

}  // namespace

CurveDef* readCurveDefByKind(File* file, AUXStreamIn& in) { return readByKind(curveKindTable, file, in); }
SurfaceDef* readSurfaceDefByKind(File* file, AUXStreamIn& in) { return readByKind(surfaceKindTable, file, in); }
PCurveDef* readPcurveDefByKind(File* file, AUXStreamIn& in) { return readByKind(pcurveKindTable, file, in); }

}  // namespace ACIS
