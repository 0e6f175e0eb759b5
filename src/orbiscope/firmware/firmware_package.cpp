// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_package.h"

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "orbiscope/firmware/update_log.h"

namespace orbiscope {
namespace {

// Members are read in pieces of this size, so that the bytes held never run far past the size
// the archive declares.
constexpr std::size_t READ_PIECE = 64 * 1024;
// Ends in a space because a member name or a general phrase is appended.
constexpr const char* DUPLICATE_NAME = "в архиве несколько файлов ";

// The members whose bytes are kept. Others are still read and verified, then dropped.
const std::array<const char*, 5> KNOWN_MEMBERS = {BOOTLOADER_MEMBER, ARM_MEMBER, RXCORE_MEMBER,
                                                  FLASH_TOOL_MEMBER, VERSION_MEMBER};

// Without a line break the search returns npos and substr() takes the whole text.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

std::string error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied before the error object is released, since the string belongs to that object.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

bool is_known(const std::string& name) {
    for (const char* known : KNOWN_MEMBERS)
        if (name == known) return true;
    return false;
}

std::uint32_t crc_of(const Bytes& data) {
    uLong crc = crc32(0, nullptr, 0);
    for (std::size_t at = 0; at < data.size();) {
        // zlib takes the length as a uInt, so larger data goes in pieces of at most 1 GiB and the
        // cast cannot cut the length short.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(data.size() - at, 1u << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + at), piece);
        at += piece;
    }
    return static_cast<std::uint32_t>(crc);
}

// One member's bytes, read to its end: libzip compares the CRC (and, for a compressed member, the
// size) only on the read that finds the end, and reports a mismatch there or on closing. It skips
// the comparison for a member that declares no data, so the CRC is compared here once more.
Bytes read_member(zip_t* zip, zip_uint64_t index, const std::string& name, std::size_t declared,
                  std::uint32_t crc) {
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    if (!file) throw PackageError(name + ": " + zip_strerror(zip));
    Bytes data;  // grows with what arrives, not with what the archive declares
    std::vector<char> piece(READ_PIECE);
    // Failures are noted rather than thrown inside the loop, so that the member is closed first.
    // The first one noted is the one reported.
    std::string failure;
    while (true) {
        const zip_int64_t got = zip_fread(file, piece.data(), piece.size());
        if (got < 0) {
            failure = zip_file_strerror(file);
            break;
        }
        if (got == 0) break;
        // Tested before appending, so data never exceeds the declared size: with 100 declared,
        // pieces of 60 and 50 bytes fail at the second, which is not kept.
        if (data.size() + static_cast<std::size_t>(got) > declared) {
            failure =
                "данных больше, чем объявлено в архиве (" + std::to_string(declared) + " байт)";
            break;
        }
        data.append(piece.data(), static_cast<std::size_t>(got));
    }
    // Closing can itself report an error, but it must not replace an earlier one.
    const int closed = zip_fclose(file);
    if (failure.empty() && closed != 0) failure = error_text(closed);
    if (failure.empty() && data.size() != declared)
        failure = "прочитано " + std::to_string(data.size()) + " байт из объявленных " +
                  std::to_string(declared);
    if (failure.empty() && crc_of(data) != crc) failure = "CRC error";
    if (!failure.empty()) throw PackageError(name + ": " + failure);
    return data;
}

// libzip says "File already exists" when the directory names one member twice.
std::string open_error_text(int code) {
    return code == ZIP_ER_EXISTS ? DUPLICATE_NAME + std::string("с одним именем")
                                 : error_text(code);
}

// Discarding frees the archive without writing anything back, which suits one opened only for
// reading.
struct CloseArchive {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using OpenArchive = std::unique_ptr<zip_t, CloseArchive>;

// Opened with the consistency check: every local header must agree with the directory (sizes, CRC,
// method, name), and no two members may share bytes.
OpenArchive open_archive_file(const std::string& zip_path) {
    int code = 0;
    OpenArchive zip(zip_open(zip_path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) throw PackageError(open_error_text(code) + ": '" + zip_path + "'");
    return zip;
}

OpenArchive open_archive_in_memory(const Bytes& archive) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 means libzip neither copies nor frees the buffer, so the archive bytes must outlive
    // the handle returned.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    zip_t* zip =
        source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!zip) {
        // libzip takes over the source only when opening succeeds; after a failure it still has to
        // be freed here.
        if (source) zip_source_free(source);
        const std::string reason = open_error_text(zip_error_code_zip(&error));
        zip_error_fini(&error);
        throw PackageError(reason);
    }
    zip_error_fini(&error);
    return OpenArchive(zip);
}

struct Entry {
    zip_uint64_t index;
    std::string name;
    std::size_t size;
    std::uint32_t crc;
};

// Every member with the size it declares; refuses sizes over the bounds and names given twice
// before a single byte is read.
std::vector<Entry> list_entries(zip_t* zip) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0) throw PackageError(zip_strerror(zip));
    std::vector<Entry> entries;
    std::set<std::string> names;
    std::size_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, 0, &stat) != 0) throw PackageError(zip_strerror(zip));
        // libzip flags which fields it filled in; one without its flag must not be read.
        if (!(stat.valid & ZIP_STAT_NAME) || !(stat.valid & ZIP_STAT_SIZE) ||
            !(stat.valid & ZIP_STAT_CRC))
            throw PackageError("запись " + std::to_string(index) +
                               " архива без имени, размера или CRC");
        const std::string name = stat.name;
        if (!names.insert(name).second) throw PackageError(DUPLICATE_NAME + name);
        if (stat.size > MEMBER_LIMIT)
            throw PackageError(name + ": объявлено " + std::to_string(stat.size) +
                               " байт, больше предела " + std::to_string(MEMBER_LIMIT));
        // The member's own size is checked first, so the sum passes PACKAGE_LIMIT by at most one
        // member before it is refused. A total equal to the limit is accepted.
        total += static_cast<std::size_t>(stat.size);
        if (total > PACKAGE_LIMIT)
            throw PackageError("файлы архива вместе больше предела " +
                               std::to_string(PACKAGE_LIMIT) + " байт");
        entries.push_back({index, name, static_cast<std::size_t>(stat.size), stat.crc});
    }
    return entries;
}

