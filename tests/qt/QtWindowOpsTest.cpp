// The Qt backend's own promises, seen through a recorder of window events:
// which handler runs, how often, and in what order with the control's own work.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <QtTest/QTest>
#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "QtTestSupport.h"
#include "data/Utf8.h"
#include "data/VexoError.h"
#include "qt/QtText.h"
#include "qt/QtWindowOps.h"
#include "support/RecordingKeystrokeSender.h"
#include "text/Catalogue.h"
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

class RecordingEvents : public WindowEvents {
 public:
  explicit RecordingEvents(QtWindowOps& ops) : ops_(ops) { ops.SetEvents(this); }

  void Form_Resize() override { log.push_back("Resize"); }
  void Form_KeyPress(int16_t& KeyAscii) override {
    // The entry as the handler sees it: the key has not reached it yet.
    log.push_back("KeyPress " + std::to_string(KeyAscii) + " [" + ToUtf8(ops_.Text1Text()) + "]");
    if (KeyAscii == discard) KeyAscii = 0;
    if (KeyAscii == replace.first) KeyAscii = replace.second;
  }
  void Form_KeyUp(int16_t KeyCode, int16_t Shift) override {
    log.push_back("KeyUp " + std::to_string(KeyCode) + " " + std::to_string(Shift));
  }
  void Text1_Change() override { log.push_back("Change [" + ToUtf8(ops_.Text1Text()) + "]"); }
  void List1_DblClick() override { log.push_back("DblClick"); }
  void List1_Scroll() override { log.push_back("Scroll"); }
  void Form_OLEDragDrop(const std::vector<std::string>& files) override {
    std::string names;
    for (const auto& file : files) names += " " + file;
    log.push_back("Drop" + names);
  }
  void mnuLoadList_Click() override { log.push_back("LoadList"); }
  void mnuProgramList_Click() override { log.push_back("ProgramList"); }

  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& entry) {
      return entry.rfind(prefix, 0) == 0;
    }));
  }
  std::vector<std::string> Take() { return std::exchange(log, {}); }

  std::vector<std::string> log;
  int16_t discard = -1;
  std::pair<int16_t, int16_t> replace{-1, -1};

 private:
  QtWindowOps& ops_;
};

class QtWindowOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    events.Take();
  }

  QtWindowOps window;
  RecordingEvents events{window};
};

using Log = std::vector<std::string>;

TEST_F(QtWindowOpsTest, TheWindowIsBuiltFromTheDesignInTwips) {
  const double perX = window.TwipsPerPixelX();
  const double perY = window.TwipsPerPixelY();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Belgische postnummers"));
  EXPECT_FALSE(window.windowIcon().isNull());
  const Qt::WindowFlags flags = window.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

  // Each control within half a pixel of its design rectangle.
  const auto near = [](double pixels, double twips, double perPixel) {
    return std::abs(pixels * perPixel - twips) <= perPixel / 2;
  };
  const QRect text1 = window.Text1()->geometry();
  EXPECT_TRUE(near(text1.x(), design::kText1.left, perX));
  EXPECT_TRUE(near(text1.y(), design::kText1.top, perY));
  EXPECT_TRUE(near(text1.width(), design::kText1.width, perX));
  EXPECT_TRUE(near(text1.height(), design::kText1.height, perY));
  const QRect list1 = window.List1()->geometry();
  EXPECT_TRUE(near(list1.x(), design::kList1.left, perX));
  EXPECT_TRUE(near(list1.y(), design::kList1.top, perY));
  EXPECT_TRUE(near(list1.width(), design::kList1.width, perX));
  EXPECT_TRUE(near(window.width(), design::kClientWidth, perX));
  EXPECT_TRUE(near(window.height(), design::kClientHeight, perY));

  EXPECT_EQ(window.Text1Text(), std::u32string(design::Prompt()));
  EXPECT_EQ(window.Text1()->toolTip(), QString::fromUtf8(ToUtf8(design::Prompt())));
  EXPECT_EQ(window.List1ListCount(), design::kInitialRowCount);
  EXPECT_EQ(window.List1ListIndex(), -1);
  EXPECT_TRUE(window.Text1()->hasFocus());
}

