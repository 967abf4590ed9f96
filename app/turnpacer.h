#pragma once

// TTurnPacer: hands what the engine's services produce on other threads to
// the window's thread, a batch at a time. A service's `ready` (ReadyCall)
// asks for a run DeliveryIntervalMs later, so reports gather for a moment
// before the window gets them: often enough for the list to fill visibly,
// seldom enough that redrawing it costs little. A run takes batches of at
// most ItemsPerBatch while `step` says more is waiting, for up to TurnMs, and
// then goes on at the next turn, so the window draws and answers in between
// however much waits at once.

#include <QObject>

#include <cstddef>
#include <functional>

// Items handed on at a time: missing files are reported by the hundred
// thousand a second, and a turn of the event loop takes a few batches.
inline constexpr std::size_t ItemsPerBatch = 256;

class TTurnPacer : public QObject {
public:
    // `step` hands on the next batch and says whether more is waiting.
    TTurnPacer(QObject* parent, std::function<bool()> step);

    // The `ready` to give a service: callable from any thread, it asks for a
    // run on this object's thread. The service must make no call once it
    // is stopped or destroyed, which each service promises.
    std::function<void()> ReadyCall();

private:
    // Runs the steps after `delayMs`, unless a run is already on its way.
    void Ask(int delayMs);
    void Run();

    std::function<bool()> step_;
    bool pending_ = false;
};
