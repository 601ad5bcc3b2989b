// A library whose factory symbol is data, not a function: calling it would jump into
// bytes that are no code.
extern "C" __attribute__((visibility("default"))) const char load_orva_client_script[] = "not a function";
