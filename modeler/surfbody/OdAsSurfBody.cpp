/*
 * Reads, writes and draws a body record that adds a surface description and, optionally, a NURBS
 * base surface with wire curves in its parameter plane. readDwgFields and writeDwgFields mirror
 * each other field by field, since DWG fields carry no tags. The DXF pair files only the stored
 * values and the description, so a body read from DXF has no wire data and is drawn by the base
 * class. Damaged or unknown input answers eMakeMeProxy rather than a half-filled body.
 * m_hasWireData guards the base surface and the wires in the writer, the drawing and the getters.
 */
#include "modeler/surfbody/OdAsSurfBody.h"

#include <algorithm>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/proxies/OdDbProxyCopy.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdDbSolidEntitiesImpl.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "modeler/brep/OdBrEntity.h"
#include "modeler/brep/OdBrTraverser.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"

// The class registers under a name other than its C++ one; readDxfFields and writeDxfFields take
// their subclass marker from this registration through desc(), so the name is part of the file
// format.
ODRX_DEFINE_MEMBERS(OdAsSurfBody, OdDbBody, OD_T("AcAsSurfBody"), OdAsSurfBody::newPairedObject, 0, 0, 0,
                    OD_T("ASSURFACE"), OD_T("AcAsSurfBody|Description: AutoCAD autosurf"), 0)

namespace {

// The versions whose proxies stand in for the record: R13 and R14. A proxy saved to R2010 or
// newer writes the record it was made of, so there the body itself is saved and the drawing in
// memory keeps it.
bool savedAsProxy(int version) { return version >= 17 && version <= 21; }

// The version of the proxies made of the record.
constexpr OdInt32 kProxyVersion = 31;

// Wire curves drawn as this many points.
constexpr int kWireSamples = 40;

// Implementation half that newPairedObject pairs with each OdAsSurfBody. It adds nothing but the
// replacement by a proxy when saving to the versions in savedAsProxy.
class OdAsSurfBodyImpl : public OdDbBodyImpl {
 public:
  void downgradeForSave(OdDbObject* object, int format, int version) override {
    // The base class does its own downgrade first, while the object still has its identity; below,
    // that identity passes to the proxy.
    OdDbBodyImpl::downgradeForSave(object, format, version);
    if (!object || !savedAsProxy(version)) return;
    OdDbEntity* entity = object->asEntity();
    if (!entity) return;
    OdDbProxyEntityPtr proxy = makeProxyEntityFrom(entity, kProxyVersion, 0);
    // Without a proxy the body keeps its identity and stays in place.
    if (!proxy.isNull()) object->transferIdentityTo(proxy.get(), true, true);
  }
};

OdGeKnotSequence knotsOf(const OdGeDoubleArray& values) { return OdGeKnotSequence(values); }

// Whether the owner chain from the id reaches the paper-space block before the model-space block.
bool ownedByPaperSpace(OdDbObjectId id, const OdDbObjectId& paperSpace, const OdDbObjectId& modelSpace) {
  // Bounded: a damaged chain may loop.
  for (int depth = 0; depth < 64 && !id.isNull(); ++depth) {
    // The starting id is tested before anything is opened, so an entity owned directly by the
    // paper-space block is settled in the first round.
    if (id == paperSpace) return true;
    if (id == modelSpace) return false;
    OdDbObjectPtr object;
    // An owner that cannot be opened ends the walk, and the entity counts as not in paper space.
    if (id.openObject(object, OdDb::kForRead) != eOk || object.isNull()) return false;
    id = object->recordedOwnerId();
  }
  // Reached with a null owner, or after 64 owners without meeting either block.
  return false;
}

}  // namespace

OdAsSurfBody::OdAsSurfBody(OdDbObjectImpl* impl) : OdDbBody(impl) {}

OdRxObjectPtr OdAsSurfBody::newPairedObject() {
  // kOdAdopt lets the smart pointer take over the reference the allocation already holds instead
  // of adding a second one, which would leak the object.
  return OdRxObjectPtr(OdObjectWithImpl<OdAsSurfBody, OdAsSurfBodyImpl>::allocatePairedObject(), kOdAdopt);
}

