// Database entities made from a body: its faces as regions, surfaces or bodies, its curves as
// lines, arcs, circles, ellipses and splines, its free vertices as points.
#include <cmath>
#include <memory>
#include <vector>

#include "acis/file/File.h"
#include "acis/file/ModelFailure.h"
#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbEllipse.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/planar/OdDbPoint.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObjectId.h"
#include "solid/OdDbBody.h"
#include "solid/OdDbRegion.h"
#include "solid/OdDbSurface.h"
#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/math/OdGeParamInterval.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeExternalBoundedSurface.h"
#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/brep/OdBrEntity.h"
#include "modeler/brep/OdBrTraverser.h"
#include "runtime/errors/OdError.h"

namespace {

// The angle of the point about the centre in the plane of the normal, from that plane's x axis.
double angleInPlane(const OdGePoint3d& center, const OdGeVector3d& normal, const OdGePoint3d& point) {
  // Both points are taken into the plane's own frame, where z is ignored and only the x and y
  // differences count. With the centre at (2, 0) and the point at (2, 3) in that frame, atan2(3,
  // 0) gives a quarter turn. Results run from minus pi to pi.
  OdGePoint3d local = point;
  local.transformBy(OdGeMatrix3d::normalFrameToWorld(normal).inverse());
  OdGePoint3d origin = center;
  origin.transformBy(OdGeMatrix3d::normalFrameToWorld(normal).inverse());
  return std::atan2(local.y - origin.y, local.x - origin.x);
}

}  // namespace

// A new entity for the curve, or null for kinds that have none.
OdRxObjectPtr entityFromCurve(const OdGeCurve3d& curve) {
  // The kind decides the static_cast in each case, so a case must name exactly the class it casts
  // to.
  switch (curve.entityKind()) {
    case OdGe::kEllipArc3d: {
      const OdGeEllipArc3d& arc = static_cast<const OdGeEllipArc3d&>(curve);
      const OdGePoint3d center = arc.center();
      const OdGeVector3d normal = arc.normal();
      OdGeParamInterval interval;
      arc.getInterval(interval);
      // Unequal radii always give an ellipse entity, closed or not, since the interval limits
      // alone say how much of it is present.
      if (!arc.hasEqualRadii()) {
        const double major = arc.semiMajorLength();
        // Written as a negated comparison so that a NaN length is turned away as well as zero; the
        // ratio below divides by it.
        if (!(major > 0.0)) return OdRxObjectPtr();
        // Parameter 0 lies on the major axis.
        const OdGeVector3d majorAxis = arc.evalPoint(0.0) - center;
        OdDbEllipsePtr ellipse = OdDbEllipse::createObject();
        // The axis vector carries the major length itself, and the minor one is passed as a ratio:
        // lengths 10 and 4 give 0.4.
        ellipse->setFromCenterAxesRatio(center, normal, majorAxis, arc.semiMinorLength() / major, interval.lowerLimit(),
                                        interval.upperLimit());
        return ellipse;
      }
      // A full turn starts and ends at the same point, so the two angles measured below would be
      // equal and the sweep lost. It therefore becomes a circle.
      if (arc.isClosed()) {
        OdDbCirclePtr circle = OdDbCircle::createObject();
        circle->assignCenter(center);
        circle->assign2dNormal(normal);
        circle->assignRadius(arc.semiMajorLength());
        return circle;
      }
      OdDbArcPtr made = OdDbArc::createObject();
      made->assignCenter(center);
      made->assign2dNormal(normal);
      made->assignRadius(arc.semiMajorLength());
      // The angles are measured from the end points and not copied from the interval, because
      // parameter 0 lies on the arc's major axis while the entity counts from the x axis of the
      // normal's plane. If the major axis points along that plane's y, an interval from 0 to pi/2
      // becomes angles from pi/2 to pi.
      made->assignStartAngle(angleInPlane(center, normal, arc.evalPoint(interval.lowerLimit())));
      made->assignEndAngle(angleInPlane(center, normal, arc.evalPoint(interval.upperLimit())));
      return made;
    }
    case OdGe::kLineSeg3d: {
      const OdGeLineSeg3d& segment = static_cast<const OdGeLineSeg3d&>(curve);
      OdDbLinePtr line = OdDbLine::createObject();
      line->assignStartPoint(segment.startPoint());
      line->assignEndPoint(segment.endPoint());
      return line;
    }
    case OdGe::kNurbCurve3d: {
      const OdGeNurbCurve3d& nurbs = static_cast<const OdGeNurbCurve3d&>(curve);
      int degree = 0;
      bool rational = false, periodic = false;
      OdGeKnotSequence knots(1e-9);
      OdGePoint3dArray points;
      OdGeDoubleArray weights;
      nurbs.getDefinitionData(degree, rational, periodic, knots, points, weights);
      OdDbSplinePtr spline = OdDbSpline::createObject();
      // Whether the spline is closed is asked of the curve, as the definition data reports only
      // the periodic flag.
      spline->assignNurbsData(degree, rational, curve.isClosed(), periodic, points, knots, weights, 1e-10, 1e-9);
      return spline;
    }
    default: return OdRxObjectPtr();
  }
}

