#pragma once

#include <string>
#include <vector>

namespace vexo::tools {

// --install: builds from the inputs and replaces the data file of the Vexo
// installed with this tool atomically, then says what it replaced with what.
// The new file is an ordinary file readable by every user (a link at that
// name is replaced, not followed). Changes nothing on a bad input, without the
// right to write there, in a directory that another user can change, or when
// no installed data file is found.
int InstallList(const std::vector<std::string>& inputs);

}  // namespace vexo::tools
