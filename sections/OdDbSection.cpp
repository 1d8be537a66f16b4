/*
 * Files a cutting-plane entity in DWG and DXF, draws its indicator, and has a modeler cut other
 * entities with it. Filing, drawing and vertex lookup share one vertex array plus a count of its
 * leading section-line vertices, while the normal comes from the first two vertices and the
 * vertical direction. The settings object, the indicator style and the modeler's cutting object
 * are made on first need by const methods that work under locks and keep the result. On close,
 * beforeCloseHook reports a new, changed or erased section to the section manager. Registration
 * through rxInit has to come before newInstance.
 */
#include "sections/OdDbSection.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbEntityLookups.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbAbstractViewTableRecord.h"
#include "database/filers/OdDbFiledCounts.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiDisplayStyle.h"
#include "gi/interfaces/OdGiEdgeStyle.h"
#include "gi/interfaces/OdGiFaceStyle.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiVisualStyle.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "render/OdDbVisualStyle.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdStripedLockGuard.h"
#include "entities/modeler/OdDbModelerGeometryInterfaces.h"
#include "runtime/streams/OdMemoryStream.h"
#include "solid/OdModelerService.h"
#include "sections/OdDbSectionManager.h"
#include "sections/OdDbSectionSettings.h"

namespace {

// Serves as the class name at registration and as the DXF subclass marker. readDxfFields compares
// against it, so a different text here would make existing DXF records return before any section
// field is read.
const OdChar* const kSectionMarker = OD_T("AcDbSection");
// Three doubles of at least two bits each.
constexpr OdUInt64 kMinPointBits = 6;

// Holds the state behind OdDbSection. Section-line vertices and back-line vertices lie in one
// array, split by m_sectionLineCount, so a change to the array has to keep that count in step.
class SectionImpl : public OdDbEntityImpl {
 public:
  SectionImpl() { m_indicatorColor.setColorIndexValue(9); }
  OdInt32 m_state = OdDbSection::kPlane;
  OdString m_name;
  OdGeVector3d m_verticalDirection;
  OdCmColor m_indicatorColor;
  // A percentage: 70 becomes an opacity of 0.3 in the visual style.
  OdInt32 m_indicatorTransparency = 70;
  // Kept as the caller or file gave it, so it can be negative or larger than the array. Code that
  // indexes vertices by it goes through clampedLineCount or checks the array size as well.
  OdInt32 m_sectionLineCount = 0;
  OdGePoint3dArray m_vertices;
  double m_topHeight = 5.0;
  // A distance against the vertical direction, so a positive value lies below the section line.
  double m_bottomHeight = 5.0;
  OdDbObjectId m_settingsId;
  bool m_live = false;
  bool m_facesAlongNormal = true;
  // A cache that neither DWG nor DXF stores. After loading, indicatorVisualStyleId finds the style
  // again by its name.
  OdDbObjectId m_visualStyleId;
  // Made by the modeler on the first cut; let go whenever the section moves or goes live or not.
  OdModelerGeometryPtr m_sectioner;

