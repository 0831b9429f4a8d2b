#include "window/Form1.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "data/SampleList.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "keystrokes/RowKeystrokes.h"
#include "search/Lookup.h"
#include "search/ResultList.h"
#include "search/RoundHalfToEven.h"
#include "search/Scan.h"
#include "text/Catalogue.h"
#include "window/Form1Design.h"
#include "window/KeyCodes.h"

namespace vexo {
namespace {

// List1 seen by the engine as its result list.
class List1Results : public ResultList {
 public:
  explicit List1Results(WindowOps& ops) : ops_(ops) {}

  void Clear() override { ops_.List1Clear(); }

  // The list counts its rows in 16 bits; a scan that would pass that ends as a
  // failed one instead of wrapping the count.
  void Append(const std::u32string& row) override {
    if (ops_.List1ListCount() >= std::numeric_limits<int16_t>::max())
      throw VexoError(ErrorCause::ListFull, "the list holds as many rows as it can count");
    ops_.List1AddItem(row);
  }

  int16_t Count() const override { return ops_.List1ListCount(); }

  // -1 would remove the selection in the list box; for the engine it is an
  // index outside the list like any other.
  void Select(int16_t index) override {
    if (index < 0)
      throw VexoError(ErrorCause::InvalidIndex,
                      "list index " + std::to_string(index) + " outside the list");
    ops_.SetList1ListIndex(index);
  }

