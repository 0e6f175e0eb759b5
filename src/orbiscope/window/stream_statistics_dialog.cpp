// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/stream_statistics_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <vector>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/refresh_timer.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Shows two tables, messages by type and the health of the stream, and refills both on a timer
// from a snapshot of the current connection's counters. A row pairs a name with a function that
// picks one count out of a StreamCounters; fill() applies it to the counts since the last reset
// and hands it to StreamRates for the rate. Which rows exist is decided from the whole
// connection's counts, so a reset brings numbers down without taking rows away. When the session
// offers another counters object, the baseline and the rates are cleared before anything is drawn.
inline constexpr int STATS_HEIGHT = 560;
inline constexpr int STATS_WIDTH = 420;
inline constexpr int RATE_DECIMALS = 1;

// The same pick serves the count column and the rate column, so both read the same counter.
struct Row {
    QString name;
    StreamRates::Pick pick;
};

QTableWidget* make_table(const QString& first_column, QWidget* parent) {
    auto* table = new QTableWidget(0, 3, parent);
    table->setHorizontalHeaderLabels({first_column, strings::STATS_COUNT, strings::STATS_RATE});
    table->verticalHeader()->hide();
    // One line of text per row, so a whole stream's health fits without scrolling.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed rows take this default height: a font 16 pixels high gives rows of 20.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    return table;
}

// The caller names only the horizontal side. The item has no owner until setItem() hands it to a
// table.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

void fill(QTableWidget* table, const std::vector<Row>& rows, const StreamCounters& shown,
          const StreamRates& rates) {
    // Drops the surplus rows of a longer earlier list, as after a change of connection.
    table->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        // The table owns the new item and deletes the one it replaces, so repeated refreshes do
        // not pile items up.
        table->setItem(i, 0, cell(row.name, Qt::AlignLeft));
        table->setItem(i, 1, cell(QString::number(row.pick(shown)), Qt::AlignRight));
        table->setItem(
            i, 2,
            cell(QString::fromStdString(text::fixed(rates.rate(row.pick), RATE_DECIMALS)),
                 Qt::AlignRight));
    }
}

// The name is held by value, because the caller's string belongs to a snapshot that goes away
// after the redraw. A name missing from the counters passed in counts as 0.
StreamRates::Pick named(StreamCounters::CountsByName StreamCounters::*counts, std::string name) {
    return [counts, name = std::move(name)](const StreamCounters& c) -> StreamCounters::Count {
        const auto found = (c.*counts).find(name);
        return found == (c.*counts).end() ? 0 : found->second;
    };
}

StreamRates::Pick field(StreamCounters::Count StreamCounters::*count) {
    return [count](const StreamCounters& c) { return c.*count; };
}

// Message rows: KLTR records by identifier, then NMEA sentences by type, each as counted since
// the connection started (a reset keeps a row that has counted nothing since).
std::vector<Row> message_rows(const StreamCounters& all) {
    std::vector<Row> rows;
    // The index is the identifier's character code: a count at index 86 gives the row for V.
    for (std::size_t id = 0; id < all.kltr_records.size(); ++id) {
        if (!all.kltr_records[id]) continue;
        rows.push_back({strings::STATS_KLTR.arg(QChar::fromLatin1(static_cast<char>(id))),
                        [id](const StreamCounters& c) { return c.kltr_records[id]; }});
    }
    for (const auto& [type, count] : all.nmea_sentences)
        rows.push_back({strings::STATS_NMEA.arg(QString::fromStdString(type)),
                        named(&StreamCounters::nmea_sentences, type)});
    return rows;
}

