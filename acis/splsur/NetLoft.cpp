/*
 * Reads and writes the construction data of net, loft and closed-loft surfaces, with the stream
 * version choosing the fields at each level. A surface hands the stream to its lists of
 * construction curves, each of those to its sections, and a section to the curve and surface
 * definitions it owns. Fields are found by position, so a reader and its writer must keep the same
 * order and the same version bounds. Element counts pass through checkCount before they drive a
 * loop or an allocation. Net and loft put their own fields before those of Spl_sur, the closed
 * loft after them.
 */
#include "acis/splsur/NetLoft.h"

#include "acis/geometry/AnalyticCurves.h"
#include "acis/geometry/AnalyticSurfaces.h"
#include "runtime/errors/OdError.h"

namespace ACIS {

// ---- sections

void NetSkinSection::clear() {
  // These values must match the member initialisers. read starts from here, so a field that a
  // version lacks ends up the same as in a new section.
  delete curve;
  curve = nullptr;
  delete supportSurface;
  supportSurface = nullptr;
  count = 1;
  supportPcurve = BS2_Curve();
  sectionFlag.setValue(false);
  sectionKind = 211;
  gridRows = gridColumns = 0;
  gridValues.clear();
  firstValue = secondValue = rangeStart = rangeEnd = 0.0;
  hasSupportSurface = 0;
}

// The support surface has two places in the stream: from 21500 it follows the curve
// unconditionally, from 21200 to 21499 it comes last and only when hasSupportSurface is set. Below
// 21200 a section is its curve alone.
void NetSkinSection::read(File* file, AUXStreamIn& in) {
  clear();
  const int32_t v = in.version();
  if (v >= 21500) in.readLong(count);
  curve = readCurveDefByKind(file, in);
  if (v >= 21500) {
    supportSurface = readSurfaceDefByKind(file, in);
    supportPcurve.readFrom(in);
    in.readLogical(sectionFlag);
  }
  if (v >= 21200) {
    in.readLong(sectionKind);
    if (sectionKind == 212 || sectionKind == 213) {
      in.readLong(gridRows);
      in.readLong(gridColumns);
      if (gridRows < 0 || gridColumns < 0) raise(ABError::kUnexpectedData);
      // The grid is one flat run whose length follows from the two sizes: 3 rows and 4 columns
      // give (4 + 2) * 3 * 2 = 36 doubles. The 64-bit product lets large sizes reach checkCount
      // without wrapping.
      const int64_t n = (static_cast<int64_t>(gridColumns) + 2) * gridRows * 2;
      in.checkCount(n);
      gridValues.resize(static_cast<unsigned>(n));
      for (int64_t i = 0; i < n; ++i) in.readDouble(gridValues[static_cast<unsigned>(i)]);
    } else {
      in.readDouble(firstValue);
      in.readDouble(secondValue);
      // These two doubles are the length and lower limit that write takes from the curve's range;
      // they are read only to move past them.
      in.doubleValue();
      in.doubleValue();
      in.readDouble(rangeStart);
      in.readDouble(rangeEnd);
      // A curve that already has both bounds keeps them; one with an open side takes the stored
      // range.
      if (!curve->range().hasBothBounds()) curve->range() = OdGeParamInterval(rangeStart, rangeEnd, 1e-12);
    }
    if (v < 21500) {
      in.readLong(hasSupportSurface);
    } else {
      AUXLogicalTF flag;
      in.readLogical(flag);
      hasSupportSurface = flag ? 1 : 0;
    }
    if (hasSupportSurface && v < 21500) {
      readInlineSurface(supportSurface, file, in);
      supportPcurve.readFrom(in);
    }
  }
  // After a read supportSurface is never null: a section without a support holds the null surface.
  if (!supportSurface) supportSurface = new Null_surfaceDef(file);
}

void NetSkinSection::write(File*, AUXStreamOut& out) {
  const int32_t v = out.version();
  if (v >= 21500) out.writeLong(count);
  writeInlineCurve(curve, out);
  if (v < 21200) return;
  if (v >= 21500) {
    writeInlineSurface(supportSurface, out);
    supportPcurve.writeTo(out);
    out.writeLogical(sectionFlag);
    out.writeLong(sectionKind);
  } else {
    // Kind 213 goes out as 212 below 21500. Both carry the same grid fields, so what follows still
    // fits, but reading the result gives 212.
    out.writeLong(sectionKind == 213 ? 212 : sectionKind);
  }
  if (sectionKind == 212 || sectionKind == 213) {
    out.writeLong(gridRows);
    out.writeLong(gridColumns);
    // The reader works out the count from the two sizes, so gridValues must hold exactly
    // (gridColumns + 2) * gridRows * 2 entries.
    for (unsigned i = 0; i < gridValues.length(); ++i) out.writeDouble(gridValues[i]);
  } else {
    const OdGeParamInterval& range = curve->range();
    out.writeDouble(firstValue);
    out.writeDouble(secondValue);
    // Length and lower limit come from the curve's present range, while rangeStart and rangeEnd go
    // out as they were stored. An open lower side is written as 0.
    out.writeDouble(range.length());
    out.writeDouble(range.isBoundedBelow() ? range.lowerLimit() : 0.0);
    out.writeDouble(rangeStart);
    out.writeDouble(rangeEnd);
  }
  if (v < 21500)
    out.writeLong(hasSupportSurface);
  else
    out.writeLogical(AUXLogicalTF(hasSupportSurface == 1));
  if (hasSupportSurface && v < 21500) {
    writeInlineSurface(supportSurface, out);
    supportPcurve.writeTo(out);
  }
}

// ---- construction curves

void NetSkinBaseCurve::clear() {
  // The lists hold plain pointers owned by this curve, so the elements are deleted before the
  // lists are emptied. read calls this too, which is why the single pointers go back to null.
  for (NetSkinSection* section : sections) delete section;
  sections.clear();
  delete curve;
  curve = nullptr;
  for (BS3_Curve* spline : bsplineCurves) delete spline;
  bsplineCurves.clear();
  delete surface;
  surface = nullptr;
  curveTag = -1;
}

void NetSkinBaseCurve::read(File* file, AUXStreamIn& in) {
  AUXStreamIn::NestingGuard guard(in);
  clear();
  const int32_t v = in.version();
  if (v >= 21200) {
    const int32_t n = in.longValue();
    in.checkCount(n);
    for (int32_t i = 0; i < n; ++i) {
      // The section joins the list before it is read, so if its read raises, clear still frees it.
      sections.push_back(new NetSkinSection());
      sections.back()->read(file, in);
    }
    curve = readCurveDefByKind(file, in);
    const int32_t m = in.longValue();
    in.checkCount(m);
    for (int32_t i = 0; i < m; ++i) {
      bsplineCurves.push_back(new BS3_Curve());
      bsplineCurves.back()->readFrom(in);
    }
    if (v >= 21500) in.readLong(curveTag);
  } else {
    // This older form has no section count and no curve after the section, so curve is still null
    // here and gets the null curve below.
    sections.push_back(new NetSkinSection());
    sections.back()->read(file, in);
  }
  if (!curve) curve = new Null_curveDef(file);
}

void NetSkinBaseCurve::write(File* file, AUXStreamOut& out) {
  const int32_t v = out.version();
  // A curve made without its curve (a closed loft with no guide) writes the null curve a read
  // would give it, rather than failing the whole model.
  if (!curve) curve = new Null_curveDef(file);
  if (v >= 21200) {
    out.writeLong(static_cast<int32_t>(sections.size()));
    for (NetSkinSection* section : sections) section->write(file, out);
    writeInlineCurve(curve, out);
    out.writeLong(static_cast<int32_t>(bsplineCurves.size()));
    for (BS3_Curve* spline : bsplineCurves) spline->writeTo(out);
    if (v >= 21500) out.writeLong(curveTag);
  } else {
    // Older files hold one section; one with a null curve stands for none.
    if (sections.empty()) {
      sections.push_back(new NetSkinSection());
      sections.back()->curve = new Null_curveDef(file);
    }
    if (!sections.front()->curve) sections.front()->curve = new Null_curveDef(file);
    sections.front()->write(file, out);
  }
  out.newLineIndent();
}

void NetSplineCurveU::read(File* file, AUXStreamIn& in) {
  // The base read clears the curve data but leaves parameter alone, so the value read here
  // survives it.
  in.readDouble(parameter);
  NetSkinBaseCurve::read(file, in);
}

void NetSplineCurveU::write(File* file, AUXStreamOut& out) {
  out.writeDouble(parameter);
  out.newLineIndent();
  NetSkinBaseCurve::write(file, out);
}

void NetSplineCurveV::read(File* file, AUXStreamIn& in) {
  // This call also runs clear, which deletes any earlier surface, so it has to come before the
  // surface is read.
  NetSplineCurveU::read(file, in);
  const int32_t v = in.version();
  if (v >= 20800 && v < 21200)
    readInlineSurface(surface, file, in);
  else {
    delete surface;
    surface = new Null_surfaceDef(file);
  }
}

void NetSplineCurveV::write(File* file, AUXStreamOut& out) {
  NetSplineCurveU::write(file, out);
  const int32_t v = out.version();
  if (v >= 20800 && v < 21200) {
    if (!surface) surface = new Null_surfaceDef(file);
    writeInlineSurface(surface, out);
  }
}

// ---- net

Net_spl_sur::Net_spl_sur(File* file) : TailFlagSplSur(file) {
  // The laws live as long as the surface, so reading and writing use them without a null test. An
  // absent law is a LawDef set to null, not a null pointer.
  for (LawDef*& law : laws) law = new LawDef(file);
}

Net_spl_sur::~Net_spl_sur() {
  for (LawDef* law : laws) delete law;
}

AUXStreamIn& Net_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  uCurves.clear();
  vCurves.clear();
  const int32_t nU = in.longValue();
  in.checkCount(nU);
  for (int32_t i = 0; i < nU; ++i) uCurves.append()->read(m_file, in);
  const int32_t nV = in.longValue();
  in.checkCount(nV);
  for (int32_t i = 0; i < nV; ++i) vCurves.append()->read(m_file, in);
  // There is one pair for each crossing, so 3 u curves and 2 v curves give 6. The product is taken
  // in 64 bits so that checkCount sees its true size.
  const int64_t pairs = static_cast<int64_t>(nU) * nV;
  in.checkCount(pairs);
  intersectionParams.assign(static_cast<size_t>(pairs), std::pair<double, double>(0.0, 0.0));
  for (std::pair<double, double>& pair : intersectionParams) {
    // The stream holds the second value ahead of the first, and writeTo keeps that order.
    in.readDouble(pair.second);
    in.readDouble(pair.first);
  }
  uCurveValues.clear();
  intersectionVectors.clear();
  if (v >= 21200) {
    uCurveValues.resize(static_cast<unsigned>(2 * nU));
    for (unsigned i = 0; i < uCurveValues.length(); ++i) in.readDouble(uCurveValues[i]);
    in.readLong(netMode);
    intersectionVectors.resize(static_cast<unsigned>(pairs));
    for (unsigned i = 0; i < intersectionVectors.length(); ++i) in.readVector(intersectionVectors[i]);
  } else {
    // Streams below 21200 lack these fields, so they get fillers: two values of -1 per u curve,
    // the same filler writeTo pads with, then mode 1 and zero vectors.
    uCurveValues.resize(static_cast<unsigned>(2 * nU), -1.0);
    netMode = 1;
    intersectionVectors.resize(static_cast<unsigned>(pairs), OdGeVector3d(0, 0, 0));
  }
  for (LawDef* law : laws) {
    if (v >= 700) {
      law->readFrom(in);
    } else {
      // Without this, laws from an earlier read would stay in place when a stream below 700 is
      // read.
      law->clearData();
      law->setNull();
    }
  }
  return Spl_sur::readFrom(in);
}

