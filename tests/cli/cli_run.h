#pragma once

// Runs the built quorvanc as a program for the CLI tests: exit status and the
// bytes of standard output and standard error, in a scratch directory of the
// test's own (named after the test and the process, so parallel runs never
// share one).

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quorvan::clitest {

namespace fs = std::filesystem;

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string Quoted(const std::string& arg) { return "'" + arg + "'"; }

struct TRun {
  int status;
  std::string out;
  std::string err;
};

class TCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("quorvan_cli_" + std::string(test->test_suite_name()) + "_" +
                                        test->name() + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Runs quorvanc with the arguments (each quoted for the shell); standard
  // output goes to outPath when given (its bytes are then not read back),
  // standard input comes from inPath when given.
  TRun Run(const std::vector<std::string>& args, const std::string& outPath = "", const std::string& inPath = "") {
    const std::string out = outPath.empty() ? Path("stdout") : outPath;
    std::string command = shellPrefix_ + Quoted((fs::path(QUORVAN_BIN_DIR) / "quorvanc").string());
    for (const std::string& arg : args) command.append(" ").append(Quoted(arg));
    if (!inPath.empty()) command.append(" <").append(Quoted(inPath));
    command.append(" >").append(Quoted(out)).append(" 2>").append(Quoted(Path("stderr")));
    std::error_code ignored;
    fs::remove(Path("stdout"), ignored);
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadBytes(Path("stdout")), ReadBytes(Path("stderr"))};
  }

  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
  std::string shellPrefix_;  // shell commands run before quorvanc (limits for fault tests)
};

}  // namespace quorvan::clitest
