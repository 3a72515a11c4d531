// tavrilog-ouvre: the program, then each parameter opened as a data file. The desktop entry runs
// it for the files a user opens from a file manager; `tavrilog` itself ignores data files.
#include "demarrage.h"

int main(int argc, char** argv) {
    return demarreouvre(argc, argv);
}
