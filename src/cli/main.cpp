// quorvanc: the command-line generator over the QUORVAN core.

#include <cstdio>
#include <exception>
#include <iostream>

#include "cli/commands.h"
#include "version.h"

int main(int argc, char** argv) {
  CLI::App app{"quorvanc: reads CORBA IDL and generates Pascal source from templates", "quorvanc"};
  app.set_version_flag("--version", "quorvanc " QUORVAN_VERSION);
  app.require_subcommand(1);
  quorvan::cli::AddReadCommands(app);
  quorvan::cli::AddGenerateCommands(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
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
