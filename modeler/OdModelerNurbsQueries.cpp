// The body's answers to the NURBS-surface queries and to the marker and path queries of the
// entities' interface.

#include <limits>

#include "acis/file/ABException.h"
#include "acis/file/File.h"
#include "acis/topology/Topology.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "runtime/errors/OdError.h"

namespace {

// The model's first face when it is the only one; null otherwise.
const ACIS::Face* onlyFace(const ACIS::File* model) {
  if (!model || model->subentityByKind(1, 2)) return nullptr;
  return dynamic_cast<const ACIS::Face*>(model->subentityByKind(1, 1));
}

// Guards the narrowing casts in the marker and path queries: 2147483648 is one past the OdInt32
// maximum, so it is refused here instead of wrapping to a negative marker or index.
bool fitsIn32(OdInt64 value) {
  return value >= std::numeric_limits<OdInt32>::min() && value <= std::numeric_limits<OdInt32>::max();
}

// A face query answered 0 or 5; the model's own error below it is a modelling failure, and an
// engine error reaches the caller as it is.
template <class Query>
OdResult askOnlyFace(const ACIS::File* model, Query query) {
  // A null model, a model without faces and a model with two or more faces all end as
  // eInvalidInput, because onlyFace gives null for each. The query reports by an int in which 0
  // means success; any other number also becomes eInvalidInput, so the caller cannot tell these
  // cases apart.
  try {
    const ACIS::Face* face = onlyFace(model);
    if (!face) return eInvalidInput;
    return query(*face) == 0 ? eOk : eInvalidInput;
  } catch (const ACIS::ABException&) {
    return eGeneralModelingFailure;
  }
}

// The property numbers are fixed by the one-line queries further down: 0 and 1 are the control
// point counts in U and V, 2 and 3 the knot counts, 4 and 5 the degrees, 6 and 7 the closed flags.
OdResult splineValue(const ACIS::File* model, int property, int& out) {
  return askOnlyFace(model, [&](const ACIS::Face& face) { return face.splineProperty(property, out); });
}

// Reads the flag through an int and writes out only on eOk, so a failed query leaves the caller's
// bool as it was.
OdResult splineFlag(const ACIS::File* model, int property, bool& out) {
  int value = 0;
  const OdResult result = splineValue(model, property, value);
  if (result == eOk) out = value != 0;
  return result;
}

// Serves four queries with one call to the face: each caller passes a pointer for the half it
// wants and null for the other. The locals keep the caller's values untouched unless the face
// answers 0.
OdResult periodicity(const ACIS::File* model, bool inU, bool* periodic, double* period) {
  return askOnlyFace(model, [&](const ACIS::Face& face) {
    bool isPeriodic = false;
    double value = 0.0;
    const int answer = face.splinePeriodicity(isPeriodic, value, inU);
    if (answer == 0) {
      if (periodic) *periodic = isPeriodic;
      if (period) *period = value;
    }
    return answer;
  });
}

}  // namespace

// The point and the matrix are unnamed because the answer depends on the marker alone. Results are
// appended, so paths already in the array stay there, and an error returns before anything is
// added.
OdResult OdModelerGeometryNRImpl::subentPathsAtMarker(OdInt32 subentType, OdInt64 gsMarker, const OdGePoint3d&,
                                                      const OdGeMatrix3d&, OdDbFullSubentPathArray& paths,
                                                      const OdArray<OdDbObjectId>& idPath) const {
  if (subentType < 1 || subentType > 3) return eWrongSubentityType;
  // The lookup below takes a 32-bit marker, so the range must be checked before the cast.
  if (!fitsIn32(gsMarker)) return eInvalidInput;
  OdArray<OdBrSubentPath> found;
  const OdResult result = subentPathsByGsMarker(subentType, static_cast<OdInt32>(gsMarker), idPath, found);
  if (result != eOk) return result;
  for (const OdBrSubentPath& each : found) {
    OdDbFullSubentPath path;
    path.ids = each.ids;
    path.kind = each.kind;
    path.index = each.index;
    paths.append(path);
  }
  return eOk;
}

// The reverse of subentPathsAtMarker, for kinds 1 and 2 only; kind 3, which that method accepts,
// is refused here.
OdResult OdModelerGeometryNRImpl::subentityGeometryAt(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  if (path.kind != 1 && path.kind != 2) return eWrongSubentityType;
  // An index too wide for 32 bits cannot name a subentity, so with a model it is eInvalidIndex.
  // Without a model the fault is the missing model, hence eInvalidInput.
  if (!fitsIn32(path.index)) return m_model ? eInvalidIndex : eInvalidInput;
  OdBrSubentPath brPath;
  brPath.ids = path.ids;
  brPath.kind = path.kind;
  brPath.index = static_cast<OdInt32>(path.index);
  OdArray<OdInt32> found;
  const OdResult result = gsMarkersOfSubentity(brPath, found);
  if (result != eOk) return result;
  // The markers are widened into a local array and then assigned, so the caller's array is
  // replaced as a whole on success and left alone on failure.
  OdArray<OdInt64> wide;
  for (OdInt32 marker : found) wide.append(marker);
  markers = wide;
  return eOk;
}

