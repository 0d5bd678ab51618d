#include "speech.h"

#include "text.h"

// The voice interfaces' identifiers are defined here, their one user.
#include <initguid.h>
#include <sapi.h>

#include <oleauto.h>

#include <string>
#include <type_traits>

namespace win32 {

namespace {

// Chinese (PRC) as SAPI's voice tokens write their language.
constexpr wchar_t kChineseVoice[] = L"Language=804";

// A library from the system folder only, loaded when first needed: none of these belong to start-up.
HMODULE systemLibrary(const wchar_t *name)
{
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetSystemDirectoryW(path.data(), MAX_PATH));
    if (path.empty() || path.size() >= MAX_PATH) {
        return nullptr;
    }
    return LoadLibraryW((path + L"\\" + name).c_str());
}

template<typename Function>
Function *function(HMODULE module, const char *name)
{
    return module == nullptr
        ? nullptr
        : reinterpret_cast<Function *>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// COM's calls, from ole32 and oleaut32 as they are first needed.
struct Com
{
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoUninitialize) uninitialize = nullptr;
    decltype(&CoCreateInstance) create = nullptr;
    decltype(&SysAllocString) allocString = nullptr;
    decltype(&SysFreeString) freeString = nullptr;

    [[nodiscard]] bool loaded() const
    {
        return initialize != nullptr && uninitialize != nullptr && create != nullptr && allocString != nullptr
            && freeString != nullptr;
    }
};

const Com &com()
{
    static const Com loaded = [] {
        const HMODULE ole = systemLibrary(L"ole32.dll");
        const HMODULE automation = systemLibrary(L"oleaut32.dll");
        Com found;
        found.initialize = function<std::remove_pointer_t<decltype(found.initialize)>>(ole, "CoInitializeEx");
        found.uninitialize
            = function<std::remove_pointer_t<decltype(found.uninitialize)>>(ole, "CoUninitialize");
        found.create = function<std::remove_pointer_t<decltype(found.create)>>(ole, "CoCreateInstance");
        found.allocString
            = function<std::remove_pointer_t<decltype(found.allocString)>>(automation, "SysAllocString");
        found.freeString
            = function<std::remove_pointer_t<decltype(found.freeString)>>(automation, "SysFreeString");
        return found;
    }();
    return loaded;
}

template<typename Interface>
struct Released
{
    Interface *pointer = nullptr;
    ~Released()
    {
        if (pointer != nullptr) {
            pointer->Release();
        }
    }
};

} // namespace

Speech::~Speech()
{
    if (m_voice != nullptr) {
        m_voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
        m_voice->Release();
    }
    if (m_comStarted) {
        com().uninitialize();
    }
}

bool Speech::hasChineseVoice()
{
    if (m_looked) {
        return m_voice != nullptr;
    }
    m_looked = true;
    if (!com().loaded()) {
        return false;
    }
    m_comStarted = SUCCEEDED(com().initialize(nullptr, COINIT_APARTMENTTHREADED));
    Released<ISpObjectTokenCategory> category;
    if (FAILED(com().create(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL, IID_ISpObjectTokenCategory,
            reinterpret_cast<void **>(&category.pointer)))
        || FAILED(category.pointer->SetId(SPCAT_VOICES, FALSE))) {
        return false;
    }
    Released<IEnumSpObjectTokens> tokens;
    Released<ISpObjectToken> token;
    if (FAILED(category.pointer->EnumTokens(kChineseVoice, nullptr, &tokens.pointer))
        || tokens.pointer == nullptr || tokens.pointer->Next(1, &token.pointer, nullptr) != S_OK) {
        return false;
    }
    ISpVoice *voice = nullptr;
    if (FAILED(com().create(
            CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, reinterpret_cast<void **>(&voice)))) {
        return false;
    }
    if (FAILED(voice->SetVoice(token.pointer))) {
        voice->Release();
        return false;
    }
    m_voice = voice;
    return true;
}

void Speech::say(std::string_view text)
{
    if (hasChineseVoice()) {
        const std::wstring wide = widen(text);
        m_voice->Speak(wide.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML, nullptr);
    }
}

void Speech::stop()
{
    if (m_voice != nullptr) {
        m_voice->Speak(nullptr, SPF_ASYNC | SPF_PURGEBEFORESPEAK, nullptr);
    }
}

namespace {

// UI Automation's, as uiautomationcore.dll exports them; the headers of older systems lack them.
struct IRawElementProviderSimple;
using HostProviderFromHwnd = HRESULT(WINAPI *)(HWND, IRawElementProviderSimple **);
using RaiseNotificationEvent = HRESULT(WINAPI *)(IRawElementProviderSimple *, int, int, BSTR, BSTR);
constexpr int kNotificationActionCompleted = 2;
constexpr int kProcessingImportantMostRecent = 1;
constexpr int kProcessingAll = 2;

struct Automation
{
    HostProviderFromHwnd hostProvider = nullptr;
    RaiseNotificationEvent raiseNotification = nullptr;
};

const Automation &automation()
{
    static const Automation loaded = [] {
        const HMODULE module = systemLibrary(L"uiautomationcore.dll");
        Automation found;
        found.hostProvider
            = function<std::remove_pointer_t<HostProviderFromHwnd>>(module, "UiaHostProviderFromHwnd");
        found.raiseNotification
            = function<std::remove_pointer_t<RaiseNotificationEvent>>(module, "UiaRaiseNotificationEvent");
        return found;
    }();
    return loaded;
}

bool notify(HWND window, const std::wstring &text, window::Politeness politeness)
{
    const Automation &uia = automation();
    if (uia.hostProvider == nullptr || uia.raiseNotification == nullptr || !com().loaded()) {
        return false;
    }
    IRawElementProviderSimple *provider = nullptr;
    if (FAILED(uia.hostProvider(window, &provider)) || provider == nullptr) {
        return false;
    }
    const BSTR display = com().allocString(text.c_str());
    const BSTR activity = com().allocString(L"Ostrevane");
    const HRESULT raised = uia.raiseNotification(provider, kNotificationActionCompleted,
        politeness == window::Politeness::Assertive ? kProcessingImportantMostRecent : kProcessingAll,
        display, activity);
    com().freeString(activity);
    com().freeString(display);
    reinterpret_cast<IUnknown *>(provider)->Release();
    return SUCCEEDED(raised);
}

} // namespace

void announce(HWND window, HWND label, std::string_view text, window::Politeness politeness)
{
    // The label carries the text either way, so that what was told last can be read again.
    const std::wstring wide = widen(text);
    if (label != nullptr) {
        SetWindowTextW(label, wide.c_str());
    }
    if (notify(window, wide, politeness) || label == nullptr) {
        return;
    }
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, label, OBJID_CLIENT, CHILDID_SELF);
    if (politeness == window::Politeness::Assertive) {
        NotifyWinEvent(EVENT_SYSTEM_ALERT, label, OBJID_CLIENT, CHILDID_SELF);
    }
}

bool clientAreaAnimationOff()
{
    BOOL on = TRUE;
    return SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0) != FALSE && on == FALSE;
}

} // namespace win32
