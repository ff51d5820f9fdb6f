#pragma once

// What the two start-up benchmarks share: an Xvfb of their own, the spawn of
// the program and of the minimal window in turns, the wait for an idle
// process and its RSS, and the figures with their spread. They differ only in
// how they see the first Expose of the top-level window.
#include "bench/figure_row.h"
#include "bench/spawn_arguments.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace orvane::bench::startup {

using Clock = std::chrono::steady_clock;

// The processes this bench has started and not yet stopped: a failure stops
// them too, so no Xvfb or program outlives it.
inline std::vector<pid_t> &runningChildren()
{
    static std::vector<pid_t> pids;
    return pids;
}

[[noreturn]] inline void fail(const std::string &why)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
    for (const pid_t pid : runningChildren()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::exit(1);
}

// Whole milliseconds from now to `deadline`, not above 0 once it has passed.
inline long msUntil(Clock::time_point deadline)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

inline double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Options {
    std::string program;
    std::string floor;    // the minimal window
    std::string launcher; // when given, both start as LAUNCHER PROGRAM
    int runs = 15;
    bool verbose = false;
    std::string samples; // a file to append each sample to, for bench/compare-startup.sh
};

inline Options readOptions(int argc, char **argv)
{
    auto argument = [&](const std::string &name, const std::string &fallback) {
        for (int i = 1; i + 1 < argc; ++i) {
            if (argv[i] == name)
                return std::string(argv[i + 1]);
        }
        return fallback;
    };
    Options options;
    options.program = argument("--program", ORVANE_PROGRAM_PATH);
    options.floor = argument("--floor", MINIMAL_WINDOW_PATH);
    options.launcher = argument("--through", "");
    options.runs = std::stoi(argument("--runs", "15"));
    options.verbose = argument("--verbose", "0") != "0";
    options.samples = argument("--samples", "");
    return options;
}

