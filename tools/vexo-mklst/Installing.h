#pragma once

#include <string>
#include <vector>

namespace vexo::tools {

// --install: builds from the inputs and replaces the data file of the Vexo
// installed with this tool (the real file, links followed) atomically, then
// says what it replaced with what. Changes nothing on a bad input, without the
// right to write there, or when no installed data file is found.
int InstallList(const std::vector<std::string>& inputs);

}  // namespace vexo::tools
