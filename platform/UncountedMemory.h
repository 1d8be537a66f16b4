#pragma once
// Work whose memory the program's memory limit does not count: the drawing of a picture by the
// graphics library, which cannot take a failed allocation (its polygon rasterizer then jumps to a
// frame that is gone, or it goes on drawing nothing). The program installs how its limit is lifted
// for such work and put back after; without them a scope does nothing.

using UncountedMemoryHook = void (*)();
// Both, or null for none; the program installs them while a limit is in force. They must not throw.
void installUncountedMemoryHooks(UncountedMemoryHook lift, UncountedMemoryHook restore);

class UncountedMemory {
 public:
  UncountedMemory() noexcept;
  ~UncountedMemory();
  UncountedMemory(const UncountedMemory&) = delete;
  UncountedMemory& operator=(const UncountedMemory&) = delete;

 private:
  UncountedMemoryHook m_restore = nullptr;
};
