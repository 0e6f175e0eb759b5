#include "orbiscope/protocol/stream_counters.h"

#include <numeric>

namespace orbiscope {

namespace {

StreamCounters::Count sum(const StreamCounters::CountsByName& counts) {
    StreamCounters::Count total = 0;
    for (const auto& [name, count] : counts) total += count;
    return total;
}

}  // namespace

StreamCounters::Count StreamCounters::kltr_total() const {
    return std::accumulate(kltr_records.begin(), kltr_records.end(), Count{0});
}

StreamCounters::Count StreamCounters::nmea_total() const {
    return sum(nmea_sentences);
}

StreamCounters::Count StreamCounters::foreign_total() const {
    return sum(foreign_talkers);
}

}  // namespace orbiscope
