// SPDX-License-Identifier: GPL-3.0-or-later
// The whole window live: the App with all seven widgets at 1600 x 1000, connected through the
// settings panel to the receiver simulator on a pseudo-terminal. For each stream it prints the
// process's processor time (user + system, every thread) per wall second after a warm-up, and the
// resident memory at the start and the end of the measured span; first the time from the
// process's start to the first paint of the window. When gpsd and cgps are installed, they take
// the same 20 Hz NMEA stream in the same run (gpsd reading the port, cgps drawing in a
// pseudo-terminal) and their processor time is the peer's figure.
//
// usage: bench_live_cpu [--seconds N] [--warmup N] [--rounds N] [--only NAME,...] [--paints 1]
//                       [--charts 1] [--share N] [--stuck SECONDS [--control 1]]
//   NAME: kltr20 nmea20 kltr1 nmea1 peer (all by default); with several rounds, the median.
//   --paints 1 also counts the paint events per widget and the pixels they cover during each
//   measured span.
//   --picture FILE saves the window as it looks at the end of the first stream.
//   --maxlines N keeps N lines in the console (the settings' default otherwise).
//   --charts 1 keeps View, Charts open (its first chart shown) while connected.
//   --share N adds "kltr20share": kltr20 again with the stream shared on loopback and N clients
//   (in a child process of their own) reading it, beside kltr20 with sharing off; each round
//   prints the two and their difference, and the end the median difference and its range.
//   --stuck SECONDS measures nothing else: kltr20 shared with a client that reads and one that
//   connects and never reads, traced once a second (processor time, resident memory, clients,
//   status bar) until the second one is dropped and on to the end. --control 1 traces the same
//   connection with sharing off, for the memory the app takes without any client.
// Runs offscreen unless QT_QPA_PLATFORM names another platform (xcb under xvfb-run).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "orbiscope/acquisition/stream_handler.h"
#include "orbiscope/acquisition/stream_server.h"
#include "orbiscope/panels/serialconfig_frame.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/app.h"
#include "orbiscope/window/toplevel_dialog.h"

using namespace orbiscope;

namespace {

constexpr int WIDTH = 1600;
constexpr int HEIGHT = 1000;
constexpr const char* SIM = ORBISCOPE_BUILD_DIR "/tools/kltr-sim/kltr-sim";
constexpr const char* PEER_PORT = "29477";  // away from gpsd's own 2947

struct Options {
    int seconds = 30;
    int warmup = 5;
    int rounds = 1;
    bool paints = false;
    bool charts = false;
    std::string picture;
    std::optional<int> maxlines;
    std::vector<std::string> only;
    int share = 0;
    int stuck = 0;
    bool control = false;

    bool wants(const std::string& name) const {
        return only.empty() || std::find(only.begin(), only.end(), name) != only.end();
    }
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "--seconds") {
            options.seconds = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--warmup") {
            options.warmup = std::max(0, std::atoi(value.c_str()));
        } else if (key == "--rounds") {
            options.rounds = std::max(1, std::atoi(value.c_str()));
        } else if (key == "--maxlines") {
            options.maxlines = std::atoi(value.c_str());
        } else if (key == "--picture") {
            options.picture = value;
        } else if (key == "--paints") {
            options.paints = value == "1";
        } else if (key == "--share") {
            options.share = std::max(0, std::atoi(value.c_str()));
        } else if (key == "--control") {
            options.control = value == "1";
        } else if (key == "--stuck") {
            options.stuck = std::max(0, std::atoi(value.c_str()));
        } else if (key == "--charts") {
            options.charts = value == "1";
        } else if (key == "--only") {
            std::stringstream names(value);
            for (std::string name; std::getline(names, name, ',');) options.only.push_back(name);
        }
    }
    return options;
}

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
}

double own_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

double monotonic_seconds(clockid_t clock = CLOCK_MONOTONIC) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Fields of a stat file (/proc/PID/stat, /proc/self/task/TID/stat) after the command name
// (field 3 is index 0).
std::vector<std::string> stat_fields(const std::filesystem::path& stat) {
    std::ifstream file(stat);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    const auto close = text.rfind(')');
    if (close == std::string::npos) return fields;
    std::stringstream rest(text.substr(close + 2));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;
}

std::filesystem::path stat_of(pid_t pid) {
    return "/proc/" + std::to_string(pid) + "/stat";
}

