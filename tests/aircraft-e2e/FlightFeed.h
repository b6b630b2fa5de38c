// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted flights flown in real time into the decoder: each sends its position twice a
// second (even and odd CPR in turn), its velocity each second and its identification every
// two seconds, about the rate a receiver hears a nearby airliner at. Script time 0 is when
// the feed is made; every frame carries the script's position at the moment it is sent.
#include <chrono>
#include <cmath>
#include <vector>

#include "aircraft-e2e/ScriptedFlight.h"
#include "support/Dump1090.h"
#include "support/ModeSFrame.h"

namespace sky::test {

struct SentPosition {
    double t = 0;  // script time
    LatLon at;
};

class FlightFeed {
public:
    FlightFeed(e2e::Dump1090& decoder, std::vector<ScriptedFlight> flights)
        : decoder_(decoder),
          flights_(std::move(flights)),
          sent_(flights_.size()),
          origin_(std::chrono::steady_clock::now()),
          originUtc_(std::chrono::system_clock::now()) {}

    const std::vector<ScriptedFlight>& Flights() const { return flights_; }
    const std::vector<SentPosition>& Sent(size_t flight) const { return sent_.at(flight); }
    double Now() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
    }
    // The wall-clock time of a script time, in Unix seconds.
    double UnixTime(double t) const {
        return std::chrono::duration<double>(originUtc_.time_since_epoch()).count() + t;
    }

    double ScriptTime(double unixTime) const { return unixTime - UnixTime(0.0); }

    // Flies the script on for `seconds`; false when the decoder stopped taking frames.
    bool Run(double seconds) {
        const double end = Now() + seconds;
        bool delivered = true;
        while (Now() < end) {
            for (size_t i = 0; i < flights_.size(); ++i) {
                const ScriptedFlight& f = flights_[i];
                const double t = Now();
                const LatLon at = f.At(t);
                delivered &= decoder_.Send(
                    AirbornePositionFrame(f.icao, at.lat, at.lon, f.altitudeFt, tick_ % 2 == 1));
                sent_[i].push_back({t, at});
                if (tick_ % 2 == 0) {
                    const double track = Rad(f.TrackDeg(t));
                    delivered &= decoder_.Send(AirborneVelocityFrame(
                        f.icao, f.speedKt * std::sin(track), f.speedKt * std::cos(track), 0.0));
                }
                if (tick_ % 4 == 0)
                    delivered &= decoder_.Send(IdentificationFrame(f.icao, f.flight));
            }
            ++tick_;
            decoder_.Collect(std::chrono::milliseconds(500));
        }
        return delivered;
    }

private:
    e2e::Dump1090& decoder_;
    std::vector<ScriptedFlight> flights_;
    std::vector<std::vector<SentPosition>> sent_;
    std::chrono::steady_clock::time_point origin_;
    std::chrono::system_clock::time_point originUtc_;
    long tick_ = 0;
};

}  // namespace sky::test
