// The spline's DWG and DXF records, the extended data that carries its newer flags through older
// files, and its audit.
#include <cmath>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/xdata/OdResBuf.h"
#include "database/xdata/OdXDataLookups.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/curves/OdDbEllipse.h"
#include "database/filers/OdDbFiledCounts.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/curves/OdDbSplineImpl.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "runtime/errors/OdError.h"

namespace {

OdDbSplineImpl* splineFilingImpl(const OdDbSpline* spline) { return OdDbSplineImpl::getImpl(spline); }

// This entry carries the fit-defined flag, the frame flag and the parameterization code, and the
// one named by the next constant carries the periodic flag. downgradeForSave writes both and
// upgradeAfterLoad takes them off again, so the two functions must agree on names and markers.
constexpr const OdChar* kSplineData = OD_T("ACAD_SPLINE_DATA");
constexpr const OdChar* kSplineData2 = OD_T("ACAD_SPLINE_DATA2");

// The DXF 70 bits of the knot parameterization codes, in the order a reader tries them.
constexpr int kKnotParamBits[][2] = {{32, 0}, {64, 1}, {128, 2}, {256, 15}, {512, 16}};

// The knot parameterization applies to the fit definition, or, for a control spline marked as
// fit-defined, to the curve as its own.
void applyKnotParam(OdDbSplineImpl* self) {
  // Codes 15 and 16 are not fit parameterizations, so they stay in m_knotParam and never reach the
  // curve.
  if (self->m_knotParam >= 0 && self->m_knotParam <= 2) self->m_curve.setFitKnotParameterization(self->m_knotParam);
}

// With fit points, whether the defining end points meet is kept in the status, by either reader.
void refreshEndsMeet(OdDbSplineImpl* self, const OdDbSplineDefinition& d) {
  // A control-only definition leaves the status bit as it was.
  if (d.fitPoints.isEmpty()) return;
  if (self->isClosedByEnds())
    self->m_status |= OdDbSplineImpl::kEndsMeet;
  else
    self->m_status &= static_cast<OdUInt8>(~OdDbSplineImpl::kEndsMeet);
}

// Reads the spline part after the entity part; false when no curve can be made of it.
bool readDwgData(OdDbSplineImpl* self, OdDbDwgFiler* filer) {
  // The form of the record is settled before anything of the curve is read. From version 30 the
  // leading integer is overridden by the parameterization code: 15 means control data, and any
  // other value means fit data. In older records the integer itself decides, with 2 for fit data.
  // The fields must be read in exactly the order writeCurveDwgFields puts them, since the record
  // has no tags to recover by.
  const int version = entfile::versionOf(filer);
  OdDbSplineDefinition d;
  int scenario = filer->readInt32();
  if (version >= OdDb::kDwgVersion30) {
    self->m_flags = static_cast<OdUInt32>(filer->readInt32());
    self->m_knotParam = filer->readInt32();
    d.periodic = d.closed = (self->m_flags & OdDbSpline::kPeriodic) != 0;
    scenario = self->m_knotParam == 15 ? 1 : 2;
  } else if (scenario == 2) {
    self->m_flags |= OdDbSpline::kFitDefined;
  } else {
    // An older control record has no field for the code, so it gets 15, the same value that marks
    // control data in newer records. upgradeAfterLoad may replace it later from the extended data.
    self->m_knotParam = 15;
  }
  d.degree = filer->readInt32();
  if (scenario == 2) {
    d.fitTolerance = filer->readDouble();
    d.startTangent = filer->readVector3d();
    d.endTangent = filer->readVector3d();
    const OdUInt32 count = filed::readDwgItemCount(filer, 6);
    // The reserve is capped, so a huge count in a damaged record does not claim its memory up
    // front; the list grows as points are really read.
    d.fitPoints.reserve(filed::cappedReserve(count));
    for (OdUInt32 i = 0; i < count; ++i)
      if (!OdDbSplineImpl::appendFitPoint(d.fitPoints, filer->readPoint3d())) return false;
    // Newer files mark a closed fit definition by the periodic and fit-defined flags together.
    const OdUInt32 closedFit = OdDbSpline::kPeriodic | OdDbSpline::kFitDefined;
    // This replaces the value set from the periodic flag above: with fit data, the periodic flag
    // alone does not close the curve. For example, flags 4 leave it open, while 5 (4 + 1) close
    // it.
    d.closed = version >= OdDb::kDwgVersion30 && (self->m_flags & closedFit) == closedFit;
    d.periodic = false;
  } else {
    d.rational = filer->readBool();
    d.closed = filer->readBool();
    d.periodic = filer->readBool();
    if (d.periodic) self->m_flags |= OdDbSpline::kPeriodic;
    d.knotTolerance = filer->readDouble();
    self->m_controlTolerance = filer->readDouble();
    const OdUInt32 knots = filed::readDwgItemCount(filer, 2);
    const OdUInt32 points = filed::readDwgItemCount(filer, 6);
    // The record holds two separate booleans: the rational one read earlier, and this one, which
    // says whether a weight follows each point. Skipping either would shift every value after it.
    const bool weighted = filer->readBool();
    d.knots.reserve(filed::cappedReserve(knots));
    for (OdUInt32 i = 0; i < knots; ++i) d.knots.push_back(filer->readDouble());
    d.controlPoints.reserve(filed::cappedReserve(points));
    for (OdUInt32 i = 0; i < points; ++i) {
      d.controlPoints.push_back(filer->readPoint3d());
      // A point without a stored weight gets 1.0, which keeps the weights parallel to the points.
      // A record marked rational but not weighted, with 4 points, thus ends up with 4 weights of
      // 1.0, and a non-rational one drops the list afterwards.
      const double w = weighted ? filer->readDouble() : 1.0;
      d.weights.push_back(w);
    }
    if (!d.rational) d.weights.clear();
  }
  if (!self->assignDefinition(d)) return false;
  // The definition must be in the curve before its parameterization is set, and closeFitCurve
  // needs the fit data complete, so these steps keep their order. An older fit record does not set
  // kFitDataInUse here, as it has no code of its own to apply.
  if (scenario == 2 && (self->m_flags & OdDbSpline::kFitDataInUse)) applyKnotParam(self);
  if (scenario == 1 && (self->m_flags & OdDbSpline::kFitDefined)) applyKnotParam(self);
  // The DWG fit form has no control points beside the fit points, so an empty control definition
  // is passed and a closed curve is made from the fit points.
  self->closeFitCurve(d, OdDbSplineDefinition());
  refreshEndsMeet(self, d);
  return true;
}

// The fit data goes to DXF unless the spline is fit-defined with a parameterization other than chord.
bool writesFitData(const OdDbSplineImpl* self) {
  // With code 1 on a fit-defined spline this is false: group 74 is written as 0 and the control
  // points alone describe the shape, while the 1024 and 64 bits of group 70 still carry the code.
  return !((self->m_flags & OdDbSpline::kFitDefined) && self->m_knotParam != 0);
}

// A zero vector stands for a tangent that was not given, which is how the definition takes it when
// the record is read back.
OdGeVector3d givenTangent(const OdGeVector3d& v, bool given) { return given ? v : OdGeVector3d(); }

}  // namespace

