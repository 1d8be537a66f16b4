#pragma once
// The checks of the shared test drawings that the test per drawing runs (CorpusDrawingTest.cpp), so
// that each drawing is loaded once however many checks read it. Each check returns at once for a
// drawing it does not apply to; they only read the cached databases.

#include <functional>

#include "tests/support/DrawingCorpus.h"

class OdDbBlockReference;
class OdDbBlockTableRecord;

namespace corpuscheck {

// DwgLoadDrawingsTest.cpp, R18LoadDrawingsTest.cpp: a DWG of R13 to R2013 matches its summary.
void dwgMatchesItsSummary(const corpus::Drawing& drawing);
// DxfLoadDrawingsTest.cpp
void dxfMatchesItsSummary(const corpus::Drawing& drawing);
void dxfTwinGivesTheSameSummary(const corpus::Drawing& drawing);
// LayoutCorpusTest.cpp
void layoutNamesInTabOrderMatchTheSummary(const corpus::Drawing& drawing);
void dxfTwinGivesTheSameLayoutsAndViewports(const corpus::Drawing& drawing);
// BlockReferenceBindingTest.cpp
void everyReferenceNamesABlockThatOpens(const corpus::Drawing& drawing);
// Every block reference of every block record of the drawing, each opened for read.
void forEachBlockReference(
    OdDbDatabase* db, const std::function<void(OdDbBlockTableRecord& block, OdDbBlockReference& reference)>& visit);
// BlockRecordTwinTest.cpp
void dxfTwinGivesTheSameBlockBasePointsAndFlags(const corpus::Drawing& drawing);
// DataStorageTest.cpp
void pagedDrawingWithTheSectionReadsIt(const corpus::Drawing& drawing);
void dxfReadsTheSameStorageAsItsDwgTwin(const corpus::Drawing& drawing);
// DimStyleTwinTest.cpp
void dimensionStylesLoadWithTheirNames(const corpus::Drawing& drawing);
void dxfTwinGivesTheSameDimensionStyles(const corpus::Drawing& drawing);
// DwgUnbuiltKindsTest.cpp
void unbuiltKindsAreKeptAsProxies(const corpus::Drawing& drawing);
void dxfTwinGivesTheSameAttributes(const corpus::Drawing& drawing);
// ActiveViewportTwinTest.cpp
void dxfTwinGivesTheSameActiveView(const corpus::Drawing& drawing);
// AnnotationScaleCorpusTest.cpp
void currentAnnotationScaleFollowsTheDrawing(const corpus::Drawing& drawing);
void dxfTwinGivesTheSameAnnotationScale(const corpus::Drawing& drawing);
// ProxyRestoreCorpusTest.cpp: no proxy record of a class the engine makes is left, DWG or DXF.
void noProxyRecordOfAKnownClassIsLeft(const corpus::Drawing& drawing);
// OtherWritersTest.cpp: a DWG another program wrote opens without recovery and holds its source.
void dwgOfAnotherWriterHoldsItsSource(const corpus::Drawing& drawing);

}  // namespace corpuscheck
