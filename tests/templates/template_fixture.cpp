#include "template_fixture.h"

#include <atomic>
#include <fstream>

#include <unistd.h>

namespace quorvan::test {

TScratchDir::TScratchDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("quorvan_templates_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TScratchDir::~TScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::path file = path_ / name;
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

void LoadTemplateText(TMacroEngine& engine, const TScratchDir& dir, const std::string& templateText,
                      const char* securityText) {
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
