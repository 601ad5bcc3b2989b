// A library that the dynamic loader refuses: its factory needs a function that no
// library defines, and the host loads with RTLD_NOW.
extern "C" void orva_nowhere_defined();

extern "C" __attribute__((visibility("default"))) void* load_orva_client_script(void*, const char*) {
    orva_nowhere_defined();
    return nullptr;
}
