/*
 * Adds a name and two description words to a paged stream, so that the controller can look a
 * section up by name.
 */
#pragma once

#include "fileio/dwg/r21/OdDwgR21PagedStream.h"

class OdDwgR21FileSection;
using OdDwgR21FileSectionPtr = OdSmartPtr<OdDwgR21FileSection>;

// A named section of an R21 container.
class OdDwgR21FileSection : public OdDwgR21PagedStream {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgR21FileSection);

  static OdDwgR21FileSectionPtr createObject(OdDwgR21FileController* controller);

  OdString streamName() override { return m_name; }
  const OdString& name() const { return m_name; }
  OdUInt64 hashCode() const { return m_hashCode; }
  OdUInt64 descriptionWord() const { return m_descriptionWord; }

 protected:
  // Protected, so that outside code obtains sections through createObject, which also sets the
  // controller.
  OdDwgR21FileSection() = default;
  ~OdDwgR21FileSection() override = default;
  void setDescriptionExtras(OdUInt64 hashCode, OdUInt64 descriptionWord, const OdString& name) override;

 private:
  OdUInt64 m_hashCode = 0;
  OdUInt64 m_descriptionWord = 0;
  OdString m_name;
};
