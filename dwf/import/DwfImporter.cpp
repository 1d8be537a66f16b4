#include "dwf/import/DwfImporter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "database/core/OdDbHostAppServices.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "dwf/import/DwfProperties.h"
#include "layouts/OdDbLayout.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/rx/RxInit.h"

namespace TD_DWF_IMPORT {

ODRX_DEFINE_RTTI(DwfImporter, OdDwfImport, OD_T("DwfImporter"))

namespace {

// An engine stream as the toolkit's input; reads may report progress to the host's meter.
class DWFInputStreamWrapper : public DWFCore::DWFInputStream {
 public:
  DWFInputStreamWrapper(OdStreamBuf* stream, OdDbHostAppProgressMeter* meter) : m_stream(stream), m_meter(meter) {}
  size_t available() const override { return size_t(m_stream->streamLength() - m_stream->currentPosition()); }
  size_t read(void* buffer, size_t bytes) override {
    bytes = std::min(bytes, available());
    if (bytes == 0) return 0;
    if (m_meter) {
      const double length = double(m_stream->streamLength());
      const int percent = int(std::lround((double(m_stream->currentPosition()) + double(bytes)) * 100.0 / length));
      while (m_steps < percent) {
        m_meter->meterAdvance();
        ++m_steps;
      }
    }
    // The stream's reads take 32-bit counts.
    size_t done = 0;
    while (done < bytes) {
      const OdUInt32 chunk = OdUInt32(std::min<size_t>(bytes - done, 0x40000000));
      m_stream->readBytes(static_cast<OdUInt8*>(buffer) + done, chunk);
      done += chunk;
    }
    return bytes;
  }
  void seek(int origin, int64_t offset) override {
    if (origin < 0 || origin > 2) return;
    m_stream->seekTo(offset, origin);
  }

 private:
  OdStreamBuf* m_stream;
  OdDbHostAppProgressMeter* m_meter;
  int m_steps = 0;
};

// The host's progress meter for one import, handed back on every path.
class MeterScope {
 public:
  explicit MeterScope(OdDbDatabase* database) : m_services(database ? database->appServices() : nullptr) {
    m_meter = m_services ? m_services->meterObject() : nullptr;
    if (m_meter) {
      m_meter->meterLimit(100);
      m_meter->meterBegin(OdString());
    }
  }
  ~MeterScope() {
    if (m_meter) {
      m_meter->meterEnd();
      m_services->dropMeterObject(m_meter);
    }
  }
  MeterScope(const MeterScope&) = delete;
  MeterScope& operator=(const MeterScope&) = delete;
  OdDbHostAppProgressMeter* meter() const { return m_meter; }

