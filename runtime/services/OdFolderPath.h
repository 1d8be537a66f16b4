#pragma once
// Normalising back-slash paths and expressing one folder relative to another.

class OdString;

// Replaces "\.\" by "\" and resolves "\segment\..\" to "\"; true when no "\..\" remains (a "\..\"
// with no folder before it stops the resolution).
bool collapseDotSegments(OdString& path);

// The path from folder "from" to folder "to" ("..\" for each folder left, or ".\", then the rest of
// "to", ending with "\"); false for an empty path or when the first components differ.
bool relativeFolderPath(const OdString& from, const OdString& to, OdString& result);
