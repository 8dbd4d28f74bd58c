// The manual pages of quorvanc and quorvan against the programs' own --help:
// the same commands, and the same options for each command, so that neither
// one falls behind the other.

#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli_run.h"

namespace {

using namespace quorvan::clitest;

using TOptions = std::set<std::string>;

const std::string kManDir = std::string(QUORVAN_EXAMPLES_DIR) + "/../docs/man/";

// The options that --help lists, one set of names per option:
// "-h,--help  Print..." gives {-h, --help}.
std::vector<TOptions> HelpOptionGroups(const std::string& help) {
  std::vector<TOptions> groups;
  std::istringstream lines(help);
  const std::regex option(R"(^\s+(-[-\w]+(,-[-\w]+)*))");
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (!std::regex_search(line, match, option)) continue;
    TOptions names;
    std::istringstream text(match[1].str());
    for (std::string name; std::getline(text, name, ',');) names.insert(name);
    groups.push_back(names);
  }
  return groups;
}

TOptions AllNames(const std::vector<TOptions>& groups) {
  TOptions all;
  for (const TOptions& group : groups) all.insert(group.begin(), group.end());
  return all;
}

// A synopsis shows one name of an option: the flags shown, with the other
// names of each option they belong to.
TOptions WithAliases(TOptions shown, const std::vector<TOptions>& groups) {
  for (const TOptions& group : groups)
    for (const std::string& name : group)
      if (shown.count(name)) {
        shown.insert(group.begin(), group.end());
        break;
      }
  return shown;
}

// The commands under "Subcommands:" in the top --help.
std::set<std::string> HelpCommands(const std::string& help) {
  std::set<std::string> commands;
  std::istringstream lines(help);
  bool inList = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Subcommands:") {
      inList = true;
    } else if (inList && line.size() > 2 && line[0] == ' ') {
      commands.insert(line.substr(2, line.find(' ', 2) - 2));
    } else {
      inList = false;
    }
  }
  return commands;
}

// The flags named on one mdoc line: ".It Fl h , Fl -help" gives -h and
// --help; ".Fl -help | -version" gives --help and --version. A flag macro
// takes the words after it up to punctuation or the next macro.
void AddFlags(const std::string& line, TOptions& options) {
  const std::regex macro(R"([A-Z][a-z]{1,2})");
  std::istringstream words(line);
  bool inFlags = false;
  for (std::string word; words >> word;) {
    if (word == "Fl" || word == ".Fl") {
      inFlags = true;
    } else if (word == "," || std::regex_match(word, macro)) {
      inFlags = false;
    } else if (inFlags && word != "|") {
      options.insert("-" + word);
    }
  }
}

struct TManPage {
  std::map<std::string, TOptions> synopsis;  // per command ("" for none) the flags it shows
  std::set<std::string> commands;            // ".It Cm NAME" under COMMANDS
  TOptions described;                        // ".It Fl ..." under OPTIONS
};

TManPage ReadManPage(const std::string& path) {
  TManPage page;
  std::istringstream lines(ReadBytes(path));
  std::string section, command;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".Sh ", 0) == 0) {
      section = line.substr(4);
    } else if (section == "SYNOPSIS") {
      if (line.rfind(".Nm", 0) == 0) command.clear();
      if (line.rfind(".Cm ", 0) == 0) command = line.substr(4);
      AddFlags(line, page.synopsis[command]);
    } else if (section == "COMMANDS" && line.rfind(".It Cm ", 0) == 0) {
      std::istringstream words(line.substr(7));
      words >> command;
      page.commands.insert(command);
    } else if (section == "OPTIONS" && line.rfind(".It Fl ", 0) == 0) {
      AddFlags(line, page.described);
    }
  }
  return page;
}

class ManPage : public TCliTest {};

TEST_F(ManPage, QuorvancPageListsWhatHelpLists) {
  const TManPage page = ReadManPage(kManDir + "quorvanc.1");
  TRun top = Run({"--help"});
  ASSERT_EQ(top.status, 0) << top.err;

  const std::set<std::string> commands = HelpCommands(top.out);
  ASSERT_FALSE(commands.empty()) << top.out;
  EXPECT_EQ(page.commands, commands);

  TOptions all = AllNames(HelpOptionGroups(top.out));
  TOptions synopsisTop = page.synopsis.count("") ? page.synopsis.at("") : TOptions{};
  TOptions topOptions = all;
  topOptions.erase("-h");
  EXPECT_EQ(synopsisTop, topOptions);
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    TRun help = Run({command, "--help"});
    ASSERT_EQ(help.status, 0) << help.err;
    std::vector<TOptions> groups = HelpOptionGroups(help.out);
    TOptions options = AllNames(groups);
    all.insert(options.begin(), options.end());
    // Every command takes -h/--help; the synopsis shows only its own options.
    options.erase("-h");
    options.erase("--help");
    TOptions shown = page.synopsis.count(command) ? page.synopsis.at(command) : TOptions{};
    EXPECT_EQ(WithAliases(shown, groups), options);
  }
  EXPECT_EQ(page.described, all);
}

// The workbench's page against `quorvan --help`: the same options, where the
// workbench is built.
TEST_F(ManPage, QuorvanPageListsWhatHelpLists) {
  const fs::path quorvan = fs::path(QUORVAN_BIN_DIR) / "quorvan";
  if (!fs::exists(quorvan)) GTEST_SKIP() << "the workbench is not built";
  const std::string out = Path("help");
  ASSERT_EQ(std::system((Quoted(quorvan.string()) + " --help >" + Quoted(out)).c_str()), 0);
  TOptions help;
  const std::string text = ReadBytes(out);
  const std::regex flag(R"((^|\s)(--?[a-z][-a-z]*))");
  for (std::sregex_iterator it(text.begin(), text.end(), flag), end; it != end; ++it) help.insert((*it)[2]);
  ASSERT_FALSE(help.empty()) << text;

  const TManPage page = ReadManPage(kManDir + "quorvan.1");
  EXPECT_EQ(page.described, help);
  EXPECT_EQ(page.synopsis.count("") ? page.synopsis.at("") : TOptions{}, help);
}

}  // namespace
