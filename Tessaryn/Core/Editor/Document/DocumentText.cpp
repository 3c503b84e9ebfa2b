/*
 * Turns a file's bytes into editable text and back, and decides which files are refused. A load
 * runs from `readFile` through `decodeText` to `decodeRead`, which adds the limits on a single
 * block; `readText` takes the same path without them. Failures travel inside the results: the
 * first error found is handed on unchanged, with the data or text beside it left empty.
 */
#include "Core/Editor/Document/DocumentText.h"

#include "Core/Editor/Document/TextBlocks.h"

#include "Platform/RegularFile.h"
#include "Platform/SpareMemory.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace Tessaryn::DocumentText {
namespace {

// An open document is held several times over: the file's bytes, its text (two bytes
// a character), the page's copy of that text and the editor's structures built on it.
constexpr qint64 memoryPerFileByte = 8;

DocumentError tooLargeError()
{
    return DocumentError::make(DocumentError::Code::fileReadTooLarge,
                               QCoreApplication::translate("Tessaryn::DocumentText", "This file is too large to edit."));
}

} // namespace

bool tooLargeToEdit(qint64 size, std::optional<qint64> spareMemory)
{
    // A file of exactly the limit still passes. Testing this first also keeps the product below
    // small: at most 256 MB times 8, or 2 GB.
    if (size > largestEditableBytes)
        return true;
    // A 100 MB file needs 800 MB spare. When the spare memory is unknown, the fixed limit alone
    // decides.
    return spareMemory && size * memoryPerFileByte > *spareMemory;
}

std::optional<QString> decode(const QByteArray &bytes)
{
    // Stateless makes a character cut off at the end of the bytes an error, where a stateful
    // decoder would wait for the rest.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    // `decode` returns a lazy proxy, and the conversion to QString does the work. With `auto`
    // here, `hasError` would be asked before anything was decoded.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QByteArray> encode(const QString &text)
{
    // Stateless matters for a high surrogate at the very end, which would otherwise be held back
    // for a next call without an error.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

ReadResult readFile(const QString &path, bool followLinks)
{
    ReadResult result;
    const Platform::RegularFile::Opened opened = Platform::RegularFile::open(path, followLinks);
    switch (opened.state) {
    case Platform::RegularFile::State::regular:
        break;
    case Platform::RegularFile::State::notRegular:
        result.error = DocumentError::make(DocumentError::Code::fileReadUnknown, opened.errorString());
        return result;
    case Platform::RegularFile::State::missing:
    case Platform::RegularFile::State::unreadable:
        result.error = DocumentError::fromReadErrno(opened.errorNumber);
        return result;
    }
    // Must come before the buffer below, which allocates the full size at once.
    if (tooLargeToEdit(opened.size, Platform::spareMemoryBytes())) {
        result.error = tooLargeError();
        return result;
    }
    QFile &file = *opened.file;
    QByteArray data(qsizetype(opened.size), Qt::Uninitialized);
    const qint64 read = file.read(data.data(), opened.size);
    bool failed = read < 0;
    // The buffer starts uninitialized, so whatever the read did not fill is cut off: 600 bytes
    // read of 1000 leave 600.
    data.truncate(failed ? 0 : qsizetype(read));
    // A file that grew since it was opened is read on, but no further than the limit.
    while (!failed && data.size() <= largestEditableBytes && !file.atEnd()) {
        // The extra byte lets the data grow to one past the limit, which is how a longer file is
        // told from one of exactly the limit.
        const QByteArray more = file.read(std::min<qint64>(1 << 20, largestEditableBytes + 1 - data.size()));
        // An empty result means either the end of the file or a failure; only the file's error
        // state tells them apart.
        failed = more.isEmpty() && file.error() != QFileDevice::NoError;
        if (more.isEmpty())
            break;
        data.append(more);
    }
    if (failed || file.error() != QFileDevice::NoError)
        result.error = DocumentError::make(DocumentError::Code::fileReadUnknown, file.errorString());
    else if (data.size() > largestEditableBytes)
        result.error = tooLargeError();
    else
        result.data = std::move(data);
    return result;
}

namespace {

TextRead decodeText(const ReadResult &read)
{
    // Checked first because a failed read carries empty data, which would decode as a valid empty
    // text.
    if (read.error)
        return {QString(), read.error};
    std::optional<QString> text = decode(read.data);
    if (!text)
        return {QString(), DocumentError::make(DocumentError::Code::fileReadCorruptFile,
                                               QCoreApplication::translate("Tessaryn::DocumentText", "This file isn’t text."))};
    return {std::move(*text), std::nullopt};
}

// The refusal of a note whose block holds more than `limit` ("8 MB", "250,000 lines").
DocumentError tooLargeToEdit(const QString &limit)
{
    return DocumentError::make(DocumentError::Code::fileReadTooLarge,
                               QCoreApplication::translate("Tessaryn::DocumentText",
                                                           "This file is too large to edit: it holds a "
                                                           "paragraph or code block of more than %1.")
                                   .arg(limit));
}

} // namespace

QString bytesLimitText(qint64 bytes)
{
    return QCoreApplication::translate("Tessaryn::DocumentText", "%1 MB").arg(bytes / (1024 * 1024));
}

QString linesLimitText(qint64 lines)
{
    return QCoreApplication::translate("Tessaryn::DocumentText", "%1 lines").arg(QLocale().toString(qlonglong(lines)));
}

TextRead decodeRead(const ReadResult &read)
{
    TextRead text = decodeText(read);
    if (text.error)
        return text;
    // Measured on the raw bytes, so “é” counts as two. A block over both limits is reported by its
    // bytes.
    const TextBlocks::Longest longest = TextBlocks::longest(read.data);
    if (longest.bytes > TextBlocks::longestBytes)
        return {QString(), tooLargeToEdit(bytesLimitText(TextBlocks::longestBytes))};
    if (longest.lines > TextBlocks::longestLines)
        return {QString(), tooLargeToEdit(linesLimitText(TextBlocks::longestLines))};
    return text;
}

TextRead readTextFile(const QString &path, bool followLinks)
{
    return decodeRead(readFile(path, followLinks));
}

// The file size and memory limits of `readFile` still apply here, and the reason for a refusal is
// dropped.
std::optional<QString> readText(const QString &path)
{
    // Not for the editor: stored versions are compared and shown whatever their blocks.
    TextRead read = decodeText(readFile(path));
    if (read.error)
        return std::nullopt;
    return std::move(read.text);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    // “é” as U+00E9 equals “e” followed by U+0301, since both compose to the same character.
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace Tessaryn::DocumentText
