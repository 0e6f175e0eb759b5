// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tiny firmware packages written by the tests themselves, and images whose bytes include the
// values the boot loader's packets must escape.
#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "orbiscope/protocol/message.h"

namespace orbiscope::testing {

struct PackageMember {
    std::string name;
    Bytes data;
};

// `size` bytes that cycle through every value, 0x04, 0x05 and 0x0F included; `seed` shifts them
// so that two images differ.
inline Bytes test_image(std::size_t size, int seed = 0) {
    Bytes image(size, '\0');
    for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return image;
}

enum class Compression { stored, deflated };

inline void write_package(const std::string& path, const std::vector<PackageMember>& members,
                          Compression compression = Compression::deflated) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) throw std::runtime_error("cannot create " + path);
    for (const auto& member : members) {
        zip_source_t* source = zip_source_buffer(zip, member.data.data(), member.data.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
        const zip_int32_t method =
            compression == Compression::stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (index < 0 ||
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), method, 0) != 0) {
            if (index < 0) zip_source_free(source);
            zip_discard(zip);
            throw std::runtime_error("cannot add " + member.name);
        }
    }
    if (zip_close(zip) != 0) throw std::runtime_error("cannot write " + path);
}

inline Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Byte edits of a written archive, as damage on a disk or a download would make them. A member
// is found by its name in its local header (30 bytes, the name at their end) and in its entry of
// the central directory (46 bytes, likewise).
class ArchiveBytes {
  public:
    explicit ArchiveBytes(Bytes bytes) : bytes(std::move(bytes)) {}

    // Where the member's stored (perhaps compressed) data begins.
    std::size_t data_offset(const std::string& name) const {
        const std::size_t header = local_header(name);
        return header + 30 + field16(header + 26) + field16(header + 28);
    }
    std::size_t stored_size(const std::string& name) const {
        return field32(local_header(name) + 18);
    }
    // One bit of the member's data, in the middle of it.
    void flip_bit(const std::string& name) {
        bytes[data_offset(name) + stored_size(name) / 2] ^= 0x10;
    }
    // The uncompressed size both headers (or only the local one) declare; `stored_too` for a member
    // kept as it is.
    void declare_size(const std::string& name, std::uint32_t size, bool stored_too,
                      bool local_only = false) {
        for (const auto& [header, sizes_at] :
             {std::pair{local_header(name), 18}, {central_entry(name), 20}}) {
            set32(header + sizes_at + 4, size);
            if (stored_too) set32(header + sizes_at, size);
            if (local_only) break;
        }
    }
    // A new name of the same length in both headers.
    void rename(const std::string& name, const std::string& to) {
        if (to.size() != name.size()) throw std::logic_error("names differ in length");
        bytes.replace(local_header(name) + 30, name.size(), to);
        bytes.replace(central_entry(name) + 46, name.size(), to);
    }

    Bytes bytes;

  private:
    std::size_t find_header(const std::string& name, const char* signature,
                            std::size_t name_at) const {
        for (std::size_t at = bytes.find(name); at != Bytes::npos; at = bytes.find(name, at + 1))
            if (at >= name_at && bytes.compare(at - name_at, 4, signature) == 0)
                return at - name_at;
        throw std::logic_error("no header for " + name);
    }
    std::size_t local_header(const std::string& name) const {
        return find_header(name, "PK\x03\x04", 30);
    }
    std::size_t central_entry(const std::string& name) const {
        return find_header(name, "PK\x01\x02", 46);
    }
    std::uint32_t field16(std::size_t at) const {
        return static_cast<std::uint8_t>(bytes[at]) |
               static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
    }
    std::uint32_t field32(std::size_t at) const { return field16(at) | field16(at + 2) << 16; }
    void set32(std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
    }
};

// The four required members with images of the given lengths and a flash tool of four packets.
inline std::vector<PackageMember> firmware_members(std::size_t bootloader, std::size_t arm,
                                                   std::size_t rxcore) {
    return {{"bootloader.bin", test_image(bootloader, 1)},
            {"arm.bin", test_image(arm, 2)},
            {"rxcore.bin", test_image(rxcore, 3)},
            {"flash_tool.bin", test_image(1600, 4)}};
}

}  // namespace orbiscope::testing
