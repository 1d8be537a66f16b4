// The model layout helper: lineweight display in step with LWDISPLAY and LWDISPSCALE, views linked
// to their viewport records, the current view following the active record.

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbViewportTable.h"
#include "bridge/layout/OdGsLayoutViews.h"
#include "runtime/errors/OdError.h"

// Keeps the views of a model layout in step with the drawing. While linking is enabled, views are
// linked to their viewport records after m_core has taken them in and unlinked before it lets them
// go. updateDevice sends lineweight settings to the views when they differ from the remembered
// ones, then forwards the update. finishSetup registers the helper for notices, after which
// objectModified moves the current view when the viewport table names another active record.
void OdGsModelLayoutHelperImpl::adoptView(OdGsView* view) {
  m_core.forwardAdopt(view);
  if (m_core.m_int.linkingEnabled()) m_core.linkView(view, nullptr);
}

void OdGsModelLayoutHelperImpl::placeViewAt(int index, OdGsView* view) {
  m_core.forwardPlace(index, view);
  if (m_core.m_int.linkingEnabled()) m_core.linkView(view, nullptr);
}

// Unlinking comes first, because the index no longer leads to this view once it has been dropped.
bool OdGsModelLayoutHelperImpl::dropViewAt(int index) {
  if (m_core.m_int.linkingEnabled())
    if (OdGsViewImpl* view = m_core.viewAt(index)) m_core.unlinkView(view);
  return m_core.forwardDropAt(index);
}

void OdGsModelLayoutHelperImpl::dropAllViews() {
  if (m_core.m_int.linkingEnabled()) {
    m_core.unlinkAllViews();
    // Without views there is nothing left to follow, so the notices are stopped too.
    m_core.m_int.m_callback = nullptr;
  }
  m_core.forwardDropAll();
}

void OdGsModelLayoutHelperImpl::updateDevice(OdGsDCRect* changed) {
  if (m_core.m_int.m_device.isNull()) return;
  OdGiContextForDbDatabase* context = m_core.m_int.context();
  if (!context) throw OdError_NotThatKindOfClass(nullptr, OdGiContextForDbDatabase::desc());
  OdDbDatabase* db = context->database();
  if (db) {
    const bool shown = db->getLWDISPLAY() != 0;
    OdDbHostAppServices* host = db->appServices();
    const double scale = host ? host->getLWDISPSCALE() : 0.55;
    const double change = scale - m_lineweightScale;
    // Scales within 1e-10 count as equal, so 0.55 read twice sends no table. While
    // plotGenerationFlag is set nothing is sent or remembered, and the difference is picked up by
    // the next update without it.
    if ((shown != m_lineweightsShown || change > 1e-10 || change < -1e-10) && !context->plotGenerationFlag()) {
      if (shown) {
        OdArray<OdUInt8> table;
        buildLineweightPixelTable(table, scale);
        for (int i = 0, n = m_core.viewCount(); i < n; ++i)
          m_core.viewAt(i)->setLineweightPixelTable(static_cast<int>(table.size()), table.getPtr());
      } else if (m_lineweightsShown) {
        // Zero is sent only on the step from shown to hidden. A new scale while hidden is just
        // remembered below.
        for (int i = 0, n = m_core.viewCount(); i < n; ++i) m_core.viewAt(i)->setLineweightPixelScale(0.0);
      }
      m_lineweightsShown = shown;
      m_lineweightScale = scale;
    }
  }
  if (context->usesContextualColors())
    for (int i = 0, n = m_core.viewCount(); i < n; ++i) context->takeObjectIntoState(m_core.viewAt(i));
  m_core.forwardUpdate(changed);
}

// The id passed in is ignored; the viewport table comes from the database.
void OdGsModelLayoutHelperImpl::finishSetup(OdDbIdStub*) {
  if (!m_core.m_int.linkingEnabled()) return;
  m_core.linkAllViews(nullptr);
  if (m_core.m_int.m_database) m_viewportTableId = m_core.m_int.m_database->idOfViewportTable();
  m_core.m_int.m_callback = this;
}

void OdGsModelLayoutHelperImpl::objectModified(const OdDbObject* object) {
  if (!object || m_viewportTableId.isNull() || object->ownId() != m_viewportTableId) return;
  if (!m_core.m_int.linkingEnabled()) return;
  OdSmartPtr<OdDbViewportTable> table = OdSmartPtr<OdDbViewportTable>::cast(object);
  if (table.isNull()) return;
  const OdDbObjectId active = table->activeRecordId();
  OdGsViewPtr current = m_core.currentView();
  OdGsViewImplPtr view = OdGsViewImplPtr::cast(current.get());
  // Selects only when there is no current view or it belongs to another record, so other edits of
  // the table leave the selection alone.
  if (view.isNull() || OdDbObjectId(view->viewInformation().viewportId) != active) m_core.selectViewOfViewport(active);
}
