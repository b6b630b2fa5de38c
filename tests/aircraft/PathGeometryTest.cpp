// SPDX-License-Identifier: GPL-3.0-or-later
// The path geometry against the checked figures for aircraft scatter, and against answers
// found here by other means: an aircraft flown step by step with the navigator's formulas,
// lines of sight sampled point by point, and the total path length differentiated.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "aircraft/Locator.h"
#include "aircraft/PathGeometry.h"

namespace sky {
namespace {

constexpr double kR = 6371000.0;
constexpr double kRe = kR * 4.0 / 3.0;
constexpr double kRad = 3.14159265358979323846 / 180.0;

// A path along the equator from 0 E, `km` long.
ScatterPath EquatorPath(double km, double frequencyHz = 144e6) {
    ScatterPath p;
    p.my.place = {0.0, 0.0};
    p.dx.place = {0.0, km * 1000.0 / kR / kRad};
    p.frequencyHz = frequencyHz;
    return p;
}

// The navigator's destination formula, in latitude and longitude alone.
LatLon Destination(LatLon from, double bearingDeg, double metres) {
    const double d = metres / kR, b = bearingDeg * kRad;
    const double lat1 = from.lat * kRad, lon1 = from.lon * kRad;
    const double lat2 =
        std::asin(std::sin(lat1) * std::cos(d) + std::cos(lat1) * std::sin(d) * std::cos(b));
    const double lon2 = lon1 + std::atan2(std::sin(b) * std::sin(d) * std::cos(lat1),
                                          std::cos(d) - std::sin(lat1) * std::sin(lat2));
    return {lat2 / kRad, lon2 / kRad};
}

double BearingDeg(LatLon a, LatLon b) {
    const double la = a.lat * kRad, lb = b.lat * kRad, dl = (b.lon - a.lon) * kRad;
    return std::atan2(std::sin(dl) * std::cos(lb),
                      std::cos(la) * std::sin(lb) - std::sin(la) * std::cos(lb) * std::cos(dl)) /
           kRad;
}

double DistanceM(LatLon a, LatLon b) {
    const double la = a.lat * kRad, lb = b.lat * kRad;
    const double h =
        std::pow(std::sin((lb - la) / 2), 2) +
        std::cos(la) * std::cos(lb) * std::pow(std::sin((b.lon - a.lon) * kRad / 2), 2);
    return 2 * kR * std::asin(std::sqrt(h));
}

// Signed distance from the great circle through a and b (the navigator's cross-track).
double CrossTrackM(LatLon a, LatLon b, LatLon p) {
    const double d13 = DistanceM(a, p) / kR;
    return std::asin(std::sin(d13) * std::sin((BearingDeg(a, p) - BearingDeg(a, b)) * kRad)) * kR;
}

struct Flight {
    LatLon place;
    double bearingDeg;
};

// One second further along, keeping to the great circle it is on.
Flight Step(Flight f, double speedMs, double seconds) {
    const LatLon next = Destination(f.place, f.bearingDeg, speedMs * seconds);
    // The bearing on arrival: the bearing back to where it was, turned round when it went
    // forward (a negative time flies it backwards).
    const double back = BearingDeg(next, f.place);
    return {next, std::fmod(back + (seconds > 0 ? 180.0 : 0.0) + 360.0, 360.0)};
}

// The aircraft flown in small steps until it changes sides of the path.
std::optional<double> SteppedCrossingS(const ScatterPath& path, const AircraftMotion& m) {
    Flight f{m.place, m.trackDeg};
    const double dt = 0.05;
    double before = CrossTrackM(path.my.place, path.dx.place, f.place);
    for (double t = dt; t < 3600.0; t += dt) {
        f = Step(f, m.speedMs, dt);
        const double now = CrossTrackM(path.my.place, path.dx.place, f.place);
        if ((before < 0) != (now < 0)) return t - dt * now / (now - before);
        before = now;
    }
    return std::nullopt;
}

// Points in the plane of the earth's centre, a station and the aircraft, the earth grown to
// 4/3 of its size: whether every point of the sight line between them clears the ground.
bool LineClears(double groundM, double stationHeightM, double targetHeightM) {
    const double angle = groundM / kRe;
    const double sx = 0, sy = kRe + stationHeightM;
    const double tx = (kRe + targetHeightM) * std::sin(angle);
    const double ty = (kRe + targetHeightM) * std::cos(angle);
    for (int i = 0; i <= 20000; ++i) {
        const double f = i / 20000.0;
        if (std::hypot(sx + f * (tx - sx), sy + f * (ty - sy)) < kRe - 1e-3) return false;
    }
    return true;
}

double SearchedLowestHeight(double groundM, double stationHeightM) {
    double lo = 0, hi = 30000;
    if (LineClears(groundM, stationHeightM, lo)) return 0;
    while (hi - lo > 0.5) {
        const double mid = (lo + hi) / 2;
        (LineClears(groundM, stationHeightM, mid) ? hi : lo) = mid;
    }
    return hi;
}

// The aircraft in metres from the earth's centre.
struct Xyz {
    double x, y, z;
};
Xyz Place(LatLon p, double heightM) {
    const double r = kR + heightM, la = p.lat * kRad, lo = p.lon * kRad;
    return {r * std::cos(la) * std::cos(lo), r * std::cos(la) * std::sin(lo), r * std::sin(la)};
}
double Distance(Xyz a, Xyz b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Minus the rate of change of the total path length, in cycles: the Doppler shift.
double DifferentiatedDopplerHz(const ScatterPath& path, const AircraftMotion& m, double at) {
    const auto length = [&](double t) {
        Flight f{m.place, m.trackDeg};
        const int steps = 200;
        for (int i = 0; i < steps; ++i) f = Step(f, m.speedMs, t / steps);
        const Xyz p = Place(f.place, m.altitudeM + m.verticalMs * t);
        return Distance(p, Place(path.my.place, path.my.heightM)) +
               Distance(p, Place(path.dx.place, path.dx.heightM));
    };
    const double h = 0.05;
    return -(length(at + h) - length(at - h)) / (2 * h) * path.frequencyHz / 299792458.0;
}

TEST(PathGeometry, MutualHeightOverTheMidpointMatchesTheCheckedFigures) {
    const struct {
        double km, metres;
    } cases[] = {{400, 2355}, {600, 5300}, {800, 9426}, {900, 11933}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.km);
        const ScatterPath path = EquatorPath(c.km);
        // 20 km south of the midpoint, flying north at the very height both ends see.
        AircraftMotion m;
        m.place = {-20000.0 / kR / kRad, path.dx.place.lon / 2};
        m.altitudeM = c.metres;
        m.speedMs = 230;
        const Crossing x = PredictCrossing(path, m);
        ASSERT_TRUE(x.crosses);
        EXPECT_NEAR(x.mutualHeightM, c.metres, c.metres * 0.01);
        EXPECT_NEAR(x.marginM, 0.0, c.metres * 0.01);
        // At the lowest height both see, each sees it on its horizon.
        EXPECT_NEAR(x.elevationMyDeg, 0.0, 0.02);
        EXPECT_NEAR(x.elevationDxDeg, 0.0, 0.02);
        EXPECT_NEAR(x.angleDeg, 90.0, 1e-6);
        EXPECT_NEAR(x.toCrossingS, 20000.0 / 230.0, 0.01);
        EXPECT_NEAR(x.insideS, 87.0, 87 * 0.01);
    }
}

TEST(PathGeometry, DopplerAtTheQuarterPointMatchesTheCheckedFigures) {
    const struct { double mhz, hz; } cases[] = {{144, 19.5}, {432, 58}, {1296, 175}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mhz);
        const ScatterPath path = EquatorPath(600, c.mhz * 1e6);
        const double quarter = path.dx.place.lon / 4;
        const double side = 20000.0 / kR / kRad;
        AircraftMotion m;
        m.altitudeM = 11000;
        m.speedMs = 230;
        // Approaching the path from the south: the total path shortens.
        m.place = {-side, quarter};
        m.trackDeg = 0;
        EXPECT_NEAR(PredictCrossing(path, m).dopplerHz, c.hz, c.hz * 0.01);
        // Leaving it on the north side.
        m.place = {side, quarter};
        EXPECT_NEAR(PredictCrossing(path, m).dopplerHz, -c.hz, c.hz * 0.01);
        // Over the path the shift passes through zero, falling.
        m.place = {0, quarter};
        const Crossing over = PredictCrossing(path, m);
        EXPECT_NEAR(over.dopplerHz, 0.0, 0.01);
        EXPECT_LT(over.dopplerRateHzS, 0.0);
    }
}

TEST(PathGeometry, AgreesWithAnAircraftFlownStepByStep) {
    // JO22 to JN58 (about 620 km, slanting), an aircraft on assorted tracks near it, with
    // antennas above sea level and a climb.
    ScatterPath path;
    path.my = {*LocatorCentre("JO22dp"), 40};
    path.dx = {*LocatorCentre("JN58td"), 520};
    path.frequencyHz = 432.2e6;
    const struct {
        LatLon from;
        double track, speed, height, climb;
    } cases[] = {
        {{51.6, 7.5}, 170, 230, 11000, 0},  // square-ish, from the north
        {{50.0, 6.0}, 60, 250, 10400, -5},  // slanting, from the south-west, descending
        {{49.3, 9.8}, 330, 200, 9000, 8},   // near the far end, climbing
        {{51.4, 4.9}, 95, 240, 11600, 0},   // near the own end, shallow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        AircraftMotion m{c.from, c.height, c.speed, c.track, c.climb};
        const Crossing x = PredictCrossing(path, m);
        const std::optional<double> stepped = SteppedCrossingS(path, m);
        ASSERT_TRUE(stepped);
        EXPECT_NEAR(x.toCrossingS, *stepped, 0.5);
        ASSERT_TRUE(x.crosses);

        // The crossing point lies on the path, where the stepped flight put it.
        Flight f{m.place, m.trackDeg};
        for (int i = 0; i < 2000; ++i) f = Step(f, m.speedMs, *stepped / 2000);
        EXPECT_LT(DistanceM(x.point, f.place), 150.0);
        EXPECT_LT(std::abs(CrossTrackM(path.my.place, path.dx.place, x.point)), 1.0);
        EXPECT_NEAR(x.altitudeM, c.height + c.climb * *stepped, 1.0);

        // The crossing angle from the two bearings there.
        double diff = std::fmod(std::abs(f.bearingDeg - BearingDeg(x.point, path.dx.place)), 180);
        if (diff > 90) diff = 180 - diff;
        EXPECT_NEAR(x.angleDeg, diff, 0.05);

        // The lowest mutual height from sight lines sampled along their length.
        const double searched =
            std::max(SearchedLowestHeight(DistanceM(path.my.place, x.point), path.my.heightM),
                     SearchedLowestHeight(DistanceM(path.dx.place, x.point), path.dx.heightM));
        EXPECT_NEAR(x.mutualHeightM, searched, std::max(2.0, searched * 0.002));

        // The Doppler shift now and a second later, from the path length differentiated.
        const double now = DifferentiatedDopplerHz(path, m, 0.0);
        EXPECT_NEAR(x.dopplerHz, now, std::max(0.02, std::abs(now) * 0.002));
        const double rate =
            DifferentiatedDopplerHz(path, m, 0.5) - DifferentiatedDopplerHz(path, m, -0.5);
        EXPECT_NEAR(x.dopplerRateHzS, rate, std::max(0.002, std::abs(rate) * 0.01));
    }
}

TEST(PathGeometry, OnlyCrossingsBetweenTheStationsAheadAreForetold) {
    const ScatterPath path = EquatorPath(600);
    const double lon = path.dx.place.lon;
    const double south = -50000.0 / kR / kRad;
    const struct {
        const char* what;
        LatLon from;
        double track;
        bool crosses;
    } cases[] = {
        {"towards the middle", {south, lon / 2}, 0, true},
        {"away from the path", {south, lon / 2}, 180, false},
        {"beyond the far end", {south, lon * 1.2}, 0, false},
        {"behind the own end", {south, -lon * 0.2}, 0, false},
        {"along the path", {south, lon / 2}, 90, false},
        {"just crossed, still in the band", {5000.0 / kR / kRad, lon / 2}, 0, true},
        {"crossed and gone", {20000.0 / kR / kRad, lon / 2}, 0, false},
        {"further than half an hour", {-4.0, lon / 2}, 0, false},
    };
    for (const auto& c : cases) {
        AircraftMotion m{c.from, 10000, 230, c.track, 0};
        EXPECT_EQ(PredictCrossing(path, m).crosses, c.crosses) << c.what;
    }
}

TEST(PathGeometry, GradeFollowsMarginAndAngle) {
    EXPECT_EQ(CrossingGrade(1500, 80), 'A');
    EXPECT_EQ(CrossingGrade(1500, 10), 'B');
    EXPECT_EQ(CrossingGrade(0, 80), 'B');
    EXPECT_EQ(CrossingGrade(-500, 80), 'C');
    EXPECT_EQ(CrossingGrade(-1500, 80), 'D');
    // Antennas on hills see lower; beyond the horizon by far nothing is seen at all.
    EXPECT_LT(LowestVisibleHeight(300000, 500), LowestVisibleHeight(300000, 0));
    EXPECT_EQ(LowestVisibleHeight(50000, 500), 0.0);
    EXPECT_GT(LowestVisibleHeight(15000000, 0), 1e6);
}

TEST(Locator, CentresOfLocators) {
    const struct {
        const char* text;
        double lat, lon;
    } cases[] = {
        {"IO91wm", 51.5208, -0.125}, {"io91WM", 51.5208, -0.125},     {"JO22", 52.5, 5.0},
        {"JO22dp", 52.6458, 4.2917}, {"AA00aa", -89.9792, -179.9583}, {"RR99xx", 89.9792, 179.9583},
    };
    for (const auto& c : cases) {
        const auto p = LocatorCentre(c.text);
        ASSERT_TRUE(p) << c.text;
        EXPECT_NEAR(p->lat, c.lat, 1e-4) << c.text;
        EXPECT_NEAR(p->lon, c.lon, 1e-4) << c.text;
    }
    for (const char* bad : {"", "JO2", "JO22d", "JS22aa", "JO2Xaa", "JO22dy", "JO22dp1", "J022dp"})
        EXPECT_FALSE(LocatorCentre(bad)) << bad;
}

}  // namespace
}  // namespace sky
