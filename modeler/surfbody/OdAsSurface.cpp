/*
 * Reads and writes the surface descriptions a surface body carries: an undefined one, four placed
 * kinds with shared code, and a surface of revolution with a spline profile. The body reads the
 * kind code, gets an empty object from makeAsSurface and lets it read its own fields. In DWG the
 * fields have a fixed order that reader and writer must share. In DXF the group codes tell the
 * fields apart, and the readers run to the end of the data, passing over codes they do not know.
 */
#include "modeler/surfbody/OdAsSurface.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

// ---- undefined

OdResult OdAsUndefined::readDwg(OdDbDwgFiler* filer) {
  word1 = filer->readInt16();
  word2 = filer->readInt16();
  value = filer->readDouble();
  return eOk;
}

void OdAsUndefined::writeDwg(OdDbDwgFiler* filer) const {
  filer->writeInt16(word1);
  filer->writeInt16(word2);
  filer->writeDouble(value);
}

// The kind in group 73 is already consumed by the body. Fields may come in any order, and one that
// is absent keeps the value it had.
OdResult OdAsUndefined::readDxf(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 74: word1 = filer->readInt16(); break;
      case 75: word2 = filer->readInt16(); break;
      case 41: value = filer->readDouble(); break;
      default: break;
    }
  }
  return eOk;
}

OdResult OdAsUndefined::writeDxf(OdDbDxfFiler* filer) const {
  // The other kinds file their code under 72; the body's DXF reader accepts both.
  filer->writeInt16(73, static_cast<OdInt16>(kindCode()));
  filer->writeInt16(74, word1);
  filer->writeInt16(75, word2);
  filer->writeDouble(41, value);
  return eOk;
}

// ---- cylinder, cone, sphere, torus

OdResult OdAsPlacedSurface::readDwg(OdDbDwgFiler* filer) {
  origin = filer->readPoint3d();
  axis = filer->readVector3d();
  reference = filer->readVector3d();
  startAngle = filer->readDouble();
  endAngle = filer->readDouble();
  real42 = filer->readDouble();
  // The kind of surface decides whether these two reals are in the record. Reader and writer must
  // ask the same questions in the same order: a real filed but not read would be taken for the
  // body's wire data flag, which comes next.
  if (filesReal43()) real43 = filer->readDouble();
  if (filesReal44()) real44 = filer->readDouble();
  return eOk;
}

void OdAsPlacedSurface::writeDwg(OdDbDwgFiler* filer) const {
  filer->writePoint3d(origin);
  filer->writeVector3d(axis);
  filer->writeVector3d(reference);
  filer->writeDouble(startAngle);
  filer->writeDouble(endAngle);
  filer->writeDouble(real42);
  if (filesReal43()) filer->writeDouble(real43);
  if (filesReal44()) filer->writeDouble(real44);
}

OdResult OdAsPlacedSurface::readDxf(OdDbDxfFiler* filer) {
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: origin = filer->readPoint3d(); break;
      case 11: axis = filer->readVector3d(); break;
      case 12: reference = filer->readVector3d(); break;
      case 50: startAngle = filer->readDouble(); break;
      case 51: endAngle = filer->readDouble(); break;
      case 42: real42 = filer->readDouble(); break;
      // Groups 43 and 44 are taken for every kind, since the code alone identifies them; the
      // writer files them only for the kinds that have them.
      case 43: real43 = filer->readDouble(); break;
      case 44: real44 = filer->readDouble(); break;
      default: break;
    }
  }
  return eOk;
}

OdResult OdAsPlacedSurface::writeDxf(OdDbDxfFiler* filer) const {
  // This must come first: the body takes the group after its own counts as the kind and leaves the
  // rest to readDxf.
  filer->writeInt16(72, static_cast<OdInt16>(kindCode()));
  filer->writePoint3d(10, origin);
  filer->writeVector3d(11, axis);
  filer->writeVector3d(12, reference);
  filer->writeDouble(50, startAngle);
  filer->writeDouble(51, endAngle);
  filer->writeDouble(42, real42);
  if (filesReal43()) filer->writeDouble(43, real43);
  if (filesReal44()) filer->writeDouble(44, real44);
  return eOk;
}

// ---- surface of revolution

OdResult OdAsRevolve::readDwg(OdDbDwgFiler* filer) {
  origin = filer->readPoint3d();
  axis = filer->readVector3d();
  startAngle = filer->readDouble();
  endAngle = filer->readDouble();
  order = filer->readInt16();
  // The flag stands before the counts, but the weights it announces come last, after all the
  // points.
  const bool rational = filer->readBool();
  // Counts are 16-bit; a negative one is damage. Arrays grow as read, so a count beyond the
  // record runs out of record first.
  const OdInt16 knotCount = filer->readInt16();
  if (knotCount < 0) return eMakeMeProxy;
  // Cleared so that reading into a used object replaces its values instead of adding to them.
  knots.clear();
  for (OdInt16 i = 0; i < knotCount; ++i) knots.push_back(filer->readDouble());
  const OdInt16 pointCount = filer->readInt16();
  if (pointCount < 0) return eMakeMeProxy;
  controlPoints.clear();
  for (OdInt16 i = 0; i < pointCount; ++i) controlPoints.push_back(filer->readPoint3d());
  // Cleared for non-rational profiles too, because both writers take an empty list of weights to
  // mean that the profile is not rational.
  weights.clear();
  if (rational)
    for (OdInt16 i = 0; i < pointCount; ++i) weights.push_back(filer->readDouble());
  return eOk;
}

