#include "audioeditor/Parallel.h"

#include <algorithm>
#include <sched.h>

namespace audioeditor {

unsigned usableCores()
{
    static const unsigned cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        const int n = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
        const unsigned all = std::thread::hardware_concurrency();
        return std::clamp<unsigned>(n > 0 ? unsigned(n) : all, 1, 64);
    }();
    return cores;
}

} // namespace audioeditor