 private:
  OdDbHostAppServices* m_services;
  OdDbHostAppProgressMeter* m_meter = nullptr;
};

}  // namespace

DwfImporter::DwfImporter() {
  properties = newDwfProperties();
  mapper.importer = this;
  sink.importer = this;
  textStyles.importer = this;
  images.importer = this;
  linetypes.importer = this;
  resetState();
}

OdRxDictionaryPtr DwfImporter::importProperties() { return properties; }

OdRxObjectPtr DwfImporter::property(const OdChar* name) const { return properties->itemByKey(OdString(name)); }

namespace {
const OdRxVariant& variantOf(const OdRxObjectPtr& object) {
  const auto* variant = dynamic_cast<const OdRxVariant*>(object.get());
  if (!variant) throw OdError_InvalidVariantType();
  return *variant;
}
}  // namespace

bool DwfImporter::boolProperty(const OdChar* name) const { return variantOf(property(name)).boolValue(); }
OdInt32 DwfImporter::int32Property(const OdChar* name) const { return variantOf(property(name)).int32Value(); }

void DwfImporter::storeBackground(OdUInt32 windowsColor) {
  pageColor = exchangeRedBlue(windowsColor & 0xFFFFFF);
  OdRxVariantPtr value;
  value.initInt32(OdInt32(windowsColor));
  properties->storeByKey(OdString(OD_T("Background")), value.get());
}

void DwfImporter::resetState() {
  suppressMetadata = true;
  mapper.scale = 1.0;
  mapper.resetExtents();
  mapper.offsetX = mapper.offsetY = 0.0;
  measuring = true;
  mapper.pageUnits = 2;
  for (OdInt32& v : mapper.clipBox) v = 0;
  mapper.useUnitsMatrix = false;
  mapper.pageClip.clear();
  mapper.hasPlacement = false;
  textStyles.current = -1;
  sink.targetBlock = nullptr;
  sink.currentGroup = nullptr;
  sink.nodeGroups.clear();
  images.definitions.clear();
  unreadResources.clear();
  // A linetype found for a pattern on one page is looked up again on the next.
  linetypes.linetypes.clear();
}

struct DwfImporter::ListedInput {
  OdString path;
  OdSmartPtr<OdStreamBuf> stream;
  OdUInt64 start = 0;
  int kind = 0;
  bool importW3d = false;
  std::unique_ptr<DWFInputStreamWrapper> input;
  std::unique_ptr<DWFToolkit::DWFPackageReader> reader;
  std::vector<DwfListedPage> pages;
  // The result of reading the package, given again for every page.
  OdUInt32 result = 0;
};

DwfImporter::~DwfImporter() = default;

OdUInt32 DwfImporter::openListedInput() {
  OdRxObjectPtr held = property(OD_T("Database"));
  if (!held.isNull() && OdDbDatabasePtr::cast(held.get()).isNull())
    throw OdError_NotThatKindOfClass(held->classDescriptor(), OdDbDatabase::desc());
  database = OdDbDatabasePtr::cast(held.get());
  OdSmartPtr<OdStreamBuf> stream = OdSmartPtr<OdStreamBuf>::cast(property(OD_T("Stream")).get());
  const OdString path = variantOf(property(OD_T("DwfPath"))).stringValue();
  const bool importW3d = boolProperty(OD_T("ImportW3d"));
  // The input read last is read again only when the properties name another.
  if (listed && (stream.isNull() ? listed->path == path && !path.isEmpty() : listed->stream == stream) &&
      listed->importW3d == importW3d)
    return listed->result;
  listed = nullptr;
  if (stream.isNull()) {
    if (path.isEmpty()) return 3;
    try {
      stream = systemServices()->createFileStream(path, 0x80000000u, 0x40, 3);
    } catch (const OdError&) {
      stream = nullptr;
    }
    if (stream.isNull()) return 3;
  }
  auto input = std::make_unique<ListedInput>();
  input->path = path;
  input->stream = stream;
  input->importW3d = importW3d;
  OdUInt8 head[12] = {};
  input->start = stream->currentPosition();
  const OdUInt64 length = stream->streamLength();
  const size_t have = size_t(std::min<OdUInt64>(12, length - input->start));
  if (have) stream->readBytes(head, OdUInt32(have));
  stream->seekTo(-OdInt64(have), 1);
  input->kind = DWFCore::classifyHeader(head, have);
  listed = std::move(input);
  switch (listed->kind) {
    case 2:
    case 3: {
      // A bare W2D stream is one page: the space it fills.
      DwfListedPage page;
      page.name = OdString(OD_T("Model"));
      listed->pages.push_back(page);
      return listed->result = 0;
    }
    case 0:
    case 1:
    case 4:
    case 6:
    case 7: {
      isDwfx = listed->kind >= 4;
      listed->input = std::make_unique<DWFInputStreamWrapper>(listed->stream.get(), nullptr);
      const OdString password = variantOf(property(OD_T("Password"))).stringValue();
      return listed->result = listPackagePages(*listed->input, password);
    }
    default: return listed->result = 3;
  }
}

OdUInt32 DwfImporter::listPackagePages(DWFCore::DWFInputStream& stream, const OdString& password) {
  try {
    listed->reader = std::make_unique<DWFToolkit::DWFPackageReader>(stream, std::string(password.ansiChars()));
  } catch (const DWFCore::DWFException& e) {
    // An archive of no package is a file of another kind, unless a DWF file's header says it was one.
    if (listed->kind == DWFCore::kZipPackage && dynamic_cast<const DWFCore::DWFNotAPackageException*>(&e)) return 3;
    // The result says the package cannot be read; the log says why (too many entries, damage, no
    // manifest).
    warn(w2dString(widenW2dText(std::string("The DWF package cannot be read: ") + e.what())));
    return 1;
  }
  DWFToolkit::DWFPackageReader& reader = *listed->reader;
  // A package is read as what its manifest makes it, whatever its first bytes: a DWF package
  // without its header is no DWFx.
  isDwfx = reader.isDwfx();
  for (const DWFToolkit::DWFPackageReader::UnreadDocument& document : reader.unreadDocuments())
    warn(w2dString(widenW2dText("The DWF package is drawn without the pages of its fixed document \"" + document.part +
                                "\", which " + document.why)));
  const auto& sections = reader.sections();
  std::vector<DwfListedPage>& pages = listed->pages;
  // The names taken, upper-cased: the drawing's layouts differ by more than the case of a letter.
  std::set<OdString> used;
  int ePlotNumber = -1;
  bool model = false;
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& s = sections[i];
    if (s->type() == DWFToolkit::kSectionTypeEModel) {
      model = true;
      continue;
    }
    if (s->type() != DWFToolkit::kSectionTypeEPlot) continue;
    ++ePlotNumber;
    auto* page = dynamic_cast<DWFToolkit::DWFEPlotSection*>(s.get());
    if (!page) return 1;
    DwfListedPage listedPage;
    listedPage.section = int(i);
    listedPage.ePlotNumber = ePlotNumber;
    try {
      page->loadDescriptor();
    } catch (const DWFCore::DWFException& e) {
      // The page is read with what it has, and says so once it has its name.
      const std::vector<DWFToolkit::DWFResource*> descriptors = page->findResourcesByRole(DWFToolkit::kRoleDescriptor);
      const std::string href = descriptors.empty() ? std::string() : descriptors.front()->href;
      listedPage.descriptorFailure = " is drawn without its descriptor \"" + href +
                                     "\" (its paper and properties), which " + extractionFailure(e, href);
    }
    namePageLayout(*page, used, ePlotNumber + 1, listedPage);
    OdString upper = listedPage.name;
    upper.toUpperInPlace();
    used.insert(upper);
    pages.push_back(std::move(listedPage));
  }
  // A package without a page would give a blank drawing reported as done.
  if (pages.empty() && !model) return 1;
  if (model && listed->importW3d) {
    DwfListedPage modelPage;
    modelPage.name = OdString(OD_T("Model"));
    pages.insert(pages.begin(), modelPage);
  }
  return 0;
}

