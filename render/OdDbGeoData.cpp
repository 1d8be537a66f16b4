/*
 * Keeps a drawing's earth placement in a private GeoDataImpl and files it to DWG and DXF in one of
 * two layouts. The public methods check access where they call requireReadable or requireWritable,
 * then reach the shared state through geoDataImplOf. A writer picks the layout from the filer's
 * file version, but a reader goes by the class version number stored in the data itself. Both
 * readers empty the mesh first, because the mesh helpers append to it. rxInit must have run before
 * newInstance can make an object.
 */
#include "render/OdDbGeoData.h"

#include <algorithm>
#include <cmath>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "platform/Turn.h"
#include "runtime/errors/OdError.h"

namespace {

// Serves as the class name given to the descriptor, as the DXF subclass marker written under group
// 100, and as the marker readDxfFields looks for. Changing it makes existing DXF data read as a
// proxy.
const OdChar* const kGeoDataMarker = OD_T("AcDbGeoData");
// More mesh points or faces than any survey carries; a count beyond it is damage.
constexpr OdInt32 kMaxMeshItems = 1 << 20;
// The longest text piece that writeDxfFields puts under one group 303.
constexpr int kTextPiece = 250;

// One mesh triangle, held as three positions in the point lists. The readers store the indices as
// they come and do not compare them with the number of points.
struct MeshFace {
  OdInt32 index[3] = {0, 0, 0};
};

// The state behind an OdDbGeoData. Its initial values matter, because the DXF reader leaves a
// field untouched when its group is absent.
class GeoDataImpl : public OdDbObjectImpl {
 public:
  // Member initialisers run before this body, so m_reference already has its default. GeoRSS puts
  // latitude first, so y is printed before x, giving "37.7950 -122.3940" for the default point.
  // The tag is plain text from then on: setting m_reference does not rebuild it.
  GeoDataImpl() {
    m_geoRss.printFormatted(OD_T("<georss:point>%.4f %.4f</georss:point>"), m_reference.y, m_reference.x);
  }
  OdDbObjectId m_hostBlockId;
  OdInt16 m_coordinateType = 1;
  OdGePoint3d m_design;
  // Longitude in x, latitude in y, height in z. Code that needs latitude first swaps x and y
  // itself.
  OdGePoint3d m_reference{-122.394, 37.795, 1.0};
  double m_horizontalScale = 1.0;
  // The newer layout files horizontal and vertical units and scales apart. The first layout has
  // one slot for each pair, so its readers set both members from one value.
  OdInt32 m_horizontalUnits = 6;
  double m_verticalScale = 1.0;
  OdInt32 m_verticalUnits = 6;
  OdGeVector3d m_up{0.0, 0.0, 1.0};
  // Need not have length 1. northAngle divides by the length, and the newer layout writes the
  // vector as it is.
  OdGeFlatVector m_north{0.0, 1.0};
  OdInt32 m_scaleMethod = 3;
  double m_userScale = 1.0;
  bool m_seaLevelCorrection = false;
  double m_seaLevelElevation = 0.0;
  double m_projectionRadius = 0.0;
  OdString m_coordinateSystem;
  OdString m_geoRss;
  OdString m_observationFrom, m_observationTo, m_observationCoverage;
  // Parallel lists: entry i of one corresponds to entry i of the other. They must keep the same
  // length, since the writers count the sources and index the destinations with the same i.
  std::vector<OdGeFlatPoint> m_sources, m_destinations;
  std::vector<MeshFace> m_faces;

