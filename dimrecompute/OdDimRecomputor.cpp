#include "dimrecompute/OdDimRecomputor.h"

#include <algorithm>
#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "dimrecompute/OdDimGeom.h"
#include "dimrecompute/OdDimStyleCodes.h"
#include "dimrecompute/OdRecomputorEngine.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbLine.h"
#include "dimension/OdDbDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "entities/planar/OdDbPoint.h"
#include "entities/planar/OdDbTrace.h"
#include "geometry/math/OdGeScale3d.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"
#include "text/mtext/OdDbMText.h"

ODRX_DEFINE_RTTI(OdDimRecomputor, OdRxObject, OD_T("OdDimRecomputor"))

OdDimRecomputor::OdDimRecomputor() = default;

OdGeMatrix3d OdDimRecomputor::worldToPlane() const { return OdGeMatrix3d::worldToNormalFrame(normal); }
OdGeMatrix3d OdDimRecomputor::planeToWorld() const { return OdGeMatrix3d::normalFrameToWorld(normal); }

void OdDimRecomputor::computeGeometry(OdDimStyle*) {}

// ---------------------------------------------------------------------------------------------
// Reading the dimension and writing the text position back.

void OdDimRecomputor::loadFromDimension(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  entityLinetypeId = dimension->fetchLinetypeId();
  entityLinetypeScale = dimension->fetchLinetypeScale();
  entityLineweight = static_cast<OdInt16>(dimension->fetchLineweight());
  entityTransparency = dimension->fetchTransparency();
  database = dimension->residentDatabase();

  const double lfac = dimension->fetchDimlfac();
  bool inModelSpace = false;
  if (database) inModelSpace = dimension->recordedOwnerId() == database->idOfModelSpace();
  linearScale = (inModelSpace && lfac < 0.0) ? 1.0 : std::fabs(lfac);
  if (!std::isfinite(linearScale)) linearScale = 1.0;

  textAlign = dimension->fetchDimtaln();
  normal = dimension->fetchNormal();
  if (normal.isNegligible() || !std::isfinite(normal.x + normal.y + normal.z)) normal = dimgeom::kZAxis;

  textMovedByUser = data ? data->userTextPositionOf() : !dimension->isUsingDefaultTextPosition();
  dimensionText = dimension->fetchDimensionText();
  if (data) {
    const OdGeFlatPoint p = data->textPositionOf();
    textPosition = OdGePoint3d(p.x, p.y, dimension->fetchElevation());
    fromContextData = true;
  } else {
    textPosition = OdGeMatrix3d::transformPoint(worldToPlane(), dimension->fetchTextPosition());
  }
  horizontalRotation = dimension->fetchHorizontalRotation();
  textRotation = data ? data->textRotationOf() : dimension->fetchTextRotation();
  if (std::fabs(textRotation) <= 1e-5 || !std::isfinite(textRotation)) textRotation = 0.0;

  lineSpacingStyle = dimension->fetchTextLineSpacingStyle();
  lineSpacingFactor = dimension->fetchTextLineSpacingFactor();
  attachmentPoint = dimension->fetchTextAttachment();

  textFillMode = dimension->fetchTextFill(textFillColor);
  fixedExtLineOn = dimension->fixedExtensionLineOn();
  fixedExtLineLength = dimension->fixedExtensionLineLength() * dimension->fetchDimscale();

  dimLineLinetypeId = dimension->effectiveDimltype();
  extLine1LinetypeId = dimension->effectiveDimltex1();
  extLine2LinetypeId = dimension->effectiveDimltex2();
  if (dimLineLinetypeId.isNull()) dimLineLinetypeId = entityLinetypeId;
  if (extLine1LinetypeId.isNull()) extLine1LinetypeId = entityLinetypeId;
  if (extLine2LinetypeId.isNull()) extLine2LinetypeId = entityLinetypeId;

  flipArrow1 = data ? data->dimensionFlag74Of() : dimension->fetchArrowFlip1();
  flipArrow2 = data ? data->dimensionFlag75Of() : dimension->fetchArrowFlip2();

  inspectionOn = dimension->isInspection();
  inspectionFlags = dimension->inspectionShape();
  inspectionLabel = dimension->inspectionLabel();
  inspectionRate = dimension->inspectionRate();
}