// Starts Xvfb on a free display and returns its pid and display name.
inline std::pair<pid_t, std::string> startXvfb()
{
    int fds[2];
    if (pipe(fds) != 0)
        fail("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                  "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char *> argv = pointersTo(args);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
        fail("cannot start Xvfb (Debian: xvfb)");
    runningChildren().push_back(pid);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (number.empty())
        fail("Xvfb did not say its display");
    return {pid, ":" + number};
}

inline void stopProcess(pid_t pid)
{
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    std::erase(runningChildren(), pid);
}

// CPU time (user + system, in clock ticks) of a process.
inline long cpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Fields after the command: state is the 3rd field; utime and stime the 14th and 15th.
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

struct Sample {
    double startMs = 0;
    double idleRssMb = 0;
};

// Spawns the programs on one display and measures them in turns. `pump` handles
// the display's events for up to the given time or until its test says done;
// `expect` arms the watch for the next top-level window's first Expose, and
// `exposed` tells whether it came and when.
class Session {
public:
    Session(const Options &options, const std::string &display) : m_options(options)
    {
        std::string folderTemplate =
            (std::filesystem::temp_directory_path() / "bench_startup.XXXXXX");
        if (!mkdtemp(folderTemplate.data()))
            fail("no temporary folder");
        m_folder = folderTemplate;
        // An empty working folder: no saved-login file of the machine's is read.
        std::filesystem::create_directory(m_folder / "work");
        for (char **entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "DISPLAY=", 8) != 0 &&
                std::strncmp(*entry, "QT_QPA_PLATFORM=", 16) != 0 &&
                std::strncmp(*entry, "WAYLAND_DISPLAY=", 16) != 0)
                m_env.emplace_back(*entry);
        }
        m_env.push_back("DISPLAY=" + display);
        if (options.launcher.empty())
            m_env.emplace_back("QT_QPA_PLATFORM=xcb");
    }
    ~Session() { std::filesystem::remove_all(m_folder); }

    std::function<void(int ms, const std::function<bool()> &done)> pump;
    std::function<void()> expect;
    std::function<bool(Clock::time_point *when)> exposed;
    std::function<void()> afterSample; // with --verbose, after each sample's line

    // Takes the three from a watch with pump(), expectExpose() and exposed().
    template <typename Watch> void watch(Watch &source)
    {
        pump = [&source](int ms, const std::function<bool()> &done) {
            source.pump(ms, done);
        };
        expect = [&source] {
            source.expectExpose();
        };
        exposed = [&source](Clock::time_point *when) {
            return source.exposed(when);
        };
    }

    Sample startOnce(const std::string &program)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, (m_folder / "work").c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        const std::string log = (m_folder / "child.log").string();
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args{program};
        if (!m_options.launcher.empty())
            args.insert(args.begin(), m_options.launcher);
        std::vector<char *> argv = pointersTo(args);
        std::vector<char *> env = pointersTo(m_env);

        expect();
        Clock::time_point when;
        pid_t pid = 0;
        const auto start = Clock::now();
        if (posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argv.data(), env.data()) !=
            0)
            fail("cannot start " + args.front());
        runningChildren().push_back(pid);
        posix_spawn_file_actions_destroy(&actions);
        pump(20000, [&] { return exposed(&when); });
        if (!exposed(&when)) {
            std::filesystem::copy_file(log, "/tmp/bench_startup_child.log",
                                       std::filesystem::copy_options::overwrite_existing);
            fail(program + " showed no window; see /tmp/bench_startup_child.log");
        }
        Sample sample;
        sample.startMs = msBetween(start, when);

        // Idle: no CPU time spent for a quarter of a second.
        long last = cpuTicks(pid);
        int still = 0;
        const auto idleStart = Clock::now();
        while (still < 5 && msBetween(idleStart, Clock::now()) < 5000) {
            pump(50, [] { return false; });
            const long now = cpuTicks(pid);
            still = now == last ? still + 1 : 0;
            last = now;
        }
        sample.idleRssMb = double(statusKb(std::to_string(pid), "VmRSS")) / 1024.0;
        stopProcess(pid);
        pump(100, [] { return false; }); // the windows' destruction
        return sample;
    }

    // Both programs once to warm the file cache, then in turns.
    void run()
    {
        startOnce(m_options.program);
        startOnce(m_options.floor);
        for (int run = 0; run < 2 * m_options.runs; ++run) {
            const int which = run % 2;
            const Sample sample = startOnce(which ? m_options.floor : m_options.program);
            m_samples[which].push_back(sample);
            if (m_options.verbose)
                std::fprintf(stderr, "%s: %.1f ms, %.1f MB\n", which ? "minimal" : "program",
                             sample.startMs, sample.idleRssMb);
            if (m_options.verbose && afterSample)
                afterSample();
        }
    }

    // The figures as ROW lines, each ratio with the spread of the ratios of
    // the pairs (each program run beside the minimal window's run after it).
    void report(const std::string &method) const
    {
        if (!m_options.samples.empty()) {
            std::ofstream out(m_options.samples, std::ios::app);
            for (int which = 0; which < 2; ++which) {
                for (const Sample &s : m_samples[which])
                    out << method << '\t' << (which ? "minimal" : "program") << '\t' << s.startMs
                        << '\t' << s.idleRssMb << '\n';
            }
        }
        const std::string through =
            m_options.launcher.empty()
                ? ""
                : " through " + std::filesystem::path(m_options.launcher).filename().string();
        const std::string of =
            " (" + method + through + ", median of " + std::to_string(m_options.runs) + ")";
        row("start-up to first Expose" + of, &Sample::startMs, "ms");
        row("idle RSS once painted" + of, &Sample::idleRssMb, "MB");
    }

private:
    void row(const std::string &figure, double Sample::*field, const char *unit) const
    {
        std::vector<double> values[2], ratios;
        for (int which = 0; which < 2; ++which) {
            for (const Sample &s : m_samples[which])
                values[which].push_back(s.*field);
        }
        for (size_t i = 0; i < values[0].size() && i < values[1].size(); ++i)
            ratios.push_back(values[0][i] / values[1][i]);
        const double mine = median(values[0]);
        const double floor = median(values[1]);
        printRow({figure, format("%.1f %s", mine, unit),
                  "minimal window " + format("%.1f %s", floor, unit), mine / floor, "<= 1.3x",
                  mine / floor <= 1.3, spreadOf(ratios)});
    }

    const Options &m_options;
    std::filesystem::path m_folder;
    std::vector<std::string> m_env;
    std::vector<Sample> m_samples[2];
};

} // namespace orvane::bench::startup