  // The first layout keeps north as the unsigned angle from the Y axis.
  double northAngle() const {
    // The test is written as a negation so that a NaN length also ends here. A zero vector has no
    // direction and counts as angle 0, the Y axis.
    const double length = std::hypot(m_north.x, m_north.y);
    if (!(length > 0.0)) return 0.0;
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. For north
    // (1, 0) the quotient is 0 and the angle 1.5708, which setNorthFromAngle turns back into (1,
    // 0).
    return std::acos(std::clamp(m_north.y / length, -1.0, 1.0));
  }
  // The angle runs from the Y axis towards positive X, so sine goes to x and cosine to y: 0 gives
  // (0, 1). The result has length 1 whatever the length of the vector first saved.
  void setNorthFromAngle(double angle) { m_north = OdGeFlatVector(std::sin(angle), std::cos(angle)); }
  // Points and faces go together, as the faces refer to points by position.
  void clearMesh() {
    m_sources.clear();
    m_destinations.clear();
    m_faces.clear();
  }
};

GeoDataImpl* geoDataImplOf(const OdDbGeoData* data) { return static_cast<GeoDataImpl*>(OdDbObjectImpl::getImpl(data)); }

// File versions below 28 take class version 1, with north as an angle and a closing block.
bool firstLayout(const OdDbFiler* filer) { return static_cast<int>(filer->fileVersion()) < 28; }
// Asked once firstLayout has said no: file versions 28 and 29 give 2, later ones 3. In DWG the two
// differ in this number alone; in DXF version 3 also splits a long coordinate system text.
OdInt32 newerClassVersion(const OdDbFiler* filer) { return static_cast<int>(filer->fileVersion()) > 29 ? 3 : 2; }

// Appends to the mesh, so the caller clears it first. On failure the items read up to then stay in
// the object and the error goes back to the caller.
OdResult readMeshDwg(OdDbDwgFiler* filer, GeoDataImpl* self) {
  const OdInt32 points = filer->readInt32();
  // Tested before the loop, so that a damaged count is refused at once and does not drive the
  // reads that follow.
  if (!filed::countFits(points, kMaxMeshItems)) return eObjectImproperlyRead;
  for (OdInt32 i = 0; i < points; ++i) {
    const OdGeFlatPoint source = filer->readPoint2d();
    const OdGeFlatPoint destination = filer->readPoint2d();
    // Asked after each pair: data that ends early stops the loop at the first failed read, and the
    // half-read pair is not stored. Both lists therefore grow in step.
    if (filer->currentStatus() != eOk) return eObjectImproperlyRead;
    self->m_sources.push_back(source);
    self->m_destinations.push_back(destination);
  }
  const OdInt32 faces = filer->readInt32();
  if (!filed::countFits(faces, kMaxMeshItems)) return eObjectImproperlyRead;
  for (OdInt32 i = 0; i < faces; ++i) {
    MeshFace face;
    for (OdInt32& index : face.index) index = filer->readInt32();
    // The same check for each face, made once its three indices have been read.
    if (filer->currentStatus() != eOk) return eObjectImproperlyRead;
    self->m_faces.push_back(face);
  }
  return eOk;
}

// Must mirror readMeshDwg: point count, source and destination in turn, face count, then three
// indices a face. DWG fields carry no codes, so order alone tells them apart.
void writeMeshDwg(OdDbDwgFiler* filer, const GeoDataImpl* self) {
  filer->writeInt32(static_cast<OdInt32>(self->m_sources.size()));
  for (std::size_t i = 0; i < self->m_sources.size(); ++i) {
    filer->writePoint2d(self->m_sources[i]);
    // at() throws if the destinations are the shorter list, rather than reading past its end.
    filer->writePoint2d(self->m_destinations.at(i));
  }
  filer->writeInt32(static_cast<OdInt32>(self->m_faces.size()));
  for (const MeshFace& face : self->m_faces)
    for (OdInt32 index : face.index) filer->writeInt32(index);
}

// The point codes are passed in because the layouts differ: 12 and 13 in the first, 13 and 14 in
// the newer one, where 12 holds the north vector.
void writeMeshDxf(OdDbDxfFiler* filer, const GeoDataImpl* self, int sourceCode, int destinationCode) {
  filer->writeInt32(93, static_cast<OdInt32>(self->m_sources.size()));
  for (std::size_t i = 0; i < self->m_sources.size(); ++i) {
    filer->writePoint2d(sourceCode, self->m_sources[i]);
    filer->writePoint2d(destinationCode, self->m_destinations.at(i));
  }
  filer->writeInt32(96, static_cast<OdInt32>(self->m_faces.size()));
  for (const MeshFace& face : self->m_faces) {
    filer->writeInt32(97, face.index[0]);
    filer->writeInt32(98, face.index[1]);
    filer->writeInt32(99, face.index[2]);
  }
}

// The mesh groups both layouts share; false for another code.
bool readMeshGroup(OdDbDxfFiler* filer, int code, GeoDataImpl* self) {
  // Each handled case reads its value before returning true, so the caller goes straight on to the
  // next group.
  switch (code) {
    case 93:
    case 96: {
      const OdInt32 count = filer->readInt32();
      // Room is only reserved; a count a file cannot hold reserves nothing.
      if (count > 0 && count <= kMaxMeshItems) {
        if (code == 93) {
          self->m_sources.reserve(static_cast<std::size_t>(count));
          self->m_destinations.reserve(static_cast<std::size_t>(count));
        } else {
          self->m_faces.reserve(static_cast<std::size_t>(count));
        }
      }
      return true;
    }
    // Group 97 opens a new face with its first index. The other two stay 0 until 98 and 99 arrive.
    case 97: {
      MeshFace face;
      face.index[0] = filer->readInt32();
      // The count in group 96 does not limit how many faces follow, so the cap is applied again
      // here.
      if (self->m_faces.size() < static_cast<std::size_t>(kMaxMeshItems)) self->m_faces.push_back(face);
      return true;
    }
    case 98:
    case 99: {
      const OdInt32 index = filer->readInt32();
      // The code gives the slot: 98 - 97 = 1 and 99 - 97 = 2. An index that comes before any 97 is
      // read and dropped.
      if (!self->m_faces.empty()) self->m_faces.back().index[code - 97] = index;
      return true;
    }
    default: return false;
  }
}

// Used by the DXF reader for both point lists. Points may outnumber the count in group 93, so
// growth stops at the same cap that the DWG reader puts on its count.
void appendMeshPoint(std::vector<OdGeFlatPoint>& points, const OdGeFlatPoint& point) {
  if (points.size() < static_cast<std::size_t>(kMaxMeshItems)) points.push_back(point);
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbGeoData, GeoDataImpl, OdDbObject, OdDbObject)

void OdDbGeoData::rxInit() {
  rxInitCheck(g_classDesc);
  // newPairedObject is the factory behind createInstance, which newInstance calls through this
  // descriptor.
  g_classDesc = createClassDescriptor(kGeoDataMarker, OdDbObject::desc(), newPairedObject, 27, 45, 0xFFF,
                                      OD_T("GEODATA"), OD_T("ObjectDBX Classes"), 0x80);
}

void OdDbGeoData::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // With the pointer cleared, newInstance reports eNotInitializedYet instead of using a retired
  // descriptor.
  g_classDesc = nullptr;
}

