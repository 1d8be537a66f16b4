#pragma once
// Work whose memory no drawing's account counts (platform/WorkMemory.h): the drawing of a picture
// by the graphics library, which cannot take a failed allocation (its polygon rasterizer then jumps
// to a frame that is gone, or it goes on drawing nothing), the picture and its encoding, and what
// the host shows while a drawing converts. Scopes nest; each costs a few instructions.

#include "platform/WorkMemory.h"

class UncountedMemory {
 public:
  UncountedMemory() noexcept {
    work_memory_detail::ThreadMemory& t = work_memory_detail::t_memory;
    if (t.uncounted++ == 0) {
      t.watching = t.counting = nullptr;
      t.countdown = kUnwatchedCountdown;
    }
  }
  ~UncountedMemory() {
    work_memory_detail::ThreadMemory& t = work_memory_detail::t_memory;
    if (--t.uncounted != 0) return;
    t.watching = t.account;
    if (t.exact()) t.counting = t.account;
    t.resetCountdown();
  }
  UncountedMemory(const UncountedMemory&) = delete;
  UncountedMemory& operator=(const UncountedMemory&) = delete;
};
