#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <deque>
#include <memory>
#include <utility>

class QEvent;

namespace orvane {

class SkinnedWindow;

// Holds back the user's mouse, wheel and key input to a window while a
// handler waits for the network, as a window whose one thread is busy would
// not read it, and hands it over in order to the next event loop that runs
// outside such a wait: a message box's own loop, whose box then takes the
// keys, or the window's own once the handler has returned. What reaches the
// frame's own buttons and its system menu goes through, so the window can
// still be closed or minimized while it waits.
class InputHold : public QObject {
    Q_OBJECT
public:
    explicit InputHold(SkinnedWindow &window);
    ~InputHold() override;
    InputHold(const InputHold &) = delete;
    InputHold &operator=(const InputHold &) = delete;

    // Holds the window's input for its scope.
    class Holding {
    public:
        explicit Holding(InputHold &hold);
        ~Holding();
        Holding(const Holding &) = delete;
        Holding &operator=(const Holding &) = delete;

    private:
        InputHold &m_hold;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void handOverNext();
    void scheduleHandOver();
    void waitForFocus(QWindow *modal);
    void watch(bool on);

    QPointer<SkinnedWindow> m_window;
    int m_holding = 0;
    bool m_watching = false;
    bool m_handOverQueued = false;
    bool m_waitingForFocus = false;
    const QEvent *m_handingOver = nullptr; // passes the filter on its way to its target
    std::deque<std::pair<QPointer<QWindow>, std::unique_ptr<QEvent>>> m_held;
};

} // namespace orvane