void OdDimRecomputor::storeTextPosition(OdDbDimension* dimension, OdDbDimensionObjectContextData* data) {
  if (data) {
    data->assignTextPosition(OdGeFlatPoint(textPosition.x, textPosition.y));
    if (!data->fetchDefaultFlag()) return;
  }
  dimension->assignTextPosition(OdGeMatrix3d::transformPoint(planeToWorld(), textPosition));
}

// ---------------------------------------------------------------------------------------------
// Small helpers of the kinds.

bool OdDimRecomputor::isZeroLengthArrow(const OdDbObjectId& blockId) {
  if (blockId.isNull()) return false;
  OdString name;
  try {
    name = arrowNameOfBlock(blockId);
  } catch (const OdError&) {
    return false;
  }
  static const OdChar* const kNames[] = {u"None", u"Oblique", u"ArchTick", u"DotSmall", u"Integral", u"Small"};
  OdString bare = name;
  if (!bare.isEmpty() && bare.codeUnitAt(0) == u'_') bare = bare.substringFrom(1);
  for (const OdChar* n : kNames)
    if (bare.compareIgnoringCase(n) == 0) return true;
  return false;
}

void OdDimRecomputor::defpointsLayerId(OdDbObjectId& id) {
  id = OdDbObjectId();
  if (!database) return;
  const OdString name(OD_T("Defpoints"));
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(database->idOfLayerTable().fetchObjectOrThrow(OdDb::kForRead).get());
  id = table->lookupId(name);
  if (!id.isNull()) return;
  table->upgradeToWrite();
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(name);
  id = table->addRecord(layer.get());
}

void OdDimRecomputor::horizontalAxes(OdGeVector3d& x, OdGeVector3d& y) const {
  x = dimgeom::rotated(dimgeom::kXAxis, -horizontalRotation);
  y = dimgeom::rotated(dimgeom::kYAxis, -horizontalRotation);
}

void OdDimRecomputor::intersectLines(OdGePoint3d& out, const OdGePoint3d& p1, const OdGePoint3d& p2,
                                     const OdGeVector3d& d1, const OdGeVector3d& d2) {
  if (!dimgeom::intersectLines(out, p1, d1, p2, d2)) out = p1;
}

bool OdDimRecomputor::pointAtXInRange(double x1, double y1, double x2, double y2, double x, double yMin, double yMax,
                                      OdGePoint3d& out) {
  if (!(x1 <= x && x <= x2) || !(x2 - x1 > 1e-10)) return false;
  const double y = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
  if (!(yMin <= y && y <= yMax)) return false;
  out = OdGePoint3d(x, y, 0.0);
  return true;
}

bool OdDimRecomputor::isNonZeroVector(const OdGeVector3d& v) {
  return std::fabs(v.x) > 1e-10 && std::fabs(v.y) > 1e-10 && std::fabs(v.z) > 1e-10;
}

OdDbObjectId OdDimRecomputor::arrowBlockOf(OdDimStyle* style, int end) {
  if (style->fetchDimsah()) {
    const OdDbObjectId own = end == 0 ? style->fetchDimblk1() : style->fetchDimblk2();
    if (!own.isNull()) return own;
  }
  return style->fetchDimblk();
}

void OdDimRecomputor::applyDimLineProperties(OdDbEntity* entity, OdDimStyle* style, bool withLinetypeScale) {
  entity->setColorFrom(styleDimclrd(style), true);
  entity->setLineweightValue(styleDimlwd(style), true);
  if (!dimLineLinetypeId.isNull()) entity->setLinetypeById(dimLineLinetypeId, true);
  if (withLinetypeScale) entity->setLinetypeScaleValue(entityLinetypeScale, true);
  entity->setTransparencyValue(entityTransparency, true);
}

