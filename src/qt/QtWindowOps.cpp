#include "qt/QtWindowOps.h"

#include <QApplication>
#include <QColor>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QPalette>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <limits>
#include <string>

#include "data/VexoError.h"
#include "qt/QtKeyCodes.h"
#include "qt/QtText.h"
#include "window/Form1Design.h"
#include "window/KeyCodes.h"

// The icon is compiled into this static library; its resource has to be
// registered by name, and that cannot be done from inside a namespace.
static void RegisterResources() {
  Q_INIT_RESOURCE(vexo);
}

namespace vexo {

// The list box. It tells the window whether a change of its scroll position
// comes from the user's keys (PageDown, End...) rather than from a selection
// made by the program.
class ListBox : public QListWidget {
 public:
  explicit ListBox(QtWindowOps* window) : QListWidget(window), window_(window) {}
  bool HandlingKey() const { return handlingKey_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    handlingKey_ = true;
    QListWidget::keyPressEvent(event);
    handlingKey_ = false;
  }
  // The list's context menu holds what the window offers about its list.
  void contextMenuEvent(QContextMenuEvent* event) override {
    QMenu menu(this);
    window_->AddListItems(menu);
    menu.exec(event->globalPos());
  }
  // Only the left button's double-click sends a row: a right or middle
  // double-click (a context menu, a paste) must not type into another program.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) QListWidget::mouseDoubleClickEvent(event);
  }

 private:
  QtWindowOps* window_;
  bool handlingKey_ = false;
};

namespace {

bool IsControlLetter(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  return (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) &&
         event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z;
}

QRect PixelRect(const design::TwipRect& rect, double perPixelX, double perPixelY) {
  return QRect(design::PixelsForTwips(rect.left, perPixelX),
               design::PixelsForTwips(rect.top, perPixelY),
               design::PixelsForTwips(rect.width, perPixelX),
               design::PixelsForTwips(rect.height, perPixelY));
}

}  // namespace

QtWindowOps::QtWindowOps(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  RegisterResources();
  setWindowTitle(ToQString(design::Caption()));
  setWindowIcon(QIcon(QStringLiteral(":/vexo/vexo.svg")));

  const double perX = TwipsPerPixelX();
  const double perY = TwipsPerPixelY();

  text1_ = new QLineEdit(this);
  text1_->setGeometry(PixelRect(design::kText1, perX, perY));
  text1_->setText(ToQString(design::Prompt()));
  text1_->setToolTip(ToQString(design::Prompt()));
  text1_->setAccessibleName(ToQString(design::Text1AccessibleName()));
  text1_->setAccessibleDescription(ToQString(design::Text1AccessibleDescription()));
  text1_->setCursorPosition(0);

  list1_ = new ListBox(this);
  list1_->setGeometry(PixelRect(design::kList1, perX, perY));
  list1_->setSelectionMode(QAbstractItemView::SingleSelection);
  list1_->setAccessibleName(ToQString(design::List1AccessibleName()));
  list1_->setAccessibleDescription(ToQString(design::List1AccessibleDescription()));
  for (const std::u32string& row : design::InitialRows()) list1_->addItem(ToQString(row));

  setTabOrder(text1_, list1_);
  text1_->setFocus(Qt::OtherFocusReason);
  resize(PixelsX(design::kClientWidth), PixelsY(design::kClientHeight));
  ApplySizeLimits();

  // Every change of the entry, typed, pasted, composed or set, arrives here once.
  connect(text1_, &QLineEdit::textChanged, this, [this] {
    if (events_ != nullptr && !ended_) events_->Text1_Change();
  });
  connect(list1_, &QListWidget::itemDoubleClicked, this, [this] {
    if (events_ != nullptr && !ended_) events_->List1_DblClick();
  });
  // The scroll bar reports the user's own actions (arrows, page clicks,
  // dragging, the wheel) as actions; the program's scrolling into view sets
  // its value without one.
  QScrollBar* bar = list1_->verticalScrollBar();
  connect(bar, &QScrollBar::actionTriggered, this, [this](int action) {
    if (action != QAbstractSlider::SliderNoAction) OnUserScroll();
  });
  connect(bar, &QScrollBar::valueChanged, this, [this] {
    if (list1_->HandlingKey()) OnUserScroll();
  });

  // The entry's context menu: its own editing items, then the list's.
  text1_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(text1_, &QLineEdit::customContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu(text1_->createStandardContextMenu());
    menu->addSeparator();
    AddListItems(*menu);
    menu->exec(text1_->mapToGlobal(at));
  });

  setAcceptDrops(true);
  text1_->installEventFilter(this);
  list1_->installEventFilter(this);
  list1_->viewport()->installEventFilter(this);
  installEventFilter(this);

  iconifyCheck_.setSingleShot(true);
  iconifyCheck_.setInterval(kIconifyGrace);
  connect(&iconifyCheck_, &QTimer::timeout, this, [this] { WithdrawIfNotIconified(); });
  flashEnd_.setSingleShot(true);
  flashEnd_.setInterval(kFlashDuration);
  connect(&flashEnd_, &QTimer::timeout, this, [this] { text1_->setPalette(text1Palette_); });
}

