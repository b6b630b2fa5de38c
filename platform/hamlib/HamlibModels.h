// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rigs Hamlib knows, for an operator to choose from by maker and name.
#include <string>
#include <vector>

namespace sky {

struct RigModel {
    int model = 0;  // Hamlib's number, as `rigctl -l` lists it
    std::string maker;
    std::string name;
};

// Every rig model of the Hamlib this program runs with, sorted by maker, then name.
std::vector<RigModel> ListRigModels();

}  // namespace sky
