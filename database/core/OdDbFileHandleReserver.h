#pragma once
// A loader whose file may still name handles it has not read yet: asked once, before the database
// gives a new object a handle of its own, to raise the seed above every handle of the file, so that
// what is made during the load never takes a handle a later record of the file holds.

class OdDbFileHandleReserver {
 public:
  virtual void reserveFileHandles() = 0;

 protected:
  ~OdDbFileHandleReserver() = default;
};
