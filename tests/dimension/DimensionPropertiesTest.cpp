// What every dimension has: its defaults, the per-entity dimension variables over its style, the
// values an annotation scale holds for it, and the two ways the kinds' points answer for a scale.
#include <gtest/gtest.h>

#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataStore.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/OdInvalidSysvarValueErrCtx.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "dimension/OdDbAlignedDimension.h"
#include "dimension/OdDbDiametricDimension.h"
#include "dimension/OdDbDimensionContextData.h"
#include "dimension/OdDbOrdinateDimension.h"
#include "dimension/OdDbRadialDimension.h"
#include "dimension/OdDbRotatedDimension.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"

namespace entities_dimension_properties_test {

namespace {

OdGePoint3d P(double x, double y, double z) { return OdGePoint3d(x, y, z); }
bool near(const OdGePoint3d& a, const OdGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

class DimensionProperties : public NewDatabaseFixture {
 protected:
  template <class T>
  OdSmartPtr<T> resident() {
    OdSmartPtr<T> dimension = T::createObject();
    dimension->applyDatabaseDefaults(m_db.get());
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  // Scale data of the kind's class for the drawing's current scale (isCurrent) or another one,
  // added to the dimension's store.
  template <class Ctx>
  OdSmartPtr<Ctx> addScaleData(OdDbDimension* dimension, bool isCurrent, bool isDefault) {
    OdDbAnnotationScalePtr scale;
    if (isCurrent && m_db->getCANNOSCALE().isNull())
      m_db->setCANNOSCALE(OdRxObjectPtr(OdDbAnnotationScale::createScale(OdString("current")).get()));
    if (isCurrent)
      scale = OdDbAnnotationScalePtr::cast(m_db->getCANNOSCALE());
    else
      scale = OdDbAnnotationScale::createScale(OdString("other"));
    m_scales.push_back(scale);
    OdSmartPtr<Ctx> data = Ctx::createObject();
    data->setContext(scale.get());
    data->setDefaultFlag(isDefault);
    auto* impl = static_cast<OdDbEntityImpl*>(OdDbObjectImpl::getImpl(dimension));
    if (!impl->contextDataStore()) impl->resetScaleMap();
    impl->contextDataStore()->addContextData(OdString(kAnnotationScalesCollection), data.get(), isDefault);
    return data;
  }
  std::vector<OdDbAnnotationScalePtr> m_scales;
};

TEST_F(DimensionProperties, NewDimensionDefaults) {
  OdDbRotatedDimensionPtr d = resident<OdDbRotatedDimension>();
  EXPECT_EQ(d->fetchMeasurement(), -1.0);
  EXPECT_EQ(d->fetchTextAttachment(), 5);
  EXPECT_EQ(d->fetchTextLineSpacingStyle(), 1);
  EXPECT_EQ(d->fetchTextLineSpacingFactor(), 1.0);
  EXPECT_TRUE(d->fetchNormal().isEqualTo(OdGeVector3d(0, 0, 1)));
  EXPECT_TRUE(d->isUsingDefaultTextPosition());
  EXPECT_TRUE(d->fetchDimensionText().isEmpty());
  EXPECT_FALSE(d->fetchArrowFlip1());
  EXPECT_TRUE(d->fetchDimBlockId().isNull());
  // The style and the variables come from the drawing.
  EXPECT_EQ(d->fetchDimensionStyle(), m_db->getDIMSTYLE());
  EXPECT_EQ(d->fetchDimscale(), m_db->getDIMSCALE());
  EXPECT_THROW(d->assignNormal(OdGeVector3d(0, 0, 1e-12)), OdError);
}

// Each variable answers the override when there is one, else the style's value; a setter checks
// the value and names the variable when it refuses it.
TEST_F(DimensionProperties, VariablesOverrideTheStyleAndAreChecked) {
  OdDbAlignedDimensionPtr d = resident<OdDbAlignedDimension>();
  const OdInt16 styleDecimals = d->fetchDimdec();
  d->assignDimdec(static_cast<OdInt16>(styleDecimals == 2 ? 3 : 2));
  EXPECT_NE(d->fetchDimdec(), styleDecimals);
  d->assignDimscale(0.0);
  EXPECT_EQ(d->fetchDimscale(), 0.0);
  d->assignDimtix(true);
  EXPECT_TRUE(d->fetchDimtix());

  struct Refusal {
    const char* name;
    std::function<void()> assign;
  };
  for (const Refusal& r :
       {Refusal{"Dimadec", [&] { d->assignDimadec(9); }}, Refusal{"Dimscale", [&] { d->assignDimscale(-1.0); }},
        Refusal{"Dimatfit", [&] { d->assignDimatfit(4); }}}) {
    SCOPED_TRACE(r.name);
    try {
      r.assign();
      ADD_FAILURE() << "accepted";
    } catch (const OdError_InvalidSysvarValue& error) {
      const OdErrorContextPtr held = error.context();
      auto* context = dynamic_cast<OdInvalidSysvarValueErrCtx*>(held.get());
      ASSERT_NE(context, nullptr);
      EXPECT_EQ(dbtest::narrow(context->name()), r.name);
    }
  }
  // A record filled with the values in force, changed, and given back: the difference becomes
  // an override; the others stay as they were.
  OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
  d->fetchDimstyleData(record.get());
  EXPECT_TRUE(record->fetchDimtix());
  record->assignDimgap(d->fetchDimgap() + 1.0);
  const double gap = record->fetchDimgap();
  d->assignDimstyleData(record.get());
  EXPECT_EQ(d->fetchDimgap(), gap);
  EXPECT_TRUE(d->fetchDimtix());
}

// Held values for the current scale: answered while the flag bit is clear, and once set by a
// setter the bit makes the getter answer the dimension's own value again.
TEST_F(DimensionProperties, FitVariablesHeldByNonDefaultScaleData) {
  OdDbAlignedDimensionPtr d = resident<OdDbAlignedDimension>();
  addScaleData<OdDbAlignedDimensionObjectContextData>(d.get(), false, true);
  auto current = addScaleData<OdDbAlignedDimensionObjectContextData>(d.get(), true, false);
  current->assignDimatfit(1);
  current->assignOverrideFlag(kDimContextDimatfit, false);
  const OdInt16 own = DimVarOverrides::fetchDimatfit(d->fetchDimensionStyle(), d.get());
  ASSERT_NE(own, 1);
  EXPECT_EQ(d->fetchDimatfit(), 1);
  d->assignDimatfit(2);
  EXPECT_TRUE(current->testOverrideFlag(kDimContextDimatfit));
  EXPECT_EQ(current->dimatfitOf(), 2);
  EXPECT_EQ(d->fetchDimatfit(), own);
  // With scale data the context's range applies.
  try {
    d->assignDimtmove(3);
    ADD_FAILURE() << "accepted";
  } catch (const OdError_InvalidSysvarValue& error) {
    const OdErrorContextPtr held = error.context();
    auto* context = dynamic_cast<OdInvalidSysvarValueErrCtx*>(held.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(dbtest::narrow(context->name()), "Dimtmove");
  }
}

// Form A answers the scale's point whenever there is one; form B only for a scale that is not the
// default one. A setter changes the field too while the data is the default one.
TEST_F(DimensionProperties, KindPointsForTheCurrentScale) {
  struct Case {
    const char* name;
    bool isDefault;
    bool radialFromContext, diametricFromContext;
  };
  for (const Case c : {Case{"non-default", false, true, true}, Case{"default", true, true, false}}) {
    SCOPED_TRACE(c.name);
    OdDbRadialDimensionPtr radial = resident<OdDbRadialDimension>();
    OdDbDiametricDimensionPtr diametric = resident<OdDbDiametricDimension>();
    radial->assignChordPoint(P(1, 0, 0));
    diametric->assignChordPoint(P(1, 0, 0));
    auto radialData = addScaleData<OdDbRadialDimensionObjectContextData>(radial.get(), true, c.isDefault);
    auto diametricData = addScaleData<OdDbDiametricDimensionObjectContextData>(diametric.get(), true, c.isDefault);
    radialData->assignKindPointAt(0, P(5, 0, 0));
    diametricData->assignKindPointAt(0, P(5, 0, 0));
    EXPECT_EQ(radial->fetchChordPoint(), c.radialFromContext ? P(5, 0, 0) : P(1, 0, 0));
    EXPECT_EQ(diametric->fetchChordPoint(), c.diametricFromContext ? P(5, 0, 0) : P(1, 0, 0));

    diametric->assignChordPoint(P(7, 0, 0));
    EXPECT_EQ(diametricData->kindPointAt(0), P(7, 0, 0));
    // The field changes only with the default data.
    diametricData->assignKindPointAt(0, P(8, 0, 0));
    const OdGePoint3d field = diametric->fetchChordPoint();
    EXPECT_EQ(field, c.isDefault ? P(7, 0, 0) : P(8, 0, 0));
  }

  OdDbOrdinateDimensionPtr ordinate = resident<OdDbOrdinateDimension>();
  auto data = addScaleData<OdDbOrdinateDimensionObjectContextData>(ordinate.get(), true, true);
  data->assignKindPointAt(0, P(1, 1, 0));
  data->assignKindPointAt(1, P(2, 2, 0));
  EXPECT_EQ(ordinate->fetchOriginPoint(), P(1, 1, 0));
  EXPECT_EQ(ordinate->fetchLeaderEndPoint(), P(2, 2, 0));

  // Data of another kind's class is refused.
  OdDbAlignedDimensionPtr aligned = resident<OdDbAlignedDimension>();
  addScaleData<OdDbRadialDimensionObjectContextData>(aligned.get(), true, false);
  EXPECT_THROW(aligned->fetchDimensionLinePoint(), OdError);
}

TEST_F(DimensionProperties, TextPositionFollowsTheScaleData) {
  OdDbAlignedDimensionPtr d = resident<OdDbAlignedDimension>();
  d->assignTextPosition(P(1, 2, 3));
  EXPECT_TRUE(near(d->fetchTextPosition(), P(1, 2, 3)));
  EXPECT_EQ(d->fetchElevation(), 3.0);
  d->useSetTextPosition();
  EXPECT_FALSE(d->isUsingDefaultTextPosition());

  auto data = addScaleData<OdDbAlignedDimensionObjectContextData>(d.get(), true, false);
  data->assignUserTextPosition(false);
  d->assignTextPosition(P(4, 5, 6));
  EXPECT_TRUE(near(d->fetchTextPosition(), P(4, 5, 6)));
  // The dimension's own position did not move; only its elevation did.
  data->setDefaultFlag(true);
  EXPECT_TRUE(near(d->fetchTextPosition(), P(1, 2, 6)));
}

}  // namespace

}  // namespace entities_dimension_properties_test
