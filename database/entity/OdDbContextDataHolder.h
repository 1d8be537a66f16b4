#pragma once
// The annotation context data that an entity implementation keeps; brought up to date with its
// object when the object is closed after a graphics change.

class OdDbObject;

class OdDbContextDataHolder {
 public:
  virtual void updateFromObject(OdDbObject* object) = 0;
  // Stores the data as the drawing keeps it, with the object (a resident entity).
  virtual void storeWithObject(OdDbObject* object) = 0;

 protected:
  ~OdDbContextDataHolder() = default;
};
