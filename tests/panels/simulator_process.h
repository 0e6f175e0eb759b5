#pragma once
// The receiver simulator as a separate process: on a pseudo-terminal (the App connects to it as a
// user-defined port) or writing a recording for the file connection.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace orbiscope::testing {

inline QString simulator_program() {
    return QStringLiteral(ORBISCOPE_BUILD_DIR "/tools/kltr-sim/kltr-sim");
}

class SimulatorOnPty {
  public:
    explicit SimulatorOnPty(const QStringList& options = {}) {
        _process.start(simulator_program(), QStringList{"--pty"} + options);
        // The simulator names its terminal on the first line of its output.
        while (_process.waitForReadyRead(10000) && !_process.canReadLine()) {
        }
        port = QString::fromLocal8Bit(_process.readLine()).trimmed();
    }
    ~SimulatorOnPty() {
        _process.terminate();
        if (!_process.waitForFinished(5000)) _process.kill();
        _process.waitForFinished(5000);
    }
    SimulatorOnPty(const SimulatorOnPty&) = delete;
    SimulatorOnPty& operator=(const SimulatorOnPty&) = delete;

    QString port;  // empty when the simulator did not start

  private:
    QProcess _process;
};

// Writes a recording of `epochs` epochs; true on success.
inline bool record_simulation(const QString& path, int epochs, const QStringList& options = {}) {
    QProcess process;
    process.start(simulator_program(),
                  QStringList{"--output", path, "--epochs", QString::number(epochs)} + options);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

}  // namespace orbiscope::testing
