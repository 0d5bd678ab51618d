// The Qt front end's sounds in a program closed while one is being played: it returns from main once the
// sound library is inside its play call, and must then end at once. Exit status 2: no sound was asked for.
#include "beep.h"

#include <QApplication>

#include <chrono>
#include <string_view>
#include <thread>

#include <dlfcn.h>

namespace {

bool playEntered()
{
    void *library = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) {
        return false;
    }
    const auto entered = reinterpret_cast<bool (*)()>(dlsym(library, "ostrevane_hanging_play_entered"));
    const bool answer = entered != nullptr && entered();
    dlclose(library);
    return answer;
}

} // namespace

int main(int argc, char *argv[])
{
    const QApplication application(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "bell") {
        qtfront::playSound(sound::Sound::Bell);
    } else {
        qtfront::beep();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!playEntered()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}
