#pragma once
// The built-in database classes: one row per fixed DWG object type, in ascending type order,
// which is also their registration order (each parent row precedes its children). Rows pass:
//   ROW(type, class, registered name, DXF name, parent's registered name,
//       drawing version, maintenance version, proxy flags, custom flags)
// Every row registers with the application name "ObjectDBX Classes". Types 0, 9, 58, 59 and 75
// have no row.

// clang-format off
#define ODDB_BUILTIN_CLASSES(ROW) \
  ROW( 1, OdDbText,                   "AcDbText",                   "TEXT",             "AcDbEntity",                  19, 0, 0, 131) \
  ROW( 2, OdDbAttribute,              "AcDbAttribute",              "ATTRIB",           "AcDbText",                    19, 0, 0, 131) \
  ROW( 3, OdDbAttributeDefinition,    "AcDbAttributeDefinition",    "ATTDEF",           "AcDbText",                    19, 0, 0, 131) \
  ROW( 4, OdDbBlockBegin,             "AcDbBlockBegin",             "BLOCK",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW( 5, OdDbBlockEnd,               "AcDbBlockEnd",               "ENDBLK",           "AcDbEntity",                  19, 0, 0, 131) \
  ROW( 6, OdDbSequenceEnd,            "AcDbSequenceEnd",            "SEQEND",           "AcDbEntity",                  19, 0, 0, 131) \
  ROW( 7, OdDbBlockReference,         "AcDbBlockReference",         "INSERT",           "AcDbEntity",                  19, 0, 0, 131) \
  ROW( 8, OdDbMInsertBlock,           "AcDbMInsertBlock",           "INSERT",           "AcDbBlockReference",          19, 0, 0, 131) \
  ROW(10, OdDb2dVertex,               "AcDb2dVertex",               "VERTEX",           "AcDbVertex",                  19, 0, 0, 131) \
  ROW(11, OdDb3dPolylineVertex,       "AcDb3dPolylineVertex",       "VERTEX",           "AcDbVertex",                  19, 0, 0, 131) \
  ROW(12, OdDbPolygonMeshVertex,      "AcDbPolygonMeshVertex",      "VERTEX",           "AcDbVertex",                  19, 0, 0, 131) \
  ROW(13, OdDbPolyFaceMeshVertex,     "AcDbPolyFaceMeshVertex",     "VERTEX",           "AcDbVertex",                  19, 0, 0, 131) \
  ROW(14, OdDbFaceRecord,             "AcDbFaceRecord",             "VERTEX",           "AcDbEntity",                  19, 0, 0, 131) \
  ROW(15, OdDb2dPolyline,             "AcDb2dPolyline",             "POLYLINE",         "AcDbCurve",                   19, 0, 0, 131) \
  ROW(16, OdDb3dPolyline,             "AcDb3dPolyline",             "POLYLINE",         "AcDbCurve",                   19, 0, 0, 131) \
  ROW(17, OdDbArc,                    "AcDbArc",                    "ARC",              "AcDbCurve",                   19, 0, 0, 131) \
  ROW(18, OdDbCircle,                 "AcDbCircle",                 "CIRCLE",           "AcDbCurve",                   19, 0, 0, 131) \
  ROW(19, OdDbLine,                   "AcDbLine",                   "LINE",             "AcDbCurve",                   19, 0, 0, 131) \
  ROW(20, OdDbOrdinateDimension,      "AcDbOrdinateDimension",      "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(21, OdDbRotatedDimension,       "AcDbRotatedDimension",       "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(22, OdDbAlignedDimension,       "AcDbAlignedDimension",       "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(23, OdDb3PointAngularDimension, "AcDb3PointAngularDimension", "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(24, OdDb2LineAngularDimension,  "AcDb2LineAngularDimension",  "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(25, OdDbRadialDimension,        "AcDbRadialDimension",        "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(26, OdDbDiametricDimension,     "AcDbDiametricDimension",     "DIMENSION",        "AcDbDimension",               19, 0, 0, 131) \
  ROW(27, OdDbPoint,                  "AcDbPoint",                  "POINT",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW(28, OdDbFace,                   "AcDbFace",                   "3DFACE",           "AcDbEntity",                  19, 0, 0, 131) \
  ROW(29, OdDbPolyFaceMesh,           "AcDbPolyFaceMesh",           "POLYLINE",         "AcDbEntity",                  19, 0, 0, 131) \
  ROW(30, OdDbPolygonMesh,            "AcDbPolygonMesh",            "POLYLINE",         "AcDbEntity",                  19, 0, 0, 131) \
  ROW(31, OdDbSolid,                  "AcDbSolid",                  "SOLID",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW(32, OdDbTrace,                  "AcDbTrace",                  "TRACE",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW(33, OdDbShape,                  "AcDbShape",                  "SHAPE",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW(34, OdDbViewport,               "AcDbViewport",               "VIEWPORT",         "AcDbEntity",                  19, 0, 0, 131) \
  ROW(35, OdDbEllipse,                "AcDbEllipse",                "ELLIPSE",          "AcDbCurve",                   19, 0, 0, 131) \
  ROW(36, OdDbSpline,                 "AcDbSpline",                 "SPLINE",           "AcDbCurve",                   19, 0, 0, 131) \
  ROW(37, OdDbRegion,                 "AcDbRegion",                 "REGION",           "AcDbEntity",                  19, 0, 0, 131) \
  ROW(38, OdDb3dSolid,                "AcDb3dSolid",                "3DSOLID",          "AcDbEntity",                  19, 0, 0, 131) \
  ROW(39, OdDbBody,                   "AcDbBody",                   "BODY",             "AcDbEntity",                  19, 0, 0, 131) \
  ROW(40, OdDbRay,                    "AcDbRay",                    "RAY",              "AcDbCurve",                   19, 0, 0, 131) \
  ROW(41, OdDbXline,                  "AcDbXline",                  "XLINE",            "AcDbCurve",                   19, 0, 0, 131) \
  ROW(42, OdDbDictionary,             "AcDbDictionary",             "DICTIONARY",       "AcDbObject",                  19, 0, 0, 131) \
  ROW(43, OdDbOleFrame,               "AcDbOleFrame",               "OLEFRAME",         "AcDbFrame",                   19, 0, 0, 131) \
  ROW(44, OdDbMText,                  "AcDbMText",                  "MTEXT",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW(45, OdDbLeader,                 "AcDbLeader",                 "LEADER",           "AcDbCurve",                   19, 0, 0, 131) \
  ROW(46, OdDbFcf,                    "AcDbFcf",                    "TOLERANCE",        "AcDbEntity",                  19, 0, 0, 131) \
  ROW(47, OdDbMline,                  "AcDbMline",                  "MLINE",            "AcDbEntity",                  19, 0, 0, 131) \
  ROW(48, OdDbBlockTable,             "AcDbBlockTable",             "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(49, OdDbBlockTableRecord,       "AcDbBlockTableRecord",       "BLOCK_RECORD",     "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(50, OdDbLayerTable,             "AcDbLayerTable",             "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(51, OdDbLayerTableRecord,       "AcDbLayerTableRecord",       "LAYER",            "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(52, OdDbTextStyleTable,         "AcDbTextStyleTable",         "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(53, OdDbTextStyleTableRecord,   "AcDbTextStyleTableRecord",   "STYLE",            "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(54, OdDbFontTable,              "AcDbFontTable",              "FONT",             "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(55, OdDbFontTableRecord,        "AcDbFontTableRecord",        "FONT",             "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(56, OdDbLinetypeTable,          "AcDbLinetypeTable",          "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(57, OdDbLinetypeTableRecord,    "AcDbLinetypeTableRecord",    "LTYPE",            "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(60, OdDbViewTable,              "AcDbViewTable",              "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(61, OdDbViewTableRecord,        "AcDbViewTableRecord",        "VIEW",             "AcDbAbstractViewTableRecord", 19, 0, 0, 131) \
  ROW(62, OdDbUCSTable,               "AcDbUCSTable",               "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(63, OdDbUCSTableRecord,         "AcDbUCSTableRecord",         "UCS",              "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(64, OdDbViewportTable,          "AcDbViewportTable",          "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(65, OdDbViewportTableRecord,    "AcDbViewportTableRecord",    "VPORT",            "AcDbAbstractViewTableRecord", 19, 0, 0, 131) \
  ROW(66, OdDbRegAppTable,            "AcDbRegAppTable",            "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(67, OdDbRegAppTableRecord,      "AcDbRegAppTableRecord",      "APPID",            "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(68, OdDbDimStyleTable,          "AcDbDimStyleTable",          "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(69, OdDbDimStyleTableRecord,    "AcDbDimStyleTableRecord",    "DIMSTYLE",         "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(70, OdDbVXTable,                "AcDbVXTable",                "TABLE",            "AcDbSymbolTable",             19, 0, 0, 131) \
  ROW(71, OdDbVXTableRecord,          "AcDbVXTableRecord",          "VX_TABLE_RECORD",  "AcDbSymbolTableRecord",       19, 0, 0, 131) \
  ROW(72, OdDbGroup,                  "AcDbGroup",                  "GROUP",            "AcDbObject",                  19, 0, 0, 131) \
  ROW(73, OdDbMlineStyle,             "AcDbMlineStyle",             "MLINESTYLE",       "AcDbObject",                  19, 0, 0, 3) \
  ROW(74, OdDbOle2Frame,              "AcDbOle2Frame",              "OLE2FRAME",        "AcDbOleFrame",                21, 0, 0x8000, 3) \
  ROW(76, OdDbLongTransaction,        "AcDbLongTransaction",        "LONG_TRANSACTION", "AcDbObject",                  22, 42, 0, 131) \
  ROW(77, OdDbPolyline,               "AcDbPolyline",               "LWPOLYLINE",       "AcDbCurve",                   20, 0, 0x8000, 131) \
  ROW(78, OdDbHatch,                  "AcDbHatch",                  "HATCH",            "AcDbEntity",                  20, 0, 0x8000, 131) \
  ROW(79, OdDbXrecord,                "AcDbXrecord",                "XRECORD",          "AcDbObject",                  21, 0, 0x8000, 131) \
  ROW(80, OdDbPlaceHolder,            "AcDbPlaceHolder",            "ACDBPLACEHOLDER",  "AcDbObject",                  22, 42, 0, 131) \
  ROW(81, OdDbVbaProject,             "AcDbVbaProject",             "VBA_PROJECT",      "AcDbObject",                  19, 0, 0, 3) \
  ROW(82, OdDbLayout,                 "AcDbLayout",                 "LAYOUT",           "AcDbPlotSettings",            22, 42, 0, 3)
// clang-format on
