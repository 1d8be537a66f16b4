#pragma once
// Raised by a command that the user cancelled.

class OdEdCancel {
 public:
  OdEdCancel() = default;
};

// Raised by a request that the user answered with nothing.
class OdEdEmptyInput : public OdEdCancel {
 public:
  OdEdEmptyInput() = default;
};