OdUInt32 DwfImporter::listPages(OdArray<OdString>& names) {
  names.clear();
  const OdUInt32 result = openListedInput();
  if (result != 0) return result;
  for (const DwfListedPage& page : listed->pages) names.append(page.name);
  return 0;
}

OdUInt32 DwfImporter::importPage(OdUInt32 position, OdString& unread) {
  unread = OdString();
  const OdUInt32 result = openListedInput();
  if (result != 0) return result;
  if (database.isNull()) return 4;
  if (position >= listed->pages.size()) return 1;
  database->completeLoadFromController();
  // Nothing of this drawing is kept for the next page's: each page's drawing is its own.
  struct Forget {
    DwfImporter& importer;
    ~Forget() { importer.forgetDatabase(); }
  } forget{*this};
  forgetDatabase(false);
  packageContentRead = false;
  packageFailure = OdString();
  MeterScope meter(database.get());
  const OdUInt32 imported = importListedPage(listed->pages[position], meter.meter(), 1);
  if (!packageContentRead) unread = packageFailure;
  return imported;
}

void DwfImporter::forgetDatabase(bool databaseToo) {
  resetState();
  usedLayoutNames.clear();
  usedLayoutNameIndex.clear();
  sink.layers.clear();
  sink.currentLayoutId = OdDbObjectId();
  textStyles.entries.clear();
  textStyles.current = -1;
  w3dSegments.clear();
  currentW3dSegment = nullptr;
  w3dIncludes.clear();
  w3dSegmentPaths.clear();
  w3dViewSource = 0;
  w3dDrawn = 0;
  for (auto& made : madeNames) made.clear();
  if (databaseToo) database = nullptr;
}

