#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "orbiscope/protocol/file_stream.h"
#include "orbiscope/protocol/memory_stream.h"

using namespace orbiscope;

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
    EXPECT_EQ(stream.read(2), "");
    EXPECT_EQ(stream.read(2), "cd");
}

TEST(MemoryStream, ReadlineUpToTheLineFeedOrThePause) {
    MemoryStream stream{"one\ntw", "o\n"};
    EXPECT_EQ(stream.readline(), "one\n");
    EXPECT_EQ(stream.readline(), "tw");
    EXPECT_EQ(stream.readline(), "o\n");
    EXPECT_EQ(stream.readline(), "");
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
        path_ = std::filesystem::temp_directory_path() /
                ("orbiscope_file_stream_" + std::to_string(::getpid()));
        std::ofstream(path_, std::ios::binary) << Bytes("KLTR\0x\nline two\npartial", 23);
    }
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_;
};

TEST_F(FileStreamTest, ReadsBytesAndLinesToTheEnd) {
    FileStream stream(path_.string());
    EXPECT_EQ(stream.read(4), "KLTR");
    EXPECT_EQ(stream.readline(), Bytes("\0x\n", 3));
    EXPECT_EQ(stream.readline(), "line two\n");
    EXPECT_EQ(stream.read(100), "partial");
    EXPECT_EQ(stream.read(1), "");
    EXPECT_EQ(stream.readline(), "");
    EXPECT_EQ(stream.timeout(), std::nullopt);
}

TEST_F(FileStreamTest, RefusesWrites) {
    FileStream stream(path_.string());
    EXPECT_THROW(stream.write("KLTR"), StreamError);
}

TEST(FileStream, OpenAndReadFailuresAreStreamErrors) {
    EXPECT_THROW(FileStream("/nonexistent/orbiscope.log"), StreamError);
    try {
        FileStream directory(std::filesystem::temp_directory_path().string());
        EXPECT_THROW(directory.read(4), StreamError);
    } catch (const StreamError&) {
        // Some systems refuse to open a directory at all; that is fine too.
    }
}
