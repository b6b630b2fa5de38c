#pragma once
// A serial port used only for its DTR and RTS lines (PTT keying).
#include <string>

namespace sky {

class SerialPort {
public:
    virtual ~SerialPort() = default;
    // Opens the named port exclusively; false when it does not exist or is in use.
    virtual bool Open(const std::string& name) = 0;
    virtual bool IsOpen() const = 0;
    // Raises (true) or drops (false) DTR and RTS together.
    virtual void SetDtrRts(bool on) = 0;
    virtual void Close() = 0;
};

}  // namespace sky
