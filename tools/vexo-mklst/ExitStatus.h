#pragma once

namespace vexo::tools {

constexpr int kDoneOrSound = 0;
constexpr int kBadInputOrProblems = 1;
constexpr int kUsageOrUnusableFile = 2;

}  // namespace vexo::tools
