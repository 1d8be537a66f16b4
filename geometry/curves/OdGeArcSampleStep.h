#pragma once
// Angle step for sampling a circle at a chord deviation given relative to its radius; shared by the
// 2d and 3d circular arcs and the elliptical arc so they sample alike.
double arcSampleStep(double ratio);
