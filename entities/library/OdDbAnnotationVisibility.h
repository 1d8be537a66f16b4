#pragma once
// Whether an annotative entity shows where it is drawn, by the annotation scales it carries.

class OdDbEntity;
class OdDbObject;
class OdDbEntityImpl;
class OdGiCommonDraw;

// False when an annotative entity has no data for the annotation scale in force where it is drawn
// and the drawing shows only the annotation of that scale: ANNOALLVISIBLE 0 in model space, the
// current layout's own setting (its "AcadAnnoAV" mark; the drawing's when it has none) when TILEMODE
// is off. Draws for explode, recording and extents show every entity, and so does an entity whose
// annotative extended data marks it as shown at every scale, unless its kind never shows so
// (markMayShowAll false: multileaders).
bool shownAtScaleInForce(const OdDbEntityImpl* impl, const OdDbEntity* entity, const OdGiCommonDraw* draw,
                         bool markMayShowAll = true);

// True when the object carries the paper-orientation mark: "AcadAnnoPO" extended data whose first
// item after the application name is the 16-bit integer 1. False for a null object.
bool hasAnnotationPaperOrientation(const OdDbObject* object);
