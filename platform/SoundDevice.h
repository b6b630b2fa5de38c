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
// A device can die while open (the sound server gone, a USB codec reset, a driver that
// stops calling back): Dead() then says so until the close, and the device neither starts
// nor plays again. The owner closes it and opens it anew once the device is back.
#include <cstdint>
#include <string>

namespace sky {

// Told each time a device has handed a buffer back, so that whoever pumps or refills the
// buffers can wake then rather than poll. Called on the driver thread, right after the
// client's completion: it must not block, lock or allocate.
class BufferSignal {
public:
    virtual ~BufferSignal() = default;
    virtual void Notify() = 0;
};

// A device that can tell a BufferSignal of its completions.
class BufferSignalSource {
public:
    virtual ~BufferSignalSource() = default;
    // Notified after every completion from the next Open on; nullptr: nobody. A device
    // that has no driver thread of its own may ignore it.
    virtual void SetBufferSignal(BufferSignal* /*signal*/) {}
};

class SoundInput : public BufferSignalSource {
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
    // Since the last Open, audio that never reached the client: samples that arrived while
    // the device held no buffer, and the times the driver said it dropped input before the
    // device saw it. Any thread. A device that cannot lose audio reports none.
    virtual uint64_t LostSamples() const { return 0; }
    virtual uint64_t Overflows() const { return 0; }
    // The open device has died: no buffer fills any more. A device that cannot die
    // never is.
    virtual bool Dead() const { return false; }
};

class SoundOutput : public BufferSignalSource {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // The device is done with a block: it has played, or has been taken in whole to be
        // played (or was returned by Reset). Driver thread.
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
    // Times since the last Open that the device ran dry between the first Write and a
    // Reset, so that a gap of silence went out. Any thread. A device that cannot run dry
    // reports none.
    virtual uint64_t Underruns() const { return 0; }
    // The open device has died: nothing written plays any more. As for the input.
    virtual bool Dead() const { return false; }
};

}  // namespace sky