// Both readers call this before their own fields. The base surface keeps its old content, which
// does not show because every use of it is behind m_hasWireData.
void OdAsSurfBody::resetSurfaceData() {
  m_description.reset();
  m_wireGroups.clear();
  m_hasWireData = false;
  // Two is the one format readDwgFields accepts. A DXF record carries no format number, so this
  // value is what a later DWG save writes.
  m_formatVersion = 2;
}

// ---- DWG

OdResult OdAsSurfBody::readBaseSurface(OdDbDwgFiler* filer) {
  // Only the lowest bit of the flags is used: it tells whether a weight follows each control
  // point.
  const OdInt16 flags = filer->readInt16();
  const bool rational = (flags & 1) != 0;
  m_surfaceWord1 = filer->readInt16();
  m_surfaceWord2 = filer->readInt16();
  // The counts are read as separate initialisers, which run left to right. As arguments of one
  // call their order would be unspecified and the counts could be swapped.
  const OdInt16 nu = filer->readInt16(), nv = filer->readInt16();
  const OdInt16 ku = filer->readInt16(), kv = filer->readInt16();
  // The degree is knots - points - 1 and must be at least 1. With 4 points, 8 knots give degree 3,
  // while 5 knots would give degree 0 and are refused.
  if (nu < 1 || nv < 1 || ku <= nu + 1 || kv <= nv + 1) return eMakeMeProxy;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  // Grown as read: a count beyond the record runs out of record first.
  const int total = int(nu) * int(nv);
  for (int i = 0; i < total; ++i) {
    OdGePoint3d p = filer->readPoint3d();
    if (rational) {
      const double w = filer->readDouble();
      // The test is written as a negation so that a NaN weight is refused along with zero and
      // negative ones, before the division below.
      if (!(w > 0.0)) return eMakeMeProxy;
      // Rational points are filed multiplied by their weight and held in memory without it: a
      // filed (2, 4, 6) with weight 2 becomes (1, 2, 3). writeDwgFields multiplies them again.
      p.set(p.x / w, p.y / w, p.z / w);
      weights.push_back(w);
    }
    points.push_back(p);
  }
  OdGeDoubleArray knotsU, knotsV;
  for (OdInt16 i = 0; i < ku; ++i) knotsU.push_back(filer->readDouble());
  for (OdInt16 i = 0; i < kv; ++i) knotsV.push_back(filer->readDouble());
  // Counts that fit can still come with knots or points the geometry library rejects; its
  // exception becomes a proxy answer here instead of leaving the reader.
  try {
    m_baseSurface.set(ku - nu - 1, kv - nv - 1, 0, 0, nu, nv, points, weights, knotsOf(knotsU), knotsOf(knotsV));
  } catch (const OdError&) {
    return eMakeMeProxy;
  }
  return eOk;
}

// Reads what follows the base surface: two stored values, then groups of curves, each with its own
// counts. Groups read before a failure stay in m_wireGroups, and readDwgFields clears them.
OdResult OdAsSurfBody::readWires(OdDbDwgFiler* filer) {
  m_wireWord = filer->readInt16();
  m_wireReal = filer->readDouble();
  const OdInt16 groups = filer->readInt16();
  if (groups < 0) return eMakeMeProxy;
  for (OdInt16 g = 0; g < groups; ++g) {
    const OdInt16 curves = filer->readInt16();
    if (curves < 0) return eMakeMeProxy;
    OdAsWireGroup group;
    for (OdInt16 c = 0; c < curves; ++c) {
      OdAsWireCurve wire;
      wire.tag = filer->readInt16();
      const OdInt16 order = filer->readInt16();
      const bool rational = filer->readInt16() != 0;
      const OdInt16 n = filer->readInt16(), k = filer->readInt16();
      // The file holds the order, one more than the degree, and the knot count must be points +
      // order. A cubic with 4 points has order 4 and 8 knots; 7 knots are refused.
      if (order < 2 || n < order || k != n + order) return eMakeMeProxy;
      OdGeFlatPointArray points;
      OdGeDoubleArray weights, knots;
      for (OdInt16 i = 0; i < n; ++i) {
        points.push_back(filer->readPoint2d());
        // Unlike the base surface's points, the wire points are not scaled by their weight; the
        // writer files them the same way.
        if (rational) weights.push_back(filer->readDouble());
      }
      for (OdInt16 i = 0; i < k; ++i) knots.push_back(filer->readDouble());
      try {
        wire.curve.set(order - 1, knotsOf(knots), points, weights, false);
      } catch (const OdError&) {
        return eMakeMeProxy;
      }
      group.push_back(wire);
    }
    m_wireGroups.push_back(group);
  }
  return eOk;
}

