#pragma once
// Pushes the view settings of a viewport (or of the active viewport table record) into the
// drawing header when a layout becomes current.

class OdDbViewport;
class OdRxObject;

// The paper-space UCS and view from a layout's overall viewport.
void layoutSyncPaperViewportToHeader(OdDbViewport* viewport);
// The model-space UCS and view from a paper layout's current model viewport.
void layoutSyncModelViewportToHeader(OdDbViewport* viewport);
// The model-space settings from the active viewport table record.
void layoutSyncActiveRecordToHeader(OdRxObject* record);