  // Limits the stored count to what the array holds: a count of 5 with 3 vertices gives 3, and a
  // count of -1 gives 0. The loops in drawing and filing rely on this to stay inside the array.
  OdUInt32 clampedLineCount() const {
    const OdUInt32 stored = m_sectionLineCount < 0 ? 0u : static_cast<OdUInt32>(m_sectionLineCount);
    return std::min<OdUInt32>(stored, m_vertices.size());
  }
  // Bit 1 is the live flag and bit 4 the facing flag, so a live section that faces along its
  // normal is stored as 5. Other bits are not kept: reading 7 and writing again gives 5.
  OdInt32 storedFlags() const { return (m_live ? 1 : 0) | (m_facesAlongNormal ? 4 : 0); }
  void setStoredFlags(OdInt32 flags) {
    m_live = (flags & 1) != 0;
    m_facesAlongNormal = (flags & 4) != 0;
  }
};

// The downcast is unchecked. It holds because the class is paired with SectionImpl by
// ODDB_DEFINE_MEMBERS below.
SectionImpl* sectionImplOf(const OdDbSection* section) {
  return static_cast<SectionImpl*>(OdDbObjectImpl::getImpl(section));
}

// Crosses the vertical direction with the unit direction of the first segment. Vertical (0,0,1)
// and a segment from (0,0,0) to (4,0,0) give (0,1,0). The result takes its length from the
// vertical direction and the angle between the two, so it is not necessarily a unit vector. With
// fewer than two vertices it is zero.
OdGeVector3d normalOf(const SectionImpl* self) {
  if (self->m_vertices.size() < 2) return OdGeVector3d();
  OdGeVector3d d = self->m_vertices[1] - self->m_vertices[0];
  const double length = d.length();
  // This tiny bound just keeps the division away from zero. The 1e-10 test on the next line
  // decides whether the segment is long enough to give a direction.
  if (length > 1e-300) d = d / length;
  if (length > 1e-10 && !d.isParallelTo(self->m_verticalDirection)) return self->m_verticalDirection.crossProduct(d);
  return OdGeVector3d();
}

// The render mode of the current viewport of the current space; 0 (wireframe) when it cannot be told.
int currentRenderMode(OdDbDatabase* db) {
  if (!db) return 0;
  OdDbObjectPtr layoutObject = db->layoutIdOfCurrentSpace().fetchObject();
  // An id that leads to no layout, or further down to no viewport, answers 1 and not 0, so
  // produceWorldGeometryImpl draws the indicator faces in that case.
  if (layoutObject.isNull()) return 1;
  OdDbLayoutPtr layout = OdDbLayout::tryCast(layoutObject.get());
  if (layout.isNull()) return 0;
  OdDbObjectPtr viewport = layout->currentViewportId().fetchObject();
  if (viewport.isNull()) return 1;
  // The current viewport can be a view table record or a viewport entity, and both carry a render
  // mode, so the two classes are tried in turn.
  OdDbAbstractViewTableRecordPtr record = OdDbAbstractViewTableRecordPtr::cast(viewport.get());
  if (!record.isNull()) return record->fetchRenderMode();
  OdDbViewportPtr paperViewport = OdDbViewportPtr::cast(viewport.get());
  if (!paperViewport.isNull()) return paperViewport->fetchRenderMode();
  return 0;
}

// Turns a transparency percentage into an opacity byte below a fixed high byte. 60 percent gives
// an opacity of 0.4 and a low byte of 102; 0 gives 255 and 100 gives 0. The clamp keeps
// percentages outside 0 to 100 from spilling into the other bits.
OdUInt32 transparencyOf(OdInt32 percent) {
  const double opacity = std::clamp((100.0 - percent) * 0.01, 0.0, 1.0);
  return 0x02000000u | static_cast<OdUInt32>(std::lround(opacity * 255.0));
}

// Builds the name from the section's handle in upper-case hex, so handle 2F gives "AcSection2F".
// The name is the key by which the style is found again, so its format has to stay stable across
// saves. The buffer suffices: nine letters, at most sixteen digits and the terminator make 26
// characters.
OdString visualStyleName(const OdDbSection* section) {
  char text[32];
  std::snprintf(text, sizeof text, "AcSection%" PRIX64, static_cast<OdUInt64>(section->ownId().handleValue()));
  return OdString(text);
}

// Sets up the style that indicatorVisualStyleId adds to the dictionary. The transparency is copied
// in at this moment; a style later found by name is used as it is and does not pass through here
// again.
void fillIndicatorStyle(OdDbVisualStyle* style, OdInt32 transparency) {
  style->setStyleKind(10);
  OdGiVisualStyle& graphics = style->graphicsStyleForWrite();
  OdGiFaceStyle& face = graphics.faceStyle();
  face.setShadingMode(2);
  face.setShadingQuality(2);
  face.setModifiers(0);
  face.setOpacity((100 - transparency) * 0.01, true);
  face.setHighlightAmount(30.0, false);
  face.setColorMode(0);
  face.setSingleColor(OdCmRawColor(0xC2FFFFFFu), false);
  OdGiEdgeStyle& edge = graphics.edgeStyle();
  edge.setEdgeModel(1);
  edge.setEdgeKinds(2);
  edge.setFirstColor(OdCmRawColor(0xC3000007u));
  edge.setSecondColor(OdCmRawColor(0xC8000000u));
  edge.setFirstPattern(1);
  edge.setEdgeAngle(1.0);
  edge.setModifiers(8);
  edge.setEdgeColor(OdCmRawColor(0xC3000007u), false);
  edge.setEdgeWidth(1, false);
  edge.setOverhang(6, false);
  edge.setJitter(2, false);
  edge.setThirdColor(OdCmRawColor(0xC3000007u));
  edge.setSecondPattern(1);
  OdGiDisplayStyle& display = graphics.displayStyle();
  display.setDisplayFlags(1);
  display.setBrightness(0.0);
  style->setInternalOnlyFlag(true);
}

}  // namespace

ODDB_DEFINE_MEMBERS(OdDbSection, SectionImpl, OdDbEntity, OdDbEntity)

