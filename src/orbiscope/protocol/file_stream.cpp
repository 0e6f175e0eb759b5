// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/file_stream.h"

#include <sys/stat.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orbiscope {

namespace {

constexpr const char* NOT_A_RECORDING_TEXT = "not a regular file";

// Opens a regular file for reading without waiting: a FIFO would wait in the open for a writer
// (a stop could not end it), and a device or a FIFO gives no size to seek in.
std::FILE* open_recording(const std::string& path) {
#ifdef _WIN32
    return std::fopen(path.c_str(), "rb");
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

}  // namespace

FileStream::FileStream(const std::string& path, Kind kind)
    : path_(path),
      file_(kind == Kind::Recording ? open_recording(path) : std::fopen(path.c_str(), "rb"),
            &std::fclose) {
    if (!file_) throw StreamError(path + ": " + std::strerror(errno));
    // A directory opens like a file here; say what it is before any read fails on it.
    struct stat info {};
    if (fstat(fileno(file_.get()), &info) == 0 && S_ISDIR(info.st_mode))
        throw StreamError(path + ": " + std::strerror(EISDIR));
}

void FileStream::throw_if_failed() const {
    if (std::ferror(file_.get())) throw StreamError(path_ + ": " + std::strerror(errno));
}

Bytes FileStream::read(std::size_t n) {
    Bytes out(n, '\0');
    const std::size_t got = std::fread(out.data(), 1, n, file_.get());
    throw_if_failed();
    out.resize(got);
    return out;
}

Bytes FileStream::readline(std::size_t limit) {
    Bytes line;
    std::FILE* file = file_.get();
    // One lock for the line; the unlocked reads then cost next to nothing a byte.
    flockfile(file);
    int byte;
    while (line.size() < limit && (byte = getc_unlocked(file)) != EOF) {
        line.push_back(static_cast<char>(byte));
        if (byte == '\n') break;
    }
    funlockfile(file);
    throw_if_failed();
    return line;
}

std::uint64_t FileStream::position() const {
    const off_t at = ftello(file_.get());
    return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t FileStream::size() const {
    struct stat info {};
    if (fstat(fileno(file_.get()), &info) != 0) return 0;
    return static_cast<std::uint64_t>(info.st_size);
}

void FileStream::seek(std::uint64_t offset) {
    const std::uint64_t to = std::min(offset, size());
    if (fseeko(file_.get(), static_cast<off_t>(to), SEEK_SET) != 0)
        throw StreamError(path_ + ": " + std::strerror(errno));
}

void FileStream::write(const Bytes&) {
    throw StreamError(path_ + ": a recorded file is read-only");
}

}  // namespace orbiscope
