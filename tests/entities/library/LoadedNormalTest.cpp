// Two small helpers of the readers: a normal taken from a loaded vector, and the 2D point equality
// within 1e-10 per coordinate.
#include <gtest/gtest.h>

#include <limits>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/curves/OdDbCircle.h"
#include "tests/support/AuditFindings.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_loaded_normal_test {

// Equality is expected to fail only when a difference is found to exceed the tolerance. That is
// why the two NaN rows are equal: a comparison with NaN is false, so no difference is ever found.
// Code that relies on this helper cannot use it to detect NaN.
TEST(PointsEqual2d, AbsoluteToleranceWithBothBoundsIncluded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    OdGeFlatPoint a, b;
    bool equal;
  };
  // Neighbouring doubles near 1e12 are about 1.2e-4 apart, so the added 1e-3 survives rounding and
  // the fifth row holds a real difference.
  const Case cases[] = {
      {{0, 0}, {1e-10, 0}, true},
      {{0, 0}, {0, -1e-10}, true},
      {{0, 0}, {0, 1.5e-10}, false},
      {{0, 0}, {2e-10, 0}, false},
      {{1e12, 5}, {1e12 + 1e-3, 5}, false},  // not relative to the size
      {{0, 0}, {nan, 0}, true},
      {{0, nan}, {0, 0}, true},
      {{3, 4}, {3, 4}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pointsEqual2d(c.a, c.b), c.equal) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    EXPECT_EQ(pointsEqual2d(c.b, c.a), c.equal) << "swapped";
  }
}

class LoadedNormal : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is checked here
    // before m_db is used.
    if (HasFatalFailure()) return;
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&m_host);
  }
  void TearDown() override {
    // The host is a member of this fixture, so it is detached while the database still exists.
    OdDbDatabaseHostedState::of(m_db)->setHostAppServices(nullptr);
    NewDatabaseFixture::TearDown();
  }
  OdStaticRxObject<OdDbHostAppServices> m_host;
};

TEST_F(LoadedNormal, VectorMadeUnitBecomesTheNormalAlone) {
  struct Case {
    OdGeVector3d read, normal;
    bool reported;
  };
  // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The zero vector has no direction and becomes
  // the z axis. Both are reported, while a vector already of unit length passes silently.
  const Case cases[] = {
      {{0, 0, 2}, {0, 0, 1}, true},
      {{0, 3, 4}, {0, 0.6, 0.8}, true},
      {{0, 0, 0}, {0, 0, 1}, true},
      {{1, 0, 0}, {1, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read.z);
    OdDbCirclePtr circle = OdDbCircle::createObject();
    // A marker value: the length of the loaded vector must not leak into the thickness, as (0, 0,
    // 2) would if its 2 were multiplied in.
    circle->assignThickness(2.5);
    const OdDbObjectId id = m_db->addObjectToDatabase(circle.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    OdDb2dEntityImpl* impl = static_cast<OdDb2dEntityImpl*>(OdDbEntityImpl::getImpl(circle.get()));
    AuditFindings findings;
    impl->setNormalFromLoadedVector(c.read, &findings, id);
    EXPECT_TRUE(impl->m_normal.isEqualTo(c.normal))
        << impl->m_normal.x << " " << impl->m_normal.y << " " << impl->m_normal.z;
    EXPECT_EQ(impl->m_thickness, 2.5);
    EXPECT_EQ(!findings.lines.empty(), c.reported) << findings.all();
    // Without audit info the normal is still set.
    impl->m_normal = OdGeVector3d(1, 0, 0);
    // The x axis put in just before differs from the first three expected normals, so a call that
    // did nothing would fail there.
    impl->setNormalFromLoadedVector(c.read, nullptr, id);
    EXPECT_TRUE(impl->m_normal.isEqualTo(c.normal));
  }
}

}  // namespace entities_loaded_normal_test