OdResult OdDbSpline::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  // These filers deal in object ids, and the curve's fields are plain numbers and points.
  // writeDwgFields stops for the same three kinds, and the two lists must stay equal, or one side
  // would expect data the other never filed.
  if (kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler) return eOk;
  // The qualified name bypasses virtual dispatch, so an override of readCurveDwgFields in a
  // derived class is not used here.
  return OdDbSpline::readCurveDwgFields(filer);
}

OdResult OdDbSpline::readCurveDwgFields(OdDbDwgFiler* filer) {
  bool ok = false;
  // Both ways of failing, a false answer and a thrown OdError, end in the same erased state, so a
  // caller sees one result for a record that makes no curve.
  try {
    ok = readDwgData(splineFilingImpl(this), filer);
  } catch (const OdError&) {
    ok = false;
  }
  if (!ok) {
    setErasedState(true);
    return eObjectWasErased;
  }
  return eOk;
}

void OdDbSpline::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  if (kind == OdDbFiler::kIdXlateFiler || kind == OdDbFiler::kIdFiler || kind == OdDbFiler::kPurgeFiler) return;
  OdDbSpline::writeCurveDwgFields(filer);
}

void OdDbSpline::writeCurveDwgFields(OdDbDwgFiler* filer) const {
  const OdDbSplineImpl* self = splineFilingImpl(this);
  const OdGeNurbCurve3d& c = self->m_curve;
  const bool hasFit = c.numFitPoints() > 0;
  int scenario = 1;
  if (entfile::versionOf(filer) <= OdDb::kDwgVersionR2010) {
    // The older fit form has no field for the parameterization, so it is used for code 0, which
    // needs none. A spline with fit points and code 1 goes out as control points, and
    // downgradeForSave puts the code in the extended data.
    scenario = hasFit && self->m_knotParam == 0 ? 2 : 1;
    filer->writeInt32(scenario);
  } else {
    OdInt32 k = self->m_knotParam;
    scenario = k == 15 ? 1 : 2;
    // The reader picks the form from the code alone, so a code that promises fit data must not go
    // out without fit points. A spline with code 0 and no fit points is written with code 15 and
    // its control data; the member itself keeps 0.
    if (scenario == 2 && !hasFit) {
      scenario = 1;
      k = 15;
    }
    OdUInt32 flags = self->m_flags;
    // The flags follow the form actually written. The reader applies the parameterization to fit
    // data only when kFitDataInUse is set, so leaving it out would lose the code. These changes
    // are made on a copy, and the spline is not altered by saving.
    if (scenario == 2)
      flags |= kFitDefined | kFitDataInUse;
    else
      flags &= ~static_cast<OdUInt32>(kFitDataInUse);
    // The reader takes this integer but decides by the code written two fields later; it holds the
    // place the form has in older records.
    filer->writeInt32(1);
    filer->writeInt32(static_cast<OdInt32>(flags));
    filer->writeInt32(k);
  }
  filer->writeInt32(c.degree());
  if (scenario == 2) {
    OdGeTolerance tol;
    c.getFitTolerance(tol);
    OdGeVector3d start, end;
    bool startGiven = false, endGiven = false;
    c.getFitTangents(start, end, startGiven, endGiven);
    filer->writeDouble(tol.equalPoint());
    filer->writeVector3d(givenTangent(start, startGiven));
    filer->writeVector3d(givenTangent(end, endGiven));
    const int count = c.numFitPoints();
    filer->writeInt32(count);
    for (int i = 0; i < count; ++i) {
      OdGePoint3d p;
      c.getFitPointAt(i, p);
      filer->writePoint3d(p);
    }
    return;
  }
  const OdDbSplineNurbs n(c);
  filer->writeBool(n.weighted);
  filer->writeBool(self->isClosedByEnds());
  filer->writeBool(n.periodic);
  filer->writeDouble(self->knotTolerance());
  filer->writeDouble(self->m_controlTolerance);
  // Both counts and the weight marker come before the first knot, because the reader sizes its
  // loops from them. Each weight then follows its own point directly, unlike DXF, where it has a
  // group of its own.
  filer->writeInt32(n.knots.length());
  filer->writeInt32(static_cast<OdInt32>(n.points.size()));
  filer->writeBool(n.weighted);
  for (int i = 0; i < n.knots.length(); ++i) filer->writeDouble(n.knots.knotAt(i));
  for (OdUInt32 i = 0; i < n.points.size(); ++i) {
    filer->writePoint3d(n.points[i]);
    if (n.weighted) filer->writeDouble(n.weights[i]);
  }
}

