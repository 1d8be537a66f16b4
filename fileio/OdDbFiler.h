#pragma once
// Placeholder until the filer interfaces land.
class OdDbFiler;
class OdDbDwgFiler;
class OdDbDxfFiler;