OdDbEntityPtr OdDimRecomputor::addDimLine(const OdGePoint3d& a, const OdGePoint3d& b, OdDimEntityArray& entities,
                                          OdDimStyle* style) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(a);
  line->assignEndPoint(b);
  applyDimLineProperties(line.get(), style);
  OdDbEntityPtr entity(line.get());
  entities.append(entity);
  return entity;
}

OdDbEntityPtr OdDimRecomputor::addDimArc(const OdGePoint3d& centre, double radius, double start, double end,
                                         OdDimEntityArray& entities, OdDimStyle* style) {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignCenter(centre);
  arc->assignRadius(std::fabs(radius));
  arc->assignStartAngle(dimgeom::storedArcAngle(start));
  arc->assignEndAngle(dimgeom::storedArcAngle(end));
  applyDimLineProperties(arc.get(), style);
  OdDbEntityPtr entity(arc.get());
  entities.append(entity);
  return entity;
}

void OdDimRecomputor::addDefinitionPoint(const OdGePoint3d& p, OdDimEntityArray& entities) {
  OdDbPointPtr point = OdDbPoint::createObject();
  point->assignPosition(p);
  point->setColorIndexValue(0, true);
  OdDbObjectId layer;
  defpointsLayerId(layer);
  if (!layer.isNull()) point->setLayerById(layer, true, true);
  point->setTransparencyValue(entityTransparency, true);
  entities.append(OdDbEntityPtr(point.get()));
}

// ---------------------------------------------------------------------------------------------
// Texts.

void OdDimRecomputor::setupTextEntity(OdDbMText* text, OdDimStyle* style) {
  text->applyDatabaseDefaults(database);
  OdDbObjectId styleId = style->fetchDimtxsty();
  OdDbTextStyleTableRecordPtr textStyle;
  auto firstStyle = [&]() {
    OdDbObjectId first;
    if (!database) return first;
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::tryCast(database->idOfTextStyleTable().fetchObject(OdDb::kForRead).get());
    if (table.isNull()) return first;
    OdDbSymbolTableIteratorPtr it = table->makeIterator();
    if (!it.isNull() && !it->isDone()) first = it->currentId();
    return first;
  };
  if (styleId.isNull()) styleId = firstStyle();
  if (!styleId.isNull()) {
    textStyle = OdDbTextStyleTableRecord::tryCast(styleId.fetchObject(OdDb::kForRead).get());
    if (textStyle.isNull()) {
      styleId = firstStyle();
      if (!styleId.isNull()) textStyle = OdDbTextStyleTableRecord::tryCast(styleId.fetchObject(OdDb::kForRead).get());
    }
    if (!textStyle.isNull()) text->setStyleId(styleId);
  }
  text->setBoxWidth(0.0);
  text->setColorFrom(styleDimclrt(style), true);
  text->setTransparencyValue(entityTransparency, true);

  double height = 0.0;
  const double fixed = textStyle.isNull() ? 0.0 : textStyle->textHeight();
  if (std::fabs(fixed) > 1e-10)
    height = fromContextData ? fixed * style->fetchDimscale() : fixed;
  else
    height = scaledDimtxt(style);
  if (height > 0.0 && std::isfinite(height)) text->setCharHeight(height);

  text->setAnchorPoint(5);
  text->setLineGapRule(lineSpacingStyle == 2 ? 2 : 1);
  text->setLineGapFactor(lineSpacingFactor < 0.25 || lineSpacingFactor > 4.0 || !std::isfinite(lineSpacingFactor)
                             ? 1.0
                             : lineSpacingFactor);
  text->setLineweightValue(entityLineweight, true);
  if (textFillMode != 0) {
    text->setMaskFilled(true);
    if (textFillMode & 1) text->setMaskUsesDrawingBackground(true);
    const bool metric = database && database->getMEASUREMENT() == 1;
    text->setMaskBorderScale(metric ? 1.1 : 1.25);
    if (textFillMode & 2) text->setMaskColor(textFillColor);
  }
}