// Processor seconds (user + system) of a process, or of one thread: its task's stat file.
double cpu_seconds(const std::filesystem::path& stat) {
    const auto fields = stat_fields(stat);
    if (fields.size() < 13) return 0.0;
    return (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
}

// Processor seconds of this process's threads that the system shows by `name`.
double thread_cpu_seconds(const std::string& name) {
    double total = 0.0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string shown;
        if (!std::getline(comm, shown) || shown != name) continue;
        total += cpu_seconds(task.path() / "stat");
    }
    return total;
}

// Seconds from this process's start to now.
double since_process_start() {
    const auto fields = stat_fields(stat_of(getpid()));
    if (fields.size() < 20) return 0.0;
    const double started = std::stod(fields[19]) / sysconf(_SC_CLK_TCK);
    return monotonic_seconds(CLOCK_BOOTTIME) - started;
}

double rss_mib() {
    std::ifstream file("/proc/self/statm");
    long size = 0, resident = 0;
    file >> size >> resident;
    return static_cast<double>(resident) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

double load_average() {
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : 0.0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void run_events_for(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

pid_t spawn(const std::vector<std::string>& args, int stdout_fd = -1) {
    std::vector<char*> argv;
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
    // Their own reports (fault counts, a missing system bus) are no part of the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// kltr-sim on a pseudo-terminal; the first line of its output names the device.
class Simulator {
  public:
    Simulator(const std::string& protocol, int rate) {
        int out[2];
        if (pipe(out) != 0) return;
        _pid =
            spawn({SIM, "--pty", "--protocol", protocol, "--rate", std::to_string(rate)}, out[1]);
        close(out[1]);
        std::FILE* first = fdopen(out[0], "r");
        char line[256] = {};
        if (first && std::fgets(line, sizeof line, first))
            device.assign(line, std::strcspn(line, "\n"));
        if (first) std::fclose(first);
    }
    ~Simulator() { stop(_pid); }
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    std::string device;

  private:
    pid_t _pid = -1;
};

// Counts paint events and the pixels they cover by widget class and parent class: which parts
// of the window redraw, and how much of them.
class PaintCounter : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const QObject* parent = watched->parent();
            Count& count = counts[std::string(watched->metaObject()->className()) + " in " +
                                  (parent ? parent->metaObject()->className() : "-")];
            ++count.paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                count.pixels += static_cast<double>(rect.width()) * rect.height();
        }
        return false;
    }
    void print(double seconds) const {
        std::vector<std::pair<Count, std::string>> sorted;
        for (const auto& [name, count] : counts) sorted.emplace_back(count, name);
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first.paints > b.first.paints; });
        for (const auto& [count, name] : sorted)
            std::printf("    %7.1f paints/s %8.0f kpixel/s  %s\n", count.paints / seconds,
                        count.pixels / 1000.0 / seconds, name.c_str());
    }

  private:
    struct Count {
        int paints = 0;
        double pixels = 0.0;
    };
    std::map<std::string, Count> counts;
};

struct Figures {
    double cpu_percent = 0.0;
    double reader_percent = 0.0;  // the reader thread's part
    double server_percent = 0.0;  // the stream server thread's
    double rss_start = 0.0;
    double rss_end = 0.0;
    double load = 0.0;
};

// A child process with `count` TCP connections to the shared stream on loopback, reading and
// dropping everything, as fast clients do; its processor time is not the app's.
pid_t spawn_stream_clients(int port, int count) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    std::vector<pollfd> handles;
    for (int i = 0; i < count; ++i) {
        const int handle = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(1);
        handles.push_back({handle, POLLIN, 0});
    }
    char buffer[65536];
    while (poll(handles.data(), handles.size(), -1) > 0)
        for (const pollfd& h : handles)
            if (h.revents && read(h.fd, buffer, sizeof buffer) <= 0) _exit(0);
    _exit(0);
}

// A child process with one TCP connection to the shared stream that never reads: a client that
// hung. Its receive buffer is kept small, so the app's backlog for it grows soon.
pid_t spawn_stuck_client(int port) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int handle = socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    setsockopt(handle, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(1);
    while (true) pause();
}

class Window {
  public:
    Window() : _window(new QMainWindow) {
        const double started = monotonic_seconds();
        _window->resize(WIDTH, HEIGHT);
        app = new App(_window);
        _window->show();
        bool painted = false;
        while (!painted && monotonic_seconds() - started < 10.0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            painted = _window->windowHandle() && _window->windowHandle()->isExposed() &&
                      !_window->visibleRegion().isEmpty();
        }
        QCoreApplication::processEvents();  // the first paint of the exposed window
        startup_seconds = since_process_start();
    }
    ~Window() { delete _window.data(); }

