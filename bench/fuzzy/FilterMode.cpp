/*
 * Reads all of standard input, scores each line against the query and writes the matching lines to
 * standard output in ranked order. Lines are views into the input buffer rather than copies, so
 * that buffer must stay alive and unchanged until the output is assembled. The scorer works on
 * rearranged texts, and its result indexes lead back to the original lines.
 */
#include "FilterMode.h"

#include "Plinthos/BatchScorer.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

std::vector<char> readAll(FILE *input)
{
    std::vector<char> data;
    size_t used = 0;
    // A redirected file tells its size, so it is read into one buffer without regrowing.
    struct stat status{};
    const bool knownSize = fstat(fileno(input), &status) == 0 && S_ISREG(status.st_mode);
    // The extra byte lets the first read of a regular file come up short and end the loop: 1,000
    // bytes go into a buffer of 1,001. Other input starts with 4 MiB.
    data.resize(knownSize ? size_t(status.st_size) + 1 : size_t(1) << 22);
    for (;;) {
        used += std::fread(data.data() + used, 1, data.size() - used, input);
        // A short read means the end of input or an error. A full buffer may have more behind it,
        // so it is doubled and read on.
        if (used < data.size())
            break;
        data.resize(data.size() * 2);
    }
    data.resize(used);
    return data;
}

std::vector<std::string_view> splitLines(const std::vector<char> &data)
{
    std::vector<std::string_view> lines;
    lines.reserve(data.size() / 40);
    const char *begin = data.data();
    const char *end = begin + data.size();
    while (begin < end) {
        const void *newline = std::memchr(begin, '\n', size_t(end - begin));
        const char *lineEnd = newline ? static_cast<const char *>(newline) : end;
        // Empty lines are dropped, and a last line without a newline still counts.
        if (lineEnd > begin)
            lines.emplace_back(begin, size_t(lineEnd - begin));
        begin = lineEnd + 1;
    }
    return lines;
}

} // namespace

int runFilter(const QString &query)
{
    const std::vector<char> input = readAll(stdin);
    const std::vector<std::string_view> lines = splitLines(input);

    const std::atomic<bool> notCancelled{false};
    const auto appendSearchText = [&](Plinthos::PreparedTextList &texts, int index) {
        const std::string_view line = lines[size_t(index)];
        const size_t slash = line.rfind('/');
        if (slash == std::string_view::npos) {
            texts.append({QUtf8StringView(line.data(), qsizetype(line.size()))});
            return;
        }
        // For src/lib/a.js the pieces are "a.js", " " and "src/lib".
        const std::string_view name = line.substr(slash + 1);
        const std::string_view folder = line.substr(0, slash);
        texts.append({QUtf8StringView(name.data(), qsizetype(name.size())), QUtf8StringView(" "),
                      QUtf8StringView(folder.data(), qsizetype(folder.size()))});
    };
    const auto texts = Plinthos::PreparedTextList::build(int(lines.size()), appendSearchText, notCancelled);

    const auto matches = Plinthos::BatchScorer::score(*texts, Plinthos::CommandScore::Query(query), nullptr,
                                                      notCancelled);

    std::vector<char> output;
    output.reserve(input.size());
    for (size_t rank = 0; rank < matches->ranked->size(); ++rank) {
        // Texts were built in line order, so a match's index is also its position in lines.
        const std::string_view line = lines[matches->ranked->at(rank).index];
        output.insert(output.end(), line.begin(), line.end());
        output.push_back('\n');
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    std::fflush(stdout);
    return 0;
}
