// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/header_last_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "orbiscope/protocol/system_file.h"

namespace orbiscope {
namespace {

// Collects a body in a temporary file and, once the header is known, joins both into the final
// one. open, the writes and finish run in that order on one handle; finish copies the body in
// chunks behind the header, and discard closes and removes the temporary file after success and
// failure alike.
constexpr std::size_t COPY_CHUNK = 1 << 16;

}  // namespace

std::string HeaderLastFile::open(const std::string& path) {
    // Before _path changes, since discard builds the name of the old PATH.part from it.
    discard();
    _path = path;
    _body = system_file::open(path + ".part", "w+b");
    if (!_body) return path + ".part: " + std::strerror(errno);
    return {};
}

std::string HeaderLastFile::write(const std::string& text) {
    if (!_body) return _path + ": not open";
    if (std::fwrite(text.data(), 1, text.size(), _body) != text.size()) return fail("cannot write");
    return {};
}

std::string HeaderLastFile::finish(const std::string& header) {
    if (!_body) return _path + ": not open";
    // A stream opened for update needs a flush or seek between writing and reading; the seek also
    // starts the copy at the body's first byte.
    if (std::fflush(_body) != 0 || std::fseek(_body, 0, SEEK_SET) != 0) return fail("cannot write");
    std::FILE* out = system_file::open(_path, "wb");
    if (!out) return fail("cannot create");
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    std::vector<char> chunk(COPY_CHUNK);
    while (ok) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), _body);
        // Zero means the end or a read error; ferror below tells them apart.
        if (got == 0) break;
        ok = std::fwrite(chunk.data(), 1, got, out) == got;
    }
    ok = ok && !std::ferror(_body);
    std::string error = ok ? "" : _path + ": cannot write: " + std::strerror(errno);
    if (std::fclose(out) != 0 && error.empty()) error = _path + ": " + std::strerror(errno);
    discard();
    return error;
}

void HeaderLastFile::discard() {
    if (!_body) return;
    std::fclose(_body);
    _body = nullptr;
    std::remove((_path + ".part").c_str());
}

std::string HeaderLastFile::fail(const std::string& what) {
    // Taken before discard, whose calls may change errno.
    const std::string reason = std::strerror(errno);
    discard();
    return _path + ": " + what + ": " + reason;
}

}  // namespace orbiscope
