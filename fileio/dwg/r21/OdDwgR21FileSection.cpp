/*
 * Creates section objects tied to a controller and takes over, through setDescriptionExtras, the
 * values that make a paged stream a named section: hash code, description word and name.
 */
#include "fileio/dwg/r21/OdDwgR21FileSection.h"

#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDwgR21FileSection, OdDwgR21PagedStream, OD_T("OdDwgR21FileSection"))

OdDwgR21FileSectionPtr OdDwgR21FileSection::createObject(OdDwgR21FileController* controller) {
  OdDwgR21FileSectionPtr section = OdRxObjectImpl<OdDwgR21FileSection>::createObject();
  section->setController(controller);
  return section;
}

void OdDwgR21FileSection::setDescriptionExtras(OdUInt64 hashCode, OdUInt64 descriptionWord, const OdString& name) {
  m_hashCode = hashCode;
  m_descriptionWord = descriptionWord;
  m_name = name;
}