// The same rule as require_whole_words(), tested on loading so that the message can name the
// member, before firmware_crc() would refuse the data.
void require_image(const std::string& name, const Bytes& data) {
    if (data.size() % 4 != 0)
        throw PackageError(name + ": длина " + std::to_string(data.size()) + " байт не кратна 4");
}

}  // namespace

// The temporary handle lives until the delegated constructor has finished, so the archive is open
// throughout the reading and is closed even when that throws.
Resources::Resources(const std::string& zip_path) : Resources(open_archive_file(zip_path).get()) {}

// The archive bytes are only borrowed, which is enough because every member is copied out before
// this returns.
Resources Resources::from_archive_bytes(const Bytes& archive) {
    return Resources(open_archive_in_memory(archive).get());
}

Resources::Resources(zip_t* zip) {
    std::map<std::string, Bytes> known;
    // Every member is read, known or not, so damage in an unrelated one also refuses the package.
    for (const Entry& entry : list_entries(zip)) {
        Bytes data = read_member(zip, entry.index, entry.name, entry.size, entry.crc);
        if (is_known(entry.name)) known.emplace(entry.name, std::move(data));
    }
    // Moves the bytes out of the map, so each name may be taken only once; a second call would
    // find the entry but not its contents. A missing member or a length that is not whole words
    // throws.
    const auto take = [&](const char* name) {
        const auto found = known.find(name);
        if (found == known.end()) throw PackageError(std::string("в архиве нет файла ") + name);
        require_image(name, found->second);
        return std::move(found->second);
    };
    _bootloader = take(BOOTLOADER_MEMBER);
    _arm = take(ARM_MEMBER);
    _rxcore = take(RXCORE_MEMBER);
    _flash_tool = take(FLASH_TOOL_MEMBER);
    // The tool must have room for its own word count; exactly the minimum size is enough.
    if (_flash_tool.size() < FLASH_TOOL_MIN_SIZE)
        throw PackageError(std::string(FLASH_TOOL_MEMBER) + ": " +
                           std::to_string(_flash_tool.size()) + " байт, меньше " +
                           std::to_string(FLASH_TOOL_MIN_SIZE) +
                           ": в нём нет места для числа его слов");
    // The version is optional: a package without it still loads. The text is cut to the limit
    // before its first line is sought, so a file without line breaks cannot yield an overlong
    // version.
    if (const auto version = known.find(VERSION_MEMBER); version != known.end())
        _version = strip_blanks(first_line(version->second.substr(0, VERSION_READ_LIMIT)));
}

int Resources::get_firmware_chunks_num() const {
    std::size_t chunks = 0;
    // Each image is rounded up by itself, since a chunk never spans two images: CHUNK_SIZE bytes
    // make one chunk, one byte more makes two. The flash tool is not counted.
    for (const Bytes* image : {&_bootloader, &_arm, &_rxcore})
        chunks += (image->size() + CHUNK_SIZE - 1) / CHUNK_SIZE;
    return static_cast<int>(chunks);
}

// Turns any standard exception from loading into a failed result with its text, so callers test
// the outcome instead of catching.
PackageCheck check_firmware_zip(const std::string& zip_path) {
    try {
        auto package = std::make_shared<const Resources>(zip_path);
        // Braced initializers are evaluated left to right, so the version is read before the
        // pointer is moved away.
        return {true, package->version(), "", std::move(package)};
    } catch (const std::exception& error) {
        return {false, "", error.what(), nullptr};
    }
}

}  // namespace orbiscope
