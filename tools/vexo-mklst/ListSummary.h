#pragma once

#include <ostream>
#include <string>

#include "builder/ListFileCheck.h"

// What vexo-mklst says about a list file, in Dutch.
namespace vexo::tools {

// --check's report: the problems (the first ones of many), the figures, the
// sample marker and the verdict, each line starting with "<path>: ".
void PrintCheckReport(std::ostream& out, const std::string& path,
                      const builder::CheckReport& report);

// "2851 records, 1149 postnummers", with " (voorbeeldlijst)" for the sample.
std::string ShortFigures(const builder::CheckReport& report);

}  // namespace vexo::tools
