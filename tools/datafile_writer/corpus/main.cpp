// Writes the seed corpus of the vellum fuzz entry point:
//   vellum_seed_corpus vellum/fuzz/corpus
#include <cstdio>
#include <string>

#include "tools/datafile_writer/SampleFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vellum_seed_corpus FOLDER\n");
        return 2;
    }
    std::string error;
    if (!datafile_writer::samples::writeSeedCorpus(argv[1], &error)) {
        std::fprintf(stderr, "vellum_seed_corpus: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
