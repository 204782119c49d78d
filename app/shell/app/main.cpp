// Starts the application in the simulated phone on a device folder, runs it for a while
// on the real clock, and writes a picture of its screen.
//
//   zuvi_dialer [--device DIR] [--seconds N] [--screenshot FILE.png]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/shell/ShellAppDelegate.h"
#include "app/shell/ShellClients.h"
#include "app/shell/ZuviApplication.h"
#include "platform/dispatch/Pump.h"
#include "platform/foundation/Device.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

int main(int argc, char** argv) {
    std::string screenshot;
    double seconds = 2;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--device")
            platform::Device::setHomeDirectory(argv[i + 1]);
        else if (flag == "--seconds")
            seconds = std::atof(argv[i + 1]);
        else if (flag == "--screenshot")
            screenshot = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--device DIR] [--seconds N] [--screenshot FILE.png]\n", argv[0]);
            return 2;
        }
    }
    if (!ZuviApplication::start({})) {
        for (const auto& name : ShellClients::missing())
            std::fprintf(stderr, "client %s is not installed\n", name.c_str());
        return 1;
    }
    auto delegate = std::dynamic_pointer_cast<ShellAppDelegate>(platform::Application::sharedApplication().delegate());
    // Serve the main run loop until the start-up load is done, then for the time asked.
    platform::pumpUntil([&] { return delegate && delegate->startupLoadFinished(); }, platform::Duration(60),
                        platform::Duration(120));
    platform::pumpUntil([] { return false; }, platform::Duration(seconds), platform::Duration(seconds + 1));
    if (!screenshot.empty()) {
        auto window = delegate ? delegate->window() : nullptr;
        auto image = window ? platform::Renderer::renderWindow(*window) : nullptr;
        if (!image || !platform::Renderer::writePNG(*image, screenshot)) {
            std::fprintf(stderr, "cannot write %s\n", screenshot.c_str());
            return 1;
        }
    }
    const int status = delegate && delegate->startupLoadFinished() ? 0 : 1;
    // The application ends as the system ends it: background, then terminate.
    if (platform::Application::sharedApplication().applicationState() != platform::ApplicationState::Background)
        platform::ApplicationLifecycle::enterBackground();
    platform::ApplicationLifecycle::terminate();
    platform::pumpUntilIdle();
    return status;
}
