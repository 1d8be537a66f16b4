// Drawing of a multiline: the primitives of its geometry (fill, cap arcs, joints and element
// lines) sent to the world geometry with each element's colour and linetype.

#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/nongraphical/OdDbMlineStyleImpl.h"
#include "entities/mline/OdDbMline.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "runtime/errors/OdError.h"

namespace {

class DrawSink : public OdDbMlineGeometrySink {
 public:
  DrawSink(OdGiWorldGeometry* geometry, OdGiSubEntityTraits* traits, const OdArray<OdDbMlineStyleElement>& elements,
           const OdGeVector3d& normal)
      : m_geometry(geometry), m_traits(traits), m_elements(elements), m_normal(normal) {}

  void polyline(int element, const OdGePoint3d* points, OdUInt32 count) override {
    if (count == 0) return;
    applyElement(element);
    m_geometry->drawPolylinePoints(static_cast<OdInt32>(count), points, &m_normal, -1);
  }
  void arc(int element, const OdGePoint3d& center, double radius, const OdGeVector3d& normal,
           const OdGeVector3d& startVector, double sweep, bool sector) override {
    // The fill's half discs keep the fill colour; cap arcs take their element's.
    if (element >= 0) applyElement(element);
    m_geometry->drawArcByCenter(center, radius, normal, startVector, sweep, sector ? kGiArcSector : kGiArcOpen);
  }
  void polygon(const OdGePoint3d* points, OdUInt32 count) override {
    m_geometry->drawPolygonPoints(static_cast<OdInt32>(count), points);
  }

 private:
  void applyElement(int element) {
    if (!m_traits || element < 0 || static_cast<OdUInt32>(element) >= m_elements.length()) return;
    const OdDbMlineStyleElement& e = m_elements[static_cast<OdUInt32>(element)];
    m_traits->assignTrueColor(OdCmRawColor(e.color.rawValue()));
    m_traits->assignLinetype(e.linetypeId.stub());
  }

  OdGiWorldGeometry* m_geometry;
  OdGiSubEntityTraits* m_traits;
  const OdArray<OdDbMlineStyleElement>& m_elements;
  OdGeVector3d m_normal;
};

}  // namespace

bool OdDbMline::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  OdDbMlineImpl* self = OdDbMlineImpl::getImpl(this);
  if (self->m_vertices.isEmpty() || !worldDraw) return true;
  OdDbObjectPtr object = self->m_styleId.fetchObject();
  if (object.isNull()) return true;
  OdDbMlineStylePtr style = OdDbMlineStyle::tryCast(object.get());
  if (style.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbMlineStyle::desc());
  const OdDbMlineStyleImpl& styleData = *OdDbMlineStyleImpl::getImpl(style.get());

  // A style that gained or lost elements since the multiline was saved: the multiline follows it,
  // although it is only open for reading.
  const OdUInt8 styleCount = static_cast<OdUInt8>(styleData.m_elements.length());
  if (styleCount != self->m_elementCount) {
    self->m_elementCount = styleCount;
    self->clearElementRecords();
    self->recomputeAll();
  }

  OdArray<OdDbMlineStyleElement> elements = styleData.m_elements;
  if (elements.isEmpty()) elements.append(OdDbMlineStyleElement());
  while (elements.length() < self->m_elementCount) elements.append(elements[elements.length() - 1]);

  OdGiSubEntityTraits* traits = worldDraw->entityTraits();
  OdGiWorldGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;
  const bool explode = worldDraw->regenerationKind() == kGiRegenForExplode;
  if (traits) {
    // The fill mode stays for the rest of the multiline.
    if (!explode && (styleData.m_flags & 0x0001) != 0 && self->m_elementCount >= 2) {
      traits->assignFillMode(kGiFillAlways);
      traits->assignTrueColor(OdCmRawColor(styleData.m_fillColor.rawValue()));
    } else {
      traits->assignFillMode(kGiFillNever);
    }
  }
  DrawSink sink(geometry, traits, elements, self->m_normal);
  self->produceGeometry(styleData, explode, sink);
  return true;
}
