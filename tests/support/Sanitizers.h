#pragma once

// Which sanitizer this build runs under, for the few tests a sanitizer's
// runtime keeps from working (a failed allocation ends the process, a preloaded
// library must come after the runtime).
namespace sanitizers
{
#if defined(__has_feature)
  #if __has_feature(address_sanitizer)
    #define VANDREL_TEST_ASAN 1
  #endif
  #if __has_feature(thread_sanitizer)
    #define VANDREL_TEST_TSAN 1
  #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
  #define VANDREL_TEST_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__)
  #define VANDREL_TEST_TSAN 1
#endif

#ifdef VANDREL_TEST_ASAN
inline constexpr bool address = true;
#else
inline constexpr bool address = false;
#endif

#ifdef VANDREL_TEST_TSAN
inline constexpr bool thread = true;
#else
inline constexpr bool thread = false;
#endif
} // namespace sanitizers
