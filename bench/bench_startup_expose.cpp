// From the spawn of a process to the first Expose of its top-level window, on
// an Xvfb of its own, for the program and for the smallest Qt Widgets window of
// the same size, alternating in one run; then each one's RSS once painted and
// idle. bench_startup_outside measures the same without taking any part in
// the display; bench/compare-startup.sh runs the two in turns.
//
// With --through LAUNCHER both programs start through it (LAUNCHER PROGRAM), as
// the Windows build's run-under-wine starts Windows programs under Wine; the
// RSS is then that of the Wine process that hosts each program.
//
// This client takes the window manager's part (SubstructureRedirect on the
// root): a top-level window is mapped only when it asks for the window to be
// mapped, after it has selected Expose on the window, so no Expose can come
// before the selection, however fast the program maps after creating. It maps
// the window as soon as the request comes, as a window manager that does
// nothing else would: the time a real one takes is its own, not the program's.
#include "bench/startup_session.h"

#include <poll.h>
#include <xcb/xcb.h>

namespace {

using orvane::bench::startup::Clock;
using orvane::bench::startup::fail;
using orvane::bench::startup::msBetween;
using orvane::bench::startup::msUntil;

class Display {
public:
    explicit Display(const std::string &name)
    {
        m_connection = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(m_connection))
            fail("cannot connect to " + name);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t *error = xcb_request_check(
            m_connection,
            xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask));
        if (error) {
            std::free(error);
            fail("another client manages the display's windows");
        }
    }
    ~Display() { xcb_disconnect(m_connection); }

    // Handles the display's events until `done` says so or `timeoutMs` passes.
    void pump(int timeoutMs, const std::function<bool()> &done)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                handle(event);
                std::free(event);
            }
            // What the events asked for (a map above all) goes out before the wait.
            xcb_flush(m_connection);
            if (done())
                break;
            const long left = msUntil(deadline);
            if (left <= 0)
                return;
            pollfd fd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            poll(&fd, 1, int(std::min<long>(left, 20)));
            if (xcb_connection_has_error(m_connection))
                fail("lost the display");
        }
    }

    void expectExpose() { m_waiting = true; }
    bool exposed(Clock::time_point *when) const
    {
        *when = m_exposed;
        return !m_waiting;
    }
    double mapToExposeMs() const { return msBetween(m_mapRequested, m_exposed); }

private:
    void handle(xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (created->parent == m_root)
                selectExpose(created->window);
            break;
        }
        case XCB_MAP_REQUEST: {
            const auto *request = reinterpret_cast<xcb_map_request_event_t *>(event);
            if (m_waiting)
                m_mapRequested = Clock::now();
            selectExpose(request->window); // before the map, in this client's order
            xcb_map_window(m_connection, request->window);
            break;
        }
        case XCB_CONFIGURE_REQUEST: {
            const auto *request = reinterpret_cast<xcb_configure_request_event_t *>(event);
            std::vector<uint32_t> values;
            const uint16_t mask = request->value_mask;
            if (mask & XCB_CONFIG_WINDOW_X)
                values.push_back(uint32_t(request->x));
            if (mask & XCB_CONFIG_WINDOW_Y)
                values.push_back(uint32_t(request->y));
            if (mask & XCB_CONFIG_WINDOW_WIDTH)
                values.push_back(request->width);
            if (mask & XCB_CONFIG_WINDOW_HEIGHT)
                values.push_back(request->height);
            if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
                values.push_back(request->border_width);
            if (mask & XCB_CONFIG_WINDOW_SIBLING)
                values.push_back(request->sibling);
            if (mask & XCB_CONFIG_WINDOW_STACK_MODE)
                values.push_back(request->stack_mode);
            xcb_configure_window(m_connection, request->window, mask, values.data());
            break;
        }
        case XCB_EXPOSE:
            if (m_waiting) {
                m_exposed = Clock::now();
                m_waiting = false;
            }
            break;
        default:
            break; // errors about windows already gone, notifications
        }
    }

    void selectExpose(xcb_window_t window)
    {
        const uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &mask);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_waiting = false;
    Clock::time_point m_mapRequested;
    Clock::time_point m_exposed;
};

} // namespace

int main(int argc, char **argv)
{
    using namespace orvane::bench::startup;
    const Options options = readOptions(argc, argv);
    signal(SIGPIPE, SIG_IGN);
    const auto [xvfb, displayName] = startXvfb();
    {
        Display display(displayName);
        Session session(options, displayName);
        session.watch(display);
        if (options.verbose) {
            session.afterSample = [&] {
                std::fprintf(stderr, "  map request to Expose: %.2f ms\n", display.mapToExposeMs());
            };
        }
        session.run();
        session.report("as window manager");
    }
    stopProcess(xvfb);
    return 0;
}
