// quorvanc: the command-line generator over the QUORVAN core.

#include <cstdio>
#include <exception>
#include <iostream>

#include "cli/commands.h"
#include "version.h"

namespace {

// Help and version text went to standard output: a failed write is no success.
int AfterPrinting(int status) {
  std::cout.flush();
  if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::cerr << "quorvanc: Cannot write to standard output\n";
    return 1;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"quorvanc: reads CORBA IDL and generates Pascal source from templates", "quorvanc"};
  app.set_version_flag("--version", "quorvanc " QUORVAN_VERSION);
  app.require_subcommand(1);
  quorvan::cli::AddReadCommands(app);
  quorvan::cli::AddGenerateCommands(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return AfterPrinting(app.exit(e));
  } catch (const CLI::CallForAllHelp& e) {
    return AfterPrinting(app.exit(e));
  } catch (const CLI::CallForVersion& e) {
    return AfterPrinting(app.exit(e));
  } catch (const CLI::ParseError& e) {
    std::cerr << "quorvanc: " << e.what() << "\n"
              << "usage: quorvanc (tree|dump|generate|update) FILE [options]; see quorvanc --help\n";
    return 2;
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << "quorvanc: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
