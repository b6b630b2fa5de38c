// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The station's own modes, one record per Station. Only the station writes it. The
// receiver and the transmitter keep their own settings (Station::ReceiveState(),
// Station::TransmitState()).

namespace sky {

struct StationState {
    float TxFrequency = 0.0f;
    bool FirstActivation = true;
};

}  // namespace sky