OdResult OdDbSpline::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbSpline")))) return eOk;
  OdDbSplineImpl* self = splineFilingImpl(this);
  OdDbSplineDefinition d;
  bool ok = true;
  bool planar = false, linear = false;
  // Counts of zero or less are ignored. Without the test, -1 would become an enormous unsigned
  // number when cast.
  auto reserve = [](auto& list, OdInt16 count) {
    if (count > 0) list.reserve(filed::cappedReserve(static_cast<OdUInt64>(count)));
  };
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 10: d.controlPoints.push_back(filer->readPoint3d()); break;
      // The call stands to the left of the && so that the point is still read after an earlier
      // failure; otherwise its value would be left unread in the file. One bad point is enough to
      // refuse the record after the loop.
      case 11: ok = OdDbSplineImpl::appendFitPoint(d.fitPoints, filer->readPoint3d()) && ok; break;
      case 12: d.startTangent = filer->readVector3d(); break;
      case 13: d.endTangent = filer->readVector3d(); break;
      case 40: d.knots.push_back(filer->readDouble()); break;
      case 41: d.weights.push_back(filer->readDouble()); break;
      case 42: d.knotTolerance = filer->readDouble(); break;
      case 43: self->m_controlTolerance = filer->readDouble(); break;
      case 44: d.fitTolerance = filer->readDouble(); break;
      case 70: {
        // As an example, 1064 is 1024 + 32 + 8: planar, fit-defined, parameterization 0. The
        // parameterization bits count only together with 1024, and the first one found in table
        // order wins.
        const OdInt16 flags = filer->readInt16();
        d.rational = (flags & 4) != 0;
        planar = (flags & 8) != 0;
        linear = (flags & 16) != 0;
        if (flags & 2) {
          d.periodic = true;
          self->m_flags |= kPeriodic;
        }
        if (flags & 1024) {
          self->m_flags |= kFitDefined;
          for (const auto& c : kKnotParamBits)
            if (flags & c[0]) {
              self->m_knotParam = c[1];
              break;
            }
        }
        break;
      }
      case 71: d.degree = filer->readInt16(); break;
      // Counts only reserve room (capped); the items come from the groups read.
      case 72: reserve(d.knots, filer->readInt16()); break;
      case 73: reserve(d.controlPoints, filer->readInt16()); break;
      // With no fit points and no fit-defined mark the spline is a control spline and gets code
      // 15. That test relies on group 70 having come first, as writeDxfFields orders them; a
      // fit-defined spline with a count of 0 keeps the code from its bits.
      case 74: {
        const OdInt16 count = filer->readInt16();
        reserve(d.fitPoints, count);
        if (count > 0)
          self->m_flags |= kFitDefined;
        else if (!(self->m_flags & kFitDefined))
          self->m_knotParam = 15;
        break;
      }
      case 210: self->m_normal = filer->readVector3d(); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // Weights that do not match the points one for one cannot be paired, so the curve is read as
  // non-rational.
  if (d.weights.size() != d.controlPoints.size()) d.rational = false;
  // A closed fit definition keeps the file's control points and knots beside its fit points.
  OdDbSplineDefinition control;
  // The copy has to be taken before the lists are cleared. The fit points then define the curve,
  // and closeFitCurve receives the file's control data separately.
  if (!d.fitPoints.isEmpty()) {
    control = d;
    d.controlPoints.clear();
    d.knots.clear();
    d.weights.clear();
    // The periodic bit closes a fit definition, as in the newer DWG record.
    d.closed = (self->m_flags & kPeriodic) != 0;
    d.periodic = false;
  }
  // A refused fit point fails the record even though the remaining groups were read and might make
  // a curve.
  if (!ok || !self->assignDefinition(d)) return eInvalidInput;
  if (!d.fitPoints.isEmpty() || (self->m_flags & kFitDefined)) applyKnotParam(self);
  self->closeFitCurve(d, control);
  refreshEndsMeet(self, d);
  // The file's own planarity stands in for working it out.
  self->m_status =
      static_cast<OdUInt8>((self->m_status & OdDbSplineImpl::kEndsMeet) | (planar ? OdDbSplineImpl::kPlanar : 0) |
                           (linear ? OdDbSplineImpl::kLinearOrStale : 0));
  return eOk;
}

