// Fuzzy file search speed.
//   fuzzy --filter QUERY   paths on standard input, matches best first on standard output
//   fuzzy                  per-keystroke times over generated path lists, against fzf
#include "FilterMode.h"
#include "KeystrokeMode.h"

#include <QCoreApplication>

#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--filter") == 0)
        return runFilter(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    if (argc != 1) {
        std::fprintf(stderr, "usage: fuzzy [--filter QUERY]\n");
        return 2;
    }
    return runKeystrokeBenchmark();
}