 private:
  WindowOps& ops_;
};

// Text positions are 32-bit; no entry the toolkit accepts comes near the limit,
// but a longer one must still not wrap.
int32_t TextLength(const std::u32string& text) {
  constexpr auto kMax = static_cast<size_t>(std::numeric_limits<int32_t>::max());
  return static_cast<int32_t>(std::min(text.size(), kMax));
}

// h / 105 rounded half to even, kept within 16 bits.
int16_t RowCapacityFor(double listHeight) {
  const double rows = RoundHalfToEven(listHeight / design::kTwipsPerRow);
  if (std::isnan(rows)) return 0;
  if (rows >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
  if (rows <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
  return static_cast<int16_t>(rows);
}

}  // namespace

std::u32string Form1::CannotOpenMessage(const std::string& path, const std::string& reason) {
  return FromUtf8Lenient(text::Format(text::Key::CannotOpenList, {path, reason}));
}

Form1::Form1(WindowOps& ops, DataFilePlaces places, NumberFormat numberFormat)
    : ops_(ops), places_(std::move(places)), numberFormat_(numberFormat) {
  ops_.SetEvents(this);
}

Form1::Form1(WindowOps& ops, std::string dataFilePath, NumberFormat numberFormat)
    : Form1(ops, DataFilePlacesFor(std::move(dataFilePath), {}), numberFormat) {}

Form1::~Form1() = default;

bool Form1::Form_Initialize() {
  dataFilePath_ = places_.InUse();
  if (!ListFileReader::Exists(dataFilePath_)) {
    ops_.MessageBox(U"'Vexo.lst' not found");
    ops_.EndProgram();
    return false;
  }
  // A file that is there but cannot be read would make every search fail
  // silently; say so and stop instead.
  try {
    reader_.Open(dataFilePath_);
  } catch (const VexoError& error) {
    ops_.MessageBox(CannotOpenMessage(dataFilePath_, error.what()));
    ops_.EndProgram();
    return false;
  }
  // On the shipped sample most postcodes are missing: the notice says so at once.
  if (IsSampleList(reader_)) ShowStartRows();
  ops_.SetProgramListOffered(ProgramListOffered());
  // The caret is at 0: the whole prompt gets selected, so the first key replaces it.
  ops_.SetText1SelLength(TextLength(ops_.Text1Text()));
  return true;
}

void Form1::SelectWholeEntry() {
  ops_.SetText1SelStart(0);
  ops_.SetText1SelLength(TextLength(ops_.Text1Text()));
}

void Form1::RejectEntry() {
  ops_.Beep();
  SelectWholeEntry();
}

// Handlers other than Text1_Change have no failure path of their own: a failure
// leaves the window as it is (a failed continuation has already ended its scan),
// and nothing escapes to the toolkit.

void Form1::Form_Resize() {
  try {
    if (ops_.GetWindowState() == WindowState::Minimized) {
      // Typing after a restore replaces the entry.
      SelectWholeEntry();
      return;
    }
    // These sets run this handler again, nested, before they return.
    if (ops_.FormWidth() > design::kMaxOuterWidth) ops_.SetFormWidth(design::kMaxOuterWidth);
    if (ops_.FormHeight() < design::kMinOuterHeight) ops_.SetFormHeight(design::kMinOuterHeight);

    // A height the window refused to raise must not make the list's negative.
    ops_.SetList1Height(std::max(0.0, ops_.FormHeight() - design::kListHeightMargin));
    // The toolkit may round the list to whole rows: work with what it kept.
    const double listHeight = ops_.List1Height();
    // The unrounded quotient against the capacity of the last batch: a list
    // that got taller than that may show rows that are not loaded yet.
    if (state_.PendingLen != 0 && listHeight / design::kTwipsPerRow > state_.RowCapacity) {
      List1Results list(ops_);
      ContinueSearch(state_, reader_, list);
    }
    state_.RowCapacity = RowCapacityFor(listHeight);
  } catch (const VexoError&) {
  }
}

void Form1::Text1_Change() {
  // The user looks up while a list loads: what the load shows then is theirs.
  if (Loading()) typedDuringLoad_ = true;
  List1Results list(ops_);
  LookupOutcome outcome;
  try {
    outcome = LookUpEntry(ops_.Text1Text(), state_, reader_, list, numberFormat_);
  } catch (const VexoError&) {
    outcome.result = LookupResult::Rejected;
  }
  switch (outcome.result) {
    case LookupResult::Listed:
      // A complete postcode is done: the next key starts a new entry. A name
      // query keeps its caret so the user goes on typing.
      if (outcome.kind == EntryKind::PostcodeQuery) SelectWholeEntry();
      break;
    case LookupResult::Rejected:
      RejectEntry();
      break;
    case LookupResult::Nothing:
    case LookupResult::Cleared:
      break;
  }
}

void Form1::List1_DblClick() {
  try {
    // The entry has the focus again when the window comes back.
    ops_.FocusText1();
    // The row is handed over while our window still has the focus: a name to
    // paste goes to the clipboard now (KWin drops a selection that a window
    // sets after it was minimised). Minimising then activates the application
    // used before, and the keys go there once it has the focus.
    ops_.SendKeys(KeystrokesForRow(ops_.List1SelectedText()));
    ops_.SetWindowState(WindowState::Minimized);
  } catch (const VexoError&) {
  }
}

void Form1::Form_KeyPress(int16_t& KeyAscii) {
  if (KeyAscii == keys::kCtrlO) {
    KeyAscii = 0;
    mnuLoadList_Click();
    return;
  }
  if (KeyAscii != keys::kEscape) return;
  // Escape never reaches the entry as a character, whatever happens here.
  KeyAscii = 0;
  try {
    if (!ops_.Text1Text().empty()) {
      ops_.SetText1Text(U"");  // runs Text1_Change, which clears the list
      ops_.FocusText1();
    } else {
      ops_.SetWindowState(WindowState::Minimized);
    }
  } catch (const VexoError&) {
  }
}

void Form1::Form_KeyUp(int16_t KeyCode, int16_t /*Shift*/) {
  try {
    const int16_t index = ops_.List1ListIndex();
    const int16_t count = ops_.List1ListCount();
    int16_t step = 0;
    switch (KeyCode) {
      case keys::kDown:
        step = index < count - 1 ? 1 : 0;
        break;
      case keys::kUp:
        step = index > 0 ? -1 : 0;
        break;
      case keys::kInsert:
        if (count > 0) {
          List1_DblClick();
          return;
        }
        break;
      default:
        return;
    }
    // With no selection, Up leaves none (-1 + 0) and Down selects the first row.
    ops_.SetList1ListIndex(static_cast<int16_t>(index + step));
    // The focus stays in the entry: caret at its end, nothing selected.
    ops_.SetText1SelStart(TextLength(ops_.Text1Text()));
  } catch (const VexoError&) {
  }
}

void Form1::List1_Scroll() {
  if (state_.PendingLen == 0) return;
  try {
    List1Results list(ops_);
    ContinueSearch(state_, reader_, list);
  } catch (const VexoError&) {
  }
}

}  // namespace vexo