void OdDbSection::rxInit() {
  // The parent descriptor is passed in below, so OdDbEntity has to be registered before this
  // class.
  rxInitCheck(g_classDesc);
  g_classDesc = createClassDescriptor(kSectionMarker, OdDbEntity::desc(), newPairedObject, 26, 0, 0x401,
                                      OD_T("SECTIONOBJECT"), OD_T("ObjectDBX Classes"), 0x83);
}

void OdDbSection::rxUninit() {
  rxUninitCheck(g_classDesc);
  retireClassDescriptor(g_classDesc);
  // With the descriptor cleared, tryCast answers null and newInstance throws, so neither touches
  // the retired class.
  g_classDesc = nullptr;
}

// Creates the object through the class descriptor, so that the section and its implementation
// object are made as a pair. It throws eNotInitializedYet before rxInit has run, and a class
// mismatch error if the descriptor yields something else.
OdDbSectionPtr OdDbSection::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  OdRxObjectPtr made = desc()->createInstance();
  OdDbSectionPtr section = OdDbSectionPtr::cast(made.get());
  if (section.isNull()) throw OdError_NotThatKindOfClass(made.isNull() ? nullptr : made->classDescriptor(), desc());
  return section;
}

// Gives a non-const pointer even for a const object. The setters still call requireWritable, so a
// caller must open the section for write before changing it.
OdDbSection* OdDbSection::tryCast(const OdRxObject* object) {
  if (!object || !desc()) return nullptr;
  OdRxClass* kind = object->classDescriptor();
  if (!kind || !kind->isDerivedFromClass(desc())) return nullptr;
  return static_cast<OdDbSection*>(const_cast<OdRxObject*>(object));
}

// clang-format off
#define OD_SECTION_GETTER(TYPE, GETTER, MEMBER) \
  TYPE OdDbSection::GETTER() const {           \
    requireReadable();                         \
    return sectionImplOf(this)->MEMBER;               \
  }
// clang-format on
// clang-format off
#define OD_SECTION_SETTER(ARG, SETTER, MEMBER) \
  void OdDbSection::SETTER(ARG value) {        \
    requireWritable();                         \
    sectionImplOf(this)->MEMBER = value;              \
  }
// clang-format on
#define OD_SECTION_VALUE(TYPE, ARG, GETTER, SETTER, MEMBER) \
  OD_SECTION_GETTER(TYPE, GETTER, MEMBER)                   \
  OD_SECTION_SETTER(ARG, SETTER, MEMBER)
// These accessors check the open mode and then touch the field directly. The vertical direction is
// stored without being normalised, and its length therefore scales both the drawn heights and the
// plane normal.
OD_SECTION_VALUE(OdInt32, OdInt32, state, setState, m_state)
OD_SECTION_GETTER(OdString, sectionName, m_name)
OD_SECTION_GETTER(OdCmColor, indicatorFillColor, m_indicatorColor)
OD_SECTION_VALUE(OdGeVector3d, const OdGeVector3d&, verticalDirection, setVerticalDirection, m_verticalDirection)
OD_SECTION_SETTER(bool, setFacesAlongNormal, m_facesAlongNormal)
#undef OD_SECTION_VALUE
#undef OD_SECTION_SETTER
#undef OD_SECTION_GETTER

double OdDbSection::topHeight() const {
  requireReadable();
  return sectionImplOf(this)->m_topHeight;
}

// Both heights are measured from the section line, in opposite directions. With a vertical
// direction of (0,0,1), a line at z = 0 and heights 5 and 2, the faces reach from z = 5 down to z
// = -2.
void OdDbSection::setHeights(double top, double bottom) {
  requireWritable();
  sectionImplOf(this)->m_topHeight = top;
  sectionImplOf(this)->m_bottomHeight = bottom;
}

// The count is stored without being compared with the array. For a line of two vertices followed
// by two back vertices, pass four points and a count of 2.
void OdDbSection::setVertices(const OdGePoint3dArray& vertices, OdInt32 sectionLineCount) {
  requireWritable();
  sectionImplOf(this)->m_vertices = vertices;
  sectionImplOf(this)->m_sectionLineCount = sectionLineCount;
}

OdGePoint3dArray OdDbSection::vertices() const {
  requireReadable();
  return sectionImplOf(this)->m_vertices;
}

OdInt32 OdDbSection::sectionLineVertexCount() const {
  requireReadable();
  return sectionImplOf(this)->m_sectionLineCount;
}

bool OdDbSection::isLiveSectionEnabled() const {
  requireReadable();
  return sectionImplOf(this)->m_live;
}

// The modeler's cutting object is dropped on a real change of the flag; setting the same value
// again keeps it for the next cut. Switching off other live sections is left to the section
// manager when this section closes.
void OdDbSection::enableLiveSection(bool enable) {
  requireWritable();
  SectionImpl* self = sectionImplOf(this);
  if (self->m_live != enable) self->m_sectioner = nullptr;
  self->m_live = enable;
}

