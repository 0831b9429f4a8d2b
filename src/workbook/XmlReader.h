#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>


// A small pull reader for the XML parts of a workbook: enough XML for what
// spreadsheet programs write, and nothing that lets a document grow itself.
namespace vexo::workbook {

// Reads a UTF-8 document token by token, within the nesting and attribute
// limits of data/InputLimits.h. Elements and attributes are known by
// their local names (a namespace prefix is dropped, namespace declarations are
// not attributes). Character and entity references are replaced (only the five
// predefined entities exist: a DOCTYPE is refused, so no entity is ever
// expanded), CDATA sections are text, and comments, processing instructions and
// the XML declaration are skipped. Throws WorkbookError, naming the part, on
// anything that is not well-formed in these terms.
class XmlReader {
 public:
  enum class Token {
    StartElement,  // also for an empty element <a/>, which then ends at once
    EndElement,
    Text,  // character data inside the root element, in one or more pieces
    End,   // the document is over
  };

  // `document` and `partName` must outlive the reader.
  XmlReader(std::string_view document, std::string_view partName);

  Token Next();

  // Of the current StartElement or EndElement: the element's local name.
  std::string_view Name() const { return name_; }
  // Of the current StartElement: the value of the attribute with this local name.
  std::optional<std::string_view> Attribute(std::string_view localName) const;
  // Of the current Text: the characters, references replaced.
  std::string_view Text() const { return text_; }
  // Elements open, the current StartElement included.
  size_t Depth() const { return open_.size(); }

  // Of the element that started at `depth` (its Depth()): the StartElement of
  // its next child, passing over text and what lies inside the children
  // before; false once the element has ended.
  bool NextChildOf(size_t depth);
  // Of the element just started: the text right inside it, not that of the
  // elements inside it, up to and including its EndElement.
  std::string ReadText();

  // The characters XML counts as white space.
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  // The reason, with the part's name, as a WorkbookError.
  [[noreturn]] void Fail(std::string_view reason) const;

 private:
  struct Attr {
    std::string_view name;
    std::string_view raw;  // as in the document: the value when there was nothing to replace
    std::string decoded;
    bool replaced = false;
    std::string_view Value() const { return replaced ? std::string_view(decoded) : raw; }
  };

  enum class Content { Text, Attribute, CData };

  // The next token inside the element that started at `depth`; nothing once
  // it has ended.
  std::optional<Token> NextInside(size_t depth);
  std::optional<Token> ReadMarkup();
  Token ReadStartTag();
  Token ReadEndTag();
  void ReadAttribute();
  std::string_view ReadName();
  void SkipBlanks();
  // From the markup's opening `from` bytes on, to past `terminator`.
  void SkipPast(size_t from, std::string_view terminator, std::string_view what);
  [[noreturn]] void FailHere(std::string_view what) const;
  // Whether `raw` holds a reference or a character that XML replaces; if so,
  // DecodeInto gives its value.
  static bool NeedsDecoding(std::string_view raw, Content content);
  void DecodeInto(std::string_view raw, std::string& out, Content content) const;
  void AppendReference(std::string_view reference, std::string& out) const;
  Token SetText(std::string_view raw, Content content);

  std::string_view document_;
  std::string_view partName_;
  size_t at_ = 0;
  std::vector<std::string_view> open_;  // qualified names of the open elements
  bool rootSeen_ = false;
  bool closeAfterStart_ = false;  // the current start element was <a/>
  std::string_view name_;
  std::string_view text_;
  std::string textStorage_;
  std::vector<Attr> attributes_;
  size_t attributeCount_ = 0;
};

}  // namespace vexo::workbook
