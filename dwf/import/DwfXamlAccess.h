#pragma once
// The package part resolver of a DWFx page: the parts its XAML names (images and the like).

#include <map>
#include <string>

#include "compat/dwf/DWFPackageReader.h"
#include "compat/dwf/WT_XAML_File.h"

namespace TD_DWF_IMPORT {

// Opens the parts a page refers to: by reference among the section's resources, else beside the
// section's first resource; a package without a manifest lists no images, so its parts are
// looked up there as well.
class Access : public WT_OpcResourceMaterializer, public WT_OpcResourceSerializer {
 public:
  Access(DWFToolkit::DWFSection& section, DWFToolkit::DWFResource& resource)
      : m_section(section), m_resource(resource) {}

  int getPartInputStream(const std::string& partName, std::unique_ptr<DWFCore::DWFInputStream>* stream) override;
  std::string partFailure(const std::string& partName) const override;
  int getPartOutputStream(const std::string&, const std::string&) override { return 0; }

 private:
  DWFToolkit::DWFSection& m_section;
  // Why the parts that could not be extracted were not, by the names asked for.
  std::map<std::string, std::string> m_failures;
  [[maybe_unused]] DWFToolkit::DWFResource& m_resource;
};

}  // namespace TD_DWF_IMPORT
