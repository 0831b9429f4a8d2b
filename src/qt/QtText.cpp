#include "qt/QtText.h"

#include <QList>
#include <algorithm>

namespace vexo {

QString ToQString(const std::u32string& text) {
  return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

std::u32string ToU32String(const QString& text) {
  // Unpaired surrogates come back as U+FFFD.
  const QList<uint> codes = text.toUcs4();
  return std::u32string(codes.begin(), codes.end());
}

int Utf16Index(const QString& text, int32_t index) {
  int position = 0;
  for (int32_t counted = 0; counted < index && position < text.size(); ++counted) {
    const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size() &&
                      text.at(position + 1).isLowSurrogate();
    position += pair ? 2 : 1;
  }
  return position;
}

int32_t CharacterIndex(const QString& text, int utf16Index) {
  int32_t counted = 0;
  const int end = std::min<int>(utf16Index, static_cast<int>(text.size()));
  for (int position = 0; position < end; ++counted) {
    const bool pair = text.at(position).isHighSurrogate() && position + 1 < text.size() &&
                      text.at(position + 1).isLowSurrogate();
    position += pair ? 2 : 1;
  }
  return counted;
}

}  // namespace vexo
