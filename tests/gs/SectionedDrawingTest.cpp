// A live section's pieces of a drawable drawn under a model transform: the pieces are in the
// drawable's own coordinates and are drawn where the drawable would have been.

#include <string>
#include <vector>

#include "gs/OdGsSectionGeometry.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_sectioned_drawing_test {

namespace {

// A circle of radius 0.5 at the origin, sectionable or not.
class Circle : public gstest::TestDrawable {
 public:
  bool sectionable = false;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull() && sectionable) t->assignSectionable(true);
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    draw->worldGeometry()->drawCircleByCenter(OdGePoint3d(0, 0, 0), 0.5, OdGeVector3d(0, 0, 1));
    return true;
  }
};

class SectionedDrawingTest : public gstest::GsTest {};

TEST_F(SectionedDrawingTest, PiecesAreDrawnUnderTheDrawablesTransform) {
  OdSmartPtr<gstest::VectorizeTestDevice> device = OdRxObjectImpl<gstest::VectorizeTestDevice>::createObject();
  OdGsViewPtr made = device->makeView(nullptr, nullptr);
  device->adoptView(made.get());
  auto* view = static_cast<OdGsBaseViewVectorizer*>(made.get());
  view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
  device->setOutputRect({0, 0, 200, 200});
  gstest::PrimitiveLog log;
  OdGsBaseVectorizer& v = view->vectorizer();
  v.vectorizerOutput().routeTo(log);
  gstest::TestContext context;
  v.useGiContext(&context);
  v.startViewPass();
  OdSmartPtr<Circle> plain = OdRxObjectImpl<Circle>::createObject();
  OdSmartPtr<Circle> piece = OdRxObjectImpl<Circle>::createObject();
  OdGsSectionGeometry record;
  record.lists[0].append(OdRxObjectPtr(piece.get()));
  // A drawable moved by (5, 2): its piece lands where the drawable itself would.
  v.stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 2, 0)));
  v.drawNestedDrawable(plain.get());
  EXPECT_TRUE(v.drawSectionGeometry(record));
  v.unstackMatrix();
  v.finishViewPass();
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0], log.lines[1]);
  // And the model transform in force is left as it was.
  EXPECT_TRUE(v.stackedModelMatrix().isEqualTo(OdGeMatrix3d()));
  v.vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
}

}  // namespace

}  // namespace gs_sectioned_drawing_test