void OdDimRecomputor::createDimensionText(OdDbMTextPtr& text, OdDimStyle* style) {
  text = OdDbMTextPtr();
  if (dimensionText == OdString(OD_T(" "))) return;
  OdDbMTextPtr mtext = OdDbMText::createObject();
  setupTextEntity(mtext.get(), style);
  mtext->setInsertionPoint(OdGePoint3d(textPosition.x, textPosition.y, 0.0));
  OdString contents;
  prepareText(contents, style);
  if (!contents.isEmpty()) contents = dimtext::convertPercentCodes(contents);
  mtext->setRawContents(contents);
  text = mtext;
}

void OdDimRecomputor::createInspectionTexts(OdDbMTextPtr& label, OdDbMTextPtr& rate, OdDimStyle* style) {
  if (!inspectionOn) return;
  if (inspectionFlags & 0x10) {
    label = OdDbMText::createObject();
    setupTextEntity(label.get(), style);
    label->setRawContents(inspectionLabel);
  }
  if (inspectionFlags & 0x20) {
    rate = OdDbMText::createObject();
    setupTextEntity(rate.get(), style);
    rate->setRawContents(inspectionRate);
  }
}

// ---------------------------------------------------------------------------------------------
// Extension lines and arrowheads.

void OdDimRecomputor::addExtensionLine(const OdGePoint3d& start, const OdGePoint3d& end, OdDimEntityArray& entities,
                                       OdDimStyle* style, double extra, const OdGeVector3d& fallback,
                                       double obliqueAngle) {
  const double scale = style->fetchDimscale();
  double offset = style->fetchDimexo() * scale;
  double beyond = style->fetchDimexe() * scale;
  if (std::fabs(obliqueAngle) > 1e-10) {
    const double a =
        obliqueAngle > std::numbers::pi ? std::fabs(std::numbers::pi - obliqueAngle) : std::fabs(obliqueAngle);
    const double s = std::fabs(std::sin(a));
    if (s > 1e-10) {
      offset /= s;
      beyond /= s;
    }
  }
  OdGePoint3d from, to;
  const double d = start.distanceTo(end);
  if (d > 1e-10) {
    const OdGeVector3d u = (end - start) / d;
    if (fixedExtLineOn && style->fetchDimexo() * scale + fixedExtLineLength < d)
      from = end - u * fixedExtLineLength;
    else
      from = start + u * offset;
    to = end + u * beyond;
    if (std::fabs(extra) > 1e-10) to += u * (2.0 * style->fetchDimgap() * scale + extra);
  } else {
    from = start + fallback * offset;
    to = end + fallback * beyond;
  }
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(from);
  line->assignEndPoint(to);
  line->setColorFrom(styleDimclre(style), true);
  line->setLineweightValue(styleDimlwe(style), true);
  line->setLinetypeScaleValue(entityLinetypeScale, true);
  line->setTransparencyValue(entityTransparency, true);
  entities.append(OdDbEntityPtr(line.get()));
}

void OdDimRecomputor::addExtensionLine1(const OdGePoint3d& start, const OdGePoint3d& end, OdDimEntityArray& entities,
                                        OdDimStyle* style, double extra, const OdGeVector3d& fallback) {
  if (styleDimse1(style)) return;
  const bool over = styleDimjust(style) == kDimJustOverFirst && styleDimtad(style) == kDimTadAbove;
  addExtensionLine(start, end, entities, style, over ? extra : 0.0, fallback, 0.0);
  if (!extLine1LinetypeId.isNull()) entities.last()->setLinetypeById(extLine1LinetypeId, true);
}

void OdDimRecomputor::addExtensionLine2(const OdGePoint3d& start, const OdGePoint3d& end, OdDimEntityArray& entities,
                                        OdDimStyle* style, double extra, const OdGeVector3d& fallback) {
  if (styleDimse2(style)) return;
  const bool over = styleDimjust(style) == kDimJustOverSecond && styleDimtad(style) == kDimTadAbove;
  addExtensionLine(start, end, entities, style, over ? extra : 0.0, fallback, 0.0);
  if (!extLine2LinetypeId.isNull()) entities.last()->setLinetypeById(extLine2LinetypeId, true);
}

