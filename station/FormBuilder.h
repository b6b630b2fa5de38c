// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The controls a station is built over, taken by role from a form's own set of them (the
// window's widgets, the sim form's objects), with the form's timers. The set names each
// control as FormControls does and holds it as an object, a pointer or an owning pointer.
#include <type_traits>

#include "station/FormTimers.h"
#include "station/Station.h"

namespace sky {

namespace form_detail {
template <class Held>
auto* Address(Held& held) {
    if constexpr (std::is_pointer_v<Held>)
        return held;
    else if constexpr (requires { held.get(); })
        return held.get();
    else
        return &held;
}
}  // namespace form_detail

template <class ControlSet>
FormControls BuildFormControls(ControlSet& set, const FormTimers& timers) {
    using form_detail::Address;
    FormControls c;
    c.TransmitButton = Address(set.TransmitButton);
    c.BeaconButton = Address(set.BeaconButton);
    c.IdentButton = Address(set.IdentButton);
    c.TuneButton = Address(set.TuneButton);
    c.SetupPanel = Address(set.SetupPanel);
    c.HoverReadout = Address(set.HoverReadout);
    c.TxSign = Address(set.TxSign);
    c.BeaconSign = Address(set.BeaconSign);
    c.LowerEdgeLabel = Address(set.LowerEdgeLabel);
    c.UpperEdgeLabel = Address(set.UpperEdgeLabel);
    c.HoverValue = Address(set.HoverValue);
    c.NoticeLine = Address(set.NoticeLine);
    c.PttReadout = Address(set.PttReadout);
    c.SensitivityEcho = Address(set.SensitivityEcho);
    c.ThresholdEcho = Address(set.ThresholdEcho);
    c.CallsignBox = Address(set.CallsignBox);
    c.SendBox = Address(set.SendBox);
    c.SentBox = Address(set.SentBox);
    c.BeaconBox = Address(set.BeaconBox);
    c.PttPortGroup = Address(set.PttPortGroup);
    c.WindowWidthGroup = Address(set.WindowWidthGroup);
    c.SpeedGroup = Address(set.SpeedGroup);
    c.SensitivitySlider = Address(set.SensitivitySlider);
    c.ThresholdSlider = Address(set.ThresholdSlider);
    c.SetupItem = Address(set.SetupItem);
    c.RasterView = Address(set.RasterView);
    c.WaterfallView = Address(set.WaterfallView);
    timers.Fill(c);
    return c;
}

}  // namespace sky