AUXStreamOut& Net_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  const size_t nU = uCurves.size(), nV = vCurves.size();
  out.writeLong(static_cast<int32_t>(nU));
  out.newLineIndent();
  for (size_t i = 0; i < nU; ++i) uCurves[i].write(m_file, out);
  out.newLineIndent();
  out.writeLong(static_cast<int32_t>(nV));
  out.newLineIndent();
  for (size_t i = 0; i < nV; ++i) vCurves[i].write(m_file, out);
  out.newLineIndent();
  // The reader expects nU * nV pairs, so the list is brought to that size first, with zero pairs
  // as padding. With nU = 3, v curve 1 and u curve 2 meet at 1 * 3 + 2 = 5.
  if (intersectionParams.size() != nU * nV) intersectionParams.resize(nU * nV, std::pair<double, double>(0.0, 0.0));
  for (size_t i = 0; i < nV; ++i) {
    for (size_t j = 0; j < nU; ++j) {
      const std::pair<double, double>& pair = intersectionParams[i * nU + j];
      out.writeDouble(pair.second);
      out.writeDouble(pair.first);
    }
    out.newLineIndent();
  }
  if (v >= 21200) {
    uCurveValues.resize(static_cast<unsigned>(2 * nU), -1.0);
    for (unsigned i = 0; i < uCurveValues.length(); ++i) out.writeDouble(uCurveValues[i]);
    out.writeLong(netMode);
    intersectionVectors.resize(static_cast<unsigned>(nU * nV), OdGeVector3d(0, 0, 0));
    for (unsigned i = 0; i < intersectionVectors.length(); ++i) out.writeVector(intersectionVectors[i]);
  }
  if (v >= 700) {
    out.newLineIndent();
    for (LawDef* law : laws) law->writeTo(out);
  }
  return Spl_sur::writeTo(out);
}

