// Names the calling thread for debuggers and crash reports, on every platform the engine runs
// on: glibc and Android take the thread and a name of at most 15 characters, Apple's systems
// name only the calling thread; elsewhere the thread keeps its default name.
#pragma once

#include <string>

#if defined(__APPLE__) || defined(__linux__) || defined(__ANDROID__)
#include <pthread.h>
#endif

namespace verification_engine {

inline void nameCurrentThread(const std::string& name) {
    // Linux refuses a longer name outright instead of cutting it.
    const std::string shortName = name.substr(0, 15);
#if defined(__APPLE__)
    pthread_setname_np(shortName.c_str());
#elif defined(__linux__) || defined(__ANDROID__)
    pthread_setname_np(pthread_self(), shortName.c_str());
#else
    (void)shortName;
#endif
}

}  // namespace verification_engine
