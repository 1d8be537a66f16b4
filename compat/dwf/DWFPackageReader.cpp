/*
 * Opens a DWF or DWFx package and presents it as sections holding resources, properties and a
 * paper size. The constructor fills the section list from a DWF manifest or, when that gives no
 * section, from the fixed pages of the XPS document, so both forms look alike to callers. Manifest
 * sections start with the resources of their table of contents and gain the rest when
 * loadDescriptor is called. Part names are resolved to package paths on the way in, and extraction
 * then looks them up in the archive. Sections point back to their reader and are usable only while
 * it lives.
 */
#include "compat/dwf/DWFPackageReader.h"

#include <algorithm>
#include <cmath>

namespace DWFToolkit {

// Matched exactly, letter case included. The ePlot and eModel values choose the section's class in
// readManifest, and the descriptor role is how loadDescriptor finds its part.
const char* const kSectionTypeEPlot = "com.autodesk.dwf.ePlot";
const char* const kSectionTypeEModel = "com.autodesk.dwf.eModel";
const char* const kSectionTypeEPlotGlobal = "com.autodesk.dwf.ePlotGlobal";
const char* const kRoleGraphics2d = "2d streaming graphics";
const char* const kRoleGraphics2dOverlay = "2d vector overlay";
const char* const kRoleGraphics2dMarkup = "2d vector markup";
const char* const kRoleGraphics3d = "3d streaming graphics";
const char* const kRoleRasterOverlay = "raster overlay";
const char* const kRoleThumbnail = "thumbnail";
const char* const kRoleDescriptor = "descriptor";
const char* const kRelationshipGraphics2dExtension =
    "http://schemas.dwf.autodesk.com/dwfx/2007/relationships/graphics2dextensionresource";

namespace {

// Bounds the sections taken from manifests and from pages, and also the list of unread documents.
constexpr size_t kMaxSections = 10000;

// The length is tested first because the subtraction would wrap round for a text shorter than the
// tail.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether the archive holds what only a DWF package holds besides its manifest: the folder of a
// section ("com.autodesk.dwf.ePlot_..."), a W2D or W3D stream, a document sequence.
bool holdsPackageParts(const DWFCore::DWFZipArchive& archive) {
  for (const DWFCore::DWFZipArchive::Entry& entry : archive.entries()) {
    const std::string name = DWFCore::foldPartName(entry.name);
    // 17 is the length of the prefix compared.
    if (name.compare(0, 17, "com.autodesk.dwf.") == 0 || endsWith(name, ".w2d") || endsWith(name, ".w3d") ||
        endsWith(name, ".dwfseq") || endsWith(name, ".fdseq"))
      return true;
  }
  return false;
}

uint32_t colorFromTriple(const std::string& text, uint32_t fallback) {
  const std::vector<double> rgb = DWFCore::parseNumberList(text);
  if (rgb.size() < 3) return fallback;
  auto channel = [](double v) { return uint32_t(std::clamp(v, 0.0, 255.0)) & 0xFF; };
  return (channel(rgb[0]) << 16) | (channel(rgb[1]) << 8) | channel(rgb[2]);
}

// Copies the attributes as written. The href is not resolved here, since only the caller knows
// which part it is relative to. Elements other than images and graphics, fonts among them, become
// plain resources.
std::unique_ptr<DWFResource> resourceFrom(const DWFCore::DWFXmlElement& e) {
  std::unique_ptr<DWFResource> r;
  if (e.name == "ImageResource")
    r = std::make_unique<DWFImageResource>();
  else if (e.name == "GraphicResource")
    r = std::make_unique<DWFGraphicResource>();
  else
    r = std::make_unique<DWFResource>();
  r->role = e.attribute("role");
  r->mime = e.attribute("mime");
  r->href = e.attribute("href");
  r->title = e.attribute("title");
  r->objectId = e.attribute("objectId");
  r->parentObjectId = e.attribute("parentObjectId");
  r->transform = DWFCore::parseNumberList(e.attribute("transform"));
  // A transform has 16 numbers or none and the extents 4 or none, so later code need only ask
  // whether the list is empty.
  if (r->transform.size() != 16) r->transform.clear();
  r->extents = DWFCore::parseNumberList(e.attribute("extents"));
  if (r->extents.size() != 4) r->extents.clear();
  return r;
}

bool isResourceElement(const std::string& name) {
  return name == "Resource" || name == "GraphicResource" || name == "ImageResource" || name == "FontResource";
}

}  // namespace

// Base is the name of the part that holds the reference, not a folder: "a/b/manifest.xml" with
// "../pages/1.xml" gives "a/pages/1.xml". Backslashes count as slashes, and the answer has no
// leading slash.
std::string resolvePartName(const std::string& base, const std::string& target) {
  std::string path;
  std::string t = target;
  std::replace(t.begin(), t.end(), '\\', '/');
  // A leading slash counts from the package root, so the base is ignored.
  if (!t.empty() && t[0] == '/') {
    path = t.substr(1);
  } else {
    std::string b = base;
    std::replace(b.begin(), b.end(), '\\', '/');
    const size_t slash = b.rfind('/');
    path = (slash == std::string::npos ? std::string() : b.substr(0, slash + 1)) + t;
  }
  // "." and ".." never climb above the package root.
  std::vector<std::string> parts;
  size_t start = 0;
  // Empty steps are skipped, so doubled and trailing slashes vanish; an empty path gives an empty
  // name.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string step = path.substr(start, end - start);
    if (step == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!step.empty() && step != ".") {
      parts.push_back(step);
    }
    start = end + 1;
  }
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i ? "/" : "") + parts[i];
  return joined;
}