TEST_F(QtWindowOpsTest, EveryChangeOfTheEntryRunsTheChangeHandlerOnce) {
  window.SetText1Text(U"Gent");
  EXPECT_EQ(events.Take(), Log({"Change [Gent]"})) << "set: the handler has run before it returns";
  window.SetText1Text(U"Gent");
  EXPECT_EQ(events.Take(), Log()) << "setting the same text changes nothing";

  window.Text1()->selectAll();
  TypeText(window, QStringLiteral("é"));
  EXPECT_EQ(events.Take(), Log({"KeyPress 233 [Gent]", "Change [é]", "KeyUp 0 0"}))
      << "a key that replaces a selection is one change";

  QApplication::clipboard()->setText(QStringLiteral("Liège"));
  window.Text1()->selectAll();
  PressKey(window, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  EXPECT_EQ(events.Count("Change"), 1);
  EXPECT_NE(std::find(events.log.begin(), events.log.end(), "Change [Liège]"), events.log.end());
  events.Take();

  // A dead key or compose sequence arrives as an input method commit.
  QInputMethodEvent compose;
  compose.setCommitString(QStringLiteral("ë"));
  QApplication::sendEvent(window.Text1(), &compose);
  EXPECT_EQ(events.Take(), Log({"KeyPress 235 [Liège]", "Change [Liègeë]"}));
}

TEST_F(QtWindowOpsTest, KeyPreviewRunsBeforeTheControlAndCanDiscardOrReplace) {
  window.SetText1Text(U"");
  events.Take();
  events.discard = 27;
  events.replace = {'a', 'b'};
  PressKey(window, Qt::Key_Escape, QStringLiteral("\x1b"));
  TypeText(window, QStringLiteral("ac"));
  EXPECT_EQ(window.Text1Text(), U"bc") << "Escape discarded, a replaced by b";
  EXPECT_EQ(events.Take(), Log({"KeyPress 27 []", "KeyUp 27 0", "KeyPress 97 []", "Change [b]",
                                "KeyUp 65 0", "KeyPress 99 [b]", "Change [bc]", "KeyUp 67 0"}));

  // The same preview when the list has the focus.
  window.List1()->setFocus();
  PressKey(window, Qt::Key_Escape, QStringLiteral("\x1b"));
  EXPECT_EQ(events.Take(), Log({"KeyPress 27 [bc]", "KeyUp 27 0"}));
}

// Ctrl with a letter is its control character, as Windows types it: Ctrl+O
// (15) is how the window's handler learns that the user wants to load a list.
TEST_F(QtWindowOpsTest, CtrlWithALetterTypesItsControlCharacter) {
  window.SetText1Text(U"Gent");
  events.Take();
  events.discard = 15;
  for (const QString& text : {QString(), QStringLiteral("\x0f"), QStringLiteral("o")}) {
    PressKey(window, Qt::Key_O, text, Qt::ControlModifier);
    ASSERT_FALSE(events.log.empty());
    EXPECT_EQ(events.log.front(), "KeyPress 15 [Gent]") << text.toStdString();
    events.Take();
  }
  EXPECT_EQ(window.Text1Text(), U"Gent");
  // Ctrl with Alt is AltGr on many keyboards: its character stays as typed.
  PressKey(window, Qt::Key_E, QStringLiteral("€"), Qt::ControlModifier | Qt::AltModifier);
  EXPECT_EQ(events.log.front(), "KeyPress 8364 [Gent]");
}

// Files dragged onto any part of the window go to its handler, after the drag
// has ended; text dragged into the entry stays the entry's.
TEST_F(QtWindowOpsTest, FilesDroppedAnywhereOnTheWindowGoToTheDropHandler) {
  for (QWidget* target : {static_cast<QWidget*>(window.Text1()), window.List1()->viewport(),
                          static_cast<QWidget*>(&window)}) {
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/zipcodes_num_nl.xls")),
                   QUrl(QStringLiteral("https://www.bpost.be/")),
                   QUrl::fromLocalFile(QStringLiteral("/tmp/fr.csv"))});
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted()) << target->metaObject()->className();
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(events.log.empty()) << "not while the drag is on";
    QApplication::processEvents();
    EXPECT_EQ(events.Take(), Log({"Drop /tmp/zipcodes_num_nl.xls /tmp/fr.csv"}));
  }
  EXPECT_EQ(window.Text1Text(), design::Prompt());

  QMimeData text;
  text.setText(QStringLiteral("Gent"));
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.Text1(), &enter);
  QApplication::processEvents();
  EXPECT_EQ(events.Count("Drop"), 0);
}

