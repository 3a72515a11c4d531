#include "demarrage.h"

int main(int argc, char** argv) {
    return demarre(argc, argv);
}
