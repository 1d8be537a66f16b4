#pragma once
// A link an object carries: a target, a description and a place inside the target.

#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdDbHyperlink {
 public:
  virtual ~OdDbHyperlink() = default;
  virtual OdString name() const = 0;
  virtual void setName(const OdString& name) = 0;
  virtual OdString description() const = 0;
  virtual void setDescription(const OdString& description) = 0;
  virtual OdString subLocation() const = 0;
  virtual void setSubLocation(const OdString& subLocation) = 0;
  // The description, else name + " - " + sub-location, else the name.
  virtual OdString displayString() const = 0;
  // Whether the link belongs to the outermost object of a nesting, and how deep it sits.
  virtual bool isOutermostContainer() const = 0;
  virtual OdInt32 getNestedLevel() const = 0;
  virtual OdInt32 flags() const = 0;
  virtual void setFlags(OdInt32 flags) = 0;
};

// The value a collection holds.
class OdDbHyperlinkImpl : public OdDbHyperlink {
 public:
  OdString name() const override { return m_name; }
  void setName(const OdString& name) override { m_name = name; }
  OdString description() const override { return m_description; }
  void setDescription(const OdString& description) override { m_description = description; }
  OdString subLocation() const override { return m_subLocation; }
  void setSubLocation(const OdString& subLocation) override { m_subLocation = subLocation; }
  OdString displayString() const override;
  bool isOutermostContainer() const override;
  OdInt32 getNestedLevel() const override;
  OdInt32 flags() const override { return m_flags; }
  void setFlags(OdInt32 flags) override { m_flags = flags; }

 private:
  OdString m_name;
  OdString m_description;
  OdString m_subLocation;
  OdInt32 m_flags = 0;
};
