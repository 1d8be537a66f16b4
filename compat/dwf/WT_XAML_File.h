#pragma once
// The reader of DWFx page graphics: an XPS fixed page (canvases, paths, glyph runs, image brushes)
// reported as the same W2D objects as a W2D stream, so that one set of actions serves both. Page
// coordinates (1/96 inch, y down) become logical points of kLogicalPerPageUnit each, y up. Images
// and other parts the page names are opened through the materializer its user gives.

#include <deque>
#include <functional>

#include "compat/dwf/WT_File.h"

// Opens a package part for the XAML reader. Results: 0 found, 10 the part could not be read,
// 15 a name that is not resolved, 17 no such part, 18 no output stream given.
class WT_OpcResourceMaterializer {
 public:
  virtual ~WT_OpcResourceMaterializer() = default;
  virtual int getPartInputStream(const std::string& partName, std::unique_ptr<DWFCore::DWFInputStream>* stream) = 0;
  // Why the part of that name (as asked for) could not be given, in words that follow its name
  // ("is not in the package"); empty leaves it to the result code.
  virtual std::string partFailure(const std::string& partName) const {
    (void)partName;
    return std::string();
  }
};

// Hands out parts for writing; the readers never write into a package.
class WT_OpcResourceSerializer {
 public:
  virtual ~WT_OpcResourceSerializer() = default;
  virtual int getPartOutputStream(const std::string& contentType, const std::string& partName) = 0;
};

class WT_XAML_File : public WT_File {
 public:
  static constexpr int32_t kLogicalPerPageUnit = 100;
  // Geometry a page may produce at most (points over all objects): flattened curves are bounded.
  static constexpr size_t kMaxPagePoints = size_t(4) << 20;

  WT_XAML_File();
  ~WT_XAML_File() override;

  // The streams stay the caller's and must outlive open().
  void set_xaml_stream(DWFCore::DWFInputStream* stream) { m_xaml = stream; }
  void set_w2d_extension_stream(DWFCore::DWFInputStream* stream, const std::string& partName = std::string()) {
    m_extension = stream;
    m_extensionPart = partName;
  }
  void set_materializer(WT_OpcResourceMaterializer* materializer) { m_materializer = materializer; }
  // The resource's 2D transform (a b c d tx ty) and the page's size and scale as the package states them.
  void set_page_transform(const double transform[6], double pageWidth, double pageHeight, double scale);
  // The part name of the page: image references are taken relative to its folder.
  void set_page_part_name(const std::string& name) { m_pagePart = name; }
  // Only the element of that name (with what it holds) is drawn, when the page has one; the rest
  // still gives its resources, transforms and clips.
  void set_element_name(const std::string& name) { m_element = name; }

  WT_Result open() override;
  WT_Result close() override;

  // Every step the page gives, in order, once open() succeeded (for the tests).
  size_t pending_objects() const { return m_steps.size(); }
  // Whether the W2D extension given was read (false without one, or for one that is damaged: the
  // page is then read without it).
  bool extension_read() const { return m_extensionRead; }

  // A part the page names that it is drawn without: its name, what it is ("picture", "resource
  // dictionary", "W2D extension") and why, in words that follow its name.
  struct UnreadPart {
    std::string part, kind, why;
  };
  // Each part once, in the order met, since open().
  const std::vector<UnreadPart>& unread_parts() const { return m_unread; }

 protected:
  bool read_object(std::unique_ptr<WT_Object>& object) override;

 private:
  struct Step {
    std::function<void(WT_Rendition&)> apply;
    std::unique_ptr<WT_Object> object;
  };
  class Builder;
  friend class Builder;
  struct Extension;
  void readExtension();
  void noteUnreadPart(const std::string& part, const char* kind, const std::string& why);
  // Why the materializer gave no stream for the part, with its result code.
  std::string partFailure(const std::string& part, int code) const;

  DWFCore::DWFInputStream* m_xaml = nullptr;
  DWFCore::DWFInputStream* m_extension = nullptr;
  std::string m_extensionPart;
  std::vector<UnreadPart> m_unread;
  WT_OpcResourceMaterializer* m_materializer = nullptr;
  std::string m_pagePart;
  std::string m_element;
  double m_transform[6] = {1, 0, 0, 1, 0, 0};
  double m_pageWidth = 0.0, m_pageHeight = 0.0, m_scale = 1.0;
  std::deque<Step> m_steps;
  std::unique_ptr<Extension> m_ext;
  bool m_extensionRead = false;
};

// The pixel size of an encoded PNG or JPEG image; false for other data.
bool imagePixelSize(const std::vector<uint8_t>& data, uint32_t& columns, uint32_t& rows, int& w2dFormat);
