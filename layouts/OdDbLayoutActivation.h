#pragma once
// Creating layouts bound to a database: the common step, the default model and paper layouts, and
// the layouts a new database gets; the layout operations of the database that the layouts library
// installs as its hooks (OdDbLayoutHooks).

#include "layouts/OdDbLayout.h"
#include "layouts/OdDbPlotSettingsValidator.h"

class OdDbDatabase;

// The host services' plot settings validator; null without host services or validator.
OdDbPlotSettingsValidatorPtr plotValidatorOf(OdDbDatabase* database);

// A new layout through its registered class (OdError 254 when not registered), named (OdError 235
// for a refused name), with millimetre paper units in a metric drawing, bound into "ACAD_LAYOUT" and
// to the block; the layout-added notice is sent.
OdDbLayoutPtr makeBoundLayout(OdDbDatabase* database, const OdString& name, const OdDbObjectId& blockId);
// "Model" with tab order 0 on the model space block, from LIMMAX, EXTMIN, EXTMAX, INSBASE, LIMCHECK.
OdDbLayoutPtr createModelLayout(OdDbDatabase* database, const OdDbObjectId& modelSpaceId);
// "Layout<t>" with tab order t; the first also takes the paper-space header values.
OdDbLayoutPtr createPaperLayout(OdDbDatabase* database, const OdDbObjectId& paperBlockId, int tabOrder);

// A layout of a new database on the space block just made: Model for tab order 0, Layout<t>
// otherwise; the updater is attached before Layout1, so that it follows the header from then on.
void odDbCreateDefaultLayout(OdDbDatabase* database, const OdDbObjectId& blockId, int tabOrder);

// The bodies of OdDbDatabase::activateLayout, addLayout, changeLayoutName, deleteLayoutByName and
// relinkLayoutsAndBlocks.
void activateLayout(OdDbDatabase* database, const OdDbObjectId& layoutId);
OdDbObjectId addLayout(OdDbDatabase* database, const OdString& name, OdDbObjectId* blockId);
void changeLayoutName(OdDbDatabase* database, const OdString& oldName, const OdString& newName);
void deleteLayoutByName(OdDbDatabase* database, const OdString& name);
void relinkLayoutsAndBlocks(OdDbDatabase* database);
