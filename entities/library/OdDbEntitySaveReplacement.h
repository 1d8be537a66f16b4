#pragma once
// The replacement of an entity by its explosion when it is saved to a version that cannot hold it.

#include "database/object/OdDbObject.h"

class OdDbEntity;

// An entity the target version cannot hold, replaced by what it draws (for R12 targets with curves
// followed within the host's R12 save deviation): no piece erases it, one piece takes its place,
// several go into a new "*X" block inserted in its place. With handOver the replacement takes the
// entity's identity and null is returned; without it the replacement is returned (null when the
// one piece is already in a database).
OdDbObjectPtr buildSaveReplacement(OdDbEntity* entity, int version, bool handOver);
