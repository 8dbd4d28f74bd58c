#pragma once

// What the whole-file tests of every system share: a fresh directory per
// test, files written into it, and the message of a failed read or write.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "platform/files.h"

namespace quorvan::platform {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The message of the EInOutError that f throws; fails the test when it throws none.
template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const EInOutError& e) {
    return e.what();
  }
  ADD_FAILURE() << "no EInOutError";
  return "";
}

// A directory of its own for each test (other runs may share the temporary
// directory), removed afterwards with the size limit set back.
class TFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvan_files_" + std::string(test->name()) + "_" + std::to_string(counter++) + "_" +
            std::to_string(std::rand()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetInputSizeLimit(kDefaultInputSizeLimit);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  size_t EntriesIn(const std::filesystem::path& dir) const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()));
  }

  std::filesystem::path dir_;
};

}  // namespace quorvan::platform
