#pragma once
// Raised by a command that the user cancelled.

class OdEdCancel {
public:
  OdEdCancel() = default;
};
