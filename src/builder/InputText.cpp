#include "builder/InputText.h"

#include "data/Cp1252.h"
#include "data/Utf8.h"

namespace vexo::builder {

DecodedInput DecodeInput(std::string_view bytes) {
  if (auto text = FromUtf8(bytes)) {
    if (!text->empty() && text->front() == U'\uFEFF') text->erase(0, 1);
    return {std::move(*text), InputEncoding::Utf8};
  }
  return {DecodeCp1252(bytes), InputEncoding::Windows1252};
}

}  // namespace vexo::builder