    Figures measure(const std::string& protocol, int rate, const Options& options,
                    int share_clients = 0) {
        Simulator sim(protocol, rate);
        connect(sim, protocol, rate, options, share_clients > 0);
        pid_t clients = -1;
        if (share_clients > 0) {
            run_events_for(1);  // the server listens
            clients = spawn_stream_clients(app->session.shared_port(), share_clients);
        }
        run_events_for(options.warmup);
        if (share_clients > 0 && app->session.stream_clients() != share_clients)
            std::fprintf(stderr, "warning: %d of %d stream clients connected\n",
                         app->session.stream_clients(), share_clients);

        Figures figures;
        figures.rss_start = rss_mib();
        const double cpu_before = own_cpu_seconds();
        const double reader_before = thread_cpu_seconds(READER_THREAD_NAME);
        const double server_before = thread_cpu_seconds(SERVER_THREAD_NAME);
        const double wall_before = monotonic_seconds();
        PaintCounter paints;
        if (options.paints) qApp->installEventFilter(&paints);
        run_events_for(options.seconds);
        qApp->removeEventFilter(&paints);
        const double wall = monotonic_seconds() - wall_before;
        figures.cpu_percent = 100.0 * (own_cpu_seconds() - cpu_before) / wall;
        figures.reader_percent =
            100.0 * (thread_cpu_seconds(READER_THREAD_NAME) - reader_before) / wall;
        figures.server_percent =
            100.0 * (thread_cpu_seconds(SERVER_THREAD_NAME) - server_before) / wall;
        figures.rss_end = rss_mib();
        figures.load = load_average();
        if (!options.picture.empty() && !_pictured) {
            _window->grab().save(QString::fromStdString(options.picture));
            _pictured = true;
        }
        if (options.paints) {
            std::printf("%s %d Hz:\n", protocol.c_str(), rate);
            paints.print(options.seconds);
        }
        disconnect({clients});
        return figures;
    }

    // kltr20 shared with one client that reads and one that never does, traced once a second
    // for `options.stuck` seconds: the app's processor time in that second, its resident memory,
    // the clients connected and the status bar. The client that does not read must be dropped
    // once 1 MB is waiting for it, and memory must stay flat.
    void trace_stuck_client(const Options& options) {
        Simulator sim("kltr", 20);
        connect(sim, "kltr", 20, options, !options.control);
        run_events_for(1);  // the server listens
        std::vector<pid_t> clients;
        if (!options.control) {
            const int port = app->session.shared_port();
            clients = {spawn_stream_clients(port, 1), spawn_stuck_client(port)};
        }
        // The status bar's fields; the sharing field is its own.
        auto* sharing = _window->findChild<QLabel*>("lbl_sharing");
        auto* status = sharing->parentWidget()->findChild<QLabel*>("lbl_status");
        std::printf("%4s %7s %8s %8s  %s\n", "s", "% core", "RSS", "clients", "status bar");
        std::vector<double> rss, cpu;
        std::optional<int> dropped_at;
        for (int second = 1; second <= options.stuck; ++second) {
            const double cpu_before = own_cpu_seconds();
            const double wall_before = monotonic_seconds();
            run_events_for(1);
            cpu.push_back(100.0 * (own_cpu_seconds() - cpu_before) /
                          (monotonic_seconds() - wall_before));
            rss.push_back(rss_mib());
            const QString text = status->text();
            if (!dropped_at && text.contains(QString::fromUtf8(CLIENT_BEHIND_TEXT)))
                dropped_at = second;
            std::printf("%4d %7.2f %7.1fM %8d  %s | %s\n", second, cpu.back(), rss.back(),
                        app->session.stream_clients(), qPrintable(sharing->text()),
                        qPrintable(text));
            std::fflush(stdout);
        }
        std::printf("RSS %.1fM at 1 s, %.1fM to %.1fM over the trace; %% core median %.2f\n",
                    rss.front(), *std::min_element(rss.begin(), rss.end()),
                    *std::max_element(rss.begin(), rss.end()), median(cpu));
        if (dropped_at)
            std::printf("the client that does not read was dropped after %d s\n", *dropped_at);
        else if (!options.control)
            std::printf("the client that does not read was not dropped within %d s\n",
                        options.stuck);
        disconnect(clients);
    }

    App* app = nullptr;
    double startup_seconds = 0.0;

