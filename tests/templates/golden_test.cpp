// Golden files: each folder of tests/data/templates holds input.idl,
// template.txt, security.txt, macro.txt (the macro to run) and expected.txt,
// the result as a saved editor holds it (every line followed by CR LF).
// QUORVAN_UPDATE_GOLDEN=1 rewrites expected.txt from the current output.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "model/text.h"
#include "reader/idlparse.h"
#include "template_fixture.h"
#include "templates/commands.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(GoldenFiles, EveryCaseGivesItsExpectedText) {
  const fs::path root = fs::path(QUORVAN_TEST_DATA_DIR) / "templates";
  int cases = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (!entry.is_directory()) continue;
    const fs::path dir = entry.path();
    SCOPED_TRACE(dir.filename().string());
    ++cases;
    std::unique_ptr<TModule> module = ParseIdl((dir / "input.idl").string());
    ASSERT_NE(module, nullptr);
    test::TTestEngine engine;
    engine.LoadTemplates((dir / "template.txt").string());
    std::string macro(Trim(ReadBytes(dir / "macro.txt")));
    std::string actual = EditorForm(engine.RunMacro(*module, macro));
    if (std::getenv("QUORVAN_UPDATE_GOLDEN")) {
      std::ofstream(dir / "expected.txt", std::ios::binary) << actual;
      continue;
    }
    EXPECT_EQ(actual, ReadBytes(dir / "expected.txt"));
  }
  EXPECT_GE(cases, 1);
}

}  // namespace
}  // namespace quorvan
