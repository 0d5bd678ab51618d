#include "command_line.h"
#include "program.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    // The themed buttons of Common Controls 6, which the manifest asks for.
    INITCOMMONCONTROLSEX controls {};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    return win32::runProgram(instance, showCommand, win32::commandLineArguments(GetCommandLineW()));
}
