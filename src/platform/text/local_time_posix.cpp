/*
 * Breaks down local time with localtime_r, which fills the caller's own struct instead of a shared
 * one.
 */
#include "platform/text/datetime.h"

namespace platform {

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

}  // namespace platform
