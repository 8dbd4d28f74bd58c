#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/errors.h"

namespace fs = std::filesystem;

namespace {

class ReadWholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quorvan_files_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  fs::path dir_;
};

TEST_F(ReadWholeFileTest, GivesEveryByteAsWritten) {
  std::string large(300'000, 'x');  // more than one chunk of the reading loop
  for (size_t i = 0; i < large.size(); i += 97) large[i] = static_cast<char>(i % 256);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""}, {"lines", std::string("a\r\nb\nc\rd\0e\x1a tail", 16)}, {"large", large}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quorvan::platform::ReadWholeFile(Write(c.name, c.bytes), "IDL file"), c.bytes);
  }
}

TEST_F(ReadWholeFileTest, ReadsAFileWithoutASizeToItsEnd) {
  // /proc files report size 0 and still have content
  const std::string status = quorvan::platform::ReadWholeFile("/proc/self/status", "status");
  EXPECT_NE(status.find("VmRSS:"), std::string::npos);
}

TEST_F(ReadWholeFileTest, FailureNamesRoleFileAndReason) {
  const std::string missing = (dir_ / "missing.idl").string();
  for (const std::string& name : {missing, dir_.string()}) {
    SCOPED_TRACE(name);
    try {
      quorvan::platform::ReadWholeFile(name, "IDL file");
      FAIL() << "no error";
    } catch (const quorvan::EInOutError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("cannot read IDL file " + name + ": ", 0), 0u) << text;
    }
  }
}

}  // namespace