OdDbGeoDataPtr OdDbGeoData::newInstance() {
  // Without a descriptor there is no factory to call, so this is tested first.
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbGeoDataPtr data = OdDbGeoDataPtr::cast(made.get());
  // A failed creation and an object of another class both leave data null. The class is asked for
  // only when something was made.
  if (data.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return data;
}

// clang-format off
#define OD_GEO_GETTER(TYPE, NAME, MEMBER) \
  TYPE OdDbGeoData::NAME() const {        \
    requireReadable();                    \
    return geoDataImplOf(this)->MEMBER;          \
  }
// clang-format on
OD_GEO_GETTER(OdInt16, coordinateType, m_coordinateType)
OD_GEO_GETTER(OdGePoint3d, referencePoint, m_reference)
OD_GEO_GETTER(OdInt32, verticalUnits, m_verticalUnits)
OD_GEO_GETTER(OdGeFlatVector, northDirection, m_north)
OD_GEO_GETTER(OdInt32, scaleEstimationMethod, m_scaleMethod)
OD_GEO_GETTER(OdString, coordinateSystem, m_coordinateSystem)
OD_GEO_GETTER(OdString, geoRssTag, m_geoRss)
#undef OD_GEO_GETTER

void OdDbGeoData::setNorthDirection(const OdGeFlatVector& north) {
  requireWritable();
  // Taken as given, without scaling to length 1.
  geoDataImplOf(this)->m_north = north;
}

void OdDbGeoData::setCoordinateSystem(const OdString& text) {
  requireWritable();
  geoDataImplOf(this)->m_coordinateSystem = text;
}

OdUInt32 OdDbGeoData::meshPointCount() const {
  requireReadable();
  // The sources stand for the pairs, since both lists are kept at one length.
  return static_cast<OdUInt32>(geoDataImplOf(this)->m_sources.size());
}

void OdDbGeoData::meshPointAt(OdUInt32 index, OdGeFlatPoint& source, OdGeFlatPoint& destination) const {
  requireReadable();
  const GeoDataImpl* self = geoDataImplOf(this);
  // Both lists are checked, so neither output is set unless both can be. With 4 pairs the last
  // valid index is 3.
  if (index >= self->m_sources.size() || index >= self->m_destinations.size()) throw OdError_InvalidIndex();
  source = self->m_sources[index];
  destination = self->m_destinations[index];
}

void OdDbGeoData::addMeshPoint(const OdGeFlatPoint& source, const OdGeFlatPoint& destination) {
  requireWritable();
  // Both lists are extended in the same call, which keeps the pairing the writers depend on.
  geoDataImplOf(this)->m_sources.push_back(source);
  geoDataImplOf(this)->m_destinations.push_back(destination);
}

OdUInt32 OdDbGeoData::meshFaceCount() const {
  requireReadable();
  return static_cast<OdUInt32>(geoDataImplOf(this)->m_faces.size());
}

// Reads the fields strictly in the order writeDwgFields gives them. Every value must be consumed,
// even one with no member to hold it, or all later fields shift.
OdResult OdDbGeoData::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  GeoDataImpl* self = geoDataImplOf(this);
  const OdInt32 version = filer->readInt32();
  // An unknown class version is turned away before any member of this class is changed, and the
  // result asks for a proxy in its place.
  if (version < 1 || version > 3) return eMakeMeProxy;
  self->clearMesh();
  self->m_hostBlockId = filer->readSoftPointerRef();
  self->m_coordinateType = filer->readInt16();
  // Version 1 gives the reference point before the design point; the later versions give them the
  // other way round.
  if (version == 1) {
    self->m_reference = filer->readPoint3d();
    self->m_horizontalUnits = self->m_verticalUnits = filer->readInt32();
    self->m_design = filer->readPoint3d();
    // No member keeps this point; writeDwgFields puts the origin here. The read just moves past
    // it.
    filer->readPoint3d();
    self->m_up = filer->readVector3d();
    // Version 1 holds an angle where the later versions hold a vector.
    self->setNorthFromAngle(filer->readDouble());
    // Also dropped. The writer fills it with (1, 1, 1).
    filer->readPoint3d();
    self->m_coordinateSystem = filer->readString();
    self->m_geoRss = filer->readString();
    self->m_horizontalScale = self->m_verticalScale = filer->readDouble();
    // Two strings without a member, read to keep the place.
    filer->readString();
    filer->readString();
    self->m_observationFrom = filer->readString();
    self->m_observationTo = filer->readString();
    self->m_observationCoverage = filer->readString();
    const OdResult mesh = readMeshDwg(filer, self);
    if (mesh != eOk) return mesh;
    // The flag says whether a closing block follows. Without it the scale method, user scale, sea
    // level values and projection radius keep what the object already had.
    if (filer->readBool()) {
      // From here to the two doubles the values are dropped: the writer makes them from constants,
      // the reference point and the north angle, all known by now.
      filer->readBool();
      filer->readPoint2d();
      filer->readPoint2d();
      filer->readInt32();
      filer->readInt32();
      filer->readPoint2d();
      filer->readPoint2d();
      filer->readBool();
      filer->readDouble();
      filer->readDouble();
      self->m_scaleMethod = filer->readInt32();
      self->m_userScale = filer->readDouble();
      self->m_seaLevelCorrection = filer->readBool();
      self->m_seaLevelElevation = filer->readDouble();
      self->m_projectionRadius = filer->readDouble();
    }
    return eOk;
  }
  // Versions 2 and 3 have the same DWG field order, so one path reads both.
  self->m_design = filer->readPoint3d();
  self->m_reference = filer->readPoint3d();
  self->m_horizontalScale = filer->readDouble();
  self->m_horizontalUnits = filer->readInt32();
  self->m_verticalScale = filer->readDouble();
  self->m_verticalUnits = filer->readInt32();
  self->m_up = filer->readVector3d();
  self->m_north = filer->readVector2d();
  self->m_scaleMethod = filer->readInt32();
  self->m_userScale = filer->readDouble();
  self->m_seaLevelCorrection = filer->readBool();
  self->m_seaLevelElevation = filer->readDouble();
  self->m_projectionRadius = filer->readDouble();
  self->m_coordinateSystem = filer->readString();
  self->m_geoRss = filer->readString();
  self->m_observationFrom = filer->readString();
  self->m_observationTo = filer->readString();
  self->m_observationCoverage = filer->readString();
  return readMeshDwg(filer, self);
}