// With four vertices and a section-line count of 2, a plane answers 2 while a boundary or volume
// answers 4.
OdInt32 OdDbSection::boundaryVertexCount() const {
  requireReadable();
  const SectionImpl* self = sectionImplOf(this);
  return self->m_state == kPlane ? self->m_sectionLineCount : static_cast<OdInt32>(self->m_vertices.size());
}

OdResult OdDbSection::vertexAt(OdInt32 index, OdGePoint3d& point) const {
  requireReadable();
  const SectionImpl* self = sectionImplOf(this);
  // The stored count may exceed the vertices a damaged file gave.
  if (index < 0 || index >= boundaryVertexCount() || static_cast<OdUInt32>(index) >= self->m_vertices.size())
    return eInvalidInput;
  point = self->m_vertices[static_cast<OdUInt32>(index)];
  return eOk;
}

OdGeVector3d OdDbSection::planeNormal() const {
  requireReadable();
  return normalOf(sectionImplOf(this));
}

// The normal is used as it is or reversed according to the facing flag. classifyExtents measures
// along this direction, so the flag also swaps its +1 and -1 answers.
OdGeVector3d OdDbSection::viewingDirection() const {
  requireReadable();
  const OdGeVector3d normal = normalOf(sectionImplOf(this));
  return sectionImplOf(this)->m_facesAlongNormal ? normal : -normal;
}

// Although const, this can add an object to the database. The null test lies inside the lock, so a
// second thread waiting there finds the id already set and makes no second object. The section is
// passed as owner of the new settings, matching the hard owner reference in the DWG data. Outside
// a database the id stays as it is, possibly null.
OdDbObjectId OdDbSection::settingsId() const {
  requireReadable();
  SectionImpl* self = sectionImplOf(this);
  OdDbDatabase* db = residentDatabase();
  // Threads drawing the same section make its settings once.
  OdStripedLockGuard lock(&self->m_settingsId, db);
  if (self->m_settingsId.isNull() && db && OdDbSectionSettings::desc()) {
    OdDbSectionSettingsPtr settings = OdDbSectionSettings::newInstance();
    self->m_settingsId = db->addObjectToDatabase(settings.get(), ownId());
  }
  return self->m_settingsId;
}

// May create the settings first, through settingsId. An id that opens nothing gives a null
// pointer, which callers have to test, whereas an object of another class throws.
OdDbSectionSettingsPtr OdDbSection::openSettings(OdDb::OpenMode mode) const {
  const OdDbObjectId id = settingsId();
  OdDbObjectPtr object = id.fetchObject(mode);
  if (object.isNull()) return OdDbSectionSettingsPtr();
  OdDbSectionSettingsPtr settings = OdDbSectionSettingsPtr::cast(object.get());
  if (settings.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbSectionSettings::desc());
  return settings;
}

// Looks in three places in turn: the cached id, the dictionary entry under the section's name,
// and, when create is set, a newly made style. Searching by name before creating lets a reloaded
// section pick up the style it had. The result can be null, for instance when create is false and
// no entry exists.
OdDbObjectId OdDbSection::indicatorVisualStyleId(bool create) const {
  requireReadable();
  SectionImpl* self = sectionImplOf(this);
  OdDbDatabase* db = residentDatabase();
  OdStripedLockGuard lock(&self->m_visualStyleId, db);
  if (!self->m_visualStyleId.isNull() || !db) return self->m_visualStyleId;
  const OdString name = visualStyleName(this);
  OdDbDictionaryPtr styles = OdDbDictionaryPtr::cast(db->idOfVisualStyleDictionary(create).fetchObject().get());
  if (styles.isNull()) return self->m_visualStyleId;
  self->m_visualStyleId = styles->entryId(name);
  if (self->m_visualStyleId.isNull() && create && OdDbVisualStyle::desc()) {
    OdDbVisualStylePtr style = OdDbVisualStyle::newInstance();
    fillIndicatorStyle(style.get(), self->m_indicatorTransparency);
    // The dictionary was fetched without asking for write access, so it is upgraded here, just
    // before an entry is added. Plain lookups leave it unmodified.
    styles->upgradeToWrite();
    self->m_visualStyleId = styles->putEntry(name, style.get());
  }
  return self->m_visualStyleId;
}

