// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/fault_injector.h"

namespace kltrsim {

using orbiscope::Bytes;

// Damages a receiver's outgoing messages at configured rates and counts each fault that strikes.
// Every decision goes through happens(), which draws from one seeded random source, so the order
// of calls is part of what makes a run repeatable. apply() works through one epoch's messages,
// while starts_silence() and hangs_up() only report a decision and leave acting on it to the
// caller.
const std::vector<std::string>& fault_names() {
    static const std::vector<std::string> names = {"kltr-checksum", "nmea-checksum", "garbage",
                                                   "cut",           "silence",       "hangup"};
    return names;
}

FaultInjector::FaultInjector(const FaultRates& rates, std::uint64_t seed)
    : _rates(rates), _random(seed ^ 0x6661756C7473ull) {}

bool FaultInjector::happens(Fault fault) {
    // The rate is tested first, so a fault that is switched off uses up no random number.
    if (_rates[fault] <= 0.0 || !_random.chance(_rates[fault])) return false;
    ++_counts[static_cast<int>(fault)];
    return true;
}

std::vector<Bytes> FaultInjector::apply(std::vector<Bytes> messages) {
    std::vector<Bytes> out;
    for (Bytes& message : messages) {
        const bool kltr = message.rfind("KLTR", 0) == 0;
        const bool nmea = !message.empty() && message[0] == '$';
        if (kltr && happens(Fault::kltr_checksum)) message.back() ^= 0x5A;
        // The checksum's last hex digit, just before CR LF.
        if (nmea && message.size() > 3 && happens(Fault::nmea_checksum)) {
            char& digit = message[message.size() - 3];
            digit = digit == '0' ? '1' : '0';
        }
        // Keeps at least one byte and loses at least one: 10 bytes become 1 to 9. A message with a
        // broken checksum can be cut as well.
        if (message.size() > 1 && happens(Fault::cut))
            message.resize(1 + _random.next() % (message.size() - 1));
        out.push_back(std::move(message));
        if (happens(Fault::garbage)) {
            // No '$' and no line end, so garbage never passes for the start of a sentence.
            Bytes garbage;
            for (int n = _random.between(1, 16); n > 0; --n) {
                char byte;
                do byte = static_cast<char>(_random.next() & 0xFF);
                while (byte == '$' || byte == '\n');
                garbage.push_back(byte);
            }
            out.push_back(std::move(garbage));
        }
    }
    return out;
}

bool FaultInjector::starts_silence() {
    return happens(Fault::silence);
}

bool FaultInjector::hangs_up() {
    return happens(Fault::hangup);
}

std::string FaultInjector::report() const {
    std::string text;
    for (int i = 0; i < kFaultKinds; ++i)
        text += fault_names()[i] + ": " + std::to_string(_counts[i]) + "\n";
    return text;
}

}  // namespace kltrsim