// The version number goes first, since readDwgFields needs it to choose between the two orders. A
// field added to either branch needs its partner at the same place in the reader.
void OdDbGeoData::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const GeoDataImpl* self = geoDataImplOf(this);
  if (firstLayout(filer)) {
    const double angle = self->northAngle();
    filer->writeInt32(1);
    filer->writeSoftPointerRef(self->m_hostBlockId);
    filer->writeInt16(self->m_coordinateType);
    filer->writePoint3d(self->m_reference);
    // The layout has one slot for units and one for scale; the horizontal values fill them.
    filer->writeInt32(self->m_horizontalUnits);
    filer->writePoint3d(self->m_design);
    filer->writePoint3d(OdGePoint3d(0, 0, 0));
    filer->writeVector3d(self->m_up);
    filer->writeDouble(angle);
    filer->writePoint3d(OdGePoint3d(1, 1, 1));
    filer->writeString(self->m_coordinateSystem);
    filer->writeString(self->m_geoRss);
    filer->writeDouble(self->m_horizontalScale);
    filer->writeString(OdString());
    filer->writeString(OdString());
    filer->writeString(self->m_observationFrom);
    filer->writeString(self->m_observationTo);
    filer->writeString(self->m_observationCoverage);
    writeMeshDwg(filer, self);
    // The closing block takes the point with y first, so latitude precedes longitude.
    const OdGeFlatPoint reference(self->m_reference.y, self->m_reference.x);
    // Tells the reader that the closing block follows; this branch always writes it.
    filer->writeBool(true);
    filer->writeBool(false);
    filer->writePoint2d(reference);
    filer->writePoint2d(reference);
    filer->writeInt32(0);
    filer->writeInt32(0);
    filer->writePoint2d(OdGeFlatPoint(0, 0));
    filer->writePoint2d(OdGeFlatPoint(0, 0));
    filer->writeBool(false);
    // The same angle twice, in degrees and then in radians: 1.5708 goes out as 90 and 1.5708.
    filer->writeDouble(angle / std::numbers::pi * 180.0);
    filer->writeDouble(angle);
    filer->writeInt32(self->m_scaleMethod);
    filer->writeDouble(self->m_userScale);
    filer->writeBool(self->m_seaLevelCorrection);
    filer->writeDouble(self->m_seaLevelElevation);
    filer->writeDouble(self->m_projectionRadius);
    return;
  }
  filer->writeInt32(newerClassVersion(filer));
  filer->writeSoftPointerRef(self->m_hostBlockId);
  filer->writeInt16(self->m_coordinateType);
  filer->writePoint3d(self->m_design);
  filer->writePoint3d(self->m_reference);
  filer->writeDouble(self->m_horizontalScale);
  filer->writeInt32(self->m_horizontalUnits);
  filer->writeDouble(self->m_verticalScale);
  filer->writeInt32(self->m_verticalUnits);
  filer->writeVector3d(self->m_up);
  filer->writeVector2d(self->m_north);
  filer->writeInt32(self->m_scaleMethod);
  filer->writeDouble(self->m_userScale);
  filer->writeBool(self->m_seaLevelCorrection);
  filer->writeDouble(self->m_seaLevelElevation);
  filer->writeDouble(self->m_projectionRadius);
  filer->writeString(self->m_coordinateSystem);
  filer->writeString(self->m_geoRss);
  filer->writeString(self->m_observationFrom);
  filer->writeString(self->m_observationTo);
  filer->writeString(self->m_observationCoverage);
  writeMeshDwg(filer, self);
}

