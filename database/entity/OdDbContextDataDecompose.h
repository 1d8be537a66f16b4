#pragma once
// The block reference's part of decomposing an annotative object for older versions.

class OdDbEntity;
class OdDbObjectContextData;

// The copy of an annotative reference made for one scale keeps that scale's context data alone,
// flagged as default.
void prepareDecomposedReference(OdDbEntity* referenceCopy, const OdDbObjectContextData* data);
