// Generate runs the server unit and the client unit on two threads at once:
// the units, traces and errors must be those of the two runs made one after
// the other. Run under the thread sanitizer (scripts/sanitize.sh --thread),
// these tests also show that the runs share nothing they write.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/errors.h"
#include "reader/reader.h"
#include "template_fixture.h"
#include "templates/commands.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedTemplate = fs::path(QUORVAN_TEST_DATA_DIR) / ".." / ".." / "data" / "quorvan.txt";
const fs::path kExamplesDir = fs::path(QUORVAN_TEST_DATA_DIR) / ".." / ".." / "examples";

std::string TraceText(const TTrace& trace) {
  std::string text;
  for (size_t i = 0; i < trace.EntryCount(); ++i) {
    const TTraceEntry entry = trace.Entry(i);
    text += std::to_string(entry.Begin) + "-" + std::to_string(entry.End) + "@" + std::to_string(entry.Line) + ":" +
            std::to_string(entry.Column) + " " + trace.CallStack(entry.Frame) + "\n";
  }
  return text;
}

struct TRun {
  std::string Server, Client, ServerTrace, ClientTrace;
};

TRun Sequential(const TTemplateSet& set, const TModule& module) {
  TTrace serverTrace, clientTrace;
  TRun run;
  run.Server = RunMacro(set, module, kServerMacro, {.Trace = &serverTrace});
  run.Client = RunMacro(set, module, kClientMacro, {.Trace = &clientTrace});
  run.ServerTrace = TraceText(serverTrace);
  run.ClientTrace = TraceText(clientTrace);
  return run;
}

TRun Concurrent(const TTemplateSet& set, const TModule& module, std::vector<std::string>* order = nullptr,
               TClientStart clientStart = TClientStart::WithServer) {
  TTrace serverTrace, clientTrace;
  TRun run;
  GenerateUnits(
      set, module, {.Trace = &serverTrace}, {.Trace = &clientTrace},
      [&](std::string_view macro, std::string text) {
        if (order) order->emplace_back(macro);
        (macro == kServerMacro ? run.Server : run.Client) = std::move(text);
      },
      clientStart);
  run.ServerTrace = TraceText(serverTrace);
  run.ClientTrace = TraceText(clientTrace);
  return run;
}

void ExpectSameRun(const TRun& concurrent, const TRun& sequential) {
  EXPECT_EQ(concurrent.Server, sequential.Server);
  EXPECT_EQ(concurrent.Client, sequential.Client);
  EXPECT_EQ(concurrent.ServerTrace, sequential.ServerTrace);
  EXPECT_EQ(concurrent.ClientTrace, sequential.ClientTrace);
}

// The shipped template over the examples, one set shared by every run, each
// module generated several times so that the two runs overlap.
TEST(GenerateUnits, ShippedTemplateGivesTheUnitsOfTwoRunsInTurn) {
  const auto set = LoadTemplates(kShippedTemplate.string());
  for (const char* example : {"bank.idl", "inventory.idl", "showcase.idl"}) {
    SCOPED_TRACE(example);
    const TReadResult read = ReadIdlFile((kExamplesDir / example).string(), TReadOptions());
    ASSERT_NE(read.Module, nullptr);
    const TRun sequential = Sequential(*set, *read.Module);
    ASSERT_FALSE(sequential.Server.empty());
    ASSERT_FALSE(sequential.Client.empty());
    for (int round = 0; round < 4; ++round) {
      for (const TClientStart start : {TClientStart::WithServer, TClientStart::AfterServer}) {
        SCOPED_TRACE(start == TClientStart::WithServer ? "client with the server" : "client after the server");
        std::vector<std::string> order;
        ExpectSameRun(Concurrent(*set, *read.Module, &order, start), sequential);
        EXPECT_EQ(order, (std::vector<std::string>{"main_S", "main_C"}));
      }
    }
  }
}

// A deleted pragma macro leaves a gap in the module's list that the first
// reading by position closes: both runs read the list at once.
TEST(GenerateUnits, ModuleWithADeletedPragmaMacro) {
  const auto set = LoadTemplatesFromText("t.txt",
                                         "$macro main_S\n$loop Macros\n$nolf\nS {MacroName}={MacroValue};\n$end\n"
                                         "$macro main_C\n$loop Macros\n$nolf\nC {MacroName}={MacroValue};\n$end\n",
                                         "");
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    const auto module = std::make_unique<TModule>("Pragmas");
    // Built by appending: GCC 12 warns falsely (-Wrestrict) of "M" + std::string.
    auto name = [](const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); };
    for (int i = 0; i < 200; ++i) module->Macros.SetValue(name("M", i), name("v", i));
    for (int i = 0; i < 200; i += 2) module->Macros.SetValue(name("M", i), "");
    const TRun run = Concurrent(*set, *module);
    std::string server, client;
    for (int i = 1; i < 200; i += 2) {
      server += "S M" + std::to_string(i) + "=v" + std::to_string(i) + ";";
      client += "C M" + std::to_string(i) + "=v" + std::to_string(i) + ";";
    }
    EXPECT_EQ(run.Server, server);
    EXPECT_EQ(run.Client, client);
  }
}

