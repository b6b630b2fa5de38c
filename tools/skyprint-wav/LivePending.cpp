// Placeholder until the live commands land; replaced by LiveTransmit.cpp and ReceiveCommand.cpp.
#include <cstdio>

#include "tools/skyprint-wav/Commands.h"

namespace sky {

int RunLiveTransmit(const TransmitOptions&) {
    std::fprintf(stderr, "skyprint-wav: live transmit is not built yet\n");
    return 1;
}

int RunReceive(int, char**) {
    std::fprintf(stderr, "skyprint-wav: receive is not built yet\n");
    return 1;
}

}  // namespace sky
