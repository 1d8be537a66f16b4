#pragma once
// Typed smart pointers of the database and graphics classes that the device and conversion code
// holds. The classes themselves come with their own folders; a pointer converts through the
// object's interface query, the constructor throwing OdError_NotThatKindOfClass for another class
// and OdSmartPtr<T>::cast giving null instead.

#include "runtime/containers/OdSmartPtr.h"

class OdDbEntity;
class OdDbBlockReference;
class OdDbOle2Frame;
class OdDbRasterImage;
class OdDbRasterImageDef;
class OdGiRasterImage;
class OdDbLayout;
class OdDbViewport;
class OdDbBlockTableRecord;
class OdDbBlockTable;
class OdDbLayerTable;
class OdDbLayerTableRecord;
class OdDbViewportTable;
class OdDbViewportTableRecord;
class OdDbDictionary;
class OdGiContextForDbDatabase;
class OdGsModule;
class OdAbstractViewPE;
class OdHatchPatternManagerImpl;

using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
using OdDbBlockReferencePtr = OdSmartPtr<OdDbBlockReference>;
using OdDbOle2FramePtr = OdSmartPtr<OdDbOle2Frame>;
using OdDbRasterImagePtr = OdSmartPtr<OdDbRasterImage>;
using OdDbRasterImageDefPtr = OdSmartPtr<OdDbRasterImageDef>;
using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;
using OdDbLayoutPtr = OdSmartPtr<OdDbLayout>;
using OdDbViewportPtr = OdSmartPtr<OdDbViewport>;
using OdDbBlockTableRecordPtr = OdSmartPtr<OdDbBlockTableRecord>;
using OdDbBlockTablePtr = OdSmartPtr<OdDbBlockTable>;
using OdDbLayerTablePtr = OdSmartPtr<OdDbLayerTable>;
using OdDbLayerTableRecordPtr = OdSmartPtr<OdDbLayerTableRecord>;
using OdDbViewportTablePtr = OdSmartPtr<OdDbViewportTable>;
using OdDbViewportTableRecordPtr = OdSmartPtr<OdDbViewportTableRecord>;
using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;
using OdGiContextForDbDatabasePtr = OdSmartPtr<OdGiContextForDbDatabase>;
using OdGsModulePtr = OdSmartPtr<OdGsModule>;
using OdAbstractViewPEPtr = OdSmartPtr<OdAbstractViewPE>;
using OdHatchPatternManagerImplPtr = OdSmartPtr<OdHatchPatternManagerImpl>;
