// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/memory_stream.h"

using namespace orbiscope;

// Checks the two byte sources behind one read and readline interface, a scripted one in memory and
// a read-only one over a file. Each string given to MemoryStream is a separate burst, and the end
// of a burst acts as a pause: a read stops short there and the next one goes on. The file tests
// build a small file for each test and expect no pauses, only an end. At the end of either source
// the reads return an empty string.
TEST(MemoryStream, ReadsStopShortAtAPauseThenGoOn) {
    MemoryStream stream{"abc", "defg"};
    EXPECT_EQ(stream.read(2), "ab");
    EXPECT_EQ(stream.read(4), "c");  // runs into the pause
    EXPECT_EQ(stream.read(3), "def");
    EXPECT_EQ(stream.read(1), "g");
    EXPECT_EQ(stream.read(1), "");
    EXPECT_EQ(stream.remaining(), 0u);
}

TEST(MemoryStream, ReadExactlyToAPauseLetsTheNextReadTimeOut) {
    MemoryStream stream{"ab", "cd"};
    EXPECT_EQ(stream.read(2), "ab");
    // The first read ended exactly at the pause without running into it, so the pause is still due
    // and costs one empty read before "cd".
    EXPECT_EQ(stream.read(2), "");
    EXPECT_EQ(stream.read(2), "cd");
}

TEST(MemoryStream, ReadlineUpToTheLineFeedOrThePause) {
    MemoryStream stream{"one\ntw", "o\n"};
    EXPECT_EQ(stream.readline(SIZE_MAX), "one\n");
    EXPECT_EQ(stream.readline(SIZE_MAX), "tw");
    EXPECT_EQ(stream.readline(SIZE_MAX), "o\n");
    EXPECT_EQ(stream.readline(SIZE_MAX), "");
}

TEST(MemoryStream, ReadlineStopsAtItsLimit) {
    MemoryStream stream{"abcdef\n", "gh"};
    EXPECT_EQ(stream.readline(4), "abcd");
    // The line feed ends this line after three bytes, below the limit of four. It is also the
    // burst's last byte, so the pause follows as an empty read.
    EXPECT_EQ(stream.readline(4), "ef\n");
    EXPECT_EQ(stream.readline(4), "");  // the pause
    EXPECT_EQ(stream.readline(2), "gh");
    EXPECT_EQ(stream.readline(2), "");
}

TEST(MemoryStream, KeepsWhatIsWritten) {
    MemoryStream stream;
    stream.write("KL");
    stream.write(Bytes("\0TR", 3));
    EXPECT_EQ(stream.written(), Bytes("KL\0TR", 5));
}

class FileStreamTest : public testing::Test {
  protected:
    void SetUp() override {
        _path = std::filesystem::temp_directory_path() /
                ("orbiscope_file_stream_" + std::to_string(::getpid()));
        // The explicit length keeps the zero byte: 7 bytes up to the first line feed, 9 for "line
        // two\n" and 7 for "partial" make 23.
        std::ofstream(_path, std::ios::binary) << Bytes("KLTR\0x\nline two\npartial", 23);
    }
    void TearDown() override { std::filesystem::remove(_path); }
    std::filesystem::path _path;
};

TEST_F(FileStreamTest, ReadsBytesAndLinesToTheEnd) {
    FileStream stream(_path.string());
    EXPECT_EQ(stream.read(4), "KLTR");
    EXPECT_EQ(stream.readline(SIZE_MAX), Bytes("\0x\n", 3));
    EXPECT_EQ(stream.readline(SIZE_MAX), "line two\n");
    // Asking for more than is left returns the 7 remaining bytes, not an error.
    EXPECT_EQ(stream.read(100), "partial");
    EXPECT_EQ(stream.read(1), "");
    EXPECT_EQ(stream.readline(SIZE_MAX), "");
    EXPECT_EQ(stream.timeout(), std::nullopt);
}

TEST_F(FileStreamTest, ReadlineStopsAtItsLimit) {
    FileStream stream(_path.string());
    EXPECT_EQ(stream.readline(3), "KLT");
    EXPECT_EQ(stream.readline(3), Bytes("R\0x", 3));
    EXPECT_EQ(stream.readline(3), "\n");
    // A limit of zero takes nothing, so the next call still gets the whole second line.
    EXPECT_EQ(stream.readline(0), "");
    EXPECT_EQ(stream.readline(SIZE_MAX), "line two\n");
}

TEST_F(FileStreamTest, RefusesWrites) {
    FileStream stream(_path.string());
    EXPECT_THROW(stream.write("KLTR"), StreamError);
}

TEST(FileStream, OpenFailuresAreStreamErrorsWithTheSystemText) {
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {"/nonexistent/orbiscope.log", "No such file or directory"},
        {std::filesystem::temp_directory_path().string(), "Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            FileStream stream(c.path);
            ADD_FAILURE() << c.path << " opened";
        } catch (const StreamError& error) {
            EXPECT_EQ(std::string(error.what()), c.path + ": " + c.text);
        }
    }
}
