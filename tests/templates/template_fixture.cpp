/*
 * Runs the engine and the walking expander side by side on the same template files, and builds the
 * scratch directories and the module that tests feed them. Each load or run becomes one string, a
 * text or an error, so that the two sides compare with a single check. When the engine failed, the
 * call is made again outside the capture so that its exception reaches the test. A load replaces
 * the expander and, if it succeeds, the template set, and later runs use both.
 */
#include "template_fixture.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "templates/walking.h"

namespace quorvan::test {

TScratchDir::TScratchDir() {
  // The process id keeps test programs that run at once apart, and the counter keeps objects
  // within one program apart, also across threads.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("quorvan_templates_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  // Process ids get reused, so files left under this name by an earlier run must go first.
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TScratchDir::~TScratchDir() {
  // With an error code a failed removal does not throw, which in a destructor would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path file = path_ / name;
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // a caller loads it. Binary mode keeps CR and LF as given.
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

namespace {

// The text a step gives, or its error's type and message.
template <class Step>
std::string Outcome(Step step) {
  try {
    // The prefix keeps a text that reads like an error message from comparing equal to a real
    // error.
    return "text: " + step();
  } catch (const std::exception& e) {
    // typeid gives the thrown class, not std::exception, so two errors with one message but
    // different types still differ.
    return std::string("error ") + typeid(e).name() + ": " + e.what();
  }
}

}  // namespace

TTestEngine::TTestEngine()
    : set_(LoadTemplatesFromText("", "", "")), oracle_(std::make_shared<walking::TMacroEngine>()) {}

void TTestEngine::LoadTemplates(const std::string& fileName) {
  oracle_ = std::make_shared<walking::TMacroEngine>();
  const std::string expected = Outcome([&] {
    oracle_->LoadTemplates(fileName);
    return std::string();
  });
  const std::string got = Outcome([&] {
    // Assigned only when the load returns: a load that throws leaves the former set in place.
    set_ = quorvan::LoadTemplates(fileName);
    return std::string();
  });
  EXPECT_EQ(got, expected) << "loading " << fileName;
  if (got != "text: ") set_ = quorvan::LoadTemplates(fileName);  // throws the engine's error
}

std::string TTestEngine::RunMacro(const TModule& module, std::string_view callText,
                                  const TRunOptions& options) {
  const std::string expected = Outcome([&] { return oracle_->RunMacro(module, callText); });
  std::string result;
  const std::string got = Outcome([&] {
    result = quorvan::RunMacro(*set_, module, callText, options);
    return result;
  });
  // The expander is not given the options, so a run with its own output limit has nothing to be
  // compared with.
  if (options.MaxOutput == TRunOptions::kDefaultMaxOutput) {
    EXPECT_EQ(got, expected) << "running " << callText;
  }
  if (got.rfind("text: ", 0) != 0) return quorvan::RunMacro(*set_, module, callText, options);
  return result;
}

void LoadTemplateText(TTestEngine& engine, const TScratchDir& dir, const std::string& templateText,
                      const char* securityText) {
  // Null leaves the file out, while "" writes an empty list. It has to be there before the load
  // below.
  if (securityText) dir.Write("security.txt", securityText);
  engine.LoadTemplates(dir.Write("quorvan.txt", templateText));
}

std::unique_ptr<TModule> MakeBankModule() {
  auto module = std::make_unique<TModule>("Bank");
  TInterface& account = module->FindOrAddInterface("IAccount");
  account.GUID = "0A1B";
  TMethod& deposit = account.FindOrAddMethod("Deposit", "void");
  deposit.AddParameter("Amount", "long", "in");
  deposit.AddParameter("Memo", "wstring", "in");
  account.FindOrAddMethod("get_Balance", "double");
  TMethod& item = account.FindOrAddMethod("get_Item", "wstring");
  item.AddParameter("Index", "long", "in");
  item.AddParameter("Flag", "boolean", "in");
  account.FindOrAddMethod("set_Limit", "void").AddParameter("Value", "long", "in");

  TInterface& collection = module->FindOrAddInterface("IObjCollection");
  collection.Parent = "IBase";
  collection.FindOrAddMethod("Add", "void");

  TConst& max = module->AddConst();
  max.Name = "Max";
  max.DataType = "long";
  max.Value = "10";
  TConst& title = module->AddConst();
  title.Name = "Title";
  title.DataType = "wstring";
  title.Value = "\"x\"";

  TTypeDef& point = module->AddTypeDef("struct", "TPoint");
  point.Name = "Point";
  point.AddField("X", "long");
  point.AddField("Y", "long");
  TTypeDef& color = module->AddTypeDef("enum", "TColor");
  color.Name = "Color";
  color.AddMember("Red", "1");
  color.AddMember("Green", "");

  module->Macros.SetValue("Prefix", "Abc");
  module->Macros.SetValue("Bare", "x=y");
  return module;
}

}  // namespace quorvan::test
