// The multileader's sub-entities and explode: what each selection marker of its drawing names, the
// paths that carry a marker, a stand-alone entity for one of them, deleting leaders through their
// paths, and the pieces of its drawing for explode.
//
// Markers: 1 + line index (arrowhead), 5001 + line index (leader line), 10001 + root index
// (landing), 15001 text, 15002 text frame, 15003 tolerance, 15004 block, 15005 + i attribute i.

#include <cmath>

#include "database/core/OdDbDatabase.h"
#include "entities/polylines/OdDb2dPolyline.h"
#include "entities/polylines/OdDb3dPolyline.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/polylines/OdDbVertex.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "mleader/OdDbMLeaderStyle.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "gi/interfaces/OdGiDrawObjectForExplode.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/attributes/OdDbAttribute.h"
#include "text/mtext/OdDbMText.h"

namespace {

constexpr OdInt32 kMarkerSubentity = 5;
constexpr OdInt16 kToleranceContent = 3;

OdDbMLeaderImpl* subentityImpl(const OdDbMLeader* entity) { return OdDbMLeaderImpl::getImpl(entity); }

// Gives a reference into the context data currently in force, not a copy, so line and root
// pointers taken from it last only until the roots change.
const OdDbMLeaderAnnotContextImpl& subentityInForce(const OdDbMLeader* entity) {
  return *subentityImpl(entity)->currentContextData(entity, nullptr);
}

// Searches by the stored lineIndex, not by position in the array, and across all roots. The owner
// is written only when a line is found, so callers must initialise it.
const MLeaderLine* findSubentityLine(const OdDbMLeaderAnnotContextImpl& c, OdInt64 lineIndex,
                                     const MLeaderRoot** owner) {
  for (const MLeaderRoot& root : c.m_roots)
    for (const MLeaderLine& line : root.lines)
      if (line.lineIndex == lineIndex) {
        if (owner) *owner = &root;
        return &line;
      }
  return nullptr;
}

// The landing of a root is drawn when doglegs are on, the root is not vertical, the landing has
// length and the leaders are not splines.
bool landingDrawn(const OdDbMLeaderImpl* self, const MLeaderRoot& root) {
  // This tests the entity's own line type, not a line's override. A single line overridden to a
  // spline therefore still ends at the connection point while the landing is drawn.
  return self->m_enableDogleg && root.attachmentDirection != 1 && root.landingDistance >= 1e-8 &&
         self->m_leaderLineType != 2;
}

const MLeaderRoot* drawnLandingRoot(const OdDbMLeaderImpl* self, const OdDbMLeaderAnnotContextImpl& c, OdInt64 index) {
  for (const MLeaderRoot& root : c.m_roots)
    if (root.index == index && landingDrawn(self, root)) return &root;
  return nullptr;
}

// The entity's style values; a style that does not open gives the effective style's.
OdDbMLeaderStyleValues styleValuesOf(const OdDbMLeader* entity) {
  // The values are returned as a copy, so they stay usable after the style object is released. The
  // order is the entity's own style, then the effective style, then the built-in defaults; an
  // object of another class throws instead of falling through.
  const OdDbMLeaderImpl* self = subentityImpl(entity);
  OdDbObjectPtr object = self->m_styleId.isNull() ? OdDbObjectPtr() : self->m_styleId.fetchObject();
  if (!object.isNull()) {
    OdDbMLeaderStylePtr style = OdDbMLeaderStyle::tryCast(object.get());
    if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMLeaderStyle::desc());
    return *OdDbMLeaderStyleImpl::getImpl(style.get());
  }
  OdDbMLeaderStylePtr effective = self->effectiveStyle(entity);
  if (effective.isNull()) return OdDbMLeaderStyleValues();
  return *OdDbMLeaderStyleImpl::getImpl(effective.get());
}