// Measures all eight box corners against the plane through the first vertex. With the origin at
// zero and a viewing direction of (0,1,0), a box from y = -3 to y = -1 gives 1, one from y = 1 to
// y = 3 gives -1, and one from y = -1 to y = 1 gives 0. A plane without a usable vertex answers
// -2, and a zero normal makes every distance 0 and so answers 0.
OdInt32 OdDbSection::classifyExtents(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) const {
  requireReadable();
  const SectionImpl* self = sectionImplOf(this);
  if (self->m_state != kPlane) return -2;
  OdGePoint3d origin;
  if (vertexAt(0, origin) != eOk) return -2;
  const OdGeVector3d normal = viewingDirection();
  bool allBelow = true, allAbove = true;
  // The three low bits of the counter choose minimum or maximum for x, y and z: corner 5 is binary
  // 101 and takes the maximum x, minimum y and maximum z.
  for (int corner = 0; corner < 8; ++corner) {
    const OdGePoint3d p((corner & 1) ? maxPoint.x : minPoint.x, (corner & 2) ? maxPoint.y : minPoint.y,
                        (corner & 4) ? maxPoint.z : minPoint.z);
    const double distance = normal.dot(p - origin);
    // The negated comparisons matter for NaN: such a distance fails both tests, clears both flags
    // and yields 0, so the box counts as crossing the plane. Corners within 1e-10 of the plane do
    // the same.
    if (!(distance < -1e-10)) allBelow = false;
    if (!(distance > 1e-10)) allAbove = false;
  }
  return allBelow ? 1 : (allAbove ? -1 : 0);
}

namespace {

// The first object the modeler makes from an empty stream, or null when there is no modeler or it
// makes none. A modeler that reads no body from an empty stream is asked for its empty body.
OdModelerGeometryPtr makeSectioner() {
  // An OdError from the modeler ends as a null result, which makeCutGeometry reports as
  // eInvalidInput. Since null is not remembered as a failure, the next cut tries again.
  try {
    OdRxClass* creatorClass = obtainModelerCreatorClass();
    if (!creatorClass) return OdModelerGeometryPtr();
    OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreatorPtr::cast(creatorClass->createInstance());
    if (creator.isNull()) return OdModelerGeometryPtr();
    OdMemoryStreamPtr empty = OdMemoryStream::createWithPageSize(1024);
    OdModelerGeometryArray made;
    creator->readBodiesFromStream(made, empty.get(), false);
    if (!made.isEmpty()) return made[0];
    return creator->createModelerGeometry();
  } catch (const OdError&) {
    return OdModelerGeometryPtr();
  }
}

// The look the settings give the cut pieces of one geometry kind under the current section type;
// pieces of a live section keep the drawing's defaults.
void applyCutSettings(const OdDbSectionSettings* settings, OdDbDatabase* db, OdRxObjectPtrArray& pieces, OdInt32 kind) {
  // The values depend on the section type and geometry kind, not on the piece, so they are looked
  // up once before the loop.
  const OdInt32 type = settings->currentSectionType();
  const OdCmColor color = settings->color(type, kind);
  const double linetypeScale = settings->linetypeScale(type, kind);
  const OdString plotStyle = settings->plotStyleName(type, kind);
  const OdDbObjectId layer = odDbEntityLookups::layerByName(db, settings->layer(type, kind));
  const OdDbObjectId linetype = odDbEntityLookups::linetypeByName(db, settings->linetype(type, kind));
  const OdInt32 lineweight = settings->lineweight(type, kind);
  for (OdRxObjectPtr& piece : pieces) {
    OdDbEntityPtr entity = OdDbEntityPtr::cast(piece.get());
    if (entity.isNull()) continue;
    // The defaults go in first so that the settings below can override them. Where the named layer
    // or linetype does not exist, its id is null and the default stays in force.
    entity->applyDatabaseDefaults(db, false);
    if (type == OdDbSectionSettings::kLiveSection) continue;
    if (!layer.isNull()) entity->setLayerById(layer, true);
    entity->setPlotStyleByName(plotStyle, true);
    if (!linetype.isNull()) entity->setLinetypeById(linetype, true);
    entity->setLineweightValue(lineweight, true);
    entity->setLinetypeScaleValue(linetypeScale, true);
    entity->setColorFrom(color, true);
  }
}

}  // namespace

