#include "orbiscope/protocol/file_stream.h"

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
    Bytes out;
    int c;
    while ((c = std::getc(file_.get())) != EOF) {
        out += static_cast<char>(c);
        if (c == '\n') break;
    }
    throw_if_failed();
    return out;
}

void FileStream::write(const Bytes&) {
    throw StreamError(path_ + ": a recorded file is read-only");
}

}  // namespace orbiscope
