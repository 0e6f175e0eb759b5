// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the firmware package: which archives count as packages, their version line, how many
// chunks their images make, and the damaged, oversized and ambiguous archives that are refused
// before anything reaches the receiver.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "orbiscope/firmware/firmware_package.h"
#include "package_builder.h"

namespace orbiscope {
namespace {

using testing::ArchiveBytes;
using testing::Compression;
using testing::firmware_members;
using testing::PackageMember;
using testing::test_image;
using testing::write_package;

// Real zip archives are written to a temporary directory and read back either through
// check_firmware_zip, which returns a reason for a refusal, or through Resources, which throws
// PackageError. The damage tests build a sound archive, load its bytes, change headers or data in
// memory and write the result back before checking it. All built and rewritten archives share one
// file name, so each call replaces the one before, and an archive must be used before the next is
// made.
class FirmwarePackage : public ::testing::Test {
  protected:
    // Only joins the name to the directory and creates nothing, which is what makes "missing.zip"
    // a file that does not exist.
    std::string path(const std::string& name) const {
        return _dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string package(const std::vector<PackageMember>& members,
                        Compression compression = Compression::deflated) const {
        const std::string file = path("package.zip");
        write_package(file, members, compression);
        return file;
    }
    // The package's bytes, to be damaged and written back with rewrite().
    ArchiveBytes archive(const std::vector<PackageMember>& members,
                         Compression compression = Compression::deflated) const {
        // Goes through the disk, so the bytes to be damaged are exactly those that the undamaged
        // check reads.
        return ArchiveBytes(testing::read_file(package(members, compression)));
    }
    std::string rewrite(const ArchiveBytes& archive) const {
        const std::string file = path("package.zip");
        testing::write_file(file, archive.bytes);
        return file;
    }

  private:
    // Removed with the fixture, and every test has a fixture of its own, so no archive is carried
    // over to another test.
    QTemporaryDir _dir;
};

// Takes the list by value, so the caller's base stays as it was. It does not look for a member of
// the same name: to replace one, call without() first.
std::vector<PackageMember> with(std::vector<PackageMember> members, PackageMember extra) {
    members.push_back(std::move(extra));
    return members;
}

std::vector<PackageMember> without(std::vector<PackageMember> members, const std::string& name) {
    std::erase_if(members, [&](const PackageMember& m) { return m.name == name; });
    return members;
}

// Each row departs from a base that is valid by itself, so the verdict hangs on that one change.
// Images must be whole 4-byte words: 8 bytes pass, 6 and 1001 do not. The flash tool of 20 bytes
// is whole words too, so its length alone refuses it, and 24 is the smallest size that holds bytes
// 20 to 23.
TEST_F(FirmwarePackage, CheckFindsMembersAndVersionLine) {
    const auto base = firmware_members(8, 8, 8);
    struct Case {
        const char* what;
        std::vector<PackageMember> members;
        bool valid;
        std::string version;
    } cases[] = {
        {"version with more lines", with(base, {"version.info", "1.2.3-4\nbuilt today\n"}), true,
         "1.2.3-4"},
        {"version trimmed", with(base, {"version.info", " \t2.0.1 \r\n"}), true, "2.0.1"},
        {"no version.info", base, true, ""},
        {"empty version.info", with(base, {"version.info", ""}), true, ""},
        {"other members beside", with(base, {"notes/readme.txt", "hello"}), true, ""},
        {"no flash tool", without(base, "flash_tool.bin"), false, ""},
        {"no rxcore", without(base, "rxcore.bin"), false, ""},
        {"member in a folder", with(without(base, "arm.bin"), {"fw/arm.bin", Bytes(8, 'a')}), false,
         ""},
        {"name differs in case", with(without(base, "arm.bin"), {"ARM.bin", Bytes(8, 'a')}), false,
         ""},
        {"image not whole words", with(without(base, "arm.bin"), {"arm.bin", Bytes(6, 'a')}), false,
         ""},
        {"flash tool not whole words",
         with(without(base, "flash_tool.bin"), {"flash_tool.bin", Bytes(1001, 'f')}), false, ""},
        // The flash tool's word count goes into its bytes 20 to 23.
        {"flash tool of 20 bytes",
         with(without(base, "flash_tool.bin"), {"flash_tool.bin", Bytes(20, 'f')}), false, ""},
        {"flash tool of 24 bytes",
         with(without(base, "flash_tool.bin"), {"flash_tool.bin", Bytes(24, 'f')}), true, ""},
    };
    for (const auto& c : cases) {
        const auto check = check_firmware_zip(package(c.members));
        EXPECT_EQ(check.valid, c.valid) << c.what << ": " << check.reason;
        EXPECT_EQ(check.version, c.version) << c.what;
        // The package pointer, the empty reason and the valid flag must agree in every row, so a
        // caller may rely on any one of them.
        EXPECT_EQ(check.package != nullptr, c.valid) << c.what;
        EXPECT_EQ(check.reason.empty(), c.valid) << c.what;
    }
}

TEST_F(FirmwarePackage, CheckRefusesWhatIsNoArchive) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the check opens it. The next line writes nothing and leaves a file of zero bytes.
    std::ofstream(path("text.zip")) << "not a zip archive at all";
    std::ofstream(path("empty.zip"));
    for (const char* name : {"text.zip", "empty.zip", "missing.zip"}) {
        const auto check = check_firmware_zip(path(name));
        EXPECT_FALSE(check.valid) << name;
        EXPECT_EQ(check.version, "") << name;
        EXPECT_FALSE(check.reason.empty()) << name;
    }
    EXPECT_THROW(Resources(path("text.zip")), PackageError);
    EXPECT_THROW(Resources(path("missing.zip")), PackageError);
}

// A bit flipped in the data of any member, or a size declared 4 bytes short (the member would be
// flashed truncated), stored or deflated: the CRC or the size no longer matches what the member
// holds once it is read to its end. A size that only the local header gets wrong makes the two
// headers disagree.
TEST_F(FirmwarePackage, DamagedMembersAreRefusedByName) {
    // notes.txt is no part of the firmware, yet it is damaged like the others: one bad member
    // refuses the whole archive. "1.0\n" is 4 bytes, so its short size below comes to exactly 0; a
    // shorter member would make that unsigned subtraction wrap.
    const auto members = with(with(firmware_members(40000, 4000, 8000), {"version.info", "1.0\n"}),
                              {"notes.txt", test_image(3000, 9)});
    enum class Damage { bit, short_declared, short_in_local_header };
    for (const Compression compression : {Compression::stored, Compression::deflated}) {
        const bool stored = compression == Compression::stored;
        SCOPED_TRACE(stored ? "stored" : "deflated");
        // The same members pass undamaged in this compression, so the refusals below come from the
        // damage.
        ASSERT_TRUE(check_firmware_zip(package(members, compression)).valid);
        for (const auto& member : members) {
            for (const Damage damage :
                 {Damage::bit, Damage::short_declared, Damage::short_in_local_header}) {
                SCOPED_TRACE(member.name + " damage " + std::to_string(static_cast<int>(damage)));
                // A fresh archive for each case, so that damage does not add up.
                ArchiveBytes damaged = archive(members, compression);
                // Taking off a whole word keeps an image's length a multiple of 4 (40000 becomes
                // 39996), so the whole-word rule cannot be what refuses it.
                const auto short_size = static_cast<std::uint32_t>(member.data.size() - 4);
                if (damage == Damage::bit) damaged.flip_bit(member.name);
                if (damage != Damage::bit)
                    damaged.declare_size(member.name, short_size, stored,
                                         damage == Damage::short_in_local_header);
                const auto check = check_firmware_zip(rewrite(damaged));
                EXPECT_FALSE(check.valid);
                EXPECT_FALSE(check.package);
                // Headers that disagree are reported with the word "inconsistent"; for the other
                // two kinds the reason has to begin with the member's name, since rfind with
                // position 0 matches only at the start.
                if (damage == Damage::short_in_local_header)
                    EXPECT_NE(check.reason.find("inconsistent"), std::string::npos) << check.reason;
                else
                    EXPECT_EQ(check.reason.rfind(member.name, 0), 0u) << check.reason;
            }
        }
    }
}

// A declared size is refused above the bound before anything is allocated; data that inflates past
// what its member declares is refused as it is read, so a bomb costs one read piece at most.
TEST_F(FirmwarePackage, OversizedMembersAreRefusedBeforeTheyAreHeld) {
    // Four bytes above the bound. Zeros deflate to very little, so the archive stays small while
    // the member is too large.
    const Bytes zeros(MEMBER_LIMIT + 4, '\0');
    const auto bomb = with(without(firmware_members(8, 8, 8), "rxcore.bin"), {"rxcore.bin", zeros});
    const auto plain = firmware_members(8, 8, 8);
    struct Case {
        const char* what;
        // A reference, so the table does not copy the large member; both lists are declared before
        // the table and outlive it.
        const std::vector<PackageMember>& members;
        // Without a value the headers keep the true size.
        std::optional<std::uint32_t> declared;
        std::string reason;
    } cases[] = {
        {"rxcore.bin declares 4 GB", plain, 0xF0000000u, "rxcore.bin: объявлено 4026531840 байт"},
        {"a bomb that declares its size", bomb, std::nullopt,
         "rxcore.bin: объявлено " + std::to_string(zeros.size()) + " байт"},
        {"a bomb that declares 4 KiB", bomb, 4096u,
         "rxcore.bin: данных больше, чем объявлено в архиве (4096 байт)"},
    };
    for (const auto& c : cases) {
        ArchiveBytes archived = archive(c.members);
        // 4096 lies within the bound, so that archive gets past the check of declared sizes and is
        // stopped only while its data is read. The plain archive really holds 8 bytes in
        // rxcore.bin, so there the declared size alone is the reason.
        if (c.declared) archived.declare_size("rxcore.bin", *c.declared, false);
        const auto check = check_firmware_zip(rewrite(archived));
        EXPECT_FALSE(check.valid) << c.what;
        EXPECT_EQ(check.reason.rfind(c.reason, 0), 0u) << c.what << ": " << check.reason;
    }
}

TEST_F(FirmwarePackage, AMemberNamedTwiceIsRefused) {
    for (const char* name : {"rxcore.bin", "version.info"}) {
        std::string twin = name;
        // The twin differs only in its last character ("rxcore.bi~"), so it has the same length as
        // the name it gets later and the rename need not move anything in the archive.
        twin.back() = '~';
        ArchiveBytes archived = archive(
            with(with(firmware_members(8, 8, 8), {"version.info", "1"}), {twin, test_image(8, 7)}));
        // The writer sees two distinct names; the duplicate appears only now, in the finished
        // bytes.
        archived.rename(twin, name);
        const auto check = check_firmware_zip(rewrite(archived));
        EXPECT_FALSE(check.valid) << name;
        EXPECT_EQ(check.reason.rfind("в архиве несколько файлов ", 0), 0u) << check.reason;
    }
}

// A chunk holds 32768 bytes and each image starts a new one. In the first row 65536 fills exactly
// 2, 32772 needs 2 and 4 needs 1, so 5; the sum of 98312 bytes would fit into 4. An empty image
// makes no chunk and is no error.
TEST_F(FirmwarePackage, ChunksRoundUpPerImage) {
    struct Case {
        std::size_t bootloader, arm, rxcore;
        int chunks;
    } cases[] = {
        {65536, 32772, 4, 5},  // 2 + 2 + 1
        {32768, 32768, 32768, 3},
        {40000, 0, 4, 3},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const Resources resources(package(firmware_members(c.bootloader, c.arm, c.rxcore)));
        EXPECT_EQ(resources.get_firmware_chunks_num(), c.chunks)
            << c.bootloader << " " << c.arm << " " << c.rxcore;
    }
}

// The second argument of test_image differs for each member, so images handed out under the wrong
// name would not compare equal.
TEST_F(FirmwarePackage, ReadsMembersAsStoredFromAFileOrFromMemory) {
    const std::string file = package(with(firmware_members(12, 40000, 4), {"version.info", "3.1"}));
    const Resources from_file(file);
    const Resources from_memory = Resources::from_archive_bytes(testing::read_file(file));
    for (const Resources* resources : {&from_file, &from_memory}) {
        EXPECT_EQ(resources->bootloader(), test_image(12, 1));
        EXPECT_EQ(resources->arm(), test_image(40000, 2));
        EXPECT_EQ(resources->rxcore(), test_image(4, 3));
        EXPECT_EQ(resources->flash_tool(), test_image(1600, 4));
        EXPECT_EQ(resources->version(), "3.1");
    }
    // The text starts with the signature of a zip local header but has no directory behind it, so
    // the right first bytes are not enough.
    EXPECT_THROW(Resources::from_archive_bytes("PK\x03\x04 cut short"), PackageError);
}

}  // namespace
}  // namespace orbiscope