// The point where a root's leader lines end: its connection point, or the far end of its landing
// when the landing is not drawn (vertical roots end at the connection point).
OdGePoint3d rootEnd(const OdDbMLeaderImpl* self, const MLeaderRoot& root) {
  if (root.attachmentDirection == 1 || landingDrawn(self, root)) return root.connectionPoint;
  // With the landing not drawn, the line has to cover its length itself. For a connection point
  // (10,5,0), direction (1,0,0) and distance 2, the leader ends at (12,5,0), leaving no gap before
  // the content.
  return root.connectionPoint + root.direction * root.landingDistance;
}

// Each of linetype, weight and colour comes from the entity when its override flag is set, else
// from the style. Overrides on a single line are not consulted. A null linetype or layer id leaves
// what the new entity already has.
void applyLeaderProperties(const OdDbMLeader* entity, const OdDbMLeaderStyleValues& style, OdDbEntity* out) {
  const OdDbMLeaderImpl* self = subentityImpl(entity);
  const OdDbObjectId linetype =
      (self->m_overrideFlags & kOverrideLeaderLinetype) ? self->m_leaderLinetypeId : style.m_leaderLineTypeId;
  const OdInt32 weight =
      (self->m_overrideFlags & kOverrideLeaderLineWeight) ? self->m_leaderLineWeight : style.m_leaderLineWeight;
  const OdCmColor color =
      (self->m_overrideFlags & kOverrideLeaderLineColor) ? self->m_leaderLineColor : style.m_leaderLineColor;
  if (!linetype.isNull()) out->setLinetypeById(linetype);
  out->setLineweightValue(weight);
  out->setColorFrom(color);
  if (!entity->fetchLayerId().isNull()) out->setLayerById(entity->fetchLayerId(), true, true);
}

OdDbEntityPtr lineEntity(const OdGePoint3d& a, const OdGePoint3d& b, const OdGeVector3d& normal) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(a);
  line->assignEndPoint(b);
  // A zero-length normal has no direction to give, so the line then keeps the one it was created
  // with.
  if (!normal.isNegligible()) line->assign2dNormal(normal);
  return line;
}

// Several points: a 2D polyline when they lie in the plane of the normal, else a 3D polyline.
OdDbEntityPtr polylineEntity(const OdGePoint3dArray& points, const OdGeVector3d& planeNormal) {
  // Needs at least one point, since the first one sets the elevation. The sole caller sends
  // two-point leaders to lineEntity, so three or more arrive here.
  OdGeVector3d normal = planeNormal;
  if (!normal.isNegligible()) {
    normal.makeUnitLength();
    const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToNormalFrame(normal);
    OdGePoint3dArray local;
    // The loop takes each point by value because transformBy changes it in place, and the world
    // coordinates are still needed if the 3D polyline has to be built.
    for (OdGePoint3d p : points) local.append(p.transformBy(toPlane));
    const double elevation = local[0].z;
    bool planar = true;
    // The tolerance grows with the elevation: at 0 a point may be off by 1e-8, at 99 by 1e-6. One
    // point beyond it sends the whole leader to the 3D polyline, which keeps the true positions.
    for (const OdGePoint3d& p : local)
      if (std::fabs(p.z - elevation) > 1e-8 * (1.0 + std::fabs(elevation))) planar = false;
    if (planar) {
      OdDb2dPolylinePtr polyline = OdDb2dPolyline::createObject();
      polyline->assignNormal(normal);
      polyline->assignElevation(elevation);
      for (const OdGePoint3d& p : local) {
        OdDb2dVertexPtr vertex = OdDb2dVertex::createObject();
        // The vertex is stored in the plane's own frame, with the common elevation replacing its
        // z, so differences within the tolerance do not survive.
        vertex->assignPosition(OdGePoint3d(p.x, p.y, elevation));
        polyline->appendVertexEntity(vertex.get());
      }
      return polyline;
    }
  }
  OdDb3dPolylinePtr polyline = OdDb3dPolyline::createObject();
  for (const OdGePoint3d& p : points) {
    OdDb3dPolylineVertexPtr vertex = OdDb3dPolylineVertex::createObject();
    vertex->assignPosition(p);
    polyline->appendVertexEntity(vertex.get());
  }
  return polyline;
}

