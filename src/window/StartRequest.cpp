#include "window/StartRequest.h"

#include "text/Catalogue.h"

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
  const std::string files = withFiles ? text::Text(text::Key::FilesNotLoaded) : "";
  switch (outcome) {
    case HandOverOutcome::NoAnswer:
      return text::Format(text::Key::HandOverNoAnswer, {files});
    case HandOverOutcome::TooManyFiles:
      return text::Format(text::Key::HandOverTooManyFiles, {files});
    case HandOverOutcome::NoneRuns:
    case HandOverOutcome::HandedOver:
      break;
  }
  return {};
}

}  // namespace vexo