OdResult OdAsSurfBody::readDwgFields(OdDbDwgFiler* filer) {
  // Tested before anything is taken from the filer.
  if (static_cast<int>(filer->fileVersion()) <= 22) return eMakeMeProxy;
  const OdResult body = OdDbBody::readDwgFields(filer);
  if (body != eOk) return body;
  resetSurfaceData();
  m_formatVersion = filer->readInt16();
  // Another format may lay out the fields differently, so nothing after this number is read.
  if (m_formatVersion != 2) return eMakeMeProxy;
  m_real40 = filer->readDouble();
  m_count71 = filer->readInt16();
  m_count72 = filer->readInt16();
  // The kind code picks the class that knows the layout of the fields that follow. An unknown kind
  // gives null, and since its length is unknown too, reading cannot go on.
  m_description = makeAsSurface(filer->readInt16());
  if (!m_description) return eMakeMeProxy;
  const OdResult described = m_description->readDwg(filer);
  if (described != eOk) return described;
  m_hasWireData = filer->readBool();
  if (!m_hasWireData) return eOk;
  OdResult result = readBaseSurface(filer);
  if (result == eOk) result = readWires(filer);
  if (result != eOk) {
    // The flag was read as true before the data proved usable. Left set, it would let the drawing
    // and the writer use a base surface that was not filled from this record.
    m_hasWireData = false;
    m_wireGroups.clear();
  }
  return result;
}

