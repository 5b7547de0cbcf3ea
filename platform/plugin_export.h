// PLUMORA_EXPORT marks the two functions a host looks up in the module; everything else is hidden
// (the build sets hidden visibility by default).
#pragma once

#if defined(_WIN32)
#define PLUMORA_EXPORT extern "C" __declspec(dllexport)
#else
#define PLUMORA_EXPORT extern "C" __attribute__((visibility("default")))
#endif
