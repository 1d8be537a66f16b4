#pragma once
// The entity base's share of annotation scaling and the colour checks that audits share.

#include "database/object/OdDbObjectId.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/base/OdTypes.h"

class OdCmColor;
class OdDbAnnotationScale;
class OdDbEntity;
class OdDbObjectImpl;
class OdDbAuditInfo;
class OdDbHostAppServices;
class OdDbObject;
class OdString;

// An index from 0 to 256 passes. Otherwise one error is counted (and reported for the object with
// host services); with fixing the index becomes 256 and one fix is counted. False on failure.
bool auditColorIndex(OdInt16& index, OdDbAuditInfo* auditInfo, OdDbHostAppServices* host,
                     const OdDbObject* object = nullptr);
// The same for an indexed colour; a failing one becomes ByLayer when fixing. Other methods pass.
bool auditCmColor(OdCmColor& color, OdDbAuditInfo* auditInfo, OdDbHostAppServices* host,
                  const OdDbObject* object = nullptr);
// Marks the object as part of an annotative decomposition: its extended data of the application
// (registered when missing) become "AnnotativeData" { 1 1 }.
void writeDecompositionMarker(OdDbObject* object, const OdString& appName);
// The annotation scale named by the object's "ASDK_XREC_ANNO_SCALE_INFO" xrecord (its first
// reference item) and, when asked, the home layer (the second). The null id when the object has
// no such xrecord; an object whose xrecord names no scale is un-erased.
OdDbObjectId readAnnoScaleInfo(const OdDbObjectId& objectId, OdDbObjectId* homeLayerId = nullptr);
// A new annotation scale for the scale named by the layer's scale information (with the home layer
// when asked); null when the layer carries none.
OdSmartPtr<OdDbAnnotationScale> annotationScaleOfLayer(const OdDbObjectId& layerId,
                                                       OdDbObjectId* homeLayerId = nullptr);
// The extended data of the first decomposition marker the object carries ("AcadAnnotativeDecomposition",
// "AcadAnnotativeMTextDecomposition", "AcadNonAnnoHatchDecomposition"); null for none.
OdResBufPtr findDecompositionXData(const OdDbObjectImpl* impl);
