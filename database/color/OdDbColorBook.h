#pragma once
// Colour-book colours of entities: entries of the "ACAD_COLOR" dictionary stored under the colour's
// combined text "BOOK$NAME", found, made and linked when an entity's colour is set.

#include "database/object/OdDbObjectId.h"
#include "runtime/base/OdCmRawColor.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbEntityImpl;

// The id of the entry stored under the text. Without one, and only for a given true colour, a new
// colour entry holding that colour and the names of the text is made (the dictionary too, when
// missing). Otherwise the null id.
OdDbObjectId findOrCreateColorEntry(OdDbDatabase* database, const OdString& combinedName, const OdCmRawColor* rawColor);

// Nothing for a text without "$". Else the entity links the entry of that text when its stored
// colour equals the entity's colour, and holds no link otherwise.
void linkColorEntry(OdDbEntityImpl* entityImpl, const OdString& combinedName);