// Takes groups in whatever order they come after the marker and the version. A group that is
// absent leaves its member as it was, the mesh excepted.
OdResult OdDbGeoData::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (!filer->isAtSubclassMarker(OdString(kGeoDataMarker))) return eMakeMeProxy;
  GeoDataImpl* self = geoDataImplOf(this);
  self->clearMesh();
  // The version must come first because it decides what later codes mean: 12 is a mesh point in
  // version 1 and the north vector afterwards.
  if (filer->atDataSectionEnd() || filer->nextGroupCode() != 90) return eInvalidGroupCode;
  const OdInt32 version = filer->readInt32();
  if (version < 1 || version > 3) return eMakeMeProxy;
  // Gathers the pieces of a split coordinate system text until group 301 ends it.
  OdString collected;
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    // Tried first because these codes mean the same in every version. The group is consumed when
    // it returns true.
    if (readMeshGroup(filer, code, self)) continue;
    switch (code) {
      case 10: self->m_design = filer->readPoint3d(); break;
      case 70: self->m_coordinateType = filer->readInt16(); break;
      case 210: self->m_up = filer->readVector3d(); break;
      case 302: self->m_geoRss = filer->readString(); break;
      case 305: self->m_observationFrom = filer->readString(); break;
      case 306: self->m_observationTo = filer->readString(); break;
      case 307: self->m_observationCoverage = filer->readString(); break;
      case 330: self->m_hostBlockId = filer->readObjectId(); break;
      default:
        if (version == 1) {
          switch (code) {
            // Version 1 has mesh sources under 12 and destinations under 13, and gives the
            // reference point as three separate numbers.
            case 12: appendMeshPoint(self->m_sources, filer->readPoint2d()); break;
            case 13: appendMeshPoint(self->m_destinations, filer->readPoint2d()); break;
            case 40: self->m_reference.x = filer->readDouble(); break;
            case 41: self->m_reference.y = filer->readDouble(); break;
            case 42: self->m_reference.z = filer->readDouble(); break;
            case 46: self->m_horizontalScale = self->m_verticalScale = filer->readDouble(); break;
            case 52: self->setNorthFromAngle(filer->readAngle()); break;
            case 91: self->m_horizontalUnits = self->m_verticalUnits = filer->readInt32(); break;
            case 301: self->m_coordinateSystem = filer->readString(); break;
            // This block reuses codes met outside it, such as 14 and 93, so a loop of its own
            // keeps them from the outer cases. Its opening and closing strings are not compared;
            // the codes 3 and 4 suffice. Data that ends before group 4 ends the loop too.
            case 3:
              // The closing block, up to its group 4.
              while (!filer->atDataSectionEnd()) {
                const int inner = filer->nextGroupCode();
                if (inner == 4) break;
                switch (inner) {
                  case 95: self->m_scaleMethod = filer->readInt32(); break;
                  case 141: self->m_userScale = filer->readDouble(); break;
                  case 142: self->m_seaLevelElevation = filer->readDouble(); break;
                  case 143: self->m_projectionRadius = filer->readDouble(); break;
                  case 294: self->m_seaLevelCorrection = filer->readBool(); break;
                  default: break;
                }
              }
              break;
            default: break;
          }
        } else {
          switch (code) {
            case 11: self->m_reference = filer->readPoint3d(); break;
            case 12: self->m_north = filer->readVector2d(); break;
            case 13: appendMeshPoint(self->m_sources, filer->readPoint2d()); break;
            case 14: appendMeshPoint(self->m_destinations, filer->readPoint2d()); break;
            case 40: self->m_horizontalScale = filer->readDouble(); break;
            case 41: self->m_verticalScale = filer->readDouble(); break;
            // A height given by itself replaces the z from group 11 if it comes later.
            // writeDxfFields gives the whole point under 11.
            case 42: self->m_reference.z = filer->readDouble(); break;
            case 91: self->m_horizontalUnits = filer->readInt32(); break;
            case 92: self->m_verticalUnits = filer->readInt32(); break;
            case 95: self->m_scaleMethod = filer->readInt32(); break;
            case 141: self->m_userScale = filer->readDouble(); break;
            case 142: self->m_seaLevelElevation = filer->readDouble(); break;
            case 143: self->m_projectionRadius = filer->readDouble(); break;
            case 294: self->m_seaLevelCorrection = filer->readBool(); break;
            case 303: collected += filer->readString(); break;
            // A text of 600 characters arrives as 250 and 250 under 303 and 100 under 301, and is
            // joined here. A short text has no 303, so collected is still empty.
            case 301: self->m_coordinateSystem = collected + filer->readString(); break;
            default: break;
          }
        }
        break;
    }
  }
  // Sources and destinations come as separate groups, so one may be missing. An uneven mesh is
  // dropped whole, faces included, because the pairing can no longer be known.
  if (self->m_sources.size() != self->m_destinations.size()) self->clearMesh();
  return eOk;
}

