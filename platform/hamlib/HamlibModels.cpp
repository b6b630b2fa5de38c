// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/hamlib/HamlibModels.h"

#include <hamlib/rig.h>

#include <algorithm>
#include <tuple>

#include "platform/LeakCheckPause.h"

namespace sky {

namespace {

// Builds the rig list by having Hamlib call back once per registered model, each call appending to
// the caller's vector through the untyped pointer; the result is then sorted.
int Collect(const rig_caps* caps, rig_ptr_t data) {
    auto* models = static_cast<std::vector<RigModel>*>(data);
    // A null name becomes "", since a std::string must not be built from a null pointer.
    models->push_back({static_cast<int>(caps->rig_model),
                       caps->mfg_name != nullptr ? caps->mfg_name : "",
                       caps->model_name != nullptr ? caps->model_name : ""});
    return 1;  // go on
}

}  // namespace

std::vector<RigModel> ListRigModels() {
    std::vector<RigModel> models;
    {
        // Hamlib registers its backends once and keeps them for good.
        [[maybe_unused]] const LeakCheckPause scope;
        rig_set_debug(RIG_DEBUG_ERR);
        // Must precede the listing, which walks only registered models.
        rig_load_all_backends();
        rig_list_foreach(Collect, &models);
    }
    // The model number breaks ties, so equal maker and name still sort predictably.
    std::sort(models.begin(), models.end(), [](const RigModel& a, const RigModel& b) {
        return std::tie(a.maker, a.name, a.model) < std::tie(b.maker, b.name, b.model);
    });
    return models;
}

}  // namespace sky