// Lets the modeler fill the five arrays, then dresses the pieces with the section's settings
// unless skipSettings is set. The status returned is the modeler's own; missing settings do not
// change it. Without a modeler object the answer is eInvalidInput and the arrays are left alone.
OdResult OdDbSection::makeCutGeometry(const OdDbEntity* entity, OdRxObjectPtrArray& kind1, OdRxObjectPtrArray& kind2,
                                      OdRxObjectPtrArray& kind4, OdRxObjectPtrArray& kind8, OdRxObjectPtrArray& kind16,
                                      bool skipSettings) const {
  requireReadable();
  SectionImpl* self = sectionImplOf(this);
  OdModelerGeometryPtr sectioner;
  {
    // The lock covers creating and copying the shared pointer, not the cut itself. The local smart
    // pointer keeps the object alive during the cut even if the member is cleared meanwhile.
    OdStripedLockGuard lock(&self->m_sectioner, residentDatabase());
    if (self->m_sectioner.isNull()) self->m_sectioner = makeSectioner();
    sectioner = self->m_sectioner;
  }
  if (sectioner.isNull()) return eInvalidInput;
  const OdResult result = sectioner->makeCutGeometry(this, entity, kind1, kind2, kind4, kind8, kind16, skipSettings);
  if (skipSettings) return result;
  // This can create the settings object when the section has none yet, so a cut with settings may
  // add to the database.
  OdDbSectionSettingsPtr settings = openSettings(OdDb::kForRead);
  if (settings.isNull()) return result;
  OdDbDatabase* db = residentDatabase();
  applyCutSettings(settings.get(), db, kind1, OdDbSectionSettings::kKindOne);
  applyCutSettings(settings.get(), db, kind2, OdDbSectionSettings::kKindTwo);
  applyCutSettings(settings.get(), db, kind4, OdDbSectionSettings::kKindFour);
  applyCutSettings(settings.get(), db, kind8, OdDbSectionSettings::kKindEight);
  applyCutSettings(settings.get(), db, kind16, OdDbSectionSettings::kKindSixteen);
  return result;
}

// Draws the faces first, then the section line, then the closing outline, and for a volume the
// upper and lower edges. Selection markers follow that order: the faces share 1 and the lines
// count up from 2. For a volume of four vertices with a line count of 2, the ground outline takes
// 2 to 4, the top 5 to 8, the bottom 9 to 12 and the two uprights 13 and 14.
bool OdDbSection::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  if (!geometry || !traits) return true;
  const SectionImpl* self = sectionImplOf(this);
  const OdGeVector3d normal = normalOf(self);
  const OdGePoint3dArray& v = self->m_vertices;
  const OdUInt32 n = self->clampedLineCount();
  const OdUInt32 t = v.size();
  const OdGeVector3d top = self->m_verticalDirection * self->m_topHeight;
  const OdGeVector3d bottom = self->m_verticalDirection * -self->m_bottomHeight;
  const OdInt32 regen = worldDraw->regenerationKind();
  // Regeneration kinds from kGiRegenForExtents upward draw the faces whatever the viewport shows.
  // The render mode is looked up for the lower kinds alone, where 0 leaves the faces out.
  const bool faces = regen >= kGiRegenForExtents || currentRenderMode(residentDatabase()) > 0;

  traits->assignSelectionMarker(1);
  OdInt32 marker = 2;
  if (faces && n > 1) {
    // The colour is remembered because the lines drawn afterwards should appear in the entity's
    // own colour, not in the indicator colour.
    const OdCmRawColor remembered = traits->currentTrueColor();
    traits->assignTrueColor(self->m_indicatorColor.entityColorValue());
    traits->assignTransparency(transparencyOf(self->m_indicatorTransparency));
    // Kinds from kGiRegenForExplode upward pass false and so merely look the style up, which keeps
    // them from adding a style to the drawing.
    traits->assignVisualStyle(indicatorVisualStyleId(regen < kGiRegenForExplode).stub());
    // A shell face list: the number of corners, then their indices into the quad.
    static const OdInt32 kFace[] = {4, 0, 1, 2, 3};
    for (OdUInt32 i = 1; i < n; ++i) {
      // The corners run round the edge of the rectangle, along the top and back along the bottom.
      // Another order would make the face cross itself. Three section-line vertices give two such
      // faces.
      const OdGePoint3d quad[4] = {v[i - 1] + top, v[i] + top, v[i] + bottom, v[i - 1] + bottom};
      geometry->drawShellFaces(4, quad, 5, kFace, nullptr, nullptr, nullptr);
    }
    traits->assignVisualStyle(nullptr);
    traits->assignTrueColor(remembered);
  }
  auto segment = [&](const OdGePoint3d& a, const OdGePoint3d& b, bool newMarker) {
    // Without a new marker the segment shares that of the segment before it, so both are picked as
    // one.
    if (newMarker) traits->assignSelectionMarker(marker++);
    const OdGePoint3d points[2] = {a, b};
    geometry->drawPolylinePoints(2, points, &normal, -1);
  };
  for (OdUInt32 i = 1; i < n; ++i) segment(v[i - 1], v[i], true);
  // A boundary or volume without vertices has no outline to close.
  if (self->m_state >= kBoundary && t > 0) {
    // The layer is switched after the section line is drawn, so that line keeps the entity's layer
    // while the outline, and a volume's edges after it, go on Defpoints. AutoCAD does not plot
    // objects on that layer.
    const OdDbObjectId defpoints = odDbEntityLookups::layerByName(residentDatabase(), OdString(OD_T("Defpoints")));
    if (!defpoints.isNull()) traits->assignLayer(defpoints.stub());
    // Carries on from the last section-line vertex: with a line count of 2 and four vertices it
    // draws v1 to v2 and v2 to v3. The lower limit of 1 keeps i - 1 valid when the count is 0.
    for (OdUInt32 i = std::max<OdUInt32>(n, 1); i < t; ++i) segment(v[i - 1], v[i], true);
    segment(v[t - 1], v[0], false);
  }
  // At least two vertices are needed because the last upright below reads v[t - 2].
  if (self->m_state >= kVolume && t > 1) {
    for (OdUInt32 i = 1; i < t; ++i) segment(v[i - 1] + top, v[i] + top, true);
    segment(v[t - 1] + top, v[0] + top, true);
    for (OdUInt32 i = 1; i < t; ++i) segment(v[i - 1] + bottom, v[i] + bottom, true);
    segment(v[t - 1] + bottom, v[0] + bottom, true);
    segment(v[t - 1] + top, v[t - 1] + bottom, true);
    segment(v[t - 2] + top, v[t - 2] + bottom, true);
  }
  return true;
}

