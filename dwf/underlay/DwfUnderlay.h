#pragma once
// The DWF underlay module ("DA_RazErezudir"): the host extension that opens DWF files for the
// underlay definitions, the opened file with its pages, and the page readers that answer a page's
// questions (extents, units, layers, thumbnail, drawing) by reading the page again from its file.

#include "compat/dwf/DWFCore.h"
#include "compat/dwf/WT_File.h"
#include "underlays/OdDbUnderlayHost.h"
#include "database/object/OdDbObjectId.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/raster/OdGiRasterImage.h"
#include "gs/vectorizer/OdGiExtCalc.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdStaticRxObject.h"

#include <map>

class OdGiGeometry;
class OdGiSubEntityTraits;
class OdGiCommonDraw;
class OdStreamBuf;

class DwfUnderlayHostPEImpl : public OdDbUnderlayHostPE {
 public:
  ODRX_DECLARE_MEMBERS(DwfUnderlayHostPEImpl);
  OdResult openUnderlayFile(const OdString& path, const OdString& password, OdDbUnderlayFilePtr& file) const override;
};

class DwfUnderlayFileImpl : public OdDbUnderlayFile {
 public:
  ODRX_DECLARE_MEMBERS(DwfUnderlayFileImpl);
  OdInt32 itemCount() const override { return OdInt32(m_pages.size()); }
  OdDbUnderlayItemPtr itemByName(const OdString& name) const override;
  OdDbUnderlayItemPtr itemAt(OdInt32 index) const override;
  // Lists the pages of the file: 48 when it cannot be opened, the package's code when that cannot
  // be read; a file of another kind is 0 without pages.
  OdResult openSource(const OdString& path, const OdString& password) override;

 private:
  OdArray<OdDbUnderlayItemPtr> m_pages;
};

class DwfUnderlayItemImpl : public OdDbUnderlayItem {
 public:
  ODRX_DECLARE_MEMBERS(DwfUnderlayItemImpl);
  DwfUnderlayItemImpl();
  OdString itemName() const override { return m_pageName; }
  OdRxObjectPtr previewImage() const override;
  void contentExtents(OdGeFlatPoint& minPoint, OdGeFlatPoint& maxPoint) const override;
  OdInt32 contentUnits() const override;
  bool flagQuery() const override { return false; }
  bool drawInWorld(OdGiWorldDraw*, const OdDbUnderlayDrawParams&) const override { return false; }
  void drawInViewport(OdGiViewportDraw* viewportDraw, const OdDbUnderlayDrawParams& params) const override;
  OdGeMatrix3d contentTransform() const override { return OdGeMatrix3d(); }
  OdResult collectSnapPoints(const OdGeMatrix3d&, OdInt32, OdInt64, const OdGePoint3d&, const OdGePoint3d&,
                             const OdGeMatrix3d&, const OdGeMatrix3d&, OdGePoint3dArray&,
                             OdArray<OdInt32>&) const override {
    return eOk;
  }
  OdRxObjectPtr objectQuery(OdInt32, OdInt32) const override { return OdRxObjectPtr(); }
  OdResult reservedOperation(OdInt32, OdInt32, OdInt32, OdInt32, OdInt32, OdInt32) const override { return eOk; }
  OdInt32 layerCount() const override;
  OdResult layerAt(OdInt32 index, OdDbUnderlayLayerEntry& entry) const override;
  void assignSourceTexts(const OdString& pageName, const OdString& path, const OdString& fileName,
                         const OdString& password) override;

 private:
  OdString m_pageName, m_path, m_fileName, m_password;
  // Answers read once and kept; a reading that failed is tried again at the next request.
  mutable OdGiRasterImagePtr m_thumbnail;
  mutable bool m_thumbnailRead = false;
  mutable OdGeExtents3d m_extents;
  mutable OdInt32 m_units = 0;
  mutable bool m_unitsRead = false;
  mutable OdArray<OdDbUnderlayLayerEntry> m_layers;
};

// The module object; its host extension is attached to the DWF definition class while it lives.
class DwfUnderlayModule : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;
  DwfUnderlayHostPEImpl* hostExtension() { return &m_host; }

 private:
  OdStaticRxObject<DwfUnderlayHostPEImpl> m_host;
  OdRxClass* m_attachedTo = nullptr;
  bool m_registeredInterfaces = false;
};

// An engine stream as the toolkit's input, with the kind its first 12 bytes name.
class DWFUnderlayInputStreamWrapper : public DWFCore::DWFInputStream {
 public:
  explicit DWFUnderlayInputStreamWrapper(OdStreamBuf* stream);
  size_t available() const override;
  size_t read(void* buffer, size_t bytes) override;
  void seek(int origin, int64_t offset) override;
  int kind() const { return m_kind; }

 private:
  OdStreamBuf* m_stream;
  int m_kind = DWFCore::kUnknownKind;
};

// ---- page readers -------------------------------------------------------------------------

class DwfUBase {
 public:
  virtual ~DwfUBase() = default;
  virtual OdResult readPackage(DWFCore::DWFInputStream&) { return eOk; }
  virtual OdResult readSingleStream(DWFCore::DWFInputStream&) { return eOk; }
  // Reopens the file and reads the page: 48 when it cannot be opened.
  OdResult processFile(const OdString& fileName);
};