// Needs at least two points, which leaderLineEntity ensures. Gives null when two neighbouring
// points coincide, since they define no direction between them, and when the fit yields fewer than
// two control points.
OdDbEntityPtr splineEntity(const MLeaderRoot& root, const OdGePoint3dArray& points) {
  for (OdUInt32 i = 1; i < points.length(); ++i)
    if (points[i].isEqualTo(points[i - 1])) return OdDbEntityPtr();
  const OdUInt32 n = points.length();
  const OdGeVector3d start = points[1] - points[0];
  // A horizontal root makes the curve arrive along the landing direction, so it runs smoothly into
  // the content; other roots use the last chord. For points (0,0), (1,2), (4,2) the start tangent
  // is (1,2), and the last chord would be (3,0).
  const OdGeVector3d end = root.attachmentDirection != 0 ? points[n - 1] - points[n - 2] : root.direction;
  OdGeNurbCurve3d curve;
  curve.setFitData(points, start, end, 0);
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray control;
  OdGeDoubleArray weights;
  // The fitted curve is turned into its NURBS definition because the spline entity is filled from
  // degree, knots, control points and weights rather than from the fit points.
  curve.getDefinitionData(degree, rational, periodic, knots, control, weights);
  if (control.length() < 2) return OdDbEntityPtr();
  OdDbSplinePtr spline = OdDbSpline::createObject();
  spline->assignNurbsData(degree, rational, false, periodic, control, knots, weights, 1e-10, 1e-10);
  return spline;
}

// Builds the leader from the line's vertices plus the end of its root, which the line itself does
// not store. The result is null for an unknown index, for a line without vertices, and for a type
// other than 1 (straight) or 2 (spline).
OdDbEntityPtr leaderLineEntity(const OdDbMLeader* entity, const OdDbMLeaderStyleValues& style,
                               const OdDbMLeaderAnnotContextImpl& c, OdInt64 lineIndex) {
  const OdDbMLeaderImpl* self = subentityImpl(entity);
  const MLeaderRoot* root = nullptr;
  const MLeaderLine* line = findSubentityLine(c, lineIndex, &root);
  if (!line || !root) return OdDbEntityPtr();
  OdGePoint3dArray points = line->vertices;
  points.append(rootEnd(self, *root));
  if (points.length() < 2) return OdDbEntityPtr();
  // Type is the one property here that a single line can override; the choice is made before the
  // shape, because each type builds a different entity.
  const OdInt16 type = (line->overrideFlags & kLineOverrideType) ? line->leaderLineType : self->m_leaderLineType;
  OdDbEntityPtr out;
  if (type == 2)
    out = splineEntity(*root, points);
  else if (type == 1)
    out = points.length() == 2 ? lineEntity(points[0], points[1], c.planeNormal())
                               : polylineEntity(points, c.planeNormal());
  if (!out.isNull()) applyLeaderProperties(entity, style, out.get());
  return out;
}

