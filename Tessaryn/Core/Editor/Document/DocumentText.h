#pragma once

#include "Core/Editor/Document/DocumentError.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace Tessaryn {

// Reading and writing document files as UTF-8, byte for byte: decoding refuses
// anything that is not valid UTF-8 (no replacement characters) and keeps a byte
// order mark as U+FEFF so that writing the text back reproduces it.
namespace DocumentText {

std::optional<QString> decode(const QByteArray &bytes);
// None when the text holds something UTF-8 cannot carry (a lone surrogate).
std::optional<QByteArray> encode(const QString &text);

// The largest file opened for editing.
constexpr qint64 largestEditableBytes = qint64(256) * 1024 * 1024;
// Whether a file of `size` bytes is too large to edit, with `spareMemory` bytes of
// memory left to the process (none when unknown).
bool tooLargeToEdit(qint64 size, std::optional<qint64> spareMemory);

struct ReadResult {
    QByteArray data;
    std::optional<DocumentError> error;
};
// Reads a whole file; safe on any thread. Anything but a regular file, and a file
// too large to edit, is refused without being read. `followLinks` false: a symbolic link at
// the path is refused as not a regular file, unread.
ReadResult readFile(const QString &path, bool followLinks = true);
// A file's text, or why it cannot be edited as text.
struct TextRead {
    QString text;
    std::optional<DocumentError> error;
};
// The bytes of a read as text; bytes that are not UTF-8 are refused as not text
// (`fileReadCorruptFile`), and a text with a block longer than a note may hold
// (TextBlocks::longestBytes, TextBlocks::longestLines) as too large to edit (`fileReadTooLarge`).
TextRead decodeRead(const ReadResult &read);
TextRead readTextFile(const QString &path, bool followLinks = true);
// The whole file as text, however long its blocks; none when it cannot be read or is
// not UTF-8.
std::optional<QString> readText(const QString &path);
// A block limit as the user is told it: "8 MB", "250,000 lines".
QString bytesLimitText(qint64 bytes);
QString linesLimitText(qint64 lines);

// NFC comparison: canonically equivalent texts are equal.
bool canonicallyEqual(const QString &a, const QString &b);

} // namespace DocumentText
} // namespace Tessaryn
