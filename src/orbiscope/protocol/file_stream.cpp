#include "orbiscope/protocol/file_stream.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orbiscope {

FileStream::FileStream(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "rb"), &std::fclose) {
    if (!file_) throw StreamError(path + ": " + std::strerror(errno));
}

void FileStream::throw_if_failed() const {
    if (std::ferror(file_.get())) throw StreamError(path_ + ": read error");
}

Bytes FileStream::read(std::size_t n) {
    Bytes out(n, '\0');
    const std::size_t got = std::fread(out.data(), 1, n, file_.get());
    throw_if_failed();
    out.resize(got);
    return out;
}

Bytes FileStream::readline() {
    // getdelim keeps its buffer between calls, so a line costs one copy and no per-byte work.
    char* buffer = line_buffer_.release();
    const ssize_t got = getdelim(&buffer, &line_capacity_, '\n', file_.get());
    line_buffer_.reset(buffer);
    throw_if_failed();
    return got > 0 ? Bytes(buffer, static_cast<std::size_t>(got)) : Bytes();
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
