#pragma once
// Whether an annotative entity shows where it is drawn, by the annotation scales it carries.

class OdDbEntity;
class OdDbEntityImpl;
class OdGiCommonDraw;

// False when an annotative entity has no data for the annotation scale in force where it is drawn
// and the drawing shows only the annotation of that scale: ANNOALLVISIBLE 0 in model space, the
// current layout's own setting (its "AcadAnnoAV" mark; the drawing's when it has none) when TILEMODE
// is off. Draws for explode, recording and extents show every entity.
bool shownAtScaleInForce(const OdDbEntityImpl* impl, const OdDbEntity* entity, const OdGiCommonDraw* draw);
