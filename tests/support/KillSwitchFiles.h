#pragma once
// A SQLite file layer in front of the default one that counts the writes, syncs and truncations
// of the files whose names end as given, and kills its process (SIGKILL) right after the one it
// is armed for: what was written stays on the disk, nothing after it is done. Installed as the
// default in a process of its own, so that a kill can be put at any moment of a burst of changes
// by a count, not by timing.

#include <sqlite3.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

namespace kill_switch_files {

struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default layer's file, right after this one
    bool counted;
};

inline sqlite3_vfs* below = nullptr;
inline std::vector<std::string> countedEndings;
inline long events = 0;
inline long killAt = -1;

inline sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

// An event of a counted file, after it was done.
inline int counted(sqlite3_file* file, int rc) {
    if (reinterpret_cast<File*>(file)->counted && ++events == killAt) ::kill(::getpid(), SIGKILL);
    return rc;
}

inline const sqlite3_io_methods methods = {
    3,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); },
    [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        return counted(f, real(f)->pMethods->xWrite(real(f), p, n, o));
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return counted(f, real(f)->pMethods->xTruncate(real(f), size)); },
    [](sqlite3_file* f, int flags) { return counted(f, real(f)->pMethods->xSync(real(f), flags)); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
};

inline int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* me = reinterpret_cast<File*>(file);
    me->real = reinterpret_cast<sqlite3_file*>(me + 1);
    me->base.pMethods = nullptr;
    const int rc = below->xOpen(below, name, me->real, flags, outFlags);
    if (me->real->pMethods) {
        me->base.pMethods = &methods;
        me->counted = false;
        for (const std::string& ending : countedEndings)
            if (name && std::string_view(name).ends_with(ending)) me->counted = true;
    }
    return rc;
}

// Becomes the default layer, counting the files whose names end in one of `endings`.
inline void install(std::vector<std::string> endings) {
    static sqlite3_vfs layer;
    below = sqlite3_vfs_find(nullptr);
    countedEndings = std::move(endings);
    layer = *below;
    layer.zName = "kill-switch";
    layer.szOsFile = static_cast<int>(sizeof(File)) + below->szOsFile;
    layer.xOpen = open;
    sqlite3_vfs_register(&layer, 1);
}

// Counts from now on, and kills the process right after the n-th event (never when n < 1).
inline void arm(long n) {
    events = 0;
    killAt = n;
}

}  // namespace kill_switch_files
