#pragma once
// What a dimension block shows, reduced to what the comparison of a stored block with a rebuilt one
// looks at: the numbers of lines (arcs count as lines), arrowheads and texts, the end points of the
// lines in world coordinates, and the text contents.

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "dimrecompute/OdDimRecomputor.h"
#include "entities/curves/OdDbArc.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/planar/OdDbTrace.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionRecomputePE.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

namespace blockcmp {

struct Shape {
  int lines = 0;
  int arrows = 0;
  int texts = 0;
  std::vector<OdGePoint3d> points;
  std::vector<std::string> contents;
  std::vector<OdGePoint3d> textPoints;  // where the texts sit, for the blocks that hold them directly
  bool finite = true;
};

inline std::string narrow(const OdString& s) {
  std::string out;
  for (int i = 0; i < s.getLength(); ++i) {
    const OdChar c = s.codeUnitAt(i);
    out += c < 128 ? static_cast<char>(c) : '?';
  }
  return out;
}

// The text narrowed, with the codes "%%d", "%%c" and "%%p" read as the one symbol each stands for.
inline std::string narrowSymbols(const OdString& s) {
  std::string out = narrow(s);
  for (std::size_t at = out.find("%%"); at != std::string::npos && at + 2 < out.size(); at = out.find("%%", at)) {
    const char code = static_cast<char>(std::tolower(static_cast<unsigned char>(out[at + 2])));
    if (code == 'd' || code == 'c' || code == 'p')
      out.replace(at, 3, 1, '?');
    else
      at += 2;
  }
  return out;
}

inline void addEntity(Shape& shape, const OdDbEntity* entity, const OdGeMatrix3d& xform) {
  auto put = [&](const OdGePoint3d& p, std::vector<OdGePoint3d>& into) {
    const OdGePoint3d w = OdGeMatrix3d::transformPoint(xform, p);
    if (!std::isfinite(w.x) || !std::isfinite(w.y) || !std::isfinite(w.z)) shape.finite = false;
    into.push_back(w);
  };
  if (const OdDbLine* line = odDbKindCast<OdDbLine>(entity)) {
    ++shape.lines;
    put(line->fetchStartPoint(), shape.points);
    put(line->fetchEndPoint(), shape.points);
  } else if (const OdDbArc* arc = odDbKindCast<OdDbArc>(entity)) {
    // Its centre and end points, in the arc's own plane (that of the block for these).
    ++shape.lines;
    const OdGePoint3d c = arc->fetchCenter();
    const double r = arc->fetchRadius();
    put(c, shape.points);
    for (double a : {arc->fetchStartAngle(), arc->fetchEndAngle()})
      put(OdGePoint3d(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z), shape.points);
  } else if (const OdDbBlockReference* insert = odDbKindCast<OdDbBlockReference>(entity)) {
    // Old files keep the text in a nested block: such a reference counts as text, others as arrowheads.
    bool holdsText = false;
    OdDbBlockTableRecordPtr nested =
        OdDbBlockTableRecord::tryCast(insert->fetchBlockRecordId().fetchObject(OdDb::kForRead).get());
    if (!nested.isNull())
      for (OdSmartPtr<OdDbObjectIterator> it = nested->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
        OdDbObjectPtr inner = it->openCurrent();
        if (odDbKindCast<OdDbText>(inner.get()) || odDbKindCast<OdDbMText>(inner.get())) holdsText = true;
      }
    ++(holdsText ? shape.texts : shape.arrows);
  } else if (odDbKindCast<OdDbSolid>(entity)) {
    ++shape.arrows;
  } else if (const OdDbMText* text = odDbKindCast<OdDbMText>(entity)) {
    ++shape.texts;
    shape.contents.push_back(narrowSymbols(text->rawContents()));
    put(text->insertionPoint(), shape.textPoints);
  } else if (odDbKindCast<OdDbText>(entity)) {
    ++shape.texts;
  }
}

inline Shape storedShape(const OdDbDimension* dimension, bool& hasBlock) {
  Shape shape;
  hasBlock = false;
  OdDbObjectId id = dimension->fetchDimBlockId();
  if (id.isNull()) return shape;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
  if (block.isNull()) return shape;
  const OdGeMatrix3d xform = dimension->blockTransform();
  for (OdSmartPtr<OdDbObjectIterator> it = block->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr object = it->openCurrent();
    if (const OdDbEntity* entity = object.isNull() ? nullptr : odDbKindCast<OdDbEntity>(object.get())) {
      hasBlock = true;
      addEntity(shape, entity, xform);
    }
  }
  return shape;
}

// The block the recompute would build, without touching the dimension or its block.
inline Shape rebuiltShape(OdDbDimension* dimension) {
  Shape shape;
  OdDbDimensionRecomputePEPtr pe = OdDbDimensionRecomputePE::forObject(dimension);
  if (pe.isNull()) return shape;
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
  dimension->fetchDimstyleData(style.get());
  if (std::fabs(style->fetchDimscale()) <= 1e-10) style->assignDimscale(1.0);
  OdRxObjectPtr object = pe->createRecomputor();
  OdDimRecomputor* recomputor = static_cast<OdDimRecomputor*>(object.get());
  recomputor->loadFromDimension(dimension, nullptr);
  recomputor->measurement = -1.0;
  recomputor->computeGeometry(style.get());
  recomputor->computeMeasurement(style.get());
  OdDimEntityArray entities;
  recomputor->buildBlock(entities, style.get());
  const OdGeMatrix3d toWorld = recomputor->planeToWorld();
  for (const OdDbEntityPtr& entity : entities) addEntity(shape, entity.get(), toWorld);
  return shape;
}

// Every point of a has a point of b within the tolerance.
inline bool pointsCovered(const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b, double tol) {
  for (const OdGePoint3d& p : a) {
    bool found = false;
    for (const OdGePoint3d& q : b)
      if (p.distanceTo(q) <= tol) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// Why the two differ; empty when they match.
inline std::string difference(const Shape& stored, const Shape& rebuilt, double tol) {
  std::ostringstream why;
  if (stored.lines != rebuilt.lines) why << "lines " << stored.lines << "/" << rebuilt.lines << " ";
  if (stored.arrows != rebuilt.arrows) why << "arrows " << stored.arrows << "/" << rebuilt.arrows << " ";
  if (stored.texts != rebuilt.texts) why << "texts " << stored.texts << "/" << rebuilt.texts << " ";
  if (why.str().empty() &&
      !(pointsCovered(stored.points, rebuilt.points, tol) && pointsCovered(rebuilt.points, stored.points, tol)))
    why << "points ";
  if (!stored.textPoints.empty() && !rebuilt.textPoints.empty() &&
      stored.textPoints[0].distanceTo(rebuilt.textPoints[0]) > tol)
    why << "text position ";
  if (!stored.contents.empty() && !rebuilt.contents.empty() && stored.contents[0] != rebuilt.contents[0])
    why << "text '" << stored.contents[0] << "'/'" << rebuilt.contents[0] << "' ";
  return why.str();
}

}  // namespace blockcmp