OdUInt32 DwfImporter::importListedPage(const DwfListedPage& listedPage, OdDbHostAppProgressMeter* meter,
                                       int pageCount) {
  suppressMetadata = true;
  for (auto& made : madeNames) made.clear();
  if (listed->kind == 2 || listed->kind == 3) {
    listed->stream->seekTo(OdInt64(listed->start), 0);
    isDwfx = false;
    return importBareW2d(listed->stream.get());
  }
  DWFToolkit::DWFPackageReader& reader = *listed->reader;
  const auto& sections = reader.sections();
  if (listedPage.section < 0) {
    // The package's 3D model: every model section, into model space. A model that cannot be drawn
    // loses only itself; when it is all the package has, its failure is the package's and is said
    // there alone.
    std::vector<OdString> unreadModels;
    for (const auto& s : sections) {
      if (s->type() != DWFToolkit::kSectionTypeEModel) continue;
      try {
        const OdUInt32 result = importW3dSection(*s, meter, pageCount);
        if (result != 0) return result;
        packageContentRead = true;
      } catch (const OdError& e) {
        if (e.code() == eOutOfMemory) throw;
        if (packageFailure.isEmpty()) packageFailure = e.fullDescription();
        unreadModels.push_back(e.fullDescription());
      }
    }
    const bool alone = listed->pages.size() == 1 && !packageContentRead;
    for (const OdString& model : unreadModels)
      if (!alone || model != packageFailure) warn(model);
    return 0;
  }
  auto* page = dynamic_cast<DWFToolkit::DWFEPlotSection*>(sections[size_t(listedPage.section)].get());
  if (!page) return 1;
  double width = 215.89999389648, height = 279.39999389648;
  OdInt32 units = 1;
  OdUInt32 color = 0x00FFFFFF;
  if (const DWFToolkit::DWFPaper* paper = page->paper()) {
    width = paper->width;
    height = paper->height;
    units = paper->units;
    color = paper->color;
    mapper.pageClip = paper->clip;
    mapper.clipUnits = paper->units;
  }
  // The resources of a fixed page are read in one loop: each takes the placement of the first.
  if (isDwfx) {
    const std::vector<DWFToolkit::DWFResource*> graphics = page->findResourcesByRole(DWFToolkit::kRoleGraphics2d);
    mapper.setFixedPagePlacement(graphics.empty() ? std::vector<double>() : graphics.front()->transform, units);
  }
  storeBackground(exchangeRedBlue(color));
  activatePageLayout(usedLayoutNames, listedPage.name, database.get(), sink);
  if (!listedPage.renamedWhy.empty())
    warn(w2dString(u"The DWF file's page " + dwfNameQuoted(listedPage.givenName) + u" is named " +
                   dwfNameQuoted(listedPage.name) + u": " + listedPage.renamedWhy));
  if (!listedPage.descriptorFailure.empty())
    warn(currentPageWords() + w2dString(widenW2dText(listedPage.descriptorFailure)));
  importRasterOverlays(reader, *page);
  static const std::pair<const char*, bool> kPasses[] = {{DWFToolkit::kRoleGraphics2d, true},
                                                         {DWFToolkit::kRoleGraphics2dOverlay, true},
                                                         {DWFToolkit::kRoleGraphics2d, false},
                                                         {DWFToolkit::kRoleGraphics2dOverlay, false},
                                                         {DWFToolkit::kRoleGraphics2dMarkup, false}};
  const size_t passes = isDwfx ? 4 : 5;
  for (size_t i = 0; i < passes; ++i) {
    const auto& [role, measure] = kPasses[i];
    const OdUInt32 result =
        isDwfx ? readXamlResources(reader, *page, role, width, height, units, meter, pageCount, measure)
               : readW2dResources(reader, *page, role, width, height, units, meter, pageCount, measure);
    if (result != 0) return result;
  }
  // A page of pictures alone, or of graphics none of which could be read, still lies on its
  // own paper.
  if (mapper.pageUnits == 2) mapper.setupPagePlot(width, height, units);
  resetState();
  return 0;
}

