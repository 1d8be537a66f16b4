#pragma once
// Decomposing annotative entities for versions that know no annotation scales.

class OdDbEntity;
class OdDbEntityImpl;
class OdDbObject;
class OdDbObjectContextData;
class OdDbObjectId;

// The annotative part of an entity's save conversion (installed as the database's hook); true when
// the entity was replaced.
bool decomposeAnnotativeForSave(OdDbObject* object, OdDbEntityImpl* impl, int format, int version);
// Puts the entity on the decomposition layer of its layer for the scale ("layer @ 50" for 1:50, with
// a running number when another scale has the name), made when missing. OdError_NotThatKindOfClass
// when the id is no scale object.
void assignDecompositionLayer(OdDbEntity* entity, const OdDbObjectId& scaleId);
// The block reference's part: the copy of an annotative reference made for one scale keeps that
// scale's context data alone, flagged as default.
void prepareDecomposedReference(OdDbEntity* referenceCopy, const OdDbObjectContextData* data);
