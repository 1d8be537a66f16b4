#pragma once
// The sweep along x over 2d segments: every event (a segment begins, ends or crosses another) goes
// to the catcher, with the segments the sweep line cuts in bottom-to-top order. Points closer than
// tolD are one event; slopes closer than tolA are one direction.

#include "geometry/hatch/SwLnTypes.h"

class OdGeSwLnEventCatcher;

// A sweep that would take more than 4 events per segment plus kMaxSweepCrossingEvents raises
// OdError 5: segments crossing each other beyond reason.
inline constexpr long long kMaxSweepCrossingEvents = 20000000;

void runSweepLine(OdGeSwLnEventCatcher& catcher, const SwLnSegmentArray& segments, const SwLnTolerances& tol);
