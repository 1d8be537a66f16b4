#pragma once
// A recording device for the layout helper tests: its views draw through their vectorizer into a
// geometry that counts what arrives.

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "gi/interfaces/OdGiModule.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/bridge/ViewTestSupport.h"

namespace layouthelpertest {

class CountingGeometry : public OdGiEmptyGeometry {
 public:
  int primitives = 0;
  void receivePolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*, OdInt32) override {
    ++primitives;
  }
  void receivePolygon(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*) override { ++primitives; }
  void receiveCircle(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d*) override { ++primitives; }
};

class RecordingView : public OdGsBaseViewVectorizer {
 public:
  RecordingView() { vectorizer().vectorizerOutput().routeTo(geometry); }
  CountingGeometry geometry;
  int updates = 0;
  int contourCount() const { return static_cast<int>(m_contourCounts.size()); }
  void updateView() override {
    ++updates;
    OdGsBaseViewVectorizer::updateView();
  }
};

class RecordingDevice : public OdGsBaseVectorizeDevice {
 protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<RecordingView>::createObject().get()); }
};

inline OdSmartPtr<RecordingDevice> newRecordingDevice() {
  OdSmartPtr<RecordingDevice> device = OdRxObjectImpl<RecordingDevice>::createObject();
  device->setOutputRect(OdGsDCRect{0, 0, 800, 600});
  return device;
}

inline RecordingView* recordingView(OdGsView* view) {
  // The caller holds the view.
  return static_cast<RecordingView*>(OdGsViewImplPtr::cast(view).heldObject());
}

// A new database with the graphics interface module running and a drawing context bound to it; the
// device and helper a test makes go before the database.
class GraphicsDatabaseFixture : public viewtest::ViewDatabaseFixture {
 protected:
  void SetUp() override {
    viewtest::ViewDatabaseFixture::SetUp();
    loadGiModule();
    m_context.bindDatabase(m_db.get(), false);
  }
  void TearDown() override {
    m_helper = nullptr;
    m_device = nullptr;
    m_context.bindDatabase(nullptr, false);
    releaseGiModule();
    viewtest::ViewDatabaseFixture::TearDown();
  }

  OdStaticRxObject<OdGiContextForDbDatabase> m_context;
  OdSmartPtr<RecordingDevice> m_device;
  OdGsLayoutHelperPtr m_helper;
};

}  // namespace layouthelpertest
