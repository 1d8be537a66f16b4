#pragma once
// Shared pieces of the view and layout tests: a new database with the engine modules, viewport and
// record makers, a graphics view and the extension look-ups.

#include <gtest/gtest.h>

#include <cmath>

#include "bridge/view/OdAbstractViewPE.h"
#include "bridge/view/OdDbAbstractPlotData.h"
#include "bridge/view/OdDbAbstractViewportData.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "entities/curves/OdDbLine.h"
#include "gs/view/OdGsViewImpl.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbViewport.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace viewtest {

inline bool near(double a, double b, double tolerance = 1e-9) { return std::fabs(a - b) <= tolerance; }
inline bool nearPoint(const OdGePoint3d& a, const OdGePoint3d& b, double tolerance = 1e-9) {
  return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) && near(a.z, b.z, tolerance);
}
inline bool nearVector(const OdGeVector3d& a, const OdGeVector3d& b, double tolerance = 1e-9) {
  return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) && near(a.z, b.z, tolerance);
}

inline OdGsViewImplPtr newGsView() { return OdRxObjectImpl<OdGsViewImpl>::createObject(); }

class ViewDatabaseFixture : public NewDatabaseFixture {
 protected:
  // A viewport of the paper layout, its paper rectangle given, closed once (so that the layout
  // lists it) and opened again for writing.
  // The first viewport of a layout is its overall one: one is added first unless overall is asked.
  OdDbViewportPtr addFloatingViewport(double width, double height, const OdGePoint3d& centre = OdGePoint3d(5, 5, 0),
                                      bool overall = false) {
    if (!overall && overallViewportId().isNull()) addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
    OdDbObjectId id;
    {
      OdDbViewportPtr viewport = OdDbViewport::createObject();
      OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
      id = paper->addEntity(viewport.get());
      viewport->setCenterPointValue(centre);
      viewport->setWidthValue(width);
      viewport->setHeightValue(height);
      viewport->setViewHeightValue(height);
    }
    return OdDbViewportPtr(id.fetchObjectOrThrow(OdDb::kForWrite).get());
  }
  OdDbObjectId overallViewportId() {
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    OdDbLayoutPtr layout(paper->layoutId().fetchObjectOrThrow(OdDb::kForRead).get());
    return layout->fetchOverallViewportId();
  }
  OdDbViewportTableRecordPtr activeRecord(OdDb::OpenMode mode = OdDb::kForWrite) {
    OdDbViewportTablePtr table(m_db->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead).get());
    return OdDbViewportTableRecordPtr(table->activeRecordId().fetchObjectOrThrow(mode).get());
  }
  OdDbObjectId addLine(const OdGePoint3d& a, const OdGePoint3d& b, bool paper = false) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(a);
    line->assignEndPoint(b);
    OdDbBlockTableRecordPtr block(
        (paper ? m_db->idOfPaperSpace() : m_db->idOfModelSpace()).fetchObjectOrThrow(OdDb::kForWrite).get());
    return block->addEntity(line.get());
  }
};

}  // namespace viewtest