QtWindowOps::~QtWindowOps() = default;

void QtWindowOps::SetKeystrokeSender(std::unique_ptr<KeystrokeSender> sender) {
  sender_ = std::move(sender);
}

void QtWindowOps::SetEvents(WindowEvents* events) {
  events_ = events;
}

QLineEdit* QtWindowOps::Text1() const {
  return text1_;
}
QListWidget* QtWindowOps::List1() const {
  return list1_;
}

// --- Twips -----------------------------------------------------------------
// Windows measures twips against the screen's logical resolution, not its
// physical one; Qt's logical DPI is the same notion (96 on a normal desktop,
// already divided by any high-DPI scale factor).

double QtWindowOps::TwipsPerPixelX() const {
  const QScreen* s = screen();
  return design::TwipsPerPixel(s != nullptr ? s->logicalDotsPerInchX() : 0);
}

double QtWindowOps::TwipsPerPixelY() const {
  const QScreen* s = screen();
  return design::TwipsPerPixel(s != nullptr ? s->logicalDotsPerInchY() : 0);
}

int QtWindowOps::PixelsX(double twips) const {
  return design::PixelsForTwips(twips, TwipsPerPixelX());
}
int QtWindowOps::PixelsY(double twips) const {
  return design::PixelsForTwips(twips, TwipsPerPixelY());
}

// --- Text1 -----------------------------------------------------------------

std::u32string QtWindowOps::Text1Text() const {
  return ToU32String(text1_->text());
}

void QtWindowOps::SetText1Text(const std::u32string& text) {
  // QLineEdit signals textChanged only when the text really changes.
  text1_->setText(ToQString(text));
}

void QtWindowOps::SetText1SelStart(int32_t caret) {
  const QString text = text1_->text();
  text1_->setCursorPosition(Utf16Index(text, std::max(caret, 0)));
}

void QtWindowOps::SetText1SelLength(int32_t length) {
  const QString text = text1_->text();
  // The caret is where the selection starts, whichever end Qt keeps it at.
  const int start = text1_->hasSelectedText() ? text1_->selectionStart() : text1_->cursorPosition();
  const int32_t startCharacter = CharacterIndex(text, start);
  // Any length reaches at most the end of the text (and must not overflow on the way).
  const int64_t wanted = int64_t{startCharacter} + std::max(length, 0);
  const int end = Utf16Index(
      text, static_cast<int32_t>(std::min<int64_t>(wanted, std::numeric_limits<int32_t>::max())));
  if (end == start) {
    text1_->setCursorPosition(start);
  } else {
    text1_->setSelection(start, end - start);
  }
}

void QtWindowOps::FocusText1() {
  text1_->setFocus(Qt::OtherFocusReason);
}

// --- List1 -----------------------------------------------------------------

void QtWindowOps::List1Clear() {
  list1_->clear();
}

void QtWindowOps::List1AddItem(const std::u32string& row) {
  list1_->addItem(ToQString(row));
}

int16_t QtWindowOps::List1ListCount() const {
  return static_cast<int16_t>(std::min(list1_->count(), int{std::numeric_limits<int16_t>::max()}));
}

// The selected row, not Qt's current row: the view makes a row current on
// focus without selecting it.
int16_t QtWindowOps::List1ListIndex() const {
  const QList<QListWidgetItem*> selected = list1_->selectedItems();
  if (selected.isEmpty()) return -1;
  const int row = list1_->row(selected.front());
  return row <= std::numeric_limits<int16_t>::max() ? static_cast<int16_t>(row) : int16_t{-1};
}