OdUInt32 DwfImporter::importBareW2d(OdStreamBuf* stream) {
  const OdUInt64 start = stream->currentPosition();
  OdSmartPtr<OdDbBlockTableRecord> space;
  const OdDbObjectId spaceId = database->getTILEMODE() ? database->idOfModelSpace() : database->idOfPaperSpace();
  sink.setTargetBlock(spaceId);
  sink.makeLayoutCurrent(sink.targetBlock->fetchLayoutId());
  const double width = variantOf(property(OD_T("PaperWidth"))).doubleValue();
  const double height = variantOf(property(OD_T("PaperHeight"))).doubleValue();
  {
    DWFInputStreamWrapper input(stream, nullptr);
    readW2dStream(input, true, width, height, 1);
  }
  stream->seekTo(OdInt64(start), 0);
  OdUInt32 result = 0;
  {
    MeterScope meter(database.get());
    DWFInputStreamWrapper input(stream, meter.meter());
    result = readW2dStream(input, false, width, height, 1);
  }
  resetState();
  return result;
}

OdUInt32 DwfImporter::runImport() {
  OdRxObjectPtr held = property(OD_T("Database"));
  if (!held.isNull() && OdDbDatabasePtr::cast(held.get()).isNull())
    throw OdError_NotThatKindOfClass(held->classDescriptor(), OdDbDatabase::desc());
  database = OdDbDatabasePtr::cast(held.get());
  if (database.isNull()) return 4;
  database->completeLoadFromController();
  suppressMetadata = true;
  // A whole import reads its input anew, and lets it go when done.
  listed = nullptr;
  struct Release {
    DwfImporter& importer;
    ~Release() { importer.listed = nullptr; }
  } release{*this};
  const OdUInt32 opened = openListedInput();
  if (opened != 0) return opened;
  if (listed->kind == 2 || listed->kind == 3) {
    isDwfx = false;
    return importListedPage(listed->pages.front(), nullptr, 1);
  }
  return importEPlotSections(*listed->input, OdString());
}

