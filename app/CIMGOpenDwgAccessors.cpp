/*
 * Copies groups of settings between the ConverterSettings fields this object carries and the
 * caller's variables. The getters fill reference arguments and change nothing, and most setters
 * store what they are given without a check. The exceptions are a background colour index, which
 * is clamped, a pen width for an index outside the palette, which is dropped, and the font
 * folders, which also go to the services' font search.
 */
#include <algorithm>

#include "app/CIMGOpenDwg.h"

namespace {

// Below zero becomes 0, and kColorIndexCount or more becomes kColorIndexCount - 1, so -3 is stored
// as 0.
int clampedColorIndex(int index) { return std::clamp(index, 0, kColorIndexCount - 1); }

}  // namespace

void CIMGOpenDwg::getInputSettings(int& convertType, int& subFolder, std::string& folder, int& dwg, int& dxf) const {
  convertType = ConvertType;
  subFolder = SubFolder;
  folder = ConverFolder;
  dwg = DWG;
  dxf = DXF;
}

void CIMGOpenDwg::setInputSettings(int convertType, int subFolder, const std::string& folder, int dwg, int dxf) {
  ConvertType = convertType;
  SubFolder = subFolder;
  ConverFolder = folder;
  DWG = dwg;
  DXF = dxf;
}

void CIMGOpenDwg::getAreaSettings(int& areaType, int& spaceType, std::string& spaceName) const {
  areaType = AreaType;
  spaceType = SpaceType;
  spaceName = SpaceName;
}

void CIMGOpenDwg::setAreaType(int areaType) { AreaType = areaType; }

void CIMGOpenDwg::setLayoutChoice(int spaceType, const std::string& spaceName) {
  SpaceType = spaceType;
  SpaceName = spaceName;
}

void CIMGOpenDwg::getCurveQualities(int& arcQuality, int& boundaryQuality) const {
  arcQuality = ArcQuality;
  boundaryQuality = BoundaryQuality;
}

void CIMGOpenDwg::setCurveQualities(int arcQuality, int boundaryQuality) {
  ArcQuality = arcQuality;
  BoundaryQuality = boundaryQuality;
}

void CIMGOpenDwg::getOutputFormat(int& outOptions, int& outputType, int& dpi, double& areaWidth, double& areaHeight,
                                  int& outPutPx, int& width, int& height) const {
  outOptions = OutOptions;
  outputType = OutputType;
  dpi = DPI;
  areaWidth = AreaWidth;
  areaHeight = AreaHeight;
  outPutPx = OutPutPx;
  width = OutPixWidth;
  height = OutPixHeight;
}

void CIMGOpenDwg::getColourSettings(int& colorIndex, int& mode) const {
  colorIndex = BackColor;
  mode = BackMode;
}

void CIMGOpenDwg::setColourSettings(int colorIndex, int mode, double pixelsPerMmValue) {
  // Only the index is clamped; mode and scale reach setBackground as given.
  setBackground(clampedColorIndex(colorIndex), mode, pixelsPerMmValue);
}

double CIMGOpenDwg::penWidth(int index) const {
  // The range is tested while the index is still signed: the cast would turn -1 into a huge
  // position beyond the table.
  if (index < 0 || index >= kColorIndexCount) return 0.0;
  return penWidthTable[static_cast<std::size_t>(index)];
}

void CIMGOpenDwg::setPenWidth(int index, double width) {
  if (index < 0 || index >= kColorIndexCount) return;
  penWidthTable[static_cast<std::size_t>(index)] = width;
}

void CIMGOpenDwg::getFontFolders(std::vector<std::string>& folders, int& useTrueType) const {
  folders = shxFontFolders();
  useTrueType = UseTrueType;
}

void CIMGOpenDwg::setFontFolders(const std::vector<std::string>& folders, int useTrueType) {
  // Goes through setShxFontFolders because storing fontFolders alone would leave the services
  // searching the old folders.
  setShxFontFolders(folders);
  UseTrueType = useTrueType;
}

void CIMGOpenDwg::getOutputNaming(std::string& folder, int& naming) const {
  folder = OutputFolder;
  naming = OutputFileType;
}

void CIMGOpenDwg::setOutputNaming(const std::string& folder, int naming) {
  OutputFolder = folder;
  OutputFileType = naming;
}