// A region, surface or body entity holding the model (taken over); null when it makes none.
OdRxObjectPtr entityFromModelFile(ACIS::File* model, const OdModelerGeometryNRImpl& from) {
  // Ownership is taken before any test, so each early return below frees the model.
  std::unique_ptr<ACIS::File> owned(model);
  if (!owned || !OdModelerGeometryImpl::desc()) return OdRxObjectPtr();
  OdRxObjectPtr made = OdModelerGeometryImpl::desc()->createInstance();
  OdModelerGeometryNRImpl* body = dynamic_cast<OdModelerGeometryNRImpl*>(made.get());
  if (!body) return OdRxObjectPtr();
  body->setFile(owned.release());
  // The new body's own classification picks the entity: 3 makes a region, 4 is looked at further,
  // and every other value falls through to a body.
  const OdInt32 kind = body->bodyClassification();
  if (kind == 3) {
    OdDbRegionPtr region = OdDbRegion::createObject();
    region->assignModelerGeometry(body);
    return region;
  }
  if (kind == 4) {
    // An open sphere or torus stays a body; other open shapes become surfaces.
    OdUInt32 surfaceKind = OdGe::kEntity3d;
    // The surface is read from the source body, not from the piece just made, and only the first
    // face is looked at.
    OdBrBrep brep;
    from.fillBrep(brep);
    OdBrBrepFaceTraverser faces;
    if (brepInterfaceOf(brep) && faces.attachToBrep(brep) == 0) {
      std::unique_ptr<OdGeSurface> surface(faces.currentFace().surfaceCopy());
      if (surface) {
        surfaceKind = surface->entityKind();
        // A bounded surface reports the wrapper's kind, so its base must be fetched to learn
        // whether a sphere or torus lies beneath. The base is handed over to this code and held
        // for deletion.
        if (surfaceKind == OdGe::kExternalBoundedSurface) {
          OdGeSurface* bounded = nullptr;
          static_cast<const OdGeExternalBoundedSurface&>(*surface).getBaseSurface(bounded);
          std::unique_ptr<OdGeSurface> base(bounded);
          if (base) surfaceKind = base->entityKind();
        }
      }
    }
    // Only a source that is itself of classification 4 can keep its sphere or torus as a body. A
    // spherical face taken out of a source of another classification becomes a surface.
    if (from.bodyClassification() != 4 || (surfaceKind != OdGe::kSphere && surfaceKind != OdGe::kTorus)) {
      OdDbSurfacePtr surface = OdDbSurface::createObject();
      surface->assignModelerGeometry(body);
      return surface;
    }
  }
  OdDbBodyPtr solid = OdDbBody::createObject();
  solid->assignModelerGeometry(body);
  return solid;
}

namespace {

void placeAll(OdRxObjectPtrArray& entities, size_t from, const OdGeMatrix3d& matrix) {
  // Starting at the given position leaves alone what the caller's array already held: with three
  // earlier entries, the first one moved is at index 3. Objects that are no entities are skipped.
  for (size_t i = from; i < entities.size(); ++i)
    if (const OdSmartPtr<OdDbEntity> entity = OdSmartPtr<OdDbEntity>::cast(entities[static_cast<unsigned>(i)]))
      entity->applyTransform(matrix);
}

}  // namespace

// Splits the model into pieces and appends an entity for each that has one: first those from the
// models, then the curves, then the points. Existing entries of the array stay. It answers false
// without a model or when the split fails.
bool OdModelerGeometryNRImpl::entitiesFromModel(OdRxObjectPtrArray& entities) {
  const size_t before = entities.size();
  std::vector<ACIS::File*> models;
  std::vector<OdGeCurve3d*> curves;
  std::vector<OdGePoint3d> points;
  struct Scratch {
    std::vector<ACIS::File*>& models;
    std::vector<OdGeCurve3d*>& curves;
    // Runs on every way out, exceptions included, and frees whatever models and curves the lists
    // still hold.
    ~Scratch() {
      for (ACIS::File* m : models) delete m;
      for (OdGeCurve3d* c : curves) delete c;
    }
  } scratch{models, curves};
  return ACIS::orIfDamaged(false, [&] {
    if (!m_model) return false;
    if (!m_model->explode(models, curves, points)) return false;
    for (ACIS::File*& model : models) {
      ACIS::File* taken = model;
      // entityFromModelFile takes over the model, even when it returns null. The slot is cleared
      // before the call, or the scratch destructor would delete the model a second time.
      model = nullptr;
      OdRxObjectPtr entity = entityFromModelFile(taken, *this);
      if (!entity.isNull()) entities.append(entity);
    }
    for (OdGeCurve3d* curve : curves) {
      // Curves are only read here and remain in the list, so the scratch destructor frees them.
      if (!curve) continue;
      OdRxObjectPtr entity = entityFromCurve(*curve);
      if (!entity.isNull()) entities.append(entity);
    }
    for (const OdGePoint3d& p : points) {
      OdDbPointPtr point = OdDbPoint::createObject();
      point->assignPosition(p);
      entities.append(point);
    }
    OdGeMatrix3d placement;
    // The body's transform is applied once, at the end, to the new entries only; an identity
    // transform is not worth a pass.
    if (bodyTransform(placement) && placement != OdGeMatrix3d()) placeAll(entities, before, placement);
    return true;
  });
}