// ---- closed loft

AUXStreamIn& Cl_loft_spl_sur::readFrom(AUXStreamIn& in) {
  const int32_t v = in.version();
  pathVector.set(0, 0, 0);
  leadLogical.setValue(false);
  extraCount = 0;
  thirdLogical.setValue(false);
  fourthLogical.setValue(false);
  Spl_sur::readFrom(in);
  if (v >= 21500) in.readLogical(leadLogical);
  guide.read(m_file, in);
  // sectionCount, sectionCurves and sectionParams must agree: writeTo loops to sectionCount and
  // indexes both lists with it, so adding or removing a section means changing all three.
  in.readLong(sectionCount);
  in.checkCount(sectionCount);
  sectionCurves.clear();
  sectionParams.resize(static_cast<unsigned>(sectionCount));
  for (int32_t i = 0; i < sectionCount; ++i) {
    sectionCurves.append()->read(m_file, in);
    in.readDouble(sectionParams[static_cast<unsigned>(i)]);
  }
  in.readLogical(firstLogical);
  in.readLogical(secondLogical);
  if (v >= 21500) {
    in.readLong(extraCount);
    in.readLogical(thirdLogical);
    in.readLogical(fourthLogical);
  }
  in.readLong(pathKind);
  // Kind 1 is followed by a curve and kind 0 by a vector. Any other kind raises, since the length
  // of what follows would be unknown; writeTo refuses the same values.
  if (pathKind == 1)
    pathCurve.readFrom(in);
  else if (pathKind == 0)
    in.readVector(pathVector);
  else
    raise(ABError::kInconsistent);
  return in.readInterval(pathRange);
}