OdUInt32 DwfImporter::importEPlotSections(DWFCore::DWFInputStream& stream, const OdString& password) {
  if (!listed || !listed->reader) {
    // Called on a stream of its own: the stream is listed first.
    listed = std::make_unique<ListedInput>();
    listed->importW3d = boolProperty(OD_T("ImportW3d"));
    const OdUInt32 result = listPackagePages(stream, password);
    if (result != 0) return result;
  }
  packageContentRead = false;
  packageFailure = OdString();
  const auto& sections = listed->reader->sections();
  int count = 0;
  for (const auto& s : sections)
    if (s->type() == DWFToolkit::kSectionTypeEPlot || s->type() == DWFToolkit::kSectionTypeEModel) ++count;
  const OdInt32 layoutNumber = int32Property(OD_T("LayoutNumber"));
  if (layoutNumber > count) return 1;
  const int pageCount = layoutNumber != -1 ? 1 : count;
  MeterScope meter(database.get());
  std::vector<OdString> unreadModels;
  // The pages in the package's order, its models among them.
  size_t next = 0;
  const std::vector<DwfListedPage>& pages = listed->pages;
  if (!pages.empty() && pages.front().section < 0) ++next;
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& s = sections[i];
    if (s->type() == DWFToolkit::kSectionTypeEPlot) {
      if (next >= pages.size() || pages[next].section != int(i)) return 1;
      const DwfListedPage& page = pages[next++];
      if (layoutNumber != -1 && page.ePlotNumber != layoutNumber) continue;
      const OdUInt32 result = importListedPage(page, meter.meter(), pageCount);
      if (result != 0) return result;
    } else if (s->type() == DWFToolkit::kSectionTypeEModel) {
      if (!boolProperty(OD_T("ImportW3d"))) continue;
      OdUInt32 result = 0;
      try {
        result = importW3dSection(*s, meter.meter(), pageCount);
      } catch (const OdError& e) {
        // A model that cannot be drawn loses only itself: the package fails with it when nothing
        // else of it draws, and is drawn without it otherwise.
        if (e.code() == eOutOfMemory) throw;
        if (packageFailure.isEmpty()) packageFailure = e.fullDescription();
        unreadModels.push_back(e.fullDescription());
        continue;
      }
      if (result != 0) return result;
      packageContentRead = true;
    }
  }
  // Pages none of whose graphics could be read would give a picture of bare paper.
  if (!packageContentRead && !packageFailure.isEmpty()) {
    for (const OdString& model : unreadModels)
      if (model != packageFailure) warn(model);
    throw OdError::fromMessage(packageFailure);
  }
  for (const OdString& model : unreadModels) warn(model);
  return 0;
}

OdUInt32 DwfImporter::readW2dResources(DWFToolkit::DWFPackageReader& reader, DWFToolkit::DWFSection& section,
                                       const char* role, double width, double height, OdInt32 units,
                                       OdDbHostAppProgressMeter* meter, int pageCount, bool measure) {
  for (DWFToolkit::DWFResource* resource : section.findResourcesByRole(role)) {
    if (resource->mime == "application/x-w2d-s") return 5;
    if (unreadResources.count(resource->href)) continue;
    resourceRole = role;
    resourceName = resource->href;
    mapper.setPlacement(resource->transform, units);
    OdUInt32 result = 0;
    OdInt32 extents[4];
    std::copy(mapper.extents, mapper.extents + 4, extents);
    bool opened = false;
    try {
      // Inflated as it is read: a large page is never held whole.
      std::unique_ptr<DWFCore::DWFInputStream> input = reader.extractStreaming(*resource);
      opened = true;
      if (measure) {
        result = readW2dStream(*input, true, width, height, units);
        // A damaged resource is found here, before anything of it is drawn.
        input->checkComplete();
      } else {
        const size_t size = input->available();
        ProgressMonitor monitor(size, meter, pageCount);
        DWFCore::DWFMonitoredInputStream monitored(input.release(), true, &monitor);
        result = readW2dStream(monitored, false, width, height, units);
        monitored.checkComplete();
      }
    } catch (const DWFCore::DWFException& e) {
      // Missing, past the package's limits or damaged: the page is drawn without it, and its
      // measure of the page does not count.
      std::copy(extents, extents + 4, mapper.extents);
      for (OdInt32& v : mapper.clipBox) v = 0;
      unreadResources.insert(resource->href);
      // A markup resource, read in its drawing pass alone, may fail after some of it is drawn.
      reportUnreadPart(std::string(opened && !measure ? "the rest of " : "") + "its " + role + " resource",
                       resource->href, extractionFailure(e, resource->href));
    }
    resourceRole.clear(), resourceName.clear();
    if (result != 0) return result;
  }
  return 0;
}

OdUInt32 DwfImporter::readW2dStream(DWFCore::DWFInputStream& stream, bool measure, double width, double height,
                                    OdInt32 units) {
  if (measure) {
    measuring = true;
  } else {
    mapper.setupPagePlot(width, height, units);
    mapper.fitExtentsToPaper();
    suppressMetadata = false;
    measuring = false;
  }
  WT_File file;
  return runW2dReader(&stream, file);
}

