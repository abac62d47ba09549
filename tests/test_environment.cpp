// Linked into every test program: the sanitizer and GL driver settings the tests run with, so a
// test program behaves the same when run by CTest and by hand.
#include <cstdlib>

// Leaks inside the system's GL drivers are not ours to fix (the list names them).
extern "C" const char* __lsan_default_options() {
  return "suppressions=" TESSANE_LSAN_SUPPRESSIONS;
}
// The sanitizer runtime's own bookkeeping of dynamic thread-local storage (blocks that libraries
// loaded later, such as the GL driver, take through __tls_get_addr) sometimes records a garbage
// range; the leak checker's tracer then dies reading it at exit ("Tracer caught signal 11") after
// every test passed. Without that bookkeeping such blocks are found through the thread's vector of
// blocks like any other heap memory.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:intercept_tls_get_addr=0";
}

namespace {

// The leak checker stops every thread at exit; Mesa's software rasteriser and shader-cache threads
// are sometimes half torn down by then and crash its tracer. Rendering on the calling thread and
// without the disk cache keeps test programs single-threaded. Set before any GL driver loads;
// a value given from outside wins.
struct TestEnvironment {
  TestEnvironment() {
    setenv("LP_NUM_THREADS", "0", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  }
} const kTestEnvironment;

}  // namespace