void OdDbSpline::writeDxfFields(OdDbDxfFiler* filer) const {
  if (entfile::versionOf(filer) <= OdDb::kDwgVersionR12) return;
  OdDbEntity::writeDxfFields(filer);
  OdDbSplineImpl* self = splineFilingImpl(this);
  const OdGeNurbCurve3d& c = self->m_curve;
  filer->writeString(100, OdString(OD_T("AcDbSpline")));
  // Both answers come through the methods and not from the raw status, where kLinearOrStale alone
  // means that the planarity is out of date. A straight spline has both bits, so it adds 8 + 16 =
  // 24 to the flags.
  const bool planar = self->isPlanar();
  const bool linear = self->isLinear();
  if (planar) filer->writeVector3d(210, self->m_normal);
  const OdDbSplineNurbs n(c);
  const bool closed = self->isClosedByEnds();
  int flags = (closed ? 3 : 0) | (n.weighted ? 4 : 0) | (planar ? 8 : 0) | (linear ? 16 : 0);
  if (self->m_flags & kFitDefined) {
    flags |= 1024;
    for (const auto& k : kKnotParamBits)
      if (k[1] == self->m_knotParam) flags |= k[0];
  }
  // One decision governs the count in group 74, the fit tolerance, the tangents and the fit
  // points, so the count written matches the groups that follow.
  const bool fit = writesFitData(self);
  const int fitCount = fit ? c.numFitPoints() : 0;
  filer->writeInt16(70, static_cast<OdInt16>(flags));
  filer->writeInt16(71, static_cast<OdInt16>(n.degree));
  filer->writeInt16(72, static_cast<OdInt16>(n.knots.length()));
  filer->writeInt16(73, static_cast<OdInt16>(n.points.size()));
  filer->writeInt16(74, static_cast<OdInt16>(fitCount));
  if (!n.knots.isEmpty()) filer->writeDouble(42, self->knotTolerance());
  if (!n.points.isEmpty()) filer->writeDouble(43, self->m_controlTolerance);
  if (fitCount > 0) {
    OdGeTolerance tol;
    c.getFitTolerance(tol);
    filer->writeDouble(44, tol.equalPoint());
  }
  if (fit) {
    OdGeVector3d start, end;
    bool startGiven = false, endGiven = false;
    c.getFitTangents(start, end, startGiven, endGiven);
    // A zero tangent would be read back as not given, so the group is left out.
    if (startGiven && !(start.x == 0 && start.y == 0 && start.z == 0)) filer->writeVector3d(12, start);
    if (endGiven && !(end.x == 0 && end.y == 0 && end.z == 0)) filer->writeVector3d(13, end);
  }
  for (int i = 0; i < n.knots.length(); ++i) filer->writeDouble(40, n.knots.knotAt(i));
  for (OdUInt32 i = 0; i < n.points.size(); ++i) {
    filer->writePoint3d(10, n.points[i]);
    if (n.weighted) filer->writeDouble(41, n.weights[i]);
  }
  for (int i = 0; i < fitCount; ++i) {
    OdGePoint3d p;
    c.getFitPointAt(i, p);
    filer->writePoint3d(11, p);
  }
}

