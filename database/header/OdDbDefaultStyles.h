#pragma once
// The styles that the current-style header variables fall back on ("Standard" table and
// multileader styles, "Metric50" or "Imperial24" detail and section view styles) are of classes
// that live above the database. Their libraries install a maker while their classes are registered;
// without one the drawing gets no such style.

#include "database/object/OdDbObjectId.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbDictionary;

enum class OdDbDefaultStyleKind { kTable = 0, kMLeader, kDetailView, kSectionView };

// Puts a new style under the name into the style dictionary (open for write), sets it to the
// drawing's defaults and answers its id.
using OdDbDefaultStyleMaker = OdDbObjectId (*)(OdDbDatabase* database, OdDbDictionary* styles, const OdString& name);

// Null takes the kind's maker away.
void odDbSetDefaultStyleMaker(OdDbDefaultStyleKind kind, OdDbDefaultStyleMaker maker);
OdDbDefaultStyleMaker odDbDefaultStyleMaker(OdDbDefaultStyleKind kind);
