#pragma once
// Grips of block references while dynamic blocks are edited: one record for each grip of the
// reference's dynamic block that is shown and drives something, one for the insertion point
// unless a dynamic grip sits on it, and one for each attribute that may be moved. Dragging a
// dynamic grip moves it in the reference's own copy of the graph and runs the graph; visibility
// and lookup grips offer their values as a menu and a flip grip flips when picked.
//
// The module "ExDynamicBlocks" puts this extension on block references in place of the one the
// grip-point module gives them, and registers the class of the records' data.

#include "database/entity/OdDbEntityOverrule.h"
#include "dynblocks/elements/OdDbBlockElement.h"
#include "dynblocks/elements/OdDbBlockGrip.h"
#include "dynblocks/representation/OdDbBlockRepresentationContext.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/strings/OdString.h"

// What a grip record of a dynamic block reference carries.
class OdDbSBAppData : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSBAppData);
  static OdSmartPtr<OdDbSBAppData> createObject();
  // OdError 312 when already registered; 254 when not registered.
  static void registerClass();
  static void unregisterClass();

  // The context's copy of the grip; null for the insertion and attribute grips.
  OdDbBlockGripPtr grip;
  // Visibility and lookup grips: the parameter whose value a menu entry sets, the property and
  // the entries.
  OdDbBlockParameterPtr parameter;
  OdString propertyName;
  OdArray<OdString> values;
  // The context in which the grip and the parameter live. Counted, so that a record kept past a
  // reset of its reference (which lets the reference drop its context) does not dangle.
  OdSmartPtr<OdDbBlockRepresentationContext> context;
  // -1 the insertion grip; 0, 1, ... the n-th attribute that may be moved.
  OdInt32 attributeIndex = -1;
};
using OdDbSBAppDataPtr = OdSmartPtr<OdDbSBAppData>;

class OdDbDynBlockReferenceGripPointsPE : public OdDbGripPointsPE {
 public:
  // 5 for a null entity; OdError_NotThatKindOfClass for another class.
  OdResult collectGripData(const OdDbEntity* entity, OdDbGripDataPtrArray& records, double viewUnitSize, int gripSize,
                           const OdGeVector3d& viewDirection, int flags) override;
  OdResult moveGripData(OdDbEntity* entity, const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                        int flags) override;
  OdResult collectStretchPoints(const OdDbEntity* entity, OdGePoint3dArray& points) override;
  OdResult moveStretchPointsByIndex(OdDbEntity* entity, const OdGeIntArray& indices,
                                    const OdGeVector3d& offset) override;
};

// The callbacks the records carry, for a host's grip editor.
namespace oddyngrip {
// Statuses 1 and 2 release the record's data.
void gripStatusChanged(OdDbGripDataRecord* record, OdDbIdStub* entityId, int status);
// Flips a flip grip; 316 asks the host to collect the grips again.
OdResult flipGripPicked(OdDbGripDataRecord* record, OdDbIdStub* entityId, int flags);
// Draws the grip's glyph, coloured by the draw status (0 shown, 1 hovered, 2 dragged, 3 picked):
// a square, or a shape that tells the kind of the dynamic grip.
void drawGripGlyph(OdDbGripDataRecord* record, OdGiViewportDraw* draw, OdDbIdStub* entityId, int drawStatus,
                   const OdGePoint3d* point, int gripSize);
// Opens the value menu of the last record with values: a pop-up menu (platform/PopupMenu.h,
// freed by the host) with entry k under command id k + 1, and the function that takes the choice.
OdResult buildValueMenu(OdDbGripDataPtrArray& records, void* first, void* second, void*& menu,
                        void (*&command)(unsigned int));
void valueMenuChosen(unsigned int commandId);
}  // namespace oddyngrip

class ExDynamicBlocksModule : public OdRxModule {
 public:
  ExDynamicBlocksModule();
  ~ExDynamicBlocksModule() override;
  void initializeModule() override;
  void uninitializeModule() override;

 private:
  struct Extensions;
  Extensions* m_extensions;
};

// The static module table's entry for "ExDynamicBlocks".
OdRxModule* createDynamicBlocksEditingModule(const OdString& moduleName);
