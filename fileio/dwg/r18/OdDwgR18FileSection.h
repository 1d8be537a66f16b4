#pragma once
// A named section of a paged DWG file, kept in the controller's section dictionary.

#include "fileio/dwg/r18/OdDwgR18PagedStream.h"
#include "runtime/strings/OdString.h"

class OdDwgR18FileSection;
using OdDwgR18FileSectionPtr = OdSmartPtr<OdDwgR18FileSection>;

class OdDwgR18FileSection : public OdDwgR18PagedStream {
 public:
  // A heap section bound to the controller, with its first reference taken over by the caller.
  static OdDwgR18FileSectionPtr createObject(OdDwgR18FileController* controller);

  const OdString& name() const { return m_name; }
  OdString streamName() override { return m_name; }

 protected:
  explicit OdDwgR18FileSection(OdDwgR18FileController* controller) : OdDwgR18PagedStream(controller) {}
  void setSectionName(const OdString& name) override { m_name = name; }

 private:
  OdString m_name;
};
