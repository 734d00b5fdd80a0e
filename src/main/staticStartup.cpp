// Linked into the static executable only, where the link wraps the start-up's registration of
// .eh_frame to these. Registered, the unwinder sorts every entry on the first stack walk or throw
// (14 million instructions, several milliseconds); skipped, it binary-searches .eh_frame_hdr
// instead, as in a dynamic executable.
extern "C" void __wrap___register_frame_info(const void*, void*) {}
extern "C" void* __wrap___deregister_frame_info(const void*) { return nullptr; }
