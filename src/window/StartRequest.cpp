#include "window/StartRequest.h"

namespace vexo {

StartRequest RequestFromArguments(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help") return StartRequest::Help;
    if (argument == "--version") return StartRequest::Version;
  }
  return StartRequest::Window;
}

}  // namespace vexo