// Kind 1 takes a face, 2 an edge and 3 a vertex. Any other kind leaves the entity null and ends in
// eInvalidInput, as does an edge whose curve has no matching entity.
OdResult OdModelerGeometryNRImpl::subentityToEntity(OdInt32 kind, OdInt32 index, OdRxObjectPtr& entity) const {
  entity = OdRxObjectPtr();
  const OdResult result = ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (!m_model) return eInvalidInput;
    OdBrBrep brep;
    fillBrep(brep);
    if (kind == 1) {
      ACIS::File* face = nullptr;
      // The face arrives as a model file of its own, which the next call takes over and frees if
      // it makes nothing.
      if (!m_model->extractSubentityFace(1, index, face) || !face) return eInvalidInput;
      entity = entityFromModelFile(face, *this);
    } else if (kind == 2) {
      OdBrEdge edge;
      OdBrSubentPath path;
      path.kind = kind;
      path.index = index;
      // bindToPath answers zero for success, so any other value means that the index names no such
      // edge.
      if (edge.bindToPath(brep, path) != 0) return eInvalidIndex;
      std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
      if (curve) entity = entityFromCurve(*curve);
    } else if (kind == 3) {
      OdBrVertex vertex;
      OdBrSubentPath path;
      path.kind = kind;
      path.index = index;
      if (vertex.bindToPath(brep, path) != 0) return eInvalidIndex;
      OdDbPointPtr point = OdDbPoint::createObject();
      point->assignPosition(vertex.position());
      entity = point;
    }
    if (entity.isNull()) return eInvalidInput;
    OdGeMatrix3d placement;
    if (bodyTransform(placement) && placement != OdGeMatrix3d())
      if (const OdSmartPtr<OdDbEntity> made = OdSmartPtr<OdDbEntity>::cast(entity)) made->applyTransform(placement);
    return eOk;
  });
  // The entity may already be set when a later step fails, for instance while it is being
  // transformed, so it is cleared again: callers get one only together with eOk.
  if (result != eOk) entity = OdRxObjectPtr();
  return result;
}

// Turns a marker of the form 4 * index + kind back into paths, the reverse of
// gsMarkersOfSubentity. Marker 14 is 4 * 3 + 2, edge 3: asked for kind 2 it gives that edge, asked
// for kind 1 it gives the faces around it.
OdResult OdModelerGeometryNRImpl::subentPathsByGsMarker(OdInt32 kind, OdInt32 marker, const OdArray<OdDbObjectId>& ids,
                                                        OdArray<OdBrSubentPath>& paths) const {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (kind < 1 || kind > 3) return eWrongSubentityType;
    // The lowest marker is 5, face 1, because indexes start at 1, and a remainder of 0 stands for
    // no kind.
    if (marker < 5 || marker % 4 == 0 || ids.isEmpty()) return eInvalidInput;
    auto append = [&](OdInt32 k, OdInt32 index) {
      OdBrSubentPath path;
      path.ids = ids;
      path.kind = k;
      path.index = index;
      paths.append(path);
    };
    if (marker % 4 == kind) {
      append(kind, (marker - kind) / 4);
      return eOk;
    }
    // The one conversion offered is from an edge to its faces; other mismatches of kind are
    // refused.
    if (kind != 1 || marker % 4 != 2) return eWrongSubentityType;
    // The faces that use the edge, in model order.
    if (!m_model) return eInvalidIndex;
    OdBrBrep brep;
    fillBrep(brep);
    OdBrEdge edge;
    OdBrSubentPath edgePath;
    edgePath.kind = 2;
    edgePath.index = (marker - 2) / 4;
    if (edge.bindToPath(brep, edgePath) != 0) return eInvalidIndex;
    OdBrEdgeLoopTraverser around;
    // An edge that no loop can be walked from is still a valid answer, with no paths added.
    if (around.attachToEdge(edge) != 0) return eOk;
    for (; !around.atEnd(); around.advance()) {
      const OdBrLoop loop = around.currentLoop();
      if (loop.isUnbound()) return eWrongSubentityType;
      OdBrFace face;
      loop.owningFace(face);
      OdBrBrepFaceTraverser faces;
      if (faces.attachToBrep(brep) != 0) continue;
      // A face does not give its index here, so it is found by counting the brep's faces from 1
      // until the same element turns up. One path is added per loop met, so a face reached through
      // two loops is added twice.
      OdInt32 number = 1;
      for (; !faces.atEnd(); faces.advance(), ++number)
        if (faces.currentFace().sameElementAs(face)) append(1, number);
    }
    return eOk;
  });
}