// Answers pairs of relationship type and resolved target. The relationships of "a/b.xml" are
// looked for in "a/_rels/b.xml.rels"; an empty part name leads to "_rels/.rels", those of the
// package itself.
std::vector<std::pair<std::string, std::string>> readRelationships(DWFPackageReader& package,
                                                                   const std::string& partName) {
  std::string name = partName;
  std::replace(name.begin(), name.end(), '\\', '/');
  const size_t slash = name.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  const std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  const std::string relsName = folder + "_rels/" + leaf + ".rels";
  std::vector<std::pair<std::string, std::string>> found;
  // A part without relationships is ordinary and gives an empty list.
  if (!package.hasPart(relsName)) return found;
  auto root = DWFCore::parseXml(package.extractPart(relsName));
  for (const auto& c : root->children)
    if (c->name == "Relationship")
      found.emplace_back(c->attribute("Type"), resolvePartName(name, c->attribute("Target")));
  return found;
}

void DWFSection::loadDescriptor() {
  if (m_descriptorLoaded) return;
  // Set before the reading, so a descriptor that raises is not tried again: the first call throws,
  // and later ones return with whatever had been loaded by then.
  m_descriptorLoaded = true;
  const DWFResource* descriptor = nullptr;
  // With several descriptors the last one counts; with none the section keeps what the manifest
  // gave it.
  for (const auto& r : m_resources)
    if (r->role == kRoleDescriptor) descriptor = r.get();
  if (!descriptor) return;
  auto root = DWFCore::parseXml(m_package->extractPart(descriptor->href));
  if (const auto* paper = root->child("Paper")) {
    m_paper = std::make_unique<DWFPaper>();
    m_paper->width = std::strtod(paper->attribute("width", "0").c_str(), nullptr);
    m_paper->height = std::strtod(paper->attribute("height", "0").c_str(), nullptr);
    // Millimetres give 1; any other unit, or none, gives 0.
    m_paper->units = paper->attribute("units") == "mm" ? 1 : 0;
    m_paper->color = colorFromTriple(paper->attribute("color"), 0x00FFFFFF);
    m_paper->clip = DWFCore::parseNumberList(paper->attribute("clip"));
    if (m_paper->clip.size() != 4) m_paper->clip.clear();
  }
  if (const auto* properties = root->child("Properties"))
    for (const auto& p : properties->children)
      if (p->name == "Property")
        m_properties.push_back({p->attribute("name"), p->attribute("category"), p->attribute("value")});
  if (const auto* resources = root->child("Resources")) {
    // A descriptor names a resource's related resources by object id: their parts once all are known.
    std::vector<std::pair<const DWFCore::DWFXmlElement*, std::string>> related;
    for (const auto& e : resources->children) {
      if (!isResourceElement(e->name)) continue;
      std::unique_ptr<DWFResource> full = resourceFrom(*e);
      // A DWFx descriptor names parts as the manifest does, from the package root.
      if (m_package->isDwfx()) full->href = resolvePartName(descriptor->href, full->href);
      if (const auto* list = e->child("Relationships"))
        for (const auto& relationship : list->children)
          if (relationship->name == "Relationship") related.emplace_back(relationship.get(), full->href);
      // The manifest may have listed the same part already. The fuller description takes its
      // place, so a part appears once and keeps its position in the list.
      const auto same =
          std::find_if(m_resources.begin(), m_resources.end(), [&](const auto& r) { return r->href == full->href; });
      if (same != m_resources.end()) {
        // Saved first, because the assignment destroys the old resource. Pointers that the find
        // methods gave out for it earlier are invalid afterwards, so load the descriptor before
        // looking resources up.
        full->relationships = (*same)->relationships;
        *same = std::move(full);
      } else {
        m_resources.push_back(std::move(full));
      }
    }
    // Runs after all resources are in, since a relationship may name one listed later. The owner
    // is looked up by href because its entry may have been replaced since. The element pointers
    // stay good as long as root holds the document.
    for (const auto& entry : related) {
      const auto& relationship = entry.first;
      const std::string& href = entry.second;
      const std::string id = relationship->attribute("objectId");
      // Resources without an id all have an empty one, so an empty id must not match.
      const auto target = std::find_if(m_resources.begin(), m_resources.end(),
                                       [&](const auto& r) { return !id.empty() && r->objectId == id; });
      const auto owner =
          std::find_if(m_resources.begin(), m_resources.end(), [&](const auto& r) { return r->href == href; });
      if (target != m_resources.end() && owner != m_resources.end())
        (*owner)->relationships.emplace_back(relationship->attribute("type"), (*target)->href);
    }
  }
  // DWFx can keep relationships in separate parts. These are read only for resources that still
  // have none, so those named by the descriptor take precedence.
  if (m_package->isDwfx())
    for (auto& r : m_resources)
      if (r->relationships.empty() && r->role != kRoleDescriptor)
        r->relationships = readRelationships(*m_package, r->href);
}

