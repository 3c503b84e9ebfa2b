#include "Core/Editor/Document/DocumentText.h"

#include "Platform/RegularFile.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Tessaryn::DocumentText {

std::optional<QString> decode(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QByteArray> encode(const QString &text)
{
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return bytes;
}

ReadResult readFile(const QString &path)
{
    ReadResult result;
    const Platform::RegularFile::Opened opened = Platform::RegularFile::open(path);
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
    result.data = opened.file->readAll();
    if (opened.file->error() != QFileDevice::NoError) {
        result.error = DocumentError::make(DocumentError::Code::fileReadUnknown, opened.file->errorString());
        result.data.clear();
    }
    return result;
}

std::optional<QString> readText(const QString &path)
{
    const ReadResult read = readFile(path);
    if (read.error)
        return std::nullopt;
    return decode(read.data);
}

bool canonicallyEqual(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

} // namespace Tessaryn::DocumentText
