#pragma once
// The package reader: a DWF package (a ZIP archive after the "(DWF V06.00)" header, with
// manifest.xml and a descriptor per section) or a DWFx package (an XPS archive; its DWF manifest
// is found through the document sequence, and without one each fixed page becomes a page section).

#include <map>

#include "compat/dwf/DWFXml.h"
#include "compat/dwf/DWFZipArchive.h"

namespace DWFToolkit {

using DWFCore::DWFException;
using DWFCore::DWFInputStream;

// Section types and resource roles of the format.
extern const char* const kSectionTypeEPlot;
extern const char* const kSectionTypeEModel;
extern const char* const kSectionTypeEPlotGlobal;
extern const char* const kRoleGraphics2d;
extern const char* const kRoleGraphics2dOverlay;
extern const char* const kRoleGraphics2dMarkup;
extern const char* const kRoleGraphics3d;
extern const char* const kRoleRasterOverlay;
extern const char* const kRoleThumbnail;
extern const char* const kRoleDescriptor;
// The relationship type of a DWFx page's W2D extension resource.
extern const char* const kRelationshipGraphics2dExtension;

struct DWFProperty {
  std::string name;
  std::string category;
  std::string value;
};

class DWFResource {
 public:
  virtual ~DWFResource() = default;
  std::string role, mime, href, title, objectId, parentObjectId;
  // 16 values row by row, or empty; 4 values (min x, min y, max x, max y), or empty.
  std::vector<double> transform;
  std::vector<double> extents;
  // (type, target) pairs; a target is a part name of the package.
  std::vector<std::pair<std::string, std::string>> relationships;
};

class DWFGraphicResource : public DWFResource {};
class DWFImageResource : public DWFGraphicResource {};

struct DWFPaper {
  double width = 0.0;
  double height = 0.0;
  // 0 inches, 1 millimetres.
  int units = 0;
  // 0x00RRGGBB.
  uint32_t color = 0x00FFFFFF;
  // The printable part (min x, min y, max x, max y) in the paper's units, or empty.
  std::vector<double> clip;
};

class DWFPackageReader;

class DWFSection {
 public:
  virtual ~DWFSection() = default;
  const std::string& type() const { return m_type; }
  const std::string& name() const { return m_name; }
  const std::string& title() const { return m_title; }
  // Reads the section's descriptor (once): its properties, paper and the full resource records.
  void loadDescriptor();
  // The property of that name and category (exact comparison), or null.
  const DWFProperty* findProperty(const std::string& name, const std::string& category) const;
  std::vector<DWFResource*> findResourcesByRole(const std::string& role) const;
  DWFResource* findResourceByHREF(const std::string& href) const;
  const std::vector<std::unique_ptr<DWFResource>>& resources() const { return m_resources; }
  DWFPackageReader& package() const { return *m_package; }

 protected:
  friend class DWFPackageReader;
  DWFPackageReader* m_package = nullptr;
  std::string m_type, m_name, m_title;
  std::vector<std::unique_ptr<DWFResource>> m_resources;
  std::vector<DWFProperty> m_properties;
  std::unique_ptr<DWFPaper> m_paper;
  bool m_descriptorLoaded = false;
};

class DWFEPlotSection : public DWFSection {
 public:
  // Null when the page has no paper record.
  const DWFPaper* paper() const { return m_paper.get(); }
};

class DWFEModelSection : public DWFSection {};

class DWFPackageReader {
 public:
  // The stream is the caller's and must outlive the reader. A password is accepted for the form's
  // sake: encrypted entries are refused when they are read.
  DWFPackageReader(DWFInputStream& stream, const std::string& password);
  ~DWFPackageReader();

  bool isDwfx() const { return m_isDwfx; }
  const std::vector<std::unique_ptr<DWFSection>>& sections() const { return m_sections; }
  // A part's bytes by its name (the forms of DWFZipArchive::find); DWFException when missing.
  std::vector<uint8_t> extractPart(const std::string& partName);
  bool hasPart(const std::string& partName) const { return m_archive->find(partName) != nullptr; }
  // The resource's bytes as a new stream owned by the caller.
  std::unique_ptr<DWFInputStream> extract(const DWFResource& resource);
  // The same, inflated as it is read (DWFZipArchive::openEntry), for a stream read once from start
  // to end; the package must outlive it.
  std::unique_ptr<DWFInputStream> extractStreaming(const DWFResource& resource);
  DWFCore::DWFZipArchive& archive() { return *m_archive; }
  // The fixed documents of a DWFx package read by its pages alone that it could not give, and why
  // ("is not in the package", "cannot be read: ..."); their pages are not among the sections.
  struct UnreadDocument {
    std::string part, why;
  };
  const std::vector<UnreadDocument>& unreadDocuments() const { return m_unreadDocuments; }

 private:
  void readManifest(const std::string& partName);
  void readXpsPages();
  std::string resolve(const std::string& base, const std::string& target) const;

  DWFInputStream& m_stream;
  std::unique_ptr<DWFCore::DWFZipArchive> m_archive;
  std::vector<std::unique_ptr<DWFSection>> m_sections;
  std::vector<UnreadDocument> m_unreadDocuments;
  bool m_isDwfx = false;
};

// Reads a part's relationships (the "_rels/<name>.rels" part beside it), targets resolved to part
// names; empty when there is none.
std::vector<std::pair<std::string, std::string>> readRelationships(DWFPackageReader& package,
                                                                   const std::string& partName);

// The part name `target` refers to from `base` (a part name): absolute targets start at the
// package root, others at base's folder; "." and ".." steps are resolved within the package.
std::string resolvePartName(const std::string& base, const std::string& target);

}  // namespace DWFToolkit
