// A seam compiled into a test build of a driver library: no thread can be started, as on a
// system at its thread limit.
#include "instrument.h"

#include <cerrno>
#include <system_error>

namespace {

std::thread refuse(std::function<void()>) {
    throw std::system_error(EAGAIN, std::generic_category(), "pthread_create");
}

__attribute__((constructor)) void installe() {
    instrument::creefil = refuse;
}

} // namespace
