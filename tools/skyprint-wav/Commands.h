// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of skyprint-wav; each lives in its own file. argv[0] is the command name.
// Exit codes: 0 done, 1 the work failed (a file could not be read or written), 2 bad usage.

namespace sky {

int RunEncode(int argc, char** argv);
int RunCwid(int argc, char** argv);
int RunTransmit(int argc, char** argv);  // also --live
int RunDecode(int argc, char** argv);
int RunReceive(int argc, char** argv);
int RunDevices(int argc, char** argv);
int RunChannel(int argc, char** argv);
int RunAircraft(int argc, char** argv);

// Each command's own --help on stdout: its usage and what each of its options does.
void EncodeHelp();
void CwidHelp();
void TransmitHelp();
void DecodeHelp();
void ReceiveHelp();
void DevicesHelp();
void ChannelHelp();
void AircraftHelp();

}  // namespace sky

namespace sky {
struct TransmitOptions;
// The live half of `transmit` (real output device, real PTT).
int RunLiveTransmit(const TransmitOptions& options);
}  // namespace sky
