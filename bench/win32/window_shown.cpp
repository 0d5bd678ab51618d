// Starts a program (a Windows one under Wine, say) and reports, on standard output:
//   shown_ms <ms>      from the start to its window of the given title being viewable on the X server
//   rss_kb <n>         resident memory one second later of the process whose command line names the
//                      given program, then rss_file_kb and rss_anon_kb: its parts mapped from files and
//                      private
//   file <kB> <path>   with --mappings, the resident kB of every file mapped into it
// then ends the program. It watches the X server's own events rather than polling it, so the time carries
// no polling interval, and it runs outside the program, so Ostrevane is measured unchanged.
//   window_shown [--mappings] TITLE PROGRAM_NAME COMMAND [ARGUMENTS...]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(60);

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "window_shown: %s\n", message.c_str());
    std::exit(1);
}

// Windows come and go between an event and the look at them: a vanished one is simply not the one.
int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

std::string windowTitle(Display *display, Window window)
{
    static const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    static const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(
            display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data)
            == Success
        && data != nullptr) {
        title.assign(reinterpret_cast<const char *>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return title;
}

bool viewable(Display *display, Window window)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The processes other than this one whose first argument ends in the program's name: Wine sets it to the
// .exe it runs.
std::vector<pid_t> processesNamed(const std::string &name)
{
    std::vector<pid_t> found;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos || std::stoi(pid) == getpid()) {
            continue;
        }
        std::ifstream file(entry.path() / "cmdline", std::ios::binary);
        std::string first;
        std::getline(file, first, '\0');
        const std::size_t slash = first.find_last_of("/\\");
        if (first.substr(slash == std::string::npos ? 0 : slash + 1) == name) {
            found.push_back(std::stoi(pid));
        }
    }
    return found;
}

long statusKb(pid_t pid, const std::string &key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
        }
    }
    return -1;
}

// Resident kB by mapped file, to see what the memory is made of.
std::map<std::string, long> residentFiles(pid_t pid)
{
    std::map<std::string, long> files;
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string path;
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            files[path.empty() ? "[anonymous]" : path] += std::strtol(line.c_str() + 4, nullptr, 10);
        } else if (const std::size_t space = line.find(' '); space != std::string::npos && space > 0
                   && line[space - 1] != ':' && line.find('-') < space) {
            // "start-end perms offset device inode  path": the path is the sixth field, maybe with spaces.
            std::istringstream fields(line);
            std::string skip;
            for (int i = 0; i < 5; ++i) {
                fields >> skip;
            }
            path.clear();
            std::getline(fields >> std::ws, path);
        }
    }
    return files;
}

void endProgram(pid_t child)
{
    kill(child, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        if (waitpid(child, nullptr, WNOHANG) == child) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    int next = 1;
    const bool mappings = next < argc && std::strcmp(argv[next], "--mappings") == 0;
    next += mappings ? 1 : 0;
    if (argc - next < 3) {
        fail("usage: window_shown [--mappings] TITLE PROGRAM_NAME COMMAND [ARGUMENTS...]");
    }
    const std::string title = argv[next];
    const std::string programName = argv[next + 1];
    char **command = argv + next + 2;

    Display *display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        fail("cannot open the display");
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    // Every top-level window is made on the root: hear of each as it is made, then of its own mapping and
    // title changes; a window manager's frame being mapped shows up on the root too.
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point started = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        fail("cannot start the program");
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(command[0], command);
        std::_Exit(127);
    }

    std::set<Window> watched;
    auto shownWindow = [&]() -> bool {
        for (const Window window : watched) {
            if (viewable(display, window) && windowTitle(display, window) == title) {
                return true;
            }
        }
        return false;
    };
    bool shown = false;
    while (!shown) {
        while (!shown && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
                watched.insert(event.xcreatewindow.window);
                XSelectInput(display, event.xcreatewindow.window, StructureNotifyMask | PropertyChangeMask);
                // It may have been mapped and named before it heard us.
                shown = shownWindow();
            } else if (event.type == MapNotify || event.type == PropertyNotify) {
                shown = shownWindow();
            } else if (event.type == DestroyNotify) {
                watched.erase(event.xdestroywindow.window);
            }
        }
        if (shown) {
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            fail("the program ended before its window showed");
        }
        if (Clock::now() - started > kTimeout) {
            endProgram(child);
            fail("no window titled \"" + title + "\" showed");
        }
        pollfd connection {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, 100);
    }
    const Clock::time_point shownAt = Clock::now();
    std::printf("shown_ms %.3f\n", std::chrono::duration<double, std::milli>(shownAt - started).count());
    std::fflush(stdout);

    std::this_thread::sleep_until(shownAt + std::chrono::seconds(1));
    // Found by its name, as one would look for it; of several (another run of it, say), the one started here:
    // Wine runs the .exe in the process it was started as.
    const std::vector<pid_t> processes = processesNamed(programName);
    if (std::find(processes.begin(), processes.end(), child) == processes.end()) {
        endProgram(child);
        fail("no process started here runs " + programName);
    }
    const pid_t pid = child;
    std::printf("rss_kb %ld\nrss_file_kb %ld\nrss_anon_kb %ld\n", statusKb(pid, "VmRSS"),
        statusKb(pid, "RssFile"), statusKb(pid, "RssAnon"));
    if (mappings) {
        for (const auto &[path, kb] : residentFiles(pid)) {
            std::printf("file %ld %s\n", kb, path.c_str());
        }
    }
    std::fflush(stdout);
    endProgram(child);
    XCloseDisplay(display);
    return 0;
}