// -------------------------------------------------------------------------------------------------
// The newer flags through files of version 29 and older.

namespace {

// Links the items in the order given and returns the first, which keeps the rest reachable through
// next(). The application name must therefore lead the list. An empty list gives a null pointer.
OdResBufPtr chainOf(std::initializer_list<OdResBufPtr> items) {
  OdResBufPtr head, last;
  for (const OdResBufPtr& item : items) {
    if (last)
      last->linkNext(item.heldObject());
    else
      head = item;
    last = item;
  }
  return head;
}

OdResBufPtr int16Item(OdInt16 value) { return OdResBuf::newWithInt16(1070, value); }

// The value after the marker in the application's data; false when the marker is missing.
bool valueAfter(const OdResBufPtr& chain, OdInt16 marker, OdInt16& value) {
  // An entry holds a bounded number of items (xdata is capped in size), so the walk ends.
  for (OdResBufPtr item = chain; item; item = item->next()) {
    // Each item is compared, values as well as markers, and the first match wins. The values
    // written here are 0, 1 or a parameterization code, well below the markers 100 to 104; a new
    // value must not equal a marker searched for after it.
    if (item->typeCode() != 1070 || item->int16Value() != marker) continue;
    OdResBufPtr next = item->next();
    if (!next || next->typeCode() != 1070) return false;
    value = next->int16Value();
    return true;
  }
  return false;
}

// Replacing an application's extended data with a chain of just its name removes that entry and
// leaves other applications' data alone.
void removeAppData(OdDbObject* object, const OdChar* app) {
  OdResBufPtr only = OdResBuf::newWithChars(1001, app);
  object->replaceXData(only.heldObject());
}

}  // namespace

// Older records have no place for some flags, so they are parked in extended data on the object
// before it is saved. R12 takes another way: the spline is saved as a replacement, and none of the
// steps below apply.
void OdDbSplineImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  if (version <= OdDb::kDwgVersionR12) {
    downgradeToSaveReplacement(this, object, format, version);
    return;
  }
  OdDbEntityImpl::downgradeForSave(object, format, version);
  if (version > OdDb::kDwgVersionR2010 || !m_pDatabase) return;
  const bool periodic = (m_flags & OdDbSpline::kPeriodic) != 0;
  const bool fitDefined = (m_flags & OdDbSpline::kFitDefined) != 0;
  // A fit-defined spline with code 0 needs no entry, since the older fit record already says as
  // much. An entry that is already on the object is kept as it is.
  if ((periodic || (fitDefined && m_knotParam != 0)) && object->xDataFor(OdString(kSplineData)).isNull()) {
    // Extended data must belong to a registered application, so the name is registered before the
    // data is attached. This is also why a spline without a database returns earlier.
    OdXDataLookups::registerApp(m_pDatabase, OdString(kSplineData));
    // Marker 100 is inverted: 0 means fit-defined and 1 means not. A periodic control spline with
    // code 15 and no frame shown gives 100, 1, 101, 0, 102, 15.
    OdResBufPtr chain =
        chainOf({OdResBuf::newWithChars(1001, kSplineData), int16Item(100), int16Item(fitDefined ? 0 : 1),
                 int16Item(101), int16Item((m_flags & OdDbSpline::kFrameShown) ? 1 : 0), int16Item(102),
                 int16Item(static_cast<OdInt16>(m_knotParam))});
    object->replaceXData(chain.heldObject());
  }
  if (periodic && object->xDataFor(OdString(kSplineData2)).isNull()) {
    OdXDataLookups::registerApp(m_pDatabase, OdString(kSplineData2));
    OdResBufPtr chain = chainOf({OdResBuf::newWithChars(1001, kSplineData2), int16Item(103), int16Item(1),
                                 int16Item(104), int16Item(static_cast<OdInt16>(m_knotParam))});
    object->replaceXData(chain.heldObject());
  }
}

