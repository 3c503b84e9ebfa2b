#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

// One fuzz target: a function that takes an arbitrary input and must neither crash,
// hang nor corrupt stored data, whatever the bytes are. Targets register under a
// name; the driver (the coverage-guided fuzzer, or the corpus replay that the test
// suite runs) picks one with "-target=<name>".
namespace Fuzz {

using TargetFunction = std::function<void(const QByteArray &input)>;

struct Registration {
    Registration(const char *name, TargetFunction function);
};

// The function registered under `name`, or null.
const TargetFunction *target(const QByteArray &name);
QList<QByteArray> targetNames();

// Makes the offscreen application object the targets' Qt classes need (once).
void ensureApplication();

// Exercises the bytes as the UTF-8 text, the UTF-16 text and the Latin-1 text they
// can be read as, so text rules meet unpaired surrogates and control characters.
QList<QString> textsOf(const QByteArray &input);

// Replaces a file's bytes; a file that cannot be written is left as it is.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace Fuzz

#define TESSARYN_FUZZ_CONCAT2(a, b) a##b
#define TESSARYN_FUZZ_CONCAT(a, b) TESSARYN_FUZZ_CONCAT2(a, b)
// Defines and registers a target: FUZZ_TARGET("name") { use `input` }
// The names it makes are numbered by __COUNTER__, which stays unique when several
// target files are compiled as one.
#define FUZZ_TARGET(name) TESSARYN_FUZZ_TARGET(name, __COUNTER__)
#define TESSARYN_FUZZ_TARGET(name, id)                                                      \
    static void TESSARYN_FUZZ_CONCAT(fuzzTarget, id)(const QByteArray &input);             \
    static const Fuzz::Registration TESSARYN_FUZZ_CONCAT(fuzzRegistration, id)(            \
        name, TESSARYN_FUZZ_CONCAT(fuzzTarget, id));                                       \
    static void TESSARYN_FUZZ_CONCAT(fuzzTarget, id)(const QByteArray &input)