// Name and category must both match exactly, and the first match wins. It does not load the
// descriptor itself, so properties that come from there are found only after loadDescriptor. Null
// when there is none.
const DWFProperty* DWFSection::findProperty(const std::string& name, const std::string& category) const {
  for (const auto& p : m_properties)
    if (p.name == name && p.category == category) return &p;
  return nullptr;
}

// The pointers stay owned by the section and come in the order of its resource list.
std::vector<DWFResource*> DWFSection::findResourcesByRole(const std::string& role) const {
  std::vector<DWFResource*> found;
  for (const auto& r : m_resources)
    if (r->role == role) found.push_back(r.get());
  return found;
}

// An exact name wins over one that matches only after folding, even if the folded match stands
// earlier in the list; hence two passes. Null when neither finds the part.
DWFResource* DWFSection::findResourceByHREF(const std::string& href) const {
  for (const auto& r : m_resources)
    if (r->href == href) return r.get();
  const std::string folded = DWFCore::foldPartName(href);
  for (const auto& r : m_resources)
    if (DWFCore::foldPartName(r->href) == folded) return r.get();
  return nullptr;
}

DWFPackageReader::DWFPackageReader(DWFInputStream& stream, const std::string& password) : m_stream(stream) {
  (void)password;
  m_archive = std::make_unique<DWFCore::DWFZipArchive>(m_stream);
  // A manifest at the root marks a plain DWF package, and nothing else is tried then, even if it
  // lists no sections.
  if (hasPart("manifest.xml")) {
    readManifest("manifest.xml");
    return;
  }
  // Must be set before any manifest is read: resolve uses it to decide whether hrefs are relative
  // to the manifest.
  m_isDwfx = true;
  // A DWFx package names its DWF manifest through the document sequence of its root relationships.
  for (const auto& [type, target] : readRelationships(*this, "")) {
    (void)type;
    // Other root relationships are passed over, as are sequences the archive does not hold.
    // Several sequences or manifests add their sections to the same list.
    if (!endsWith(target, ".dwfseq") || !hasPart(target)) continue;
    auto sequence = DWFCore::parseXml(extractPart(target));
    for (const auto& d : sequence->children)
      if ((d->name == "DWFDocument" || d->name == "ManifestReference") && d->hasAttribute("Source")) {
        const std::string manifest = resolvePartName(target, d->attribute("Source"));
        if (hasPart(manifest)) readManifest(manifest);
      }
  }
  // Archives of any other kind also end up here, and readXpsPages decides which error they get.
  if (m_sections.empty()) readXpsPages();
}