AUXStreamOut& Cl_loft_spl_sur::writeTo(AUXStreamOut& out) {
  const int32_t v = out.version();
  // subtypeName gives the exact surface's name below 21200, so the body has to take that form as
  // well. The guide, sections and path are not written then.
  if (v < 21200) {
    writeAsExactSurface(out);
    return out;
  }
  Spl_sur::writeTo(out);
  if (v >= 21500) out.writeLogical(leadLogical);
  guide.write(m_file, out);
  out.writeLong(sectionCount);
  out.newLineIndent();
  for (int32_t i = 0; i < sectionCount; ++i) {
    sectionCurves[static_cast<size_t>(i)].write(m_file, out);
    out.writeDouble(sectionParams[static_cast<unsigned>(i)]);
    out.newLineIndent();
  }
  out.writeLogical(firstLogical);
  out.newLineIndent();
  out.writeLogical(secondLogical);
  out.newLineIndent();
  if (v >= 21500) {
    out.writeLong(extraCount);
    out.writeLogical(thirdLogical);
    out.newLineIndent();
    out.writeLogical(fourthLogical);
    out.newLineIndent();
  }
  out.writeLong(pathKind);
  out.newLineIndent();
  if (pathKind == 1)
    pathCurve.writeTo(out);
  else if (pathKind == 0)
    out.writeVector(pathVector);
  else
    raise(ABError::kInconsistent);
  return out.writeInterval(pathRange);
}

