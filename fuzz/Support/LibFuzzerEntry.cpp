// The entry points of the coverage-guided fuzzer (the "fuzz" build preset): the
// target is chosen once from "-target=<name>" among the fuzzer's arguments.
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
const Fuzz::TargetFunction *selected = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static const char prefix[] = "-target=";
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], prefix, sizeof prefix - 1) == 0)
            selected = Fuzz::target(QByteArray((*argv)[i] + sizeof prefix - 1));
    }
    if (!selected) {
        std::fprintf(stderr, "tessaryn-fuzz: name a target with -target=<name>:");
        for (const QByteArray &name : Fuzz::targetNames())
            std::fprintf(stderr, " %s", name.constData());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    Fuzz::ensureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (*selected)(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
