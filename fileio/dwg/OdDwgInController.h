#pragma once
// A DWG controller that reads: it adds the preview images of the file.

#include "fileio/dwg/OdDwgFileController.h"
#include "runtime/containers/OdArray.h"

class OdDwgInController : public OdDwgFileController {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgInController);

  // The directory at the preview address; any error empties all four images.
  void readPreviewImages() override;
  // Reads the preview address at file offset 0x0D first.
  void readPreviewAtHeaderAddress() override;

  OdUInt32 previewAddress() const { return m_previewAddress; }
  // The four images of the preview directory.
  const OdArray<OdUInt8>& previewHeaderData() const { return m_previewHeader; }
  const OdArray<OdUInt8>& previewBmp() const { return m_previewBmp; }
  const OdArray<OdUInt8>& previewWmf() const { return m_previewWmf; }
  const OdArray<OdUInt8>& previewPng() const { return m_previewPng; }

 protected:
  OdDwgInController() = default;
  ~OdDwgInController() override = default;
  void readPreviewDirectory();

  OdUInt32 m_previewAddress = 0;
  OdArray<OdUInt8> m_previewHeader;
  OdArray<OdUInt8> m_previewBmp;
  OdArray<OdUInt8> m_previewWmf;
  OdArray<OdUInt8> m_previewPng;
};
