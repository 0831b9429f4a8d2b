/*
 * Implements a pull XML reader that keeps a byte cursor `at_` over the document. Next hands any
 * '<' to ReadMarkup, which may skip the markup or return a token. Any other run of bytes up to the
 * next '<' becomes a Text token. A stack of qualified names in `open_` checks that end tags match
 * and gives Depth(). An empty element <a/> is returned as a StartElement, and the following Next
 * call then returns its EndElement. Names, attribute values and text are views into the document
 * unless something had to be replaced. In that case they point into storage that is reused, so
 * they hold only until the next call to Next.
 */
#include "workbook/XmlReader.h"

#include <algorithm>
#include <cstdint>

#include "data/InputLimits.h"
#include "data/Utf8.h"
#include "workbook/Ascii.h"
#include "workbook/Excerpt.h"
#include "workbook/Sheet.h"

namespace vexo::workbook {
namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

bool IsDigit(char c) {
  return DigitValue(c, 10).has_value();
}

// ASCII name characters as XML has them, and any byte of a multi-byte UTF-8
// sequence: element and attribute names are only compared, never shown whole.
bool IsNameChar(char c) {
  // Digits are name characters but cannot start a name; see IsNameStart.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == ':' ||
         c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameStart(char c) {
  return IsNameChar(c) && !IsDigit(c) && c != '-' && c != '.';
}

// Keeps what follows the last colon: "r:id" gives "id", and a name without a colon is returned
// whole.
std::string_view LocalName(std::string_view qualified) {
  const size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// The characters an XML document may hold.
bool IsXmlChar(uint32_t c) {
  // Leaves out the surrogates D800-DFFF, FFFE, FFFF, and all control characters except tab, LF and
  // CR. A reference such as &#0; is therefore refused.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= kMaxCodePoint);
}


// The value of a character reference's digits, or nothing if they are not
// digits of that base or the value lies beyond Unicode.
std::optional<uint32_t> ReferenceValue(std::string_view digits, uint32_t base) {
  // Catches "&#;" and "&#x;".
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (const char c : digits) {
    const std::optional<uint32_t> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    value = value * base + *digit;
    // The check after every digit keeps the value below 0x10FFFF * 16 + 15, so it never overflows
    // 32 bits.
    if (value > kMaxCodePoint) return std::nullopt;
  }
  return value;
}

}  // namespace

XmlReader::XmlReader(std::string_view document, std::string_view partName)
    : document_(document), partName_(partName) {
  // A UTF-8 byte order mark is stepped over; the offsets FailHere reports still count it.
  if (document_.starts_with("\xEF\xBB\xBF")) {
    at_ = 3;
  } else if (document_.starts_with("\xFE\xFF") || document_.starts_with("\xFF\xFE")) {
    Fail("is niet in UTF-8 gecodeerd");
  }
}

void XmlReader::Fail(std::string_view reason) const {
  throw WorkbookError("de XML van " + Quoted(partName_) + " " + std::string(reason));
}

void XmlReader::FailHere(std::string_view what) const {
  // The offset is counted from the start of the document.
  Fail(std::string(what) + " (bij byte " + std::to_string(at_) + ")");
}

std::optional<std::string_view> XmlReader::Attribute(std::string_view localName) const {
  // Only the current element's attributes are searched; with a duplicate name, the first one wins.
  for (size_t i = 0; i < attributeCount_; ++i)
    if (attributes_[i].name == localName) return attributes_[i].Value();
  return std::nullopt;
}

XmlReader::Token XmlReader::Next() {
  // Set by ReadStartTag for <a/>: the pop makes this synthetic EndElement report one level less
  // than its StartElement did, and Name() is left unchanged.
  if (closeAfterStart_) {
    closeAfterStart_ = false;
    attributeCount_ = 0;
    open_.pop_back();
    return Token::EndElement;
  }
  attributeCount_ = 0;
  while (at_ < document_.size()) {
    if (document_[at_] == '<') {
      // Comments and processing instructions give no token, so the loop goes on past them.
      if (const std::optional<Token> token = ReadMarkup()) return *token;
      continue;
    }
    const size_t end = std::min(document_.find('<', at_), document_.size());
    const std::string_view raw = document_.substr(at_, end - at_);
    // Outside the root only white space may appear, such as the line break after the XML
    // declaration.
    if (open_.empty()) {
      if (!std::all_of(raw.begin(), raw.end(), XmlReader::IsBlank))
        FailHere("heeft tekst buiten het hoofdelement");
      at_ = end;
      continue;
    }
    at_ = end;
    return SetText(raw, Content::Text);
  }
  if (!open_.empty()) Fail("houdt op terwijl <" + Excerpt(open_.back()) + "> nog open is");
  // A document that is empty, or holds only comments and declarations, has no root.
  if (!rootSeen_) Fail("bevat geen element");
  return Token::End;
}

std::optional<XmlReader::Token> XmlReader::NextInside(size_t depth) {
  const Token token = Next();
  // The element that began at `depth` closes when Depth() drops below it. That end tag is consumed
  // here. For example, with depth 2, children end at Depth() 2 and the element itself ends at 1.
  if (token == Token::End || (token == Token::EndElement && Depth() < depth)) return std::nullopt;
  return token;
}

bool XmlReader::NextChildOf(size_t depth) {
  while (const std::optional<Token> token = NextInside(depth))
    if (*token == Token::StartElement && Depth() == depth + 1) return true;
  return false;
}

std::string XmlReader::ReadText() {
  // Must be called right after a StartElement. For <a/>, the next token is its EndElement, which
  // gives an empty string.
  const size_t depth = Depth();
  std::string text;
  while (const std::optional<Token> token = NextInside(depth))
    if (*token == Token::Text && Depth() == depth) text += text_;
  return text;
}

std::optional<XmlReader::Token> XmlReader::ReadMarkup() {
  const std::string_view rest = document_.substr(at_);
  // This also covers the XML declaration. The checks must stay in this order: "<!--" and
  // "<![CDATA[" must be tested before the general "<!".
  if (rest.starts_with("<?")) {
    SkipPast(2, "?>", "heeft een onafgesloten verwerkingsinstructie");
    return std::nullopt;
  }
  if (rest.starts_with("<!--")) {
    SkipPast(4, "-->", "heeft een onafgesloten commentaar");
    return std::nullopt;
  }
  if (rest.starts_with("<![CDATA[")) {
    if (open_.empty()) FailHere("heeft tekst buiten het hoofdelement");
    // 9 is the length of "<![CDATA[".
    const size_t start = at_ + 9;
    SkipPast(9, "]]>", "heeft een onafgesloten CDATA-sectie");
    // at_ now lies past "]]>", so 3 bytes are taken off to leave only the section's content.
    return SetText(document_.substr(start, at_ - 3 - start), Content::CData);
  }
  // A document type declaration may define entities, which may expand to more
  // than the document holds; workbooks never have one.
  if (rest.starts_with("<!DOCTYPE")) Fail("bevat een DOCTYPE-declaratie; die wordt geweigerd");
  if (rest.starts_with("<!")) FailHere("bevat onbekende opmaak na '<!'");
  if (rest.starts_with("</")) return ReadEndTag();
  return ReadStartTag();
}

XmlReader::Token XmlReader::ReadStartTag() {
  ++at_;
  const std::string_view qualified = ReadName();
  // A start tag after the root has closed would make a second root.
  if (open_.empty() && rootSeen_) FailHere("heeft meer dan één hoofdelement");
  // Checked before the push, so at most kMaxXmlDepth elements are ever open.
  if (open_.size() >= limits::kMaxXmlDepth)
    Fail("is te diep genest (meer dan " + std::to_string(limits::kMaxXmlDepth) + " niveaus)");
  while (true) {
    const size_t before = at_;
    SkipBlanks();
    if (at_ >= document_.size()) Fail("houdt op in de tag <" + Excerpt(qualified) + ">");
    const char c = document_[at_];
    if (c == '>') {
      ++at_;
      break;
    }
    if (c == '/') {
      if (at_ + 1 >= document_.size() || document_[at_ + 1] != '>')
        FailHere("heeft een '/' in een tag");
      at_ += 2;
      closeAfterStart_ = true;
      break;
    }
    // An attribute must follow at least one blank, so <a b="1"c="2"> is refused.
    if (at_ == before) FailHere("mist een spatie voor een attribuut");
    ReadAttribute();
  }
  rootSeen_ = true;
  // The qualified name is kept, so an end tag must repeat the same prefix.
  open_.push_back(qualified);
  name_ = LocalName(qualified);
  return Token::StartElement;
}

void XmlReader::ReadAttribute() {
  const std::string_view qualified = ReadName();
  SkipBlanks();
  if (at_ >= document_.size() || document_[at_] != '=')
    FailHere("heeft een attribuut zonder waarde");
  ++at_;
  SkipBlanks();
  if (at_ >= document_.size() || (document_[at_] != '"' && document_[at_] != '\''))
    FailHere("heeft een attribuutwaarde zonder aanhalingstekens");
  const char quote = document_[at_++];
  // A value ends at the next quote of its own kind, so the other quote may appear inside it.
  const size_t end = document_.find(quote, at_);
  if (end == std::string_view::npos) FailHere("heeft een onafgesloten attribuutwaarde");
  const std::string_view raw = document_.substr(at_, end - at_);
  if (raw.find('<') != std::string_view::npos) FailHere("heeft een '<' in een attribuutwaarde");
  at_ = end + 1;
  // Namespace declarations only bind prefixes, which this reader drops.
  if (qualified == "xmlns" || qualified.starts_with("xmlns:")) return;
  if (attributeCount_ == limits::kMaxXmlAttributes)
    FailHere("heeft een element met meer dan " + std::to_string(limits::kMaxXmlAttributes) + " attributen");
  // Slots are reused across elements, so their decoded buffers are too; the vector only grows when
  // an element has more attributes than any before it.
  if (attributeCount_ == attributes_.size()) attributes_.emplace_back();
  Attr& attribute = attributes_[attributeCount_++];
  attribute.name = LocalName(qualified);
  attribute.raw = raw;
  attribute.replaced = NeedsDecoding(raw, Content::Attribute);
  if (attribute.replaced) {
    // Clears whatever a previous element left in this slot.
    attribute.decoded.clear();
    DecodeInto(raw, attribute.decoded, Content::Attribute);
  }
}

XmlReader::Token XmlReader::ReadEndTag() {
  at_ += 2;
  const std::string_view qualified = ReadName();
  SkipBlanks();
  if (at_ >= document_.size() || document_[at_] != '>')
    FailHere("heeft een onafgesloten eindtag </" + Excerpt(qualified) + ">");
  ++at_;
  if (open_.empty()) FailHere("sluit </" + Excerpt(qualified) + "> zonder dat het open is");
  // Compared as written: </x:a> does not close <a>.
  if (open_.back() != qualified)
    FailHere("sluit <" + Excerpt(open_.back()) + "> af met </" + Excerpt(qualified) + ">");
  open_.pop_back();
  name_ = LocalName(qualified);
  return Token::EndElement;
}

std::string_view XmlReader::ReadName() {
  const size_t start = at_;
  if (at_ >= document_.size() || !IsNameStart(document_[at_])) FailHere("heeft een ongeldige naam");
  while (at_ < document_.size() && IsNameChar(document_[at_])) ++at_;
  const std::string_view name = document_.substr(start, at_ - start);
  // ':' may start a name, so ":a" and "a:" are caught here rather than by IsNameStart.
  if (name.front() == ':' || name.back() == ':') FailHere("heeft een ongeldige naam");
  return name;
}

void XmlReader::SkipBlanks() {
  while (at_ < document_.size() && IsBlank(document_[at_])) ++at_;
}

void XmlReader::SkipPast(size_t from, std::string_view terminator, std::string_view what) {
  // The search starts after the opener, so "<!-->" does not count as a closed comment.
  const size_t end = document_.find(terminator, at_ + from);
  if (end == std::string_view::npos) FailHere(what);
  at_ = end + terminator.size();
}

XmlReader::Token XmlReader::SetText(std::string_view raw, Content content) {
  if (NeedsDecoding(raw, content)) {
    // The storage is reused, so the previous Text() view becomes stale.
    textStorage_.clear();
    DecodeInto(raw, textStorage_, content);
    text_ = textStorage_;
  } else {
    text_ = raw;
  }
  return Token::Text;
}

bool XmlReader::NeedsDecoding(std::string_view raw, Content content) {
  switch (content) {
    case Content::Text:
      return raw.find_first_of("&\r") != std::string_view::npos;
    case Content::Attribute:
      return raw.find_first_of("&\r\n\t") != std::string_view::npos;
    case Content::CData:
      break;
  }
  // Reached only for CDATA, where line ends are still normalised but '&' is kept literally.
  return raw.find('\r') != std::string_view::npos;
}

// Line ends become a line feed, and in attribute values every line end and
// tab a space, as XML has it; references are replaced outside CDATA.
void XmlReader::DecodeInto(std::string_view raw, std::string& out, Content content) const {
  // No replacement is longer than what it replaces: "&lt;" becomes 1 byte, and "&#x10000;" becomes
  // 4. Reserving raw's size is therefore enough.
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      out += content == Content::Attribute ? ' ' : '\n';
      // CR LF becomes a single character, and so does a lone CR.
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (content == Content::Attribute && (c == '\n' || c == '\t')) {
      out += ' ';
    } else if (c != '&' || content == Content::CData) {
      out += c;
    } else {
      // The reference runs to the next ';': "&amp;" gives "amp".
      const size_t semicolon = raw.find(';', i + 1);
      if (semicolon == std::string_view::npos) Fail("heeft een '&' zonder ';'");
      AppendReference(raw.substr(i + 1, semicolon - i - 1), out);
      i = semicolon;
    }
  }
}

void XmlReader::AppendReference(std::string_view reference, std::string& out) const {
  if (reference == "lt") {
    out += '<';
  } else if (reference == "gt") {
    out += '>';
  } else if (reference == "amp") {
    out += '&';
  } else if (reference == "quot") {
    out += '"';
  } else if (reference == "apos") {
    out += '\'';
  } else if (reference.starts_with('#')) {
    // Only a lowercase "#x" means hex. "#X41" is read as decimal and fails on the 'X'.
    const bool hex = reference.starts_with("#x");
    const std::optional<uint32_t> value =
        ReferenceValue(reference.substr(hex ? 2 : 1), hex ? 16 : 10);
    // Refuses surrogates such as &#xD800; and values the character check excludes; values above
    // 0x10FFFF have already come back empty from ReferenceValue.
    if (!value || !IsXmlChar(*value))
      Fail("heeft een ongeldige tekenverwijzing '&" + Excerpt(reference) + ";'");
    AppendUtf8(static_cast<char32_t>(*value), out);
  } else {
    Fail("heeft een onbekende entiteit '&" + Excerpt(reference) + ";'");
  }
}

}  // namespace vexo::workbook