DWFPackageReader::~DWFPackageReader() = default;

// Unpacks the whole part into memory. An absent part raises DWFMissingPartException, which
// readXpsPages tells apart from a damaged one.
std::vector<uint8_t> DWFPackageReader::extractPart(const std::string& partName) {
  const auto* entry = m_archive->find(partName);
  if (!entry) throw DWFCore::DWFMissingPartException(partName);
  return m_archive->extract(*entry);
}

std::unique_ptr<DWFInputStream> DWFPackageReader::extract(const DWFResource& resource) {
  return std::make_unique<DWFCore::DWFBufferInputStream>(extractPart(resource.href));
}

// Hands out the archive's stream for the entry instead of a full copy in memory. Such a stream may
// check its data only as it is read, which is what checkComplete is for.
std::unique_ptr<DWFInputStream> DWFPackageReader::extractStreaming(const DWFResource& resource) {
  const auto* entry = m_archive->find(resource.href);
  if (!entry) throw DWFCore::DWFMissingPartException(resource.href);
  return m_archive->openEntry(*entry);
}

std::string DWFPackageReader::resolve(const std::string& base, const std::string& target) const {
  // DWF hrefs name entries as stored (with '\'); DWFx hrefs are part names relative to the manifest.
  return m_isDwfx ? resolvePartName(base, target) : target;
}

void DWFPackageReader::readManifest(const std::string& partName) {
  auto root = DWFCore::parseXml(extractPart(partName));
  const auto* sections = root->child("Sections");
  // A manifest without sections adds nothing and is no error by itself.
  if (!sections) return;
  for (const auto& s : sections->children) {
    if (s->name != "Section") continue;
    if (m_sections.size() >= kMaxSections) throw DWFException("package has too many sections");
    const std::string type = s->attribute("type");
    // A section of another type is kept as a plain one, with its resources, instead of being
    // dropped.
    std::unique_ptr<DWFSection> section;
    if (type == kSectionTypeEPlot)
      section = std::make_unique<DWFEPlotSection>();
    else if (type == kSectionTypeEModel)
      section = std::make_unique<DWFEModelSection>();
    else
      section = std::make_unique<DWFSection>();
    // A plain pointer through which loadDescriptor extracts parts later.
    section->m_package = this;
    section->m_type = type;
    section->m_name = s->attribute("name");
    section->m_title = s->attribute("title");
    if (const auto* toc = s->child("Toc"))
      for (const auto& r : toc->children)
        if (isResourceElement(r->name)) {
          auto resource = resourceFrom(*r);
          // For DWFx the href becomes a path from the package root, the same form loadDescriptor
          // gives its own hrefs, so that the two can be matched.
          resource->href = resolve(partName, resource->href);
          section->m_resources.push_back(std::move(resource));
        }
    m_sections.push_back(std::move(section));
  }
}