OdDbEntityPtr blockEntity(const OdDbMLeader* entity, const OdDbMLeaderStyleValues& style,
                          const OdDbMLeaderAnnotContextImpl& c) {
  const OdDbMLeaderImpl* self = subentityImpl(entity);
  const MLContent_Block* b = c.blockContent();
  if (!b) return OdDbEntityPtr();
  OdDbBlockReferencePtr ref = OdDbBlockReference::newInstance();
  OdDbDatabase* db = entity->residentDatabase();
  // Database defaults come first so that the block, colour, placement and layer set below replace
  // them, not the other way round.
  if (db) ref->applyDatabaseDefaults(db);
  if (!b->m_blockId.isNull()) ref->assignBlockRecord(b->m_blockId);
  ref->setColorFrom((self->m_overrideFlags & kOverrideBlockColor) ? b->m_color : style.m_blockContentColor);
  if (!b->m_normal.isNegligible()) ref->assignNormal(b->m_normal);
  ref->assignPosition(b->m_location);
  // The scale passes through contentScale together with the new reference, so the block record has
  // to be assigned before this call if the scaling is to see it.
  ref->assignScaleFactors(odmleader::contentScale(
      ref.get(), (self->m_overrideFlags & kOverrideBlockScale) ? b->m_scale : style.m_blockContentScale));
  ref->assignRotation((self->m_overrideFlags & kOverrideBlockRotation) ? b->m_rotation : style.m_blockContentRotation);
  if (!entity->fetchLayerId().isNull()) ref->setLayerById(entity->fetchLayerId(), true, true);
  // Taken only after normal, position, scale and rotation are set, since the attributes below are
  // placed with this transform. Moving it up would place them by an unfinished reference.
  const OdGeMatrix3d place = ref->blockTransform();
  for (const MLeaderBlockAttribute& value : self->m_blockAttributes) {
    OdDbObjectPtr object =
        value.attributeDefinitionId.isNull() ? OdDbObjectPtr() : value.attributeDefinitionId.fetchObject();
    OdDbAttributeDefinitionPtr definition = OdDbAttributeDefinitionPtr::cast(object.get());
    // A null or unopenable definition throws just like one of another class, so no block reference
    // comes back with attributes missing.
    if (definition.isNull())
      throw OdError_NotThatKindOfClass(object.isNull() ? OdDbObject::desc() : object->classDescriptor(),
                                       OdDbAttributeDefinition::desc());
    OdDbAttributePtr attribute = OdDbAttribute::createObject();
    if (db) attribute->applyDatabaseDefaults(db);
    // The definition supplies the look and placement, then the multileader's own text replaces the
    // string. Alignment is recomputed last because it depends on the final text, and only when
    // there is a database.
    attribute->copyTextProperties(definition.get(), place);
    attribute->setPlainString(value.text);
    if (db) attribute->recomputeAlignment(db);
    ref->addAttribute(attribute.get());
  }
  return ref;
}

}  // namespace

// Tells whether a marker names something this multileader currently has. Zero and negative markers
// never do. Up to 15000 the marker is tried as arrowhead, leader line and landing in turn; above
// that the content kind decides, so 15001 is refused for block content.
bool OdDbMLeaderImpl::isValidMarker(const OdDbMLeader* entity, OdInt64 marker) const {
  if (marker <= 0) return false;
  const OdDbMLeaderAnnotContextImpl& c = subentityInForce(entity);
  if (marker <= 15000) {
    if (findSubentityLine(c, marker - 1, nullptr) || findSubentityLine(c, marker - 5001, nullptr)) return true;
    return drawnLandingRoot(this, c, marker - 10001) != nullptr;
  }
  switch (c.m_contentKind) {
    case kMLeaderBlockContent:
      if (!c.blockContent()) return false;
      // With two attributes, 15005 and 15006 are valid and 15007 is not. Without attributes only
      // the block itself, 15004, remains.
      return marker == 15004 || (marker >= 15005 && marker - 15005 < OdInt64(m_blockAttributes.length()));
    case kMLeaderMTextContent: return c.textContent() && (marker == 15001 || marker == 15002);
    case kToleranceContent: return marker == 15003;
    default: return false;
  }
}

// The paths are cleared before any check, so every failure leaves them empty. Marker 0 means
// nothing was picked and succeeds with no path, whatever the kind; otherwise a kind other than 5
// is refused before the marker is looked at.
OdResult OdDbMLeader::subentPathsAtMarker(OdInt32 kind, OdInt64 marker, const OdArray<OdDbObjectId>* insertStack,
                                          OdDbFullSubentPathArray& paths) const {
  requireReadable();
  paths.clear();
  if (marker == 0) return eOk;
  if (kind != kMarkerSubentity) return eWrongSubentityType;
  if (!subentityImpl(this)->isValidMarker(this, marker)) return eInvalidInput;
  OdDbFullSubentPath path;
  if (insertStack) path.ids = *insertStack;
  // The path must end on this entity, because deleteSubentPaths skips paths that do not. The id is
  // added only when the insert stack does not already end with it, which avoids naming the entity
  // twice.
  if (path.ids.isEmpty() || path.ids[path.ids.length() - 1] != ownId()) path.ids.append(ownId());
  path.kind = kMarkerSubentity;
  path.index = marker;
  paths.append(path);
  return eOk;
}