  private:
    // Connects to the simulator through the settings panel, the stream shared when asked.
    void connect(const Simulator& sim, const std::string& protocol, int rate,
                 const Options& options, bool share) {
        if (sim.device.empty()) {
            std::fprintf(stderr, "kltr-sim did not start (%s)\n", SIM);
            std::exit(1);
        }
        const bool kltr = protocol == "kltr";
        app->configuration.set(setting::NMEA_OUTPUT, kltr ? 0 : 1);
        app->configuration.set(setting::KLTR_OUTPUT, kltr ? 1 : 0);
        app->configuration.set(setting::SOLUTION_RATE, rate);
        if (options.maxlines) app->configuration.set(setting::MAX_LINES, *options.maxlines);
        app->configuration.set(setting::SOCKET_SERVER, share ? 1 : 0);
        app->configuration.set(setting::SOCKET_HOST, "127.0.0.1");
        app->configuration.set(setting::SOCKET_PORT, 0);
        auto* settings = app->appmaster->findChild<SettingsFrame*>("frm_settings");
        settings->reset();
        // The user's port, chosen in the panel, connected and sent the settings.
        SerialConfigFrame& serial = *settings->findChild<SerialConfigFrame*>("frm_serial");
        serial.findChild<QLineEdit*>("ent_userport")->setText(QString::fromStdString(sim.device));
        serial.refresh();
        settings->findChild<QToolButton*>("btn_connect")->click();
        app->session.set_all();
        if (options.charts) app->start_dialog(DLGTCHARTS);
    }

    // Disconnects, stops the client processes and the sharing, and waits for the reader to end.
    void disconnect(const std::vector<pid_t>& clients) {
        if (app->session.status() != ConnectionStatus::Connected)
            std::fprintf(stderr, "warning: the connection ended during the run\n");
        if (auto* charts = app->dialog_state.state.at(DLGTCHARTS).dlg.data()) charts->on_exit();
        auto* settings = app->appmaster->findChild<SettingsFrame*>("frm_settings");
        settings->findChild<QToolButton*>("btn_disconnect")->click();
        for (const pid_t client : clients) stop(client);
        app->configuration.set(setting::SOCKET_SERVER, 0);
        app->session.share_stream();
        app->session.join(std::chrono::seconds(5));
        QCoreApplication::processEvents();
    }

    QPointer<QMainWindow> _window;
    bool _pictured = false;
};

