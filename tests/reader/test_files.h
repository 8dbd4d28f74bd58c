#pragma once

// Temporary files for the reader tests: each test writes its input as bytes
// and reads it back through the code under test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace quorvan::testing {

// A file with the given bytes in a fresh directory (unique per process, as
// other test runs may share the temporary directory), removed afterwards.
class TTempFile {
 public:
  explicit TTempFile(const std::string& bytes, const std::string& name = "input.idl") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvan_" + std::string(info ? info->name() : "test") + "_" + std::to_string(getpid()) + "_" +
            std::to_string(++counter_));
    std::filesystem::create_directories(dir_);
    path_ = dir_ / name;
    std::ofstream out(path_, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~TTempFile() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  std::string Path() const { return path_.string(); }
  std::string Dir() const { return dir_.string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path dir_;
  std::filesystem::path path_;
};

}  // namespace quorvan::testing
