#pragma once

#include "Plinthos/ScoringText.h"

#include <QStringView>
#include <QUtf8StringView>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

namespace Plinthos {

// Many texts prepared once for repeated fuzzy scoring: ASCII texts are packed into byte
// buffers, others are NFC-normalised into UTF-16 buffers. Immutable once built,
// so any number of threads may read it at the same time.
class PreparedTextList {
public:
    PreparedTextList();

    void reserve(qsizetype count, qsizetype asciiBytes);

    // Appends the concatenation of parts as one text and returns its index.
    int append(std::initializer_list<QStringView> parts);
    int append(QStringView text) { return append({text}); }
    // The same from UTF-8 parts; ASCII is copied as it is, without decoding.
    int append(std::initializer_list<QUtf8StringView> parts);

    // Appends every text of another list, in order, taking over its storage.
    void append(PreparedTextList &&other);

    // Builds a list of `count` texts on all cores, `add(list, i)` appending text i to the
    // list it is given. Nothing when `cancelled` became true meanwhile.
    static std::optional<PreparedTextList> build(int count, const std::function<void(PreparedTextList &, int)> &add,
                                                 const std::atomic<bool> &cancelled);

    int size() const { return int(m_entries.size()); }
    TextRef at(int index) const;

private:
    int appendAsciiEntry(size_t start, quint64 characterMask);
    int appendUnicode(const QString &text);

    struct Entry {
        quint64 characterMask;
        quint32 segment; // which buffer of its form holds the text
        quint32 offset;
        quint32 length;
        TextForm form;
    };

    std::vector<Entry> m_entries;
    // Every non-empty byte buffer ends in kAsciiPadding spare bytes after its last text.
    // Appending writes to the last buffer of each form; lists joined in take their buffers
    // along, so joining never copies text.
    std::vector<std::vector<char>> m_asciiSegments;
    std::vector<std::vector<char16_t>> m_utf16Segments;
};

} // namespace Plinthos