void OdAsSurfBody::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbBody::writeDwgFields(filer);
  filer->writeInt16(m_formatVersion);
  filer->writeDouble(m_real40);
  filer->writeInt16(m_count71);
  filer->writeInt16(m_count72);
  if (m_description) {
    // In DWG the body files the kind code and the description only its fields; in DXF the
    // description files its kind itself.
    filer->writeInt16(static_cast<OdInt16>(m_description->kindCode()));
    m_description->writeDwg(filer);
  }
  filer->writeBool(m_hasWireData);
  if (!m_hasWireData) return;
  OdGeDoubleArray weights;
  // The reader's rational flag is not stored but found again from the surface: it is rational when
  // it answers with a list of weights that is not empty.
  const bool rational = m_baseSurface.getWeights(weights) && !weights.isEmpty();
  filer->writeInt16(rational ? 1 : 0);
  filer->writeInt16(m_surfaceWord1);
  filer->writeInt16(m_surfaceWord2);
  const int nu = m_baseSurface.numControlPointsInU(), nv = m_baseSurface.numControlPointsInV();
  OdGeKnotSequence ku, kv;
  m_baseSurface.getUKnots(ku);
  m_baseSurface.getVKnots(kv);
  filer->writeInt16(static_cast<OdInt16>(nu));
  filer->writeInt16(static_cast<OdInt16>(nv));
  filer->writeInt16(static_cast<OdInt16>(ku.length()));
  filer->writeInt16(static_cast<OdInt16>(kv.length()));
  OdGePoint3dArray points;
  m_baseSurface.getControlPoints(points);
  for (OdUInt32 i = 0; i < points.size(); ++i) {
    if (rational) {
      const double w = i < weights.size() ? weights[i] : 1.0;
      // Undoes the division in readBaseSurface: (1, 2, 3) with weight 2 goes out as (2, 4, 6),
      // then the weight.
      filer->writePoint3d(OdGePoint3d(points[i].x * w, points[i].y * w, points[i].z * w));
      filer->writeDouble(w);
    } else {
      filer->writePoint3d(points[i]);
    }
  }
  for (int i = 0; i < ku.length(); ++i) filer->writeDouble(ku.knotAt(i));
  for (int i = 0; i < kv.length(); ++i) filer->writeDouble(kv.knotAt(i));
  filer->writeInt16(m_wireWord);
  filer->writeDouble(m_wireReal);
  filer->writeInt16(static_cast<OdInt16>(m_wireGroups.size()));
  for (const OdAsWireGroup& group : m_wireGroups) {
    filer->writeInt16(static_cast<OdInt16>(group.size()));
    for (const OdAsWireCurve& wire : group) {
      int degree = 0;
      bool curveRational = false, periodic = false;
      OdGeKnotSequence knots;
      OdGeFlatPointArray controlPoints;
      OdGeDoubleArray curveWeights;
      wire.curve.getDefinitionData(degree, curveRational, periodic, knots, controlPoints, curveWeights);
      // Weights are filed only with exactly one per point, because the reader expects one after
      // every point once the flag is set.
      const bool withWeights = curveRational && curveWeights.size() == controlPoints.size();
      filer->writeInt16(wire.tag);
      // The curve holds a degree and the file an order, so a cubic goes out as 4.
      filer->writeInt16(static_cast<OdInt16>(degree + 1));
      filer->writeInt16(withWeights ? 1 : 0);
      filer->writeInt16(static_cast<OdInt16>(controlPoints.size()));
      filer->writeInt16(static_cast<OdInt16>(knots.length()));
      for (OdUInt32 i = 0; i < controlPoints.size(); ++i) {
        filer->writePoint2d(controlPoints[i]);
        if (withWeights) filer->writeDouble(curveWeights[i]);
      }
      for (int i = 0; i < knots.length(); ++i) filer->writeDouble(knots.knotAt(i));
    }
  }
}

// ---- DXF

OdResult OdAsSurfBody::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult body = OdDbBody::readDxfFields(filer);
  if (body != eOk) return body;
  // The base class must have stopped exactly at this class's marker; otherwise the groups that
  // follow belong to something else.
  if (!filer->isAtSubclassMarker(desc()->className())) return eBadDxfSequence;
  resetSurfaceData();
  // Set by the first group 72. The group after it is the description's kind, which may be a 72
  // again, so the loop must stop there rather than read it as another count.
  bool kindNext = false;
  while (!filer->atDataSectionEnd() && !kindNext) {
    switch (filer->nextGroupCode()) {
      case 40: m_real40 = filer->readDouble(); break;
      case 70:
        // writeDxfFields always files 0 here; any other value is treated as a record of another
        // form.
        if (filer->readInt16() != 0) return eMakeMeProxy;
        break;
      case 71: m_count71 = filer->readInt16(); break;
      case 72:
        m_count72 = filer->readInt16();
        kindNext = true;
        break;
      default: return eMakeMeProxy;
    }
  }
  // The data may end before a kind was met, with or without a count in group 72.
  if (filer->atDataSectionEnd()) return eMakeMeProxy;
  const int code = filer->nextGroupCode();
  // The undefined kind files its code under 73, the other kinds under 72. A record with groups 40,
  // 70, 71, 72, 72 thus ends with the kind of a defined surface.
  if (code != 72 && code != 73) return eMakeMeProxy;
  m_description = makeAsSurface(filer->readInt16());
  if (!m_description) return eMakeMeProxy;
  return m_description->readDxf(filer);
}

void OdAsSurfBody::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbBody::writeDxfFields(filer);
  filer->writeString(100, desc()->className());
  filer->writeInt16(70, 0);
  filer->writeDouble(40, m_real40);
  filer->writeInt16(71, m_count71);
  filer->writeInt16(72, m_count72);
  if (m_description) m_description->writeDxf(filer);
}

