#pragma once
// The program's file version, taken from the project's version at build time
// (the counterpart of the version resource of the program file).

namespace corvala {

struct FileVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
    bool present = false;
};

FileVersion programFileVersion();

}  // namespace corvala
