#pragma once
// Every viewport and viewport table record needs a sun for its lighting: one that lacks it gets
// a copy of the model view's sun, or a new default one (the sun class lives in the rendering
// library; without it nothing is made).

class OdDbLayout;
class OdDbObject;

// Nothing for a null object, one outside a database, a database changed by undo, being loaded
// or converted (isImplFlagSet). A viewport table record gets a new default sun. A viewport
// other than the overall viewport of paper space takes a copy of the sun of the model layout's
// active record, when it has one; otherwise a new default sun.
void ensureViewSun(OdDbObject* object);
// The layout's current viewport gets a sun when it has none.
void ensureCurrentViewportSun(const OdDbLayout* layout);
