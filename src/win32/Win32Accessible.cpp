#include "win32/Win32Accessible.h"

#include <oleacc.h>

#include <new>

#include "win32/SystemFunction.h"

namespace vexo {
namespace {

// The few functions needed, found at run time: importing oleacc, ole32 and
// oleaut32 would load them at every start, screen reader or not.
struct AccessibilityLibrary {
  using CreateStandardFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using LresultFromObjectFunction = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using AllocStringFunction = BSTR(WINAPI*)(const OLECHAR*, UINT);
  CreateStandardFunction createStandard = nullptr;
  LresultFromObjectFunction lresultFromObject = nullptr;
  AllocStringFunction allocString = nullptr;

  bool Usable() const {
    return createStandard != nullptr && lresultFromObject != nullptr && allocString != nullptr;
  }
};

const AccessibilityLibrary& Library() {
  static const AccessibilityLibrary library = [] {
    AccessibilityLibrary found;
    // The object reaches the screen reader marshalled by COM, which this
    // (the window's) thread must have joined.
    using CoInitializeExFunction = HRESULT(WINAPI*)(void*, DWORD);
    if (const auto initialize =
            SystemFunction<CoInitializeExFunction>(L"ole32.dll", "CoInitializeEx"))
      initialize(nullptr, COINIT_APARTMENTTHREADED);  // already joined is fine too
    found.createStandard = SystemFunction<AccessibilityLibrary::CreateStandardFunction>(
        L"oleacc.dll", "CreateStdAccessibleObject");
    found.lresultFromObject = SystemFunction<AccessibilityLibrary::LresultFromObjectFunction>(
        L"oleacc.dll", "LresultFromObject");
    found.allocString = SystemFunction<AccessibilityLibrary::AllocStringFunction>(
        L"oleaut32.dll", "SysAllocStringLen");
    return found;
  }();
  return library;
}

bool IsSelf(const VARIANT& child) {
  return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// A COM object is deleted by its own Release, never through a base pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The standard object of a window with another name, description or role for
// the window itself; its children (the rows of a list) and everything else
// are the standard object's.
class RenamedAccessible final : public IAccessible {
 public:
  RenamedAccessible(IAccessible* standard, const AccessibleText& text)
      : standard_(standard), text_(text) {}

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (IsEqualIID(id, __uuidof(IUnknown)) || IsEqualIID(id, __uuidof(IDispatch)) ||
        IsEqualIID(id, __uuidof(IAccessible))) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return standard_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return standard_->GetTypeInfo(index, locale, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    return standard_->GetIDsOfNames(id, names, count, locale, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    return standard_->Invoke(member, id, locale, flags, parameters, result, exception, badArgument);
  }

  // IAccessible: the window's own name, description and role are ours.
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
    if (IsSelf(child) && !text_.name.empty()) return Answer(text_.name, name);
    return standard_->get_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
    if (IsSelf(child) && !text_.description.empty()) return Answer(text_.description, description);
    return standard_->get_accDescription(child, description);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
    if (!IsSelf(child) || text_.role == 0) return standard_->get_accRole(child, role);
    if (role == nullptr) return E_INVALIDARG;
    role->vt = VT_I4;
    role->lVal = text_.role;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    return standard_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    return standard_->get_accChildCount(count);
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
    return standard_->get_accChild(child, object);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
    return standard_->get_accValue(child, value);
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
    return standard_->get_accState(child, state);
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
    return standard_->get_accHelp(child, help);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
    return standard_->get_accHelpTopic(file, child, topic);
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
    return standard_->get_accKeyboardShortcut(child, shortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
    return standard_->get_accFocus(child);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
    return standard_->get_accSelection(children);
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
    return standard_->get_accDefaultAction(child, action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override {
    return standard_->accSelect(flags, child);
  }
  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT child) override {
    return standard_->accLocation(left, top, width, height, child);
  }
  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    return standard_->accNavigate(direction, start, end);
  }
  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override {
    return standard_->accHitTest(x, y, child);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
    return standard_->accDoDefaultAction(child);
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
    return standard_->put_accName(child, name);
  }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
    return standard_->put_accValue(child, value);
  }

 private:
  ~RenamedAccessible() { standard_->Release(); }

  static HRESULT Answer(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = Library().allocString(text.c_str(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  IAccessible* standard_;  // owned: one reference
  AccessibleText text_;
  LONG references_ = 1;
};

#pragma GCC diagnostic pop

}  // namespace

std::optional<LRESULT> AnswerGetObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                       const AccessibleText& text) {
  // The object id travels as a 32-bit value, sign-extended or not.
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return std::nullopt;
  const AccessibilityLibrary& library = Library();
  if (!library.Usable()) return std::nullopt;
  IAccessible* standard = nullptr;
  if (FAILED(library.createStandard(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                    reinterpret_cast<void**>(&standard))) ||
      standard == nullptr)
    return std::nullopt;
  auto* renamed = new (std::nothrow) RenamedAccessible(standard, text);
  if (renamed == nullptr) {
    standard->Release();
    return std::nullopt;
  }
  // The result holds a reference of its own until the client takes the object.
  const LRESULT result = library.lresultFromObject(__uuidof(IAccessible), wParam, renamed);
  renamed->Release();
  if (result <= 0) return std::nullopt;  // a failure code: let the window answer
  return result;
}

}  // namespace vexo