namespace {

WT_Result readAction(WT_File& file, int desired, int& bytesRead, void* buffer) {
  auto* stream = static_cast<DWFCore::DWFInputStream*>(file.stream_user_data());
  bytesRead = int(stream->read(buffer, size_t(desired)));
  return WT_Result::Success;
}

WT_Result seekAction(WT_File& file, int distance, int& amountSeeked) {
  auto* stream = static_cast<DWFCore::DWFInputStream*>(file.stream_user_data());
  stream->seek(1, distance);
  amountSeeked = distance;
  return WT_Result::Success;
}

WT_Result nothing(WT_File&) { return WT_Result::Success; }

}  // namespace

void attachW2dInput(WT_File& file, DWFCore::DWFInputStream* stream) {
  file.set_stream_user_data(stream);
  file.set_stream_read_action(readAction);
  file.set_stream_seek_action(seekAction);
  file.set_stream_open_action(nothing);
  file.set_stream_close_action(nothing);
  file.set_stream_end_seek_action(nothing);
  file.set_stream_tell_action(nothing);
}

OdUInt32 DwfImporter::runW2dReader(DWFCore::DWFInputStream* stream, WT_File& file) {
  file.set_file_mode(WT_File::File_Read);
  if (!isDwfx) attachW2dInput(file, stream);
  WT_Result result = file.open();
  if (result != WT_Result::Success && result != WT_Result::Out_Of_Memory_Error && !measuring && !resourceName.empty())
    reportUnreadResource(resourceName, file.open_error().empty() ? "it cannot be opened" : file.open_error());
  if (result == WT_Result::Success) {
    if (!measuring) packageContentRead = true;
    file.rendition().m_font.m_name = u"Arial";
    file.set_user_data(this);
    installW2dActions(file);
    while ((result = file.get_next_object()) == WT_Result::Success) {
    }
    if (!measuring && result != WT_Result::Out_Of_Memory_Error) reportW2dStop(file);
  }
  file.close();
  // A page read in part for want of memory fails the drawing, as any drawing that runs out does.
  if (result == WT_Result::Out_Of_Memory_Error) throw OdError(eOutOfMemory);
  for (OdInt32& v : mapper.clipBox) v = 0;
  return 0;
}

void DwfImporter::reportW2dStop(const WT_File& file) {
  const WT_Stop* stop = file.stop();
  OdDbHostAppServices* host = database.isNull() ? nullptr : database->appServices();
  if ((!stop && file.passed_over().empty()) || !host) return;
  auto text = [](const std::string& ascii) { return w2dString(widenW2dText(ascii)); };
  const OdString page = currentPageWords();
  if (!file.passed_over().empty()) {
    // What the stream sets that the page is drawn without: grey screens, patterns of its own.
    std::string parts;
    size_t left = file.passed_over().size();
    for (const auto& [words, count] : file.passed_over())
      parts += words + " (" + std::to_string(count) + ")" + (--left > 1 ? ", " : left == 1 ? " and " : "");
    warn(page + text(" is drawn without its W2D stream's " + parts + ", which are not read"));
  }
  if (!stop) return;
  char opcode[8] = "";
  std::snprintf(opcode, sizeof opcode, "0x%02X", unsigned(stop->m_opcode & 0xFF));
  // A package's resource is named, with its role: a page may have several streams.
  const std::string stream =
      resourceName.empty() ? std::string("W2D stream") : resourceRole + " resource \"" + resourceName + "\"";
  const std::string where = "the rest of its " + stream + " from byte " + std::to_string(stop->m_offset) + " on";
  std::string why;
  if (stop->m_unknown)
    why = "as it uses a W2D opcode this reader does not know (" + std::string(opcode) + ")";
  else
    why = "which cannot be read: " + stop->m_what + " (W2D opcode " + opcode + ")";
  warn(page + text(" is drawn without " + where + ", " + why));
}

OdString DwfImporter::currentPageWords() const {
  auto text = [](const std::string& ascii) { return w2dString(widenW2dText(ascii)); };
  if (OdDbLayoutPtr layout = sink.openCurrentLayout(OdDb::kForRead); !layout.isNull())
    return text("The page \"") + layout->fetchLayoutName() + text("\" of the DWF file");
  return text("A page of the DWF file");
}

