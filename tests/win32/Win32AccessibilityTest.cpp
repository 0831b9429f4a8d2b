// What a screen reader learns of the window and the notice, asked the way one
// asks: AccessibleObjectFromWindow, then the IAccessible of the client object;
// and the alert event it listens for when the notice appears.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Win32TestSupport.h"
#include "data/Win32Text.h"
#include "text/Catalogue.h"
#include "win32/Win32Notice.h"
#include "win32/Win32WindowOps.h"
// After windows.h, which the window's header brings.
#include <oleacc.h>
#include "window/Form1Design.h"

namespace vexo::test {
namespace {

// The client object of a window, as a screen reader gets it (or, to compare,
// the system's standard object for it, which Vexo's answer is built on).
class ClientObject {
 public:
  enum class Source { Asked, Standard };
  explicit ClientObject(HWND hwnd, Source source = Source::Asked) {
    if (source == Source::Asked)
      AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object_));
    else
      CreateStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                reinterpret_cast<void**>(&object_));
  }
  ~ClientObject() {
    if (object_ != nullptr) object_->Release();
  }
  ClientObject(const ClientObject&) = delete;
  ClientObject& operator=(const ClientObject&) = delete;

  bool Found() const { return object_ != nullptr; }
  std::wstring Name() const { return Text(&IAccessible::get_accName); }
  std::wstring Description() const { return Text(&IAccessible::get_accDescription); }
  std::wstring Value() const { return Text(&IAccessible::get_accValue); }
  LONG Role() const { return Number(&IAccessible::get_accRole); }
  LONG State() const { return Number(&IAccessible::get_accState); }
  LONG ChildCount() const {
    LONG count = -1;
    if (object_ != nullptr) object_->get_accChildCount(&count);
    return count;
  }
  RECT Location() const {
    LONG left = 0, top = 0, width = 0, height = 0;
    if (object_ != nullptr) object_->accLocation(&left, &top, &width, &height, Self());
    return {left, top, left + width, top + height};
  }

 private:
  static VARIANT Self() {
    VARIANT child{};
    child.vt = VT_I4;
    child.lVal = CHILDID_SELF;
    return child;
  }
  std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) const {
    BSTR text = nullptr;
    if (object_ == nullptr || FAILED((object_->*get)(Self(), &text)) || text == nullptr)
      return L"<none>";
    std::wstring result(text, SysStringLen(text));
    SysFreeString(text);
    return result;
  }
  LONG Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) const {
    VARIANT value{};
    if (object_ == nullptr || FAILED((object_->*get)(Self(), &value)) || value.vt != VT_I4)
      return -1;
    return value.lVal;
  }
  IAccessible* object_ = nullptr;
};

bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// In the user's language: Dutch, or French for a French-speaking user.
TEST(Win32AccessibilityTest, TheEntryAndTheListHaveTheirNamesAndDescriptions) {
  for (const auto& [language, entryName, listName] :
       {std::tuple{text::Language::Dutch, U"Postnummer of gemeente", U"Gevonden gemeenten"},
        std::tuple{text::Language::French, U"Code postal ou localité", U"Localités trouvées"}}) {
    const text::ScopedLanguage inUse(language);
    Win32WindowOps window;
    window.Show();
    Pump();
    struct Case {
      const char* control;
      HWND hwnd;
      std::u32string name;
      std::u32string description;
    };
    const Case cases[] = {
        {"Text1", window.Text1(), entryName, design::Text1AccessibleDescription()},
        {"List1", window.List1(), listName, design::List1AccessibleDescription()},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.control) + " in language " +
                   std::to_string(static_cast<int>(language)));
      const ClientObject object(c.hwnd);
      ASSERT_TRUE(object.Found());
      EXPECT_EQ(FromWide(object.Name()), c.name);
      EXPECT_EQ(FromWide(object.Description()), c.description);
    }
  }
}