namespace {

// The path's owner is opened only to be tested: 21 without ids, 5 when it does not open,
// OdError_NotThatKindOfClass when it is no entity.
OdResult checkPathOwner(const OdBrSubentPath& path) {
  if (path.ids.isEmpty()) return eNullObjectId;
  OdDbObjectPtr object;
  // Only the last id is opened; those before it are not tested.
  if (path.ids.last().openObject(object, OdDb::kForRead) != eOk || object.isNull()) return eInvalidInput;
  if (OdDbEntityPtr::cast(object).isNull())
    throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbEntity::desc());
  return eOk;
}

}  // namespace

// The entity's dynamic type sets the kind the path must have. The order of the tests decides which
// code a path with several faults gets: owner, then kind, then index, then model.
OdResult OdModelerGeometryNRImpl::bindBrEntityToPath(OdBrEntity& entity, const OdBrSubentPath& path) const {
  OdInt32 kind = 0;
  if (dynamic_cast<OdBrFace*>(&entity))
    kind = 1;
  else if (dynamic_cast<OdBrEdge*>(&entity))
    kind = 2;
  else if (dynamic_cast<OdBrVertex*>(&entity))
    kind = 3;
  else
    return eNotApplicable;
  if (const OdResult owner = checkPathOwner(path); owner != eOk) return owner;
  if (path.kind != kind) return eWrongSubentityType;
  // Zero has its own code here, while other indexes that do not exist are found by bindToPath and
  // answered with eInvalidInput.
  if (path.index == 0) return eInvalidIndex;
  if (!m_model) return eInvalidInput;
  OdBrBrep brep;
  fillBrep(brep);
  return entity.bindToPath(brep, path) == 0 ? eOk : eInvalidInput;
}

// The whole body has kind 0, and the path's index is not looked at. fillBrep also succeeds without
// a model, so eOk does not promise a brep with content.
OdResult OdModelerGeometryNRImpl::bindBrEntityToPath(OdBrBrep& brep, const OdBrSubentPath& path) const {
  if (const OdResult owner = checkPathOwner(path); owner != eOk) return owner;
  if (path.kind != 0) return eWrongSubentityType;
  return fillBrep(brep) ? eOk : eInvalidInput;
}

// An edge gives its own marker; a face gives its own and then those of its edges, loop by loop.
// Face 2 with edges 1 and 5 gives 9, 6 and 22. An edge met twice is listed twice.
OdResult OdModelerGeometryNRImpl::gsMarkersOfSubentity(const OdBrSubentPath& path, OdArray<OdInt32>& markers) const {
  return ACIS::orIfDamaged(eGeneralModelingFailure, [&] {
    if (path.kind != 1 && path.kind != 2) return eWrongSubentityType;
    if (!m_model) return eInvalidInput;
    if (!m_model->recordBySubentityId(path.kind, path.index)) return eInvalidIndex;
    // Markers gather in a local list that replaces the caller's only at the end, so an error
    // leaves the caller's array as it was.
    OdArray<OdInt32> list;
    list.append(4 * path.index + path.kind);
    if (path.kind == 1) {
      OdBrBrep brep;
      fillBrep(brep);
      OdBrFace face;
      if (face.bindToPath(brep, path) != 0) return eInvalidIndex;
      OdBrFaceLoopTraverser loops;
      if (loops.attachToFace(face) == 0) {
        for (; !loops.atEnd(); loops.advance()) {
          const OdBrLoop loop = loops.currentLoop();
          if (loop.isUnbound()) return eWrongSubentityType;
          OdBrLoopEdgeTraverser along;
          // A loop without edges to walk is passed over and does not fail the whole query.
          if (along.attachToLoop(loop) != 0) continue;
          for (; !along.atEnd(); along.advance()) {
            OdBrSubentPath edgePath;
            if (along.currentEdge().subentityPathOf(edgePath) != 0) return eInvalidObjectId;
            list.append(4 * edgePath.index + 2);
          }
        }
      }
    }
    markers = list;
    return eOk;
  });
}