std::vector<Row> health_rows(const StreamCounters& all) {
    // These rows stand even at zero, so the top of the table keeps its place while talkers are
    // added below.
    std::vector<Row> rows = {
        {strings::STATS_BYTES, field(&StreamCounters::bytes)},
        {strings::STATS_KLTR_CHECKSUM, field(&StreamCounters::kltr_checksum_failures)},
        {strings::STATS_NMEA_CHECKSUM, field(&StreamCounters::nmea_checksum_failures)},
        {strings::STATS_UNPARSED, field(&StreamCounters::nmea_unparsed)},
        {strings::STATS_GARBAGE, field(&StreamCounters::garbage_bytes)},
        {strings::STATS_FOREIGN, [](const StreamCounters& c) { return c.foreign_total(); }},
    };
    for (const auto& [talker, count] : all.foreign_talkers)
        rows.push_back({QStringLiteral("    ") + QString::fromStdString(talker),
                        named(&StreamCounters::foreign_talkers, talker)});
    return rows;
}

}  // namespace

StreamStatisticsDialog::StreamStatisticsDialog(const DialogPlacement& placement,
                                               const nlohmann::ordered_json& /*config*/,
                                               const ReceiverSession& session,
                                               const Configuration& configuration, WallClock clock)
    : ToplevelDialog(placement, DLGTSTATS, STATS_HEIGHT, STATS_WIDTH),
      _session(session),
      _clock(std::move(clock)) {
    auto* grid = new QGridLayout(container());
    _tbl_messages = make_table(strings::STATS_MESSAGE, container());
    _tbl_health = make_table(strings::STATS_STREAM, container());
    _lbl_sharing = new QLabel(container());
    _lbl_sharing->setObjectName("lbl_sharing");
    _btn_reset = new QPushButton(strings::STATS_RESET, container());
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // reset the counts.
    _btn_reset->setAutoDefault(false);
    // The names by which the tables and the button are found from outside the dialog.
    _tbl_messages->setObjectName("tbl_messages");
    _tbl_health->setObjectName("tbl_health");
    _btn_reset->setObjectName("btn_reset");
    grid->addWidget(_tbl_messages, 0, 0);
    grid->addWidget(_tbl_health, 1, 0);
    // The label and the button share one cell, kept apart by their alignment alone.
    grid->addWidget(_lbl_sharing, 2, 0, Qt::AlignLeft);
    grid->addWidget(_btn_reset, 2, 0, Qt::AlignRight);
    grid->setRowStretch(0, 3);
    grid->setRowStretch(1, 2);
    // Qt takes the width first, the base constructor above the height first.
    setMinimumSize(STATS_WIDTH, STATS_HEIGHT);
    connect(_btn_reset, &QPushButton::clicked, this, &StreamStatisticsDialog::reset_statistics);

    _timer = new RefreshTimer(configuration, this, [this] { update_statistics(); });
    _timer->start_refreshing();
    // Draws once without waiting for the timer; the tables and the label it fills must exist by
    // now.
    update_statistics();
    _finalise();
}

void StreamStatisticsDialog::update_statistics() {
    const auto source = _session.counters();
    // Compares the objects, not their counts. Holding the shared pointer keeps the old object
    // alive, so a new one cannot turn up at the same address and pass for it.
    if (source != _source) {
        // Another connection: its reader counts from nothing.
        _source = source;
        _baseline = {};
        _rates.clear();
    }
    // One snapshot feeds rows, counts and rates, so they agree within a redraw. With no connection
    // the counts are all zero.
    const StreamCounters all = _source ? _source->snapshot() : StreamCounters{};
    // The rates get the full counts, since the differences would fall back at a reset. The sample
    // goes in before fill() asks for rates.
    _rates.add(_clock(), all);
    // With 1200 bytes counted and 1000 in the baseline, the table shows 200.
    const StreamCounters shown = all - _baseline;
    fill(_tbl_messages, message_rows(all), shown, _rates);
    fill(_tbl_health, health_rows(all), shown, _rates);
    _lbl_sharing->setText(_session.sharing() ? strings::STATS_SHARING.arg(_session.stream_clients())
                                             : strings::STATS_SHARING_OFF);
}

void StreamStatisticsDialog::reset_statistics() {
    // If the session has moved to another connection since the last redraw, this baseline belongs
    // to the old one, and the update that follows clears it.
    _baseline = _source ? _source->snapshot() : StreamCounters{};
    update_statistics();
}

}  // namespace orbiscope