// A screen reader is another process: the object crosses to it marshalled
// by COM. A thread in the multithreaded apartment takes the same path.
TEST(Win32AccessibilityTest, AClientInAnotherApartmentGetsTheNames) {
  Win32WindowOps window;
  window.Show();
  Pump();
  const HWND controls[] = {window.Text1(), window.List1()};
  std::wstring names[2];
  std::atomic<bool> done{false};
  std::thread client([&] {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    for (size_t i = 0; i < 2; ++i) names[i] = ClientObject(controls[i]).Name();
    if (SUCCEEDED(joined)) CoUninitialize();
    done = true;
  });
  // The calls are answered on this, the window's, thread.
  const bool answered = PumpUntil([&] { return done.load(); }, std::chrono::milliseconds(10000));
  client.join();
  ASSERT_TRUE(answered);
  EXPECT_EQ(FromWide(names[0]), design::Text1AccessibleName());
  EXPECT_EQ(FromWide(names[1]), design::List1AccessibleName());
}

// Role, state, place and children come from the system's own object for an
// edit and a list box, unchanged.
TEST(Win32AccessibilityTest, EverythingButNameAndDescriptionIsTheStandardObjects) {
  Win32WindowOps window;
  window.SetText1Text(U"Liège");
  window.List1Clear();
  window.List1AddItem(U"1000 Brussel");
  window.List1AddItem(U"4000 Liège");
  window.Show();
  Pump();
  for (HWND control : {window.Text1(), window.List1()}) {
    SCOPED_TRACE(control == window.Text1() ? "Text1" : "List1");
    const ClientObject object(control);
    const ClientObject standard(control, ClientObject::Source::Standard);
    ASSERT_TRUE(object.Found());
    ASSERT_TRUE(standard.Found());
    EXPECT_NE(object.Name(), standard.Name()) << "the name is Vexo's";
    EXPECT_EQ(object.Role(), standard.Role());
    EXPECT_EQ(object.State(), standard.State());
    EXPECT_EQ(object.ChildCount(), standard.ChildCount());
    RECT client{};
    GetClientRect(control, &client);
    MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_TRUE(object.Location() == client) << "where the control is on screen";
  }
  EXPECT_EQ(ClientObject(window.Text1()).Role(), ROLE_SYSTEM_TEXT);
  EXPECT_EQ(ClientObject(window.Text1()).Value(), L"Liège") << "the entry's text is its value";
}

// The WinEvents of one kind this thread receives while it pumps messages.
class WinEventRecorder {
 public:
  struct Event {
    HWND hwnd;
    LONG object;
    LONG child;
  };
  explicit WinEventRecorder(DWORD event) {
    active_ = this;
    hook_ = SetWinEventHook(event, event, nullptr, &WinEventRecorder::OnEvent, 0, 0,
                            WINEVENT_OUTOFCONTEXT);
  }
  ~WinEventRecorder() {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    active_ = nullptr;
  }
  WinEventRecorder(const WinEventRecorder&) = delete;
  WinEventRecorder& operator=(const WinEventRecorder&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  int CountFor(HWND hwnd) const {
    int count = 0;
    for (const Event& e : events_)
      if (e.hwnd == hwnd && e.object == OBJID_CLIENT && e.child == CHILDID_SELF) ++count;
    return count;
  }

 private:
  static void CALLBACK OnEvent(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                               DWORD) {
    if (active_ != nullptr) active_->events_.push_back({hwnd, object, child});
  }
  static WinEventRecorder* active_;
  HWINEVENTHOOK hook_ = nullptr;
  std::vector<Event> events_;
};
WinEventRecorder* WinEventRecorder::active_ = nullptr;

TEST(Win32AccessibilityTest, TheNoticeIsAnAlertNamedByItsLineAndAnnouncedEachTime) {
  WinEventRecorder alerts(EVENT_SYSTEM_ALERT);
  ASSERT_TRUE(alerts.Hooked());
  Win32Notice notice;
  const std::wstring lines[] = {L"Vexo heeft niets getypt: het venster is gesloten.",
                                L"Vexo kon de gekozen regel niet typen."};
  int shown = 0;
  for (const std::wstring& line : lines) {
    notice.Show(line);
    ++shown;
    SCOPED_TRACE(shown);
    ASSERT_NE(notice.Window(), nullptr);
    EXPECT_TRUE(PumpUntil([&] { return alerts.CountFor(notice.Window()) == shown; }))
        << "alerts seen: " << alerts.CountFor(notice.Window());
    const ClientObject object(notice.Window());
    ASSERT_TRUE(object.Found());
    EXPECT_EQ(object.Role(), ROLE_SYSTEM_ALERT);
    EXPECT_EQ(object.Name(), line) << "not the window's title";
  }
}

}  // namespace
}  // namespace vexo::test
