/*
 * Breaks down local time with localtime_s, which takes the destination first, the reverse of
 * localtime_r.
 */
#include "platform/text/datetime.h"

namespace platform {

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_s(&local, &time);
    return local;
}

}  // namespace platform
