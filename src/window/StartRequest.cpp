#include "window/StartRequest.h"

namespace vexo {

StartRequest RequestFromArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help") return StartRequest::Help;
    if (argument == "--version") return StartRequest::Version;
  }
  return StartRequest::Window;
}

std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  bool options = true;
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    if (options && argument == "--") {
      options = false;
      continue;
    }
    if (options && argument.front() == '-') continue;
    files.push_back(argument);
  }
  return files;
}

std::string HandOverMessage(HandOverOutcome outcome, bool withFiles) {
  const std::string files = withFiles ? " De bestanden zijn niet geladen." : "";
  switch (outcome) {
    case HandOverOutcome::NoAnswer:
      return "Vexo draait al, maar antwoordde niet binnen een seconde; er gaat geen tweede "
             "venster open." + files + " Probeer het zo opnieuw.";
    case HandOverOutcome::TooManyFiles:
      return "Vexo draait al; zoveel bestanden neemt het niet in een keer over." + files +
             " Sleep ze op het venster van Vexo.";
    case HandOverOutcome::NoneRuns:
    case HandOverOutcome::HandedOver:
      break;
  }
  return {};
}

}  // namespace vexo