class DwfUGeomBase : public DwfUBase {
 public:
  DwfUGeomBase(const OdString& password, const OdString& pageName) : m_password(password), m_pageName(pageName) {}
  OdResult readPackage(DWFCore::DWFInputStream& stream) override;
  OdResult readSingleStream(DWFCore::DWFInputStream& stream) override { return readW2dStream(stream); }
  virtual const char* resourceRole() const;
  virtual OdResult readResource(DWFCore::DWFInputStream&) { return eOk; }
  virtual OdResult readW2dStream(DWFCore::DWFInputStream&) { return eOk; }

 protected:
  OdString m_password, m_pageName;
};

class DwfUThumbnail : public DwfUGeomBase {
 public:
  using DwfUGeomBase::DwfUGeomBase;
  const char* resourceRole() const override;
  OdResult readResource(DWFCore::DWFInputStream& stream) override { return readW2dStream(stream); }
  OdResult readW2dStream(DWFCore::DWFInputStream& stream) override;
  OdGiRasterImagePtr image;
};

// The drawing state of one W2D stream, reached by every callback through the file's user data.
struct DwfUPageState {
  OdArray<OdDbUnderlayLayerEntry>* layerRecords = nullptr;
  std::map<OdInt32, OdUInt32> layerMap;
  std::map<OdInt32, OdDbObjectId> linetypeMap;
  const OdDbUnderlayDrawParams* drawParams = nullptr;
  OdGiCommonDraw* draw = nullptr;
  OdGiGeometry* geometry = nullptr;
  OdGiSubEntityTraits* traits = nullptr;
  bool clipPushed = false;
  // Model transforms pushed by "INITIAL" views, popped one for each at the end.
  int transformsPushed = 0;
  OdGeMatrix3d pageTransform;
  OdInt32* unitIndexTarget = nullptr;
  // The colour the current object is drawn in, red << 16 | green << 8 | blue.
  OdUInt32 drawColor = 0;
};

class DwfUGeomCallbacks : public DwfUGeomBase {
 public:
  using DwfUGeomBase::DwfUGeomBase;
  OdResult readResource(DWFCore::DWFInputStream& stream) override { return readW2dStream(stream); }
  OdResult readW2dStream(DWFCore::DWFInputStream& stream) override { return runW2dStream(stream); }
  OdResult runW2dStream(DWFCore::DWFInputStream& stream);
  virtual void installCallbacks(WT_File& file, DwfUPageState& state) = 0;
};

class DwfULayers : public DwfUGeomCallbacks {
 public:
  using DwfUGeomCallbacks::DwfUGeomCallbacks;
  void installCallbacks(WT_File& file, DwfUPageState& state) override;
  OdArray<OdDbUnderlayLayerEntry> records;
};

class DwfUUnits : public DwfUGeomCallbacks {
 public:
  using DwfUGeomCallbacks::DwfUGeomCallbacks;
  void installCallbacks(WT_File& file, DwfUPageState& state) override;
  OdInt32 unitIndex = 0;
};

class DwfU2dGeomDraw : public DwfUGeomCallbacks {
 public:
  DwfU2dGeomDraw(const OdString& password, const OdString& pageName, OdGiCommonDraw* draw, OdGiGeometry* geometry,
                 OdGiSubEntityTraits* traits, const OdDbUnderlayDrawParams* params)
      : DwfUGeomCallbacks(password, pageName), m_draw(draw), m_geometry(geometry), m_traits(traits), m_params(params) {}
  void installCallbacks(WT_File& file, DwfUPageState& state) override;

 protected:
  OdGiCommonDraw* m_draw;
  OdGiGeometry* m_geometry;
  OdGiSubEntityTraits* m_traits;
  const OdDbUnderlayDrawParams* m_params;
};

class DwfU2dGeomExtents : public DwfU2dGeomDraw {
 public:
  explicit DwfU2dGeomExtents(const OdString& password, const OdString& pageName);
  ~DwfU2dGeomExtents() override;
  void installCallbacks(WT_File& file, DwfUPageState& state) override;
  // False when nothing was measured.
  bool extents(OdGeExtents3d& box) const;

 private:
  // The calculator's stages are the graphics interface module's: held while it lives.
  struct GiModuleHold {
    GiModuleHold();
    ~GiModuleHold();
    GiModuleHold(const GiModuleHold&) = delete;
    GiModuleHold& operator=(const GiModuleHold&) = delete;
  } m_giModule;
  mutable OdStaticRxObject<OdGiExtCalc> m_calculator;
};

// ---- shared pieces ------------------------------------------------------------------------

// The drawing units index of a W2D units name (exact comparison), 0 when it is not known.
OdInt32 dwfUnitIndex(const std::u16string& name);
// Colour adjustments of a reference: fade towards the background, contrast, monochrome.
struct DwfColorAdjust {
  bool monochrome = false;
  double contrast = 100.0;
  double fade = 0.0;
  // Red in the low byte, then green and blue.
  OdUInt32 background = 0;
  bool needsAdjustment() const;
  void adjustChannels(OdUInt8& red, OdUInt8& green, OdUInt8& blue) const;
};
// The colour a W2D colour (blue in byte 0, green 1, red 2) is drawn in, as red << 16 | green << 8 | blue.
OdUInt32 dwfDrawColor(OdUInt32 w2dColor, const OdDbUnderlayDrawParams& params, bool haveBackground,
                      OdUInt32 background);
// The raster of a W2D image: decoded by the raster services, or an empty image of its size
// without them; null when the data cannot be decoded.
OdGiRasterImagePtr loadDwfUnderlayRaster(const WT_Image& image);

// The static module table's entry for "DA_RazErezudir".
OdRxModule* createDwfUnderlayModule(const OdString& moduleName);
// The module object while it is initialised, else null.
DwfUnderlayModule* dwfUnderlayModule();