// What a load's thread posts runs on the window's thread, in the order posted,
// once the event loop gets to it.
TEST_F(QtWindowOpsTest, TasksPostedFromAnotherThreadRunOnTheWindowsThread) {
  std::vector<std::thread::id> ranOn;
  std::thread([&] {
    for (int task = 0; task < 3; ++task)
      window.PostToWindow([&] { ranOn.push_back(std::this_thread::get_id()); });
  }).join();
  EXPECT_TRUE(ranOn.empty()) << "not before the event loop runs";
  QApplication::processEvents();
  EXPECT_EQ(ranOn, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

TEST_F(QtWindowOpsTest, TheContextMenusOfferToLoadAndToGoBack) {
  QMenu menu;
  window.AddListItems(menu);
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 2);
  // The letter after '&' is the entry's key, as in the Win32 menus.
  EXPECT_EQ(items[0]->text(), QStringLiteral("Postcodelijst &laden..."));
  EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(items[1]->text(), QStringLiteral("&Terug naar de lijst van het programma"));
  EXPECT_FALSE(items[1]->isEnabled());
  items[0]->trigger();
  EXPECT_EQ(events.Take(), Log({"LoadList"}));

  window.SetProgramListOffered(true);
  QMenu offered;
  window.AddListItems(offered);
  EXPECT_TRUE(offered.actions()[1]->isEnabled());
  offered.actions()[1]->trigger();
  EXPECT_EQ(events.Take(), Log({"ProgramList"}));
}

TEST_F(QtWindowOpsTest, KeyReleasesCarryWindowsKeyCodesAndTheShiftState) {
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::string expected;
  };
  const Case cases[] = {
      {Qt::Key_Up, Qt::NoModifier, "KeyUp 38 0"},
      {Qt::Key_Down, Qt::NoModifier, "KeyUp 40 0"},
      {Qt::Key_Insert, Qt::NoModifier, "KeyUp 45 0"},
      {Qt::Key_Down, Qt::ShiftModifier, "KeyUp 40 1"},
      {Qt::Key_Insert, Qt::ControlModifier | Qt::AltModifier, "KeyUp 45 6"},
      {Qt::Key_F5, Qt::NoModifier, "KeyUp 116 0"},
      {Qt::Key_Meta, Qt::NoModifier, "KeyUp 0 0"},
  };
  for (const Case& c : cases) {
    for (QWidget* focus :
         {static_cast<QWidget*>(window.Text1()), static_cast<QWidget*>(window.List1())}) {
      focus->setFocus();
      events.Take();
      PressKey(window, c.key, {}, c.modifiers);
      // Modifier keys pressed along with the key report their own releases first.
      ASSERT_FALSE(events.log.empty());
      EXPECT_EQ(events.log.front(), c.expected) << focus->metaObject()->className();
    }
  }

  // Holding a key repeats its press but releases it only once.
  window.Text1()->setFocus();
  events.Take();
  QKeyEvent repeatedRelease(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(window.Text1(), &repeatedRelease);
  EXPECT_EQ(events.Take(), Log());
}

TEST_F(QtWindowOpsTest, ResizeRunsOncePerRealChangeOfTheWindow) {
  const double perY = window.TwipsPerPixelY();
  const double height = window.FormHeight();
  window.SetFormHeight(height + 20 * perY);
  EXPECT_EQ(events.Take(), Log({"Resize"}));
  EXPECT_DOUBLE_EQ(window.FormHeight(), height + 20 * perY);
  QApplication::processEvents();  // any late report of the same size
  window.SetFormHeight(height + 20 * perY);
  EXPECT_EQ(events.Take(), Log()) << "a set that changes nothing runs nothing";

  // The user drags the frame (what the window system does to the widget).
  window.resize(window.width(), window.height() + 7);
  QApplication::processEvents();
  EXPECT_EQ(events.Take(), Log({"Resize"}));

  window.SetWindowState(WindowState::Minimized);
  EXPECT_EQ(window.GetWindowState(), WindowState::Minimized);
  QApplication::processEvents();
  window.SetWindowState(WindowState::Minimized);
  window.SetWindowState(WindowState::Normal);
  QApplication::processEvents();
  EXPECT_EQ(events.Take(), Log({"Resize", "Resize"}));
}

// Qt's offscreen platform, like i3 and sway, leaves a window on the screen
// when asked to minimise it.
TEST_F(QtWindowOpsTest, AMinimiseTheWindowManagerIgnoresIsLearntOnce) {
  window.SetWindowState(WindowState::Minimized);
  EXPECT_EQ(window.GetWindowState(), WindowState::Minimized);
  EXPECT_TRUE(window.isVisible()) << "the window manager gets its chance first";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); },
                              static_cast<int>(QtWindowOps::kIconifyGrace.count()) * 20));
  window.SetWindowState(WindowState::Normal);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.GetWindowState(), WindowState::Normal);

  window.SetWindowState(WindowState::Minimized);
  EXPECT_FALSE(window.isVisible()) << "hidden at once the second time";
  EXPECT_EQ(window.GetWindowState(), WindowState::Minimized);
  window.SetWindowState(WindowState::Normal);
  EXPECT_TRUE(window.isVisible());
  QApplication::processEvents();
  EXPECT_EQ(events.Count("Resize"), 4);
}

