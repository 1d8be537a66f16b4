// The HEADER operations of the DXF loader are defined in fileio/dxf/OdDbDxfLoaderHeader.cpp.
