#pragma once
// The filed forms of a generic texture's definition, a tree of variants: the DWG form (memory
// records only) and the DXF form (memory records and the material's extension-dictionary
// containers). Nesting is bounded; a deeper tree is refused with OdError 5.

#include "gi/interfaces/OdGiVariant.h"

class OdDbDwgFiler;
class OdDbDxfFiler;

inline constexpr int kTextureVariantDepthLimit = 32;

void writeTextureVariantDwg(OdDbDwgFiler* filer, const OdGiVariant& value);
void readTextureVariantDwg(OdDbDwgFiler* filer, OdGiVariant& value);
void writeTextureVariantDxf(OdDbDxfFiler* filer, const OdGiVariant& value);
// Takes groups until it has a value; groups it does not know are skipped.
void readTextureVariantDxf(OdDbDxfFiler* filer, OdGiVariant& value);
