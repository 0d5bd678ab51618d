#pragma once

namespace qtfront {

// Held while the QApplication is being constructed. Where no display can be opened (DISPLAY unset or
// unreachable), Qt's fatal "no Qt platform plugin could be initialized" becomes one line on stderr,
//   ostrevane: 无法打开图形显示（DISPLAY 未设置），程序需要在图形桌面中运行。
// and the program ends with status 1 instead of aborting. Qt's own messages meanwhile are held back, so
// that line stands alone; once the application exists they are passed on to the handler that was there.
// Any platform that starts (QT_QPA_PLATFORM=offscreen included) is left alone. One guard at a time.
class DisplayStartGuard
{
public:
    explicit DisplayStartGuard(const char *programName);
    ~DisplayStartGuard();
    DisplayStartGuard(const DisplayStartGuard &) = delete;
    DisplayStartGuard &operator=(const DisplayStartGuard &) = delete;

    // Right after the QApplication is constructed: puts the previous handler back, passes the held
    // messages on. Also done by the destructor.
    void applicationCreated();

private:
    bool m_active = true;
};

} // namespace qtfront
