/*
 * Converts text between the UTF-8 the program keeps and the encodings outside it. Widening UTF-8
 * and decoding Chinese bytes share toUtf16 and differ in the code page passed; the Chinese path
 * then goes back through narrow, so those bytes reach UTF-8 by way of UTF-16. writeError widens
 * its line for a console and sends UTF-8 bytes to a pipe or file.
 */
#include "text.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace win32 {

namespace {

constexpr unsigned kGb18030 = 54936;
constexpr unsigned kGbk = 936;

std::wstring toUtf16(unsigned codePage, std::string_view bytes)
{
    // The system call rejects a length of zero as an error, so empty text is answered here.
    if (bytes.empty()) {
        return {};
    }
    if (bytes.size() > INT_MAX) {
        throw std::length_error("text too long for the system's conversion");
    }
    const int length = static_cast<int>(bytes.size());
    // With no buffer the call only counts the UTF-16 units needed. The length is explicit, so no
    // terminator is counted: "ab" needs 2.
    const int needed = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, text.data(), needed);
    return text;
}

} // namespace

std::wstring widen(std::string_view utf8)
{
    return toUtf16(CP_UTF8, utf8);
}

std::wstring widenLines(std::string_view utf8)
{
    std::wstring wide;
    for (const wchar_t c : widen(utf8)) {
        if (c == L'\n') {
            wide += L'\r';
        }
        wide += c;
    }
    return wide;
}

std::string narrow(std::wstring_view utf16)
{
    if (utf16.empty()) {
        return {};
    }
    if (utf16.size() > INT_MAX) {
        throw std::length_error("text too long for the system's conversion");
    }
    const int length = static_cast<int>(utf16.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

// GB18030 extends GBK and so is tried first; in the other order its four-byte characters would be
// lost wherever both exist.
unsigned chineseCodePage()
{
    // Wine 8 and stripped-down Windows images lack GB18030; GBK covers every common name.
    for (const unsigned codePage : {kGb18030, kGbk}) {
        if (IsValidCodePage(codePage)) {
            return codePage;
        }
    }
    return CP_UTF8;
}

std::string decodeChineseCodePage(std::string_view bytes)
{
    return narrow(toUtf16(chineseCodePage(), bytes));
}

void writeError(std::string_view utf8Line)
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD mode = 0;
    DWORD written = 0;
    // This succeeds for console handles alone, which tells a console from a redirected stream.
    if (GetConsoleMode(error, &mode)) {
        // A console shows UTF-16 whatever its code page.
        const std::wstring line = widen(utf8Line) + L"\r\n";
        WriteConsoleW(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        return;
    }
    const std::string line = std::string(utf8Line) + "\n";
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

} // namespace win32
