// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few file calls whose form differs between Linux and Windows, so the rest of the program
// names files in UTF-8 and sees 64-bit sizes and offsets on both.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orbiscope::system_file {

// std::fopen for a UTF-8 name (Windows' own fopen would read it in the ANSI code page).
std::FILE* open(const std::string& path, const char* mode);
// The path of a UTF-8 name, for std::filesystem and the file streams.
std::filesystem::path path(const std::string& utf8);

struct Info {
    bool directory = false;
    std::uint64_t size = 0;
    bool regular = false;  // a file on a disk, not a pipe, terminal or device
};
std::optional<Info> info(std::FILE* file);
// Whether the name is a directory (Windows refuses to open one with "Permission denied").
bool is_directory(const std::string& path);

std::optional<std::uint64_t> tell(std::FILE* file);
bool seek(std::FILE* file, std::uint64_t offset);

// The command line's arguments in UTF-8: Windows hands main() its arguments in the ANSI code
// page, where a name such as "Тест.nmea" turns into question marks; there they are read from
// the wide command line instead.
std::vector<std::string> arguments(int argc, char** argv);

// Bytes pass through unchanged: Windows would turn each line feed written into CR LF.
void set_binary(std::FILE* file);

// Holds the stream's lock so that get() reads without taking it for each byte.
class LockedReader {
  public:
    explicit LockedReader(std::FILE* file);
    ~LockedReader();
    LockedReader(const LockedReader&) = delete;
    LockedReader& operator=(const LockedReader&) = delete;
    int get();

  private:
    std::FILE* _file;
};

}  // namespace orbiscope::system_file
