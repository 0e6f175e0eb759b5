// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_package.h"

#include <zip.h>

#include <algorithm>

#include "orbiscope/firmware/flash_constants.h"
#include "orbiscope/firmware/update_log.h"

namespace orbiscope {
namespace {

std::string first_line(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

}  // namespace

struct Resources::Archive {
    zip_t* zip = nullptr;
};

Resources::Resources(const std::string& zip_path) : _archive(std::make_unique<Archive>()) {
    int code = 0;
    _archive->zip = zip_open(zip_path.c_str(), ZIP_RDONLY, &code);
    if (!_archive->zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw PackageError(reason + ": '" + zip_path + "'");
    }
}

Resources::~Resources() {
    if (_archive->zip) zip_discard(_archive->zip);
}

bool Resources::has(const std::string& member) const {
    return zip_name_locate(_archive->zip, member.c_str(), 0) >= 0;
}

std::size_t Resources::size(const std::string& member) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(_archive->zip, member.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw PackageError("В архиве нет файла " + member);
    return static_cast<std::size_t>(stat.size);
}

Bytes Resources::read(const std::string& member, std::size_t limit) const {
    Bytes data(std::min(size(member), limit), '\0');
    zip_file_t* file = zip_fopen(_archive->zip, member.c_str(), 0);
    if (!file) throw PackageError(member + ": " + zip_strerror(_archive->zip));
    const zip_int64_t got = zip_fread(file, data.data(), data.size());
    const std::string reason = got < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (got != static_cast<zip_int64_t>(data.size()))
        throw PackageError(member + ": " +
                           (reason.empty() ? "файл прочитан не полностью" : reason));
    return data;
}

int Resources::get_firmware_chunks_num() const {
    std::size_t chunks = 0;
    for (const char* image : {BOOTLOADER_MEMBER, ARM_MEMBER, RXCORE_MEMBER})
        chunks += (size(image) + CHUNK_SIZE - 1) / CHUNK_SIZE;
    return static_cast<int>(chunks);
}

PackageCheck check_firmware_zip(const std::string& zip_path) {
    try {
        const Resources package(zip_path);
        for (const char* member : {BOOTLOADER_MEMBER, ARM_MEMBER, RXCORE_MEMBER, FLASH_TOOL_MEMBER})
            if (!package.has(member) || package.size(member) % 4 != 0) return {};
        if (!package.has(VERSION_MEMBER)) return {true, ""};
        return {true, strip_blanks(first_line(package.read(VERSION_MEMBER, VERSION_READ_LIMIT)))};
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace orbiscope