void DWFPackageReader::readXpsPages() {
  std::string sequence;
  // Only the end of the type is compared, so the part before it does not matter. If several
  // relationships fit, the last is taken.
  for (const auto& [type, target] : readRelationships(*this, ""))
    if (endsWith(type, "/fixedrepresentation")) sequence = target;
  if (sequence.empty() || !hasPart(sequence)) {
    // Tried from the most to the least specific: the usual sequence name, then the marks of a DWFx
    // package, then any trace of DWF content. The order decides the error, so that an ordinary ZIP
    // archive is reported as no package and not as a damaged one.
    if (hasPart("FixedDocumentSequence.fdseq"))
      sequence = "FixedDocumentSequence.fdseq";
    else if (hasPart("_rels/.rels") || hasPart("[Content_Types].xml"))
      throw DWFException("DWFx package without pages");
    else if (!holdsPackageParts(*m_archive))
      throw DWFCore::DWFNotAPackageException();
    else
      // Nothing of a DWFx package: a DWF package that lost its manifest.
      throw DWFException("package without manifest.xml");
  }
  auto documents = DWFCore::parseXml(extractPart(sequence));
  // Counts through all documents: if the first has three pages, the second begins with "Page 4".
  int number = 0;
  std::unique_ptr<DWFException> firstFailure;
  for (const auto& d : documents->children) {
    if (d->name != "DocumentReference") continue;
    const std::string document = resolvePartName(sequence, d->attribute("Source"));
    std::unique_ptr<DWFCore::DWFXmlElement> pages;
    try {
      pages = DWFCore::parseXml(extractPart(document));
    } catch (const DWFException& e) {
      // A document the package cannot give loses its own pages; the package fails with it only
      // when no other document gives one.
      if (m_unreadDocuments.size() < kMaxSections)
        m_unreadDocuments.push_back({document, dynamic_cast<const DWFCore::DWFMissingPartException*>(&e)
                                                   ? std::string("is not in the package")
                                                   : std::string("cannot be read: ") + e.what()});
      // Keeps the first failure for the end. The copy is a plain DWFException, so the message
      // survives but a missing part is no longer told apart by type.
      if (!firstFailure) firstFailure = std::make_unique<DWFException>(e);
      continue;
    }
    for (const auto& p : pages->children) {
      if (p->name != "PageContent") continue;
      if (m_sections.size() >= kMaxSections) throw DWFException("package has too many pages");
      const std::string page = resolvePartName(document, p->attribute("Source"));
      auto section = std::make_unique<DWFEPlotSection>();
      section->m_package = this;
      section->m_type = kSectionTypeEPlot;
      section->m_name = page;
      section->m_title = "Page " + std::to_string(++number);
      // A fixed page has no descriptor. With the flag set, loadDescriptor returns at once and
      // leaves the paper and relationships given here alone.
      section->m_descriptorLoaded = true;
      // The page's size in 1/96 inch comes from the page itself.
      std::string width = "816", height = "1056";
      // The defaults stand when the page cannot be read or lacks the attributes; 816 by 1056 units
      // make 8.5 by 11 inches.
      try {
        auto fixedPage = DWFCore::parseXml(extractPart(page));
        width = fixedPage->attribute("Width", width);
        height = fixedPage->attribute("Height", height);
      } catch (const DWFException&) {
        // A damaged page is refused when its graphics are read; the others still are.
      }
      section->m_paper = std::make_unique<DWFPaper>();
      // Page sizes outside (0, 100000] page units (about a kilometre) are taken as the default.
      auto size = [](const std::string& text, double fallback) {
        // Text that is no number reads as 0 and so falls back to the default too.
        const double v = std::strtod(text.c_str(), nullptr);
        return std::isfinite(v) && v > 0.0 && v <= 100000.0 ? v / 96.0 : fallback / 96.0;
      };
      section->m_paper->width = size(width, 816);
      section->m_paper->height = size(height, 1056);
      auto graphics = std::make_unique<DWFGraphicResource>();
      // The page poses as the section's 2D graphics, so findResourcesByRole finds it as it would
      // one from a manifest.
      graphics->role = kRoleGraphics2d;
      graphics->mime = "application/vnd.ms-package.xps-fixedpage+xml";
      graphics->href = page;
      // Read now, because loadDescriptor, which does this for manifest sections, does nothing for
      // these.
      graphics->relationships = readRelationships(*this, page);
      section->m_resources.push_back(std::move(graphics));
      m_sections.push_back(std::move(section));
    }
  }
  // A single page from any document is enough to open the package. Without a failure, a sequence
  // that lists no pages leaves the section list empty and raises nothing.
  if (m_sections.empty() && firstFailure) throw *firstFailure;
}

}  // namespace DWFToolkit
