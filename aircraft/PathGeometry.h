// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The aircraft-scatter path between two stations, and what an aircraft on it offers: when
// and where it crosses the great circle between them, whether both stations see it there,
// and the Doppler shift its reflection carries. Smooth earth; radio horizons with k = 4/3.
#include "aircraft/Locator.h"

namespace sky {

struct PathEnd {
    LatLon place;
    double heightM = 0.0;  // antenna above sea level
};

struct ScatterPath {
    PathEnd my, dx;
    double frequencyHz = 144.0e6;
};

// An aircraft's state at one instant: ground speed along its track, climbing at verticalMs.
struct AircraftMotion {
    LatLon place;
    double altitudeM = 0.0;
    double speedMs = 0.0;
    double trackDeg = 0.0;
    double verticalMs = 0.0;
};

// Crossings further ahead than this are not foretold: the aircraft will have turned.
constexpr double kCrossingHorizonS = 1800.0;
// The half width of the band along the path in which an aircraft reflects usefully.
constexpr double kPathHalfWidthM = 10000.0;

struct Crossing {
    bool crosses = false;       // meets the path between the stations within the horizon,
                                // or is still inside the band after doing so
    double pathDistanceM = 0;   // from the great circle now
    double toCrossingS = 0;     // negative once crossed
    LatLon point;               // where it meets the great circle
    double altitudeM = 0;       // its height there (climb or descent carried on)
    double mutualHeightM = 0;   // the lowest height both stations see over the point
    double marginM = 0;         // altitudeM - mutualHeightM
    double angleDeg = 0;        // between track and path, 90 = square across
    double elevationMyDeg = 0;  // radio elevation (k = 4/3) of the crossing from each end
    double elevationDxDeg = 0;
    double insideS = 0;         // time within kPathHalfWidthM of the path
    double dopplerHz = 0;       // now; positive while the total path shortens
    double dopplerRateHzS = 0;  // now
    char grade = 'D';
};

// The lowest height above sea level seen from an antenna `stationHeightM` above sea level
// at `groundM` along a smooth earth.
double LowestVisibleHeight(double groundM, double stationHeightM);
// The lowest height both ends see at a point groundMyM and groundDxM from them.
double MutualHeight(const ScatterPath& path, double groundMyM, double groundDxM);
// The bistatic Doppler shift of a reflection off an aircraft at `at` moving as given.
double BistaticDopplerHz(const ScatterPath& path, const AircraftMotion& at);
// A - best: 1000 m or more above the mutual height, crossing at 30 degrees or more;
// B - seen by both ends; C - up to 1000 m short (diffraction may still carry it); D - out.
char CrossingGrade(double marginM, double angleDeg);
Crossing PredictCrossing(const ScatterPath& path, const AircraftMotion& now);
// The aircraft `seconds` on (or back, when negative) along its great circle.
AircraftMotion FlyFor(const AircraftMotion& now, double seconds);

}  // namespace sky
