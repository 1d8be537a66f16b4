// Applying view properties through the vectorizer of the view being drawn.

#include <algorithm>
#include <cmath>

#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gs/properties/OdGsProperties.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"

namespace {

// Adapts a vectorizer and its view to the target interface, so property objects can draw without
// knowing either class. Queries go to the view and drawing calls to the vectorizer. It holds plain
// references and owns neither, so it must not outlive the apply call it is built for.
class VectorizerTarget : public OdGsPropertiesTarget {
 public:
  VectorizerTarget(OdGsBaseVectorizer& vectorizer, OdGsViewImpl& view) : m_g(vectorizer), m_view(view) {}

  OdGiContext* drawingContext() const override { return m_view.drawingContext(); }
  void storeVisualStyle(const OdGiVisualStyle* style) override { m_view.storeVisualStyle(style); }
  bool copyViewVisualStyleInto(OdGiVisualStyle& container) const override {
    return m_view.copyVisualStyleInto(container);
  }
  // Eye coordinates: the field is centred on the target.
  void viewFieldCorners(OdGePoint3d corners[4]) const override {
    // Half extents around the origin: a 200 by 100 field gives corners from (-100, -50) to (100,
    // 50).
    const double w = m_view.effectiveFieldWidth() / 2.0, h = m_view.effectiveFieldHeight() / 2.0;
    corners[0] = OdGePoint3d(-w, -h, 0.0);
    corners[1] = OdGePoint3d(w, -h, 0.0);
    corners[2] = OdGePoint3d(w, h, 0.0);
    corners[3] = OdGePoint3d(-w, h, 0.0);
  }
  OdGeMatrix3d outputTransform() const override { return m_view.eyeToDeviceTransform(); }
  void deviceSize(double& width, double& height) const override {
    OdGeFlatPoint a, b;
    m_view.viewportDeviceCorners(a, b);
    // The absolute value keeps the size positive whichever way the corners run: (0, 600) and (800,
    // 0) give 800 by 600.
    width = std::fabs(b.x - a.x);
    height = std::fabs(b.y - a.y);
  }
  void viewportDeviceCorners(OdGePoint3d& lowerLeft, OdGePoint3d& upperRight) const override {
    OdGeFlatPoint a, b;
    m_view.viewportDeviceCorners(a, b);
    // Sorted per axis, because the two corners may be given in either order: (0, 600) and (800, 0)
    // become (0, 0) and (800, 600).
    lowerLeft = OdGePoint3d(std::min(a.x, b.x), std::min(a.y, b.y), 0.0);
    upperRight = OdGePoint3d(std::max(a.x, b.x), std::max(a.y, b.y), 0.0);
  }
  void setColor(const OdCmRawColor& color) override {
    // The fill mode is set along with the colour because fillPolygon sets neither; call this
    // before it.
    m_g.assignTrueColor(color);
    m_g.assignFillMode(kGiFillAlways);
  }
  void fillPolygon(OdInt32 count, const OdGePoint3d* points) override { m_g.drawEyePolygon(count, points); }
  void fillShadedQuad(const OdGePoint3d* corners, const OdCmRawColor* colors) override {
    // Colours come per corner here, so no setColor call need come first and the fill mode is set
    // on the spot.
    m_g.assignFillMode(kGiFillAlways);
    m_g.drawEyeShadedQuad(corners, colors);
  }
  void drawRaster(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v,
                  const OdGiRasterImage* image) override {
    m_g.drawEyeRaster(origin, u, v, image);
  }
  void fillDevicePolygon(OdInt32 count, const OdGePoint3d* points) override { m_g.drawDevicePolygon(count, points); }

 private:
  OdGsBaseVectorizer& m_g;
  OdGsViewImpl& m_view;
};

}  // namespace

void OdGsProperties::applyToVectorizer(OdGsBaseVectorizer& vectorizer, OdGsPropertiesDirectRenderOutput* output,
                                       OdUInt32 kinds) {
  // The target needs a view to refer to, so a vectorizer without one applies nothing.
  if (!vectorizer.view()) return;
  VectorizerTarget target(vectorizer, *vectorizer.view());
  applyTo(target, output, kinds);
}
