// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the firmware package: which archives count as packages, their version line, and how
// many chunks their images make.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "orbiscope/firmware/firmware_package.h"
#include "package_builder.h"

namespace orbiscope {
namespace {

using testing::firmware_members;
using testing::PackageMember;
using testing::test_image;
using testing::write_package;

class FirmwarePackage : public ::testing::Test {
  protected:
    std::string path(const std::string& name) const {
        return _dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string package(const std::vector<PackageMember>& members) const {
        const std::string file = path("package.zip");
        write_package(file, members);
        return file;
    }

  private:
    QTemporaryDir _dir;
};

std::vector<PackageMember> with(std::vector<PackageMember> members, PackageMember extra) {
    members.push_back(std::move(extra));
    return members;
}

std::vector<PackageMember> without(std::vector<PackageMember> members, const std::string& name) {
    std::erase_if(members, [&](const PackageMember& m) { return m.name == name; });
    return members;
}

TEST_F(FirmwarePackage, CheckFindsMembersAndVersionLine) {
    const auto base = firmware_members(8, 8, 8);
    struct Case {
        const char* what;
        std::vector<PackageMember> members;
        PackageCheck expected;
    } cases[] = {
        {"version with more lines",
         with(base, {"version.info", "1.2.3-4\nbuilt today\n"}),
         {true, "1.2.3-4"}},
        {"version trimmed", with(base, {"version.info", " \t2.0.1 \r\n"}), {true, "2.0.1"}},
        {"no version.info", base, {true, ""}},
        {"empty version.info", with(base, {"version.info", ""}), {true, ""}},
        {"no flash tool", without(base, "flash_tool.bin"), {false, ""}},
        {"no rxcore", without(base, "rxcore.bin"), {false, ""}},
        {"member in a folder",
         with(without(base, "arm.bin"), {"fw/arm.bin", Bytes(8, 'a')}),
         {false, ""}},
        {"name differs in case",
         with(without(base, "arm.bin"), {"ARM.bin", Bytes(8, 'a')}),
         {false, ""}},
        {"image not whole words",
         with(without(base, "arm.bin"), {"arm.bin", Bytes(6, 'a')}),
         {false, ""}},
        {"flash tool not whole words",
         with(without(base, "flash_tool.bin"), {"flash_tool.bin", Bytes(1001, 'f')}),
         {false, ""}},
    };
    for (const auto& c : cases) {
        const auto check = check_firmware_zip(package(c.members));
        EXPECT_EQ(check.valid, c.expected.valid) << c.what;
        EXPECT_EQ(check.version, c.expected.version) << c.what;
    }
}

TEST_F(FirmwarePackage, CheckRefusesWhatIsNoArchive) {
    std::ofstream(path("text.zip")) << "not a zip archive at all";
    std::ofstream(path("empty.zip"));
    for (const char* name : {"text.zip", "empty.zip", "missing.zip"}) {
        const auto check = check_firmware_zip(path(name));
        EXPECT_FALSE(check.valid) << name;
        EXPECT_EQ(check.version, "") << name;
    }
    EXPECT_THROW(Resources(path("text.zip")), PackageError);
    EXPECT_THROW(Resources(path("missing.zip")), PackageError);
}

// The archive's directory and local header give version.info a size of nearly 4 GB; its data is
// a few bytes. The check must not believe the size: it reads a bounded start, finds it short and
// calls the package damaged.
TEST_F(FirmwarePackage, CheckDoesNotTrustADeclaredVersionSize) {
    const std::string file = package(with(firmware_members(8, 8, 8), {"version.info", "1.0\n"}));
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The uncompressed size sits 8 bytes before the name in a local header, 22 in the directory.
    int patched = 0;
    for (std::size_t at = bytes.find("version.info"); at != std::string::npos;
         at = bytes.find("version.info", at + 1)) {
        const std::size_t field = at - (patched == 0 ? 8 : 22);
        bytes.replace(field, 4, "\xf0\xff\xff\xff");
        ++patched;
    }
    ASSERT_EQ(patched, 2);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    const auto check = check_firmware_zip(file);
    EXPECT_FALSE(check.valid);
    EXPECT_EQ(check.version, "");
}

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

TEST_F(FirmwarePackage, ReadsMembersAsStored) {
    const Resources resources(package(firmware_members(12, 40000, 4)));
    EXPECT_EQ(resources.bootloader(), test_image(12, 1));
    EXPECT_EQ(resources.arm(), test_image(40000, 2));
    EXPECT_EQ(resources.rxcore(), test_image(4, 3));
    EXPECT_EQ(resources.flash_tool(), test_image(1600, 4));
    EXPECT_THROW(resources.read("version.info"), PackageError);
}

}  // namespace
}  // namespace orbiscope