OdResult OdModelerGeometryNRImpl::nurbSurfaceData(int& degreeU, int& degreeV, bool& rational, int& countU, int& countV,
                                                  OdGePoint3dArray& controlPoints, OdGeDoubleArray& knotsU,
                                                  OdGeDoubleArray& knotsV) const {
  return askOnlyFace(m_model.get(), [&](const ACIS::Face& face) {
    // The face's definition includes weights, but this interface has no place for them: they are
    // dropped, and the caller learns only from the rational flag that there were some.
    // controlPointAt gives the weight of a single point.
    OdGeDoubleArray weights;
    return face.splineDefinition(degreeU, degreeV, rational, countU, countV, controlPoints, weights, knotsU, knotsV);
  });
}

OdResult OdModelerGeometryNRImpl::surfaceTriple(OdGePoint3dArray& controlPoints, int& countU, int& countV) const {
  return askOnlyFace(m_model.get(), [&](const ACIS::Face& face) {
    OdGeDoubleArray weights;
    return face.splineControlPoints(countU, countV, controlPoints, weights);
  });
}

OdResult OdModelerGeometryNRImpl::controlPointAt(int uIndex, int vIndex, OdGePoint3d& point, double& weight,
                                                 bool& flag) const {
  // The whole net is fetched for each call, so reading many points is cheaper through
  // surfaceTriple or nurbSurfaceData.
  int countU = 0, countV = 0;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  const OdResult fetched = askOnlyFace(
      m_model.get(), [&](const ACIS::Face& face) { return face.splineControlPoints(countU, countV, points, weights); });
  if (fetched != eOk) return fetched;
  // The net runs with v fastest, so a point's place is u index times the count in v plus v index.
  if (uIndex < 0 || vIndex < 0 || uIndex >= countU || vIndex >= countV) throw OdError(eInvalidIndex);
  // With 4 points in U and 3 in V, the point (2, 1) is at 2 * 3 + 1 = 7 of 12. The product is
  // taken in 64 bits so that large counts cannot overflow an int.
  const OdUInt64 at = static_cast<OdUInt64>(uIndex) * static_cast<OdUInt64>(countV) + static_cast<OdUInt64>(vIndex);
  // Covers a net that holds fewer points than its counts promise. Like the index check above, it
  // throws outside askOnlyFace, so the caller gets an OdError and not a result code.
  if (at >= points.size()) throw OdError(eInvalidIndex);
  point = points[static_cast<unsigned>(at)];
  // A point with no entry in the weights array reports 0.0.
  weight = at < weights.size() ? weights[static_cast<unsigned>(at)] : 0.0;
  // The flag receives the closed-in-U answer. The result is that of this second query, made when
  // point and weight have already been written.
  return isClosedU(flag);
}

OdResult OdModelerGeometryNRImpl::controlPointCountU(int& count) const { return splineValue(m_model.get(), 0, count); }
OdResult OdModelerGeometryNRImpl::controlPointCountV(int& count) const { return splineValue(m_model.get(), 1, count); }
OdResult OdModelerGeometryNRImpl::knotCountU(int& count) const { return splineValue(m_model.get(), 2, count); }
OdResult OdModelerGeometryNRImpl::knotCountV(int& count) const { return splineValue(m_model.get(), 3, count); }
OdResult OdModelerGeometryNRImpl::degreeU(int& degree) const { return splineValue(m_model.get(), 4, degree); }
OdResult OdModelerGeometryNRImpl::degreeV(int& degree) const { return splineValue(m_model.get(), 5, degree); }
OdResult OdModelerGeometryNRImpl::isClosedU(bool& closed) const { return splineFlag(m_model.get(), 6, closed); }
OdResult OdModelerGeometryNRImpl::isClosedV(bool& closed) const { return splineFlag(m_model.get(), 7, closed); }

// The bool handed to the face picks the direction: true for U, false for V, as in periodicity.
OdResult OdModelerGeometryNRImpl::knotsU(OdGeDoubleArray& knots) const {
  return askOnlyFace(m_model.get(), [&](const ACIS::Face& face) { return face.splineKnots(knots, true); });
}

OdResult OdModelerGeometryNRImpl::knotsV(OdGeDoubleArray& knots) const {
  return askOnlyFace(m_model.get(), [&](const ACIS::Face& face) { return face.splineKnots(knots, false); });
}

OdResult OdModelerGeometryNRImpl::isPeriodicU(bool& periodic) const {
  return periodicity(m_model.get(), true, &periodic, nullptr);
}
OdResult OdModelerGeometryNRImpl::isPeriodicV(bool& periodic) const {
  return periodicity(m_model.get(), false, &periodic, nullptr);
}
OdResult OdModelerGeometryNRImpl::periodU(double& period) const {
  return periodicity(m_model.get(), true, nullptr, &period);
}
OdResult OdModelerGeometryNRImpl::periodV(double& period) const {
  return periodicity(m_model.get(), false, nullptr, &period);
}
