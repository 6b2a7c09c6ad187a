#pragma once
// A client of oleacc, as a screen reader is, for the window and program tests: what it hears for a
// window, from this process or another.

#include <windows.h>
#include <oleacc.h>

#include <string>

namespace accessible {

// What a screen reader gets for a window through oleacc: the object's name and role for the
// window itself (CHILDID_SELF), and the HRESULT of each step.
struct Answer {
    HRESULT found = E_FAIL, named = E_FAIL, roled = E_FAIL;
    std::wstring name;
    LONG role = 0;  // a ROLE_SYSTEM_ value; 0 when the role came as a string or not at all
};

inline Answer Ask(HWND window) {
    Answer answer;
    IAccessible* object = nullptr;
    // __uuidof rather than IID_IAccessible: mingw-w64's oleacc import library also has a symbol of
    // that name, the stub of an import, whose bytes are no interface's identifier.
    answer.found = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                              reinterpret_cast<void**>(&object));
    if (FAILED(answer.found) || !object) return answer;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    answer.named = object->get_accName(self, &name);
    if (name) answer.name.assign(name, SysStringLen(name));
    SysFreeString(name);
    VARIANT role{};
    answer.roled = object->get_accRole(self, &role);
    if (role.vt == VT_I4) answer.role = role.lVal;
    VariantClear(&role);
    object->Release();
    return answer;
}

// COM for this thread, as any client of oleacc has it.
class ComApartment {
public:
    ComApartment() : initialised_(CoInitialize(nullptr)) {}
    ~ComApartment() {
        if (SUCCEEDED(initialised_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    HRESULT Result() const { return initialised_; }

private:
    HRESULT initialised_;
};

}  // namespace accessible