void QtWindowOps::SetList1ListIndex(int16_t index) {
  if (index == -1) {
    list1_->clearSelection();
    list1_->setCurrentRow(-1);
    return;
  }
  if (index < 0 || index >= list1_->count())
    throw VexoError(ErrorCause::InvalidIndex, "list index " + std::to_string(index) + " outside the list");
  list1_->setCurrentRow(index);  // selects it and scrolls it into view
}

std::u32string QtWindowOps::List1SelectedText() const {
  const QList<QListWidgetItem*> selected = list1_->selectedItems();
  return selected.isEmpty() ? std::u32string() : ToU32String(selected.front()->text());
}

double QtWindowOps::List1Height() const {
  return list1_->height() * TwipsPerPixelY();
}

void QtWindowOps::SetList1Height(double twips) {
  list1_->resize(list1_->width(), std::max(0, PixelsY(twips)));
}

// --- Form1 -----------------------------------------------------------------

QSize QtWindowOps::OuterPixels() const {
  return size() + frameExtra_;
}

double QtWindowOps::FormWidth() const {
  return OuterPixels().width() * TwipsPerPixelX();
}
double QtWindowOps::FormHeight() const {
  return OuterPixels().height() * TwipsPerPixelY();
}

void QtWindowOps::SetFormWidth(double twips) {
  resize(std::max(0, PixelsX(twips) - frameExtra_.width()), height());
  ReportWindowChange();
}

void QtWindowOps::SetFormHeight(double twips) {
  resize(width(), std::max(0, PixelsY(twips) - frameExtra_.height()));
  ReportWindowChange();
}

// A withdrawn window is out of sight like an iconified one: minimised.
WindowState QtWindowOps::GetWindowState() const {
  return withdrawn_ || isMinimized() ? WindowState::Minimized : WindowState::Normal;
}

void QtWindowOps::SetWindowState(WindowState state) {
  if (state == GetWindowState()) return;
  if (state == WindowState::Minimized) {
    switch (DecideMinimise(desktopMinimise_, minimiseIgnored_)) {
      case MinimiseWay::HideAtOnce:
        // No need to ask and wait: the previous application gets the focus
        // back as soon as the window is gone.
        if (isVisible()) Withdraw();
        break;
      case MinimiseWay::Minimise:
        showMinimized();
        break;
      case MinimiseWay::MinimiseAndSee:
        showMinimized();
        if (isVisible()) iconifyCheck_.start();
        break;
    }
  } else {
    iconifyCheck_.stop();
    if (withdrawn_) {
      withdrawn_ = false;
      setWindowState(windowState() & ~Qt::WindowMinimized);
      show();
    } else {
      showNormal();
    }
  }
  ReportWindowChange();
}

// An iconified window is unmapped, so it is no longer exposed; one the window
// manager left on the screen still is, and is hidden instead.
void QtWindowOps::WithdrawIfNotIconified() {
  if (ended_ || withdrawn_ || !isVisible()) return;
  const QWindow* handle = windowHandle();
  if (handle == nullptr || !handle->isExposed()) return;
  minimiseIgnored_ = true;
  Withdraw();
}

void QtWindowOps::Withdraw() {
  withdrawn_ = true;
  hide();
  ReportWindowChange();
}

void QtWindowOps::BringBack() {
  if (ended_) return;
  // The application the user leaves now is where the next row goes. Noted
  // before our window takes its place: once it is active the desktop says only
  // that it is, and Qt may not report an activation at all when our window
  // lost the focus only a moment ago.
  if (sender_ != nullptr) sender_->NoteOurWindowActivated();
  SetWindowState(WindowState::Normal);
  // A Wayland compositor gives the focus to a window that appears, not to one
  // that asks for it without an activation token: a window left open behind
  // another application's is shown anew.
  if (QGuiApplication::platformName() == QLatin1String("wayland") && isVisible() &&
      !isActiveWindow())
    hide();
  show();
  raise();
  activateWindow();
}

// The window manager's frame is unknown until the window is shown; from then
// on the outer size is the client size plus what the frame was seen to add.
void QtWindowOps::LearnFrame() {
  if (!isVisible() || isMinimized()) return;
  const QSize extra = frameGeometry().size() - size();
  if (extra.width() < 0 || extra.height() < 0 || extra == frameExtra_) return;
  frameExtra_ = extra;
  ApplySizeLimits();
}