// The inverse of subentPathsAtMarker: the path's index is the marker itself. It is handed back
// without checking that it still names anything; only a path without ids is refused.
OdResult OdDbMLeader::markersAtSubentPath(const OdDbFullSubentPath& path, OdArray<OdInt64>& markers) const {
  requireReadable();
  markers.clear();
  if (path.ids.isEmpty()) return eNotApplicable;
  markers.append(path.index);
  return eOk;
}

// Success does not mean an entity was made. Markers with no branch here, such as arrowheads, the
// text frame, the tolerance or single attributes, and markers naming nothing, return eOk with a
// null entity. Callers must test the pointer.
OdResult OdDbMLeader::subentEntity(const OdDbFullSubentPath& path, OdDbEntityPtr& entity) const {
  requireReadable();
  entity = OdDbEntityPtr();
  const OdDbMLeaderImpl* self = subentityImpl(this);
  const OdDbMLeaderAnnotContextImpl& c = subentityInForce(this);
  const OdInt64 m = path.index;
  const OdDbMLeaderStyleValues style = styleValuesOf(this);
  if (m == 15004 && c.m_contentKind == kMLeaderBlockContent) {
    entity = blockEntity(this, style, c);
  } else if (m == 15001 && c.m_contentKind == kMLeaderMTextContent && c.textContent()) {
    OdDbMTextPtr text = OdDbMLeaderImpl::makeContentMText(this, c);
    // The colour is set again on the finished MText, so that the style's text colour applies
    // unless the entity overrides it.
    if (!text.isNull())
      text->setColorFrom((self->m_overrideFlags & kOverrideTextColor) ? c.textContent()->m_color : style.m_textColor);
    entity = text;
  } else if (m >= 5001 && m <= 10000) {
    entity = leaderLineEntity(this, style, c, m - 5001);
  } else if (m >= 10001 && m <= 15000) {
    // The same test that makes rootEnd stop at the connection point decides here, so the landing
    // entity starts exactly where the leader line entity ends.
    if (const MLeaderRoot* root = drawnLandingRoot(self, c, m - 10001)) {
      entity = lineEntity(root->connectionPoint, root->connectionPoint + root->direction * root->landingDistance,
                          c.planeNormal());
      applyLeaderProperties(this, style, entity.get());
    }
  }
  return eOk;
}

// Only leader line markers, 5001 to 10000, are acted on. Paths that end on another entity or name
// no existing line are passed over silently, so eOk can also mean that nothing was deleted.
OdResult OdDbMLeader::deleteSubentPaths(const OdDbFullSubentPathArray& paths) {
  requireWritable();
  styleValuesOf(this);  // a style of another class is refused before anything changes
  OdDbMLeaderAnnotContextImpl& c = *subentityImpl(this)->currentContextData(this, nullptr);
  for (const OdDbFullSubentPath& path : paths) {
    if (path.ids.isEmpty() || path.ids[path.ids.length() - 1] != ownId()) continue;
    const OdInt64 m = path.index;
    // The line is looked up afresh for every path, because a removal made for an earlier path
    // changes the roots and would make stored pointers stale.
    if (m < 5001 || m > 10000 || !findSubentityLine(c, m - 5001, nullptr)) continue;
    OdUInt32 position = 0;
    while (position < c.m_roots.length() && c.m_roots[position].index != m - 5001) ++position;
    if (position == c.m_roots.length()) throw OdError(eInvalidIndex);
    c.removeRootAt(position);
  }
  return eOk;
}

// The pieces come from a collector that gathers what the multileader draws, so explode follows the
// display instead of the entities built by subentEntity. The collector is a local object and lives
// only for this call.
OdResult OdDbMLeader::explodeDefault(OdRxObjectPtrArray& entities) const {
  requireReadable();
  OdStaticRxObject<OdGiDrawObjectForExplode> collector;
  return collector.gatherPieces(this, entities);
}
