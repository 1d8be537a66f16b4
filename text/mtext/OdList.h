#pragma once
// An ordered list of values appended at its end: the run lists of formatted text.

#include <list>

template <class T>
class OdList : public std::list<T> {
 public:
  virtual ~OdList() = default;
};
