#include "engine/HeadlessHost.h"
#include "engine/HostOptions.h"
#include "engine/Runtime.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::string error;
    const auto options = engine::HostOptions::Parse(argc, argv, error);
    if (!options) {
        std::cerr << error << '\n' << engine::HostOptions::Usage(argv[0]);
        return 2;
    }
    if (options->help) {
        std::cout << engine::HostOptions::Usage(argv[0]);
        return 0;
    }
    engine::HeadlessHost host(*options);
    return host.Run([](engine::Runtime&) {});
}
