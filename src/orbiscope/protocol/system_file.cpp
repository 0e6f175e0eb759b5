// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/system_file.h"

#include <sys/stat.h>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// after windows.h, whose types it uses
#include <shellapi.h>

#include <cwchar>

#include "orbiscope/protocol/windows_text.h"
#endif

namespace orbiscope::system_file {

// Gives file access one form on both platforms: UTF-8 names, 64-bit sizes and offsets, and
// failures reported as a null pointer, false or an empty optional. path() and is_directory() are
// shared, while the rest is written once for Windows and once for POSIX, so a change to one branch
// usually needs its twin in the other. LockedReader holds the stream's lock from construction to
// destruction, which is what lets get() use the unlocked read.
std::filesystem::path path(const std::string& utf8) {
    // The char8_t string marks the bytes as UTF-8; from a plain std::string Windows would take
    // them in its own code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

bool is_directory(const std::string& name) {
    // With an error code passed in, a name that does not exist gives false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_directory(path(name), error);
}

#ifdef _WIN32

std::vector<std::string> arguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    // A failed split gives a null array, and the list then stays empty.
    for (int i = 0; wide && i < count; ++i)
        out.push_back(windows_text::utf8(wide[i], std::wcslen(wide[i])));
    // The array and its strings are one block, which the caller must release with LocalFree.
    LocalFree(wide);
    return out;
}

std::FILE* open(const std::string& name, const char* mode) {
    return _wfopen(windows_text::wide(name).c_str(), windows_text::wide(mode).c_str());
}

std::optional<Info> info(std::FILE* file) {
    struct _stat64 status {};
    if (_fstat64(_fileno(file), &status) != 0) return std::nullopt;
    return Info{(status.st_mode & _S_IFDIR) != 0, static_cast<std::uint64_t>(status.st_size),
                (status.st_mode & _S_IFREG) != 0};
}

std::optional<std::uint64_t> tell(std::FILE* file) {
    const __int64 at = _ftelli64(file);
    if (at < 0) return std::nullopt;
    return static_cast<std::uint64_t>(at);
}

bool seek(std::FILE* file, std::uint64_t offset) {
    return _fseeki64(file, static_cast<__int64>(offset), SEEK_SET) == 0;
}

void set_binary(std::FILE* file) {
    _setmode(_fileno(file), _O_BINARY);
}

LockedReader::LockedReader(std::FILE* file) : _file(file) {
    _lock_file(_file);
}
LockedReader::~LockedReader() {
    _unlock_file(_file);
}
int LockedReader::get() {
    return _getc_nolock(_file);
}

#else

std::vector<std::string> arguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::FILE* open(const std::string& name, const char* mode) {
    return std::fopen(name.c_str(), mode);
}

std::optional<Info> info(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0) return std::nullopt;
    return Info{S_ISDIR(status.st_mode), static_cast<std::uint64_t>(status.st_size),
                S_ISREG(status.st_mode)};
}

std::optional<std::uint64_t> tell(std::FILE* file) {
    const off_t at = ftello(file);
    // A stream without a position, such as a pipe, gives -1.
    if (at < 0) return std::nullopt;
    return static_cast<std::uint64_t>(at);
}

bool seek(std::FILE* file, std::uint64_t offset) {
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

// POSIX streams do not translate line ends, so there is nothing to switch.
void set_binary(std::FILE*) {}

LockedReader::LockedReader(std::FILE* file) : _file(file) {
    // Other threads' calls on this stream wait until the destructor; the owning thread may still
    // use it, as the lock is counted.
    flockfile(_file);
}
LockedReader::~LockedReader() {
    funlockfile(_file);
}
int LockedReader::get() {
    return getc_unlocked(_file);
}

#endif

}  // namespace orbiscope::system_file
