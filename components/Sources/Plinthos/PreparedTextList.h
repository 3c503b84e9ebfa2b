#pragma once

#include "Plinthos/ScoringText.h"

#include <QStringView>

#include <initializer_list>
#include <vector>

namespace Plinthos {

// Many texts prepared once for repeated fuzzy scoring: ASCII texts are packed into one
// byte buffer, others are NFC-normalised into one UTF-16 buffer. Immutable once built,
// so any number of threads may read it at the same time.
class PreparedTextList {
public:
    void reserve(qsizetype count, qsizetype asciiBytes);

    // Appends the concatenation of parts as one text and returns its index.
    int append(std::initializer_list<QStringView> parts);
    int append(QStringView text) { return append({text}); }

    int size() const { return int(m_entries.size()); }
    TextRef at(int index) const;

private:
    struct Entry {
        quint64 characterMask;
        quint32 offset;
        quint32 length;
        TextForm form;
    };

    std::vector<Entry> m_entries;
    std::vector<char> m_ascii;
    std::vector<char16_t> m_utf16;
};

} // namespace Plinthos