// True when there is no model, when the model yields no usable boundary representation, or when a
// face traverser cannot attach to it.
bool OdAsSurfBody::writesAsProxy() const {
  OdModelerGeometry* model = modelerGeometry();
  OdBrBrep brep;
  if (!model || !model->fillBrep(brep) || !brep.model()) return true;
  OdBrBrepFaceTraverser faces;
  return faces.attachToBrep(brep) != kBrOk;
}

// A body with faces is written by the base class. Otherwise a proxy writes itself into a bag in
// memory, the items that identify it are corrected there, and the chain is then copied to the
// file.
void OdAsSurfBody::writeDxf(OdDbDxfFiler* filer) const {
  requireReadable();
  if (!writesAsProxy()) {
    OdDbBody::writeDxf(filer);
    return;
  }
  OdDbProxyEntityPtr proxy = makeProxyEntityFrom(this, kProxyVersion, 0);
  OdDbDatabase* database = filer->targetDatabase();
  if (proxy.isNull()) return;
  OdBagFilerPtr bag = createBagFiler();
  // The bag takes on the version and database of the real target, so that the proxy writes for
  // that file and not for a default one.
  bag->setChain(database, static_cast<OdInt32>(filer->fileVersion()), nullptr);
  proxy->writeDxf(bag.get());
  OdResBufPtr chain = bag->chainHead();
  if (chain.isNull()) return;
  // The proxy stands outside the drawing: it takes this entity's handle, owner and space.
  OdUInt64 handle = 0;
  handleRef(handle);
  const OdDbObjectId owner = recordedOwnerId();
  OdResBufPtr handleItem, ownerItem, spaceItem;
  // Only the first item of each code is kept, and the search ends at the class name in group 1, so
  // later groups that reuse 5, 330 or 67 are left alone.
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) {
    const int code = item->typeCode();
    if (code == 5 && handleItem.isNull())
      handleItem = item;
    else if (code == 330 && ownerItem.isNull())
      ownerItem = item;
    else if (code == 67 && spaceItem.isNull())
      spaceItem = item;
    else if (code == 1) {
      // A class named by its name becomes its number in the drawing's class list.
      OdInt32 position = 0;
      OdRxDictionary* classes = database ? OdDbDatabaseFiling::of(database)->classDictionary() : nullptr;
      // A negative index, as for a name that is not in the list, becomes 0.
      if (classes) position = std::max<OdInt32>(0, classes->indexOfKey(item->stringValue()));
      item->setTypeCode(91);
      // Class numbers start at 500, so the class at index 3 is filed as 503.
      item->setInt32Value(500 + position);
      break;
    }
  }
  // Missing items are put in by turns: the handle after the chain's head, the owner after the
  // handle, the space after the owner. Each step relies on the one before having left its item in
  // place.
  if (handleItem.isNull()) {
    handleItem = OdResBuf::createWithTypeCode(5);
    chain->insertChainAfter(handleItem.get());
  }
  handleItem->setHandleValue(OdObjectHandle(handle));
  if (ownerItem.isNull()) {
    ownerItem = OdResBuf::newWithObjectId(330, owner);
    handleItem->insertChainAfter(ownerItem.get());
  } else {
    ownerItem->setObjectIdValue(owner);
  }
  // Group 67 with value 1 marks an entity in paper space. For other owners the chain is left as
  // the proxy wrote it.
  if (database && ownedByPaperSpace(owner, database->idOfPaperSpace(), database->idOfModelSpace())) {
    if (spaceItem.isNull())
      ownerItem->insertChainAfter(OdResBuf::newWithInt16(67, 1).get());
    else
      spaceItem->setInt16Value(1);
  }
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) {
    const int code = item->typeCode();
    const int type = dxfGroupCodeValueType(code);
    // The bag marks where the extended data begins; the file's groups of it follow the fields.
    if (code == -3) {
      filer->beginItems();
      continue;
    }
    // Ids need the database to be resolved, so they are written through their own call, as are the
    // 64-bit integers below.
    if (type >= OdDxfCode::kObjectId && type <= OdDxfCode::kHardOwnershipId) {
      filer->writeObjectId(code, item->objectIdValue(database));
    } else if (type == OdDxfCode::kInteger64) {
      filer->writeInt64(code, item->int64Value());
    } else {
      // One item at a time: the chain writer stops at kinds it does not take.
      OdResBufPtr single = OdResBuf::createWithTypeCode(code);
      // The copy stands alone, without the item's successors, so the chain writer handles just
      // this one.
      single->copyContentsFrom(item.get());
      writeResBufChainToDxf(single.get(), filer);
    }
  }
}