// Mirrors readDxfFields, with the version straight after the marker, as the reader demands.
void OdDbGeoData::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbObject::writeDxfFields(filer);
  const GeoDataImpl* self = geoDataImplOf(this);
  filer->writeString(100, OdString(kGeoDataMarker));
  if (firstLayout(filer)) {
    const double angle = self->northAngle();
    filer->writeInt32(90, 1);
    filer->writeInt16(70, self->m_coordinateType);
    filer->writeObjectId(330, self->m_hostBlockId);
    filer->writeDouble(40, self->m_reference.x);
    filer->writeDouble(41, self->m_reference.y);
    filer->writeDouble(42, self->m_reference.z);
    filer->writeInt32(91, self->m_horizontalUnits);
    filer->writePoint3d(10, self->m_design);
    // This point, the three ones under 43 to 45 and the texts under 303 and 304 fill places in the
    // layout. The version 1 reader passes over them.
    filer->writePoint3d(11, OdGePoint3d(0, 0, 0));
    filer->writeVector3d(210, self->m_up);
    filer->writeAngle(52, angle);
    for (int code : {43, 44, 45}) filer->writeDouble(code, 1.0);
    filer->writeString(301, self->m_coordinateSystem);
    filer->writeString(302, self->m_geoRss);
    filer->writeDouble(46, self->m_horizontalScale);
    filer->writeString(303, OdString());
    filer->writeString(304, OdString());
    filer->writeString(305, self->m_observationFrom);
    filer->writeString(306, self->m_observationTo);
    filer->writeString(307, self->m_observationCoverage);
    writeMeshDxf(filer, self, 12, 13);
    const OdGeFlatPoint reference(self->m_reference.y, self->m_reference.x);
    // Opens the closing block that the reader takes as one unit up to group 4.
    filer->writeString(3, OdString(OD_T("CIVIL3D_DATA_BEGIN")));
    filer->writeBool(292, false);
    filer->writePoint2d(14, reference);
    filer->writePoint2d(15, reference);
    // A zero inside the block, apart from the mesh count under the same code; the reader's inner
    // loop skips it.
    filer->writeInt32(93, 0);
    filer->writeInt32(94, 0);
    filer->writeBool(293, false);
    filer->writePoint2d(16, OdGeFlatPoint(0, 0));
    filer->writePoint2d(17, OdGeFlatPoint(0, 0));
    // The angle goes out once through writeAngle and once as a plain double.
    filer->writeAngle(54, angle);
    filer->writeDouble(140, angle);
    filer->writeInt32(95, self->m_scaleMethod);
    filer->writeDouble(141, self->m_userScale);
    filer->writeBool(294, self->m_seaLevelCorrection);
    filer->writeDouble(142, self->m_seaLevelElevation);
    filer->writeDouble(143, self->m_projectionRadius);
    filer->writeString(4, OdString(OD_T("CIVIL3D_DATA_END")));
    return;
  }
  const OdInt32 version = newerClassVersion(filer);
  filer->writeInt32(90, version);
  filer->writeObjectId(330, self->m_hostBlockId);
  filer->writeInt16(70, self->m_coordinateType);
  filer->writePoint3d(10, self->m_design);
  filer->writePoint3d(11, self->m_reference);
  filer->writeDouble(40, self->m_horizontalScale);
  filer->writeInt32(91, self->m_horizontalUnits);
  filer->writeDouble(41, self->m_verticalScale);
  filer->writeInt32(92, self->m_verticalUnits);
  filer->writeVector3d(210, self->m_up);
  filer->writeVector2d(12, self->m_north);
  filer->writeInt32(95, self->m_scaleMethod);
  filer->writeDouble(141, self->m_userScale);
  filer->writeBool(294, self->m_seaLevelCorrection);
  filer->writeDouble(142, self->m_seaLevelElevation);
  filer->writeDouble(143, self->m_projectionRadius);
  // Version 3 cuts a long text into pieces of 250 under 303, the rest under 301.
  OdString rest = self->m_coordinateSystem;
  if (version == 3) {
    // Strictly greater, so a text of exactly 250 stays whole under 301, and one of 251 becomes 250
    // and 1. Each pass shortens rest by 250, so the loop ends.
    while (rest.getLength() > kTextPiece) {
      filer->writeString(303, rest.leading(kTextPiece));
      rest = rest.trailing(rest.getLength() - kTextPiece);
    }
  }
  // Written even when the text is short or empty, because group 301 is what sets the member on
  // reading.
  filer->writeString(301, rest);
  filer->writeString(302, self->m_geoRss);
  filer->writeString(305, self->m_observationFrom);
  filer->writeString(306, self->m_observationTo);
  filer->writeString(307, self->m_observationCoverage);
  // Points use 13 and 14 here, as 12 has already been given to north.
  writeMeshDxf(filer, self, 13, 14);
}