// What the desktop says at start decides from the first minimise on. A window
// manager without a minimised state (i3 here) gets the window hidden at once,
// without the grace in which it would be given its chance.
TEST_F(QtWindowOpsTest, AWindowManagerThatNeverMinimisesGetsTheWindowHiddenAtOnce) {
  window.SetDesktopMinimise({"i3", false});
  window.SetWindowState(WindowState::Minimized);
  EXPECT_FALSE(window.isVisible()) << "hidden at once, the first time already";
  EXPECT_EQ(window.GetWindowState(), WindowState::Minimized);
  window.SetWindowState(WindowState::Normal);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.GetWindowState(), WindowState::Normal);
}

// One that lists minimising is trusted: the window is never hidden behind its
// back, though the offscreen platform leaves it on the screen.
TEST_F(QtWindowOpsTest, AWindowManagerThatListsMinimisingIsTrusted) {
  window.SetDesktopMinimise({"Openbox", true});
  window.SetWindowState(WindowState::Minimized);
  EXPECT_EQ(window.GetWindowState(), WindowState::Minimized);
  QTest::qWait(static_cast<int>(QtWindowOps::kIconifyGrace.count()) * 3);
  EXPECT_TRUE(window.isVisible()) << "hidden although the window manager minimises";
  window.SetWindowState(WindowState::Normal);
  EXPECT_EQ(window.GetWindowState(), WindowState::Normal);
  EXPECT_TRUE(window.isVisible());
}

// Started again, Vexo comes back: the application the user is leaving is
// noted before our window takes its place, whether or not an activation of
// our window is reported afterwards.
TEST_F(QtWindowOpsTest, BringingTheWindowBackNotesTheApplicationLeftFirst) {
  test::RecordingKeystrokeSender::Record record;
  window.SetKeystrokeSender(std::make_unique<test::RecordingKeystrokeSender>(record));
  window.SetWindowState(WindowState::Minimized);
  QApplication::processEvents();
  record.activations = 0;
  window.BringBack();
  EXPECT_EQ(record.activations, 1) << "before any event of the window's is handled";
  EXPECT_EQ(window.GetWindowState(), WindowState::Normal);
  EXPECT_TRUE(window.isVisible());
}

TEST_F(QtWindowOpsTest, SizeLimitsHoldWhileDragging) {
  window.resize(window.width() + 400, 10);  // as far as a drag can go
  QApplication::processEvents();
  EXPECT_LE(window.FormWidth(), design::kMaxOuterWidth);
  EXPECT_GE(window.FormHeight(), design::kMinOuterHeight);
  EXPECT_EQ(events.Take(), Log({"Resize"}));
}

TEST_F(QtWindowOpsTest, OnlyTheUsersScrollingRunsTheScrollHandler) {
  window.List1Clear();
  for (int i = 0; i < 200; ++i) window.List1AddItem(U"row " + FromUtf8Lenient(std::to_string(i)));
  QApplication::processEvents();
  QScrollBar* bar = window.List1()->verticalScrollBar();

  window.SetList1ListIndex(150);  // scrolls it into view
  QApplication::processEvents();
  EXPECT_GT(bar->value(), 0);
  EXPECT_EQ(events.Take(), Log());

  bar->triggerAction(QAbstractSlider::SliderPageStepSub);  // a click beside the thumb
  EXPECT_EQ(events.Take(), Log({"Scroll"}));

  const QPoint middle = window.List1()->viewport()->rect().center();
  QWheelEvent wheel(middle, window.List1()->viewport()->mapToGlobal(middle), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(window.List1()->viewport(), &wheel);
  EXPECT_EQ(events.Count("Scroll"), 1);
  events.Take();

  window.List1()->setFocus();
  events.Take();
  PressKey(window, Qt::Key_PageDown);
  EXPECT_EQ(events.Count("Scroll"), 1);
}

// Only the left button sends a row: a right-button double-click opens no menu
// here, and a middle one would paste on X11; neither may type elsewhere.
TEST_F(QtWindowOpsTest, OnlyALeftDoubleClickOnARowRunsTheDoubleClickHandler) {
  QListWidget* list = window.List1();
  const QPoint row = list->visualItemRect(list->item(2)).center();
  for (const auto& [button, runs] : {std::pair{Qt::RightButton, 0}, std::pair{Qt::MiddleButton, 0},
                                     std::pair{Qt::LeftButton, 1}}) {
    events.Take();
    QTest::mouseClick(list->viewport(), button, Qt::NoModifier, row);
    QTest::mouseDClick(list->viewport(), button, Qt::NoModifier, row);
    EXPECT_EQ(events.Count("DblClick"), runs) << "button " << button;
  }
}

TEST_F(QtWindowOpsTest, ScreenReadersGetANameAndADescriptionOfEachControl) {
  const struct {
    QWidget* control;
    std::u32string name;
    std::u32string description;
  } cases[] = {
      {window.Text1(), design::Text1AccessibleName(), design::Text1AccessibleDescription()},
      {window.List1(), design::List1AccessibleName(), design::List1AccessibleDescription()},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(c.control);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), ToQString(c.name));
    EXPECT_EQ(accessible->text(QAccessible::Description), ToQString(c.description));
  }
}

