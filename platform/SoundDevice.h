// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound devices with the buffer semantics the station relies on:
// - buffers are filled (or played) in the order they were handed over;
// - each buffer comes back exactly once through the client's callback, which may
//   run on a driver thread;
// - Stop (input) returns the buffer being filled and keeps the empty ones in order;
// - Reset returns every buffer still held;
// - no callback arrives after Close has returned.
// Every operation on a device that is not open does nothing.
#include <cstdint>
#include <string>

namespace sky {

class SoundInput {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // A buffer is full (or was returned by Stop/Reset). Driver thread.
        virtual void InputBufferDone(int index) = 0;
    };
    virtual ~SoundInput() = default;
    // Opens the chosen input (the system default unless a name was given), 16-bit mono at
    // rate. False when it cannot be opened.
    virtual bool Open(int rate, Client* client) = 0;
    // The device the next Open takes, by the name a device listing gives; "" = the default.
    virtual void SetDeviceName(const std::string& name) = 0;
    // After an Open: why the chosen device gave way to the default, "" when it did not.
    virtual const std::string& FallbackNotice() const = 0;
    virtual bool IsOpen() const = 0;
    // Hands buffer index over to be filled. A buffer the device still holds stays
    // queued once.
    virtual void AddBuffer(int index, int16_t* data, int samples) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual void Close() = 0;
};

class SoundOutput {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // A block has played (or was returned by Reset). Driver thread.
        virtual void OutputBlockDone(int index) = 0;
    };
    virtual ~SoundOutput() = default;
    virtual bool Open(int rate, Client* client) = 0;
    virtual void SetDeviceName(const std::string& name) = 0;
    virtual const std::string& FallbackNotice() const = 0;
    virtual bool IsOpen() const = 0;
    // Queues a block behind those already queued; blocks play back to back. The
    // device reads data until the block comes back.
    virtual void Write(int index, const int16_t* data, int samples) = 0;
    virtual void Reset() = 0;
    virtual void Close() = 0;
};

}  // namespace sky