// The limits also hold while the user drags the frame, not only after the
// resize handler has sprung the window back. Whole pixels that keep within
// them: at most 4815 twips wide, at least 2000 twips high.
void QtWindowOps::ApplySizeLimits() {
  setMaximumWidth(
      std::max(1, design::MaxOuterWidthPixels(TwipsPerPixelX()) - frameExtra_.width()));
  setMinimumHeight(
      std::max(0, design::MinOuterHeightPixels(TwipsPerPixelY()) - frameExtra_.height()));
}

// Runs Form_Resize once per real change of the outer size or the state. Qt
// may report a size we have set ourselves again later, asynchronously, once
// the window system confirms it; that is no change.
void QtWindowOps::ReportWindowChange() {
  if (!shown_ || ended_ || events_ == nullptr) return;
  LearnFrame();
  const Reported now{OuterPixels(), GetWindowState()};
  if (lastReported_ == now) return;
  lastReported_ = now;
  events_->Form_Resize();
}

void QtWindowOps::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shown_ = true;
  ReportWindowChange();
}

void QtWindowOps::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ReportWindowChange();
}

void QtWindowOps::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  ReportWindowChange();  // the frame often arrives with the first move
}

void QtWindowOps::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ReportWindowChange();
  // The application the user comes from is where the next row goes.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && sender_ != nullptr)
    sender_->NoteOurWindowActivated();
}

// --- System ----------------------------------------------------------------

void QtWindowOps::Beep() {
  ++beepCount_;
  // QApplication::beep is silent on Qt's Wayland platform.
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    FlashText1();
  } else {
    QApplication::beep();
  }
}

void QtWindowOps::FlashText1() {
  if (flashEnd_.isActive()) return;  // already lit; a second flash would not show
  text1Palette_ = text1_->palette();
  QPalette lit = text1Palette_;
  lit.setColor(QPalette::Base, QColor(255, 205, 205));
  text1_->setPalette(lit);
  flashEnd_.start();
}

void QtWindowOps::MessageBox(const std::u32string& text) {
  ++messageBoxCount_;
  lastMessage_ = ToQString(text);
  QMessageBox box(QMessageBox::NoIcon, ToQString(design::kProgramName), lastMessage_,
                  QMessageBox::Ok, isVisible() ? this : nullptr);
  box.setWindowIcon(windowIcon());
  box.exec();
}

void QtWindowOps::EndProgram() {
  // No handler runs after this; the event loop, if it runs, stops.
  ended_ = true;
  hide();
  QCoreApplication::exit(0);
}

void QtWindowOps::SendKeys(const KeystrokeSequence& keys) {
  if (sender_ != nullptr) sender_->Send(keys);
}

bool QtWindowOps::AskYesNo(const std::u32string& text) {
  QMessageBox box(QMessageBox::Question, ToQString(design::kProgramName), ToQString(text),
                  QMessageBox::Yes | QMessageBox::No, isVisible() ? this : nullptr);
  box.setWindowIcon(windowIcon());
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Ja"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Nee"));
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

std::vector<std::string> QtWindowOps::ChooseListFiles() {
  // bpost's lists are usually where the browser saved them.
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  if (!QDir(folder).exists()) folder = QDir::homePath();
  QStringList filters;
  for (const design::FileFilter& filter : design::ListFileFilters())
    filters.append(ToQString(design::FilterLabel(filter)));
  const QStringList chosen = QFileDialog::getOpenFileNames(
      this, ToQString(design::ListDialogTitle()), folder, filters.join(QStringLiteral(";;")));
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(QFile::encodeName(path).toStdString());
  return paths;
}

