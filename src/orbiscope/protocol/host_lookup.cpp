// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/host_lookup.h"

#include <cstring>
#include <mutex>
#include <thread>

#include "orbiscope/protocol/socket_stream.h"

namespace orbiscope {

namespace {

// How often a wait without a cancellation handle looks at the flag.
constexpr int CANCEL_SLICE_MS = 50;

// IPv6 asks for AF_INET6 and any other family value gives IPv4; likewise any transport but Udp
// gives a stream socket. The port comes as digits, so AI_NUMERICSERV spares a service-name lookup.
addrinfo hints_for(const SocketEndpoint& endpoint, int flags) {
    addrinfo hints{};
    hints.ai_family = endpoint.family == SocketFamily::IPv6 ? AF_INET6 : AF_INET;
    hints.ai_socktype = endpoint.transport == SocketTransport::Udp ? SOCK_DGRAM : SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | flags;
    return hints;
}

// Takes over the list: on success it copies the addresses out and frees it, so the caller must not
// touch found afterwards. A non-zero code leaves found alone and gives just the error text.
LookupResult result_of(int code, addrinfo* found) {
    LookupResult result;
    if (code != 0) {
        result.error = lookup_error_text(code);
        return result;
    }
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        SocketAddress address;
        address.family = entry->ai_family;
        address.length = entry->ai_addrlen;
        std::memcpy(&address.address, entry->ai_addr, entry->ai_addrlen);
        result.addresses.push_back(address);
    }
    freeaddrinfo(found);
    if (result.addresses.empty()) result.error = HOST_NOT_FOUND_TEXT;
    return result;
}

// The lookup's state, shared by the waiting caller and the helper thread; whichever lets go
// last frees it.
struct PendingLookup {
    // The handle opens with the object and closes with its last owner, so the helper can still
    // ring it after the caller has gone.
    PendingLookup() : done(sockets::open_wake()) {}
    ~PendingLookup() { sockets::close_socket(done); }
    std::mutex mutex;
    LookupResult result;
    const sockets::Handle done;  // the helper rings it when the result is in
};

}  // namespace

std::string lookup_error_text(int code) {
    switch (code) {
        case EAI_NONAME:
#ifdef EAI_NODATA
        case EAI_NODATA:
#endif
#ifdef EAI_ADDRFAMILY
        case EAI_ADDRFAMILY:
#endif
        case EAI_FAIL:
            return HOST_NOT_FOUND_TEXT;
        case EAI_AGAIN:
            return std::string(HOST_NOT_FOUND_TEXT) + " (the name server did not answer)";
        default:
            return sockets::resolver_error_text(code);
    }
}

LookupResult look_up(const SocketEndpoint& endpoint, const Cancellation& cancel) {
    const std::string port = std::to_string(endpoint.port);
    addrinfo* found = nullptr;
    // Tried on the caller's thread, since AI_NUMERICHOST rules out a name server query. A failure
    // is no error yet: the host then goes to the helper as a name.
    const addrinfo numeric = hints_for(endpoint, AI_NUMERICHOST);
    const int code = sockets::resolve(endpoint.host.c_str(), port.c_str(), numeric, &found);
    if (code == 0) return result_of(code, found);

    auto pending = std::make_shared<PendingLookup>();
    // Without the handle the helper could not wake the caller, so none is started.
    if (pending->done == sockets::NO_SOCKET) {
        LookupResult failed;
        failed.error = sockets::error_text(sockets::last_error());
        return failed;
    }
    // Captures by value: after a cancellation look_up returns while this thread still runs, and
    // references to its arguments would dangle.
    std::thread([pending, endpoint, port] {
        addrinfo* answer = nullptr;
        const addrinfo hints = hints_for(endpoint, 0);
        const int status = sockets::resolve(endpoint.host.c_str(), port.c_str(), hints, &answer);
        LookupResult result = result_of(status, answer);
        std::lock_guard lock(pending->mutex);
        // The result must be in place before the ring, because the caller takes it on waking.
        pending->result = std::move(result);
        sockets::ring_wake(pending->done);
    }).detach();

    while (true) {
        pollfd handles[] = {{pending->done, POLLIN, 0}, {cancel.poll_handle(), POLLIN, 0}};
        const bool cancel_wakes = cancel.poll_handle() != sockets::NO_SOCKET;
        // -1 waits without limit, as a cancellation can wake the poll; otherwise it returns after
        // 50 ms at the latest so that the flag gets checked.
        sockets::poll_sockets(handles, 2, cancel_wakes ? -1 : CANCEL_SLICE_MS);
        // Checked before the cancellation, so an answer that arrives together with a stop is still
        // returned.
        if (handles[0].revents != 0) {
            std::lock_guard lock(pending->mutex);
            return std::move(pending->result);
        }
        if (cancel.requested()) {
            LookupResult cancelled;
            cancelled.cancelled = true;
            return cancelled;
        }
    }
}

}  // namespace orbiscope
