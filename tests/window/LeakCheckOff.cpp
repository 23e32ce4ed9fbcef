// The software GL driver's threads, still winding down at exit, now and then crash the leak checker's
// tracer, and the driver keeps allocations for the life of the process: the window tests run without
// the leak checker. The headless suites run the same game code with it. The checker asks this at exit,
// whatever the environment's options say.
extern "C" int __lsan_is_turned_off() { return 1; }