// Each unit has its own options; an error of one unit comes out of the call
// after both runs ended, and the server's is the one reported when both fail.
TEST(GenerateUnits, ErrorsAndOptionsOfEachUnit) {
  const auto set = LoadTemplatesFromText("t.txt",
                                         "$macro main_S\n$nolf\n{Grow|server }\n$end\n"
                                         "$macro main_C\n$nolf\n{Grow|client }\n$end\n"
                                         "$macro Grow\n$nolf\n%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1%1\n$end\n",
                                         "");
  const std::string server = [] {
    std::string text;
    for (int i = 0; i < 16; ++i) text += "server ";
    return text;
  }();
  const std::unique_ptr<TModule> module = test::MakeBankModule();
  const TRunOptions roomy, tight{.MaxOutput = 20};
  struct Case {
    const char* what;
    TRunOptions server, client;
    std::vector<std::string> handed;  // the units that reach `take`, in order
    std::string error;                // empty: none
  } cases[] = {
      {"both fit", roomy, roomy, {"main_S", "main_C"}, ""},
      {"client too large", roomy, tight, {"main_S"}, "Generated text too large in 'Grow'"},
      {"server too large", tight, roomy, {}, "Generated text too large in 'Grow'"},
      {"both too large", tight, tight, {}, "Generated text too large in 'Grow'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> handed;
    std::string error, serverText;
    try {
      GenerateUnits(*set, *module, c.server, c.client, [&](std::string_view macro, std::string text) {
        handed.emplace_back(macro);
        if (macro == kServerMacro) serverText = std::move(text);
      });
    } catch (const EMacroError& e) {
      error = e.what();
    }
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(error, c.error);
    if (!c.handed.empty()) {
      EXPECT_EQ(serverText, server);
    }
  }
}

// When the client run starts: with the server's, it runs (and fills its
// trace) even when the server run fails; after the server unit, only once
// `prepare` has seen that unit, and a failed server run leaves it unstarted.
// The units handed and the error are the same.
TEST(GenerateUnits, ClientRunStartsWithOrAfterTheServerUnit) {
  const auto set = LoadTemplatesFromText("t.txt",
                                         "$macro main_S\n$nolf\n{Twice|server }\n$end\n"
                                         "$macro main_C\n$nolf\n{Twice|client }\n$end\n"
                                         "$macro Twice\n$nolf\n%1%1\n$end\n",
                                         "");
  const std::unique_ptr<TModule> module = test::MakeBankModule();
  struct Case {
    const char* what;
    TClientStart start;
    bool serverFits;
    std::vector<std::string> handed;
    bool clientRan;
    std::vector<std::string> prepared;  // what `prepare` saw
  } cases[] = {
      {"with the server", TClientStart::WithServer, true, {"main_S", "main_C"}, true, {}},
      {"after the server", TClientStart::AfterServer, true, {"main_S", "main_C"}, true, {"server server "}},
      {"with a failing server", TClientStart::WithServer, false, {}, true, {}},
      {"after a failing server", TClientStart::AfterServer, false, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTrace clientTrace;
    TRunOptions server;
    if (!c.serverFits) server.MaxOutput = 10;
    std::vector<std::string> handed, prepared;
    bool clientRanBeforePrepare = false;
    std::string error, clientText;
    try {
      GenerateUnits(
          *set, *module, server, {.Trace = &clientTrace},
          [&](std::string_view macro, std::string text) {
            handed.emplace_back(macro);
            if (macro == kClientMacro) clientText = std::move(text);
          },
          c.start,
          [&](std::string_view serverUnit) {
            prepared.emplace_back(serverUnit);
            clientRanBeforePrepare = clientTrace.EntryCount() != 0;
          });
    } catch (const EMacroError& e) {
      error = e.what();
    }
    EXPECT_EQ(handed, c.handed);
    EXPECT_EQ(error.empty(), c.serverFits) << error;
    EXPECT_EQ(clientTrace.EntryCount() != 0, c.clientRan);
    EXPECT_EQ(prepared, c.prepared);
    EXPECT_FALSE(clientRanBeforePrepare);
    if (c.serverFits) {
      EXPECT_EQ(clientText, "client client ");
    }
  }
}

// An exception of the receiver leaves the call once the client run is over.
TEST(GenerateUnits, ReceiverExceptionWaitsForTheClientRun) {
  const auto set = LoadTemplates(kShippedTemplate.string());
  const TReadResult read = ReadIdlFile((kExamplesDir / "showcase.idl").string(), TReadOptions());
  ASSERT_NE(read.Module, nullptr);
  TTrace clientTrace;
  EXPECT_THROW(GenerateUnits(*set, *read.Module, {}, {.Trace = &clientTrace},
                             [](std::string_view, std::string) { throw std::runtime_error("full"); }),
               std::runtime_error);
  // Written by the client run, which has ended: the trace is whole.
  EXPECT_EQ(TraceText(clientTrace), Sequential(*set, *read.Module).ClientTrace);
}

// The loading Generate of quorvanc and the tests: both units, traces given.
TEST(Generate, LoadsTheTemplateAndGivesBothUnits) {
  const TReadResult read = ReadIdlFile((kExamplesDir / "bank.idl").string(), TReadOptions());
  ASSERT_NE(read.Module, nullptr);
  TTrace serverTrace, clientTrace;
  const TGeneratedUnits units = Generate(*read.Module, kShippedTemplate.string(), &serverTrace, &clientTrace);
  const TRun sequential = Sequential(*LoadTemplates(kShippedTemplate.string()), *read.Module);
  EXPECT_EQ(units.Server, sequential.Server);
  EXPECT_EQ(units.Client, sequential.Client);
  EXPECT_EQ(TraceText(serverTrace), sequential.ServerTrace);
  EXPECT_EQ(TraceText(clientTrace), sequential.ClientTrace);
}

}  // namespace
}  // namespace quorvan