void QtWindowOps::PostToWindow(std::function<void()> task) {
  // Queued to this object: Qt runs it on the window's thread, or drops it
  // with the window.
  QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void QtWindowOps::AddListItems(QMenu& menu) {
  QAction* load = menu.addAction(ToQString(design::LoadListMenuItem()), this, [this] {
    if (events_ != nullptr && !ended_) events_->mnuLoadList_Click();
  });
  load->setShortcut(QKeySequence(ToQString(design::kLoadListShortcut)));
  QAction* back = menu.addAction(ToQString(design::ProgramListMenuItem()), this, [this] {
    if (events_ != nullptr && !ended_) events_->mnuProgramList_Click();
  });
  back->setEnabled(programListOffered_);
}

bool QtWindowOps::PreviewDrop(QEvent* event) {
  auto* drop = static_cast<QDropEvent*>(event);
  std::vector<std::string> files;
  if (const QMimeData* mime = drop->mimeData(); mime != nullptr && mime->hasUrls())
    for (const QUrl& url : mime->urls())
      if (url.isLocalFile()) files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  if (files.empty()) return false;  // text dragged into the entry is the entry's
  if (ended_ || events_ == nullptr) {
    event->ignore();
    return true;
  }
  drop->setDropAction(Qt::CopyAction);
  drop->accept();
  if (event->type() == QEvent::Drop) {
    // After the drag has ended: the load may ask a question, and the program
    // the files came from must not wait for it.
    QTimer::singleShot(0, this, [this, files] {
      if (events_ != nullptr && !ended_) events_->Form_OLEDragDrop(files);
    });
  }
  return true;
}

// --- Key preview and scrolling ----------------------------------------------

void QtWindowOps::OnUserScroll() {
  if (events_ != nullptr && !ended_) events_->List1_Scroll();
}

// Key events go to the focused control first and climb to the window when the
// control ignores them; the window sees them itself only when no control has
// the focus, so each key is previewed once.
bool QtWindowOps::IsKeyTarget(QObject* watched) const {
  if (watched == text1_ || watched == list1_) return true;
  return watched == this && !text1_->hasFocus() && !list1_->hasFocus();
}

bool QtWindowOps::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
    return PreviewDrop(event);
  const bool input =
      type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::InputMethod;
  if (!input || forwarding_ || !IsKeyTarget(watched)) return QWidget::eventFilter(watched, event);
  if (ended_) return true;
  if (events_ == nullptr) return false;
  switch (type) {
    case QEvent::KeyPress:
      return PreviewKeyPress(watched, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
      return PreviewKeyRelease(static_cast<QKeyEvent*>(event));
    default:
      return PreviewInputMethod(watched, static_cast<QInputMethodEvent*>(event));
  }
}

bool QtWindowOps::FilterCharacters(const QString& typed, QString& kept) {
  bool changed = false;
  for (char32_t c : typed.toUcs4()) {
    if (!keys::HasKeyAscii(c)) {
      kept += QString::fromUcs4(&c, 1);
      continue;
    }
    int16_t KeyAscii = static_cast<int16_t>(c);
    events_->Form_KeyPress(KeyAscii);
    if (ended_) return true;
    if (KeyAscii != static_cast<int16_t>(c)) changed = true;
    if (KeyAscii > 0) {
      const auto replacement = static_cast<char32_t>(KeyAscii);
      kept += QString::fromUcs4(&replacement, 1);
    }
  }
  return changed;
}

bool QtWindowOps::PreviewKeyPress(QObject* target, QKeyEvent* event) {
  // Ctrl with a letter types its control character, as on Windows (Ctrl+O is
  // 15), whatever text the platform gives the key (some give none).
  const QString typed = IsControlLetter(*event)
                            ? QString(QChar(static_cast<char16_t>(event->key() - Qt::Key_A + 1)))
                            : event->text();
  if (typed.isEmpty()) return false;
  QString kept;
  if (!FilterCharacters(typed, kept)) return false;
  if (ended_ || kept.isEmpty()) return true;  // the handler discarded the character
  QKeyEvent rewritten(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                      static_cast<ushort>(event->count()));
  forwarding_ = true;
  QCoreApplication::sendEvent(target, &rewritten);
  forwarding_ = false;
  return true;
}

bool QtWindowOps::PreviewKeyRelease(QKeyEvent* event) {
  // Auto-repeat sends a release before every repeated press; the key is
  // released once, when the user lets go.
  if (event->isAutoRepeat()) return false;
  events_->Form_KeyUp(VirtualKeyCode(event->key(), event->modifiers()),
                      ShiftState(event->modifiers()));
  return ended_;
}

// Dead keys and compose sequences reach the entry as input method commits, not
// as key presses; they are characters typed all the same.
bool QtWindowOps::PreviewInputMethod(QObject* target, QInputMethodEvent* event) {
  if (event->commitString().isEmpty()) return false;
  QString kept;
  if (!FilterCharacters(event->commitString(), kept)) return false;
  if (ended_) return true;
  QInputMethodEvent rewritten(event->preeditString(), event->attributes());
  rewritten.setCommitString(kept, event->replacementStart(), event->replacementLength());
  forwarding_ = true;
  QCoreApplication::sendEvent(target, &rewritten);
  forwarding_ = false;
  return true;
}

}  // namespace vexo
