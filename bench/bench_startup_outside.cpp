// The start-up figures of bench_startup_expose measured from outside: on an
// Xvfb with no window manager and no client that asks for any of the
// program's events, from the spawn to the first Expose that the X server
// delivers to the program for a top-level window, seen through the server's
// RECORD extension. The program maps its window itself, as it does on a
// desktop whose window manager maps at once.
#include "bench/startup_session.h"

#include <poll.h>
#include <set>
#include <xcb/record.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

using orvane::bench::startup::Clock;
using orvane::bench::startup::fail;
using orvane::bench::startup::msUntil;

class Watcher {
public:
    explicit Watcher(const std::string &name)
    {
        // One connection learns which windows are top-level (CreateNotify on
        // the root, which redirects nothing); RECORD sends its data on another.
        m_control = connect(name);
        m_data = connect(name);
        const xcb_query_extension_reply_t *record =
            xcb_get_extension_data(m_control, &xcb_record_id);
        if (!record || !record->present)
            fail("the X server has no RECORD extension");
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_control)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_control, m_root, XCB_CW_EVENT_MASK, &mask);

        m_context = xcb_generate_id(m_control);
        xcb_record_range_t range{};
        range.delivered_events = {XCB_EXPOSE, XCB_EXPOSE};
        const xcb_record_client_spec_t clients = XCB_RECORD_CS_ALL_CLIENTS;
        xcb_generic_error_t *error =
            xcb_request_check(m_control, xcb_record_create_context_checked(m_control, m_context, 0,
                                                                           1, 1, &clients, &range));
        if (error) {
            std::free(error);
            fail("cannot make a RECORD context");
        }
        m_enabled = xcb_record_enable_context(m_data, m_context);
        xcb_flush(m_data);
    }
    ~Watcher()
    {
        xcb_record_disable_context(m_control, m_context);
        xcb_record_free_context(m_control, m_context);
        xcb_flush(m_control);
        xcb_disconnect(m_data);
        xcb_disconnect(m_control);
    }

    void pump(int timeoutMs, const std::function<bool()> &done)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_control)) {
                if ((event->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
                    const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                    if (created->parent == m_root)
                        m_topLevel.insert(created->window);
                }
                std::free(event);
            }
            void *reply = nullptr;
            xcb_generic_error_t *error = nullptr;
            while (xcb_poll_for_reply(m_data, m_enabled.sequence, &reply, &error) && reply) {
                const auto now = Clock::now();
                readRecorded(static_cast<xcb_record_enable_context_reply_t *>(reply), now);
                std::free(reply);
                reply = nullptr;
            }
            std::free(error);
            if (done())
                break;
            const long left = msUntil(deadline);
            if (left <= 0)
                return;
            pollfd fds[2] = {{xcb_get_file_descriptor(m_control), POLLIN, 0},
                             {xcb_get_file_descriptor(m_data), POLLIN, 0}};
            poll(fds, 2, int(std::min<long>(left, 20)));
            if (xcb_connection_has_error(m_control) || xcb_connection_has_error(m_data))
                fail("lost the display");
        }
    }

    void expectExpose()
    {
        m_exposes.clear();
        m_topLevel.clear();
    }

    // The first Expose of a window made top-level since the spawn.
    bool exposed(Clock::time_point *when) const
    {
        for (const auto &[window, time] : m_exposes) {
            if (m_topLevel.contains(window)) {
                *when = time;
                return true;
            }
        }
        return false;
    }

private:
    static xcb_connection_t *connect(const std::string &name)
    {
        xcb_connection_t *connection = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            fail("cannot connect to " + name);
        return connection;
    }

    // Delivered events come as whole 32-byte events, with no header before them.
    void readRecorded(const xcb_record_enable_context_reply_t *reply, Clock::time_point now)
    {
        constexpr uint8_t kFromServer = 0; // the category of recorded events
        if (reply->category != kFromServer)
            return;
        const uint8_t *data = xcb_record_enable_context_data(reply);
        const int length = xcb_record_enable_context_data_length(reply);
        for (int at = 0; at + 32 <= length; at += 32) {
            const auto *event = reinterpret_cast<const xcb_expose_event_t *>(data + at);
            if ((event->response_type & 0x7f) == XCB_EXPOSE)
                m_exposes.emplace_back(event->window, now);
        }
    }

    xcb_connection_t *m_control = nullptr;
    xcb_connection_t *m_data = nullptr;
    xcb_window_t m_root = 0;
    xcb_record_context_t m_context = 0;
    xcb_record_enable_context_cookie_t m_enabled{};
    std::vector<std::pair<xcb_window_t, Clock::time_point>> m_exposes;
    std::set<xcb_window_t> m_topLevel;
};

} // namespace

int main(int argc, char **argv)
{
    using namespace orvane::bench::startup;
    const Options options = readOptions(argc, argv);
    if (!options.launcher.empty())
        fail("--through is for bench_startup_expose");
    signal(SIGPIPE, SIG_IGN);
    const auto [xvfb, displayName] = startXvfb();
    {
        Watcher watcher(displayName);
        Session session(options, displayName);
        session.watch(watcher);
        session.run();
        session.report("from outside");
    }
    stopProcess(xvfb);
    return 0;
}
