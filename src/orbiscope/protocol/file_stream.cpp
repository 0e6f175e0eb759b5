// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/file_stream.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "orbiscope/protocol/system_file.h"

namespace orbiscope {

namespace {

constexpr const char* NOT_A_RECORDING_TEXT = "not a regular file";

// Opens a regular file for reading without waiting: a FIFO would wait in the open for a writer
// (a stop could not end it), and a device or a FIFO gives no size to seek in.
std::FILE* open_recording(const std::string& path) {
#ifdef _WIN32
    return system_file::open(path, "rb");
#else
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool directory = S_ISDIR(info.st_mode);
        ::close(fd);
        throw StreamError(path + ": " + (directory ? std::strerror(EISDIR) : NOT_A_RECORDING_TEXT));
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
#endif
}

bool is_regular(std::FILE* file) {
    const auto info = system_file::info(file);
    return info && info->regular;
}

int leave_open(std::FILE*) {
    return 0;
}

}  // namespace

FileStream::FileStream(const std::string& path, Kind kind)
    : _path(path),
      _file(kind == Kind::Recording ? open_recording(path) : system_file::open(path, "rb"),
            &std::fclose) {
    const int open_error = errno;
    // A directory opens like a file on Linux and fails to open on Windows; either way, say what
    // it is before any read fails on it.
    if (system_file::is_directory(path)) throw StreamError(path + ": " + std::strerror(EISDIR));
    if (!_file) throw StreamError(path + ": " + std::strerror(open_error));
    _regular = is_regular(_file.get());
}

FileStream::FileStream(std::string name, std::FILE* file, int (*close)(std::FILE*))
    : _path(std::move(name)), _file(file, close) {
    _regular = is_regular(_file.get());
}

FileStream FileStream::standard_input() {
    system_file::set_binary(stdin);
    return FileStream("standard input", stdin, &leave_open);
}

void FileStream::throw_if_failed() const {
    if (std::ferror(_file.get())) throw StreamError(_path + ": " + std::strerror(errno));
}

Bytes FileStream::read(std::size_t n) {
    Bytes out(n, '\0');
    const std::size_t got = std::fread(out.data(), 1, n, _file.get());
    throw_if_failed();
    out.resize(got);
    return out;
}

Bytes FileStream::read_some(std::size_t n) {
    return _regular ? read(n) : ByteStream::read_some(n);
}

Bytes FileStream::readline(std::size_t limit) {
    Bytes line;
    std::FILE* file = _file.get();
    {
        // One lock for the line; the unlocked reads then cost next to nothing a byte.
        system_file::LockedReader reader(file);
        int byte;
        while (line.size() < limit && (byte = reader.get()) != EOF) {
            line.push_back(static_cast<char>(byte));
            if (byte == '\n') break;
        }
    }
    throw_if_failed();
    return line;
}

std::uint64_t FileStream::position() const {
    return system_file::tell(_file.get()).value_or(0);
}

std::uint64_t FileStream::size() const {
    const auto info = system_file::info(_file.get());
    return info ? info->size : 0;
}

void FileStream::seek(std::uint64_t offset) {
    const std::uint64_t to = std::min(offset, size());
    if (!system_file::seek(_file.get(), to)) throw StreamError(_path + ": " + std::strerror(errno));
}

void FileStream::write(const Bytes&) {
    throw StreamError(_path + ": a recorded file is read-only");
}

}  // namespace orbiscope
