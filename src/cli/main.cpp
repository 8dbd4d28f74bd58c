// quorvanc: the command-line generator over the QUORVAN core.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "cli/commands.h"
#include "model/diagnostic.h"
#include "platform/files.h"
#include "version.h"

namespace {

// Help and version text went to standard output: a failed write is no success.
// errno still holds the reason of the write that failed.
int AfterPrinting(int status) {
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "quorvanc: cannot write to standard output: " << std::strerror(errno ? errno : EIO) << "\n";
    return 1;
  }
  return status;
}

constexpr char kUsage[] = "usage: quorvanc (tree|dump|generate|update|check) FILE [options]; see quorvanc --help\n";

// The first word of the command line that is not an option or an option's
// value, when it names no subcommand ("quorvanc foo"); empty otherwise.
std::string UnknownCommand(CLI::App& app, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--max-input-size") ++i;
    if (arg.empty() || arg[0] == '-') continue;
    for (const CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; }))
      if (sub->check_name(arg)) return "";
    return arg;
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  quorvan::platform::UseBinaryStandardStreams();
  CLI::App app{"quorvanc: reads CORBA IDL and generates Pascal source from templates", "quorvanc"};
  app.set_version_flag("--version", "quorvanc " QUORVAN_VERSION);
  app.require_subcommand(1);
  app.fallthrough();  // the subcommands, made after this, take the global options too
  quorvan::cli::AddReadCommands(app);
  quorvan::cli::AddGenerateCommands(app);
  quorvan::cli::AddCheckCommand(app);
  app.add_option_function<uint64_t>(
         "--max-input-size", [](uint64_t bytes) { quorvan::platform::SetInputSizeLimit(bytes); },
         "largest IDL, template or security list read, in bytes or with KB, MB, GB (default 256MB)")
      ->transform(CLI::AsSizeValue(false));

  const std::string unknown = UnknownCommand(app, argc, argv);
  if (!unknown.empty()) {
    std::cerr << "quorvanc: unknown command '" << unknown << "'\n" << kUsage;
    return 2;
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return AfterPrinting(app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return AfterPrinting(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return AfterPrinting(app.exit(e));
  } catch (const CLI::ParseError& e) {
    std::cerr << "quorvanc: " << e.what() << "\n" << kUsage;
    return 2;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "quorvanc: not enough memory\n";
    return 1;
  } catch (const std::exception& e) {
    std::cout.flush();
    // An error with a place (a template line) in the form compilers use.
    if (const auto diagnostic = quorvan::DiagnosticOf(e))
      std::cerr << quorvan::FormatDiagnostic(*diagnostic) << "\n";
    else
      std::cerr << "quorvanc: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