// gpsd reading the simulator's port and cgps drawing its reports in a pseudo-terminal of
// 50 x 132; the output is read and thrown away as a terminal would show it.
std::optional<Figures> measure_peer(const Options& options) {
    Simulator sim("nmea", 20);
    const pid_t gpsd = spawn({"gpsd", "-N", "-n", "-b", "-S", PEER_PORT, sim.device});
    if (gpsd <= 0) return std::nullopt;
    usleep(500 * 1000);  // gpsd binds its port before cgps connects
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 132;
    int master = -1;
    const pid_t cgps = forkpty(&master, nullptr, nullptr, &size);
    if (cgps == 0) {
        setenv("TERM", "xterm", 1);
        const std::string server = std::string("localhost:") + PEER_PORT;
        execlp("cgps", "cgps", server.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::atomic_bool done = false;
    std::thread drain([master, &done] {
        char buffer[4096];
        while (!done && read(master, buffer, sizeof buffer) > 0) {
        }
    });

    usleep(options.warmup * 1000 * 1000);
    int status = 0;
    const bool alive = waitpid(cgps, &status, WNOHANG) == 0 && waitpid(gpsd, &status, WNOHANG) == 0;
    const double before = cpu_seconds(stat_of(gpsd)) + cpu_seconds(stat_of(cgps));
    const double wall_before = monotonic_seconds();
    usleep(options.seconds * 1000 * 1000);
    Figures figures;
    figures.cpu_percent = 100.0 *
                          (cpu_seconds(stat_of(gpsd)) + cpu_seconds(stat_of(cgps)) - before) /
                          (monotonic_seconds() - wall_before);
    figures.load = load_average();

    done = true;
    stop(cgps);
    close(master);
    drain.join();
    stop(gpsd);
    if (!alive) return std::nullopt;
    return figures;
}

bool installed(const char* program) {
    const std::string command = std::string("command -v ") + program + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

struct Mode {
    std::string name;
    std::string protocol;
    int rate;
};

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    Window window;
    const double rss_first = rss_mib();
    std::printf("start-up to the painted window: %.0f ms (platform %s)\n",
                window.startup_seconds * 1000, qPrintable(QGuiApplication::platformName()));
    if (options.stuck > 0) {
        window.trace_stuck_client(options);
        return 0;
    }
    std::printf("%d s measured after %d s warm-up, %d round(s), median\n", options.seconds,
                options.warmup, options.rounds);
    std::printf("%-26s %8s %10s %10s %6s\n", "", "% core", "RSS start", "RSS end", "load");

    const std::vector<Mode> modes = {
        {"kltr20", "kltr", 20}, {"nmea20", "nmea", 20}, {"kltr1", "kltr", 1}, {"nmea1", "nmea", 1}};
    const bool peer = options.wants("peer") && installed("gpsd") && installed("cgps");
    if (options.wants("peer") && !peer)
        std::printf("peer skipped: gpsd or cgps is not installed\n");
    std::vector<std::vector<Figures>> results(modes.size() + 1);
    std::vector<Figures> shared;
    // What sharing adds, round by round: kltr20 and the shared run follow each other, so the
    // machine's state differs least between the two.
    std::vector<double> share_cost;
    std::vector<double> server_cost;  // the server thread's own time, exact where the rest is not
    const bool pairs_shared = options.share > 0 && options.wants("kltr20");
    for (int round = 0; round < options.rounds; ++round) {
        for (std::size_t i = 0; i < modes.size(); ++i)
            if (options.wants(modes[i].name))
                results[i].push_back(window.measure(modes[i].protocol, modes[i].rate, options));
        if (options.share > 0) shared.push_back(window.measure("kltr", 20, options, options.share));
        if (pairs_shared) {
            const Figures& alone = results[0].back();
            const Figures& sharing = shared.back();
            share_cost.push_back(sharing.cpu_percent - alone.cpu_percent);
            std::printf(
                "round %d: kltr20 %.2f %%, shared to %d clients %.2f %%: %+.2f (load %.1f, "
                "%.1f); reader thread %.2f -> %.2f %%, server thread %.2f %%\n",
                round + 1, alone.cpu_percent, options.share, sharing.cpu_percent, share_cost.back(),
                alone.load, sharing.load, alone.reader_percent, sharing.reader_percent,
                sharing.server_percent);
            server_cost.push_back(sharing.server_percent);
            std::fflush(stdout);
        }
        if (peer)
            if (auto figures = measure_peer(options)) results.back().push_back(*figures);
    }

    auto report = [](const std::string& label, const std::vector<Figures>& runs, bool memory) {
        if (runs.empty()) return;
        std::vector<double> cpu, load;
        for (const Figures& f : runs) {
            cpu.push_back(f.cpu_percent);
            load.push_back(f.load);
        }
        if (memory)
            std::printf("%-26s %8.2f %9.1fM %9.1fM %6.2f\n", label.c_str(), median(cpu),
                        runs.front().rss_start, runs.back().rss_end, median(load));
        else
            std::printf("%-26s %8.2f %10s %10s %6.2f\n", label.c_str(), median(cpu), "", "",
                        median(load));
    };
    for (std::size_t i = 0; i < modes.size(); ++i)
        report("orbiscope " + modes[i].name, results[i], true);
    report("orbiscope kltr20share " + std::to_string(options.share), shared, true);
    report("gpsd + cgps nmea20", results.back(), false);
    if (!share_cost.empty())
        std::printf(
            "sharing to %d clients adds %.2f %% of one core (median of %zu rounds; "
            "%.2f to %.2f)\n",
            options.share, median(share_cost), share_cost.size(),
            *std::min_element(share_cost.begin(), share_cost.end()),
            *std::max_element(share_cost.begin(), share_cost.end()));
    if (!server_cost.empty())
        std::printf("the stream server thread took %.2f %% of one core (median; %.2f to %.2f)\n",
                    median(server_cost), *std::min_element(server_cost.begin(), server_cost.end()),
                    *std::max_element(server_cost.begin(), server_cost.end()));
    if (peer && !results.back().empty() && !results[1].empty()) {
        std::vector<double> app_cpu, peer_cpu;
        for (const Figures& f : results[1]) app_cpu.push_back(f.cpu_percent);
        for (const Figures& f : results.back()) peer_cpu.push_back(f.cpu_percent);
        std::printf("orbiscope / peer on nmea20: %.2fx\n", median(app_cpu) / median(peer_cpu));
    }
    std::printf("RSS after start-up %.1fM, at the end %.1fM\n", rss_first, rss_mib());
    return 0;
}