void OdDimRecomputor::addArrowhead(const OdGePoint3d& tip, const OdGeVector3d& direction, OdDimEntityArray& entities,
                                   OdDimStyle* style, const OdDbObjectId& blockId) {
  const double size = scaledDimasz(style);
  if (std::fabs(size) <= 1e-10 || !std::isfinite(size)) return;
  if (!blockId.isNull()) {
    OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
    ref->assignBlockRecord(blockId);
    ref->setLineweightValue(styleDimlwd(style), true);
    ref->setColorFrom(styleDimclrd(style), true);
    ref->assignPosition(tip);
    ref->assignScaleFactors(blockref::acceptedScale(OdGeScale3d(size, size, size), nullptr));
    ref->assignRotation(dimgeom::normAngle(std::atan2(-direction.y, -direction.x)));
    entities.append(OdDbEntityPtr(ref.get()));
    return;
  }
  const OdGeVector3d n = dimgeom::unit(dimgeom::kZAxis.crossProduct(direction));
  OdDbSolidPtr solid = OdDbSolid::createObject();
  solid->setColorFrom(styleDimclrd(style), true);
  solid->setTransparencyValue(entityTransparency, true);
  solid->assignPointAt(0, tip + direction * size + n * (size / 6.0));
  solid->assignPointAt(1, tip + direction * size - n * (size / 6.0));
  solid->assignPointAt(2, tip);
  solid->assignPointAt(3, tip);
  entities.append(OdDbEntityPtr(solid.get()));
}

void OdDimRecomputor::addArrowhead1(const OdGePoint3d& tip, const OdGeVector3d& direction, OdDimEntityArray& entities,
                                    OdDimStyle* style) {
  if (styleDimsd1(style)) return;
  addArrowhead(tip, direction, entities, style, arrowBlockOf(style, 0));
}

void OdDimRecomputor::addArrowhead2(const OdGePoint3d& tip, const OdGeVector3d& direction, OdDimEntityArray& entities,
                                    OdDimStyle* style) {
  if (styleDimsd2(style)) return;
  addArrowhead(tip, direction, entities, style, arrowBlockOf(style, 1));
}

// ---------------------------------------------------------------------------------------------
// Frames.

void OdDimRecomputor::addTextFrame(OdDimStyle* style, OdDbMText* text, OdDimEntityArray& entities) {
  if (!text) return;
  const double g = scaledDimgap(style);
  if (!(g < 0.0)) return;
  OdGeExtents3d box;
  if (!OdRecomputorEngine::unrotatedExtents(text, box)) return;
  const double a = std::fabs(g);
  const OdGePoint3d mn = box.minPoint(), mx = box.maxPoint();
  const OdGePoint3d origin = text->insertionPoint();
  const double turn = dimgeom::ccwAngle(dimgeom::kXAxis, text->xAxisDirection());
  OdGePoint3d c[4] = {OdGePoint3d(mn.x - a, mn.y - a, 0), OdGePoint3d(mx.x + a, mn.y - a, 0),
                      OdGePoint3d(mx.x + a, mx.y + a, 0), OdGePoint3d(mn.x - a, mx.y + a, 0)};
  for (OdGePoint3d& p : c) p = dimgeom::rotatedAbout(p, dimgeom::flat(origin), turn);
  for (int i = 0; i < 4; ++i) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(c[i]);
    line->assignEndPoint(c[(i + 1) % 4]);
    line->setColorFrom(styleDimclrd(style), true);
    line->setLineweightValue(styleDimlwd(style), true);
    if (!entityLinetypeId.isNull()) line->setLinetypeById(entityLinetypeId, true);
    line->setLinetypeScaleValue(entityLinetypeScale, true);
    entities.append(OdDbEntityPtr(line.get()));
  }
}