void OdAsRevolve::writeDwg(OdDbDwgFiler* filer) const {
  filer->writePoint3d(origin);
  filer->writeVector3d(axis);
  filer->writeDouble(startAngle);
  filer->writeDouble(endAngle);
  filer->writeInt16(order);
  const bool rational = !weights.isEmpty();
  filer->writeBool(rational);
  filer->writeInt16(static_cast<OdInt16>(knots.size()));
  for (double k : knots) filer->writeDouble(k);
  filer->writeInt16(static_cast<OdInt16>(controlPoints.size()));
  for (const OdGePoint3d& p : controlPoints) filer->writePoint3d(p);
  // The reader expects one weight per point, so the loop runs over the points: with 4 points and 3
  // weights the fourth goes out as 1.0.
  if (rational)
    for (OdUInt32 i = 0; i < controlPoints.size(); ++i) filer->writeDouble(i < weights.size() ? weights[i] : 1.0);
}

// Each count group sizes its array and the value groups then fill it in order, so a count has to
// come before its values.
OdResult OdAsRevolve::readDxf(OdDbDxfFiler* filer) {
  OdUInt32 knotsFilled = 0, pointsFilled = 0, weightsFilled = 0;
  bool weightsSized = false;
  // A negative count holds nothing.
  auto count = [](OdInt16 value) { return value < 0 ? 0u : static_cast<OdUInt32>(value); };
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 10: origin = filer->readPoint3d(); break;
      case 11: axis = filer->readVector3d(); break;
      case 50: startAngle = filer->readDouble(); break;
      case 51: endAngle = filer->readDouble(); break;
      case 75: order = filer->readInt16(); break;
      // The rational flag is read and dropped; the weights in group 46 themselves make the profile
      // rational.
      case 76: filer->readInt16(); break;
      case 77:
        knots.resize(count(filer->readInt16()));
        knotsFilled = 0;
        break;
      case 45: {
        const double k = filer->readDouble();
        // Knots beyond the announced count are read but not kept: after a count of 4, a fifth is
        // dropped. Points are treated alike.
        if (knotsFilled < knots.size()) knots[knotsFilled++] = k;
        break;
      }
      case 78:
        controlPoints.resize(count(filer->readInt16()));
        pointsFilled = 0;
        break;
      case 13: {
        const OdGePoint3d p = filer->readPoint3d();
        if (pointsFilled < controlPoints.size()) controlPoints[pointsFilled++] = p;
        break;
      }
      case 46: {
        const double w = filer->readDouble();
        // Weights have no count of their own. The first one sizes the list to the number of
        // points, so group 78 must have come before.
        if (!weightsSized) {
          weights.resize(controlPoints.size());
          weightsSized = true;
        }
        // Surplus weights are an error, unlike surplus knots and points: with 3 points the fourth
        // weight throws.
        if (weightsFilled >= weights.size()) throw OdError(eInvalidIndex);
        weights[weightsFilled++] = w;
        break;
      }
      default: break;
    }
  }
  return eOk;
}

OdResult OdAsRevolve::writeDxf(OdDbDxfFiler* filer) const {
  filer->writeInt16(72, static_cast<OdInt16>(kindCode()));
  filer->writePoint3d(10, origin);
  filer->writeVector3d(11, axis);
  filer->writeDouble(50, startAngle);
  filer->writeDouble(51, endAngle);
  filer->writeInt16(75, order);
  filer->writeInt16(76, weights.isEmpty() ? 0 : 1);
  // Each count goes out ahead of its values, as readDxf needs it to size the array.
  filer->writeInt16(77, static_cast<OdInt16>(knots.size()));
  for (double k : knots) filer->writeDouble(45, k);
  filer->writeInt16(78, static_cast<OdInt16>(controlPoints.size()));
  for (const OdGePoint3d& p : controlPoints) filer->writePoint3d(13, p);
  for (double w : weights) filer->writeDouble(46, w);
  return eOk;
}

// The numbers are part of the file format, as both of the body's readers pass the filed code here.
// The caller owns the result; null stands for an unknown kind, which the body's readers answer
// with a proxy.
std::unique_ptr<OdAsSurface> makeAsSurface(int kind) {
  switch (kind) {
    case 0: return std::make_unique<OdAsUndefined>();
    case 1: return std::make_unique<OdAsCylinder>();
    case 2: return std::make_unique<OdAsCone>();
    case 3: return std::make_unique<OdAsSphere>();
    case 4: return std::make_unique<OdAsTorus>();
    case 5: return std::make_unique<OdAsRevolve>();
    default: return nullptr;
  }
}