// ---- loft

AUXStreamIn& Loft_spl_sur::readFrom(AUXStreamIn& in) {
  firstCurves.clear();
  secondCurves.clear();
  firstParams.clear();
  secondParams.clear();
  const int32_t n = in.longValue();
  in.checkCount(n);
  for (int32_t i = 0; i < n; ++i) {
    // Here the parameter stands before its curve, whereas the closed loft stores it after the
    // curve.
    firstParams.append(in.doubleValue());
    firstCurves.append()->read(m_file, in);
  }
  const int32_t m = in.longValue();
  in.checkCount(m);
  for (int32_t i = 0; i < m; ++i) {
    secondParams.append(in.doubleValue());
    secondCurves.append()->read(m_file, in);
  }
  in.readInterval(firstRange);
  in.readInterval(secondRange);
  for (AUXLogicalTF& logical : loftLogicals) in.readLogical(logical);
  in.readLong(loftCount);
  // Reset ahead of the version test, so a stream below 21600 gives 0 and not the value of an
  // earlier read.
  loftVersionValue = 0;
  if (in.version() >= 21600) in.readLong(loftVersionValue);
  return Spl_sur::readFrom(in);
}

AUXStreamOut& Loft_spl_sur::writeTo(AUXStreamOut& out) {
  if (out.version() < 21200) {
    writeAsExactSurface(out);
    return out;
  }
  out.writeLong(static_cast<int32_t>(firstCurves.size()));
  for (size_t i = 0; i < firstCurves.size(); ++i) {
    // A parameter list shorter than the curve list is made up with 0.0, so each curve still has a
    // number in front of it, as the reader expects.
    out.writeDouble(i < firstParams.length() ? firstParams[static_cast<unsigned>(i)] : 0.0);
    firstCurves[i].write(m_file, out);
  }
  out.writeLong(static_cast<int32_t>(secondCurves.size()));
  for (size_t i = 0; i < secondCurves.size(); ++i) {
    out.writeDouble(i < secondParams.length() ? secondParams[static_cast<unsigned>(i)] : 0.0);
    secondCurves[i].write(m_file, out);
  }
  out.writeInterval(firstRange);
  out.writeInterval(secondRange);
  for (const AUXLogicalTF& logical : loftLogicals) out.writeLogical(logical);
  out.writeLong(loftCount);
  if (out.version() >= 21600) out.writeLong(loftVersionValue);
  out.newLineIndent();
  return Spl_sur::writeTo(out);
}

}  // namespace ACIS