// A window made for a French-speaking user names its controls in French, and
// shows its caption, prompt and rows in French.
TEST(QtWindowOpsLanguageTest, AFrenchWindowSpeaksFrench) {
  const text::ScopedLanguage french(text::Language::French);
  QtWindowOps window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Codes postaux belges"));
  EXPECT_EQ(window.Text1Text(), U"Tapez localité ou code postal");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.Text1())->text(QAccessible::Name),
            QStringLiteral("Code postal ou localité"));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(window.List1())->text(QAccessible::Name),
            QStringLiteral("Localités trouvées"));
  EXPECT_EQ(window.List1()->item(0)->text(), QStringLiteral("CP LOCALITÉ Sous-commune"));
}

TEST_F(QtWindowOpsTest, ListSelectionCountsSelectedRowsOnly) {
  window.SetList1ListIndex(3);
  EXPECT_EQ(window.List1ListIndex(), 3);
  EXPECT_EQ(window.List1SelectedText(), std::u32string(design::InitialRows()[3]));
  window.SetList1ListIndex(-1);
  EXPECT_EQ(window.List1ListIndex(), -1);
  EXPECT_EQ(window.List1SelectedText(), U"");
  for (int16_t outside : {int16_t{-2}, int16_t{design::kInitialRowCount}}) {
    EXPECT_THROW(window.SetList1ListIndex(outside), VexoError) << outside;
  }
  // Focusing the list makes a row current without selecting it.
  window.List1()->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(window.List1ListIndex(), -1);
}

TEST_F(QtWindowOpsTest, EntryPositionsCountCharactersNotUtf16Units) {
  window.SetText1Text(U"a\U0001F600bc");
  window.SetText1SelStart(2);
  window.SetText1SelLength(2);
  EXPECT_EQ(window.Text1()->selectedText(), QStringLiteral("bc"));
  window.SetText1SelStart(0);
  window.SetText1SelLength(2);
  EXPECT_EQ(window.Text1()->selectedText(), QString::fromUcs4(U"a\U0001F600"));
  window.SetText1SelStart(1);
  window.SetText1SelLength(std::numeric_limits<int32_t>::max());  // as far as the text goes
  EXPECT_EQ(window.Text1()->selectedText(), QString::fromUcs4(U"\U0001F600bc"));
  window.SetText1SelStart(99);  // beyond the end: the caret stops there
  EXPECT_EQ(window.Text1()->cursorPosition(), 5);
  EXPECT_FALSE(window.Text1()->hasSelectedText());
}

TEST_F(QtWindowOpsTest, TheListHeightIsReadBackAsTheToolkitKeptIt) {
  const double perY = window.TwipsPerPixelY();
  window.SetList1Height(1000);  // 66.7 pixels at 96 dots per inch
  EXPECT_DOUBLE_EQ(window.List1Height(), std::round(1000 / perY) * perY);
  window.SetList1Height(-50);
  EXPECT_EQ(window.List1Height(), 0.0);
}


// Where there is no bell, a rejected entry lights the entry field briefly,
// and its own colours come back; a second rejection meanwhile changes nothing.
TEST_F(QtWindowOpsTest, AFlashLightsTheEntryBrieflyThenRestoresItsColours) {
  const QColor before = window.Text1()->palette().color(QPalette::Base);
  window.FlashText1();
  EXPECT_TRUE(window.Text1Flashing());
  const QColor lit = window.Text1()->palette().color(QPalette::Base);
  EXPECT_NE(lit, before);
  window.FlashText1();
  EXPECT_EQ(window.Text1()->palette().color(QPalette::Base), lit);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window.Text1Flashing(); }, 2000));
  EXPECT_EQ(window.Text1()->palette().color(QPalette::Base), before);
}

}  // namespace
}  // namespace vexo::test
