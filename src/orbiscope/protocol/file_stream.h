// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recorded file read as a ByteStream: binary, read-only, never waits (its time-out stays none).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "orbiscope/protocol/byte_stream.h"

namespace orbiscope {

class FileStream : public ByteStream {
  public:
    // Any: whatever opens for reading, a pipe included. Recording: only a regular file, which a
    // replay can seek in; opening never waits, so a FIFO cannot hold up the one who asked.
    enum class Kind { Any, Recording };

    // Throws StreamError with the system's text when the file cannot be opened.
    explicit FileStream(const std::string& path, Kind kind = Kind::Any);
    // The process's standard input, read in binary, left open when the stream goes.
    static FileStream standard_input();

    Bytes read(std::size_t n) override;
    // A regular file never waits for its bytes, so this reads n of them; a pipe, a terminal or
    // a device reads one byte, as it may wait for the rest.
    Bytes read_some(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    // A recording is never given commands: throws StreamError.
    void write(const Bytes& data) override;
    std::optional<double> timeout() const override { return std::nullopt; }
    // A file has data or has ended; there is nothing to wait for, so the time-out is ignored.
    void set_timeout(std::optional<double>) override {}

    // Where the next read starts, in bytes from the start of the file.
    std::uint64_t position() const;
    // The file's size now (a recording may still be growing).
    std::uint64_t size() const;
    // The next read starts at `offset`, or at the end for an offset past it. Throws StreamError.
    void seek(std::uint64_t offset);

  private:
    FileStream(std::string name, std::FILE* file, int (*close)(std::FILE*));
    void throw_if_failed() const;

    std::string _path;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> _file;
    bool _regular = false;  // never waits for its bytes
};

}  // namespace orbiscope