// Moves the vertices by the full matrix and the vertical direction by its linear part, then the
// points in the extended data. The heights are not changed: a uniform scale of 2 turns (0,0,1)
// into (0,0,2), so a height of 5 is drawn as 10. A matrix with degenerate axes is ignored and
// still answers eOk.
OdResult OdDbSection::applyTransformDefault(const OdGeMatrix3d& xform) {
  requireWritable();
  if (xform.hasDegenerateAxes()) return eOk;
  SectionImpl* self = sectionImplOf(this);
  self->m_sectioner = nullptr;
  OdGeMatrix3d linear = xform;
  // A direction has no position; with the translation removed, moving the section leaves it
  // unchanged.
  linear.setTranslation(OdGeVector3d());
  self->m_verticalDirection.transformBy(linear);
  for (OdGePoint3d& point : self->m_vertices) point.transformBy(xform);
  transformXDataPoints(this, xform);
  return eOk;
}

void OdDbSection::beforeCloseHook() {
  OdDbEntity::beforeCloseHook();
  OdDbDatabase* db = residentDatabase();
  if (!db || !OdDbSectionManager::desc()) return;
  // Sections read from a file are not reported here. The manager takes its list from its own
  // record or from a rebuild.
  if (db->isBeingLoaded()) return;
  const bool appended = notifyPendingFlagSet();
  if (!appended && !isNewOrChanged() && !isEraseStateDifferent()) return;
  OdDbSectionManagerPtr manager = OdDbSectionManager::openOrCreate(db);
  if (manager.isNull()) return;
  manager->noteSection(this);
  // A section just added gets its settings and indicator style; a changed one makes them when
  // drawn. An erased one gets none, which would only be left behind with it.
  if (appended && !isErasedChecked()) {
    // Both calls are made for their side effect, and each does nothing more than return the id
    // when the object already exists.
    settingsId();
    indicatorVisualStyleId(true);
  }
}

// The stream has no tags, so the order and width of these reads must match writeDwgFields exactly.
// One step too many or too few shifts every field after it.
OdResult OdDbSection::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult status = OdDbEntity::readDwgFields(filer);
  if (status != eOk) return status;
  SectionImpl* self = sectionImplOf(this);
  self->m_state = filer->readInt32();
  self->setStoredFlags(filer->readInt32());
  self->m_name = filer->readString();
  self->m_verticalDirection = filer->readVector3d();
  self->m_topHeight = filer->readDouble();
  self->m_bottomHeight = filer->readDouble();
  self->m_indicatorTransparency = filer->readInt16();
  self->m_indicatorColor.readDwg(filer);
  self->m_vertices.clear();
  const OdUInt32 n = filed::readDwgItemCount(filer, kMinPointBits);
  // The two groups of points end up in one array, and this count alone records where the back line
  // starts.
  self->m_sectionLineCount = static_cast<OdInt32>(n);
  self->m_vertices.reserve(filed::cappedReserve(n));
  for (OdUInt32 i = 0; i < n; ++i) self->m_vertices.append(filer->readPoint3d());
  const OdUInt32 m = filed::readDwgItemCount(filer, kMinPointBits);
  for (OdUInt32 i = 0; i < m; ++i) self->m_vertices.append(filer->readPoint3d());
  self->m_settingsId = filer->readHardOwnerRef();
  return eOk;
}