// Takes the parked flags back into the members and removes the entries, so that they do not linger
// and a later save to an older version writes them afresh from the current state. A marker that is
// missing leaves its flag as the record set it.
void OdDbSplineImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbEntityImpl::upgradeAfterLoad(object, format, version);
  if (version > OdDb::kDwgVersionR2010) return;
  if (OdResBufPtr data = object->xDataFor(OdString(kSplineData)); !data.isNull()) {
    OdInt16 value = 0;
    if (valueAfter(data, 100, value)) {
      if (value == 0)
        m_flags |= OdDbSpline::kFitDefined;
      else
        m_flags &= ~static_cast<OdUInt32>(OdDbSpline::kFitDefined);
    }
    if (valueAfter(data, 101, value)) {
      if (value != 0)
        m_flags |= OdDbSpline::kFrameShown;
      else
        m_flags &= ~static_cast<OdUInt32>(OdDbSpline::kFrameShown);
    }
    if (valueAfter(data, 102, value)) m_knotParam = value;
    removeAppData(object, kSplineData);
    // This has to follow the reading of marker 102, because applyKnotParam passes on whatever code
    // m_knotParam holds at that moment.
    if (m_flags & OdDbSpline::kFitDefined) applyKnotParam(this);
  }
  // Marker 104 is not read here; the code comes from marker 102 of the first entry.
  if (OdResBufPtr data = object->xDataFor(OdString(kSplineData2)); !data.isNull()) {
    OdInt16 value = 0;
    if (valueAfter(data, 103, value)) {
      if (value != 0)
        m_flags |= OdDbSpline::kPeriodic;
      else
        m_flags &= ~static_cast<OdUInt32>(OdDbSpline::kPeriodic);
    }
    removeAppData(object, kSplineData2);
  }
}

void OdDbSplineImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  const int count = m_curve.numControlPoints();
  bool spread = false;
  // One pair of neighbours more than 1e-8 apart is enough, and the loop stops there. Points at 0,
  // 0 and 5 pass; three points at the same place do not.
  for (int i = 1; i < count && !spread; ++i)
    spread = m_curve.controlPointAt(i).distanceTo(m_curve.controlPointAt(i - 1)) > 1e-8;
  OdResult what = eMsgControlPointsOfSplineAreCoincident;
  bool bad = count < 2 || !spread;
  // Knots are checked just for splines without fit points. Equal neighbours are allowed, as
  // repeated knots are normal: 0, 0, 1, 1 passes, while 0, 2, 1 fails at the last knot.
  if (!bad && m_curve.numFitPoints() == 0) {
    const OdGeKnotSequence* knots = m_curve.knots();
    for (int i = 1; knots && i < knots->length() && !bad; ++i) bad = knots->knotAt(i) < knots->knotAt(i - 1);
    what = eMsgKnotVectorOfSpline;
  }
  if (!bad) return;
  OdDbObjectPtr self;
  m_id.openObject(self, OdDb::kForRead, true);
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  auditInfo->reportObjectError(self.get(), host.formatCodeMessage(what), host.formatCodeMessage(eMsgInvalid),
                               host.formatCodeMessage(eMsgRemoved));
  auditInfo->countFoundErrors(1);
  // The error is reported and counted as found in either mode; it counts as fixed only once the
  // spline has been erased.
  if (!auditInfo->fixErrors() || self.isNull()) return;
  self->setErasedState(true);
  auditInfo->countFixedErrors(1);
}
