// DWFx page graphics: each fixed page of a page section read by the XAML reader, whose W2D objects
// go to the same actions as a W2D stream's.

#include "compat/dwf/WT_XAML_File.h"
#include "dwf/import/DwfImporter.h"
#include "dwf/import/DwfXamlAccess.h"

namespace TD_DWF_IMPORT {

namespace {

// Packages in use name the relationship in either of the DWFx schema hosts.
bool isExtensionRelationship(const std::string& type) {
  static const std::string kTail = "/dwfx/2007/relationships/graphics2dextensionresource";
  return type == DWFToolkit::kRelationshipGraphics2dExtension || type == "http://schemas.autodesk.com" + kTail;
}

}  // namespace

int Access::getPartInputStream(const std::string& partName, std::unique_ptr<DWFCore::DWFInputStream>* stream) {
  if (!stream) return 18;
  std::string name = partName;
  const bool dotted = name.compare(0, 2, "./") == 0;
  if (!dotted && name.find('/') != std::string::npos) return 15;
  if (dotted) name.erase(0, 2);
  std::string beside;
  if (!m_section.resources().empty()) {
    const std::string& first = m_section.resources().front()->href;
    const size_t slash = first.rfind('/');
    beside = (slash == std::string::npos ? std::string() : first.substr(0, slash + 1)) + name;
  }
  DWFToolkit::DWFResource* found = m_section.findResourceByHREF(name);
  if (!found && !beside.empty()) found = m_section.findResourceByHREF(beside);
  try {
    if (found) {
      *stream = m_section.package().extract(*found);
      return 0;
    }
    DWFToolkit::DWFPackageReader& package = m_section.package();
    for (const std::string& part : {name, beside})
      if (!part.empty() && package.hasPart(part)) {
        *stream = std::make_unique<DWFCore::DWFBufferInputStream>(package.extractPart(part));
        return 0;
      }
  } catch (const DWFCore::DWFException& e) {
    m_failures[partName] = extractionFailure(e, found ? found->href : name);
    return 10;
  }
  return 17;
}

std::string Access::partFailure(const std::string& partName) const {
  const auto it = m_failures.find(partName);
  return it == m_failures.end() ? std::string() : it->second;
}

OdUInt32 DwfImporter::readXamlResources(DWFToolkit::DWFPackageReader& reader, DWFToolkit::DWFSection& section,
                                        const char* role, double width, double height, OdInt32 units,
                                        OdDbHostAppProgressMeter*, int, bool measure) {
  measuring = measure;
  suppressMetadata = false;
  for (DWFToolkit::DWFResource* resource : section.findResourcesByRole(role)) {
    WT_XAML_File file;
    resourceRole = role;
    resourceName = resource->href;
    std::unique_ptr<DWFCore::DWFInputStream> extension;
    try {
      for (const auto& [type, target] : resource->relationships) {
        if (!isExtensionRelationship(type)) continue;
        DWFToolkit::DWFResource* w2x = section.findResourceByHREF(target);
        const std::string name = w2x ? w2x->href : target;
        // The page is drawn as its elements draw it without an extension the package cannot give.
        try {
          extension =
              w2x ? reader.extract(*w2x) : std::make_unique<DWFCore::DWFBufferInputStream>(reader.extractPart(target));
        } catch (const DWFCore::DWFException& e) {
          if (!measure) reportUnreadPart("its W2D extension", name, extractionFailure(e, name));
        }
        file.set_w2d_extension_stream(extension.get(), name);
        break;
      }
      double transform[6] = {1, 0, 0, 1, 0, 0};
      if (resource->transform.size() == 16) {
        const std::vector<double>& t = resource->transform;
        transform[0] = t[0], transform[1] = t[1], transform[2] = t[4], transform[3] = t[5];
        transform[4] = t[12], transform[5] = t[13];
      }
      file.set_page_transform(transform, width, height, 1.0);
      // "page?name" is the element of that name on the page (a page may hold several resources).
      const size_t query = resource->href.find('?');
      const std::string part = resource->href.substr(0, query);
      std::unique_ptr<DWFCore::DWFInputStream> input =
          query == std::string::npos ? reader.extract(*resource)
                                     : std::make_unique<DWFCore::DWFBufferInputStream>(reader.extractPart(part));
      file.set_xaml_stream(input.get());
      file.set_page_part_name(part);
      if (query != std::string::npos) file.set_element_name(resource->href.substr(query + 1));
      Access access(section, *resource);
      file.set_materializer(&access);
      if (!measure) {
        mapper.setupPagePlot(width, height, units);
        mapper.fitExtentsToPaper();
        suppressMetadata = false;
      }
      runW2dReader(input.get(), file);
      if (!measure)
        for (const WT_XAML_File::UnreadPart& unread : file.unread_parts())
          reportUnreadPart("its " + unread.kind, unread.part, unread.why);
    } catch (const DWFCore::DWFException& e) {
      // A resource that cannot be read (damaged, or past the package's limits) ends only its own
      // reading; the page says so, as a W2D stream read in part does.
      if (!measure)
        reportUnreadPart(std::string("its ") + role + " resource", resource->href,
                         extractionFailure(e, resource->href.substr(0, resource->href.find('?'))));
    }
    resourceRole.clear(), resourceName.clear();
  }
  return 0;
}

}  // namespace TD_DWF_IMPORT