void OdDbSection::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  const SectionImpl* self = sectionImplOf(this);
  filer->writeInt32(self->m_state);
  filer->writeInt32(self->storedFlags());
  filer->writeString(self->m_name);
  filer->writeVector3d(self->m_verticalDirection);
  filer->writeDouble(self->m_topHeight);
  filer->writeDouble(self->m_bottomHeight);
  filer->writeInt16(static_cast<OdInt16>(self->m_indicatorTransparency));
  self->m_indicatorColor.writeDwg(filer);
  // Writes the clamped count, so the two counts always add up to the array size and the
  // subtraction below cannot go under zero. A stored count of 5 with 3 vertices is written as 3
  // and 0.
  const OdUInt32 n = self->clampedLineCount();
  filer->writeInt32(static_cast<OdInt32>(n));
  for (OdUInt32 i = 0; i < n; ++i) filer->writePoint3d(self->m_vertices[i]);
  filer->writeInt32(static_cast<OdInt32>(self->m_vertices.size() - n));
  for (OdUInt32 i = n; i < self->m_vertices.size(); ++i) filer->writePoint3d(self->m_vertices[i]);
  filer->writeHardOwnerRef(self->m_settingsId);
}

OdResult OdDbSection::readDxfFields(OdDbDxfFiler* filer) {
  const OdResult status = OdDbEntity::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the section's marker nothing further is read, and the section fields keep the values
  // they had.
  if (!filer->isAtSubclassMarker(OdString(kSectionMarker))) return eOk;
  SectionImpl* self = sectionImplOf(this);
  self->m_vertices.clear();
  // Consecutive point groups of one code, at most as many as the count says.
  auto readPoints = [&](int code, OdInt32 count) {
    while (count > 0 && !filer->atDataSectionEnd()) {
      if (filer->nextGroupCode() != code) {
        // The group belongs to someone else, so it is put back for the main loop to read. A count
        // of 4 followed by two point groups thus yields two vertices without swallowing the next
        // field.
        filer->replayCurrentItem();
        return;
      }
      self->m_vertices.append(filer->readPoint3d());
      --count;
    }
  };
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 90: self->m_state = filer->readInt32(); break;
      case 91: self->setStoredFlags(filer->readInt32()); break;
      case 1: self->m_name = filer->readString(); break;
      case 10: self->m_verticalDirection = filer->readVector3d(); break;
      case 40: self->m_topHeight = filer->readDouble(); break;
      case 41: self->m_bottomHeight = filer->readDouble(); break;
      case 70: self->m_indicatorTransparency = filer->readInt16(); break;
      case 62:
        // The colour reader starts at the group code itself, which this loop has already consumed,
        // so the group is put back first.
        filer->replayCurrentItem();
        self->m_indicatorColor.readDxfGroup(filer);
        break;
      case 360: self->m_settingsId = filer->readObjectId(); break;
      case 92: {
        const OdInt32 count = filer->readInt32();
        // Stored as read, even if fewer points follow; clampedLineCount makes up the difference
        // wherever the count is used for indexing.
        self->m_sectionLineCount = count;
        readPoints(11, count);
        break;
      }
      // Back-line points are appended to whatever is there, so the 92 group and its points have to
      // come before 93 for the split to be right.
      case 93: readPoints(12, filer->readInt32()); break;
      default: break;
    }
  }
  return eOk;
}

// Groups 92 and 93 must stand directly before their points, because readDxfFields accepts points
// of codes 11 and 12 only straight after the count. The count is clamped as in the DWG form.
void OdDbSection::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const SectionImpl* self = sectionImplOf(this);
  filer->writeString(100, OdString(kSectionMarker));
  filer->writeInt32(90, self->m_state);
  filer->writeInt32(91, self->storedFlags());
  filer->writeString(1, self->m_name);
  filer->writeVector3d(10, self->m_verticalDirection);
  filer->writeDouble(40, self->m_topHeight);
  filer->writeDouble(41, self->m_bottomHeight);
  filer->writeInt16(70, static_cast<OdInt16>(self->m_indicatorTransparency));
  self->m_indicatorColor.writeDxfGroups(filer);
  const OdUInt32 n = self->clampedLineCount();
  filer->writeInt32(92, static_cast<OdInt32>(n));
  for (OdUInt32 i = 0; i < n; ++i) filer->writePoint3d(11, self->m_vertices[i]);
  filer->writeInt32(93, static_cast<OdInt32>(self->m_vertices.size() - n));
  for (OdUInt32 i = n; i < self->m_vertices.size(); ++i) filer->writePoint3d(12, self->m_vertices[i]);
  filer->writeObjectId(360, self->m_settingsId);
}
