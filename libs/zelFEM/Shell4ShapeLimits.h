#pragma once
// The limits of an acceptable Shell4 shape (CpqShell4Group::IsGoodQuadShape). A Shell4 is
// poorly shaped when it is degenerate or not convex in its mean plane, or when it breaks any
// limit below.

// Every corner angle lies within these, in degrees.
inline constexpr double Shell4MinCornerAngle = 30.0;
inline constexpr double Shell4MaxCornerAngle = 150.0;
// The longest side is at most this many times the shortest.
inline constexpr double Shell4MaxSideRatio = 10.0;
// The angle between the normals of the two triangles either diagonal cuts, in degrees.
inline constexpr double Shell4MaxWarpAngle = 10.0;
// Sides and areas below this fraction of the longest side (squared for areas) are degenerate.
inline constexpr double Shell4DegenerateFraction = 1e-9;