void OdDimRecomputor::addInspectionFrame(OdDimStyle* style, OdRecomputorEngine& engine, OdDimEntityArray& entities) {
  if (!inspectionOn) return;
  const OdGePoint3d centre = dimgeom::flat(engine.textCenter);
  const double turn = dimgeom::ccwAngle(dimgeom::kXAxis, engine.textDirection);
  auto map = [&](double x, double y) { return dimgeom::rotatedAbout(OdGePoint3d(x, y, 0.0), centre, turn); };
  auto width = [](const OdGeExtents3d& b) {
    return OdRecomputorEngine::isValidBox(b) ? b.maxPoint().x - b.minPoint().x : 0.0;
  };
  const double w = engine.totalTextWidth();
  const double left = centre.x - w / 2.0;
  const double gapScaled = scaledDimgap(style);
  const double G = 2.0 * std::fabs(gapScaled);
  const bool label = (inspectionFlags & 0x10) != 0, rate = (inspectionFlags & 0x20) != 0;
  const double w2 = width(engine.secondTextBox), w1 = width(engine.primaryTextBox), w3 = width(engine.thirdTextBox);
  double start = left;
  if (label) {
    engine.labelPosition = map(left + w2 / 2.0, centre.y);
    start = left + w2 + G;
  }
  engine.textCenter = map(start + w1 / 2.0, centre.y);
  if (rate) engine.ratePosition = map(start + w1 + G + w3 / 2.0, centre.y);

  const double h = engine.textHeight(true);
  auto line = [&](const OdGePoint3d& a, const OdGePoint3d& b) {
    OdDbLinePtr l = OdDbLine::createObject();
    l->assignStartPoint(a);
    l->assignEndPoint(b);
    l->setColorFrom(styleDimclrd(style), true);
    l->setLineweightValue(styleDimlwd(style), true);
    if (!entityLinetypeId.isNull()) l->setLinetypeById(entityLinetypeId, true);
    l->setLinetypeScaleValue(entityLinetypeScale, true);
    entities.append(OdDbEntityPtr(l.get()));
  };
  const double top = centre.y + h / 2.0, bottom = top - h;
  if (inspectionFlags & 3) {
    line(map(left, top), map(left + w, top));
    line(map(left, bottom), map(left + w, bottom));
    const double x1 = left + w2 + G / 2.0;
    if (label) line(map(x1, top), map(x1, bottom));
    if (rate) {
      const double b = label ? x1 + G / 2.0 : left;
      const double x2 = b + G / 2.0 + w1;
      line(map(x2, top), map(x2, bottom));
    }
    if (inspectionFlags & 1) {
      for (int i = 0; i < 2; ++i) {
        OdDbArcPtr arc = OdDbArc::createObject();
        arc->assignCenter(map(i == 0 ? left : left + w, centre.y));
        arc->assignRadius(h / 2.0);
        const double s = (i == 0 ? std::numbers::pi / 2.0 : 3.0 * std::numbers::pi / 2.0) + turn;
        arc->assignStartAngle(dimgeom::normAngle(s));
        arc->assignEndAngle(dimgeom::normAngle(s + std::numbers::pi));
        arc->setColorFrom(styleDimclrd(style), true);
        arc->setLineweightValue(styleDimlwd(style), true);
        if (!dimLineLinetypeId.isNull()) arc->setLinetypeById(dimLineLinetypeId, true);
        arc->setLinetypeScaleValue(entityLinetypeScale, true);
        entities.append(OdDbEntityPtr(arc.get()));
      }
    } else {
      line(map(left - h / 2.0, centre.y), map(left, top));
      line(map(left - h / 2.0, centre.y), map(left, bottom));
      line(map(left + w + h / 2.0, centre.y), map(left + w, top));
      line(map(left + w + h / 2.0, centre.y), map(left + w, bottom));
    }
  } else if (gapScaled < 0.0) {
    const double x0 = left - std::fabs(gapScaled), x1 = x0 + G + w;
    line(map(x0, bottom), map(x1, bottom));
    line(map(x1, bottom), map(x1, top));
    line(map(x1, top), map(x0, top));
    line(map(x0, top), map(x0, bottom));
  }
}