// ---- saving to other versions happens in the implementation's downgrade

// ---- drawing

bool OdAsSurfBody::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  // Without wires the body draws itself; with them the base class is not called, so the body's own
  // geometry does not appear as well.
  if (!m_hasWireData) return OdDbBody::produceWorldGeometryImpl(worldDraw);
  OdGiWorldGeometry* geometry = worldDraw ? worldDraw->worldGeometry() : nullptr;
  if (!geometry) return true;
  OdGeFlatPointArray params;
  OdGePoint3dArray points;
  for (const OdAsWireGroup& group : m_wireGroups)
    for (const OdAsWireCurve& wire : group) {
      params.clear();
      wire.curve.sampleByCount(kWireSamples, params);
      points.clear();
      // Each sample is a (u, v) pair on the base surface. The 40 samples of a wire become the
      // corners of one polyline with 39 straight pieces.
      for (const OdGeFlatPoint& uv : params) points.push_back(m_baseSurface.evalPoint(uv));
      if (points.size() >= 2)
        geometry->drawPolylinePoints(static_cast<OdInt32>(points.size()), points.asArrayPtr(), nullptr, -1);
    }
  return true;
}

// ---- queries

const OdAsSurface* OdAsSurfBody::surfaceDescription() const {
  requireReadable();
  // The body keeps ownership. The pointer ends with the next setSurfaceDescription or a new read
  // of the fields, so callers should not hold on to it.
  return m_description.get();
}
double OdAsSurfBody::real40() const {
  requireReadable();
  return m_real40;
}
OdInt16 OdAsSurfBody::count71() const {
  requireReadable();
  return m_count71;
}
OdInt16 OdAsSurfBody::count72() const {
  requireReadable();
  return m_count72;
}

// Without wire data the caller's surface is left untouched; getWireGroups does the same with its
// groups.
bool OdAsSurfBody::getBaseSurface(OdGeNurbSurface& surface) const {
  requireReadable();
  if (!m_hasWireData) return false;
  surface = m_baseSurface;
  return true;
}

bool OdAsSurfBody::getWireGroups(OdAsWireGroups& groups) const {
  requireReadable();
  if (!m_hasWireData) return false;
  groups = m_wireGroups;
  return true;
}

void OdAsSurfBody::setSurfaceDescription(std::unique_ptr<OdAsSurface> description) {
  requireWritable();
  m_description = std::move(description);
  // A body made in code starts with format 1, which readDwgFields would refuse on reading the
  // saved file back.
  m_formatVersion = 2;
}

// Surface and wires are set together because the wires are curves in this surface's parameters.
// Setting the flag turns on their filing in DWG and the wire drawing.
void OdAsSurfBody::setWireData(const OdGeNurbSurface& surface, const OdAsWireGroups& groups) {
  requireWritable();
  m_baseSurface = surface;
  m_wireGroups = groups;
  m_hasWireData = true;
}

// ---- the module

void AutoSurfServicesModule::initializeModule() { OdAsSurfBody::rxInit(); }

void AutoSurfServicesModule::uninitializeModule() { OdAsSurfBody::rxUninit(); }

// Every call allocates a new module object and hands it to the caller.
OdRxModule* createAutoSurfServicesModule(const OdString& moduleName) {
  return new OdRxStaticModule<AutoSurfServicesModule>(moduleName);
}
