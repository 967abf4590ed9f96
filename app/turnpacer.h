#pragma once

// TTurnPacer: hands work that arrives from other threads to the window's
// thread a turn of the event loop at a time. Asked for, it runs `step` after
// a delay; it runs it again while `step` says more is waiting, for up to
// TurnMs, and then goes on at the next turn, so the window draws and answers
// in between however much waits at once.

#include <QObject>

#include <functional>

class TTurnPacer : public QObject {
public:
    // `step` hands on the next batch and says whether more is waiting.
    TTurnPacer(QObject* parent, std::function<bool()> step);

    // Runs the steps after `delayMs`, unless a run is already on its way.
    void Ask(int delayMs);

private:
    void Run();

    std::function<bool()> step_;
    bool pending_ = false;
};
