/*
 * Builds a list of made-up dependency paths, one package after another, until it holds the
 * requested number. Package names, folders, depths and file names all come from small word tables
 * through one seeded generator. Every draw moves that generator on, so adding, removing or
 * reordering a draw changes what follows for the same seed.
 */
#include "PathGenerator.h"

#include <random>

namespace {

const char *const kWords[] = {
    "react", "lodash", "babel", "core", "utils", "webpack", "eslint", "plugin", "loader", "parser",
    "types", "node", "fs", "path", "stream", "http", "json", "schema", "config", "runtime",
    "helpers", "compat", "polyfill", "async", "promise", "debug", "chalk", "color", "string", "array",
    "object", "map", "set", "event", "emitter", "buffer", "crypto", "url", "query", "dom",
    "server", "client", "test", "jest", "mocha", "jsx", "css", "style", "sass", "postcss",
    "vue", "router", "redux", "saga", "thunk", "axios", "fetch", "socket", "express", "koa",
    "middleware", "cli", "yargs", "commander", "glob", "minimatch", "semver", "uuid", "date", "moment",
    "intl", "locale", "format", "template", "compiler", "transform", "preset", "env", "minify", "terser",
    "rollup", "esbuild", "vite", "source", "graceful", "retry", "cache", "lru", "queue", "worker",
    "thread", "pool", "log", "logger", "trace", "inspect", "assert", "deep", "equal", "merge",
    "clone", "extend", "is", "has", "get", "own", "property", "symbol", "iterator", "regenerator"};
const char *const kFolders[] = {"lib", "dist", "src", "esm", "cjs", "build", "test", "types", "es", "umd", "internal"};
// Repeating an entry raises its share: ".js" fills three of the ten places.
const char *const kExtensions[] = {".js", ".js", ".js", ".ts", ".d.ts", ".json", ".mjs", ".cjs", ".map", ".md"};
const char *const kFixedNames[] = {"index.js", "package.json", "README.md", "LICENSE", "CHANGELOG.md", "index.d.ts"};

} // namespace

QStringList generateDependencyTreePaths(int count, quint32 seed)
{
    std::mt19937 random(seed);
    // The array is taken by reference so that sizeof sees all of it; a pointer would give a wrong
    // length.
    auto pick = [&](auto &array) {
        return QString::fromLatin1(array[random() % (sizeof(array) / sizeof(array[0]))]);
    };
    auto packageName = [&] {
        QString name = pick(kWords);
        // Half the names get a second word and one in six a scope, as in "react", "react-dom" or
        // "@babel/react-dom".
        if (random() % 2)
            name += '-' + pick(kWords);
        if (random() % 6 == 0)
            name = '@' + pick(kWords) + '/' + name;
        return name;
    };

    QStringList paths;
    paths.reserve(count);
    while (paths.size() < count) {
        // One package: a few dozen to a few hundred files, sometimes nested in another.
        QString package = QStringLiteral("node_modules/") + packageName();
        // One package in five sits inside another, as in node_modules/react/node_modules/lodash.
        if (random() % 5 == 0)
            package += QStringLiteral("/node_modules/") + packageName();
        // Gives 10 to 209 files; the last package is cut off when the list is full.
        const int files = 10 + int(random() % 200);
        for (int f = 0; f < files && paths.size() < count; ++f) {
            // The first three files lie directly in the package folder. Their names are drawn
            // independently, so a path can occur twice.
            if (f < 3) {
                paths.append(package + '/' + pick(kFixedNames));
                continue;
            }
            QString folder = package + '/' + pick(kFolders);
            // Adds zero to three folders; two might give
            // node_modules/react/lib/utils/async/map-set.js.
            const int depth = int(random() % 4);
            for (int d = 0; d < depth; ++d)
                folder += '/' + pick(kWords);
            QString name = pick(kWords);
            if (random() % 3 == 0)
                name += (random() % 2 ? '-' : '_') + pick(kWords);
            paths.append(folder + '/' + name + pick(kExtensions));
        }
    }
    return paths;
}
