#pragma once

#include <string>
#include <utility>

#include "workbook/Sheet.h"

// The cells a workbook reader should give, as the tests of every format write
// them down.
namespace vexo::workbook::test {

inline Cell Text(std::u32string text) {
  return {Cell::Kind::Text, std::move(text), 0};
}
inline Cell Number(double number) {
  return {Cell::Kind::Number, {}, number};
}
inline Cell Boolean(bool value) {
  return {Cell::Kind::Boolean, {}, value ? 1.0 : 0.0};
}
inline Cell Error() {
  return {Cell::Kind::Error, {}, 0};
}
inline Cell Empty() {
  return {};
}

}  // namespace vexo::workbook::test
