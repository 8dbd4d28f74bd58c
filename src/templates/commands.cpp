/*
 * Runs the entry macros over a module and shapes the text they give. GenerateUnits makes the two
 * units and hands them to a sink, through which Generate collects them after loading the template;
 * Update makes one plain run. EditorForm and FirstLine work on finished text and take CR alone as
 * the line end.
 */
#include "templates/commands.h"

#include <future>

#include "templates/editortext.h"

namespace quorvan {

void GenerateUnits(const TTemplateSet& set, const TModule& module, const TRunOptions& server,
                   const TRunOptions& client, const TUnitSink& take, TClientStart clientStart,
                   const TServerPrepare& prepare) {
  // The future's destructor waits for the client run, also when the server
  // run or `take` throws, so nothing it uses goes away under it.
  std::future<std::string> clientText;
  auto startClient = [&] {
    // The explicit async policy forces a second thread; a deferred run would wait for get() and
    // overlap nothing.
    clientText = std::async(std::launch::async, [&] { return RunMacro(set, module, kClientMacro, client); });
  };
  if (clientStart == TClientStart::WithServer) startClient();
  std::string serverText = RunMacro(set, module, kServerMacro, server);
  if (clientStart == TClientStart::AfterServer) {
    if (prepare) prepare(serverText);
    startClient();
  }
  take(kServerMacro, std::move(serverText));
  // get() waits for the client run and rethrows its exception here, after the server unit was
  // delivered.
  take(kClientMacro, clientText.get());
}

TGeneratedUnits Generate(const TModule& module, const std::string& templateFile,
                         TTrace* serverTrace, TTrace* clientTrace) {
  const std::shared_ptr<const TTemplateSet> set = LoadTemplates(templateFile);
  TRunOptions server, client;
  server.Trace = serverTrace;
  client.Trace = clientTrace;
  TGeneratedUnits units;
  GenerateUnits(*set, module, server, client, [&](std::string_view macroName, std::string text) {
    (macroName == kServerMacro ? units.Server : units.Client) = std::move(text);
  });
  return units;
}

std::string Update(const TModule& module, const std::string& templateFile) {
  // The temporary shared pointer keeps the set alive until the run ends.
  return RunMacro(*LoadTemplates(templateFile), module, kUpdateMacro);
}

std::string EditorForm(std::string_view generated) {
  std::string saved;
  // Each CR gains an LF, so the spare sixteenth suffices for lines averaging about 16 characters
  // or more.
  saved.reserve(generated.size() + generated.size() / 16);
  size_t start = 0;
  for (size_t cr = generated.find('\r'); cr != std::string_view::npos;
       cr = generated.find('\r', start)) {
    saved.append(generated, start, cr - start).append("\r\n");
    start = cr + 1;
  }
  saved.append(generated, start).append("\r\n");  // the last line, also when empty
  return saved;
}

std::string_view FirstLine(std::string_view generated) {
  return generated.substr(0, generated.find('\r'));
}

}  // namespace quorvan
