// A shared library that is no component: it exports a function, but not the factory.
extern "C" __attribute__((visibility("default"))) int orva_not_a_factory() { return 0; }
