#pragma once
// A linetype record's pattern copied into a graphics linetype, its lengths divided by a scale.

class OdDbLinetypeTableRecord;
class OdDbObject;
struct OdGiLinetypeDashes;

// The pattern length and the dashes of the record, lengths, offsets and shape scales divided by
// scale (not 0); with dashes the length is left to be computed from them.
void fillLinetypeDashes(const OdDbLinetypeTableRecord& record, double scale, OdGiLinetypeDashes& linetype);

// The opened object as a linetype record; null for none, OdError_NotThatKindOfClass for another class.
const OdDbLinetypeTableRecord* asLinetypeRecord(const OdDbObject* object);
