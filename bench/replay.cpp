// SPDX-License-Identifier: GPL-3.0-or-later
// Replay throughput: recorded file → reader thread → input queue → queued call on the GUI thread
// → message handlers → status record, with the FILEREAD_INTERVAL pacing and the GUI's idle turn
// after every message. Once with a bare consumer (the acquisition path alone), once through the
// real App offscreen with its widgets hidden. Reports messages/s and CPU seconds per 10,000
// messages (both threads together).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>

#include "orbiscope/acquisition/stream_handler.h"
#include "orbiscope/gnss/kltr_handler.h"
#include "orbiscope/gnss/nmea_handler.h"
#include "orbiscope/protocol/kltr_record.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_message.h"
#include "orbiscope/window/app.h"

namespace orbiscope {
namespace {

constexpr int MESSAGES = 10000;

struct NoWidgets : HandlerSettings, StatusNotifications {
    bool show_unused_satellites() const override { return true; }
    void device_information_received(const DeviceInformation&) override {}
};

// The GUI side as the application runs it: one pair per read event, handed to its handler.
class Consumer : public QObject, public StreamEvents {
  public:
    explicit Consumer(MessageQueue<ReadResult>& inqueue) : _inqueue(inqueue) {}

    void on_message_queued() override {
        auto item = _inqueue.try_pop();
        if (!item) return;
        if (!item->parsed) {
        } else if (const auto* sentence = item->parsed->as_sentence()) {
            _nmea.apply(item->raw, *sentence);
        } else if (const auto* record = item->parsed->as_record()) {
            _kltr.apply(item->raw, *record);
        }
        ++handled;
    }
    void on_gnss_eof() override { loop.quit(); }
    void on_gnss_timeout() override { loop.quit(); }
    void on_stream_error() override { loop.quit(); }
    void show_stream_error(const QString&) override {}

    QEventLoop loop;
    long handled = 0;

  private:
    MessageQueue<ReadResult>& _inqueue;
    GNSSStatus _status;
    NoWidgets _widgets;
    NMEAHandler _nmea{_status, _widgets, _widgets};
    KLTRHandler _kltr{_status, _widgets, _widgets};
};

QString write_recording(const QTemporaryDir& dir) {
    const Bytes epoch[] = {
        nmea::make_sentence("GNRMC,120000.00,A,4807.038,N,01131.000,E,0.5,54.7,230394,,,A"),
        nmea::make_sentence("GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.9,545.4,M,46.9,M,,"),
        nmea::make_sentence("GNGSA,A,3,01,02,03,04,05,06,07,,,,,,1.5,0.9,1.2,1"),
        nmea::make_sentence("GNGSA,A,3,65,66,67,68,69,,,,,,,,1.5,0.9,1.2,2"),
        nmea::make_sentence("GPGSV,2,1,07,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45"),
        nmea::make_sentence("GPGSV,2,2,07,05,40,083,46,06,17,308,41,07,07,344,39"),
        nmea::make_sentence("GLGSV,2,1,05,65,40,083,46,66,17,308,41,67,07,344,39,68,22,228,45"),
        nmea::make_sentence("GNVTG,54.7,T,,M,0.5,N,0.9,K,A"),
        nmea::make_sentence("GNZDA,120000.00,15,12,2026,00,00"),
        nmea::make_sentence("GNGLL,4807.038,N,01131.000,E,120000.00,A,A"),
    };
    const QString path = dir.filePath("replay.log");
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int i = 0; i < MESSAGES; ++i) out << epoch[i % std::size(epoch)];
    return path;
}

double cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_FileReplay(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_recording(dir);
    double cpu = 0.0;
    long handled = 0;
    for (auto _ : state) {
        auto queues = std::make_shared<ConnectionQueues>();
        Consumer consumer(queues->inqueue);
        StreamHandler handler(consumer, consumer);
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::File;
        settings.in_filepath = path;
        const double cpu_before = cpu_seconds();
        handler.start_read_thread(settings, queues);
        consumer.loop.exec();
        cpu += cpu_seconds() - cpu_before;
        handled += consumer.handled;
    }
    state.SetItemsProcessed(handled);
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kIsRate);
    state.counters["cpu_s_per_10k"] = cpu / static_cast<double>(handled) * 10000.0;
}
BENCHMARK(BM_FileReplay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_AppReplay(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = write_recording(dir);
    const QString config = dir.filePath("hidden.json");
    std::ofstream(config.toStdString())
        << R"({"Banner": 0, "Settings": 0, "Status": 0, "Sky View": 0, "Levels": 0, )"
        << R"("Scatter Plot": 0, "Console": 0})";
    double cpu = 0.0;
    for (auto _ : state) {
        auto* window = new QMainWindow;
        AppOptions options;
        options.config = config;
        auto* app = new App(window, options);  // a child of the window, deleted with it
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::File;
        settings.in_filepath = path;
        const double cpu_before = cpu_seconds();
        app->session.open(settings);
        // The App says nothing when a replay ends but its connection status; look at it often.
        // (QTest::qWaitFor would sleep 10 ms between event rounds and pace the replay itself.)
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (app->session.status() == ConnectionStatus::Disconnected) loop.quit();
        });
        poll.start(1);
        loop.exec();
        cpu += cpu_seconds() - cpu_before;
        delete window;
    }
    const double handled = static_cast<double>(state.iterations()) * MESSAGES;
    state.counters["messages/s"] = benchmark::Counter(handled, benchmark::Counter::kIsRate);
    state.counters["cpu_s_per_10k"] = cpu / handled * 10000.0;
}
BENCHMARK(BM_AppReplay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace orbiscope

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