void DwfImporter::reportUnreadResource(const std::string& name, const std::string& why) {
  reportUnreadPart("its " + (resourceRole.empty() ? std::string("graphics") : resourceRole) + " resource", name,
                   "cannot be read: " + why);
}

void DwfImporter::reportUnreadPart(const std::string& kind, const std::string& name, const std::string& why) {
  // The failure names the part as a whole: "its graphics resource", not "the rest of" it.
  std::string part = kind;
  if (part.rfind("the rest of ", 0) == 0) part.erase(0, 12);
  if (packageFailure.isEmpty())
    packageFailure = w2dString(widenW2dText("The DWF package draws nothing: " + part + " \"" + name + "\" " + why));
  warn(currentPageWords() + w2dString(widenW2dText(" is drawn without " + kind + " \"" + name + "\", which " + why)));
}

void DwfImporter::warn(const OdString& text) const {
  // The code's own text would only add that some input was left unread, which the words say.
  if (OdDbHostAppServices* host = database.isNull() ? nullptr : database->appServices()) host->warnWithCode(text, eOk);
}

std::string extractionFailure(const DWFCore::DWFException& error, const std::string& partName) {
  if (dynamic_cast<const DWFCore::DWFMissingPartException*>(&error)) return "is not in the package";
  // The archive's reasons end with the entry's name, which the words before them give already.
  std::string why = error.what();
  const std::string tail = ": " + partName;
  if (why.size() > tail.size() && why.compare(why.size() - tail.size(), tail.size(), tail) == 0)
    why.erase(why.size() - tail.size());
  return "cannot be read: " + why;
}

void DwfImporter::installW2dActions(WT_File& file) {
  installTextActions(file);
  installFillActions(file);
  installShapeActions(file);
  installViewActions(file);
}

// ---------------------------------------------------------------------------------------------

OdUInt32 exchangeRedBlue(OdUInt32 c) { return ((c >> 16) & 0xFF) | ((c & 0xFF) << 16) | (c & 0xFF00); }

OdString w2dString(const std::u16string& text) { return OdString(text.c_str(), int(text.size())); }

bool refusedInW2dName(char16_t c) { return std::u16string_view(u"|<>/*?='\":;,").find(c) != std::u16string_view::npos; }

OdString sanitizeW2dName(const std::u16string& text) {
  std::u16string name = text;
  for (char16_t& c : name)
    if (refusedInW2dName(c)) c = u'_';
  return w2dString(name);
}

namespace {

template <class THas>
OdString nextFree(const OdString& prefix, OdInt32 first, THas has) {
  OdString name;
  // Bounded: the names of a table or dictionary are far fewer than the numbers tried.
  for (OdInt64 n = first; n < OdInt64(first) + 10000000; ++n) {
    name.printFormatted(OD_T("%ls%d"), prefix.c_str(), int(n));
    if (name.getLength() > 20) name = name.leading(20);
    if (!has(name)) return name;
  }
  throw OdError(eInvalidInput);
}

}  // namespace

OdString nextFreeName(const OdString& prefix, const OdDbObjectId& tableId, OdInt32 first) {
  OdSmartPtr<OdDbSymbolTable> table = OdDbSymbolTable::castOrThrow(tableId.fetchObjectOrThrow(OdDb::kForRead).get());
  return nextFree(prefix, first, [&](const OdString& name) { return table->containsName(name); });
}

OdString nextFreeDictionaryName(const OdString& prefix, const OdDbObjectId& dictionaryId, OdInt32 first) {
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(dictionaryId.fetchObjectOrThrow(OdDb::kForRead).get());
  if (dictionary.isNull()) throw OdError(eNotThatKindOfClass);
  return nextFree(prefix, first, [&](const OdString& name) { return dictionary->hasName(name); });
}

}  // namespace TD_DWF_IMPORT
